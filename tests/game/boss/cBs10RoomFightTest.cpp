// Boss 10's fight in the final room's one screen: the real boss from its row, with its own controller,
// director and copies, against the player the director makes Corvia, the game's generator on its seeds.

#include "game/boss/boss10/cBs10.h"
#include "game/boss/boss10/cGmkBs10Control.h"
#include "game/event/cEventBase.h"
#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/sApplication.h"
#include "game/gimmick/cGmkBs10Copies.h"
#include "game/gimmick/cGmkBs10Ostric.h"
#include "game/gimmick/cGmkBs10Vekkel.h"
#include "game/player/cPlBase.h"
#include "game/player/cPlCorvia.h"
#include "game/player/cPlWork.h"
#include "tests/game/boss/cBs10RoomFixture.h"
#include "tests/game/support/cBs10FightScript.h"
#include "tests/game/support/cFightScript.h"
#include "tests/game/support/cRoomFight.h"
#include "tests/game/support/cStageRoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
/// The player starts right of the boss, which comes in left of the middle.
constexpr float kBs10FightPlayerX = cBs10Room::kCameraX + 100.0f;
/// Frames from the room's start to the fight (the intro and the entrance) with a margin.
constexpr int32_t kBs10OpeningLimit = 2000;
/// The whole fight from the room's start: the recorded run ends with the boss's removal at frame 16113.
constexpr int32_t kBs10FightLimit = 17500;

class cBs10RoomFightTest : public cRoomFight
{
protected:
    cFightSetup fightSetup() override
    {
        cFightSetup setup;
        setup.room = cBs10Room::setup(cBs10::typeRow());
        // The copies and the player the director makes Corvia.
        setup.room.moreSprites = {cPlCorvia::kSpriteSet, "PlOstric.osb", "PlVekkl.osb", "PlOstriccopy.osb"};
        setup.room.layout.sequences.push_back({cGmkBs10Control::kFadeSequence, '.', {{'.', 4}}});
        setup.playerX = kBs10FightPlayerX;
        setup.gameType = 0;
        setup.mode = cGameData::kModeCasual;
        return setup;
    }

    /// The room's map behind every work, as a stage's back layers are, so that the kept frame shows them.
    void editRoom(cRoom& room) override { room.mapBehind = true; }

    cBs10* bs10Boss() { return findBoss<cBs10>(); }
};

TEST_F(cBs10RoomFightTest, TheEntranceMakesThePlayerCorviaAndOpensTheFightWithInputFree)
{
    ASSERT_NE(bs10Boss(), nullptr);
    std::vector<int32_t> states;
    const auto opened = [&] {
        const int32_t state = cStageRoad::bossState();
        if (states.empty() || states.back() != state)
        {
            states.push_back(state);
        }
        return state == cEventBase::kBossFight && !cFightMoves::isInputLocked();
    };
    ASSERT_TRUE(runUntil(opened, kBs10OpeningLimit)) << "state " << cStageRoad::bossState();

    EXPECT_TRUE(std::find(states.begin(), states.end(), cEventBase::kBossIntro) != states.end());
    const cPlWork::Link player = cPlWork::getPlayerLink();
    ASSERT_NE(player.get(), nullptr);
    EXPECT_EQ(cPlWork::getCharacter(player), cGmkBs10Corvia::kCharacter);
    EXPECT_NE(player->controlFlags & cPlBase::kControlNoChange, 0u) << "no change of character in this room";
    EXPECT_TRUE(cPlWork::isVisible(player));
    ASSERT_NE(torhaven(), nullptr);
    EXPECT_GT(torhaven()->getVital(), 0);
    cBs10* boss = bs10Boss();
    ASSERT_NE(boss, nullptr);
    EXPECT_NE(boss->getShotControl(), nullptr);
    auto* director = dynamic_cast<cGmkBs10Control*>(boss->getDirectorWork());
    ASSERT_NE(director, nullptr);
    EXPECT_NE(director->getOstric(), nullptr);
    EXPECT_NE(director->getVekkel(), nullptr);
}

/// Corvia, by input alone, brings the boss's vital to 0 without a hit taken (she ducks its dashes, clears its
/// spin jump, waits out the sickle on the wall's side, the fire behind the Ostric copy's sphere, the stone
/// hands on the Vekkel copy's bats) and in the reaper strikes the skull fires down, so that the chant is
/// released: the boss's states from the intro to the hand-over, the scene's speed back, the boss gone after
/// "sp_dead". One frame of the reaper is kept.
TEST_F(cBs10RoomFightTest, CorviaBringsTheBossDownAndStrikesTheSkullFiresSoTheChantIsReleased)
{
    cBs10Script script;
    keepFrameWhen(&cBs10Script::isReaperChanting, "boss10-fight",
                  [this] { return std::vector<cShownWorks::cShown>{{"boss 10", findBoss<cBs10>()}}; });
    ASSERT_TRUE(fight(script, kBs10FightLimit)) << record().traceText();

    EXPECT_EQ(script.vitalAtStart(), 150);
    EXPECT_GE(script.strikes(), 150 / 4);
    cPlBase* player = torhaven();
    ASSERT_NE(player, nullptr) << "Corvia lives through the fight";
    EXPECT_GT(player->getVital(), 0) << record().traceText();
    EXPECT_EQ(cPlWork::getCharacter(cPlWork::getPlayerLink()), cGmkBs10Corvia::kCharacter);

    EXPECT_TRUE(script.chantReleased()) << record().traceText();
    EXPECT_FALSE(script.chantBroken()) << record().traceText();
    EXPECT_GT(script.skullFiresDown(), 0);
    // The boss's and the director's states, and the responder's answer to 11.
    EXPECT_EQ(record().stateValues(), (std::vector<int32_t>{1, 4, 5, 7, 8, 9, 11, 12})) << record().traceText();
    EXPECT_GE(record().removedFrame(), record().frameOf(cEventBase::kBossDeathDemoDone));
    EXPECT_FLOAT_EQ(sApplication::instance()->getCurrentScene()->getOwnTimeScale(), 1.0f);

    // The kept frame: the skulls over the room and the copy's circles, read back from its file.
    ASSERT_FALSE(keptFile().empty());
    ASSERT_TRUE(keptPicture().has_value()) << keptFile();
    EXPECT_GT(keptPicture()->width, 0);
    EXPECT_GT(keptPicture()->middleLitShare(), 0.2) << "the picture is not black";
}
} // namespace
