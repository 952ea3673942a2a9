// Boss 6 in its room, frame by frame: the appearance in step with the stage event, the game types, the action
// table, the step walk with its wall turn, the post timers, the thaw that ends a timer wait, the parasols'
// facings, the needle ball made and dropped again, the blood rain with the room's blood, the hover and the
// death.

#include "tests/game/boss/cBs06RoomFixture.h"

#include "engine/world/IceScroll.h"
#include "game/framework/cScene.h"
#include "game/framework/IceSAchievement.h"
#include "tests/game/support/cRandomScript.h"
#include "tests/game/support/cTestActor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
/// The room with the intro held back until the test allows it.
class cBs06IntroTest : public cBs06RoomTest
{
protected:
    void beforeRoom() override { cBossResponder::current()->introAllowed = false; }
};

TEST_F(cBs06IntroTest, ItRisesOutOfItsWhirlwindInStepWithTheEventAndOpensWithTheParasols)
{
    step(20);
    cBs06* b = boss();
    ASSERT_NE(b, nullptr);
    // It waits for the intro 48 above the ground, its whirlwind made, facing left in its side motions.
    EXPECT_FLOAT_EQ(b->getPos().y, kFloorTop + 48.0f);
    EXPECT_EQ(firstAfter("motion", "demo_dive"), -1);
    EXPECT_NE(b->getTornado(), nullptr);
    EXPECT_EQ(b->getSide(), 1);
    EXPECT_EQ(b->getWinceLevel(), 1);
    EXPECT_EQ(b->getHitEffectKind(), 0);
    EXPECT_EQ(b->getVital(), 80);

    std::map<int32_t, float> y;
    afterEachFrame([&] {
        if (cBs06* w = boss())
        {
            y[frame()] = w->getPos().y;
        }
    });
    cBossResponder::current()->introAllowed = true;
    ASSERT_TRUE(runToState(cEventBase::kBossAppeared, 900));
    ASSERT_TRUE(runUntil([&] { return b->getCurrentAction() > 0; }, 30));

    const int32_t dive = firstAfter("motion", "demo_dive");
    ASSERT_GT(dive, firstAfter("state", "1"));
    EXPECT_LE(dive, firstAfter("state", "1") + 1);
    EXPECT_EQ(firstAfter("sound", "0x287568ff"), dive + 44);
    EXPECT_EQ(firstAfter("sound", "0x2875f224"), dive + 44);
    // The rise starts once the whirlwind says the boss has arrived: 8 up at once, then 0.5 a frame to 104
    // above the ground, exactly.
    const int32_t rise = firstAfter("motion", "demo_appear");
    ASSERT_GE(rise, dive + 44 + 120);
    EXPECT_TRUE(b->getStatusA().has(cBs06Status::kArrived));
    EXPECT_FLOAT_EQ(y[rise - 1], kFloorTop + 48.0f);
    const int32_t appeal = firstAfter("motion", "appeal");
    EXPECT_FLOAT_EQ(y[appeal], kFloorTop + 104.0f);
    float highest = 0.0f;
    for (int32_t f = rise; f <= appeal; ++f)
    {
        highest = std::max(highest, y[f]);
    }
    EXPECT_FLOAT_EQ(highest, kFloorTop + 104.0f) << "the rise of 56 stops on its mark";
    EXPECT_EQ(firstAfter("sound", "0x74c6b46d"), appeal);
    // The laugh, 4, then the first action once the event has answered 5: the three parasols.
    const int32_t laugh = firstAfter("motion", "laugh");
    EXPECT_EQ(laugh, firstAfter("motion", "stay_L", appeal) + 40);
    EXPECT_EQ(firstAfter("sound", "0x9fb4d3f5"), laugh);
    const int32_t appeared = firstAfter("state", "4");
    EXPECT_GT(appeared, laugh + 40 + 10 + 30 - 1);
    EXPECT_NE(b->getCrimson(), nullptr);
    EXPECT_EQ(b->getCurrentAction(), cBs06::kActTriParasol);
    EXPECT_GT(firstAfter("motion", "triparasol_L"), firstAfter("state", "5"));
    EXPECT_EQ(mJournal.texts("state"), (std::vector<std::string>{"0", "1", "4", "5"}));
}

class cBs06NoEventTest : public cBs06RoomTest
{
protected:
    void beforeRoom() override { scene()->setStageEvent(nullptr); }
};

