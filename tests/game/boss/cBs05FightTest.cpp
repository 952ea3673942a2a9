// Boss 5's whole fight in a room shaped as stage 5's boss rooms, with the mast: the real boss and its shots
// against the real Torhaven, played by boss 5's fight script by input alone, in game types 0 and 1.

#include "tests/game/boss/cBs05RoomFixture.h"

#include "game/event/cEventBase.h"
#include "game/framework/cGameData.h"
#include "game/player/cPlBase.h"
#include "tests/game/support/cBs05FightScript.h"
#include "tests/game/support/cRoomFight.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/// Where Torhaven starts: where the drop down the stage's shaft leaves him, a little into the room.
constexpr float kBs05FightPlayerX = 6700.0f;
/// Frames a whole fight may take, from the intro to the boss's removal: the recorded runs (7,197 frames in
/// game type 0, 10,375 in game type 1) with a margin.
constexpr int32_t kBs05FightLimit = 8500;
constexpr int32_t kBs05HardFightLimit = 12000;

class cBs05FightTest : public cRoomFight
{
protected:
    virtual int32_t gameType() { return 0; }
    /// The casual style: a hit takes 1 off and knocks him nowhere.
    virtual int32_t style() { return cGameData::kModeCasual; }

    cFightSetup fightSetup() override
    {
        cFightSetup setup;
        setup.room = cBs05Room::setup(cBs05::typeRow());
        setup.playerX = kBs05FightPlayerX;
        setup.gameType = gameType();
        setup.mode = style();
        return setup;
    }
    /// The map drawn behind the boss, its shots and the storm, as the stage draws its boss rooms.
    void editRoom(cRoom& room) override
    {
        cBs05Room::edit(room);
        room.mapBehind = true;
    }

    void expectWon(const cBs05Script& script)
    {
        EXPECT_EQ(record().stateValues(), (std::vector<int32_t>{1, 2, 3, 4, 5, 2, 3, 6, 7, 8, 9, 11}))
            << record().traceText();
        EXPECT_GT(record().lifeLost(), 0) << "the boss fights back";
        ASSERT_NE(torhaven(), nullptr) << "Torhaven lives through the fight";
        EXPECT_GT(torhaven()->getVital(), 0);
        EXPECT_GT(script.strikes(), 0);
        EXPECT_GE(record().removedFrame(), record().frameOf(cEventBase::kBossDeathDemoDone));
    }
};

TEST_F(cBs05FightTest, TorhavenBeatsBossFiveByInputAloneAndTheKeptFrameShowsTheTornadoStorm)
{
    cBs05Script script(cBs05Room::kFloorTop);
    keepFrameWhen(&cBs05Script::isTornadoStormBlowing, "boss5-fight",
                  [this] { return std::vector<cShownWorks::cShown>{{"boss 5", findBoss<cBs05>()}}; });
    ASSERT_TRUE(fight(script, kBs05FightLimit)) << record().traceText();
    EXPECT_EQ(script.vitalAtStart(), 80);
    expectWon(script);
    EXPECT_GT(script.tornados(), 0);
    ASSERT_FALSE(keptFile().empty());
    ASSERT_TRUE(keptPicture().has_value()) << keptFile();
    EXPECT_GT(keptPicture()->middleLitShare(), 0.2) << "the picture is not black";
}

class cBs05HardFightTest : public cBs05FightTest
{
protected:
    int32_t gameType() override { return 1; }
};

TEST_F(cBs05HardFightTest, InGameTypeOneTheBossIsTougher)
{
    cBs05Script script(cBs05Room::kFloorTop);
    ASSERT_TRUE(fight(script, kBs05HardFightLimit)) << record().traceText();
    EXPECT_EQ(script.vitalAtStart(), 120);
    expectWon(script);
}

/// The veteran style: every hit takes its full damage and knocks him back.
class cBs05VeteranFightTest : public cBs05FightTest
{
protected:
    int32_t style() override { return 0; }
};

TEST_F(cBs05VeteranFightTest, TorhavenBeatsBossFiveTakingItsFullHits)
{
    cBs05Script script(cBs05Room::kFloorTop);
    ASSERT_TRUE(fight(script, kBs05FightLimit)) << record().traceText();
    EXPECT_EQ(script.vitalAtStart(), 80);
    expectWon(script);
    EXPECT_GT(record().largestLoss(), 1) << "a hit takes more than 1 off" << record().traceText();
}
} // namespace
