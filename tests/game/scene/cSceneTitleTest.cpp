/*
 * Tests the title scene on the fixture's scene manager, with the four scenes the title can leave
 * for (options, save select, stage, calibration) each built as a cVisitScene. A cVisitScene counts
 * its builds in shared statics, keeps the stage number and index of any stage parameters, and pops
 * itself after ten frames unless a test turns that off. That lets a test follow the title out and
 * back without running those scenes. The fixture saves the unlock-all flag and the current slot in
 * SetUp. TearDown puts them back and drops any boss rush state, so the tests run the same in any
 * order.
 */
#include "game/scene/cSceneTitle.h"

#include "engine/core/IceCoroutine.h"
#include "engine/platform/IceSInputEng.h"
#include "engine/platform/IceSSoundEng.h"
#include "engine/world/IceObjSeq.h"
#include "game/framework/cGameData.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/scene/cSceneParams.h"
#include "game/scene/cSceneStage.h"
#include "game/sub/cSubTitle.h"
#include "tests/game/framework/cGameSceneTestFixture.h"
#include "tests/support/FakeHostInput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

namespace
{
// Cap, in frames, on each runUntil wait; a wait that reaches it fails its expectation instead of
// hanging.
constexpr int32_t kLimit = 600;

/// Stands for another scene: counts its builds, keeps its record and pops itself after a few frames.
class cVisitScene : public cScene
{
public:
    cVisitScene(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
        : cScene(manager, view, parent), mParams(params)
    {
        // Tests wait on this count going up to know the title left for one of the visited scenes.
        ++sBuilds;
        // Only stage parameters carry a stage; any other parameter type leaves sStage as the last
        // stage visit set it.
        if (auto* stage = dynamic_cast<cSceneStageParams*>(params))
        {
            sStage = {stage->stageNo, stage->stageIndex};
        }
        launchCoroutine(&cVisitScene::visit, new IceCoArgs, 0);
    }
    bool visit(IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        // Ten frames on top before leaving, so the title's fade out and its teardown have run by
        // the time it comes back.
        ICE_CO_SLEEP(10);
        // With sPops false the visit stays on top, so a test can look at the state the title left
        // behind and pop it by hand.
        if (sPops)
        {
            getOwner()->pop(1);
        }
        ICE_CO_FINISH();
    }
    // Statics shared by every visit; SetUp resets the build count and the popping switch before
    // each test.
    static inline int32_t sBuilds = 0;
    static inline bool sPops = true;
    static inline std::pair<int32_t, int32_t> sStage = {0, 0};

private:
    cSceneParams* mParams;
};

// Has the scene factory signature, so it can fill the table's slot for each visited id.
cScene* makeVisit(cSceneManager* m, IceWndView* v, cSceneParams* p, cScene* parent)
{
    return new cVisitScene(m, v, p, parent);
}

std::vector<uint8_t> imageOf(const cGameData& record)
{
    // A zeroed buffer of fixed size, so two images of the same record compare byte for byte with
    // ==.
    std::vector<uint8_t> image(4096, 0);
    EXPECT_TRUE(record.writeSaveImage(image));
    return image;
}

class cSceneTitleTest : public cGameSceneTest
{
protected:
    // The ids the title pushes when it leaves; each gets the visit factory in SetUp.
    static constexpr std::array<int32_t, 4> kVisited = {cSceneTitle::kOptionSceneId, cSceneTitle::kSaveSelectSceneId,
                                                        cSceneStage::kSceneId, cSceneTitle::kCalibrationSceneId};
    void SetUp() override
    {
        cGameSceneTest::SetUp();
        for (const int32_t id : kVisited)
        {
            scenes().put(id, &makeVisit);
        }
        cVisitScene::sBuilds = 0;
        cVisitScene::sPops = true;
        cSystemData* system = sDataManager::instance()->getSystemData();
        // The whole flag mask is kept, but only the unlock-all bit is put back in TearDown.
        mSavedFlags = system->getFlagBits();
        mSavedSlot = system->getCurrentSlot();
    }
    void TearDown() override
    {
        cSystemData* system = sDataManager::instance()->getSystemData();
        system->clearFlagBit(cSystemData::kFlagUnlockAll);
        // Shifts the saved mask down by the flag's bit index and tests the lowest bit: with index
        // 2 and saved flags 4, (4 >> 2) & 1 is 1, so the flag is set again.
        if ((mSavedFlags >> cSystemData::kFlagUnlockAll & 1u) != 0)
        {
            system->setFlagBit(cSystemData::kFlagUnlockAll);
        }
        system->setCurrentSlot(mSavedSlot);
        // The boss rush test makes the boss rush record the game data and changes slot 0, so both
        // are cleared for the next test.
        sGameManager::instance()->clearBossRush();
        sGameManager::instance()->setGameData(nullptr);
        sDataManager::instance()->getGameData(0)->reset();
        cGameSceneTest::TearDown();
    }

