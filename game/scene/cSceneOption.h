#pragma once

#include "engine/core/IceShared.h"
#include "game/scene/cSceneParams.h"
#include "game/scene/cSceneScreenBase.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

class cSubBase;
class cSubGuide;
class cSubMenuKeyConfigPc;
class cSubMenuOptionMain;
class cSubTitleBar;

/// The options screen (scene 5): language, window size and mode on its main page, keyboard keys and pad
/// buttons on two key pages. It edits a working copy of the settings: language, size and mode apply as soon as
/// they are confirmed, the key pages write the copy back when they are left, and on leaving the screen any
/// change is written to the settings and saved.
///
/// Pushed without a record (from the title) it stands alone with its own wallpaper and whole-screen fades;
/// pushed with a record whose flag is 0 (from the pause menu) it is drawn over the pause screen and fades only
/// its own parts.
class cSceneOption : public cSceneScreenBase
{
public:
    static constexpr int32_t kSceneId = 5;
    /// Every work goes under this scene layer.
    static constexpr int32_t kLayer = 17;
    static constexpr int32_t kWallpaperPriority = 22;
    static constexpr int32_t kPriority = 23;
    /// Pages, as the page field holds them.
    static constexpr int32_t kPageMain = 0;
    static constexpr int32_t kPageController = 1;
    static constexpr int32_t kPageKeyboard = 4;
    /// Logical buttons the pages read besides the cursor buttons.
    static constexpr int32_t kButtonPause = 8;
    static constexpr int32_t kButtonDecide = 10;
    static constexpr int32_t kButtonCancel = 11;
    /// Captions of the title bar.
    static constexpr int32_t kCaptionOptions = 0;
    static constexpr int32_t kCaptionKeyboard = 13;
    static constexpr int32_t kCaptionController = 14;
    /// Engine key of Escape, which cancels a key capture and can never be bound.
    static constexpr int32_t kKeyEscape = 36;
    static constexpr int32_t kMainRows = 5;
    static constexpr int32_t kKeyRows = 10;
    /// Main rows.
    static constexpr int32_t kRowKeyboard = 0;
    static constexpr int32_t kRowController = 1;
    static constexpr int32_t kRowLanguage = 2;
    static constexpr int32_t kRowResolution = 3;
    static constexpr int32_t kRowViewingMode = 4;
    /// Settings flag bits that unlock the dash rows, and the two command options.
    static constexpr int32_t kUnlockBitA = 3;
    static constexpr int32_t kUnlockBitB = 6;
    static constexpr int32_t kCommandDashBit = 4;
    static constexpr int32_t kCommandSubWeaponBit = 5;
    /// The first pad.
    static constexpr int32_t kPadDeviceId = 16;

    static constexpr std::array<const char*, 4> kSpriteSets = {"Patch:GraphicText00.osb", "Parts00.osb",
                                                                "WallPaper00.osb", "Window00.osb"};
    static constexpr std::array<const char*, 2> kTextTables = {"Patch:Option.ttb", "Patch:OptionKeyboard.ttb"};
    static constexpr const char* kGuideTable = "Option.ttb";
    static constexpr const char* kKeyNameTable = "OptionKeyboard.ttb";
    static constexpr const char* kGuideDefault = "GUIDE_KEY_CONFIG";

    /// One keyboard row: its label, the key entry of the settings it edits, the key the pause key restores,
    /// and whether the unlock bits are needed.
    struct KeyboardRow
    {
        const char* label;
        int32_t keyEntry;
        int32_t defaultKey;
        bool locked;
    };
    static const std::array<KeyboardRow, kKeyRows> kKeyboardRows;

    /// One controller row: its label, the pad action (or the flag bit of an on/off row), the value the pause
    /// key restores, whether the unlock bits are needed, and the guide key while it changes.
    struct ControllerRow
    {
        const char* label;
        bool onOff;
        int32_t actionOrBit;
        int32_t defaultValue;
        bool locked;
        const char* guide;
    };
    static const std::array<ControllerRow, kKeyRows> kControllerRows;

    /// The value index showing a pad button (1-10), and the pad button a value stores.
    static int32_t valueOfPadButton(int32_t padButton);
    static int32_t padButtonOfValue(int32_t value);
    /// The value index showing a key (0 for a key shown by name), and the key's name ("" for none).
    static int32_t valueOfKey(int32_t key);
    static const char* nameOfKey(int32_t key);
    /// Whether a key can be bound: it has a picture or a name.
    static bool isBindableKey(int32_t key);

