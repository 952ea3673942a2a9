// Boss 1's whole fight in its room: the real boss, its real arm and shots, against the real Torhaven played by
// boss 1's fight script (the one the stage road plays) by input alone; and the boss keeper the stage roads
// meet boss 1 with.

#include "game/boss/boss01/cBs01.h"
#include "game/event/cEventBase.h"
#include "game/framework/cGameData.h"
#include "game/player/cPlBase.h"
#include "tests/game/boss/cBs01RoomFixture.h"
#include "tests/game/support/cBossKeeper.h"
#include "tests/game/support/cBs01FightScript.h"
#include "tests/game/support/cRoomFight.h"
#include "tests/game/support/cStageOneStandIns.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
/// Frames the whole fight may take, from the intro to the boss's removal.
constexpr int32_t kFightLimit = 6000;

class cBs01RoomFightTest : public cRoomFight
{
protected:
    /// Where the stage's boss road leaves the player for the intro, and the style the stage road plays.
    cFightSetup fightSetup() override
    {
        cFightSetup setup;
        setup.room = cBs01Room::setup(cBs01::typeRow());
        setup.playerX = cBs01Room::kBossX - 200.0f;
        setup.mode = cGameData::kModeCasual;
        return setup;
    }
};

/// A script that never attacks: it keeps its distance from the boss and jumps nothing.
class cBystander final : public cBossScript
{
public:
    void play(cFightMoves& moves) override
    {
        if (cBs01* boss = cBs01Script::findBoss())
        {
            (void)moves.backOff(boss->getPos().x, cBs01Script::kRetreatOffset);
        }
    }
};

TEST_F(cBs01RoomFightTest, TorhavenBeatsBossOneByInputAloneAndTheKeptFrameShowsTheFight)
{
    cBs01Script script;
    keepFrameWhen(&cBs01Script::isArmLandedWithFireInAir, "boss1-room-fight",
                  []
                  {
                      const cBs01* boss = cBs01Script::findBoss();
                      return std::vector<cShownWorks::cShown>{
                          {"boss 1's body", boss}, {"boss 1's arm", boss != nullptr ? boss->getArm() : nullptr}};
                  });
    ASSERT_TRUE(fight(script, kFightLimit));

    // The whole hand-shake from the intro on, each value once and in order, ending with the boss's removal.
    EXPECT_EQ(record().stateValues(), (std::vector<int32_t>{1, 4, 5, 6, 7, 8, 9, 10, 11, 12})) << record().traceText();
    EXPECT_GE(record().removedFrame(), record().frameOf(cEventBase::kBossFellowSelect));
    EXPECT_EQ(script.headVitalAtStart(), 120);
    EXPECT_GT(record().lifeLost(), 0) << "the boss fights back";
    ASSERT_NE(torhaven(), nullptr) << "Torhaven lives through the fight";
    EXPECT_GT(torhaven()->getVital(), 0);

    // The kept frame: taken while the arm was down and a fire in the air, read back from its file.
    ASSERT_FALSE(keptFile().empty());
    ASSERT_TRUE(keptPicture().has_value()) << keptFile();
    EXPECT_GT(keptPicture()->width, 0);
    EXPECT_GT(keptPicture()->middleLitShare(), 0.2) << "the picture is not black";
}

TEST_F(cBs01RoomFightTest, TwoFightsWithTheSameSeedRecordTheSameTrace)
{
    std::vector<std::string> traces;
    for (int32_t run = 0; run < 2; ++run)
    {
        if (run > 0)
        {
            TearDown();
            SetUp();
        }
        cBs01Script script;
        ASSERT_TRUE(fight(script, kFightLimit));
        traces.push_back(record().traceText());
    }
    EXPECT_EQ(traces[0], traces[1]);
}

TEST_F(cBs01RoomFightTest, AScriptThatNeverAttacksFailsAtItsLimitWithTheTraceAndTheJournal)
{
    cBystander bystander;
    bool over = true;
    EXPECT_NONFATAL_FAILURE(over = fight(bystander, 900), "not over within 900 frames");
    EXPECT_FALSE(over);
    EXPECT_EQ(record().frameOf(cEventBase::kBossDefeatHandled), -1);
    const std::string trace = record().traceText();
    EXPECT_NE(trace.find("boss state 5"), std::string::npos) << trace;
    EXPECT_FALSE(journalTail(kJournalTail).empty());
}

/// Boss 1 as the stage roads meet it: kept short by the boss keeper; a stand-in player on its right.
class cBossKeeperTest : public cBossRoom
{
protected:
    cBossSetup bossRoom() override
    {
        cBossSetup setup = cBs01Room::setup(cBossKeeper::keep(cWeakBoss::boss()));
        setup.playerX = cBs01Room::kBossX + 120.0f;
        return setup;
    }
    void beforeStart() override { cWeakBoss::setVital(3); }
    void afterStop() override { cWeakBoss::setVital(3); }

    cBs01* boss() { return findBoss<cBs01>(); }

    /// The boss states as the journal saw them from the fight on.
    std::vector<std::string> statesFromTheFight() const
    {
        const std::vector<std::string> states = mJournal.texts("state");
        const auto fight = std::find(states.begin(), states.end(), std::to_string(cEventBase::kBossFight));
        return {fight, states.end()};
    }
};

TEST_F(cBossKeeperTest, TheHeadIsLoweredOnceItHasSetItsOwnVitalAndWithoutAFinishTheFightGoesOn)
{
    ASSERT_TRUE(runToState(cEventBase::kBossFight, 1500));
    cBs01::cHeadWork* head = boss()->getHead();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->getVital(), 3);
    EXPECT_EQ(head->getMaxVital(), 120) << "the boss's own vital stays its maximum";
    EXPECT_TRUE(cWeakBoss::lowered());
    step(300);
    EXPECT_EQ(stageEvent()->getBossState(), cEventBase::kBossFight);
    EXPECT_EQ(head->getVital(), 3);
    EXPECT_EQ(cBossKeeper::blows(), 0);
}

TEST_F(cBossKeeperTest, AKeeperAskedToLandTheLastBlowEndsTheFightThroughTheBosssOwnDefeat)
{
    constexpr int32_t kAfter = 60;
    cWeakBoss::setFinishAfter(kAfter);
    ASSERT_TRUE(runToState(cEventBase::kBossFight, 1500));
    const int32_t fightFrame = frame();
    ASSERT_TRUE(runUntil([&] { return boss() == nullptr || boss()->isKilled(); }, kAfter + 10));
    EXPECT_GE(frame() - fightFrame, kAfter);
    EXPECT_GE(cBossKeeper::blows(), 1);
    // The rest as the boss plays it after a player's last blow, up to its removal.
    ASSERT_TRUE(runUntil([&] { return boss() == nullptr; }, 3000));
    EXPECT_EQ(statesFromTheFight(), (std::vector<std::string>{"5", "6", "7", "8", "9", "10", "11", "12"}));
}
} // namespace
