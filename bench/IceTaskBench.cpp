// Cost of one frame of coroutine tasks: 10,000 tasks whose two contexts are both asleep (each visit is one
// decrement), and 10,000 coroutines that yield every frame (each visit is one body entry through the body
// helpers). The "per_context" counter is the time of one frame divided by the contexts it visits.

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceTask.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kTasks = 10000;
// Long enough never to run out while a benchmark runs.
constexpr int32_t kLongSleep = 1 << 30;

/// A root that never finishes.
class Holder : public IceTaskNode
{
public:
    bool update() override { return false; }
};

/// Main and one more coroutine, both asleep after their first entry.
class Sleeper : public IceTask
{
public:
    Sleeper() { launchCoroutine(&Sleeper::doze, new IceCoArgs, 1); }

    bool main(IceContext& ctx, IceContext::Stack& st) override { return doze(ctx, st); }

    bool doze(IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        for (;;)
        {
            ICE_CO_SLEEP(kLongSleep);
        }
        ICE_CO_FINISH();
    }
};

/// Its main counts in its locals and yields every frame.
class Yielder : public IceTask
{
public:
    bool main(IceContext& ctx, IceContext::Stack& st) override
    {
        struct IceCoLocalImpl : IceCoLocal
        {
            uint32_t frames = 0;
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        for (;;)
        {
            ++lo->frames;
            ICE_CO_YIELD();
        }
        ICE_CO_FINISH();
    }
};

/// One task holding many yielding contexts (its main among them).
class Crowd : public Yielder
{
public:
    explicit Crowd(int contexts)
    {
        for (int i = 1; i < contexts; ++i)
        {
            launchCoroutine(&Yielder::main, new IceCoArgs, 1);
        }
    }
};

template <class T> void frameOfTree(benchmark::State& state, int contextsPerTask)
{
    IceTSharedPointer<Holder> root(new Holder);
    for (int i = 0; i < kTasks; ++i)
    {
        root->addChildTask(new T);
    }
    IceTaskNode::updateTree(root.get()); // first entries
    for (auto _ : state)
    {
        IceTaskNode::updateTree(root.get());
    }
    state.counters["per_context"] =
        benchmark::Counter(static_cast<double>(kTasks * contextsPerTask),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void TreeOfSleepingTasks(benchmark::State& state)
{
    frameOfTree<Sleeper>(state, 2);
}
BENCHMARK(TreeOfSleepingTasks)->Unit(benchmark::kMicrosecond);

void TreeOfYieldingTasks(benchmark::State& state)
{
    frameOfTree<Yielder>(state, 1);
}
BENCHMARK(TreeOfYieldingTasks)->Unit(benchmark::kMicrosecond);

void OneTaskOfYieldingCoroutines(benchmark::State& state)
{
    IceTSharedPointer<Crowd> crowd(new Crowd(kTasks));
    crowd->update();
    for (auto _ : state)
    {
        crowd->update();
    }
    state.counters["per_context"] = benchmark::Counter(kTasks, benchmark::Counter::kIsIterationInvariantRate |
                                                                   benchmark::Counter::kInvert);
}
BENCHMARK(OneTaskOfYieldingCoroutines)->Unit(benchmark::kMicrosecond);
} // namespace

namespace
{
void TreeOfIdleNodes(benchmark::State& state)
{
    IceTSharedPointer<Holder> root(new Holder);
    for (int i = 0; i < kTasks; ++i)
    {
        root->addChildTask(new Holder);
    }
    for (auto _ : state)
    {
        IceTaskNode::updateTree(root.get());
    }
}
BENCHMARK(TreeOfIdleNodes)->Unit(benchmark::kMicrosecond);

class Dormitory : public Sleeper
{
public:
    explicit Dormitory(int contexts)
    {
        for (int i = 2; i < contexts; ++i)
        {
            launchCoroutine(&Sleeper::doze, new IceCoArgs, 1);
        }
    }
};

void OneTaskOfSleepingContexts(benchmark::State& state)
{
    IceTSharedPointer<Dormitory> dorm(new Dormitory(2 * kTasks));
    dorm->update();
    for (auto _ : state)
    {
        dorm->update();
    }
    state.counters["per_context"] = benchmark::Counter(
        2 * kTasks, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(OneTaskOfSleepingContexts)->Unit(benchmark::kMicrosecond);
} // namespace
