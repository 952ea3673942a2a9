#include "engine/platform/IceProgramMain.h"

#include "engine/core/IceSResPool.h"
#include "engine/platform/IceFile.h"
#include "engine/platform/IceGameHooks.h"
#include "engine/platform/IceSApplication.h"
#include "engine/platform/IceSFrameWindow.h"
#include "engine/platform/IceSInputEng.h"
#include "engine/platform/IceSSoundEng.h"
#include "engine/platform/IceSStorageEng.h"
#include "engine/platform/IceSSystemServices.h"
#include "engine/platform/IceStopwatch.h"
#include "engine/platform/host/IceHostClock.h"
#include "engine/platform/host/IceHostInput.h"
#include "engine/platform/host/IceHostPaths.h"
#include "engine/platform/host/IceHostStore.h"
#include "engine/platform/host/IceHostWindow.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{
IceStartupSettings sStartupSettings;

bool sQuitPosted = false;
int32_t sQuitCode = 0;
volatile std::sig_atomic_t sQuitSignal = 0;

/// The signals that end the process at once, each with the line written when it arrives. Written whole, as
/// one write call is all a signal handler may safely do.
struct IceCrashSignal
{
    int signal;
    const char* line;
};
constexpr IceCrashSignal kCrashSignals[] = {
    {SIGABRT, "fatal signal SIGABRT (abort); the program ends\n"},
    {SIGILL, "fatal signal SIGILL (illegal instruction); the program ends\n"},
    {SIGSEGV, "fatal signal SIGSEGV (segmentation fault); the program ends\n"},
    {SIGFPE, "fatal signal SIGFPE (arithmetic error); the program ends\n"},
};
constexpr int kQuitSignals[] = {SIGTERM, SIGINT};

/// A row for a service that is not built yet: it keeps its place in the order.
IceServiceRow placeRow(const char* name)
{
    IceServiceRow row;
    row.name = name;
    return row;
}

IceServiceTable defaultServiceTable()
{
    IceServiceTable table;
    auto row = [&table](IceEngineService service) -> IceServiceRow&
    { return table[static_cast<size_t>(service)]; };
    // Without a host picked, the window exists only as a rectangle: no display, no events, no settings file.
    row(IceEngineService::FrameWindow) = iceSingletonRow<IceSFrameWindow>(
        "IceSFrameWindow",
        [] { IceSFrameWindow::create(std::make_unique<IceHostWindowNull>(), std::string()); });
    row(IceEngineService::GraEng) = placeRow("IceSGraEng");
    row(IceEngineService::ResPool) =
        iceSingletonRow<IceSResPool>("IceSResPool", [] { IceSResPool::create(); });
    row(IceEngineService::FontEng) = placeRow("IceSFontEng");
    row(IceEngineService::SoundEng) =
        iceSingletonRow<IceSSoundEng>("IceSSoundEng", [] { IceSSoundEng::create(); });
    row(IceEngineService::WndEng) = placeRow("IceSWndEng");
    // Without a host picked, the input engine runs with no keyboard and no pads.
    row(IceEngineService::InputEng) = iceSingletonRow<IceSInputEng>(
        "IceSInputEng", [] { IceSInputEng::create(std::make_unique<IceHostInputNull>()); });
    row(IceEngineService::Cursor) = iceSingletonRow<IceSCursor>("IceSCursor", [] { IceSCursor::create(); });
    row(IceEngineService::Clipboard) =
        iceSingletonRow<IceSClipboard>("IceSClipboard", [] { IceSClipboard::create(); });
    row(IceEngineService::StorageEng) =
        iceSingletonRow<IceSStorageEng>("IceSStorageEng", [] { IceSStorageEng::create(); });
    row(IceEngineService::PlatformUtility) =
        iceSingletonRow<IceSPlatformUtility>("IceSPlatformUtility", [] { IceSPlatformUtility::create(); });
    row(IceEngineService::Application) =
        iceSingletonRow<IceSApplication>("IceSApplication", [] { IceSApplication::create(); });
    row(IceEngineService::HitEng) = placeRow("IceSHitEng");
    row(IceEngineService::ScrollEng) = placeRow("IceSScrollEng");
    row(IceEngineService::SetEng) = placeRow("IceSSetEng");
    row(IceEngineService::SceneContext) = placeRow("IceSSceneContext");
    return table;
}

IceServiceTable& serviceTable()
{
    static IceServiceTable table = defaultServiceTable();
    return table;
}

bool rowExists(const IceServiceRow& row)
{
    return row.exists && row.exists();
}

[[noreturn]] void onCrashSignal(int signal)
{
    for (const IceCrashSignal& crash : kCrashSignals)
    {
        if (crash.signal == signal)
        {
            (void)!write(STDERR_FILENO, crash.line, std::strlen(crash.line));
        }
    }
    // _exit is safe inside a signal handler; exit would run destructors over state the fault left broken.
    _exit(1);
}

void onQuitSignal(int signal)
{
    sQuitSignal = signal;
}

/// Says once, at start-up, when the data folder is not where the program looks for it; the engine still
/// runs, and every load from it fails cleanly.
void reportMissingDataFolder()
{
    const std::string& root = IceFile::dataRoot();
    if (!IceHostIsFolder(root))
    {
        std::fprintf(stderr,
                     "data folder not found: %s (the program looks for \"%s\" beside the folder it is "
                     "started from)\n",
                     root.empty() ? "(the current folder cannot be read)" : root.c_str(),
                     std::string(IceFile::kDataFolderName).c_str());
    }
}
} // namespace

