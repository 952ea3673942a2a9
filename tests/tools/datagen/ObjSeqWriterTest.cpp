/*
 * Tests the object-sequence writer's text form and the label renderer it draws with. renderLabel
 * fills one coverage float per pixel, row by row, in a picture of the given width and height.
 * objSeqFromText turns the text lines into bytes or fails with an error that names the line.
 * kPlainSet is a small complete set; the label and sequence-name tests extend it.
 */
#include "tools/datagen/lib/BitmapFontRender.h"
#include "engine/core/IceNameHash.h"
#include "tools/datagen/lib/ObjSeqWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr const char* kPlainSet = "texture 64 32 FF000000\n"
                                  "quad 64 32\n"
                                  "sequence Logo 1\n"
                                  "node Quad\n"
                                  "track mesh\n"
                                  "key 0 step 0\n";
} // namespace

TEST(ObjSeqWriter, ALabelIsDrawnCentredInsideThePicture)
{
    std::vector<float> cover;
    std::string error;
    // Renders "MORV" into a 64×32 cover array indexed as y * 64 + x.
    ASSERT_TRUE(datagen::renderLabel("DejaVu Sans", "MORV", 64, 32, cover, error)) << error;
    ASSERT_EQ(cover.size(), 64u * 32u);
    const auto at = [&](uint32_t x, uint32_t y) { return cover[y * 64u + x]; };
    // Letters along the middle row, nothing in the corners or along the edges.
    float middle = 0.0f;
    for (uint32_t x = 0; x < 64; ++x)
    {
        middle += at(x, 16);
    }
    // A total above 4 means letters cross the middle row; exact zeros on the top and bottom rows
    // show a clear margin.
    EXPECT_GT(middle, 4.0f);
    for (uint32_t x = 0; x < 64; ++x)
    {
        EXPECT_EQ(at(x, 0), 0.0f);
        EXPECT_EQ(at(x, 31), 0.0f);
    }
    // A text too wide for its picture is drawn smaller, never cut at the sides.
    ASSERT_TRUE(datagen::renderLabel("DejaVu Sans", "A VERY LONG LABEL", 32, 32, cover, error)) << error;
    for (uint32_t y = 0; y < 32; ++y)
    {
        // The left column stays empty in every row, so the long text was shrunk to fit, not
        // clipped.
        EXPECT_EQ(cover[y * 32u], 0.0f) << y;
    }
    // A face that cannot be found fails with a message instead of drawing anything.
    EXPECT_FALSE(datagen::renderLabel("No Such Face Anywhere", "A", 8, 8, cover, error));
    EXPECT_FALSE(error.empty());
}

TEST(ObjSeqWriter, TheTextFormTakesALabelLineAndRefusesOneWithoutText)
{
    std::vector<uint8_t> plain;
    std::vector<uint8_t> labelled;
    std::string error;
    ASSERT_TRUE(datagen::objSeqFromText(kPlainSet, plain, error)) << error;
    ASSERT_TRUE(
        datagen::objSeqFromText(std::string(kPlainSet) + "label FFFFFFFF MORV logo\n", labelled, error))
        << error;
    // The label is painted into the existing texture: same byte count, different bytes.
    ASSERT_EQ(plain.size(), labelled.size());
    EXPECT_NE(plain, labelled);
    // A label with no text and one with a colour that is not hex are both refused.
    for (const char* bad : {"label FFFFFFFF\n", "label white MORV\n"})
    {
        std::vector<uint8_t> out;
        EXPECT_FALSE(datagen::objSeqFromText(std::string(kPlainSet) + bad, out, error)) << bad;
        EXPECT_NE(error.find("line 7"), std::string::npos) << error;
    }
}

TEST(ObjSeqWriter, ASequenceNameWithSpacesStandsBetweenQuotes)
{
    const auto written = [](const std::string& name, std::vector<uint8_t>& out, std::string& error)
    {
        return datagen::objSeqFromText("texture 4 4 FFFFFFFF\nquad 8 8\nsequence " + name +
                                           " 1\nnode Quad\ntrack mesh\nkey 0 step 0\n",
                                       out, error);
    };
    const auto holds = [](const std::vector<uint8_t>& bytes, uint32_t hash)
    {
        // Lays out the hash's four bytes low byte first and searches the output for them anywhere.
        const uint8_t le[4] = {static_cast<uint8_t>(hash), static_cast<uint8_t>(hash >> 8),
                               static_cast<uint8_t>(hash >> 16), static_cast<uint8_t>(hash >> 24)};
        return std::search(bytes.begin(), bytes.end(), le, le + 4) != bytes.end();
    };
    std::vector<uint8_t> out;
    std::string error;
    // The quotes are not part of the name: the output holds the hash of the text between them.
    ASSERT_TRUE(written("\"PRESS ANY BUTTON\"", out, error)) << error;
    EXPECT_TRUE(holds(out, IceNameHash("PRESS ANY BUTTON")));
    ASSERT_TRUE(written("\"Word\"", out, error)) << error;
    EXPECT_TRUE(holds(out, IceNameHash("Word")));
    // An unclosed quote and an empty quoted name are refused.
    for (const char* bad : {"\"PRESS ANY", "\"\""})
    {
        EXPECT_FALSE(written(bad, out, error)) << bad;
    }
}
