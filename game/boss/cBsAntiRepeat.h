#pragma once

#include <cstdint>

class sApplication;

/// A random bit that never comes out the same more than three times in a row: boss 8's colour and boss 9's
/// side. Each choice draws once from the application's generator; after two repeats the bit is forced to
/// the other value, and the draw is still spent (as a draw below 1, which adds 0), so the generator's
/// sequence does not depend on the forcing.
class cBsAntiRepeat
{
public:
    /// What `current` and `previous` read before the first choice.
    static constexpr int32_t kNone = 2;
    /// Repeats after which the bit is forced.
    static constexpr uint32_t kMaxRepeats = 2;

    /// The next bit: `previous` takes the current one, then the new bit and the repeat count are set.
    /// Without an application the draw reads 0.
    int32_t choose(sApplication* app);

    int32_t current() const { return mCurrent; }
    int32_t previous() const { return mPrevious; }
    uint32_t repeats() const { return mRepeats; }

private:
    int32_t mCurrent = kNone;
    int32_t mPrevious = kNone;
    uint32_t mRepeats = 0;
};
