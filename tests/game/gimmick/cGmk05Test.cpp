// The crumbling block under a player character: the standing time it sums over visits, the cracks and
// crumbs on the way, what does not count as standing, and the fall when it breaks.

#include "game/gimmick/cGmk05.h"

#include "game/player/cPlBase.h"
#include "tests/game/gimmick/cGmkBreakFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
/// Over the room's pit (x 480-544): nothing under the block.
constexpr float kPitX = 488.0f;
constexpr float kGroundX = 200.0f;
constexpr int32_t kJumpButton = 4;

class cGmk05Test : public cGmkBreakTest
{
protected:
    cGmk05* block(float x, float top) { return place<cGmk05>(&cGmk05::create, x, top); }

    cPlBase* character(float x, float y = kGroundTop)
    {
        auto* p = static_cast<cPlBase*>(addPlayer(0, x, y));
        EXPECT_NE(p, nullptr);
        return p;
    }
};

TEST_F(cGmk05Test, TheStandingTimeIsSummedOverVisitsAndBreaksTheBlockPastOneHundredAndTwenty)
{
    cGmk05* b = block(kPitX, kGroundTop);
    IceWeakLink<cGmk05> link(b);
    step(1);
    cPlBase* p = character(kPitX);
    ASSERT_TRUE(runUntil([&] { return b->getStandingTime() >= 30.0f; }, 60));
    EXPECT_FLOAT_EQ(b->getStandingTime(), 30.0f);
    EXPECT_EQ(b->getCrackStage(), 1);
    EXPECT_EQ(b->getObjSeq().getObjSeq()->getCurrentHash(), IceNameHash("Break01"));
    EXPECT_EQ(playsOf("Hahen03").size(), 1u) << "crumbs on entering stage 1";

    // Off the block the time stands still.
    p->setPos(IceVector3(kPitX - 64.0f, kGroundTop, 0.0f));
    step(20);
    EXPECT_FLOAT_EQ(b->getStandingTime(), 30.0f);
    EXPECT_EQ(b->getCrackStage(), 1);

    p->setPos(IceVector3(kPitX, kGroundTop, 0.0f));
    const int32_t back = frame();
    int32_t lastStage = 1;
    while (link.get() != nullptr && !b->isEndRequested() && frame() - back < 200)
    {
        step(1);
        EXPECT_GE(b->getCrackStage(), lastStage);
        lastStage = b->getCrackStage();
    }
    ASSERT_TRUE(b->isEndRequested());
    // 30 frames before and 91 now: 121 passes 120.
    EXPECT_NEAR(frame() - back, 91, 1);
    EXPECT_EQ(b->getCrackStage(), cGmk05::kBroken);
    EXPECT_TRUE(b->isFinished());
    // Crumbs on entering stages 1 to 4, and the final burst.
    EXPECT_EQ(playsOf("Hahen03").size(), 4u);
    EXPECT_EQ(playsOf("Hahen04").size(), 4u);
    EXPECT_EQ(playsOf("Hahen00").size(), 2u);
    EXPECT_EQ(playsOf("Hahen02").size(), 3u);
    EXPECT_FALSE(playsOf("Break02").empty());
    EXPECT_FALSE(playsOf("Break03").empty());
    EXPECT_EQ(soundsOf(cGmk05::kBreakSound), 1u);
}

TEST_F(cGmk05Test, ThePlayerFallsFromTheFrameTheBlockIsRemoved)
{
    cGmk05* b = block(kPitX, kGroundTop);
    IceWeakLink<cGmk05> link(b);
    step(1);
    cPlBase* p = character(kPitX);
    // It bears the player up to its last frame...
    ASSERT_TRUE(runUntil([&] { return b->getStandingTime() >= 120.0f; }, 200));
    EXPECT_NEAR(p->getPos().y, kGroundTop, 0.01f);
    EXPECT_TRUE(p->isOnGround());
    // ... and the player falls from the frame it is removed in.
    step(1);
    ASSERT_TRUE(link.get() == nullptr || b->isEndRequested());
    EXPECT_FALSE(p->isOnGround());
    step(1);
    EXPECT_LT(p->getPos().y, kGroundTop - 0.1f);
    step(10);
    EXPECT_LT(p->getPos().y, kGroundTop - 16.0f);
}

