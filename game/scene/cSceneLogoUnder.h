#pragma once

#include "engine/core/IceShared.h"
#include "game/scene/cSceneUnderScreen.h"

#include <cstdint>

class cHudWallpaper;

/// The maker's logo on the under screen (scene 21) while the logo scene shows it on the game screen; it
/// plays "Under_Out" to its end before its 1-frame fade-out. The logo's set is the one the logo scene
/// loaded for the language.
class cSceneLogoUnder : public cSceneUnderScreen
{
public:
    static constexpr int32_t kSceneId = 21;
    static constexpr const char* kInMotion = "Under_In";
    static constexpr const char* kOutMotion = "Under_Out";
    static constexpr int32_t kDrawLayer = 30;
    static constexpr float kFadeFrames = 1.0f;

    cSceneLogoUnder(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);
    ~cSceneLogoUnder() override = default;
    static cScene* make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);

    cHudWallpaper* getLogo() const { return mLogo.get(); }

protected:
    bool buildContent(IceContext& ctx, IceContext::Stack& st) override;
    TitleUtil::cObjSeq* startExit() override;

private:
    IceWeakLink<cHudWallpaper> mLogo;
};
