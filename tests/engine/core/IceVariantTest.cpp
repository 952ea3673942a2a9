/*
 * Tests IceVariant, a value kept in several forms at once (text, integer, float, and a cached name
 * hash and character length), with forms() returning the bit mask of forms that are current. Reads
 * convert on demand. Integer and float from text are cached, text from a number is cached, but
 * integer and float read from each other are not. Every change drops the other forms, including
 * the hash and the length. Further cases cover float-to-text digits under setPrecision, character
 * length by UTF-8 clusters, indexOf and substring counting in characters, split, and the length
 * limit of format.
 */
#include "engine/core/IceVariant.h"

#include "engine/core/IceNameHash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kText = IceVariant::kFormText;
constexpr uint32_t kInt = IceVariant::kFormInt;
constexpr uint32_t kFloat = IceVariant::kFormFloat;
constexpr uint32_t kLength = IceVariant::kFormLength;
constexpr uint32_t kHash = IceVariant::kFormHash;

const char* const kSmile = "\xF0\x9F\x98\x80";                  // U+1F600
const char* const kFlagJP = "\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5"; // U+1F1EF U+1F1F5
const char* const kKeycapOne = "1\xEF\xB8\x8F\xE2\x83\xA3";     // 1 U+FE0F U+20E3

// Collects the texts of a list, checking that each element holds only its text form, as split
// leaves it.
std::vector<std::string> texts(const std::vector<IceVariant>& list)
{
    std::vector<std::string> out;
    for (const IceVariant& v : list)
    {
        EXPECT_EQ(v.forms(), kText);
        out.emplace_back(v.getText());
    }
    return out;
}

TEST(IceVariant, DefaultIsTheEmptyTextWithEveryFormCurrent)
{
    const IceVariant v;
    // Every form is marked current, so reading any of them converts nothing.
    EXPECT_EQ(v.forms(), IceVariant::kFormAll);
    EXPECT_STREQ(v.getText(), "");
    EXPECT_EQ(v.getInt(), 0);
    EXPECT_EQ(v.getFloat(), 0.0f);
    EXPECT_EQ(v.length(), 0);
    EXPECT_EQ(v.nameHash(), 0xCDE723A5u);
    EXPECT_EQ(v.precision(), 10);
}

struct ParseCase
{
    const char* text;
    int64_t integer;
    float value;
};

// Text reads as a number only when the whole of it is an optional '-', digits and at most one '.'.
// Spaces, '+', a second sign or dot, or trailing letters all read as 0. The integer drops the
// fraction: "12.5" gives 12 and ".5" gives 0.
TEST(IceVariant, TextReadsAsNumbers)
{
    const ParseCase cases[] = {
        {"42", 42, 42.0f},
        {"12abc", 0, 0.0f},
        {"12.5", 12, 12.5f},
        {"-3", -3, -3.0f},
        {"-12.75", -12, -12.75f},
        {"007", 7, 7.0f},
        {"", 0, 0.0f},
        {"-", 0, 0.0f},
        {".", 0, 0.0f},
        {".5", 0, 0.5f},
        {"3.", 3, 3.0f},
        {"1.2.3", 0, 0.0f},
        {"1.5x", 0, 0.0f},
        {"1-2", 0, 0.0f},
        {"--1", 0, 0.0f},
        {" 1", 0, 0.0f},
        {"+1", 0, 0.0f},
        // Digits accumulate in single precision: the last one is lost past 2^24.
        {"16777217", 16777217, 16777216.0f},
    };
    for (const ParseCase& c : cases)
    {
        const IceVariant v(c.text);
        EXPECT_EQ(v.forms(), kText);
        EXPECT_EQ(v.getInt(), c.integer) << c.text;
        EXPECT_EQ(v.forms(), kText | kInt) << "the parsed integer is cached: " << c.text;
        EXPECT_EQ(v.getFloat(), c.value) << c.text;
        EXPECT_EQ(v.forms(), kText | kInt | kFloat) << c.text;
        EXPECT_STREQ(v.getText(), c.text);
    }
}

