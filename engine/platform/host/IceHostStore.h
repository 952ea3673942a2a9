#pragma once

// The store platform. There is none on this system: initialisation always fails, and the game runs without
// it (no callbacks, the window keeps its resizable style).

/// True when the store platform is present and started.
[[nodiscard]] bool IceHostStoreInit();
/// Runs the store platform's pending callbacks; safe to call once per loop turn, started or not.
void IceHostStoreRunCallbacks();
/// Stops the store platform; harmless when it never started.
void IceHostStoreShutdown();
