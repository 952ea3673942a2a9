// The stages a loader puts a compressed data file through, on a sprite set whose file expands to a little
// over 4 MiB (a 1024 × 1024 colour texture, a few sequences and a mesh set): the read on a worker thread
// (from the page cache after the first pass), the descramble in place, the inflate, and the whole load as the
// sprite-set loader runs it, parse and texture hand-off included.
//
// BM_LoadVsZlib is the figure to compare run to run: each of its iterations runs zlib's own inflate of the
// same compressed body into a buffer kept from the last pass, then the whole load, and its counter "vs_zlib"
// is the inflate's processor time over the load's (1.0 would mean the load costs no more than the inflate
// inside it). The two alternate so that a busy machine slows both alike.

#include "engine/core/IceNameHash.h"
#include "engine/core/IceSharedBuffer.h"
#include "engine/platform/IceFile.h"
#include "engine/platform/IceResUpdater.h"
#include "engine/platform/IceSStorageEng.h"
#include "engine/platform/IceScrambler.h"
#include "engine/world/IceResObjSeq.h"
#include "tests/support/IceTempFolder.h"
#include "tools/datagen/lib/IceDataGen.h"
#include "tools/datagen/lib/ObjSeqWriter.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include <time.h>

namespace
{
constexpr uint32_t kSide = 1024;
constexpr const char* kName = "Bench.osb";
constexpr IceResUpdaterLoad::Kind kKind = IceResUpdaterLoad::kKindSpriteSet;
// The u32 expanded size in front of the zlib stream.
constexpr uint32_t kSizeFieldBytes = 4;

// Texture-like texels: smooth gradients with a quarter of the bytes noise, so the texels compress about as
// much as real pixel data does rather than to nothing.
std::vector<uint32_t> makeTexels()
{
    std::vector<uint32_t> texels(size_t{kSide} * kSide);
    uint32_t state = 0x12345678u;
    for (uint32_t i = 0; i < texels.size(); ++i)
    {
        state = state * 1664525u + 1013904223u;
        const uint32_t shade = (i + (i >> 10)) & 0xFFu;
        texels[i] = (state & 0xFF000000u) | shade << 16 | ((i >> 12) & 0xFFu) << 8 | (shade ^ 0x5Au);
    }
    return texels;
}

// A dozen sequences of six nodes with a mesh track and three value tracks each: a data block of some tens of
// kilobytes, as a character's sprite set has.
datagen::ObjSeqDesc makeSpriteSet()
{
    datagen::ObjSeqDesc desc;
    desc.width = kSide;
    desc.height = kSide;
    desc.colour = makeTexels();
    desc.meshes = {datagen::objSeqQuad(32, 32), datagen::objSeqQuad(16, 16)};
    desc.hitDirectory.resize(2);
    desc.hitDirectory[1].body = {{0, 0, 16, 16, 0x10}};
    for (int s = 0; s < 12; ++s)
    {
        datagen::ObjSeqSequenceDesc seq;
        const std::string seqName = "Seq" + std::to_string(s);
        seq.hash = IceNameHash(seqName.c_str());
        seq.length = 60.0f;
        for (int n = 0; n < 6; ++n)
        {
            datagen::ObjSeqNodeDesc node;
            const std::string nodeName = "Node" + std::to_string(n);
            node.hash = IceNameHash(nodeName.c_str());
            datagen::ObjSeqTrackDesc mesh;
            mesh.keys = {{0.0f, 0, 0.0f, 0}, {30.0f, 0, 0.0f, 1}, {60.0f, 0, 0.0f, 1}};
            node.tracks.push_back(mesh);
            for (uint32_t slot : {7u, 8u, 6u})
            {
                datagen::ObjSeqTrackDesc track;
                track.slot = slot;
                track.loopMode = 1;
                track.keys = {{0.0f, 2, 0.0f}, {20.0f, 2, 4.0f}, {40.0f, 1, -4.0f}, {60.0f, 1, 0.0f}};
                node.tracks.push_back(track);
            }
            seq.nodes.push_back(node);
        }
        desc.sequences.push_back(seq);
    }
    return desc;
}

// One data folder with the file in it, made once for all benchmarks.
class Fixture
{
public:
    Fixture()
    {
        IceFile::setBasePaths(mFolder.path(), mFolder.path());
        IceSStorageEng::create();
        const std::vector<uint8_t> plain = datagen::writeObjSeq(makeSpriteSet());
        mPlainSize = static_cast<uint32_t>(plain.size());
        if (plain.empty() ||
            !IceDataGen::writeDataFile(mFolder.path(), kName, plain, IceDataGen::Body::Deflated))
        {
            std::abort();
        }
        mScrambled = read();
        mDescrambled = new IceSharedBuffer(mScrambled->size());
        std::copy_n(mScrambled->data(), mScrambled->size(), mDescrambled->data());
        IceScrambler::descrambleData(kKind.key,
                                     std::span<uint8_t>(mDescrambled->data(), mDescrambled->size()));
        mZlibOut.assign(mPlainSize, 0);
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

    // zlib alone on the descrambled stream, into the same buffer every time; false when it does not come
    // out whole.
    bool zlibInflate()
    {
        z_stream stream{};
        if (inflateInit(&stream) != Z_OK)
        {
            return false;
        }
        stream.next_in = mDescrambled->data() + kSizeFieldBytes;
        stream.avail_in = mDescrambled->size() - kSizeFieldBytes;
        stream.next_out = mZlibOut.data();
        stream.avail_out = static_cast<uInt>(mZlibOut.size());
        const bool whole = inflate(&stream, Z_FINISH) == Z_STREAM_END && stream.avail_out == 0;
        inflateEnd(&stream);
        return whole;
    }

    IceSharedBuffer& scrambled() { return *mScrambled; }
    const IceSharedBuffer& descrambled() const { return *mDescrambled; }
    uint32_t plainSize() const { return mPlainSize; }

private:
    IceTempFolder mFolder;
    IceSharedBuffer::SPtr mScrambled;
    IceSharedBuffer::SPtr mDescrambled;
    std::vector<uint8_t> mZlibOut;
    uint32_t mPlainSize = 0;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// The whole load as the game's synchronous loads run it; false when the file is refused.
bool loadSpriteSet()
{
    const IceResUpdaterLoadOSB::SPtr loader(new IceResUpdaterLoadOSB(kName, false));
    const IceResObjSeq* res = loader->resObjSeq();
    return loader->failed() == 0 && res != nullptr && res->texture();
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

void BM_ZlibInflate(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state)
    {
        if (!f.zlibInflate())
        {
            state.SkipWithError("the body does not inflate");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * int64_t{f.plainSize()});
    state.counters["ratio"] = static_cast<double>(f.plainSize()) / f.descrambled().size();
}
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);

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
    state.SetBytesProcessed(state.iterations() * int64_t{fixture().plainSize()});
}
BENCHMARK(BM_Inflate)->Unit(benchmark::kMillisecond);

void BM_LoadSpriteSet(benchmark::State& state)
{
    fixture();
    for (auto _ : state)
    {
        if (!loadSpriteSet())
        {
            state.SkipWithError("the sprite set does not load");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * int64_t{fixture().plainSize()});
}
BENCHMARK(BM_LoadSpriteSet)->Unit(benchmark::kMillisecond)->UseRealTime();

// Processor time of the whole process, the load's worker thread included: on a shared machine the wall
// clock mostly measures the other processes.
double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_LoadVsZlib(benchmark::State& state)
{
    Fixture& f = fixture();
    double zlibTotal = 0.0;
    double loadTotal = 0.0;
    for (auto _ : state)
    {
        const double start = processSeconds();
        const bool inflated = f.zlibInflate();
        const double middle = processSeconds();
        const bool loaded = loadSpriteSet();
        const double end = processSeconds();
        if (!inflated || !loaded)
        {
            state.SkipWithError("the sprite set does not load");
            break;
        }
        zlibTotal += middle - start;
        loadTotal += end - middle;
        state.SetIterationTime(end - middle);
    }
    const double iterations = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["zlib_ms"] = zlibTotal * 1e3 / iterations;
    state.counters["load_ms"] = loadTotal * 1e3 / iterations;
    state.counters["vs_zlib"] = loadTotal > 0.0 ? zlibTotal / loadTotal : 0.0;
}
BENCHMARK(BM_LoadVsZlib)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
} // namespace
