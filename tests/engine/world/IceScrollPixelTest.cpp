// A generated map drawn by the OpenGL device: at a known camera position the chips' colours land on the
// pixels the map's grid puts them.

#include "engine/world/IceScroll.h"

#include "IceScrollTestSupport.h"
#include "engine/core/IceFrameClock.h"
#include "engine/render/IceGraCmd.h"
#include "engine/render/IceSceneGraph.h"
#include "engine/render/backend/gl/IceGraDeviceGL.h"
#include "tests/engine/render/IceGraDeviceTestFixture.h"
#include "tests/support/IceGLTestContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using namespace scrolltest;

// The window is 64 pixels square and one world unit maps to one pixel, so the camera sees a 64 ×
// 64 patch of the 160 × 160 map.
constexpr int32_t kWindow = 64;
constexpr int32_t kChip = 8;
constexpr int32_t kMapSide = 20;
// Colours are 0xRRGGBB; none is 0, so a failed pixel read never matches.
constexpr uint32_t kColours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// The colour index of map cell (column, row), row 0 at the bottom.
int32_t colourAt(int32_t column, int32_t row)
{
    // Adding 2 × row shifts the pattern by two each row: cell (5, 9) gives (5 + 18) % 4 = 3,
    // white.
    return (column + 2 * row) % 4;
}

// 8-pixel chips 0..3 of one colour each, side by side in a 32 × 8 texture; one 20 × 20 layer.
datagen::ScrollMapDesc colouredMap()
{
    datagen::ScrollMapDesc map;
    map.chipWidthA = kChip;
    map.chipHeightA = kChip;
    map.textureWidth = 4 * kChip;
    map.textureHeight = kChip;
    for (int32_t n = 0; n < 4; ++n)
    {
        // Chip n starts n/4 across the texture, so it samples only the n-th 8-pixel strip; block n
        // holds chip n alone.
        map.chipDefs.emplace_back(static_cast<float>(n) / 4.0f, 1.0f);
        map.blocks.push_back({static_cast<uint16_t>(n)});
    }
    for (int32_t y = 0; y < kChip; ++y)
    {
        for (int32_t x = 0; x < 4 * kChip; ++x)
        {
            // Bytes go blue, green, red, alpha: red 0xFF0000 is stored as 00 00 FF FF, the order
            // rgb() reads back.
            const uint32_t c = kColours[x / kChip];
            map.texels.insert(map.texels.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8),
                                                 static_cast<uint8_t>(c >> 16), 0xFF});
        }
    }
    // Layer rows run top first in the file, so fileRow is flipped to keep colourAt's row 0 at the
    // bottom.
    map.layers.push_back(layerOf(kMapSide, kMapSide, 0x80,
                                 [](int32_t c, int32_t fileRow)
                                 { return colourAt(c, kMapSide - 1 - fileRow); }));
    return map;
}

class IceScrollPixelTest : public IceGraDeviceTest
{
protected:
    void SetUp() override
    {
        IceFrameClock::get().reset();
        IceFrameClock::get().setFrameCounter(1);
        mContext = std::make_unique<IceGLTestContext>(kWindow, kWindow);
        // Without a 3.3 core context the test stops here with the context's error.
        ASSERT_TRUE(mContext->ok()) << "no OpenGL 3.3 core context: " << mContext->error();
        auto device = std::make_unique<IceGraDeviceGL>(mContext->window());
        mDevice = device.get();
        start(std::move(device));
        frame(E::CmdInit());
        ASSERT_TRUE(backEnd().hasDevice());
    }
    void TearDown() override
    {
        // The back end stops before the GL context and its window are released.
        stop();
        mContext.reset();
        IceFrameClock::get().reset();
    }

    uint32_t rgb(int32_t x, int32_t y)
    {
        std::vector<uint8_t> bgra;
        EXPECT_TRUE(mDevice->readPixels(x, y, 1, 1, bgra));
        // A failed or short read yields 0, which matches no colour in kColours.
        return bgra.size() == 4 ? uint32_t{bgra[2]} << 16 | uint32_t{bgra[1]} << 8 | bgra[0] : 0;
    }

