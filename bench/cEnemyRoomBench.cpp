// One frame of a busy room on the null back end: four generators keep 60 test enemies alive (15 each),
// the enemies walk and turn at the floor's ends, 20 pickups lie about, and the test character stands on a
// ledge out of the enemies' way. The generators fill the room before the timed frames; every timed frame
// runs the whole scene: generators, enemies with their sequences and movement, items, the player, the hit
// pass. Run with 0 generators for the room with the player and items alone.

#include "bench/cBenchRoom.h"

#include "engine/world/IceResObjSeq.h"
#include "game/event/cEventBase.h"
#include "game/item/cItmItem.h"
#include "tests/game/support/cTestEnemy.h"
#include "tests/game/support/cTestPlayer.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
constexpr int32_t kEnemiesPerGenerator = 15;
constexpr int32_t kItems = 20;
constexpr int32_t kFillFrameLimit = 3000;

/// The test enemy's generator, its enemies walking.
class cWalkingGenerator : public cTestGenerator
{
public:
    using cTestGenerator::cTestGenerator;
    cWork* spawnEnemy(const SpawnRecord& record) override
    {
        auto* enemy = static_cast<cTestEnemy*>(cTestGenerator::spawnEnemy(record));
        enemy->walkSpeed = 0.5f;
        return enemy;
    }
};

int32_t liveEnemies(cBenchRoom& room)
{
    int32_t n = 0;
    for (const auto& child : room.context().getLayer(6)->getChildren())
    {
        const auto* enemy = dynamic_cast<const cTestEnemy*>(child.get());
        n += enemy != nullptr && !enemy->isEndRequested() ? 1 : 0;
    }
    return n;
}

void BM_BusyRoomFrame(benchmark::State& state)
{
    // 25 × 15 chips (400 × 240), all on screen: a floor and a ledge at the top left for the player.
    cRoomRunner::cRoom layout;
    layout.rows.assign(15, std::string(25, '.'));
    layout.rows[6] = std::string(5, '#') + std::string(20, '.');
    layout.rows[14] = std::string(25, '#');
    cBenchRoom room;
    if (!room.open(state, layout, 200.0f, 120.0f))
    {
        return;
    }
    std::vector<IceResUpdaterLoadOSB::SPtr> sprites;
    room.betweenFrames(
        [&]
        {
            sprites.emplace_back(new IceResUpdaterLoadOSB(cTestEnemy::kSpriteFile, false));
            sprites.emplace_back(new IceResUpdaterLoadOSB(cItmItem::kSpriteSet, false));
        });
    (void)room.startNewGame();
    cEventBase::setPlayerFactory(&cTestPlayer::create);
    (void)room.addPlayer(0, 40.0f, 144.0f);
    const auto generators = static_cast<int32_t>(state.range(0));
    room.betweenFrames(
        [&]
        {
            for (int32_t i = 0; i < kItems; ++i)
            {
                cItmItem::Record record;
                record.position = IceVector3(100.0f + 14.0f * static_cast<float>(i), 16.0f, 0.0f);
                record.id = i % 13;
                record.spawnMode = cItmItem::kSpawnStay;
                record.p1 = cItmItem::kDisplayAlways;
                auto* item = new cItmItem(record);
                item->setPlaced(true);
                item->attachToLayer(cItmItem::kLayer, nullptr, true);
            }
            // Each generator: 15 live at most, side mode 4 (beside itself), 30 frames apart, a 96 × 32
            // spawn area; active over the whole room.
            const uint32_t p1 = 15u | 4u << 4 | 0u << 8 | 0u << 12 | 30u << 16 | 50u << 24;
            const uint32_t p2 = 0u | 0u << 8 | 2u << 16 | 6u << 24;
            for (int32_t g = 0; g < generators; ++g)
            {
                auto* generator = new cWalkingGenerator(
                    IceVector3(140.0f + 64.0f * static_cast<float>(g), 24.0f, 0.0f), 0, p1, p2, 0, 0);
                generator->start(kTestGeneratorSetup.starts[0]);
                generator->attachToLayer(cGntWork::kLayer, nullptr, true);
            }
        });
    const int32_t wanted = generators * kEnemiesPerGenerator;
    int32_t filled = 0;
    while (liveEnemies(room) < wanted && filled < kFillFrameLimit)
    {
        room.frames(1);
        ++filled;
    }
    if (liveEnemies(room) < wanted)
    {
        state.SkipWithError("the generators did not fill the room");
        room.stopGame();
        return;
    }
    double enemies = 0.0;
    int64_t frames = 0;
    for (auto _ : state)
    {
        room.frames(1);
        state.PauseTiming();
        enemies += liveEnemies(room);
        ++frames;
        state.ResumeTiming();
    }
    state.counters["enemies per frame"] = frames > 0 ? enemies / static_cast<double>(frames) : 0.0;
    state.counters["items"] = static_cast<double>(room.context().getLayer(cItmItem::kLayer)->getChildCount());
    state.counters["fill frames"] = static_cast<double>(filled);
    sprites.clear();
    room.stopGame();
}
BENCHMARK(BM_BusyRoomFrame)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);
} // namespace
