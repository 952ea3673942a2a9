/*
 * Tests glyph rasterisation from an in-memory TrueType font. Each fixture loads DejaVu Sans, from
 * a fixed path or through fc-match, into a shared buffer, builds an IceGlyph at a point size, and
 * asks for characters by their UTF-8 text. The helpers scan the returned RGBA block, whose last
 * two columns and rows form a margin, into counts that the tests compare with the expected colour
 * and alpha. The tests cover metrics, the fallback image for characters the font lacks, the
 * per-text cache with its least-recently-used eviction, and sizes or font bytes that give no
 * usable face. Tests on the fixture are skipped when no font file is found.
 */
#include "engine/render/IceGlyph.h"

#include "engine/core/IceNameHash.h"
#include "engine/core/IceVariant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{
using IceGlyphData = IceGlyph::IceGlyphData;

// Tried first; the fc-match lookup runs only when this file cannot be opened.
constexpr const char* kDejaVuPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Returns the path of a DejaVu Sans file, or an empty string, which makes the fixture skip. The
// fc-match output is accepted only if it contains the family name, so a substitute font it reports
// is rejected and the metric expectations below keep matching the font they were written for.
std::string findDejaVu()
{
    if (std::ifstream(kDejaVuPath).good())
    {
        return kDejaVuPath;
    }
    std::string path;
    // A failed popen leaves the path empty; stderr is discarded so a missing fc-match prints
    // nothing.
    if (FILE* pipe = popen("fc-match -f '%{file}' DejaVuSans 2>/dev/null", "r"))
    {
        char buf[512];
        // Reads in pieces of up to 511 characters until the output ends, so a long path is joined
        // back together.
        while (std::fgets(buf, sizeof(buf), pipe) != nullptr)
        {
            path += buf;
        }
        pclose(pipe);
    }
    return path.find("DejaVuSans") != std::string::npos ? path : std::string();
}

// Copies the bytes into a shared buffer of the same size; memcpy is skipped for an empty vector,
// whose data() may be null, which leaves a zero-size buffer.
IceSharedBuffer::SPtr bufferOf(const std::vector<char>& bytes)
{
    IceSharedBuffer::SPtr buffer(new IceSharedBuffer(static_cast<uint32_t>(bytes.size())));
    if (!bytes.empty())
    {
        std::memcpy(buffer->data(), bytes.data(), bytes.size());
    }
    return buffer;
}

std::vector<char> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file byte for byte; a file that cannot be opened gives an empty vector,
    // which SetUp asserts against.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Encodes one code point as UTF-8 in one to four bytes; for example 0x100 is below 0x800, so it
