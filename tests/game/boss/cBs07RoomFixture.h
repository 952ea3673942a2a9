#pragma once

// Boss 7 in its room (a cBossRoom; the room in cBs07Room.h: one screen walled on every side, the walls within
// 400 pixels of the camera on both sides, the screen spanning x 0-400 and y 0-240): placed at the camera's x
// from its real row (its sprite set and the blocks' set loaded), the responder event and the journal running.
// No player unless a test makes one.

#include "game/boss/boss07/cBs07.h"
#include "game/boss/boss07/cEffBs07.h"
#include "game/boss/boss07/cEshBs07.h"
#include "game/gimmick/cGmkBs07.h"
#include "tests/game/boss/cBs07Room.h"
#include "tests/game/support/cBossRoom.h"
#include "tests/game/support/cBossTestKit.h"

#include <iterator>
#include <string>
#include <vector>

class cBs07RoomTest : public cBossRoom
{
protected:
    static constexpr float kCameraX = cBs07Room::kCameraX;
    static constexpr float kCameraY = cBs07Room::kCameraY;
    static constexpr float kFloorTop = cBs07Room::kFloorTop;
    static constexpr float kCeiling = cBs07Room::kCeiling;
    static constexpr float kLeftFace = cBs07Room::kLeftFace;
    static constexpr float kRightFace = cBs07Room::kRightFace;
    static constexpr float kScreenMinX = kCameraX - 200.0f;
    static constexpr float kScreenMaxX = kCameraX + 200.0f;
    static constexpr float kScreenMinY = kCameraY - 120.0f;
    static constexpr float kScreenMaxY = kCameraY + 120.0f;

    cBossSetup bossRoom() override
    {
        cBossSetup setup;
        setup.row = cBs07::typeRow();
        cBs07Room::fill(setup);
        setup.motionNames.assign(std::begin(cBs07::kMotionNames), std::end(cBs07::kMotionNames));
        return setup;
    }

    void afterJournal() override { mJournal.setDescribe(&describe); }

    static std::string describe(IceTask& task)
    {
        if (dynamic_cast<cBs07*>(&task) != nullptr)
        {
            return "boss";
        }
        if (auto* shot = dynamic_cast<cEshBs07*>(&task))
        {
            return "shot " + std::to_string(shot->getShotKind());
        }
        if (auto* effect = dynamic_cast<cEffBs07*>(&task))
        {
            return "effect " + std::to_string(effect->getEffectKind());
        }
        if (dynamic_cast<cBs07::cBrokenPiece*>(&task) != nullptr)
        {
            return "stone";
        }
        if (dynamic_cast<cGmkBs07*>(&task) != nullptr)
        {
            return "block";
        }
        return {};
    }

    cBs07* boss() { return findBoss<cBs07>(); }

    /// The boss's shots of `kind` that have not asked to go.
    std::vector<cEshBs07*> shots(uint32_t kind)
    {
        std::vector<cEshBs07*> out;
        for (cEshBs07* s : live<cEshBs07>(cEshWork::kLayer))
        {
            if (s->getShotKind() == kind)
            {
                out.push_back(s);
            }
        }
        return out;
    }

    /// The first frame of `text` among the journal's entries of `kind` at or after `from`; −1 when none.
    int32_t firstAfter(const std::string& kind, const std::string& text, int32_t from = 0) const
    {
        for (int32_t f : mJournal.frames(kind, text))
        {
            if (f >= from)
            {
                return f;
            }
        }
        return -1;
    }
};

/// The room with the intro held back: the boss waits hidden above the screen, its monitors running.
class cBs07HeldRoomTest : public cBs07RoomTest
{
protected:
    void beforeRoom() override { cBossResponder::current()->introAllowed = false; }
    void SetUp() override
    {
        cBs07RoomTest::SetUp();
        step(3);
        ASSERT_NE(boss(), nullptr);
    }

    /// The boss shown on the floor at x facing `direction`, starting `attack` with the next frame.
    void startOnFloor(float x, int32_t direction, bool (cBs07::*attack)(IceTask::IceContext&, IceTask::IceContext::Stack&))
    {
        cBs07* b = boss();
        b->setVisible(true);
        b->addHitFlags(cHitWork::kHitActive);
        b->setPos(IceVector3(x, kFloorTop, 0.0f));
        b->setDirection(direction);
        b->startState(attack);
    }
};
