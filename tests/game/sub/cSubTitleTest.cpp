/*
 * Drives the title screen through its whole flow on a plain scene: prompt, menu, decide and leave.
 * Set-up configures one pad, selects English, loads three sprite sets and waits for the Title.ttb
 * text table. makeTitle attaches a cSubTitle to the scene inside a frame. Input comes from press,
 * which scripts a button for the next frame and runs it, and from letter, which holds keys on the
 * fake host input. soundsSince parses the recorded log to check which sounds each action started.
 * Every test ends its titles with requestEnd, because the title never removes itself.
 */
#include "game/sub/cSubTitle.h"

#include "engine/core/IceNameHash.h"
#include "engine/platform/IceResUpdater.h"
#include "engine/platform/IceSInputEng.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IceResObjSeq.h"
#include "engine/world/cResStringTable.h"
#include "game/hud/cHudGuide.h"
#include "game/hud/cHudOptHudBase.h"
#include "game/hud/cHudTitlePart.h"
#include "tests/game/framework/cGameSceneTestFixture.h"
#include "tests/support/FakeHostInput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr const char* kTitleSets[] = {"Patch:Title00.osb", "TitleLogo.osb", "Patch:GraphicText04.osb"};
// Frame limit for every runUntil wait on the title.
constexpr int32_t kLimit = 400;

class cSubTitleTest : public cGameSceneTest
{
protected:
    // A single pad is configured so that the prompt test can press buttons on a pad device as well
    // as on the keyboard.
    cOptions gameOptions() override
    {
        cOptions options;
        options.pads = 1;
        return options;
    }
    void SetUp() override
    {
        cGameSceneTest::SetUp();
        mScene = pushScene<cPlainScene>();
        ASSERT_NE(mScene, nullptr);
        sApplication::instance()->setLanguage(sApplication::kLanguageEnglish);
        for (const char* name : kTitleSets)
        {
            // Each sprite set loader is made between frames. Its failure count is checked at once,
            // naming the set if it failed.
            betweenFrames([&] { mLoaders.push_back(new IceResUpdaterLoadOSB(name, false)); });
            ASSERT_EQ(mLoaders.back()->failed(), 0) << name;
        }
        cResUpdaterLoadTTB::SPtr table;
        // The text table loads over several frames, so it is polled for readiness for up to 120
        // frames. It is then kept in mLoaders so that it lives until TearDown.
        betweenFrames([&] { table = new cResUpdaterLoadTTB("Title.ttb"); });
        ASSERT_TRUE(runUntil([&table] { return table->resource()->ready() != 0; }, 120));
        mLoaders.push_back(table.get());
    }
    void TearDown() override
    {
        // The loaders are released before the base teardown.
        mLoaders.clear();
        cGameSceneTest::TearDown();
    }

    cSubTitle* makeTitle(bool bossRush)
    {
        cSubTitle* title = nullptr;
        // The title is created and attached during a frame of mScene, not between frames. The raw
        // pointer returned is only valid until the title is ended.
        duringFrameIn(mScene,
                      [&]
                      {
                          title = new cSubTitle(bossRush);
                          title->attachToLayer(cSubTitle::kSceneLayer, mScene, true);
                      });
        return title;
    }
    /// Runs until the prompt shows.
    void toPrompt(cSubTitle* title)
    {
        ASSERT_TRUE(runUntil([title] { return title->getPrompt()->getOwnVisible(); }, kLimit));
    }
    /// Runs to the menu, reading input.
    void toMenu(cSubTitle* title)
    {
        toPrompt(title);
        press(cSubTitle::kButtonDecide);
        // The menu counts as open once row 1, the cursor's row, becomes visible. One more step
        // lets the menu settle before input is checked.
        ASSERT_TRUE(runUntil([title] { return title->getRow(1)->getOwnVisible(); }, kLimit));
        step(1);
    }
    /// Presses `button` in the next frame and runs it.
    void press(int32_t button, cDevice device = cDevice::kKeyboard)
    {
        // The button is scripted for the next frame, and the single step runs exactly that frame.
        script(frame() + 1, button, cAction::kPress, device);
        step(1);
    }
    /// Holds a letter key of the keyboard (engine key index) from the next frame on, or lets it go.
    void letter(int32_t keyIndex, bool down)
    {
        // Engine key indices are turned into host virtual keys. A key stays in keysDown, and so
        // stays held on every frame, until letter is called again with down false.
        const int32_t vk = IceSInputEng::virtualKeyFromKeyIndex(keyIndex);
        if (down)
        {
            hostInput().keysDown.insert(vk);
        }
        else
        {
            hostInput().keysDown.erase(vk);
        }
    }
    /// The sounds started since record `from`, as their hashes.
    std::vector<uint32_t> soundsSince(size_t from) const
    {
        std::vector<uint32_t> out;
        for (size_t i = from; i < records().size(); ++i)
        {
            const std::string& line = records()[i];
            // Only log lines with " sound " are read. sscanf must match both the decimal channel
            // and the hexadecimal hash, and the channel is discarded. For example, " sound 2 1f"
            // adds 0x1f.
            const size_t at = line.find(" sound ");
            unsigned channel = 0;
            unsigned hash = 0;
            if (at != std::string::npos && std::sscanf(line.c_str() + at, " sound %u %x", &channel, &hash) == 2)
            {
                out.push_back(hash);
            }
        }
        return out;
    }
    static std::vector<int32_t> rowItems(const cSubTitle& t)
    {
        // The three visible rows in order: above the cursor, at the cursor and below it.
        return {t.getRowItem(0), t.getRowItem(1), t.getRowItem(2)};
    }

