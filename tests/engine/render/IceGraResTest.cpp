/*
 * Tests, on the null back end, what a device reset does to resources held by the pool. Dynamic
 * textures and buffers made with kIceGraKeepCopy come back as new device objects holding their
 * last bytes, dynamic ones without a copy come back empty, and static ones keep their device
 * object and contents. Render targets are re-created once at their own size. Each test starts the
 * device with startDevice, records commands between beginFrame and endFrame, then reads the null
 * back end's trace, counts and stored bytes.
 */
#include "IceGraTestFixture.h"

#include "engine/render/IceGraRes.h"

namespace
{
using E = IceSGraEng;
using IceGraResTest = IceGraTest;

// Gives bytes that differ from their neighbours and wrap past 255, so a lost or shifted copy shows
// as a mismatch; seed 3 gives 3, 10, 17, 24 and so on.
std::vector<uint8_t> pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> values(size);
    for (size_t i = 0; i < size; ++i)
    {
        values[i] = static_cast<uint8_t>(seed + i * 7);
    }
    return values;
}

// Copies the bytes the null back end holds for a device object, so they can be compared with the
// vector that was written.
std::vector<uint8_t> contents(const IceGraDevObjPtr& object)
{
    const std::span<const uint8_t> bytes = IceGraBackEndNull::bytesOf(object.get());
    return {bytes.begin(), bytes.end()};
}

// A reset asked for by the window and one found by the flip after a device loss both go through the pool.
TEST_F(IceGraResTest, ResetRestoresDynamicTexturesFromTheirKeptCopyAndLeavesStaticOnes)
{
    // The first pass resets through CmdReset and the second through a lost device found by
    // CmdFlip; startDevice runs again for each pass.
    for (bool byFlip : {false, true})
    {
        startDevice();
        E::IceResTexture::SPtr kept(new E::IceResTexture());
        E::IceResTexture::SPtr bare(new E::IceResTexture());
        E::IceResTexture::SPtr fixed(new E::IceResTexture());
        // 32 bytes: 4 × 2 texels of 4 bytes each, written whole into all three textures.
        const std::vector<uint8_t> pixels = pattern(4 * 2 * 4, 3);
        beginFrame();
        // kept is dynamic with a kept copy, bare is dynamic without one, and fixed is static
        // (second argument 0).
        eng().record(E::CmdCreateTex(*kept, 1, 0, 4, 2, kIceGraKeepCopy));
        eng().record(E::CmdCreateTex(*bare, 1, 0, 4, 2, 0));
        eng().record(E::CmdCreateTex(*fixed, 0, 0, 4, 2, 0));
        for (E::IceResTexture* tex : {kept.get(), bare.get(), fixed.get()})
        {
            eng().record(E::CmdWriteTex(*tex, bytes(pixels).get(), 0, 0, 0, 4, 2));
        }
        endFrame();
        const IceGraDevObj* keptBefore = kept->handle()->texture.get();
        const IceGraDevObj* fixedBefore = fixed->handle()->texture.get();
        ASSERT_EQ(contents(kept->handle()->texture), pixels);

        beginFrame();
        if (byFlip)
        {
            null().loseDevice();
            eng().record(E::CmdFlip());
        }
        else
        {
            eng().record(E::CmdReset(800, 600, 1));
        }
        endFrame();
        EXPECT_EQ(null().resetCount(), byFlip ? 2u : 1u);
        EXPECT_NE(kept->handle()->texture.get(), keptBefore); // re-created...
        EXPECT_EQ(contents(kept->handle()->texture), pixels); // ...with its last pixels
        EXPECT_TRUE(bare->handle()->texture);                 // re-created, contents undefined
        EXPECT_EQ(fixed->handle()->texture.get(), fixedBefore);
        EXPECT_EQ(contents(fixed->handle()->texture), pixels);
        // A flip resets at the back buffer's own size.
        EXPECT_EQ(null().backBufferWidth(), byFlip ? IceGraBackEndNull::kDefaultBackBufferWidth : 800u);
    }
}

