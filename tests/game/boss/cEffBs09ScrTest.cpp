// The backdrops of boss 9's room, frame by frame, linked to the real boss held before its intro: the star
// field's parallax, its slides on the boss's travelling bit with the panels' wrap, the moon taken, the
// tower's bursts of three ever slower plays, and its sink carrying the player down.

#include "tests/game/boss/cBs09RoomFixture.h"

#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceObjSeq.h"
#include "game/actor/cHitWork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

/// The backdrops linked to a boss whose intro is held, so only the test moves its flag word.
class cEffBs09ScrTest : public cBs09RoomTest
{
protected:
    bool introAtOnce() override { return false; }

    void SetUp() override
    {
        cBs09RoomTest::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        mBoss = boss();
        ASSERT_NE(mBoss, nullptr);
        ASSERT_NE(star(), nullptr);
        ASSERT_NE(tower(), nullptr);
    }

    void bind()
    {
        betweenFrames([&] { cBs09::bindBackdrop(mBoss); });
        step(1);
    }
    void setFlag(cBs09::Flag f)
    {
        betweenFrames([&] { mBoss->setFlag(f); });
    }
    void clearFlag(cBs09::Flag f)
    {
        betweenFrames([&] { mBoss->clearFlag(f); });
    }

    cBs09* mBoss = nullptr;
};

TEST_F(cEffBs09ScrTest, TheStarFieldKeepsFourFifthsOfTheCamerasTravel)
{
    struct cCase
    {
        float dx;
        float dy;
        float x;
        float y;
    };
    const cCase cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f},
        // Within 1 px of the anchor it rests on it.
        {0.6f, 0.6f, 0.0f, 0.0f},
        {100.0f, 0.0f, 80.0f, 0.0f},
        // y to the nearest whole pixel, x unrounded.
        {-100.5f, 10.3f, -80.4f, 8.0f},
        {0.0f, -10.6f, 0.0f, -8.0f},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.dx);
        lookAt(kCameraX + c.dx, kCameraY + c.dy);
        step(2);
        EXPECT_NEAR(star()->getPos().x, star()->getAnchor().x + c.x, 0.01f);
        EXPECT_FLOAT_EQ(star()->getPos().y, star()->getAnchor().y + c.y);
    }
    EXPECT_FLOAT_EQ(star()->getAnchor().x, cBs09Room::kBackdropX);
    // Unlinked, nothing else moves.
    EXPECT_FLOAT_EQ(star()->getPanelX(0), 0.0f);
    EXPECT_FLOAT_EQ(star()->getPanelX(1), -1200.0f);
}

TEST_F(cEffBs09ScrTest, PanelsSlideWhileTheBossTravelsAndWrapToKeepTiling)
{
    // Before the link the travelling bit moves nothing.
    setFlag(cBs09::kFlagTravelling);
    step(5);
    EXPECT_FLOAT_EQ(star()->getPanelX(0), 0.0f);
    clearFlag(cBs09::kFlagTravelling);
    bind();

    // 30 frames: 25·30 − ½·0.3125·30² px, then they stop.
    setFlag(cBs09::kFlagTravelling);
    step(30);
    clearFlag(cBs09::kFlagTravelling);
    EXPECT_NEAR(star()->getPanelX(0), 609.375f, 0.01f);
    EXPECT_NEAR(star()->getPanelX(1), 609.375f - 1200.0f, 0.01f);
    step(3);
    EXPECT_NEAR(star()->getPanelX(0), 609.375f, 0.01f);
    // A new slide starts at 25 px a frame again.
    setFlag(cBs09::kFlagTravelling);
    step(1);
    EXPECT_NEAR(star()->getPanelX(0), 609.375f + 25.0f - 0.15625f, 0.01f);

    // On: a panel past x 800 jumps 2400 back, so the two stay 1200 apart on a 2400 round.
    bool wrapped = false;
    for (int32_t n = 0; n < 60; ++n)
    {
        const float before = star()->getPanelX(0);
        step(1);
        const float p0 = star()->getPanelX(0);
        const float p1 = star()->getPanelX(1);
        wrapped = wrapped || p0 < before - 1000.0f;
        EXPECT_LT(p0, 800.0f);
        EXPECT_LT(p1, 800.0f);
        EXPECT_NEAR(std::fabs(p0 - p1), 1200.0f, 0.05f) << "frame " << n;
    }
    EXPECT_TRUE(wrapped);
}

