#pragma once

#include "engine/platform/IceProgramMain.h"

#include <csignal>

/// programMain as a test runs it: the crash handlers it installs are replaced by this process's own again
/// afterwards, so a later failing test still reports instead of ending the process silently.
inline void iceRunProgramMainKeepingSignals()
{
    const int signals[] = {SIGABRT, SIGILL, SIGSEGV, SIGFPE};
    struct sigaction saved[4];
    for (int i = 0; i < 4; ++i)
    {
        sigaction(signals[i], nullptr, &saved[i]);
    }
    programMain();
    for (int i = 0; i < 4; ++i)
    {
        sigaction(signals[i], &saved[i], nullptr);
    }
}
