#pragma once

// The sound engine: every sound effect, voice and piece of music. Sounds are found by name hash in the
// loaded banks, started on one of 16 channels (each with a limit of audible sounds: the rest play on muted)
// and counted in their category (each with a limit of running sounds: the lowest priority is stopped).
// Sampled sounds are decoded 1/60 s at a time into a four-chunk ring per voice and refilled from the audio
// thread's buffer-end callback; songs go to the song player.
//
// Threads: the main thread runs the update, bank registration and most starts; the song player's thread
// starts notes and changes their volume; the audio thread refills voices. Two locks, never held together:
// s_tableLock guards the loaded-sound table, s_voiceLock the channel lists and the categories. What the audio
// thread reads of a player is atomic, and a voice is destroyed only through the host, which waits out any
// mixing pass using it.

#include "engine/core/IceShared.h"
#include "engine/platform/IceSoundCodec.h"
#include "engine/platform/IceSoundFile.h"
#include "engine/platform/IceSoundSong.h"
#include "engine/platform/host/IceHostAudio.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

class IceSSoundEng : public IceTSingleton<IceSSoundEng>
{
public:
    static constexpr uint32_t kChannelCount = 16;
    /// A channel limit that lets every sound be heard.
    static constexpr int32_t kNoLimit = -1;
    /// Running sounds allowed in a category the index does not list.
    static constexpr uint8_t kDefaultCategoryLimit = 64;
    static constexpr float kMaxFrequencyRatio = 32.0f;
    /// Headroom of sampled voices under full volume.
    static constexpr float kVoiceVolumeScale = 0.8421f;
    /// A song's volume byte over this is its gain.
    static constexpr float kSongVolumeDivisor = 180.0f;
    /// Voices are fed 1/60 s at a time and keep four such chunks queued.
    static constexpr uint32_t kChunksPerSecond = 60;
    static constexpr uint32_t kRingChunks = 4;

    class IcePlayer;
    class IceImpl;
    /// A loaded sound group (IceResUpdaterLoadSound.h).
    class IceResSound;

    /// The sound index in the data folder.
    static constexpr const char* kSoundIndexName = "QXT5.bisar";

    IceSSoundEng();
    ~IceSSoundEng() override;

    /// Starts the sound of `hash` on `channel` (0-15). `volume` is linear, `pitch` the frequency ratio (1.0
    /// as recorded, at most 32); `extra` goes to the notes of a song. The handle is null when the channel is
    /// out of range, the sound is not loaded or could not start. Main thread or song thread.
    IceTSharedPointer<IcePlayer>& play(IceTSharedPointer<IcePlayer>& out, uint32_t channel, uint8_t priority,
                                       uint32_t hash, float volume, float pitch, uint32_t extra);

    /// Told of every play request on the main thread, started or not (`started` false when the handle came
    /// back empty); null for nobody. Lets a test record what a scene asked to hear.
    using PlayObserver = void (*)(uint32_t channel, uint32_t hash, bool started);
    static void setPlayObserver(PlayObserver observer) { sPlayObserver = observer; }

    /// The per-frame update: fades, mutes, unlinking finished sounds, removing released banks. `timeStep`
    /// is the application's time step (1.0 per frame at full speed). Main thread.
    void update(float timeStep);

    /// Audible sounds allowed on a channel; kNoLimit for all. The game sets these before playing.
    void setChannelLimit(uint32_t channel, int32_t limit);
    int32_t channelLimit(uint32_t channel) const;

    IceImpl& impl() { return *mImpl; }

    static std::mutex s_tableLock;
    static std::mutex s_voiceLock;

private:
    struct IceCategory
    {
        uint8_t limit = kDefaultCategoryLimit;
        /// Running sounds by their priority in the category; equal keys keep their start order.
        std::multimap<uint8_t, IceTSharedPointer<IcePlayer>> active;
    };

    struct IceLoadedSound
    {
        const IceSoundEntry* entry;
        IceTSharedPointer<IceSoundBankData> bank;
    };

    inline static PlayObserver sPlayObserver = nullptr;

