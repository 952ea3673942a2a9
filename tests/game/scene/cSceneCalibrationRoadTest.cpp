#include "game/framework/cSaveFile.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/cSystemData.h"
#include "game/framework/cTaskBackup.h"
#include "game/framework/sApplication.h"
#include "game/scene/cSceneBoot.h"
#include "game/scene/cSceneCalibration.h"
#include "game/scene/cSceneLogo.h"
#include "game/scene/cSceneStartup.h"
#include "game/sub/cSubCalibration.h"
#include "game/sub/cSubMessage.h"
#include "tests/game/support/cDrawnBoxes.h"
#include "tests/game/support/cRoadRunner.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

// The first start of the program on an empty save folder with a pad connected: the calibration comes up
// after the start-up checks, and what is pressed on the pad there is what the new settings file holds.

namespace
{
constexpr int32_t kCalibrationRoadFrames = 2000;
/// Frames from the calibration coming on top to its first question: its loads and its fade-in.
constexpr int32_t kReadyFrames = 60;
/// Frames between two presses: more than the rest after a capture.
constexpr int32_t kPressGap = 8;

/// Logical buttons pressed on the pad, one per question, and the pad code each one's default gives.
struct cPress
{
    int32_t button;
    int32_t code;
};
constexpr std::array<cPress, cSceneCalibration::kStepCount> kPresses = {{
    {4, 0},
    {7, 1},
    {5, 2},
    {6, 3},
    {12, 4},
    {13, 5},
    {9, 6},
    {8, 7},
    {14, 14},
    {15, 15},
    {16, 36},
    {17, 37},
    {0, 47},
}};

/// The calibration slots of the settings file the run left, or null when it has none that loads.
std::unique_ptr<cSystemData> savedSettings(const cRoadRunner& road)
{
    std::ifstream in(road.saveFolder() + "/" + cTaskBackup::kSystemFileName, std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<uint8_t> body;
    uint32_t version = 0;
    if (cSaveFile::check(cSaveFile::kSystem, file, body, version) != cSaveFile::kResultOk)
    {
        return nullptr;
    }
    auto settings = std::make_unique<cSystemData>();
    if (!settings->readSaveImage(body))
    {
        return nullptr;
    }
    return settings;
}

/// The box the calibration's window on the right is drawn in now; none when the calibration is not on top.
std::optional<cScreenBox> calibrationWindow()
{
    const cSceneManager* scenes = sApplication::instance()->getMainSceneManager();
    const auto* scene =
        scenes != nullptr ? dynamic_cast<const cSceneCalibration*>(scenes->getTopScene()) : nullptr;
    if (scene == nullptr || scene->getSubScreens().size() < 2)
    {
        return std::nullopt;
    }
    return drawnBox(*scene->getSubScreens()[1]);
}

/// Runs the first start: `atCalibration` scripts the calibration, then the notice is closed and the title
/// reached. The calibration is photographed, and its help strip's and window's boxes kept in `strip` and
/// `window` when given.
void runFirstStart(cRoadRunner& road, const std::function<void(cRoadRunner&)>& atCalibration,
                   std::optional<cScreenBox>* strip = nullptr, std::optional<cScreenBox>* window = nullptr)
{
    road.waitForScene(cSceneLogo::kSceneId);
    road.waitForScene(cSceneStartup::kSceneId, 400);
    road.waitForScene(cSceneCalibration::kSceneId);
    road.waitFrames(kReadyFrames);
    road.shoot();
    if (strip != nullptr)
    {
        road.call([strip] { *strip = topSceneHelpStrip(); });
    }
    if (window != nullptr)
    {
        road.call([window] { *window = calibrationWindow(); });
    }
    atCalibration(road);
    road.waitForScene(cSceneStartup::kSceneId);
    road.waitFrames(90);
    road.press(cSubMessage::kButtonDecide);
    road.waitForScene(cSceneStartup::kTitleSceneId, 400);
    cRoadRunner::cOptions options;
    options.pads = 1;
    options.frameLimit = kCalibrationRoadFrames;
    ASSERT_TRUE(road.run(options)) << road.traceText();
}
} // namespace

TEST(cSceneCalibrationRoad, TheFirstStartTakesThirteenPadPressesIntoTheNewSettingsFile)
{
    cRoadRunner road;
    std::optional<cScreenBox> strip;
    std::optional<cScreenBox> window;
    runFirstStart(
        road,
        [](cRoadRunner& r)
        {
            for (const cPress& press : kPresses)
            {
                r.press(press.button, cRoadRunner::cDevice::kPad);
                r.waitFrames(kPressGap);
            }
        },
        &strip, &window);
    const std::vector<int32_t> want = {cSceneBoot::kSceneId,    cSceneLogo::kSceneId,
                                       cSceneStartup::kSceneId, cSceneCalibration::kSceneId,
                                       cSceneStartup::kSceneId, cSceneStartup::kTitleSceneId};
    ASSERT_GE(road.trace().size(), want.size()) << road.traceText();
    for (size_t i = 0; i < want.size(); ++i)
    {
        EXPECT_EQ(road.trace()[i].id, want[i]) << road.traceText();
    }
    const cRoadRunner::cShot* shot = road.findShot(cSceneCalibration::kSceneId);
    ASSERT_NE(shot, nullptr);
    // The pad drawing stands left of the centre on the lit wallpaper.
    EXPECT_NE(shot->rgb(shot->width * 2 / 5, shot->height / 2), 0u) << shot->file;
    // The help line stands whole inside its strip: nothing of it above or below.
    ASSERT_TRUE(strip.has_value()) << "the calibration has its help strip";
    expectHelpLineInside(*shot, *strip, "the help line");
    // The asked button's name stands in the window on the right, and the prompt under the pad drawing and
    // the window stands clear of the window.
    ASSERT_TRUE(window.has_value()) << "the calibration has its window";
    const cScreenPicture picture(shot->width, shot->height, shot->rgba);
    EXPECT_GT(picture.inkIn(*window, kWordInkLevel), 0) << "the button's name in " << window->text();
    const float promptX = cSubCalibration::kHelpPosition.x;
    const float promptY = cSubCalibration::kHelpPosition.y;
    const cScreenBox promptRoom{
        promptX - cSubCalibration::kHelpWidth / 2.0f, promptY - cSubCalibration::kHelpHeight / 2.0f,
        promptX + cSubCalibration::kHelpWidth / 2.0f, promptY + cSubCalibration::kHelpHeight / 2.0f};
    const std::optional<cScreenBox> prompt = picture.inkBox(promptRoom, kWordInkLevel);
    ASSERT_TRUE(prompt.has_value()) << "the prompt in " << promptRoom.text() << " of " << shot->file;
    EXPECT_FALSE(window->overlaps(*prompt)) << "the prompt at " << prompt->text() << " under the window at "
                                            << window->text() << " in " << shot->file;
    EXPECT_TRUE(shot->keepFor("calibration"));
    const std::unique_ptr<cSystemData> settings = savedSettings(road);
    ASSERT_NE(settings, nullptr);
    for (size_t s = 0; s < kPresses.size(); ++s)
    {
        EXPECT_EQ(settings->getPadCalibration(cSceneCalibration::kStepSlots[s]), kPresses[s].code)
            << "step " << s;
    }
}

TEST(cSceneCalibrationRoad, EscapeAtOnceLeavesTheDefaultSlots)
{
    cRoadRunner road;
    runFirstStart(road, [](cRoadRunner& r) { r.press(cSubMessage::kButtonCancel); });
    const std::unique_ptr<cSystemData> settings = savedSettings(road);
    ASSERT_NE(settings, nullptr);
    const cSystemData defaults;
    for (int32_t slot = 0; slot < cSystemData::kCalibrationCount; ++slot)
    {
        EXPECT_EQ(settings->getPadCalibration(slot), defaults.getPadCalibration(slot)) << "slot " << slot;
    }
}
