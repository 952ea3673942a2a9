#include "engine/platform/IceSoundMIDIPlayer.h"

#include "engine/core/IceNameHash.h"
#include "engine/platform/host/IceAudioMixer.h"
#include "tests/support/IceAudioTestSupport.h"
#include "tools/datagen/lib/SongWriter.h"
#include "tools/datagen/lib/SoundWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <deque>
#include <string>
#include <thread>
#include <vector>

namespace
{

constexpr uint32_t kMidiRate = 48000;
constexpr uint16_t kDivision = 480;
constexpr uint8_t kSilentProgram = 9;
constexpr uint8_t kHighProgram = 5;
/// Seconds of song per tick at the default tempo (750000 µs a quarter) and kDivision.
constexpr double kSecondsPerTick = 0.75 / kDivision;

using Song = IceSoundMIDIPlayer::IcePlayer;
using datagen::SongTrack;

std::vector<uint8_t> song(const std::vector<SongTrack>& tracks, uint16_t division = kDivision)
{
    return datagen::writeSong(division, tracks);
}

/// A song file of one track with the given body bytes; the chunk length says how many there are.
std::vector<uint8_t> songOfBody(const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, kDivision >> 8, kDivision & 0xFF,
                                'M', 'T', 'r', 'k'};
    const auto n = static_cast<uint32_t>(body.size());
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        out.push_back(static_cast<uint8_t>(n >> shift));
    }
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

/// A bank holding a looping tone, an instrument bank (program 0: the tone at key 60 for every
/// velocity; program 5: the tone an octave up for velocities 0-63, the tone for the rest, at volume 64;
/// program 9: a sound that is not loaded) and the song.
std::vector<datagen::SoundEntryDesc> bankEntries(const std::vector<uint8_t>& midi, uint32_t loopStart,
                                                 const char* name = "tune")
{
    datagen::SoundSampledDesc tone;
    tone.hash = IceNameHash("tone");
    tone.sampleRate = kMidiRate;
    tone.loop = true;
    tone.body.resize(4800);
    for (size_t i = 0; i < tone.body.size(); ++i)
    {
        tone.body[i] =
            static_cast<int16_t>(std::lround(8000.0 * std::sin(2.0 * M_PI * 440.0 * i / kMidiRate)));
    }
    datagen::SoundInstrumentBankDesc inst;
    inst.hash = IceNameHash("inst");
    inst.instruments.push_back({0, 127, 0, 127, {{tone.hash, 0, 127, 60, 0, 127}}});
    inst.instruments.push_back(
        {kHighProgram, 127, 0, 127, {{tone.hash, 0, 63, 48, 0, 64}, {tone.hash, 64, 127, 60, 50, 64}}});
    inst.instruments.push_back({kSilentProgram, 127, 0, 127, {{IceNameHash("absent"), 0, 127, 60, 0, 127}}});
    datagen::SoundSongDesc s;
    s.hash = IceNameHash(name);
    s.instrumentBankHash = inst.hash;
    s.loopStart = loopStart;
    s.midi = midi;
    return {tone, inst, s};
}

class IceSoundMIDIPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        IceSSoundEng::create();
        auto mixer = std::make_unique<IceAudioMixer>(kMidiRate);
        mMixer = mixer.get();
        eng().impl().initXAudio2(std::move(mixer), {});
    }
    void TearDown() override
    {
        mSongs.clear();
        IceSSoundEng::destroy();
    }

    static IceSSoundEng& eng() { return *IceSSoundEng::instance(); }

    IceSoundBankData::SPtr load(const std::vector<datagen::SoundEntryDesc>& entries)
    {
        IceSoundBankData::SPtr bank = IceSoundBankFromBytes(datagen::writeSoundGroup(entries));
        EXPECT_TRUE(bank);
        EXPECT_EQ(bank->entries().size(), entries.size());
        eng().impl().addBankSounds(bank);
        return bank;
    }

    /// The song built straight from its entries, for stepping by hand; the worker never sees it.
    Song& make(const std::vector<uint8_t>& midi, uint32_t loopStart = 0)
    {
        const IceSoundBankData::SPtr bank = load(bankEntries(midi, loopStart));
        const auto& e = bank->entries();
        mSongs.emplace_back(new Song(eng().impl(), loopStart, bank, e[2], bank, e[1], 0));
        return *mSongs.back();
    }

    static IceAudioMixer::Voice* voiceOf(const IceSSoundEng::IcePlayer::SPtr& p)
    {
        return static_cast<IceAudioMixer::Voice*>(p->impl().voice());
    }

    static const std::deque<Song::IceNote>& notesOf(const Song& s, uint8_t key, uint32_t channel = 0)
    {
        static const std::deque<Song::IceNote> kNone;
        const auto& notes = s.channel(channel).notes;
        const auto it = notes.find(key);
        return it == notes.end() ? kNone : it->second;
    }

    float pull(uint32_t frames) { return IceMixerPullPeak(*mMixer, frames); }

    IceAudioMixer* mMixer = nullptr;
    std::vector<Song::SPtr> mSongs;
};

} // namespace