    cSceneOption(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);
    ~cSceneOption() override;
    static cScene* make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);

    bool sceneMain(IceContext& ctx, IceContext::Stack& st) override;
    void buildObjects() override;
    void onExit() override;
    bool load(IceContext& ctx, IceContext::Stack& st) override;
    bool fadeIn(IceContext& ctx, IceContext::Stack& st) override;
    bool fadeOut(IceContext& ctx, IceContext::Stack& st) override;
    /// The guide text and the page menu fade together; waits for the menu.
    virtual bool fadeInMenu(IceContext& ctx, IceContext::Stack& st);
    virtual bool fadeOutMenu(IceContext& ctx, IceContext::Stack& st);

    /// The three pages; each returns when the player leaves it.
    bool mainMenu(IceContext& ctx, IceContext::Stack& st);
    bool keyBindMenu(IceContext& ctx, IceContext::Stack& st);
    bool keyConfigMenu(IceContext& ctx, IceContext::Stack& st);

    /// Whether the screen stands alone (no record, or its flag set).
    bool isStandalone() const;
    /// The settings' viewing mode brought in line with the window; true when that changed it.
    bool syncViewingMode();
    /// The working copy into the settings; the language only when it was confirmed or reset here.
    void writeBack();

    int32_t getPage() const { return mPage; }
    bool isChanged() const { return mChanged; }
    bool isExit() const { return mExit; }
    const std::array<int32_t, kMainRows>& getMainValues() const { return mMainValues; }
    const std::array<int32_t, kKeyRows>& getControllerValues() const { return mControllerValues; }
    const std::array<int32_t, kKeyRows>& getKeyboardKeys() const { return mKeyboardKeys; }
    cSubMenuOptionMain* getPageMenu() const { return mPageMenu.get(); }
    cSubTitleBar* getTitleBar() const { return mTitleBar.get(); }
    cSubGuide* getGuide() const { return mGuide.get(); }

private:
    /// Arguments of fadeParts: which way, and whether the whole screen fades (else the guide's text and the
    /// page menu only).
    struct IceCoArgsfadeParts : IceCoArgs
    {
        IceCoArgsfadeParts(bool fadeIn, bool wholeScreen) : in(fadeIn), whole(wholeScreen) {}
        bool in;
        bool whole;
    };
    /// The one fade of the screen's parts, waited for until the page menu stands still.
    bool fadeParts(IceContext& ctx, IceContext::Stack& st);
    /// Runs fadeParts as a call within the caller's frame.
    bool callFadeParts(IceContext& ctx, IceContext::Stack& st, bool in, bool whole);
    /// Builds the main page's menu with its five rows and shows the current values.
    void buildMainMenu();
    /// Builds a key page's menu with its ten rows and shows them.
    cSubMenuKeyConfigPc* buildKeyPage(bool keyboard);
    /// Shows one row of the main page, a keyboard row, a controller row.
    void showMainRow(int32_t row);
    void showKeyboardRow(int32_t row);
    void showControllerRow(int32_t row);
    /// Shows a row of the keyboard page or of the controller page.
    void showKeyPageRow(bool keyboardPage, int32_t row);
    /// What the row cursor of a key page did this frame.
    enum class KeyPageStep
    {
        kNone,
        kChange, ///< the row was opened for a change
        kLeave,  ///< the page was written back and is to be left
    };
    /// One frame of a key page's row cursor, over that page's row table: decide opens the row (a locked row
    /// buzzes), cancel writes back, the pause key restores the page's defaults, up and down move `row`.
    KeyPageStep stepKeyPageCursor(bool keyboardPage, int32_t& row, cSubMenuKeyConfigPc& menu);
    /// A change of a key page's row is taken: the row shows it and the cursor is back on the rows.
    void takeKeyChange(bool keyboardPage, int32_t row, cSubMenuKeyConfigPc& menu);
    /// A change of a key page's row is dropped with Escape.
    void dropKeyChange(cSubMenuKeyConfigPc& menu);
    /// Selects a main row and sizes the menu cursor for it.
    void selectMainRow(int32_t row);
    /// Whether the dash rows are open.
    bool dashUnlocked() const;
    /// The guide shows `key`.
    void showGuide(const char* key);
    /// The title bar's caption.
    void showCaption(int32_t caption);
    /// Ends the page menu now.
    void dropPageMenu();
    /// The working copy from the settings.
    void loadWorkingCopy();
    /// The lowest key of 1-80 that is down now and was up at the previous read; 0 for none. Reads this
    /// window's keyboard states only.
    int32_t readNewKey();
    /// A value the controller page reads from a fresh key or pad press, 0 for none.
    int32_t readPadValue() const;
    /// Applies the language choice to the settings and the application.
    void applyLanguage(int32_t choice);
    /// Drops any chosen language: the screen, the record and the application follow the locale again.
    void followSystemLanguage();

    cSceneParams* mParams;
    std::vector<IceTSharedPointer<cSubBase>> mSubScreens;
    IceTSharedPointer<cSubMenuOptionMain> mPageMenu;
    IceTSharedPointer<cSubTitleBar> mTitleBar;
    IceTSharedPointer<cSubGuide> mGuide;
    IceTSharedPointer<cSubMenuOptionMain> mMainMenu;
    int32_t mPage = kPageMain;
    int32_t mMainRow = 0;
    std::array<int32_t, kMainRows> mMainValues{};
    std::array<int32_t, kKeyRows> mControllerValues{};
    std::array<int32_t, kKeyRows> mKeyboardKeys{};
    bool mFirstEntry = false;
    bool mExit = false;
    bool mChanged = false;
    /// The language row was confirmed or reset by the pause key: only then is the language written back.
    bool mLanguageSet = false;
    std::bitset<81> mPreviousKeys;
};
