// A stage road that does not end within its frame limit: the run stops at the limit (it never hangs) and the
// failure says where the road was, the stage, the frame, the scene on top and the last save read back, so a
// broken link of the play-through chain can be told from the report alone.

#include "game/event/cEvent02.h"

#include "game/scene/cSceneStage.h"
#include "tests/game/support/cRoadRunner.h"
#include "tests/game/support/cStageRoad.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace cStageRoad;

TEST(cStageRoadFailure, AStageThatDoesNotEndWithinItsLimitFailsNamingTheStageFrameSceneAndLastSave)
{
    cRoadRunner road;
    cSaveWatch saves(road);
    continueFrom(road, saves, "Stage02/GameData00.bin", {4, 0, 0, 2, false}, {cEvent02::kPhasePlay, {}});
    // The stage is played, but the road waits for an end that never comes.
    road.waitUntil([] { return false; }, kToStageFrames * 10);

    testing::TestPartResultArray failures;
    bool ran = true;
    {
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        ran = road.runWithin(kToStageFrames);
    }
    EXPECT_FALSE(ran);
    /// Frames the program may take to end once the limit stopped the road.
    constexpr int32_t kEnding = 60;
    EXPECT_LE(road.frames(), kToStageFrames + kEnding) << "the run stops at its limit";
    std::string said;
    for (int i = 0; i < failures.size(); ++i)
    {
        said += failures.GetTestPartResult(i).message();
        said += "\n";
    }
    const std::string frame = "frame " + std::to_string(kToStageFrames + 1);
    const std::string scene = "scene " + std::to_string(cSceneStage::kSceneId) + " on top";
    for (const std::string& part : {std::string("the run reached its limit of ") + std::to_string(kToStageFrames),
                                    frame, scene, std::string("stage 2"),
                                    std::string("the last save read back {lives 4, mode 0, score 0, stage 2")})
    {
        EXPECT_NE(said.find(part), std::string::npos) << "\"" << part << "\" in:\n" << said;
    }
}
} // namespace
