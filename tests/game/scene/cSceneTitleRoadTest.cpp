#include "game/event/cEventBase.h"
#include "game/framework/cGameData.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/sApplication.h"
#include "game/framework/cSaveFile.h"
#include "game/framework/cSystemData.h"
#include "game/framework/cTaskBackup.h"
#include "game/hud/cHudOptHudBase.h"
#include "game/hud/cHudTitlePart.h"
#include "game/scene/cSceneStage.h"
#include "game/scene/cSceneTitle.h"
#include "game/sub/cSubTitle.h"
#include "tests/game/support/cDrawnBoxes.h"
#include "tests/game/support/cRoadRunner.h"
#include "tests/game/support/cStageRoad.h"
#include "tools/datagen/lib/SaveFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The whole program from its first frame on a save set made beforehand, with the boss rush open: the start-up
// scene loads it and the title's roads run as the player takes them.

namespace
{
constexpr int32_t kTitleRoadFrames = 3000;
/// The version line is grey: brighter than the dark background, darker than white words.
constexpr uint32_t kVersionInkLevel = 300;
constexpr int32_t kStartUpScene = 3;
using cStageRoad::kDecide;
using cStageRoad::kDown;
/// The logical button that walks right.
constexpr int32_t kRight = 1;
using cStageRoad::kCancel;

/// A complete set: the settings with the boss rush open, slot 0 in play, the other slots empty.
std::map<std::string, std::vector<uint8_t>> premadeSet()
{
    std::map<std::string, std::vector<uint8_t>> files;
    cSystemData system;
    system.setFlagBit(cSystemData::kFlagUnlockAll);
    system.setCurrentSlot(0);
    std::vector<uint8_t> image(cSystemData::kImageSize);
    EXPECT_TRUE(system.writeSaveImage(image));
    files[cTaskBackup::kSystemFileName] = cSaveFile::build(cSaveFile::kSystem, image, false);
    for (int32_t slot = 0; slot < cTaskBackup::kSlotCount; ++slot)
    {
        cGameData record;
        record.reset();
        if (slot == 0)
        {
            record.startNewGame(0, 0);
            record.setPlayTime(12345);
        }
        std::vector<uint8_t> body(cGameData::kImageSize);
        EXPECT_TRUE(record.writeSaveImage(body));
        files[cTaskBackup::gameFileName(slot)] = cSaveFile::build(cSaveFile::kGame, body, false);
    }
    return files;
}

/// Pixels near a point of the logical 400 × 240 screen (origin at its centre, y up) whose channels sum to
/// more than `level`: 200 tells a dimmed word from the title's dark background, 400 a bright one.
int32_t litNear(const cRoadRunner::cShot& shot, float x, float y, uint32_t level)
{
    const float scale = std::min(static_cast<float>(shot.width) / 400.0f, static_cast<float>(shot.height) / 240.0f);
    const int32_t cx = shot.width / 2 + static_cast<int32_t>(x * scale);
    const int32_t cy = shot.height / 2 - static_cast<int32_t>(y * scale);
    int32_t bright = 0;
    for (int32_t py = cy - 3; py <= cy + 3; ++py)
    {
        for (int32_t px = cx - 20; px <= cx + 20; ++px)
        {
            const uint32_t rgb = shot.rgb(px, py);
            bright += (rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF) > level ? 1 : 0;
        }
    }
    return bright;
}

/// From the title coming on top to its menu reading input.
void toMenu(cRoadRunner& road)
{
    road.waitForScene(cSceneTitle::kSceneId, 400);
    road.waitFrames(60);
    road.press(kDecide);
    road.waitFrames(10);
}

/// Puts the set in the runner's save folder.
void putSet(cRoadRunner& road, const std::map<std::string, std::vector<uint8_t>>& set)
{
    for (const auto& [name, bytes] : set)
    {
        ASSERT_FALSE(bytes.empty()) << name;
        ASSERT_TRUE(datagen::writeSaveFileAt(road.saveFolder() + "/" + name, bytes)) << name;
    }
}

void expectTrace(const cRoadRunner& road, const std::vector<int32_t>& want)
{
    ASSERT_EQ(road.trace().size(), want.size()) << road.traceText();
    for (size_t i = 0; i < want.size(); ++i)
    {
        EXPECT_EQ(road.trace()[i].id, want[i]) << road.traceText();
    }
}

/// The scene on top of the program's main scene stack, and its id; null and 0 without one.
cSceneManager* mainScenes()
{
    return sApplication::instance() != nullptr ? sApplication::instance()->getMainSceneManager() : nullptr;
}
const cScene* topScene()
{
    return mainScenes() != nullptr ? mainScenes()->getTopScene() : nullptr;
}
int32_t topId()
{
    return mainScenes() != nullptr ? mainScenes()->getTopId() : 0;
}

/// A wait for the running stage to be past its start: its state seen starting, then in play with its player.
std::function<bool()> pastItsStart()
{
    auto started = std::make_shared<bool>(false);
    return [started]
    {
        const cEventBase* event = cStageRoad::stageEvent();
        if (event == nullptr)
        {
            return false;
        }
        *started = *started || event->getStageState() == cEventBase::kStageStarting;
        return *started && event->getStageState() == cEventBase::kStagePlay &&
               cStageRoad::stagePlayer() != nullptr;
    };
}

void down(cRoadRunner& road, int32_t times)
{
    for (int32_t i = 0; i < times; ++i)
    {
        road.press(kDown);
        road.waitFrames(3);
    }
}
} // namespace

