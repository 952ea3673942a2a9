/*
 * Maps one bit number onto boss 4's two flag words, refusing any number of 48 or more with a log
 * line before either word is touched.
 */
#include "game/boss/cBsFlags.h"

#include <cstdio>

bool cBs04FlagString::refuses(unsigned n) const
{
    // Numbers 0 to 47 pass without a log line.
    if (n < kLength)
    {
        return false;
    }
    std::fprintf(stderr, "game: boss 4 flag %u lies beyond the 48 flags of the part and effect words; ignored.\n",
                 n);
    return true;
}

bool cBs04FlagString::test(unsigned n) const
{
    if (refuses(n))
    {
        return false;
    }
    // For example, n = 40 lies past the 32 part bits, so it reads bit 8 of the effect word,
    // kShake.
    return n < cBs04Flags::PartWord::kBits ? mPart.has(cBs04Flags::PartWord::bit(n))
                                           : mEffect.has(cBs04Flags::EffectWord::bit(n - cBs04Flags::PartWord::kBits));
}

bool cBs04FlagString::assign(unsigned n, bool on)
{
    if (refuses(n))
    {
        return false;
    }
    if (n < cBs04Flags::PartWord::kBits)
    {
        mPart.assign(cBs04Flags::PartWord::bit(n), on);
    }
    else
    {
        mEffect.assign(cBs04Flags::EffectWord::bit(n - cBs04Flags::PartWord::kBits), on);
    }
    return true;
}
