// Boss 10's move primitives and its own effects, on the real boss in its room with the entrance stopped:
// the straight run (to its target, against a wall, braking), the limited fall, the chain anchor and the
// muzzle by facing, the skulls, the sword without the boss, and the wall debris.

#include "tests/game/boss/cBs10RoomFixture.h"

#include "game/framework/cWork.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// The fixture puts the boss in a known still state, then drives one primitive or effect at a time
// by launching its coroutine or creating it directly, stepping frames and reading back positions,
// motion channels and journal entries.
class cBs10MoveTest : public cBs10RoomTest
{
protected:
    /// The boss with its entrance stopped, standing on the floor at `x` (facing `direction`).
    cBs10* stillBoss(float x, int32_t direction = 0)
    {
        cBs10* b = boss();
        if (b == nullptr)
        {
            return nullptr;
        }
        // The action group's tasks are killed first, so nothing still running in that group moves
        // the boss after the placement and facing set below.
        b->killTaskGroup(cWork::kGroupAction);
        b->setPos(IceVector3(x, kFloorTop, 0.0f));
        b->setDirection(direction);
        // Two frames let the new position and facing take effect before a test launches anything;
        // the boss can be null only if the room has no boss, which callers assert on.
        step(2);
        return b;
    }

    /// Steps until the boss's x channel is gone, keeping x after each frame.
    std::vector<float> runX(cBs10& b, int32_t limit)
    {
        // The first entry is the position before any frame, so the vector holds at most limit + 1
        // values, and the last one is the position on the frame the channel vanished.
        std::vector<float> xs{b.getPos().x};
        for (int32_t i = 0; i < limit && b.hasMotionChannel(IceObjMotion::kPosX); ++i)
        {
            step(1);
            xs.push_back(b.getPos().x);
        }
        return xs;
    }
};

// The rows run one after another on the same boss, so each run starts where the previous one ended
// rather than at 120.
TEST_F(cBs10MoveTest, StraightRunStopsExactlyOnItsTargetOrAgainstAWall)
{
    cBs10* b = stillBoss(120.0f);
    ASSERT_NE(b, nullptr);
    struct Row
    {
        int32_t direction;
        float target;
        float speed;
        float end;
    };
    // A target the run would step past, one it meets exactly, one behind the left wall (it stands against
    // the wall's face at 16, half its 14-px body off it).
    for (const Row& row : {Row{0, 200.5f, 4.0f, 200.5f}, Row{1, 100.5f, 6.5f, 100.5f}, Row{0, 300.0f, 10.0f, 300.0f},
                           Row{1, 0.0f, 6.5f, 23.0f}})
    {
        SCOPED_TRACE(row.target);
        b->launchCoroutine(&cBs10::straightMoveX,
                           new cBs10::IceCoArgsstraightMoveX(row.direction, row.target, row.speed),
                           cWork::kGroupAction);
        step(1);
        const std::vector<float> xs = runX(*b, 100);
        ASSERT_FALSE(b->hasMotionChannel(IceObjMotion::kPosX));
        step(2);
        // The target rows must land exactly on the target; only the wall row gets a 0.01
        // tolerance.
        EXPECT_NEAR(b->getPos().x, row.end, row.end == row.target ? 0.0f : 0.01f);
        for (size_t i = 1; i < xs.size(); ++i)
        {
            // No frame may move by more than the speed plus the distance by which the end falls
            // short of the target, plus 1: 4 + 0 + 1 = 5 for the first row, and 6.5 + 23 + 1 =
            // 30.5 for the wall row.
            EXPECT_LE(std::fabs(xs[i] - xs[i - 1]), row.speed + std::fabs(row.end - row.target) + 1.0f);
        }
    }
}

