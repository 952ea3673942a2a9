#pragma once

// Messages that must reach the player before anything else can show them: failures while the engine
// starts. Main thread only.

/// Shows a modal error box with one OK button and waits until it is closed; when no box can be shown the
/// message goes to the standard error stream.
void IceHostShowErrorBox(const char* title, const char* message);

/// Replaces the error box, for tests; null puts the platform's box back.
using IceHostErrorBoxHandler = void (*)(const char* title, const char* message);
void IceHostSetErrorBoxHandler(IceHostErrorBoxHandler handler);
