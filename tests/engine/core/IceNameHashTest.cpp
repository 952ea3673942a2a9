#include "engine/core/IceNameHash.h"

#include <gtest/gtest.h>

namespace
{
struct HashCase
{
    const char* name;
    uint32_t hash;
};

TEST(IceNameHash, KnownVectors)
{
    const HashCase cases[] = {
        {"stay", 0x97593ACAu},
        {"main", 0x06D4550Eu},
        {"a", 0x684ED74Eu},
        {"", 0xCDE723A5u},
        // Bytes above 0x7F count as negative: the UTF-8 form of a hiragana letter.
        {"\xE3\x81\x82", 0x7D9A4DEBu},
    };
    for (const HashCase& c : cases)
    {
        EXPECT_EQ(IceNameHash(c.name), c.hash) << c.name;
        EXPECT_EQ(IceNameHash(std::string_view(c.name)), c.hash) << c.name;
    }
}

TEST(IceNameHash, NullNameIsZero)
{
    EXPECT_EQ(IceNameHash(static_cast<const char*>(nullptr)), 0u);
}

TEST(IceNameHash, HighBytesAreSigned)
{
    // 0xFF taken as -1 must differ from 0xFF taken as 255.
    const uint32_t asSigned = (kIceNameHashStart + 0xFFFFFFFFu) * 141u;
    EXPECT_EQ(IceNameHash("\xFF"), asSigned);
    EXPECT_NE(IceNameHash("\xFF"), (kIceNameHashStart + 255u) * 141u);
}

TEST(IceNameHash, UsableAtCompileTime)
{
    constexpr uint32_t kMain = IceNameHash("main");
    static_assert(kMain == 0x06D4550Eu);
    EXPECT_EQ(kMain, 0x06D4550Eu);
}
} // namespace