TEST_F(IceSoundMIDIPlayerTest, TempoAndDivisionSetTheTicksPerSecond)
{
    struct Case
    {
        uint32_t tempo; // 0xFFFFFFFF: no tempo event
        uint16_t division;
        double seconds;
        uint64_t ticks;
    };
    const Case cases[] = {
        {0xFFFFFFFFu, 480, 1.0, 640},
        {500000, 480, 1.0, 960},
        {250000, 96, 0.5, 192},
        // The time-code flag is dropped.
        {500000, 0x8000 | 480, 1.0, 960},
        // Tempo 0 stops the song's clock.
        {0, 480, 1.0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tempo);
        SongTrack t;
        if (c.tempo != 0xFFFFFFFFu)
        {
            t.tempo(0, c.tempo);
        }
        t.noteOn(0, 0, 60, 100).noteOff(100000, 0, 60);
        Song& s = make(song({t}, c.division));
        EXPECT_EQ(s.division(), c.division & 0x7FFF);
        s.step(0.0);
        EXPECT_EQ(s.position(), 0u);
        s.step(c.seconds);
        EXPECT_EQ(s.position(), c.ticks * Song::kPositionScale);
        EXPECT_TRUE(s.isPlaying());
    }
}

// Leading silence is skipped: however short the first step, the song jumps to its first note.
TEST_F(IceSoundMIDIPlayerTest, FirstNoteSoundsInTheFirstPass)
{
    SongTrack t;
    t.controller(0, 0, 11, 127).noteOn(960, 0, 60, 127).noteOff(2000, 0, 60);
    Song& s = make(song({t}));
    EXPECT_EQ(mMixer->voiceCount(), 0u);
    s.step(0.008);
    EXPECT_TRUE(s.noteStarted());
    EXPECT_EQ(s.position(), 960u * Song::kPositionScale);
    ASSERT_EQ(notesOf(s, 60).size(), 1u);
    const auto& note = notesOf(s, 60).front();
    ASSERT_TRUE(note.sound);
    EXPECT_TRUE(note.sound->isPlaying());
    EXPECT_EQ(note.sound->impl().volume(), 1.0f);
    EXPECT_GT(pull(1000), 0.1f);
}

// Pitch from key, root key and fine tune; volume from velocity, region and instrument volume and
// expression; the region by velocity.
TEST_F(IceSoundMIDIPlayerTest, NoteTakesPitchAndVolumeFromItsRegion)
{
    struct Case
    {
        uint8_t program;
        uint8_t key;
        uint8_t velocity;
        float ratio;
        float volume;
    };
    const float half = 64.0f / 127.0f;
    const Case cases[] = {
        {0, 72, 127, 2.0f, 1.0f},
        {0, 48, 127, 0.5f, 1.0f},
        {0, 60, 64, 1.0f, half * half},
        {kHighProgram, 60, 63, 2.0f, (63.0f / 127) * (63.0f / 127) * half},
        {kHighProgram, 60, 127, std::exp2(0.5f / 12.0f), half},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.key) * 1000 + c.velocity);
        SongTrack t;
        t.programChange(0, 0, c.program).noteOn(0, 0, c.key, c.velocity).noteOff(1000, 0, c.key);
        Song& s = make(song({t}));
        s.step(0.0);
        ASSERT_EQ(notesOf(s, c.key).size(), 1u);
        const auto& sound = notesOf(s, c.key).front().sound;
        ASSERT_TRUE(sound);
        EXPECT_FLOAT_EQ(voiceOf(sound)->frequencyRatio(), c.ratio);
        EXPECT_FLOAT_EQ(sound->impl().volume(), c.volume);
    }
}