    cScene* mScene = nullptr;
    std::vector<IceResUpdater::SPtr> mLoaders;
};
} // namespace

TEST_F(cSubTitleTest, TheListHasFourOrFiveItemsAndEachHelpFollowsItsItem)
{
    struct Case
    {
        bool bossRush;
        std::vector<int32_t> items;
    };
    const Case cases[] = {
        {false, {cSubTitle::kItemGameStart, cSubTitle::kItemOptions, cSubTitle::kItemControlSettings,
                 cSubTitle::kItemQuit}},
        {true, {cSubTitle::kItemGameStart, cSubTitle::kItemBossRush, cSubTitle::kItemOptions,
                cSubTitle::kItemControlSettings, cSubTitle::kItemQuit}},
    };
    // Each case builds a fresh title and ends it before the next one. Without boss rush there are
    // four items, and with it boss rush is slotted in second.
    for (const Case& c : cases)
    {
        cSubTitle* title = makeTitle(c.bossRush);
        ASSERT_EQ(title->getItemCount(), static_cast<int32_t>(c.items.size()));
        for (size_t i = 0; i < c.items.size(); ++i)
        {
            EXPECT_EQ(title->itemAt(static_cast<int32_t>(i)), c.items[i]) << i;
        }
        // Indices one past the end and below zero both give kItemNone.
        EXPECT_EQ(title->itemAt(title->getItemCount()), cSubTitle::kItemNone);
        EXPECT_EQ(title->itemAt(-1), cSubTitle::kItemNone);
        // At first the cursor is on item 0, so the row above it is empty.
        EXPECT_EQ(rowItems(*title), (std::vector<int32_t>{cSubTitle::kItemNone, c.items[0], c.items[1]}));
        EXPECT_NE(title->getArrow(), nullptr);
        EXPECT_EQ(title->getCursor(), 0);
        title->requestEnd();
        step(1);
    }
    // Only the options item has its own help key. Every other item shares the game-start help.
    EXPECT_STREQ(cSubTitle::helpKeyFor(cSubTitle::kItemOptions), "HELP_OPTION");
    for (int32_t item : {cSubTitle::kItemGameStart, cSubTitle::kItemBossRush, cSubTitle::kItemControlSettings,
                         cSubTitle::kItemQuit})
    {
        EXPECT_STREQ(cSubTitle::helpKeyFor(item), "HELP_GAME_START") << item;
    }
}

