/*
 * Builds Standard MIDI File bytes. A SongTrack collects events as raw MIDI bytes at absolute
 * ticks, and writeSong puts the file header first and then wraps each track's body in a chunk.
 * Events may be added in any tick order. body() sorts a copy and turns absolute ticks into delta
 * times, so a track can be written more than once.
 */
#include "tools/datagen/lib/SongWriter.h"

#include <algorithm>

namespace datagen
{

namespace
{

// Writes the low `bytes` bytes of value, most significant first, as every MIDI length and number
// field needs.
void putBigEndian(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
    {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

void append(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

} // namespace

// Starts from the low 7 bits and puts each higher group in front with the continuation bit set.
// Example: 200 gives 0x48 first, then 200 >> 7 = 1 goes in front as 0x81, giving 0x81 0x48. 0
// gives the single byte 0x00.
std::vector<uint8_t> midiVarLen(uint32_t value)
{
    std::vector<uint8_t> out{static_cast<uint8_t>(value & 0x7F)};
    while ((value >>= 7) != 0)
    {
        out.insert(out.begin(), static_cast<uint8_t>(0x80 | (value & 0x7F)));
    }
    return out;
}

SongTrack& SongTrack::add(uint32_t tick, std::vector<uint8_t> bytes)
{
    mEvents.push_back({tick, std::move(bytes)});
    return *this;
}

SongTrack& SongTrack::noteOn(uint32_t tick, uint8_t channel, uint8_t key, uint8_t velocity)
{
    // The channel is masked to 0..15 so it cannot spill into the status nibble.
    return add(tick, {static_cast<uint8_t>(0x90 | (channel & 15)), key, velocity});
}

SongTrack& SongTrack::noteOff(uint32_t tick, uint8_t channel, uint8_t key)
{
    // Note off is sent with velocity 0.
    return add(tick, {static_cast<uint8_t>(0x80 | (channel & 15)), key, 0});
}

SongTrack& SongTrack::controller(uint32_t tick, uint8_t channel, uint8_t controller, uint8_t value)
{
    return add(tick, {static_cast<uint8_t>(0xB0 | (channel & 15)), controller, value});
}

SongTrack& SongTrack::programChange(uint32_t tick, uint8_t channel, uint8_t program)
{
    return add(tick, {static_cast<uint8_t>(0xC0 | (channel & 15)), program});
}

SongTrack& SongTrack::pitchBend(uint32_t tick, uint8_t channel, int32_t bend)
{
    // Clamping and adding 8192 gives 0..16383, sent as the low 7 bits and then the high 7.
    // Example: bend 0 gives 0x00 0x40.
    const auto value = static_cast<uint32_t>(std::clamp(bend, -8192, 8191) + 8192);
    return add(tick, {static_cast<uint8_t>(0xE0 | (channel & 15)), static_cast<uint8_t>(value & 0x7F),
                      static_cast<uint8_t>(value >> 7)});
}

SongTrack& SongTrack::tempo(uint32_t tick, uint32_t microsecondsPerQuarter)
{
    std::vector<uint8_t> bytes{0xFF, 0x51, 3};
    putBigEndian(bytes, microsecondsPerQuarter, 3);
    return add(tick, std::move(bytes));
}

SongTrack& SongTrack::marker(uint32_t tick, std::string_view text)
{
    // Meta event FF 06, with a one-byte length.
    std::vector<uint8_t> bytes{0xFF, 0x06, static_cast<uint8_t>(text.size())};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return add(tick, std::move(bytes));
}

SongTrack& SongTrack::sysEx(uint32_t tick, std::span<const uint8_t> body)
{
    std::vector<uint8_t> bytes{0xF0};
    // The length counts the body plus the closing F7, so a 3-byte body gives length 4.
    append(bytes, midiVarLen(static_cast<uint32_t>(body.size() + 1)));
    bytes.insert(bytes.end(), body.begin(), body.end());
    bytes.push_back(0xF7);
    return add(tick, std::move(bytes));
}

SongTrack& SongTrack::raw(uint32_t tick, std::vector<uint8_t> bytes)
{
    return add(tick, std::move(bytes));
}

std::vector<uint8_t> SongTrack::body() const
{
    // Sorting a copy keeps the const track unchanged. stable_sort keeps equal-tick events in the
    // order they were added, and it makes every delta non-negative.
    std::vector<Event> events = mEvents;
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.tick < b.tick; });
    std::vector<uint8_t> out;
    uint32_t tick = 0;
    for (const Event& e : events)
    {
        append(out, midiVarLen(e.tick - tick));
        append(out, e.bytes);
        tick = e.tick;
    }
    // End of track at delta 0 after the last event.
    append(out, {0x00, 0xFF, 0x2F, 0x00});
    return out;
}

std::vector<uint8_t> writeSong(uint16_t division, const std::vector<SongTrack>& tracks)
{
    std::vector<uint8_t> out{'M', 'T', 'h', 'd'};
    putBigEndian(out, 6, 4);
    // Format 0 only for exactly one track; zero or several tracks give format 1.
    putBigEndian(out, tracks.size() == 1 ? 0 : 1, 2);
    putBigEndian(out, static_cast<uint32_t>(tracks.size()), 2);
    putBigEndian(out, division, 2);
    for (const SongTrack& track : tracks)
    {
        const std::vector<uint8_t> body = track.body();
        append(out, {'M', 'T', 'r', 'k'});
        // The chunk length is the body's size and does not count the 8-byte chunk head.
        putBigEndian(out, static_cast<uint32_t>(body.size()), 4);
        append(out, body);
    }
    return out;
}

} // namespace datagen
