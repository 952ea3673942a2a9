/*
 * Tests the UTF-8 walking functions IceUtf8NextCharPos, IceUtf8Skip and IceUtf8Count. Each text
 * sits in a heap block of exactly its size (ExactText), so AddressSanitizer reports any read past
 * the end. walkAll steps through a text and records where each character starts and whether it was
 * reported as a pictograph. The cases cover multi-byte forms, emoji clusters such as flag pairs,
 * keycaps, skin tones and variation selectors, malformed or cut sequences, and NUL as the end of
 * the text.
 */
#include "engine/core/IceUtf8.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
/// The bytes in a heap block of exactly their size, with no terminator after them, so that AddressSanitizer
/// catches any read past the end.
class ExactText
{
public:
    // An empty view gives a zero-length block, so even position 0 may not be read.
    explicit ExactText(std::string_view bytes) : mSize(bytes.size()), mBytes(new char[bytes.size()])
    {
        std::copy(bytes.begin(), bytes.end(), mBytes.get());
    }
    std::string_view view() const { return std::string_view(mBytes.get(), mSize); }

private:
    std::size_t mSize;
    std::unique_ptr<char[]> mBytes;
};

/// Byte positions where each character starts, with the pictograph flag of each.
struct Walk
{
    std::vector<std::size_t> starts;
    std::vector<bool> pictographs;
};

// Walks until IceUtf8NextCharPos stops advancing, checking on each step that the position moves
// forward and stays inside the text.
Walk walkAll(std::string_view text)
{
    Walk w;
    std::size_t pos = 0;
    for (;;)
    {
        // Preset to true so the test can see that the end of the text sets the flag back to false.
        bool picto = true;
        const std::size_t next = IceUtf8NextCharPos(text, pos, &picto);
        // No progress marks the end, either at the view's size or at a NUL.
        if (next == pos)
        {
            EXPECT_FALSE(picto) << "the end is no pictograph";
            break;
        }
        EXPECT_GT(next, pos);
        EXPECT_LE(next, text.size());
        w.starts.push_back(pos);
        w.pictographs.push_back(picto);
        pos = next;
    }
    return w;
}

struct Utf8WalkCase
{
    const char* what;
    std::string bytes;
    std::vector<std::size_t> starts;
    std::vector<bool> pictographs;
};

TEST(IceUtf8, CharactersAndPictographs)
{
    // Each case lists the start byte of every character and its pictograph flag. A pair of
    // regional indicators makes one pictograph, and a third indicator or a lone one is a plain
    // character. Five- and six-byte lead forms take all their bytes, while 0xFE, 0xFF and stray
    // continuation bytes are one character each.
    const Utf8WalkCase cases[] = {
        {"ascii", "ab", {0, 1}, {false, false}},
        {"two, three and four bytes",
         "\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80",
         {0, 2, 5},
         {false, false, true}},
        {"sun U+2600 and dingbat U+27BF", "\xE2\x98\x80\xE2\x9E\xBF", {0, 3}, {true, true}},
        {"U+25FF and U+27C0 are plain", "\xE2\x97\xBF\xE2\x9F\x80", {0, 3}, {false, false}},
        {"U+1F900 pictograph, U+1F700 plain", "\xF0\x9F\xA4\x80\xF0\x9F\x9C\x80", {0, 4}, {true, false}},
        {"flag pair is one character",
         "\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5"
         "a",
         {0, 8},
         {true, false}},
        {"three regional indicators",
         "\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5\xF0\x9F\x87\xBA",
         {0, 8},
         {true, false}},
        {"lone regional indicator",
         "\xF0\x9F\x87\xAF"
         "a",
         {0, 4},
         {false, false}},
        {"keycap: digit, variation selector, keycap",
         "1\xEF\xB8\x8F\xE2\x83\xA3"
         "2",
         {0, 7},
         {true, false}},
        {"skin tone joins the face",
         "\xF0\x9F\x91\x8B\xF0\x9F\x8F\xBD"
         "a",
         {0, 8},
         {true, false}},
        {"U+1F3FA is no skin tone", "a\xF0\x9F\x8F\xBA", {0, 1}, {false, true}},
        {"selector after a letter",
         "a\xEF\xB8\x8F"
         "b",
         {0, 4},
         {true, false}},
        {"five- and six-byte forms", "\xF8\x88\x80\x80\x80\xFC\x84\x80\x80\x80\x80", {0, 5}, {false, false}},
        {"stray continuation bytes and 0xFE 0xFF",
         "\x80\xBF\xFE\xFF",
         {0, 1, 2, 3},
         {false, false, false, false}},
        // A sequence cut short ends at the first byte that does not continue it.
        {"cut four-byte sequence before a letter",
         "\xF0\x9F"
         "ab",
         {0, 2, 3},
         {false, false, false}},
        {"cut three-byte sequence before another lead", "\xE3\x81\xE3\x81\x82", {0, 2}, {false, false}},
        {"regional indicator with a cut partner", "\xF0\x9F\x87\xAF\xF0\x9F\x87", {0, 4}, {false, false}},
    };
    for (const Utf8WalkCase& c : cases)
    {
        const ExactText text(c.bytes);
        const Walk w = walkAll(text.view());
        EXPECT_EQ(w.starts, c.starts) << c.what;
        EXPECT_EQ(w.pictographs, c.pictographs) << c.what;
    }
}

