/*
 * Checks the map-chip object against the null graphics back end: which commands building a chip
 * records and how its indices are laid out, which commands each pass sends when it draws the chip,
 * and how snapping changes the draw matrix. The fixture puts the colour renderer on pass 0 and the
 * normal renderer on pass 1, and creates two 16 × 16 textures. Every index-buffer write goes
 * through keepIndices, so a test can read back the decoded indices. Each test builds a chip and
 * calls runFrame to flush what it recorded, then reads tracedIds or the raw trace.
 */
#include "engine/render/IceSOMapChip.h"

#include "IceSceneTestFixture.h"
#include "engine/render/IceGraCmd.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using E = IceSGraEng;
using Colour = IceSOMapChip::IceSORendererMapChip;
using Normal = IceSOMapChip::IceSORendererMapChipNormal;

// The scene fixture, also keeping the bytes of every index-buffer write.
class IceSOMapChipTest : public IceSceneTest
{
protected:
    // The back end's handler table is copied and its index-write entry replaced before start, so
    // the back end is built with the hook in place. Renderers and textures are created inside a
    // frame, and runFrame flushes them; the construction test then expects exactly the chip's
    // three commands.
    void SetUp() override
    {
        IceSceneTest::SetUp();
        // sIndexWrites is static, so without this one test's writes would leak into the next.
        sIndexWrites.clear();
        IceGraBackEndNull::HandlerTable table = IceGraBackEndNull::handlerTable();
        table[E::CmdWriteIB::kId] = &keepIndices;
        start(std::make_unique<IceGraBackEndNull>(table));
        startDevice();
        beginFrame();
        colour = new Colour();
        normal = new Normal();
        colourPass->setRenderer(colour.get());
        normalPass->setRenderer(normal.get());
        texture = new E::IceResTexture();
        normalTexture = new E::IceResTexture();
        IceSceneGraph::record(E::CmdCreateTex(*texture, 0, 0, 16, 16, 0));
        IceSceneGraph::record(E::CmdCreateTex(*normalTexture, 0, 0, 16, 16, 0));
        runFrame();
    }
    void TearDown() override
    {
        colour.reset();
        normal.reset();
        IceSceneTest::TearDown();
    }

    // Reads the written bytes as little-endian 16-bit pairs. For example, bytes {4, 0, 5, 0} give
    // {4, 5}. An odd trailing byte is dropped, and a write with no bytes adds an empty entry. It
    // then calls the unhooked handler from a fresh handlerTable(), so the back end still carries
    // out the write.
    static void keepIndices(E::IceBackEnd& backEnd, IceGraCmd::Cmd& cmd)
    {
        const auto& write = static_cast<E::CmdWriteIB&>(cmd);
        std::vector<uint16_t>& out = sIndexWrites.emplace_back();
        for (uint32_t k = 0; write.bytes && k + 1 < write.bytes->size(); k += 2)
        {
            out.push_back(static_cast<uint16_t>(write.bytes->data()[k] | write.bytes->data()[k + 1] << 8));
        }
        IceGraBackEndNull::handlerTable()[E::CmdWriteIB::kId](backEnd, cmd);
    }

    IceSceneGraph::SPtr graph = new IceSceneGraph();
    IceSceneGraph::IceSOPass::SPtr colourPass = new IceSceneGraph::IceSOPass(0);
    IceSceneGraph::IceSOPass::SPtr normalPass = new IceSceneGraph::IceSOPass(1);
    IceTSharedPointer<Colour> colour;
    IceTSharedPointer<Normal> normal;
    E::IceResTexture::SPtr texture;
    E::IceResTexture::SPtr normalTexture;
    // Static because the handler is a plain function with no fixture instance to write into.
    static inline std::vector<std::vector<uint16_t>> sIndexWrites;
};
} // namespace

