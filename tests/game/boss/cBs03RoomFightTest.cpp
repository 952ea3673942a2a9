// Boss 3's whole fight in a room shaped as stage 3's boss room (tests/game/support/cBs03FightScript.h): the
// real boss, its coins, hammer and last attack against the real Torhaven, played by boss 3's fight script by
// input alone; and the boss kept short by the boss keeper's own blow, as stage 3's road meets it.

#include "game/boss/boss03/cBs03.h"
#include "game/boss/boss03/cEshBs03Coin.h"
#include "game/event/cEventBase.h"
#include "game/framework/cGameData.h"
#include "game/player/cPlBase.h"
#include "tests/game/support/cBossKeeper.h"
#include "tests/game/support/cBossRoom.h"
#include "tests/game/support/cBs03FightScript.h"
#include "tests/game/support/cRoomFight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
/// Frames a whole fight may take, from the intro to the boss's removal: the recorded runs (5,089 frames in game
/// type 0, 4,974 in game type 1) with a margin.
constexpr int32_t kBs03FightLimit = 6000;

class cBs03RoomFightTest : public cRoomFight
{
protected:
    cFightSetup fightSetup() override
    {
        cFightSetup setup;
        setup.room = cBs03FightRoom::setup(cBs03::typeRow());
        setup.playerX = cBs03FightRoom::kPlayerX;
        setup.gameType = mGameType;
        setup.mode = cGameData::kModeCasual;
        return setup;
    }
    /// The map drawn behind the boss, its parts and coins, as the stage's boss room has it.
    void editRoom(cRoom& room) override { room.mapBehind = true; }

    int32_t mGameType = 0;
};

TEST_F(cBs03RoomFightTest, TorhavenBeatsBossThreeByInputAloneAndTheKeptFrameShowsTheCoinSweep)
{
    cBs03Script script;
    keepFrameWhen(&cBs03Script::isCoinSweeping, "boss3-fight",
                  []
                  {
                      cBs03* boss = cBs03Script::findBoss();
                      // The body has no box and the sweeping hand pushes its stacks in from beyond the screen's
                      // edge: the head and the stacks are what the picture must show.
                      std::vector<cShownWorks::cShown> shown = {{"boss 3's head", boss}};
                      for (const cEshBs03Coin* stack : cBs03Script::sweptStacksInView())
                      {
                          shown.push_back({"a swept coin stack", stack});
                      }
                      return shown;
                  });
    ASSERT_TRUE(fight(script, kBs03FightLimit));

    EXPECT_EQ(record().stateValues(), (std::vector<int32_t>{1, 4, 5, 6, 7, 8, 9, 10, 11, 12}))
        << record().traceText();
    EXPECT_EQ(script.vitalAtStart(), 300);
    EXPECT_GT(cBossResponder::current()->soulOuts, 0) << "the soul leaves in this game type";
    // Each coin attack takes pattern 0, 1 or 2, the three in turn.
    ASSERT_FALSE(script.coinPatterns().empty());
    for (size_t i = 0; i < script.coinPatterns().size(); ++i)
    {
        EXPECT_EQ(script.coinPatterns()[i], static_cast<int32_t>(i % 3)) << "attack " << i;
    }
    EXPECT_GT(script.stacksSeen(), 0);
    EXPECT_GT(script.framesOnStacks(), 0) << "he stood on the coin stacks";
    EXPECT_GT(script.cuts(), 0) << "he cut coin stacks";
    EXPECT_GT(script.fallingCoins(), 0);
    EXPECT_GT(record().lifeLost(), 0) << "the boss fights back";
    ASSERT_NE(torhaven(), nullptr) << "Torhaven lives through the fight";
    EXPECT_GT(torhaven()->getVital(), 0);
    EXPECT_GE(record().removedFrame(), record().frameOf(cEventBase::kBossDeathDemoDone));

    // The kept frame: taken while a hand swept its coin stacks, read back from its file.
    ASSERT_FALSE(keptFile().empty());
    ASSERT_TRUE(keptPicture().has_value()) << keptFile();
    EXPECT_GT(keptPicture()->width, 0);
    EXPECT_GT(keptPicture()->middleLitShare(), 0.2) << "the picture is not black";
}

