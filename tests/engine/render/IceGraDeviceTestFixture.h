#pragma once

#include "engine/core/IceSResPool.h"
#include "engine/core/IceSharedBuffer.h"
#include "engine/render/IceGraCmd.h"
#include "engine/render/IceSGraEng.h"
#include "engine/render/backend/IceGraBackEndDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

/// A resource pool and a graphics engine whose back end drives a device the test chooses. Frames are run
/// one command list at a time; every test ends by checking that no frame ran out of room.
class IceGraDeviceTest : public ::testing::Test
{
protected:
    using E = IceSGraEng;

    void TearDown() override { stop(); }

    IceGraBackEndDevice& start(std::unique_ptr<IceGraDevice> device)
    {
        IceSResPool::create();
        auto backEnd = std::make_unique<IceGraBackEndDevice>(std::move(device));
        mBackEnd = backEnd.get();
        IceSGraEng::create(std::move(backEnd));
        return *mBackEnd;
    }
    /// Drops the engine, its device with it, then the pool.
    void stop()
    {
        if (IceSGraEng::instance() != nullptr)
        {
            EXPECT_EQ(eng().droppedForRoom(), 0u);
        }
        IceSGraEng::destroy();
        IceSResPool::destroy();
        mBackEnd = nullptr;
    }

    static IceSGraEng& eng() { return *IceSGraEng::instance(); }
    IceGraBackEndDevice& backEnd() { return *mBackEnd; }

    void beginFrame() { eng().resetRecordBuffer(); }
    void endFrame()
    {
        eng().handOff();
        EXPECT_FALSE(eng().executeCommands());
    }
    /// Records the commands into a frame of their own and executes it.
    template <class... C> void frame(const C&... cmds)
    {
        beginFrame();
        (eng().record(cmds), ...);
        endFrame();
    }

    static IceSharedBuffer::SPtr bytes(const void* data, size_t size)
    {
        IceSharedBuffer::SPtr buffer(new IceSharedBuffer(static_cast<uint32_t>(size)));
        if (size != 0)
        {
            std::memcpy(buffer->data(), data, size);
        }
        return buffer;
    }
    template <class T> static IceSharedBuffer::SPtr bytes(const std::vector<T>& values)
    {
        return bytes(values.data(), values.size() * sizeof(T));
    }

    IceGraBackEndDevice* mBackEnd = nullptr;
};
