#pragma once

// A small writer of Standard MIDI Files, the songs of the sound groups: tracks of events at absolute ticks,
// written with delta times and an end-of-track event.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace datagen
{

/// The variable-length number of the file: 7 bits a byte, most significant first, the high bit set on all
/// bytes but the last.
std::vector<uint8_t> midiVarLen(uint32_t value);

/// One track. Events are written in tick order; events of equal ticks keep the order they were added in.
class SongTrack
{
public:
    SongTrack& noteOn(uint32_t tick, uint8_t channel, uint8_t key, uint8_t velocity);
    SongTrack& noteOff(uint32_t tick, uint8_t channel, uint8_t key);
    SongTrack& controller(uint32_t tick, uint8_t channel, uint8_t controller, uint8_t value);
    SongTrack& programChange(uint32_t tick, uint8_t channel, uint8_t program);
    /// `bend` in −8192..8191.
    SongTrack& pitchBend(uint32_t tick, uint8_t channel, int32_t bend);
    /// Microseconds per quarter note (24 bits).
    SongTrack& tempo(uint32_t tick, uint32_t microsecondsPerQuarter);
    SongTrack& marker(uint32_t tick, std::string_view text);
    /// F0, the length, the body and the closing F7.
    SongTrack& sysEx(uint32_t tick, std::span<const uint8_t> body);
    /// Bytes exactly as given after the delta time: events under running status, broken events.
    SongTrack& raw(uint32_t tick, std::vector<uint8_t> bytes);

    /// The chunk's body: every event after its delta time, then end of track.
    std::vector<uint8_t> body() const;

private:
    struct Event
    {
        uint32_t tick;
        std::vector<uint8_t> bytes;
    };

    SongTrack& add(uint32_t tick, std::vector<uint8_t> bytes);

    std::vector<Event> mEvents;
};

/// A whole file: the header (format 1, or 0 with one track; `division` ticks per quarter note) and one
/// track chunk per track.
std::vector<uint8_t> writeSong(uint16_t division, const std::vector<SongTrack>& tracks);

} // namespace datagen
