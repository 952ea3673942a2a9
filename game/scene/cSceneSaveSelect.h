#pragma once

#include "engine/core/IceShared.h"
#include "engine/platform/IceResUpdaterLoadSound.h"
#include "game/scene/cSceneScreenBase.h"

#include <array>
#include <cstdint>
#include <vector>

class IceWndView;
class cGameData;
class cSceneManager;
class cSceneParams;
class cSubBase;
class cSubGuide;
class cSubMenuPopup;
class cSubMenuSave;
class cSubMessage;
class cSubSaveInfo;
class cSubTitleBar;

/// The file screen (scene 7) between the title and the stage map: the eight save slots with the
/// information of the highlighted one. The player starts a new play-through in an empty slot (game type and
/// style), continues a used one (style again), copies a slot onto another or deletes one. Every change is
/// saved at once by the automatic save before the screen goes on. Cancel goes back to the title; a start or
/// a continue replaces the screen with the stage map.
class cSceneSaveSelect : public cSceneScreenBase
{
public:
    static constexpr int32_t kSceneId = 7;
    static constexpr int32_t kStageMapSceneId = 8;
    /// The scene layer every piece runs under, and draw priorities.
    static constexpr int32_t kLayer = 17;
    static constexpr int32_t kWallpaperPriority = 23;
    static constexpr int32_t kWindowPriority = 24;
    static constexpr int32_t kMenuPriority = 25;
    static constexpr int32_t kPopupPriority = 31;
    static constexpr const char* kSoundGroup = "GROUP_TITLE";
    static constexpr std::array<const char*, 10> kSpriteSets = {
        "Patch:GraphicText00.osb", "Parts00.osb", "WallPaper00.osb", "Window00.osb", "IconFace00.osb",
        "IconWeapon00.osb",        "MapImage00.osb", "LifeGauge00.osb", "Side00.osb", "Patch:IconClear00.osb"};
    static constexpr const char* kTextTable = "Save.ttb";
    static constexpr const char* kWordSpriteSet = "GraphicText00.osb";
    /// The file-select caption of the caption bar, and its two colours (white, grey).
    static constexpr int32_t kCaption = 5;
    static constexpr int32_t kCaptionWhite = 0;
    static constexpr int32_t kCaptionGrey = 1;
    static constexpr int32_t kMusic = 13;
    static constexpr float kMusicFadeFrames = 20.0f;
    static constexpr float kManagerFadeFrames = 1.0f;

    /// Menu entries: the eight slots, then "COPY" and "DELETE".
    static constexpr int32_t kSlotCount = 8;
    static constexpr int32_t kEntryCopy = 8;
    static constexpr int32_t kEntryDelete = 9;
    static constexpr int32_t kEntryCount = 10;
    static constexpr float kEntryX = -128.0f;
    static constexpr float kFirstSlotY = 76.0f;
    static constexpr float kSlotStep = 16.0f;
    static constexpr float kCopyY = -57.0f;
    static constexpr float kDeleteY = -73.0f;
    static constexpr float kMenuCursorWidth = 128.0f;

    /// Modes of the move loop.
    static constexpr int32_t kModeSelect = 0;
    static constexpr int32_t kModeCreate = 1;
    static constexpr int32_t kModeCopy = 2;
    static constexpr int32_t kModeDelete = 3;
    static constexpr int32_t kModeContinue = 4;
    /// Exit codes: still running, created, continued, cancelled.
    static constexpr int32_t kExitRunning = 3;
    static constexpr int32_t kExitCreated = 0;
    static constexpr int32_t kExitContinued = 1;
    static constexpr int32_t kExitCancelled = 2;

    /// Pop-ups: game types (locked ones read "?????") and styles, their entries 24 apart from y 12 down.
    static constexpr std::array<const char*, 3> kTypeWords = {"NORMAL", "NIGHTMARE", "ULTIMATE"};
    static constexpr const char* kLockedWord = "?????";
    static constexpr std::array<const char*, 2> kStyleWords = {"VETERAN", "CASUAL"};
    static constexpr const char* kTypeTitle = "MODE";
    static constexpr const char* kStyleTitle = "STYLE";
    static constexpr float kPopupFirstY = 12.0f;
    static constexpr float kPopupStep = 24.0f;
    static constexpr float kPopupCursorWidth = 104.0f;
    /// Guide texts.
    static constexpr const char* kHelpTop = "HELP_TOP";
    static constexpr const char* kHelpCopyFrom = "HELP_COPY_FROM";
    static constexpr const char* kHelpCopyTo = "HELP_COPY_TO";
    static constexpr const char* kHelpDelete = "HELP_DELETE";
    static constexpr std::array<const char*, 2> kStyleGuides = {"STYLE_VETERAN", "STYLE_CASUAL"};
    static constexpr const char* kAskOverwrite = "POPUP_OVERWRITE";
    static constexpr const char* kAskDelete = "POPUP_DELETE";
    /// The unlock bit of the system data that opens game types 1 and 2, and the bit that earns the hints.
    static constexpr std::array<int32_t, 3> kTypeUnlockBits = {-1, 2, 3};
    static constexpr int32_t kHintBit = 0;
    /// The stock a style change gives: unlimited for casual, four for the veteran rules.
    static constexpr uint8_t kCasualLives = 255;
    static constexpr uint8_t kVeteranLives = 4;
    /// Cues of a finished copy (channel 3) and a finished delete (channel 1), priority 0x80.
    static constexpr uint32_t kSeCopied = 0xD25DECB8u;
    static constexpr uint16_t kSeCopiedFlags = 0x8003;
    static constexpr uint32_t kSeDeleted = 0x4AA36997u;
    static constexpr uint16_t kSeDeletedFlags = 0x8001;
    /// What pickEntry answers besides an entry.
    static constexpr int32_t kPickNone = -1;
    static constexpr int32_t kPickCancelled = -2;
    static constexpr int32_t kPickSwitched = -3;
    /// Logical buttons.
    static constexpr int32_t kButtonDecide = 10;
    static constexpr int32_t kButtonCancel = 11;

