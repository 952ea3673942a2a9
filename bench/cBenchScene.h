#pragma once

// A plain scene and the engine as the game tests start it, for benchmarks that run scene frames by hand.

#include "engine/platform/IceProgramMain.h"
#include "engine/world/IceWorldFrameLink.h"
#include "game/framework/cScene.h"
#include "tests/support/IceEngineFixture.h"

class cBenchScene : public cScene
{
public:
    cBenchScene(cSceneManager* manager, IceWndView* view, cSceneParams* /*params*/, cScene* parent)
        : cScene(manager, view, parent)
    {
    }
    static cScene* make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
    {
        return new cBenchScene(manager, view, params, parent);
    }
};

/// The engine as the game tests start it, driven by hand.
class cBenchEngine : public IceEngineFixture
{
public:
    void TestBody() override {}
    void start()
    {
        pickStandIns();
        IceWorldFrameLink::install();
        engineStartup();
        initFrame();
    }
    void stop() { stopEngine(); }
    void frames(int32_t n) { runFrames(n); }
};
