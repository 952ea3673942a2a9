/*
 * Runs the options screen as a coroutine. sceneMain loads data, builds the title bar, guide and
 * main menu, then calls the page coroutine named by mPage until mExit is set. Settings are edited
 * in a working copy read from cSystemData. writeBack copies the copy back, and an auto save
 * follows if anything changed. Only one page menu lives in mPageMenu, and it is dropped before the
 * next is built. Static tables give each row's label, storage and default.
 */
#include "game/scene/cSceneOption.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/platform/IceSFrameWindow.h"
#include "engine/platform/IceSInputEng.h"
#include "engine/world/cResStringTable.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/sub/cSubBaseSeq.h"
#include "game/sub/cSubGuide.h"
#include "game/sub/cSubMenuKeyConfig.h"
#include "game/sub/cSubTitleBar.h"

#include <string>

namespace
{
/// The main rows: label, option type, entry place, cursor width, value count, guide while changing.
struct MainRow
{
    const char* label;
    int32_t type;
    float x;
    float y;
    float cursorWidth;
    // How many values left and right cycle through. It is 0 for the rows that open a page.
    int32_t valueCount;
    const char* guide;
};
// Indexed by the kRow constants. Rows up to kRowController open a page, and rows from kRowLanguage
// on hold a value.
constexpr MainRow kMainRowTable[cSceneOption::kMainRows] = {
    {"KEYBOARD_AND_MOUSE", 7, 0.0f, 64.0f, 222.0f, 0, nullptr},
    {"CONTROLLER", 7, 0.0f, 32.0f, 222.0f, 0, nullptr},
    {"LANGUAGE", 5, -52.0f, 0.0f, 304.0f, 2, "GUIDE_LANGUAGE"},
    {"RESOLUTION", 9, -52.0f, -32.0f, 304.0f, 4, "GUIDE_RESOLUTION"},
    {"VIEWING_MODE", 10, -52.0f, -64.0f, 304.0f, 2, "GUIDE_VIEWING_MODE"},
};
/// Every value sits at this x.
constexpr float kValueX = 84.0f;
// The main menu's cursor width at setup. Each row narrows its own cursor halves to its
// cursorWidth.
constexpr float kMainMenuWidth = 304.0f;

/// The key pages' rows.
constexpr float kKeyRowX = -40.0f;
// A key page row's y is kKeyRowTopY minus kKeyRowSpacing times the row, so row 0 sits at 70 and
// row 9 at -110.
constexpr float kKeyRowTopY = 70.0f;
constexpr float kKeyRowSpacing = 20.0f;
constexpr float kKeyValueOffset = 134.0f;
constexpr float kKeyMenuWidth = 128.0f;
// Half the distance between the two cursor halves on a key page.
constexpr float kKeyCursorHalfX = 152.0f;
constexpr const char* kLockedLabel = "?????";
constexpr int32_t kTypeKeyRow = 8;
constexpr int32_t kTypeButtonRow = 0;
constexpr int32_t kTypeOnOffRow = 4;
constexpr int32_t kTypeLockedRow = 11;

/// Value shown per main-row setting: language 0/1, resolution 0-3, viewing mode 0 windowed / 1 full.
int32_t mainValueIndex(int32_t row, int32_t value)
{
    // Turns a main row's stored value into the value index the menu shows. Example: resolution 2
    // gives 20. A page row gives 0.
    switch (row)
    {
    case cSceneOption::kRowLanguage:
        return value == 0 ? 16 : 17;
    case cSceneOption::kRowResolution:
        return 18 + value;
    case cSceneOption::kRowViewingMode:
        // The viewing mode maps in reverse order to its indices: 0, windowed, shows 23, and 1
        // shows 22.
        return value == 0 ? 23 : 22;
    default:
        return 0;
    }
}

/// Pad button numbers of the value indices 1-8 (index 0 unused).
constexpr int32_t kPadButtonOfValue[9] = {0, 0, 1, 2, 3, 4, 6, 5, 7};

/// Keys shown by a picture.
struct KeyValue
{
    int32_t key;
    int32_t value;
};
// Searched in order by valueOfKey. Keys 75 and 76 share value 31, and so do 77 and 78, and 79 and
// 80.
constexpr KeyValue kKeyValues[] = {
    {27, 30}, {28, 51}, {29, 50}, {30, 48}, {31, 49}, {32, 32}, {35, 35}, {69, 29}, {70, 24}, {71, 26},
    {72, 25}, {73, 27}, {74, 28}, {75, 31}, {76, 31}, {77, 33}, {78, 33}, {79, 34}, {80, 34},
};

/// Keys with a name besides the letters.
struct KeyName
{
    int32_t key;
    const char* name;
};
constexpr KeyName kKeyNames[] = {
    {27, "ENTER"},     {32, "TAB"},     {33, "DELETE"},  {35, "BS"},        {36, "ESC"},       {69, "SPACE"},
    {70, "MOUSE_L"},   {71, "MOUSE_M"}, {72, "MOUSE_R"}, {73, "MOUSE_EX1"}, {74, "MOUSE_EX2"}, {75, "SHIFT_L"},
    {76, "SHIFT_R"},   {77, "CONTROL_L"}, {78, "CONTROL_R"}, {79, "ALT_L"},  {80, "ALT_R"},
};
// Keys 1 to 26 take their names from here by key minus 1, and other keys are looked up in
// kKeyNames.
constexpr const char* kLetterNames[26] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                          "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};

/// Key entries whose keys count as pad values on the controller page, and the values.
constexpr int32_t kPadValueKeyEntries[6] = {9, 4, 6, 5, 7, 8};
// A parallel array to kPadValueKeyEntries. Example: a key bound to entry 4 counts as pad value 2.
constexpr int32_t kPadValueOfKeyEntry[6] = {1, 2, 3, 4, 5, 7};
/// Calibration slots 4-11 and the values their pad codes count as.
constexpr int32_t kFirstPadValueSlot = 4;
// Slot 4 plus i gives kPadValueOfSlot[i]. Example: slot 10 gives 6 and slot 11 gives 8.
constexpr int32_t kPadValueOfSlot[8] = {1, 2, 3, 4, 5, 7, 6, 8};

cSystemData* systemData()
{
    sDataManager* data = sDataManager::instance();
    // Null when the data manager is missing. Every caller checks for it.
    return data != nullptr ? data->getSystemData() : nullptr;
}

bool pressed(int32_t button)
{
    const sApplication* app = sApplication::instance();
    return app != nullptr && app->isButtonPressed(button);
}

bool repeating(int32_t button)
{
    const sApplication* app = sApplication::instance();
    return app != nullptr && app->isButtonRepeat(button);
}

/// This window's keyboard as the frame states hold it: all keys are up while the window is inactive.
const IceSInputEng::IceDevice* keyboard()
{
    IceSInputEng* input = IceSInputEng::instance();
    // Null without an input engine, and then escapePressed, readNewKey and readPadValue see no
    // keys.
    return input != nullptr ? &input->device(IceSInputEng::kKeyboardId) : nullptr;
}

bool escapePressed()
{
    const IceSInputEng::IceDevice* device = keyboard();
    // Read straight from the keyboard device rather than from the logical buttons, so escape still
    // works while a key is being captured.
    return device != nullptr && device->isPressed(cSceneOption::kKeyEscape);
}

void placeCursorHalves(cSubMenuBase* menu, float halfWidth)
{
    if (menu == nullptr || !menu->cursor)
    {
        return;
    }
    // Half 0 goes to the left side and half 1 to the right side. Each keeps its y and z.
    const float sides[] = {-halfWidth, halfWidth};
    for (size_t i = 0; i < menu->cursor->halves.size(); ++i)
    {
        IceVector3 at = menu->cursor->halves[i]->getLocalMatrix().getTranslation();
        at.x = sides[i];
        menu->cursor->halves[i]->getLocalMatrix().setTranslation(at);
    }
}
} // namespace

