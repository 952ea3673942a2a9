// Boss 2's whole fight in a room shaped as stage 2's boss room: the real boss and its shots against the real
// Torhaven, played by boss 2's fight script by input alone, in game types 0 and 1; and boss 2 kept short by the
// boss keeper, as stage 2's road meets it.

#include "game/boss/boss02/cBs02.h"
#include "game/event/cEventBase.h"
#include "game/framework/cGameData.h"
#include "game/player/cPlBase.h"
#include "tests/game/support/cBossKeeper.h"
#include "tests/game/support/cBs02FightScript.h"
#include "tests/game/support/cRoomFight.h"
#include "tests/game/support/cStageTwoStandIns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace
{
/// Stage 2's boss room as the fight sees it: the screen over it (x 240-640, y 0-240), the floor's top at y 32
/// and the ceiling's underside at y 224, both on screen, the east wall two chips thick with its face at x 608
/// inside the screen, as the stage's room has it; west of the screen the room goes on to a wall off screen.
constexpr float kBs02FightCameraX = 440.0f;
constexpr float kBs02FightCameraY = 120.0f;
constexpr int32_t kBs02FightWidth = 40;
constexpr int32_t kBs02FightInnerWall = 38;
/// The boss placed as in the stage, 104 over the floor, west of the wall (it stands itself against it); the
/// player where the boss road's walk leaves him, 80 into the room.
constexpr float kBs02FightPlaceX = 580.0f;
constexpr float kBs02FightPlaceY = 136.0f;
constexpr float kBs02FightPlayerX = 320.0f;
/// Frames a whole fight may take, from the intro to the boss's removal: the recorded runs (5,193 frames in
/// game type 0, 8,533 in game type 1) with a margin.
constexpr int32_t kBs02FightLimit = 6000;
constexpr int32_t kBs02HardFightLimit = 9500;

cBossRoom::cBossSetup bs02StageRoom(const IceSetObjInfo& row)
{
    cBossRoom::cBossSetup setup;
    setup.row = row;
    setup.placeX = kBs02FightPlaceX;
    setup.placeY = kBs02FightPlaceY;
    setup.cameraX = kBs02FightCameraX;
    setup.cameraY = kBs02FightCameraY;
    setup.soundGroup = "GROUP_ST_02";
    // The common effects: guard flashes and the blood of the defeat.
    setup.moreSprites = {"EffCmm.osb"};
    setup.layout.width = kBs02FightWidth;
    setup.layout.height = 15;
    setup.layout.floorRows = 2;
    setup.layout.ceilingRows = 1;
    setup.layout.leftWall = true;
    setup.layout.rightWall = true;
    setup.motionNames.assign(std::begin(cBs02Names::kMotionNames), std::end(cBs02Names::kMotionNames));
    return setup;
}

/// The east wall's second chip, between the floor and the ceiling; the map drawn behind the boss and its
/// shots, as the stage's boss room has it.
void bs02ThickenTheWall(cRoomRunner::cRoom& room)
{
    for (std::string& row : room.rows)
    {
        row[kBs02FightInnerWall] = '#';
    }
    room.mapBehind = true;
}

class cBs02RoomFightTest : public cRoomFight
{
protected:
    virtual int32_t gameType() { return 0; }

    cFightSetup fightSetup() override
    {
        cFightSetup setup;
        setup.room = bs02StageRoom(cBs02::typeRow());
        setup.playerX = kBs02FightPlayerX;
        setup.gameType = gameType();
        setup.mode = cGameData::kModeCasual;
        return setup;
    }
    void editRoom(cRoom& room) override { bs02ThickenTheWall(room); }

    /// What every won fight shows: Torhaven alive, hit on the way, having struck both ways.
    void expectWon(const cBs02Script& script)
    {
        EXPECT_GT(record().lifeLost(), 0) << "the boss fights back";
        ASSERT_NE(torhaven(), nullptr) << "Torhaven lives through the fight";
        EXPECT_GT(torhaven()->getVital(), 0);
        EXPECT_GT(script.pressSlashes(), 0);
        EXPECT_GT(script.restingJumps(), 0);
        EXPECT_GE(record().removedFrame(), record().frameOf(cEventBase::kBossDeathDemoDone));
    }
};

TEST_F(cBs02RoomFightTest, TorhavenBeatsBossTwoByInputAloneAndTheKeptFrameShowsTheRondoRing)
{
    cBs02Script script;
    keepFrameWhen(&cBs02Script::isRondoRingCircling, "boss2-fight",
                  [this] { return std::vector<cShownWorks::cShown>{{"boss 2", findBoss<cBs02>()}}; });
    ASSERT_TRUE(fight(script, kBs02FightLimit));

    EXPECT_EQ(record().stateValues(), (std::vector<int32_t>{1, 4, 5, 6, 7, 8, 9, 10, 11}))
        << record().traceText();
    EXPECT_EQ(script.vitalAtStart(), 140);
    EXPECT_EQ(script.rondoShells(), 8);
    EXPECT_EQ(script.shockWaves(), 0);
    expectWon(script);

    // The kept frame: taken while the ring circled the boss, read back from its file.
    ASSERT_FALSE(keptFile().empty());
    ASSERT_TRUE(keptPicture().has_value()) << keptFile();
    EXPECT_GT(keptPicture()->width, 0);
    EXPECT_GT(keptPicture()->middleLitShare(), 0.2) << "the picture is not black";
}

class cBs02HardRoomFightTest : public cBs02RoomFightTest
{
protected:
    int32_t gameType() override { return 1; }
};

TEST_F(cBs02HardRoomFightTest, InGameTypeOneTheBossIsTougherAndItsSoulDoesNotLeave)
{
    cBs02Script script;
    ASSERT_TRUE(fight(script, kBs02HardFightLimit));

    // The boss writes 9, 10 (no soul-out scene in this game type) and 11 within one frame.
    EXPECT_EQ(record().stateValues(), (std::vector<int32_t>{1, 4, 5, 6, 7, 8, 11})) << record().traceText();
    EXPECT_EQ(cBossResponder::current()->soulOuts, 0);
    EXPECT_EQ(script.vitalAtStart(), 180);
    EXPECT_EQ(script.rondoShells(), 12);
    EXPECT_GT(script.shockWaves(), 0);
    expectWon(script);
}

/// Boss 2 as stage 2's road meets it: kept short by the boss keeper; a stand-in player on the floor.
class cBs02KeeperTest : public cBossRoom
{
protected:
    cBossSetup bossRoom() override
    {
        cBossSetup setup = bs02StageRoom(cBossKeeper::keep(cWeakBossTwo::boss()));
        setup.playerX = kBs02FightPlayerX;
        return setup;
    }
    void editRoom(cRoom& room) override { bs02ThickenTheWall(room); }
    void beforeStart() override { cWeakBossTwo::setVital(3); }
    void afterStop() override { cWeakBossTwo::setVital(3); }

    cBs02* boss() { return findBoss<cBs02>(); }
};

TEST_F(cBs02KeeperTest, TheKeepersBlowFromAPlayerShotEndsTheFightThroughTheBosssOwnDefeat)
{
    constexpr int32_t kAfter = 60;
    cWeakBossTwo::setFinishAfter(kAfter);
    ASSERT_TRUE(runToState(cEventBase::kBossFight, 1500));
    const int32_t fightFrame = frame();
    EXPECT_EQ(boss()->getVital(), 3);
    EXPECT_EQ(boss()->getMaxVital(), 140) << "the boss's own vital stays its maximum";
    EXPECT_TRUE(cWeakBossTwo::lowered());
    testing::internal::CaptureStderr();
    ASSERT_TRUE(runUntil([&] { return boss() == nullptr || boss()->isDyingFlag(); }, kAfter + 10));
    EXPECT_GE(frame() - fightFrame, kAfter);
    EXPECT_GE(cWeakBossTwo::blows(), 1);
    ASSERT_TRUE(runUntil([&] { return boss() == nullptr; }, 3000));
    // The finale rises out through the room's ceiling on the screen and dashes into its east wall at the
    // screen's edge, as every won fight does: nothing to say.
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("boss 2"), std::string::npos) << said;
    EXPECT_EQ(said.find("cBs02"), std::string::npos) << said;
    const std::vector<std::string> states = mJournal.texts("state");
    const auto fight = std::find(states.begin(), states.end(), std::to_string(cEventBase::kBossFight));
    EXPECT_EQ(std::vector<std::string>(fight, states.end()),
              (std::vector<std::string>{"5", "6", "7", "8", "9", "10", "11"}));
}
} // namespace
