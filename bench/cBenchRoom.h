#pragma once

// The room runner as a benchmark holds it: started and stopped by the benchmark, frames stepped by hand.

#include "tests/game/support/cRoomRunner.h"

#include <benchmark/benchmark.h>

class cBenchRoom : public cRoomRunner
{
public:
    void TestBody() override {}
    void frames(int32_t n) { runFrames(n); }

    /// Starts the game and builds `layout` seen from (x, y); false, with the benchmark skipped and the game
    /// stopped, when the room does not load.
    bool open(benchmark::State& state, const cRoom& layout, float x, float y)
    {
        startGame({});
        lookAt(x, y);
        if (buildRoom(layout))
        {
            return true;
        }
        state.SkipWithError("the room did not load");
        stopGame();
        return false;
    }
};