// Listed in on-screen order. The row index is also the row's place on the keyboard page.
const std::array<cSceneOption::KeyboardRow, cSceneOption::kKeyRows> cSceneOption::kKeyboardRows = {{
    {"UP", 0, 23, false},
    {"LEFT", 2, 1, false},
    {"DOWN", 1, 19, false},
    {"RIGHT", 3, 4, false},
    {"ATTACK", 5, 70, false},
    {"JUMP", 4, 69, false},
    {"DASH", 9, 75, true},
    {"SUB_WEAPON", 6, 72, false},
    {"CHARACTER_CHANGE_RIGHT", 7, 17, false},
    {"CHARACTER_CHANGE_LEFT", 8, 5, false},
}};

// Rows 8 and 9 form the pair keyConfigMenu swaps only with each other.
const std::array<cSceneOption::ControllerRow, cSceneOption::kKeyRows> cSceneOption::kControllerRows = {{
    {"ATTACK", false, cSystemData::kActionAttack, 4, false, "GUIDE_CONTROLLER_INPUT"},
    {"JUMP", false, cSystemData::kActionJump, 2, false, "GUIDE_CONTROLLER_INPUT"},
    {"DASH", false, cSystemData::kActionDash, 1, true, "GUIDE_CONTROLLER_INPUT"},
    {"SUB_WEAPON", false, cSystemData::kActionSubWeapon, 3, false, "GUIDE_CONTROLLER_INPUT"},
    {"COMMAND_SUB_WEAPON", true, cSceneOption::kCommandSubWeaponBit, 1, false, "GUIDE_KEY_CONFIG_CMD_SUBWEAPON"},
    {"CHARACTER_CHANGE_RIGHT", false, cSystemData::kActionCharaChangeR, 7, false, "GUIDE_CONTROLLER_INPUT"},
    {"CHARACTER_CHANGE_LEFT", false, cSystemData::kActionCharaChangeL, 5, false, "GUIDE_CONTROLLER_INPUT"},
    {"COMMAND_DASH", true, cSceneOption::kCommandDashBit, 0, true, "GUIDE_KEY_CONFIG_CMD_DASH"},
    {"CONFIRM", false, cSystemData::kActionDecide, 2, false, "GUIDE_CONTROLLER_INPUT"},
    {"CANCEL", false, cSystemData::kActionCancel, 1, false, "GUIDE_CONTROLLER_INPUT"},
}};

// A reverse lookup over values 1 to 8. Example: button 5 gives value 7. An unknown button falls
// back to value 1.
int32_t cSceneOption::valueOfPadButton(int32_t padButton)
{
    for (int32_t value = 1; value <= 8; ++value)
    {
        if (kPadButtonOfValue[value] == padButton)
        {
            return value;
        }
    }
    return 1;
}

int32_t cSceneOption::padButtonOfValue(int32_t value)
{
    // A value outside 1 to 8 maps to button 0.
    return value >= 1 && value <= 8 ? kPadButtonOfValue[value] : 0;
}

int32_t cSceneOption::valueOfKey(int32_t key)
{
    for (const KeyValue& row : kKeyValues)
    {
        if (row.key == key)
        {
            return row.value;
        }
    }
    // 0 means the key has no picture, and the caller then tries nameOfKey.
    return 0;
}

