// Boss 6's needle ball and its ground needles in a room of their own with the stand-in boss, frame by frame:
// the fall, the two rows, ready and the boss's drop request, landing on a parasol, and the boss's defeat.

#include "game/boss/boss06/cEshBs06Needle.h"

#include "engine/core/IceObjMotion.h"
#include "game/actor/cEffVfxCmm.h"
#include "tests/game/boss/cBs06ShotRoomFixture.h"
#include "tests/game/support/cBossTestKit.h"
#include "tests/game/support/cRandomScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using Core = cEshBs06NeedleCore;
using CoreLink = IceWeakLink<cEshBs06NeedleCore>;

class cEshBs06NeedleTest : public cBs06ShotRoomTest
{
protected:
    /// The ball dropped from the boss standing at `at`, between frames.
    CoreLink drop(const IceVector3& at)
    {
        CoreLink core;
        betweenFrames(
            [&]
            {
                moveBoss(at);
                core.set(Core::create(boss()));
            });
        return core;
    }
    /// Steps until the ball has landed; the landing frame, or −1.
    int32_t untilLanded(const CoreLink& core, int32_t limit)
    {
        return stepUntil([&] { return core.get() != nullptr && !core->isFalling(); }, limit) ? frame() : -1;
    }
    size_t deathEffects() { return live<cEffVfxCmm>(cEffWork::kLayer).size(); }
    /// The x of every needle made so far (by the journal's plays), in the order they came.
    std::vector<float> needleXs(int32_t side)
    {
        std::vector<float> out;
        for (cEshBs06Needle* n : needles())
        {
            if (n->getSide() == side)
            {
                out.push_back(n->getPos().x);
            }
        }
        return out;
    }
};

TEST_F(cEshBs06NeedleTest, TheBallFallsLandsAndSpreadsAPairEveryFiveFramesUntilEachRowMeetsItsWall)
{
    const size_t effectsBefore = deathEffects();
    CoreLink core = drop(IceVector3(200.0f, 150.0f, 0.0f));
    ASSERT_NE(core.get(), nullptr);
    step(1);
    EXPECT_TRUE(core->isFalling());
    EXPECT_EQ(lastMotion("needleball"), frame() - 1);
    // From rest, accelerating by 200/441 a frame each frame.
    const float y0 = core->getPos().y;
    step(10);
    EXPECT_NEAR(y0 - core->getPos().y, 0.5f * 200.0f / 441.0f * 100.0f, 3.0f);
    const int32_t landed = untilLanded(core, 60);
    ASSERT_GT(landed, 0);
    EXPECT_FLOAT_EQ(core->getPos().y, kFloorTop);
    EXPECT_EQ(deathEffects(), effectsBefore + 1);
    EXPECT_EQ(core->getHitFlags() & cHitWork::kHitActive, 0u);
    // The first pair in the landing frame, 16 out; then a pair every 5 frames, 16 further each.
    const std::vector<int32_t> plays = mJournal.frames("motion", "needle_ground");
    ASSERT_GE(plays.size(), 2u);
    EXPECT_EQ(plays[0], landed);
    EXPECT_EQ(plays[1], landed);
    EXPECT_EQ(needleXs(0), (std::vector<float>{216.0f}));
    EXPECT_EQ(needleXs(1), (std::vector<float>{184.0f}));
    step(5);
    EXPECT_EQ(lastMotion("needle_ground"), landed + 5);
    EXPECT_EQ(mJournal.frames("motion", "needle_ground").size(), 4u);
    EXPECT_EQ(soundFrames(cEshBs06Needle::kSoundA).size(), 4u);
    EXPECT_EQ(soundFrames(cEshBs06Needle::kSoundB).size(), 4u);
    // Each needle stands 30 frames, then sinks ("needle_ground_end", 8 frames) and goes.
    IceWeakLink<cEshBs06Needle> first(needles().front());
    ASSERT_TRUE(stepUntil([&] { return !mJournal.frames("motion", "needle_ground_end").empty(); }, 40));
    EXPECT_NEAR(static_cast<float>(mJournal.frames("motion", "needle_ground_end").front() - landed), 30.0f,
                1.0f);
    ASSERT_TRUE(stepUntil([&] { return gone(first); }, 12));
    // The right row ends at the needle that stands less than 32 from the pillar (296: 6 needles); the left
    // row at 40 (10 needles); then ready, and exactly ready.
    ASSERT_TRUE(stepUntil([&] { return core->isReady(); }, 80));
    const int32_t ready = frame();
    EXPECT_EQ(core->getFlags(), Core::kReady);
    EXPECT_FLOAT_EQ(core->getCursor(0).x, 296.0f);
    EXPECT_FLOAT_EQ(core->getCursor(1).x, 40.0f);
    // Ten left needles, one every 5 frames from the landing: the last in landing + 45.
    EXPECT_EQ(mJournal.frames("motion", "needle_ground").size(), 16u);
    EXPECT_GE(ready - landed, 46);
    EXPECT_LE(ready - landed, 52);
    step(60);
    EXPECT_TRUE(needles().empty());
    EXPECT_FALSE(gone(core));
    EXPECT_EQ(core->getFlags(), Core::kReady);
}

