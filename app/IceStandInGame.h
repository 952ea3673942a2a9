#pragma once

/// Holds the game's place until the game framework exists: the engine runs its frames with nothing to show.
/// With no window yet there is nothing for the player to close, so the stand-in ends the program itself
/// after kRunFrames frames.
namespace IceStandInGame
{
/// Two seconds at 60 frames per second.
inline constexpr int kRunFrames = 120;

/// Registers the stand-in's hooks with the engine.
void install();
} // namespace IceStandInGame