const char* cSceneOption::nameOfKey(int32_t key)
{
    if (key >= 1 && key <= 26)
    {
        return kLetterNames[key - 1];
    }
    for (const KeyName& row : kKeyNames)
    {
        if (row.key == key)
        {
            return row.name;
        }
    }
    // An empty name marks a key that can be neither shown nor bound.
    return "";
}

bool cSceneOption::isBindableKey(int32_t key)
{
    // A key qualifies when it has either a picture or a name, so every letter key is bindable.
    return valueOfKey(key) != 0 || nameOfKey(key)[0] != '\0';
}

cSceneOption::cSceneOption(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
    : cSceneScreenBase(manager, view, params, parent), mParams(params)
{
    mSubScreens.reserve(16);
}

cSceneOption::~cSceneOption()
{
    // The page menu is dropped before the listed pieces end, because it is not in mSubScreens.
    dropPageMenu();
    for (const IceTSharedPointer<cSubBase>& screen : mSubScreens)
    {
        screen->setTransformParent(nullptr);
        screen->requestEnd();
    }
}

cScene* cSceneOption::make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
{
    return new cSceneOption(manager, view, params, parent);
}

bool cSceneOption::isStandalone() const
{
    const auto* record = dynamic_cast<const cSceneOptionParams*>(mParams);
    // Null params or params of another type count as standalone, and so does a non-zero flag.
    return record == nullptr || record->flag != 0;
}

// Copies the frame window's actual windowed state into the system data. It returns true only when
// the two differed, and then marks the visit as changed so the mode is saved.
bool cSceneOption::syncViewingMode()
{
    cSystemData* system = systemData();
    if (system == nullptr)
    {
        return false;
    }
    const bool windowed = IceSFrameWindow::s_isWindowed != 0;
    if (system->isWindowed() == windowed)
    {
        return false;
    }
    system->setWindowed(windowed);
    mChanged = true;
    return true;
}

void cSceneOption::loadWorkingCopy()
{
    (void)syncViewingMode();
    const cSystemData* system = systemData();
    if (system == nullptr)
    {
        return;
    }
    // Any language other than 0 shows as 1, since the screen offers only two values.
    mMainValues[kRowLanguage] = system->getLanguage() == 0 ? 0 : 1;
    mMainValues[kRowResolution] = system->getWindowScale();
    mMainValues[kRowViewingMode] = system->isWindowed() ? 0 : 1;
    for (size_t row = 0; row < kControllerRows.size(); ++row)
    {
        const ControllerRow& c = kControllerRows[row];
        // On/off rows store 0 when the flag bit is set and 1 when it is clear. Button rows store
        // the value index of the assigned pad button.
        mControllerValues[row] = c.onOff ? (system->isFlagBit(c.actionOrBit) ? 0 : 1)
                                         : valueOfPadButton(system->getPadAssign(c.actionOrBit));
    }
    for (size_t row = 0; row < kKeyboardRows.size(); ++row)
    {
        // Only the primary key is edited. writeBack keeps each entry's secondary key as it is.
        mKeyboardKeys[row] = system->getPrimaryKey(kKeyboardRows[row].keyEntry);
    }
}

void cSceneOption::applyLanguage(int32_t choice)
{
    // Marks the language as chosen, so writeBack writes it again, and applies it at once to both
    // the system data and the application.
    mLanguageSet = true;
    if (cSystemData* system = systemData())
    {
        system->setLanguage(choice);
    }
    if (sApplication* app = sApplication::instance())
    {
        app->setLanguage(choice);
    }
}

void cSceneOption::followSystemLanguage()
{
    // Clearing the flag keeps writeBack from overwriting the locale's language with the screen's
    // two-way choice.
    mLanguageSet = false;
    const int32_t language = sApplication::getSystemLanguage();
    mMainValues[kRowLanguage] = language == 0 ? 0 : 1;
    if (cSystemData* system = systemData())
    {
        system->followSystemLanguage();
    }
    if (sApplication* app = sApplication::instance())
    {
        app->setLanguage(language);
    }
}

void cSceneOption::writeBack()
{
    cSystemData* system = systemData();
    if (system == nullptr)
    {
        return;
    }
    // The screen only offers Japanese and English: a language of its own choice is written only when the
    // player confirmed one, so any other language survives a visit that changed something else.
    if (mLanguageSet)
    {
        applyLanguage(mMainValues[kRowLanguage]);
    }
    // Resolution and viewing mode are written on every writeBack, whatever changed.
    system->setWindowScale(mMainValues[kRowResolution]);
    system->setWindowed(mMainValues[kRowViewingMode] == 0);
    for (size_t row = 0; row < kControllerRows.size(); ++row)
    {
        const ControllerRow& c = kControllerRows[row];
        if (c.onOff)
        {
            if (mControllerValues[row] == 0)
            {
                // Value 0 sets the bit, which is the inverse of what loadWorkingCopy reads.
                system->setFlagBit(c.actionOrBit);
            }
            else
            {
                system->clearFlagBit(c.actionOrBit);
            }
        }
        else
        {
            system->setPadAssign(c.actionOrBit, padButtonOfValue(mControllerValues[row]));
        }
    }
    for (size_t row = 0; row < kKeyboardRows.size(); ++row)
    {
        const int32_t entry = kKeyboardRows[row].keyEntry;
        system->setKeys(entry, mKeyboardKeys[row], system->getSecondaryKey(entry));
    }
}

bool cSceneOption::dashUnlocked() const
{
    const cSystemData* system = systemData();
    // Either unlock bit opens the locked rows.
    return system != nullptr && (system->isFlagBit(kUnlockBitA) || system->isFlagBit(kUnlockBitB));
}

void cSceneOption::showGuide(const char* key)
{
    if (mGuide)
    {
        mGuide->setText(key);
    }
}

void cSceneOption::showCaption(int32_t caption)
{
    if (mTitleBar)
    {
        mTitleBar->setCaption(caption);
    }
}

void cSceneOption::dropPageMenu()
{
    if (mPageMenu)
    {
        mPageMenu->setVisible(false);
        mPageMenu->setTransformParent(nullptr);
        mPageMenu->requestEnd();
        // When the page menu is the main menu, the main menu is reset too, so the next visit
        // rebuilds it.
        if (mPageMenu == mMainMenu)
        {
            mMainMenu.reset();
        }
        mPageMenu.reset();
    }
}

bool cSceneOption::load(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cScene::loadOSBTable,
                new IceCoArgsloadList(kSpriteSets.data(), static_cast<int32_t>(kSpriteSets.size())));
    ICE_CO_CALL(&cSceneScreenBase::loadSideBgData, new IceCoArgs);
    ICE_CO_CALL(&cScene::loadTTBTable,
                new IceCoArgsloadList(kTextTables.data(), static_cast<int32_t>(kTextTables.size())));
    ICE_CO_FINISH();
}

