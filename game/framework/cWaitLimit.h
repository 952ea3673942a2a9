#pragma once

// The bound of a coroutine's wait on the world: a landing, a wall, a signal of another work, anything the
// room or the other side may never bring (a pit under a fall, a room without the wall, a work that has gone).

#include <cstdint>

/// Held in a coroutine's locals, it counts the frames a wait has lasted. Past its limit the wait gives up:
/// one line names the owner and what it waited for, and the caller goes on as if the wait had ended the way
/// it was waiting for, so a fight or an actor never stands still for good.
///
///     lo->landing.start(kLandingLimit, "cBs06", "the death fall's landing");
///     while (isOnGroundFlag() == 0 && !lo->landing.expired())
///     {
///         ICE_CO_YIELD();
///     }
class cWaitLimit
{
public:
    /// Starts a wait of at most `frames` frames (frames the coroutine runs, whatever its time scale) that
    /// `owner` spends on `what`; both are kept as given, so they are literals.
    void start(int32_t frames, const char* owner, const char* what);
    /// Counts one frame of the wait: call it once a frame, where the wait tests its condition. True once
    /// the wait has lasted more than its frames; the first time, one line says what was given up.
    [[nodiscard]] bool expired();
    /// Whether the last wait gave up.
    bool hasExpired() const { return mExpired; }

private:
    const char* mOwner = "";
    const char* mWhat = "";
    int32_t mLimit = 0;
    int32_t mWaited = 0;
    bool mExpired = false;
};
