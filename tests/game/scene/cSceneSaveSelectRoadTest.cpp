#include "game/framework/cGameData.h"
#include "game/framework/cSaveFile.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sApplication.h"
#include "game/scene/cSceneAutoSave.h"
#include "game/scene/cSceneSaveSelect.h"
#include "game/scene/cSceneStartup.h"
#include "game/scene/cSceneTitle.h"
#include "game/sub/cSubMenuPopup.h"
#include "game/sub/cSubMessage.h"
#include "game/sub/cSubSaveInfo.h"
#include "tests/game/support/cDrawnBoxes.h"
#include "tests/game/support/cRoadRunner.h"
#include "tests/game/support/cStageRoad.h"
#include "tools/datagen/lib/SaveFileWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The file screen on the whole program: from the first start through the title's GAME_START to the stage
// map, and on save files made beforehand, with the files read back after each step.

namespace
{
constexpr int32_t kSaveSelectRoadFrames = 4000;
using cStageRoad::kDecide;
using cStageRoad::kDown;
using cStageRoad::kLeft;
using cStageRoad::kPopupSwitch;
using cStageRoad::kSettle;
using cStageRoad::kUp;

std::string slotFile(const std::string& folder, int32_t slot)
{
    char name[32];
    std::snprintf(name, sizeof name, "/GameData%02d.bin", slot);
    return folder + name;
}

/// Reads a slot's file into `record`; false when it is missing or refused.
bool readSlot(const std::string& folder, int32_t slot, cGameData& record)
{
    std::ifstream in(slotFile(folder, slot), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> body;
    uint32_t version = 0;
    return !bytes.empty() && cSaveFile::check(cSaveFile::kGame, bytes, body, version) == cSaveFile::kResultOk &&
           record.readSaveImage(body);
}

/// What a slot's file holds as one number: −1 missing, 255 empty, else type × 1000 + mode × 100 + lives.
double slotSummary(const std::string& folder, int32_t slot)
{
    cGameData record;
    if (!readSlot(folder, slot, record))
    {
        return -1.0;
    }
    if (record.isEmpty())
    {
        return 255.0;
    }
    return record.getGameType() * 1000.0 + record.getMode() * 100.0 + record.getLives();
}

/// The file screen on top, or null.
const cSceneSaveSelect* topScreen()
{
    const sApplication* app = sApplication::instance();
    const cSceneManager* manager = app != nullptr ? app->getMainSceneManager() : nullptr;
    return manager != nullptr ? dynamic_cast<const cSceneSaveSelect*>(manager->getTopScene()) : nullptr;
}

/// The file screen's state as one number while it is on top: mode × 10, + 1 with a pop-up, + 2 with a
/// question; −1 when another scene is on top.
double screenState()
{
    const cSceneSaveSelect* screen = topScreen();
    if (screen == nullptr)
    {
        return -1.0;
    }
    return screen->getMode() * 10.0 + (screen->getPopup() != nullptr ? 1.0 : 0.0) +
           (screen->getMessage() != nullptr ? 2.0 : 0.0);
}

/// With ICE_SHOT_FOLDER set, a picture is copied there as "saveselect-<name>.png" for a person to look at.
void keepPicture(const cRoadRunner::cShot* shot, const char* name)
{
    ASSERT_NE(shot, nullptr) << "no picture for " << name;
    EXPECT_TRUE(shot->keepFor(std::string("saveselect-") + name)) << shot->file;
}

/// The same for a scene's first picture.
void keepPicture(const cRoadRunner& road, int32_t sceneId, const char* name)
{
    keepPicture(road.findShot(sceneId), name);
}

/// Where the information panel draws the empty slot's "NO DATA" under an open pop-up, and the pop-up's own
/// words and cursor, which may stand over it; `frame` finds the picture taken then.
struct cPopupLook
{
    int32_t frame = 0;
    std::optional<cScreenBox> noData;
    std::vector<cScreenBox> words;
};

/// Reads the pop-up's look and photographs it.
void lookAtPopup(cRoadRunner& road, cPopupLook& look)
{
    road.call(
        [&road, &look]
        {
            look.frame = road.frames();
            const cSceneSaveSelect* screen = topScreen();
            const cSubMenuPopup* popup = screen != nullptr ? screen->getPopup() : nullptr;
            if (popup == nullptr || screen->getInfo() == nullptr)
            {
                return;
            }
            look.noData = drawnBox(*screen->getInfo());
            std::vector<std::optional<cScreenBox>> parts = {drawnBox(*popup->cursor),
                                                            drawnBox(*popup->title)};
            for (const auto& item : popup->items)
            {
                parts.push_back(drawnBox(*item->sprite));
            }
            for (const std::optional<cScreenBox>& part : parts)
            {
                if (part)
                {
                    look.words.push_back(*part);
                }
            }
        });
    road.shoot();
    road.waitFrames(1);
}

/// The values a watched name took, in order.
std::vector<double> watched(const cRoadRunner& road, const std::string& name)
{
    std::vector<double> values;
    const std::string mark = " " + name + " = ";
    for (const std::string& line : road.records())
    {
        const size_t at = line.find(mark);
        if (at != std::string::npos)
        {
            values.push_back(std::stod(line.substr(at + mark.size())));
        }
    }
    return values;
}

/// From the title coming on top: its prompt, its menu and GAME_START, the first entry, to the file screen.
void startGame(cRoadRunner& road, int32_t limit)
{
    road.waitForScene(cSceneTitle::kSceneId, limit);
    road.waitFrames(60);
    road.press(kDecide);
    road.waitFrames(12);
    road.press(kDecide);
    road.waitForScene(cSceneSaveSelect::kSceneId);
}

void press(cRoadRunner& road, int32_t button, int32_t times = 1)
{
    for (int32_t i = 0; i < times; ++i)
    {
        road.press(button);
        road.waitFrames(6);
    }
}
} // namespace

TEST(cSceneSaveSelectRoad, AFirstStartCreatesANormalVeteranGameInSlotZero)
{
    cRoadRunner road;
    // The save's caption is up some 30 frames: its picture is taken halfway.
    road.photograph(cSceneAutoSave::kSceneId, 15);
    road.watch("screen", &screenState);
    // The first start: the calibration, the notice about the new save data, then the title.
    road.passFirstStart();
    startGame(road, 400);
    road.waitFrames(kSettle);
    road.shoot();
    press(road, kDecide); // slot 0, empty: a new game
    road.waitFrames(kSettle);
    std::array<cPopupLook, 2> popups;
    lookAtPopup(road, popups[0]);
    press(road, kDecide); // NORMAL: the decide blink, the close and the style pop-up's open
    road.waitFrames(kPopupSwitch);
    lookAtPopup(road, popups[1]);
    press(road, kDecide); // VETERAN
    road.waitForScene(cSceneAutoSave::kSceneId);
    road.waitForScene(cSceneSaveSelect::kStageMapSceneId);
    cRoadRunner::cOptions options;
    options.frameLimit = kSaveSelectRoadFrames;
    const bool ran = road.run(options);
    if (!ran)
    {
        for (const std::string& line : road.records())
        {
            if (line.find("seq") == std::string::npos)
            {
                std::printf("%s\n", line.c_str());
            }
        }
    }
    ASSERT_TRUE(ran) << road.traceText();
    ASSERT_NE(road.findShot(cSceneSaveSelect::kSceneId), nullptr);
    ASSERT_NE(road.findShot(cSceneAutoSave::kSceneId), nullptr);
    // The screen shows more than black: the wallpaper, the rows and the data window.
    const cRoadRunner::cShot& screen = *road.findShot(cSceneSaveSelect::kSceneId);
    EXPECT_NE(screen.rgb(screen.width / 2, screen.height / 2), 0u) << screen.file;
    // The game-type and style pop-ups cover the information panel's "NO DATA" whole: none of its letters
    // shows beside the pop-up's window.
    for (size_t i = 0; i < popups.size(); ++i)
    {
        const char* name = i == 0 ? "mode-popup" : "style-popup";
        const cPopupLook& look = popups[i];
        ASSERT_TRUE(look.noData.has_value()) << "NO DATA is drawn under the " << name;
        ASSERT_FALSE(look.words.empty()) << name;
        const cRoadRunner::cShot* shot = nullptr;
        for (const cRoadRunner::cShot& taken : road.shots())
        {
            if (taken.sceneId == cSceneSaveSelect::kSceneId && taken.frame >= look.frame)
            {
                shot = &taken;
                break;
            }
        }
        ASSERT_NE(shot, nullptr) << name;
        const std::optional<cScreenBox> peeking = cScreenPicture(shot->width, shot->height, shot->rgba)
                                                      .inkBox(*look.noData, kWordInkLevel, look.words);
        EXPECT_FALSE(peeking.has_value()) << "NO DATA shows beside the " << name << " at " << peeking->text();
        keepPicture(shot, name);
    }
    keepPicture(road, cSceneSaveSelect::kSceneId, "screen");
    keepPicture(road, cSceneAutoSave::kSceneId, "saving");
    cGameData record;
    ASSERT_TRUE(readSlot(road.saveFolder(), 0, record));
    EXPECT_FALSE(record.isEmpty());
    EXPECT_EQ(record.getGameType(), 0);
    EXPECT_EQ(record.getMode(), 0);
    EXPECT_EQ(record.getCurrentStage(), 1);
}

TEST(cSceneSaveSelectRoad, CopyDeleteAndContinueOnSlotsMadeBeforehand)
{
    // A settings file and slot 2 holding a game of type 0, veteran, 3 lives; the start-up writes the other
    // slots as empty ones.
    cRoadRunner road;
    {
        cSystemData settings;
        std::vector<uint8_t> image(cSystemData::kImageSize);
        ASSERT_TRUE(settings.writeSaveImage(image));
        ASSERT_TRUE(datagen::writeSaveFileAt(road.saveFolder() + "/SystemData.bin",
                                             cSaveFile::build(cSaveFile::kSystem, image, false)));
        cGameData used;
        used.startNewGame(0, 0);
        used.setLives(3);
        std::vector<uint8_t> body(cGameData::kImageSize);
        ASSERT_TRUE(used.writeSaveImage(body));
        ASSERT_TRUE(datagen::writeSaveFileAt(slotFile(road.saveFolder(), 2),
                                             cSaveFile::build(cSaveFile::kGame, body, false)));
    }
    for (const int32_t slot : {2, 5})
    {
        const std::string at = road.saveFolder();
        road.watch("slot" + std::to_string(slot), [at, slot] { return slotSummary(at, slot); });
    }
    startGame(road, 600);
    road.waitFrames(kSettle);
    road.shoot();
    press(road, kUp, 2); // "COPY"
    press(road, kDecide);
    press(road, kDown, 4); // slot 2, the source
    press(road, kDecide);
    press(road, kDown, 3); // slot 5
    press(road, kDecide);
    road.waitFrames(kSettle);
    press(road, kLeft); // "YES"
    press(road, kDecide);
    road.waitForScene(cSceneAutoSave::kSceneId);
    road.waitForScene(cSceneSaveSelect::kSceneId);
    road.waitFrames(kSettle);
    press(road, kDown, 4); // "DELETE"
    press(road, kDecide);
    press(road, kUp, 4); // slot 5
    press(road, kDecide);
    road.waitFrames(kSettle);
    press(road, kLeft);
    press(road, kDecide);
    road.waitForScene(cSceneAutoSave::kSceneId);
    road.waitForScene(cSceneSaveSelect::kSceneId);
    road.waitFrames(kSettle);
    press(road, kUp, 3); // slot 2
    press(road, kDecide);
    road.waitFrames(kSettle);
    press(road, kDown); // CASUAL
    press(road, kDecide);
    road.waitForScene(cSceneAutoSave::kSceneId);
    road.waitForScene(cSceneSaveSelect::kStageMapSceneId);
    cRoadRunner::cOptions options;
    options.frameLimit = kSaveSelectRoadFrames;
    ASSERT_TRUE(road.run(options)) << road.traceText();
    // Slot 5 filled by the copy, emptied by the delete; slot 2 went on as casual with a stock not counted.
    // A slot file the start-up has not written yet reads as an empty slot.
    std::vector<double> slot5;
    for (const double value : watched(road, "slot5"))
    {
        const double shown = value < 0.0 ? 255.0 : value;
        if (slot5.empty() || slot5.back() != shown)
        {
            slot5.push_back(shown);
        }
    }
    EXPECT_EQ(slot5, (std::vector<double>{255.0, 3.0, 255.0}));
    EXPECT_EQ(watched(road, "slot2"), (std::vector<double>{3.0, 100.0 + cGameData::kUnlimitedLives}));
    keepPicture(road, cSceneSaveSelect::kSceneId, "slots");
}