void cSceneOption::buildObjects()
{
    // Lets the first mainMenu call reuse the menu built here and skip fadeInMenu, because the
    // whole-screen fade already covers it.
    mFirstEntry = true;
    createGameBgNX();
    if (isStandalone())
    {
        // The wallpaper exists only when the screen stands alone. Over the pause menu that scene's
        // background shows instead.
        IceTSharedPointer<cSubBaseSeq> wallpaper(new cSubBaseSeq);
        wallpaper->setupSeq(cSubBaseSeq::wallpaperRecord(kWallpaperPriority));
        (void)wallpaper->attachToLayer(kLayer, this, true);
        mSubScreens.push_back(wallpaper);
    }
    mTitleBar = new cSubTitleBar(kCaptionOptions, kPriority);
    (void)mTitleBar->attachToLayer(kLayer, this, true);
    mSubScreens.push_back(mTitleBar);
    mGuide = new cSubGuide(kGuideTable, kPriority, false);
    (void)mGuide->attachToLayer(kLayer, this, true);
    mGuide->setText(kGuideDefault);
    mSubScreens.push_back(mGuide);

    // The working copy is read before the main menu is built, so its rows show the stored values.
    loadWorkingCopy();
    buildMainMenu();
}

void cSceneOption::buildMainMenu()
{
    dropPageMenu();
    mMainMenu = new cSubMenuOptionMain;
    cSubMenuBase::SetupRecord record;
    record.cursorWidth = kMainMenuWidth;
    record.layer = kPriority;
    mMainMenu->setup(record);
    (void)mMainMenu->attachToLayer(kLayer, this, true);
    for (const MainRow& row : kMainRowTable)
    {
        // The value offset is kValueX minus the row's x, so every value lands at x 84. Example: a
        // row at -52 gets an offset of 136.
        mMainMenu->addOptionItem(row.type, IceNameHash(row.label), {row.x, row.y, 0.0f},
                                 {kValueX - row.x, 0.0f, 0.0f});
    }
    // Only the value rows get a value shown. The page rows show just their labels.
    for (int32_t row = kRowLanguage; row < kMainRows; ++row)
    {
        showMainRow(row);
    }
    // The main menu becomes the page menu, so dropPageMenu and the menu fades act on it.
    mPageMenu = mMainMenu;
    selectMainRow(mMainRow);
}

void cSceneOption::showMainRow(int32_t row)
{
    if (mMainMenu)
    {
        mMainMenu->setRowValue(static_cast<size_t>(row), mainValueIndex(row, mMainValues[static_cast<size_t>(row)]));
    }
}

void cSceneOption::selectMainRow(int32_t row)
{
    if (!mMainMenu)
    {
        return;
    }
    mMainMenu->selectItem(row);
    // Example: a cursor width of 304 places the halves at -152 and 152.
    placeCursorHalves(mMainMenu.get(), kMainRowTable[row].cursorWidth * 0.5f);
}

cSubMenuKeyConfigPc* cSceneOption::buildKeyPage(bool keyboardPage)
{
    dropPageMenu();
    IceTSharedPointer<cSubMenuKeyConfigPc> menu(new cSubMenuKeyConfigPc);
    cSubMenuBase::SetupRecord record;
    record.cursorWidth = kKeyMenuWidth;
    record.layer = kPriority;
    menu->setup(record);
    (void)menu->attachToLayer(kLayer, this, true);
    // Unlocking is read once at build. A locked row stays masked until the page is built again.
    const bool open = dashUnlocked();
    for (int32_t row = 0; row < kKeyRows; ++row)
    {
        const bool locked = keyboardPage ? kKeyboardRows[static_cast<size_t>(row)].locked
                                         : kControllerRows[static_cast<size_t>(row)].locked;
        const char* label = keyboardPage ? kKeyboardRows[static_cast<size_t>(row)].label
                                         : kControllerRows[static_cast<size_t>(row)].label;
        int32_t type = keyboardPage ? kTypeKeyRow
                                    : (kControllerRows[static_cast<size_t>(row)].onOff ? kTypeOnOffRow : kTypeButtonRow);
        // Until unlocked, a locked row shows the masked label with the locked item type.
        if (locked && !open)
        {
            label = kLockedLabel;
            type = kTypeLockedRow;
        }
        menu->addOptionItem(type, IceNameHash(label),
                            {kKeyRowX, kKeyRowTopY - kKeyRowSpacing * static_cast<float>(row), 0.0f},
                            {kKeyValueOffset, 0.0f, 0.0f});
    }
    // Set before the rows are filled, because showKeyboardRow and showControllerRow write through
    // mPageMenu.
    mPageMenu = menu;
    for (int32_t row = 0; row < kKeyRows; ++row)
    {
        showKeyPageRow(keyboardPage, row);
    }
    menu->selectItem(0);
    placeCursorHalves(menu.get(), kKeyCursorHalfX);
    return menu.get();
}

