#include "IceGraDeviceGLTestFixture.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
constexpr uint32_t kRedPixel = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBluePixel = 0xFF0000FFu;
constexpr uint32_t kWhitePixel = 0xFFFFFFFFu;
constexpr int32_t kTargetSize = 16;

// channel × mod + add, limited to 0..255, as the sprite program and an 8-bit target make it.
uint32_t modulate(uint32_t texel, const float (&mod)[4], const float (&add)[4])
{
    const int shifts[4] = {16, 8, 0, 24};
    uint32_t out = 0;
    for (int i = 0; i < 4; ++i)
    {
        const float c = static_cast<float>((texel >> shifts[i]) & 0xFF) / 255.0f * mod[i] + add[i];
        out |= static_cast<uint32_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)) << shifts[i];
    }
    return out;
}

TEST_F(IceGraDeviceGLTest, ClearFillsTheTargetWithThePackedColour)
{
    frame(E::CmdBeginScene(), E::CmdClear(1.0f, 0.5f, 0.25f, 1.0f, 1.0f, 0, kIceGraClearColour));
    EXPECT_EQ(pixel(0, 0), 0xFFFF7F3Fu);
    EXPECT_EQ(pixel(kWindowSize - 1, kWindowSize - 1), 0xFFFF7F3Fu);
}

