// What every lift shares: moves snapped to whole pixels with the fractions carried, riders that move exactly
// as far as the lift, a body that is solid only from above, hit boxes from the sprite frames, and flags that
// name no lift.

#include "game/gimmick/cGmkLiftBase.h"

#include "engine/world/IceObjAdjust.h"
#include "game/actor/cObjAdjustBody.h"
#include "tests/game/gimmick/cGmkLiftRoomFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Each case feeds the same move repeatedly and checks the whole-pixel steps; y gets the negated
// move, so both signs are covered in every call.
TEST(cGmkLiftBase, MovesSnapToWholePixelsTowardZeroAndTheFractionsCarryWithTheirSign)
{
    struct cCase
    {
        float move;
        std::vector<float> steps;
        float remainder;
    };
    // For 4/3 the carried remainder runs 1/3, 2/3, 0, so the steps go 1, 1, 2 and then repeat.
    const float third = 4.0f / 3.0f;
    for (const cCase& c :
         {cCase{third, {1, 1, 2, 1, 1, 2}, 0.0f}, cCase{-third, {-1, -1, -2, -1, -1, -2}, 0.0f},
          cCase{0.5f, {0, 1, 0, 1}, 0.0f}, cCase{-0.5f, {0, -1, 0, -1}, 0.0f},
          cCase{2.25f, {2, 2, 2, 3}, 0.0f}, cCase{-0.75f, {0, -1, -1, -1}, -0.0f},
          // The rounding a position of about 1,000 leaves on a 4/3 move.
          cCase{1.3333130f, {1, 1, 2, 1, 1, 2}, 0.0f}, cCase{0.0f, {0, 0}, 0.0f}})
    {
        SCOPED_TRACE(c.move);
        // The remainder starts at zero and carries from one call to the next within a case.
        IceVector3 remainder;
        float sum = 0.0f;
        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            const IceVector3 step = cGmkLiftBase::snapToPixels({c.move, -c.move, 7.5f}, remainder);
            EXPECT_EQ(step.x, c.steps[i]) << i;
            EXPECT_EQ(step.y, -c.steps[i]) << i;
            EXPECT_EQ(step.z, 7.5f) << "z is left alone";
            // The remainder keeps the sign of the move and stays below a pixel.
            EXPECT_LT(std::fabs(remainder.x), 1.0f);
            // A product no less than about zero means the remainder is zero or has the move's
            // sign.
            EXPECT_GE(remainder.x * c.move, -1e-3f);
            sum += step.x;
        }
        // Nothing is lost: the pixel steps plus what is still carried add up to the total move.
        EXPECT_NEAR(sum + remainder.x, c.move * static_cast<float>(c.steps.size()), 1e-3f);
    }
    // A remainder of the other sign is paid off first.
    IceVector3 remainder(0.5f, -0.5f, 0.0f);
    // x: 0.5 carried plus a move of -0.25 leaves 0.25, under a pixel, so no step is taken; y: -0.5
    // plus 0.75 likewise leaves 0.25.
    const IceVector3 step = cGmkLiftBase::snapToPixels({-0.25f, 0.75f, 0.0f}, remainder);
    EXPECT_EQ(step.x, 0.0f);
    EXPECT_FLOAT_EQ(remainder.x, 0.25f);
    EXPECT_EQ(step.y, 0.0f);
    EXPECT_FLOAT_EQ(remainder.y, 0.25f);
}

class cGmkLiftBaseTest : public cGmkLiftRoomTest
{
};

TEST_F(cGmkLiftBaseTest, OverARideARiderMovesExactlyAsFarAsTheLift)
{
    ASSERT_TRUE(openRoom());
    // A slow shuttle moves by fractions of pixels; at each rest the rider has come exactly as far.
    cGmk04* lift = place<cGmk04>({kLiftX, kLiftY, 0.0f}, 0, 100);
    step(3);
    // Boarded while it rests at home.
    const auto segment = [&] { return cGmk04::segmentAt(0, 100.0f, lift->getCycleTime()); };
    ASSERT_TRUE(stepUntil([&] { return segment() == 7; }, 400));
    // The rider boards 6 left of the lift's centre while it rests at home, and two frames let it
    // settle.
    ASSERT_NE(putPlayer(kLiftX - 6.0f, kLiftY), nullptr);
    step(2);
    ASSERT_EQ(segment(), 7);
    const float lift0 = lift->getPos().x;
    const float rider0 = playerFeet().x;
    ASSERT_EQ(lift0, kLiftX);
    ASSERT_TRUE(stepUntil([&] { return segment() == 3; }, 400));
    step(1);
    // Exact float equality is the point: after many fractional moves both the lift and the rider
    // have come exactly 100.
    EXPECT_EQ(lift->getPos().x - lift0, 100.0f);
    EXPECT_EQ(playerFeet().x - rider0, 100.0f);
    ASSERT_TRUE(stepUntil([&] { return cGmk04::segmentAt(0, 100.0f, lift->getCycleTime()) == 7; }, 400));
    step(1);
    EXPECT_EQ(lift->getPos().x, kLiftX);
    // On the way back the rider's travel still equals the lift's, so no fraction has drifted.
    EXPECT_EQ(playerFeet().x - rider0, lift->getPos().x - lift0);
}

