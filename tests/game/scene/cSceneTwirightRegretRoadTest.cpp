#include "game/scene/cSceneTwirightRegret.h"

#include "game/framework/cGameData.h"
#include "game/framework/cSaveFile.h"
#include "game/framework/cSystemData.h"
#include "game/scene/cSceneAutoSave.h"
#include "game/scene/cSceneMapDemo.h"
#include "game/scene/cSceneSaveSelect.h"
#include "game/scene/cSceneStartup.h"
#include "game/scene/cSceneTitle.h"
#include "game/sub/cSubMessage.h"
#include "tests/game/support/cRoadRunner.h"
#include "tests/game/support/cStageRoad.h"
#include "tools/datagen/lib/SaveFileWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The whole program as the player runs it, from its first frame through the title and the save selection to
// the stage: a new game straight into stage 1, a continued one through the map demo into its stage.

namespace
{
constexpr int32_t kRegretRoadFrames = 4000;
using cStageRoad::kDecide;
constexpr int32_t kStageId = cSceneTwirightRegret::kStageSceneId;
constexpr int32_t kRoadMapId = cSceneTwirightRegret::kSceneId;
constexpr int32_t kRoadDemoId = cSceneMapDemo::kSceneId;
using cStageRoad::kPopupSwitch;
using cStageRoad::kSettle;

void pressOnce(cRoadRunner& road, int32_t button)
{
    road.press(button);
    road.waitFrames(6);
}

/// From the title's prompt through its menu's first entry into the save selection, and settled there.
void toSaveSelection(cRoadRunner& road, int32_t limit)
{
    road.waitForScene(cSceneTitle::kSceneId, limit);
    road.waitFrames(60);
    pressOnce(road, kDecide);
    road.waitFrames(10);
    pressOnce(road, kDecide);
    road.waitForScene(cSceneSaveSelect::kSceneId);
    road.waitFrames(kSettle);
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

/// Runs the road with the program's error output kept: the stage scene names the stage it was given there
/// while it finds no event for it.
std::string runKeepingLog(cRoadRunner& road, bool& ran)
{
    testing::internal::CaptureStderr();
    ran = road.runWithin(kRegretRoadFrames);
    return testing::internal::GetCapturedStderr();
}
} // namespace

TEST(cSceneTwirightRegretRoad, ANewGameGoesFromTheSaveSelectionStraightToStageOne)
{
    const cEnglishLocale english;
    cRoadRunner road;
    // The first start: the set is made, then the title and the save selection.
    road.passFirstStart();
    toSaveSelection(road, 400);
    pressOnce(road, kDecide); // slot 0, empty: a new game
    road.waitFrames(kSettle);
    pressOnce(road, kDecide); // NORMAL
    road.waitFrames(kPopupSwitch);
    pressOnce(road, kDecide); // VETERAN
    road.waitForScene(kRoadMapId);
    road.waitForScene(kStageId);
    road.shoot();
    road.waitFrames(5);
    bool ran = false;
    const std::string log = runKeepingLog(road, ran);
    ASSERT_TRUE(ran) << road.traceText();
    EXPECT_EQ(log.find("has no stage event"), std::string::npos) << "stage 1 has its event: " << log;

    const size_t map = findOnTop(road, kRoadMapId);
    ASSERT_LT(map + 1, road.trace().size()) << road.traceText();
    // The save selection saves the new game, then gives way to the map.
    EXPECT_EQ(road.trace()[map - 1].id, cSceneSaveSelect::kSceneId) << road.traceText();
    EXPECT_LT(findOnTop(road, cSceneAutoSave::kSceneId), map) << road.traceText();
    EXPECT_EQ(road.trace()[map + 1].id, kStageId) << "nothing in between: " << road.traceText();
    EXPECT_LE(road.trace()[map + 1].frame - road.trace()[map].frame, 1) << road.traceText();
    EXPECT_EQ(findOnTop(road, kRoadDemoId), road.trace().size()) << "no demo: " << road.traceText();
    // Stage 1 has its event: the stage stays on top.
    EXPECT_EQ(road.trace().back().id, kStageId) << road.traceText();
    ASSERT_FALSE(road.shots().empty());
    EXPECT_TRUE(road.shots().back().keepFor("stagemap-stage1"));
}

TEST(cSceneTwirightRegretRoad, AContinuedGameGoesThroughTheMapDemoToItsStage)
{
    const cEnglishLocale english;
    cRoadRunner road;
    // A settings file and slot 0 standing at stage 4 with the first three stages cleared; the start-up writes
    // the other slots as empty ones.
    {
        const cSystemData settings;
        std::vector<uint8_t> image(cSystemData::kImageSize);
        ASSERT_TRUE(settings.writeSaveImage(image));
        ASSERT_TRUE(datagen::writeSaveFileAt(road.saveFolder() + "/SystemData.bin",
                                             cSaveFile::build(cSaveFile::kSystem, image, false)));
        cGameData stored;
        stored.startNewGame(0, 0);
        for (int32_t s = 1; s <= 3; ++s)
        {
            stored.setStageFlag(s, cGameData::kStageCleared);
            stored.setStageFlag(s + 1, cGameData::kStageReached);
        }
        stored.setStage(4);
        std::vector<uint8_t> body(cGameData::kImageSize);
        ASSERT_TRUE(stored.writeSaveImage(body));
        ASSERT_TRUE(datagen::writeSaveFileAt(road.saveFolder() + "/GameData00.bin",
                                             cSaveFile::build(cSaveFile::kGame, body, false)));
    }
    toSaveSelection(road, 600);
    pressOnce(road, kDecide); // slot 0: continue
    road.waitFrames(kSettle);
    pressOnce(road, kDecide); // VETERAN
    road.waitForScene(kRoadMapId);
    road.waitForScene(kRoadDemoId);
    road.waitFrames(120);
    road.shoot();
    road.waitFrames(150);
    road.shoot();
    road.waitForScene(kStageId, 600);
    road.waitFrames(30);
    bool ran = false;
    const std::string log = runKeepingLog(road, ran);
    ASSERT_TRUE(ran) << road.traceText();
    // Stage 4 has its event: the stage stays on top.
    EXPECT_EQ(log.find("has no stage event"), std::string::npos) << log;
    EXPECT_EQ(road.trace().back().id, kStageId) << road.traceText();
    const size_t map = findOnTop(road, kRoadMapId);
    ASSERT_LT(map + 2, road.trace().size()) << road.traceText();
    EXPECT_EQ(road.trace()[map + 1].id, kRoadDemoId) << road.traceText();
    EXPECT_EQ(road.trace()[map + 2].id, kStageId) << road.traceText();
    // The demo lasts its fly-over: 400 frames and the fades.
    EXPECT_GE(road.trace()[map + 2].frame - road.trace()[map + 1].frame, 400) << road.traceText();
    int32_t demoShots = 0;
    for (const cRoadRunner::cShot& shot : road.shots())
    {
        if (shot.sceneId == kRoadDemoId)
        {
            ++demoShots;
            EXPECT_GT(shot.middleLitShare(), 0.5) << shot.file;
            EXPECT_TRUE(shot.keepFor("stagemap-demo" + std::to_string(demoShots)));
        }
    }
    EXPECT_GE(demoShots, 2);
}
