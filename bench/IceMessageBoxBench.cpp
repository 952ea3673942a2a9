// The program's first message box, headless on the OpenGL device (SDL's offscreen driver): how long the
// frame that builds it takes, how long start-up takes up to the end of the first drawn frame, and how long
// the second frame takes, where the widget engine warms the font engine. Each iteration starts the engine
// afresh, so every figure is a first use. Run from the build's stage/bin folder so the data set is found, as
// the program is: `cd build/bench/stage/bin && LP_NUM_THREADS=0 ../../bench/msgbox_bench`.

#include "app/IceGameMain.h"
#include "engine/core/IceTaskNode.h"
#include "engine/platform/IceFile.h"
#include "engine/platform/IceGameHooks.h"
#include "engine/platform/IceProgramMain.h"
#include "engine/platform/IceSApplication.h"
#include "engine/platform/IceSFrameWindow.h"
#include "engine/render/IceMessageBox.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace
{
/// Runs `action` in the next frame's update, where the game builds its boxes.
class IceBenchStep final : public IceTaskNode
{
public:
    explicit IceBenchStep(std::function<void()> action) : mAction(std::move(action)) {}
    bool update() override
    {
        mAction();
        return true;
    }

private:
    std::function<void()> mAction;
};

/// The program's own start-up, up to the end of its first frame (the one that draws nothing yet). False when
/// no window could be made.
bool startProgram()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string settings =
        (std::filesystem::temp_directory_path() / "ice_msgbox_bench_settings.txt").string();
    iceInstallGame(settings);
    iceInitStartupSettings();
    IceFile::initBasePaths();
    engineStartup();
    IceSFrameWindow* window = IceSFrameWindow::instance();
    if (window == nullptr || !window->createWindow())
    {
        return false;
    }
    IceSApplication::instance()->initFrame();
    return true;
}

void stopProgram()
{
    IceGameHooks::get().finalize();
    engineShutdown();
    engineServiceTableReset();
}

void BM_StartupToFirstDrawnFrame(benchmark::State& state)
{
    for (auto _ : state)
    {
        if (!startProgram())
        {
            state.SkipWithError("no window");
            break;
        }
        IceSApplication::instance()->stepFrame();
        state.PauseTiming();
        stopProgram();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToFirstDrawnFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SecondDrawnFrame(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        if (!startProgram())
        {
            state.SkipWithError("no window");
            break;
        }
        IceSApplication* app = IceSApplication::instance();
        app->stepFrame();
        state.ResumeTiming();
        app->stepFrame();
        state.PauseTiming();
        stopProgram();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SecondDrawnFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FirstMessageBoxFrame(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        if (!startProgram())
        {
            state.SkipWithError("no window");
            break;
        }
        IceSApplication* app = IceSApplication::instance();
        for (int i = 0; i < 3; ++i)
        {
            app->stepFrame();
        }
        IceMessageBox::labelYes = "Yes";
        IceMessageBox::labelNo = "No";
        app->rootTask()->addChildTask(new IceBenchStep(
            [] { const IceMessageBox::SPtr box(new IceMessageBox("Close game", "Close the game?")); }));
        state.ResumeTiming();
        app->stepFrame();
        state.PauseTiming();
        stopProgram();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstMessageBoxFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

/// An ordinary frame of the running program with nothing new on screen, after the start-up frames, for
/// comparison.
void BM_PlainFrame(benchmark::State& state)
{
    if (!startProgram())
    {
        state.SkipWithError("no window");
        return;
    }
    IceSApplication* app = IceSApplication::instance();
    for (int i = 0; i < 3; ++i)
    {
        app->stepFrame();
    }
    for (auto _ : state)
    {
        app->stepFrame();
    }
    stopProgram();
}
BENCHMARK(BM_PlainFrame)->Unit(benchmark::kMillisecond);
} // namespace