TEST_F(IceSoundMIDIPlayerTest, OnlyTheSequencersControllersChangeNotes)
{
    struct Case
    {
        uint8_t controller;
        uint8_t value;
        float volume;
    };
    const Case cases[] = {
        // Main volume, pan, reverb and all-notes-off are not the sequencer's.
        {7, 0, 1.0f},  {10, 0, 1.0f}, {91, 0, 1.0f}, {123, 0, 1.0f}, {11, 64, (64.0f / 127) * (64.0f / 127)},
        {11, 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.controller);
        SongTrack t;
        t.noteOn(0, 0, 72, 127).controller(10, 0, c.controller, c.value).noteOff(10000, 0, 72);
        Song& s = make(song({t}));
        s.step(0.0);
        s.step(0.1);
        ASSERT_EQ(notesOf(s, 72).size(), 1u);
        const auto& sound = notesOf(s, 72).front().sound;
        EXPECT_FLOAT_EQ(sound->impl().volume(), c.volume);
        EXPECT_FLOAT_EQ(voiceOf(sound)->frequencyRatio(), 2.0f);
    }
}

TEST_F(IceSoundMIDIPlayerTest, PitchBendAndVibratoMoveTheFrequency)
{
    struct Case
    {
        std::vector<std::array<uint8_t, 2>> controllers;
        int32_t bend;
        double seconds;
        float semitones;
    };
    const double vibrato = std::sin(0.01 * 2.0 * M_PI * 16 * 0.4);
    const Case cases[] = {
        {{}, 8191, 0.1, 2.0f * 8191 / 8192},
        {{}, -8192, 0.1, -2.0f},
        {{{20, 12}}, -8192, 0.1, -12.0f},
        // Depth 127 × scale 1 / 127: one semitone at the crest.
        {{{1, 127}}, 0, 0.01, static_cast<float>(vibrato)},
        {{{1, 127}, {23, 2}}, 4096, 0.01, static_cast<float>(1.0 + 2.0 * vibrato)},
        // No rate, no vibrato.
        {{{1, 127}, {21, 0}}, 0, 0.01, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.semitones);
        SongTrack t;
        for (const auto& [number, value] : c.controllers)
        {
            t.controller(0, 0, number, value);
        }
        t.pitchBend(0, 0, c.bend).noteOn(0, 0, 60, 127).noteOff(100000, 0, 60);
        Song& s = make(song({t}));
        s.step(0.0);
        s.step(c.seconds);
        const auto& sound = notesOf(s, 60).front().sound;
        EXPECT_NEAR(voiceOf(sound)->frequencyRatio(), std::exp2(c.semitones / 12.0f), 1e-5);
    }
}

TEST_F(IceSoundMIDIPlayerTest, NoteOffStopsTheOldestNoteOfItsKey)
{
    SongTrack t;
    t.noteOn(0, 0, 60, 127).noteOn(10, 0, 60, 127).noteOff(20, 0, 60).noteOff(100000, 0, 60);
    Song& s = make(song({t}));
    s.step(0.0);
    ASSERT_EQ(notesOf(s, 60).size(), 1u);
    const IceSSoundEng::IcePlayer::SPtr older = notesOf(s, 60).front().sound;
    s.step(30 * kSecondsPerTick);
    ASSERT_EQ(notesOf(s, 60).size(), 1u);
    const IceSSoundEng::IcePlayer::SPtr newer = notesOf(s, 60).front().sound;
    EXPECT_NE(newer, older);
    EXPECT_FALSE(older->isPlaying());
    EXPECT_FALSE(voiceOf(older)->isStarted());
    EXPECT_TRUE(newer->isPlaying());
    s.retire();
    EXPECT_FALSE(newer->isPlaying());
    EXPECT_TRUE(s.channel(0).notes.empty());
}

// A note whose sound is not loaded leaves a record without a sound; its note-off takes that record, so the
// key's next note can still be stopped. A program change to a missing program keeps the instrument.
TEST_F(IceSoundMIDIPlayerTest, NoteOffOfASilentNoteFreesItsKey)
{
    SongTrack t;
    t.programChange(0, 0, kSilentProgram).noteOn(0, 0, 60, 127);
    t.programChange(0, 0, 77).noteOn(0, 0, 60, 127);
    t.programChange(0, 0, 0).noteOn(0, 0, 60, 127);
    t.noteOff(10, 0, 60).noteOff(10, 0, 60).noteOff(100000, 0, 60);
    Song& s = make(song({t}));
    s.step(0.0);
    const auto& notes = notesOf(s, 60);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_FALSE(notes[0].sound);
    EXPECT_FALSE(notes[1].sound);
    ASSERT_TRUE(notes[2].sound);
    const IceSSoundEng::IcePlayer::SPtr sounding = notes[2].sound;
    s.step(20 * kSecondsPerTick);
    ASSERT_EQ(notesOf(s, 60).size(), 1u);
    EXPECT_TRUE(sounding->isPlaying());
    s.step(100000 * kSecondsPerTick);
    EXPECT_FALSE(sounding->isPlaying());
    EXPECT_TRUE(notesOf(s, 60).empty());
}

