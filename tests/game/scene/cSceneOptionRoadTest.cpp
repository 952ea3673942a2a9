#include "engine/platform/host/sdl/IceHostWindowSDL.h"
#include "game/framework/cSaveFile.h"
#include "game/framework/cSystemData.h"
#include "game/framework/cTaskBackup.h"
#include "game/framework/sApplication.h"
#include "game/scene/cSceneAutoSave.h"
#include "game/scene/cSceneOption.h"
#include "game/scene/cSceneTitle.h"
#include "game/sub/cSubMenuKeyConfig.h"
#include "game/sub/cSubMenuOptionMain.h"
#include "game/sub/cSubTitle.h"
#include "tests/game/support/cDrawnBoxes.h"
#include "tests/game/support/cRoadRunner.h"
#include "tests/game/support/cStageRoad.h"

#include <SDL.h>
#include <algorithm>
#include <gtest/gtest.h>

namespace
{
using cStageRoad::kCancel;
using cStageRoad::kDecide;
using cStageRoad::kDown;
using cStageRoad::kLeft;
using cStageRoad::kUp;
constexpr int32_t kRoadKeyI = 9;

void pressRepeated(cRoadRunner& road, int32_t button, int32_t times = 1)
{
    for (int32_t i = 0; i < times; ++i)
    {
        road.press(button);
        road.waitFrames(3);
    }
}

/// Until the options show page `page` with its menu standing still, and the page reads buttons.
void waitPage(cRoadRunner& road, int32_t page)
{
    road.waitUntil(
        [page]
        {
            const auto* options =
                dynamic_cast<const cSceneOption*>(sApplication::instance()->getMainSceneManager()->getTopScene());
            const cSubMenuOptionMain* menu = options != nullptr ? options->getPageMenu() : nullptr;
            return menu != nullptr && options->getPage() == page && !menu->busy && menu->cursor &&
                   menu->cursor->getOwnVisible();
        });
    road.waitFrames(3);
}

/// Where the page on screen draws its words: each row's name and value with the frame of its row (a value row
/// without a frame of its own has none), the selected row's name, and the help strip.
struct cPageLayout
{
    struct cRow
    {
        std::optional<cScreenBox> name;
        std::optional<cScreenBox> value;
        std::optional<cScreenBox> frame;
    };
    std::vector<cRow> rows;
    std::optional<cScreenBox> selectedName;
    std::optional<cScreenBox> strip;
    /// What stands beside the strip on purpose: the key list's scroll arrows.
    std::vector<cScreenBox> arrows;
    /// The frame it was read in.
    int32_t frame = 0;
};

/// Keeps the layout of the options' page in `layout` in the frame this step is reached in, and lets the next
/// frames (the one a shot just asked for shows among them) come without a press.
void readPageLayout(cRoadRunner& road, cPageLayout& layout)
{
    road.call(
        [&road, &layout]
        {
            const auto* options = dynamic_cast<const cSceneOption*>(
                sApplication::instance()->getMainSceneManager()->getTopScene());
            const cSubMenuOptionMain* menu = options != nullptr ? options->getPageMenu() : nullptr;
            layout.frame = road.frames();
            layout.strip = topSceneHelpStrip();
            const auto* keys = dynamic_cast<const cSubMenuKeyConfigPc*>(menu);
            if (keys != nullptr && keys->scrollArrow)
            {
                if (const std::optional<cScreenBox> arrows = drawnBox(*keys->scrollArrow))
                {
                    layout.arrows.push_back(*arrows);
                }
            }
            for (size_t row = 0; menu != nullptr && row < menu->items.size(); ++row)
            {
                const auto& item = menu->items[row];
                const auto* button = row < menu->buttons.size() ? menu->buttons[row].get() : nullptr;
                cPageLayout::cRow seen;
                seen.name = item && item->sprite ? drawnBox(*item->sprite) : std::nullopt;
                seen.value =
                    button != nullptr && button->valueWord ? drawnBox(*button->valueWord) : std::nullopt;
                seen.frame = button != nullptr && button->frame ? drawnBox(*button->frame) : std::nullopt;
                if (static_cast<int32_t>(row) == menu->current)
                {
                    layout.selectedName = seen.name;
                }
                layout.rows.push_back(seen);
            }
        });
    road.waitFrames(2);
}

/// The page's words stand inside their frames and strip: each name and value inside its row's frame (as
/// drawn), and in the picture the selected row's name and the help line hold their ink inside their boxes.
void expectWordsInTheirBoxes(const cPageLayout& layout, const cRoadRunner::cShot& shot,
                             const std::string& page)
{
    int32_t framed = 0;
    for (size_t row = 0; row < layout.rows.size(); ++row)
    {
        const cPageLayout::cRow& seen = layout.rows[row];
        if (!seen.name || !seen.frame)
        {
            continue;
        }
        ++framed;
        EXPECT_TRUE(seen.frame->holds(*seen.name))
            << page << " row " << row << ": name " << seen.name->text() << ", frame " << seen.frame->text();
        if (seen.value)
        {
            EXPECT_TRUE(seen.frame->holds(*seen.value))
                << page << " row " << row << ": value " << seen.value->text() << ", frame "
                << seen.frame->text();
        }
    }
    EXPECT_GT(framed, 0) << page << ": a row drawn in its frame";
    ASSERT_TRUE(layout.selectedName.has_value()) << page;
    expectWordsInside(shot, *layout.selectedName, kWordInkLevel, kStripMargin, page + ": the selected name");
    ASSERT_TRUE(layout.strip.has_value()) << page;
    expectHelpLineInside(shot, *layout.strip, page + ": the help line", layout.arrows);
}

/// From the title coming on top to its menu reading input.
void toTitleMenu(cRoadRunner& road)
{
    road.waitForScene(cSceneTitle::kSceneId, 400);
    road.waitFrames(60);
    road.press(kDecide);
    road.waitFrames(10);
}
} // namespace

