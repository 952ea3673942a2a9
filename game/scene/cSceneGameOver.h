#pragma once

#include "engine/core/IceShared.h"
#include "game/scene/cSceneMenuScreen.h"

#include <array>
#include <cstdint>

class IceWndView;
class cSceneGameOverParams;
class cSceneManager;
class cSceneParams;
class cSubBaseSeq;
class cSubGuide;
class cSubMenuBase;

/// The game-over screen (scene 11), pushed by the stage event when the party has no lives left. In an
/// ordinary run the player picks "CONTINUE", "STYLE_CHANGE" (after a yes/no question) or "END" (which saves
/// first); in a boss rush any decide ends it. The choice goes into the record it was pushed with (0, 1 or 2)
/// and the screen pops itself; the event acts on it.
class cSceneGameOver : public cSceneMenuScreen
{
public:
    static constexpr int32_t kSceneId = 11;
    /// The choices, which are also the results.
    static constexpr int32_t kEntryContinue = 0;
    static constexpr int32_t kEntryStyleChange = 1;
    static constexpr int32_t kEntryEnd = 2;
    static constexpr int32_t kEntryCount = 3;
    /// The menu's words, their places and the help key of each.
    static constexpr std::array<const char*, kEntryCount> kEntryWords = {"CONTINUE", "STYLE_CHANGE", "END"};
    static constexpr std::array<float, kEntryCount> kEntryY = {12.0f, -12.0f, -36.0f};
    static constexpr std::array<const char*, kEntryCount> kGuideKeys = {"GUIDE_CONTINUE", "GUIDE_STYLE_CHANGE",
                                                                        "GUIDE_GAME_END"};
    static constexpr const char* kTextTable = "GameOver.ttb";
    static constexpr const char* kBossRushTextTable = "BossRush.ttb";
    static constexpr const char* kBossRushGuideKey = "GUIDE_BOSSRUSH_GAMEOVER";
    static constexpr const char* kStyleChangeKey = "GAMEOVER_MSG_STYLE_CHANGE";
    /// What the screen loads.
    static constexpr std::array<const char*, 5> kSpriteSets = {"Patch:GraphicText00.osb", "Parts00.osb",
                                                               "WallPaper02.osb", "Window00.osb",
                                                               "GraphicText01.osb"};
    static constexpr std::array<const char*, 2> kTextTables = {kTextTable, kBossRushTextTable};
    static constexpr const char* kWordSpriteSet = "GraphicText00.osb";
    /// Draw layers of the pieces.
    static constexpr int32_t kWallpaperPriority = 23;
    static constexpr int32_t kCaptionPriority = 25;
    static constexpr int32_t kGuidePriority = 29;
    static constexpr int32_t kMenuPriority = 25;
    static constexpr float kCursorWidth = 128.0f;
    /// The menu's cursor style: the red one of the deleting menus.
    static constexpr int32_t kCursorStyle = 1;
    /// The caption stands higher when the menu is under it.
    static constexpr float kCaptionY = 52.0f;
    /// The music row of the screen.
    static constexpr int32_t kBgm = 15;
    /// The manager's fades around the screen, frames.
    static constexpr float kFadeFrames = 1.0f;
    static constexpr int32_t kButtonDecide = 10;

    /// `params` should be a cSceneGameOverParams (held until the screen goes); without one the result has
    /// nowhere to go but the screen still pops itself.
    cSceneGameOver(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);
    ~cSceneGameOver() override;
    static cScene* make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);

    bool sceneMain(IceContext& ctx, IceContext::Stack& st) override;
    void buildObjects() override;
    void onExit() override;
    bool load(IceContext& ctx, IceContext::Stack& st) override;
    bool move(IceContext& ctx, IceContext::Stack& st) override;
    bool fadeIn(IceContext& ctx, IceContext::Stack& st) override;
    bool fadeOut(IceContext& ctx, IceContext::Stack& st) override;
    /// Any decide ends the screen with "END".
    bool moveBossRush(IceContext& ctx, IceContext::Stack& st);
    /// Asks whether to change the style; the answer (1 yes) goes to the reply.
    bool confirm(IceContext& ctx, IceContext::Stack& st);

    int32_t getResult() const { return mResult; }
    bool isSaveBeforeExit() const { return mSaveBeforeExit != 0; }
    cSubMenuBase* getMenu() const { return mMenu.get(); }
    cSubBaseSeq* getCaption() const { return mCaption.get(); }
    cSubGuide* getGuide() const { return mGuide.get(); }
    /// The help line's table and key shown now.
    const char* getGuideTable() const { return mGuideTable; }
    const char* getGuideKey() const { return mGuideKey; }

private:
    void showGuide(const char* key);

    IceTSharedPointer<cSceneGameOverParams> mParams;
    IceTSharedPointer<cSubMenuBase> mMenu;
    IceTSharedPointer<cSubBaseSeq> mCaption;
    IceTSharedPointer<cSubGuide> mGuide;
    const char* mGuideTable = kTextTable;
    const char* mGuideKey = nullptr;
    int32_t mResult = kEntryContinue;
    uint8_t mSaveBeforeExit = 0;
    uint8_t mReply = 0;
};
