// One frame of a running scene on the null back end with N plain game works under its layers: each work runs
// its post-process (animator and one colour pulse) and its remove-request check every frame. Run with 0 works
// for the frame's own cost; the difference over 1,000 works gives the cost of one work.

#include "engine/platform/IceProgramMain.h"
#include "engine/platform/IceSApplication.h"
#include "engine/render/IceWndView.h"
#include "engine/world/IceWorldFrameLink.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/cWork.h"
#include "game/framework/sApplication.h"
#include "bench/cBenchScene.h"
#include "tests/support/IceEngineFixture.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_SceneFrameWithWorks(benchmark::State& state)
{
    cBenchEngine engine;
    engine.start();
    sApplication::create();
    {
        IceTSharedPointer<IceWndView> view(new IceWndView(nullptr));
        IceObjParams screen;
        auto* manager = new cSceneManager(view.get(), &screen);
        IceSApplication::instance()->rootTask()->addChildTask(manager);
        (void)cSceneManager::registerScene(9, &cBenchScene::make);
        (void)manager->push(9, nullptr, false, false);
        engine.frames(1);
        for (int64_t i = 0; i < state.range(0); ++i)
        {
            auto* work = new cWork(0, 0, 0, 0);
            work->setType(cWork::kKindEnemy);
            work->getColorCycle().setPulse(static_cast<int32_t>(i % 8), 0.2f, 0.8f, false, 30.0f, -1.0f);
            work->attachToLayer(6, nullptr, true);
        }
        engine.frames(1);
        for (auto _ : state)
        {
            engine.frames(1);
        }
        // What actually runs: the works still under the scene's layer after the timed frames.
        cScene* scene = manager->getTopScene();
        state.counters["works"] =
            scene != nullptr ? static_cast<double>(scene->getContext().getLayer(6)->getChildCount()) : -1.0;
        manager->detach();
        (void)cSceneManager::registerScene(9, nullptr);
    }
    sApplication::destroy();
    engine.stop();
}
BENCHMARK(BM_SceneFrameWithWorks)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);
} // namespace
