#include "game/scene/cSceneOption.h"

#include "engine/core/IceNameHash.h"
#include "engine/platform/IceSFrameWindow.h"
#include "engine/platform/IceSInputEng.h"
#include "engine/world/IcePlayer.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sDataManager.h"
#include "game/scene/cSceneAutoSave.h"
#include "game/sub/cSubMenuKeyConfig.h"
#include "tests/game/framework/cGameSceneTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using cAction = cInputScript::cAction;
using cDevice = cInputScript::cDevice;

constexpr int32_t kKeyW = 23;
constexpr int32_t kKeyS = 19;
constexpr int32_t kKeyI = 9;
constexpr int32_t kKeyJ = 10;
constexpr int32_t kKeyF5 = 41;

class cSceneOptionTest : public cGameSceneTest
{
protected:
    cOptions gameOptions() override
    {
        cOptions options;
        options.pads = 1;
        return options;
    }
    void SetUp() override
    {
        cGameSceneTest::SetUp();
        sTops.clear();
        cSceneManager::setTopObserver([](const cSceneManager&, int32_t top) { sTops.push_back(top); });
        system()->setDefaults();
        system()->setWindowed(true);
        system()->setDirty(false);
        IceSFrameWindow::s_isWindowed = 1;
        IceSFrameWindow::s_sizeRequest = 0;
        IceSFrameWindow::s_modeRequest = 0;
    }
    void TearDown() override
    {
        cSceneManager::setTopObserver(nullptr);
        cGameSceneTest::TearDown();
    }

    static cSystemData* system() { return sDataManager::instance()->getSystemData(); }

    /// Pushes the options screen over a plain scene and waits until its main page takes input.
    cSceneOption* open(cSceneParams* params = nullptr)
    {
        pushScene<cPlainScene>();
        betweenFrames([params] { EXPECT_TRUE(manager()->push(cSceneOption::kSceneId, params, false, true)); });
        mScene = nullptr;
        EXPECT_TRUE(runUntil(
            [&]
            {
                mScene = dynamic_cast<cSceneOption*>(manager()->getTopScene());
                return mScene != nullptr;
            },
            300));
        waitReady();
        return mScene;
    }
    /// Runs until the page on screen takes input: its menu stands still with the cursor shown, and the page
    /// has begun reading buttons (it reads from the frame after its menu's fade).
    void waitReady()
    {
        ASSERT_TRUE(runUntil([&] { return ready(); }, 300));
        step(2);
    }
    /// The page menu stands still with its cursor shown.
    bool ready() const
    {
        const cSubMenuOptionMain* menu = mScene->getPageMenu();
        return menu != nullptr && !menu->busy && menu->cursor && menu->cursor->getOwnVisible();
    }
    void press(int32_t button)
    {
        script(frame() + 1, button, cAction::kPress);
        step(2);
    }
    void pressKey(int32_t key)
    {
        scriptCode(frame() + 1, key, cAction::kPress);
        step(2);
    }
    void pressPad(int32_t code)
    {
        scriptCode(frame() + 1, code, cAction::kPress, cDevice::kPad);
        step(2);
    }
    /// Decides main row `row` (0 keyboard, 1 controller) and waits for the page.
    void openPage(int32_t row)
    {
        for (int32_t i = 0; i < row; ++i)
        {
            press(cSceneScreenBase::kButtonDown);
        }
        press(cSceneOption::kButtonDecide);
        ASSERT_TRUE(runUntil([&] { return dynamic_cast<cSubMenuKeyConfigPc*>(mScene->getPageMenu()) != nullptr; }, 300));
        waitReady();
    }
    /// Leaves the screen with cancel and runs until it has popped.
    void leave()
    {
        press(cSceneOption::kButtonCancel);
        ASSERT_TRUE(runUntil(
            []
            {
                const cScene* top = manager()->getTopScene();
                return dynamic_cast<const cSceneOption*>(top) == nullptr &&
                       dynamic_cast<const cSceneAutoSave*>(top) == nullptr;
            },
            600))
            << "tops: " << ::testing::PrintToString(sTops) << " page " << (mScene ? mScene->getPage() : -9);
        mScene = nullptr;
    }
    bool savePushed() const
    {
        return std::find(sTops.begin(), sTops.end(), cSceneAutoSave::kSceneId) != sTops.end();
    }
    size_t cues(uint32_t hash) const { return framesOf("sound", hash).size(); }