    /// The answer of a pop-up or a question.
    struct IceCoArgschoose : IceCoArgs
    {
        IceCoArgschoose(int32_t k, int32_t first) : kind(k), cursor(first) {}
        /// Pop-ups: 0 the game types, 1 the styles.
        int32_t kind;
        int32_t cursor;
        bool decided = false;
    };
    struct IceCoArgsask : IceCoArgs
    {
        explicit IceCoArgsask(const char* k) : key(k) {}
        const char* key;
        int32_t answer = 1;
    };

    cSceneSaveSelect(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);
    ~cSceneSaveSelect() override;
    static cScene* make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);

    bool load(IceContext& ctx, IceContext::Stack& st) override;
    void buildObjects() override;
    bool fadeIn(IceContext& ctx, IceContext::Stack& st) override;
    bool move(IceContext& ctx, IceContext::Stack& st) override;
    bool fadeOut(IceContext& ctx, IceContext::Stack& st) override;
    void onExit() override;

    bool selectSlot(IceContext& ctx, IceContext::Stack& st);
    bool createData(IceContext& ctx, IceContext::Stack& st);
    bool continueData(IceContext& ctx, IceContext::Stack& st);
    bool copyData(IceContext& ctx, IceContext::Stack& st);
    bool deleteData(IceContext& ctx, IceContext::Stack& st);
    /// Opens a pop-up, takes its answer (buzzing on a locked game type) and closes it.
    bool choose(IceContext& ctx, IceContext::Stack& st);
    /// Asks a yes/no question of the save texts; the answer 0 is yes.
    bool ask(IceContext& ctx, IceContext::Stack& st);
    /// Pushes the automatic save and returns once this screen is on top again.
    bool save(IceContext& ctx, IceContext::Stack& st);

    /// Entries past the slots, and slots whose record is missing or empty.
    static bool isSlotEmpty(int32_t entry);
    /// Game type 0 is always open; 1 and 2 once their unlock bit is set.
    static bool isModeOpen(int32_t type);
    /// The guide of a game type: none for type 0; the type's text when open, else its hint once the hint
    /// bit is set, else its question.
    static const char* getModeGuideKey(int32_t type);

    /// The slot becomes the remembered one and its record starts anew, marked changed.
    void resetSlot(int32_t slot);
    /// Each slot row shows used or empty; the cursor entry is selected again.
    void refreshSlotItems();
    /// The information panel (made once, hidden until the fade-in ends) shows the cursor slot.
    void updateSaveInfo();
    /// A new yes/no question of the save texts in place of the last.
    void openMessage(const char* key);
    void createModePopup();
    void createStylePopup();

    int32_t getMode() const { return mMode; }
    int32_t getCursor() const { return mCursor; }
    int32_t getExitCode() const { return mExitCode; }
    cSubMenuSave* getMenu() const { return mMenu.get(); }
    cSubSaveInfo* getInfo() const { return mInfo.get(); }
    cSubGuide* getGuide() const { return mGuide.get(); }
    cSubTitleBar* getTitleBar() const { return mTitleBar.get(); }
    cSubMenuPopup* getPopup() const { return mPopup.get(); }
    cSubMessage* getMessage() const { return mMessage.get(); }
    const char* getGuideKey() const { return mGuideKey; }

private:
    void createMenu();
    /// Attaches a piece under the scene's layer with the scene's transform as parent and lists it.
    void addSubScreen(cSubBase* piece);
    void setGuide(const char* key);
    void showMenuCursor(bool visible);
    /// A pop-up is open over the slots: the caption greyed and the slot cursor hidden.
    void dimForChoice();
    /// Back to choosing a slot, caption and cursor as they were.
    void backToSelect();
    /// The settings remember the slot under the cursor as the current one.
    void rememberSlot();
    /// A pop-up of `words` titled `title`, its entries from y 12 down.
    void createPopup(const char* title, const std::vector<const char*>& words);
    /// Ends the pop-up in place.
    void releasePopup();
    /// One frame of picking an entry in copy and delete. Decide on `switchEntry` switches to `switchMode`
    /// (kPickSwitched); decide on a refused entry buzzes (kPickNone): with no `source` an empty slot or an
    /// entry past them, else "COPY" and the source itself; decide elsewhere answers the entry. Cancel answers
    /// kPickCancelled; up and down move the cursor and the information (kPickNone).
    int32_t pickEntry(int32_t switchEntry, int32_t switchMode, int32_t source);

    cSceneParams* mParamRecord = nullptr;
    std::vector<IceTSharedPointer<cSubBase>> mSubScreens;
    IceTSharedPointer<cSubMenuSave> mMenu;
    IceTSharedPointer<cSubTitleBar> mTitleBar;
    IceTSharedPointer<cSubGuide> mGuide;
    IceTSharedPointer<cSubSaveInfo> mInfo;
    IceTSharedPointer<cSubMessage> mMessage;
    IceTSharedPointer<cSubMenuPopup> mPopup;
    int32_t mMode = kModeSelect;
    int32_t mCursor = 0;
    int32_t mExitCode = kExitRunning;
    int32_t mGameType = 0;
    int32_t mStyle = 0;
    const char* mGuideKey = nullptr;
    std::vector<IceResUpdaterLoadSound::SPtr> mSoundGroups;
};
