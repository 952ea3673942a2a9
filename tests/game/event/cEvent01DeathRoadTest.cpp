// The whole program in the first stage, to its end and back: the pause and play on, a fall into the upper
// corridor's pit with the defeated screen and the restart at the respawn point, the take-over by the second
// member of a two-member party, and with one life left the game over with its three choices. Each road
// starts from a first start and the title, where the game is set up as a loaded save would leave it.

#include "game/event/cEvent01.h"

#include "game/framework/cGameData.h"
#include "game/framework/cSaveFile.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/hud/cHudPlayerDead.h"
#include "game/hud/cHudStart.h"
#include "game/player/cPlBase.h"
#include "game/scene/cSceneAutoSave.h"
#include "game/scene/cSceneGameOver.h"
#include "game/scene/cSceneParams.h"
#include "game/scene/cScenePauseMenu.h"
#include "game/scene/cSceneStage.h"
#include "game/scene/cSceneStartup.h"
#include "tests/game/support/cRoadRunner.h"
#include "tests/game/support/cTestCharacter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kStageMapSceneId = 8;
constexpr int32_t kLeft = 0;
constexpr int32_t kUp = 2;
constexpr int32_t kDown = 3;
constexpr int32_t kStart = 8;
constexpr int32_t kDecide = 10;
constexpr int32_t kCancel = 11;
constexpr int32_t kRoadFrameLimit = 8000;
/// Frames a menu takes to come up and read input, with room to spare.
constexpr int32_t kMenuUp = 120;
/// Over the middle of the pit in the upper corridor's column 7, above its floor.
constexpr float kPitX = 3000.0f;
constexpr float kAbovePitY = 1800.0f;
/// The corridor's second checkpoint stands at x 1900: the walk past it starts and ends here.
constexpr float kBeforeCheckpointX = 1700.0f;
constexpr float kPastCheckpointX = 2000.0f;
constexpr int32_t kRight = 1;
constexpr float kFloorY = 1712.0f;

cEvent01* stageOne()
{
    const sApplication* app = sApplication::instance();
    const cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr;
    return scene != nullptr ? dynamic_cast<cEvent01*>(scene->getStageEvent()) : nullptr;
}

cPlBase* stagePlayer()
{
    const cEvent01* event = stageOne();
    return event != nullptr ? dynamic_cast<cPlBase*>(event->getPlayer()) : nullptr;
}

bool isPlaying()
{
    const cEvent01* event = stageOne();
    return event != nullptr && event->getPhase() == cEvent01::kPhasePlay &&
           event->getStageState() == cEventBase::kStagePlay && stagePlayer() != nullptr;
}

/// Whether a work of class W stands directly under scene task layer `layer` of the running scene.
template <class W> bool layerHolds(int32_t layer)
{
    const sApplication* app = sApplication::instance();
    const cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr;
    if (scene == nullptr || scene->getContext().getLayer(layer) == nullptr)
    {
        return false;
    }
    for (const auto& child : scene->getContext().getLayer(layer)->getChildren())
    {
        if (dynamic_cast<W*>(child.get()) != nullptr)
        {
            return true;
        }
    }
    return false;
}

/// Slot 0's file as the last save left it; `ok` false when it is missing or does not load.
bool readSlotZero(const std::string& folder, cGameData& record)
{
    std::ifstream in(folder + "/GameData00.bin", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> body;
    uint32_t version = 0;
    return cSaveFile::check(cSaveFile::kGame, bytes, body, version) == cSaveFile::kResultOk &&
           record.readSaveImage(body);
}

/// Until the test's own player factory is given back.
struct cTestCharacters
{
    cTestCharacters() { cEventBase::setPlayerFactory(&cTestCharacter::create); }
    ~cTestCharacters() { cEventBase::setPlayerFactory(nullptr); }
};

/// The play-through a road starts from.
struct cStart
{
    int32_t members = 1;
    uint8_t lives = 4;
    int32_t mode = 0;
};

/// From a first start to stage 1 in play: at the title the record of slot 0 is made as a loaded save would
/// have it and the stage map and the stage are opened over the title, as the save selection leaves them.
void reachStageOne(cRoadRunner& road, const cStart& start)
{
    road.passFirstStart();
    road.waitForScene(cSceneStartup::kTitleSceneId, 400);
    road.call(
        [start]
        {
            sDataManager* data = sDataManager::instance();
            data->getSystemData()->setCurrentSlot(0);
            cGameData* record = data->getGameData(0);
            record->startNewGame(0, start.mode);
            record->setFlag(cEvent01::kFlagOpeningSeen);
            for (int32_t m = 1; m < start.members; ++m)
            {
                record->setFlag(cGameData::kFlagFirstMember + m - 1);
            }
            record->setLives(start.lives);
            sGameManager::instance()->setGameData(record);
            cSceneManager* manager = sApplication::instance()->getMainSceneManager();
            (void)manager->push(kStageMapSceneId,
                                new cSceneTwirightRegretParams(1, cSceneTwirightRegretParams::kNoStage), true,
                                false);
            (void)manager->push(cSceneStage::kSceneId, cSceneStageParams::forStory(1), true, false);
        });
    road.waitForScene(cSceneStage::kSceneId);
    road.waitUntil(&isPlaying, 1500);
}

/// The player is put a little before the corridor's second checkpoint and walks past it, then is put over
/// the pit and falls in.
void fallIntoThePit(cRoadRunner& road)
{
    road.call([] { stagePlayer()->setPos({kBeforeCheckpointX, kFloorY + 8.0f, 0.0f}); });
    road.waitFrames(30);
    road.hold(kRight);
    road.waitUntil([] { return stagePlayer() != nullptr && stagePlayer()->getPos().x >= kPastCheckpointX; }, 600);
    road.release(kRight);
    road.waitFrames(5);
    road.call([] { stagePlayer()->setPos({kPitX, kAbovePitY, 0.0f}); });
    road.waitUntil([] { return stageOne() != nullptr && stageOne()->isDeathFlowRunning(); }, 200);
}

void press(cRoadRunner& road, int32_t button, int32_t frames = 3)
{
    road.press(button);
    road.waitFrames(frames);
}

cRoadRunner::cOptions options()
{
    cRoadRunner::cOptions o;
    o.frameLimit = kRoadFrameLimit;
    return o;
}
} // namespace