TEST_F(cBs10MoveTest, ABrakeSlowsTheRunLinearlyToItsTarget)
{
    cBs10* b = stillBoss(40.0f);
    ASSERT_NE(b, nullptr);
    constexpr float kTarget = 300.0f;
    // As a dash runs it: in the runs' group, after the post-process, the brake asked from outside.
    b->launchCoroutine(&cBs10::straightMoveX, new cBs10::IceCoArgsstraightMoveX(0, kTarget, 10.0f),
                       cBs10::kGroupRuns);
    // Ten frames at 10 px put the boss about 100 px into a 260 px run, so the x channel must still
    // be live when the brake is asked.
    step(10);
    ASSERT_TRUE(b->hasMotionChannel(IceObjMotion::kPosX));
    b->setFlag2(cBs10::kBrakeRequest);
    step(1);
    // The request flag is consumed within the one frame after it is set.
    EXPECT_FALSE(b->hasFlag2(cBs10::kBrakeRequest));
    std::vector<float> speeds;
    while (b->hasMotionChannel(IceObjMotion::kPosX) && speeds.size() < 200)
    {
        speeds.push_back(b->getMotionVelocity(IceObjMotion::kPosX));
        step(1);
    }
    ASSERT_GE(speeds.size(), 5u);
    // The first difference sets the slope; every later difference must match it within 1e-3, which
    // means the speed falls by the same amount each frame, and the speed may never go below zero.
    const float slope = speeds[1] - speeds[0];
    EXPECT_LT(slope, 0.0f);
    for (size_t i = 1; i < speeds.size(); ++i)
    {
        EXPECT_NEAR(speeds[i] - speeds[i - 1], slope, 1e-3f);
        EXPECT_GE(speeds[i], -1e-3f);
    }
    // It would reach 0 within the next frame or two.
    EXPECT_LT(speeds.back(), -2.0f * slope + 1e-3f);
    step(2);
    // After braking, the run still ends exactly on its target, not short of it.
    EXPECT_EQ(b->getPos().x, kTarget);
}

TEST_F(cBs10MoveTest, ABrakeWithNothingToBrakeFinishesAtOnce)
{
    cBs10* b = stillBoss(120.0f);
    ASSERT_NE(b, nullptr);
    // Asked before the run has moved: no speed to brake from (the stop time would be no number).
    b->setFlag2(cBs10::kBrakeRequest);
    b->launchCoroutine(&cBs10::straightMoveX, new cBs10::IceCoArgsstraightMoveX(0, 150.0f, 4.0f),
                       cWork::kGroupAction);
    step(1);
    // One frame is enough for the run to end, drop its channel, clear the flag and snap to 150.
    EXPECT_FALSE(b->hasMotionChannel(IceObjMotion::kPosX));
    EXPECT_FALSE(b->hasFlag2(cBs10::kBrakeRequest));
    step(2);
    EXPECT_EQ(b->getPos().x, 150.0f);
}

TEST_F(cBs10MoveTest, AFallIsLimitedToEightPixelsAFrameAndEndsOnTheFloor)
{
    cBs10* b = stillBoss(200.0f);
    ASSERT_NE(b, nullptr);
    struct Row
    {
        float velocity;
        float acceleration;
        bool linear;
    };
    // The first row starts at 5 px a frame and speeds up by about 0.45 px each frame, so it passes
    // 8 after roughly seven frames, (8 - 5) / 0.4535. The second row keeps a steady 0.6 px.
    for (const Row& row : {Row{-5.0f, -0.4535147f, false}, Row{-0.6f, 0.0f, true}})
    {
        SCOPED_TRACE(row.velocity);
        // Each row restarts 128 px above the floor at the same x.
        b->setPos(IceVector3(200.0f, kFloorTop + 128.0f, 0.0f));
        if (row.linear)
        {
            b->launchCoroutine(&cBs10::fallingLinearMoveY, new cBs10::IceCoArgsfallingLinearMoveY(row.velocity),
                               cWork::kGroupAction);
        }
        else
        {
            b->launchCoroutine(&cBs10::fallingMoveY,
                               new cBs10::IceCoArgsfallingMoveY(row.velocity, row.acceleration),
                               cWork::kGroupAction);
        }
        std::vector<float> steps;
        float y = b->getPos().y;
        for (int32_t i = 0; i < 400; ++i)
        {
            step(1);
            steps.push_back(b->getPos().y - y);
            y = b->getPos().y;
            // The break comes after the step is recorded, so the landing frame's drop is included.
            if (!b->hasMotionChannel(IceObjMotion::kPosY))
            {
                break;
            }
        }
        EXPECT_FALSE(b->hasMotionChannel(IceObjMotion::kPosY));
        EXPECT_FALSE(b->isFallLimited());
        EXPECT_NEAR(b->getPos().y, kFloorTop, 0.01f);
        float fastest = 0.0f;
        for (float d : steps)
        {
            EXPECT_GE(d, -8.0f);
            fastest = std::min(fastest, d);
        }
        if (row.linear)
        {
            // At a steady 0.6 px, 128 px takes about 213 frames, allowed within 3.
            EXPECT_NEAR(steps.size(), 128.0f / 0.6f, 3.0f);
        }
        else
        {
            EXPECT_EQ(fastest, -8.0f);
            // After about 45 px of speeding up, the rest of the 128 px at the 8 px cap takes
            // around ten frames, so at least five capped frames are expected.
            EXPECT_GE(std::count(steps.begin(), steps.end(), -8.0f), 5);
        }
    }
}

