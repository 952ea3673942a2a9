// One frame of a room on the null back end with a column of 24 legion members heading back and forth along
// a corridor whose chips their leader tears open as it goes, with the debris bursts of the torn chips in
// flight. The corridor is rock in map layers 0 and 7, its destroyed copy six rows lower is rubble, and the
// corridor is put back outside the timing whenever the leader turns, so every pass tears it open anew. When
// the column has ended, a new spawner is made outside the timing.

#include "bench/cBenchRoom.h"

#include "engine/world/IceResObjSeq.h"
#include "engine/world/IceSScrollEng.h"
#include "engine/world/IceScroll.h"
#include "game/framework/cTaskCamera.h"
#include "game/gimmick/cGmk26.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
constexpr int32_t kLegionBenchColumns = 60;
constexpr int32_t kLegionBenchRows = 20;
/// The corridor's rows (from the bottom) and the path's height through them.
constexpr int32_t kLegionBenchFirstRow = 8;
constexpr int32_t kLegionBenchEndRow = 11;
constexpr float kLegionBenchPathY = 152.0f;
constexpr int32_t kLegionBenchCopyRows = 6;
constexpr int32_t kLegionBenchLegs = 12;
constexpr float kLegionBenchWest = 120.0f;
constexpr float kLegionBenchEast = 840.0f;

cRoomRunner::cRoom legionBenchRoom()
{
    cRoomRunner::cRoom room;
    room.rows.assign(kLegionBenchRows, std::string(kLegionBenchColumns, '.'));
    room.rows.back() = std::string(kLegionBenchColumns, '#');
    for (int32_t r = kLegionBenchFirstRow; r < kLegionBenchEndRow; ++r)
    {
        std::string& row = room.rows[static_cast<size_t>(kLegionBenchRows - 1 - r)];
        row = std::string(kLegionBenchColumns, '#');
        room.rows[static_cast<size_t>(kLegionBenchRows - 1 - r + kLegionBenchCopyRows)] =
            std::string(kLegionBenchColumns, '-');
    }
    room.positions = {
        {"cGmk26_CHECK_LT_0", 0.0f, 400.0f},   {"cGmk26_CHECK_RB_0", 960.0f, 0.0f},
        {"cGmk26_LIVE_LT_0", -1.0f, 400.0f},   {"cGmk26_LIVE_RB_0", 961.0f, -1.0f},
        {"cGmk26_CELL_DF_0", 100.0f, 100.0f},  {"cGmk26_CELL_BK_0", 100.0f, 100.0f - 16.0f * kLegionBenchCopyRows},
    };
    for (int32_t j = 0; j <= kLegionBenchLegs; ++j)
    {
        room.positions.push_back({"cGmk26_ANCHOR_0_" + std::to_string(j),
                                  j % 2 == 0 ? kLegionBenchWest : kLegionBenchEast, kLegionBenchPathY});
    }
    return room;
}

size_t liveMembers(cBenchRoom& room)
{
    size_t n = 0;
    for (const auto& child : room.context().getLayer(cGmk26::kLayer)->getChildren())
    {
        const auto* m = dynamic_cast<const cGmk26Legion*>(child.get());
        n += m != nullptr && !m->isEndRequested() ? 1 : 0;
    }
    return n;
}

int64_t& legionBenchShakes()
{
    static int64_t n = 0;
    return n;
}
void countLegionBenchShake(int32_t /*axis*/, float amplitude, float /*duration*/)
{
    legionBenchShakes() += amplitude == cGmk26::kTearShake ? 1 : 0;
}

size_t liveBursts(cBenchRoom& room)
{
    size_t n = 0;
    for (const auto& child : room.context().getLayer(8)->getChildren())
    {
        n += dynamic_cast<const cGmk26::cGmk26Debris*>(child.get()) != nullptr ? 1 : 0;
    }
    return n;
}

const cGmk26Legion* legionBenchLeader(cBenchRoom& room)
{
    for (const auto& child : room.context().getLayer(cGmk26::kLayer)->getChildren())
    {
        const auto* m = dynamic_cast<const cGmk26Legion*>(child.get());
        if (m != nullptr && m->isLeader() && !m->isEndRequested())
        {
            return m;
        }
    }
    return nullptr;
}

