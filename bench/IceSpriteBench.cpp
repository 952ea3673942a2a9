// One frame of 2,000 moving sprites through the scene graph and the colour sprite renderer: each sprite's
// transform is changed, the walk batches the quads and records the draws, and the frame is executed on the
// null back end. Reported per frame; the argument is how many textures the sprites cycle through in walk
// order (1: every sprite batches with its neighbours; 2: nearly every sprite breaks the batch).

#include "engine/core/IceFrameClock.h"
#include "engine/core/IceSResPool.h"
#include "engine/render/IceGraCmd.h"
#include "engine/render/IceSGraEng.h"
#include "engine/render/IceSOSprite.h"
#include "engine/render/IceSceneGraph.h"
#include "engine/render/IceSpriteRenderer.h"
#include "engine/render/backend/null/IceGraBackEndNull.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
using E = IceSGraEng;

constexpr int32_t kSprites = 2000;

void BM_SpriteFrame(benchmark::State& state)
{
    const auto textureCount = static_cast<size_t>(state.range(0));
    IceSResPool::create();
    auto backEnd = std::make_unique<IceGraBackEndNull>();
    backEnd->setTracing(false);
    IceGraBackEndNull& null = *backEnd;
    IceSGraEng::create(std::move(backEnd));
    IceSGraEng& eng = *IceSGraEng::instance();
    IceFrameClock& clock = IceFrameClock::get();
    clock.reset();
    {
        eng.resetRecordBuffer();
        eng.record(E::CmdInit());
        IceSceneGraph::SPtr graph(new IceSceneGraph());
        IceSceneGraph::IceSOPass::SPtr pass(new IceSceneGraph::IceSOPass(0));
        pass->setRenderer(new IceSOSprite::IceSORendererSprite());
        std::vector<E::IceResTexture::SPtr> textures;
        for (size_t t = 0; t < textureCount; ++t)
        {
            E::IceResTexture::SPtr& tex = textures.emplace_back(new E::IceResTexture());
            eng.record(E::CmdCreateTex(*tex, 0, 0, 32, 32, 0));
        }
        std::vector<IceSOSprite::SPtr> sprites;
        for (int32_t k = 0; k < kSprites; ++k)
        {
            IceSOSprite::SPtr& s = sprites.emplace_back(new IceSOSprite());
            s->setTextureQuad(
                {1.0f, 1.0f, 1.0f, 1.0f},
                textures[static_cast<size_t>(k / IceSceneGraph::kPriorityCount) % textureCount].get());
            graph->addToPass(s.get(), k % IceSceneGraph::kPriorityCount);
        }
        eng.handOff();
        eng.executeCommands();

        uint32_t drawsBefore = 0;
        uint32_t draws = 0;
        uint32_t bytes = 0;
        float step = 0.0f;
        for (auto _ : state)
        {
            clock.setFrameCounter(clock.getFrameCounter() + 1);
            eng.resetRecordBuffer();
            step += 1.0f;
            for (int32_t k = 0; k < kSprites; ++k)
            {
                sprites[static_cast<size_t>(k)]->getLocalMatrix().setTranslation(
                    {static_cast<float>(k % 50) * 10.0f + step, static_cast<float>(k / 50) * 6.0f, 0.0f});
            }
            graph->drawPass(*pass);
            bytes = eng.recordBuffer()->writePos();
            drawsBefore = null.count(E::CmdDraw::kId);
            eng.handOff();
            eng.executeCommands();
            draws = null.count(E::CmdDraw::kId) - drawsBefore;
        }
        state.counters["draws"] = draws;
        state.counters["bytes"] = bytes;
        state.counters["dropped"] = eng.droppedRecords();
        eng.resetRecordBuffer();
    }
    IceSGraEng::destroy();
    IceSResPool::destroy();
    clock.reset();
}
BENCHMARK(BM_SpriteFrame)->ArgName("textures")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
} // namespace
