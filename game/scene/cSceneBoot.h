#pragma once

#include "game/framework/cScene.h"

class cSceneManager;
class cSceneParams;
class IceWndView;

/// The first scene of the main scene stack (scene 1): it resets the save data in memory, loads the settings
/// file, keeps how that went for the start-up scene, applies the language and display stored in it, and
/// replaces itself by the logo.
class cSceneBoot : public cScene
{
public:
    static constexpr int32_t kSceneId = 1;
    static constexpr int32_t kNextSceneId = 2;

    cSceneBoot(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);
    ~cSceneBoot() override = default;
    static cScene* make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);

    bool sceneMain(IceContext& ctx, IceContext::Stack& st);
    /// Loads the settings file and applies it, or its defaults when it could not be read.
    bool bootLoad(IceContext& ctx, IceContext::Stack& st);

    /// The boot-load state (sDataManager) a load result code stands for.
    static int32_t bootStateOfResult(int32_t result);

private:
    cSceneParams* mParams;
};