TEST_F(cSubTitleTest, ThePromptComesWithTheFirstPartDoneAndBlinksTwentyOneFramesEachWay)
{
    cSubTitle* title = makeTitle(false);
    // The layout's node, not the fixed place, puts the prompt and the rows.
    EXPECT_FLOAT_EQ(title->getPrompt()->getLocalMatrix().getTranslation().y, -60.0f);
    EXPECT_FLOAT_EQ(title->getRow(0)->getLocalMatrix().getTranslation().y, -36.0f);
    // A missing node falls back to the given default, here y = -7.
    EXPECT_FLOAT_EQ(title->layoutPosition("NoSuchNode", -7.0f).y, -7.0f);
    int32_t frames = 0;
    // The logo must not finish its in motion at any frame before the prompt appears.
    while (!title->getPrompt()->getOwnVisible() && frames < kLimit)
    {
        ASSERT_FALSE(title->getLogo()->inDone) << frames;
        step(1);
        ++frames;
    }
    EXPECT_TRUE(title->getLogo()->inDone) << "the logo's 30 frames end first";
    EXPECT_FALSE(title->getCopyright()->inDone) << "the lines' 48 frames are still running";
    EXPECT_EQ(title->getPrompt()->getCurrentHash(), IceNameHash("PRESS ANY BUTTON"));
    EXPECT_EQ(title->getPrompt()->getLayer(), cSubTitle::kWordDrawLayer);

    std::vector<bool> shown;
    // The 130 samples are enough for the partial first run (at most 21 frames) plus four full runs
    // of 21 frames, which is 84 frames, or at most 105 frames in all. The menu must not open,
    // because nothing is pressed.
    for (int32_t i = 0; i < 130; ++i)
    {
        step(1);
        shown.push_back(title->getPrompt()->getOwnVisible());
        ASSERT_FALSE(title->getRow(1)->getOwnVisible()) << "no menu yet";
    }
    // Runs after the first (which began before the samples): each 21 frames long.
    size_t at = 0;
    // The first run is skipped, because it started before sampling and may be cut short.
    while (at < shown.size() && shown[at] == shown[0])
    {
        ++at;
    }
    for (int32_t run = 0; run < 4; ++run)
    {
        size_t end = at;
        while (end < shown.size() && shown[end] == shown[at])
        {
            ++end;
        }
        EXPECT_EQ(end - at, 21u) << "run " << run;
        at = end;
    }
}

TEST_F(cSubTitleTest, OnlyDecideCancelTheAttacksAndStartLeaveThePrompt)
{
    struct Case
    {
        int32_t button;
        cDevice device;
        bool leaves;
    };
    std::vector<Case> cases;
    for (int32_t button = 0; button <= 13; ++button)
    {
        // Only these five button indices leave the prompt, whichever device presses them.
        const bool leaves = button == 10 || button == 11 || button == 5 || button == 6 || button == 8;
        cases.push_back({button, cDevice::kKeyboard, leaves});
        // On the pad jump and dash are the decide and cancel buttons themselves.
        if (button != 4 && button != 7)
        {
            cases.push_back({button, cDevice::kPad, leaves});
        }
    }
    for (const Case& c : cases)
    {
        cSubTitle* title = makeTitle(false);
        toPrompt(title);
        const size_t from = records().size();
        // Two extra steps let the menu frame finish its in motion. Leaving means that the frame is
        // in, the prompt is hidden and the first new sound is the decide sound.
        press(c.button, c.device);
        step(2);
        EXPECT_EQ(title->getMenuFrame()->inDone, c.leaves)
            << "button " << c.button << (c.device == cDevice::kPad ? " on the pad" : " on the keyboard");
        EXPECT_EQ(!title->getPrompt()->getOwnVisible() && title->getMenuFrame()->inDone, c.leaves);
        const std::vector<uint32_t> sounds = soundsSince(from);
        EXPECT_EQ(!sounds.empty() && sounds[0] == cSubTitle::kSeDecide, c.leaves) << c.button;
        title->requestEnd();
        step(1);
    }
}

