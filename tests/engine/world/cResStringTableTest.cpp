/*
 * Tests the text-table resource: each test writes a table with the datagen writer into a temp
 * folder, loads it through cResUpdaterLoadTTB, and looks texts up by table name hash, text name
 * and a language pair. The fixture routes the lookup's language source to sLanguages, so each case
 * sets the current and fallback language indices just before asking. The tests check fallback
 * order, empty texts, bad arguments, tables absent or still loading, empty tables, and broken
 * files, whose load must fail yet leave a ready table with no data. The last test covers the text
 * description parser that feeds the writer.
 */
#include "engine/world/cResStringTable.h"

#include "engine/core/IceByteWriter.h"
#include "engine/core/IceNameHash.h"
#include "engine/core/IceSResPool.h"
#include "engine/platform/IceFile.h"
#include "tests/support/IceTempFolder.h"
#include "tools/datagen/lib/IceDataGen.h"
#include "tools/datagen/lib/TextTableWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The current and fallback language indices handed to the table; tests assign it before each
// lookup, and a -1 index asks for no language at all.
cResStringTable::Languages sLanguages;

cResStringTable::Languages testLanguages()
{
    return sLanguages;
}

class cResStringTableTest : public ::testing::Test
{
protected:
    // Both base paths point at the temp folder, so the file that writeDataFile puts there is the
    // one the loader opens.
    void SetUp() override
    {
        ASSERT_FALSE(mFolder.path().empty());
        IceFile::setBasePaths(mFolder.path(), mFolder.path());
        IceSResPool::create();
        IceSStorageEng::create();
        IceResUpdater::setRootTask(nullptr);
        // Reset so one test's language pair never carries into the next.
        sLanguages = {};
        cResStringTable::setLanguageSource(testLanguages);
    }
    void TearDown() override
    {
        // Teardown runs in reverse order of set-up: the language source is dropped first, then
        // storage before the pool it was created after.
        cResStringTable::setLanguageSource(nullptr);
        IceSStorageEng::destroy();
        IceSResPool::destroy();
        IceFile::setBasePaths({}, {});
    }

    // Writes `plain` as the table `name` and loads it the way the game does, driving the loader by hand.
    cResUpdaterLoadTTB::SPtr load(const std::string& name, const std::vector<uint8_t>& plain)
    {
        EXPECT_TRUE(IceDataGen::writeDataFile(mFolder.path(), name, plain, IceDataGen::Body::Deflated));
        cResUpdaterLoadTTB::SPtr loader = new cResUpdaterLoadTTB(name);
        // A new loader's table starts not ready; it turns ready only in update(), which runs once
        // the file request has finished.
        EXPECT_EQ(loader->table()->ready(), 0);
        loader->request()->waitDone();
        EXPECT_TRUE(loader->update());
        EXPECT_EQ(loader->table()->ready(), 1);
        return loader;
    }

    static std::vector<uint8_t> tableBytes(const std::vector<datagen::TextTableEntry>& entries)
    {
        std::vector<uint8_t> bytes;
        std::string error;
        // Writing fails on bad entries, such as the same name and language given twice, as the
        // last test shows.
        EXPECT_TRUE(datagen::writeTextTable(entries, bytes, error)) << error;
        return bytes;
    }

    IceTempFolder mFolder;
};

// Each entry is a name, a language code and its text; the cases below read "ja" as index 0 and
// "en" as index 1.
const std::vector<datagen::TextTableEntry> kTexts = {
    {"BOTH", "ja", "ja both"},    {"BOTH", "en", "en both"}, {"JA_ONLY", "ja", "ja only"},
    {"EN_ONLY", "en", "en only"}, {"EMPTY_EN", "en", ""},    {"EMPTY_EN", "ja", "ja for empty en"},
    {"EMPTY_BOTH", "en", ""},     {"EMPTY_BOTH", "ja", ""},  {"LINES", "en", "first\nsecond"},
};
} // namespace

