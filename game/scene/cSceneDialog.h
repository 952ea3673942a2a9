#pragma once

#include "engine/core/IceShared.h"
#include "engine/world/IceResObjSeq.h"
#include "game/framework/cScene.h"
#include "game/hud/cHudDialog.h"
#include "game/scene/cSceneDialogParams.h"

#include <array>
#include <cstdint>
#include <vector>

class IceWndView;
class cSceneManager;

/// The modal question (scene 14): a two-button window over whatever scene lies below, which stays visible
/// through this scene's clear passes. It writes the chosen button, or −1 for a cancel, into the record it
/// was pushed with and pops itself. Without a record it asks the built-in parameter-error question.
class cSceneDialog : public cScene
{
public:
    static constexpr int32_t kSceneId = 14;
    /// The sets the window (first), its guide bar and the dimming mask draw with.
    static constexpr std::array<const char*, 3> kSpriteSets = {cHudDialog::kSpriteSet, "GuideScroll00.osb",
                                                               "BlackBg00.osb"};
    /// The mask runs under this layer and draws at the bottom of the view; the window runs under kWindowLayer.
    static constexpr int32_t kMaskLayer = 19;
    static constexpr int32_t kMaskPriority = 0;
    static constexpr int32_t kWindowLayer = 18;
    /// The window's set-up: its style follows the message's line count, two buttons, no guide of its own.
    static constexpr int32_t kWindowStyle = 6;
    static constexpr int32_t kWindowType = 4;
    /// The question asked without a record.
    static constexpr const char* kErrorMessage = "パラメータ指定エラー";
    static constexpr const char* kErrorYes = "はい";
    static constexpr const char* kErrorNo = "いいえ";

    /// `params` (may be null) is held until the scene goes; a record of another type counts as none.
    cSceneDialog(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);
    ~cSceneDialog() override;
    static cScene* make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);

    bool sceneMain(IceContext& ctx, IceContext::Stack& st);
    /// Loads kSpriteSets, all at once, and returns once every one has finished.
    bool load(IceContext& ctx, IceContext::Stack& st);
    /// Yields every frame in group 256 for the scene's life.
    bool postProc(IceContext& ctx, IceContext::Stack& st);

    cSceneDialogParams* getParams() const { return mParams.get(); }
    cHudDialog* getWindow() const { return mWindow.get(); }

private:
    /// Whether the window's set loaded with something in it.
    bool isWindowSetLoaded() const;

    IceTSharedPointer<cSceneDialogParams> mParams;
    std::vector<IceResUpdaterLoadOSB::SPtr> mLoaders;
    IceWeakLink<cHudDialog> mWindow;
};