TEST_F(IceGraResTest, ResetRefillsDynamicBuffersAndKeepsStaticOnes)
{
    startDevice();
    E::IceResVB::SPtr vb(new E::IceResVB());
    E::IceResVB::SPtr staticVb(new E::IceResVB());
    E::IceResIB::SPtr ib(new E::IceResIB());
    const std::vector<E::IceVertexElement> layout = {
        {E::IceVertexElement::kFloat3, E::IceVertexElement::kPosition, 0, "position"},
        {E::IceVertexElement::kFloat2, E::IceVertexElement::kTexCoord, 0, "uv"}};
    // Three vertices of 20 bytes each, a float3 position plus a float2 uv, which fills the
    // buffer's capacity of 3.
    const std::vector<uint8_t> vertices = pattern(20 * 3, 9);
    // 12 bytes for the buffer's six indices.
    const std::vector<uint8_t> indices = pattern(2 * 6, 1);
    beginFrame();
    eng().record(E::CmdCreateVB(*vb, 1, layout, 3, kIceGraKeepCopy));
    eng().record(E::CmdWriteVB(*vb, bytes(vertices).get()));
    eng().record(E::CmdCreateVB(*staticVb, 0, layout, 3, 0));
    eng().record(E::CmdCreateIB(*ib, 1, 0, 6, kIceGraKeepCopy));
    eng().record(E::CmdWriteIB(*ib, bytes(indices).get()));
    endFrame();
    EXPECT_EQ(vb->handle()->stride, 20);
    const IceGraDevObj* staticBuffer = staticVb->handle()->vertexBuffer.get();

    beginFrame();
    eng().record(E::CmdReset(640, 480, 1));
    endFrame();
    EXPECT_EQ(contents(vb->handle()->vertexBuffer), vertices);
    EXPECT_EQ(contents(ib->handle()->indexBuffer), indices);
    EXPECT_TRUE(vb->handle()->declaration);
    EXPECT_EQ(staticVb->handle()->vertexBuffer.get(), staticBuffer);
}

TEST_F(IceGraResTest, RenderTargetIsRecreatedOnceAtItsSize)
{
    startDevice();
    E::IceResRTarget::SPtr target(new E::IceResRTarget());
    beginFrame();
    eng().record(E::CmdCreateRTarget(*target, 0, 512, 512));
    eng().record(E::CmdSetCurrentRTarget(target.get()));
    endFrame();
    EXPECT_EQ(target->colourTexture()->width(), 512);
    EXPECT_EQ(null().targetWidth(), 512u);
    // Counted after the first creation, so the reset must add exactly one more texture: the
    // target's colour texture.
    const uint32_t texturesBefore = null().count(E::CmdCreateTex::kId);
    const IceGraDevObj* surfaceBefore = target->handle()->depthSurface.get();

    beginFrame();
    eng().record(E::CmdReset(1024, 768, 0));
    endFrame();
    // Two creations in all: the first frame's, and the reset's re-creation at the target's 512
    // size rather than the back buffer's 1024.
    EXPECT_EQ(null().count(E::CmdCreateRTarget::kId), 2u);
    EXPECT_EQ(null().count(E::CmdCreateTex::kId), texturesBefore + 1);
    const E::IceHandleTexture& colour = *target->handle()->colourTexture;
    EXPECT_TRUE(colour.texture);
    EXPECT_EQ(colour.width, 512);
    EXPECT_EQ(colour.flags, kIceGraRenderTarget);
    EXPECT_TRUE(target->handle()->colourSurface);
    EXPECT_NE(target->handle()->depthSurface.get(), surfaceBefore);
    // The null device has no full-screen modes: the reset stays windowed at the size asked for.
    EXPECT_EQ(null().windowed(), 1);
    EXPECT_EQ(null().backBufferWidth(), 1024u);
}

TEST_F(IceGraResTest, DroppingARenderTargetDeletesTargetAndColourTexture)
{
    startDevice();
    E::IceResRTarget::SPtr target(new E::IceResRTarget());
    // Serials are read while the resource lives, so they can be matched with the deletes in the
    // trace after it is gone; the handle shares the target's serial.
    const int32_t targetSerial = target->serial();
    const int32_t textureSerial = target->colourTexture()->serial();
    EXPECT_EQ(target->handle()->serial(), targetSerial);
    beginFrame();
    eng().record(E::CmdCreateRTarget(*target, 0, 64, 64));
    // Dropped before the frame ends, so its deletes are recorded in the same frame, after the
    // create.
    target.reset();
    endFrame();
    EXPECT_EQ(tracedIds(), (std::vector<int32_t>{27, 19, 29, 21}));
    // Trace entries 2 and 3 belong to the target and then to its colour texture, in that order.
    EXPECT_EQ(null().trace()[2].serial, targetSerial);
    EXPECT_EQ(null().trace()[3].serial, textureSerial);
}

TEST_F(IceGraResTest, TextureDroppedInTheFrameItIsDrawnStillDrawsThenGoes)
{
    startDevice();
    E::IceResTexture::SPtr tex(new E::IceResTexture());
    IceWeakLink<E::IceHandleTexture> handle(tex->handle());
    beginFrame();
    eng().record(E::CmdCreateTex(*tex, 0, 0, 2, 2, 0));
    eng().record(E::CmdSetCurrentTex(*tex));
    eng().record(E::CmdDraw(kIceGraTriangleList, 0, 2));
    // Dropped after the draw is recorded but before the frame runs; the frame still binds it and
    // only then deletes it.
    tex.reset();
    endFrame();
    EXPECT_EQ(tracedIds(), (std::vector<int32_t>{19, 22, 17, 21}));
    EXPECT_EQ(null().trace()[1].i[1], 1); // the texture existed at the bind
    EXPECT_EQ(handle.get(), nullptr);
}
} // namespace
