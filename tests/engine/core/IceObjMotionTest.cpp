/*
 * Tests drive IceObjMotion through a per-frame cycle on the shared frame clock: begin the update,
 * integrate, read the delta, apply, then end the update. Channels started with startMove or
 * written with setChannel advance once per frame. Position channels report their motion only as a
 * delta that the fixture sums, while scale, rotation and colour channels change their own values.
 * apply then writes the local matrix and colours into the owning IceObjParams. The clock is a
 * process-wide singleton, so the fixture resets it before and after every test.
 */
#include "engine/core/IceObjMotion.h"

#include "engine/core/IceFrameClock.h"
#include "engine/core/IceObjParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
struct IceObjMotionTest : ::testing::Test
{
    // Reset and a counter of 10 start each test past the first frame, where the ObjParams tests
    // show new objects still read construction defaults; the owner's time scale depends on this.
    void SetUp() override
    {
        clock.reset();
        clock.setFrameCounter(10);
    }
    // Resetting again keeps this suite's frame counter out of later suites that use the same
    // singleton.
    void TearDown() override { clock.reset(); }

    /// One frame: integrates and adds the delta to the running sum of component `c`'s position axis.
    void frame(int32_t c = IceObjMotion::kPosY)
    {
        // update runs inside beginUpdate/endUpdate, so the owner's world values are those of the
        // current frame.
        clock.beginUpdate();
        motion.update();
        const IceVector3& d = motion.getDelta();
        // Any component other than kPosX or kPosY reads z, so passing a non-position channel sums
        // z deltas.
        sum += c == IceObjMotion::kPosX ? d.x : c == IceObjMotion::kPosY ? d.y : d.z;
        // apply comes after the delta is read, so the sum holds this frame's integration rather
        // than what apply leaves.
        motion.apply();
        clock.endUpdate();
    }
    void frames(int n, int32_t c = IceObjMotion::kPosY)
    {
        for (int i = 0; i < n; ++i)
        {
            frame(c);
        }
    }

    // Reference to the singleton, not a copy, so reset and the frame counter act on the clock the
    // motion code reads.
    IceFrameClock& clock = IceFrameClock::get();
    IceObjParams owner;
    // Declared after owner, so owner is already constructed when its address is taken here.
    IceObjMotion motion{&owner};
    // Running total of the chosen axis's deltas; tests zero it by hand between phases.
    float sum = 0.0f;
};

// One row per move kind: kinds 0–3 are linear, accelerating, decelerating and out-and-back, and
// 4–7 are their endless forms in the same order.
struct KindCase
{
    int32_t kind;
    // Distance and time are in frames; covered is the expected summed delta after the given frame
    // count.
    float distance;
    float time;
    int frames;
    float covered;
    bool stillMoving;
};

struct IceObjMotionKind : IceObjMotionTest, ::testing::WithParamInterface<KindCase>
{
};

TEST_P(IceObjMotionKind, CoversItsDistanceThroughTheDeltas)
{
    const KindCase& c = GetParam();
    motion.startMove(IceObjMotion::kPosY, c.kind, c.distance, c.time);
    frames(c.frames);
    // The tolerance grows with the distance, e.g. 1e-3 × 100 = 0.1 for the endless fall.
    EXPECT_NEAR(sum, c.covered, 1e-3f * std::fabs(c.distance));
    EXPECT_EQ(motion.isMoving(IceObjMotion::kPosY), c.stillMoving);
    // The position itself only moves by what the owner adds.
    EXPECT_EQ(motion.getPosition().y, 0.0f);
}

// For kind 1, accelerating 64 over 32 frames covers exactly 64 and then stops.
INSTANTIATE_TEST_SUITE_P(Cases, IceObjMotionKind,
                         ::testing::Values(KindCase{0, 10.0f, 5.0f, 5, 10.0f, false},
                                           KindCase{1, 64.0f, 32.0f, 32, 64.0f, false},
                                           KindCase{2, 20.0f, 10.0f, 10, 20.0f, false},
                                           KindCase{3, 16.0f, 20.0f, 20, 0.0f, false},
                                           // Endless kinds go on by the same law: at twice the time,
                                           // linear 2d, accelerating 4d, decelerating back at 0,
                                           // out-and-back at −8d.
                                           KindCase{4, 10.0f, 5.0f, 10, 20.0f, true},
                                           KindCase{5, -100.0f, 21.0f, 42, -400.0f, true},
                                           KindCase{6, 20.0f, 10.0f, 20, 0.0f, true},
                                           KindCase{7, 16.0f, 20.0f, 40, -128.0f, true}));

