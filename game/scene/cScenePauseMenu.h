#pragma once

#include "engine/core/IceShared.h"
#include "game/scene/cSceneMenuScreen.h"

#include <array>
#include <cstdint>

class IceWndView;
class cGameData;
class cHudScreenMask2;
class cScenePauseMenuParams;
class cSceneManager;
class cSceneParams;
class cSubGuide;
class cSubMenuBase;
class cSubSaveInfo;
class cSubTitleBar;

/// The pause menu (scene 10), pushed by the stage event over the running stage, which stays drawn beneath.
/// In an ordinary run it offers the options, the stage map and leaving the game; in a boss rush only leaving.
/// Cancel or pause closes it (resume). What the player chose goes into the record it was pushed with (0
/// resume, 1 a stage was chosen on the map, 2 leave) and the menu pops itself; the event acts on it.
class cScenePauseMenu : public cSceneMenuScreen
{
public:
    static constexpr int32_t kSceneId = 10;
    /// The scenes it opens, and the one it covers with a wipe when it comes from there.
    static constexpr int32_t kOptionSceneId = 5;
    static constexpr int32_t kStageMapSceneId = 8;
    static constexpr int32_t kStageSceneId = 9;
    /// The entries.
    static constexpr int32_t kEntryOptions = 0;
    static constexpr int32_t kEntryStageMap = 1;
    static constexpr int32_t kEntryExit = 2;
    static constexpr int32_t kEntryCount = 3;
    /// Results while it runs: the entry last decided; at its end one of these.
    static constexpr int32_t kResultResume = -1;
    static constexpr int32_t kResultExit = 2;
    static constexpr int32_t kResultStageChosen = 4;
    static constexpr std::array<const char*, kEntryCount> kEntryWords = {"OPTIONS", "TWILIGHT_REGRET",
                                                                         "EXIT_GAME"};
    static constexpr std::array<float, kEntryCount> kEntryY = {-12.0f, -36.0f, -60.0f};
    /// The help key of each entry.
    static constexpr std::array<const char*, kEntryCount> kGuideKeys = {"PAUSE_GUIDE", "PAUSE_LAMENT_OF_THE_TIDE",
                                                                        "PAUSE_EXIT_GAME"};
    static constexpr const char* kTextTable = "PauseMenu.ttb";
    static constexpr const char* kBossRushTextTable = "BossRush.ttb";
    static constexpr const char* kBossRushGuideKey = "GUIDE_BOSSRUSH_POSE";
    static constexpr const char* kExitKey = "PAUSE_MSG_EXIT_GAME";
    static constexpr const char* kBossRushExitKey = "RETURN_TITLE";
    static constexpr const char* kMapExplanationKey = "PAUSE_MSG_LAMENT_OF_THE_TIDE";
    static constexpr const char* kMapExplanationNightmareKey = "PAUSE_MSG_LAMENT_OF_THE_TIDE_NIGHTMARE";
    /// The play-through's flag bit that says the map's explanation was shown, and the game type that has
    /// its own wording.
    static constexpr int32_t kFlagMapExplained = 4;
    static constexpr int32_t kNightmareType = 1;
    /// What the menu loads.
    static constexpr std::array<const char*, 9> kSpriteSets = {
        "Patch:GraphicText00.osb", "Parts00.osb",   "WallPaper00.osb", "Window00.osb", "IconFace00.osb",
        "IconWeapon00.osb",        "MapImage00.osb", "LifeGauge00.osb", "Side00.osb"};
    static constexpr std::array<const char*, 2> kTextTables = {"Patch:PauseMenu.ttb", kBossRushTextTable};
    static constexpr const char* kWordSpriteSet = "GraphicText00.osb";
    /// The wipe mask: its scene layer, draw layer and wipes.
    static constexpr int32_t kMaskLayer = 19;
    static constexpr int32_t kMaskPriority = 47;
    static constexpr int32_t kWipeUncover = 0;
    static constexpr int32_t kWipeCover = 1;
    /// Draw layers of the pieces.
    static constexpr int32_t kWallpaperPriority = 23;
    static constexpr int32_t kTitlePriority = 25;
    /// The caption bar's "PAUSE".
    static constexpr int32_t kTitleCaption = 7;
    static constexpr int32_t kGuidePriority = 25;
    static constexpr int32_t kMenuPriority = 23;
    static constexpr float kCursorWidth = 176.0f;
    /// The manager's fades: the blackout before leaving, and the clearing before resuming.
    static constexpr float kFadeFrames = 1.0f;
    /// Frames the menu waits after the map before it reads the map's answer.
    static constexpr float kMapReturnFrames = 10.0f;
    /// The two cues of closing the menu (channels 2 and 3).
    static constexpr uint32_t kSeClose0 = 0xF4853E27u;
    static constexpr uint16_t kSeClose0Flags = 0x8002;
    static constexpr uint32_t kSeClose1 = 0xF4853EB4u;
    static constexpr uint16_t kSeClose1Flags = 0x8003;
    /// Logical buttons.
    static constexpr int32_t kButtonUp = 2;
    static constexpr int32_t kButtonDown = 3;
    static constexpr int32_t kButtonPause = 8;
    static constexpr int32_t kButtonDecide = 10;
    static constexpr int32_t kButtonCancel = 11;