TEST_F(IceSoundMIDIPlayerTest, LoopsOnlyAfterTheFirstNote)
{
    constexpr uint32_t kLoopStart = 50;
    {
        SCOPED_TRACE("marker before the first note");
        SongTrack t;
        t.marker(100, "]").noteOn(200, 0, 60, 127).noteOff(300, 0, 60);
        Song& s = make(song({t}), kLoopStart);
        s.step(0.008);
        EXPECT_EQ(s.position(), 200u * Song::kPositionScale);
        for (int i = 0; i < 4 && s.isPlaying(); ++i)
        {
            s.step(1.0);
        }
        EXPECT_FALSE(s.isPlaying());
        EXPECT_GE(s.position(), 300u * Song::kPositionScale);
    }
    {
        SCOPED_TRACE("marker after the first note");
        SongTrack t;
        t.marker(40, "not a loop").noteOn(100, 0, 60, 127).marker(200, "]").noteOff(300, 0, 60);
        Song& s = make(song({t}), kLoopStart);
        s.step(0.008);
        EXPECT_EQ(s.position(), 100u * Song::kPositionScale);
        s.step(160 * kSecondsPerTick);
        EXPECT_EQ(s.position(), uint64_t{kLoopStart} * Song::kPositionScale);
        EXPECT_EQ(notesOf(s, 60).size(), 1u);
        // The loop replays from its start: the note sounds a second time, and the loop comes round again.
        s.step(60 * kSecondsPerTick);
        EXPECT_EQ(notesOf(s, 60).size(), 2u);
        s.step(100 * kSecondsPerTick);
        EXPECT_EQ(s.position(), uint64_t{kLoopStart} * Song::kPositionScale);
        EXPECT_TRUE(s.isPlaying());
    }
}

