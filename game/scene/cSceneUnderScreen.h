#pragma once

#include "game/framework/cScene.h"

#include <cstdint>

class IceWndView;
class cSceneManager;
class cSceneParams;
namespace TitleUtil
{
class cObjSeq;
}

/// The shape the scenes of the second screen (the under screen) share: build the content, fade the
/// manager in, wait for the end request (sApplication::endUnderScene), let the content play its exit,
/// fade out and pop. A content that could not be shown is told once and the scene still closes when asked.
class cSceneUnderScreen : public cScene
{
public:
    /// The layer the content runs under, with the scene's transform as its parent.
    static constexpr int32_t kContentLayer = 19;

    ~cSceneUnderScreen() override = default;

    bool sceneMain(IceContext& ctx, IceContext::Stack& st);

    cSceneParams* getParams() const { return mParams; }

protected:
    /// `fadeFrames`: the manager's fade-in and fade-out.
    cSceneUnderScreen(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent,
                      float fadeFrames);

    /// Builds the content before the fade-in; a coroutine. The base builds nothing.
    virtual bool buildContent(IceContext& ctx, IceContext::Stack& st);
    /// Starts the content's exit motion and gives the holder whose motion the scene waits for; null when
    /// there is nothing to wait for.
    virtual TitleUtil::cObjSeq* startExit() { return nullptr; }

private:
    cSceneParams* mParams;
    float mFadeFrames;
};