TEST_F(cGmkLiftBaseTest, ThePlatformIsSolidOnlyFromAbove)
{
    ASSERT_TRUE(openRoom());
    // A deck low enough to stand in the player's way, and one to jump up through.
    cGmk03* low = place<cGmk03>({200.0f, kFloorY + 16.0f, 0.0f}, 4, 64);
    cGmk03* high = place<cGmk03>({96.0f, kFloorY + 24.0f, 0.0f}, 0, 64);
    cTestCharacter* p = spawn(0, 140.0f, kFloorY);
    ASSERT_NE(p, nullptr);
    step(2);
    // Walking right passes through the low deck.
    hold(kRight);
    // Walking from 140 to past 260 crosses the low deck at 200 without climbing it or setting it
    // off.
    ASSERT_TRUE(stepUntil([&] { return playerFeet().x > 260.0f; }, 180)) << playerFeet().x;
    release(kRight);
    EXPECT_EQ(playerFeet().y, kFloorY);
    EXPECT_EQ(low->getTripPhase(), cGmk03::kAtRest);
    // Jumping from below the high deck passes up through it and lands on top.
    p->setPos({96.0f, kFloorY, 0.0f});
    step(2);
    press(kJump);
    float top = kFloorY;
    ASSERT_TRUE(stepUntil(
        [&]
        {
            // The jump's highest point is tracked so the landing can be shown to come from above
            // the deck.
            top = std::max(top, playerFeet().y);
            return top > kFloorY + 24.0f && playerOnGround();
        },
        120));
    // The player lands exactly on the deck's top, having risen past it from below.
    EXPECT_EQ(playerFeet().y, kFloorY + 24.0f);
    EXPECT_GT(top, kFloorY + 24.0f);
    // Standing on it, the player sets it off.
    EXPECT_TRUE(stepUntil([&] { return high->getTripPhase() == cGmk03::kOutward; }, 3));
}

TEST_F(cGmkLiftBaseTest, TheHitBoxesComeFromTheFramesOfTheSpriteSet)
{
    ASSERT_TRUE(openRoom());
    cGmk03* wide = place<cGmk03>({kLiftX, kLiftY, 0.0f}, 5, 64);
    cGmk04* shuttle = place<cGmk04>({kLiftX + 120.0f, kLiftY, 0.0f}, 1, 64);
    step(3);
    for (cGmkLiftBase* lift : {static_cast<cGmkLiftBase*>(wide), static_cast<cGmkLiftBase*>(shuttle)})
    {
        ASSERT_NE(lift->getSeq(), nullptr);
        EXPECT_EQ(lift->getSeq()->getLayer(), cGmkLiftBase::kDrawLayer);
        const cHitParams& hits = lift->getHitParams();
        EXPECT_TRUE(hits.attackBoxSets.empty());
        ASSERT_EQ(hits.bodyBoxSets.size(), 1u);
        ASSERT_EQ(hits.bodyBoxSets[0].count, 1u);
        // Keyed to the deck's node of the sequence, not to the work.
        EXPECT_NE(hits.bodyBoxSets[0].source, static_cast<IceObjParams*>(lift));
        EXPECT_EQ(lift->getObjAdjust()->getAttribute(), cGmkLiftBase::kBodyAttribute);
        EXPECT_TRUE(cObjAdjustBody::isLinked(*lift->getObjAdjust()));
    }
    // The width of 64 from the frame data and the adjust's shape agree.
    EXPECT_EQ(wide->getHitParams().bodyBoxSets[0].boxes[0].width, 64);
    EXPECT_EQ(wide->getObjAdjust()->getShape().width, 64.0f);
    EXPECT_EQ(wide->cWork::getTypeIndex(), cGmk03::kIndex);
    EXPECT_EQ(shuttle->cWork::getTypeIndex(), cGmk04::kIndex);
}

class cGmkLiftWithoutSpritesTest : public cGmkLiftRoomTest
{
protected:
    // No extra sets are loaded, so the lifts' sprite set is missing from this room.
    std::vector<const char*> moreSpriteSets() const override { return {}; }
};