TEST(IceVariant, TextReadsAsAnyInt64AndWrapsBeyond)
{
    EXPECT_EQ(IceVariant("9223372036854775807").getInt(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(IceVariant("-9223372036854775808").getInt(), std::numeric_limits<int64_t>::min());
    // Past the int64 range the digits wrap modulo 2^64: 2^64 + 1 reads as 1.
    const IceVariant v("18446744073709551617");
    EXPECT_EQ(v.getInt(), 1);
}

TEST(IceVariant, IntegerBecomesTextOnDemand)
{
    IceVariant v("old");
    v.setInt(42);
    EXPECT_EQ(v.forms(), kInt);
    // setInt leaves only the integer form current; the old text bytes remain until getText
    // rewrites them.
    EXPECT_TRUE(v.equalsRaw("old")) << "the stale text stays until the text is asked for";
    EXPECT_STREQ(v.getText(), "42");
    EXPECT_EQ(v.forms(), kInt | kText);
    EXPECT_EQ(v.getInt(), 42);

    // Setting text drops the integer form, so the next getInt parses the new text.
    v.setText("7");
    EXPECT_EQ(v.forms(), kText);
    EXPECT_EQ(v.getInt(), 7);

    const int64_t extremes[] = {0, -1, std::numeric_limits<int64_t>::min(),
                                std::numeric_limits<int64_t>::max()};
    for (int64_t x : extremes)
    {
        v.setInt(x);
        EXPECT_EQ(v.getText(), std::to_string(x));
    }
}

TEST(IceVariant, NumberToNumberReadsAreNotCached)
{
    IceVariant fromInt;
    fromInt.setInt(-7);
    EXPECT_EQ(fromInt.getFloat(), -7.0f);
    // The float read from an integer is not cached, so forms stay integer only.
    EXPECT_EQ(fromInt.forms(), kInt);

    const IceVariant fromFloat(-2.75f);
    EXPECT_EQ(fromFloat.getInt(), -2) << "truncated toward zero";
    EXPECT_EQ(fromFloat.forms(), kFloat);
    EXPECT_EQ(IceVariant(2.99f).getInt(), 2);
}

TEST(IceVariant, FloatOutsideIntegerRangeSaturates)
{
    // Values beyond the int64 range, including infinities, clamp to its limits; NaN reads as 0.
    EXPECT_EQ(IceVariant(1e30f).getInt(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(IceVariant(-1e30f).getInt(), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(IceVariant(std::numeric_limits<float>::infinity()).getInt(),
              std::numeric_limits<int64_t>::max());
    EXPECT_EQ(IceVariant(std::nanf("")).getInt(), 0);
}

struct FloatTextCase
{
    float value;
    int32_t precision;
    const char* text;
};

TEST(IceVariant, FloatToTextTakesDigitsWithoutRounding)
{
    // The text has the integer part, a '.', then exactly precision fraction digits, cut rather
    // than rounded: 0.999 at 2 gives "0.99". 3.14159f shows the digits of its stored binary value.
    // Precision 0 keeps the dot, a negative precision acts as 0, and 100 yields 20 digits.
    // Negative zero prints without its sign.
    const FloatTextCase cases[] = {
        {1.5f, 10, "1.5000000000"},
        {-2.25f, 10, "-2.2500000000"},
        {3.14159f, 10, "3.1415901184"},
        {12.0f, 10, "12.0000000000"},
        {12.0f, 2, "12.00"},
        {1.5f, 0, "1."},
        {0.999f, 2, "0.99"},
        {-0.5f, 3, "-0.500"},
        {-0.0f, 1, "0.0"},
        // 0.1f lies a little above 0.1, but ten times it rounds to exactly 1 in single precision.
        {0.1f, 12, "0.100000000000"},
        {1e20f, 1, "100000002004087734272.0"},
        {-3.0e38f, 0, "-300000000549775575777803994281145270272."},
        {2.5f, -4, "2."},
        {0.1f, 100, "0.10000000000000000000"},
    };
    for (const FloatTextCase& c : cases)
    {
        IceVariant v(c.value);
        v.setPrecision(c.precision);
        EXPECT_STREQ(v.getText(), c.text) << c.value << " with " << c.precision << " digits";
        EXPECT_EQ(v.forms(), kFloat | kText);
        EXPECT_EQ(v.getFloat(), c.value) << "the float itself is kept";
    }
}

TEST(IceVariant, NonFiniteFloatsHaveNames)
{
    EXPECT_STREQ(IceVariant(std::numeric_limits<float>::infinity()).getText(), "inf");
    EXPECT_STREQ(IceVariant(-std::numeric_limits<float>::infinity()).getText(), "-inf");
    EXPECT_STREQ(IceVariant(std::nanf("")).getText(), "nan");
}

TEST(IceVariant, CopyKeepsEveryFormAndCache)
{
    IceVariant v(12.0f);
    v.setPrecision(2);
    // The copy still has only the float form; its text is made later with the precision 2 it
    // carried over.
    const IceVariant early(v);
    EXPECT_EQ(early.forms(), kFloat);
    EXPECT_STREQ(early.getText(), "12.00") << "the precision travels with the value";

    // Reading the hash and the length caches both, along with the text they are made from, so the
    // assignment below has four forms to copy.
    v.nameHash();
    v.length();
    IceVariant assigned("other");
    assigned = v;
    EXPECT_EQ(assigned.forms(), kFloat | kText | kHash | kLength);
    EXPECT_EQ(assigned.nameHash(), IceNameHash("12.00"));
    EXPECT_EQ(assigned.length(), 5);
    EXPECT_EQ(assigned.precision(), 2);
}

struct Change
{
    const char* what;
    std::function<void(IceVariant&)> apply;
    const char* text;
    int32_t length;
};

TEST(IceVariant, EveryChangeDropsTheCachedHashAndLength)
{
    // Each change must drop the hash and length computed for "stay". appendVariant turns 2.0f into
    // text at the default precision 10, which adds 12 characters. The substring case writes into
    // the value it reads from.
    const Change changes[] = {
        {"setText", [](IceVariant& v) { v.setText("main"); }, "main", 4},
        {"assign text", [](IceVariant& v) { v = "abc"; }, "abc", 3},
        {"setInt", [](IceVariant& v) { v.setInt(-15); }, "-15", 3},
        {"assign float", [](IceVariant& v) { v = IceVariant(0.5f); }, "0.5000000000", 12},
        {"appendText", [](IceVariant& v) { v.appendText("\xC3\xA9"); }, "stay\xC3\xA9", 5},
        {"appendChar", [](IceVariant& v) { v.appendChar('!'); }, "stay!", 5},
        {"appendVariant", [](IceVariant& v) { v.appendVariant(IceVariant(2.0f)); }, "stay2.0000000000", 16},
        {"resize shorter", [](IceVariant& v) { v.resize(2); }, "st", 2},
        {"format", [](IceVariant& v) { v.format("GameData%02d.bin", 3); }, "GameData03.bin", 14},
        {"substring into itself", [](IceVariant& v) { v.substring(v, 1, 2); }, "ta", 2},
    };
    for (const Change& c : changes)
    {
        IceVariant v("stay");
        ASSERT_EQ(v.nameHash(), 0x97593ACAu);
        ASSERT_EQ(v.length(), 4);
        ASSERT_EQ(v.forms(), kText | kHash | kLength);
        c.apply(v);
        EXPECT_EQ(v.forms() & (kHash | kLength), 0u) << c.what;
        EXPECT_STREQ(v.getText(), c.text) << c.what;
        EXPECT_EQ(v.nameHash(), IceNameHash(c.text)) << c.what;
        EXPECT_EQ(v.length(), c.length) << c.what;
        // Reading the hash again caches it again.
        EXPECT_TRUE(v.forms() & kHash) << c.what;
    }
}

TEST(IceVariant, AppendingMakesTheTextOfBothValues)
{
    IceVariant v;
    // Appending to an integer first turns it into text: "4" plus "2" makes "42", and only the text
    // form stays current.
    v.setInt(4);
    v.appendText("2");
    EXPECT_EQ(v.forms(), kText);
    EXPECT_EQ(v.getInt(), 42);

    IceVariant number;
    number.setInt(5);
    IceVariant name("x");
    name.appendVariant(number);
    EXPECT_STREQ(name.getText(), "x5");
    // The appended value keeps the text made from it as a cached form.
    EXPECT_EQ(number.forms(), kInt | kText);

    // Appending a value to itself doubles the text, and appending a null text changes nothing.
    name.appendVariant(name);
    EXPECT_STREQ(name.getText(), "x5x5");
    name.appendText(nullptr);
    EXPECT_STREQ(name.getText(), "x5x5");
}

TEST(IceVariant, ResizePadsWithNulBytes)
{
    IceVariant v("ab");
    v.resize(5);
    EXPECT_EQ(v.byteLength(), 5u);
    // The byte length counts the NUL padding, while the character length, the hash and the number
    // reads all stop at the first NUL.
    EXPECT_EQ(v.length(), 2) << "characters end at the first NUL";
    EXPECT_FALSE(v.equals("ab")) << "the NUL bytes are part of the text";
    EXPECT_EQ(v.nameHash(), IceNameHash("ab"));
    EXPECT_EQ(v.getInt(), 0);

    IceVariant n;
    n.setInt(12345);
    // Resizing an integer cuts the text made from it: "12345" becomes "123".
    n.resize(3);
    EXPECT_STREQ(n.getText(), "123");
}

TEST(IceVariant, EqualsBringsTheTextUpToDateAndRawDoesNot)
{
    IceVariant v;
    v.setInt(42);
    // equalsRaw compares the stored text as it is; after setInt on a default value that text is
    // still empty.
    EXPECT_TRUE(v.equalsRaw(""));
    EXPECT_FALSE(v.equalsRaw("42"));
    // equals first brings the text up to date, after which the raw comparison also matches "42".
    EXPECT_TRUE(v.equals("42"));
    EXPECT_FALSE(v.notEquals("42"));
    EXPECT_TRUE(v.equalsRaw("42"));
    EXPECT_FALSE(v.equals("4"));
    EXPECT_FALSE(v.equals("420"));
    EXPECT_TRUE(v.notEquals("420"));
    EXPECT_TRUE(IceVariant().equals(nullptr));
}

struct LengthCase
{
    const char* what;
    std::string text;
    int32_t length;
};

TEST(IceVariant, LengthCountsCharactersAndClusters)
{
    // A flag pair or a keycap counts as one character, each stray continuation byte as one, and a
    // cut sequence as one: "a" plus three bytes of the smile counts 2.
    const LengthCase cases[] = {
        {"a, e acute, smile", std::string("a\xC3\xA9") + kSmile, 3},
        {"flag pair", kFlagJP, 1},
        {"keycap one", kKeycapOne, 1},
        {"two flags and text", std::string(kFlagJP) + kFlagJP + "ok", 4},
        {"stray continuation bytes", "\x80\x80x", 3},
        {"cut smile at the end", "a\xF0\x9F\x98", 2},
        {"cut smile before text",
         "\xF0\x9F"
         "ab",
         3},
    };
    for (const LengthCase& c : cases)
    {
        const IceVariant v(c.text.c_str());
        EXPECT_EQ(v.length(), c.length) << c.what;
        EXPECT_EQ(v.forms(), kText | kLength) << c.what;
    }
}

TEST(IceVariant, CutSequenceAtTheEndOfAShortenedText)
{
    IceVariant v((std::string("a") + kSmile).c_str());
    // Three bytes leave "a" and the first two bytes of the smile, which together form the second
    // character.
    v.resize(3);
    EXPECT_EQ(v.length(), 2);
    EXPECT_EQ(v.nextCharPos(1), 3u);
    EXPECT_EQ(v.nextCharPos(3), 3u);
}

TEST(IceVariant, NextCharPosReportsPictographs)
{
    // Bytes: "a" at 0, the smile at 1 to 5 and the seven-byte keycap at 5 to 12.
    const IceVariant v((std::string("a") + kSmile + kKeycapOne).c_str());
    bool picto = true;
    EXPECT_EQ(v.nextCharPos(0, &picto), 1u);
    EXPECT_FALSE(picto);
    EXPECT_EQ(v.nextCharPos(1, &picto), 5u);
    EXPECT_TRUE(picto);
    EXPECT_EQ(v.nextCharPos(5, &picto), 12u);
    EXPECT_TRUE(picto);
    EXPECT_EQ(v.nextCharPos(12), 12u);
}

struct IndexCase
{
    std::string text;
    const char* find;
    int32_t start;
    int32_t index;
};

TEST(IceVariant, IndexOfCountsCharacters)
{
    // Characters: e acute at 0, smile at 1, "b" at 2, flag pair at 3 and "b" at 4.
    const std::string mixed = std::string("\xC3\xA9") + kSmile + "b" + kFlagJP + "b";
    // Results and the start are counted in characters. A negative start counts from 0, and a start
    // past the end finds nothing. An empty needle gives the start, capped at the length: 99 in
    // "abcb" gives 4.
    const IndexCase cases[] = {
        {"abcb", "b", 2, 3},
        {"abcb", "x", 0, -1},
        {"abcb", "b", 0, 1},
        {"abcb", "abcb", 0, 0},
        {"abcb", "abcbx", 0, -1},
        {"abcb", "b", 4, -1},
        {"abcb", "b", 99, -1},
        {"abcb", "b", -5, 1},
        {"abcb", "", 2, 2},
        {"abcb", "", 99, 4},
        {"", "", 0, 0},
        {"", "a", 0, -1},
        {mixed, "b", 0, 2},
        {mixed, "b", 3, 4},
        {mixed, kFlagJP, 0, 3},
        {mixed, kSmile, 2, -1},
        // A match that begins inside a character counts that character as passed.
        {kKeycapOne, "\xE2\x83\xA3", 0, 1},
    };
    for (const IndexCase& c : cases)
    {
        const IceVariant v(c.text.c_str());
        EXPECT_EQ(v.indexOf(c.find, c.start), c.index) << c.text << " / " << c.find << " from " << c.start;
    }
    IceVariant number;
    number.setInt(1234);
    // The integer is searched as its text, "1234".
    EXPECT_EQ(number.indexOf("3"), 2);
    EXPECT_EQ(number.indexOf(nullptr), -1);
}

struct SubCase
{
    int32_t start;
    int32_t count;
    std::string text;
};

TEST(IceVariant, SubstringStepsCharacters)
{
    // Five characters: a, e acute, smile, flag pair and b.
    const std::string text = std::string("a\xC3\xA9") + kSmile + kFlagJP + "b";
    // Start and count are in characters. A negative count takes the rest, a negative start counts
    // from 0, and a start past the end gives an empty text.
    const SubCase cases[] = {
        {0, -1, text},   {1, 2, std::string("\xC3\xA9") + kSmile},
        {3, 1, kFlagJP}, {2, -1, std::string(kSmile) + kFlagJP + "b"},
        {4, 10, "b"},    {5, -1, ""},
        {99, 1, ""},     {0, 0, ""},
        {-3, 1, "a"},    {1, -7, std::string("\xC3\xA9") + kSmile + kFlagJP + "b"},
    };
    const IceVariant v(text.c_str());
    for (const SubCase& c : cases)
    {
        IceVariant out;
        out.setInt(9);
        v.substring(out, c.start, c.count);
        // The output's earlier integer is replaced, leaving text only.
        EXPECT_EQ(out.forms(), kText);
        EXPECT_EQ(std::string(out.getText()), c.text) << c.start << ", " << c.count;
    }
}

struct SplitCase
{
    const char* text;
    const char* separator;
    std::vector<std::string> pieces;
};

TEST(IceVariant, SplitKeepsEmptyPieces)
{
    // Every separator splits, so leading, trailing and adjacent separators leave empty pieces.
    // Matches are taken from the left: "a:::b" on "::" gives "a" and ":b". An empty or null
    // separator yields the whole text.
    const SplitCase cases[] = {
        {"a,,b", ",", {"a", "", "b"}},
        {"a,", ",", {"a", ""}},
        {",a", ",", {"", "a"}},
        {",", ",", {"", ""}},
        {"abc", ",", {"abc"}},
        {"", ",", {""}},
        {"Data/Sound/a.bin", "/", {"Data", "Sound", "a.bin"}},
        {"a::b:c", "::", {"a", "b:c"}},
        {"a:::b", "::", {"a", ":b"}},
        {"abc", "", {"abc"}},
        {"abc", nullptr, {"abc"}},
    };
    for (const SplitCase& c : cases)
    {
        // Three stale entries show that the list is resized to the number of pieces.
        std::vector<IceVariant> list(3, IceVariant("stale"));
        IceVariant(c.text).split(list, c.separator);
        EXPECT_EQ(texts(list), c.pieces) << c.text;
    }
}

TEST(IceVariant, SplitIntoAListHoldingTheValue)
{
    std::vector<IceVariant> list{IceVariant("x/y")};
    // The source lives inside the list being overwritten, and the pieces still come from its
    // original text.
    list[0].split(list, "/");
    EXPECT_EQ(texts(list), (std::vector<std::string>{"x", "y"}));
}

TEST(IceVariant, FormatKeepsAtMostItsLimit)
{
    IceVariant v;
    v.format("NotFound[%s]", "key");
    EXPECT_STREQ(v.getText(), "NotFound[key]");
    EXPECT_EQ(v.forms(), kText);

    const std::size_t limit = IceVariant::kFormatMaxLength;
    static_assert(IceVariant::kFormatMaxLength == 1022);
    // Sizes around the limit of 1022 bytes, plus one far beyond it; the text keeps at most its
    // first limit bytes.
    const std::size_t sizes[] = {limit - 1, limit, limit + 1, 5000};
    for (std::size_t n : sizes)
    {
        const std::string text(n, 'x');
        v.format("%s", text.c_str());
        EXPECT_EQ(v.byteLength(), std::min(n, limit)) << n;
        EXPECT_EQ(std::string(v.getText()), text.substr(0, limit)) << n;
    }

    // The cut may fall inside a character; the walk ends at the cut.
    const std::string cut = std::string(limit - 1, 'x') + kSmile;
    // The limit keeps only the smile's lead byte, which counts as one more character, so the
    // length equals the limit.
    v.format("%s", cut.c_str());
    EXPECT_EQ(v.byteLength(), limit);
    EXPECT_EQ(v.length(), static_cast<int32_t>(limit));
}
} // namespace
