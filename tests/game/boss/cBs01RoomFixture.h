#pragma once

// Boss 1's room (a cBossRoom): 60 chips wide and 12 high, the ground top at y 16, the camera pinned over the
// boss, boss 1 placed 400 pixels left of where it stands, its sprite sets and stage 1's sounds loaded, the
// responder event, the arm stand-in and the journal running, and a player stand-in on the boss's right.

#include "game/boss/boss01/cBs01.h"
#include "game/framework/cScene.h"
#include "game/hud/cHudScreenMask.h"
#include "tests/game/support/cBossRoom.h"
#include "tests/game/support/cBossTestKit.h"
#include "tests/game/support/cTestActor.h"

#include <array>
#include <iterator>
#include <string>
#include <vector>

/// Boss 1's room as every boss 1 room test has it, the boss made by `row`.
namespace cBs01Room
{
constexpr float kGroundTop = 16.0f;
constexpr float kPlaceX = 160.0f;
constexpr float kBossX = kPlaceX + cBs01::kSpawnOffsetX;
constexpr float kCameraX = 480.0f;
constexpr float kCameraY = 112.0f;
/// Frames the boss may take to spawn, set up and grow its head.
constexpr int32_t kSpawnLimit = 30;

inline cBossRoom::cBossSetup setup(const IceSetObjInfo& row)
{
    cBossRoom::cBossSetup setup;
    setup.row = row;
    setup.placeX = kPlaceX;
    setup.soundGroup = "GROUP_ST_01";
    setup.cameraX = kCameraX;
    setup.cameraY = kCameraY;
    setup.motionNames.assign(std::begin(cBs01Names::kMotionNames), std::end(cBs01Names::kMotionNames));
    setup.motionNames.insert(setup.motionNames.end(), std::begin(cBs01Names::kHeadMotionNames),
                             std::end(cBs01Names::kHeadMotionNames));
    setup.spawnLimit = kSpawnLimit;
    return setup;
}
} // namespace cBs01Room

class cBs01RoomTest : public cBossRoom
{
protected:
    static constexpr float kGroundTop = cBs01Room::kGroundTop;
    static constexpr float kPlaceX = cBs01Room::kPlaceX;
    static constexpr float kBossX = cBs01Room::kBossX;
    static constexpr float kCameraX = cBs01Room::kCameraX;
    static constexpr float kCameraY = cBs01Room::kCameraY;
    static constexpr int32_t kSpawnLimit = cBs01Room::kSpawnLimit;

    /// Whether the boss gets the arm stand-in; otherwise it makes the game's own arm.
    virtual bool armStandIn() { return true; }

    cBossSetup bossRoom() override
    {
        mStandIn = armStandIn();
        cBossSetup setup = cBs01Room::setup(mStandIn ? cTestBs01Arm::bossRow() : cBs01::typeRow());
        setup.playerX = kBossX + 120.0f;
        return setup;
    }

    void beforeStart() override
    {
        if (mStandIn)
        {
            cTestBs01Arm::install();
        }
    }

    void afterStop() override
    {
        if (mStandIn)
        {
            cTestBs01Arm::uninstall();
        }
    }

    void afterJournal() override
    {
        mJournal.setDescribe(&describe);
        afterEachFrame([this] { journalArms(); });
    }

    bool bossSpawned() override { return boss() != nullptr; }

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

    /// The boss under the enemy layer; null before it spawned or once it asked to go.
    cBs01* boss() { return findBoss<cBs01>(); }

    /// The arm stand-in made last; null when none was made or it has gone.
    cTestBs01Arm* lastArm()
    {
        auto& made = cTestBs01Arm::made();
        return made.empty() ? nullptr : made.back().get();
    }

    struct cArmSeen
    {
        size_t commands = 0;
        std::array<bool, cEmBs01Arm::kFlagCount> flags{};
    };
    std::vector<cArmSeen> mArmSeen;
    bool mStandIn = true;
};
