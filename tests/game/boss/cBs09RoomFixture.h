#pragma once

// Boss 9's room (a cBossRoom): the arena on top of the risen tower, the camera pinned where the stage's
// camera settles for the second battle, the tower's platform (its top at y 2192) as the only ground near it,
// boss 9 placed on it, its sprite sets and stage 8's sounds loaded, the stage-8 responder answering and the
// journal running. The two backdrops are made as the stage-8 event makes them (through its makers, at the
// event's point) before the event lets the intro begin.

#include "game/boss/boss09/cBs09.h"
#include "game/boss/boss09/cEffBs09Scr.h"
#include "game/boss/boss09/cEffBs09.h"
#include "game/boss/boss09/cEshBs09Beam.h"
#include "game/boss/boss09/cEshBs09CrescentSize.h"
#include "game/boss/boss09/cEshBs09DisasterJavelin.h"
#include "game/boss/boss09/cEshBs09Moon.h"
#include "game/event/cEvent08.h"
#include "tests/game/support/cBossRoom.h"
#include "tests/game/support/cBossTestKit.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace cBs09Room
{
constexpr float kCameraX = 8600.0f;
constexpr float kCameraY = 2280.0f;
/// The backdrops' point, and the top of the tower's platform.
constexpr float kBackdropX = 8600.0f;
constexpr float kBackdropY = 2280.0f;
constexpr float kTowerTop = 2192.0f;
/// The map's own floor lies far below the tower's top, so that only the platform bears the player there.
constexpr int32_t kFloorRows = 100;

inline cBossRoom::cBossSetup setup()
{
    cBossRoom::cBossSetup setup;
    setup.row = cBs09::typeRow();
    setup.placeX = kCameraX;
    setup.placeY = kTowerTop;
    setup.soundGroup = "GROUP_ST_08";
    setup.cameraX = kCameraX;
    setup.cameraY = kCameraY;
    setup.motionNames.assign(std::begin(cBs09Names::kMotionNames), std::end(cBs09Names::kMotionNames));
    setup.motionNames.insert(setup.motionNames.end(), std::begin(cEffBs09ScrNames::kSetNames),
                             std::end(cEffBs09ScrNames::kSetNames));
    setup.motionNames.push_back(cEffBs09ScrNames::kMoonNames[0]);
    setup.motionNames.insert(setup.motionNames.end(), std::begin(cBs09Names::kEffectNames),
                             std::end(cBs09Names::kEffectNames));
    // The room's backdrop animations of the moon fall.
    for (const char* name : {cBs09::kMoonFallIn, cBs09::kMoonFallOut})
    {
        setup.layout.sequences.push_back({name, '.', {{'.', 4}}});
    }
    // Wide enough for the warp 400 px to the right of the camera, high enough for the fly-bys.
    setup.layout.width = 600;
    setup.layout.height = 170;
    setup.layout.floorRows = kFloorRows;
    return setup;
}
/// The star field and the tower, made through the stage-8 event's makers at its point (between frames).
inline void makeBackdrops(IceWeakLink<cWork>& star, IceWeakLink<cWork>& tower)
{
    const cEvent08::cEffectMakers& makers = cEvent08::effectMakers();
    const IceVector3 at(kBackdropX, kBackdropY, 0.0f);
    star = makers.scrStar(at, cEvent08::layer2Tag());
    tower = makers.scrTower(at, cEvent08::layer2Tag());
}
} // namespace cBs09Room

class cBs09RoomTest : public cBossRoom
{
protected:
    static constexpr float kCameraX = cBs09Room::kCameraX;
    static constexpr float kCameraY = cBs09Room::kCameraY;
    static constexpr float kTowerTop = cBs09Room::kTowerTop;

    /// Whether the stage-8 responder answers; otherwise the plain one.
    virtual bool stageEightEvent() { return true; }
    /// Whether the backdrops are made.
    virtual bool withBackdrops() { return true; }
    /// Whether the event lets the intro begin as soon as the room stands.
    virtual bool introAtOnce() { return true; }

    cBossSetup bossRoom() override { return cBs09Room::setup(); }

    void beforeStart() override
    {
        if (stageEightEvent())
        {
            cEvent08Responder::install();
        }
    }

    void beforeRoom() override
    {
        if (cBossAnswers* a = answers())
        {
            a->introAllowed = false;
        }
    }

