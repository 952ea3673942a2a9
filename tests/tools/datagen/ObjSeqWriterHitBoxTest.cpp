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
