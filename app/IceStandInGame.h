#pragma once

/// Holds the game's place until the game framework exists: the engine runs its frames with nothing to show
/// in the window. The player ends the program by closing the window. The game's own answer to that, a
/// Yes/No confirmation box, needs the widget toolkit; until it exists the stand-in destroys the window at
/// once. At start it brings up the sound output, loads the common sound group and plays one short sound
/// from it.
namespace IceStandInGame
{
inline constexpr const char* kCommonSoundGroup = "GROUP_COMMON";
/// A chime of 0.15 s, played at half volume on an effects channel.
inline constexpr const char* kStartSound = "SE_START";
inline constexpr unsigned kStartSoundChannel = 1;
inline constexpr float kStartSoundVolume = 0.5f;

/// Registers the stand-in's hooks with the engine.
void install();
} // namespace IceStandInGame