// The quad covers pixels 4..11 across and 2..9 down; each texel of the 2 × 2 texture lands on one
// quarter of it, the texture's top row at the top, on the back buffer and in a render target alike. Its
// triangles are wound clockwise, so culling clockwise faces removes it and culling the others keeps it.
TEST_F(IceGraDeviceGLTest, ATexturedQuadLandsOnItsPixelsWithItsColours)
{
    struct Case
    {
        const char* what;
        bool renderTarget;
        int32_t cullMode;
        bool drawn;
    };
    const Case cases[] = {
        {"back buffer", false, 0, true},
        {"render target", true, 0, true},
        {"back buffer, counter-clockwise faces culled", false, 2, true},
        {"render target, counter-clockwise faces culled", true, 2, true},
        {"back buffer, clockwise faces culled", false, 1, false},
        {"render target, clockwise faces culled", true, 1, false},
    };
    makeProgram();
    E::IceResTexture::SPtr tex = makeTexture(2, 2, {kRedPixel, kGreen, kBluePixel, kWhitePixel});
    E::IceResRTarget::SPtr target(new E::IceResRTarget());
    frame(E::CmdCreateRTarget(*target, 0, kTargetSize, kTargetSize));
    Quad quad{3.5f, 1.5f, 11.5f, 9.5f, {0.5f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.25f, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const int32_t size = c.renderTarget ? kTargetSize : kWindowSize;
        beginFrame();
        eng().record(E::CmdBeginScene());
        eng().record(E::CmdSetCurrentRTarget(c.renderTarget ? target.get() : nullptr));
        // Opaque black: the back buffer keeps no alpha of its own and reads back opaque.
        eng().record(E::CmdClear(0, 0, 0, 1, 1, 0, kIceGraClearColour));
        eng().record(E::CmdSetFaceCullingMode(c.cullMode));
        recordQuad(quad, *tex, 0, static_cast<float>(size), static_cast<float>(size));
        endFrame();
        const uint32_t quarters[2][2] = {
            {modulate(kRedPixel, quad.mod, quad.add), modulate(kGreen, quad.mod, quad.add)},
            {modulate(kBluePixel, quad.mod, quad.add), modulate(kWhitePixel, quad.mod, quad.add)}};
        for (int32_t y = 0; y < size; ++y)
        {
            for (int32_t x = 0; x < size; ++x)
            {
                const bool inside = c.drawn && x >= 4 && x < 12 && y >= 2 && y < 10;
                const uint32_t expected = inside ? quarters[y < 6 ? 0 : 1][x < 8 ? 0 : 1] : 0xFF000000u;
                ASSERT_TRUE(coloursNear(pixel(x, y), expected)) << "at " << x << ", " << y;
            }
        }
    }
}

TEST_F(IceGraDeviceGLTest, BlendModesMixWithTheTargetAndTransparentPixelsAreDropped)
{
    struct Case
    {
        const char* what;
        int32_t mode;
        uint32_t texel;
    };
    const Case cases[] = {
        {"mode 1: source alpha over the target", 1, 0x80FF0000u},
        {"mode 3: source × alpha added to the target", 3, 0x80FF0000u},
        {"alpha 0 is dropped even without blending", 0, 0x00FFFFFFu},
    };
    makeProgram();
    E::IceResRTarget::SPtr target(new E::IceResRTarget());
    frame(E::CmdCreateRTarget(*target, 0, kTargetSize, kTargetSize));
    const float dest[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        E::IceResTexture::SPtr tex = makeTexture(1, 1, {c.texel});
        beginFrame();
        eng().record(E::CmdBeginScene());
        eng().record(E::CmdSetCurrentRTarget(target.get()));
        eng().record(E::CmdClear(dest[0], dest[1], dest[2], dest[3], 1, 0, kIceGraClearColour));
        recordQuad({-0.5f, -0.5f, kTargetSize - 0.5f, kTargetSize - 0.5f}, *tex, c.mode, kTargetSize,
                   kTargetSize);
        endFrame();
        const float alpha = static_cast<float>(c.texel >> 24) / 255.0f;
        const int shifts[4] = {16, 8, 0, 24};
        uint32_t expected = 0;
        for (int i = 0; i < 4; ++i)
        {
            // The clear stored each channel truncated to 8 bits.
            const float d = std::trunc(dest[i] * 255.0f) / 255.0f;
            const float s = static_cast<float>((c.texel >> shifts[i]) & 0xFF) / 255.0f;
            const float mixed = c.mode == 1 ? s * alpha + d * (1 - alpha) : c.mode == 3 ? s * alpha + d : d;
            expected |= static_cast<uint32_t>(std::lround(std::min(mixed, 1.0f) * 255.0f)) << shifts[i];
        }
        EXPECT_TRUE(coloursNear(pixel(5, 5), expected, 2));
    }
}

// The rectangle is the target's top-left quarter: from x = −W/2, y = 0 up, W/2 × H/2.
TEST_F(IceGraDeviceGLTest, TheScissorRectangleClipsDrawsOnEitherTarget)
{
    makeProgram();
    E::IceResTexture::SPtr tex = makeTexture(1, 1, {kWhitePixel});
    E::IceResRTarget::SPtr target(new E::IceResRTarget());
    frame(E::CmdCreateRTarget(*target, 0, kTargetSize, kTargetSize));
    for (const bool renderTarget : {false, true})
    {
        SCOPED_TRACE(renderTarget ? "render target" : "back buffer");
        const int32_t size = renderTarget ? kTargetSize : kWindowSize;
        const float half = static_cast<float>(size) / 2;
        beginFrame();
        eng().record(E::CmdBeginScene());
        eng().record(E::CmdSetCurrentRTarget(renderTarget ? target.get() : nullptr));
        eng().record(E::CmdClear(0, 0, 0, 1, 1, 0, kIceGraClearColour));
        eng().record(E::CmdSetCissorRect(-half, 0, half, half));
        recordQuad({-0.5f, -0.5f, size - 0.5f, size - 0.5f}, *tex, 0, static_cast<float>(size),
                   static_cast<float>(size));
        endFrame();
        for (int32_t y = 0; y < size; ++y)
        {
            for (int32_t x = 0; x < size; ++x)
            {
                const bool inside = x < size / 2 && y < size / 2;
                ASSERT_EQ(pixel(x, y), inside ? kWhitePixel : 0xFF000000u) << "at " << x << ", " << y;
            }
        }
    }
}

// VPOS names the pixel from the target's top-left corner, whole numbers at pixel centres.
TEST_F(IceGraDeviceGLTest, PixelProgramsSeeTheirScreenPositionFromTheTopLeft)
{
    makeProgram("void main() { oC0 = vec4(VPOS.x / 255.0, VPOS.y / 255.0, 0.0, 1.0); }");
    E::IceResTexture::SPtr tex = makeTexture(1, 1, {kWhitePixel});
    E::IceResRTarget::SPtr target(new E::IceResRTarget());
    frame(E::CmdCreateRTarget(*target, 0, kTargetSize, kTargetSize));
    for (const bool renderTarget : {false, true})
    {
        SCOPED_TRACE(renderTarget ? "render target" : "back buffer");
        const int32_t size = renderTarget ? kTargetSize : kWindowSize;
        beginFrame();
        eng().record(E::CmdBeginScene());
        eng().record(E::CmdSetCurrentRTarget(renderTarget ? target.get() : nullptr));
        recordQuad({-0.5f, -0.5f, size - 0.5f, size - 0.5f}, *tex, 0, static_cast<float>(size),
                   static_cast<float>(size));
        endFrame();
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{size - 1, 0}, std::pair{3, size - 2}})
        {
            EXPECT_EQ(pixel(x, y),
                      0xFF000000u | static_cast<uint32_t>(x) << 16 | static_cast<uint32_t>(y) << 8)
                << "at " << x << ", " << y;
        }
    }
}