TEST_F(cEshBs06NeedleTest, ALandingWithinThirtyTwoOfBothWallsPlacesOnePairAndIsReadyAtOnce)
{
    CoreLink core = drop(IceVector3(352.0f, 120.0f, 0.0f));
    const int32_t landed = untilLanded(core, 60);
    ASSERT_GT(landed, 0);
    ASSERT_TRUE(stepUntil([&] { return core->isReady(); }, 20));
    EXPECT_LE(frame() - landed, 8);
    EXPECT_EQ(mJournal.frames("motion", "needle_ground").size(), 2u);
    EXPECT_FLOAT_EQ(core->getCursor(0).x, 368.0f);
    EXPECT_FLOAT_EQ(core->getCursor(1).x, 336.0f);
}

TEST_F(cEshBs06NeedleTest, ADropRequestDuringTheSpreadIsLostAndTheBossRelaunchesAReadyBall)
{
    CoreLink core = drop(IceVector3(200.0f, 150.0f, 0.0f));
    const int32_t landed = untilLanded(core, 60);
    ASSERT_GT(landed, 0);
    step(10);
    betweenFrames([&] { core->relaunch(boss()); });
    EXPECT_NE(core->getFlags() & Core::kDropRequest, 0);
    ASSERT_TRUE(stepUntil([&] { return core->isReady(); }, 80));
    step(20);
    EXPECT_EQ(core->getFlags(), Core::kReady);
    EXPECT_FALSE(core->isFalling());
    // The boss asks again once ready: back to the boss, falling, a new landing and new rows.
    const size_t made = mJournal.frames("motion", "needle_ground").size();
    betweenFrames(
        [&]
        {
            moveBoss(IceVector3(120.0f, 170.0f, 0.0f));
            core->relaunch(boss());
        });
    EXPECT_FLOAT_EQ(core->getPos().x, 120.0f);
    EXPECT_FLOAT_EQ(core->getPos().y, 170.0f);
    step(1);
    EXPECT_TRUE(core->isFalling());
    EXPECT_EQ(core->getFlags(), 0);
    const int32_t again = untilLanded(core, 60);
    ASSERT_GT(again, 0);
    EXPECT_EQ(mJournal.frames("motion", "needle_ground").size(), made + 2);
    EXPECT_EQ(lastMotion("needle_ground"), again);
    EXPECT_EQ(needleXs(0), (std::vector<float>{136.0f}));
}

TEST_F(cEshBs06NeedleTest, TheBallLandsOnAParasolAndRidesIt)
{
    cRandomScript script;
    script.unit({0.5f});
    cEshBs06Parasol::Desc desc;
    desc.owner = boss();
    desc.index = 0;
    IceWeakLink<cEshBs06Parasol> parasol;
    betweenFrames([&] { parasol.set(cEshBs06Parasol::create(desc)); });
    ASSERT_TRUE(untilAction(parasol, cEshBs06Parasol::kMove, 60));
    betweenFrames([&] { parasol->raise(cEshBs06Parasol::kHold); });
    step(2);
    const float top = parasol->getPos().y + 32.0f;
    CoreLink core = drop(IceVector3(parasol->getPos().x, 200.0f, 0.0f));
    const int32_t landed = untilLanded(core, 60);
    ASSERT_GT(landed, 0);
    EXPECT_NEAR(core->getPos().y, top, 1.0f);
    step(10);
    EXPECT_NEAR(core->getPos().y, top, 1.0f);
}

TEST_F(cEshBs06NeedleTest, TheBossDefeatedWhileTheBallFallsBurstsItAfterLandingItJustGoesAndTheNeedlesSink)
{
    // Falling: the death effect, gone in the next frame.
    CoreLink falling = drop(IceVector3(200.0f, 200.0f, 0.0f));
    step(5);
    ASSERT_TRUE(falling->isFalling());
    size_t effects = deathEffects();
    betweenFrames([&] { boss()->statusB.set(cBs06Status::kKilled); });
    step(1);
    EXPECT_TRUE(gone(falling));
    EXPECT_EQ(deathEffects(), effects + 1);
    betweenFrames([&] { boss()->statusB.clear(cBs06Status::kKilled); });

    // Landed, with needles out: no effect; every needle sinks at once.
    CoreLink landed = drop(IceVector3(200.0f, 150.0f, 0.0f));
    ASSERT_GT(untilLanded(landed, 60), 0);
    step(12);
    const size_t standing = needles().size();
    ASSERT_GE(standing, 4u);
    effects = deathEffects();
    const size_t sinking = mJournal.frames("motion", "needle_ground_end").size();
    betweenFrames([&] { boss()->statusB.set(cBs06Status::kKilled); });
    step(1);
    EXPECT_TRUE(gone(landed));
    EXPECT_EQ(deathEffects(), effects);
    step(2);
    EXPECT_EQ(mJournal.frames("motion", "needle_ground_end").size(), sinking + standing);
    step(10);
    EXPECT_TRUE(needles().empty());
}

TEST_F(cEshBs06NeedleTest, ABallThatFallsFarBelowTheViewWithoutLandingEndsItself)
{
    // Dropped over the floor's hole, nothing holds it.
    CoreLink core = drop(IceVector3((kHoleLeft + kHoleRight) * 0.5f, 100.0f, 0.0f));
    ASSERT_TRUE(stepUntil([&] { return gone(core); }, 120));
    EXPECT_TRUE(mJournal.frames("motion", "needle_ground").empty());
}
} // namespace