// Four quads give 16 vertices and 24 indices, 6 per quad. Quad k uses 4k, 4k+1, 4k+2, 4k, 4k+2,
// 4k+3, so slice 6..12 (quad 1) is 4, 5, 6, 4, 6, 7.
TEST_F(IceSOMapChipTest, ConstructionRecordsTheBuffersAndTheQuadIndices)
{
    IceSOMapChip::SPtr chip = new IceSOMapChip(4);
    runFrame();
    EXPECT_EQ(tracedIds(),
              (std::vector<int32_t>{E::CmdCreateVB::kId, E::CmdCreateIB::kId, E::CmdWriteIB::kId}));
    const auto& trace = null().trace();
    ASSERT_EQ(trace.size(), 3u);
    // Dynamic, two elements, 16 vertices, kept for a reset, 20-byte stride.
    EXPECT_EQ(std::vector<int32_t>(trace[0].i, trace[0].i + 5), (std::vector<int32_t>{1, 2, 16, 1, 20}));
    // Static, 16-bit, 24 indices, no flags.
    EXPECT_EQ(std::vector<int32_t>(trace[1].i, trace[1].i + 4), (std::vector<int32_t>{0, 0, 24, 0}));
    ASSERT_EQ(sIndexWrites.size(), 1u);
    ASSERT_EQ(sIndexWrites[0].size(), 24u);
    EXPECT_EQ(std::vector<uint16_t>(sIndexWrites[0].begin() + 6, sIndexWrites[0].begin() + 12),
              (std::vector<uint16_t>{4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(chip->getVertexBuffer()->size(), 4u * IceSOMapChip::kQuadBytes);
    EXPECT_EQ(chip->getIndexCount(), 24);
    EXPECT_EQ(chip->getPassMask(), IceSceneGraph::kPassMaskColourAndNormal);
    EXPECT_EQ(chip->getRendererIndex(), IceSceneGraph::kRendererMapChip);
    EXPECT_EQ(chip->getBlendMode(), 1);
    EXPECT_EQ(chip->getMinFilter(), IceSOMapChip::kFilterLinear);
}

// The colour pass sets the full state and writes the vertex buffer. The normal pass forces blend
// mode 0 over the chip's 3, sends no colours and no vertex write, and draws the vertices already
// in the buffer.
TEST_F(IceSOMapChipTest, EachPassDrawsAnObjectInOneIndexedDrawInItsCommandOrder)
{
    IceSOMapChip::SPtr chip = new IceSOMapChip(4);
    chip->setTexture(texture.get());
    chip->setNormalTexture(normalTexture.get());
    chip->setBlendMode(3);
    chip->setMinFilter(0);
    graph->addToPass(chip.get(), 16);
    runFrame();

    graph->drawPass(*colourPass);
    runFrame();
    EXPECT_EQ(tracedIds(), (std::vector<int32_t>{
                               E::CmdSetViewProjMat::kId, E::CmdSetFaceCullingMode::kId,
                               E::CmdSetCurrentShader::kId, E::CmdSetCurrentTex::kId, E::CmdSetBlendMode::kId,
                               E::CmdSetSamplerState::kId, E::CmdSetSamplerState::kId, E::CmdSetModelMat::kId,
                               E::CmdSetModColor::kId, E::CmdSetAddColor::kId, E::CmdSetCurrentVB::kId,
                               E::CmdWriteVB::kId, E::CmdSetCurrentIB::kId, E::CmdDrawIndexed::kId}));
    EXPECT_EQ(firstInts(E::CmdSetBlendMode::kId), std::vector<int32_t>{3});
    // The last trace entry is the indexed draw: a triangle list of all 24 indices.
    EXPECT_EQ(null().trace().back().i[0], kIceGraTriangleList);
    EXPECT_EQ(null().trace().back().i[2], 24);

    graph->drawPass(*normalPass);
    runFrame();
    EXPECT_EQ(tracedIds(), (std::vector<int32_t>{E::CmdSetViewProjMat::kId, E::CmdSetBlendMode::kId,
                                                 E::CmdSetCurrentShader::kId, E::CmdSetCurrentTex::kId,
                                                 E::CmdSetSamplerState::kId, E::CmdSetSamplerState::kId,
                                                 E::CmdSetModelMat::kId, E::CmdSetCurrentVB::kId,
                                                 E::CmdSetCurrentIB::kId, E::CmdDrawIndexed::kId}));
    EXPECT_EQ(firstInts(E::CmdSetBlendMode::kId), std::vector<int32_t>{0});

    // Without a second texture the normal pass draws nothing of the object.
    chip->setNormalTexture(nullptr);
    // With no normal texture the chip is skipped whole: no texture bind and no draw.
    graph->drawPass(*normalPass);
    runFrame();
    EXPECT_TRUE(traceOf(E::CmdDrawIndexed::kId).empty());
    EXPECT_TRUE(traceOf(E::CmdSetCurrentTex::kId).empty());
}

// Snapping cuts only x and y toward zero. 100.75 becomes 100 and −20.5 becomes −20 (flooring would
// give −21), while z keeps 3.25. Row 3 of the matrix holds the translation.
TEST_F(IceSOMapChipTest, SnapCutsTheTranslationToWholePixels)
{
    IceSOMapChip::SPtr chip = new IceSOMapChip(1);
    chip->getLocalMatrix().setTranslation({100.75f, -20.5f, 3.25f});
    EXPECT_FLOAT_EQ(Colour::drawMatrix(*chip)(3, 0), 100.75f);
    chip->setSnap(true);
    const IceMatrix drawn = Colour::drawMatrix(*chip);
    EXPECT_FLOAT_EQ(drawn(3, 0), 100.0f);
    EXPECT_FLOAT_EQ(drawn(3, 1), -20.0f);
    EXPECT_FLOAT_EQ(drawn(3, 2), 3.25f);
}
