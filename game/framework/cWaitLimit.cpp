/*
 * Counts the frames of one wait against a limit: start resets the count, and each expired call
 * adds a frame until the limit passes. With limit 3, expired answers false three times, then logs
 * once and stays true.
 */
#include "game/framework/cWaitLimit.h"

#include <cstdio>

void cWaitLimit::start(int32_t frames, const char* owner, const char* what)
{
    mOwner = owner != nullptr ? owner : "";
    mWhat = what != nullptr ? what : "";
    mLimit = frames > 0 ? frames : 0;
    mWaited = 0;
    mExpired = false;
}

bool cWaitLimit::expired()
{
    if (mExpired)
    {
        return true;
    }
    if (mWaited < mLimit)
    {
        ++mWaited;
        return false;
    }
    mExpired = true;
    std::fprintf(stderr, "game: %s waited %d frames for %s, which did not come; it goes on as if it had.\n",
                 mOwner, static_cast<int>(mLimit), mWhat);
    return true;
}
