// One frame of a running scene on the null back end with hittable works: N attackers against N bodies, each
// attacker overlapping the body it sits on and its neighbours. Every frame each work registers, the scene's
// hit pass tests the fixed group pairs and every touched body runs its hit flow (partners, damage). The
// attackers forget their contacts every frame, so every touch deals damage: the flow's worst case. Run with
// 0 works for the frame's own cost.

#include "engine/core/IceCoroutine.h"
#include "engine/platform/IceProgramMain.h"
#include "engine/platform/IceSApplication.h"
#include "engine/render/IceWndView.h"
#include "engine/world/IceWorldFrameLink.h"
#include "game/actor/cHitWork.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/sApplication.h"
#include "game/framework/sParamInfo.h"
#include "bench/cBenchScene.h"
#include "tests/support/IceEngineFixture.h"

#include <benchmark/benchmark.h>

namespace
{
/// A hittable work with one 16 × 16 box on its position, appended every frame after its post-process.
class cBenchHitWork : public cHitWork
{
public:
    cBenchHitWork(bool attacks) : cHitWork(0, 0, 0, 0), mAttacks(attacks)
    {
        getHitParams().attackGroup = attacks ? 0 : 1;
        getHitParams().bodyGroup = attacks ? 0 : 1;
        addHitFlags(kHitActive);
        setParamId(2);
        setVital(1000000000);
        launchCoroutine(&cBenchHitWork::boxes, new IceCoArgs, 600);
    }

    bool boxes(IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        for (;;)
        {
            if (mAttacks)
            {
                clearHitContacts();
                getHitParams().attackBoxSets.emplace_back(this, 1, &mBox);
            }
            else
            {
                getHitParams().bodyBoxSets.emplace_back(this, 1, &mBox);
            }
            ICE_CO_YIELD();
        }
        ICE_CO_FINISH();
    }

private:
    bool mAttacks;
    IceSHitEng::IceHitBox mBox = {0, 8, 16, 16, 0};
};

void BM_HitFlow(benchmark::State& state)
{
    cBenchEngine engine;
    engine.start();
    sApplication::create();
    sParamInfo::create()->load();
    {
        IceTSharedPointer<IceWndView> view(new IceWndView(nullptr));
        IceObjParams screen;
        auto* manager = new cSceneManager(view.get(), &screen);
        IceSApplication::instance()->rootTask()->addChildTask(manager);
        (void)cSceneManager::registerScene(9, &cBenchScene::make);
        (void)manager->push(9, nullptr, false, false);
        engine.frames(1);
        std::vector<cBenchHitWork*> bodies;
        // Bodies on a grid 20 pixels apart, 20 a row; each attacker 6 pixels right of its body, touching it
        // and the next one.
        for (int64_t i = 0; i < state.range(0); ++i)
        {
            const IceVector3 at(static_cast<float>(i % 20) * 20.0f, static_cast<float>(i / 20) * 20.0f, 0.0f);
            auto* body = new cBenchHitWork(false);
            body->setPos(at);
            body->attachToLayer(6, nullptr, true);
            bodies.push_back(body);
            auto* attacker = new cBenchHitWork(true);
            attacker->setPos(at + IceVector3(6.0f, 0.0f, 0.0f));
            attacker->attachToLayer(5, nullptr, true);
        }
        engine.frames(1);
        int64_t before = 0;
        for (const cBenchHitWork* body : bodies)
        {
            before += body->getVital();
        }
        int64_t frames = 0;
        for (auto _ : state)
        {
            engine.frames(1);
            ++frames;
        }
        int64_t after = 0;
        for (const cBenchHitWork* body : bodies)
        {
            after += body->getVital();
        }
        // What actually ran: the damage dealt per frame (one per touching pair).
        state.counters["hits/frame"] = frames > 0 ? static_cast<double>(before - after) / frames : 0.0;
        manager->detach();
        (void)cSceneManager::registerScene(9, nullptr);
    }
    sParamInfo::destroy();
    sApplication::destroy();
    engine.stop();
}
BENCHMARK(BM_HitFlow)->Arg(0)->Arg(300)->Unit(benchmark::kMicrosecond);
} // namespace
