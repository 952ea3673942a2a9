#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceObjSeq.h"
#include "game/framework/TitleUtil.h"
#include "game/sub/cSubWork.h"

#include <array>
#include <cstdint>

class cHudOptHudBase;
class cHudTitleArrow;
class cHudTitleMenuFrame;

/// The title screen: background, logo, copyright and version lines, a blinking "PRESS ANY BUTTON" prompt,
/// then a three-row rolling menu with a frame and an up/down arrow. It never changes scenes: once an entry
/// is decided and its exit has played it raises `decided`; its scene reads the cursor and the hidden boss-rush
/// options, fades out, raises `proceed` and removes it.
class cSubTitle : public cSubWork
{
public:
    /// Menu item ids; kItemNone ends a list and marks an empty row.
    enum Item : int32_t
    {
        kItemGameStart = 0,
        kItemBossRush = 1,
        kItemOptions = 2,
        kItemControlSettings = 3,
        kItemQuit = 4,
        kItemNone = 6,
    };
    static constexpr int32_t kMaxItems = 5;
    static constexpr int32_t kRowCount = 3;
    static constexpr int32_t kMiddleRow = 1;
    /// The item lists, with the boss rush open and without.
    static constexpr std::array<int32_t, kMaxItems + 1> kItemsWithBossRush = {
        kItemGameStart, kItemBossRush, kItemOptions, kItemControlSettings, kItemQuit, kItemNone};
    static constexpr std::array<int32_t, kMaxItems + 1> kItemsWithoutBossRush = {
        kItemGameStart, kItemOptions, kItemControlSettings, kItemQuit, kItemNone, kItemNone};

    /// The scene layer the title and its parts run under.
    static constexpr int32_t kSceneLayer = 17;
    /// Draw layers: the background and the layout, the words, the logo and lines.
    static constexpr int32_t kBackgroundDrawLayer = 0;
    static constexpr int32_t kWordDrawLayer = 22;
    static constexpr int32_t kPartDrawLayer = 25;

    static constexpr const char* kSpriteSet = "Title00.osb";
    static constexpr const char* kLogoSpriteSet = "TitleLogo.osb";
    static constexpr const char* kWordSpriteSet = "GraphicText00.osb";
    static constexpr const char* kVersionSpriteSet = "GraphicText04.osb";
    static constexpr const char* kBackgroundMotion = "Bg";
    static constexpr const char* kLayoutMotion = "Pos";
    static constexpr const char* kPromptWord = "PRESS ANY BUTTON";
    static constexpr const char* kCopyrightWord = "Copyright";
    static constexpr const char* kVersionWord = "Ver";
    static constexpr const char* kLogoIn = "Logo_In";
    static constexpr const char* kLogoLoop = "Logo_Loop";
    static constexpr const char* kLogoOut = "Logo_Out";
    /// The help lines of the guide bar.
    static constexpr const char* kTextTable = "Title.ttb";
    static constexpr const char* kHelpGameStart = "HELP_GAME_START";
    static constexpr const char* kHelpOption = "HELP_OPTION";

    /// Where the parts stand, pixels from the title's origin.
    static constexpr float kCopyrightY = -100.0f;
    static constexpr float kVersionX = 128.0f;
    static constexpr float kVersionY = -16.0f;
    /// Layout nodes, and where each stands when the layout lacks it: the prompt, then rows 0-2.
    static constexpr const char* kPromptNode = "PressAnyButton";
    static constexpr std::array<const char*, kRowCount> kRowNodes = {"SelectMenu00", "SelectMenu01",
                                                                      "SelectMenu02"};
    static constexpr float kPromptFallbackY = -56.0f;
    static constexpr std::array<float, kRowCount> kRowFallbackY = {-32.0f, -56.0f, -80.0f};
    /// The dimmed colour of the rows above and below the middle one.
    static constexpr float kDimRow = 0.4f;

    /// The prompt is shown, then hidden, for this countdown plus the frame that flips it.
    static constexpr float kBlinkFrames = 20.0f;

    /// Logical buttons: those that leave the prompt (decide, cancel, attack, sub-weapon, start), and the
    /// menu's.
    static constexpr std::array<int32_t, 5> kPromptButtons = {10, 11, 5, 6, 8};
    static constexpr int32_t kButtonDecide = 10;
    static constexpr int32_t kButtonUp = 2;
    static constexpr int32_t kButtonDown = 3;
    /// The device the any-device test reads beside the keyboard: the first pad.
    static constexpr int32_t kPadDevice = 16;
    /// The hidden boss-rush options: letter keys of this window's keyboard (engine key indices: 1 A …
    /// 26 Z), held when BOSS_RUSH is decided. J and K choose the record's game type and its extra flag, L
    /// and H the run's two options.
    static constexpr std::array<int32_t, 4> kBossRushOptionKeys = {10, 11, 12, 8};