TEST_F(IceObjMotionTest, OutAndBackPeaksAtHalfTime)
{
    motion.startMove(IceObjMotion::kPosX, IceObjMotion::kMoveOutAndBack, 16.0f, 20.0f);
    frames(10, IceObjMotion::kPosX);
    EXPECT_NEAR(sum, 16.0f, 1e-3f);
    EXPECT_NEAR(motion.getVelocity(IceObjMotion::kPosX), 0.0f, 1e-4f);
    frames(10, IceObjMotion::kPosX);
    EXPECT_NEAR(sum, 0.0f, 1e-3f);
    EXPECT_FALSE(motion.isMoving(IceObjMotion::kPosX));
}

TEST_F(IceObjMotionTest, EndlessFallKeepsAcceleratingUntilStopped)
{
    // Accelerating endlessly: the law reaches −100 at frame 21 and keeps speeding up afterwards.
    motion.startMove(IceObjMotion::kPosY, IceObjMotion::kMoveAccelerate + IceObjMotion::kMoveEndless, -100.0f,
                     21.0f);
    frames(100);
    const float v = motion.getVelocity(IceObjMotion::kPosY);
    // Acceleration is 2d/t² = −200/441 ≈ −0.4535 per frame, so after 100 frames the velocity is
    // about −45.35.
    EXPECT_NEAR(v, -200.0f / (21.0f * 21.0f) * 100.0f, 1e-2f);
    frame();
    EXPECT_LT(motion.getVelocity(IceObjMotion::kPosY), v);
    // stopMove zeroes the velocity at once, and the next frame adds no delta.
    motion.stopMove();
    EXPECT_EQ(motion.getVelocity(IceObjMotion::kPosY), 0.0f);
    sum = 0.0f;
    frame();
    EXPECT_EQ(sum, 0.0f);
}

TEST_F(IceObjMotionTest, SecondStartReplacesTheChannel)
{
    motion.startMove(IceObjMotion::kPosY, IceObjMotion::kMoveAccelerate, 100.0f, 10.0f);
    frames(5);
    motion.startMove(IceObjMotion::kPosY, IceObjMotion::kMoveLinear, -5.0f, 5.0f);
    // The new linear move replaces the accelerated velocity built up so far: −5 over 5 frames
    // gives −1 per frame straight away.
    EXPECT_EQ(motion.getVelocity(IceObjMotion::kPosY), -1.0f);
    sum = 0.0f;
    frames(5);
    EXPECT_NEAR(sum, -5.0f, 1e-5f);
    EXPECT_FALSE(motion.isMoving(IceObjMotion::kPosY));
}

TEST_F(IceObjMotionTest, ChannelSetDirectlyFollowsItsLawAndRestartsItsTime)
{
    // Velocity 2 and acceleration 0.5 for 4 frames: 2 × 4 + 0.5 × 4² / 2 covered.
    motion.setChannel(IceObjMotion::kPosX, 2.0f, 0.5f, 4.0f);
    // After 3 frames the velocity is 2 + 0.5 × 3 = 3.5; the fourth frame brings the sum to 2 × 4 +
    // 0.5 × 16 / 2 = 12.
    frames(3, IceObjMotion::kPosX);
    EXPECT_FLOAT_EQ(motion.getVelocity(IceObjMotion::kPosX), 3.5f);
    frame(IceObjMotion::kPosX);
    EXPECT_FLOAT_EQ(sum, 12.0f);
    EXPECT_FALSE(motion.isMoving(IceObjMotion::kPosX));

    // A second write replaces velocity and acceleration and counts its duration from 0 again.
    sum = 0.0f;
    motion.setChannel(IceObjMotion::kPosX, 1.0f, 0.0f, 3.0f);
    frames(2, IceObjMotion::kPosX);
    // Written after 2 frames at +1, so the sum goes 2 then down by 3 frames of −1, ending at −1.
    motion.setChannel(IceObjMotion::kPosX, -1.0f, 0.0f, 3.0f);
    EXPECT_EQ(motion.getVelocity(IceObjMotion::kPosX), -1.0f);
    frames(2, IceObjMotion::kPosX);
    EXPECT_TRUE(motion.isMoving(IceObjMotion::kPosX));
    frame(IceObjMotion::kPosX);
    EXPECT_FALSE(motion.isMoving(IceObjMotion::kPosX));
    EXPECT_FLOAT_EQ(sum, 2.0f - 3.0f);

    // A duration of 0 still integrates one frame; the largest float never ends.
    sum = 0.0f;
    // Duration 0 still yields one frame of 5, then the channel stops.
    motion.setChannel(IceObjMotion::kPosY, 5.0f, 0.0f, 0.0f);
    // The scale value rises from 1 by 0.25 per frame, reaching 2 after 4 frames without stopping.
    motion.setChannel(IceObjMotion::kScaleX, 0.25f, 0.0f, std::numeric_limits<float>::max());
    frames(4);
    EXPECT_EQ(sum, 5.0f);
    EXPECT_FALSE(motion.isMoving(IceObjMotion::kPosY));
    EXPECT_TRUE(motion.isMoving(IceObjMotion::kScaleX));
    EXPECT_FLOAT_EQ(motion.getValue(IceObjMotion::kScaleX), 2.0f);
}