void cSceneOption::showKeyPageRow(bool keyboardPage, int32_t row)
{
    if (keyboardPage)
    {
        showKeyboardRow(row);
    }
    else
    {
        showControllerRow(row);
    }
}

void cSceneOption::showKeyboardRow(int32_t row)
{
    if (!mPageMenu)
    {
        return;
    }
    const int32_t key = mKeyboardKeys[static_cast<size_t>(row)];
    const int32_t value = valueOfKey(key);
    // A key with a picture, or with no name, is shown by value index (0 for an unknown key).
    // Otherwise its name's text is shown instead.
    if (value != 0 || nameOfKey(key)[0] == '\0')
    {
        mPageMenu->setRowValue(static_cast<size_t>(row), value);
        return;
    }
    if (static_cast<size_t>(row) < mPageMenu->buttons.size())
    {
        // Example: key 36 has no picture, so the text of "KEY_CODE_ESC" is shown. Key 1 looks up
        // "KEY_CODE_A".
        const std::string key_name = std::string("KEY_CODE_") + nameOfKey(key);
        const IceVariant text = cResStringTable::getText(IceNameHash(kKeyNameTable), key_name.c_str());
        mPageMenu->buttons[static_cast<size_t>(row)]->setText(text.getText());
    }
}

void cSceneOption::showControllerRow(int32_t row)
{
    if (!mPageMenu)
    {
        return;
    }
    const int32_t value = mControllerValues[static_cast<size_t>(row)];
    if (kControllerRows[static_cast<size_t>(row)].onOff)
    {
        // The stored 0 or 1 is passed as a flag, so a stored 1 (bit clear) passes true.
        mPageMenu->setRowOnOff(static_cast<size_t>(row), value != 0);
    }
    else
    {
        mPageMenu->setRowValue(static_cast<size_t>(row), value);
    }
}

int32_t cSceneOption::readNewKey()
{
    const IceSInputEng::IceDevice* device = keyboard();
    int32_t found = 0;
    // Every key is scanned to refresh mPreviousKeys, even after a hit. The lowest newly pressed
    // key wins, and 0 means none.
    for (int32_t key = 1; key <= cSystemData::kLastKey; ++key)
    {
        const bool down = device != nullptr && device->isHeld(key);
        // A key counts only when it was up last frame. Because stepKeyPageCursor sets every bit, a
        // key held when capture starts must be released and pressed again.
        if (down && !mPreviousKeys.test(static_cast<size_t>(key)) && found == 0)
        {
            found = key;
        }
        mPreviousKeys.set(static_cast<size_t>(key), down);
    }
    return found;
}

// Keyboard keys bound to the six listed entries are tried first, primary before secondary. After
// them come the pad codes in calibration slots 4 to 11. The first pressed match gives the value,
// and 0 means nothing matched.
int32_t cSceneOption::readPadValue() const
{
    const cSystemData* system = systemData();
    if (system == nullptr)
    {
        return 0;
    }
    if (const IceSInputEng::IceDevice* device = keyboard())
    {
        for (size_t i = 0; i < std::size(kPadValueKeyEntries); ++i)
        {
            const int32_t entry = kPadValueKeyEntries[i];
            for (const int32_t key : {system->getPrimaryKey(entry), system->getSecondaryKey(entry)})
            {
                if (key >= 1 && key <= cSystemData::kLastKey && device->isPressed(key))
                {
                    return kPadValueOfKeyEntry[i];
                }
            }
        }
    }
    const IceSInputEng* input = IceSInputEng::instance();
    if (input == nullptr)
    {
        return 0;
    }
    const IceSInputEng::IceDevice& pad = input->device(kPadDeviceId);
    for (int32_t i = 0; i < 8; ++i)
    {
        const int32_t code = system->getPadCalibration(kFirstPadValueSlot + i);
        if (code >= 0 && code <= cSystemData::kLastPadCode && pad.isPressed(code))
        {
            return kPadValueOfSlot[i];
        }
    }
    return 0;
}

bool cSceneOption::sceneMain(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cSceneOption::load, new IceCoArgs);
    buildObjects();
    ICE_CO_CALL(&cSceneOption::fadeIn, new IceCoArgs);
    // Each page coroutine sets mPage or mExit before returning, and that choice picks the next
    // page.
    while (!mExit)
    {
        if (mPage == kPageKeyboard)
        {
            ICE_CO_CALL(&cSceneOption::keyBindMenu, new IceCoArgs);
        }
        else if (mPage == kPageController)
        {
            ICE_CO_CALL(&cSceneOption::keyConfigMenu, new IceCoArgs);
        }
        else
        {
            ICE_CO_CALL(&cSceneOption::mainMenu, new IceCoArgs);
        }
        if (!mExit)
        {
            // The page menu stays when leaving, so the whole-screen fadeOut fades it with the
            // rest, and onExit drops it afterwards.
            dropPageMenu();
        }
    }
    (void)syncViewingMode();
    // mChanged may come from the viewing-mode sync alone, and that is enough to write back and
    // save.
    if (mChanged)
    {
        writeBack();
        pushAutoSave(cSceneAutoSaveParams::kSaveSystem);
        // This scene sleeps under the save; the next run comes once the save has popped itself.
        ICE_CO_YIELD();
    }
    ICE_CO_CALL(&cSceneOption::fadeOut, new IceCoArgs);
    // onExit pops this scene only after the fade-out has finished.
    onExit();
    ICE_CO_FINISH();
}

