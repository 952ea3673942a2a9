#pragma once

// Rooms for Corvia and her shots: the rooms of Torhaven's tests with her sprite set loaded too; the stage
// event's own player factory makes her for character index 1.

#include "engine/world/IceResObjSeq.h"
#include "game/framework/sGameManager.h"
#include "game/player/cPlCorvia.h"
#include "game/player/cPshCorvia.h"
#include "tests/game/player/cTorhavenRoomTest.h"

#include <gtest/gtest.h>

#include <vector>

class cCorviaRoomTest : public cTorhavenRoomTest
{
protected:
    void SetUp() override
    {
        cTorhavenRoomTest::SetUp();
        betweenFrames([&] { mCorviaSprites = new IceResUpdaterLoadOSB(cPlCorvia::kSpriteSet, false); });
        ASSERT_EQ(mCorviaSprites->failed(), 0);
    }

    void TearDown() override
    {
        mCorviaSprites = nullptr;
        cTorhavenRoomTest::TearDown();
    }

    /// Corvia made by the stage event at (x, y), after her first frame.
    cPlCorvia* corvia(float x = 100.0f, float y = kFloorY)
    {
        auto* player = dynamic_cast<cPlCorvia*>(addPlayer(cPlBase::kCharCorvia, x, y));
        EXPECT_NE(player, nullptr);
        step(1);
        return player;
    }

    /// Corvia in the flat room seen from (160, 48), two frames after her first.
    cPlCorvia* corviaInFlatRoom(float x = 100.0f)
    {
        if (!room(kFlatRoom, 160.0f, 48.0f))
        {
            return nullptr;
        }
        cPlCorvia* player = corvia(x);
        step(2);
        return player;
    }

    /// Sub-weapon `sub` of Corvia selected with `points` weapon points.
    void arm(int32_t sub, int32_t points)
    {
        record().setSubWeapon(cPlBase::kCharCorvia, static_cast<uint8_t>(sub));
        record().setWeaponPoints(static_cast<uint8_t>(points));
    }

    /// A shot made between frames; its first frame is the next one.
    cPshCorvia* throwShot(const IceVector3& position, int32_t kind, int32_t direction = 0)
    {
        cPshCorvia* shot = nullptr;
        betweenFrames(
            [&]
            {
                cPshCorvia::cCreate record;
                record.position = position;
                record.kind = kind;
                record.direction = direction;
                shot = cPshCorvia::create(record);
            });
        EXPECT_NE(shot, nullptr);
        return shot;
    }

    std::vector<cPshCorvia*> corviaShots() { return live<cPshCorvia>(cPshWork::kLayer); }
    static IceWorkBase* slot(int32_t n) { return sGameManager::instance()->getShotSlot(n); }

    /// The name hash of Corvia's motion `index`.
    static uint32_t corviaMotion(int32_t index) { return cPlCorvia::kMotionHashes[static_cast<size_t>(index)]; }
    /// How often her motion `index` started.
    int32_t starts(int32_t index) const { return count(" seq " + hex(corviaMotion(index)) + " started"); }

    IceResUpdaterLoadOSB::SPtr mCorviaSprites;
};
