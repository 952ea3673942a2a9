// Boss 4 in a room shaped as stage 4's boss room (tests/game/support/cBs04FightScript.h): the real controller
// with its real heads, body and shots at full strength against the real Torhaven, played by boss 4's fight
// script by input alone over the floor the breaker leaves; and the boss kept short by the boss keeper's own
// blows, as stage 4's road meets it.

#include "game/boss/boss04/cBs04Ctrl.h"
#include "game/boss/boss04/cBs04Head.h"
#include "game/boss/boss04/cEshBs04.h"
#include "game/event/cEventBase.h"
#include "game/framework/cGameData.h"
#include "game/player/cPlBase.h"
#include "tests/game/support/cBossKeeper.h"
#include "tests/game/support/cBossRoom.h"
#include "tests/game/support/cBs04FightScript.h"
#include "tests/game/support/cRoomFight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
/// Frames a whole fight may take, from the intro to the controller's removal, by game type: the recorded runs
/// (4,902 frames in game type 0, 5,285 in type 1) with a margin.
constexpr int32_t kBs04FightLimit[] = {5700, 6100};

/// The fight in stage 4's boss room against boss 4 at full strength: the controller's own row, no keeper.
class cBs04RoomFightTest : public cRoomFight
{
protected:
    virtual int32_t gameType() { return 0; }

    cFightSetup fightSetup() override
    {
        cFightSetup setup;
        setup.gameType = gameType();
        setup.room = cBs04FightRoom::setup(cBs04Ctrl::typeRow());
        setup.playerX = cBs04FightRoom::kPlayerX;
        setup.mode = cGameData::kModeCasual;
        return setup;
    }
    void editRoom(cRoom& room) override
    {
        for (const cBs04FightRoom::cBrokenTile& t : cBs04FightRoom::kBrokenTiles)
        {
            tile(t.character, t.attribute, t.chip);
        }
        cBs04FightRoom::openTheDrop(room);
    }

    /// Every pause the controller made before a turn of both heads while both lived: `frames`, and the frame
    /// the lower head is asked in.
    void expectTurnPauses(const cBs04Script& script, int32_t frames)
    {
        ASSERT_FALSE(script.turnPauses().empty()) << record().traceText();
        for (int32_t pause : script.turnPauses())
        {
            EXPECT_EQ(pause, frames + 1) << record().traceText();
        }
    }
};

TEST_F(cBs04RoomFightTest, TorhavenBeatsBossFourAtFullStrengthByInputAloneOverTheBrokenFloor)
{
    cBs04Script script;
    keepFrameWhen(&cBs04Script::isAHeadBreathingBesideTheOther, "boss4-fight",
                  []
                  {
                      std::vector<cShownWorks::cShown> shown = {
                          {"boss 4's lower head", cBs04Script::head(cBs04Ctrl::kLowerHead)},
                          {"boss 4's upper head", cBs04Script::head(cBs04Ctrl::kUpperHead)}};
                      for (cEshBs04* ball : cBs04Script::fireBallsInAir())
                      {
                          shown.push_back({"a fire ball", ball});
                      }
                      return shown;
                  });
    ASSERT_TRUE(fight(script, kBs04FightLimit[0]));
    // The hand-shake from the intro on, without 6 and 10 (boss 4 gives no extra life), to the removal.
    EXPECT_EQ(record().stateValues(), (std::vector<int32_t>{1, 4, 5, 7, 8, 9, 11})) << record().traceText();
    // The heads' vitals as they came: every point of them is Torhaven's to strike off.
    EXPECT_EQ(script.lowerVitalAtStart(), 50);
    EXPECT_EQ(script.upperVitalAtStart(), 50);
    EXPECT_EQ(script.mergedVitalAtStart(), 80);
    EXPECT_GT(record().lifeLost(), 0) << "the boss fights back";
    ASSERT_NE(torhaven(), nullptr) << "Torhaven lives through the fight";
    EXPECT_GT(torhaven()->getVital(), 0);
    EXPECT_GT(script.painShells(), 0);
    EXPECT_GT(script.pillars(), 0);
    expectTurnPauses(script, 210);
    // The kept frame: both heads out, one breathing its fire balls, read back from its file.
    ASSERT_FALSE(keptFile().empty());
    ASSERT_TRUE(keptPicture().has_value()) << keptFile();
    EXPECT_GT(keptPicture()->middleLitShare(), 0.2) << "the picture is not black";
}

class cBs04HardRoomFightTest : public cBs04RoomFightTest
{
protected:
    int32_t gameType() override { return 1; }
};

TEST_F(cBs04HardRoomFightTest, InGameTypeOneTheHeadsComeTougherAndTheFightEndsTheSameWay)
{
    cBs04Script script;
    ASSERT_TRUE(fight(script, kBs04FightLimit[1]));
    EXPECT_EQ(record().stateValues(), (std::vector<int32_t>{1, 4, 5, 7, 8, 9, 11})) << record().traceText();
    EXPECT_EQ(script.lowerVitalAtStart(), 70);
    EXPECT_EQ(script.upperVitalAtStart(), 70);
    EXPECT_EQ(script.mergedVitalAtStart(), 100);
    ASSERT_NE(torhaven(), nullptr) << "Torhaven lives through the fight";
    EXPECT_GT(torhaven()->getVital(), 0);
    // The heads turn after a shorter pause.
    expectTurnPauses(script, 60);
}

/// Boss 4 as stage 4's road meets it: kept short by the boss keeper; a stand-in player on the floor.
class cBs04KeeperTest : public cBossRoom
{
protected:
    cBossSetup bossRoom() override
    {
        cBossSetup setup = cBs04FightRoom::setup(cBossKeeper::keep(cBs04FightRoom::keptBoss()));
        setup.playerX = cBs04FightRoom::kPlayerX;
        return setup;
    }
    void editRoom(cRoom& room) override
    {
        for (const cBs04FightRoom::cBrokenTile& t : cBs04FightRoom::kBrokenTiles)
        {
            tile(t.character, t.attribute, t.chip);
        }
        cBs04FightRoom::openTheDrop(room);
    }
    void beforeStart() override { cBossKeeper::setVital(3); }
    void afterStop() override { cBossKeeper::setVital(3); }
};

TEST_F(cBs04KeeperTest, TheKeepersBlowsOnTheHeadsAndTheMergedHeadEndTheFightThroughTheBosssOwnDefeat)
{
    constexpr int32_t kAfter = 30;
    cBossKeeper::setFinishAfter(kAfter);
    ASSERT_TRUE(runToState(cEventBase::kBossFight, 1500));
    ASSERT_TRUE(runUntil([&] { return findBoss<cBs04Ctrl>() == nullptr; }, 4000));
    EXPECT_TRUE(cBossKeeper::lowered());
    EXPECT_GE(cBossKeeper::blows(), 3) << "both heads and the merged head";
    const std::vector<std::string> states = mJournal.texts("state");
    const auto fight = std::find(states.begin(), states.end(), std::to_string(cEventBase::kBossFight));
    // Boss 4 writes 7, 9 and 11, never 6 or 10.
    EXPECT_EQ(std::vector<std::string>(fight, states.end()), (std::vector<std::string>{"5", "7", "8", "9", "11"}));
}
} // namespace
