#pragma once

// The song player: a software sequencer of Standard MIDI Files whose instruments are the sampled sounds of
// the sound banks. Every note-on starts a sampled sound through the sound engine on channel 15, every
// note-off stops it; pitch bend, vibrato and expression change the sounding notes' frequency ratio and
// volume. One player exists for the whole program, made with the sound engine's link to the audio system;
// its worker thread steps every active song once a pass, 8 ms apart.
//
// Threads: the main thread starts songs (queued under s_lock), stops them and sets their volume; everything
// else of a song belongs to the worker. A song's bytes are read in place from its bank, which it holds.

#include "engine/core/IceShared.h"
#include "engine/platform/IceSSoundEng.h"
#include "engine/platform/IceSoundSong.h"
#include "engine/platform/IceThread.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <span>
#include <vector>

class IceSoundMIDIPlayer : public IceSoundSongPlayer
{
public:
    class IcePlayer;

    /// Sleep of the worker between passes.
    static constexpr std::chrono::milliseconds kPassInterval{8};
    /// The engine channel every note plays on, at priority 0.
    static constexpr uint32_t kNoteChannel = 15;

    /// Starts the worker thread; the engine link must outlive the player.
    explicit IceSoundMIDIPlayer(IceSSoundEng::IceImpl& engine);
    ~IceSoundMIDIPlayer() override;
    IceSoundMIDIPlayer(const IceSoundMIDIPlayer&) = delete;
    IceSoundMIDIPlayer& operator=(const IceSoundMIDIPlayer&) = delete;

    /// Builds the song and queues it for the worker. Null when it holds no track to play. Main thread.
    IceSoundSong::SPtr startSong(uint32_t loopStart, const IceSoundBankData::SPtr& songBank,
                                 const IceSoundEntry& song, const IceSoundBankData::SPtr& instrumentBank,
                                 const IceSoundEntry& instruments, uint32_t extra) override;

    /// One pass of the worker: takes in the queued songs, then steps the playing ones by the time since the
    /// previous pass and retires the others. Worker thread.
    void threadStep();

    /// Guards the queue of songs waiting for the worker.
    static std::mutex s_lock;

private:
    static bool threadBody(void* self);
    void stepSongs(double seconds);

    IceSSoundEng::IceImpl& mEngine;
    std::chrono::steady_clock::time_point mLastPass;
    std::vector<IceTSharedPointer<IcePlayer>> mWaiting;
    /// Worker only.
    std::vector<IceTSharedPointer<IcePlayer>> mActive;
    IceThread::SPtr mThread;
};

/// One song. Built on the main thread, stepped by the worker (or by a test calling step directly).
class IceSoundMIDIPlayer::IcePlayer : public IceSoundSong
{
public:
    using SPtr = IceTSharedPointer<IcePlayer>;

    /// Song positions are kept in ticks × this, so short passes at slow tempos still advance.
    static constexpr uint32_t kPositionScale = 1024;
    /// Microseconds per quarter note until the song sets its own.
    static constexpr uint32_t kDefaultTempo = 750000;
    static constexpr uint32_t kChannelCount = 16;
    /// Pitch bend runs −8192..8191 and spans ± the channel's bend range.
    static constexpr int32_t kBendCentre = 8192;
    /// Vibrato cycles per second per unit of controller 21.
    static constexpr float kVibratoRateScale = 0.4f;

    // Controllers the sequencer reads; every other one is ignored.
    static constexpr uint8_t kControllerModulation = 1;
    static constexpr uint8_t kControllerExpression = 11;
    static constexpr uint8_t kControllerBendRange = 20;
    static constexpr uint8_t kControllerVibratoRate = 21;
    static constexpr uint8_t kControllerVibratoDepth = 23;

    struct IceNote
    {
        /// Null when the region's sound could not start.
        IceSSoundEng::IcePlayer::SPtr sound;
        float baseVolume = 0.0f;
        /// Semitones from the sample's own pitch.
        float basePitch = 0.0f;
    };

