#include "tests/game/support/cStageOneRoad.h"

#include "engine/world/IceScroll.h"
#include "game/event/cEvent01MapTask.h"
#include "game/event/cEventMapTask.h"
#include "game/framework/cSaveFile.h"
#include "game/framework/cSceneManager.h"
#include "game/player/cPlBase.h"
#include "game/scene/cSceneAutoSave.h"
#include "game/scene/cSceneSaveSelect.h"
#include "game/scene/cSceneStage.h"
#include "game/scene/cSceneStartup.h"
#include "tests/game/support/cTestCharacter.h"
#include "tools/datagen/lib/IceDataGen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

namespace cStageOneRoad
{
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

cEventMapTask* stageMapTask()
{
    const cEvent01* event = stageOne();
    IceScroll* scroll = event != nullptr ? event->getScroll() : nullptr;
    if (scroll == nullptr || scroll->getMapTaskLayers().empty())
    {
        return nullptr;
    }
    return dynamic_cast<cEventMapTask*>(scroll->getMapTaskLayers().front()->getCurrentTask());
}

cEvent01MapTaskBoss* bossRoad()
{
    return dynamic_cast<cEvent01MapTaskBoss*>(stageMapTask());
}

int32_t bossState()
{
    const cEvent01* event = stageOne();
    return event != nullptr ? event->getBossState() : -2;
}

int32_t fellowState()
{
    const cEvent01* event = stageOne();
    return event != nullptr ? event->getFellowState() : -2;
}

std::vector<uint8_t> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::unique_ptr<cGameData> readSlotZero(const cRoadRunner& road)
{
    const std::vector<uint8_t> bytes = readBytes(road.saveFolder() + "/GameData00.bin");
    std::vector<uint8_t> body;
    uint32_t version = 0;
    auto record = std::make_unique<cGameData>();
    if (cSaveFile::check(cSaveFile::kGame, bytes, body, version) != cSaveFile::kResultOk ||
        !record->readSaveImage(body))
    {
        return nullptr;
    }
    return record;
}

cTestCharacters::cTestCharacters()
{
    cEventBase::setPlayerFactory(&cTestCharacter::create);
}

cTestCharacters::~cTestCharacters()
{
    cEventBase::setPlayerFactory(nullptr);
}

std::ostream& operator<<(std::ostream& out, const cSlot& s)
{
    return out << "{lives " << s.lives << ", mode " << s.mode << ", score " << s.score << ", stage " << s.stage
               << ", second member " << s.secondMember << "}";
}

void cSaveWatch::checkKeptAtFirstStart(const char* save)
{
    mRoad.call(
        [this, save]
        {
            const std::string stored = mRoad.dataFolder() + "/" + std::string(IceDataGen::kSaveFolder) + "/" + save;
            mKept = readBytes(mRoad.saveFolder() + "/GameData00.bin") == readBytes(stored);
        });
}

void cSaveWatch::checkNextSave(const cSlot& expected, int32_t limit)
{
    mRoad.waitForScene(cSceneAutoSave::kSceneId, limit);
    mRoad.waitUntil([] { return topSceneId() != cSceneAutoSave::kSceneId; });
    mRoad.call(
        [this, expected]
        {
            cSlot read;
            if (const std::unique_ptr<cGameData> record = readSlotZero(mRoad))
            {
                read.lives = record->getLives();
                read.mode = record->getMode();
                read.score = record->getScore();
                read.stage = record->getCurrentStage();
                read.secondMember = record->isFlag(cGameData::kFlagFirstMember);
            }
            mSeen.push_back({expected, read});
        });
}

void cSaveWatch::keepNextSave(std::shared_ptr<cGameData>& into, int32_t limit)
{
    mRoad.waitForScene(cSceneAutoSave::kSceneId, limit);
    mRoad.waitUntil([] { return topSceneId() != cSceneAutoSave::kSceneId; });
    mRoad.call(
        [this, &into]
        {
            into = readSlotZero(mRoad);
            ++mKeptSaves;
        });
}

void cSaveWatch::verify() const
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
    EXPECT_EQ(static_cast<size_t>(saves), mSeen.size() + static_cast<size_t>(mKeptSaves))
        << "every save is read back: " << mRoad.traceText();
    for (size_t i = 0; i < mSeen.size(); ++i)
    {
        EXPECT_EQ(mSeen[i].second, mSeen[i].first) << "save " << i + 1;
    }
}

void press(cRoadRunner& road, int32_t button, int32_t frames)
{
    road.press(button);
    road.waitFrames(frames);
}

void toTheSaveSelection(cRoadRunner& road)
{
    road.waitFrames(60);
    press(road, kDecide, 10);
    press(road, kDecide);
    road.waitForScene(cSceneSaveSelect::kSceneId);
    road.waitFrames(kSettle);
}

