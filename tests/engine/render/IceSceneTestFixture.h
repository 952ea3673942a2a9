#pragma once

#include "IceGraTestFixture.h"

#include "engine/core/IceFrameClock.h"
#include "engine/render/IceMeshSet.h"
#include "engine/render/IceSceneGraph.h"

#include <cstring>
#include <string>
#include <vector>

/// A renderer that only writes what it is asked into a shared log ("2+" begin, "2*" draw, "2-" end), and
/// records a CmdDraw per object it draws so its place in a command trace shows.
class IceLogRenderer : public IceSceneGraph::IceSORenderer
{
public:
    IceLogRenderer(int32_t index, std::vector<std::string>& log) : IceSORenderer(index), mLog(log) {}

    void beginPass(IceSceneGraph::IceSOPass& /*pass*/) override { note("+"); }
    void drawObject(IceSceneGraph::IceSOPass* /*pass*/, IceSceneGraph::IceSO& /*object*/) override
    {
        note("*");
        IceSceneGraph::record(IceSGraEng::CmdDraw(kIceGraTriangleList, 0, getRendererIndex()));
    }
    void endPass(IceSceneGraph::IceSOPass& /*pass*/) override { note("-"); }

private:
    void note(const char* what) { mLog.push_back(std::to_string(getRendererIndex()) + what); }

    std::vector<std::string>& mLog;
};

/// A scene object of any renderer index and pass mask.
class IceTestSO : public IceSceneGraph::IceSO
{
public:
    IceTestSO(int32_t index, uint32_t mask)
    {
        setRendererIndex(index);
        setPassMask(mask);
    }
};

/// The graphics fixture with the frame clock past frame 0 (so per-frame caches start stale), and the
/// vertex bytes of every buffer write kept in order of execution.
class IceSceneTest : public IceGraTest
{
protected:
    void SetUp() override
    {
        IceFrameClock::get().reset();
        IceFrameClock::get().setFrameCounter(1);
        sWrites.clear();
        IceGraBackEndNull::HandlerTable table = IceGraBackEndNull::handlerTable();
        table[IceSGraEng::CmdWriteVB::kId] = &keepWrite;
        start(std::make_unique<IceGraBackEndNull>(table));
        startDevice();
        beginFrame();
    }
    void TearDown() override
    {
        IceGraTest::TearDown();
        IceFrameClock::get().reset();
    }

    /// Runs the frame recorded so far and starts the next one; the trace then holds this frame only.
    void runFrame()
    {
        null().clearTrace();
        sWrites.clear();
        endFrame();
        IceFrameClock::get().setFrameCounter(IceFrameClock::get().getFrameCounter() + 1);
        beginFrame();
    }

    std::vector<int32_t> traceOf(int32_t id) const
    {
        std::vector<int32_t> at;
        const auto& trace = mNull->trace();
        for (size_t k = 0; k < trace.size(); ++k)
        {
            if (trace[k].id == id)
            {
                at.push_back(static_cast<int32_t>(k));
            }
        }
        return at;
    }
    /// Triangle counts of the frame's draws, in order.
    std::vector<int32_t> drawSizes() const
    {
        std::vector<int32_t> sizes;
        for (const IceGraBackEndNull::TraceEntry& e : mNull->trace())
        {
            if (e.id == IceSGraEng::CmdDraw::kId)
            {
                sizes.push_back(e.i[2]);
            }
        }
        return sizes;
    }
    /// Values of one command kind's first int field, in order (blend modes, sampler values, …).
    std::vector<int32_t> firstInts(int32_t id) const
    {
        std::vector<int32_t> values;
        for (const IceGraBackEndNull::TraceEntry& e : mNull->trace())
        {
            if (e.id == id)
            {
                values.push_back(e.i[0]);
            }
        }
        return values;
    }

    /// A one-mesh block from plain or coloured vertices and indices.
    static IceSharedBuffer::SPtr meshBlock(uint32_t format, const std::vector<IceMeshSet::Vertex>& vertices,
                                           const std::vector<uint16_t>& indices)
    {
        IceSharedBuffer::SPtr block = IceMeshSet::create(format, static_cast<uint32_t>(vertices.size()),
                                                         static_cast<uint32_t>(indices.size()));
        for (uint32_t n = 0; n < vertices.size(); ++n)
        {
            IceMeshSet::writeVertex(*block, n, vertices[n]);
        }
        for (uint32_t k = 0; k < indices.size(); ++k)
        {
            IceMeshSet::writeIndex(*block, k, indices[k]);
        }
        return block;
    }
    /// A block of `triangles` copies of one small triangle.
    static IceSharedBuffer::SPtr triangles(uint32_t triangles)
    {
        const std::vector<IceMeshSet::Vertex> v = {
            {0, 0, 0, 0, 0, 1, 1, 1, 1}, {0, 1, 0, 0, 1, 1, 1, 1, 1}, {1, 1, 0, 1, 1, 1, 1, 1, 1}};
        std::vector<uint16_t> indices;
        for (uint32_t t = 0; t < triangles; ++t)
        {
            indices.insert(indices.end(), {0, 1, 2});
        }
        return meshBlock(IceMeshSet::kFormatPlain, v, indices);
    }

    /// Floats of every executed vertex write, one list per write.
    static inline std::vector<std::vector<float>> sWrites;

private:
    static void keepWrite(IceSGraEng::IceBackEnd& backEnd, IceGraCmd::Cmd& cmd)
    {
        const auto& write = static_cast<IceSGraEng::CmdWriteVB&>(cmd);
        std::vector<float>& floats = sWrites.emplace_back();
        if (write.bytes)
        {
            floats.resize(write.bytes->size() / sizeof(float));
            std::memcpy(floats.data(), write.bytes->data(), floats.size() * sizeof(float));
        }
        IceGraBackEndNull::handlerTable()[IceSGraEng::CmdWriteVB::kId](backEnd, cmd);
    }
};
