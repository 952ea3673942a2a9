/*
 * Tests the null back end by recording commands through the engine between beginFrame and
 * endFrame, then reading back what it holds: texture and index-buffer bytes, kept copies, and its
 * trace of handled commands. Each test calls startDevice before recording. The cases cover texture
 * writes clipped to a 4 × 4 texture, buffer writes cut at the buffer's end, textures not made for
 * another format or no size, and records whose id lies outside the handler table.
 */
#include "IceGraTestFixture.h"

#include "engine/render/IceGraRes.h"

#include <algorithm>

namespace
{
using E = IceSGraEng;
using IceGraBackEndNullTest = IceGraTest;

// Side of each test texture in pixels; at 4 bytes a pixel a texture holds 64 bytes.
constexpr int32_t kTexSize = 4;

struct TexWriteCase
{
    const char* what;
    int32_t format, x, y, w, h;
    uint32_t pixelBytes; // 0: exactly w × h × 4
    // When false the texture is expected to stay all zeros, whatever the block holds.
    bool writes;
};

// Where a written pixel lands follows from the block's place alone; the texture keeps zeros elsewhere.
std::vector<uint8_t> expectedTexture(const TexWriteCase& c, const std::vector<uint8_t>& block)
{
    std::vector<uint8_t> tex(kTexSize * kTexSize * 4, 0);
    if (!c.writes)
    {
        return tex;
    }
    for (int32_t ty = 0; ty < kTexSize; ++ty)
    {
        for (int32_t tx = 0; tx < kTexSize; ++tx)
        {
            // Block coordinates of this texel. For "half outside on the left" (x = −1, w = 2),
            // texel column 0 reads block column 1 and column 1 gives bx = 2, outside the block.
            const int32_t bx = tx - c.x;
            const int32_t by = ty - c.y;
            if (bx >= 0 && bx < c.w && by >= 0 && by < c.h)
            {
                for (int k = 0; k < 4; ++k)
                {
                    tex[(ty * kTexSize + tx) * 4 + k] = block[(by * c.w + bx) * 4 + k];
                }
            }
        }
    }
    return tex;
}

TEST_F(IceGraBackEndNullTest, TextureWritesAreClippedAndNeverOverrun)
{
    const TexWriteCase cases[] = {
        {"inside", 0, 1, 1, 2, 2, 0, true},
        {"half outside on the left", 0, -1, 0, 2, 3, 0, true},
        {"half outside at the top", 0, 2, -2, 2, 3, 0, true},
        {"past the right and bottom", 0, 3, 2, 3, 5, 0, true},
        {"larger than the texture on every side", 0, -2, -3, 9, 9, 0, true},
        {"beyond the right edge", 0, 4, 0, 2, 2, 0, false},
        {"ending at the left edge", 0, -2, 0, 2, 2, 0, false},
        {"another format", 1, 0, 0, 2, 2, 0, false},
        {"pixel block shorter than its size", 0, 0, 0, 2, 2, 15, false},
        {"empty block", 0, 0, 0, 0, 2, 0, false},
        {"negative height", 0, 0, 0, 2, -1, 0, false},
    };
    startDevice();
    for (const TexWriteCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        E::IceResTexture::SPtr tex(new E::IceResTexture());
        const uint32_t size =
            c.pixelBytes != 0 ? c.pixelBytes : static_cast<uint32_t>(std::max(c.w * c.h * 4, 0));
        std::vector<uint8_t> block(size);
        for (uint32_t i = 0; i < size; ++i)
        {
            // A running count makes neighbouring bytes differ, so a pixel taken from the wrong
            // column or row shows in the comparison.
            block[i] = static_cast<uint8_t>(i + 1);
        }
        beginFrame();
        // The kept copy lets the same expected bytes be checked against both the device texture
        // and the copy.
        eng().record(E::CmdCreateTex(*tex, 1, 0, kTexSize, kTexSize, kIceGraKeepCopy));
        eng().record(E::CmdWriteTex(*tex, bytes(block).get(), c.format, c.x, c.y, c.w, c.h));
        endFrame();
        const std::vector<uint8_t> expected = expectedTexture(c, block);
        const E::IceHandleTexture& h = *tex->handle();
        const std::span<const uint8_t> texels = IceGraBackEndNull::bytesOf(h.texture.get());
        // All 64 bytes are compared, so a stray byte outside the clipped region fails the case.
        EXPECT_EQ(std::vector<uint8_t>(texels.begin(), texels.end()), expected);
        ASSERT_TRUE(h.keptCopy);
        EXPECT_EQ(std::vector<uint8_t>(h.keptCopy->data(), h.keptCopy->data() + h.keptCopy->size()),
                  expected);
    }
}

TEST_F(IceGraBackEndNullTest, BufferWritesStopAtTheEndOfTheBuffer)
{
    startDevice();
    E::IceResIB::SPtr ib(new E::IceResIB());
    const std::vector<uint8_t> tooLong = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    beginFrame();
    eng().record(E::CmdCreateIB(*ib, 1, 0, 4, kIceGraKeepCopy)); // 8 bytes of 16-bit indices
    eng().record(E::CmdWriteIB(*ib, bytes(tooLong).get()));
    endFrame();
    // Only the 8 bytes that fit are expected; bytes 9 to 12 must be dropped.
    const std::vector<uint8_t> first8(tooLong.begin(), tooLong.begin() + 8);
    const std::span<const uint8_t> indices = IceGraBackEndNull::bytesOf(ib->handle()->indexBuffer.get());
    EXPECT_EQ(std::vector<uint8_t>(indices.begin(), indices.end()), first8);
    // The last traced record's second integer is the byte count written, 8 rather than 12.
    EXPECT_EQ(null().trace().back().i[1], 8);
    const IceSharedBuffer& kept = *ib->handle()->keptCopy;
    EXPECT_EQ(std::vector<uint8_t>(kept.data(), kept.data() + kept.size()), first8);
}

TEST_F(IceGraBackEndNullTest, TextureOfAnotherFormatOrNoSizeIsNotMade)
{
    startDevice();
    E::IceResTexture::SPtr other(new E::IceResTexture());
    E::IceResTexture::SPtr empty(new E::IceResTexture());
    beginFrame();
    eng().record(E::CmdCreateTex(*other, 0, 1, 8, 8, kIceGraKeepCopy));
    eng().record(E::CmdCreateTex(*empty, 0, 0, 0, 8, kIceGraKeepCopy));
    endFrame();
    // Neither texture gets a device object, and the refused one keeps a width of 0.
    EXPECT_FALSE(other->handle()->texture);
    EXPECT_EQ(other->handle()->width, 0);
    EXPECT_FALSE(empty->handle()->texture);
    EXPECT_FALSE(empty->handle()->keptCopy);
    EXPECT_EQ(other->width(), 8); // the resource takes the size when the command is built
}

// A record with an id outside the table, as a corrupted buffer would hold.
struct StrayCmd : IceGraCmd::Cmd
{
    // kCmdCount is the table size, so this id has no handler.
    StrayCmd() : Cmd(IceGraCmd::kCmdCount, sizeof(StrayCmd)) {}
};

TEST_F(IceGraBackEndNullTest, EveryIdHasAHandlerAndUnknownIdsAreIgnored)
{
    EXPECT_TRUE(E::IceBackEnd::isComplete(IceGraBackEndNull::handlerTable()));
    startDevice();
    beginFrame();
    eng().record(E::CmdSetCurrentDisplay(2));
    eng().record(StrayCmd());
    eng().record(E::CmdTransferBuffer());
    eng().record(E::CmdSetModColor(1, 0.5f, 0.25f, 1));
    endFrame();
    // Only the three valid commands are traced, in order, so the stray record is skipped without
    // stopping the ones after it.
    EXPECT_EQ(tracedIds(), (std::vector<int32_t>{31, 32, 33}));
    EXPECT_EQ(null().trace()[0].i[0], 2);
    // The third traced record's second float is the green value passed to CmdSetModColor.
    EXPECT_EQ(null().trace()[2].f[1], 0.5f);
}
} // namespace
