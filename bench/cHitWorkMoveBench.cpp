// One frame of a room on the null back end in which hittable works move through movePos against the map
// and the platform bodies of other works: walkers that fall, land, turn at walls and ride, and platforms
// going to and fro on scripted legs. Run with 0 works and 0 bodies for the room's own frame; the difference
// gives the cost of the movement.

#include "engine/core/IceCoroutine.h"
#include "game/actor/cHitWork.h"
#include "tests/game/support/cRoomPlatform.h"
#include "tests/game/support/cRoomRunner.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
const cHitWork::MoveBody kWalkerBody = {12.0f, 20.0f, 2, 2, 0};

/// Walks at 1.5 pixels a frame under gravity and turns at walls.
class cBenchWalker final : public cHitWork
{
public:
    cBenchWalker(const IceVector3& at, float speed) : cHitWork(0, 0, 0, 0), mSpeed(speed)
    {
        setPos(at);
        setMoveBody(kWalkerBody);
        launchCoroutine(&cBenchWalker::walk, new IceCoArgs, kGroupTablePostProc);
    }

    bool walk(IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        for (;;)
        {
            movePosWithParams({mSpeed, -2.0f, 0.0f}, kWalkerBody, true, true);
            if ((mSpeed > 0.0f && isWallRight() != 0) || (mSpeed < 0.0f && isWallLeft() != 0))
            {
                mSpeed = -mSpeed;
            }
            ICE_CO_YIELD();
        }
        ICE_CO_FINISH();
    }

private:
    float mSpeed;
};

/// The room runner driven by hand.
class cBenchRoom : public cRoomRunner
{
public:
    void TestBody() override {}
    void start() { startGame({}); }
    void stop() { stopGame(); }
};

/// 64 chips wide: a floor, walls at both ends, a few pillars and slopes, one-way ledges.
cRoomRunner::cRoom benchRoom()
{
    cRoomRunner::cRoom room;
    room.rows = {
        "################################################################",
        "#..............................................................#",
        "#..............................................................#",
        "#......----.........----.........----.........----.............#",
        "#..............................................................#",
        "#..............................................................#",
        "#..............................................................#",
        "#.........#..............#...............#..............#......#",
        "#........##/............\\##............./#\\............##......#",
        "################################################################",
    };
    return room;
}

void BM_MovePosInARoomWithPlatforms(benchmark::State& state)
{
    const int64_t works = state.range(0);
    const int64_t bodies = state.range(1);
    cBenchRoom room;
    room.start();
    room.lookAt(512.0f, 80.0f);
    if (!room.buildRoom(benchRoom()))
    {
        state.SkipWithError("the room did not build");
        room.stop();
        return;
    }
    for (int64_t i = 0; i < bodies; ++i)
    {
        // Ledges 32 × 8 over the floor, each going 48 pixels to one side and back at its own speed.
        const float speed = 0.25f + 0.05f * static_cast<float>(i % 10);
        const auto frames = static_cast<int32_t>(48.0f / speed);
        cRoomPlatform::spawn(
            {40.0f + 19.0f * static_cast<float>(i), 40.0f + 8.0f * static_cast<float>(i % 5), 0.0f},
            {0.0f, 0.0f, 32.0f, 8.0f}, i % 2 == 0 ? 0x10u : 0x10010u,
            {{frames, {speed, 0.0f, 0.0f}}, {frames, {-speed, 0.0f, 0.0f}}}, true);
    }
    for (int64_t i = 0; i < works; ++i)
    {
        auto* walker =
            new cBenchWalker({24.0f + 3.3f * static_cast<float>(i), 120.0f, 0.0f}, i % 2 == 0 ? 1.5f : -1.5f);
        walker->attachToLayer(6, nullptr, true);
    }
    // Let everyone land first.
    room.step(120);
    for (auto _ : state)
    {
        room.step(1);
    }
    state.counters["works"] = static_cast<double>(room.context().getLayer(6)->getChildCount());
    state.counters["bodies"] = static_cast<double>(room.context().getLayer(2)->getChildCount());
    room.stop();
}
BENCHMARK(BM_MovePosInARoomWithPlatforms)->Args({0, 0})->Args({300, 50})->Unit(benchmark::kMicrosecond);
} // namespace