    void setBossRushOpen(bool open)
    {
        cSystemData* system = sDataManager::instance()->getSystemData();
        if (open)
        {
            system->setFlagBit(cSystemData::kFlagUnlockAll);
        }
        else
        {
            system->clearFlagBit(cSystemData::kFlagUnlockAll);
        }
    }
    cSceneTitle* titleScene() const { return dynamic_cast<cSceneTitle*>(manager()->getTopScene()); }
    cSceneTitle* pushTitle()
    {
        // The push must happen inside a frame; the title is read off the top once that frame is
        // over.
        duringFrame([] { EXPECT_TRUE(manager()->push(cSceneTitle::kSceneId, nullptr, false, false)); });
        return titleScene();
    }
    /// Runs until the title on top shows its menu and reads input; the title.
    cSubTitle* toMenu()
    {
        cSubTitle* title = nullptr;
        EXPECT_TRUE(runUntil(
            [&]
            {
                cSceneTitle* scene = titleScene();
                title = scene != nullptr ? scene->getTitle() : nullptr;
                // The prompt shown with no fade running marks the point where the title takes the
                // decide that opens its menu.
                return title != nullptr && title->getPrompt()->getOwnVisible() && !manager()->isFading();
            },
            kLimit));
        if (title == nullptr)
        {
            return nullptr;
        }
        press(cSubTitle::kButtonDecide);
        // Row 1 showing means the menu is up; one more frame lets it start reading the cursor
        // buttons.
        EXPECT_TRUE(runUntil([title] { return title->getRow(1)->getOwnVisible(); }, kLimit));
        step(1);
        return title;
    }
    void press(int32_t button)
    {
        // The press is scripted for the next frame, and the single step runs that frame so the
        // title sees it before the caller goes on.
        script(frame() + 1, button, cAction::kPress);
        step(1);
    }
    bool hasRecord(const std::string& text) const
    {
        for (const std::string& line : records())
        {
            if (line.find(text) != std::string::npos)
            {
                return true;
            }
        }
        return false;
    }
    void moveTo(cSubTitle* title, int32_t item)
    {
        // At most five tries, one per entry of the longer menu; each try is a press frame and a
        // further frame. If the item is never reached, the assert ends the test.
        for (int32_t i = 0; i < 5 && title->itemAt(title->getCursor()) != item; ++i)
        {
            press(cSubTitle::kButtonDown);
            step(1);
        }
        ASSERT_EQ(title->itemAt(title->getCursor()), item);
    }

