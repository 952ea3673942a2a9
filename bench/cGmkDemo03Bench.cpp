// The quake of the stage-8 endings over 3,000 frames on the null back end, in the room of its tests: a floor
// in the lower half of the view with a pit and a ledge. The controller shakes the screen, drops one to three
// stones every 30 frames and loops its three sounds; the stones fall through the upper half, land on the
// floor or fall through the pit until they are a screen height below the view. Every timed frame runs the
// whole scene; the counters say how many stones were alive after the frames, on average and at most.

#include "bench/cBenchRoom.h"

#include "engine/platform/IceResUpdaterLoadSound.h"
#include "engine/world/IceResObjSeq.h"
#include "game/event/cGmkDemo03.h"
#include "game/event/cGmkDemo03Rubble.h"
#include "tests/game/event/cGmkDemo02RoomFixture.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace
{
constexpr int64_t kQuakeFrames = 3000;

int32_t liveStones(cBenchRoom& room)
{
    int32_t n = 0;
    for (const auto& child : room.context().getLayer(cGmkWork::kLayer)->getChildren())
    {
        const auto* stone = dynamic_cast<const cGmkDemo03Rubble*>(child.get());
        n += stone != nullptr && !stone->isEndRequested() ? 1 : 0;
    }
    return n;
}

void BM_QuakeFrame(benchmark::State& state)
{
    cBenchRoom room;
    if (!room.open(state, cGmkDemo02Room::makeRoom(), cGmkDemo02Room::kCameraX, cGmkDemo02Room::kCameraY))
    {
        return;
    }
    IceResUpdaterLoadOSB::SPtr sprites;
    IceTSharedPointer<IceResUpdaterLoadSound> sounds;
    room.betweenFrames(
        [&]
        {
            sprites = new IceResUpdaterLoadOSB(cGmkDemo03Rubble::kSpriteSet, false);
            sounds = new IceResUpdaterLoadSound("GROUP_ST_08", false);
        });
    cGmkDemo03* quake = cGmkDemo03::create({cGmkDemo02Room::kCameraX, cGmkDemo02Room::kCameraY, 0.0f});
    if (quake == nullptr || sprites->failed() != 0)
    {
        state.SkipWithError("the quake could not be made");
        room.stopGame();
        return;
    }
    quake->raiseFlags(cGmkDemo03::kFlagQuake | cGmkDemo03::kFlagAura | cGmkDemo03::kFlagBomb);
    int64_t stoneFrames = 0;
    int32_t most = 0;
    for (auto _ : state)
    {
        room.step(1);
        state.PauseTiming();
        const int32_t alive = liveStones(room);
        stoneFrames += alive;
        most = std::max(most, alive);
        state.ResumeTiming();
    }
    state.counters["stones_mean"] = static_cast<double>(stoneFrames) / static_cast<double>(kQuakeFrames);
    state.counters["stones_max"] = static_cast<double>(most);
    room.stopGame();
}
BENCHMARK(BM_QuakeFrame)->Unit(benchmark::kMicrosecond)->Iterations(kQuakeFrames);
} // namespace