TEST_F(cGmkLiftWithoutSpritesTest, AMissingSpriteSetIsLoggedOnceAndTheLiftStillBearsAndCarries)
{
    ASSERT_TRUE(openRoom());
    testing::internal::CaptureStderr();
    cGmk03* lift = place<cGmk03>({kLiftX, kLiftY, 0.0f}, 2, 64);
    // A second lift of the same set lets the log check prove the missing set is reported only
    // once.
    cGmk03* twin = place<cGmk03>({kLiftX + 100.0f, kLiftY, 0.0f}, 2, 64);
    step(3);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Set03_01.osb"), std::string::npos) << log;
    EXPECT_EQ(log.find("Set03_01.osb"), log.rfind("Set03_01.osb")) << "once: " << log;
    EXPECT_TRUE(lift->getHitParams().bodyBoxSets.empty()) << "no frames, no hit boxes";
    ASSERT_NE(putPlayer(kLiftX, kLiftY), nullptr);
    // Without hit boxes from frames the lift still bears a rider and, with flags 2, carries it up
    // 64.
    ASSERT_TRUE(stepUntil([&] { return lift->hasArrived(); }, 120));
    step(1);
    EXPECT_EQ(lift->getPos().y, kLiftY + 64.0f);
    EXPECT_EQ(playerFeet().y, kLiftY + 64.0f);
    (void)twin;
}

/// A ride-triggered lift whose motions its sprite set lacks.
class cUnnamedMotionLift : public cGmk03
{
public:
    using cGmk03::cGmk03;
    // Both motion names are absent from the set, so each motion change goes through the
    // missing-motion path.
    void setMotion(int32_t motion) override
    {
        playMotion("cUnnamedMotionLift", motionNames("NoSuchWait", "NoSuchMove"), motion);
    }
};

TEST_F(cGmkLiftBaseTest, AMotionTheSetLacksIsLoggedOnceAndTheLiftStillRuns)
{
    ASSERT_TRUE(openRoom());
    testing::internal::CaptureStderr();
    std::vector<cUnnamedMotionLift*> lifts;
    // Two lifts play the same missing names, so once-only logging is checked across instances.
    for (const float x : {kLiftX, kLiftX + 100.0f})
    {
        lifts.push_back(new cUnnamedMotionLift({x, kLiftY, 0.0f}, 2, 64, 0, 0, 0));
        lifts.back()->attachToLayer(cGmk03::kLayer, nullptr, true);
    }
    ASSERT_NE(putPlayer(kLiftX, kLiftY), nullptr);
    ASSERT_TRUE(stepUntil([&] { return lifts[0]->hasArrived(); }, 120));
    const std::string log = testing::internal::GetCapturedStderr();
    for (const char* name : {"\"NoSuchWait\"", "\"NoSuchMove\""})
    {
        EXPECT_NE(log.find(name), std::string::npos) << name << " in " << log;
        EXPECT_EQ(log.find(name), log.rfind(name)) << name << " once in " << log;
    }
    EXPECT_EQ(lifts[0]->getPos().y, kLiftY + 64.0f);
}

TEST_F(cGmkLiftBaseTest, FlagsThatNameNoLiftEndItAtOnceWithOneLogLine)
{
    ASSERT_TRUE(openRoom());
    struct cWatch
    {
        IceWeakLink<cGmkLiftBase> lift;
        bool finished = false;
        bool body = false;
    };
    std::vector<cWatch> watches;
    testing::internal::CaptureStderr();
    // Flags 8 and 255 name no lift; weak links are used since the lifts are deleted.
    watches.push_back({place<cGmk03>({kLiftX, kLiftY, 0.0f}, 8, 64)});
    watches.push_back({place<cGmk04>({kLiftX + 64.0f, kLiftY, 0.0f}, 8, 64)});
    watches.push_back({place<cGmk03>({kLiftX, kLiftY + 48.0f, 0.0f}, 255, 64)});
    // The hook records every frame's state because after three frames the links are already empty.
    afterEachFrame(
        [&]
        {
            for (cWatch& w : watches)
            {
                if (cGmkLiftBase* l = w.lift.get())
                {
                    w.finished = w.finished || l->isFinished();
                    w.body = w.body || l->getObjAdjust() != nullptr;
                }
            }
        });
    step(3);
    const std::string log = testing::internal::GetCapturedStderr();
    for (const cWatch& w : watches)
    {
        EXPECT_EQ(w.lift.get(), nullptr) << "ended";
        EXPECT_FALSE(w.finished) << "not reported used up";
        EXPECT_FALSE(w.body);
    }
    // One log line per lift, naming its set and flags, each found once.
    for (const char* line : {"lift of Set03_01.osb: flags 8 ", "lift of Set04_01.osb: flags 8 ",
                             "lift of Set03_01.osb: flags 255 "})
    {
        EXPECT_NE(log.find(line), std::string::npos) << line << " in " << log;
        EXPECT_EQ(log.find(line), log.rfind(line)) << line;
    }
}
} // namespace
