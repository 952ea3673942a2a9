#pragma once

#include <string>

/// Picks the host implementations the program runs with (SDL window and input, the OpenGL device on the
/// frame window's context, fontconfig fonts), installs the engine's links and the game. The frame window
/// keeps its placement in the settings file at `settingsPath`.
void iceInstallGame(const std::string& settingsPath);

/// The whole program: moves beside the data folder, installs everything with the player's settings file
/// and runs the engine until the window is gone. Returns the process's exit code.
int iceGameMain();