bool cSceneOption::mainMenu(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t row = 0;
        // The row's value when change mode began, restored if the change is cancelled.
        int32_t saved = 0;
        // True while the cursor moves between rows, false while left and right edit the selected
        // row's value.
        bool navigate = true;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    lo->row = mMainRow;
    if (!mFirstEntry)
    {
        // A page visit dropped the main menu, so returning from a page rebuilds it.
        buildMainMenu();
    }
    showCaption(kCaptionOptions);
    showGuide(kGuideDefault);
    selectMainRow(lo->row);
    // The window mode may have changed while a page was open, so the row is refreshed before the
    // menu shows.
    if (syncViewingMode())
    {
        if (const cSystemData* system = systemData())
        {
            mMainValues[kRowViewingMode] = system->isWindowed() ? 0 : 1;
        }
        showMainRow(kRowViewingMode);
    }
    if (mFirstEntry)
    {
        mFirstEntry = false;
    }
    else
    {
        ICE_CO_CALL(&cSceneOption::fadeInMenu, new IceCoArgs);
    }
    for (;;)
    {
        // Input is read only after a yield, so the press that led here is not taken a second time.
        ICE_CO_YIELD();
        if (!mMainMenu)
        {
            break;
        }
        if (lo->navigate)
        {
            // Decide on a page row blinks the row, fades the menu out and hands over to the page
            // through mPage.
            if (pressed(kButtonDecide) && lo->row <= kRowController)
            {
                mMainMenu->beginPlayAnimDecide();
                (void)playDecideSe();
                while (mMainMenu && mMainMenu->animating)
                {
                    ICE_CO_YIELD();
                }
                ICE_CO_CALL(&cSceneOption::fadeOutMenu, new IceCoArgs);
                mPage = lo->row == kRowKeyboard ? kPageKeyboard : kPageController;
                mMainRow = lo->row;
                break;
            }
            // Decide on a value row enters change mode, keeping the old value for cancel.
            if (pressed(kButtonDecide))
            {
                lo->saved = mMainValues[static_cast<size_t>(lo->row)];
                lo->navigate = false;
                (void)playDecideSe();
                mMainMenu->showLrCursor(true);
                showGuide(kMainRowTable[lo->row].guide);
            }
            else if (pressed(kButtonCancel))
            {
                mExit = true;
                (void)playCancelSe();
                mMainRow = lo->row;
                break;
            }
            else if (pressed(kButtonPause))
            {
                // The default language is the locale's, read again at every start.
                followSystemLanguage();
                (void)playDecideSe();
                showGuide(kGuideDefault);
                for (int32_t row = kRowLanguage; row < kMainRows; ++row)
                {
                    showMainRow(row);
                }
                mChanged = true;
            }
            else if (moveCursorUpDown(lo->row, kMainRows))
            {
                (void)playCursorSe();
                selectMainRow(lo->row);
            }
            continue;
        }
        if (pressed(kButtonCancel))
        {
            // Cancel restores the value saved on entry and leaves change mode without applying
            // anything.
            mMainValues[static_cast<size_t>(lo->row)] = lo->saved;
            lo->navigate = true;
            (void)playCancelSe();
            mMainMenu->showLrCursor(false);
            showGuide(kGuideDefault);
        }
        else if (pressed(kButtonDecide))
        {
            lo->navigate = true;
            {
                // Decide applies the value at once: the language to the data and the application,
                // and resolution and window mode as requests to cSystemData.
                const int32_t value = mMainValues[static_cast<size_t>(lo->row)];
                if (lo->row == kRowLanguage)
                {
                    applyLanguage(value);
                }
                else if (lo->row == kRowResolution)
                {
                    cSystemData::requestWindowSize(value);
                }
                else
                {
                    cSystemData::requestWindowMode(value == 0);
                }
            }
            (void)playDecideSe();
            mChanged = true;
            mMainMenu->showLrCursor(false);
            showGuide(kGuideDefault);
        }
        else
        {
            int32_t value = mMainValues[static_cast<size_t>(lo->row)];
            // Left and right cycle within the row's valueCount, for example 0 to 3 for resolution.
            if (moveCursorLeftRight(value, kMainRowTable[lo->row].valueCount))
            {
                mMainValues[static_cast<size_t>(lo->row)] = value;
                mMainMenu->playCursorPush();
                (void)playCursorSe();
            }
        }
        // Redrawn every frame in change mode so the shown value follows the edit.
        showMainRow(lo->row);
    }
    ICE_CO_FINISH();
}