// becomes 0xC0 | 4 = 0xC4 followed by 0x80 | 0 = 0x80.
std::string utf8(uint32_t cp)
{
    std::string out;
    if (cp < 0x80)
    {
        out += static_cast<char>(cp);
    }
    else if (cp < 0x800)
    {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else if (cp < 0x10000)
    {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

// Points at the RGBA pixel (x, y); rows are blockWidth pixels of four bytes, so (2, 1) in a block
// 10 wide starts at byte (1 × 10 + 2) × 4 = 48.
const uint8_t* pixel(const IceGlyphData& g, int32_t x, int32_t y)
{
    return g.pixels()->data() + (static_cast<std::size_t>(y) * g.blockWidth() + x) * 4;
}

// Tallies from one scan of a glyph block; margin pixels are counted apart and left out of the
// other four counts.
struct Coverage
{
    int covered = 0;      // pixels with alpha
    int offWhite = 0;     // covered pixels whose colour is not white
    int marginUsed = 0;   // non-zero bytes in the two-pixel margin
    int partialAlpha = 0; // alpha strictly between 0 and 255
    int halfOpaque = 0;   // pixels with some bytes 0 and some not
};

Coverage coverageOf(const IceGlyphData& g)
{
    Coverage c;
    for (int32_t y = 0; y < g.blockHeight(); ++y)
    {
        for (int32_t x = 0; x < g.blockWidth(); ++x)
        {
            const uint8_t* px = pixel(g, x, y);
            // True when any of the four bytes is non-zero, which serves both the margin count and
            // the check for colour left under zero alpha.
            const bool any = px[0] | px[1] | px[2] | px[3];
            // The last two columns and last two rows are the margin; any set byte there is counted
            // and the pixel is not examined further.
            if (x >= g.blockWidth() - 2 || y >= g.blockHeight() - 2)
            {
                c.marginUsed += any ? 1 : 0;
                continue;
            }
            if (px[3] != 0)
            {
                ++c.covered;
                c.offWhite += (px[0] != 255 || px[1] != 255 || px[2] != 255) ? 1 : 0;
                c.partialAlpha += px[3] != 255 ? 1 : 0;
            }
            else if (any)
            {
                ++c.halfOpaque;
            }
        }
    }
    return c;
}

// Fixture that reads the font file for each test and shares its bytes between every IceGlyph the
// test makes.
class IceGlyphFont : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string path = findDejaVu();
        if (path.empty())
        {
            // GTEST_SKIP in SetUp keeps the test body from running, so no test reaches make() with
            // an empty font buffer.
            GTEST_SKIP() << "DejaVu Sans is not installed";
        }
        mFontBytes = readFile(path);
        ASSERT_FALSE(mFontBytes.empty());
        // mFontBytes stays alongside the buffer so the truncation test can cut copies of it.
        mFont = bufferOf(mFontBytes);
    }

    // Each call makes a separate IceGlyph with its own cache over the same font buffer.
    IceGlyph::SPtr make(float size) { return IceGlyph::SPtr(new IceGlyph(mFont, size)); }

    std::vector<char> mFontBytes;
    IceSharedBuffer::SPtr mFont;
};

TEST_F(IceGlyphFont, SmoothLetterHasGreyCoverageAndSpaceHasNone)
{
    IceGlyph::SPtr glyph = make(32.0f);
    ASSERT_TRUE(glyph->hasFace());

    // The third argument selects smooth grey rendering, as the next test pairs it with partial
    // alpha.
    IceGlyphData::SPtr a = glyph->getGlyphData("A", false, true);
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->found());
    EXPECT_EQ(a->key(), IceNameHash("A"));
    // The pixel buffer holds exactly four bytes for each pixel of the block, margin included.
    ASSERT_EQ(a->pixels()->size(), static_cast<uint32_t>(a->blockWidth() * a->blockHeight() * 4));
    // More than the two-pixel margin plus ten, so a 32-point A has at least eleven columns and
    // rows of its own.
    EXPECT_GT(a->blockWidth(), 2 + 10);
    EXPECT_GT(a->blockHeight(), 2 + 10);
    // One point is one pixel: the bitmap is about as high as the 26.6 metric height.
    EXPECT_NEAR(a->blockHeight() - 2, a->height() / 64.0, 2.0);
    EXPECT_GT(a->advance(), 0);
    EXPECT_GT(a->bearingY(), 0);
    EXPECT_GT(coverageOf(*a).covered, 50);

    // A space is found and advances the pen but draws nothing: every byte, margin included, is
    // zero.
    IceGlyphData::SPtr space = glyph->getGlyphData(" ", false, true);
    ASSERT_TRUE(space);
    EXPECT_TRUE(space->found());
    EXPECT_GT(space->advance(), 0);
    const uint8_t* bytes = space->pixels()->data();
    EXPECT_TRUE(std::all_of(bytes, bytes + space->pixels()->size(), [](uint8_t b) { return b == 0; }));
    // The two texts sit in the cache under separate keys.
    EXPECT_EQ(glyph->cacheCount(), 2u);
}

TEST_F(IceGlyphFont, LetterPixelsAreWhiteWithGreyOrBinaryAlpha)
{
    IceGlyph::SPtr glyph = make(24.0f);
    // Different texts, since a cached character keeps the mode of its first request.
    for (const auto& [text, smooth] : {std::pair{"A", true}, std::pair{"B", false}})
    {
        // Smooth rendering must leave some partial alpha and binary rendering none, while the
        // colour stays pure white and no pixel keeps colour under zero alpha.
        IceGlyphData::SPtr g = glyph->getGlyphData(text, false, smooth);
        ASSERT_TRUE(g) << text;
        const Coverage c = coverageOf(*g);
        EXPECT_GT(c.covered, 30) << text;
        EXPECT_EQ(c.partialAlpha > 0, smooth) << text;
        EXPECT_EQ(c.offWhite, 0) << text;
        EXPECT_EQ(c.marginUsed, 0) << text;
        EXPECT_EQ(c.halfOpaque, 0) << text;
    }
}

TEST_F(IceGlyphFont, SizeIsInPoints)
{
    // Two separate IceGlyph objects keep the sizes from sharing a cached image.
    IceGlyphData::SPtr small = make(16.0f)->getGlyphData("H", false, true);
    IceGlyphData::SPtr large = make(64.0f)->getGlyphData("H", false, true);
    ASSERT_TRUE(small);
    ASSERT_TRUE(large);
    // Cap height of DejaVu Sans is about 0.73 em.
    EXPECT_NEAR(large->height() / 64.0, 64 * 0.73, 3.0);
    // Going from 16 to 64 points scales height and advance by four, within 10%.
    EXPECT_NEAR(static_cast<double>(large->height()) / small->height(), 4.0, 0.4);
    EXPECT_NEAR(static_cast<double>(large->advance()) / small->advance(), 4.0, 0.4);
}

