// Cost of world matrices over transform chains: every object of a few thousand asks for its world matrix
// once, as a draw pass does. Outside the update each frame computes each object once and its children reuse
// it; inside the update every request walks its whole chain again.

#include "engine/core/IceFrameClock.h"
#include "engine/core/IceObjParams.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Divisible by every depth from 1 to 5, so each run holds the same number of objects.
constexpr int kObjects = 4080;

struct Forest
{
    Forest(int depth, bool identityLocals) : objects(kObjects)
    {
        for (int i = 0; i < kObjects; ++i)
        {
            IceObjParams& o = objects[i];
            if (i % depth != 0)
            {
                o.setParent(&objects[i - 1]);
            }
            if (!identityLocals)
            {
                o.getLocalMatrix().setScaling({1.5f, 1.5f, 1});
                o.getLocalMatrix().rotateZ(0.01f * static_cast<float>(i % 7 + 1));
                o.getLocalMatrix().translate({static_cast<float>(i % 13), 4, 0});
            }
        }
    }

    std::vector<IceObjParams> objects;
};

void run(benchmark::State& state, bool inUpdate)
{
    const int depth = static_cast<int>(state.range(0));
    const bool identityLocals = state.range(1) != 0;
    Forest forest(depth, identityLocals);
    IceFrameClock& clock = IceFrameClock::get();
    clock.reset();
    clock.setFrameCounter(1);
    for (auto _ : state)
    {
        clock.beginUpdate();
        if (inUpdate)
        {
            for (const IceObjParams& o : forest.objects)
            {
                benchmark::DoNotOptimize(o.getWorldMatrix());
            }
        }
        clock.endUpdate();
        if (!inUpdate)
        {
            for (const IceObjParams& o : forest.objects)
            {
                benchmark::DoNotOptimize(o.getWorldMatrix());
            }
        }
    }
    clock.reset();
    state.SetItemsProcessed(state.iterations() * kObjects);
    state.counters["depth"] = depth;
}

void BM_WorldMatrixOutOfUpdate(benchmark::State& state)
{
    run(state, false);
}

void BM_WorldMatrixInUpdate(benchmark::State& state)
{
    run(state, true);
}

void chainArgs(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"depth", "identity"});
    for (int identity = 0; identity <= 1; ++identity)
    {
        for (int depth = 1; depth <= 5; ++depth)
        {
            b->Args({depth, identity});
        }
    }
}

BENCHMARK(BM_WorldMatrixOutOfUpdate)->Apply(chainArgs);
BENCHMARK(BM_WorldMatrixInUpdate)->Apply(chainArgs);
} // namespace