TEST_F(cBs06NoEventTest, WithoutAnEventItNeitherWaitsNorWritesAStateAndGoesOnceDead)
{
    // The waits for 1 and 5 pass at once: the dive in its first frames, the parasols after the laugh.
    ASSERT_TRUE(runUntil([&] { return boss() != nullptr && boss()->getCurrentAction() > 0; }, 700));
    EXPECT_LE(firstAfter("motion", "demo_dive"), 3);
    EXPECT_EQ(boss()->getCurrentAction(), cBs06::kActTriParasol);
    // Killed, it goes through its death and, without an event to answer, removes itself at once.
    cBs06* b = boss();
    b->setVital(1);
    cHitInjector::hit(*b, 23);
    ASSERT_TRUE(runUntil([&] { return boss() == nullptr; }, 2000));
    EXPECT_GT(firstAfter("made", "storm"), 0);
    for (const std::string& state : mJournal.texts("state"))
    {
        EXPECT_EQ(state, "-1");
    }
}

class cBs06GameTypeTest : public cBs06RoomTest, public testing::WithParamInterface<int32_t>
{
protected:
    void beforeRoom() override { cBossSwitches::setGameType(GetParam()); }
};

TEST_P(cBs06GameTypeTest, TheVitalAndTheDropIntervalFollowTheGameType)
{
    toFight();
    cBs06* b = boss();
    const bool plain = GetParam() == 0;
    EXPECT_EQ(b->getVital(), plain ? 80 : 125);
    EXPECT_EQ(b->getMaxVital(), plain ? 80 : 125);
    ASSERT_NE(b->getCrimson(), nullptr);
    EXPECT_FLOAT_EQ(b->getCrimson()->getInterval(), plain ? 500.0f : 300.0f);
}

INSTANTIATE_TEST_SUITE_P(Types, cBs06GameTypeTest, testing::Values(0, 1));

TEST_F(cBs06RoomTest, TheActionTableRunsInItsOrderAndTheTenthRequestIsTheParasolsAgain)
{
    toFight();
    cBs06* b = boss();
    // The first request was taken by the appearance; nine more reach the end mark and begin again.
    std::vector<int32_t> requests = {b->getCurrentAction()};
    for (int32_t i = 0; i < 9; ++i)
    {
        requests.push_back(b->nextAction());
    }
    EXPECT_EQ(requests, (std::vector<int32_t>{2, 3, 1, 3, 4, 3, 1, 3, 5, 2}));
    EXPECT_EQ(b->getTableCursor(), 1);
}

TEST_F(cBs06RoomTest, TheStepWalksExactly272AcrossAWallTurnAndTheNextStepKeepsItsWay)
{
    toFight();
    cBs06* b = boss();
    struct cFrame
    {
        int32_t action;
        float x;
        float walked;
    };
    std::map<int32_t, cFrame> at;
    afterEachFrame([&] {
        if (cBs06* w = boss())
        {
            at[frame()] = {w->getCurrentAction(), w->getPos().x, w->getWalked()};
        }
    });
    ASSERT_TRUE(runUntil([&] { return b->getCurrentAction() == cBs06::kActSprenderNeedle; }, 1500));

    // The actions in the order of the table, each its frames.
    std::vector<std::pair<int32_t, int32_t>> runs;
    for (const auto& [f, s] : at)
    {
        if (runs.empty() || runs.back().first != s.action)
        {
            runs.push_back({s.action, 0});
        }
        ++runs.back().second;
    }
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].first, cBs06::kActTriParasol);
    EXPECT_EQ(runs[1].first, cBs06::kActElegantStep);
    EXPECT_EQ(runs[2].first, cBs06::kActStay);
    EXPECT_EQ(runs[3].first, cBs06::kActElegantStep);
    EXPECT_GE(runs[2].second, 90) << "a stay after a step lasts at least 90 frames";

    // Where each action began, in frames: a step's last frame (its overshoot taken back) is the first of the
    // next action.
    std::vector<int32_t> begins;
    for (const auto& [f, s] : at)
    {
        if (begins.empty() || at[begins.back()].action != s.action)
        {
            begins.push_back(f);
        }
    }
    ASSERT_EQ(begins.size(), 5u);
    // The first step: right from x 100 to the hanging wall (the boss's half width from its face), turned
    // there, and back until 272 were walked in all.
    float turn = 0.0f;
    for (int32_t f = begins[1]; f < begins[2]; ++f)
    {
        turn = std::max(turn, at[f].x);
    }
    EXPECT_NEAR(turn, kEastFace - 16.0f, 0.01f);
    const float firstEnd = at[begins[2]].x;
    EXPECT_NEAR((turn - kPlaceX) + (turn - firstEnd), 272.0f, 0.01f);
    // The second step starts the way the first ended (left) and walks 272 without a wall.
    EXPECT_LT(at[begins[3] + 2].x, firstEnd);
    EXPECT_NEAR(firstEnd - at[begins[4]].x, 272.0f, 0.01f);
    EXPECT_FLOAT_EQ(b->getStepDirection(), -1.0f);
    EXPECT_FLOAT_EQ(b->getWalked(), 0.0f);
    EXPECT_GT(firstAfter("motion", "step_R"), 0);
    EXPECT_GT(firstAfter("motion", "step_L"), firstAfter("motion", "step_R"));
}

