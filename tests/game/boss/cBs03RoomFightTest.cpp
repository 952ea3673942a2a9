// Boss 3's whole fight in a room shaped as stage 3's boss room: the real boss, its coins, hammer and last
// attack against the real Torhaven, played by boss 3's fight script by input alone.

#include "game/boss/boss03/cBs03.h"
#include "game/boss/boss03/cEshBs03Coin.h"
#include "game/event/cEventBase.h"
#include "game/framework/cGameData.h"
#include "game/player/cPlBase.h"
#include "tests/game/support/cBs03FightScript.h"
#include "tests/game/support/cRoomFight.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace
{
/// Stage 3's boss room (1, 2) as the fight sees it: the screen over it (x 0-400, y 0-240), the floor three
/// chips high, walled at both edges of the room.
constexpr float kBs03FightCameraX = 200.0f;
constexpr float kBs03FightCameraY = 120.0f;
constexpr float kBs03FightPlaceX = 200.0f;
constexpr float kBs03FightPlayerX = 80.0f;
/// Frames a whole fight may take, from the intro to the boss's removal: the recorded runs (5,089 frames in game
/// type 0, 4,974 in game type 1) with a margin.
constexpr int32_t kBs03FightLimit = 6000;

class cBs03RoomFightTest : public cRoomFight
{
protected:
    cFightSetup fightSetup() override
    {
        cFightSetup setup;
        setup.room.row = cBs03::typeRow();
        setup.room.placeX = kBs03FightPlaceX;
        setup.room.cameraX = kBs03FightCameraX;
        setup.room.cameraY = kBs03FightCameraY;
        setup.room.soundGroup = "GROUP_ST_03";
        setup.room.moreSprites = {"EffCmm.osb"};
        setup.room.layout.width = 25;
        setup.room.layout.height = 15;
        setup.room.layout.floorRows = 3;
        setup.room.layout.leftWall = true;
        setup.room.layout.rightWall = true;
        for (const char* name : {"Boss25", "Boss50", "Boss75", "Boss100", "Clear", "Boss_Reset"})
        {
            setup.room.layout.sequences.push_back({name, '.', {{'.', 4}}});
        }
        setup.room.motionNames.assign(std::begin(cBs03Names::kPartMotionNames),
                                      std::end(cBs03Names::kPartMotionNames));
        setup.playerX = kBs03FightPlayerX;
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

/// The same room in game type 1: the boss is tougher and sweeps taller coin stacks.
class cBs03RoomFightTypeOneTest : public cBs03RoomFightTest
{
public:
    cBs03RoomFightTypeOneTest() { mGameType = 1; }
};

TEST_F(cBs03RoomFightTypeOneTest, TorhavenBeatsBossThreeInGameTypeOneByInputAlone)
{
    cBs03Script script;
    ASSERT_TRUE(fight(script, kBs03FightLimit)) << record().traceText();

    EXPECT_EQ(script.vitalAtStart(), 350);
    EXPECT_GT(script.cuts(), 0) << "he cut coin stacks";
    ASSERT_NE(torhaven(), nullptr) << "Torhaven lives through the fight";
    EXPECT_GT(torhaven()->getVital(), 0) << record().traceText();
    EXPECT_GE(record().removedFrame(), record().frameOf(cEventBase::kBossDeathDemoDone));
}
} // namespace