    /// `params` should be a cScenePauseMenuParams (held until the menu goes); without one the result has
    /// nowhere to go but the menu still pops itself.
    cScenePauseMenu(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);
    ~cScenePauseMenu() override;
    static cScene* make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);

    bool sceneMain(IceContext& ctx, IceContext::Stack& st) override;
    void buildObjects() override;
    /// Writes the result into the record and pops the menu; once only.
    void onExit() override;
    bool load(IceContext& ctx, IceContext::Stack& st) override;
    bool move(IceContext& ctx, IceContext::Stack& st) override;
    bool fadeIn(IceContext& ctx, IceContext::Stack& st) override;
    bool fadeOut(IceContext& ctx, IceContext::Stack& st) override;
    bool moveBossRush(IceContext& ctx, IceContext::Stack& st);
    /// Opens the options over the menu and brings the menu back after them.
    bool option(IceContext& ctx, IceContext::Stack& st);
    /// The stage map: its explanation the first time in a play-through, then the map; the reply is set when
    /// a stage was chosen there (the menu has then popped itself).
    bool lamentOfTide(IceContext& ctx, IceContext::Stack& st);
    /// Asks whether to leave; the reply is set on "yes".
    bool exitGame(IceContext& ctx, IceContext::Stack& st);

    int32_t getResult() const { return mResult; }
    cSubMenuBase* getMenu() const { return mMenu.get(); }
    cHudScreenMask2* getMask() const { return mMask.get(); }
    cSubTitleBar* getTitleBar() const { return mTitleBar.get(); }
    cSubGuide* getGuide() const { return mGuide.get(); }
    /// Null when there is no play-through record.
    cSubSaveInfo* getStatusWindow() const { return mStatus.get(); }
    /// The help line's table and key shown now.
    const char* getGuideTable() const { return mGuideTable; }
    const char* getGuideKey() const { return mGuideKey; }

private:
    void showGuide(const char* key);
    void showCursor(bool shown) const;
    /// Fills the status window from the record in use (again after a change of language).
    void setupStatus(const cGameData& record) const;
    /// Closing with cancel or pause: the two cues and the resume result.
    void closeForResume();

    IceTSharedPointer<cScenePauseMenuParams> mParams;
    IceTSharedPointer<cSubMenuBase> mMenu;
    IceTSharedPointer<cSubTitleBar> mTitleBar;
    IceTSharedPointer<cSubGuide> mGuide;
    IceTSharedPointer<cHudScreenMask2> mMask;
    IceTSharedPointer<cSubSaveInfo> mStatus;
    const char* mGuideTable = kTextTable;
    const char* mGuideKey = nullptr;
    int32_t mResult = 0;
    uint8_t mReply = 0;
    bool mExited = false;
};