cSceneOption::KeyPageStep cSceneOption::stepKeyPageCursor(bool keyboardPage, int32_t& row,
                                                          cSubMenuKeyConfigPc& menu)
{
    const size_t at = static_cast<size_t>(row);
    if (pressed(kButtonDecide))
    {
        // Decide on a masked row only buzzes, and the cursor stays in navigate mode.
        const bool locked = keyboardPage ? kKeyboardRows[at].locked : kControllerRows[at].locked;
        if (locked && !dashUnlocked())
        {
            (void)playBuzzerSe();
            return KeyPageStep::kNone;
        }
        (void)playDecideSe();
        showGuide(keyboardPage ? "GUIDE_KEYBOARD_INPUT" : kControllerRows[at].guide);
        if (keyboardPage)
        {
            // Keys already down when the wait starts do not count: only a fresh press is taken.
            mPreviousKeys.set();
        }
        menu.showLrCursor(true);
        return KeyPageStep::kChange;
    }
    if (pressed(kButtonCancel))
    {
        (void)playCancelSe();
        // Cancel writes the working copy back at once, so the page's changes reach the system data
        // even before the screen's exit.
        writeBack();
        return KeyPageStep::kLeave;
    }
    if (pressed(kButtonPause))
    {
        // Pause restores every row of the current page to its table default and marks the visit as
        // changed.
        for (int32_t each = 0; each < kKeyRows; ++each)
        {
            const size_t of = static_cast<size_t>(each);
            if (keyboardPage)
            {
                mKeyboardKeys[of] = kKeyboardRows[of].defaultKey;
            }
            else
            {
                mControllerValues[of] = kControllerRows[of].defaultValue;
            }
            showKeyPageRow(keyboardPage, each);
        }
        (void)playDecideSe();
        mChanged = true;
    }
    else if (repeating(kButtonUp) || repeating(kButtonDown))
    {
        // Moving up adds kKeyRows minus 1, so the modulo wraps it. Example: up from row 0 reaches
        // 9, and down from row 9 reaches 0.
        row = (row + (repeating(kButtonUp) ? kKeyRows - 1 : 1)) % kKeyRows;
        menu.selectItem(row);
        (void)playCursorSe();
    }
    return KeyPageStep::kNone;
}

void cSceneOption::takeKeyChange(bool keyboardPage, int32_t row, cSubMenuKeyConfigPc& menu)
{
    mChanged = true;
    showGuide(kGuideDefault);
    showKeyPageRow(keyboardPage, row);
    (void)playDecideSe();
    menu.showLrCursor(false);
}

void cSceneOption::dropKeyChange(cSubMenuKeyConfigPc& menu)
{
    (void)playCancelSe();
    menu.showLrCursor(false);
    showGuide(kGuideDefault);
}

bool cSceneOption::keyBindMenu(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t row = 0;
        bool navigate = true;
        KeyPageStep step = KeyPageStep::kNone;
        IceTSharedPointer<cSubMenuKeyConfigPc> menu;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    showCaption(kCaptionKeyboard);
    lo->menu = buildKeyPage(true);
    showGuide(kGuideDefault);
    ICE_CO_CALL(&cSceneOption::fadeInMenu, new IceCoArgs);
    // Only the keyboard page shows the scroll arrow, and it is hidden again before the fade-out.
    lo->menu->showScrollArrow(true);
    for (;;)
    {
        ICE_CO_YIELD();
        if (lo->navigate)
        {
            lo->step = stepKeyPageCursor(true, lo->row, *lo->menu);
            if (lo->step == KeyPageStep::kChange)
            {
                lo->navigate = false;
            }
            else if (lo->step == KeyPageStep::kLeave)
            {
                lo->menu->showScrollArrow(false);
                ICE_CO_CALL(&cSceneOption::fadeOutMenu, new IceCoArgs);
                dropPageMenu();
                mPage = kPageMain;
                break;
            }
            continue;
        }
        {
            // Read every frame in capture mode, even when escape is pressed, so mPreviousKeys
            // stays current.
            const int32_t key = readNewKey();
            if (escapePressed())
            {
                lo->navigate = true;
                dropKeyChange(*lo->menu);
            }
            else if (key != 0 && isBindableKey(key))
            {
                // A key already held by another row is swapped. Example: giving ATTACK's key 70 to
                // JUMP hands JUMP's old key 69 to ATTACK.
                const int32_t old = mKeyboardKeys[static_cast<size_t>(lo->row)];
                for (int32_t other = 0; other < kKeyRows; ++other)
                {
                    if (other != lo->row && mKeyboardKeys[static_cast<size_t>(other)] == key)
                    {
                        mKeyboardKeys[static_cast<size_t>(other)] = old;
                        showKeyboardRow(other);
                    }
                }
                mKeyboardKeys[static_cast<size_t>(lo->row)] = key;
                lo->navigate = true;
                takeKeyChange(true, lo->row, *lo->menu);
            }
            else if (key != 0)
            {
                (void)playBuzzerSe();
            }
        }
    }
    ICE_CO_FINISH();
}

