#include "tools/datagen/lib/ObjSeqWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Hit boxes belong to the quad before them; the loader and the player tests read them back.
TEST(ObjSeqWriterHitBox, HitBoxLinesNeedAQuadAndFiveValues)
{
    const std::string head = "texture 4 4 FF00FF00\n";
    const std::string tail = "sequence S 1\nnode N\ntrack mesh\nkey 0 step 0\nkey 1 step 0\nkey 2 step 0\n";
    struct Case
    {
        const char* boxes;
        bool ok;
    };
    const Case cases[] = {
        {"quad 8 8\nbody 0 4 8 8 00000000\nattack 6 4 4 4 10000000\n", true},
        {"body 0 4 8 8 00000000\nquad 8 8\n", false},
        {"quad 8 8\nbody 0 4 8 8\n", false},
        {"quad 8 8\nattack 0 4 8 8 0000000G\n", false},
        {"quad 8 8\nbody 0 4 8 8 00000000 1\n", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.boxes);
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_EQ(datagen::objSeqFromText(head + c.boxes + tail, out, error), c.ok) << error;
    }
}

// The one-line motion writes the same bytes as its long form, looping or not: a track ends at its last key
// but one, so both hold a key past the length and last it. Bad lines are refused.
TEST(ObjSeqWriterHitBox, AStillLineIsTheLongFormOfAOneMeshMotion)
{
    const std::string head = "texture 4 4 FF00FF00\nquad 8 8\nquad 4 4\n";
    struct Case
    {
        const char* still;
        const char* longForm;
    };
    const Case cases[] = {
        {"still Wait 20 1\n",
         "sequence Wait 20\nnode Quad\ntrack mesh\nkey 0 step 1\nkey 20 step 1\nkey 21 step 1\n"},
        {"still Walk 32 0 loop\n",
         "sequence Walk 32\nnode Quad\ntrack mesh loop 0\nkey 0 step 0\nkey 32 step 0\nkey 33 step 0\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.still);
        std::vector<uint8_t> shortBytes, longBytes;
        std::string error;
        ASSERT_TRUE(datagen::objSeqFromText(head + c.still, shortBytes, error)) << error;
        ASSERT_TRUE(datagen::objSeqFromText(head + c.longForm, longBytes, error)) << error;
        EXPECT_EQ(shortBytes, longBytes);
    }
    for (const char* bad : {"still Wait 20\n", "still Wait 20 1 once\n", "still Wait 20 1 loop 2\n"})
    {
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_FALSE(datagen::objSeqFromText(head + bad, out, error)) << bad;
    }
}