    std::unique_ptr<IceImpl> mImpl;
    std::map<uint32_t, IceCategory> mCategories;
    IceTSharedPointer<IcePlayer> mChannelHeads[kChannelCount];
    int32_t mChannelLimits[kChannelCount];
    /// Banks of equal hashes keep their load order, so the first loaded is the one played.
    std::multimap<uint32_t, IceLoadedSound> mSounds;
    /// Banks whose sounds leave the table in the next update; main thread only.
    std::vector<IceTSharedPointer<IceSoundBankData>> mRemovalQueue;
};

/// The engine's link to the audio system and the song player.
class IceSSoundEng::IceImpl
{
public:
    explicit IceImpl(IceSSoundEng& owner);
    ~IceImpl();
    IceImpl(const IceImpl&) = delete;
    IceImpl& operator=(const IceImpl&) = delete;

    /// Reads the categories from the descrambled sound index (empty: no index), then brings up the audio
    /// system: `host`, or the platform's when null. A failing step is shown in an error box and the game
    /// goes on: without an engine no sampled sound starts; without an output device voices still run,
    /// unheard. Called once, before any sound is loaded.
    void initXAudio2(std::unique_ptr<IceHostAudio> host, std::span<const uint8_t> soundIndex);
    /// The same with the sound index read from the data folder (readSoundIndex): the game's start-up.
    void initXAudio2(std::unique_ptr<IceHostAudio> host);

    /// The sound index read whole from the data folder and descrambled; empty when it is missing or cannot
    /// be read.
    static std::vector<uint8_t> readSoundIndex();

    /// Fills the category table from the descrambled index; a file that cannot be read adds nothing.
    void loadSoundIndex(std::span<const uint8_t> soundIndex);

    /// Enters every sound of a loaded bank into the table. Main thread.
    void addBankSounds(const IceTSharedPointer<IceSoundBankData>& bank);
    /// Queues a released bank: the next update stops its sounds and takes its hashes out of the table.
    void removeBankSounds(const IceTSharedPointer<IceSoundBankData>& bank);

    /// The audio system, or null when it failed to start. The game sets the master volume here.
    IceHostAudio* host() const { return mHost.get(); }

    /// Replaces the song player (the sequencer is there from the start; null installs one that plays
    /// nothing).
    void setSongPlayer(std::unique_ptr<IceSoundSongPlayer> player);

    IceTSharedPointer<IcePlayer>& playVoice(IceTSharedPointer<IcePlayer>& out, uint32_t channel,
                                            uint8_t priority, uint32_t hash, float volume, float pitch,
                                            uint32_t extra);

private:
    friend class IceSSoundEng;

    const IceSoundEntry* startSound(IcePlayer& player, uint32_t hash, float pitch, uint32_t extra,
                                    float volume);
    void linkToChannel(IcePlayer& player, uint32_t channel);
    void limitCategory(IcePlayer& player, const IceSoundEntry& entry);
    void updateChannels(float timeStep);
    void purgeCategories();
    void stopRemovedSounds();
    void stopSoundsOfHash(uint32_t hash);
    void eraseRemovedBanks();
    /// Stops every sound and gives back every voice, before the audio system goes.
    void shutdownVoices();

    IceSSoundEng& mOwner;
    std::unique_ptr<IceHostAudio> mHost;
    std::unique_ptr<IceSoundSongPlayer> mSongPlayer;
};

/// A started sound. It holds itself while linked in its channel, so a caller may drop its handle at once;
/// a caller that keeps the handle can ask whether it still plays and stop it.
class IceSSoundEng::IcePlayer : public IceTSharedInstanceAtomic<IceSSoundEng::IcePlayer>
{
public:
    using SPtr = IceTSharedPointer<IcePlayer>;
    class IceImpl;

    explicit IcePlayer(uint8_t priority);
    ~IcePlayer() override;