TEST_F(cResStringTableTest, LooksUpTheCurrentLanguageThenTheFallback)
{
    cResUpdaterLoadTTB::SPtr loader = load("Menu.ttb", tableBytes(kTexts));
    ASSERT_EQ(loader->failed(), 0);
    const uint32_t table = IceNameHash("Menu.ttb");

    struct Case
    {
        int32_t current;
        int32_t fallback;
        const char* name;
        bool found;
        const char* text;
    };
    // A case that is not found expects getText to return "ERROR"; findText's output is only
    // checked when a text is found.
    const Case cases[] = {
        {1, 0, "BOTH", true, "en both"},
        {0, 1, "BOTH", true, "ja both"},
        {1, 0, "JA_ONLY", true, "ja only"},
        {1, -1, "JA_ONLY", false, "ERROR"},
        {1, 0, "LINES", true, "first\nsecond"},
        // Empty in the current language: kept only when there is no fallback to ask.
        {1, -1, "EMPTY_EN", true, ""},
        {1, 0, "EMPTY_EN", true, "ja for empty en"},
        {1, 0, "EMPTY_BOTH", false, "ERROR"},
        {1, 0, "MISSING", false, "ERROR"},
        // Keys differ by letter case.
        {1, 0, "both", false, "ERROR"},
        // A current language outside the table finds nothing of its own.
        {12, 0, "BOTH", true, "ja both"},
        {-1, 0, "BOTH", true, "ja both"},
        {-1, -1, "BOTH", false, "ERROR"},
        {1, 12, "JA_ONLY", false, "ERROR"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " current " + std::to_string(c.current) + " fallback " +
                     std::to_string(c.fallback));
        // Example: {1, 0} for "EMPTY_EN" finds the empty "en" text, so the lookup falls back to
        // index 0 and returns "ja for empty en". With both texts empty, as in "EMPTY_BOTH",
        // nothing is found.
        sLanguages = {c.current, c.fallback};
        IceVariant out("untouched");
        EXPECT_EQ(cResStringTable::findText(out, table, c.name), c.found);
        if (c.found)
        {
            EXPECT_STREQ(out.getText(), c.text);
        }
        // getText must agree with findText: the same text when found, "ERROR" otherwise.
        EXPECT_STREQ(cResStringTable::getText(table, c.name).getText(), c.text);
    }
}

TEST_F(cResStringTableTest, OneLanguageLookupRefusesBadArguments)
{
    cResUpdaterLoadTTB::SPtr loader = load("Menu.ttb", tableBytes(kTexts));
    const cResStringTable* table = loader->table();
    IceVariant out("untouched");
    EXPECT_TRUE(cResStringTable::findLanguageText(out, table, "EN_ONLY", 1));
    EXPECT_STREQ(out.getText(), "en only");

    out = "untouched";
    // After each refusal below, out must still hold "untouched".
    EXPECT_FALSE(cResStringTable::findLanguageText(out, nullptr, "EN_ONLY", 1));
    EXPECT_FALSE(cResStringTable::findLanguageText(out, table, nullptr, 1));
    // The smallest int32 is spelled as a sum because the literal 2147483648 does not fit in
    // int32_t.
    for (int32_t language : {-1, 12, -2147483647 - 1})
    {
        EXPECT_FALSE(cResStringTable::findLanguageText(out, table, "EN_ONLY", language)) << language;
    }
    // Index 0 is "ja", which has no "EN_ONLY", so a valid language can also come back empty.
    EXPECT_FALSE(cResStringTable::findLanguageText(out, table, "EN_ONLY", 0));
    EXPECT_STREQ(out.getText(), "untouched");
    EXPECT_STREQ(cResStringTable::languageCode(9), "zh-cn");
}

TEST_F(cResStringTableTest, EveryLanguageCodeMakesItsOwnKey)
{
    std::vector<datagen::TextTableEntry> entries;
    for (int32_t i = 0; i < cResStringTable::kLanguageCount; ++i)
    {
        // One text per language code; if two codes mapped to the same key, one index would read
        // back another's text.
        entries.push_back({"HELLO", cResStringTable::languageCode(i), "hello " + std::to_string(i)});
    }
    cResUpdaterLoadTTB::SPtr loader = load("Hello.ttb", tableBytes(entries));
    for (int32_t i = 0; i < cResStringTable::kLanguageCount; ++i)
    {
        IceVariant out;
        ASSERT_TRUE(cResStringTable::findLanguageText(out, loader->table(), "HELLO", i)) << i;
        EXPECT_EQ(out.getText(), "hello " + std::to_string(i));
    }
}

