#pragma once

// The engine started headless with the world services, the application object, a game view and a scene
// manager under the application's root task, so a test can push scenes and step frames through the real
// frame function.

#include "engine/core/IceFrameClock.h"
#include "engine/platform/IceProgramMain.h"
#include "engine/platform/IceSApplication.h"
#include "engine/render/IceWndView.h"
#include "engine/world/IceWorldFrameLink.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/cWork.h"
#include "game/framework/sApplication.h"
#include "tests/game/support/cSceneSlots.h"
#include "tests/support/FakeHostInput.h"
#include "tests/support/IceEngineFixture.h"

/// A scene that does nothing of its own; tests register it for the ids they push.
class cTestScene : public cScene
{
public:
    cTestScene(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
        : cScene(manager, view, parent), params(params)
    {
    }
    static cScene* make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
    {
        return new cTestScene(manager, view, params, parent);
    }
    cSceneParams* params;
};

/// A plain work whose kind and layer the test picks.
class cTestWork : public cWork
{
public:
    explicit cTestWork(uint32_t kind = cWork::kKindEnemy) : cWork(0, 0, 0, 0) { setType(kind); }
    bool acceptsRemoveRequest() override { return accepts; }
    bool accepts = true;
};

class cSceneTest : public IceEngineFixture
{
protected:
    void SetUp() override
    {
        // The game's frames run long and no game test reads the graphics trace.
        traceGraphics(false);
        pickStandIns();
        IceWorldFrameLink::install();
        engineStartup();
        initFrame();
        sApplication::create();
        mView = new IceWndView(nullptr);
        mManager = new cSceneManager(mView.get(), &mScreen);
        app().rootTask()->addChildTask(mManager);
    }
    void TearDown() override
    {
        mScenes.restore();
        if (mManager != nullptr)
        {
            mManager->detach();
            mManager = nullptr;
        }
        sApplication::destroy();
        mView.reset();
        stopEngine();
        IceFrameClock::get().reset();
    }

    /// Pushes a test scene on an empty stack and runs one frame so it is current.
    cScene* startScene(int32_t id = 9)
    {
        mScenes.put(id, &cTestScene::make);
        EXPECT_TRUE(mManager->push(id, nullptr, false, false));
        runFrames(1);
        return mManager->getTopScene();
    }

    /// Attaches a work under a layer of the current scene.
    template <class W> W* place(W* work, int32_t layer)
    {
        work->attachToLayer(layer, nullptr, true);
        return work;
    }

    static sApplication& game() { return *sApplication::instance(); }

    IceTSharedPointer<IceWndView> mView;
    IceObjParams mScreen;
    cSceneManager* mManager = nullptr;
    /// The scenes the test puts in the table.
    cSceneSlots mScenes;
};
