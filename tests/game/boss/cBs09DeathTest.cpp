// Boss 9's death on the real boss in its room: the white flash in halves that ends every shot and warm hole at
// full white, the return home, the normal death's wing bursts, collapse and the tower's signal, the hand-shake;
// without a stage event it ends by itself.

#include "tests/game/boss/cBs09RoomFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
/// The works of the shot and effect layers that boss 9's death must end: its shots and warm holes.
int32_t bs09DeathLeftovers(IceSceneContext& context)
{
    int32_t n = 0;
    for (int32_t layer : {cBs09::kShotLayer, cEffWork::kLayer})
    {
        if (IceSceneTaskRoot* root = context.getLayer(layer))
        {
            for (const auto& child : root->getChildren())
            {
                auto* task = dynamic_cast<IceTask*>(child.get());
                const bool counted = dynamic_cast<cEshWork*>(child.get()) != nullptr ||
                                     dynamic_cast<cEffBs09WarmHole*>(child.get()) != nullptr;
                n += counted && task != nullptr && !task->isEndRequested() ? 1 : 0;
            }
        }
    }
    return n;
}
} // namespace

/// The boss killed in the middle of its moon fall, with its javelins' warm holes still open.
class cBs09DeathTest : public cBs09RoomTest
{
protected:
    cBs09* killMidAttack()
    {
        cBs09* b = boss();
        if (b == nullptr || !runToState(cEventBase::kBossFight, 600) ||
            !runUntil([&] { return !motionFrames("warp_in").empty(); }, 80))
        {
            return nullptr;
        }
        step(45);
        mHome = b->getHomePos();
        betweenFrames(
            [&]
            {
                b->openWarmHole(0);
                b->openWarmHole(1);
                b->startState(&cBs09::Moonfall);
            });
        // Streams are firing and the moon grows.
        if (!runUntil([&] { return b->getMoon() != nullptr; }, 200))
        {
            return nullptr;
        }
        step(20);
        betweenFrames([&] { b->setPos(mHome + IceVector3(30.0f, 10.0f, 0.0f)); });
        b->setVital(1);
        cHitInjector::hit(*b, 23);
        mKilled = frame();
        return b;
    }

    IceVector3 mHome;
    int32_t mKilled = 0;
};

TEST_F(cBs09DeathTest, TheFlashEndsEveryShotAtFullWhiteThenTheWingsBurstAndTheTowerSinks)
{
    cBs09* b = killMidAttack();
    ASSERT_NE(b, nullptr);
    EXPECT_GT(bs09DeathLeftovers(context()), 0);
    // White in 2 frames, out in 2.
    ASSERT_TRUE(runUntil([&] { return !motionFrames("deadreaction", mKilled).empty(); }, 10));
    const int32_t white = motionFrames("deadreaction", mKilled).front();
    EXPECT_LE(white - mKilled, 5);
    // The mask turned full white and back to clear within a few frames.
    step(2);
    std::vector<std::string> masks;
    for (const cBossJournal::cEntry& e : mJournal.entries())
    {
        if (e.kind == "mask" && e.frame >= mKilled)
        {
            EXPECT_LE(e.frame - mKilled, 6);
            masks.push_back(e.text);
        }
    }
    ASSERT_FALSE(masks.empty());
    EXPECT_NE(std::find(masks.begin(), masks.end(), "1"), masks.end());
    EXPECT_EQ(masks.back(), "0");
    EXPECT_EQ(bs09DeathLeftovers(context()), 0);
    EXPECT_EQ(b->getMoon(), nullptr);
    EXPECT_FLOAT_EQ(b->getPos().x, mHome.x);
    EXPECT_FLOAT_EQ(b->getPos().y, mHome.y);
    // The streams are over: no beam is made any more.
    const size_t beams = mJournal.frames("made", "beam").size();
    step(10);
    EXPECT_EQ(mJournal.frames("made", "beam").size(), beams);
    EXPECT_FALSE(b->hasFlag(cBs09::kFlagClearShots));
    EXPECT_TRUE(b->isFinished());

    // The normal death: it falls, ten bursts of the wings, it collapses, the tower's signal.
    ASSERT_TRUE(runUntil([&] { return !motionFrames("dead2", mKilled).empty(); }, 200));
    const int32_t burst = motionFrames("dead2", mKilled).front();
    EXPECT_NEAR(burst - motionFrames("dead1", mKilled).front(), 60 + 60, 2);
    EXPECT_EQ(mJournal.frames("made", "wing piece").size(), 10u);
    EXPECT_FALSE(b->hasFlag(cBs09::kFlagDeathDone));
    ASSERT_TRUE(runUntil([&] { return b->hasFlag(cBs09::kFlagDeathDone); }, 300));
    EXPECT_FALSE(motionFrames("dead3", mKilled).empty());
    EXPECT_FALSE(mJournal.texts("shake").empty());
    ASSERT_TRUE(runToState(cEventBase::kBossDeathDemoDone, 40));
    step(3);
    const std::vector<std::string> states = mJournal.texts("state");
    ASSERT_GE(states.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(states.end() - 5, states.end()),
              (std::vector<std::string>{"6", "7", "8", "11", "12"}));
    EXPECT_EQ(boss(), b);
}

/// No stage event: the death has nothing to wait for, and the boss goes by itself.
class cBs09DeathWithoutEventTest : public cBs09RoomTest
{
protected:
    void beforeRoom() override { scene()->setStageEvent(nullptr); }
};

TEST_F(cBs09DeathWithoutEventTest, TheNormalDeathRunsAndTheBossRemovesItself)
{
    ASSERT_TRUE(runUntil([&] { return !motionFrames("warp_out").empty(); }, 500));
    cBs09* b = boss();
    ASSERT_NE(b, nullptr);
    IceWeakLink<cWork> link(b);
    b->setVital(1);
    cHitInjector::hit(*b, 23);
    const int32_t killed = frame();
    ASSERT_TRUE(runUntil([&] { return link.get() == nullptr; }, 500));
    EXPECT_EQ(mJournal.frames("made", "wing piece").size(), 10u);
    EXPECT_FALSE(motionFrames("dead3", killed).empty());
    EXPECT_EQ(mJournal.texts("state"), (std::vector<std::string>{"-1"}));
}