TEST_F(IceSoundMIDIPlayerTest, MalformedSongsEndCleanly)
{
    const std::vector<uint8_t> noteOn = {0x00, 0x90, 60, 100};
    auto withNote = [&](std::vector<uint8_t> head)
    {
        head.insert(head.begin(), noteOn.begin(), noteOn.end());
        return songOfBody(head);
    };
    std::vector<uint8_t> longTrack = songOfBody({0x00, 0x90, 60, 100, 0x10, 0x80, 60, 0});
    longTrack[18] = 0x7F; // the chunk claims 2 GB
    std::vector<uint8_t> manyTracks = song({SongTrack().noteOn(0, 0, 60, 100)});
    manyTracks[10] = 0xFF;
    manyTracks[11] = 0xFF;
    SongTrack spinning;
    spinning.noteOn(0, 0, 60, 100).marker(0, "]").noteOff(100, 0, 60);
    SongTrack loopTrack;
    loopTrack.noteOn(0, 0, 60, 100).noteOff(500, 0, 60);
    SongTrack markerTrack;
    markerTrack.marker(0, "]");

    struct Case
    {
        const char* name;
        std::vector<uint8_t> midi;
        uint32_t loopStart;
        bool plays;
    };
    const Case cases[] = {
        {"one byte", {'M'}, 0, false},
        {"not a song",
         {'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, 0},
         0,
         false},
        {"header cut short", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1}, 0, false},
        {"no tracks", song({}), 0, false},
        {"first chunk not a track",
         {'M',  'T', 'h', 'd', 0,   0, 0, 6, 0, 1, 0,    1,    1,
          0xE0, 'X', 'T', 'r', 'k', 0, 0, 0, 4, 0, 0xFF, 0x2F, 0},
         0,
         false},
        {"track header cut short",
         {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0, 'M', 'T', 'r', 'k', 0},
         0,
         false},
        {"track longer than the song", longTrack, 0, true},
        {"more tracks counted than present", manyTracks, 0, true},
        {"delta time runs off the end", withNote({0x81, 0x82, 0x83}), 0, true},
        {"five-byte delta time", withNote({0x80, 0x80, 0x80, 0x80, 0x00, 0x90, 61, 100}), 0, true},
        {"system exclusive without its end", withNote({0x00, 0xF0, 0x05, 0x01, 0x02}), 0, true},
        {"meta event longer than the track", withNote({0x00, 0xFF, 0x51, 0x7F, 0x07, 0xA1}), 0, true},
        {"meta event cut in its head", withNote({0x00, 0xFF, 0x51}), 0, true},
        {"note cut short", withNote({0x00, 0x90, 62}), 0, true},
        {"pitch bend cut short", withNote({0x00, 0xE0, 0x00}), 0, true},
        {"data before any status", songOfBody({0x00, 0x3C, 0x40, 0x00, 0x90, 60, 100}), 0, true},
        {"other system status", withNote({0x00, 0xF2, 0x01, 0x02, 0x03, 0x00, 0xF3}), 0, true},
        {"key past 127", withNote({0x00, 0x90, 0xC0, 100}), 0, true},
        {"loop marker at the loop start", song({spinning}), 0, true},
        {"loop marker on its own track at the loop start", song({loopTrack, markerTrack}), 0, true},
        {"loop marker before the loop start", song({spinning}), 50, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Song& s = make(c.midi, c.loopStart);
        EXPECT_EQ(s.isPlaying(), c.plays);
        for (int i = 0; i < 100 && s.isPlaying(); ++i)
        {
            s.step(0.1);
        }
        EXPECT_FALSE(s.isPlaying());
        s.retire();
    }
}

TEST_F(IceSoundMIDIPlayerTest, ShortTempoEventLeavesTheTempo)
{
    Song& s = make(songOfBody({0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1, 0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0}));
    s.step(0.0);
    EXPECT_EQ(s.tempo(), Song::kDefaultTempo);
    SongTrack t;
    t.tempo(0, 500000).noteOn(0, 0, 60, 100);
    Song& normal = make(song({t}));
    normal.step(0.0);
    EXPECT_EQ(normal.tempo(), 500000u);
}

// Songs started through the sound engine go to the worker thread, which plays them in real time, passes the
// volume on, and retires them when they are stopped or end.
TEST_F(IceSoundMIDIPlayerTest, WorkerPlaysStartedSongsUntilStoppedOrEnded)
{
    auto waitFor = [](auto condition)
    {
        for (int i = 0; i < 400; ++i)
        {
            if (condition())
            {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    };
    {
        SongTrack t;
        t.noteOn(0, 0, 60, 127).noteOff(100000, 0, 60);
        load(bankEntries(song({t}), 0));
        IceSSoundEng::IcePlayer::SPtr p;
        ASSERT_TRUE(eng().play(p, 3, 128, IceNameHash("tune"), 1.0f, 1.0f, 0));
        EXPECT_TRUE(p->isPlaying());
        EXPECT_TRUE(waitFor([&] { return pull(480) > 0.1f; }));
        p->stop(0.0f, 0.0f);
        EXPECT_FALSE(p->isPlaying());
        EXPECT_TRUE(waitFor([&] { return pull(480) == 0.0f; }));
    }
    {
        SongTrack t;
        t.noteOn(0, 0, 60, 127).noteOff(20, 0, 60);
        load(bankEntries(song({t}), 0, "short"));
        IceSSoundEng::IcePlayer::SPtr p;
        ASSERT_TRUE(eng().play(p, 3, 128, IceNameHash("short"), 1.0f, 1.0f, 0));
        EXPECT_TRUE(waitFor([&] { return !p->isPlaying(); }));
    }
    {
        // A song without tracks never reaches the worker.
        const IceSoundBankData::SPtr bank = load(bankEntries({'M', 'T', 'h', 'd'}, 0));
        IceSoundMIDIPlayer player(eng().impl());
        EXPECT_FALSE(player.startSong(0, bank, bank->entries()[2], bank, bank->entries()[1], 0));
    }
}

// The song in one sound group, the tone and the instrument bank it plays through in another. Releasing the
// instrument group while the song plays leaves the song reading its instrument records from the bank it
// holds: every note finds its region (freed records would be caught by the address checker), only the
// sound is gone with the group.
TEST_F(IceSoundMIDIPlayerTest, SongKeepsTheInstrumentBankOfAnotherGroup)
{
    SongTrack t;
    for (uint32_t i = 0; i < 4; ++i)
    {
        t.noteOn(i * 100, 0, 60, 127).noteOff(i * 100 + 50, 0, 60);
    }
    t.programChange(400, 0, kHighProgram).noteOn(400, 0, 60, 127).noteOff(450, 0, 60);
    std::vector<datagen::SoundEntryDesc> entries = bankEntries(song({t}), 0);
    const std::vector<datagen::SoundEntryDesc> songGroup = {entries[2]};
    entries.pop_back();
    IceSoundBankData::SPtr instruments = load(entries);
    const IceSoundBankData::SPtr songs = load(songGroup);
    Song::SPtr s(
        new Song(eng().impl(), 0, songs, songs->entries()[0], instruments, instruments->entries()[1], 0));
    ASSERT_TRUE(s->isPlaying());

    // Released before the first note: a sounding note would hold the group's bank through its own sound.
    eng().impl().removeBankSounds(instruments);
    instruments.reset();
    eng().update(1.0f);

    s->step(0.0);
    ASSERT_EQ(notesOf(*s, 60).size(), 1u);
    EXPECT_FALSE(notesOf(*s, 60).front().sound);
    // Notes at ticks 100, 200, 300 and, after the program change, 400: each ends before the next starts.
    for (uint32_t i = 1; i <= 4; ++i)
    {
        SCOPED_TRACE(i);
        s->step(102 * kSecondsPerTick);
        ASSERT_EQ(notesOf(*s, 60).size(), 1u);
        EXPECT_FALSE(notesOf(*s, 60).front().sound);
    }
    EXPECT_EQ(s->channel(0).instrument, 1);
    for (int i = 0; i < 3 && s->isPlaying(); ++i)
    {
        s->step(102 * kSecondsPerTick);
    }
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(notesOf(*s, 60).empty());
}

// The same split played through the sound engine and the worker: the engine hands the song both banks, so the
// instrument group can go at once while the worker plays the song to its end.
TEST_F(IceSoundMIDIPlayerTest, EngineSongOutlivesItsInstrumentGroup)
{
    SongTrack t;
    for (uint32_t i = 0; i < 10; ++i)
    {
        t.noteOn(i * 20, 0, 60, 127).noteOff(i * 20 + 10, 0, 60);
    }
    std::vector<datagen::SoundEntryDesc> entries = bankEntries(song({t}), 0);
    const std::vector<datagen::SoundEntryDesc> songGroup = {entries[2]};
    entries.pop_back();
    IceSoundBankData::SPtr instruments = load(entries);
    load(songGroup);

    IceSSoundEng::IcePlayer::SPtr p;
    ASSERT_TRUE(eng().play(p, 3, 128, IceNameHash("tune"), 1.0f, 1.0f, 0));
    eng().impl().removeBankSounds(instruments);
    instruments.reset();
    eng().update(1.0f);

    bool ended = false;
    for (int i = 0; i < 400 && !ended; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ended = !p->isPlaying();
    }
    EXPECT_TRUE(ended);
}

// A song played by the worker through a real SDL audio device, the disk driver, lands in its output file.
TEST(IceSoundMIDIPlayerDisk, PlaysASongThroughTheDiskDriver)
{
    const std::string path = IceDiskAudioStart("song_disk");

    SongTrack t;
    for (uint32_t i = 0; i < 8; ++i)
    {
        t.noteOn(i * 240, 0, static_cast<uint8_t>(60 + i), 110)
            .noteOff(i * 240 + 200, 0, static_cast<uint8_t>(60 + i));
    }
    const std::vector<uint8_t> bytes = datagen::writeSoundGroup(bankEntries(song({t}), 0));

    IceSSoundEng::create();
    IceSSoundEng& eng = *IceSSoundEng::instance();
    eng.impl().initXAudio2(nullptr, {});
    ASSERT_NE(eng.impl().host(), nullptr);
    eng.impl().addBankSounds(IceSoundBankFromBytes(bytes));
    IceSSoundEng::IcePlayer::SPtr p;
    ASSERT_TRUE(eng.play(p, 0, 128, IceNameHash("tune"), 1.0f, 1.0f, 0));

    // One second of output.
    const uint64_t wanted = 48000 * 2 * sizeof(float);
    IceDiskAudioWait(path, wanted, 300, [&] { eng.update(1.0f); });
    EXPECT_TRUE(p->isPlaying());
    p.reset();
    // Closing the device flushes and ends the file.
    IceSSoundEng::destroy();

    uint64_t written = 0;
    const float peak = IceDiskAudioPeak(path, written);
    ASSERT_GE(written, wanted);
    EXPECT_GT(peak, 0.05f);
    EXPECT_LE(peak, 1.0f);
}
