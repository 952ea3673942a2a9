#pragma once

#include "engine/platform/IceProgramMain.h"

#include <array>
#include <csignal>
#include <cstdint>

/// programMain as a test runs it: the crash and quit handlers it installs are replaced by this process's own
/// again afterwards, so a later failing test still reports instead of ending the process silently. Returns
/// programMain's exit code.
inline int32_t iceRunProgramMainKeepingSignals()
{
    constexpr std::array<int, 6> kSignals = {SIGABRT, SIGILL, SIGSEGV, SIGFPE, SIGTERM, SIGINT};
    std::array<struct sigaction, kSignals.size()> saved;
    for (size_t i = 0; i < kSignals.size(); ++i)
    {
        sigaction(kSignals[i], nullptr, &saved[i]);
    }
    const int32_t exitCode = programMain();
    for (size_t i = 0; i < kSignals.size(); ++i)
    {
        sigaction(kSignals[i], &saved[i], nullptr);
    }
    return exitCode;
}