TEST_F(cSubTitleTest, TheMenuRollsWithoutWrappingAndIsSilentAtItsEnds)
{
    // The guide is created during a scene frame and then hidden, so that its showing up proves the
    // menu turned it on.
    duringFrameIn(mScene, [this] { mScene->createGuide(); });
    cHudGuide* guide = mScene->getGuide();
    ASSERT_NE(guide, nullptr);
    guide->setVisible(false);
    cSubTitle* title = makeTitle(false);
    toMenu(title);
    EXPECT_TRUE(guide->getOwnVisible()) << "the menu shows the scene's guide bar";
    const std::string helpStart = cResStringTable::getText(IceNameHash("Title.ttb"), "HELP_GAME_START").getText();
    const std::string helpOption = cResStringTable::getText(IceNameHash("Title.ttb"), "HELP_OPTION").getText();
    ASSERT_NE(helpStart, helpOption);
    // The text table answers "ERROR" for a key it lacks. These checks make sure that the help
    // lines really exist before they are compared.
    ASSERT_NE(helpStart, "ERROR") << "the title's text table has its help lines";
    ASSERT_NE(helpOption, "ERROR");
    EXPECT_EQ(guide->getText().getText(), helpStart);
    EXPECT_FALSE(title->getArrow()->isArrowShown("Up"));
    EXPECT_TRUE(title->getArrow()->isArrowShown("Down"));
    EXPECT_FALSE(title->getRow(0)->getOwnVisible()) << "nothing above the first item";
    // The cursor row is drawn at full red and the row below it is dimmed to 0.4.
    EXPECT_FLOAT_EQ(title->getRow(1)->getOwnModColor().r, 1.0f);
    EXPECT_FLOAT_EQ(title->getRow(2)->getOwnModColor().r, 0.4f);

    size_t from = records().size();
    press(cSubTitle::kButtonUp);
    step(1);
    EXPECT_EQ(title->getCursor(), 0);
    EXPECT_TRUE(soundsSince(from).empty()) << "up at the top does nothing";

    const int32_t g = cSubTitle::kItemGameStart;
    const int32_t o = cSubTitle::kItemOptions;
    const int32_t c = cSubTitle::kItemControlSettings;
    const int32_t q = cSubTitle::kItemQuit;
    const int32_t n = cSubTitle::kItemNone;
    struct Move
    {
        int32_t button;
        int32_t cursor;
        std::vector<int32_t> rows;
        bool up;
        bool down;
        const std::string* help;
    };
    // Each step checks the cursor, the three rows, both arrows, exactly one cursor sound and the
    // help line of the item under the cursor.
    const Move moves[] = {
        {cSubTitle::kButtonDown, 1, {g, o, c}, true, true, &helpOption},
        {cSubTitle::kButtonDown, 2, {o, c, q}, true, true, &helpStart}, // CONTROL_SETTINGS: the generic help
        {cSubTitle::kButtonDown, 3, {c, q, n}, true, false, &helpStart},
        {cSubTitle::kButtonUp, 2, {o, c, q}, true, true, &helpStart},
        {cSubTitle::kButtonDown, 3, {c, q, n}, true, false, &helpStart},
    };
    for (const Move& m : moves)
    {
        from = records().size();
        press(m.button);
        step(1);
        EXPECT_EQ(title->getCursor(), m.cursor);
        EXPECT_EQ(rowItems(*title), m.rows) << m.cursor;
        EXPECT_EQ(title->getArrow()->isArrowShown("Up"), m.up) << m.cursor;
        EXPECT_EQ(title->getArrow()->isArrowShown("Down"), m.down) << m.cursor;
        EXPECT_EQ(soundsSince(from), std::vector<uint32_t>{cSubTitle::kSeCursor}) << m.cursor;
        EXPECT_EQ(guide->getText().getText(), *m.help) << m.cursor;
    }
    EXPECT_FALSE(title->getRow(2)->getOwnVisible()) << "nothing below the last item";
    EXPECT_EQ(title->getRow(0)->getCurrentHash(), IceNameHash("CONTROL_SETTINGS"));
    from = records().size();
    // Down on the last item leaves the cursor at 3 and plays no sound.
    press(cSubTitle::kButtonDown);
    step(1);
    EXPECT_EQ(title->getCursor(), 3) << "no wrap";
    EXPECT_TRUE(soundsSince(from).empty());

    // Held, up repeats back to the top and stops there.
    script(frame() + 1, cSubTitle::kButtonUp, cAction::kHold);
    step(40);
    script(frame() + 1, cSubTitle::kButtonUp, cAction::kRelease);
    step(1);
    EXPECT_EQ(title->getCursor(), 0);
    EXPECT_FALSE(title->decided);
}

