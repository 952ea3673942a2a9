/*
 * Defines the one process-wide clock and its end-of-frame and reset steps.
 */
#include "engine/core/IceFrameClock.h"

constinit IceFrameClock IceFrameClock::sClock;

void IceFrameClock::endUpdate()
{
    mInUpdate = false;
    ++mFrameCounter;
}

void IceFrameClock::reset()
{
    *this = IceFrameClock();
}
