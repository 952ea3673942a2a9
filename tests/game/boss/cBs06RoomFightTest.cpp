// Boss 6's whole fight in a room shaped as stage 6's boss room: the real boss with its parasols, needle ball,
// crimson drops, blood rain and storm against the real Torhaven, played by boss 6's fight script by input alone
// (sheltering under the parasols from the rain), in game types 0 and 1; one frame of the blood rain kept.

#include "game/boss/boss06/cBs06.h"
#include "game/event/cEventBase.h"
#include "game/framework/cGameData.h"
#include "game/player/cPlBase.h"
#include "tests/game/boss/cBs06RoomFixture.h"
#include "tests/game/support/cBs06FightScript.h"
#include "tests/game/support/cRoomFight.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
/// Where the boss road's walk leaves Torhaven: on the floor east of the boss.
constexpr float kBs06FightPlayerX = 300.0f;
/// Frames a whole fight may take, from the intro to the boss's removal: the recorded runs (5,489 frames in
/// game type 0, 7,283 in game type 1) with a margin.
constexpr int32_t kBs06FightLimit = 6100;
constexpr int32_t kBs06HardFightLimit = 8000;

class cBs06RoomFightTest : public cRoomFight
{
protected:
    virtual int32_t gameType() { return 0; }

    cFightSetup fightSetup() override
    {
        cFightSetup setup;
        setup.room = bs06StageRoom();
        setup.playerX = kBs06FightPlayerX;
        setup.gameType = gameType();
        // The casual style (a hit takes 1 off, no knock-back) alone: in the veteran style each needle or
        // crimson drop that gets through takes 2 or 3 of his 12, and the script's Torhaven fell at the fifth,
        // the boss at 8 of its 80 (the measured run).
        setup.mode = cGameData::kModeCasual;
        return setup;
    }
    void editRoom(cRoom& room) override { bs06Walls(room); }

    /// What every won fight shows: Torhaven alive, the boss's own states, the rain waited out under a parasol.
    void expectWon(const cBs06Script& script)
    {
        EXPECT_EQ(record().stateValues(), (std::vector<int32_t>{1, 4, 5, 6, 7, 8})) << record().traceText();
        ASSERT_NE(torhaven(), nullptr) << "Torhaven lives through the fight";
        EXPECT_GT(torhaven()->getVital(), 0);
        EXPECT_GT(script.slashes(), 0);
        EXPECT_GT(script.rainFrames(), 0) << "the fight lasts into the blood rain";
        EXPECT_GT(script.shelteredFrames(), script.rainFrames() / 2) << "he shelters under the parasols";
        EXPECT_GE(record().removedFrame(), record().frameOf(cEventBase::kBossDefeatHandled));
    }
};

/// Whether the rain has reached the floor: the frame to keep.
bool bs06RainOnFloor()
{
    const cBs06* boss = cBs06Script::findBoss();
    return boss != nullptr && cBs06Script::isRainFalling() &&
           const_cast<cBs06*>(boss)->getStatusA().has(cBs06Status::kRainOnFloor);
}

TEST_F(cBs06RoomFightTest, TorhavenBeatsBossSixByInputAloneShelteringFromTheRainAndTheKeptFrameShowsIt)
{
    cBs06Script script;
    keepFrameWhen(&bs06RainOnFloor, "boss6-fight",
                  [this] { return std::vector<cShownWorks::cShown>{{"boss 6", findBoss<cBs06>()}}; });
    ASSERT_TRUE(fight(script, kBs06FightLimit));
    EXPECT_EQ(script.vitalAtStart(), 80);
    expectWon(script);

    ASSERT_FALSE(keptFile().empty());
    ASSERT_TRUE(keptPicture().has_value()) << keptFile();
    EXPECT_GT(keptPicture()->width, 0);
    EXPECT_GT(keptPicture()->middleLitShare(), 0.2) << "the picture is not black";
}

class cBs06HardRoomFightTest : public cBs06RoomFightTest
{
protected:
    int32_t gameType() override { return 1; }
};

TEST_F(cBs06HardRoomFightTest, TorhavenBeatsTheHarderBossSixToo)
{
    cBs06Script script;
    ASSERT_TRUE(fight(script, kBs06HardFightLimit));
    EXPECT_EQ(script.vitalAtStart(), 125);
    expectWon(script);
}
} // namespace
