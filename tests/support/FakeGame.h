#pragma once

#include "engine/platform/IceGameHooks.h"

#include <cstdint>
#include <functional>

/// A game that counts what the engine asks of it. Background music is a flag the test sets; the index is
/// the game's field that the engine may reset.
struct FakeGame
{
    inline static int32_t initializeCalls = 0;
    inline static int32_t finalizeCalls = 0;
    inline static int32_t bgmQueries = 0;
    inline static bool bgmPlaying = false;
    inline static int32_t bgmIndex = -1;
    /// Runs inside initialize, where the game managers would be made.
    inline static std::function<void()> onInitialize;

    static void install()
    {
        initializeCalls = 0;
        finalizeCalls = 0;
        bgmQueries = 0;
        bgmPlaying = false;
        bgmIndex = -1;
        onInitialize = nullptr;

        IceGameHooks hooks;
        hooks.initialize = []
        {
            ++initializeCalls;
            if (onInitialize)
            {
                onInitialize();
            }
        };
        hooks.finalize = [] { ++finalizeCalls; };
        hooks.isBgmPlaying = []
        {
            ++bgmQueries;
            return bgmPlaying;
        };
        hooks.bgmIndex = [] { return bgmIndex; };
        hooks.setBgmIndex = [](int32_t index) { bgmIndex = index; };
        IceGameHooks::set(hooks);
    }
};
