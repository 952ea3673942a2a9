#pragma once

// Boss 1's room with the game's own arm: the arms and lumps are named in the journal ("arm", "coal1" large,
// "coal2" medium, "coal3" small), every arm's flags are journalled as they come up ("flag <name>") and the
// offset of the arm made last is kept frame by frame. The held fixture keeps the boss waiting for its intro,
// so a test drives the idle arm the boss made with commands of its own.

#include "game/boss/boss01/cEmBs01Arm.h"
#include "tests/game/boss/cBs01RoomFixture.h"

#include <map>
#include <string>
#include <vector>

class cEmBs01ArmRoomTest : public cBs01RoomTest
{
protected:
    bool armStandIn() override { return false; }

    void SetUp() override
    {
        cBs01RoomTest::SetUp();
        mJournal.setDescribe(&describeArm);
        afterEachFrame([this] { watchArms(); });
    }

    static std::string describeArm(IceTask& task)
    {
        if (auto* arm = dynamic_cast<cEmBs01Arm*>(&task))
        {
            return arm->getKind() == cEmBs01Arm::kKindArm ? "arm" : "coal" + std::to_string(arm->getKind());
        }
        return describe(task);
    }

    /// The arms and lumps under the arm layer now, in tree order; those that asked to go are left out.
    std::vector<cEmBs01Arm*> living(bool lumps)
    {
        std::vector<cEmBs01Arm*> out;
        for (const auto& child : context().getLayer(cEmBs01Arm::kLayer)->getChildren())
        {
            auto* arm = dynamic_cast<cEmBs01Arm*>(child.get());
            if (arm != nullptr && !arm->isEndRequested() && (arm->getKind() != cEmBs01Arm::kKindArm) == lumps)
            {
                out.push_back(arm);
            }
        }
        return out;
    }
    /// The lump of `kind` on the hand; null when it is gone.
    cEmBs01Arm* lump(int32_t kind)
    {
        for (cEmBs01Arm* l : living(true))
        {
            if (l->getKind() == kind)
            {
                return l;
            }
        }
        return nullptr;
    }

    /// Journals the flags of every arm seen and keeps the offset of the last one by frame.
    void watchArms()
    {
        static constexpr const char* kFlagNames[] = {"ready", "landed", "slow", "eating", "ateLast", "retracted",
                                                     "meltReady"};
        for (cEmBs01Arm* arm : living(false))
        {
            auto& seen = mFlagsSeen[arm->getCreationSerial()];
            if (seen.empty())
            {
                seen.assign(cEmBs01Arm::kFlagCount, false);
                mArm = arm;
            }
            for (int32_t f = 0; f < cEmBs01Arm::kFlagCount; ++f)
            {
                const bool up = arm->isFlag(static_cast<cEmBs01Arm::Flag>(f));
                if (up && !seen[static_cast<size_t>(f)])
                {
                    mJournal.add("flag", kFlagNames[f]);
                }
                seen[static_cast<size_t>(f)] = up;
            }
        }
        if (cEmBs01Arm* arm = mArm.get())
        {
            mOffsets[frame()] = arm->getArmOffset();
        }
    }

    /// The x offsets of the arm from frame `from` to `to` (both included).
    std::vector<float> offsetsX(int32_t from, int32_t to)
    {
        std::vector<float> out;
        for (int32_t f = from; f <= to; ++f)
        {
            out.push_back(mOffsets.at(f).x);
        }
        return out;
    }

    /// The frame of the first journal entry of `kind` and `text`; −1 when none.
    int32_t firstFrame(const std::string& kind, const std::string& text)
    {
        const std::vector<int32_t> frames = mJournal.frames(kind, text);
        return frames.empty() ? -1 : frames.front();
    }
    /// How many entries of `kind` and `text` fall in frames [from, to].
    size_t countIn(const std::string& kind, const std::string& text, int32_t from, int32_t to)
    {
        size_t n = 0;
        for (int32_t f : mJournal.frames(kind, text))
        {
            n += f >= from && f <= to ? 1 : 0;
        }
        return n;
    }

    /// By creation serial.
    std::map<uint64_t, std::vector<bool>> mFlagsSeen;
    IceWeakLink<cEmBs01Arm> mArm;
    std::map<int32_t, IceVector3> mOffsets;
};

/// The boss waits for an intro that never comes; its first arm idles for the test to drive.
class cEmBs01ArmHeldTest : public cEmBs01ArmRoomTest
{
protected:
    static constexpr float kArmCameraX = 300.0f;

    void beforeRoom() override { cBossResponder::current()->introAllowed = false; }

    void SetUp() override
    {
        cEmBs01ArmRoomTest::SetUp();
        // The screen spans the hand's landing places and the mouth, so the debris and sounds there live.
        lookAt(kArmCameraX, kCameraY);
        ASSERT_TRUE(runUntil([&] { return arm() != nullptr && arm()->isFlag(cEmBs01Arm::kFlagReady); }, 20));
    }

    cEmBs01Arm* arm() { return boss() != nullptr ? boss()->getArm() : nullptr; }

    /// Gives the arm `command` and runs until it has taken it.
    void command(int32_t c)
    {
        cEmBs01Arm* a = arm();
        ASSERT_NE(a, nullptr);
        a->setArmCommand(c);
        mCommanded[c] = frame() + 1;
        ASSERT_TRUE(runUntil([&] { return arm() == nullptr || arm()->getArmCommand() == cEmBs01Arm::kCommandNone; }, 5));
    }

    /// Fetches: the hand lands with its coal.
    void fetch()
    {
        command(cEmBs01Arm::kCommandFetch);
        ASSERT_TRUE(runUntil([&] { return arm()->isFlag(cEmBs01Arm::kFlagLanded); }, 100));
    }

    std::map<int32_t, int32_t> mCommanded;
};