TEST_F(cBs06RoomTest, AThawEndsTheRunningTimerWaitAtOnce)
{
    toFight();
    cBs06* b = boss();
    const int32_t from = frame();
    start(&cBs06::actionStay);
    step(3);
    EXPECT_EQ(firstAfter("motion", "laugh", from), -1) << "15 frames of the timer are still to run";
    cActWork::FreezeParams record;
    b->endFreeze(record);
    EXPECT_TRUE(b->getStatusB().has(cBs06Status::kSkipWait));
    step(1);
    EXPECT_EQ(firstAfter("motion", "laugh", from), frame());
    EXPECT_FALSE(b->getStatusB().has(cBs06Status::kSkipWait));
}

/// The parasols thrown again by one draw of the generator: its parity sets the first facing.
class cBs06ThrowTest : public cBs06RoomTest, public testing::WithParamInterface<std::pair<uint32_t, float>>
{
};

TEST_P(cBs06ThrowTest, TheFacingsAlternateFromTheDrawsParityAndTheParasolsAreResummoned)
{
    toFight();
    cBs06* b = boss();
    ASSERT_TRUE(runUntil([&] { return b->isParasolDeployed(0) && b->isParasolDeployed(2); }, 200));
    // By creation serial (serials start at 1; 0 is no parasol).
    const auto parasolSerial = [b](int32_t i)
    { return b->getParasol(i) != nullptr ? b->getParasol(i)->getCreationSerial() : 0u; };
    std::vector<uint64_t> before;
    for (int32_t i = 0; i < 3; ++i)
    {
        before.push_back(parasolSerial(i));
    }
    cRandomScript script;
    script.raw({GetParam().first});
    b->throwParasols();
    EXPECT_EQ(script.pending(), 0u);
    const float first = GetParam().second;
    for (int32_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_EQ(parasolSerial(i), before[static_cast<size_t>(i)]) << "the parasol is re-summoned, not made";
        EXPECT_FLOAT_EQ(b->getParasol(i)->getDirectionSign(), i % 2 == 0 ? first : -first);
    }
    EXPECT_EQ(mJournal.frames("made", "parasol 0").size(), 1u);

    // The rain's shelters: parasols 0-2 while out, never a fourth.
    iBs06Owner::cShelter r;
    EXPECT_FALSE(b->getParasolRect(3, r));
    EXPECT_FALSE(b->getParasolRect(-1, r));
}

INSTANTIATE_TEST_SUITE_P(Parity, cBs06ThrowTest,
                         testing::Values(std::pair<uint32_t, float>{7u, 1.0f}, std::pair<uint32_t, float>{8u, -1.0f}));

TEST_F(cBs06RoomTest, TheNeedleBallIsMadeOnceAndDroppedAgainTheNextTime)
{
    toFight();
    cBs06* b = boss();
    runAction(&cBs06::actionSprenderNeedle, cBs06::kActSprenderNeedle);
    cEshBs06NeedleCore* core = b->getNeedleCore();
    ASSERT_NE(core, nullptr);
    EXPECT_TRUE(core->isReady());
    EXPECT_EQ(mJournal.frames("made", "needle core").size(), 1u);

    start(&cBs06::actionSprenderNeedle);
    ASSERT_TRUE(runUntil([&] { return !core->isReady(); }, 200));
    EXPECT_EQ(b->getNeedleCore(), core);
    ASSERT_TRUE(runUntil([&] { return b->getCurrentAction() != cBs06::kActSprenderNeedle; }, 900));
    EXPECT_TRUE(core->isReady());
    EXPECT_EQ(mJournal.frames("made", "needle core").size(), 1u);
}

