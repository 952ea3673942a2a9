#pragma once

#include <cstdint>

/// The only way the engine calls into the game. The game fills the table once, before start-up; an empty
/// slot gets the default below, so the engine never checks for a missing one and runs with no game at all.
struct IceGameHooks
{
    /// Creates the game managers; called once, inside the first frame.
    void (*initialize)() = nullptr;
    /// Destroys the game managers that exist; a second call does nothing. Default: nothing.
    void (*finalize)() = nullptr;
    /// The window was asked to close. True lets it close; the game answers false and asks the player
    /// first. Default: true.
    bool (*requestAppClose)() = nullptr;
    /// True while any background-music channel plays. Default: false.
    bool (*isBgmPlaying)() = nullptr;
    /// The current background-music index, −1 when none is wanted. Default: −1, and setting does nothing.
    int32_t (*bgmIndex)() = nullptr;
    void (*setBgmIndex)(int32_t index) = nullptr;
    /// The player switched between the window and full screen (F11); `windowed` is the new mode. Default:
    /// nothing.
    void (*windowModeChanged)(bool windowed) = nullptr;
    /// Whether the game's settings ask for a window (true) or full screen (false) at start; asked once,
    /// before the window is made and before the game managers exist, so the window opens in that mode.
    /// Default: true.
    bool (*startsWindowed)() = nullptr;

    /// Installs `hooks`, empty slots filled with the defaults.
    static void set(const IceGameHooks& hooks);
    /// Back to a table of defaults only.
    static void clear();
    /// The installed table; every slot is callable.
    static const IceGameHooks& get();
};
