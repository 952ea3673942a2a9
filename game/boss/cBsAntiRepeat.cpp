/*
 * Draws a bit per call from the generator's low bit, switching to a value derived from the current
 * bit after kMaxRepeats repeats.
 */
#include "game/boss/cBsAntiRepeat.h"

#include "game/framework/sApplication.h"

int32_t cBsAntiRepeat::choose(sApplication* app)
{
    mPrevious = mCurrent;
    uint32_t c = 0;
    if (mRepeats < kMaxRepeats)
    {
        // random(0) is the generator's raw word.
        c = app != nullptr ? app->random(0) : 0u;
    }
    else
    {
        c = static_cast<uint32_t>(mCurrent + 1) + (app != nullptr ? app->random(1) : 0u);
    }
    const auto bit = static_cast<int32_t>(c & 1u);
    // Previous starts at kNone (2), which no bit equals, so the repeat count starts at 0.
    if (bit == mPrevious)
    {
        ++mRepeats;
    }
    else
    {
        mRepeats = 0;
    }
    mCurrent = bit;
    return bit;
}