void continueToTheStage(cRoadRunner& road, cSaveWatch& saves, const char* save, const cSlot& stored)
{
    road.startWithSave(save);
    road.passFirstStart();
    road.waitForScene(cSceneStartup::kTitleSceneId, 400);
    saves.checkKeptAtFirstStart(save);
    toTheSaveSelection(road);
    press(road, kDecide, kSettle);
    press(road, kDecide);
    saves.checkNextSave(stored);
    road.waitForScene(cSceneStage::kSceneId, 1500);
}

void continueFrom(cRoadRunner& road, cSaveWatch& saves, const char* save, const cSlot& stored)
{
    continueToTheStage(road, saves, save, stored);
    road.waitUntil(&isPlaying, 1500);
}

void watchStageOne(cRoadRunner& road)
{
    road.watch("bossState", [] { return static_cast<double>(bossState()); });
    road.watch("fellowState", [] { return static_cast<double>(fellowState()); });
    road.watch("stageState",
               []
               {
                   const cEvent01* event = stageOne();
                   return event != nullptr ? static_cast<double>(event->getStageState()) : -2.0;
               });
    road.watch("roadHoldsPlay",
               []
               {
                   const cEvent01MapTaskBoss* boss = bossRoad();
                   return boss != nullptr ? static_cast<double>(boss->isHoldingPlay()) : -1.0;
               });
    road.watch("roadHoldsInput",
               []
               {
                   const cEvent01MapTaskBoss* boss = bossRoad();
                   return boss != nullptr ? static_cast<double>(boss->isHoldingInput()) : -1.0;
               });
    road.watch("playerX16",
               []
               {
                   cPlBase* player = stagePlayer();
                   return player != nullptr ? std::floor(player->getPos().x / 16.0f) * 16.0 : -1.0;
               });
    road.watch("playerY16",
               []
               {
                   cPlBase* player = stagePlayer();
                   return player != nullptr ? std::floor(player->getPos().y / 16.0f) * 16.0 : -1.0;
               });
}

std::string lastRecords(const cRoadRunner& road, size_t count)
{
    const std::vector<std::string>& lines = road.records();
    std::ostringstream text;
    for (size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
    {
        text << lines[i] << "\n";
    }
    return text.str();
}

bool runRoad(cRoadRunner& road, int32_t frameLimit)
{
    cRoadRunner::cOptions options;
    options.frameLimit = frameLimit;
    const bool ran = road.run(options);
    if (!ran)
    {
        ADD_FAILURE() << "the road's last records:\n" << lastRecords(road);
    }
    return ran;
}

void walkRightTo(cRoadRunner& road, float x, int32_t limit)
{
    walkRightUntil(
        road,
        [x]
        {
            cPlBase* player = stagePlayer();
            return player != nullptr && player->getPos().x >= x;
        },
        limit);
}

void walkRightUntil(cRoadRunner& road, std::function<bool()> done, int32_t limit)
{
    /// Frames without a move before a jump, and frames the jump is held.
    constexpr int32_t kStuckFrames = 6;
    constexpr int32_t kJumpHold = 18;
    struct cWalker
    {
        float lastX = 0.0f;
        int32_t stuck = 0;
        int32_t jumpLeft = 0;
    };
    auto walker = std::make_shared<cWalker>();
    cRoadRunner* runner = &road;
    road.waitUntil(
        [runner, walker, done = std::move(done)]
        {
            if (done())
            {
                runner->inputNow(kRight, cInputScript::cAction::kRelease);
                runner->inputNow(kJump, cInputScript::cAction::kRelease);
                return true;
            }
            cPlBase* player = stagePlayer();
            if (player == nullptr)
            {
                return false;
            }
            const float at = player->getPos().x;
            runner->inputNow(kRight, cInputScript::cAction::kHold);
            if (walker->jumpLeft > 0 && --walker->jumpLeft == 0)
            {
                runner->inputNow(kJump, cInputScript::cAction::kRelease);
            }
            walker->stuck = isPlaying() && std::fabs(at - walker->lastX) < 0.5f ? walker->stuck + 1 : 0;
            walker->lastX = at;
            if (walker->stuck >= kStuckFrames && walker->jumpLeft == 0 && player->isOnGround())
            {
                runner->inputNow(kJump, cInputScript::cAction::kHold);
                walker->jumpLeft = kJumpHold;
                walker->stuck = 0;
            }
            return false;
        },
        limit);
}

void waitForBossState(cRoadRunner& road, int32_t value, int32_t limit, bool atLeast)
{
    road.waitUntil([value, atLeast] { return atLeast ? bossState() >= value : bossState() == value; }, limit);
}

void waitForFellowState(cRoadRunner& road, int32_t value, int32_t limit)
{
    road.waitUntil([value] { return fellowState() == value; }, limit);
}

void waitForTop(cRoadRunner& road, int32_t id, int32_t limit)
{
    road.waitUntil([id] { return topSceneId() == id; }, limit);
}
} // namespace cStageOneRoad
