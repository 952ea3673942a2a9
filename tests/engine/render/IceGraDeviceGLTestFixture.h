#pragma once

#include "IceGraDeviceTestFixture.h"

#include "engine/render/IceGraRes.h"
#include "engine/render/IceShaderSources.h"
#include "engine/render/backend/gl/IceGraDeviceGL.h"
#include "tests/support/IceGLTestContext.h"

#include <memory>
#include <string>
#include <vector>

/// The graphics engine on the OpenGL device of a hidden window, the device made by a first frame, and the
/// means to draw a textured quad with the sprite program and read the pixels back.
class IceGraDeviceGLTest : public IceGraDeviceTest
{
protected:
    /// The window's, and so the back buffer's, width and height.
    static constexpr int kWindowSize = 32;

    /// The sprite program's vertex.
    struct Vertex
    {
        float x, y, z, u, v;
        float mod[4];
        float add[4];
    };
    static_assert(sizeof(Vertex) == 52, "the sprite vertex layout");

    /// A quad in target pixels from the top-left corner (pixel centres on whole numbers), texture
    /// coordinates 0..1 across it, and its colours.
    struct Quad
    {
        float left, top, right, bottom;
        float mod[4] = {1, 1, 1, 1};
        float add[4] = {0, 0, 0, 0};
    };

    void SetUp() override
    {
        mContext = std::make_unique<IceGLTestContext>(kWindowSize, kWindowSize);
        ASSERT_TRUE(mContext->ok()) << "no OpenGL 3.3 core context: " << mContext->error();
        auto device = std::make_unique<IceGraDeviceGL>(mContext->window());
        mDevice = device.get();
        start(std::move(device));
        frame(E::CmdInit());
        ASSERT_TRUE(backEnd().hasDevice());
        ASSERT_EQ(backEnd().backBufferWidth(), static_cast<uint32_t>(kWindowSize));
    }
    void TearDown() override
    {
        mVB.reset();
        mShader.reset();
        stop();
        mContext.reset();
    }

    static std::vector<IceSGraEng::IceVertexElement> spriteElements()
    {
        using V = IceSGraEng::IceVertexElement;
        return {{V::kFloat3, V::kPosition, 0, "position"},
                {V::kFloat2, V::kTexCoord, 0, "uv"},
                {V::kFloat4, V::kColor, 0, "modColor"},
                {V::kFloat4, V::kColor, 1, "addColor"}};
    }

    /// One frame drawing `tex` over the whole back buffer, its texels spread over the window.
    void drawOverTheWindow(E::IceResTexture& tex)
    {
        beginFrame();
        eng().record(E::CmdBeginScene());
        eng().record(E::CmdSetCurrentRTarget(nullptr));
        recordQuad({-0.5f, -0.5f, kWindowSize - 0.5f, kWindowSize - 0.5f}, tex, 0, kWindowSize, kWindowSize);
        endFrame();
    }

    /// A 4-pixel-per-texel texture of `width` × `height` pixels given as 0xAARRGGBB, top row first.
    E::IceResTexture::SPtr makeTexture(int32_t width, int32_t height, const std::vector<uint32_t>& argb,
                                       int32_t dynamic = 0, uint32_t flags = 0)
    {
        E::IceResTexture::SPtr tex(new E::IceResTexture());
        std::vector<uint8_t> bgra;
        for (uint32_t c : argb)
        {
            bgra.insert(bgra.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8),
                                     static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 24)});
        }
        frame(E::CmdCreateTex(*tex, dynamic, 0, width, height, flags),
              E::CmdWriteTex(*tex, bytes(bgra).get(), 0, 0, 0, width, height));
        return tex;
    }

    /// Makes the program pair (the sprite program unless told otherwise) and the quad's vertex buffer.
    void makeProgram(const std::string& pixel = IceShaderSources::kSprite.pixel)
    {
        mShader = new E::IceResShader();
        mVB = new E::IceResVB();
        frame(E::CmdCreateShader(*mShader, IceShaderSources::kSprite.vertex, "vs_2_0", pixel, "ps_2_0",
                                 spriteElements()),
              E::CmdCreateVB(*mVB, 1, spriteElements(), 6, kIceGraKeepCopy));
        ASSERT_TRUE(mShader->handle()->pixelShader);
        ASSERT_TRUE(mVB->handle()->vertexBuffer);
    }

    /// Records, in the open frame, the draw of `quad` with `texture` into the current target of
    /// `width` × `height` pixels, as two triangles wound clockwise on the target.
    void recordQuad(const Quad& quad, const E::IceResTexture& texture, int32_t blendMode, float width,
                    float height)
    {
        const auto vertex = [&](float x, float y, float u, float v)
        {
            Vertex out{2.0f * x / width - 1.0f, 1.0f - 2.0f * y / height, 0.5f, u, v, {}, {}};
            std::copy(quad.mod, quad.mod + 4, out.mod);
            std::copy(quad.add, quad.add + 4, out.add);
            return out;
        };
        const Vertex tl = vertex(quad.left, quad.top, 0, 0);
        const Vertex tr = vertex(quad.right, quad.top, 1, 0);
        const Vertex br = vertex(quad.right, quad.bottom, 1, 1);
        const Vertex bl = vertex(quad.left, quad.bottom, 0, 1);
        const std::vector<Vertex> vertices = {tl, tr, br, tl, br, bl};
        eng().record(E::CmdSetViewProjMat(*mShader, IceMatrix(), IceMatrix()));
        eng().record(E::CmdSetCurrentShader(*mShader));
        eng().record(E::CmdSetCurrentTex(texture));
        eng().record(E::CmdSetBlendMode(blendMode));
        eng().record(E::CmdSetCurrentVB(*mVB));
        eng().record(E::CmdWriteVB(*mVB, bytes(vertices).get()));
        eng().record(E::CmdDraw(kIceGraTriangleList, 0, 2));
    }

    /// The current target's pixel at (x, y) from its top-left corner, as 0xAARRGGBB.
    uint32_t pixel(int32_t x, int32_t y)
    {
        std::vector<uint8_t> bgra;
        EXPECT_TRUE(mDevice->readPixels(x, y, 1, 1, bgra));
        return bgra.size() == 4
                   ? uint32_t{bgra[3]} << 24 | uint32_t{bgra[2]} << 16 | uint32_t{bgra[1]} << 8 | bgra[0]
                   : 0;
    }

    std::unique_ptr<IceGLTestContext> mContext;
    IceGraDeviceGL* mDevice = nullptr;
    E::IceResShader::SPtr mShader;
    E::IceResVB::SPtr mVB;
};

/// Channels of two colours differ by at most `tolerance`, for values the rasteriser rounds.
inline ::testing::AssertionResult coloursNear(uint32_t actual, uint32_t expected, int tolerance = 1)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (a - e > tolerance || e - a > tolerance)
        {
            return ::testing::AssertionFailure()
                   << std::hex << "0x" << actual << " is not near 0x" << expected;
        }
    }
    return ::testing::AssertionSuccess();
}
