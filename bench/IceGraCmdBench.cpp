// One frame of sprite-sized draw sequences recorded and executed on the null back end: what the command
// stream costs per frame, and how much of the 1 MiB buffer such a frame fills.

#include "engine/core/IceSResPool.h"
#include "engine/render/IceGraCmd.h"
#include "engine/render/IceSGraEng.h"
#include "engine/render/backend/null/IceGraBackEndNull.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
using E = IceSGraEng;

// A sprite: two triangles of position, uv, mod and add colour.
constexpr int32_t kSpriteVertices = 6;
const std::vector<E::IceVertexElement> kLayout = {
    {E::IceVertexElement::kFloat3, E::IceVertexElement::kPosition, 0, "position"},
    {E::IceVertexElement::kFloat2, E::IceVertexElement::kTexCoord, 0, "uv"},
    {E::IceVertexElement::kFloat4, E::IceVertexElement::kColor, 0, "modColor"},
    {E::IceVertexElement::kFloat4, E::IceVertexElement::kColor, 1, "addColor"},
};

void BM_SpriteFrame(benchmark::State& state)
{
    const int sprites = static_cast<int>(state.range(0));
    // The resource pool is created before the graphics engine and destroyed after it, at the end.
    IceSResPool::create();
    auto backEnd = std::make_unique<IceGraBackEndNull>();
    // Tracing is off so that the timed loop measures recording and execution rather than trace
    // output.
    backEnd->setTracing(false);
    IceSGraEng::create(std::move(backEnd));
    IceSGraEng& eng = *IceSGraEng::instance();
    {
        // The resources live in this block, so their pointers are released before
        // IceSGraEng::destroy runs below.
        E::IceResVB::SPtr vb(new E::IceResVB());
        E::IceResShader::SPtr shader(new E::IceResShader());
        E::IceResTexture::SPtr tex(new E::IceResTexture());
        // One sprite's vertex bytes are the layout's stride times the six vertices of its two
        // triangles.
        const uint32_t spriteBytes = E::IceVertexElement::stride(kLayout) * kSpriteVertices;
        // The creation commands run through one record, hand-off and execute before timing starts,
        // so every timed frame only uses resources that already exist.
        eng.resetRecordBuffer();
        eng.record(E::CmdInit());
        eng.record(E::CmdCreateVB(*vb, 1, kLayout, 1020, kIceGraKeepCopy));
        eng.record(E::CmdCreateShader(*shader, "vs", "vs_2_0", "ps", "ps_2_0", kLayout));
        eng.record(E::CmdCreateTex(*tex, 0, 0, 64, 64, 0));
        eng.handOff();
        eng.executeCommands();

        uint32_t records = 0;
        uint32_t bytes = 0;
        for (auto _ : state)
        {
            eng.resetRecordBuffer();
            // The count is reset each pass, so the counter reports only the last frame. With 2000
            // sprites it is 2 + 5 × 2000 + 2 = 10004 if each record call adds one.
            records = 0;
            records += eng.record(E::CmdBeginScene());
            records += eng.record(E::CmdSetCurrentShader(*shader));
            for (int i = 0; i < sprites; ++i)
            {
                // A fresh zero-filled buffer per sprite keeps the allocation of vertex data inside
                // the measured frame.
                IceSharedBuffer::SPtr vertices(new IceSharedBuffer(spriteBytes));
                std::memset(vertices->data(), 0, spriteBytes);
                records += eng.record(E::CmdSetCurrentTex(*tex));
                records += eng.record(E::CmdSetBlendMode(1));
                records += eng.record(E::CmdWriteVB(*vb, vertices.get()));
                records += eng.record(E::CmdSetCurrentVB(*vb));
                records += eng.record(E::CmdDraw(kIceGraTriangleList, 0, 2));
            }
            records += eng.record(E::CmdEndScene());
            records += eng.record(E::CmdFlip());
            // The write position is read before handOff, giving the size this frame took in the
            // buffer.
            bytes = eng.recordBuffer()->writePos();
            eng.handOff();
            eng.executeCommands();
        }
        state.counters["records"] = records;
        state.counters["bytes"] = bytes;
        // The last frame's bytes as a percentage of kCmdBufferCapacity.
        state.counters["budget_used_%"] = 100.0 * bytes / E::kCmdBufferCapacity;
        state.counters["dropped"] = eng.droppedRecords();
    }
    IceSGraEng::destroy();
    IceSResPool::destroy();
}
// The benchmark runs one argument of 2000 sprites per frame and reports in microseconds.
BENCHMARK(BM_SpriteFrame)->Arg(2000)->Unit(benchmark::kMicrosecond);
} // namespace
