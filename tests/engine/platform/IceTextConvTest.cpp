/*
 * Tests the IceTextConv converters on hand-picked byte sequences: UTF-8 to UTF-16 and UTF-32,
 * UTF-16 to UTF-8, Shift JIS to UTF-16, the encoding-pair dispatcher convertEncoding, and
 * baseName. The size-returning converters are used in two passes, first with an empty span to
 * learn the byte count including a terminating zero unit, then with a buffer of that size, and
 * both passes must agree. The tables pin, case by case, whether malformed input is dropped,
 * replaced with U+FFFD or, for Shift JIS, replaced with a space.
 */
#include "engine/platform/IceTextConv.h"

#include "engine/platform/IceSjisTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Enc = IceTextEncoding;

// Inputs are copied into heap buffers of exactly their length, so AddressSanitizer sees a read past the end
// (a std::string would hide it behind its own terminator).
struct Input
{
    explicit Input(std::string_view s) : bytes(s.begin(), s.end()) {}
    std::string_view view() const { return {bytes.data(), bytes.size()}; }
    std::vector<char> bytes;
};

// The sizing call returns bytes, so dividing by the unit size gives the vector length: "abc" to
// UTF-16 reports 8 bytes, four units counting the terminator. The second call must report the same
// count as the sizing call.
template <class Unit>
std::vector<Unit> convert(size_t (*conv)(std::string_view, std::span<Unit>), std::string_view s)
{
    const Input in(s);
    const size_t size = conv(in.view(), {});
    std::vector<Unit> out(size / sizeof(Unit));
    EXPECT_EQ(conv(in.view(), out), size);
    return out;
}

std::string utf8Of(const std::vector<char16_t>& units)
{
    const size_t size = IceTextConv::utf16ToUtf8(units, {});
    // Prefilled with 0x7F so any byte the converter fails to write shows up in the comparison.
    std::string out(size, '\x7F');
    EXPECT_EQ(IceTextConv::utf16ToUtf8(units, out), size);
    return out;
}