TEST_F(IceGlyphFont, MissingCharacterDrawsQuestionMarkUnderItsOwnKey)
{
    IceGlyph::SPtr glyph = make(20.0f);
    IceGlyphData::SPtr question = glyph->getGlyphData("?", false, true);
    // DejaVu Sans has no CJK ideographs.
    IceGlyphData::SPtr missing = glyph->getGlyphData("\xE6\xBC\xA2", false, true);
    ASSERT_TRUE(question);
    ASSERT_TRUE(missing);
    // The missing text gets its own entry instead of the question mark's object, yet has the same
    // advance and identical pixels.
    EXPECT_TRUE(question->found());
    EXPECT_FALSE(missing->found());
    EXPECT_EQ(missing->key(), IceNameHash("\xE6\xBC\xA2"));
    EXPECT_NE(missing.get(), question.get());
    EXPECT_EQ(missing->advance(), question->advance());
    ASSERT_EQ(missing->pixels()->size(), question->pixels()->size());
    EXPECT_EQ(std::memcmp(missing->pixels()->data(), question->pixels()->data(), missing->pixels()->size()),
              0);
    // The copy is cached under the missing text's key, so asking for that text again hits the
    // cache.
    EXPECT_EQ(glyph->findCached(IceNameHash("\xE6\xBC\xA2")), missing.get());

    // Empty text and a malformed sequence name no character either.
    for (const char* text : {"", "\xC3", "\xFF", "\xE6\xBC"})
    {
        // Failure messages report the length rather than the raw bytes.
        IceGlyphData::SPtr g = glyph->getGlyphData(text, false, true);
        ASSERT_TRUE(g) << "text of " << std::strlen(text) << " bytes";
        EXPECT_FALSE(g->found());
    }
}

TEST_F(IceGlyphFont, CachedCharacterIgnoresLaterFlags)
{
    IceGlyph::SPtr glyph = make(20.0f);
    // This first request fixes the entry's rendering as smooth.
    IceGlyphData::SPtr smooth = glyph->getGlyphData("g", false, true);
    ASSERT_TRUE(smooth);
    const std::vector<uint8_t> before(smooth->pixels()->data(),
                                      smooth->pixels()->data() + smooth->pixels()->size());
    // Different flags return the same cached object with unchanged smooth pixels, and no second
    // entry is added.
    IceGlyphData::SPtr again = glyph->getGlyphData("g", true, false);
    EXPECT_EQ(again.get(), smooth.get());
    EXPECT_EQ(
        std::vector<uint8_t>(again->pixels()->data(), again->pixels()->data() + again->pixels()->size()),
        before);
    EXPECT_GT(coverageOf(*again).partialAlpha, 0);
    EXPECT_EQ(glyph->cacheCount(), 1u);
}

TEST_F(IceGlyphFont, LeastRecentlyUsedEntryIsEvictedAtTheLimit)
{
    IceGlyph::SPtr glyph = make(8.0f);
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < IceGlyph::kCacheLimit + 2; ++i)
    {
        // kCacheLimit + 2 distinct characters from U+0100 upward, each with its own key.
        texts.push_back(utf8(0x100 + i));
    }
    auto key = [&](uint32_t i) { return IceNameHash(texts[i].c_str()); };
    IceGlyphData::SPtr held;
    for (uint32_t i = 0; i < IceGlyph::kCacheLimit; ++i)
    {
        IceGlyphData::SPtr g = glyph->getGlyphData(texts[i].c_str(), false, true);
        ASSERT_TRUE(g) << i;
        // Entry 3 is also held outside the cache to show that eviction does not free an image
        // still in use.
        if (i == 3)
        {
            held = g;
        }
    }
    // The cache is exactly full and nothing has been evicted yet.
    ASSERT_EQ(glyph->cacheCount(), IceGlyph::kCacheLimit);

    // Using entries again moves them to the front: the order of use becomes 3, 4, ..., 1023, 1, 2, 0.
    IceGlyphData::SPtr first = glyph->getGlyphData(texts[0].c_str(), false, true);
    // Entry 0 is used twice in all, so after this loop it is the most recent of the four.
    for (uint32_t i : {1u, 2u, 0u})
    {
        ASSERT_TRUE(glyph->getGlyphData(texts[i].c_str(), false, true));
    }

    // The 1,025th character evicts entry 3 only.
    ASSERT_TRUE(glyph->getGlyphData(texts[IceGlyph::kCacheLimit].c_str(), false, true));
    EXPECT_EQ(glyph->cacheCount(), IceGlyph::kCacheLimit);
    // After 0, 1 and 2 were used again, 3 was the least recent, so it alone is evicted and 4
    // becomes the least recent.
    EXPECT_EQ(glyph->findCached(key(3)), nullptr);
    for (uint32_t i : {0u, 1u, 2u, 4u, IceGlyph::kCacheLimit})
    {
        EXPECT_NE(glyph->findCached(key(i)), nullptr) << i;
    }
    // Using an entry again keeps its object instead of rendering a new one.
    EXPECT_EQ(glyph->findCached(key(0)), first.get());

    // The evicted image lives on with its holder; asking again renders it anew, identical.
    ASSERT_EQ(held->refCount(), 1);
    IceGlyphData::SPtr renewed = glyph->getGlyphData(texts[3].c_str(), false, true);
    ASSERT_TRUE(renewed);
    // A new object is rendered for the same key, and its pixels match the evicted image byte for
    // byte.
    EXPECT_NE(renewed.get(), held.get());
    EXPECT_EQ(renewed->key(), key(3));
    ASSERT_EQ(renewed->pixels()->size(), held->pixels()->size());
    EXPECT_EQ(std::memcmp(renewed->pixels()->data(), held->pixels()->data(), held->pixels()->size()), 0);
    // Bringing 3 back pushed out the next least recent, 4.
    EXPECT_EQ(glyph->findCached(key(4)), nullptr);
    EXPECT_EQ(glyph->cacheCount(), IceGlyph::kCacheLimit);

    // Images still held stay valid after their face is gone.
    glyph.reset();
    // The held image's pixels stay readable after its IceGlyph is destroyed.
    EXPECT_GT(coverageOf(*held).covered, 0);
    EXPECT_EQ(first->key(), key(0));
}