    uint32_t mSavedFlags = 0;
    int32_t mSavedSlot = cSystemData::kNoSlot;
};
} // namespace

TEST_F(cSceneTitleTest, TheMenuIdsFollowTheListShown)
{
    struct Case
    {
        bool open;
        std::vector<int32_t> ids;
    };
    const Case cases[] = {
        {false, {cSceneTitle::kActionStart, cSceneTitle::kActionOptions, cSceneTitle::kActionCalibration,
                 cSceneTitle::kActionQuit}},
        {true, {cSceneTitle::kActionStart, cSceneTitle::kActionBossRush, cSceneTitle::kActionOptions,
                cSceneTitle::kActionCalibration, cSceneTitle::kActionQuit}},
    };
    for (const Case& c : cases)
    {
        // The flag is read when the title builds its menu, so it is set before each push.
        setBossRushOpen(c.open);
        cSceneTitle* scene = pushTitle();
        ASSERT_NE(scene, nullptr);
        ASSERT_TRUE(runUntil([scene] { return scene->getTitle() != nullptr; }, kLimit));
        EXPECT_EQ(scene->getTitle()->isBossRushAvailable(), c.open);
        for (size_t p = 0; p < c.ids.size(); ++p)
        {
            EXPECT_EQ(scene->getMenuId(static_cast<int32_t>(p)), c.ids[p]) << p;
            // Looking up an action id in the boss rush item table gives the same id back, so
            // actions and items can be compared directly.
            EXPECT_EQ(cSubTitle::kItemsWithBossRush[static_cast<size_t>(c.ids[p])], c.ids[p])
                << "an action id is its item id";
            EXPECT_EQ(scene->getTitle()->itemAt(static_cast<int32_t>(p)), c.ids[p]);
        }
        EXPECT_EQ(sApplication::instance()->getBgmNumber(), cSceneTitle::kMusic);
        // The title is popped after each case, so the next case pushes a fresh one that reads the
        // new flag.
        duringFrame([] { manager()->pop(1); });
        step(1);
    }
}

// The calibration and the options come back to a title built anew, its music asked for again at full volume
// and not restarted.
TEST_F(cSceneTitleTest, BackFromTheCalibrationOrTheOptionsTheTitleIsRebuilt)
{
    pushTitle();
    for (int32_t item : {cSubTitle::kItemControlSettings, cSubTitle::kItemOptions})
    {
        cSubTitle* title = toMenu();
        ASSERT_NE(title, nullptr);
        // A weak link that goes null once this sub-title is destroyed; the wait below uses it to
        // tell that a new one was built.
        IceWeakLink<cSubTitle> first = title;
        IceSSoundEng::IcePlayer* music = sApplication::instance()->getBgmPlayer(0);
        ASSERT_NE(music, nullptr);
        moveTo(title, item);
        const int32_t builds = cVisitScene::sBuilds;
        press(cSubTitle::kButtonDecide);
        ASSERT_TRUE(runUntil([&] { return cVisitScene::sBuilds == builds + 1; }, kLimit)) << item;
        // While the visit is on top, the title's music keeps playing at the lower volume.
        EXPECT_FLOAT_EQ(music->impl().volume(), cSceneTitle::kMusicVolumeUnder);
        // The visit pops itself after ten frames; the title comes back with a new sub-title.
        ASSERT_TRUE(runUntil([&] { return titleScene() != nullptr && first.get() == nullptr; }, kLimit));
        EXPECT_NE(titleScene()->getTitle(), nullptr) << "a new title";
        EXPECT_EQ(sApplication::instance()->getBgmPlayer(0), music) << "the music goes on";
        EXPECT_FLOAT_EQ(music->impl().volume(), cSceneTitle::kMusicVolume);
        EXPECT_EQ(sApplication::instance()->getBgmNumber(), cSceneTitle::kMusic);
    }
}

TEST_F(cSceneTitleTest, GameStartLeavesForSaveSelectAndComesBackToANewTitleScene)
{
    cSceneTitle* scene = pushTitle();
    IceWeakLink<cSceneTitle> first = scene;
    cSubTitle* title = toMenu();
    ASSERT_NE(title, nullptr);
    // Save select stays on top, so the title is seen ended and the music stopped.
    cVisitScene::sPops = false;
    press(cSubTitle::kButtonDecide);
    ASSERT_TRUE(runUntil([] { return cVisitScene::sBuilds == 1; }, kLimit));
    step(1);
    EXPECT_EQ(first.get(), nullptr) << "the title ended";
    // Lines the fixture records for each sound started; the title's decide starts these two.
    EXPECT_TRUE(hasRecord("sound 3 0xaa4b6e44 started"));
    EXPECT_TRUE(hasRecord("sound 1 0xaa4ae51f started"));
    EXPECT_EQ(sApplication::instance()->getBgmNumber(), sApplication::kNoBgm);
    EXPECT_FALSE(sGameManager::instance()->isBossRush());
    // Popping the visit by hand must bring back a title scene with a working sub-title.
    duringFrame([] { manager()->pop(1); });
    ASSERT_TRUE(runUntil([this] { return titleScene() != nullptr && titleScene()->getTitle() != nullptr; }, kLimit));
}

// A tap shorter than a frame (pressed and let go between two frames, as a busy machine's long frames let
// happen) moves the cursor one row and chooses the entry under it.
TEST_F(cSceneTitleTest, TapsBetweenTwoFramesMoveTheCursorOneRowAndChoose)
{
    pushTitle();
    cSubTitle* title = toMenu();
    ASSERT_NE(title, nullptr);
    const int32_t row = title->getCursor();
    // A tap is pressed and let go within one step; the cursor moves one row from where the menu
    // put it.
    script(frame() + 1, cSubTitle::kButtonDown, cAction::kTap);
    step(30);
    EXPECT_EQ(title->getCursor(), row + 1);
    ASSERT_EQ(title->itemAt(title->getCursor()), cSubTitle::kItemOptions);
    script(frame() + 1, cSubTitle::kButtonDecide, cAction::kTap);
    ASSERT_TRUE(runUntil([] { return cVisitScene::sBuilds == 1; }, kLimit));
}

// The boss rush plays its own record: the save slots, the current slot and the files stay as they were.
TEST_F(cSceneTitleTest, TheBossRushLeavesTheSlotsAndTheCurrentSlotAlone)
{
    setBossRushOpen(true);
    sDataManager* data = sDataManager::instance();
    // A slot other than 0, so the check below shows the boss rush left it unchanged.
    data->getSystemData()->setCurrentSlot(3);
    cGameData* slot0 = data->getGameData(0);
    slot0->startNewGame(1, 1);
    slot0->setPlayTime(4321);
    const std::vector<uint8_t> before = imageOf(*slot0);
    // The data folder's file names before the run, compared by count afterwards to see that
    // nothing was written.
    const auto filesBefore = std::filesystem::directory_iterator(dataFolder());
    std::vector<std::string> names;
    for (const auto& entry : filesBefore)
    {
        names.push_back(entry.path().filename().string());
    }

    pushTitle();
    cSubTitle* title = toMenu();
    ASSERT_NE(title, nullptr);
    moveTo(title, cSubTitle::kItemBossRush);
    cVisitScene::sPops = false;
    // Held at the decide: the ultimate record (J) and the first run option (L).
    for (int32_t key : {cSubTitle::kBossRushOptionKeys[0], cSubTitle::kBossRushOptionKeys[2]})
    {
        // The option keys are held on the fake host input, so they are down during the frame of
        // the decide, then let go.
        hostInput().keysDown.insert(IceSInputEng::virtualKeyFromKeyIndex(key));
    }
    step(1);
    press(cSubTitle::kButtonDecide);
    hostInput().keysDown.clear();
    ASSERT_TRUE(runUntil([] { return cVisitScene::sBuilds == 1; }, kLimit));
    // The stage numbers the title handed to the stage scene's parameters.
    EXPECT_EQ(cVisitScene::sStage, (std::pair<int32_t, int32_t>{10, 9}));
    EXPECT_TRUE(hasRecord("sound 2 0x9e77a1f8 started")) << "the title's own sound group is loaded";

    sGameManager* game = sGameManager::instance();
    EXPECT_TRUE(game->isBossRush());
    EXPECT_TRUE(game->isBossRushRefillWeapon());
    EXPECT_FALSE(game->isBossRushSkipPickups());
    EXPECT_EQ(game->getBossRushBossNumber(), 1);
    // The game and the current-slot lookup both point at the separate boss rush record, not at
    // slot 0.
    EXPECT_EQ(game->getGameData(), &data->bossRushRecord());
    EXPECT_EQ(data->getGameData(sDataManager::kCurrentSlot), &data->bossRushRecord());
    EXPECT_EQ(data->bossRushRecord().getGameType(), 2);
    EXPECT_EQ(game->getPlayTime(), 0u);
    EXPECT_EQ(game->getLives(), data->bossRushRecord().getLives());

    EXPECT_EQ(data->getSystemData()->getCurrentSlot(), 3) << "the current slot stays";
    EXPECT_EQ(imageOf(*slot0), before) << "slot 0's record stays";
    std::vector<std::string> after;
    for (const auto& entry : std::filesystem::directory_iterator(dataFolder()))
    {
        after.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(after.size(), names.size()) << "no file written";
}
