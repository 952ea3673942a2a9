// The whole program in the first stage, to its end and back: the pause and play on, a fall into the upper
// corridor's pit with the defeated screen and the restart at the respawn point, the take-over by the second
// member of a two-member party, and with one life left the game over with its three choices. Each road
// starts from a first start with slot 0's file taken from the data set's save files, continued through the
// title and the save selection; slot 0's file is read back at every save on the way.

#include "game/event/cEvent01.h"

#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/sApplication.h"
#include "game/framework/sGameManager.h"
#include "game/hud/cHudPlayerDead.h"
#include "game/hud/cHudStart.h"
#include "game/player/cPlBase.h"
#include "game/scene/cSceneGameOver.h"
#include "game/scene/cScenePauseMenu.h"
#include "game/scene/cSceneStage.h"
#include "game/scene/cSceneStartup.h"
#include "tests/game/support/cRoadRunner.h"
#include "tests/game/support/cStageOneRoad.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace cStageOneRoad;

constexpr int32_t kDeathRoadFrames = 8000;
/// Over the middle of the pit in the upper corridor's column 7, above its floor.
constexpr float kPitX = 3000.0f;
constexpr float kAbovePitY = 1800.0f;
/// The corridor's second checkpoint stands at x 1900: the walk past it starts and ends here.
constexpr float kBeforeCheckpointX = 1700.0f;
constexpr float kPastCheckpointX = 2000.0f;
constexpr float kDeathFloorY = 1712.0f;

/// The player is put a little before the corridor's second checkpoint and walks past it, then is put over
/// the pit and falls in.
void fallIntoThePit(cRoadRunner& road)
{
    road.call([] { stagePlayer()->setPos({kBeforeCheckpointX, kDeathFloorY + 8.0f, 0.0f}); });
    road.waitFrames(30);
    road.hold(kRight);
    road.waitUntil([] { return stagePlayer() != nullptr && stagePlayer()->getPos().x >= kPastCheckpointX; }, 600);
    road.release(kRight);
    road.waitFrames(5);
    road.call([] { stagePlayer()->setPos({kPitX, kAbovePitY, 0.0f}); });
    road.waitUntil([] { return stageOne() != nullptr && stageOne()->isDeathFlowRunning(); }, 200);
}

/// What the death flow showed until the stage is in play again.
struct cAfterDeath
{
    bool defeatedScreen = false;
    bool banner = false;
    bool invincible = false;
};

void untilPlayingAgain(cRoadRunner& road, cAfterDeath& seen)
{
    road.waitUntil(
        [&seen]
        {
            seen.defeatedScreen = seen.defeatedScreen || layerHolds<cHudPlayerDead>(cHudPlayerDead::kSceneLayer);
            seen.banner = seen.banner || layerHolds<cHudStart>(cHudStart::kSceneLayer);
            seen.invincible = seen.invincible || (stagePlayer() != nullptr && stagePlayer()->invincibleTimer > 0.0f);
            return !stageOne()->isDeathFlowRunning() && isPlaying();
        },
        1500);
}

/// From the one-life save to the game over's menu taking input.
void toTheGameOver(cRoadRunner& road, cSaveWatch& saves)
{
    continueFrom(road, saves, kOneLifeSave, {1, 0, 0, 1, false});
    fallIntoThePit(road);
    road.waitForScene(cSceneGameOver::kSceneId, 600);
    road.waitFrames(kMenuUp);
}

cRoadRunner::cOptions options()
{
    cRoadRunner::cOptions o;
    o.frameLimit = kDeathRoadFrames;
    return o;
}
} // namespace