TEST_F(cBs06RoomTest, TheBloodRainEndsFacingRightAndReddensTheRoomOncePerFight)
{
    toFight();
    cBs06* b = boss();
    ASSERT_EQ(b->getSide(), 1);
    const int32_t from = frame();
    runAction(&cBs06::actionBloodyRain, cBs06::kActBloodyRain);
    EXPECT_EQ(mJournal.frames("made", "rain").size(), 1u);
    const int32_t made = firstAfter("made", "rain", from);
    EXPECT_EQ(made, firstAfter("motion", "bloodyrain", from) + 10);
    EXPECT_GE(firstAfter("motion", "bloodyrain", from), firstAfter("motion", "bloodyrain_standby", from) + 30 + 100);
    EXPECT_GT(firstAfter("motion", "stay_R", made), made);
    EXPECT_EQ(firstAfter("motion", "stay_L", made), -1);
    EXPECT_TRUE(stageEvent()->isBossSceneFlag());
    EXPECT_TRUE(b->getStatusA().has(cBs06Status::kRoomBloody));
    // The table's next action (the step, the parasols' action having been taken), and the 30 frames the next
    // parasols' action would wait, which a step does not count.
    EXPECT_EQ(b->getCurrentAction(), cBs06::kActElegantStep);
    EXPECT_FLOAT_EQ(b->getPostTimer(), 30.0f);

    // The second rain of the fight leaves the room's blood as it is.
    stageEvent()->setBossSceneFlag(false);
    runAction(&cBs06::actionBloodyRain, cBs06::kActBloodyRain);
    EXPECT_EQ(mJournal.frames("made", "rain").size(), 2u);
    EXPECT_FALSE(stageEvent()->isBossSceneFlag());
}

TEST_F(cBs06RoomTest, TheHoverBobsFourUpFirstThenEightEachWay)
{
    std::map<int32_t, float> y;
    afterEachFrame([&] {
        if (cBs06* w = boss())
        {
            y[frame()] = w->getPos().y;
        }
    });
    ASSERT_TRUE(runUntil([&] { return firstAfter("motion", "stay_L") >= 0; }, 900));
    const int32_t hover = firstAfter("motion", "stay_L");
    step(300);
    const float base = kFloorTop + 104.0f;
    EXPECT_FLOAT_EQ(y[hover - 1], base);
    // Each leg is replaced halfway, three quarters of its way covered: 4 up gives 3, then 8 down gives 6.
    EXPECT_NEAR(y[hover + 40], base + 3.0f, 0.1f);
    EXPECT_NEAR(y[hover + 120], base - 3.0f, 0.1f);
    EXPECT_NEAR(y[hover + 201], base + 3.0f, 0.1f);
    EXPECT_FLOAT_EQ(boss()->getHoverDistance(), 8.0f);
}

/// A room 60 chips wide, the camera 400 right of its west wall's face: the blood rain, made at that wall
/// within its search's reach of the boss, lies 176 beyond the screen's edge and is culled before it falls.
class cBs06WideRoomTest : public cBs06RoomTest
{
protected:
    cBossSetup bossRoom() override
    {
        cBossSetup setup = bs06StageRoom();
        setup.layout.width = 60;
        setup.layout.rightWall = true;
        setup.cameraX = 400.0f;
        setup.placeX = 300.0f;
        return setup;
    }
    void editRoom(cRoom& /*room*/) override {}
};

TEST_F(cBs06WideRoomTest, ARainCulledBeforeItFallsLeavesTheRoomAsItWasAndTheActionGoesOnWithALine)
{
    toFight();
    cBs06* b = boss();
    testing::internal::CaptureStderr();
    start(&cBs06::actionBloodyRain);
    step(1);
    const bool next = runUntil([&] { return b->getCurrentAction() != cBs06::kActBloodyRain; }, 900);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(next);
    // The rain was called (and culled at once).
    EXPECT_GE(firstAfter("motion", "bloodyrain"), 0);
    EXPECT_FALSE(b->getStatusA().has(cBs06Status::kRoomBloody));
    EXPECT_FALSE(stageEvent()->isBossSceneFlag());
    EXPECT_NE(said.find("game: cBs06 waited 60 frames for its blood rain to fall"), std::string::npos)
        << said;
}

/// The room with a pit through the floor under the screen's centre (x 176 to 224).
class cBs06PitTest : public cBs06RoomTest
{
protected:
    static constexpr float kPitX = 200.0f;
    void editRoom(cRoom& room) override
    {
        bs06Walls(room);
        for (size_t row = room.rows.size() - 3; row < room.rows.size(); ++row)
        {
            for (size_t column = 11; column <= 13; ++column)
            {
                room.rows[row][column] = '.';
            }
        }
    }
};