TEST_F(cResStringTableTest, NoTableOrATableStillLoadingFindsNothing)
{
    sLanguages = {1, 0};
    EXPECT_STREQ(cResStringTable::getText(IceNameHash("Absent.ttb"), "BOTH").getText(), "ERROR");

    ASSERT_TRUE(IceDataGen::writeDataFile(mFolder.path(), "Slow.ttb", tableBytes(kTexts),
                                          IceDataGen::Body::Deflated));
    // The loader exists but has not been updated, so the table is not yet ready and the lookup
    // below must fail.
    cResUpdaterLoadTTB::SPtr loader = new cResUpdaterLoadTTB("Slow.ttb");
    IceVariant out;
    EXPECT_FALSE(cResStringTable::findText(out, IceNameHash("Slow.ttb"), "BOTH"));
    loader->request()->waitDone();
    loader->update();
    EXPECT_TRUE(cResStringTable::findText(out, IceNameHash("Slow.ttb"), "BOTH"));

    // A resource of another class under the table's hash holds no texts.
    IceResFile other("Other.ttb");
    // The IceResFile is registered under the same name hash, but since it is not a string table
    // the lookup still finds nothing.
    EXPECT_FALSE(cResStringTable::findText(out, IceNameHash("Other.ttb"), "BOTH"));
}

TEST_F(cResStringTableTest, ATableWithoutTextsFindsNothing)
{
    cResUpdaterLoadTTB::SPtr loader = load("Empty.ttb", tableBytes({}));
    EXPECT_EQ(loader->failed(), 0);
    // The load succeeded and the table has data, yet with no entries every name comes back
    // "ERROR".
    ASSERT_TRUE(loader->table()->data());
    sLanguages = {1, 0};
    EXPECT_STREQ(cResStringTable::getText(IceNameHash("Empty.ttb"), "BOTH").getText(), "ERROR");
}

