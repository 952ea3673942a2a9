#pragma once

#include "game/framework/cScene.h"

class cSceneManager;
class cSceneParams;
class cSceneStageParams;
class IceWndView;

/// The scene a stage is played under (scene 9). It makes the stage event of its record's stage, hangs it
/// under itself, and then only counts the play time; the event runs the stage and ends the scene through the
/// scene manager. A stage without an event gives way to the title at once.
class cSceneStage : public cScene
{
public:
    static constexpr int32_t kSceneId = 9;
    /// Where a stage without an event goes: the title.
    static constexpr int32_t kTitleSceneId = 4;

    /// `params` must be a cSceneStageParams; it is borrowed (the stack entry holds it).
    cSceneStage(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);
    ~cSceneStage() override;
    static cScene* make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);

    /// The stage event's player; null without an event or before it has one.
    cWork* getPlayer() const override;

    bool sceneMain(IceContext& ctx, IceContext::Stack& st);

    /// Every scene of the stack makes way for the title; nothing without a manager.
    static void leaveForTitle(cSceneManager* manager);

private:
    cSceneStageParams* mParams;
};