TEST(IceTextConv, Utf8DecodesToUtf16AndUtf32)
{
    struct Case
    {
        const char* name;
        std::string utf8;
        std::vector<char16_t> utf16; // without the zero unit
        std::vector<char32_t> utf32;
    };
    // Stray continuations, FE and FF, and forms cut off by the end of input vanish, while complete
    // five- and six-byte forms and code points above U+10FFFF each become one U+FFFD. Continuation
    // bytes are not checked, so E3 41 42 still takes the low bits of each byte: 0x3000 + (0x01 <<
    // 6) + 0x02 = 0x3042.
    const Case cases[] = {
        {"ascii", "abc", {0x61, 0x62, 0x63}, {0x61, 0x62, 0x63}},
        {"empty", "", {}, {}},
        {"two bytes", "\xC3\xA9", {0xE9}, {0xE9}},
        {"three bytes", "\xE3\x81\x82", {0x3042}, {0x3042}},
        {"surrogate pair", "\xF0\x9F\x98\x80", {0xD83D, 0xDE00}, {0x1F600}},
        {"highest code point", "\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}, {0x10FFFF}},
        {"zero character", std::string("a\0b", 3), {0x61, 0, 0x62}, {0x61, 0, 0x62}},
        {"stray continuation",
         "a\x80"
         "b",
         {0x61, 0x62},
         {0x61, 0x62}},
        {"FE and FF",
         "\xFE"
         "a\xFF",
         {0x61},
         {0x61}},
        {"continuations unchecked", "\xE3\x41\x42", {0x3042}, {0x3042}},
        {"cut three-byte form", "a\xE3\x81", {0x61}, {0x61}},
        {"cut four-byte form", "a\xF0", {0x61}, {0x61}},
        {"five-byte form",
         "\xF8\x88\x80\x80\x80"
         "a",
         {0xFFFD, 0x61},
         {0xFFFD, 0x61}},
        {"six-byte form", "\xFC\x84\x80\x80\x80\x80", {0xFFFD}, {0xFFFD}},
        {"cut six-byte form", "a\xFC\x84\x80", {0x61}, {0x61}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {0xFFFD}, {0xFFFD}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every conversion ends in one zero unit, appended here so the table rows can leave it
        // out.
        std::vector<char16_t> utf16 = c.utf16;
        utf16.push_back(0);
        EXPECT_EQ(convert<char16_t>(IceTextConv::utf8ToUtf16, c.utf8), utf16);
        std::vector<char32_t> utf32 = c.utf32;
        utf32.push_back(0);
        EXPECT_EQ(convert<char32_t>(IceTextConv::utf8ToUtf32, c.utf8), utf32);
    }
}

TEST(IceTextConv, Utf16EncodesToUtf8)
{
    struct Case
    {
        const char* name;
        std::vector<char16_t> utf16;
        std::string utf8; // without the terminating zero
    };
    const Case cases[] = {
        {"empty", {}, ""},
        {"ascii with its zero unit", {0x61, 0x62, 0x63, 0}, std::string("abc\0", 4)},
        {"one-byte limit", {0x7F}, "\x7F"},
        {"two-byte limits", {0x80, 0x7FF}, "\xC2\x80\xDF\xBF"},
        {"three-byte limits", {0x800, 0xFFFF}, "\xE0\xA0\x80\xEF\xBF\xBF"},
        {"surrogate pair", {0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
        {"highest pair", {0xDBFF, 0xDFFF}, "\xF4\x8F\xBF\xBF"},
        {"high surrogate last", {0x61, 0xD83D}, "a\xED\xA0\xBD"},
        {"lone low surrogate", {0xDC00}, "\xED\xB0\x80"},
        // The unit after a high surrogate is its low half, whatever it is: D800 0041 is U+2441.
        {"high surrogate before ascii", {0xD800, 0x41}, "\xE2\x91\x81"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A zero byte follows every result, even when the input already ends in a zero unit: {a,
        // b, c, 0} gives "abc" followed by two zeros.
        EXPECT_EQ(utf8Of(c.utf16), c.utf8 + std::string(1, '\0'));
    }
}

TEST(IceTextConv, ShortOutputHoldsTheLeadingUnitsOnly)
{
    std::vector<char16_t> out(4, 0xBEEF);
    // The return value is the full size in bytes, (6 + 1) * 2 = 14, not what fit; units past the
    // span stay untouched.
    EXPECT_EQ(IceTextConv::utf8ToUtf16("abcdef", std::span<char16_t>(out).first(2)), 14u);
    EXPECT_EQ(out, (std::vector<char16_t>{0x61, 0x62, 0xBEEF, 0xBEEF}));

    const std::vector<char16_t> units = {0x3042, 0x3044};
    std::string bytes(5, '\x7F');
    // Two three-byte characters plus the zero byte make 7; a 4-byte span receives the first
    // character and only the lead byte of the second, so a character can be cut in half.
    EXPECT_EQ(IceTextConv::utf16ToUtf8(units, std::span<char>(bytes).first(4)), 7u);
    EXPECT_EQ(bytes, "\xE3\x81\x82\xE3\x7F");
}

TEST(IceTextConv, ShiftJisToUtf16)
{
    struct Case
    {
        const char* name;
        std::string sjis;
        std::vector<char16_t> utf16;
    };
    // A lead byte followed by a trail outside the accepted range still consumes both bytes and
    // yields one space, as do unassigned cells and a lead byte at the end. Bytes that are not lead
    // bytes pass through as their own values, with no remapping of backslash or tilde.
    const Case cases[] = {
        {"hiragana a", "\x82\xA0", {0x3042}},
        {"ideographic space", "\x81\x40", {0x3000}},
        {"bad trail consumes both",
         "\x82\x20"
         "A",
         {0x20, 0x41}},
        {"trail 7F",
         "\x81\x7F"
         "A",
         {0x20, 0x41}},
        {"trail FD",
         "\x81\xFD"
         "A",
         {0x20, 0x41}},
        {"backslash pair", "\x81\x5F", {0x5C}},
        {"wave dash", "\x81\x60", {0x301C}},
        {"first kanji", "\x88\x9F", {0x4E9C}},
        {"last kanji", "\xEA\xA4", {0x7199}},
        {"box drawing", "\x84\xBE", {0x2542}},
        {"unassigned in a row", "\x82\x40", {0x20}},
        {"NEC row", "\x87\x40", {0x20}},
        {"IBM row", "\xED\x40", {0x20}},
        {"user area", "\xF0\x40\xFC\xFC", {0x20, 0x20}},
        {"half-width katakana", "\xA0\xA1\xDF", {0xFF60, 0xFF61, 0xFF9F}},
        {"single bytes as they are", std::string("\\~\x80\xFD\xFF\0", 6), {0x5C, 0x7E, 0x80, 0xFD, 0xFF, 0}},
        {"lead byte last", "A\x82", {0x41, 0x20}},
        {"empty", "", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(convert<char16_t>(IceTextConv::shiftJisToUtf16, c.sjis), c.utf16);
    }
}

TEST(IceTextConv, ShiftJisTableHoldsTheWholeCharacterSet)
{
    int mapped = 0;
    for (const auto& row : kIceSjisTable)
    {
        for (uint16_t u : row)
        {
            // A cell holding 0x20 counts as unmapped, the same space the converter emits for
            // unassigned codes.
            mapped += u != 0x20;
        }
    }
    // JIS X 0208 has 6,879 characters.
    EXPECT_EQ(mapped, 6879);
}

TEST(IceTextConv, ConvertEncodingBetweenTextValues)
{
    struct Case
    {
        const char* name;
        std::string src;
        Enc from;
        Enc to;
        std::string dst;
    };
    // Results are raw bytes with UTF-16 and UTF-32 units in little-endian order. Equal encodings
    // copy the bytes unchecked, and a trailing odd byte of UTF-16 input is ignored.
    const Case cases[] = {
        {"utf8 to utf16", "abc", Enc::Utf8, Enc::Utf16, std::string("a\0b\0c\0\0\0", 8)},
        {"utf16 to utf8", std::string("a\0b\0c\0\0\0", 8), Enc::Utf16, Enc::Utf8, std::string("abc\0", 4)},
        {"utf16 odd byte left out", std::string("a\0b", 3), Enc::Utf16, Enc::Utf8, "a"},
        {"utf8 to utf32", "a\xF0\x9F\x98\x80", Enc::Utf8, Enc::Utf32,
         std::string("a\0\0\0\0\xF6\x01\0\0\0\0\0", 12)},
        {"utf8 to utf16 pair", "\xF0\x9F\x98\x80", Enc::Utf8, Enc::Utf16,
         std::string("\x3D\xD8\x00\xDE\0\0", 6)},
        {"sjis to utf16",
         "\x82\xA0"
         "a",
         Enc::ShiftJis, Enc::Utf16,
         std::string("\x42\x30"
                     "a\0",
                     4)},
        {"sjis to utf8", "\x82\xA0\xB1", Enc::ShiftJis, Enc::Utf8, "\xE3\x81\x82\xEF\xBD\xB1"},
        {"copy utf8", "x\xFFy", Enc::Utf8, Enc::Utf8, "x\xFFy"},
        {"copy utf16", "x\xFF", Enc::Utf16, Enc::Utf16, "x\xFF"},
        {"copy sjis", "\x82\xA0", Enc::ShiftJis, Enc::ShiftJis, "\x82\xA0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts non-empty to show that the old contents are replaced, not appended to.
        std::string dst = "old";
        // The temporary Input lives to the end of this statement, so the view stays valid for the
        // whole call.
        ASSERT_TRUE(IceTextConv::convertEncoding(Input(c.src).view(), c.from, c.to, dst));
        EXPECT_EQ(dst, c.dst);
    }
}

TEST(IceTextConv, UnsupportedPairsLeaveTheDestination)
{
    // None of these pairs may convert: each must return false and leave the destination as it was.
    // No UTF-32 source is accepted here, not even a copy to UTF-32.
    const std::pair<Enc, Enc> pairs[] = {{Enc::Utf8, Enc::ShiftJis},  {Enc::Utf16, Enc::Utf32},
                                         {Enc::Utf16, Enc::ShiftJis}, {Enc::Utf32, Enc::Utf8},
                                         {Enc::Utf32, Enc::Utf16},    {Enc::Utf32, Enc::Utf32},
                                         {Enc::Utf32, Enc::ShiftJis}, {Enc::ShiftJis, Enc::Utf32}};
    for (const auto& [from, to] : pairs)
    {
        SCOPED_TRACE(testing::Message() << static_cast<int>(from) << " -> " << static_cast<int>(to));
        std::string dst = "old";
        EXPECT_FALSE(IceTextConv::convertEncoding("abcd", from, to, dst));
        EXPECT_EQ(dst, "old");
    }
}

TEST(IceTextConv, ConvertEncodingIntoItsOwnSource)
{
    std::string text = "abc";
    // The same string is both source and destination, and the full result must still come out.
    ASSERT_TRUE(IceTextConv::convertEncoding(text, Enc::Utf8, Enc::Utf16, text));
    EXPECT_EQ(text, std::string("a\0b\0c\0\0\0", 8));
}

TEST(IceTextConv, BaseName)
{
    // Both '/' and ':' act as separators and the last one of either kind wins; a trailing
    // separator leaves an empty name.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Fade.osb", "Fade.osb"},
        {"Patch:Fade.osb", "Fade.osb"},
        {"Data/Sprite/Fade.osb", "Fade.osb"},
        {"Patch:Sub/Fade.osb", "Fade.osb"},
        {"Sub/Patch:Fade.osb", "Fade.osb"},
        {"Dir/", ""},
        {"", ""},
    };
    for (const auto& [path, base] : cases)
    {
        EXPECT_EQ(IceTextConv::baseName(path), base) << path;
    }
}
} // namespace
