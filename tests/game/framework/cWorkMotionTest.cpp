#include "game/framework/cWork.h"

#include "tests/game/framework/cSceneTestFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using M = IceObjMotion;
using cWorkMotionTest = cSceneTest;

constexpr float kEndless = std::numeric_limits<float>::max();
/// The fall's acceleration: 2d / t² for −100 in 21 frames.
constexpr float kFallAcceleration = 2.0f * cWork::kFallDistance / (cWork::kFallFrames * cWork::kFallFrames);
} // namespace

// The post-process integrates the channels once a frame, so the work's own coroutines need do nothing.
TEST_F(cWorkMotionTest, FallKeepsAcceleratingPastItsTimeUntilStopped)
{
    startScene();
    IceWeakLink<cTestWork> work = place(new cTestWork, 6);
    EXPECT_FALSE(work->hasMotionChannel(M::kPosY));
    EXPECT_EQ(work->getMotionVelocity(M::kPosY), 0.0f);
    work->startFallMotion();
    EXPECT_TRUE(work->hasMotionChannel(M::kPosY));
    EXPECT_EQ(work->getMotionVelocity(M::kPosY), 0.0f) << "from rest";

    runFrames(21);
    EXPECT_NEAR(work->getMotionVelocity(M::kPosY), 21.0f * kFallAcceleration, 1e-4f);
    runFrames(21);
    EXPECT_TRUE(work->hasMotionChannel(M::kPosY)) << "a fall does not end with its time";
    EXPECT_NEAR(work->getMotionVelocity(M::kPosY), 42.0f * kFallAcceleration, 1e-3f);
    // The 43rd frame falls by v + a / 2.
    const float before = work->getMotionVelocity(M::kPosY);
    runFrames(1);
    EXPECT_NEAR(work->getMotion().getDelta().y, before + kFallAcceleration * 0.5f, 1e-3f);
    EXPECT_FALSE(work->hasMotionChannel(M::kPosX));

    work->getMotion().stopChannel(M::kPosY);
    runFrames(1);
    EXPECT_FALSE(work->hasMotionChannel(M::kPosY));
    EXPECT_EQ(work->getMotion().getDelta().y, 0.0f);
}

TEST_F(cWorkMotionTest, WrittenChannelsReplaceVelocityAndTimeAndFollowTheTimeScale)
{
    startScene();
    IceWeakLink<cTestWork> work = place(new cTestWork, 6);

    // A braking channel is overwritten halfway by a steady one: its speed, no acceleration, time from 0.
    work->setMotionChannel(M::kPosX, 4.0f, -0.5f, 8.0f);
    runFrames(4);
    EXPECT_FLOAT_EQ(work->getMotionVelocity(M::kPosX), 2.0f);
    work->setMotionChannelEntry(M::kPosX, -3.0f, 6.0f);
    EXPECT_EQ(work->getMotionVelocity(M::kPosX), -3.0f);
    runFrames(5);
    EXPECT_EQ(work->getMotionVelocity(M::kPosX), -3.0f);
    EXPECT_EQ(work->getMotion().getDelta().x, -3.0f);
    EXPECT_TRUE(work->hasMotionChannel(M::kPosX)) << "the old channel's 8 frames would have ended it";
    runFrames(1);
    EXPECT_FALSE(work->hasMotionChannel(M::kPosX));
    EXPECT_EQ(work->getMotionVelocity(M::kPosX), 0.0f);

    // At half speed a 10-frame channel takes 20 frames, each moving half as far.
    work->setTimeScale(0.5f);
    work->setMotionChannelEntry(M::kPosY, 2.0f, 10.0f);
    work->setMotionChannel(M::kScaleX, 0.1f, 0.0f, kEndless);
    runFrames(1);
    EXPECT_EQ(work->getMotion().getDelta().y, 1.0f);
    runFrames(18);
    EXPECT_TRUE(work->hasMotionChannel(M::kPosY));
    runFrames(1);
    EXPECT_FALSE(work->hasMotionChannel(M::kPosY));
    EXPECT_TRUE(work->hasMotionChannel(M::kScaleX));
    EXPECT_NEAR(work->getMotion().getValue(M::kScaleX), 2.0f, 1e-5f);
}
