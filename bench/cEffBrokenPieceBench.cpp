// One frame of a room on the null back end with 40 debris bursts of 13 pieces in the landing mode: pieces
// fly, test the map and the solid bodies for a landing, bounce, settle on chip tops and are culled. A burst
// that has faded out is replaced between the timed frames, so every timed frame runs about 40 bursts at all
// stages of their life. Run with 0 bursts for the room's own frame.

#include "engine/core/IceNameHash.h"
#include "engine/world/IceResObjSeq.h"
#include "game/actor/cEffBrokenPiece.h"
#include "tests/game/support/cRoomRunner.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kPieces = 13;

class cBenchRoom : public cRoomRunner
{
public:
    void TestBody() override {}
    void frames(int32_t n) { runFrames(n); }
};

std::array<uint32_t, kPieces> pieceMotions()
{
    std::array<uint32_t, kPieces> motions{};
    for (uint32_t i = 0; i < kPieces; ++i)
    {
        motions[i] = IceNameHash(("piece" + std::to_string(i % 4 + 1)).c_str());
    }
    return motions;
}

void BM_DebrisBurstsInARoom(benchmark::State& state)
{
    cBenchRoom room;
    room.startGame({});
    cRoomRunner::cRoom layout;
    // 25 × 15 chips (400 × 240): a floor, two ledges and a pillar for the pieces to land on.
    layout.rows.assign(15, std::string(25, '.'));
    layout.rows[9] = std::string(4, '.') + std::string(6, '#') + std::string(15, '.');
    layout.rows[11] = std::string(15, '.') + std::string(7, '#') + std::string(3, '.');
    for (size_t r = 10; r < 14; ++r)
    {
        layout.rows[r][12] = '#';
    }
    layout.rows[14] = std::string(25, '#');
    room.lookAt(200.0f, 120.0f);
    if (!room.buildRoom(layout))
    {
        state.SkipWithError("the room did not load");
        room.stopGame();
        return;
    }
    IceResUpdaterLoadOSB::SPtr debris(new IceResUpdaterLoadOSB("Debris00.osb", false));
    const std::array<uint32_t, kPieces> motions = pieceMotions();

    cEffBrokenPiece::Desc desc;
    desc.count = kPieces;
    desc.spriteSet = "Debris00.osb";
    desc.motions = motions;
    desc.gravity = IceVector3(0.0f, -0.45351475f, 0.0f);
    desc.mode = cEffBrokenPiece::kModeLand;
    desc.mirrorX = 1;
    desc.bounceSpeed = 3.0f;
    desc.bounceRandomness = 0.5f;
    desc.jitterX = 16.0f;
    desc.jitterY = 16.0f;
    const std::array<cEffBrokenPiece::Box, kPieces> boxes{};
    desc.boxes = boxes;
    cEffBrokenPiece::Scatter scatter;
    scatter.direction = IceVector3(0.0f, 1.0f, 0.0f);
    scatter.speed = 6.0f;
    scatter.spread = 0.6f;
    scatter.speedVariance = 0.6f;

    const auto wanted = static_cast<size_t>(state.range(0));
    std::vector<IceWeakLink<cEffBrokenPiece>> bursts(wanted);
    size_t spawned = 0;
    double pieces = 0.0;
    int64_t frames = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (IceWeakLink<cEffBrokenPiece>& burst : bursts)
        {
            if (burst.get() == nullptr)
            {
                desc.position = IceVector3(40.0f + static_cast<float>(spawned * 37 % 320), 200.0f, 0.0f);
                burst = cEffBrokenPiece::create(desc, scatter, 0);
                ++spawned;
            }
            pieces += burst.get() != nullptr ? static_cast<double>(burst->getPieces().size()) : 0.0;
        }
        ++frames;
        state.ResumeTiming();
        room.frames(1);
    }
    state.counters["bursts made"] = static_cast<double>(spawned);
    state.counters["pieces per frame"] = frames > 0 ? pieces / static_cast<double>(frames) : 0.0;
    bursts.clear();
    debris.reset();
    room.stopGame();
}
BENCHMARK(BM_DebrisBurstsInARoom)->Arg(0)->Arg(40)->Unit(benchmark::kMicrosecond);
} // namespace
