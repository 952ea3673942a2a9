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
#include "engine/platform/host/IceHostStore.h"
#include "engine/platform/host/IceHostWindow.h"

#include <csignal>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{
IceStartupSettings sStartupSettings;

bool sQuitPosted = false;
int32_t sQuitCode = 0;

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
        "IceSFrameWindow", [] { IceSFrameWindow::create(std::make_unique<IceHostWindowNull>(), std::string()); });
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

[[noreturn]] void onCrashSignal(int)
{
    // _exit is safe inside a signal handler; exit would run destructors over state the fault left broken.
    _exit(1);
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
    if (IceSFrameWindow* window = IceSFrameWindow::instance())
    {
        window->dispatchEvents();
    }
    if (!sQuitPosted)
    {
        return false;
    }
    sQuitPosted = false;
    exitCode = sQuitCode;
    return true;
}

void runMainLoop(IceStopwatch& stopwatch)
{
    IceSApplication* application = IceSApplication::instance();
    if (application == nullptr)
    {
        return;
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
        const float elapsed = stopwatch.elapsedSeconds();
        // Strictly more than one period, and at most one frame per turn: a late frame is not made up for.
        // Restarting first makes the frame's own time count towards the next period.
        if (elapsed > application->timeStep() / 60.0)
        {
            stopwatch.restart();
            application->stepFrame();
        }
        else
        {
            clock.yield();
        }
    }
}

void installCrashSignalHandlers()
{
    struct sigaction action = {};
    action.sa_handler = &onCrashSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGABRT, SIGILL, SIGSEGV, SIGFPE})
    {
        sigaction(signal, &action, nullptr);
    }
}

void programMain()
{
    iceInitStartupSettings();
    installCrashSignalHandlers();
    IceFile::initBasePaths();
    engineStartup();
    if (IceHostStoreInit())
    {
        sStartupSettings.storePlatform = 1;
    }
    // A window that could not be made has shown its error box; with no window nothing could ever end the
    // loop, so the program goes straight to shutdown.
    IceSFrameWindow* window = IceSFrameWindow::instance();
    const bool windowOpen = window == nullptr || window->createWindow();
    IceStopwatch stopwatch(IceHostGetClock());
    stopwatch.start();
    IceSApplication* application = IceSApplication::instance();
    if (application != nullptr && windowOpen)
    {
        application->initFrame();
        runMainLoop(stopwatch);
    }
    IceGameHooks::get().finalize();
    engineShutdown();
    IceHostStoreShutdown();
    sStartupSettings.storePlatform = 0;
}