bool cSceneOption::keyConfigMenu(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t row = 0;
        int32_t saved = 0;
        bool navigate = true;
        KeyPageStep step = KeyPageStep::kNone;
        IceTSharedPointer<cSubMenuKeyConfigPc> menu;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    showCaption(kCaptionController);
    lo->menu = buildKeyPage(false);
    showGuide(kGuideDefault);
    ICE_CO_CALL(&cSceneOption::fadeInMenu, new IceCoArgs);
    for (;;)
    {
        ICE_CO_YIELD();
        if (lo->navigate)
        {
            lo->step = stepKeyPageCursor(false, lo->row, *lo->menu);
            if (lo->step == KeyPageStep::kChange)
            {
                // The value before the change, restored by escape and, on on/off rows, by cancel.
                lo->saved = mControllerValues[static_cast<size_t>(lo->row)];
                lo->navigate = false;
            }
            else if (lo->step == KeyPageStep::kLeave)
            {
                ICE_CO_CALL(&cSceneOption::fadeOutMenu, new IceCoArgs);
                dropPageMenu();
                mPage = kPageMain;
                break;
            }
            continue;
        }
        if (escapePressed())
        {
            // Escape leaves the row as it was before the change began, on/off rows included.
            mControllerValues[static_cast<size_t>(lo->row)] = lo->saved;
            showControllerRow(lo->row);
            lo->navigate = true;
            dropKeyChange(*lo->menu);
            continue;
        }
        if (kControllerRows[static_cast<size_t>(lo->row)].onOff)
        {
            // On/off rows: cancel restores the saved value, decide keeps it and marks the visit
            // changed, and both return to navigation.
            if (pressed(kButtonCancel) || pressed(kButtonDecide))
            {
                if (pressed(kButtonCancel))
                {
                    mControllerValues[static_cast<size_t>(lo->row)] = lo->saved;
                }
                else
                {
                    mChanged = true;
                }
                lo->navigate = true;
                showGuide(kGuideDefault);
            }
            else
            {
                int32_t value = mControllerValues[static_cast<size_t>(lo->row)];
                if (!moveCursorLeftRight(value, 2))
                {
                    // No left or right press on an on/off row, so the row is not redrawn this
                    // frame.
                    continue;
                }
                mControllerValues[static_cast<size_t>(lo->row)] = value;
                lo->menu->playCursorPush();
            }
            showControllerRow(lo->row);
            (void)playCursorSe();
            if (lo->navigate)
            {
                (void)playDecideSe();
                lo->menu->showLrCursor(false);
            }
            continue;
        }
        {
            const int32_t value = readPadValue();
            if (value == 0)
            {
                // Capture keeps waiting until readPadValue reports a matching key or pad press.
                continue;
            }
            // Confirm and cancel swap only with each other; every other button row with the first button row
            // that holds the value.
            const bool decideRows = lo->row >= 8;
            // Only the first other button row holding the value swaps. On/off rows are skipped
            // because their 0 or 1 is not a pad value.
            for (int32_t other = decideRows ? 8 : 0; other < kKeyRows; ++other)
            {
                if (kControllerRows[static_cast<size_t>(other)].onOff)
                {
                    continue;
                }
                if (mControllerValues[static_cast<size_t>(other)] == value)
                {
                    mControllerValues[static_cast<size_t>(other)] = mControllerValues[static_cast<size_t>(lo->row)];
                    showControllerRow(other);
                    break;
                }
            }
            mControllerValues[static_cast<size_t>(lo->row)] = value;
            lo->navigate = true;
            takeKeyChange(false, lo->row, *lo->menu);
        }
    }
    ICE_CO_FINISH();
}

bool cSceneOption::fadeParts(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        bool screen = false;
    };
    // in chooses fade in or fade out, and whole asks for the whole screen rather than only the
    // guide's text and the page menu.
    ICE_CO_BEGIN(ctx, st, IceCoArgsfadeParts);
    // The whole screen fades only when it stands alone; over the pause menu, and for a page, only the guide's
    // text and the page menu fade.
    lo->screen = args->whole && isStandalone();
    if (lo->screen)
    {
        if (args->in)
        {
            // On fade-in the manager's fade starts together with the pieces' and is not waited on.
            getOwner()->startFadeIn(1.0f);
        }
        for (const IceTSharedPointer<cSubBase>& screen : mSubScreens)
        {
            if (args->in)
            {
                screen->startFadeIn();
            }
            else
            {
                screen->startFadeOut();
            }
        }
    }
    else if (mGuide)
    {
        if (args->in)
        {
            mGuide->startFadeInText();
        }
        else
        {
            mGuide->startFadeOutText();
        }
    }
    if (mPageMenu)
    {
        if (args->in)
        {
            mPageMenu->startFadeIn();
        }
        else
        {
            mPageMenu->startFadeOut();
        }
    }
    // Only the page menu's busy flag is waited on, and with no page menu there is no wait.
    while (mPageMenu && mPageMenu->busy)
    {
        ICE_CO_YIELD();
    }
    if (lo->screen && !args->in)
    {
        // On fade-out the manager fades only after the page menu has finished, and that fade is
        // waited on.
        getOwner()->startFadeOut(1.0f);
        while (getOwner()->isFading())
        {
            ICE_CO_YIELD();
        }
    }
    ICE_CO_FINISH();
}

bool cSceneOption::fadeIn(IceContext& ctx, IceContext::Stack& st)
{
    // The four wrappers differ only in the in and whole flags they pass to callFadeParts.
    return callFadeParts(ctx, st, true, true);
}

bool cSceneOption::fadeOut(IceContext& ctx, IceContext::Stack& st)
{
    return callFadeParts(ctx, st, false, true);
}

bool cSceneOption::fadeInMenu(IceContext& ctx, IceContext::Stack& st)
{
    return callFadeParts(ctx, st, true, false);
}

bool cSceneOption::fadeOutMenu(IceContext& ctx, IceContext::Stack& st)
{
    return callFadeParts(ctx, st, false, false);
}

bool cSceneOption::callFadeParts(IceContext& ctx, IceContext::Stack& st, bool in, bool whole)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The flags travel in the args of a nested coroutine call, so fadeParts keeps them across its
    // yields.
    ICE_CO_CALL(&cSceneOption::fadeParts, new IceCoArgsfadeParts(in, whole));
    ICE_CO_FINISH();
}

void cSceneOption::onExit()
{
    if (mPageMenu)
    {
        mPageMenu->setVisible(false);
    }
    // Hidden first, then dropped. The pop removes this scene from its owner.
    dropPageMenu();
    getOwner()->pop(1);
}
