// The whole program in the first stage, to its end and back: the pause and play on, a fall into the upper
// corridor's pit with the defeated screen and the restart at the respawn point, the take-over by the second
// member of a two-member party, and with one life left the game over with its three choices. Each road
// starts from a first start with slot 0's file taken from the data set's save files, continued through the
// title and the save selection; slot 0's file is read back at every save on the way.

#include "game/event/cEvent01.h"

#include "game/framework/cGameData.h"
#include "game/framework/cSaveFile.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/sApplication.h"
#include "game/framework/sGameManager.h"
#include "game/hud/cHudPlayerDead.h"
#include "game/hud/cHudStart.h"
#include "game/player/cPlBase.h"
#include "game/scene/cSceneAutoSave.h"
#include "game/scene/cSceneGameOver.h"
#include "game/scene/cScenePauseMenu.h"
#include "game/scene/cSceneSaveSelect.h"
#include "game/scene/cSceneStage.h"
#include "game/scene/cSceneStartup.h"
#include "tests/game/support/cRoadRunner.h"
#include "tests/game/support/cTestCharacter.h"
#include "tools/datagen/lib/IceDataGen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kLeft = 0;
constexpr int32_t kRight = 1;
constexpr int32_t kUp = 2;
constexpr int32_t kDown = 3;
constexpr int32_t kStart = 8;
constexpr int32_t kDecide = 10;
constexpr int32_t kCancel = 11;
constexpr int32_t kRoadFrameLimit = 8000;
/// Frames a menu takes to come up and read input, with room to spare.
constexpr int32_t kMenuUp = 120;
/// Frames for the save selection or one of its pop-ups to settle before the next press.
constexpr int32_t kSettle = 40;
/// Over the middle of the pit in the upper corridor's column 7, above its floor.
constexpr float kPitX = 3000.0f;
constexpr float kAbovePitY = 1800.0f;
/// The corridor's second checkpoint stands at x 1900: the walk past it starts and ends here.
constexpr float kBeforeCheckpointX = 1700.0f;
constexpr float kPastCheckpointX = 2000.0f;
constexpr float kFloorY = 1712.0f;

/// The data set's save files the roads start from.
constexpr const char* kCasualSave = "Casual/GameData00.bin";
constexpr const char* kTwoMembersSave = "TwoMembers/GameData00.bin";
constexpr const char* kOneLifeSave = "OneLife/GameData00.bin";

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

int32_t topSceneId()
{
    const sApplication* app = sApplication::instance();
    const cSceneManager* manager = app != nullptr ? app->getMainSceneManager() : nullptr;
    return manager != nullptr ? manager->getTopId() : 0;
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

std::vector<uint8_t> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// Until the test's own player factory is given back.
struct cTestCharacters
{
    cTestCharacters() { cEventBase::setPlayerFactory(&cTestCharacter::create); }
    ~cTestCharacters() { cEventBase::setPlayerFactory(nullptr); }
};

/// Slot 0's play-through as a file holds it.
struct cSlot
{
    int32_t lives = -1;
    int32_t mode = -1;
    uint32_t score = 0;
    int32_t stage = -1;
    bool secondMember = false;

    bool operator==(const cSlot&) const = default;
};

std::ostream& operator<<(std::ostream& out, const cSlot& s)
{
    return out << "{lives " << s.lives << ", mode " << s.mode << ", score " << s.score << ", stage " << s.stage
               << ", second member " << s.secondMember << "}";
}

/// Slot 0's file read back at each save of a road: what every save left, against what the road expects of
/// it. The file as the data set stored it must come through the first start untouched.
class cSaveWatch
{
public:
    explicit cSaveWatch(cRoadRunner& road) : mRoad(road) {}

    /// Once the first start has made the set: slot 0's file is still the data set's.
    void checkKeptAtFirstStart(const char* save)
    {
        mRoad.call(
            [this, save]
            {
                const std::string stored = mRoad.dataFolder() + "/" + std::string(IceDataGen::kSaveFolder) + "/" + save;
                mKept = readBytes(mRoad.saveFolder() + "/GameData00.bin") == readBytes(stored);
            });
    }
    /// The next automatic save, once it has left the top: slot 0's file must read back as `expected`.
    void checkNextSave(const cSlot& expected, int32_t limit = cRoadRunner::kStepFrameLimit)
    {
        mRoad.waitForScene(cSceneAutoSave::kSceneId, limit);
        mRoad.waitUntil([] { return topSceneId() != cSceneAutoSave::kSceneId; });
        mRoad.call(
            [this, expected]
            {
                cSlot read;
                cGameData record;
                const std::vector<uint8_t> bytes = readBytes(mRoad.saveFolder() + "/GameData00.bin");
                std::vector<uint8_t> body;
                uint32_t version = 0;
                if (cSaveFile::check(cSaveFile::kGame, bytes, body, version) == cSaveFile::kResultOk &&
                    record.readSaveImage(body))
                {
                    read.lives = record.getLives();
                    read.mode = record.getMode();
                    read.score = record.getScore();
                    read.stage = record.getCurrentStage();
                    read.secondMember = record.isFlag(cGameData::kFlagFirstMember);
                }
                mSeen.push_back({expected, read});
            });
    }
    /// After the run: the file was kept at the first start, every save was read back as expected and no
    /// save went unchecked.
    void verify() const
    {
        EXPECT_TRUE(mKept) << "the first start keeps a play-through file that reads well";
        // The first start's own saves (the settings, the empty slots) come before the title.
        int32_t saves = 0;
        bool titleSeen = false;
        for (const cRoadRunner::cTopScene& top : mRoad.trace())
        {
            titleSeen = titleSeen || top.id == cSceneStartup::kTitleSceneId;
            saves += titleSeen && top.id == cSceneAutoSave::kSceneId ? 1 : 0;
        }
        EXPECT_EQ(static_cast<size_t>(saves), mSeen.size()) << "every save is read back: " << mRoad.traceText();
        for (size_t i = 0; i < mSeen.size(); ++i)
        {
            EXPECT_EQ(mSeen[i].second, mSeen[i].first) << "save " << i + 1;
        }
    }

private:
    cRoadRunner& mRoad;
    bool mKept = false;
    std::vector<std::pair<cSlot, cSlot>> mSeen;
};

void press(cRoadRunner& road, int32_t button, int32_t frames = 3)
{
    road.press(button);
    road.waitFrames(frames);
}

/// From a first start with slot 0's file taken from the data set's `save` to stage 1 in play: the title's
/// GAME_START, slot 0 continued in the style it was saved in (a save), the stage map's fly-over, the stage.
void continueFrom(cRoadRunner& road, cSaveWatch& saves, const char* save, const cSlot& stored)
{
    road.startWithSave(save);
    road.passFirstStart();
    road.waitForScene(cSceneStartup::kTitleSceneId, 400);
    saves.checkKeptAtFirstStart(save);
    road.waitFrames(60);
    press(road, kDecide, 10);
    press(road, kDecide);
    road.waitForScene(cSceneSaveSelect::kSceneId);
    road.waitFrames(kSettle);
    press(road, kDecide, kSettle);
    press(road, kDecide);
    saves.checkNextSave(stored);
    road.waitForScene(cSceneStage::kSceneId, 1500);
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
    o.frameLimit = kRoadFrameLimit;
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
    saves.checkNextSave({4, 0, 0, 1, false});
    road.waitForScene(cSceneStartup::kTitleSceneId, 600);
    ASSERT_TRUE(road.run(options()));
    saves.verify();
}
