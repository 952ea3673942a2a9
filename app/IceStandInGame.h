#pragma once

/// Holds the game's place until the game framework exists: the engine runs its frames with nothing to show.
/// With no window yet there is nothing for the player to close, so the stand-in ends the program itself
/// after kRunFrames frames. It starts the sound output, loads the common sound group and plays one short
/// sound from it.
namespace IceStandInGame
{
/// Two seconds at 60 frames per second.
inline constexpr int kRunFrames = 120;

inline constexpr const char* kCommonSoundGroup = "GROUP_COMMON";
/// A chime of 0.15 s, played at half volume on an effects channel.
inline constexpr const char* kStartSound = "SE_START";
inline constexpr unsigned kStartSoundChannel = 1;
inline constexpr float kStartSoundVolume = 0.5f;

/// Registers the stand-in's hooks with the engine.
void install();
} // namespace IceStandInGame
