// The whole program on a data folder that lacks stage 1's placement file: a play-through continued from a
// save whose opening was seen enters the stage scene, whose set-up cannot build the stage, says so in one
// line and goes back to the title, which stays on top; nothing crashes or hangs.

#include "game/scene/cSceneStartup.h"
#include "tests/game/support/cRoadRunner.h"
#include "tests/game/support/cStageOneRoad.h"

#include <gtest/gtest.h>

#include <string>

using namespace cStageOneRoad;

TEST(cStageOneNoPatchRoad, WithoutTheStagePlacementFileTheStageSaysSoAndGoesBackToTheTitle)
{
    cRoadRunner road;
    cSaveWatch saves(road);
    continueToTheStage(road, saves, kCasualSave, {255, 1, 0, 1, false});
    road.waitForScene(cSceneStartup::kTitleSceneId, 1500);
    // The title is back for good.
    road.waitFrames(120);
    int32_t topAfter = 0;
    road.call([&] { topAfter = topSceneId(); });

    cRoadRunner::cOptions options;
    options.missingFiles = {"Patch:map01.stb"};
    options.frameLimit = 4000;
    testing::internal::CaptureStderr();
    const bool ran = road.run(options);
    const std::string log = testing::internal::GetCapturedStderr();

    ASSERT_TRUE(ran) << road.traceText();
    saves.verify();
    EXPECT_EQ(road.exitCode(), 0);
    EXPECT_EQ(topAfter, cSceneStartup::kTitleSceneId) << road.traceText();
    EXPECT_NE(log.find("game: the placement file \"map01.stb\" did not load; the stage cannot be built."),
              std::string::npos)
        << log;
}