IceStartupSettings& iceStartupSettings()
{
    return sStartupSettings;
}

void iceInitStartupSettings()
{
    sStartupSettings.syncPresentation = 1;
}

IceServiceTable& engineServiceTable()
{
    return serviceTable();
}

IceServiceRow& engineServiceRow(IceEngineService service)
{
    return serviceTable()[static_cast<size_t>(service)];
}

void engineServiceTableReset()
{
    serviceTable() = defaultServiceTable();
}

void engineStartup()
{
    for (IceServiceRow& row : serviceTable())
    {
        if (row.create && !rowExists(row))
        {
            row.create();
        }
    }
}

void engineShutdown()
{
    IceGameHooks::get().finalize();
    for (IceEngineService service : kEngineShutdownOrder)
    {
        IceServiceRow& row = engineServiceRow(service);
        if (row.destroy && rowExists(row))
        {
            row.destroy();
        }
    }
}

void postQuitMessage(int32_t exitCode)
{
    sQuitPosted = true;
    sQuitCode = exitCode;
}

bool pumpMessages(int32_t& exitCode)
{
    // Destroying the window, which the game does from inside its events, posts the quit.
    IceSFrameWindow* window = IceSFrameWindow::instance();
    if (window != nullptr)
    {
        window->dispatchEvents();
    }
    // A quit signal is the system asking the program to end, not the player asking to close: nothing is
    // asked, whatever box is up, and the window goes as when the game destroys it. What a close keeps is
    // kept all the same (the window's placement), so the next start makes the same window.
    if (sQuitSignal != 0)
    {
        sQuitSignal = 0;
        if (window != nullptr && window->hasWindow())
        {
            window->savePlacement();
            window->destroyWindow();
        }
        else
        {
            postQuitMessage(0);
        }
    }
    if (!sQuitPosted)
    {
        return false;
    }
    sQuitPosted = false;
    exitCode = sQuitCode;
    return true;
}

int32_t runMainLoop(IceStopwatch& stopwatch)
{
    IceSApplication* application = IceSApplication::instance();
    if (application == nullptr)
    {
        return 0;
    }
    IceHostClock& clock = IceHostGetClock();
    int32_t exitCode = 0;
    while (!pumpMessages(exitCode))
    {
        if (sStartupSettings.storePlatform != 0)
        {
            IceHostStoreRunCallbacks();
        }
        if (IceSFrameWindow* window = IceSFrameWindow::instance())
        {
            window->applyWindowMode();
        }
        const double elapsed = stopwatch.elapsedSeconds();
        const double period = application->timeStep() / 60.0;
        // Strictly more than one period, and at most one frame per turn: a late frame is not made up for.
        // Restarting first makes the frame's own time count towards the next period.
        if (elapsed > period)
        {
            stopwatch.restart();
            application->stepFrame();
        }
        else if (period - elapsed > kFinalSpinSeconds)
        {
            // Events that arrive meanwhile wait at most until the frame is due, as they would behind a frame.
            clock.sleepSeconds(period - elapsed - kFinalSpinSeconds);
        }
        else
        {
            clock.yield();
        }
    }
    return exitCode;
}

void installCrashSignalHandlers()
{
    struct sigaction action = {};
    action.sa_handler = &onCrashSignal;
    sigemptyset(&action.sa_mask);
    for (const IceCrashSignal& crash : kCrashSignals)
    {
        sigaction(crash.signal, &action, nullptr);
    }
}

void installQuitSignalHandlers()
{
    sQuitSignal = 0;
    struct sigaction action = {};
    action.sa_handler = &onQuitSignal;
    sigemptyset(&action.sa_mask);
    // Restarted system calls: a signal arriving inside a library call must not make it fail.
    action.sa_flags = SA_RESTART;
    sigset_t quitSet;
    sigemptyset(&quitSet);
    for (int signal : kQuitSignals)
    {
        sigaction(signal, &action, nullptr);
        sigaddset(&quitSet, signal);
    }
    pthread_sigmask(SIG_UNBLOCK, &quitSet, nullptr);
}

bool quitSignalPending()
{
    return sQuitSignal != 0;
}

int32_t programMain()
{
    // A quit posted while no loop ran (a window destroyed outside a run) belongs to no run: it must not end
    // this one before its first frame.
    sQuitPosted = false;
    sQuitCode = 0;
    iceInitStartupSettings();
    installCrashSignalHandlers();
    // Before any library starts: one that finds no handler of ours may put its own in place.
    installQuitSignalHandlers();
    IceFile::initBasePaths();
    reportMissingDataFolder();
    engineStartup();
    if (IceHostStoreInit())
    {
        sStartupSettings.storePlatform = 1;
    }
    // A window that could not be made has said why; with no window nothing could ever end the loop, so the
    // program goes straight to shutdown and reports the failure in its exit code.
    IceSFrameWindow* window = IceSFrameWindow::instance();
    const bool windowOpen = window == nullptr || window->createWindow();
    IceStopwatch stopwatch(IceHostGetClock());
    stopwatch.start();
    IceSApplication* application = IceSApplication::instance();
    int32_t exitCode = windowOpen ? 0 : 1;
    if (application != nullptr && windowOpen)
    {
        application->initFrame();
        exitCode = runMainLoop(stopwatch);
    }
    IceGameHooks::get().finalize();
    engineShutdown();
    IceHostStoreShutdown();
    sStartupSettings.storePlatform = 0;
    return exitCode;
}