    std::unique_ptr<IceGLTestContext> mContext;
    IceGraDeviceGL* mDevice = nullptr;
};
} // namespace

TEST_F(IceScrollPixelTest, AScrolledMapShowsItsChipsWhereTheGridPutsThem)
{
    // One pixel a world unit, the camera at the window's centre.
    const float p = 2.0f / kWindow;
    // p = 2 / 64 maps 64 world units onto the clip range of 2, one pixel each.
    const float ortho[16] = {p, 0, 0, 0, 0, p, 0, 0, 0, 0, 0, 0, 0, 0, 0.5f, 1};
    IceSceneGraph::SPtr graph = new IceSceneGraph();
    IceSceneGraph::IceSOPass::SPtr pass = new IceSceneGraph::IceSOPass(0);
    pass->setProjection(IceMatrix(ortho));
    pass->setScissorRect(-kWindow / 2.0f, -kWindow / 2.0f, kWindow, kWindow);
    pass->setClearColor({0, 0, 0, 1});

    beginFrame();
    pass->setRenderer(new IceSOMapChip::IceSORendererMapChip());
    IceResScroll::SPtr res = new IceResScroll("Colours.scb");
    const std::vector<uint8_t> bytes = mapBytes(colouredMap());
    IceSharedBuffer::SPtr file = new IceSharedBuffer(static_cast<uint32_t>(bytes.size()));
    std::memcpy(file->data(), bytes.data(), bytes.size());
    ASSERT_TRUE(res->load(file));
    IceScroll::SPtr scroll = res->createScroll(IceScroll::kStageViewSize);
    ASSERT_TRUE(scroll);
    endFrame();

    const float cameraX = 77.0f;
    const float cameraY = 45.0f;
    IceObjParams camera;
    // The negative translation moves world (77, 45) to the window centre.
    camera.getLocalMatrix().setTranslation({-cameraX, -cameraY, 0.0f});
    scroll->IceObjParams::setParent(&camera);
    scroll->setSceneGraph(graph.get());
    // Point filtering keeps each pixel a single chip colour instead of a blend of neighbours.
    scroll->setMinFilterPoint();
    scroll->setMagFilterPoint();

    beginFrame();
    scroll->frame();
    eng().record(E::CmdBeginScene());
    pass->bind();
    pass->recordClear();
    graph->drawPass(*pass);
    endFrame();

    int32_t checked = 0;
    for (int32_t y = 1; y < kWindow; y += 3)
    {
        for (int32_t x = 1; x < kWindow; x += 3)
        {
            // The world point at the pixel's centre; points near a chip's edge are left out.
            const float wx = cameraX + (static_cast<float>(x) + 0.5f - kWindow / 2.0f);
            // Pixel rows count downward from the top here, so y is subtracted: pixel (1, 1) is
            // world (46.5, 75.5), cell (5, 9).
            const float wy = cameraY + (kWindow / 2.0f - static_cast<float>(y) - 0.5f);
            const float inX = std::fmod(wx, kChip);
            const float inY = std::fmod(wy, kChip);
            // Pixels within one unit of a chip edge are skipped so rounding at boundaries cannot
            // pick the neighbouring chip.
            if (inX < 1.0f || inX > kChip - 1.0f || inY < 1.0f || inY > kChip - 1.0f)
            {
                continue;
            }
            // World x runs 46.5..106.5 and y 15.5..75.5 here, all positive, so truncating division
            // floors to the cell.
            const int32_t column = static_cast<int32_t>(wx) / kChip;
            const int32_t row = static_cast<int32_t>(wy) / kChip;
            ASSERT_EQ(rgb(x, y), kColours[colourAt(column, row)])
                << "pixel " << x << ", " << y << ": cell " << column << ", " << row;
            ++checked;
        }
    }
    // More than 100 checked pixels means the edge skipping did not leave the test empty.
    EXPECT_GT(checked, 100);
    // The scroll is released within the test, before TearDown stops the back end.
    scroll.reset();
}
