/*
 * Plays Standard MIDI File songs through instrument banks by starting one engine voice per note,
 * on one worker thread shared by all the songs of a player. startSong builds an IcePlayer, which
 * reads the file's header and track chunks at once, and queues it in mWaiting under s_lock. Each
 * worker pass moves that queue into mActive, measures the time since the last pass and steps every
 * song. A step advances the song position from the tempo, runs every track's due events, handles
 * the loop marker and then pushes volume and pitch to every sounding note. A song that has stopped
 * is retired, with its notes stopped, on the next pass and dropped from the list.
 */
#include "engine/platform/IceSoundMIDIPlayer.h"

#include "engine/core/IceByteReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

// One lock for all players, guarding only the mWaiting queues. mActive is touched only by the
// worker, and by the destructor once the worker has been stopped.
std::mutex IceSoundMIDIPlayer::s_lock;

namespace
{

constexpr uint8_t kHeaderTag[4] = {'M', 'T', 'h', 'd'};
constexpr uint8_t kTrackTag[4] = {'M', 'T', 'r', 'k'};
// MThd, its 4-byte length, then format, track count and division, 2 bytes each.
constexpr uint32_t kHeaderSize = 14;
// A tag and a 4-byte big-endian length come before each track's events.
constexpr uint32_t kChunkHeaderSize = 8;
/// Time-code divisions are not expected; their flag is dropped and the rest read as ticks per quarter.
constexpr uint16_t kDivisionMask = 0x7FFF;

constexpr uint8_t kStatusSysEx = 0xF0;
constexpr uint8_t kStatusSysExEnd = 0xF7;
constexpr uint8_t kStatusMeta = 0xFF;
constexpr uint8_t kMetaMarker = 0x06;
constexpr uint8_t kMetaTempo = 0x51;
// A marker meta event whose text is just this character sends the song back to loopStart.
constexpr uint8_t kLoopMarker = ']';

// Stands for "no pending event"; taking min() against it keeps any real tick.
constexpr uint64_t kNoTick = std::numeric_limits<uint64_t>::max();
constexpr double kTwoPi = 6.283185307179586;

// Reads count bytes, most significant first. Callers keep count at most 4 and at + count within
// bytes.
uint32_t readBigEndian(std::span<const uint8_t> bytes, size_t at, size_t count)
{
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i)
    {
        value = value << 8 | bytes[at + i];
    }
    return value;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// IceSoundMIDIPlayer

IceSoundMIDIPlayer::IceSoundMIDIPlayer(IceSSoundEng::IceImpl& engine)
    : mEngine(engine), mLastPass(std::chrono::steady_clock::now())
{
    // The thread runs threadBody with this player. If it does not start, mThread is emptied and
    // startSong refuses every song.
    mThread = new IceThread(threadBody, nullptr, this, IceThread::kPriorityAboveNormal);
    if (!mThread->start())
    {
        mThread.reset();
    }
}

IceSoundMIDIPlayer::~IceSoundMIDIPlayer()
{
    // The worker is stopped first. Queued songs have never been stepped and so hold no notes,
    // which is why only the active ones are retired.
    if (mThread)
    {
        mThread->stop();
        mThread.reset();
    }
    {
        std::lock_guard guard(s_lock);
        mWaiting.clear();
    }
    for (const IcePlayer::SPtr& song : mActive)
    {
        song->retire();
    }
    mActive.clear();
}

IceSoundSong::SPtr IceSoundMIDIPlayer::startSong(uint32_t loopStart, const IceSoundBankData::SPtr& songBank,
                                                 const IceSoundEntry& song,
                                                 const IceSoundBankData::SPtr& instrumentBank,
                                                 const IceSoundEntry& instruments, uint32_t extra)
{
    // The player reads the song's header in its constructor, so a song with no track chunk is
    // already not playing here.
    IcePlayer::SPtr player(
        new IcePlayer(mEngine, loopStart, songBank, song, instrumentBank, instruments, extra));
    // Without a worker nothing would ever step or retire the song: it would report playing for ever.
    if (!player->isPlaying() || !mThread)
    {
        return {};
    }
    std::lock_guard guard(s_lock);
    // The worker takes the song on its next pass; the caller holds the same pointer from now on.
    mWaiting.push_back(player);
    return player;
}

bool IceSoundMIDIPlayer::threadBody(void* self)
{
    static_cast<IceSoundMIDIPlayer*>(self)->threadStep();
    // One step per call, then a pause of kPassInterval. threadStep measures the real gap, so a
    // late pass still advances songs by all the time that passed.
    std::this_thread::sleep_for(kPassInterval);
    return false;
}

void IceSoundMIDIPlayer::threadStep()
{
    {
        std::lock_guard guard(s_lock);
        // Songs are moved under the lock and stepped after it is released, so startSong never
        // waits for a whole pass.
        for (IcePlayer::SPtr& song : mWaiting)
        {
            mActive.push_back(std::move(song));
        }
        mWaiting.clear();
    }
    const auto now = std::chrono::steady_clock::now();
    // The first pass measures from the player's construction.
    const double seconds = std::chrono::duration<double>(now - mLastPass).count();
    mLastPass = now;
    stepSongs(seconds);
}

void IceSoundMIDIPlayer::stepSongs(double seconds)
{
    // i advances only past a kept song, since erasing shifts the next song into slot i.
    for (size_t i = 0; i < mActive.size();)
    {
        IcePlayer& song = *mActive[i];
        if (song.isPlaying())
        {
            song.step(seconds);
            ++i;
            continue;
        }
        // A song that stopped during its last step may still have sounding notes; retiring stops
        // them before it leaves the list.
        song.retire();
        mActive.erase(mActive.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// ---------------------------------------------------------------------------------------------------------
// IceSoundMIDIPlayer::IcePlayer

IceSoundMIDIPlayer::IcePlayer::IcePlayer(IceSSoundEng::IceImpl& engine, uint32_t loopStart,
                                         const IceSoundBankData::SPtr& songBank, const IceSoundEntry& song,
                                         const IceSoundBankData::SPtr& instrumentBank,
                                         const IceSoundEntry& instruments, uint32_t extra)
    : mEngine(engine), mSongBank(songBank), mInstrumentBank(instrumentBank),
      mInstrumentCount(instruments.instrumentCount), mRegionCount(instruments.regionCount), mExtra(extra),
      mLoopStart(loopStart)
{
    if (song.songData != nullptr)
    {
        mSong = std::span<const uint8_t>(song.songData, song.songSize);
    }
    if (instruments.instruments != nullptr)
    {
        mInstruments = std::span<const uint8_t>(
            instruments.instruments, size_t{mInstrumentCount} * IceSoundBankData::kInstrumentRecordSize);
    }
    if (instruments.regions != nullptr)
    {
        mRegions = std::span<const uint8_t>(instruments.regions,
                                            size_t{mRegionCount} * IceSoundBankData::kRegionSize);
    }
    if (mInstruments.empty())
    {
        mInstrumentCount = 0;
    }
    if (mRegions.empty())
    {
        mRegionCount = 0;
    }
    for (IceChannel& channel : mChannels)
    {
        // Every channel starts on the bank's first instrument record. With no instruments it
        // starts on -1, which noteOn treats as silent.
        channel.instrument = mInstrumentCount > 0 ? 0 : -1;
    }
    readHeader();
}

IceSoundMIDIPlayer::IcePlayer::~IcePlayer() = default;

void IceSoundMIDIPlayer::IcePlayer::readHeader()
{
    // A song that is too short or lacks the MThd tag keeps no tracks and so never plays.
    if (mSong.size() < kHeaderSize || std::memcmp(mSong.data(), kHeaderTag, sizeof(kHeaderTag)) != 0)
    {
        return;
    }
    // The format field at bytes 8-9 is not read: all tracks are stepped together whatever the
    // format says.
    const uint32_t trackCount = readBigEndian(mSong, 10, 2);
    // A stored division of 0x81E0, for example, reads as 0x01E0, which is 480 ticks per quarter.
    mDivision = static_cast<uint16_t>(readBigEndian(mSong, 12, 2) & kDivisionMask);
    uint64_t at = kHeaderSize;
    for (uint32_t i = 0; i < trackCount; ++i)
    {
        // A record whose place holds no track chunk stays empty, and so does every later one: the place is
        // the same for them. Empty records never play, so none is kept.
        if (at + kChunkHeaderSize > mSong.size() ||
            std::memcmp(mSong.data() + at, kTrackTag, sizeof(kTrackTag)) != 0)
        {
            break;
        }
        const uint64_t length = readBigEndian(mSong, static_cast<size_t>(at + 4), 4);
        IceTrack track;
        track.pos = static_cast<uint32_t>(at + kChunkHeaderSize);
        // A chunk that claims more bytes than the song holds ends with the song.
        track.end = static_cast<uint32_t>(std::min<uint64_t>(at + kChunkHeaderSize + length, mSong.size()));
        mTracks.push_back(track);
        // The next chunk is looked for right after this one's clipped end.
        at = track.end;
    }
    mPlaying = !mTracks.empty();
}

void IceSoundMIDIPlayer::IcePlayer::step(double seconds)
{
    // This also catches NaN, since any comparison with NaN is false.
    if (!(seconds > 0.0))
    {
        seconds = 0.0;
    }
    // While mTempo is 0, elapsed time does not move the position; only the jump over leading
    // silence does.
    if (mTempo != 0)
    {
        // The position counts ticks times kPositionScale, and ticks are microseconds × division /
        // microseconds per quarter. At tempo 500000 and division 480, 0.01 s is 10000 µs, which is
        // 9.6 ticks; the scale keeps the fraction.
        const auto scaled = static_cast<uint64_t>(std::trunc(seconds * 1000.0 * 1000.0 * kPositionScale));
        mPosition += scaled * mDivision / mTempo;
    }

    bool allEnded = true;
    // Reset on each step, so only the returns within one step are compared.
    uint64_t loopProgress = kNoTick;
    for (;;)
    {
        uint64_t earliest = kNoTick;
        bool loopFound = false;
        pass(allEnded, earliest, loopFound);
        if (!mNoteStarted)
        {
            // Leading silence is skipped, so the first note sounds at once.
            if (earliest == kNoTick)
            {
                break;
            }
            mPosition = earliest * kPositionScale;
            continue;
        }
        // Once notes have started, a pass that met the loop marker sends the position back to
        // loopStart and rewinds the tracks. The loop then runs another pass, so events at the loop
        // start play in this same step.
        if (!loopFound)
        {
            break;
        }
        mPosition = uint64_t{mLoopStart} * kPositionScale;
        if (!returnToLoop(loopProgress))
        {
            // A loop marker at or before the loop start: every return would meet it again at once.
            mPlaying = false;
            break;
        }
    }
    // This runs even on the step that ends the song, with the real elapsed time, so the vibrato
    // phase tracks wall time.
    refreshChannels(seconds);
    if (allEnded)
    {
        mPlaying = false;
    }
}

// Tracks are run in order. Each one stops at its first event not yet due, and that event's tick
// can lower earliest.
void IceSoundMIDIPlayer::IcePlayer::pass(bool& allEnded, uint64_t& earliest, bool& loopFound)
{
    // Whole ticks only; the fraction below kPositionScale carries over to later steps.
    const uint64_t now = mPosition / kPositionScale;
    for (IceTrack& track : mTracks)
    {
        while (track.pos < track.end)
        {
            allEnded = false;
            // The delta time: 7 bits a byte, the high bit set on all but the last. One that runs past the
            // track's end ends the track.
            uint32_t at = track.pos;
            uint32_t delta = 0;
            bool complete = false;
            while (at < track.end && !complete)
            {
                const uint8_t b = mSong[at++];
                delta = delta << 7 | (b & 0x7Fu);
                complete = (b & 0x80u) == 0;
            }
            if (!complete)
            {
                track.pos = track.end;
                break;
            }
            // Ticks are absolute: each track keeps the tick of the last event it ran.
            const uint32_t tick = track.tick + delta;
            if (now < tick)
            {
                earliest = std::min<uint64_t>(earliest, tick);
                break;
            }
            // The first event at or after loopStart in each track is its return point. Its delta
            // is still unread (loopPos lies before it), and the status and tick are those of the
            // event before, so a return replays it from the same delta.
            if (!track.hasLoop && mLoopStart <= tick)
            {
                track.hasLoop = true;
                track.loopPos = track.pos;
                track.loopStatus = track.status;
                track.loopTick = track.tick;
            }
            track.pos = at;
            track.tick = tick;
            // A byte with the high bit set is a new status. Otherwise the previous status is
            // reused for this event's data (running status).
            if (track.pos < track.end && mSong[track.pos] >= 0x80)
            {
                track.status = mSong[track.pos++];
            }
            playEvent(track, loopFound);
        }
    }
}

bool IceSoundMIDIPlayer::IcePlayer::readData(IceTrack& track, uint8_t* out, uint32_t n) const
{
    // Data cut off by the track's end ends the track, so an event is never half read.
    if (track.end - track.pos < n)
    {
        track.pos = track.end;
        return false;
    }
    std::memcpy(out, mSong.data() + track.pos, n);
    track.pos += n;
    return true;
}

void IceSoundMIDIPlayer::IcePlayer::playEvent(IceTrack& track, bool& loopFound)
{
    const uint8_t status = track.status;
    // The low nibble picks the channel of a channel event; system statuses never use it.
    IceChannel& channel = mChannels[status & 0x0F];
    uint8_t data[2] = {};
    switch (status & 0xF0)
    {
        case 0x80:
            if (readData(track, data, 2))
            {
                noteOff(channel, data[0]);
            }
            break;
        case 0x90:
            // A velocity of 0 starts a note like any other.
            if (readData(track, data, 2))
            {
                noteOn(channel, data[0], data[1]);
            }
            break;
        // Key pressure (0xA0) and channel pressure (0xD0) only have their data skipped.
        case 0xA0:
            (void)readData(track, data, 2);
            break;
        case 0xB0:
            if (readData(track, data, 2))
            {
                controlChange(channel, data[0], data[1]);
            }
            break;
        case 0xC0:
            if (readData(track, data, 1))
            {
                programChange(channel, data[0]);
            }
            break;
        case 0xD0:
            (void)readData(track, data, 1);
            break;
        case 0xE0:
            if (readData(track, data, 2))
            {
                // A 14-bit value with the second byte high: bytes 0x00, 0x40 give 8192 before
                // kBendCentre is subtracted.
                channel.pitchBend = (data[1] & 127) * 128 + (data[0] & 127) - kBendCentre;
            }
            break;
        case 0xF0:
            if (status == kStatusMeta)
            {
                playMeta(track, loopFound);
            }
            else if (status == kStatusSysEx)
            {
                // A SysEx body is skipped up to and past the first 0xF7; with none, the track
                // ends.
                const uint8_t* from = mSong.data() + track.pos;
                const void* stop = std::memchr(from, kStatusSysExEnd, track.end - track.pos);
                track.pos =
                    stop != nullptr
                        ? track.pos + static_cast<uint32_t>(static_cast<const uint8_t*>(stop) - from) + 1
                        : track.end;
            }
            else
            {
                // For other system statuses one byte is skipped, then every byte below 0x80.
                if (track.pos < track.end)
                {
                    ++track.pos;
                }
                while (track.pos < track.end && mSong[track.pos] < 0x80)
                {
                    ++track.pos;
                }
            }
            break;
        default:
            // Data with no status before it: nothing to do.
            break;
    }
}

void IceSoundMIDIPlayer::IcePlayer::playMeta(IceTrack& track, bool& loopFound)
{
    uint8_t head[2] = {};
    if (!readData(track, head, 2))
    {
        return;
    }
    // The length is a single byte here, so meta data holds at most 255 bytes.
    const uint32_t length = head[1];
    // A body that runs past the track's end ends the track.
    if (track.end - track.pos < length)
    {
        track.pos = track.end;
        return;
    }
    const std::span<const uint8_t> data = mSong.subspan(track.pos, length);
    track.pos += length;
    if (head[0] == kMetaMarker && length == 1 && data[0] == kLoopMarker)
    {
        loopFound = true;
    }
    else if (head[0] == kMetaTempo && length >= 3)
    {
        // Microseconds per quarter note, 3 bytes big-endian; it takes effect from the next step's
        // advance.
        mTempo = readBigEndian(data, 0, 3);
    }
}

float IceSoundMIDIPlayer::IcePlayer::noteVolume(const IceChannel& channel, float baseVolume) const
{
    // Expression is squared, as velocity is in noteOn: 64 gives about 0.25. mVolume is read fresh,
    // so its current value reaches sounding notes at each refresh.
    const float expression = channel.expression / 127.0f;
    return expression * expression * mVolume.load() * baseVolume;
}

void IceSoundMIDIPlayer::IcePlayer::noteOn(IceChannel& channel, uint8_t key, uint8_t velocity)
{
    // Set even when no voice starts, so the skip over leading silence ends at the first note-on
    // event.
    mNoteStarted = true;
    // A key past 127 has no slot in the instrument record.
    if (channel.instrument < 0 || key >= IceSoundBankData::kInstrumentKeyCount)
    {
        return;
    }
    // The record index stays below mInstrumentCount because only the constructor and programChange
    // set it, and the reader still checks the reads.
    IceByteReader instruments(mInstruments);
    const size_t record =
        size_t{static_cast<uint32_t>(channel.instrument)} * IceSoundBankData::kInstrumentRecordSize;
    // Record byte 0 is the program number (see programChange) and byte 1 the instrument volume.
    // The 128 key slots of 4 bytes start at 8 and fill the rest of the 520 bytes.
    const uint8_t instrumentVolume = instruments.readU8At(record + 1);
    const uint32_t slot =
        instruments.readU32At(record + IceSoundBankData::kInstrumentKeySlotsOffset + key * 4u);
    if (!instruments.ok())
    {
        return;
    }
    const uint32_t first = slot & 0xFFFFFFu;
    const uint32_t count = slot >> 24;
    IceByteReader regions(mRegions);
    // The key's regions are tried in order, and the first whose velocity range holds the velocity
    // plays, so a note starts at most one voice.
    for (uint32_t i = 0; i < count; ++i)
    {
        const size_t at = (size_t{first} + i) * IceSoundBankData::kRegionSize;
        // Region record: sound hash at 0, velocity range at 4-5, root key at 6, signed fine tune
        // at 7, volume at 8.
        const uint32_t hash = regions.readU32At(at);
        const uint8_t lowVelocity = regions.readU8At(at + 4);
        const uint8_t highVelocity = regions.readU8At(at + 5);
        const uint8_t rootKey = regions.readU8At(at + 6);
        const auto fineTune = static_cast<int8_t>(regions.readU8At(at + 7));
        const uint8_t regionVolume = regions.readU8At(at + 8);
        if (!regions.ok())
        {
            return;
        }
        if (velocity < lowVelocity || velocity > highVelocity)
        {
            continue;
        }
        const float v = velocity / 127.0f;
        IceNote note;
        note.baseVolume = v * v * (regionVolume / 127.0f) * (instrumentVolume / 127.0f);
        // Semitones from the root key plus fine tune in hundredths. Key 62, root 60 and fineTune
        // 50 give 2.5, a frequency ratio of 2^(2.5/12), about 1.155.
        note.basePitch = static_cast<float>(static_cast<int32_t>(key) - rootKey) + fineTune / 100.0f;
        mEngine.playVoice(note.sound, kNoteChannel, 0, hash, noteVolume(channel, note.baseVolume),
                          std::exp2(note.basePitch / 12.0f), mExtra);
        // The note is kept even if playVoice gave no sound, so note-offs stay paired with
        // note-ons.
        channel.notes[key].push_back(std::move(note));
        return;
    }
}

void IceSoundMIDIPlayer::IcePlayer::noteOff(IceChannel& channel, uint8_t key)
{
    auto it = channel.notes.find(key);
    if (it == channel.notes.end())
    {
        return;
    }
    // The oldest note of the key ends, also when it never sounded: left in place it would take every later
    // note-off of the key and keep the key's later notes sounding.
    std::deque<IceNote>& notes = it->second;
    if (notes.front().sound)
    {
        notes.front().sound->stop(0.0f, 0.0f);
    }
    notes.pop_front();
    if (notes.empty())
    {
        channel.notes.erase(it);
    }
}

void IceSoundMIDIPlayer::IcePlayer::programChange(IceChannel& channel, uint8_t program)
{
    IceByteReader instruments(mInstruments);
    // The first record whose program byte matches wins; with no match the channel keeps its
    // instrument.
    for (uint32_t i = 0; i < mInstrumentCount; ++i)
    {
        if (instruments.readU8At(size_t{i} * IceSoundBankData::kInstrumentRecordSize) == program &&
            instruments.ok())
        {
            channel.instrument = static_cast<int32_t>(i);
            return;
        }
    }
}

void IceSoundMIDIPlayer::IcePlayer::controlChange(IceChannel& channel, uint8_t controller, uint8_t value)
{
    // Values are kept to 7 bits; controllers not listed are ignored.
    value &= 127;
    switch (controller)
    {
        case kControllerModulation:
            channel.modulation = value;
            break;
        case kControllerExpression:
            channel.expression = value;
            break;
        case kControllerBendRange:
            channel.bendRange = value;
            break;
        case kControllerVibratoRate:
            channel.vibratoRate = value;
            break;
        case kControllerVibratoDepth:
            channel.vibratoDepth = value;
            break;
        default:
            break;
    }
}

bool IceSoundMIDIPlayer::IcePlayer::returnToLoop(uint64_t& previousProgress)
{
    // Tracks that return go to fixed points and the others only move on, so the sum of the track offsets
    // is the same after two returns only when nothing moved between them.
    uint64_t progress = 0;
    for (IceTrack& track : mTracks)
    {
        if (track.hasLoop)
        {
            track.pos = track.loopPos;
            track.status = track.loopStatus;
            track.tick = track.loopTick;
        }
        progress += track.pos;
    }
    if (progress == previousProgress)
    {
        return false;
    }
    previousProgress = progress;
    return true;
}

void IceSoundMIDIPlayer::IcePlayer::refreshChannels(double seconds)
{
    for (IceChannel& channel : mChannels)
    {
        // Vibrato needs both modulation and a rate; otherwise the phase restarts from 0.
        if (channel.modulation != 0 && channel.vibratoRate != 0)
        {
            // Kept within one turn so the phase keeps its precision however long the song plays.
            const double phase =
                channel.vibratoPhase + seconds * kTwoPi * channel.vibratoRate * kVibratoRateScale;
            channel.vibratoPhase = static_cast<float>(std::fmod(phase, kTwoPi));
            // The offset is in semitones and peaks at modulation × depth / 127.
            channel.vibratoOffset =
                std::sin(channel.vibratoPhase) * channel.modulation * channel.vibratoDepth / 127.0f;
        }
        else
        {
            channel.vibratoPhase = 0.0f;
            channel.vibratoOffset = 0.0f;
        }
        // A bend of kBendCentre shifts the pitch by exactly bendRange semitones; the vibrato
        // offset is added on top.
        const float pitchOffset =
            static_cast<float>(channel.pitchBend) * channel.bendRange / kBendCentre + channel.vibratoOffset;
        for (auto& [key, notes] : channel.notes)
        {
            for (IceNote& note : notes)
            {
                if (!note.sound)
                {
                    continue;
                }
                // Each step recomputes every sounding note's volume and pitch from its base
                // values, so controller changes reach notes that are already playing.
                note.sound->impl().setVolume(noteVolume(channel, note.baseVolume));
                note.sound->impl().setFrequencyRatio(std::exp2((note.basePitch + pitchOffset) / 12.0f));
            }
        }
    }
}

void IceSoundMIDIPlayer::IcePlayer::retire()
{
    for (IceChannel& channel : mChannels)
    {
        for (auto& [key, notes] : channel.notes)
        {
            for (IceNote& note : notes)
            {
                if (note.sound)
                {
                    note.sound->stop(0.0f, 0.0f);
                }
            }
        }
        // The lists are cleared after their notes are stopped, so a later retire finds nothing to
        // stop twice.
        channel.notes.clear();
    }
}
