#pragma once

// Boss 3's held room with the real Torhaven in place of the stand-in, made by the stage event's own factory
// on a new play-through at full life, and a wall at x 640-656 in every row.

#include "tests/game/boss/cBs03RoomFixture.h"

#include "game/event/cEventBase.h"
#include "game/framework/cGameData.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sDataManager.h"
#include "game/player/cPlBase.h"
#include "game/player/cPlTorhaven.h"
#include "game/player/cPshWork.h"

#include <gtest/gtest.h>

#include <string>

/// The held room with a wall at x 640-656 and the real Torhaven, made by the stage event's own factory on a
/// new play-through at full life, in place of the stand-in.
class cBs03TorhavenRoomTest : public cBs03HeldRoomTest
{
protected:
    static constexpr int32_t kWallColumn = 40;
    static constexpr float kWallFace = 16.0f * kWallColumn;

    cBossSetup bossRoom() override
    {
        cBossSetup setup = cBs03RoomTest::bossRoom();
        setup.playerX.reset();
        setup.moreSprites.push_back(cPlTorhaven::kSpriteSet);
        setup.moreSprites.push_back(cPshWork::kSpriteSet);
        return setup;
    }
    void editRoom(cRoom& room) override
    {
        for (std::string& row : room.rows)
        {
            row[kWallColumn] = '#';
        }
    }
    void beforeRoom() override
    {
        cBs03HeldRoomTest::beforeRoom();
        startNewGame(0, 0).recalcMaxLife();
        sDataManager::instance()->getSystemData()->setCurrentSlot(0);
        cEventBase::setPlayerFactory(nullptr);
    }
    void SetUp() override
    {
        cBs03HeldRoomTest::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        mTorhaven = dynamic_cast<cPlBase*>(addPlayer(cPlBase::kCharTorhaven, 400.0f, kFloorTop));
        ASSERT_NE(mTorhaven, nullptr);
        step(2);
        mHalfWidth = mTorhaven->getBodyBox().width / 2.0f;
        mHeight = mTorhaven->getBodyBox().height;
        ASSERT_GT(mHalfWidth, 0.0f);
    }

    /// Torhaven at rest at (x, y), fully alive and not invincible.
    void placeTorhaven(float x, float y)
    {
        mTorhaven->setPos(IceVector3(x, y, mTorhaven->getPos().z));
        mTorhaven->invincibleTimer = 0.0f;
        mTorhaven->invincibleTimer2 = 0.0f;
    }

    cPlBase* mTorhaven = nullptr;
    float mHalfWidth = 0.0f;
    float mHeight = 0.0f;
};
