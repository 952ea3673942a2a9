/*
 * Parses the text descriptions of the sound index and of a sound group into the structures
 * SoundWriter writes. kEntryRows dispatches each group line by its first word to a reader that
 * generates the sound's data on the spot. Sine tones and noise bursts become 16-bit samples at
 * kDescribedSoundRate, and songs become MIDI bytes through SongWriter. Names go through nameHash,
 * so an entry can refer to another sound or bank by name or by its literal hash. Every reader must
 * use up the whole line, which the caller checks with atLineEnd after the reader returns.
 */
#include "tools/datagen/lib/SoundDescription.h"

#include "engine/core/IceNameHash.h"
#include "tools/datagen/lib/DescriptionLines.h"
#include "tools/datagen/lib/SongWriter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <sstream>

namespace datagen
{
namespace
{

// Fades of a one-shot tone, so it starts and ends without a click.
constexpr uint32_t kFadeFrames = kDescribedSoundRate / 200;

// 24 frames a millisecond. Dividing first is exact because the rate is a multiple of 1000, and
// 60000 ms gives 1,440,000 frames with no overflow.
uint32_t framesOf(uint32_t milliseconds)
{
    return kDescribedSoundRate / 1000 * milliseconds;
}

// Reads a whole number in min..max from the line.
bool readNumber(std::istringstream& fields, uint32_t min, uint32_t max, uint32_t& out)
{
    // Read as long long, so a negative number fails the range check instead of wrapping to an
    // unsigned value.
    long long value = 0;
    if (!(fields >> value) || value < min || value > max)
    {
        return false;
    }
    out = static_cast<uint32_t>(value);
    return true;
}

// The hash a name stands for: "0x" and one to eight hexadecimal digits give that value itself (a sound known
// only by its hash), any other name its name hash. False for "0x" followed by anything else.
bool nameHash(const std::string& name, uint32_t& out)
{
    // A name shorter than two characters, or without a "0x"/"0X" start, is hashed.
    if (name.size() < 2 || name[0] != '0' || (name[1] != 'x' && name[1] != 'X'))
    {
        out = IceNameHash(name.c_str());
        return true;
    }
    const std::string digits = name.substr(2);
    // At most eight digits, so the value fits 32 bits. "0x" alone or "0x12G" fails.
    if (digits.empty() || digits.size() > 8 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isxdigit(c) != 0; }))
    {
        return false;
    }
    out = static_cast<uint32_t>(std::stoul(digits, nullptr, 16));
    return true;
}

// The fields every generated sampled sound starts with: "<name> <category> <priority>".
bool readSampledHead(std::istringstream& fields, SoundSampledDesc& d)
{
    std::string name;
    uint32_t priority = 0;
    // The category may be any 32-bit value; the priority must fit a byte.
    if (!(fields >> name) || !nameHash(name, d.hash) || !readNumber(fields, 0, UINT32_MAX, d.category) ||
        !readNumber(fields, 0, 255, priority))
    {
        return false;
    }
    d.priority = static_cast<uint8_t>(priority);
    d.sampleRate = kDescribedSoundRate;
    return true;
}

bool readTone(std::istringstream& fields, SoundEntryDesc& entry)
{
    SoundSampledDesc d;
    std::string flag;
    uint32_t hertz = 0, milliseconds = 0;
    // Frequency runs from 20 Hz up to half the rate (12000 Hz), the highest a sampled sine can
    // represent.
    if (!readSampledHead(fields, d) || !readNumber(fields, 20, kDescribedSoundRate / 2, hertz) ||
        !readNumber(fields, 1, 60000, milliseconds))
    {
        return false;
    }
    // One optional trailing word is allowed, and it must be "loop"; any other word fails the
    // entry.
    if (fields >> flag)
    {
        if (flag != "loop")
        {
            return false;
        }
        d.loop = true;
    }
    const uint32_t frames = framesOf(milliseconds);
    d.body.resize(frames);
    for (uint32_t f = 0; f < frames; ++f)
    {
        double gain = 1.0;
        // Looping tones are not faded, so every pass of the loop plays at full level.
        if (!d.loop)
        {
            // edge is the distance to the nearer end, giving a linear ramp over the first and last
            // 120 frames. Example: a 100 ms tone has 2400 frames; frame 60 gets gain 0.5, and
            // frames 0 and 2399 get 0.
            const uint32_t edge = std::min(f, frames - 1 - f);
            gain = edge < kFadeFrames ? static_cast<double>(edge) / kFadeFrames : 1.0;
        }
        // Example: a 1000 Hz tone repeats every 24 frames.
        d.body[f] = static_cast<int16_t>(
            std::lround(gain * kDescribedSoundPeak * std::sin(2.0 * M_PI * hertz * f / kDescribedSoundRate)));
    }
    entry = std::move(d);
    return true;
}

bool readNoise(std::istringstream& fields, SoundEntryDesc& entry)
{
    SoundSampledDesc d;
    uint32_t milliseconds = 0;
    if (!readSampledHead(fields, d) || !readNumber(fields, 1, 60000, milliseconds))
    {
        return false;
    }
    const uint32_t frames = framesOf(milliseconds);
    d.body.resize(frames);
    // A fixed-seed generator: the data set comes out byte for byte the same on every build.
    uint32_t state = d.hash;
    for (uint32_t f = 0; f < frames; ++f)
    {
        // A linear congruential step. Seeding it from the hash makes two noises with different
        // names differ.
        state = state * 1664525u + 1013904223u;
        // Takes the upper 16 bits of the state, scaled to run from -1 up to just under 1.
        const double white = static_cast<int32_t>(state >> 16 & 0xFFFFu) / 32768.0 - 1.0;
        // Squared, the decay falls quadratically. Halfway through, decay*decay is 0.25, so the
        // peak there is 1000.
        const double decay = 1.0 - static_cast<double>(f) / frames;
        d.body[f] = static_cast<int16_t>(std::lround(kDescribedSoundPeak * white * decay * decay));
    }
    entry = std::move(d);
    return true;
}

