#pragma once

// Boss 2's room (a cBossRoom): 60 chips wide and 15 high, the floor's top at y 16, the ceiling's underside at
// y 224, a solid column whose left face stands at x 672 (inside the screen: the camera at (480, 120) shows
// x 280-680), boss 2 placed left of it, its sprite set and stage 2's sounds loaded, the responder event and the
// journal running, and a player stand-in on the floor.

#include "game/actor/cEffBrokenPiece.h"
#include "game/boss/boss02/cBs02.h"
#include "game/boss/boss02/cEshBs02.h"
#include "tests/game/support/cBossRoom.h"
#include "tests/game/support/cBossTestKit.h"
#include "tests/game/support/cTestActor.h"

#include <iterator>
#include <string>
#include <vector>

class cBs02RoomTest : public cBossRoom
{
protected:
    static constexpr float kFloorTop = 16.0f;
    static constexpr float kCeiling = 224.0f;
    static constexpr float kWallFace = 672.0f;
    static constexpr float kCameraX = 480.0f;
    static constexpr float kCameraY = 120.0f;
    static constexpr float kScreenMinX = kCameraX - 200.0f;
    static constexpr float kScreenMaxX = kCameraX + 200.0f;
    static constexpr float kScreenMinY = kCameraY - 120.0f;
    static constexpr float kScreenMaxY = kCameraY + 120.0f;
    static constexpr float kPlaceX = 600.0f;
    static constexpr float kPlaceY = 120.0f;
    static constexpr float kPlayerX = 400.0f;
    static constexpr int32_t kWallColumn = 42;

    cBossSetup bossRoom() override
    {
        cBossSetup setup;
        setup.row = cBs02::typeRow();
        setup.placeX = kPlaceX;
        setup.placeY = kPlaceY;
        setup.cameraX = kCameraX;
        setup.cameraY = kCameraY;
        setup.soundGroup = "GROUP_ST_02";
        // The common effects: guard flashes and the split's blood.
        setup.moreSprites = {"EffCmm.osb"};
        setup.playerX = kPlayerX;
        setup.layout.width = 60;
        setup.layout.height = 15;
        setup.layout.floorRows = 1;
        setup.layout.ceilingRows = 1;
        setup.layout.leftWall = true;
        setup.layout.rightWall = true;
        for (int32_t row = 1; row < 14; ++row)
        {
            setup.layout.breakables.push_back({row, kWallColumn, 1, kFirstBreakableChip});
        }
        setup.motionNames.assign(std::begin(cBs02Names::kMotionNames), std::end(cBs02Names::kMotionNames));
        return setup;
    }

    void afterJournal() override { mJournal.setDescribe(&describe); }

    static std::string describe(IceTask& task)
    {
        if (dynamic_cast<cBs02*>(&task) != nullptr)
        {
            return "boss";
        }
        if (auto* shot = dynamic_cast<cEshBs02*>(&task))
        {
            return "shot " + std::to_string(shot->getShotKind());
        }
        if (dynamic_cast<cEffBrokenPiece*>(&task) != nullptr)
        {
            return "burst";
        }
        return {};
    }

    cBs02* boss() { return findBoss<cBs02>(); }

    /// The shots of `kind` under the shot and effect layers that have not asked to go.
    std::vector<cEshBs02*> shots(uint32_t kind)
    {
        std::vector<cEshBs02*> out;
        for (int32_t layer : {cEshWork::kLayer, cEshBs02::kEffectSceneLayer})
        {
            for (const auto& child : context().getLayer(layer)->getChildren())
            {
                if (auto* s = dynamic_cast<cEshBs02*>(child.get());
                    s != nullptr && !s->isEndRequested() && s->getShotKind() == kind)
                {
                    out.push_back(s);
                }
            }
        }
        return out;
    }
    /// The debris bursts under the effect layer, with their piece counts.
    std::vector<size_t> bursts()
    {
        std::vector<size_t> out;
        for (const auto& child : context().getLayer(cEshBs02::kEffectSceneLayer)->getChildren())
        {
            if (auto* b = dynamic_cast<cEffBrokenPiece*>(child.get()); b != nullptr && !b->isEndRequested())
            {
                out.push_back(b->getPieces().size());
            }
        }
        return out;
    }

    /// A shot made between frames, owned by the boss.
    cEshBs02* shoot(int32_t kind, const IceVector3& at, int32_t direction = 0, float param = 0.0f)
    {
        cEshBs02::Desc desc;
        desc.kind = kind;
        desc.position = at;
        desc.direction = direction;
        desc.ownerIndex = boss()->getPlacement();
        desc.param = param;
        desc.owner = boss();
        return cEshBs02::create(desc);
    }

    /// `target` is hit by a player's shot with hit parameter `id`, through its hit flow (a new contact); the
    /// test kit's injector hits as an enemy shot, which boss 2 refuses.
    static void playerHit(cHitWork& target, int32_t id, uint32_t kind = cWork::kKindPlayerShot)
    {
        IceTSharedPointer<cScriptedAttacker> attacker(new cScriptedAttacker(id));
        attacker->setType(kind);
        attacker->setPos(target.getPos());
        cScriptedAttacker::deliver(target, *attacker, true);
    }
};

/// The room with the intro held back: the boss waits, invisible, at the wall.
class cBs02HeldRoomTest : public cBs02RoomTest
{
protected:
    void beforeRoom() override { cBossResponder::current()->introAllowed = false; }
    void SetUp() override
    {
        cBs02RoomTest::SetUp();
        step(3);
        ASSERT_NE(boss(), nullptr);
    }
};
