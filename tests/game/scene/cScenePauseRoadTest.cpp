// The pause menu and the game-over screen on the program's road: a new game reaches stage 1, whose test
// stage event pauses and ends the party. The title is stood in for: decide starts a new game in slot 0 and
// leaves as the save selection does, for the stage map.

#include "engine/core/IceCoroutine.h"
#include "game/framework/cGameData.h"
#include "game/framework/cSaveFile.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/scene/cSceneAutoSave.h"
#include "game/scene/cSceneGameOver.h"
#include "game/scene/cSceneParams.h"
#include "game/scene/cScenePauseMenu.h"
#include "game/scene/cSceneStage.h"
#include "game/sub/cSubGuide.h"
#include "game/sub/cSubMenuBase.h"
#include "game/sub/cSubSaveInfo.h"
#include "tests/game/support/cDrawnBoxes.h"
#include "tests/game/support/cRoadRunner.h"
#include "tests/game/support/cSceneSlots.h"
#include "tests/game/support/cStageRoad.h"
#include "tests/game/support/cTestStageEvent.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kTitleSceneId = 4;
constexpr int32_t kOptionSceneId = 5;
/// Frames from the options coming on top to their main page taking input: loads and the menu's fade-in.
constexpr int32_t kOptionsReadyFrames = 60;
constexpr int32_t kSaveSelectSceneId = 7;
constexpr int32_t kStageMapSceneId = 8;
using cStageRoad::kDown;
using cStageRoad::kLeft;
using cStageRoad::kUp;
constexpr int32_t kStart = 8;
using cStageRoad::kCancel;
using cStageRoad::kDecide;
constexpr int32_t kPauseRoadFrames = 6000;
using cStageRoad::kMenuUp;
constexpr int32_t kMessageUp = 40;
/// A screen showing its picture is lit over more than this share of its middle.
constexpr double kLitShare = 0.5;

bool isPressed(int32_t button)
{
    const sApplication* app = sApplication::instance();
    return app != nullptr && app->isButtonPressed(button);
}

/// The title as far as this road needs it: decide starts a new game in slot 0 and opens the stage map.
class cTitleStandIn : public cScene
{
public:
    cTitleStandIn(cSceneManager* manager, IceWndView* view, cSceneParams*, cScene* parent)
        : cScene(manager, view, parent)
    {
        launchCoroutine(&cTitleStandIn::waitDecide, new IceCoArgs, 0);
    }
    bool waitDecide(IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        while (!isPressed(kDecide))
        {
            ICE_CO_YIELD();
        }
        {
            cGameData* record = sDataManager::instance()->getGameData(0);
            record->startNewGame(0, 0);
            sDataManager::instance()->getSystemData()->setCurrentSlot(0);
            sGameManager::instance()->setGameData(record);
        }
        // What the save selection does once the slot is made: it takes the title's place and gives way to
        // the map, which starts stage 1 of the new play-through.
        (void)getOwner()->push(kSaveSelectSceneId, nullptr, true, false);
        (void)getOwner()->replace(kStageMapSceneId,
                                  new cSceneTwirightRegretParams(1, cSceneTwirightRegretParams::kNoStage), 1);
        ICE_CO_GUARD();
        ICE_CO_FINISH();
    }
};

template <class S> cScene* make(cSceneManager* m, IceWndView* v, cSceneParams* p, cScene* parent)
{
    return new S(m, v, p, parent);
}

