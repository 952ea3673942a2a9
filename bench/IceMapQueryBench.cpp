// One frame of map collision for a crowded stage: 100,000 solid probes, a quarter in each direction, at
// points spread over a 256 × 64-chip layer of ground, slopes, walls and ceilings, plus one attribute read
// per probe as ground tests make. Reported per frame.

#include "engine/core/IceSharedBuffer.h"
#include "engine/world/IceScroll.h"
#include "tools/datagen/lib/ScrollMapWriter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int kProbes = 100000;
constexpr int kColumns = 256;
constexpr int kRows = 64;

// Chips: 0 empty, 1 solid, 2..31 the slopes, 32 a never-solid chip. Blocks of 4 × 4 chips with rolling
// ground: a solid floor under a slope row, and every few blocks a wall or a floating ledge.
IceScroll::SPtr makeMap()
{
    datagen::ScrollMapDesc map;
    map.blockWidth = 4;
    map.blockHeight = 4;
    for (uint32_t n = 0; n < 33; ++n)
    {
        map.chipDefs.emplace_back(0.0f, 1.0f);
        map.chipAttrs.push_back(n == 1 ? IceScroll::kShapeSolid : n < 17 ? n - 1 : n);
    }
    for (int32_t b = 0; b < 16; ++b)
    {
        std::vector<uint16_t>& block = map.blocks.emplace_back();
        for (int32_t k = 0; k < 16; ++k)
        {
            const int32_t row = k / 4;
            const bool solid = (b % 4 == 0) || (b % 4 == 1 && row >= 2) || (b % 7 == 3 && k % 4 == b % 4);
            block.push_back(static_cast<uint16_t>(solid ? 1 : (b % 4 == 1 && row == 1) ? 2 + (b + k) % 31 : 0));
        }
    }
    datagen::ScrollLayerDesc& layer = map.layers.emplace_back();
    layer = {kColumns / 4, kRows / 4, 0, {}};
    for (int32_t r = 0; r < kRows / 4; ++r)
    {
        for (int32_t c = 0; c < kColumns / 4; ++c)
        {
            const int32_t ground = kRows / 4 - 3 + (c % 3);
            layer.blocks.push_back(static_cast<uint16_t>(r > ground ? 0 : r == ground ? 1 : (c * 5 + r) % 16));
        }
    }
    std::vector<uint8_t> bytes;
    std::string error;
    if (!datagen::writeScrollMap(map, bytes, error))
    {
        return {};
    }
    uint32_t size = 0;
    std::memcpy(&size, bytes.data() + 76, 4);
    IceSharedBuffer::SPtr part = new IceSharedBuffer(size);
    std::memcpy(part->data(), bytes.data(), size);
    return new IceScroll(part, nullptr, nullptr, IceScroll::kStageViewSize);
}

void BM_ProbeFrame(benchmark::State& state)
{
    IceScroll::SPtr scroll = makeMap();
    if (!scroll || scroll->getLayers().empty())
    {
        state.SkipWithError("map not built");
        return;
    }
    // A fixed seed, so every run probes the same points.
    std::minstd_rand random(12345u);
    std::vector<IceVector3> points;
    for (int i = 0; i < kProbes; ++i)
    {
        const auto x = static_cast<float>(random() % (kColumns * 16 * 8)) / 8.0f;
        const auto y = static_cast<float>(random() % (kRows * 16 * 8)) / 8.0f;
        points.push_back({x, y, 0.0f});
    }
    int moves = 0;
    for (auto _ : state)
    {
        float sum = 0.0f;
        uint32_t attrs = 0;
        for (int i = 0; i < kProbes; ++i)
        {
            uint8_t moved = 0;
            const IceVector3& p = points[static_cast<size_t>(i)];
            switch (i & 3)
            {
            case 0: sum += scroll->probeSolidPlusY(p, 0, moved); break;
            case 1: sum += scroll->probeSolidMinusY(p, 0, moved); break;
            case 2: sum += scroll->probeSolidPlusX(p, 0, moved); break;
            default: sum += scroll->probeSolidMinusX(p, 0, moved); break;
            }
            moves += moved;
            attrs += scroll->getChipAttr(p);
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(attrs);
    }
    state.counters["moved"] = static_cast<double>(moves) / static_cast<double>(state.iterations());
    state.counters["probes"] = kProbes;
}
BENCHMARK(BM_ProbeFrame)->Unit(benchmark::kMillisecond);
} // namespace
