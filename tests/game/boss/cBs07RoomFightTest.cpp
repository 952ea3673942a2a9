// Boss 7's whole fight in a room shaped as stage 7's boss rooms: the real boss, its blocks, markers and shots
// against the real Torhaven, played by boss 7's fight script by input alone, in game types 0 and 1; its kept
// frame (docs/screenshots/boss7-fight.png) shows the safe spot's marker after a room break.

#include "game/boss/boss07/cBs07.h"
#include "game/event/cEventBase.h"
#include "game/framework/cGameData.h"
#include "game/player/cPlBase.h"
#include "tests/game/boss/cBs07Room.h"
#include "tests/game/support/cBs07FightScript.h"
#include "tests/game/support/cRoomFight.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace
{
/// Stage 7's boss rooms (17, 14) and (18, 14), from x 6800 and y 3360 of the stage: 50 chips wide, walls two
/// chips thick at either end (their faces at x 32 and 768), the floor's top at y 48, the ceiling's underside
/// at y 208, and the east room's west column hanging from the ceiling down to y 96 (its face at x 416). The
/// camera stands where the stage's camera stands over the east room, a camera area of its own ((7400, 3480)
/// in the stage), so the screen spans x 400-800 and y 0-240, a wall in reach on either side.
constexpr int32_t kBs07FightWidth = 50;
constexpr int32_t kBs07FightWallThickness = 2;
/// The hanging column: its chip column and its rows, counted from the top.
constexpr int32_t kBs07FightColumn = 25;
constexpr int32_t kBs07FightColumnTop = 2;
constexpr int32_t kBs07FightColumnBottom = 8;
constexpr float kBs07FightCameraX = 600.0f;
constexpr float kBs07FightCameraY = 120.0f;
/// The boss placed near the rooms' top at the camera's x; the player where the boss road's walk leaves him,
/// 96 into the east room.
constexpr float kBs07FightPlaceX = 600.0f;
constexpr float kBs07FightPlaceY = 176.0f;
constexpr float kBs07FightPlayerX = 496.0f;
constexpr float kBs07FightFloorTop = 48.0f;
/// Frames a whole fight may take, from the intro to the boss's removal: the recorded runs (5,470 frames in
/// game type 0, 8,582 in game type 1) with a margin.
constexpr int32_t kBs07FightLimit = 6000;
constexpr int32_t kBs07HardFightLimit = 9500;

/// The large marker shows the safe spot after a break, the boss over it, and Torhaven has stepped off its
/// block to the floor.
bool bs07SafeSpotShownTorhavenOff()
{
    cPlBase* p = cFightMoves::player();
    return cBs07Script::isSafeSpotMarked() && p != nullptr && p->getPos().y <= kBs07FightFloorTop + 0.5f;
}

cBossRoom::cBossSetup bs07StageRoom(const IceSetObjInfo& row)
{
    cBossRoom::cBossSetup setup;
    setup.row = row;
    cBs07Room::fill(setup);
    setup.placeX = kBs07FightPlaceX;
    setup.placeY = kBs07FightPlaceY;
    setup.cameraX = kBs07FightCameraX;
    setup.cameraY = kBs07FightCameraY;
    // The common effects: guard flashes.
    setup.moreSprites = {"EffCmm.osb"};
    setup.layout.width = kBs07FightWidth;
    setup.layout.height = 15;
    setup.layout.floorRows = 3;
    setup.layout.ceilingRows = 2;
    setup.motionNames.assign(std::begin(cBs07::kMotionNames), std::end(cBs07::kMotionNames));
    return setup;
}

class cBs07RoomFightTest : public cRoomFight
{
protected:
    virtual int32_t gameType() { return 0; }
    /// The casual style: a hit takes 1 off and knocks him nowhere.
    virtual int32_t style() { return cGameData::kModeCasual; }

    cFightSetup fightSetup() override
    {
        cFightSetup setup;
        setup.room = bs07StageRoom(cBs07::typeRow());
        setup.playerX = kBs07FightPlayerX;
        setup.gameType = gameType();
        setup.mode = style();
        return setup;
    }
    /// The walls' second chips and the hanging column; the map drawn behind the boss, its blocks and its
    /// shots.
    void editRoom(cRoom& room) override
    {
        room.mapBehind = true;
        for (int32_t row = kBs07FightColumnTop; row <= kBs07FightColumnBottom; ++row)
        {
            room.rows[static_cast<size_t>(row)][static_cast<size_t>(kBs07FightColumn)] = '#';
        }
        for (std::string& row : room.rows)
        {
            for (int32_t i = 0; i < kBs07FightWallThickness; ++i)
            {
                row[static_cast<size_t>(i)] = '#';
                row[static_cast<size_t>(kBs07FightWidth - 1 - i)] = '#';
            }
        }
    }

    /// What every won fight shows: Torhaven alive, on the safe spot's block through every room break, the
    /// final one included, the boss's states from the intro to its removal, and the boss hurt by slashes
    /// alone. The final break's centre block stands 48 over the floor, out of a jump's reach (33) from
    /// there, but 32 over the blocks beside the middle one, which stand until that break begins.
    void expectWon(const cBs07Script& script)
    {
        ASSERT_NE(torhaven(), nullptr) << "Torhaven lives through the fight";
        EXPECT_GT(torhaven()->getVital(), 0);
        EXPECT_GE(script.breaks(), 2) << record().traceText();
        EXPECT_EQ(script.safeBreaks(), script.breaks()) << record().traceText();
        EXPECT_EQ(script.finalBreaks(), 1);
        EXPECT_EQ(script.safeFinalBreaks(), 1) << record().traceText();
        EXPECT_GT(script.slashes(), 0);
        EXPECT_GT(record().lifeLost(), 0) << "the boss fights back";
        EXPECT_EQ(record().stateValues(), (std::vector<int32_t>{1, 4, 5, 6, 7, 8, 9, 11}))
            << record().traceText();
        EXPECT_GE(record().removedFrame(), record().frameOf(cEventBase::kBossDeathDemoDone));
    }
};

TEST_F(cBs07RoomFightTest, TorhavenBeatsBossSevenByInputAloneStandingSafeInEveryBreak)
{
    cBs07Script script;
    keepFrameWhen(&bs07SafeSpotShownTorhavenOff, "boss7-fight",
                  [this] { return std::vector<cShownWorks::cShown>{{"boss 7", findBoss<cBs07>()}}; });
    ASSERT_TRUE(fight(script, kBs07FightLimit));

    EXPECT_EQ(script.vitalAtStart(), 150);
    EXPECT_EQ(script.needles(), 2);
    expectWon(script);

    // The kept frame: the boss over the safe spot's large marker after a break, read back from its file.
    ASSERT_FALSE(keptFile().empty());
    ASSERT_TRUE(keptPicture().has_value()) << keptFile();
    EXPECT_GT(keptPicture()->width, 0);
    EXPECT_GT(keptPicture()->middleLitShare(), 0.2) << "the picture is not black";
}

class cBs07HardRoomFightTest : public cBs07RoomFightTest
{
protected:
    int32_t gameType() override { return 1; }
};

TEST_F(cBs07HardRoomFightTest, InGameTypeOneTheBossHasTwoHundredVitalAndThrowsThreeNeedles)
{
    cBs07Script script;
    ASSERT_TRUE(fight(script, kBs07HardFightLimit));
    EXPECT_EQ(script.vitalAtStart(), 200);
    EXPECT_EQ(script.needles(), 3);
    EXPECT_GT(script.needleSlashes(), 0);
    expectWon(script);
}

/// The veteran style: every hit takes its full damage and knocks him back.
class cBs07VeteranRoomFightTest : public cBs07RoomFightTest
{
protected:
    int32_t style() override { return 0; }
};

TEST_F(cBs07VeteranRoomFightTest, TorhavenBeatsBossSevenTakingItsFullHits)
{
    cBs07Script script;
    ASSERT_TRUE(fight(script, kBs07FightLimit)) << record().traceText();
    EXPECT_EQ(script.vitalAtStart(), 150);
    expectWon(script);
    EXPECT_GT(record().largestLoss(), 1) << "a hit takes more than 1 off" << record().traceText();
}
} // namespace