TEST_F(IceObjMotionTest, HalfTimeScaleTakesTwiceTheFramesWithHalfTheDeltas)
{
    // At half time scale, linear 8 over 4 frames moves 1 per frame instead of 2 and needs 8
    // frames.
    owner.setTimeScale(0.5f);
    motion.startMove(IceObjMotion::kPosX, IceObjMotion::kMoveLinear, 8.0f, 4.0f);
    frame(IceObjMotion::kPosX);
    EXPECT_EQ(motion.getDelta().x, 1.0f);
    frames(6, IceObjMotion::kPosX);
    EXPECT_TRUE(motion.isMoving(IceObjMotion::kPosX));
    frame(IceObjMotion::kPosX);
    EXPECT_FALSE(motion.isMoving(IceObjMotion::kPosX));
    EXPECT_EQ(sum, 8.0f);
}

TEST_F(IceObjMotionTest, DirectPositionChangesComeOutAsDelta)
{
    // A position written directly is not kept: after the frame it comes out as the delta and
    // getPosition reads zero.
    motion.setPosition({3.0f, 4.0f, 5.0f});
    frame();
    EXPECT_EQ(motion.getDelta(), IceVector3(3.0f, 4.0f, 5.0f));
    EXPECT_EQ(motion.getPosition(), IceVector3());
    // The owner takes the delta over, apply records it, and the next frame reports nothing more.
    motion.setPosition(motion.getPosition() + motion.getDelta());
    motion.apply();
    frame();
    EXPECT_EQ(motion.getDelta(), IceVector3());
    EXPECT_EQ(motion.getPosition(), IceVector3(3.0f, 4.0f, 5.0f));
}

TEST_F(IceObjMotionTest, ScaleAndColourChannelsMoveTheirValuesNotTheDelta)
{
    // Scale X goes from 1 to 2, alpha of the mod colour from 1 to 0, and red of the add colour
    // from 0 to 0.5 over 4 frames.
    motion.startMove(IceObjMotion::kScaleX, IceObjMotion::kMoveLinear, 1.0f, 4.0f);
    motion.startMove(IceObjMotion::kModA, IceObjMotion::kMoveLinear, -1.0f, 4.0f);
    motion.startMove(IceObjMotion::kAddR, IceObjMotion::kMoveDecelerate, 0.5f, 4.0f);
    frames(4);
    EXPECT_EQ(motion.getDelta(), IceVector3());
    EXPECT_FLOAT_EQ(motion.getValue(IceObjMotion::kScaleX), 2.0f);
    // Element (0, 0) of the owner's local matrix holds the applied x scale.
    EXPECT_EQ(owner.getLocalMatrix()(0, 0), 2.0f);
    EXPECT_EQ(owner.getOwnModColor(), (IceColor{1.0f, 1.0f, 1.0f, 0.0f}));
    EXPECT_EQ(owner.getOwnAddColor(), (IceColor{0.5f, 0.0f, 0.0f, 0.0f}));

    // Stopping a channel keeps the value where the move left it.
    motion.startMove(IceObjMotion::kScaleY, IceObjMotion::kMoveLinear, 1.0f, 4.0f);
    frames(2);
    // Stopped halfway through a +1 move over 4 frames, so the value stays at 1.5.
    motion.stopChannel(IceObjMotion::kScaleY);
    frames(2);
    EXPECT_FLOAT_EQ(motion.getValue(IceObjMotion::kScaleY), 1.5f);
}

TEST_F(IceObjMotionTest, ApplyWritesScaleRotationThenPosition)
{
    // Everything at rest gives an identity matrix.
    motion.apply();
    EXPECT_TRUE(owner.getLocalMatrix().isIdentity());

    motion.setValue(IceObjMotion::kScaleX, 2.0f);
    // 1.5707964 is the float nearest a quarter turn, so x maps onto y with cosines near 0.
    motion.setValue(IceObjMotion::kRotZ, 1.5707964f);
    motion.setPosition({10.0f, 20.0f, 0.0f});
    motion.apply();
    const IceMatrix& m = owner.getLocalMatrix();
    // The x axis is scaled by 2, then turned onto y; the translation is not scaled or turned.
    EXPECT_NEAR(m(0, 0), 0.0f, 1e-5f);
    EXPECT_NEAR(m(0, 1), 2.0f, 1e-5f);
    EXPECT_NEAR(m(1, 0), -1.0f, 1e-5f);
    EXPECT_EQ(m.getTranslation(), IceVector3(10.0f, 20.0f, 0.0f));

    // Everything back to rest makes the matrix a known identity again.
    motion.setValue(IceObjMotion::kScaleX, 1.0f);
    motion.setValue(IceObjMotion::kRotZ, 0.0f);
    motion.setPosition({});
    motion.apply();
    EXPECT_TRUE(owner.getLocalMatrix().isIdentity());
}
} // namespace
