#pragma once

#include "engine/core/IceShared.h"
#include "engine/platform/IceSSoundEng.h"
#include "game/framework/cScene.h"
#include "game/scene/cSceneParams.h"

#include <cstdint>

class IceObjParams;
class cHudGameBgNX;
class cSceneAutoSaveParams;
class cSceneManager;
class cSceneParams;

/// The base of the menu-like screens. Each lives as one coroutine of five steps that a screen overrides as
/// it needs: load, build, fade in, move, fade out, then exit. It offers menu helpers: cursors that wrap, the
/// four menu cues and the side-panel sprite sets.
class cSceneScreenBase : public cScene
{
public:
    /// The sprite sets of the side panels.
    static constexpr const char* kSideBgSets[] = {"Side00.osb", "Patch:Side01.osb"};
    /// The scene layer the side-panel frame runs under.
    static constexpr int32_t kGameBgLayer = 17;
    /// The manager fade of the default fade steps, frames.
    static constexpr float kFadeFrames = 16.0f;
    /// Menu cue sounds and their voice flags (channel 3, priority 0x80).
    static constexpr uint32_t kSeCursor = 0xD7FBC398u;
    static constexpr uint32_t kSeDecide = 0xEF22C3A2u;
    static constexpr uint32_t kSeCancel = 0x41D0AFD8u;
    static constexpr uint32_t kSeBuzzer = 0x446CF400u;
    static constexpr uint16_t kSeFlags = 0x8003;
    /// Logical buttons the cursors read.
    static constexpr int32_t kButtonLeft = 0;
    static constexpr int32_t kButtonRight = 1;
    static constexpr int32_t kButtonUp = 2;
    static constexpr int32_t kButtonDown = 3;

    /// `params` is borrowed: the manager's stack entry keeps it alive (null for a screen pushed without).
    cSceneScreenBase(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);
    /// Ends the side-panel frame, if one was made.
    ~cSceneScreenBase() override;

    /// Load, build, fade in, move, fade out, exit; each step starts in the frame the one before returned.
    virtual bool sceneMain(IceContext& ctx, IceContext::Stack& st);
    /// Makes the screen's objects once loading is done; nothing by default.
    virtual void buildObjects() {}
    /// Runs last; nothing by default.
    virtual void onExit() {}
    /// Ends at once by default.
    virtual bool load(IceContext& ctx, IceContext::Stack& st);
    /// Yields for ever by default: such a screen stays until it is ended from outside.
    virtual bool move(IceContext& ctx, IceContext::Stack& st);
    /// The manager's 16-frame fade in, waited for.
    virtual bool fadeIn(IceContext& ctx, IceContext::Stack& st);
    /// The manager's 16-frame fade out, waited for.
    virtual bool fadeOut(IceContext& ctx, IceContext::Stack& st);

    /// Loads the side-panel sprite sets into the scene's resident list.
    bool loadSideBgData(IceContext& ctx, IceContext::Stack& st);

    /// Makes the side-panel frame once, under layer kGameBgLayer of the current scene, its transform under
    /// `parent` or, when null, under that layer's; nothing when the scene has one already.
    void createGameBgNX(IceObjParams* parent = nullptr);

    /// Saves what changed: drops the record of the last save this screen asked for, and pushes the automatic
    /// save (scene 18) with a new one, saving everything changed, undimmed, this screen kept drawn under it.
    void pushAutoSave();
    /// The same saving only what `what` names (cSceneAutoSaveParams's kinds).
    void pushAutoSave(int32_t what);
    /// The record of the last save pushed; the save writes its result into the scene, not here.
    cSceneAutoSaveParams* getAutoSaveParams() const { return mAutoSaveParams.get(); }

    /// Up and down (buttons 2 and 3, repeating; up wins) move `index` within 0..count − 1, wrapping. True
    /// when the index changed.
    static bool moveCursorUpDown(int32_t& index, int32_t count);
    /// Left and right (buttons 0 and 1) likewise.
    static bool moveCursorLeftRight(int32_t& index, int32_t count);

    static IceSSoundEng::IcePlayer::SPtr playCursorSe();
    static IceSSoundEng::IcePlayer::SPtr playDecideSe();
    static IceSSoundEng::IcePlayer::SPtr playCancelSe();
    static IceSSoundEng::IcePlayer::SPtr playBuzzerSe();

    cSceneParams* getParams() const { return mParams; }
    cHudGameBgNX* getGameBgNX() const { return mGameBgNX.get(); }

private:
    cSceneParams* mParams;
    IceTSharedPointer<cHudGameBgNX> mGameBgNX;
    IceTSharedPointer<cSceneAutoSaveParams> mAutoSaveParams;
};