TEST_F(cBs06PitTest, ADeathFallIntoAPitGoesOnToTheStormWithALine)
{
    toFight();
    cBs06* b = boss();
    start(&cBs06::actionStay);
    step(1);
    b->setPos(IceVector3(kPitX, b->getPos().y, 0.0f));
    b->setVital(1);
    IceTSharedPointer<cScriptedAttacker> attacker(new cScriptedAttacker(23));
    attacker->setType(cHitInjector::kEnemyShotKind);
    attacker->setPos(b->getPos());
    testing::internal::CaptureStderr();
    cScriptedAttacker::deliver(*b, *attacker, true);
    const bool storm =
        runUntil([&] { return !mJournal.frames("made", "storm").empty(); }, cBs06::kDeathFallLimit + 200);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(storm);
    EXPECT_LT(b->getPos().y, kFloorTop);
    EXPECT_NE(said.find("game: cBs06 waited 240 frames for its death fall to land"), std::string::npos)
        << said;
}

/// The death, from a blow struck `offset` right of the boss.
class cBs06DeathTest : public cBs06RoomTest, public testing::WithParamInterface<float>
{
protected:
    void beforeRoom() override { IceSAchievement::setStore(&mStore); }
    void TearDown() override
    {
        IceSAchievement::setStore(nullptr);
        cBs06RoomTest::TearDown();
    }
    cAchievementJournal mStore{mJournal};
};

TEST_P(cBs06DeathTest, FlashFallStormAchievementThenTheHandShakeAndRemoval)
{
    toFight();
    cBs06* b = boss();
    // The parasols out, then closed: the death throws them again.
    ASSERT_TRUE(runUntil([&] { return b->isParasolDeployed(0) && b->isParasolDeployed(2); }, 200));
    start(&cBs06::actionStay);
    b->closeParasols();
    ASSERT_TRUE(runUntil([&] { return b->isParasolsReady(); }, 200));

    std::map<int32_t, float> y;
    afterEachFrame([&] {
        if (cBs06* w = boss())
        {
            y[frame()] = w->getPos().y;
        }
    });
    b->setVital(1);
    IceTSharedPointer<cScriptedAttacker> attacker(new cScriptedAttacker(23));
    attacker->setType(cHitInjector::kEnemyShotKind);
    attacker->setPos(b->getPos() + IceVector3(GetParam(), 0.0f, 0.0f));
    cScriptedAttacker::deliver(*b, *attacker, true);
    const int32_t killed = frame();
    ASSERT_TRUE(b->getStatusB().has(cBs06Status::kKilled));
    EXPECT_TRUE(b->getStatusA().has(cBs06Status::kKilledDrops | cBs06Status::kKilledHover));

    ASSERT_TRUE(runToState(cEventBase::kBossDefeated, 3000));
    // The white flash: 8 frames in, the dead reaction by the blow's side, 8 frames out.
    const char* reaction = GetParam() > 0.0f ? "deadreaction_L" : "deadreaction_R";
    const int32_t reacted = firstAfter("motion", reaction, killed);
    ASSERT_GT(reacted, killed);
    EXPECT_EQ(firstAfter("motion", GetParam() > 0.0f ? "deadreaction_R" : "deadreaction_L", killed), -1);
    EXPECT_GE(reacted - killed, 8);
    EXPECT_LE(reacted - killed, 10);
    // The fall to the floor; the parasols thrown again before the storm.
    const int32_t storm = firstAfter("made", "storm");
    ASSERT_GT(storm, reacted + 8);
    // Its move body reaches 1 below its position.
    EXPECT_NEAR(y[storm], kFloorTop + 1.0f, 0.01f);
    EXPECT_EQ(mJournal.frames("made", "parasol 0").size(), 1u);
    const int32_t dying = firstAfter("state", "6");
    EXPECT_EQ(dying, storm);
    EXPECT_EQ(firstAfter("motion", "sp_dead"), storm + 60);
    // The achievement once the storm is done, then 7 once the parasols have gone.
    ASSERT_EQ(mJournal.texts("achievement").size(), 1u);
    const int32_t achieved = mJournal.frames("achievement", mJournal.texts("achievement")[0])[0];
    EXPECT_GT(achieved, firstAfter("motion", "sp_dead"));
    EXPECT_TRUE(b->getStatusB().has(cBs06Status::kStormDone));
    const int32_t defeated = firstAfter("state", "7");
    EXPECT_GE(defeated, achieved + 60);
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(b->getParasol(i), nullptr);
    }
    EXPECT_TRUE(b->isFinished());
    // Removed once the event has answered 8; never 9 or 11.
    ASSERT_TRUE(runUntil([&] { return boss() == nullptr; }, 30));
    EXPECT_EQ(mJournal.texts("state"), (std::vector<std::string>{"0", "1", "4", "5", "6", "7", "8"}));
}

INSTANTIATE_TEST_SUITE_P(Sides, cBs06DeathTest, testing::Values(0.0f, 20.0f));
} // namespace
