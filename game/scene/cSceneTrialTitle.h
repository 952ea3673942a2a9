#pragma once

#include "game/framework/cScene.h"

#include <array>
#include <cstdint>

class IceWndView;
class cSceneManager;
class cSceneParams;

/// The trial build's title (scene 16): the trial's title picture with its logo and music; any of the
/// buttons it takes, once its fade-in is over, plays the logo's "Ok", and it fades out into the save
/// select (7), ending itself, with the wallpaper asked for on the under screen.
class cSceneTrialTitle : public cScene
{
public:
    static constexpr int32_t kSceneId = 16;
    static constexpr int32_t kNextSceneId = 7;
    static constexpr int32_t kUnderSceneId = 19;
    /// The title's set by language index: Japanese, then every other language.
    static constexpr const char* kTitleSetJapanese = "DEMOversionTitle00.osb";
    static constexpr const char* kTitleSetOther = "DEMOversionTitle00_en.osb";
    static constexpr const char* kTitleMotion = "Title00";
    static constexpr const char* kLogoSet = "GdcTitle00.osb";
    static constexpr const char* kLogoLoop = "Loop";
    static constexpr const char* kLogoOk = "Ok";
    static constexpr int32_t kTitleLayer = 0;
    static constexpr int32_t kLogoLayer = 1;
    static constexpr int32_t kBgm = 14;
    static constexpr float kFadeFrames = 16.0f;
    /// Frames after "Ok" has ended before the fade-out.
    static constexpr float kAfterOkFrames = 10.0f;
    /// The logical buttons both trial scenes take: decide, cancel, the three actions and pause.
    static constexpr std::array<int32_t, 6> kButtons = {10, 11, 4, 5, 6, 8};
    /// The decide cue on channel 3 at priority 0x80.
    static constexpr uint32_t kSeDecide = 0xEF22C3A2u;
    static constexpr uint16_t kSeFlags = 0x8003;

    cSceneTrialTitle(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);
    ~cSceneTrialTitle() override = default;
    static cScene* make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);

    /// The title's set for a language index; the Japanese one outside 0-11.
    static const char* titleSetOf(int32_t language);
    /// Whether one of kButtons was pressed this frame.
    static bool isAnyButtonPressed();

    bool sceneMain(IceContext& ctx, IceContext::Stack& st);

    IceObjSeq* getTitle() const { return mTitle.get(); }
    IceObjSeq* getLogo() const { return mLogo.get(); }

private:
    cSceneParams* mParams;
    IceWeakLink<IceObjSeq> mTitle;
    IceWeakLink<IceObjSeq> mLogo;
};