/// Slot 0's file as the save left it; `ok` false when it is missing or does not load.
cGameData* readSlotZero(const std::string& folder, bool& ok)
{
    static cGameData record;
    ok = false;
    std::ifstream in(folder + "/GameData00.bin", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> body;
    uint32_t version = 0;
    if (cSaveFile::check(cSaveFile::kGame, bytes, body, version) == cSaveFile::kResultOk)
    {
        ok = record.readSaveImage(body);
    }
    return &record;
}

class cScenePauseRoadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        mScenes.put(kTitleSceneId, &make<cTitleStandIn>);
        cTestStageEvent::install();
    }
    void TearDown() override { cTestStageEvent::uninstall(); }

    /// From a first start (the pad calibration, the notice that the save files are made) through the title
    /// to stage 1 on a new game.
    static void newGame(cRoadRunner& road)
    {
        road.passFirstStart();
        road.waitForScene(kTitleSceneId, 400);
        road.waitFrames(5);
        road.press(kDecide);
        road.waitForScene(cSceneStage::kSceneId);
        road.waitFrames(20);
    }
    /// One press and the frames after it.
    static void press(cRoadRunner& road, int32_t button, int32_t frames = 3)
    {
        road.press(button);
        road.waitFrames(frames);
    }
    static void openPause(cRoadRunner& road)
    {
        press(road, kStart);
        road.waitForScene(cScenePauseMenu::kSceneId);
        road.waitFrames(kMenuUp);
    }
    static cRoadRunner::cOptions options()
    {
        cRoadRunner::cOptions o;
        o.frameLimit = kPauseRoadFrames;
        return o;
    }
    /// Whether a shot of scene `id` shows a picture over most of its middle; the first such is kept for a
    /// person as `name`.
    static bool keepsPicture(const cRoadRunner& road, int32_t id, const std::string& name)
    {
        for (const cRoadRunner::cShot& shot : road.shots())
        {
            if (shot.sceneId == id && shot.middleLitShare() > kLitShare)
            {
                return shot.keepFor(name);
            }
        }
        return false;
    }
    /// Photographs the screen now; `frame` gets the frame the step is reached in, which finds the shot.
    static void shootAt(cRoadRunner& road, int32_t& frame)
    {
        road.call([&road, &frame] { frame = road.frames(); });
        road.shoot();
        road.waitFrames(3);
    }
    /// The first shot of scene `id` taken from `frame` on, or null.
    static const cRoadRunner::cShot* shotFrom(const cRoadRunner& road, int32_t id, int32_t frame)
    {
        for (const cRoadRunner::cShot& shot : road.shots())
        {
            if (shot.sceneId == id && shot.frame >= frame)
            {
                return &shot;
            }
        }
        return nullptr;
    }
    /// Where the pause menu draws its entries (the first one apart) and its status window, and its help
    /// strip, now.
    struct cPauseLayout
    {
        std::optional<cScreenBox> firstEntry;
        std::vector<cScreenBox> entries;
        std::optional<cScreenBox> statusWindow;
        std::optional<cScreenBox> strip;
    };
    static void readPauseLayout(cRoadRunner& road, cPauseLayout& layout)
    {
        road.call(
            [&layout]
            {
                const cScene* pause = sApplication::instance()->getMainSceneManager()->getTopScene();
                if (pause == nullptr)
                {
                    return;
                }
                layout.strip = topSceneHelpStrip();
                for (const cSubMenuBase* menu : worksUnder<cSubMenuBase>(*pause))
                {
                    if (!menu->items.empty() && menu->items.front()->sprite)
                    {
                        layout.firstEntry = drawnBox(*menu->items.front()->sprite);
                    }
                    for (const auto& item : menu->items)
                    {
                        if (const std::optional<cScreenBox> box =
                                item->sprite ? drawnBox(*item->sprite) : std::nullopt)
                        {
                            layout.entries.push_back(*box);
                        }
                    }
                }
                for (const cSubSaveInfo* status : worksUnder<cSubSaveInfo>(*pause))
                {
                    layout.statusWindow = drawnBox(*status);
                }
            });
    }

    /// Takes the pause's menu and help line away under the options on top, so that a picture shows what the
    /// options draw by themselves.
    static void hidePauseUnderOptions(cRoadRunner& road)
    {
        road.call(
            []
            {
                for (const cSceneStackEntry& entry :
                     sApplication::instance()->getMainSceneManager()->getStack())
                {
                    if (auto* pause = dynamic_cast<cScenePauseMenu*>(entry.scene.get()))
                    {
                        pause->getMenu()->setVisible(false);
                        pause->getGuide()->setVisible(false);
                    }
                }
            });
    }
    /// Pixels of `box` (logical screen) whose colour differs between two shots.
    static int32_t differingPixels(const cRoadRunner::cShot& a, const cRoadRunner::cShot& b,
                                   const cScreenBox& box)
    {
        int32_t count = 0;
        for (float y = box.bottom + 0.5f; y < box.top; y += 1.0f)
        {
            for (float x = box.left + 0.5f; x < box.right; x += 1.0f)
            {
                count += a.screenRgb(x, y) != b.screenRgb(x, y) ? 1 : 0;
            }
        }
        return count;
    }

    /// The lit share of the middle of that shot; -1 without one.
    static double litShareFrom(const cRoadRunner& road, int32_t id, int32_t frame)
    {
        const cRoadRunner::cShot* shot = shotFrom(road, id, frame);
        return shot != nullptr ? shot->middleLitShare() : -1.0;
    }

    cSceneSlots mScenes;
};