TEST_F(cBs10MoveTest, ChainAnchorMuzzleAndFacingByDirection)
{
    cBs10* b = stillBoss(120.0f);
    ASSERT_NE(b, nullptr);
    struct Row
    {
        int32_t direction;
        int32_t motion;
        float anchorDx;
        float muzzleDx;
    };
    // The chain anchor sits 22 px ahead when standing and 15 px ahead in the two wall motions. The
    // muzzle is 24 px ahead in every motion. Direction 1 mirrors both x offsets.
    for (const Row& row : {Row{0, cBs10Names::kStay, 22.0f, 24.0f}, Row{1, cBs10Names::kStay, -22.0f, -24.0f},
                           Row{0, cBs10Names::kWallChainShot, 15.0f, 24.0f},
                           Row{1, cBs10Names::kWallStay, -15.0f, -24.0f}})
    {
        SCOPED_TRACE(std::to_string(row.direction) + " " + cBs10Names::kMotionNames[row.motion]);
        b->setDirection(row.direction);
        b->setMotion(row.motion);
        const IceVector3 p = b->getPos();
        // Exact equality is used, so the offsets must be added to the boss position without any
        // rounding.
        EXPECT_EQ(b->getChainAnchorPos().x, p.x + row.anchorDx);
        EXPECT_EQ(b->getChainAnchorPos().y, p.y + 22.0f);
        EXPECT_EQ(b->getMuzzlePos().x, p.x + row.muzzleDx);
        EXPECT_EQ(b->getMuzzlePos().y, p.y + 8.0f);
    }
    // Exactly at the camera centre the boss faces 0, as it does to the left. Each row first sets
    // the opposite facing, so the call must actually change it.
    for (const auto& [x, facing] : {std::pair{kCameraX + 1.0f, 1}, std::pair{kCameraX, 0}, std::pair{kCameraX - 1.0f, 0}})
    {
        b->setDirection(1 - facing);
        b->setPos(IceVector3(x, kFloorTop, 0.0f));
        b->faceCameraCentre();
        EXPECT_EQ(b->getDirection(), facing) << x;
    }
}

TEST_F(cBs10MoveTest, ASkullShowsOnlyWhenItMovesAndEndsAfterItsEndMotion)
{
    cBs10* b = stillBoss(120.0f);
    ASSERT_NE(b, nullptr);
    cEffBs10Skull* skull = cEffBs10Skull::create(b, IceVector3(200.0f, 150.0f, 0.0f));
    ASSERT_NE(skull, nullptr);
    IceObjSeq* seq = skull->getSprite().getObjSeq();
    ASSERT_NE(seq, nullptr);
    // A skull is hidden on the frame it is created and shows from the next frame, the same frame
    // its "skull_start" motion is first journaled.
    EXPECT_FALSE(seq->isVisible());
    step(1);
    EXPECT_TRUE(seq->isVisible());
    const int32_t shown = firstFrame("motion", "skull_start");
    EXPECT_EQ(shown, frame());
    // Asked to end before "skull_start" is over: it still plays out, then "skull" and "skull_end".
    skull->requestSkullEnd();
    ASSERT_TRUE(runUntil([&] { return !mJournal.frames("ended", "skull").empty(); }, 100));
    // An early end request does not cut the start motion short: "skull" comes 21 frames after
    // "skull_start".
    EXPECT_EQ(firstFrame("motion", "skull") - shown, 21);
    // Because the end is already pending, "skull_end" begins on the same frame as "skull".
    EXPECT_EQ(firstFrame("motion", "skull_end"), firstFrame("motion", "skull"));
    EXPECT_NEAR(firstFrame("ended", "skull") - firstFrame("motion", "skull_end"), 21, 1);

    cEffBs10Skull* idle = cEffBs10Skull::create(b, IceVector3(220.0f, 150.0f, 0.0f));
    ASSERT_NE(idle, nullptr);
    // A second skull with no end request is still in state 0 after 40 frames.
    step(40);
    EXPECT_FALSE(idle->isEndRequested());
    EXPECT_EQ(idle->getState(), 0);
}

