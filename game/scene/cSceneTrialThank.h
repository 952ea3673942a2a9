#pragma once

#include "engine/core/IceShared.h"
#include "engine/world/IceResObjSeq.h"
#include "game/framework/cScene.h"
#include "game/sub/cSubBgBase.h"

#include <cstdint>

class IceWndView;
class cSceneManager;
class cSceneParams;

/// The trial build's thank-you board (scene 17): it shows "Thank00.osb" with its music, waits for one of
/// the trial's buttons after its fade-in, fades the music and the screen out and pops back to the scene
/// below. Each fade is waited out by a fixed 16 frames. A board that did not load is not shown; the scene
/// still waits for a button and pops.
class cSceneTrialThank : public cScene
{
public:
    /// The board: "Wait" of "Thank00.osb" at the origin, in draw layer 23.
    class cSubGdcEnd : public cSubBgBase
    {
    public:
        static constexpr const char* kSpriteSet = "Thank00.osb";
        static constexpr const char* kMotion = "Wait";
        static constexpr int32_t kTypeIndex = 1;
        static constexpr int32_t kDrawLayer = 23;

        cSubGdcEnd();
        ~cSubGdcEnd() override = default;
    };

    static constexpr int32_t kSceneId = 17;
    /// The layer the board runs under.
    static constexpr int32_t kBoardLayer = 16;
    static constexpr int32_t kBgm = 15;
    static constexpr float kFadeFrames = 16.0f;

    cSceneTrialThank(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);
    ~cSceneTrialThank() override;
    static cScene* make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);

    bool sceneMain(IceContext& ctx, IceContext::Stack& st);
    /// Loads the board's set into the scene's handle.
    bool load(IceContext& ctx, IceContext::Stack& st);
    /// Yields every frame in group 256 for the scene's life.
    bool postProc(IceContext& ctx, IceContext::Stack& st);

    cSubGdcEnd* getBoard() const { return mBoard.get(); }

private:
    cSceneParams* mParams;
    IceRes::SPtr mBoardSet;
    IceWeakLink<cSubGdcEnd> mBoard;
};
