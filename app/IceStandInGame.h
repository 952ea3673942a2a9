#pragma once

#include <cstdint>

/// Holds the game's place until the game framework exists. It builds the game's screen as the game will:
/// the main view, stretched over the window and cleared black, whose content root runs the game's tasks and
/// whose game root transform scales the 400 × 240 logical screen to the view. On that screen it shows one
/// test square, so a frame goes the whole way from the loop to the pixels. The player ends the program by
/// closing the window. The game's own answer to that, a Yes/No confirmation box, needs the toolkit's
/// message boxes; until they exist the stand-in destroys the window at once. At start it brings up the
/// sound output, loads the common sound group and plays one short sound from it.
namespace IceStandInGame
{
/// The logical screen, pixels; the view's scale is min(width / 400, height / 239).
inline constexpr float kLogicalWidth = 400.0f;
inline constexpr float kLogicalHeight = 240.0f;
inline constexpr float kScaleHeight = 239.0f;

/// The test square: centre in logical pixels from the screen centre (y up), side, and its colour as
/// (red, green, blue, alpha) bytes.
inline constexpr float kSquareX = 100.0f;
inline constexpr float kSquareY = 50.0f;
inline constexpr float kSquareSize = 32.0f;
inline constexpr uint8_t kSquareColor[4] = {255, 64, 0, 255};

inline constexpr const char* kCommonSoundGroup = "GROUP_COMMON";
/// A chime of 0.15 s, played at half volume on an effects channel.
inline constexpr const char* kStartSound = "SE_START";
inline constexpr uint32_t kStartSoundChannel = 1;
inline constexpr float kStartSoundVolume = 0.5f;

/// Registers the stand-in's hooks with the engine.
void install();
} // namespace IceStandInGame