TEST_F(IceGlyphFont, SizesThatAreNoNumberOrNegativeStillRender)
{
    // Negative, zero, NaN and huge sizes must all still yield a face; the image may be absent, but
    // any image returned has a buffer that matches its size.
    for (float size : {-12.0f, 0.0f, std::nanf(""), 1e30f})
    {
        IceGlyph::SPtr glyph = make(size);
        ASSERT_TRUE(glyph->hasFace());
        // Whatever size FreeType settles on, the request returns an image or none and never reads astray.
        IceGlyphData::SPtr g = glyph->getGlyphData("A", false, true);
        if (g)
        {
            EXPECT_EQ(g->pixels()->size(), static_cast<uint32_t>(g->blockWidth() * g->blockHeight() * 4));
        }
    }
}

TEST_F(IceGlyphFont, TruncatedFontFileIsHandledSafely)
{
    // Cuts of 0, 12 and 200 bytes and half the file; a face may or may not load, so only the size
    // rule of any image returned is checked.
    for (std::size_t keep : {std::size_t{0}, std::size_t{12}, std::size_t{200}, mFontBytes.size() / 2})
    {
        const std::vector<char> cut(mFontBytes.begin(),
                                    mFontBytes.begin() + static_cast<std::ptrdiff_t>(keep));
        IceGlyph::SPtr glyph(new IceGlyph(bufferOf(cut), 16.0f));
        for (const char* text : {"A", "\xE6\xBC\xA2", "?", " "})
        {
            IceGlyphData::SPtr g = glyph->getGlyphData(text, false, true);
            if (g)
            {
                EXPECT_EQ(g->pixels()->size(), static_cast<uint32_t>(g->blockWidth() * g->blockHeight() * 4));
            }
        }
    }
}

TEST(IceGlyph, GarbageBytesGiveNoFaceAndEveryCallIsSafe)
{
    // 4096 pseudo-random bytes from a fixed seed, so every run tests the same data.
    std::vector<char> garbage(4096);
    uint32_t state = 12345;
    for (char& b : garbage)
    {
        state = state * 1103515245u + 12345u;
        b = static_cast<char>(state >> 24);
    }
    // Random bytes, an empty buffer and a null pointer must each leave the glyph without a face.
    for (const IceSharedBuffer::SPtr& data : {bufferOf(garbage), bufferOf({}), IceSharedBuffer::SPtr()})
    {
        IceGlyph::SPtr glyph(new IceGlyph(data, 16.0f));
        EXPECT_FALSE(glyph->hasFace());
        for (bool smooth : {false, true})
        {
            // Without a face no request returns an image, not even the question-mark fallback, and
            // nothing is cached.
            EXPECT_FALSE(glyph->getGlyphData("A", true, smooth));
            EXPECT_FALSE(glyph->getGlyphData("", false, smooth));
        }
        EXPECT_EQ(glyph->cacheCount(), 0u);
        EXPECT_EQ(glyph->findCached(IceNameHash("A")), nullptr);
    }
}
} // namespace