    void SetUp() override
    {
        cBossRoom::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        if (cEvent08Responder* eight = cEvent08Responder::current())
        {
            // The responder's stage loop never runs to hand it the map: the room's is its map.
            eight->setScroll(scrollMap());
        }
        if (withBackdrops())
        {
            makeBackdrops();
            if (HasFatalFailure())
            {
                return;
            }
        }
        if (introAtOnce())
        {
            allowIntro();
        }
    }

    /// The star field and the tower, made through the stage-8 event's makers at its point.
    void makeBackdrops()
    {
        ASSERT_NE(cEvent08::effectMakers().scrStar, nullptr);
        ASSERT_NE(cEvent08::effectMakers().scrTower, nullptr);
        betweenFrames([&] { cBs09Room::makeBackdrops(mStar, mTower); });
        ASSERT_NE(mStar.get(), nullptr);
        ASSERT_NE(mTower.get(), nullptr);
    }

    void afterJournal() override { mJournal.setDescribe(&describe); }

    static std::string describe(IceTask& task)
    {
        if (dynamic_cast<cBs09*>(&task) != nullptr)
        {
            return "boss";
        }
        if (dynamic_cast<cEffBs09ScrStar*>(&task) != nullptr)
        {
            return "star";
        }
        if (dynamic_cast<cEffBs09ScrTower*>(&task) != nullptr)
        {
            return "tower";
        }
        if (auto* scythe = dynamic_cast<cEshBs09CrescentSize*>(&task))
        {
            return scythe->getMode() == cEshBs09CrescentSize::kModeA ? "scythe A" : "scythe B";
        }
        if (auto* javelin = dynamic_cast<cEshBs09DisasterJavelin*>(&task))
        {
            return "javelin " + std::to_string(javelin->getRecord().kind);
        }
        if (auto* hole = dynamic_cast<cEffBs09WarmHole*>(&task))
        {
            return "warm hole " + std::to_string(hole->getRecord().side);
        }
        if (dynamic_cast<cEffBs09JavelinPiece*>(&task) != nullptr)
        {
            return "javelin piece";
        }
        if (dynamic_cast<cEffBs09StonePiece*>(&task) != nullptr)
        {
            return "stone";
        }
        if (dynamic_cast<cEshBs09MoonFallBeam*>(&task) != nullptr)
        {
            return "beam";
        }
        if (dynamic_cast<cEshBs09Satellite*>(&task) != nullptr)
        {
            return "satellite";
        }
        if (dynamic_cast<cEshBs09SatelliteBomb*>(&task) != nullptr)
        {
            return "bomb";
        }
        if (dynamic_cast<cEshBs09Moon*>(&task) != nullptr)
        {
            return "moon";
        }
        if (dynamic_cast<cEffBs09WingPiece*>(&task) != nullptr)
        {
            return "wing piece";
        }
        if (dynamic_cast<cEffBs09Cutting*>(&task) != nullptr)
        {
            return "cutting";
        }
        if (auto* spark = dynamic_cast<cEffBs09MoonCharge*>(&task))
        {
            return "spark " + std::to_string(spark->getStage());
        }
        return {};
    }

    /// The answers of whichever responder runs; null without a stage event.
    cBossAnswers* answers()
    {
        if (cEvent08Responder* eight = cEvent08Responder::current())
        {
            return eight;
        }
        return cBossResponder::current();
    }

    void allowIntro()
    {
        if (cBossAnswers* a = answers())
        {
            a->introAllowed = true;
        }
    }

    cBs09* boss() { return findBoss<cBs09>(); }
    cEffBs09ScrStar* star() { return static_cast<cEffBs09ScrStar*>(mStar.get()); }
    cEffBs09ScrTower* tower() { return static_cast<cEffBs09ScrTower*>(mTower.get()); }

    /// The frames of the boss's motion `name` started from `from` on.
    std::vector<int32_t> motionFrames(const std::string& name, int32_t from = 0) const
    {
        std::vector<int32_t> out;
        for (int32_t f : mJournal.frames("motion", name))
        {
            if (f >= from)
            {
                out.push_back(f);
            }
        }
        return out;
    }

    IceWeakLink<cWork> mStar;
    IceWeakLink<cWork> mTower;
};