TEST_F(IceGraDeviceGLTest, ADynamicTextureWithAKeptCopyDrawsTheSameAfterAReset)
{
    makeProgram();
    E::IceResTexture::SPtr tex =
        makeTexture(2, 2, {kRedPixel, kGreen, kBluePixel, kWhitePixel}, 1, kIceGraKeepCopy);
    const IceGraDevObj* before = tex->handle()->texture.get();
    frame(E::CmdReset(kWindowSize, kWindowSize, 1));
    ASSERT_TRUE(tex->handle()->texture);
    EXPECT_NE(tex->handle()->texture.get(), before);
    drawOverTheWindow(*tex);
    EXPECT_EQ(pixel(0, 0), kRedPixel);
    EXPECT_EQ(pixel(kWindowSize - 1, 0), kGreen);
    EXPECT_EQ(pixel(0, kWindowSize - 1), kBluePixel);
    EXPECT_EQ(pixel(kWindowSize - 1, kWindowSize - 1), kWhitePixel);
}

// The window's owner sizes the window; a reset asking for another size, as a full screen no window manager
// carries out does, leaves the back buffer and the picture at the size the window has.
TEST_F(IceGraDeviceGLTest, AResetKeepsTheBackBufferAtTheWindowsDrawableWhateverSizeItAsks)
{
    makeProgram();
    E::IceResTexture::SPtr tex = makeTexture(2, 2, {kRedPixel, kGreen, kBluePixel, kWhitePixel});
    frame(E::CmdReset(2 * kWindowSize, 2 * kWindowSize, 1));
    EXPECT_EQ(backEnd().backBufferWidth(), static_cast<uint32_t>(kWindowSize));
    EXPECT_EQ(backEnd().backBufferHeight(), static_cast<uint32_t>(kWindowSize));
    drawOverTheWindow(*tex);
    EXPECT_EQ(pixel(0, 0), kRedPixel);
    EXPECT_EQ(pixel(kWindowSize - 1, 0), kGreen);
    EXPECT_EQ(pixel(0, kWindowSize - 1), kBluePixel);
    EXPECT_EQ(pixel(kWindowSize - 1, kWindowSize - 1), kWhitePixel);
}

// A texture nobody has written is transparent black, with or without a kept copy, even where the memory of
// a red texture just deleted could come back to it. The quad's added alpha makes every texel opaque, so
// anything but black in a texel's colour would show.
TEST_F(IceGraDeviceGLTest, ANewTextureIsTransparentBlackBeforeAnyWrite)
{
    makeProgram();
    constexpr int32_t kSide = 64;
    for (const uint32_t flags : {0u, kIceGraKeepCopy})
    {
        SCOPED_TRACE(flags);
        {
            E::IceResTexture::SPtr red =
                makeTexture(kSide, kSide, std::vector<uint32_t>(size_t{kSide} * kSide, kRedPixel), 1, flags);
            frame(E::CmdDeleteTex(red->handle()));
        }
        E::IceResTexture::SPtr fresh(new E::IceResTexture());
        frame(E::CmdCreateTex(*fresh, 1, 0, kSide, kSide, flags));
        ASSERT_TRUE(fresh->handle()->texture);
        if ((flags & kIceGraKeepCopy) != 0)
        {
            const IceSharedBuffer& kept = *fresh->handle()->keptCopy;
            EXPECT_TRUE(
                std::all_of(kept.data(), kept.data() + kept.size(), [](uint8_t b) { return b == 0; }));
        }
        beginFrame();
        eng().record(E::CmdBeginScene());
        eng().record(E::CmdSetCurrentRTarget(nullptr));
        eng().record(E::CmdClear(0, 0, 1, 1, 1, 0, kIceGraClearColour));
        recordQuad({-0.5f, -0.5f, kWindowSize - 0.5f, kWindowSize - 0.5f, {1, 1, 1, 1}, {0, 0, 0, 1}}, *fresh,
                   0, kWindowSize, kWindowSize);
        endFrame();
        for (int32_t y = 0; y < kWindowSize; ++y)
        {
            for (int32_t x = 0; x < kWindowSize; ++x)
            {
                ASSERT_EQ(pixel(x, y), 0xFF000000u) << "at " << x << ", " << y;
            }
        }
    }
}

