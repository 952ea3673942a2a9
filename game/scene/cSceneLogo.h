#pragma once

#include "engine/core/IceShared.h"
#include "game/framework/cScene.h"

#include <cstdint>

class IceObjSeq;
class IceWndView;
class cSceneManager;
class cSceneParams;

/// The maker's logo at program start (scene 2): it fades the logo in, holds it (a decide, attack or jump
/// press cuts the hold short), fades it out, and once the common resources have loaded pushes the start-up
/// scene, ending itself; it plays again whenever the start-up scene pops itself. When a common resource
/// failed it says the data is missing and ends the program instead of waiting for ever.
class cSceneLogo : public cScene
{
public:
    static constexpr int32_t kSceneId = 2;
    static constexpr int32_t kNextSceneId = 3;
    static constexpr int32_t kUnderSceneId = 21;
    /// The logo's sprite set by language index: Japanese, then every other language.
    static constexpr const char* kLogoSets[] = {"LogoMorv.osb",    "LogoMorv_en.osb", "LogoMorv_en.osb",
                                                "LogoMorv_en.osb", "LogoMorv_en.osb", "LogoMorv_en.osb",
                                                "LogoMorv_en.osb", "LogoMorv_en.osb", "LogoMorv_en.osb",
                                                "LogoMorv_en.osb", "LogoMorv_en.osb", "LogoMorv_en.osb"};
    static constexpr const char* kMotionIn = "LogoMorv_In";
    static constexpr const char* kMotionOut = "LogoMorv_Out";
    /// Frames between the In sequence and the hold, and of the hold; both of the scene's time.
    static constexpr float kPauseFrames = 30.0f;
    static constexpr float kHoldFrames = 60.0f;
    /// The manager's fades around the logo, frames.
    static constexpr float kFadeFrames = 1.0f;
    /// Logical buttons that cut the hold short: decide, main attack, jump.
    static constexpr int32_t kSkipButtons[] = {10, 5, 4};
    /// The box shown when the data the game needs did not load.
    static constexpr const char* kDataMissingTitle = "Data missing";
    static constexpr const char* kDataMissingMessage =
        "Some of the game's data files are missing or damaged, so the game cannot start. Install the game "
        "again to restore them.";

    cSceneLogo(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);
    ~cSceneLogo() override = default;
    static cScene* make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);

    /// The logo's sprite set for a language index; the Japanese one outside 0-11.
    static const char* logoSetOf(int32_t language);

    /// Where the common resources stand, as the logo waits for them.
    enum class cCommonResources
    {
        kLoading,
        kLoaded,
        kFailed,
    };
    /// Answers in place of the application; null puts the application back. The test kit's seams set it.
    using cCommonResourceQuery = cCommonResources (*)();

    bool sceneMain(IceContext& ctx, IceContext::Stack& st);
    /// The logo from its fade-in to its fade-out.
    bool dispMorvLogo(IceContext& ctx, IceContext::Stack& st);

    IceObjSeq* getLogo() const { return mLogo.get(); }
    /// Frames of the hold still to come; 0 once it is over.
    float getHoldTimer() const { return mHoldTimer; }

private:
    friend class cTestSeams;
    static void setCommonResourceQuery(cCommonResourceQuery query);

    /// Waits for the rest of the logo's current sequence.
    bool waitSequenceEnd(IceContext& ctx, IceContext::Stack& st);

    cSceneParams* mParams;
    IceWeakLink<IceObjSeq> mLogo;
    float mHoldTimer = 0.0f;
};
