// The stages a loader puts a compressed data file through, on a sprite set whose body expands to 4 MiB:
// the read on a worker thread (from the page cache after the first pass), the descramble in place, the
// inflate, and the three together as a loader runs them. Each reports its throughput in bytes per second of
// the bytes it handles: the file for read and descramble, the expanded body for inflate and the whole load.

#include "engine/core/IceSharedBuffer.h"
#include "engine/platform/IceFile.h"
#include "engine/platform/IceResUpdater.h"
#include "engine/platform/IceSStorageEng.h"
#include "engine/platform/IceScrambler.h"
#include "tests/support/IceTempFolder.h"
#include "tools/datagen/lib/IceDataGen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <span>
#include <vector>

namespace
{
constexpr uint32_t kPlainSize = 4u << 20;
constexpr const char* kName = "Bench.osb";
constexpr IceResUpdaterLoad::Kind kKind = IceResUpdaterLoad::kKindSpriteSet;

// Texture-like bytes: smooth gradients with a quarter of the bytes noise, so the body compresses about as
// much as real pixel data does rather than to nothing.
std::vector<uint8_t> makePlain()
{
    std::vector<uint8_t> plain(kPlainSize);
    uint32_t state = 0x12345678u;
    for (uint32_t i = 0; i < kPlainSize; ++i)
    {
        state = state * 1664525u + 1013904223u;
        plain[i] =
            (i & 3) == 3 ? static_cast<uint8_t>(state >> 24) : static_cast<uint8_t>((i >> 2) + (i >> 12));
    }
    return plain;
}

// One data folder with the file in it, made once for all benchmarks.
class Fixture
{
public:
    Fixture()
    {
        IceFile::setBasePaths(mFolder.path(), mFolder.path());
        IceSStorageEng::create();
        const std::vector<uint8_t> plain = makePlain();
        if (!IceDataGen::writeDataFile(mFolder.path(), kName, plain, IceDataGen::Body::Deflated))
        {
            std::abort();
        }
        mScrambled = read();
        mDescrambled = new IceSharedBuffer(mScrambled->size());
        std::copy_n(mScrambled->data(), mScrambled->size(), mDescrambled->data());
        IceScrambler::descrambleData(kKind.key,
                                     std::span<uint8_t>(mDescrambled->data(), mDescrambled->size()));
    }

    static IceSharedBuffer::SPtr read()
    {
        IceSStorageEng::IceReader::SPtr reader =
            IceSStorageEng::instance()->requestRead(IceFile::kAreaData, kName);
        reader->waitDone();
        if (reader->isError())
        {
            std::abort();
        }
        return reader->data();
    }

    IceSharedBuffer& scrambled() { return *mScrambled; }
    const IceSharedBuffer& descrambled() const { return *mDescrambled; }

private:
    IceTempFolder mFolder;
    IceSharedBuffer::SPtr mScrambled;
    IceSharedBuffer::SPtr mDescrambled;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_Read(benchmark::State& state)
{
    const int64_t fileSize = fixture().scrambled().size();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Fixture::read());
    }
    state.SetBytesProcessed(state.iterations() * fileSize);
}
BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Descramble(benchmark::State& state)
{
    IceSharedBuffer& bytes = fixture().scrambled();
    for (auto _ : state)
    {
        // In place, as the loader does; the content turns to noise after the first pass, at the same cost.
        IceScrambler::descrambleData(kKind.key, std::span<uint8_t>(bytes.data(), bytes.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_Descramble)->Unit(benchmark::kMillisecond);

void BM_Inflate(benchmark::State& state)
{
    const IceSharedBuffer& body = fixture().descrambled();
    for (auto _ : state)
    {
        IceSharedBuffer::SPtr plain;
        if (!IceSharedBuffer::createInflated(plain, body.data(), body.size()))
        {
            state.SkipWithError("the body does not inflate");
            break;
        }
        benchmark::DoNotOptimize(plain);
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kPlainSize});
    state.counters["ratio"] = static_cast<double>(kPlainSize) / body.size();
}
BENCHMARK(BM_Inflate)->Unit(benchmark::kMillisecond);

void BM_WholeLoad(benchmark::State& state)
{
    fixture();
    for (auto _ : state)
    {
        IceSharedBuffer::SPtr plain = IceResUpdaterLoad::decode(kKind, Fixture::read());
        if (!plain)
        {
            state.SkipWithError("the file does not decode");
            break;
        }
        benchmark::DoNotOptimize(plain);
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kPlainSize});
}
BENCHMARK(BM_WholeLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