// The options from the title: the window mode and the size x1 confirmed, UP bound to I, the settings saved on
// leaving; back on the title, I moves its cursor up.
TEST(cSceneOptionRoad, TheWindowSizeAndANewKeyAreSavedAndTheKeyIsUsedOnTheTitle)
{
    const cEnglishLocale english;
    cRoadRunner road;
    road.photograph(cSceneOption::kSceneId);
    road.passFirstStart();
    toTitleMenu(road);
    pressRepeated(road, kDown); // OPTIONS, the second item without the boss rush
    road.press(kDecide);
    road.waitForScene(cSceneOption::kSceneId);
    waitPage(road, cSceneOption::kPageMain);
    road.shoot();
    cPageLayout mainPage;
    readPageLayout(road, mainPage);
    // A first start runs full screen: VIEWING_MODE to the window first, confirmed, so that a size can apply.
    pressRepeated(road, kDown, 4);
    pressRepeated(road, kDecide);
    pressRepeated(road, kLeft);
    pressRepeated(road, kDecide);
    road.waitFrames(10);
    // RESOLUTION: x3 (the default) to x1, confirmed: the window's client area becomes the logical screen.
    pressRepeated(road, kUp);
    pressRepeated(road, kDecide);
    pressRepeated(road, kLeft, 2);
    pressRepeated(road, kDecide);
    road.waitFrames(10);
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    road.call([&] { SDL_GetWindowSize(iceHostSDLWindow(), &clientWidth, &clientHeight); });
    // KEYBOARD_AND_MOUSE: UP takes I.
    pressRepeated(road, kUp, 3);
    road.press(kDecide);
    waitPage(road, cSceneOption::kPageKeyboard);
    road.shoot();
    cPageLayout keyboardPage;
    readPageLayout(road, keyboardPage);
    pressRepeated(road, kDecide);
    road.pressCode(kRoadKeyI);
    road.waitFrames(3);
    // Back to the main page, then out: the save, then the title again.
    road.press(kCancel);
    waitPage(road, cSceneOption::kPageMain);
    road.press(kCancel);
    road.waitForScene(cSceneAutoSave::kSceneId);
    toTitleMenu(road);
    pressRepeated(road, kDown);
    int32_t cursorAfterDown = -1;
    road.call(
        [&]
        {
            const auto* title = dynamic_cast<const cSceneTitle*>(
                sApplication::instance()->getMainSceneManager()->getTopScene());
            cursorAfterDown = title != nullptr && title->getTitle() != nullptr ? title->getTitle()->getCursor() : -1;
        });
    road.pressCode(kRoadKeyI);
    road.waitFrames(3);
    int32_t cursorAfterI = -1;
    road.call(
        [&]
        {
            const auto* title = dynamic_cast<const cSceneTitle*>(
                sApplication::instance()->getMainSceneManager()->getTopScene());
            cursorAfterI = title != nullptr && title->getTitle() != nullptr ? title->getTitle()->getCursor() : -1;
        });
    cRoadRunner::cOptions options;
    options.frameLimit = 4000;
    ASSERT_TRUE(road.run(options)) << road.traceText();

    const auto files = road.saveFiles();
    ASSERT_EQ(files.count(cTaskBackup::kSystemFileName), 1u);
    std::vector<uint8_t> body;
    uint32_t version = 0;
    ASSERT_EQ(cSaveFile::check(cSaveFile::kSystem, files.at(cTaskBackup::kSystemFileName), body, version),
              cSaveFile::kResultOk);
    cSystemData saved;
    ASSERT_TRUE(saved.readSaveImage(body));
    EXPECT_EQ(saved.getWindowScale(), 0);
    EXPECT_TRUE(saved.isWindowed());
    EXPECT_EQ(saved.getPrimaryKey(0), kRoadKeyI) << "UP's key";

    // The pictures of the options while they are in use (after the save they fade out to the title) show
    // their menu in the middle of the screen.
    int32_t saveFrame = road.frames();
    for (const cRoadRunner::cTopScene& top : road.trace())
    {
        if (top.id == cSceneAutoSave::kSceneId)
        {
            saveFrame = std::min(saveFrame, top.frame);
        }
    }
    int32_t optionShots = 0;
    std::vector<const cRoadRunner::cShot*> pageShots;
    for (const cRoadRunner::cShot& shot : road.shots())
    {
        if (shot.sceneId == cSceneOption::kSceneId && shot.frame < saveFrame)
        {
            ++optionShots;
            EXPECT_GT(shot.middleLitShare(), 0.5) << shot.file;
            pageShots.push_back(&shot);
        }
    }
    EXPECT_GE(optionShots, 3);
    // Each page in the picture its layout was read beside: the first taken from that frame on.
    for (const cPageLayout* layout : {&mainPage, &keyboardPage})
    {
        const auto shot =
            std::find_if(pageShots.begin(), pageShots.end(),
                         [layout](const cRoadRunner::cShot* s) { return s->frame >= layout->frame; });
        ASSERT_NE(shot, pageShots.end()) << "a picture from frame " << layout->frame;
        const bool keyboard = layout == &keyboardPage;
        expectWordsInTheirBoxes(*layout, **shot, keyboard ? "the keyboard page" : "the main page");
        EXPECT_TRUE((*shot)->keepFor(keyboard ? "options-keyboard" : "options-main"));
    }
    EXPECT_EQ(clientWidth, 400);
    EXPECT_EQ(clientHeight, 240);
    EXPECT_EQ(cursorAfterDown, 1);
    EXPECT_EQ(cursorAfterI, 0) << "I is UP now";
}
