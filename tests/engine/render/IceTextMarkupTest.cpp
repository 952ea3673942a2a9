#include "engine/render/IceTextMarkup.h"

#include "engine/core/IceNameHash.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace
{
using Components = std::vector<std::string>;

/// Reads everything: tags as "<" + components joined by "|" + ">", characters as they are.
std::string readAll(IceTextMarkup& reader)
{
    std::string out;
    Components c;
    while (!reader.atEnd())
    {
        if (reader.readTag(c))
        {
            out += "<";
            for (std::size_t i = 0; i < c.size(); ++i)
            {
                out += (i != 0 ? "|" : "") + c[i];
            }
            out += ">";
            if (c.size() >= 2 && c[0] == "var")
            {
                (void)reader.expandVariable(c[1]);
            }
            continue;
        }
        bool pictograph = false;
        out += reader.readChar(pictograph);
    }
    return out;
}

TEST(IceTextMarkup, TagsSplitIntoComponents)
{
    struct Case
    {
        const char* text;
        const char* read;
    };
    const Case cases[] = {
        {"a<size/24>b", "a<size|24>b"},
        {"<color/1/0/0/1>", "<color|1|0|0|1>"},
        {"<color>", "<color>"},
        {"<>x", "<>x"},         // one empty component: the name
        {"<a//b>", "<a||b>"},   // empty components are kept
        {"<a/b/>", "<a|b|>"},   // "/" then ">" closes an empty last one
        {"<size/24", "<size>"}, // text ends in the tag: the unclosed last component goes
        {"<size/", "<size>"},
        {"<", "<>"},
        {"<a>>", "<a>>"}, // a ">" outside a tag is a character
        {"a/b", "a/b"},
        {"<x><y>z", "<x><y>z"},
    };
    const IceTextVariables none;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        IceTextMarkup reader(c.text, none);
        EXPECT_EQ(readAll(reader), c.read);
    }
    IceTextMarkup empty(nullptr, none);
    EXPECT_TRUE(empty.atEnd());
}

TEST(IceTextMarkup, ANulByteEndsTheText)
{
    const char text[] = "ab\0<c>";
    IceTextMarkup reader(text, {});
    EXPECT_EQ(readAll(reader), "ab");
}

TEST(IceTextMarkup, AVariableIsReadInPlaceOfItsTagMarkupIncluded)
{
    const IceTextVariables vars = {{IceNameHash("who"), IceVariant("X<color/0/0/1/1>Y")}};
    IceTextMarkup reader("a<var/who>b<var/nobody>c", vars);
    EXPECT_EQ(readAll(reader), "a<var|who>X<color|0|0|1|1>Yb<var|nobody>c");
    EXPECT_EQ(reader.expansions(), 1u);
}

TEST(IceTextMarkup, VariablesNamingThemselvesStopAtTheBound)
{
    // Each case would read forever without the bound, the first two growing the text at every turn.
    struct Case
    {
        const char* what;
        IceTextVariables vars;
        std::size_t letters;
    };
    const Case cases[] = {
        {"grows", {{IceNameHash("v"), IceVariant("x<var/v>")}}, IceTextMarkup::kMaxExpansions},
        {"doubles", {{IceNameHash("v"), IceVariant("<var/v><var/v>")}}, 0},
        {"plain loop", {{IceNameHash("v"), IceVariant("<var/v>")}}, 0},
        {"pair", {{IceNameHash("v"), IceVariant("<var/w>")}, {IceNameHash("w"), IceVariant("<var/v>")}}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        IceTextMarkup reader("<var/v>", c.vars);
        const std::string read = readAll(reader);
        EXPECT_EQ(reader.expansions(), IceTextMarkup::kMaxExpansions);
        EXPECT_EQ(static_cast<std::size_t>(std::count(read.begin(), read.end(), 'x')), c.letters);
    }
}

TEST(IceTextMarkup, AReplacementPastTheLengthBoundDoesNothing)
{
    const std::size_t half = IceTextMarkup::kMaxTextBytes / 2 + 1;
    const std::string value = "<var/big>" + std::string(half, 'x');
    const IceTextVariables vars = {{IceNameHash("big"), IceVariant(value.c_str())}};
    IceTextMarkup reader("<var/big>", vars);
    const std::string read = readAll(reader);
    // The first replacement fits; the second would hold the value and the rest after its tag, two halves.
    EXPECT_EQ(reader.expansions(), 1u);
    EXPECT_EQ(static_cast<std::size_t>(std::count(read.begin(), read.end(), 'x')), half);
}
} // namespace
