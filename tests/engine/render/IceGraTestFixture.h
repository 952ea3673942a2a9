#pragma once

#include "engine/core/IceSResPool.h"
#include "engine/render/IceGraCmd.h"
#include "engine/render/IceSGraEng.h"
#include "engine/render/backend/null/IceGraBackEndNull.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

/// A resource pool and a graphics engine on the null back end. Every test ends by checking that no record
/// was dropped for want of room beyond those it expects, so a full buffer never passes unnoticed. Records
/// made after the last frame (the deletes of resources a test body leaves behind) are dropped too, as in
/// the program, and not checked.
class IceGraTest : public ::testing::Test
{
protected:
    void SetUp() override { start(std::make_unique<IceGraBackEndNull>()); }
    void TearDown() override
    {
        if (IceSGraEng::instance() != nullptr)
        {
            EXPECT_EQ(eng().droppedForRoom(), mExpectedDrops);
        }
        IceSGraEng::destroy();
        IceSResPool::destroy();
    }

    void start(std::unique_ptr<IceGraBackEndNull> backEnd)
    {
        IceSGraEng::destroy();
        IceSResPool::create();
        mNull = backEnd.get();
        IceSGraEng::create(std::move(backEnd));
    }

    static IceSGraEng& eng() { return *IceSGraEng::instance(); }
    IceGraBackEndNull& null() { return *mNull; }

    void beginFrame() { eng().resetRecordBuffer(); }
    void endFrame()
    {
        eng().handOff();
        EXPECT_FALSE(eng().executeCommands());
    }
    /// A first frame that creates the device.
    void startDevice()
    {
        beginFrame();
        eng().record(IceSGraEng::CmdInit());
        endFrame();
        null().clearTrace();
    }

    std::vector<int32_t> tracedIds() const
    {
        std::vector<int32_t> ids;
        for (const IceGraBackEndNull::TraceEntry& entry : mNull->trace())
        {
            ids.push_back(entry.id);
        }
        return ids;
    }

    static IceSharedBuffer::SPtr bytes(const std::vector<uint8_t>& values)
    {
        IceSharedBuffer::SPtr buffer(new IceSharedBuffer(static_cast<uint32_t>(values.size())));
        if (!values.empty())
        {
            std::memcpy(buffer->data(), values.data(), values.size());
        }
        return buffer;
    }

    IceGraBackEndNull* mNull = nullptr;
    uint32_t mExpectedDrops = 0;
};
