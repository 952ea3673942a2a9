#pragma once

// Boss 4's room (a cBossRoom): 60 chips wide and 12 high, two floor rows (the top one at y 32) holding the
// breakable chips 48-52 under the screen, the camera at (480, 120) showing x 280-680 and y 0-240, the
// controller placed at x 480 with the stand-in parts, its sprite sets and stage 4's sounds loaded, the
// responder event and the journal running. The journal also records the controller's flag bits as they
// rise and fall ("part+ 5", "effect- 7").

#include "game/boss/boss04/cBs04Ctrl.h"
#include "game/boss/boss04/cBs04Names.h"
#include "game/gimmick/cGmk33.h"
#include "tests/game/support/cBossRoom.h"
#include "tests/game/support/cBossTestKit.h"
#include "tests/game/support/cBs04StandIns.h"

#include <iterator>
#include <string>
#include <vector>

class cBs04RoomTest : public cBossRoom
{
protected:
    static constexpr float kCameraX = 480.0f;
    static constexpr float kCameraY = 120.0f;
    static constexpr float kScreenMinX = kCameraX - 200.0f;
    static constexpr float kScreenMaxY = kCameraY + 120.0f;
    static constexpr float kPlaceX = 480.0f;
    /// The breakables: chips 48-52 from this column on, in the upper floor row.
    static constexpr int32_t kBreakColumn = 20;
    static constexpr int32_t kBreakRow = 1;

    cBossSetup bossRoom() override
    {
        cBossSetup setup;
        setup.row = cTestBs04Part::bossRow();
        setup.placeX = kPlaceX;
        setup.cameraX = kCameraX;
        setup.cameraY = kCameraY;
        setup.soundGroup = "GROUP_ST_04";
        setup.moreSprites = {"EffCmm.osb"};
        setup.layout.floorRows = 2;
        for (uint16_t chip = 48; chip <= 52; ++chip)
        {
            setup.layout.breakables.push_back({kBreakRow, kBreakColumn + (chip - 48), 1, chip});
        }
        setup.motionNames.assign(std::begin(cBs04Names::kMotionNames), std::end(cBs04Names::kMotionNames));
        return setup;
    }

    void beforeStart() override { cTestBs04Part::install(); }
    void afterStop() override { cTestBs04Part::uninstall(); }

    void afterJournal() override
    {
        mJournal.setDescribe(&describe);
        afterEachFrame([this] { journalBits(); });
    }

    static std::string describe(IceTask& task)
    {
        static constexpr const char* kPlaces[] = {"lower head", "upper head", "body root", "merged head"};
        if (dynamic_cast<cBs04Ctrl*>(&task) != nullptr)
        {
            return "controller";
        }
        if (auto* part = dynamic_cast<cTestBs04Part*>(&task))
        {
            return kPlaces[part->place()];
        }
        if (dynamic_cast<cEffBrokenPiece*>(&task) != nullptr)
        {
            return "burst";
        }
        return {};
    }

    /// Each bit of the two words that changed since the last frame.
    void journalBits()
    {
        // The link outlives the controller's request to go, so the bits of its last frame are seen too.
        if (mCtrlLink.get() == nullptr)
        {
            mCtrlLink = ctrl();
        }
        cBs04Ctrl* c = mCtrlLink.get();
        if (c == nullptr)
        {
            return;
        }
        const uint32_t part = c->partFlags().raw();
        const uint32_t effect = c->effectFlags().raw();
        for (uint32_t n = 0; n < 32; ++n)
        {
            const uint32_t bit = 1u << n;
            if (((part ^ mPartSeen) & bit) != 0)
            {
                mJournal.add((part & bit) != 0 ? "part+" : "part-", std::to_string(n));
            }
            if (n < 16 && ((effect ^ mEffectSeen) & bit) != 0)
            {
                mJournal.add((effect & bit) != 0 ? "effect+" : "effect-", std::to_string(n));
            }
        }
        mPartSeen = part;
        mEffectSeen = effect;
    }

    cBs04Ctrl* ctrl() { return findBoss<cBs04Ctrl>(); }
    cTestBs04Part* part(cBs04Ctrl::Part place)
    {
        cBs04Ctrl* c = ctrl();
        return c != nullptr ? dynamic_cast<cTestBs04Part*>(c->getPart(place)) : nullptr;
    }

    /// Frames at which part bit `n` rose (or fell).
    std::vector<int32_t> rose(uint32_t n) const { return mJournal.frames("part+", std::to_string(n)); }
    std::vector<int32_t> fell(uint32_t n) const { return mJournal.frames("part-", std::to_string(n)); }
    std::vector<int32_t> effectRose(uint32_t n) const
    {
        return mJournal.frames("effect+", std::to_string(n));
    }
    std::vector<int32_t> effectFell(uint32_t n) const
    {
        return mJournal.frames("effect-", std::to_string(n));
    }
    static int32_t firstOf(const std::vector<int32_t>& frames)
    {
        return frames.empty() ? -1 : frames.front();
    }
    /// The first frame of `frames` at or after `from`; −1 when none.
    static int32_t firstFrom(const std::vector<int32_t>& frames, int32_t from)
    {
        for (int32_t f : frames)
        {
            if (f >= from)
            {
                return f;
            }
        }
        return -1;
    }

    /// The debris bursts under the effect layer that have not asked to go.
    std::vector<cEffBrokenPiece*> bursts()
    {
        return live<cEffBrokenPiece>(cEffWork::kLayer);
    }

    IceWeakLink<cBs04Ctrl> mCtrlLink;
    uint32_t mPartSeen = 0;
    uint32_t mEffectSeen = 0;
};

/// The room with the intro held back: the controller has made its body root and the chip breaker and waits
/// for the event's intro.
class cBs04HeldRoomTest : public cBs04RoomTest
{
protected:
    void beforeRoom() override { cBossResponder::current()->introAllowed = false; }
    void SetUp() override
    {
        cBs04RoomTest::SetUp();
        step(2);
        ASSERT_NE(ctrl(), nullptr);
    }
};
