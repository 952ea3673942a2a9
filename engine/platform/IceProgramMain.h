#pragma once

#include <array>
#include <cstdint>
#include <functional>

class IceStopwatch;

/// Process-wide settings written once at the start of programMain and read by the services.
struct IceStartupSettings
{
    /// Bit 0: a frame waits, after executing its commands, until the executor has consumed them.
    int32_t syncPresentation = 0;
    /// Set while the store platform is present.
    uint8_t storePlatform = 0;
};
IceStartupSettings& iceStartupSettings();
/// Writes the values programMain starts with.
void iceInitStartupSettings();

/// The engine services in start-up order.
enum class IceEngineService : int32_t
{
    FrameWindow,
    GraEng,
    ResPool,
    FontEng,
    SoundEng,
    WndEng,
    InputEng,
    Cursor,
    Clipboard,
    StorageEng,
    PlatformUtility,
    Application,
    HitEng,
    ScrollEng,
    SetEng,
    SceneContext,
    Count,
};
inline constexpr int32_t kEngineServiceCount = static_cast<int32_t>(IceEngineService::Count);

/// How start-up and shutdown handle one service. A service not built yet has no functions and is passed
/// over. The services of this layer and below have their rows from the start; a higher layer fills its rows
/// before start-up, and the program picks host implementations by replacing a row's create.
struct IceServiceRow
{
    const char* name = "";
    std::function<bool()> exists;
    std::function<void()> create;
    std::function<void()> destroy;
};
using IceServiceTable = std::array<IceServiceRow, kEngineServiceCount>;

IceServiceTable& engineServiceTable();
IceServiceRow& engineServiceRow(IceEngineService service);
/// Puts every row back as it was at program start.
void engineServiceTableReset();

/// The row of a singleton service T, created by `create`.
template <class T> IceServiceRow iceSingletonRow(const char* name, std::function<void()> create)
{
    return {name, [] { return T::instance() != nullptr; }, std::move(create), [] { T::destroy(); }};
}

/// The shutdown order: the reverse of start-up, except that the graphics engine goes before the resource
/// pool.
inline constexpr std::array<IceEngineService, kEngineServiceCount> kEngineShutdownOrder = {
    IceEngineService::SceneContext, IceEngineService::SetEng,      IceEngineService::ScrollEng,
    IceEngineService::HitEng,       IceEngineService::Application, IceEngineService::PlatformUtility,
    IceEngineService::StorageEng,   IceEngineService::Clipboard,   IceEngineService::Cursor,
    IceEngineService::InputEng,     IceEngineService::WndEng,      IceEngineService::SoundEng,
    IceEngineService::FontEng,      IceEngineService::GraEng,      IceEngineService::ResPool,
    IceEngineService::FrameWindow,
};

/// Creates every service that does not exist yet, in start-up order.
void engineStartup();
/// Finalises the game, then destroys every service that exists, in shutdown order.
void engineShutdown();

/// Ends the main loop at its next message pump with `exitCode`, as destroying the window does.
void postQuitMessage(int32_t exitCode);
/// Handles what arrived since the last call. True when the loop must end; `exitCode` then holds the code.
[[nodiscard]] bool pumpMessages(int32_t& exitCode);

/// The main loop: pumps messages until they report the end; in between runs one frame whenever more than
/// time step / 60 seconds have passed on `stopwatch` since the previous frame began (restarting it first).
/// Never more than one frame per turn. Until a frame is due the thread sleeps, and yields for the last
/// kFinalSpinSeconds, so an idle frame costs almost no processor time and still starts on time. Needs the
/// application service. Returns the exit code the loop ended with (0 without the application).
int32_t runMainLoop(IceStopwatch& stopwatch);
/// Seconds before a frame is due in which the loop yields instead of sleeping: a sleep may overrun by the
/// scheduler's slack, which would make frames late.
inline constexpr double kFinalSpinSeconds = 0.002;

/// A crash signal (abort, illegal instruction, segmentation fault, arithmetic error) writes one line naming
/// the signal to the standard error stream and ends the process at once with exit code 1; no exit-time
/// destructor runs in a process in an unknown state.
void installCrashSignalHandlers();
/// SIGTERM and SIGINT end the program as destroying the window does: the loop ends at its next message pump
/// with exit code 0 and the engine shuts down, without asking the game. Also unblocks both, so a launcher
/// that held them back cannot keep the program from ending on them.
void installQuitSignalHandlers();
/// True once SIGTERM or SIGINT has arrived and the loop has not yet ended on it.
bool quitSignalPending();

/// The engine's main routine: start-up, the first frame, the loop until quit, shutdown. The caller has
/// moved to the parent folder and installed the game's hooks and the implementations it picked. Returns the
/// process's exit code: the loop's, or 1 when the window could not be made.
[[nodiscard]] int32_t programMain();
