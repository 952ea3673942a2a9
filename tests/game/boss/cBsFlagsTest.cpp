// The bosses' flag words: boss 4's two words read as one string of 48 bits without ever being read as one
// block, the status bytes of bosses 6 and 7 under their shots' flag-word numbers, and words that do not mix.

#include "game/boss/cBsFlags.h"
#include "game/boss/cBsStatusBits.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

namespace
{
// A bit of one word cannot be tested on another.
static_assert(std::is_invocable_v<decltype(&cBs02Flags::Word::has), const cBs02Flags::Word&, cBs02Flags::Word::Bit>);
// Compile-time checks: Word::has takes only its own word's Bit, so a cBs03 bit, or a status B bit
// on status A, does not compile.
static_assert(!std::is_invocable_v<decltype(&cBs02Flags::Word::has), const cBs02Flags::Word&, cBs03Flags::Word::Bit>);
static_assert(!std::is_invocable_v<decltype(&cBs07Status::A::has), const cBs07Status::A&, cBs07Status::B::Bit>);

TEST(cBsFlagsTest, BossFourReadsItsPartAndEffectWordsAsOneStringOfFortyEight)
{
    struct cCase
    {
        unsigned n;
        uint32_t part;
        uint16_t effect;
    };
    // Numbers 0..31 are the part word's bits and 32..47 the effect word's bits n − 32: 47 gives
    // 0x8000.
    const cCase cases[] = {{0, 0x1u, 0}, {31, 0x80000000u, 0}, {32, 0, 0x1}, {47, 0, 0x8000}};
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.n);
        cBs04Flags::PartWord part;
        cBs04Flags::EffectWord effect;
        cBs04FlagString string(part, effect);
        // A fresh string reads false; set and clear return true for any number in range, and clear
        // leaves both words at 0.
        EXPECT_FALSE(string.test(c.n));
        EXPECT_TRUE(string.set(c.n));
        EXPECT_EQ(part.raw(), c.part);
        EXPECT_EQ(effect.raw(), c.effect);
        EXPECT_TRUE(string.test(c.n));
        EXPECT_TRUE(string.clear(c.n));
        EXPECT_EQ(part.raw(), 0u);
        EXPECT_EQ(effect.raw(), 0u);
    }
}

TEST(cBsFlagsTest, ANumberBeyondTheStringIsRefusedWithALogLine)
{
    // Both words start full, so any write by a refused call would show in their raw values.
    cBs04Flags::PartWord part(0xFFFFFFFFu);
    cBs04Flags::EffectWord effect(0xFFFF);
    cBs04FlagString string(part, effect);
    testing::internal::CaptureStderr();
    // 48 and 200 lie past bit 47: each call returns false and logs its number.
    EXPECT_FALSE(string.set(48));
    EXPECT_FALSE(string.test(48));
    EXPECT_FALSE(string.clear(200));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("boss 4 flag 48"), std::string::npos) << log;
    EXPECT_NE(log.find("boss 4 flag 200"), std::string::npos) << log;
    EXPECT_EQ(part.raw(), 0xFFFFFFFFu);
    EXPECT_EQ(effect.raw(), 0xFFFF);
}

TEST(cBsFlagsTest, TheNeckCuesAndMarksOfBossFourLieWhereItsWordsNameThem)
{
    cBs04Flags::PartWord part;
    cBs04Flags::EffectWord effect;
    cBs04FlagString string(part, effect);
    // The string writes here, and the effect word is read back through its named bits.
    string.set(cBs04Flags::kNeckCueBase + 3);
    string.set(cBs04Flags::kNeckDoneBase + 1);
    EXPECT_TRUE(effect.has(cBs04Flags::kNeck3Cue));
    EXPECT_TRUE(effect.has(cBs04Flags::EffectWord::bit(2)));
    string.set(cBs04Flags::kNeckCueBase + 1);
    // 0x40000000 is bit 30, so kNeckCueBase is 29; its +3 is 32, the effect word's first bit,
    // which the test reads as kNeck3Cue.
    EXPECT_EQ(part.raw(), 0x40000000u);
}

TEST(cBsFlagsTest, TheFlagWordOfBossesSixAndSevenIsStatusAThenStatusB)
{
    struct cCase
    {
        // Numbers 0..7 read status A and 8..15 status B; 16 lies beyond both and reads false.
        unsigned n;
        uint8_t a;
        uint8_t b;
    };
    // Boss 7's shots: 1 earth over, 7 lightning over, 8 dying; boss 6's: 3 drops stop, 11 storm done,
    // 13 killed.
    const cCase cases[] = {{1, cBs07Status::kEarthOver.mask, 0},   {7, cBs07Status::kLightningOver.mask, 0},
                           {8, 0, cBs07Status::kDying.mask},       {3, cBs06Status::kKilledDrops.mask, 0},
                           {11, 0, cBs06Status::kStormDone.mask},  {13, 0, cBs06Status::kKilled.mask},
                           {16, 0, 0}};
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.n);
        cBs07Status::A a(c.a);
        cBs07Status::B b(c.b);
        // A number reads true exactly when its row names a mask.
        EXPECT_EQ(cBsStatusBits::flagWordHas(a, b, c.n), c.a != 0 || c.b != 0);
        // With A full and B empty no number from 8 up reads true, and with B full no number below
        // 8 does, so the two bytes never mix.
        EXPECT_FALSE(cBsStatusBits::flagWordHas(cBs07Status::A(0xFF), cBs07Status::B(0), c.n) && c.n >= 8);
        EXPECT_FALSE(cBsStatusBits::flagWordHas(cBs07Status::A(0), cBs07Status::B(0xFF), c.n) && c.n < 8);
    }
}
} // namespace