    static inline std::vector<int32_t> sTops;
    cSceneOption* mScene = nullptr;
};
} // namespace

TEST_F(cSceneOptionTest, SizeAndModeRequestsOnlyOnConfirm)
{
    struct Case
    {
        const char* name;
        int32_t row;
        std::vector<int32_t> buttons;
        bool sizeRequest;
        int32_t width, height;
        bool modeRequest;
        uint8_t wantWindowed;
        int32_t shownValue;
    };
    const Case cases[] = {
        {"x1", 3, {cSceneScreenBase::kButtonLeft, cSceneScreenBase::kButtonLeft, cSceneOption::kButtonDecide}, true,
         400, 240, false, 0, 0},
        {"x4", 3, {cSceneScreenBase::kButtonRight, cSceneOption::kButtonDecide}, true, 1600, 960, false, 0, 3},
        {"left from x1 wraps", 3,
         {cSceneScreenBase::kButtonLeft, cSceneScreenBase::kButtonLeft, cSceneScreenBase::kButtonLeft,
          cSceneOption::kButtonDecide},
         true, 1600, 960, false, 0, 3},
        {"cancel applies nothing", 3, {cSceneScreenBase::kButtonRight, cSceneOption::kButtonCancel}, false, 0, 0,
         false, 0, 2},
        {"full screen", 4, {cSceneScreenBase::kButtonRight, cSceneOption::kButtonDecide}, false, 0, 0, true, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        system()->setDefaults();
        system()->setWindowed(true);
        ASSERT_NE(open(), nullptr);
        IceSFrameWindow::s_sizeRequest = 0;
        IceSFrameWindow::s_modeRequest = 0;
        for (int32_t i = 0; i < c.row; ++i)
        {
            press(cSceneScreenBase::kButtonDown);
        }
        press(cSceneOption::kButtonDecide);
        EXPECT_TRUE(mScene->getPageMenu()->lrCursor->getOwnVisible()) << "the value cursor while changing";
        for (const int32_t button : c.buttons)
        {
            press(button);
        }
        EXPECT_EQ(IceSFrameWindow::s_sizeRequest != 0, c.sizeRequest);
        if (c.sizeRequest)
        {
            EXPECT_EQ(IceSFrameWindow::s_requestWidth, c.width);
            EXPECT_EQ(IceSFrameWindow::s_requestHeight, c.height);
        }
        EXPECT_EQ(IceSFrameWindow::s_modeRequest != 0, c.modeRequest);
        if (c.modeRequest)
        {
            EXPECT_EQ(IceSFrameWindow::s_wantWindowed, c.wantWindowed);
        }
        EXPECT_EQ(mScene->getMainValues()[static_cast<size_t>(c.row)], c.shownValue);
        EXPECT_FALSE(mScene->getPageMenu()->lrCursor->getOwnVisible());
        EXPECT_EQ(mScene->isChanged(), c.sizeRequest || c.modeRequest);
        leave();
        IceSFrameWindow::s_sizeRequest = 0;
        IceSFrameWindow::s_modeRequest = 0;
    }
}

TEST_F(cSceneOptionTest, LeavingSavesOnlyWhatChangedAndKeepsALanguageItDoesNotOffer)
{
    // Unchanged: nothing saved.
    ASSERT_NE(open(), nullptr);
    press(cSceneScreenBase::kButtonUp);
    EXPECT_EQ(mScene->getPageMenu()->current, cSceneOption::kRowViewingMode) << "up wraps";
    leave();
    EXPECT_FALSE(savePushed());
    EXPECT_FALSE(system()->isDirty());

    // The window went full screen since the settings were written: the screen saves the new mode.
    IceSFrameWindow::s_isWindowed = 0;
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(mScene->getMainValues()[cSceneOption::kRowViewingMode], 1);
    leave();
    EXPECT_TRUE(savePushed());
    EXPECT_FALSE(system()->isWindowed());
    EXPECT_FALSE(system()->isDirty()) << "written by the save";

    // A language the screen does not offer survives a change of the resolution.
    IceSFrameWindow::s_isWindowed = 1;
    system()->setWindowed(true);
    system()->setLanguage(5);
    sApplication::instance()->setLanguage(5);
    system()->setDirty(false);
    sTops.clear();
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(mScene->getMainValues()[cSceneOption::kRowLanguage], 1);
    for (int32_t button : {cSceneScreenBase::kButtonDown, cSceneScreenBase::kButtonDown, cSceneScreenBase::kButtonDown,
                           cSceneOption::kButtonDecide, cSceneScreenBase::kButtonLeft, cSceneOption::kButtonDecide})
    {
        press(button);
    }
    leave();
    EXPECT_TRUE(savePushed());
    EXPECT_EQ(system()->getWindowScale(), 1);
    EXPECT_EQ(system()->getLanguage(), 5);
    EXPECT_EQ(sApplication::instance()->getLanguage(), 5);

    // The pause key gives the language back to the locale, chosen no more, and marks the screen changed.
    ASSERT_NE(open(), nullptr);
    press(cSceneOption::kButtonPause);
    EXPECT_TRUE(mScene->isChanged());
    const int32_t locale = sApplication::getSystemLanguage();
    EXPECT_EQ(mScene->getMainValues()[cSceneOption::kRowLanguage], locale == 0 ? 0 : 1);
    EXPECT_EQ(system()->getLanguage(), locale);
    EXPECT_FALSE(system()->isLanguageChosen());
    leave();
    EXPECT_EQ(sApplication::instance()->getLanguage(), locale);
    EXPECT_FALSE(system()->isLanguageChosen());
}

TEST_F(cSceneOptionTest, KeyboardPageBindsFreshPressesAndSwaps)
{
    ASSERT_NE(open(), nullptr);
    openPage(cSceneOption::kRowKeyboard);
    const uint32_t buzzer = cSceneScreenBase::kSeBuzzer;
    // Row 2 is "DOWN" (S); bind W, which "UP" holds: UP takes S.
    press(cSceneScreenBase::kButtonDown);
    press(cSceneScreenBase::kButtonDown);
    press(cSceneOption::kButtonDecide);
    pressKey(kKeyW);
    EXPECT_EQ(mScene->getKeyboardKeys()[2], kKeyW);
    EXPECT_EQ(mScene->getKeyboardKeys()[0], kKeyS);
    EXPECT_TRUE(mScene->isChanged());

    // A key held when the wait starts is not taken; F5 has no name and buzzes; Escape cancels unbound.
    scriptCode(frame() + 1, kKeyI, cAction::kHold);
    step(2);
    press(cSceneOption::kButtonDecide);
    step(3);
    EXPECT_EQ(mScene->getKeyboardKeys()[2], kKeyW) << "the held key is not a fresh press";
    const size_t buzzes = cues(buzzer);
    pressKey(kKeyF5);
    EXPECT_EQ(cues(buzzer), buzzes + 1);
    EXPECT_EQ(mScene->getKeyboardKeys()[2], kKeyW);
    pressKey(cSceneOption::kKeyEscape);
    EXPECT_EQ(mScene->getKeyboardKeys()[2], kKeyW) << "Escape cancels and is never bound";
    EXPECT_FALSE(mScene->getPageMenu()->lrCursor->getOwnVisible());
    scriptCode(frame() + 1, kKeyI, cAction::kRelease);
    step(2);

    // A key pressed while the window is inactive is not seen: the frame states release every key.
    press(cSceneOption::kButtonDecide);
    IceSInputEng::instance()->setActive(false);
    pressKey(kKeyJ);
    EXPECT_EQ(mScene->getKeyboardKeys()[2], kKeyW);
    IceSInputEng::instance()->setActive(true);
    step(2);
    pressKey(kKeyJ);
    EXPECT_EQ(mScene->getKeyboardKeys()[2], kKeyJ);

    // "DASH" (row 6) is locked: its label reads "?????" and decide buzzes.
    cSubMenuOptionMain* page = mScene->getPageMenu();
    EXPECT_EQ(page->items[6]->sprite->getCurrentHash(), IceNameHash("?????"));
    for (int32_t i = 2; i < 6; ++i)
    {
        press(cSceneScreenBase::kButtonDown);
    }
    const size_t before = cues(buzzer);
    press(cSceneOption::kButtonDecide);
    EXPECT_EQ(cues(buzzer), before + 1);
    EXPECT_FALSE(page->lrCursor->getOwnVisible());

    // Pause restores the page's defaults, Q and E reversed.
    press(cSceneOption::kButtonPause);
    const std::array<int32_t, cSceneOption::kKeyRows> defaults = {23, 1, 19, 4, 70, 69, 75, 72, 17, 5};
    EXPECT_EQ(mScene->getKeyboardKeys(), defaults);

    // Leaving the page writes the keys back.
    press(cSceneOption::kButtonCancel);
    ASSERT_TRUE(runUntil([&] { return mScene->getPage() == cSceneOption::kPageMain; }, 300));
    waitReady();
    EXPECT_EQ(system()->getPrimaryKey(7), 17);
    EXPECT_EQ(system()->getPrimaryKey(8), 5);
    leave();
    EXPECT_TRUE(savePushed());
}

TEST_F(cSceneOptionTest, ControllerPageSwapsButtonsAndConfirmAndCancelOnlyWithEachOther)
{
    ASSERT_NE(open(), nullptr);
    openPage(cSceneOption::kRowController);
    const std::array<int32_t, cSceneOption::kKeyRows> start = mScene->getControllerValues();
    // "CANCEL" (row 9) takes the button "CONFIRM" holds: the two swap.
    for (int32_t i = 0; i < 9; ++i)
    {
        press(cSceneScreenBase::kButtonDown);
    }
    press(cSceneOption::kButtonDecide);
    const int32_t confirmPad = system()->getPadCalibration(4 + 1); // value 2 is calibration slot 5
    pressPad(confirmPad);
    EXPECT_EQ(mScene->getControllerValues()[9], 2);
    EXPECT_EQ(mScene->getControllerValues()[8], start[9]);

    // "ATTACK" (row 0) takes the button "JUMP" holds: JUMP, the first row that holds it, gets ATTACK's.
    press(cSceneScreenBase::kButtonDown);
    press(cSceneOption::kButtonDecide);
    pressPad(confirmPad);
    EXPECT_EQ(mScene->getControllerValues()[0], 2);
    EXPECT_EQ(mScene->getControllerValues()[1], start[0]);

    // "COMMAND_SUB_WEAPON" toggles with left/right; cancel puts it back.
    for (int32_t i = 0; i < 4; ++i)
    {
        press(cSceneScreenBase::kButtonDown);
    }
    press(cSceneOption::kButtonDecide);
    press(cSceneScreenBase::kButtonRight);
    EXPECT_NE(mScene->getControllerValues()[4], start[4]);
    press(cSceneOption::kButtonCancel);
    EXPECT_EQ(mScene->getControllerValues()[4], start[4]);

    press(cSceneOption::kButtonCancel);
    ASSERT_TRUE(runUntil([&] { return mScene->getPage() == cSceneOption::kPageMain; }, 300));
    waitReady();
    EXPECT_EQ(system()->getPadAssign(cSystemData::kActionAttack), cSceneOption::padButtonOfValue(2));
    EXPECT_EQ(system()->getPadAssign(cSystemData::kActionCancel), cSceneOption::padButtonOfValue(2));
    leave();
}

TEST_F(cSceneOptionTest, ControllerPageLockedRowBuzzesAndPauseRestoresItsDefaults)
{
    ASSERT_NE(open(), nullptr);
    openPage(cSceneOption::kRowController);
    const std::array<int32_t, cSceneOption::kKeyRows> defaults = mScene->getControllerValues();
    // "ATTACK" (row 0) takes the button "JUMP" holds, so the page differs from its defaults.
    press(cSceneOption::kButtonDecide);
    pressPad(system()->getPadCalibration(4 + 1)); // value 2 is calibration slot 5
    ASSERT_EQ(mScene->getControllerValues()[0], 2);

    // "DASH" (row 2) is locked: decide buzzes and the cursor stays on the rows.
    cSubMenuOptionMain* page = mScene->getPageMenu();
    EXPECT_EQ(page->items[2]->sprite->getCurrentHash(), IceNameHash("?????"));
    press(cSceneScreenBase::kButtonDown);
    press(cSceneScreenBase::kButtonDown);
    const size_t buzzes = cues(cSceneScreenBase::kSeBuzzer);
    press(cSceneOption::kButtonDecide);
    EXPECT_EQ(cues(cSceneScreenBase::kSeBuzzer), buzzes + 1);
    EXPECT_FALSE(page->lrCursor->getOwnVisible());

    // Pause puts every row of this page back, not the keyboard's.
    const std::array<int32_t, cSceneOption::kKeyRows> keys = mScene->getKeyboardKeys();
    press(cSceneOption::kButtonPause);
    EXPECT_EQ(mScene->getControllerValues(), defaults);
    EXPECT_EQ(mScene->getKeyboardKeys(), keys);
    EXPECT_TRUE(mScene->isChanged());
}

TEST_F(cSceneOptionTest, KeyAndPadValueTables)
{
    struct Case
    {
        int32_t key;
        int32_t value;
        const char* name;
        bool bindable;
    };
    const Case keys[] = {
        {1, 0, "A", true},      {26, 0, "Z", true},       {27, 30, "ENTER", true}, {28, 51, "", true},
        {33, 0, "DELETE", true}, {34, 0, "", false},      {36, 0, "ESC", true},    {41, 0, "", false},
        {50, 0, "", false},     {69, 29, "SPACE", true},  {71, 26, "MOUSE_M", true}, {76, 31, "SHIFT_R", true},
        {80, 34, "ALT_R", true},
    };
    for (const Case& c : keys)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(cSceneOption::valueOfKey(c.key), c.value);
        EXPECT_STREQ(cSceneOption::nameOfKey(c.key), c.name);
        EXPECT_EQ(cSceneOption::isBindableKey(c.key), c.bindable);
    }
    // Pad buttons and values map both ways; anything else shows value 1 and stores button 0.
    for (int32_t button = 0; button < 8; ++button)
    {
        EXPECT_EQ(cSceneOption::padButtonOfValue(cSceneOption::valueOfPadButton(button)), button);
    }
    EXPECT_EQ(cSceneOption::valueOfPadButton(5), 7);
    EXPECT_EQ(cSceneOption::valueOfPadButton(8), 1);
    EXPECT_EQ(cSceneOption::padButtonOfValue(9), 0);
}

TEST_F(cSceneOptionTest, OverThePauseMenuItShowsNoWallpaperAndLeavesTheScreenUnfaded)
{
    IceTSharedPointer<cSceneOptionParams> params(new cSceneOptionParams(0));
    bool faded = false;
    watch("fading", [&] { faded = faded || manager()->isFading(); return faded ? 1.0 : 0.0; });
    ASSERT_NE(open(params.get()), nullptr);
    leave();
    EXPECT_FALSE(faded);
    EXPECT_GE(framesOf("seq", IceNameHash("Base_Option_a_In")).size(), 2u) << "its own parts fade";

    // Without a record, or with the flag set, it stands alone.
    faded = false;
    ASSERT_NE(open(), nullptr);
    EXPECT_TRUE(faded);
    leave();
}
