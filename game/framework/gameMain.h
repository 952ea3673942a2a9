#pragma once

// Where the engine enters the game: its start-up and shutdown of the game singletons, the window's close
// request and the per-frame music check, all through the engine's hook table.

/// Creates the game singletons in their order (each only when it does not exist; the application's init
/// runs every time). Called once, inside the engine's first frame.
void gameInitialize();
/// Deletes the game singletons (the managers in their creation order, the achievements last) and forgets the
/// rest of what the run kept, so the program can start again in the same process. A second call finds
/// nothing and does nothing.
void gameFinalize();
/// Starts the close confirmation and answers false: the window stays open until the player says Yes.
bool requestAppClose();

/// Fills every slot of the engine's hook table with the game's entry points.
void gameInstallHooks();

/// Told after each game singleton is created (`created` true) or deleted, with the singleton's class name;
/// null for nobody. Lets a test see the order.
using cGameSingletonObserver = void (*)(const char* name, bool created);
void gameSetSingletonObserver(cGameSingletonObserver observer);
