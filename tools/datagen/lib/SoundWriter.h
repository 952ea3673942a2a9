#pragma once

// Writers of the sound files: the sound index, sound groups and the sample codec's encoder. They produce the
// plain (not yet scrambled) file bytes from small descriptions, for loader tests and the test data set.

#include <cstdint>
#include <span>
#include <variant>
#include <vector>

namespace datagen
{

/// The 24-bit block header of one channel: code width 1-8, low end (multiple of 32), high end (multiple of
/// 64), both in −32768..32767.
uint32_t soundCodecHeaderWord(uint32_t bits, int32_t low, int32_t high);

/// The inflated codec stream of interleaved samples: per block, a header per channel, then the codes packed
/// least significant bit first, each block starting on a fresh byte. Each block's range is fitted to its
/// samples; `bits` (1-8) is the code width of every block.
std::vector<uint8_t> encodeSoundBlocks(std::span<const int16_t> samples, uint32_t channels,
                                       uint32_t framesPerBlock, uint32_t bits);

/// A sample part holding the given inflated stream: 4 zero bytes, then the stream deflated.
std::vector<uint8_t> soundPartFromBlocks(const std::vector<uint8_t>& blocks);

/// A whole sample part: 4 zero bytes, then the deflated block stream.
std::vector<uint8_t> encodeSoundPart(std::span<const int16_t> samples, uint32_t channels,
                                     uint32_t framesPerBlock, uint32_t bits);

/// The largest difference the codec may make to a sample of a block whose samples lie in min..max.
int32_t soundCodecMaxError(int32_t min, int32_t max, uint32_t bits);

struct SoundCategoryDesc
{
    uint32_t id = 0;
    uint8_t limit = 0;
};

/// The sound index "QXT5.bisar". `entrySize` below 8 writes shortened entries.
std::vector<uint8_t> writeSoundIndex(const std::vector<SoundCategoryDesc>& categories, uint32_t entrySize = 8);

struct SoundSampledDesc
{
    uint32_t hash = 0;
    uint32_t category = 0;
    uint32_t sampleRate = 44100;
    uint8_t channels = 1;
    uint8_t bitsPerSample = 16;
    uint8_t priority = 0;
    bool loop = false;
    uint32_t framesPerBlock = 256;
    uint32_t codeBits = 8;
    /// Interleaved samples of each part.
    std::vector<int16_t> intro;
    std::vector<int16_t> body;
};

struct SoundRegionDesc
{
    uint32_t soundHash = 0;
    uint8_t lowVelocity = 0;
    uint8_t highVelocity = 127;
    uint8_t rootKey = 60;
    int8_t fineTune = 0;
    uint8_t volume = 127;
};

/// An instrument whose keys lowKey..highKey all sound its regions; other keys are silent.
struct SoundInstrumentDesc
{
    uint8_t program = 0;
    uint8_t volume = 127;
    uint8_t lowKey = 0;
    uint8_t highKey = 127;
    std::vector<SoundRegionDesc> regions;
};

struct SoundInstrumentBankDesc
{
    uint32_t hash = 0;
    uint32_t category = 0;
    std::vector<SoundInstrumentDesc> instruments;
};

struct SoundSongDesc
{
    uint32_t hash = 0;
    uint32_t category = 0;
    uint32_t instrumentBankHash = 0;
    uint32_t loopStart = 0;
    uint8_t volume = 180;
    uint8_t priority = 0;
    /// A Standard MIDI File.
    std::vector<uint8_t> midi;
};

using SoundEntryDesc = std::variant<SoundSampledDesc, SoundInstrumentBankDesc, SoundSongDesc>;

/// A sound group ".bigrp": the entries in the given order, their data after the entry table.
std::vector<uint8_t> writeSoundGroup(const std::vector<SoundEntryDesc>& entries);

} // namespace datagen