TEST_F(cScenePauseRoadTest, PauseResumesReturnsThroughTheMapOpensTheOptionsAndLeavesForTheTitleAfterASave)
{
    cRoadRunner road;
    newGame(road);
    bool coveredInPlay = true;
    road.call(
        [&]
        { coveredInPlay = sApplication::instance()->getMainSceneManager()->getFadeObject()->isVisible(); });
    openPause(road);
    int32_t firstPause = 0;
    shootAt(road, firstPause);
    cPauseLayout firstLayout;
    readPauseLayout(road, firstLayout);
    press(road, kCancel);
    road.waitForScene(cSceneStage::kSceneId);
    int32_t playBefore = 0;
    int32_t playAfter = 0;
    road.call([&] { playBefore = cTestStageEvent::playFrames(); });
    road.waitFrames(10);
    road.call([&] { playAfter = cTestStageEvent::playFrames(); });

    // The map: explained first, then opened; stage 1 chosen and confirmed there, the stage starts again
    // through the map.
    openPause(road);
    press(road, kDown);
    press(road, kDecide, kMessageUp);
    const char* explained = nullptr;
    road.call(
        [&]
        {
            const auto* pause = dynamic_cast<cScenePauseMenu*>(
                sApplication::instance()->getMainSceneManager()->getTopScene());
            explained = pause != nullptr ? pause->getAskedKey() : nullptr;
        });
    press(road, kDecide);
    road.waitForScene(kStageMapSceneId);
    road.waitFrames(kMenuUp);
    road.shoot();
    std::optional<cScreenBox> mapStrip;
    road.call([&mapStrip] { mapStrip = topSceneHelpStrip(); });
    road.waitFrames(3);
    press(road, kDecide, kMessageUp);
    press(road, kLeft);
    press(road, kDecide);
    road.waitForScene(cScenePauseMenu::kSceneId);
    road.waitForScene(kStageMapSceneId);
    road.waitForScene(cSceneStage::kSceneId);
    road.waitFrames(20);
    int32_t eventsAfterMap = 0;
    road.call([&] { eventsAfterMap = cTestStageEvent::eventsMade(); });

    // The options open over the menu and are left at once with cancel; the menu is back.
    openPause(road);
    int32_t pauseAfterMap = 0;
    shootAt(road, pauseAfterMap);
    press(road, kDecide);
    road.waitForScene(kOptionSceneId);
    road.waitFrames(kOptionsReadyFrames);
    int32_t optionsShown = 0;
    shootAt(road, optionsShown);
    hidePauseUnderOptions(road);
    int32_t optionsAlone = 0;
    shootAt(road, optionsAlone);
    press(road, kCancel);
    road.waitForScene(cScenePauseMenu::kSceneId);
    road.waitFrames(kMenuUp);
    int32_t pauseAfterOptions = 0;
    shootAt(road, pauseAfterOptions);
    // Leaving: the question, "yes", the save, the title.
    press(road, kUp);
    press(road, kDecide, kMessageUp);
    press(road, kLeft);
    press(road, kDecide);
    road.waitForScene(cSceneAutoSave::kSceneId);
    road.waitForScene(kTitleSceneId);
    bool saved = false;
    int32_t savedStage = 0;
    bool savedExplained = false;
    road.call(
        [&]
        {
            const cGameData* record = readSlotZero(road.saveFolder(), saved);
            savedStage = record->getCurrentStage();
            savedExplained = record->isFlag(cScenePauseMenu::kFlagMapExplained);
        });
    ASSERT_TRUE(road.run(options())) << road.traceText();

    // Every screen of the road shows its picture: the menu over the stage it keeps drawn (the stage as it
    // began, and begun again through the map), the map and the options over the menu, the menu back after
    // the options.
    EXPECT_FALSE(coveredInPlay) << "the stage is uncovered once it plays";
    EXPECT_GT(litShareFrom(road, cScenePauseMenu::kSceneId, firstPause), kLitShare) << "the first pause";
    EXPECT_GT(litShareFrom(road, cScenePauseMenu::kSceneId, pauseAfterMap), kLitShare)
        << "the pause after the stage began again through the map";
    EXPECT_GT(litShareFrom(road, kOptionSceneId, optionsShown), kLitShare) << "the options over the menu";
    EXPECT_GT(litShareFrom(road, cScenePauseMenu::kSceneId, pauseAfterOptions), kLitShare)
        << "the menu back after the options";
    EXPECT_TRUE(keepsPicture(road, kStageMapSceneId, "pause-stagemap"));
    if (const cRoadRunner::cShot* shot = shotFrom(road, cScenePauseMenu::kSceneId, firstPause))
    {
        // The status window stands clear of the menu's first entry, which shows whole; the help line stands
        // inside its strip.
        ASSERT_TRUE(firstLayout.firstEntry && firstLayout.statusWindow && firstLayout.strip);
        EXPECT_FALSE(firstLayout.statusWindow->overlaps(*firstLayout.firstEntry))
            << "status window " << firstLayout.statusWindow->text() << ", OPTIONS "
            << firstLayout.firstEntry->text();
        expectWordsInside(*shot, *firstLayout.firstEntry, kWordInkLevel, kStripMargin, "OPTIONS");
        expectHelpLineInside(*shot, *firstLayout.strip, "the pause's help line");
        (void)shot->keepFor("pause-menu");
    }
    if (const cRoadRunner::cShot* shot = road.findShot(kStageMapSceneId))
    {
        ASSERT_TRUE(mapStrip.has_value()) << "the stage map has its help strip";
        expectHelpLineInside(*shot, *mapStrip, "the stage map's help line");
    }
    if (const cRoadRunner::cShot* shot = shotFrom(road, kOptionSceneId, optionsShown))
    {
        // What the menu faded out before the options came stays unseen under them: where its entries and
        // its help line stood, the options look as they do with the menu taken away.
        const cRoadRunner::cShot* alone = shotFrom(road, kOptionSceneId, optionsAlone);
        ASSERT_NE(alone, nullptr);
        ASSERT_EQ(firstLayout.entries.size(), 3u);
        for (const cScreenBox& entry : firstLayout.entries)
        {
            EXPECT_EQ(differingPixels(*shot, *alone, entry), 0) << "a pause entry at " << entry.text();
        }
        ASSERT_TRUE(firstLayout.strip.has_value());
        EXPECT_EQ(differingPixels(*shot, *alone, *firstLayout.strip), 0) << "the pause's help line";
        (void)shot->keepFor("pause-options");
    }
    EXPECT_GT(playAfter, playBefore) << "play resumed after the pause";
    EXPECT_STREQ(explained, cScenePauseMenu::kMapExplanationKey);
    EXPECT_EQ(eventsAfterMap, 2) << "the stage started again";
    const std::vector<std::string> flows = {"pause 0", "pause 1", "pause 2"};
    EXPECT_EQ(cTestStageEvent::flows(), flows);
    EXPECT_TRUE(saved);
    EXPECT_EQ(savedStage, 1);
    EXPECT_TRUE(savedExplained);
    EXPECT_LE(road.frames(), kPauseRoadFrames);
}

