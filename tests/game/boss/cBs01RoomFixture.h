#pragma once

// A flat room for boss 1: 60 chips wide and 12 high, the ground top at y 16, the camera pinned over the
// boss, boss 1 placed 400 pixels left of where it stands, its sprite sets and stage 1's sounds loaded, the
// responder event, the arm stand-in and the journal running, and a player stand-in on the boss's right.

#include "engine/platform/IceResUpdaterLoadSound.h"
#include "engine/world/IceResObjSeq.h"
#include "game/boss/boss01/cBs01.h"
#include "game/framework/cScene.h"
#include "game/hud/cHudScreenMask.h"
#include "tests/game/support/cBossTestKit.h"
#include "tests/game/support/cRoomRunner.h"
#include "tests/game/support/cTestActor.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

class cBs01RoomTest : public cRoomRunner
{
protected:
    static constexpr float kGroundTop = 16.0f;
    static constexpr float kPlaceX = 160.0f;
    static constexpr float kBossX = kPlaceX + cBs01::kSpawnOffsetX;
    static constexpr float kCameraX = 480.0f;
    static constexpr float kCameraY = 112.0f;
    /// Frames the boss may take to spawn, set up and grow its head.
    static constexpr int32_t kSpawnLimit = 30;

    /// What the game starts with; a test fixture may change it.
    virtual cOptions options() { return {}; }
    /// Set before the room is built: the event runs without answering, or is taken away.
    virtual void beforeRoom() {}
    /// Changes the room before it is built (walls, ledges).
    virtual void editRoom(cRoom& /*room*/) {}
    /// Whether the boss gets the arm stand-in; otherwise it makes the game's own arm.
    virtual bool armStandIn() { return true; }

    void SetUp() override
    {
        cBossResponder::install();
        mStandIn = armStandIn();
        if (mStandIn)
        {
            cTestBs01Arm::install();
        }
        const cOptions start = options();
        startGame(start);
        if (mStandIn)
        {
            const IceSetObjInfo boss = cTestBs01Arm::bossRow();
            registerTypes({&boss, 1});
        }
        else
        {
            registerTypes({});
        }
        std::vector<const char*> names(std::begin(cBs01Names::kMotionNames), std::end(cBs01Names::kMotionNames));
        names.insert(names.end(), std::begin(cBs01Names::kHeadMotionNames), std::end(cBs01Names::kHeadMotionNames));
        mJournal.attach(*this, names);
        mJournal.setDescribe(&describe);
        afterEachFrame([this] { journalArms(); });
        betweenFrames(
            [&]
            {
                for (const char* set : {cBs01::kSpriteFile, cBs01::kHeadSpriteFile})
                {
                    const bool missing = std::find(start.missingFiles.begin(), start.missingFiles.end(), set) !=
                                         start.missingFiles.end();
                    if (!missing && !cWork::isResourceLoaded(set))
                    {
                        mSprites.emplace_back(new IceResUpdaterLoadOSB(set, false));
                    }
                }
                mSounds = new IceResUpdaterLoadSound("GROUP_ST_01", false);
            });
        beforeRoom();
        cRoom room;
        room.rows.assign(11, std::string(60, '.'));
        room.rows.push_back(std::string(60, '#'));
        room.placements.push_back({cBs01::kType, kPlaceX, kGroundTop});
        editRoom(room);
        lookAt(kCameraX, kCameraY);
        ASSERT_TRUE(buildRoom(room));
        player(kBossX + 120.0f);
        ASSERT_TRUE(runUntil([&] { return boss() != nullptr; }, kSpawnLimit));
    }

    void TearDown() override
    {
        cRoomRunner::TearDown();
        mSprites.clear();
        mSounds.reset();
        if (mStandIn)
        {
            cTestBs01Arm::uninstall();
        }
        cBossResponder::uninstall();
    }

    static std::string describe(IceTask& task)
    {
        if (dynamic_cast<cBs01*>(&task) != nullptr)
        {
            return "boss";
        }
        if (dynamic_cast<cBs01::cHeadWork*>(&task) != nullptr)
        {
            return "head";
        }
        if (dynamic_cast<cTestBs01Arm*>(&task) != nullptr)
        {
            return "arm";
        }
        if (dynamic_cast<cBs01::cEffect*>(&task) != nullptr)
        {
            return "steam";
        }
        if (dynamic_cast<cBs01::cBrokenPiece*>(&task) != nullptr)
        {
            return "debris";
        }
        if (dynamic_cast<cHudScreenMask*>(&task) != nullptr)
        {
            return "mask";
        }
        return {};
    }

    /// Every arm's commands as it takes them ("command <n>") and its flags as they come up ("flag <name>").
    void journalArms()
    {
        static constexpr const char* kFlagNames[] = {"ready", "landed", "slow", "eating", "ateLast", "retracted",
                                                     "meltReady"};
        auto& made = cTestBs01Arm::made();
        mArmSeen.resize(made.size());
        for (size_t i = 0; i < made.size(); ++i)
        {
            cTestBs01Arm* arm = made[i].get();
            if (arm == nullptr)
            {
                continue;
            }
            cArmSeen& seen = mArmSeen[i];
            for (; seen.commands < arm->taken().size(); ++seen.commands)
            {
                mJournal.add("command", std::to_string(arm->taken()[seen.commands].second));
            }
            for (int32_t f = 0; f < cEmBs01Arm::kFlagCount; ++f)
            {
                const bool up = arm->isFlag(static_cast<cEmBs01Arm::Flag>(f));
                if (up && !seen.flags[static_cast<size_t>(f)])
                {
                    mJournal.add("flag", kFlagNames[f]);
                }
                seen.flags[static_cast<size_t>(f)] = up;
            }
        }
    }

    /// The player stand-in (kind 0, vital 12) at (x, y), made on first use.
    cTestActor* player(float x, float y = kGroundTop)
    {
        if (mPlayer == nullptr)
        {
            mPlayer = new cTestActor(cWork::kKindPlayer, 0);
            mPlayer->setVital(12);
            mPlayer->attachToLayer(kPlayerLayer, nullptr, true);
            stageEvent()->setPlayer(mPlayer);
        }
        mPlayer->setPos(IceVector3(x, y, 0.0f));
        return mPlayer;
    }

    /// The boss under the enemy layer; null before it spawned or once it asked to go.
    cBs01* boss()
    {
        for (const auto& child : context().getLayer(cBs01::kLayer)->getChildren())
        {
            if (auto* b = dynamic_cast<cBs01*>(child.get()); b != nullptr && !b->isEndRequested())
            {
                return b;
            }
        }
        return nullptr;
    }

    /// The arm stand-in made last; null when none was made or it has gone.
    cTestBs01Arm* lastArm()
    {
        auto& made = cTestBs01Arm::made();
        return made.empty() ? nullptr : made.back().get();
    }

    /// Runs until the boss has written `state` (or the limit fails the test).
    bool runToState(int32_t state, int32_t limit)
    {
        return runUntil([&] { return stageEvent() != nullptr && stageEvent()->getBossState() == state; }, limit);
    }

    struct cArmSeen
    {
        size_t commands = 0;
        std::array<bool, cEmBs01Arm::kFlagCount> flags{};
    };
    std::vector<cArmSeen> mArmSeen;
    bool mStandIn = true;
    cBossJournal mJournal;
    cTestActor* mPlayer = nullptr;
    std::vector<IceResUpdaterLoadOSB::SPtr> mSprites;
    IceTSharedPointer<IceResUpdaterLoadSound> mSounds;
};
