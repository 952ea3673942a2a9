#pragma once

// Descriptions of the sound files for the test data set: the index's categories and a group's sounds, made
// from plain generated waveforms (tones, noise bursts) and songs of single notes, in text a person can edit.

#include "tools/datagen/lib/SoundWriter.h"

#include <string>
#include <string_view>
#include <vector>

namespace datagen
{

/// Rate of every generated sampled sound: 400 frames to each 1/60 s chunk of a voice.
inline constexpr uint32_t kDescribedSoundRate = 24000;
/// Peak of a generated waveform, about 18 dB under full scale so a test sound never startles.
inline constexpr int32_t kDescribedSoundPeak = 4000;
/// Song timing: ticks per quarter note, and 120 quarter notes a minute.
inline constexpr uint16_t kDescribedSongDivision = 96;
inline constexpr uint32_t kDescribedSongTempo = 500000;

/// Reads an index description: one category a line, "category <id> <voice limit>"; blank lines and lines
/// starting with "#" are skipped.
[[nodiscard]] bool parseSoundIndexDescription(std::string_view description,
                                              std::vector<SoundCategoryDesc>& categories, std::string& error);

/// Reads a group description, one entry a line (names are hashed as the game plays them; a name "0x" and one
/// to eight hexadecimal digits is that hash itself, for sounds known only by their hash):
///   tone <name> <category> <priority> <hertz> <milliseconds> [loop]   a sine, faded in and out unless
///   looping noise <name> <category> <priority> <milliseconds>                a seeded noise burst dying away
///   instruments <name> <category> <sampled sound> <root key>          one instrument, program 0, every key
///                                                                     playing the sound
///   song <name> <category> <instrument bank> <volume> <key>/<ticks>…  one note after another, channel 0
/// Blank lines and lines starting with "#" are skipped.
[[nodiscard]] bool parseSoundGroupDescription(std::string_view description,
                                              std::vector<SoundEntryDesc>& entries, std::string& error);

} // namespace datagen