TEST_F(cEffBs09ScrTest, TheMoonGoesInTheFrameTheBossTakesItAndNeverComesBack)
{
    bind();
    EXPECT_TRUE(star()->isMoonShown());
    step(5);
    EXPECT_TRUE(star()->isMoonShown());
    setFlag(cBs09::kFlagMoonTaken);
    step(1);
    EXPECT_FALSE(star()->isMoonShown());
    clearFlag(cBs09::kFlagMoonTaken);
    step(3);
    EXPECT_FALSE(star()->isMoonShown());
}

TEST_F(cEffBs09ScrTest, ABurstIsThreePlaysEverSlower)
{
    bind();
    step(5);
    // Until the boss travels the tower stands on its first frame.
    EXPECT_EQ(tower()->getPlays(), 0);
    ASSERT_NE(tower()->getSeq().getObjSeq(), nullptr);
    EXPECT_FLOAT_EQ(tower()->getSeq().getObjSeq()->getOwnTimeScale(), 0.0f);

    // One frame of travel starts one burst of three plays; the bit is read only as a burst starts.
    const size_t madePlays = mJournal.frames("motion", "Tower_Left").size();
    setFlag(cBs09::kFlagTravelling);
    step(1);
    clearFlag(cBs09::kFlagTravelling);
    EXPECT_EQ(tower()->getBursts(), 1);
    // "Tower_Left" is 40 frames long: the plays start at 3 × 2 × 40 / 80 = 3 frames a frame, and the rate
    // falls by 3 / 80 a frame to its floor of 0.1 (the frame it gets there it may show a step below).
    std::vector<float> scales;
    ASSERT_TRUE(runUntil(
        [&]
        {
            scales.push_back(tower()->getSeq().getObjSeq()->getOwnTimeScale());
            return tower()->getPlays() == 3 && cBsKit::isSeqEnded(tower()->getSeq());
        },
        200));
    EXPECT_NEAR(scales.front(), 3.0f - 3.0f / 80.0f, 0.05f);
    for (size_t i = 1; i < scales.size() && scales[i - 1] > 0.1f; ++i)
    {
        EXPECT_LT(scales[i], scales[i - 1]) << "frame " << i;
        EXPECT_NEAR(scales[i - 1] - scales[i], 3.0f / 80.0f, 0.001f) << "frame " << i;
    }
    EXPECT_FLOAT_EQ(scales.back(), 0.1f);
    EXPECT_GE(*std::min_element(scales.begin(), scales.end()), 0.1f - 3.0f / 80.0f);
    step(20);
    EXPECT_EQ(tower()->getBursts(), 1);
    EXPECT_EQ(tower()->getPlays(), 3);
    EXPECT_EQ(mJournal.frames("motion", "Tower_Left").size() - madePlays, 3u);
}

TEST_F(cEffBs09ScrTest, AfterTheNormalDeathTheTowerSinksCarryingThePlayer)
{
    auto* player = dynamic_cast<cHitWork*>(addPlayer(0, kCameraX + 90.0f, kTowerTop + 4.0f));
    ASSERT_NE(player, nullptr);
    bind();
    step(30);
    EXPECT_NEAR(player->getPos().y, kTowerTop, 0.5f);
    // Without bit 3 it stands.
    EXPECT_FLOAT_EQ(tower()->getPos().y, cBs09Room::kBackdropY);
    setFlag(cBs09::kFlagDeathDone);
    step(60);
    EXPECT_TRUE(tower()->isSinking());
    EXPECT_NEAR(tower()->getPos().y, cBs09Room::kBackdropY - 32.0f, 1.5f);
    step(60);
    EXPECT_NEAR(tower()->getPos().y, cBs09Room::kBackdropY - 128.0f, 2.5f);
    // The platform and its rider went with it.
    ASSERT_NE(tower()->getObjAdjust(), nullptr);
    EXPECT_NEAR(tower()->getObjAdjust()->getRect().top, tower()->getPos().y - 88.0f, 3.0f);
    EXPECT_NEAR(player->getPos().y, tower()->getPos().y - 88.0f, 3.0f);
}
