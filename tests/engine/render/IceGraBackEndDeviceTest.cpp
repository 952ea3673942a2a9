/*
 * Tests the graphics back end that turns recorded engine commands into device calls. Its static
 * helpers are checked against tables of inputs; then command sequences run through a recording
 * fake device, whose call log, constant registers, object bytes and injected failures are compared
 * after each frame. The fixture starts the engine with the fake, init() creates the device and
 * clears the log, and each later frame() runs its commands in order, so expectations cover only
 * calls made since the last clear. The tests pin down skipped repeat binds, table lookups that
 * ignore out-of-range values, clipped writes, behaviour after failed creations, and how resets and
 * lost devices rebuild objects from their kept copies.
 */
#include "IceGraDeviceTestFixture.h"

#include "engine/render/IceGraRes.h"
#include "tests/support/FakeGraDevice.h"

#include <gmock/gmock.h>

namespace
{
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using B = IceGraBackEndDevice;
using E = IceSGraEng;
using D = IceGraDevice;
using Elements = std::vector<IceSGraEng::IceVertexElement>;

// A 20-byte vertex: three position floats then two texture-coordinate floats, which is why stream
// sources are set with stride 20.
const Elements kPositionUV = {
    {IceSGraEng::IceVertexElement::kFloat3, IceSGraEng::IceVertexElement::kPosition, 0, "position"},
    {IceSGraEng::IceVertexElement::kFloat2, IceSGraEng::IceVertexElement::kTexCoord, 0, "uv"}};

// ---- the tables and the arithmetic ----

TEST(IceGraBackEndDevice, ScissorRectangleFollowsTheTargetCentreAndItsOddEdges)
{
    // One case: a target size, a rectangle in coordinates centred on the target, and the pixel
    // rectangle expected.
    struct Case
    {
        const char* what;
        uint32_t width, height;
        float x, y, w, h;
        B::ScissorRect expected;
    };
    // In 640 × 480 the centre is (320, 240) and y grows upward, so x −10, y −100, w 20, h 50 gives
    // left 320 − 10 = 310, right 330, top 240 − (−100 + 50) = 290 and bottom 240 + 100 = 340; odd
    // sizes shift an edge by one as listed, and everything is clamped to the target.
    const Case cases[] = {
        {"whole even target", 640, 480, -320, -240, 640, 480, {0, 0, 640, 480}},
        {"left half from the left edge", 640, 480, -320, -240, 320, 480, {0, 0, 320, 480}},
        {"odd width moves the left edge right", 641, 480, -320.5f, -240, 100, 480, {1, 0, 101, 480}},
        {"even height, a band above the centre", 640, 480, -10, -100, 20, 50, {310, 290, 330, 340}},
        {"odd height moves the bottom edge down", 640, 481, -10, -100, 20, 50, {310, 290, 330, 341}},
        {"beyond every edge is limited to the target", 64, 32, -100, -100, 300, 300, {0, 0, 64, 32}},
        {"sizes beyond any integer stay inside the target",
         64,
         32,
         -1e30f,
         -1e30f,
         3e30f,
         3e30f,
         {0, 0, 64, 32}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const B::ScissorRect r = B::scissorRect(c.width, c.height, c.x, c.y, c.w, c.h);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
}

// Modes wider than 1920 are rejected; of the rest the largest area wins, the earlier one on a tie,
// and the call returns false when none is left.
TEST(IceGraBackEndDevice, FullScreenModeIsTheLargestAtMost1920WideFirstOnATie)
{
    D::Mode chosen;
    // An empty list and a list where every mode is too wide both fail.
    EXPECT_FALSE(B::chooseFullScreenMode({}, chosen));
    EXPECT_FALSE(B::chooseFullScreenMode({{2560, 1440}, {3840, 2160}}, chosen));

    ASSERT_TRUE(B::chooseFullScreenMode({{1280, 720}, {2560, 1440}, {1920, 1080}, {1024, 768}}, chosen));
    EXPECT_EQ(chosen.width, 1920u);
    EXPECT_EQ(chosen.height, 1080u);

    // 1600 × 1200 and 1920 × 1000 have the same area.
    ASSERT_TRUE(B::chooseFullScreenMode({{1600, 1200}, {1920, 1000}}, chosen));
    EXPECT_EQ(chosen.width, 1600u);
}

// Each channel is multiplied by 255, truncated and cut to its low byte, then packed as alpha, red,
// green, blue from high to low: 1, 0.5, 0.25, 1 gives FF, FF, 7F, 3F.
TEST(IceGraBackEndDevice, ClearColourPacksTruncatedChannelsLowBitsOnly)
{
    EXPECT_EQ(B::packClearColour(1.0f, 0.5f, 0.25f, 1.0f), 0xFFFF7F3Fu);
    EXPECT_EQ(B::packClearColour(0, 0, 0, 0), 0u);
    // 1.5 × 255 = 382 keeps its low byte 0x7E; −0.5 × 255 truncates to −127, low byte 0x81.
    EXPECT_EQ(B::packClearColour(1.5f, -0.5f, 0, 1), 0xFF7E8100u);
}

// Points take one index each, lines two and triangle lists three, with leftovers dropped (7 gives
// 2); strips give n − 2 (6 gives 4), and 0 for the one- and zero-index cases instead of wrapping;
// unknown type 7 gives 0.
TEST(IceGraBackEndDevice, IndexedDrawsCountTheirPrimitivesAndStripsOfTooFewMakeNone)
{
    EXPECT_EQ(B::indexedPrimitiveCount(kIceGraPointList, 5), 5u);
    EXPECT_EQ(B::indexedPrimitiveCount(kIceGraLineList, 5), 2u);
    EXPECT_EQ(B::indexedPrimitiveCount(kIceGraTriangleList, 7), 2u);
    EXPECT_EQ(B::indexedPrimitiveCount(kIceGraTriangleStrip, 6), 4u);
    EXPECT_EQ(B::indexedPrimitiveCount(kIceGraTriangleStrip, 1), 0u);
    EXPECT_EQ(B::indexedPrimitiveCount(kIceGraTriangleStrip, 0), 0u);
    EXPECT_EQ(B::indexedPrimitiveCount(7, 30), 0u);
}

// ---- call sequences on the recording device ----

class IceGraBackEndDeviceTest : public IceGraDeviceTest
{
protected:
    // Keeps a raw pointer to the fake before ownership moves into the engine, so tests can script
    // and read it while the engine runs.
    void SetUp() override
    {
        auto fake = std::make_unique<FakeGraDevice>();
        mFake = fake.get();
        start(std::move(fake));
    }
    /// The device made, then its calls forgotten.
    void init()
    {
        // ASSERT in a helper returns only from init, so the calling test goes on even if it fails.
        frame(E::CmdInit());
        ASSERT_TRUE(backEnd().hasDevice());
        fake().calls.clear();
    }
    FakeGraDevice& fake() { return *mFake; }

    FakeGraDevice* mFake = nullptr;
};

// Creation takes the fake's 640 × 480 window for the viewport, and each beginScene turns depth
// testing off, scissoring on, and an alpha test that passes only alpha above 0.
TEST_F(IceGraBackEndDeviceTest, CreationTakesTheWindowSizeAndEveryFrameSetsItsRenderStates)
{
    frame(E::CmdInit(), E::CmdBeginScene(), E::CmdEndScene(), E::CmdFlip());
    EXPECT_THAT(fake().calls,
                ElementsAre("createDevice", "getBackBuffer", "getDepthStencilSurface",
                            "setViewport 0 0 640 480", "beginScene", "setRenderState ZEnable 0",
                            "setRenderState ScissorTestEnable 1", "setRenderState AlphaTestEnable 1",
                            "setRenderState AlphaFunc " + std::to_string(D::kCmpGreater),
                            "setRenderState AlphaRef 0", "endScene", "present"));
    EXPECT_EQ(backEnd().backBufferWidth(), 640u);
    EXPECT_EQ(backEnd().targetHeight(), 480u);
    EXPECT_EQ(backEnd().windowed(), 1);
}

TEST_F(IceGraBackEndDeviceTest, WithoutADeviceNothingReachesItAndHandlesStayEmpty)
{
    // Once createDevice fails, nothing after it reaches the fake, neither creations, writes,
    // binds, draws, clears nor reset, and every handle stays empty.
    fake().failing = {"createDevice"};
    E::IceResTexture::SPtr tex(new E::IceResTexture());
    E::IceResVB::SPtr vb(new E::IceResVB());
    E::IceResShader::SPtr shader(new E::IceResShader());
    E::IceResRTarget::SPtr target(new E::IceResRTarget());
    const std::vector<uint8_t> pixels(16, 0xAB);
    frame(E::CmdInit(), E::CmdBeginScene(), E::CmdClear(1, 1, 1, 1, 0, 0, kIceGraClearColour),
          E::CmdCreateTex(*tex, 1, 0, 2, 2, kIceGraKeepCopy),
          E::CmdWriteTex(*tex, bytes(pixels).get(), 0, 0, 0, 2, 2), E::CmdCreateVB(*vb, 1, kPositionUV, 4, 0),
          E::CmdCreateShader(*shader, "v", "vs_2_0", "p", "ps_2_0", {}),
          E::CmdCreateRTarget(*target, 0, 8, 8), E::CmdSetCurrentRTarget(target.get()),
          E::CmdSetCurrentTex(*tex), E::CmdSetCurrentVB(*vb), E::CmdSetCurrentShader(*shader),
          E::CmdDraw(kIceGraTriangleList, 0, 1), E::CmdSetCissorRect(0, 0, 1, 1), E::CmdReset(800, 600, 1),
          E::CmdEndScene(), E::CmdFlip());
    EXPECT_THAT(fake().calls, ElementsAre("createDevice"));
    EXPECT_FALSE(tex->handle()->texture);
    EXPECT_FALSE(tex->handle()->keptCopy);
    EXPECT_FALSE(vb->handle()->vertexBuffer);
    EXPECT_FALSE(shader->handle()->vertexShader);
    EXPECT_FALSE(target->handle()->colourSurface);
}

// With no device object at all, executeCommands reports false and the texture creation leaves its
// handle empty.
TEST(IceGraBackEndDevice, ABackEndWithNoDeviceAtAllRunsEveryCommand)
{
    IceSResPool::create();
    IceSGraEng::create(std::make_unique<IceGraBackEndDevice>(nullptr));
    IceSGraEng& eng = *IceSGraEng::instance();
    {
        E::IceResTexture::SPtr tex(new E::IceResTexture());
        // Commands are recorded into a cleared buffer and handed off before executeCommands can
        // run them.
        eng.resetRecordBuffer();
        eng.record(E::CmdInit());
        eng.record(E::CmdCreateTex(*tex, 0, 0, 4, 4, 0));
        eng.record(E::CmdFlip());
        eng.handOff();
        EXPECT_FALSE(eng.executeCommands());
        EXPECT_FALSE(tex->handle()->texture);
    }
    // The texture is released inside the inner scope, then the engine is destroyed before the
    // pool, the reverse of their creation.
    IceSGraEng::destroy();
    IceSResPool::destroy();
}

TEST_F(IceGraBackEndDeviceTest, BindsAreSkippedWhileTheSameResourceIsCurrent)
{
    // Setting the same vertex buffer twice in a row reaches the device once; each real bind sets
    // the declaration, then stream 0 with stride 20.
    init();
    E::IceResVB::SPtr a(new E::IceResVB());
    E::IceResVB::SPtr b(new E::IceResVB());
    frame(E::CmdCreateVB(*a, 1, kPositionUV, 4, 0), E::CmdCreateVB(*b, 0, kPositionUV, 8, 0));
    fake().calls.clear();
    frame(E::CmdSetCurrentVB(*a), E::CmdSetCurrentVB(*a), E::CmdSetCurrentVB(*b), E::CmdSetCurrentVB(*b));
    const std::string declA = FakeGraDevice::nameOf(a->handle()->declaration.get());
    const std::string bufA = FakeGraDevice::nameOf(a->handle()->vertexBuffer.get());
    const std::string declB = FakeGraDevice::nameOf(b->handle()->declaration.get());
    const std::string bufB = FakeGraDevice::nameOf(b->handle()->vertexBuffer.get());
    EXPECT_THAT(fake().calls,
                ElementsAre("setVertexDeclaration " + declA, "setStreamSource 0 " + bufA + " 0 20",
                            "setVertexDeclaration " + declB, "setStreamSource 0 " + bufB + " 0 20"));

    // A reset forgets what was bound.
    fake().calls.clear();
    frame(E::CmdReset(640, 480, 1), E::CmdSetCurrentVB(*b));
    EXPECT_EQ(fake().callsStartingWith("setStreamSource").size(), 1u);
}

TEST_F(IceGraBackEndDeviceTest, TexturesAndIndexBuffersAreBoundOncePerChange)
{
    // Textures bind to stage 0 and index buffers through setIndices, each only when the bound
    // object changes.
    init();
    E::IceResTexture::SPtr tex(new E::IceResTexture());
    E::IceResIB::SPtr ib(new E::IceResIB());
    frame(E::CmdCreateTex(*tex, 0, 0, 2, 2, 0), E::CmdCreateIB(*ib, 0, 0, 6, 0));
    fake().calls.clear();
    frame(E::CmdSetCurrentTex(*tex), E::CmdSetCurrentTex(*tex), E::CmdSetCurrentIB(*ib),
          E::CmdSetCurrentIB(*ib));
    EXPECT_THAT(fake().calls,
                ElementsAre("setTexture 0 " + FakeGraDevice::nameOf(tex->handle()->texture.get()),
                            "setIndices " + FakeGraDevice::nameOf(ib->handle()->indexBuffer.get())));
}

TEST_F(IceGraBackEndDeviceTest, BlendModesSetTheirRowInOrderAndOthersChangeNothing)
{
    init();
    // Mode 0 turns blending off and depth writes on; 3 and 4 both blend source alpha onto one with
    // depth writes off, differing only in add versus reverse subtract; 12 and −1 send nothing.
    frame(E::CmdSetBlendMode(0), E::CmdSetBlendMode(3), E::CmdSetBlendMode(4), E::CmdSetBlendMode(12),
          E::CmdSetBlendMode(-1));
    const auto rs = [](const char* state, uint32_t value)
    { return std::string("setRenderState ") + state + " " + std::to_string(value); };
    EXPECT_THAT(fake().calls,
                ElementsAre(rs("AlphaBlendEnable", 0), rs("ZWriteEnable", 1), rs("AlphaBlendEnable", 1),
                            rs("BlendOp", D::kBlendOpAdd), rs("SrcBlend", D::kBlendSrcAlpha),
                            rs("DestBlend", D::kBlendOne), rs("ZWriteEnable", 0), rs("AlphaBlendEnable", 1),
                            rs("BlendOp", D::kBlendOpRevSubtract), rs("SrcBlend", D::kBlendSrcAlpha),
                            rs("DestBlend", D::kBlendOne), rs("ZWriteEnable", 0)));
    // Index 9 still has an entry and 10 is already out of range.
    ASSERT_NE(B::blendMode(9), nullptr);
    EXPECT_EQ(B::blendMode(9)->dest, D::kBlendZero);
    EXPECT_EQ(B::blendMode(10), nullptr);
}

TEST_F(IceGraBackEndDeviceTest, SamplerAndCullStatesOutsideTheirTablesChangeNothing)
{
    init();
    // Only (0, 0, 1), as linear min filter, and (2, 3, 1), as clamped V addressing, reach the
    // device; state 4, value 2 for state 1 and sampler 16 are outside the tables, and of the cull
    // modes only 2 maps, to counter-clockwise.
    frame(E::CmdSetSamplerState(0, 0, 1), E::CmdSetSamplerState(2, 3, 1), E::CmdSetSamplerState(0, 4, 0),
          E::CmdSetSamplerState(0, 1, 2), E::CmdSetSamplerState(16, 0, 0), E::CmdSetFaceCullingMode(2),
          E::CmdSetFaceCullingMode(3));
    const auto ss = [](uint32_t sampler, D::SamplerState state, uint32_t value)
    {
        return "setSamplerState " + std::to_string(sampler) + " " + std::to_string(static_cast<int>(state)) +
               " " + std::to_string(value);
    };
    EXPECT_THAT(fake().calls, ElementsAre(ss(0, D::SamplerState::MinFilter, D::kFilterLinear),
                                          ss(2, D::SamplerState::AddressV, D::kAddressClamp),
                                          "setRenderState CullMode " + std::to_string(D::kCullCCW)));
}

TEST_F(IceGraBackEndDeviceTest, ClearPacksItsColourAndMapsItsFlags)
{
    init();
    // Colour and stencil flags together become device flags 5, followed by the packed colour and
    // the stencil value 7.
    frame(E::CmdClear(1.0f, 0.5f, 0.25f, 1.0f, 1.0f, 7, kIceGraClearColour | kIceGraClearStencil));
    EXPECT_THAT(fake().calls, ElementsAre("clear 5 FFFF7F3F 7"));
}

TEST_F(IceGraBackEndDeviceTest, MatricesReachTheRegistersAsColumns)
{
    init();
    E::IceResShader::SPtr shader(new E::IceResShader());
    const IceMatrix viewProj = IceMatrix::translation({10, 20, 30});
    const IceMatrix model = IceMatrix::scaling({2, 3, 4});
    // The view-projection goes into c0 to c3 and the other matrix into c4 to c7, with the mod
    // colour in c8 and the add colour in c9.
    frame(E::CmdSetViewProjMat(*shader, IceMatrix(), viewProj), E::CmdSetModColor(0.1f, 0.2f, 0.3f, 0.4f),
          E::CmdSetAddColor(0.5f, 0.6f, 0.7f, 0.8f));
    // Register c0 is the first column: the translation ends up in w.
    EXPECT_FLOAT_EQ(fake().constants[0][0], 1.0f);
    EXPECT_FLOAT_EQ(fake().constants[0][3], 10.0f);
    EXPECT_FLOAT_EQ(fake().constants[1][3], 20.0f);
    EXPECT_FLOAT_EQ(fake().constants[2][3], 30.0f);
    EXPECT_FLOAT_EQ(fake().constants[4][0], 1.0f);
    EXPECT_FLOAT_EQ(fake().constants[4][3], 0.0f);
    EXPECT_FLOAT_EQ(fake().constants[8][2], 0.3f);
    EXPECT_FLOAT_EQ(fake().constants[9][3], 0.8f);
    // A model matrix rewrites c4 to c7 only: the y scale 3 lands in c5 and c0 keeps its
    // translation.
    frame(E::CmdSetModelMat(*shader, model));
    EXPECT_FLOAT_EQ(fake().constants[5][1], 3.0f);
    EXPECT_FLOAT_EQ(fake().constants[0][3], 10.0f);
}

TEST_F(IceGraBackEndDeviceTest, TextureWritesAreClippedAndFormatMismatchesWriteNothing)
{
    init();
    E::IceResTexture::SPtr tex(new E::IceResTexture());
    frame(E::CmdCreateTex(*tex, 1, 0, 4, 4, kIceGraKeepCopy));
    // A 4 × 2 block at x = −2: its columns 2 and 3 land in texture columns 0 and 1.
    std::vector<uint8_t> block(4 * 2 * 4);
    for (size_t i = 0; i < block.size(); ++i)
    {
        block[i] = static_cast<uint8_t>(i + 1);
    }
    fake().calls.clear();
    // The first write locks just the clipped region, columns 0 to 2 and rows 1 to 3 with the right
    // and bottom exclusive; the second differs only in its third argument and makes no device
    // call.
    frame(E::CmdWriteTex(*tex, bytes(block).get(), 0, -2, 1, 4, 2),
          E::CmdWriteTex(*tex, bytes(block).get(), 1, 0, 0, 4, 2));
    const std::string name = FakeGraDevice::nameOf(tex->handle()->texture.get());
    EXPECT_THAT(fake().calls, ElementsAre("lockRect " + name + " 0 1 2 3", "unlockRect " + name));
    const std::vector<uint8_t>& texels = FakeGraDevice::obj(tex->handle()->texture.get())->bytes;
    for (int row = 0; row < 4; ++row)
    {
        for (int col = 0; col < 4; ++col)
        {
            SCOPED_TRACE(testing::Message() << "texel " << col << ", " << row);
            const bool written = row >= 1 && row <= 2 && col <= 1;
            // Texel (col, row) comes from block pixel (col + 2, row − 1), a block row being 4
            // pixels; only the first byte is compared, in both the device texture and the kept
            // copy.
            const uint8_t expected = written ? block[((row - 1) * 4 + col + 2) * 4] : 0;
            EXPECT_EQ(texels[(row * 4 + col) * 4], expected);
            EXPECT_EQ(tex->handle()->keptCopy->data()[(row * 4 + col) * 4], expected);
        }
    }
}

TEST_F(IceGraBackEndDeviceTest, FailedCreationsLeaveHandlesEmptyAndLaterWritesAndBindsDoNothing)
{
    init();
    // Creation failures are injected by call name, one for each resource kind made below.
    fake().failing = {"createTexture", "createIndexBuffer", "createVertexDeclaration", "getSurfaceLevel"};
    E::IceResTexture::SPtr tex(new E::IceResTexture());
    E::IceResIB::SPtr ib(new E::IceResIB());
    E::IceResVB::SPtr vb(new E::IceResVB());
    E::IceResRTarget::SPtr target(new E::IceResRTarget());
    const std::vector<uint8_t> data(64, 1);
    frame(E::CmdCreateTex(*tex, 1, 0, 4, 4, kIceGraKeepCopy), E::CmdCreateIB(*ib, 1, 0, 6, kIceGraKeepCopy),
          E::CmdCreateVB(*vb, 1, kPositionUV, 4, kIceGraKeepCopy), E::CmdCreateRTarget(*target, 0, 8, 8));
    EXPECT_FALSE(tex->handle()->texture);
    EXPECT_EQ(tex->handle()->width, 4); // kept for a later retry
    EXPECT_FALSE(ib->handle()->indexBuffer);
    EXPECT_FALSE(vb->handle()->declaration);
    EXPECT_FALSE(vb->handle()->vertexBuffer);
    EXPECT_FALSE(target->handle()->colourSurface);
    fake().calls.clear();
    // Writes and binds against the empty handles make no device call at all, not even a lock.
    frame(E::CmdWriteTex(*tex, bytes(data).get(), 0, 0, 0, 4, 4), E::CmdWriteIB(*ib, bytes(data).get()),
          E::CmdWriteVB(*vb, bytes(data).get()), E::CmdSetCurrentIB(*ib));
    EXPECT_THAT(fake().calls, IsEmpty());
}

TEST_F(IceGraBackEndDeviceTest, BufferWritesStopAtTheBufferEndAndAFailedLockWritesNothing)
{
    init();
    E::IceResIB::SPtr ib(new E::IceResIB());
    // Three 16-bit indices make a 6-byte buffer, so of the five written only 1, 2 and 3 land, low
    // byte first, in both the device buffer and the kept copy.
    frame(E::CmdCreateIB(*ib, 1, 0, 3, kIceGraKeepCopy));
    const std::vector<uint16_t> indices = {1, 2, 3, 4, 5};
    fake().calls.clear();
    frame(E::CmdWriteIB(*ib, bytes(indices).get()));
    const std::string name = FakeGraDevice::nameOf(ib->handle()->indexBuffer.get());
    EXPECT_THAT(fake().calls, ElementsAre("lock " + name + " 0 6 1", "unlock " + name));
    const std::vector<uint8_t> expected = {1, 0, 2, 0, 3, 0};
    EXPECT_EQ(FakeGraDevice::obj(ib->handle()->indexBuffer.get())->bytes, expected);
    EXPECT_EQ(std::vector<uint8_t>(ib->handle()->keptCopy->data(), ib->handle()->keptCopy->data() + 6),
              expected);

    // With lock failing, the write stops after the attempt: no unlock follows and the kept copy
    // keeps its old first index.
    fake().failing = {"lock"};
    fake().calls.clear();
    const std::vector<uint16_t> other = {9, 9, 9};
    frame(E::CmdWriteIB(*ib, bytes(other).get()));
    EXPECT_THAT(fake().calls, ElementsAre("lock " + name + " 0 6 1"));
    EXPECT_EQ(ib->handle()->keptCopy->data()[0], 1);
}

TEST_F(IceGraBackEndDeviceTest, AShaderWhosePixelHalfFailsLosesItsVertexHalf)
{
    init();
    E::IceResShader::SPtr shader(new E::IceResShader());
    // The vertex half is made first; when the pixel half fails, the vertex half is released too,
    // so neither handle is set.
    fake().failing = {"createPixelShader"};
    frame(E::CmdCreateShader(*shader, "v", "vs_2_0", "p", "ps_2_0", {}));
    EXPECT_THAT(fake().calls, ElementsAre("createVertexShader vs_2_0", "createPixelShader ps_2_0"));
    EXPECT_FALSE(shader->handle()->vertexShader);
    EXPECT_FALSE(shader->handle()->pixelShader);
}

TEST_F(IceGraBackEndDeviceTest, DrawsNameTheirPrimitivesAndIndexedDrawsTheCurrentVertexCount)
{
    init();
    E::IceResVB::SPtr vb(new E::IceResVB());
    frame(E::CmdCreateVB(*vb, 0, kPositionUV, 12, 0), E::CmdSetCurrentVB(*vb));
    fake().calls.clear();
    // Only the first two draws are issued: the strip with one index makes no primitive, type 9 is
    // unknown and a negative start is dropped.
    frame(E::CmdDraw(kIceGraTriangleList, 3, 2), E::CmdDrawIndexed(kIceGraTriangleList, 6, 12),
          E::CmdDrawIndexed(kIceGraTriangleStrip, 0, 1), E::CmdDraw(9, 0, 1),
          E::CmdDraw(kIceGraLineList, -1, 1));
    // The indexed draw starts at index 6, makes 12 / 3 = 4 triangles and takes the vertex count 12
    // from the bound buffer.
    EXPECT_THAT(fake().calls, ElementsAre("drawPrimitive 2 3 2", "drawIndexedPrimitive 2 0 0 12 6 4"));
}

TEST_F(IceGraBackEndDeviceTest, RenderTargetsBindTheirSurfacesAndSetTheScissorTarget)
{
    init();
    E::IceResRTarget::SPtr target(new E::IceResRTarget());
    // Creating a target makes a 512 × 256 texture, takes its top surface and adds a depth surface
    // of the same size.
    frame(E::CmdCreateRTarget(*target, 0, 512, 256));
    const E::IceHandleRTarget& h = *target->handle();
    const std::string texture = FakeGraDevice::nameOf(target->colourTexture()->handle()->texture.get());
    EXPECT_THAT(fake().calls, ElementsAre("createTexture 512 256 0 1", "getSurfaceLevel " + texture,
                                          "createDepthStencilSurface 512 256"));
    fake().calls.clear();
    // The scissor is computed on 512 × 256: x −256 to 0 maps to 0 to 256, and y −128 to 128 maps
    // to rows 0 to 256; binding null returns to the back buffer, its depth surface and the
    // window's viewport.
    frame(E::CmdSetCurrentRTarget(target.get()), E::CmdSetCissorRect(-256, -128, 256, 256),
          E::CmdSetCurrentRTarget(nullptr));
    EXPECT_THAT(fake().calls,
                ElementsAre("setRenderTarget " + FakeGraDevice::nameOf(h.colourSurface.get()),
                            "setDepthStencilSurface " + FakeGraDevice::nameOf(h.depthSurface.get()),
                            "setViewport 0 0 512 256", "setScissorRect 0 0 256 256",
                            "setRenderTarget backbuffer1", "setDepthStencilSurface autodepth2",
                            "setViewport 0 0 640 480"));
}

TEST_F(IceGraBackEndDeviceTest, FullScreenResetTakesTheChosenModeOrFallsBackToWindowed)
{
    init();
    // From these modes the full-screen rule picks 1920 × 1080.
    fake().modes = {{1280, 720}, {2560, 1440}, {1920, 1080}};
    frame(E::CmdReset(800, 600, 0));
    EXPECT_EQ(fake().callsStartingWith("reset"), std::vector<std::string>{"reset 1920 1080 fullscreen"});
    EXPECT_EQ(backEnd().windowed(), 0);
    EXPECT_EQ(backEnd().backBufferWidth(), 1920u);
    // The viewport takes the requested size until a render target is bound.
    EXPECT_EQ(fake().calls.back(), "setViewport 0 0 800 600");

    fake().calls.clear();
    // With every mode wider than 1920 the reset falls back to windowed at the requested 800 × 600.
    fake().modes = {{2560, 1440}};
    frame(E::CmdReset(800, 600, 0));
    EXPECT_EQ(fake().callsStartingWith("reset"), std::vector<std::string>{"reset 800 600 windowed"});
    EXPECT_EQ(backEnd().windowed(), 1);
}

TEST_F(IceGraBackEndDeviceTest, AFullScreenTheWindowDoesNotTakeLeavesTheWholePictureAtTheWindowsSize)
{
    // A 1024 × 700 window on a 1280 × 800 desktop with no window manager to make it cover the desktop.
    fake().drawableWidth = 1024;
    // The fake keeps reporting a 1024 × 700 drawable, whatever size the reset asks for.
    fake().drawableHeight = 700;
    fake().grantsSize = false;
    init();
    fake().modes = {{1280, 800}};
    // The switch itself, then the resize reported as though the desktop's size had been taken.
    for (const auto& [width, height] : {std::pair{1024, 700}, std::pair{1280, 800}})
    {
        fake().calls.clear();
        frame(E::CmdReset(width, height, 0), E::CmdSetCurrentRTarget(nullptr),
              E::CmdSetCissorRect(-512.0f, -350.0f, 1024.0f, 700.0f));
        EXPECT_EQ(fake().callsStartingWith("reset"), std::vector<std::string>{"reset 1280 800 fullscreen"});
        EXPECT_EQ(backEnd().windowed(), 0);
        // The back buffer follows the drawable the window really has, not the 1280 × 800 mode, for
        // either requested size.
        EXPECT_EQ(backEnd().backBufferWidth(), 1024u);
        EXPECT_EQ(backEnd().backBufferHeight(), 700u);
        // Drawn over the whole window, and a window-sized picture from its centre loses none of its edges.
        EXPECT_EQ(fake().callsStartingWith("setViewport").back(), "setViewport 0 0 1024 700");
        // A 1024 × 700 rectangle centred on a 1024 × 700 back buffer maps to 0 to 1024 and 0 to
        // 700, so no edge is cut.
        EXPECT_EQ(fake().callsStartingWith("setScissorRect"),
                  std::vector<std::string>{"setScissorRect 0 0 1024 700"});
    }
}

TEST_F(IceGraBackEndDeviceTest, ResetRecreatesDynamicObjectsWithTheirKeptContents)
{
    init();
    E::IceResTexture::SPtr dynamic(new E::IceResTexture());
    E::IceResTexture::SPtr still(new E::IceResTexture());
    const std::vector<uint8_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    // Only the texture made with first argument 1 and kIceGraKeepCopy counts as dynamic here; the
    // other keeps no copy.
    frame(E::CmdCreateTex(*dynamic, 1, 0, 2, 1, kIceGraKeepCopy), E::CmdCreateTex(*still, 0, 0, 2, 1, 0),
          E::CmdWriteTex(*dynamic, bytes(pixels).get(), 0, 0, 0, 2, 1));
    const std::string before = FakeGraDevice::nameOf(dynamic->handle()->texture.get());
    const IceGraDevObj* stillBefore = still->handle()->texture.get();
    // The reset replaces the dynamic texture with a new object refilled from its kept copy, while
    // the other texture keeps its object.
    frame(E::CmdReset(1024, 768, 1));
    ASSERT_TRUE(dynamic->handle()->texture);
    EXPECT_NE(FakeGraDevice::nameOf(dynamic->handle()->texture.get()), before);
    EXPECT_EQ(FakeGraDevice::obj(dynamic->handle()->texture.get())->bytes, pixels);
    EXPECT_EQ(still->handle()->texture.get(), stillBefore);

    // A failed reset leaves the dynamic texture released until a later reset succeeds.
    fake().failing = {"reset"};
    frame(E::CmdReset(1024, 768, 1));
    EXPECT_FALSE(dynamic->handle()->texture);
    fake().failing.clear();
    frame(E::CmdReset(1024, 768, 1));
    ASSERT_TRUE(dynamic->handle()->texture);
    EXPECT_EQ(FakeGraDevice::obj(dynamic->handle()->texture.get())->bytes, pixels);
}

TEST_F(IceGraBackEndDeviceTest, APresentThatLosesTheDeviceResetsOnlyWhenItCanBeReset)
{
    init();
    // With present and the cooperative check both reporting a lost device, the flip does not
    // reset.
    fake().presentStatus = D::Status::DeviceLost;
    fake().cooperativeStatus = D::Status::DeviceLost;
    frame(E::CmdFlip());
    EXPECT_THAT(fake().callsStartingWith("reset"), IsEmpty());
    // Once the check reports the device ready to reset, the next flip resets at the current
    // windowed 640 × 480.
    fake().cooperativeStatus = D::Status::DeviceNotReset;
    frame(E::CmdFlip());
    EXPECT_EQ(fake().callsStartingWith("reset"), std::vector<std::string>{"reset 640 480 windowed"});
}
} // namespace