TEST_F(cSubTitleTest, DecideBeatsADirectionAndTheTitleWaitsForLeaveToFinish)
{
    cSubTitle* title = makeTitle(false);
    toMenu(title);
    const size_t from = records().size();
    // Down is scripted for the same frame as the decide that press adds. The cursor staying on 0
    // shows that the decide takes precedence.
    script(frame() + 1, cSubTitle::kButtonDown, cAction::kPress);
    press(cSubTitle::kButtonDecide);
    EXPECT_EQ(title->getCursor(), 0) << "decide wins";
    EXPECT_EQ(soundsSince(from),
              (std::vector<uint32_t>{cSubTitle::kSeGameStart, cSubTitle::kSeGameStartVoice}));
    step(1);
    // One frame after the decide, the menu frame plays its confirm motion.
    EXPECT_EQ(title->getMenuFrame()->getSeq().getObjSeq()->getCurrentHash(), IceNameHash("Frame_Ok"));

    // The frame's confirm, then the rows go and the logo and lines leave; then decided.
    ASSERT_TRUE(runUntil([title] { return title->getMenuFrame()->okDone; }, kLimit));
    step(1);
    for (int32_t row = 0; row < cSubTitle::kRowCount; ++row)
    {
        EXPECT_FALSE(title->getRow(row)->getOwnVisible()) << row;
    }
    EXPECT_FALSE(title->getMenuFrame()->getSeq().getObjSeq()->getOwnVisible());
    // The rows and the frame are hidden once the confirm ends, but decided waits until the logo
    // and the lines have finished leaving.
    EXPECT_FALSE(title->decided);
    ASSERT_TRUE(runUntil([title] { return title->decided; }, kLimit));
    EXPECT_TRUE(title->getLogo()->outDone);

    IceWeakLink<cSubTitle> alive = title;
    step(30);
    ASSERT_NE(alive.get(), nullptr);
    EXPECT_EQ(title->getCopyright()->getState(), cHudOptHudBase::kStateStopped);
    // Setting proceed lets the lines hide. Even then the title stays alive until requestEnd is
    // called.
    title->proceed = true;
    step(60);
    ASSERT_NE(alive.get(), nullptr) << "the title never removes itself";
    EXPECT_FALSE(title->getCopyright()->getOwnVisible());
    IceWeakLink<cHudOptHudBase> logo = title->getLogo();
    title->requestEnd();
    step(2);
    EXPECT_EQ(alive.get(), nullptr);
    EXPECT_EQ(logo.get(), nullptr) << "its parts go with it";
}

TEST_F(cSubTitleTest, TheHiddenBossRushOptionsAreTheLettersHeldAtTheDecide)
{
    // A letter held and let go before the decide does not count; one taken after it neither.
    cSubTitle* title = makeTitle(true);
    toMenu(title);
    press(cSubTitle::kButtonDown);
    step(1);
    ASSERT_EQ(title->itemAt(title->getCursor()), cSubTitle::kItemBossRush);
    // Key 1 is held and released before the decide, and keys 2 and 3 are held across it.
    letter(cSubTitle::kBossRushOptionKeys[1], true);
    step(5);
    letter(cSubTitle::kBossRushOptionKeys[1], false);
    letter(cSubTitle::kBossRushOptionKeys[2], true);
    letter(cSubTitle::kBossRushOptionKeys[3], true);
    step(3);
    EXPECT_EQ(title->bossRushOption, (std::array<bool, 4>{})) << "nothing before the decide";
    const size_t from = records().size();
    press(cSubTitle::kButtonDecide);
    // Key 0 goes down only after the decide frame. Only keys 2 and 3 count, each adding one option
    // sound after the decide sound.
    letter(cSubTitle::kBossRushOptionKeys[0], true);
    step(5);
    letter(cSubTitle::kBossRushOptionKeys[0], false);
    letter(cSubTitle::kBossRushOptionKeys[2], false);
    letter(cSubTitle::kBossRushOptionKeys[3], false);
    EXPECT_EQ(title->bossRushOption, (std::array<bool, 4>{false, false, true, true}));
    EXPECT_EQ(soundsSince(from), (std::vector<uint32_t>{cSubTitle::kSeDecide, cSubTitle::kSeBossRushOption,
                                                         cSubTitle::kSeBossRushOption}));
    title->requestEnd();
    step(1);

    // Any other entry never looks at the letters.
    title = makeTitle(true);
    toMenu(title);
    // Two downs move the cursor to the options item. The boss-rush letters held there must set no
    // option and add no sound.
    for (int32_t i = 0; i < 2; ++i)
    {
        press(cSubTitle::kButtonDown);
        step(1);
    }
    ASSERT_EQ(title->itemAt(title->getCursor()), cSubTitle::kItemOptions);
    for (int32_t key : cSubTitle::kBossRushOptionKeys)
    {
        letter(key, true);
    }
    step(1);
    const size_t options = records().size();
    press(cSubTitle::kButtonDecide);
    for (int32_t key : cSubTitle::kBossRushOptionKeys)
    {
        letter(key, false);
    }
    EXPECT_EQ(title->bossRushOption, (std::array<bool, 4>{}));
    EXPECT_EQ(soundsSince(options), std::vector<uint32_t>{cSubTitle::kSeDecide});
}