TEST_F(cResStringTableTest, ABrokenFileLeavesAnEmptyReadyTable)
{
    // Texts start after the 4-byte tree offset and two 16-byte nodes, at byte 36.
    const uint32_t textAt = 4 + 2 * 16;
    // Each node is four 32-bit fields: the key hash, the child indices on the smaller and larger
    // sides, where -1 means none, and the text offset.
    const auto node = [](IceByteWriter& w, const char* key, int32_t smaller, int32_t larger, uint32_t text)
    {
        w.writeU32(IceNameHash(key));
        w.writeI32(smaller);
        w.writeI32(larger);
        w.writeU32(text);
    };
    // Two nodes, "A:en" above "B:en" or below it, then the texts; `edit` breaks one thing.
    const auto table = [&](auto edit)
    {
        IceByteWriter w;
        w.writeU32(4);
        const bool aFirst = IceNameHash("A:en") < IceNameHash("B:en");
        // Node 0, "B:en", is the root; node 1, "A:en", goes on the side its hash falls on. Its
        // text is at 38 because "b" and its end take two bytes.
        node(w, "B:en", aFirst ? 1 : -1, aFirst ? -1 : 1, textAt);
        node(w, "A:en", -1, -1, textAt + 2);
        w.writeString("b");
        w.writeString("a");
        edit(w);
        return w.take();
    };
    const auto patch = [](size_t at, uint32_t v)
    { return [at, v](IceByteWriter& w) { ASSERT_TRUE(w.patchU32(at, v)); }; };
    // Drops the final byte, so the last text, "a", runs to the end of the buffer without an end.
    const auto unterminated = [](IceByteWriter& w)
    {
        std::vector<uint8_t> bytes = w.take();
        bytes.pop_back();
        w.writeBytes(bytes);
    };
    const auto cut = [](size_t size)
    {
        return [size](IceByteWriter& w)
        {
            std::vector<uint8_t> bytes = w.take();
            bytes.resize(size);
            w.writeBytes(bytes);
        };
    };
    const std::vector<uint8_t> good = table([](IceByteWriter&) {});
    const bool aFirst = IceNameHash("A:en") < IceNameHash("B:en");
    // The root's child field that holds index 1: the smaller field at byte 8 when "A:en" hashes
    // lower, otherwise the larger field at byte 12.
    const size_t rootChild = aFirst ? 4 + 4 : 4 + 8;

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Offsets used: 28 ends inside node 1; 24 is node 1's smaller field, so 0 there loops it back
    // to the root; 32 is node 1's text offset. The value 0xFFFFFFF0 reads as -16.
    const std::vector<Case> cases = {
        {"shorter than the tree offset", {4, 0}},
        {"tree offset past the end", table(patch(0, 1000))},
        {"truncated inside the tree", table(cut(4 + 16 + 8))},
        {"child index past the nodes", table(patch(rootChild, 7))},
        {"child index below -1", table(patch(rootChild, 0xFFFFFFF0u))},
        {"node that is its own child", table(patch(rootChild, 0))},
        {"cycle through two nodes", table(patch(4 + 16 + 4, 0))},
        {"text offset past the end", table(patch(4 + 16 + 12, 5000))},
        {"text running off the end", table(unterminated)},
    };
    {
        // The good form loads, so each case fails for its own fault.
        cResUpdaterLoadTTB::SPtr loader = load("Good.ttb", good);
        // No fallback, so "A" and "B" can only come from their "en" entries.
        sLanguages = {1, -1};
        EXPECT_STREQ(cResStringTable::getText(IceNameHash("Good.ttb"), "A").getText(), "a");
        EXPECT_STREQ(cResStringTable::getText(IceNameHash("Good.ttb"), "B").getText(), "b");
    }
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh name for each case, so no case reuses another's file.
        const std::string name = "Broken" + std::to_string(index++) + ".ttb";
        cResUpdaterLoadTTB::SPtr loader = load(name, c.bytes);
        // load() has already checked that the table is ready; a failed load leaves the table with
        // no data and lookups answering "ERROR".
        EXPECT_EQ(loader->failed(), 1);
        EXPECT_FALSE(loader->table()->data());
        EXPECT_STREQ(cResStringTable::getText(IceNameHash(name), "A").getText(), "ERROR");
    }
}

TEST_F(cResStringTableTest, DescriptionsBecomeTables)
{
    std::vector<datagen::TextTableEntry> entries;
    std::string error;
    // Lines are "NAME:code text": '#' lines and blank lines are skipped, "\n" and "\\" are
    // escapes, and a line with no text gives an empty text.
    ASSERT_TRUE(datagen::parseTextTableDescription("# comment\n\nTITLE:en Two\\nlines \\\\ here\nBLANK:en\n",
                                                   entries, error))
        << error;
    cResUpdaterLoadTTB::SPtr loader = load("Described.ttb", tableBytes(entries));
    sLanguages = {1, -1};
    EXPECT_STREQ(cResStringTable::getText(IceNameHash("Described.ttb"), "TITLE").getText(),
                 "Two\nlines \\ here");
    IceVariant out("x");
    EXPECT_TRUE(cResStringTable::findText(out, IceNameHash("Described.ttb"), "BLANK"));
    EXPECT_STREQ(out.getText(), "");

    // Rejected in turn: no colon, an empty name, an empty language code, and an unknown escape.
    for (const char* bad : {"NOCOLON text", ":en text", "NAME: text", "NAME:en bad\\q escape"})
    {
        EXPECT_FALSE(datagen::parseTextTableDescription(bad, entries, error)) << bad;
    }
    std::vector<uint8_t> bytes;
    // Two texts for the same name and language cannot both go into one table.
    EXPECT_FALSE(datagen::writeTextTable({{"A", "en", "1"}, {"A", "en", "2"}}, bytes, error));
}