TEST_F(cScenePauseRoadTest, GameOverContinuesTheStageAndEndsAtTheTitleAfterASave)
{
    cRoadRunner road;
    road.photograph(cSceneGameOver::kSceneId);
    newGame(road);
    road.call([] { cTestStageEvent::requestGameOver(); });
    road.waitForScene(cSceneGameOver::kSceneId);
    road.waitFrames(kMenuUp);
    press(road, kDecide);
    road.waitForScene(cSceneStage::kSceneId);
    road.waitFrames(20);
    int32_t eventsAfterContinue = 0;
    bool coveredAfterContinue = true;
    road.call(
        [&]
        {
            eventsAfterContinue = cTestStageEvent::eventsMade();
            coveredAfterContinue =
                sApplication::instance()->getMainSceneManager()->getFadeObject()->isVisible();
        });
    road.call([] { cTestStageEvent::requestGameOver(); });
    road.waitForScene(cSceneGameOver::kSceneId);
    road.waitFrames(kMenuUp);
    press(road, kUp);
    press(road, kDecide);
    road.waitForScene(cSceneAutoSave::kSceneId);
    road.waitForScene(kTitleSceneId);
    bool saved = false;
    road.call([&] { (void)readSlotZero(road.saveFolder(), saved); });
    ASSERT_TRUE(road.run(options())) << road.traceText();

    EXPECT_TRUE(keepsPicture(road, cSceneGameOver::kSceneId, "gameover"));
    EXPECT_EQ(eventsAfterContinue, 2) << "continue starts the stage again";
    EXPECT_FALSE(coveredAfterContinue) << "the stage begun again is uncovered once it plays";
    const std::vector<std::string> flows = {"gameover 0", "gameover 2"};
    EXPECT_EQ(cTestStageEvent::flows(), flows);
    EXPECT_TRUE(saved);
}
} // namespace