TEST(cEvent01DeathRoad, PauseAndPlayOnThenAFallIntoThePitShowsTheDefeatedScreenAndRestartsAtTheRespawnPoint)
{
    const cTestCharacters characters;
    cRoadRunner road;
    reachStageOne(road, {});
    press(road, kStart);
    road.waitForScene(cScenePauseMenu::kSceneId);
    road.waitFrames(kMenuUp);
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
    bool screenSeen = false;
    bool bannerAfterDeath = false;
    road.waitUntil(
        [&]
        {
            screenSeen = screenSeen || layerHolds<cHudPlayerDead>(cHudPlayerDead::kSceneLayer);
            bannerAfterDeath = bannerAfterDeath || layerHolds<cHudStart>(cHudStart::kSceneLayer);
            return screenSeen && !stageOne()->isDeathFlowRunning() && isPlaying();
        },
        1500);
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
    EXPECT_TRUE(resumed);
    EXPECT_TRUE(screenSeen);
    EXPECT_FALSE(bannerAfterDeath) << "a stage built again after a death shows no banner";
    EXPECT_EQ(lives, 3);
    ASSERT_NE(priority, 0) << "the checkpoint walked past is the respawn point";
    EXPECT_NEAR(at.x, respawn.x, 1.0f);
    EXPECT_NE(road.findShot(cSceneStage::kSceneId), nullptr);
}

TEST(cEvent01DeathRoad, ASecondMemberTakesOverWithoutBannerAndStartsInvincible)
{
    const cTestCharacters characters;
    cRoadRunner road;
    reachStageOne(road, {2, 4, 0});
    fallIntoThePit(road);
    bool screenSeen = false;
    bool bannerSeen = false;
    bool invincible = false;
    road.waitUntil(
        [&]
        {
            screenSeen = screenSeen || layerHolds<cHudPlayerDead>(cHudPlayerDead::kSceneLayer);
            bannerSeen = bannerSeen || layerHolds<cHudStart>(cHudStart::kSceneLayer);
            invincible = invincible || (stagePlayer() != nullptr && stagePlayer()->invincibleTimer > 0.0f);
            return !stageOne()->isDeathFlowRunning() && isPlaying();
        },
        1500);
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
    EXPECT_EQ(member, 1);
    EXPECT_EQ(lives, 4) << "the party lives on: no life is lost";
    EXPECT_FALSE(screenSeen);
    EXPECT_FALSE(bannerSeen);
    EXPECT_TRUE(invincible);
}

TEST(cEvent01DeathRoad, TheLastLifeEndsInTheGameOverWhoseContinueStartsTheStageAgainWithFourLives)
{
    const cTestCharacters characters;
    cRoadRunner road;
    reachStageOne(road, {1, 1, 0});
    fallIntoThePit(road);
    road.waitForScene(cSceneGameOver::kSceneId, 600);
    road.waitFrames(kMenuUp);
    press(road, kDecide);
    road.waitForScene(cSceneStage::kSceneId);
    road.waitUntil(&isPlaying, 1500);
    int32_t lives = 0;
    road.call([&] { lives = sGameManager::instance()->getLives(); });

    ASSERT_TRUE(road.run(options()));
    EXPECT_EQ(lives, 4);
    EXPECT_NE(road.findShot(cSceneGameOver::kSceneId), nullptr);
}

TEST(cEvent01DeathRoad, AStyleChangeContinuesInTheCasualStyleAndEndSavesAndLeavesForTheTitle)
{
    const cTestCharacters characters;
    cRoadRunner road;
    reachStageOne(road, {1, 1, 0});
    fallIntoThePit(road);
    road.waitForScene(cSceneGameOver::kSceneId, 600);
    road.waitFrames(kMenuUp);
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
    EXPECT_EQ(mode, cGameData::kModeCasual);
    EXPECT_EQ(lives, cGameData::kUnlimitedLives);
}

TEST(cEvent01DeathRoad, EndAtTheGameOverSavesAndReturnsToTheTitle)
{
    const cTestCharacters characters;
    cRoadRunner road;
    reachStageOne(road, {1, 1, 0});
    fallIntoThePit(road);
    road.waitForScene(cSceneGameOver::kSceneId, 600);
    road.waitFrames(kMenuUp);
    press(road, kUp);
    press(road, kDecide);
    road.waitForScene(cSceneAutoSave::kSceneId);
    road.waitForScene(cSceneStartup::kTitleSceneId, 600);
    ASSERT_TRUE(road.run(options()));
    cGameData saved;
    ASSERT_TRUE(readSlotZero(road.saveFolder(), saved));
    EXPECT_EQ(saved.getLives(), 4) << "a game over leaves the stock of a new start";
    EXPECT_EQ(saved.getScore(), 0u);
    EXPECT_EQ(saved.getMode(), 0);
}