TEST(cEvent01DeathRoad, PauseAndPlayOnThenAFallIntoThePitShowsTheDefeatedScreenAndRestartsAtTheRespawnPoint)
{
    const cTestCharacters characters;
    cRoadRunner road;
    cSaveWatch saves(road);
    continueFrom(road, saves, kCasualSave, {255, 1, 0, 1, false});
    press(road, kStart);
    road.waitForScene(cScenePauseMenu::kSceneId);
    road.waitFrames(kMenuUp);
    road.shoot();
    road.waitFrames(3);
    press(road, kCancel);
    road.waitForScene(cSceneStage::kSceneId);
    bool resumed = false;
    road.waitUntil(
        [&]
        {
            const cScene* scene = sApplication::instance()->getCurrentScene();
            resumed = scene != nullptr && !scene->getContext().isInputLock() && sGameManager::instance()->isCounting();
            return resumed;
        },
        60);

    fallIntoThePit(road);
    cAfterDeath seen;
    untilPlayingAgain(road, seen);
    IceVector3 at;
    IceVector3 respawn;
    uint8_t priority = 0;
    int32_t lives = 0;
    road.call(
        [&]
        {
            at = stagePlayer()->getPos();
            respawn = stageOne()->getRespawnPos();
            priority = stageOne()->getRespawnPriority();
            lives = sGameManager::instance()->getLives();
        });
    road.shoot();
    road.waitFrames(2);

    ASSERT_TRUE(road.run(options()));
    saves.verify();
    EXPECT_TRUE(resumed);
    EXPECT_TRUE(seen.defeatedScreen);
    EXPECT_FALSE(seen.banner) << "a stage built again after a death shows no banner";
    EXPECT_EQ(lives, cGameData::kUnlimitedLives) << "the casual style loses no life";
    ASSERT_NE(priority, 0) << "the checkpoint walked past is the respawn point";
    EXPECT_NEAR(at.x, respawn.x, 1.0f);
    EXPECT_NE(road.findShot(cSceneStage::kSceneId), nullptr);
    // The menu's own pictures over stage 1 are kept for a person to look at.
    for (const cRoadRunner::cShot& shot : road.shots())
    {
        if (shot.sceneId == cScenePauseMenu::kSceneId)
        {
            (void)shot.keepFor("death-road-pause");
        }
    }
}

TEST(cEvent01DeathRoad, ASecondMemberTakesOverWithoutBannerAndStartsInvincible)
{
    const cTestCharacters characters;
    cRoadRunner road;
    cSaveWatch saves(road);
    continueFrom(road, saves, kTwoMembersSave, {4, 0, 0, 1, true});
    fallIntoThePit(road);
    cAfterDeath seen;
    untilPlayingAgain(road, seen);
    int32_t member = -1;
    int32_t lives = 0;
    road.call(
        [&]
        {
            member = sGameManager::instance()->getGameData()->getCurrentMember();
            lives = sGameManager::instance()->getLives();
        });
    road.waitFrames(2);

    ASSERT_TRUE(road.run(options()));
    saves.verify();
    EXPECT_EQ(member, 1);
    EXPECT_EQ(lives, 4) << "the party lives on: no life is lost";
    EXPECT_FALSE(seen.defeatedScreen);
    EXPECT_FALSE(seen.banner);
    EXPECT_TRUE(seen.invincible);
}

TEST(cEvent01DeathRoad, TheLastLifeEndsInTheGameOverWhoseContinueStartsTheStageAgainWithFourLives)
{
    const cTestCharacters characters;
    cRoadRunner road;
    road.photograph(cSceneGameOver::kSceneId);
    cSaveWatch saves(road);
    toTheGameOver(road, saves);
    press(road, kDecide);
    road.waitForScene(cSceneStage::kSceneId);
    road.waitUntil(&isPlaying, 1500);
    int32_t lives = 0;
    road.call([&] { lives = sGameManager::instance()->getLives(); });

    ASSERT_TRUE(road.run(options()));
    saves.verify();
    EXPECT_EQ(lives, 4);
    EXPECT_NE(road.findShot(cSceneGameOver::kSceneId), nullptr);
}

TEST(cEvent01DeathRoad, AStyleChangeContinuesInTheCasualStyle)
{
    const cTestCharacters characters;
    cRoadRunner road;
    cSaveWatch saves(road);
    toTheGameOver(road, saves);
    press(road, kDown);
    press(road, kDecide, 40);
    press(road, kLeft);
    press(road, kDecide);
    road.waitForScene(cSceneStage::kSceneId);
    road.waitUntil(&isPlaying, 1500);
    int32_t mode = -1;
    int32_t lives = 0;
    road.call(
        [&]
        {
            mode = sGameManager::instance()->getGameData()->getMode();
            lives = sGameManager::instance()->getLives();
        });
    ASSERT_TRUE(road.run(options()));
    saves.verify();
    EXPECT_EQ(mode, cGameData::kModeCasual);
    EXPECT_EQ(lives, cGameData::kUnlimitedLives);
}

TEST(cEvent01DeathRoad, EndAtTheGameOverSavesAndReturnsToTheTitle)
{
    const cTestCharacters characters;
    cRoadRunner road;
    cSaveWatch saves(road);
    toTheGameOver(road, saves);
    press(road, kUp);
    press(road, kDecide);
    // A game over leaves the stock of a new start and no score.
    saves.checkNextSave(kNewVeteranSlot);
    road.waitForScene(cSceneStartup::kTitleSceneId, 600);
    ASSERT_TRUE(road.run(options()));
    saves.verify();
}
