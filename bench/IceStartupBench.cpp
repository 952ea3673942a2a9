// Launch to first frame, phase by phase, as the program goes through it: the engine services in start-up
// order (the font engine's row includes fontconfig's own start-up), the window with its OpenGL context, the
// game's initialisation and the first frame (the OpenGL device is created in it and the renderers' shaders
// are compiled), then the frames until the game's common resources have loaded. Run it in a fresh process: drivers and caches load once per process, and that first time is
// what a player waits for. Each counter is milliseconds of wall-clock time.
//
//   SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy build/bench/bench/startup_bench
//
// The time the system takes to load the program and its shared libraries comes before main and is not in
// these figures.

#include "app/IceGameMain.h"
#include "engine/platform/IceFile.h"
#include "engine/platform/IceProgramMain.h"
#include "engine/platform/IceSApplication.h"
#include "engine/platform/IceSFrameWindow.h"
#include "game/framework/sApplication.h"
#include "tests/support/IceTempFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace
{
constexpr int kResourceFrameLimit = 600;

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point& mark)
{
    const Clock::time_point now = Clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - mark).count();
    mark = now;
    return ms;
}

void BM_LaunchToFirstFrame(benchmark::State& state)
{
    IceTempFolder saves;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        Clock::time_point mark = start;
        iceInstallGame(saves.file("settings.txt"));
        iceInitStartupSettings();
        IceFile::setBasePaths(ICE_STAGE_DIR "/Data", saves.path());
        for (IceServiceRow& row : engineServiceTable())
        {
            if (row.create && !(row.exists && row.exists()))
            {
                row.create();
                state.counters[std::string("service ") + row.name] = millisecondsSince(mark);
            }
        }
        IceSFrameWindow* window = IceSFrameWindow::instance();
        if (window == nullptr || !window->createWindow())
        {
            engineShutdown();
            engineServiceTableReset();
            state.SkipWithError("no window: run it with a display or SDL_VIDEODRIVER=offscreen");
            break;
        }
        state.counters["window"] = millisecondsSince(mark);
        IceSApplication* application = IceSApplication::instance();
        application->initFrame();
        state.counters["game initialise"] = millisecondsSince(mark);
        application->stepFrame();
        state.counters["first frame"] = millisecondsSince(mark);
        application->stepFrame();
        state.counters["second frame"] = millisecondsSince(mark);
        Clock::time_point total = start;
        state.counters["launch to first frame"] = millisecondsSince(total) - state.counters["second frame"];
        // The common resources (sound group, font, sprite sets, texts) load over the following frames.
        const sApplication* game = sApplication::instance();
        int frames = 2;
        while (game != nullptr && !game->isCommonResourceLoaded() && !game->hasCommonResourceFailed() &&
               frames < kResourceFrameLimit)
        {
            application->stepFrame();
            ++frames;
        }
        Clock::time_point sinceStart = start;
        state.counters["launch to resources loaded"] = millisecondsSince(sinceStart);
        state.counters["frames to resources loaded"] = frames;
        if (game == nullptr || !game->isCommonResourceLoaded())
        {
            state.SkipWithError("the common resources did not load: is the data set built?");
        }
        state.PauseTiming();
        engineShutdown();
        engineServiceTableReset();
        state.ResumeTiming();
    }
}
// Once: a second start-up in the same process finds every driver loaded.
BENCHMARK(BM_LaunchToFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
