#pragma once

#include "engine/core/IceShared.h"
#include "game/scene/cSceneUnderScreen.h"

#include <cstdint>

class cHudWallpaperUnderScreen;

/// The wallpaper on the under screen while the game plays (scene 19): it loads "Under_InGame00.osb" (one
/// set for every language), shows it coming in, and plays "Under_InGame_Out" to its end before its 1-frame
/// fade-out.
class cSceneWallpaper : public cSceneUnderScreen
{
public:
    static constexpr int32_t kSceneId = 19;
    static constexpr const char* kOutMotion = "Under_InGame_Out";
    static constexpr float kFadeFrames = 1.0f;

    cSceneWallpaper(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);
    ~cSceneWallpaper() override = default;
    static cScene* make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);

    /// Loads the wallpaper's set and keeps it for the scene's life.
    bool loadOsb(IceContext& ctx, IceContext::Stack& st);

    cHudWallpaperUnderScreen* getWallpaper() const { return mWallpaper.get(); }

protected:
    bool buildContent(IceContext& ctx, IceContext::Stack& st) override;
    TitleUtil::cObjSeq* startExit() override;

private:
    IceWeakLink<cHudWallpaperUnderScreen> mWallpaper;
};