// The hook sees the finished back buffer just before it is shown, even when a render target was the last
// target of the frame, and the frame's own target is current again afterwards.
TEST_F(IceGraDeviceGLTest, ThePresentHookReadsTheFinishedFrameBeforeItIsShown)
{
    E::IceResRTarget::SPtr target(new E::IceResRTarget());
    frame(E::CmdCreateRTarget(*target, 0, kTargetSize, kTargetSize));
    std::vector<uint32_t> seen;
    mDevice->setPresentHook(
        [&](IceGraDeviceGL& device)
        {
            EXPECT_EQ(&device, mDevice);
            seen.push_back(pixel(0, 0));
            seen.push_back(pixel(kWindowSize - 1, kWindowSize - 1));
        });
    beginFrame();
    eng().record(E::CmdBeginScene());
    eng().record(E::CmdSetCurrentRTarget(nullptr));
    eng().record(E::CmdClear(1, 0, 0, 1, 1, 0, kIceGraClearColour));
    eng().record(E::CmdSetCurrentRTarget(target.get()));
    eng().record(E::CmdClear(0, 0, 1, 1, 1, 0, kIceGraClearColour));
    eng().record(E::CmdEndScene());
    eng().record(E::CmdFlip());
    endFrame();
    EXPECT_EQ(seen, (std::vector<uint32_t>{kRedPixel, kRedPixel}));
    // Reads after the present see the render target, which was current when the frame ended.
    EXPECT_EQ(pixel(kTargetSize - 1, 0), kBluePixel);

    // Without the hook a present reads nothing.
    mDevice->setPresentHook(nullptr);
    frame(E::CmdBeginScene(), E::CmdEndScene(), E::CmdFlip());
    EXPECT_EQ(seen.size(), 2u);
}

TEST(IceGraDeviceGL, WithoutAWindowThereIsNoDeviceAndNothingCrashes)
{
    IceSResPool::create();
    IceSGraEng::create(std::make_unique<IceGraBackEndDevice>(std::make_unique<IceGraDeviceGL>(nullptr)));
    IceSGraEng& eng = *IceSGraEng::instance();
    {
        using E = IceSGraEng;
        E::IceResTexture::SPtr tex(new E::IceResTexture());
        E::IceResShader::SPtr shader(new E::IceResShader());
        eng.resetRecordBuffer();
        eng.record(E::CmdInit());
        eng.record(E::CmdBeginScene());
        eng.record(E::CmdCreateTex(*tex, 0, 0, 4, 4, 0));
        eng.record(E::CmdCreateShader(*shader, IceShaderSources::kSprite.vertex, "vs_2_0",
                                      IceShaderSources::kSprite.pixel, "ps_2_0", {}));
        eng.record(E::CmdSetCurrentTex(*tex));
        eng.record(E::CmdDraw(kIceGraTriangleList, 0, 2));
        eng.record(E::CmdFlip());
        eng.handOff();
        EXPECT_FALSE(eng.executeCommands());
        EXPECT_FALSE(static_cast<IceGraBackEndDevice&>(eng.backEnd()).hasDevice());
        EXPECT_FALSE(tex->handle()->texture);
        EXPECT_FALSE(shader->handle()->vertexShader);
    }
    IceSGraEng::destroy();
    IceSResPool::destroy();
}
} // namespace
