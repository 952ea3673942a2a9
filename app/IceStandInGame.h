#pragma once

/// Holds the game's place until the game framework exists: the engine runs its frames with nothing to show
/// in the window. The player ends the program by closing the window. The game's own answer to that, a
/// Yes/No confirmation box, needs the widget toolkit; until it exists the stand-in destroys the window at
/// once.
namespace IceStandInGame
{
/// Registers the stand-in's hooks with the engine.
void install();
} // namespace IceStandInGame
