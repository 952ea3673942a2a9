// The boss-intro mist: it announces the boss when its Wait motion ends and sets state 3 when its Out motion
// ends, from the boss battle's intro on only; its layers by flags; and motions its sprite set lacks.

#include "game/gimmick/cGmk38.h"

#include "game/event/cEventBase.h"
#include "tests/game/gimmick/cGmkPlayerRoomFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
const IceVector3 kMistAt(200.0f, 16.0f, 0.0f);
/// The data set's motion lengths, frames.
constexpr int32_t kWaitFrames = 60;
constexpr int32_t kOutFrames = 30;

class cGmk38Test : public cGmkPlayerRoomTest
{
protected:
    void SetUp() override
    {
        cGmkPlayerRoomTest::SetUp();
        ASSERT_TRUE(openRoom());
    }

    /// Runs from the intro until state 3; the frames after the intro on which the state became 4 and 3.
    std::vector<int32_t> runIntro()
    {
        // Cleared here, so that seeing it set shows the announcement was written.
        cWork::setBossStateDying();
        EXPECT_FALSE(stageEvent()->isBossRewardGiven());
        setBossState(cEventBase::kBossIntro);
        const int32_t start = frame();
        std::vector<int32_t> at;
        int32_t last = bossState();
        for (int32_t i = 0; i < 300 && last != cEventBase::kBossStep3; ++i)
        {
            step(1);
            if (bossState() != last)
            {
                last = bossState();
                at.push_back(frame() - start);
            }
        }
        return at;
    }
};

TEST_F(cGmk38Test, BothMistsAnnounceTheBossAfterWaitAndSetThreeAfterOut)
{
    // The opening's pair, made by the stage's own sequence.
    cGmk38* front = cGmk38::create(kMistAt, cGmk38::kFront);
    cGmk38* back = cGmk38::create(kMistAt, cGmk38::kBack);
    ASSERT_NE(front, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(front->getPlacement(), cGmk38::kOwnLayerData);
    EXPECT_EQ(front->getLayer(), cGmk38::kLayer);
    step(20);
    EXPECT_EQ(bossState(), cEventBase::kBossIdle) << "waits for the intro";
    EXPECT_EQ(front->getMotionName(), IceNameHash("Kiri_Front_Wait"));
    EXPECT_EQ(back->getMotionName(), IceNameHash("Kiri_Back_Wait"));
    EXPECT_EQ(back->layer().drawLayer, 14);
    EXPECT_EQ(front->layer().drawLayer, 20);

    const std::vector<int32_t> at = runIntro();
    ASSERT_EQ(at.size(), 2u);
    EXPECT_NEAR(at[0], kWaitFrames, 1);
    EXPECT_NEAR(at[1], kWaitFrames + kOutFrames, 1);
    EXPECT_TRUE(stageEvent()->isBossRewardGiven());
    EXPECT_EQ(back->getMotionName(), IceNameHash("Kiri_Back_Out"));
    // Done: the mists write nothing more.
    setBossState(cEventBase::kBossFight);
    step(100);
    EXPECT_EQ(bossState(), cEventBase::kBossFight);
}

TEST_F(cGmk38Test, AMistSpawnedPastTheIntroKeepsWaitingAndTouchesNothing)
{
    setBossState(cEventBase::kBossAppeared);
    cGmk38* mist = place<cGmk38>(kMistAt, cGmk38::kBack);
    step(150);
    EXPECT_EQ(bossState(), cEventBase::kBossAppeared);
    EXPECT_EQ(mist->getMotionName(), IceNameHash("Kiri_Back_Wait"));
    EXPECT_EQ(playsOf(IceNameHash("Kiri_Back_Out")).size(), 0u);
}

TEST_F(cGmk38Test, UnknownFlagsShowTheFrontMist)
{
    cGmk38* mist = place<cGmk38>(kMistAt, 7);
    step(1);
    EXPECT_EQ(&mist->layer(), &cGmk38::kLayers[cGmk38::kFront]);
    EXPECT_EQ(mist->getMotionName(), IceNameHash("Kiri_Front_Wait"));
}

TEST_F(cGmk38Test, WithoutItsMotionsTheMistStillMovesTheBattleOn)
{
    // The sprite set gone from the pool: every motion lasts no time.
    mSprites.clear();
    step(2);
    ASSERT_FALSE(cWork::isResourceLoaded(cGmk38::kSpriteSet));
    (void)place<cGmk38>(kMistAt, cGmk38::kFront);
    step(2);
    const std::vector<int32_t> at = runIntro();
    ASSERT_FALSE(at.empty());
    EXPECT_LE(at.back(), 2);
    EXPECT_EQ(bossState(), cEventBase::kBossStep3);
    EXPECT_TRUE(stageEvent()->isBossRewardGiven()) << "the boss was announced on the way";
}
} // namespace
