#pragma once

// The game running on the test data set (the room runner) with scenes pushed on its main scene manager, so
// scene services, masks and screens run against real sprite sets, text tables and the bitmap font.

#include "engine/core/IceFrameClock.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/cWork.h"
#include "game/framework/sApplication.h"
#include "tests/game/support/cRoomRunner.h"

#include <gtest/gtest.h>

#include <array>

/// A scene that does nothing of its own.
class cPlainScene : public cScene
{
public:
    cPlainScene(cSceneManager* manager, IceWndView* view, cSceneParams*, cScene* parent)
        : cScene(manager, view, parent)
    {
    }
};

/// A plain work of the enemy kind.
class cPlainWork : public cWork
{
public:
    cPlainWork() : cWork(0, 0, 0, 0) { setType(kKindEnemy); }
};

class cGameSceneTest : public cRoomRunner
{
public:
    static cSceneManager* manager() { return sApplication::instance()->getMainSceneManager(); }

protected:
    /// The id the tests push their scenes under: one no scene of the game is registered for yet.
    static constexpr int32_t kSceneId = 22;

    void SetUp() override
    {
        cRoomRunner::SetUp();
        mSaved = cSceneManager::findFactory(kSceneId);
    }
    void TearDown() override
    {
        (void)cSceneManager::registerScene(kSceneId, mSaved);
        IceFrameClock::get().setTimeStep(1.0f);
        cRoomRunner::TearDown();
    }

    /// Pushes a scene of class S on the main manager and runs one frame so it is current.
    template <class S> S* pushScene()
    {
        (void)cSceneManager::registerScene(kSceneId,
                                           [](cSceneManager* m, IceWndView* v, cSceneParams* p,
                                              cScene* parent) -> cScene* { return new S(m, v, p, parent); });
        EXPECT_TRUE(manager()->push(kSceneId, nullptr, false, false));
        step(1);
        return dynamic_cast<S*>(manager()->getTopScene());
    }

    /// Attaches a work under a layer of the current scene.
    template <class W> W* place(W* work, int32_t layer)
    {
        work->attachToLayer(layer, nullptr, true);
        return work;
    }

    cSceneManager::cSceneFactory mSaved = nullptr;
};
