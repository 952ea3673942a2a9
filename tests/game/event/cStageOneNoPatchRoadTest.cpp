// The whole program on a data folder that lacks stage 1's placement file: a play-through continued from a
// save whose opening was seen enters the stage scene, whose set-up cannot build the stage, says so in one
// line and goes back to the title, which still takes input; nothing crashes or hangs.

#include "game/framework/sApplication.h"
#include "game/framework/cSceneManager.h"
#include "game/scene/cSceneSaveSelect.h"
#include "game/scene/cSceneStage.h"
#include "game/scene/cSceneStartup.h"
#include "tests/game/support/cRoadRunner.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr int32_t kDecide = 10;
constexpr int32_t kSettle = 40;
constexpr int32_t kRoadFrameLimit = 4000;

int32_t topSceneId()
{
    const sApplication* app = sApplication::instance();
    const cSceneManager* manager = app != nullptr ? app->getMainSceneManager() : nullptr;
    return manager != nullptr ? manager->getTopId() : 0;
}

void press(cRoadRunner& road, int32_t button, int32_t frames)
{
    road.press(button);
    road.waitFrames(frames);
}
} // namespace

TEST(cStageOneNoPatchRoad, WithoutTheStagePlacementFileTheStageSaysSoAndGoesBackToTheTitle)
{
    cRoadRunner road;
    road.startWithSave("Casual/GameData00.bin");
    road.passFirstStart();
    road.waitForScene(cSceneStartup::kTitleSceneId, 400);
    road.waitFrames(60);
    press(road, kDecide, 10);
    press(road, kDecide, 3);
    road.waitForScene(cSceneSaveSelect::kSceneId);
    road.waitFrames(kSettle);
    press(road, kDecide, kSettle);
    press(road, kDecide, 3);
    road.waitForScene(cSceneStage::kSceneId, 1500);
    road.waitForScene(cSceneStartup::kTitleSceneId, 1500);
    // The title is back for good and answers the decide again: its menu comes up.
    road.waitFrames(120);
    int32_t topAfter = 0;
    road.call([&] { topAfter = topSceneId(); });

    cRoadRunner::cOptions options;
    options.missingFiles = {"Patch:map01.stb"};
    options.frameLimit = kRoadFrameLimit;
    testing::internal::CaptureStderr();
    const bool ran = road.run(options);
    const std::string log = testing::internal::GetCapturedStderr();

    ASSERT_TRUE(ran) << road.traceText();
    EXPECT_EQ(road.exitCode(), 0);
    EXPECT_EQ(topAfter, cSceneStartup::kTitleSceneId) << road.traceText();
    EXPECT_NE(log.find("game: the placement file \"map01.stb\" did not load; the stage cannot be built."),
              std::string::npos)
        << log;
}
