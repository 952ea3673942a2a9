#include "game/scene/cSceneBoot.h"
#include "game/scene/cSceneLogo.h"
#include "game/scene/cSceneTitle.h"
#include "tests/game/support/cRoadRunner.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kStartUpSceneId = 3;

TEST(cSceneRoad, TheProgramBootsIntoTheLogoAndThenTheStartUpScene)
{
    cRoadRunner road;
    road.photograph(cSceneLogo::kSceneId);
    road.waitForScene(cSceneLogo::kSceneId);
    road.waitForScene(kStartUpSceneId);
    ASSERT_TRUE(road.run());
    EXPECT_EQ(road.exitCode(), 0);
    EXPECT_LE(road.frames(), cRoadRunner::kRunFrameLimit);
    ASSERT_GE(road.trace().size(), 3u) << road.traceText();
    const std::vector<int32_t> road3 = {road.trace()[0].id, road.trace()[1].id, road.trace()[2].id};
    EXPECT_EQ(road3, (std::vector<int32_t>{cSceneBoot::kSceneId, cSceneLogo::kSceneId, kStartUpSceneId}))
        << road.traceText();

    // The logo's picture: the labelled board in the middle of the screen, and a PNG file of it.
    const cRoadRunner::cShot* logo = road.findShot(cSceneLogo::kSceneId);
    ASSERT_NE(logo, nullptr);
    ASSERT_GT(logo->width, 0);
    EXPECT_GT(logo->middleLitShare(), 0.5) << logo->file;
    EXPECT_EQ(logo->rgb(0, 0), 0u) << "black around the board";
    std::ifstream png(logo->file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
}

TEST(cSceneRoad, DecideOnTheKeyboardOrOnAPadCutsTheLogosHoldShort)
{
    constexpr int32_t kDecide = 10;
    // Well into the hold: loading, the fade-in, the In sequence and the pause take some 45 frames.
    constexpr int32_t kIntoHold = 55;
    for (const cRoadRunner::cDevice device : {cRoadRunner::cDevice::kKeyboard, cRoadRunner::cDevice::kPad})
    {
        cRoadRunner road;
        road.waitForScene(cSceneLogo::kSceneId);
        road.waitFrames(kIntoHold);
        road.press(kDecide, device);
        road.waitForScene(kStartUpSceneId);
        cRoadRunner::cOptions options;
        options.pads = 1;
        ASSERT_TRUE(road.run(options));
        ASSERT_GE(road.trace().size(), 3u) << road.traceText();
        // A whole logo lasts more than 100 frames (hold 60, pause 30, In and Out 10 each); a cut one is over
        // within the Out sequence after the press.
        ASSERT_EQ(road.trace()[1].id, cSceneLogo::kSceneId) << road.traceText();
        const int32_t shown = road.trace()[2].frame - road.trace()[1].frame;
        EXPECT_GT(shown, kIntoHold) << road.traceText();
        EXPECT_LT(shown, kIntoHold + 20) << road.traceText();
        // It photographs nothing, so it runs on the null back end.
        EXPECT_FALSE(road.usedOpenGL());
        EXPECT_TRUE(road.shots().empty());
    }
}

TEST(cSceneRoad, OnlyTheFramesARoadPhotographsAreRasterised)
{
    constexpr int32_t kLogoShotDelay = 20;
    cRoadRunner road;
    road.photograph(cSceneLogo::kSceneId, kLogoShotDelay);
    road.waitForScene(cSceneLogo::kSceneId);
    road.waitFrames(40);
    road.shoot();
    road.waitForScene(kStartUpSceneId);
    ASSERT_TRUE(road.run());
    ASSERT_TRUE(road.usedOpenGL());
    ASSERT_EQ(road.shots().size(), 2u);
    ASSERT_GE(road.trace().size(), 2u) << road.traceText();
    const cRoadRunner::cShot& onTop = road.shots()[0];
    const cRoadRunner::cShot& shot = road.shots()[1];
    EXPECT_EQ(onTop.frame, road.trace()[1].frame + kLogoShotDelay);
    EXPECT_GT(shot.frame, onTop.frame + 10);
    // Both pictures were drawn through OpenGL: the logo's board is lit in the middle of each.
    for (const cRoadRunner::cShot* picture : {&onTop, &shot})
    {
        EXPECT_EQ(picture->sceneId, cSceneLogo::kSceneId);
        EXPECT_GT(picture->middleLitShare(), 0.5) << picture->file;
    }
    // Of the hundred-odd frames the road ran, only those two reached the rasteriser; the others were
    // recorded and executed, their draws held back.
    EXPECT_EQ(road.rasterisedFrames(), (std::vector<int32_t>{onTop.frame, shot.frame}));
    EXPECT_GT(road.frames(), 100);
    EXPECT_GT(road.drawsHeldBack(), static_cast<uint64_t>(road.frames()));
}

TEST(cSceneRoad, ASecondStartOfTheProgramInTheSameProcessRunsAsTheFirst)
{
    // Each start is a first start (a fresh save folder): the calibration, the start-up's notice, the title.
    struct cRun
    {
        std::string trace;
        std::vector<std::string> records;
        std::map<std::string, std::vector<uint8_t>> saves;
    };
    std::vector<cRun> runs;
    for (int32_t start = 0; start < 2; ++start)
    {
        SCOPED_TRACE(start);
        cRoadRunner road;
        road.passFirstStart();
        road.waitForScene(cSceneTitle::kSceneId);
        road.waitFrames(30);
        ASSERT_TRUE(road.run());
        EXPECT_EQ(road.exitCode(), 0);
        runs.push_back({road.traceText(), road.records(), road.saveFiles()});
    }
    // Nothing of the first run reaches the second: the same scenes in the same frames, the same sounds and
    // sequences, the same files written.
    EXPECT_EQ(runs[1].trace, runs[0].trace);
    EXPECT_EQ(runs[1].records, runs[0].records);
    EXPECT_FALSE(runs[0].saves.empty());
    EXPECT_EQ(runs[1].saves, runs[0].saves);
}

TEST(cSceneRoad, AStepThatNeverEndsFailsWithTheTraceOfTheScenesOnTop)
{
    cRoadRunner road;
    road.waitForScene(cSceneLogo::kSceneId);
    // The title does not exist yet: the road never gets there.
    road.waitForScene(4, 50);
    bool passed = true;
    {
        testing::TestPartResultArray failures;
        {
            testing::ScopedFakeTestPartResultReporter reporter(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            passed = road.run();
        }
        ASSERT_EQ(failures.size(), 1);
        const std::string message = failures.GetTestPartResult(0).message();
        EXPECT_NE(message.find("scene 4 was not on top within 50 frames"), std::string::npos) << message;
        EXPECT_NE(message.find("1 2"), std::string::npos) << message;
    }
    EXPECT_FALSE(passed);
    EXPECT_LE(road.frames(), 200) << "the run ended at the step's limit";
}

TEST(cSceneRoad, ARunPastItsFrameLimitFailsAndEnds)
{
    cRoadRunner road;
    road.waitForScene(4, 1000);
    cRoadRunner::cOptions options;
    options.frameLimit = 60;
    testing::TestPartResultArray failures;
    {
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        EXPECT_FALSE(road.run(options));
    }
    ASSERT_EQ(failures.size(), 1);
    const std::string message = failures.GetTestPartResult(0).message();
    EXPECT_NE(message.find("the run reached its limit of 60 frames"), std::string::npos) << message;
    EXPECT_LE(road.frames(), 62);
    // The records hold the road as far as it went, a line a scene, with the logo's sequence start.
    const std::vector<std::string>& records = road.records();
    EXPECT_NE(std::find(records.begin(), records.end(), "0 scene 1"), records.end());
    EXPECT_NE(std::find_if(records.begin(), records.end(),
                           [](const std::string& line)
                           { return line.find(" scene 2") != std::string::npos; }),
              records.end());
}

TEST(cSceneRoad, PngPicturesCarryTheirSizeAndRows)
{
    const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255};
    const std::vector<uint8_t> png = cRoadRunner::encodePng(2, 1, rgba);
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png[0], 0x89);
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    EXPECT_EQ(png[19], 2) << "width";
    EXPECT_EQ(png[23], 1) << "height";
    EXPECT_EQ(png[24], 8);
    EXPECT_EQ(png[25], 6) << "red, green, blue, alpha";
    EXPECT_TRUE(cRoadRunner::encodePng(2, 2, rgba).empty()) << "fewer pixels than the size";
}
} // namespace
