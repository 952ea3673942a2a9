#pragma once

#include "engine/core/IceShared.h"
#include "game/scene/cSceneMenuScreen.h"

#include <array>
#include <cstdint>

class IceWndView;
class cSceneCongratulationsParams;
class cSceneManager;
class cSceneParams;
class cSubBaseSeq;
class cSubGuide;

/// The screen after the boss rush's last battle (scene 15), pushed over the stage by the stage event: a
/// wallpaper, the "Congratulations" banner and a help line, with its music, until decide is pressed. Then it
/// writes its result (0) into the record it was pushed with, when there is one, and pops itself.
class cSceneCongratulations : public cSceneMenuScreen
{
public:
    static constexpr int32_t kSceneId = 15;
    /// The only choice, and the result of each choice.
    static constexpr int32_t kChoiceDone = 0;
    static constexpr std::array<int32_t, 3> kResults = {0, 1, 2};
    /// What the screen loads.
    static constexpr std::array<const char*, 5> kSpriteSets = {
        "Patch:GraphicText00.osb", "Parts00.osb", "WallPaper00.osb", "Window00.osb", "GraphicText01.osb"};
    static constexpr const char* kTextTable = "BossRush.ttb";
    static constexpr std::array<const char*, 2> kTextTables = {"GameOver.ttb", kTextTable};
    static constexpr const char* kGuideKey = "GUIDE_BOSSRUSH_CLEAR";
    /// Draw layers of the pieces.
    static constexpr int32_t kWallpaperPriority = 23;
    static constexpr int32_t kBannerPriority = 25;
    static constexpr int32_t kGuidePriority = 29;
    /// The banner stands this much higher outside the boss rush.
    static constexpr float kBannerY = 52.0f;
    static constexpr int32_t kBgm = 9;
    /// The manager's fades around the screen, frames.
    static constexpr float kFadeFrames = 1.0f;
    static constexpr int32_t kButtonDecide = 10;

    /// `params` should be a cSceneCongratulationsParams or null; any other record is not written.
    cSceneCongratulations(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);
    ~cSceneCongratulations() override;
    static cScene* make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);

    void buildObjects() override;
    void onExit() override;
    bool load(IceContext& ctx, IceContext::Stack& st) override;
    /// Waits for decide, then plays its cue.
    bool move(IceContext& ctx, IceContext::Stack& st) override;
    bool fadeIn(IceContext& ctx, IceContext::Stack& st) override;
    bool fadeOut(IceContext& ctx, IceContext::Stack& st) override;

    cSubBaseSeq* getBanner() const { return mBanner.get(); }
    cSubGuide* getGuide() const { return mGuide.get(); }
    bool isDecided() const { return mDecided; }

private:
    IceTSharedPointer<cSceneCongratulationsParams> mParams;
    IceTSharedPointer<cSubBaseSeq> mBanner;
    IceTSharedPointer<cSubGuide> mGuide;
    int32_t mChoice = kChoiceDone;
    bool mDecided = false;
};