    /// False once stopped, finished or its bank removed; for a song, the song's own state. A sampled sound
    /// that does not loop also counts as finished once its length and the ring's queue have passed in
    /// updates (kEndMarginFrames), so a device that plays slower than the frames run, or is never pulled,
    /// cannot hold it playing for ever.
    bool isPlaying() const;
    /// Updates of 1/60 s a non-looping sound may run past its length: the chunks queued ahead of the device.
    static constexpr float kEndMarginFrames = static_cast<float>(kRingChunks);
    /// Updates of 1/60 s from the start to the clock's end; 0 for a sound without one.
    float clockLength() const { return mClockLength; }

    /// Fades out over `duration` frames after `delay` frames (the update does it); with both 0, stops now.
    void stop(float duration, float delay);

    IceImpl& impl() { return *mImpl; }
    uint32_t hash() const { return mHash; }
    uint8_t priority() const { return mPriority; }
    const IceSoundEntry* entry() const { return mEntry.load(); }
    float fadeFactor() const { return mFadeFactor.load(); }
    bool isFading() const { return mFading.load(); }

private:
    friend class IceSSoundEng;
    friend class IceSSoundEng::IceImpl;

    /// Stops the voice and the song and marks the sound finished.
    void halt();
    /// The same, clearing the fade first.
    void stopNow();
    /// Leaves the channel list and drops the self hold; the player may be gone on return.
    void unlink();

    std::unique_ptr<IceImpl> mImpl;
    IceTSharedPointer<IceSoundBankData> mBank;
    SPtr mSelf;
    IcePlayer* mNext = this;
    IcePlayer* mPrev = this;
    std::atomic<const IceSoundEntry*> mEntry{nullptr};
    uint32_t mHash = 0;
    float mSongVolume = 1.0f;
    /// The clock's end and the updates counted since the start; main thread.
    float mClockLength = 0.0f;
    float mClockElapsed = 0.0f;
    std::atomic<float> mFadeFactor{1.0f};
    std::atomic<float> mFadeElapsed{0.0f};
    std::atomic<float> mFadeDuration{0.0f};
    std::atomic<float> mFadeDelay{0.0f};
    uint8_t mPriority;
    std::atomic<bool> mFading{false};
    std::atomic<bool> mPlaying{true};
};

/// A player's voice, decoder and song. The voice's callbacks run on the audio thread.
class IceSSoundEng::IcePlayer::IceImpl : public IceHostAudioVoiceCallback
{
public:
    explicit IceImpl(IcePlayer& owner);
    ~IceImpl() override;

    /// Stores the volume and passes it on: to the voice as fade × volume × headroom, to the song as song
    /// volume × volume; 0 to both while muted. Main thread or song thread.
    void setVolume(float volume);
    void setFrequencyRatio(float ratio);

    IceHostAudioVoice* voice() const { return mVoice; }
    const IceSoundSong::SPtr& song() const { return mSong; }
    float volume() const { return mVolume.load(); }
    bool isMuted() const { return mMuted.load(); }

    void onBufferEnd() override;
    void onStreamEnd() override;

private:
    friend class IceSSoundEng::IceImpl;
    friend class IceSSoundEng::IcePlayer;

    bool startVoice(IceHostAudio* host, float volume, float pitch, const IceSoundEntry& entry);
    /// Decodes the next 1/60 s into the current chunk of the ring and queues it.
    void submitChunk();
    void destroyVoice();

    IcePlayer& mOwner;
    IceSoundCodecDecoder mDecoder;
    IceHostAudioVoice* mVoice = nullptr;
    IceSoundSong::SPtr mSong;
    uint32_t mBlockAlign = 0;
    std::atomic<float> mVolume{1.0f};
    uint32_t mIntroFramesDecoded = 0;
    uint32_t mLoopFramesDecoded = 0;
    std::vector<int16_t> mRing;
    /// In samples (frames × channels), so every chunk starts aligned.
    uint32_t mChunkSamples = 0;
    uint8_t mChunkIndex = 0;
    bool mIntroOpen = false;
    bool mLoopOpen = false;
    std::atomic<bool> mMuted{false};
    // Every impl holding a voice is listed, so the engine can give the voices back before the audio system
    // goes even while callers still hold players.
    IceImpl* mVoiceNext = nullptr;
    IceImpl* mVoicePrev = nullptr;
};
