#include "game/scene/cSceneTwirightRegret.h"

#include "game/framework/cGameData.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/cSystemData.h"
#include "game/framework/cTaskBackup.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/scene/cSceneMapDemo.h"
#include "game/scene/cSceneParams.h"
#include "game/scene/cSceneStartup.h"
#include "game/sub/cSubMessage.h"
#include "tests/game/support/cRoadRunner.h"
#include "tools/datagen/lib/SaveFileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

// The whole program, from its first frame to the stage: the save selection is stood in for by a step that
// sets the slot up as the selection does and opens the stage map in its place.

namespace
{
constexpr int32_t kRoadFrameLimit = 4000;
constexpr int32_t kSaveSelectId = 7;
constexpr int32_t kStageId = cSceneTwirightRegret::kStageSceneId;
constexpr int32_t kMapId = cSceneTwirightRegret::kSceneId;
constexpr int32_t kDemoId = cSceneMapDemo::kSceneId;

/// What the save selection does on "new game" or "continue": the slot becomes the current one, and the stage
/// map takes the selection's place with the slot's stage.
void leaveSaveSelection(int32_t slot, bool newGame)
{
    sDataManager* data = sDataManager::instance();
    data->getSystemData()->setCurrentSlot(slot);
    cGameData* record = data->getGameData(slot);
    if (newGame)
    {
        record->startNewGame(0, 0);
    }
    sGameManager::instance()->setGameData(record);
    cSceneManager* manager = sApplication::instance()->getMainSceneManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->push(kSaveSelectId, nullptr, true, false));
    ASSERT_TRUE(manager->replace(kMapId, new cSceneTwirightRegretParams(record->getCurrentStage(), 12), 1));
}

std::map<std::string, std::vector<uint8_t>> saveFiles(const std::string& folder)
{
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        if (entry.is_regular_file() && entry.path().extension() == ".bin")
        {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().filename().string()] =
                std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return files;
}

/// The index in the trace of the first `id` at or after `from`; the trace's size when there is none.
size_t findOnTop(const cRoadRunner& road, int32_t id, size_t from = 0)
{
    for (size_t i = from; i < road.trace().size(); ++i)
    {
        if (road.trace()[i].id == id)
        {
            return i;
        }
    }
    return road.trace().size();
}

} // namespace

TEST(cSceneTwirightRegretRoad, ANewGameGoesStraightToStageOneAndAContinuedOneThroughTheMapDemo)
{
    // First start: the set is made, then a new game in slot 0 leaves the save selection.
    std::map<std::string, std::vector<uint8_t>> files;
    {
        cRoadRunner road;
        road.waitForScene(cSceneStartup::kCalibrationSceneId, 400);
        road.waitForScene(cSceneStartup::kSceneId);
        road.waitFrames(90);
        road.press(cSubMessage::kButtonDecide);
        road.waitForScene(cSceneStartup::kTitleSceneId, 400);
        road.call([] { leaveSaveSelection(0, true); });
        road.waitForScene(kMapId);
        road.waitForScene(kStageId);
        road.shoot();
        road.waitFrames(2);
        testing::internal::CaptureStderr();
        const bool ran = road.run(cRoadRunner::cOptions{0, {}, kRoadFrameLimit});
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(ran);
        // The stage scene names the stage it was given when it finds no event for it.
        EXPECT_NE(log.find("stage 1 (index 0)"), std::string::npos) << log;
        const size_t map = findOnTop(road, kMapId);
        ASSERT_LT(map + 1, road.trace().size()) << road.traceText();
        EXPECT_EQ(road.trace()[map - 1].id, kSaveSelectId) << road.traceText();
        EXPECT_EQ(road.trace()[map + 1].id, kStageId) << "nothing in between: " << road.traceText();
        EXPECT_LE(road.trace()[map + 1].frame - road.trace()[map].frame, 1) << road.traceText();
        EXPECT_EQ(findOnTop(road, kDemoId), road.trace().size()) << "no demo: " << road.traceText();
        // Stage 1 has no event yet: its scene gives way to the title in the frame it came, and the picture
        // taken is of what follows it.
        ASSERT_FALSE(road.shots().empty());
        EXPECT_TRUE(road.shots().back().keepFor("stagemap-stage1"));
        files = saveFiles(road.saveFolder());
    }
    ASSERT_EQ(files.count(cTaskBackup::gameFileName(0)), 1u);

    // The second run continues slot 0, stored at stage 4 with the first three stages cleared.
    cGameData stored;
    stored.startNewGame(0, 0);
    for (int32_t s = 1; s <= 3; ++s)
    {
        stored.setStageFlag(s, cGameData::kStageCleared);
        stored.setStageFlag(s + 1, cGameData::kStageReached);
    }
    stored.setStage(4);
    datagen::SaveFileDesc desc;
    desc.kind = datagen::SaveKind::Game;
    desc.body.resize(cGameData::kImageSize);
    ASSERT_TRUE(stored.writeSaveImage(desc.body));
    files[cTaskBackup::gameFileName(0)] = datagen::writeSaveFile(desc);

    cRoadRunner road;
    for (const auto& [name, bytes] : files)
    {
        ASSERT_TRUE(datagen::writeSaveFileAt(road.saveFolder() + "/" + name, bytes)) << name;
    }
    int32_t continuedAt = 0;
    road.waitForScene(cSceneStartup::kTitleSceneId, 600);
    road.call(
        [&]
        {
            continuedAt = sDataManager::instance()->getGameData(0)->getCurrentStage();
            leaveSaveSelection(0, false);
        });
    road.waitForScene(kMapId);
    road.waitForScene(kDemoId);
    road.waitFrames(120);
    road.shoot();
    road.waitFrames(150);
    road.shoot();
    road.waitForScene(kStageId, 600);
    road.waitFrames(2);
    testing::internal::CaptureStderr();
    const bool ran = road.run(cRoadRunner::cOptions{0, {}, kRoadFrameLimit});
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ran);
    EXPECT_NE(log.find("stage 4 (index 3)"), std::string::npos) << log;
    EXPECT_EQ(continuedAt, 4) << "the slot was read from its file";
    const size_t map = findOnTop(road, kMapId);
    ASSERT_LT(map + 2, road.trace().size()) << road.traceText();
    EXPECT_EQ(road.trace()[map + 1].id, kDemoId) << road.traceText();
    EXPECT_EQ(road.trace()[map + 2].id, kStageId) << road.traceText();
    // The demo lasts its fly-over: 400 frames and the fades.
    EXPECT_GE(road.trace()[map + 2].frame - road.trace()[map + 1].frame, 400) << road.traceText();
    int32_t demoShots = 0;
    for (const cRoadRunner::cShot& shot : road.shots())
    {
        if (shot.sceneId == kDemoId)
        {
            ++demoShots;
            EXPECT_GT(shot.middleLitShare(), 0.5) << shot.file;
            EXPECT_TRUE(shot.keepFor("stagemap-demo" + std::to_string(demoShots)));
        }
    }
    EXPECT_GE(demoShots, 2);
}
