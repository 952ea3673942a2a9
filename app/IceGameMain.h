#pragma once

#include <string>

/// Picks the host implementations the program runs with (SDL window and input, the OpenGL device on the
/// frame window's context, fontconfig fonts), installs the engine's links and the game. The frame window
/// keeps its placement in the settings file at `settingsPath`.
void iceInstallGame(const std::string& settingsPath);

/// The usage `--help` prints.
extern const char* const kIceGameUsage;

/// The whole program: moves beside the data folder, installs everything with the player's settings file
/// and runs the engine until the window is gone. `--help` prints the usage and ends at once; any other
/// argument is refused with the usage on the standard error stream (exit code 2). Returns the process's
/// exit code: 0 after a normal end, non-zero when the program could not run.
int iceGameMain(int argc, char** argv);