TEST_F(cGmk05Test, TheFeetTouchingTheSideEdgeCountAndAStepFurtherDoesNot)
{
    // The block's top is the ground's top, so the player stands on ground wherever it is placed. The feet
    // strip is as wide as the body (12): its edge meets the block's at 8 + 6 from the middle.
    struct cCase
    {
        float dx;
        bool counts;
    };
    for (const cCase& c : {cCase{0.0f, true}, cCase{14.0f, true}, cCase{-14.0f, true}, cCase{15.0f, false},
                           cCase{-15.0f, false}, cCase{40.0f, false}})
    {
        cGmk05* b = block(kGroundX, kGroundTop);
        cPlBase* p = character(kGroundX + c.dx);
        step(5);
        ASSERT_TRUE(p->isOnGround());
        EXPECT_EQ(b->isPlayerOnTop(), c.counts) << c.dx;
        EXPECT_EQ(b->getStandingTime() > 0.0f, c.counts) << c.dx;
        b->requestEnd();
        p->requestEnd();
        step(1);
    }
}

TEST_F(cGmk05Test, JumpingIntoItFromBelowAndAttacksDoNothing)
{
    // The block's bottom is 32 above the ground: a jump takes the player's feet into it from below, never
    // past its top.
    cGmk05* b = block(kGroundX, kGroundTop + 48.0f);
    cPlBase* p = character(kGroundX);
    step(3);
    script(frame() + 1, kJumpButton, cAction::kPress);
    float highest = 0.0f;
    for (int32_t i = 0; i < 60; ++i)
    {
        step(1);
        highest = std::max(highest, p->getPos().y);
    }
    EXPECT_GT(highest, kGroundTop + 32.0f) << "the feet came inside the block";
    EXPECT_FLOAT_EQ(p->getPos().y, kGroundTop);
    EXPECT_FLOAT_EQ(b->getStandingTime(), 0.0f);

    cScriptedAttacker* a = attacker(kHeavy);
    step(1);
    for (int32_t i = 0; i < 3; ++i)
    {
        cScriptedAttacker::deliver(*b, *a, true);
        step(1);
    }
    EXPECT_FALSE(b->isEndRequested());
    EXPECT_EQ(b->getCrackStage(), 0);
    EXPECT_FLOAT_EQ(b->getStandingTime(), 0.0f);
}

TEST_F(cGmk05Test, ADoubledTimeStepReachesTheThresholdsInHalfTheFrames)
{
    cGmk05* b = block(kPitX, kGroundTop);
    b->setTimeScale(2.0f);
    IceWeakLink<cGmk05> link(b);
    step(1);
    character(kPitX);
    const int32_t start = frame();
    ASSERT_TRUE(runUntil([&] { return link.get() == nullptr || b->isEndRequested(); }, 200));
    // 61 frames of 2 pass 120.
    EXPECT_NEAR(frame() - start, 61, 2);
}

TEST_F(cGmk05Test, WithoutAPlayerNothingStandsOnIt)
{
    cGmk05* b = block(kPitX, kGroundTop);
    step(30);
    EXPECT_FALSE(b->isPlayerOnTop());
    EXPECT_FLOAT_EQ(b->getStandingTime(), 0.0f);
    EXPECT_FALSE(b->isEndRequested());
    // Its top bears movers: a one-way body of the ring.
    IceObjAdjust* body = bodyAt(kPitX, kGroundTop - 8.0f);
    ASSERT_EQ(body, b->getObjAdjust());
    EXPECT_EQ(body->getAttribute(), cGmk05::kBodyAttribute);
}
} // namespace
