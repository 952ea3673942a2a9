#pragma once

// Readers of the two sound file formats, the index ("QXT5.bisar": categories and their voice limits) and the
// sound groups (".bigrp": a bank of sampled sounds, instrument banks and songs). Both take the descrambled
// file bytes and check every size, offset and index against them; what the engine and the song player later
// read from a bank lies inside its buffer.
//
// Both files start with the same header: u32 offset of the first entry, u32 entry size, u32 entry count.

#include "engine/core/IceShared.h"
#include "engine/core/IceSharedBuffer.h"

#include <cstdint>
#include <span>
#include <vector>

/// One category of the index: how many of its sounds may run at once.
struct IceSoundCategoryEntry
{
    uint32_t id = 0;
    uint8_t limit = 0;
};

/// One coded sample part of a sampled sound: 4 unread bytes, then a zlib stream.
struct IceSoundPart
{
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    uint32_t frames = 0;
};

/// One entry of a bank, with every offset resolved to a pointer into the bank's buffer.
struct IceSoundEntry
{
    static constexpr uint32_t kTypeSampled = 0;
    static constexpr uint32_t kTypeInstrumentBank = 1;
    static constexpr uint32_t kTypeSong = 2;
    static constexpr uint32_t kFlagLoop = 0x1;

    uint32_t hash = 0;
    uint32_t category = 0;
    uint32_t type = 0;
    /// The key within the category: sampled sounds and songs carry it, instrument banks have 0.
    uint8_t priority = 0;

    // Sampled sound.
    uint32_t sampleRate = 0;
    uint8_t channels = 0;
    uint8_t bitsPerSample = 0;
    uint32_t flags = 0;
    uint32_t framesPerBlock = 0;
    IceSoundPart intro;
    IceSoundPart loop;

    // Instrument bank: its header block, the instrument records and the region records. Every key slot's
    // regions lie below regionCount.
    const uint8_t* instrumentBank = nullptr;
    const uint8_t* instruments = nullptr;
    uint32_t instrumentCount = 0;
    const uint8_t* regions = nullptr;
    uint32_t regionCount = 0;

    // Song: a Standard MIDI File running to the end of the buffer, played through the instrument bank of the
    // given hash.
    uint32_t instrumentBankHash = 0;
    const uint8_t* songData = nullptr;
    uint32_t songSize = 0;
    uint32_t loopStart = 0;
    uint8_t volume = 0;

    bool isLooping() const { return (flags & kFlagLoop) != 0; }
    uint32_t blockAlign() const { return static_cast<uint32_t>(bitsPerSample / 8) * channels; }
};

/// A loaded bank: the descrambled file and its valid entries, in file order. Held by the engine's sound
/// table and by every player of one of its sounds, on any thread.
class IceSoundBankData : public IceTSharedInstanceAtomic<IceSoundBankData>
{
public:
    using SPtr = IceTSharedPointer<IceSoundBankData>;

    // Format constants of the group file.
    static constexpr uint32_t kHeaderSize = 12;
    static constexpr uint32_t kEntryCommonSize = 12;
    static constexpr uint32_t kEntrySampledSize = 52;
    static constexpr uint32_t kEntryInstrumentBankSize = 16;
    static constexpr uint32_t kEntrySongSize = 30;
    static constexpr uint32_t kInstrumentBankHeaderSize = 16;
    static constexpr uint32_t kInstrumentRecordSize = 520;
    static constexpr uint32_t kInstrumentKeySlotsOffset = 8;
    static constexpr uint32_t kInstrumentKeyCount = 128;
    static constexpr uint32_t kRegionSize = 16;
    // What a sampled sound must be for the codec and a voice to play it.
    static constexpr uint8_t kBitsPerSample = 16;
    static constexpr uint32_t kMinSampleRate = 1000;
    static constexpr uint32_t kMaxSampleRate = 192000;

    /// Reads a group file. Null when the header or the entry table does not fit the buffer; entries that
    /// break a rule of their type (fields past the entry, data past the buffer, a region index past the
    /// regions, a format the codec does not produce, an unknown type) are left out.
    [[nodiscard]] static SPtr parse(const IceSharedBuffer::SPtr& buffer);

    const std::vector<IceSoundEntry>& entries() const { return mEntries; }
    const IceSharedBuffer::SPtr& buffer() const { return mBuffer; }

private:
    IceSharedBuffer::SPtr mBuffer;
    std::vector<IceSoundEntry> mEntries;
};

/// Reads the sound index into out (in file order). False, with out empty, when the header or the entry
/// table does not fit; an entry shorter than 8 bytes reads as padded with zeros.
[[nodiscard]] bool IceSoundParseIndex(std::span<const uint8_t> bytes, std::vector<IceSoundCategoryEntry>& out);