/// The same room in game type 1: the boss is tougher, its coin attacks take the type's patterns 3-5, and its
/// soul does not leave.
class cBs03RoomFightTypeOneTest : public cBs03RoomFightTest
{
public:
    cBs03RoomFightTypeOneTest() { mGameType = 1; }
};

TEST_F(cBs03RoomFightTypeOneTest, TorhavenBeatsBossThreeInGameTypeOneByInputAlone)
{
    cBs03Script script;
    ASSERT_TRUE(fight(script, kBs03FightLimit)) << record().traceText();

    // The boss writes 9, 10 (no soul-out scene in this game type) and 11 within one frame.
    EXPECT_EQ(record().stateValues(), (std::vector<int32_t>{1, 4, 5, 6, 7, 8, 11, 12}))
        << record().traceText();
    EXPECT_EQ(cBossResponder::current()->soulOuts, 0);
    EXPECT_EQ(script.vitalAtStart(), 350);
    // Each coin attack takes pattern 3, 4 or 5 in place of 0, 1 or 2, the three in turn.
    ASSERT_GE(script.coinPatterns().size(), 3u) << record().traceText();
    for (size_t i = 0; i < script.coinPatterns().size(); ++i)
    {
        EXPECT_EQ(script.coinPatterns()[i], 3 + static_cast<int32_t>(i % 3)) << "attack " << i;
    }
    EXPECT_GT(script.cuts(), 0) << "he cut coin stacks";
    ASSERT_NE(torhaven(), nullptr) << "Torhaven lives through the fight";
    EXPECT_GT(torhaven()->getVital(), 0) << record().traceText();
    EXPECT_GE(record().removedFrame(), record().frameOf(cEventBase::kBossDeathDemoDone));
}

/// Boss 3 as stage 3's road meets it: kept short by the boss keeper; a stand-in player on the floor.
class cBs03KeeperTest : public cBossRoom
{
protected:
    cBossSetup bossRoom() override
    {
        cBossSetup setup = cBs03FightRoom::setup(cBossKeeper::keep(cBs03FightRoom::keptBoss()));
        setup.playerX = cBs03FightRoom::kPlayerX;
        return setup;
    }
    void editRoom(cRoom& room) override { room.mapBehind = true; }
    void beforeStart() override { cBossKeeper::setVital(3); }
    void afterStop() override { cBossKeeper::setVital(3); }
    /// The stand-in stands on the floor: the intro waits for a player on the ground.
    void SetUp() override
    {
        cBossRoom::SetUp();
        if (mPlayer != nullptr)
        {
            mPlayer->setOnGroundFlag(1);
        }
    }

    cBs03* boss() { return findBoss<cBs03>(); }
};

TEST_F(cBs03KeeperTest, TheKeepersBlowFromAPlayerShotEndsTheFightThroughTheBosssOwnDeathReaction)
{
    constexpr int32_t kAfter = 30;
    cBossKeeper::setFinishAfter(kAfter);
    ASSERT_TRUE(runToState(cEventBase::kBossFight, 1500));
    const int32_t fightFrame = frame();
    ASSERT_NE(boss(), nullptr);
    EXPECT_EQ(boss()->getVital(), 3);
    EXPECT_EQ(boss()->getMaxVital(), 300) << "the boss's own vital stays its maximum";
    EXPECT_TRUE(cBossKeeper::lowered());
    ASSERT_TRUE(runUntil([&] { return boss() == nullptr || cWork::getBossState() == cEventBase::kBossDying; },
                         kAfter + 10));
    EXPECT_GE(frame() - fightFrame, kAfter);
    EXPECT_GE(cBossKeeper::blows(), 1);
    // The last attack's rain plays out before the boss leaves.
    ASSERT_TRUE(runUntil([&] { return boss() == nullptr; }, 3000));
    const std::vector<std::string> states = mJournal.texts("state");
    const auto fight = std::find(states.begin(), states.end(), std::to_string(cEventBase::kBossFight));
    EXPECT_EQ(std::vector<std::string>(fight, states.end()),
              (std::vector<std::string>{"5", "6", "7", "8", "9", "10", "11"}));
}
} // namespace