TEST(cSceneTitleRoad, ThePromptTheMenuAndTheRoadsThatComeBack)
{
    cRoadRunner road;
    const auto set = premadeSet();
    putSet(road, set);
    // The prompt, blinking: two pictures 21 frames apart show it once. Then the menu.
    road.waitForScene(cSceneTitle::kSceneId, 600);
    // Where the prompt (in the picture that shows it) and the version line are drawn, then the menu's middle
    // row and its frame.
    std::optional<cScreenBox> promptBox;
    std::optional<cScreenBox> version;
    std::optional<cScreenBox> middleRow;
    std::optional<cScreenBox> menuFrame;
    const auto readPrompt = [&]
    {
        const auto* scene = dynamic_cast<const cSceneTitle*>(topScene());
        const cSubTitle* title = scene != nullptr ? scene->getTitle() : nullptr;
        if (title != nullptr && title->getPrompt() != nullptr && !promptBox)
        {
            promptBox = drawnBox(*title->getPrompt());
        }
        version = title != nullptr && title->getVersion() != nullptr ? drawnBox(*title->getVersion())
                                                                     : std::nullopt;
    };
    road.waitFrames(90);
    road.shoot();
    road.call(readPrompt);
    road.waitFrames(21);
    road.shoot();
    road.call(readPrompt);
    road.waitFrames(3);
    road.press(kDecide);
    road.waitFrames(10);
    road.shoot();
    road.call(
        [&]
        {
            const auto* scene = dynamic_cast<const cSceneTitle*>(topScene());
            const cSubTitle* title = scene != nullptr ? scene->getTitle() : nullptr;
            middleRow =
                title != nullptr && title->getRow(1) != nullptr ? drawnBox(*title->getRow(1)) : std::nullopt;
            menuFrame = title != nullptr && title->getMenuFrame() != nullptr
                            ? drawnBox(*title->getMenuFrame())
                            : std::nullopt;
        });
    road.waitFrames(2);
    // GAME_START: save select, whose cancel gives the title back.
    road.press(kDecide);
    road.waitForScene(cSceneTitle::kSaveSelectSceneId);
    road.waitFrames(90);
    road.press(kCancel);
    // CONTROL_SETTINGS (fourth with the boss rush open): the calibration, left with Escape, and back.
    toMenu(road);
    down(road, 3);
    road.press(kDecide);
    road.waitForScene(cSceneTitle::kCalibrationSceneId);
    road.leaveCalibration();
    // QUIT_GAME: the program ends by itself before this wait is over.
    toMenu(road);
    down(road, 4);
    road.press(kDecide);
    road.waitFrames(600);
    ASSERT_TRUE(road.runWithin(kTitleRoadFrames)) << road.traceText();

    expectTrace(road, {1, 2, kStartUpScene, cSceneTitle::kSceneId, cSceneTitle::kSaveSelectSceneId,
                       cSceneTitle::kSceneId, cSceneTitle::kCalibrationSceneId, cSceneTitle::kSceneId});
    EXPECT_EQ(road.exitCode(), 0);
    // The last wait would have run 600 frames past the decide had the program not ended by itself.
    EXPECT_LT(road.frames(), road.trace().back().frame + 400) << "quit ended the program, not the runner";
    EXPECT_EQ(road.saveFiles(), set) << "the save files are byte for byte as they were";

    // The prompt shows in one of its two pictures; the menu has its middle row bright in the frame, the row
    // below dimmed and none above the first entry.
    std::vector<const cRoadRunner::cShot*> title;
    for (const cRoadRunner::cShot& shot : road.shots())
    {
        if (shot.sceneId == cSceneTitle::kSceneId && shot.frame > road.trace()[3].frame + 60)
        {
            title.push_back(&shot);
        }
    }
    ASSERT_GE(title.size(), 3u);
    const bool first = litNear(*title[0], 0.0f, -60.0f, 400) > 20;
    const bool second = litNear(*title[1], 0.0f, -60.0f, 400) > 20;
    EXPECT_NE(first, second) << title[0]->file << " " << title[1]->file;
    for (const cRoadRunner::cShot* prompt : {title[0], title[1]})
    {
        EXPECT_EQ(litNear(*prompt, 0.0f, -84.0f, 200), 0) << "no rows before the menu " << prompt->file;
    }
    // The words stand whole in their boxes: the prompt (in the picture that shows it), the grey version
    // line, and the bright middle row inside the menu's frame.
    ASSERT_TRUE(promptBox && version && middleRow && menuFrame);
    expectWordsInside(first ? *title[0] : *title[1], *promptBox, kWordInkLevel, kStripMargin, "the prompt");
    expectWordsInside(*title[0], *version, kVersionInkLevel, kStripMargin, "the version line");
    EXPECT_TRUE(menuFrame->holds(*middleRow)) << middleRow->text() << " in " << menuFrame->text();
    const cRoadRunner::cShot& menu = *title[2];
    expectWordsInside(menu, *middleRow, kWordInkLevel, kStripMargin, "the middle row");
    EXPECT_GT(litNear(menu, 0.0f, -60.0f, 400), 20) << menu.file;
    EXPECT_GT(litNear(menu, 0.0f, -84.0f, 200), 20) << menu.file;
    EXPECT_EQ(litNear(menu, 0.0f, -84.0f, 400), 0) << "dimmed " << menu.file;
    EXPECT_EQ(litNear(menu, 0.0f, -36.0f, 200), 0) << "nothing above the first entry " << menu.file;
    EXPECT_TRUE(menu.keepFor("title-menu"));
}

