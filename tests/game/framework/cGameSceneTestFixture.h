#pragma once

// The game running on the test data set (the room runner) with scenes pushed on its main scene manager, so
// scene services, masks and screens run against real sprite sets, text tables and the bitmap font.

#include "engine/core/IceFrameClock.h"
#include "engine/core/IceTask.h"
#include "engine/render/IceSGraEng.h"
#include "engine/platform/IceSApplication.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/cWork.h"
#include "game/framework/sApplication.h"
#include "tests/game/support/cRoomRunner.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

/// A scene that does nothing of its own.
class cPlainScene : public cScene
{
public:
    cPlainScene(cSceneManager* manager, IceWndView* view, cSceneParams*, cScene* parent)
        : cScene(manager, view, parent)
    {
    }
};

/// Runs a call in the update of the frame it is attached for, then leaves.
class cCallTask : public IceTask
{
public:
    explicit cCallTask(std::function<void()> call) : mCall(std::move(call)) {}
    bool update() override
    {
        mCall();
        return true;
    }

private:
    std::function<void()> mCall;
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
    /// The id the tests push their scenes under (the under screen's logo, which the main manager never
    /// shows); the fixture puts its own factory there (scenes()), which gives the slot back after each test.
    static constexpr int32_t kSceneId = 21;

    void SetUp() override
    {
        startGame(gameOptions());
    }
    /// How the game starts; a fixture that draws with a real device picks its back end here.
    virtual cOptions gameOptions() { return {}; }
    void TearDown() override
    {
        IceFrameClock::get().setTimeStep(1.0f);
        cRoomRunner::TearDown();
    }

    /// Runs `call` inside the next frame, as game code runs: what it asks of the graphics engine (render
    /// targets, glyph atlases) goes into that frame's commands. Between frames the last frame's buffer is
    /// closed and such records are dropped.
    void duringFrame(std::function<void()> call)
    {
        IceSApplication::instance()->rootTask()->addChildTask(new cCallTask(std::move(call)));
        step(1);
    }

    /// Runs `call` inside the next frame with `scene` current, as its own objects run.
    void duringFrameIn(cScene* scene, const std::function<void()>& call)
    {
        duringFrame(
            [scene, &call]
            {
                scene->publish();
                call();
            });
    }

    /// Pushes a scene of class S on the main manager in a frame, which ends with the scene current.
    template <class S> S* pushScene()
    {
        scenes().put(kSceneId, [](cSceneManager* m, IceWndView* v, cSceneParams* p, cScene* parent) -> cScene*
                     { return new S(m, v, p, parent); });
        duringFrame([] { EXPECT_TRUE(manager()->push(kSceneId, nullptr, false, false)); });
        return dynamic_cast<S*>(manager()->getTopScene());
    }

    /// Attaches a work under a layer of the current scene.
    template <class W> W* place(W* work, int32_t layer)
    {
        work->attachToLayer(layer, nullptr, true);
        return work;
    }

    /// Frames in which a record "<kind> … 0x<hash> started" was made ("seq" or "sound"), in order.
    std::vector<int32_t> framesOf(const char* kind, uint32_t hash) const
    {
        char want[32];
        std::snprintf(want, sizeof want, "0x%08x started", hash);
        std::vector<int32_t> frames;
        for (const std::string& line : records())
        {
            const size_t space = line.find(' ');
            if (line.compare(space + 1, std::string(kind).size(), kind) == 0 &&
                line.find(want) != std::string::npos)
            {
                frames.push_back(std::stoi(line.substr(0, space)));
            }
        }
        return frames;
    }
};