    struct IceChannel
    {
        /// Index of the instrument record; −1 when the bank has none.
        int32_t instrument = -1;
        /// Sounding notes by key, oldest first.
        std::map<uint8_t, std::deque<IceNote>> notes;
        float vibratoPhase = 0.0f;
        float vibratoOffset = 0.0f;
        int32_t pitchBend = 0;
        uint8_t expression = 127;
        uint8_t vibratoRate = 16;
        uint8_t modulation = 0;
        uint8_t vibratoDepth = 1;
        uint8_t bendRange = 2;
    };

    /// `song` lies in `songBank`, `instruments` in `instrumentBank`; the song holds both banks.
    IcePlayer(IceSSoundEng::IceImpl& engine, uint32_t loopStart, const IceSoundBankData::SPtr& songBank,
              const IceSoundEntry& song, const IceSoundBankData::SPtr& instrumentBank,
              const IceSoundEntry& instruments, uint32_t extra);
    ~IcePlayer() override;

    bool isPlaying() const override { return mPlaying.load(); }
    void stop() override { mPlaying = false; }
    void setVolume(float volume) override { mVolume = volume; }

    /// Advances the song by `seconds`: plays every event whose tick is reached, then refreshes the sounding
    /// notes' volume and pitch. Clears the playing state once no track has data left.
    void step(double seconds);
    /// Stops every sounding note. Worker thread, or whoever steps the song.
    void retire();

    /// In ticks × kPositionScale.
    uint64_t position() const { return mPosition; }
    uint32_t tempo() const { return mTempo; }
    uint16_t division() const { return mDivision; }
    bool noteStarted() const { return mNoteStarted; }
    size_t trackCount() const { return mTracks.size(); }
    const IceChannel& channel(uint32_t index) const { return mChannels[index % kChannelCount]; }

private:
    struct IceTrack
    {
        uint32_t tick = 0;
        uint32_t loopTick = 0;
        /// Offsets into the song bytes: the next event, the end of the track and the saved loop point.
        uint32_t pos = 0;
        uint32_t end = 0;
        uint32_t loopPos = 0;
        uint8_t status = 0;
        uint8_t loopStatus = 0;
        bool hasLoop = false;
    };

    /// Reads the header and finds the tracks; the song plays when at least one is found.
    void readHeader();
    /// One pass over every track: plays the events that are due. `earliest` gets the first waiting tick.
    void pass(bool& allEnded, uint64_t& earliest, bool& loopFound);
    void playEvent(IceTrack& track, bool& loopFound);
    void playMeta(IceTrack& track, bool& loopFound);
    void noteOn(IceChannel& channel, uint8_t key, uint8_t velocity);
    void noteOff(IceChannel& channel, uint8_t key);
    void programChange(IceChannel& channel, uint8_t program);
    void controlChange(IceChannel& channel, uint8_t controller, uint8_t value);
    /// Puts every track with a saved loop point back to it. False when that gives the state of the previous
    /// return within the same step: the loop would run again without end.
    bool returnToLoop(uint64_t& previousProgress);
    void refreshChannels(double seconds);

    /// Reads n data bytes of the current event; a track that ends inside the event ends there.
    bool readData(IceTrack& track, uint8_t* out, uint32_t n) const;
    float noteVolume(const IceChannel& channel, float baseVolume) const;

    IceSSoundEng::IceImpl& mEngine;
    // The song bytes and the instrument records are read in place: each bank stays alive with the song,
    // whichever sound group it came from and whenever that group is released.
    IceSoundBankData::SPtr mSongBank;
    IceSoundBankData::SPtr mInstrumentBank;
    std::span<const uint8_t> mSong;
    std::span<const uint8_t> mInstruments;
    std::span<const uint8_t> mRegions;
    uint32_t mInstrumentCount = 0;
    uint32_t mRegionCount = 0;
    uint64_t mPosition = 0;
    std::vector<IceTrack> mTracks;
    IceChannel mChannels[kChannelCount];
    uint32_t mExtra = 0;
    std::atomic<float> mVolume{1.0f};
    uint32_t mLoopStart = 0;
    uint32_t mTempo = kDefaultTempo;
    uint16_t mDivision = 0;
    bool mNoteStarted = false;
    std::atomic<bool> mPlaying{false};
};