TEST(cSceneTitleRoad, TheBossRushHubIsWalkedToItsWarpAndKeepsTheSaveFiles)
{
    cRoadRunner road;
    const auto set = premadeSet();
    putSet(road, set);
    // BOSS_RUSH: the hub, its player drawn on its floor once it has come up.
    toMenu(road);
    down(road, 1);
    road.press(kDecide);
    road.waitForScene(cSceneStage::kSceneId);
    road.waitUntil(pastItsStart(), kTitleRoadFrames);
    road.call([] { cStageRoad::expectShowsTheGame(cStageRoad::readHud(), "the hub"); });
    road.waitFrames(240);
    road.shoot();
    // Walked right into the warp stone: the wipe, then stage 1's boss room in a stage scene of its own, with
    // the band up once its start is over.
    const cScene* hubScene = nullptr;
    road.call([&] { hubScene = topScene(); });
    road.hold(kRight);
    road.waitUntil(
        [&] { return topScene() != hubScene && topScene() != nullptr && topId() == cSceneStage::kSceneId; },
        kTitleRoadFrames);
    road.release(kRight);
    road.waitUntil(pastItsStart(), kTitleRoadFrames);
    road.call([] { cStageRoad::expectShowsTheGame(cStageRoad::readHud(), "stage 1's boss room"); });
    road.waitFrames(30);
    ASSERT_TRUE(road.runWithin(kTitleRoadFrames * 2)) << road.traceText();

    // The boss room's stage scene replaced the hub's: the id on top stayed.
    expectTrace(road, {1, 2, kStartUpScene, cSceneTitle::kSceneId, cSceneStage::kSceneId});
    EXPECT_EQ(road.saveFiles(), set) << "the save files are byte for byte as they were";
    // The first character's orange body stands in the hub's picture.
    ASSERT_FALSE(road.shots().empty());
    const cRoadRunner::cShot& hub = road.shots().front();
    int32_t orange = 0;
    for (int32_t y = 0; y < hub.height; ++y)
    {
        for (int32_t x = 0; x < hub.width; ++x)
        {
            orange += hub.rgb(x, y) == 0xE08020u ? 1 : 0;
        }
    }
    EXPECT_GT(orange, 100) << "the player is drawn in the hub " << hub.file;
    cStageRoad::expectHudBandDrawn(hub, "the hub");
}