TEST_F(cBs10MoveTest, TheSwordAndTheSkullsGoAtOnceWithTheBoss)
{
    cBs10* b = stillBoss(120.0f);
    ASSERT_NE(b, nullptr);
    cEffBs10AppSword* sword = cEffBs10AppSword::create(b, cBs10::kSwordStartTime);
    cEffBs10Skull* skull = cEffBs10Skull::create(b, IceVector3(200.0f, 150.0f, 0.0f));
    ASSERT_NE(sword, nullptr);
    ASSERT_NE(skull, nullptr);
    step(10);
    // Still rising.
    EXPECT_GT(sword->getPos().y, b->getPos().y + 48.0f);
    EXPECT_FALSE(sword->isCaught());
    // The count of that sound is taken before the end request, so any sound played during teardown
    // would raise it.
    const size_t whooshes = mJournal.frames("sound", "0x6d68f481").size();
    b->requestEnd();
    step(1);
    const int32_t gone = frame();
    step(1);
    // The sword and the skull both end within a frame of the boss's removal. The skull never plays
    // "skull_end", and the sound count is unchanged.
    EXPECT_NEAR(firstFrame("ended", "sword"), gone, 1);
    EXPECT_NEAR(firstFrame("ended", "skull"), gone, 1);
    EXPECT_TRUE(mJournal.frames("motion", "skull_end").empty());
    EXPECT_EQ(mJournal.frames("sound", "0x6d68f481").size(), whooshes);
}

TEST_F(cBs10MoveTest, TheWallDebrisIsFiveStones)
{
    cBs10* b = stillBoss(120.0f);
    ASSERT_NE(b, nullptr);
    cWork* debris = spawnWallDebris(IceVector3(30.0f, 60.0f, 0.0f), 3.0f, cBs10::kWallDebrisJitterX,
                                    cBs10::kWallDebrisJitterY, 1.0f, b->getPlacement());
    ASSERT_NE(debris, nullptr);
    auto* burst = dynamic_cast<cGmkBrokenPiece*>(debris);
    ASSERT_NE(burst, nullptr);
    ASSERT_EQ(burst->getPieces().size(), 5u);
    std::vector<uint32_t> shown;
    for (const cEffBrokenPiece::Piece& piece : burst->getPieces())
    {
        ASSERT_NE(piece.seq, nullptr);
        shown.push_back(piece.seq->getCurrentHash());
    }
    const uint32_t stone1 = IceNameHash("stone1");
    const uint32_t stone2 = IceNameHash("stone2");
    // The order is fixed: three "stone1" pieces, then two "stone2" pieces.
    EXPECT_EQ(shown, (std::vector<uint32_t>{stone1, stone1, stone1, stone2, stone2}));
    EXPECT_EQ(burst->getMode(), cEffBrokenPiece::kModeFree);
    EXPECT_EQ(burst->getLife(), cEffBrokenPiece::kDefaultLife);
    // The debris takes the boss's placement, which is passed in as the last argument.
    EXPECT_EQ(debris->getPlacement(), b->getPlacement());
    // Thrown up and to the given side.
    const auto meanPos = [&]
    {
        IceVector3 mean;
        for (const cEffBrokenPiece::Piece& piece : burst->getPieces())
        {
            // Weighting each of the five pieces by 0.2 gives their mean position.
            mean = mean + piece.position * 0.2f;
        }
        return mean;
    };
    const IceVector3 start = meanPos();
    step(3);
    // Three frames later, the pieces' centre has moved more than 1 px in both +x and +y.
    EXPECT_GT(meanPos().x, start.x + 1.0f);
    EXPECT_GT(meanPos().y, start.y + 1.0f);
}