TEST(IceUtf8, TruncatedAtTheEndNeverReadsPast)
{
    // Every cut of a text whose last character is a long cluster, each in a block of exactly its size.
    const std::string full = "a\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5\xEF\xB8\x8F\xE2\x83\xA3\xF0\x9F\x8F\xBB";
    // Every prefix length n from 0 to the full size, so cuts fall inside each multi-byte sequence.
    // Skipping without a count limit must stop exactly at n.
    for (std::size_t n = 0; n <= full.size(); ++n)
    {
        const ExactText text(std::string_view(full).substr(0, n));
        int32_t stepped = -1;
        EXPECT_EQ(IceUtf8Skip(text.view(), 0, -1, &stepped), n) << n;
        EXPECT_LE(static_cast<std::size_t>(stepped), n) << n;
        if (n == full.size())
        {
            EXPECT_EQ(stepped, 2) << "the letter and one cluster";
        }
    }
    // Each tail is a lead byte with too few continuation bytes before the block ends; the walk
    // must stop at the end instead of reading the missing bytes.
    const std::string tails[] = {"\xC3", "\xE3\x81", "\xF0\x9F\x98", "\xFC\x80\x80"};
    for (const std::string& tail : tails)
    {
        const ExactText text("x" + tail);
        EXPECT_EQ(IceUtf8NextCharPos(text.view(), 1), text.view().size());
    }
}

TEST(IceUtf8, NulEndsTheText)
{
    const std::string bytes("ab\0cd", 5);
    // From the NUL at byte 2 there is no next character, so the skip and the count both stop after
    // "ab".
    EXPECT_EQ(IceUtf8NextCharPos(bytes, 2), 2u);
    EXPECT_EQ(IceUtf8Skip(bytes, 0, -1), 2u);
    EXPECT_EQ(IceUtf8Count(bytes, 0, 5), 2);
    // A sequence cut by the NUL does not take it in.
    const std::string cut("\xE3\0\x81\x82", 4);
    // The NUL right after the lead byte ends that sequence, so the character is just the lead
    // byte.
    EXPECT_EQ(IceUtf8NextCharPos(cut, 0), 1u);
    EXPECT_EQ(IceUtf8NextCharPos("", 0), 0u);
    // A position past the end comes back as the text's size.
    EXPECT_EQ(IceUtf8NextCharPos("ab", 7), 2u);
}

TEST(IceUtf8, SkipAndCount)
{
    // a (1 byte), e acute (2), a four-byte smile and b: 8 bytes, 4 characters, starting at bytes
    // 0, 1, 3 and 7.
    const std::string text = "a\xC3\xA9\xF0\x9F\x98\x80"
                             "b";
    int32_t stepped = -1;
    EXPECT_EQ(IceUtf8Skip(text, 0, 2, &stepped), 3u);
    EXPECT_EQ(stepped, 2);
    EXPECT_EQ(IceUtf8Skip(text, 1, 0, &stepped), 1u);
    EXPECT_EQ(stepped, 0);
    // A count of 10 stops at the end after 4 characters.
    EXPECT_EQ(IceUtf8Skip(text, 0, 10, &stepped), text.size());
    EXPECT_EQ(stepped, 4);
    EXPECT_EQ(IceUtf8Count(text, 0, text.size()), 4);
    // From byte 1 to byte 7: the e acute and the smile.
    EXPECT_EQ(IceUtf8Count(text, 1, 7), 2);
    // A limit inside a character counts the character that begins before it.
    EXPECT_EQ(IceUtf8Count(text, 0, 4), 3);
    EXPECT_EQ(IceUtf8Count(text, 3, 3), 0);
}
} // namespace