    /// Sounds and their voice flags (channel in the low byte, priority 0x80 above it).
    static constexpr uint32_t kSeDecide = 0xEF22C3A2u;
    static constexpr uint32_t kSeCursor = 0xD7FBC398u;
    static constexpr uint32_t kSeGameStart = 0xAA4B6E44u;
    static constexpr uint32_t kSeGameStartVoice = 0xAA4AE51Fu;
    static constexpr uint32_t kSeBossRushOption = 0x9E77A1F8u;
    static constexpr uint16_t kSeFlags = 0x8003;
    static constexpr uint16_t kSeGameStartVoiceFlags = 0x8001;
    static constexpr uint16_t kSeBossRushOptionFlags = 0x8002;

    /// Builds the screen under the current scene and starts its entrance. The four sprite sets must be
    /// loaded; a missing layout node puts its piece at the fixed place.
    explicit cSubTitle(bool bossRushAvailable);
    /// Ends its parts; they leave with the title.
    ~cSubTitle() override;

    bool actionIn(IceContext& ctx, IceContext::Stack& st);
    bool actionPrsAnyBtn(IceContext& ctx, IceContext::Stack& st);
    bool actionMenuIn(IceContext& ctx, IceContext::Stack& st);
    bool actionMenu(IceContext& ctx, IceContext::Stack& st);
    bool actionOut(IceContext& ctx, IceContext::Stack& st);
    bool actionDie(IceContext& ctx, IceContext::Stack& st);

    /// Whether logical button `n` went down this frame on one of its keys or pad buttons, whatever pad the
    /// game is reading.
    static bool isAnyDevicePressed(int32_t n);
    /// The guide bar's help key for an item.
    static const char* helpKeyFor(int32_t item);

    int32_t getCursor() const { return mCursor; }
    int32_t getItemCount() const { return mItemCount; }
    /// The item id at list position `position`, kItemNone outside the list.
    int32_t itemAt(int32_t position) const;
    int32_t getRowItem(int32_t row) const { return mRowItems[static_cast<size_t>(row)]; }
    IceObjSeq* getRow(int32_t row) const { return mRows[static_cast<size_t>(row)].get(); }
    IceObjSeq* getPrompt() const { return mPressText.get(); }
    float getBlinkTimer() const { return mBlinkTimer; }
    bool isBossRushAvailable() const { return mBossRushAvailable; }
    cHudOptHudBase* getLogo() const { return mLogo.get(); }
    cHudOptHudBase* getCopyright() const { return mCopyright.get(); }
    cHudOptHudBase* getVersion() const { return mVersion.get(); }
    cHudTitleMenuFrame* getMenuFrame() const { return mMenuFrame.get(); }
    cHudTitleArrow* getArrow() const { return mArrow.get(); }
    TitleUtil::cObjSeq& getBackground() { return mBackground; }
    TitleUtil::cObjSeq& getLayout() { return mLayout; }
    /// Where a layout node stands in the scene, or (0, fallbackY, 0) without it.
    IceVector3 layoutPosition(const char* node, float fallbackY);

    /// Raised once the decided entry's exit has played; the scene's signal to act.
    bool decided = false;
    /// Raised by the scene when the title may finish.
    bool proceed = false;
    /// The hidden boss-rush options held when BOSS_RUSH was decided.
    std::array<bool, 4> bossRushOption = {};

private:
    /// One of the logo, copyright and version lines, attached under the title.
    cHudOptHudBase* makeLine(const IceVector3& position, const char* in, const char* stay, const char* loop,
                             const char* out, const char* spriteSet);
    /// A hidden word sequence of the title at `position`.
    IceObjSeq* makeWord(const IceVector3& position);
    /// The rows play their items again at their places, the middle one bright; the guide bar shows the help
    /// of the item under the cursor.
    void refreshMenu();
    /// The logo's entrance or exit request, and the copyright and version lines' colour entrance or exit.
    void moveLines(bool in);
    /// Asks the frame and the arrow to confirm the entry decided.
    void confirmMenuParts();
    /// Takes the options whose keys are held now and plays a cue for each.
    void sampleBossRushOptions();
    void playSe(uint32_t id, uint16_t flags) const;

    float mBlinkTimer = kBlinkFrames;
    int32_t mCursor = 0;
    IceWeakLink<cHudOptHudBase> mLogo;
    IceWeakLink<cHudOptHudBase> mCopyright;
    IceWeakLink<cHudTitleMenuFrame> mMenuFrame;
    IceWeakLink<cHudTitleArrow> mArrow;
    IceObjSeq::SPtr mPressText;
    std::array<IceObjSeq::SPtr, kRowCount> mRows;
    std::array<int32_t, kRowCount> mRowItems = {kItemNone, kItemNone, kItemNone};
    const std::array<int32_t, kMaxItems + 1>* mItems;
    int32_t mItemCount = 0;
    TitleUtil::cObjSeq mBackground;
    TitleUtil::cObjSeq mLayout;
    IceWeakLink<cHudOptHudBase> mVersion;
    bool mBossRushAvailable;
};