/// The corridor's rock back in both layers.
void restoreLegionBenchCorridor(IceScroll& map, uint16_t rock)
{
    for (const int32_t layer : cGmk26::kTornLayers)
    {
        for (int32_t r = kLegionBenchFirstRow; r < kLegionBenchEndRow; ++r)
        {
            for (int32_t c = 0; c < kLegionBenchColumns; ++c)
            {
                (void)map.setChipIndex(layer, c, r, rock);
            }
        }
    }
}

IceTSharedPointer<cGmk26> legionBenchSpawner()
{
    IceTSharedPointer<cGmk26> s(static_cast<cGmk26*>(
        cGmk26::typeRow().create({480.0f, 40.0f, 0.0f}, cGmk26::kType, cGmk26::kFlagsCounted, 0x120000, 0, 0, 0)));
    s->attachToLayer(cGmk26::kLayer, nullptr, true);
    return s;
}

void BM_LegionTearingTheMap(benchmark::State& state)
{
    cGmk26::resetShared();
    cBenchRoom room;
    room.startGame({});
    room.startNewGame(0, 0);
    cRoomRunner::cRoom layout = legionBenchRoom();
    // Layers 1-6 empty, layer 7 the corridor's stripes as well.
    room.moreLayers({{"."}, {"."}, {"."}, {"."}, {"."}, {"."}, layout.rows});
    room.lookAt(480.0f, 160.0f);
    if (!room.buildRoom(layout))
    {
        state.SkipWithError("the room did not load");
        room.stopGame();
        return;
    }
    std::vector<IceResUpdaterLoadOSB::SPtr> sets;
    room.betweenFrames(
        [&]
        {
            sets.push_back(new IceResUpdaterLoadOSB(cGmk26::kSpriteSet, false));
            sets.push_back(new IceResUpdaterLoadOSB(cGmk26::kDebrisSet, false));
        });
    if (room.addPlayer(0, 480.0f, 16.0f) == nullptr)
    {
        state.SkipWithError("no player");
        room.stopGame();
        return;
    }
    IceTSharedPointer<cGmk26> spawner = legionBenchSpawner();
    cTaskCamera::setShakeObserver(&countLegionBenchShake);
    // Into the column's full length before the timing starts.
    room.frames(130);
    IceScroll& map = *dynamic_cast<IceScroll*>(IceSScrollEng::instance()->getSlot()->scroll.get());
    const uint16_t rock = map.getChipIndex(0, 0, kLegionBenchFirstRow);
    int32_t leg = -1;
    int64_t columns = 1;
    size_t members = 0;
    size_t bursts = 0;
    for (auto _ : state)
    {
        const cGmk26Legion* leader = legionBenchLeader(room);
        if (leader != nullptr && leader->getNextAnchor() != leg)
        {
            state.PauseTiming();
            leg = leader->getNextAnchor();
            restoreLegionBenchCorridor(map, rock);
            state.ResumeTiming();
        }
        if (liveMembers(room) == 0)
        {
            state.PauseTiming();
            spawner->requestEnd();
            spawner = legionBenchSpawner();
            room.frames(130);
            ++columns;
            state.ResumeTiming();
        }
        members += liveMembers(room);
        bursts += liveBursts(room);
        room.frames(1);
    }
    state.counters["torn"] =
        benchmark::Counter(static_cast<double>(legionBenchShakes()), benchmark::Counter::kAvgIterations);
    cTaskCamera::setShakeObserver(nullptr);
    state.counters["columns"] = static_cast<double>(columns);
    state.counters["members"] =
        benchmark::Counter(static_cast<double>(members), benchmark::Counter::kAvgIterations);
    state.counters["bursts"] = benchmark::Counter(static_cast<double>(bursts), benchmark::Counter::kAvgIterations);
    spawner.reset();
    sets.clear();
    room.stopGame();
    cGmk26::resetShared();
}
BENCHMARK(BM_LegionTearingTheMap)->Unit(benchmark::kMillisecond)->MinTime(3.0);
} // namespace