bool readInstruments(std::istringstream& fields, SoundEntryDesc& entry)
{
    SoundInstrumentBankDesc d;
    std::string name, sound;
    uint32_t rootKey = 0;
    if (!(fields >> name) || !nameHash(name, d.hash) || !readNumber(fields, 0, UINT32_MAX, d.category) ||
        !(fields >> sound) || !readNumber(fields, 0, 127, rootKey))
    {
        return false;
    }
    SoundRegionDesc region;
    // The sampled sound is named like any other entry, so a literal hash works too.
    if (!nameHash(sound, region.soundHash))
    {
        return false;
    }
    region.rootKey = static_cast<uint8_t>(rootKey);
    // Only the region is filled here; the instrument's other fields keep their defaults.
    SoundInstrumentDesc instrument;
    instrument.regions.push_back(region);
    d.instruments.push_back(instrument);
    entry = std::move(d);
    return true;
}

bool readSong(std::istringstream& fields, SoundEntryDesc& entry)
{
    SoundSongDesc d;
    std::string name, bank, note;
    uint32_t volume = 0;
    if (!(fields >> name) || !nameHash(name, d.hash) || !readNumber(fields, 0, UINT32_MAX, d.category) ||
        !(fields >> bank) || !nameHash(bank, d.instrumentBankHash) || !readNumber(fields, 0, 255, volume))
    {
        return false;
    }
    SongTrack track;
    // The tempo event at tick 0 sets 120 quarter notes a minute for the notes below.
    track.tempo(0, kDescribedSongTempo);
    uint32_t tick = 0;
    while (fields >> note)
    {
        // Each word is parsed on its own, and eof() at the end rejects anything after the ticks,
        // such as "60/96x".
        std::istringstream parts(note);
        uint32_t key = 0, ticks = 0;
        char slash = 0;
        if (!readNumber(parts, 0, 127, key) || !(parts >> slash) || slash != '/' ||
            !readNumber(parts, 1, 100000, ticks) || !parts.eof())
        {
            return false;
        }
        // Notes follow one another, so each note off shares its tick with the next note on.
        // Because the note off was added first, SongTrack's stable sort keeps it first. Example:
        // "60/96 64/48" gives on 60 at 0, off 60 and on 64 at 96, and off 64 at 144.
        track.noteOn(tick, 0, static_cast<uint8_t>(key), 100);
        tick += ticks;
        track.noteOff(tick, 0, static_cast<uint8_t>(key));
    }
    // A song with no notes fails.
    if (tick == 0)
    {
        return false;
    }
    d.volume = static_cast<uint8_t>(volume);
    // One track, so the file is format 0.
    d.midi = writeSong(kDescribedSongDivision, {track});
    entry = std::move(d);
    return true;
}

// One row of the dispatch table: the first word, its reader, and the usage text put into the
// complaint.
struct EntryRow
{
    std::string_view word;
    bool (*read)(std::istringstream&, SoundEntryDesc&);
    std::string_view form;
};

constexpr EntryRow kEntryRows[] = {
    {"tone", readTone, "tone <name> <category> <priority> <hertz> <milliseconds> [loop]"},
    {"noise", readNoise, "noise <name> <category> <priority> <milliseconds>"},
    {"instruments", readInstruments, "instruments <name> <category> <sampled sound> <root key>"},
    {"song", readSong, "song <name> <category> <instrument bank> <volume> <key>/<ticks>..."},
};

// True when nothing but blanks is left on the line.
bool atLineEnd(std::istringstream& fields)
{
    // Uses up the next word if there is one, so it only makes sense as the last check on a line.
    std::string extra;
    return !(fields >> extra);
}

} // namespace

bool parseSoundIndexDescription(std::string_view description, std::vector<SoundCategoryDesc>& categories,
                                std::string& error)
{
    categories.clear();
    return forEachDescriptionLine(
        description, error,
        [&categories](const std::string& word, std::istringstream& fields, std::string& complaint)
        {
            // Each line must be exactly "category", an id and a voice limit that fits a byte.
            SoundCategoryDesc c;
            uint32_t limit = 0;
            if (word != "category" || !readNumber(fields, 0, UINT32_MAX, c.id) ||
                !readNumber(fields, 0, 255, limit) || !atLineEnd(fields))
            {
                complaint = "expected \"category <id> <voice limit>\"";
                return false;
            }
            c.limit = static_cast<uint8_t>(limit);
            categories.push_back(c);
            return true;
        });
}

bool parseSoundGroupDescription(std::string_view description, std::vector<SoundEntryDesc>& entries,
                                std::string& error)
{
    entries.clear();
    return forEachDescriptionLine(
        description, error,
        [&entries](const std::string& word, std::istringstream& fields, std::string& complaint)
        {
            for (const EntryRow& row : kEntryRows)
            {
                // A fresh entry per row, so nothing is carried over from a failed reader.
                SoundEntryDesc entry;
                if (row.word != word)
                {
                    continue;
                }
                if (!row.read(fields, entry) || !atLineEnd(fields))
                {
                    complaint = "expected \"" + std::string(row.form) + "\"";
                    return false;
                }
                entries.push_back(std::move(entry));
                return true;
            }
            // Reached only when no row's word matched.
            complaint = "expected \"<tone|noise|instruments|song> ...\"";
            return false;
        });
}

} // namespace datagen
