/*
 * Plays sampled sounds and songs on a fixed set of channels, looked up by hash in a table filled
 * from loaded sound banks. Each channel is a circular doubly linked list of players behind a
 * sentinel head, kept in descending priority, and categories cap how many of their sounds play at
 * once by stopping the lowest-keyed ones. `play` builds a player, starts it under the table lock,
 * then links it into its channel and category under the voice lock. Once a frame `update` advances
 * fades and length clocks, mutes players past a channel's limit, unlinks finished players, and
 * erases queued banks. Sampled voices stream through a small ring of decoded chunks, refilled
 * whenever the host reports a buffer done.
 */
#include "engine/platform/IceSSoundEng.h"

#include "engine/platform/IceFile.h"
#include "engine/platform/IceScrambler.h"
#include "engine/platform/IceSoundMIDIPlayer.h"

#include <cassert>
#include <cstdio>
#include <string>

// s_tableLock guards the hash table of loaded sounds; s_voiceLock guards the channel lists,
// channel limits and categories. `playVoice` takes them one after the other and `update` takes the
// voice lock, releases it, then takes the table lock, so neither is held while waiting for the
// other.
std::mutex IceSSoundEng::s_tableLock;
std::mutex IceSSoundEng::s_voiceLock;

namespace
{
// Every player impl that holds a voice, for giving the voices back at shutdown.
std::mutex sVoiceListLock;
// Linked through mVoiceNext and mVoicePrev and guarded by sVoiceListLock; `startVoice` pushes at
// the front and `destroyVoice` unlinks from anywhere.
IceSSoundEng::IcePlayer::IceImpl* sVoiceList = nullptr;
} // namespace

// ---------------------------------------------------------------------------------------------------------
// IceSSoundEng

IceSSoundEng::IceSSoundEng()
{
    // Each head is a player of priority 0 that is never linked into a category, so walks over a
    // channel stop when they reach it again.
    for (uint32_t ch = 0; ch < kChannelCount; ++ch)
    {
        // The sentinel of a channel's circular list; it never plays.
        mChannelHeads[ch] = new IcePlayer(0);
        mChannelHeads[ch]->mPlaying = false;
        // kNoLimit makes `updateChannels` leave every player of the channel unmuted.
        mChannelLimits[ch] = kNoLimit;
    }
    mImpl = std::make_unique<IceImpl>(*this);
}

// The impl goes first: its destructor stops and unlinks every player and frees their voices while
// categories and the sound table, which hold the banks, still exist.
IceSSoundEng::~IceSSoundEng()
{
    mImpl.reset();
    mCategories.clear();
    mSounds.clear();
    mRemovalQueue.clear();
}

// An out-of-range channel yields an empty `out`. The observer, when set, sees every call, failures
// included, with whether a player came out.
IceSSoundEng::IcePlayer::SPtr& IceSSoundEng::play(IcePlayer::SPtr& out, uint32_t channel, uint8_t priority,
                                                  uint32_t hash, float volume, float pitch, uint32_t extra)
{
    if (channel >= kChannelCount)
    {
        out.reset();
    }
    else
    {
        mImpl->playVoice(out, channel, priority, hash, volume, pitch, extra);
    }
    if (sPlayObserver != nullptr)
    {
        sPlayObserver(channel, hash, static_cast<bool>(out));
    }
    return out;
}

// Players of queued banks are stopped and lose their entry under the voice lock before the table
// lock erases those entries, so no listed player can later read an erased entry.
void IceSSoundEng::update(float timeStep)
{
    {
        std::lock_guard guard(s_voiceLock);
        mImpl->updateChannels(timeStep);
        mImpl->purgeCategories();
        mImpl->stopRemovedSounds();
    }
    std::lock_guard guard(s_tableLock);
    mImpl->eraseRemovedBanks();
}

void IceSSoundEng::setChannelLimit(uint32_t channel, int32_t limit)
{
    // Debug builds stop here; release builds ignore an out-of-range channel.
    assert(channel < kChannelCount);
    if (channel < kChannelCount)
    {
        std::lock_guard guard(s_voiceLock);
        mChannelLimits[channel] = limit;
    }
}

int32_t IceSSoundEng::channelLimit(uint32_t channel) const
{
    // An out-of-range channel reads as unlimited rather than failing.
    return channel < kChannelCount ? mChannelLimits[channel] : kNoLimit;
}

// ---------------------------------------------------------------------------------------------------------
// IceSSoundEng::IceImpl

IceSSoundEng::IceImpl::IceImpl(IceSSoundEng& owner)
    : mOwner(owner), mSongPlayer(std::make_unique<IceSoundMIDIPlayer>(*this))
{
}

// Voices are released while the host still exists, and the song player goes before the host it may
// be using.
IceSSoundEng::IceImpl::~IceImpl()
{
    shutdownVoices();
    mSongPlayer.reset();
    mHost.reset();
}

void IceSSoundEng::IceImpl::initXAudio2(std::unique_ptr<IceHostAudio> host,
                                        std::span<const uint8_t> soundIndex)
{
    // The index is read before the host starts, so category limits are set even when audio fails.
    loadSoundIndex(soundIndex);
    if (!host)
    {
        host = IceHostAudioCreate();
    }
    // Without sound the game still runs: a box here would stop the first frame for something the player
    // can do nothing about, so one line says why and every sound stays silent.
    const bool started = host->startEngine();
    // When the mastering voice fails, mHost stays empty and every later `startVoice` returns
    // false, so sampled sounds never start.
    if (!started || !host->createMasteringVoice())
    {
        const std::string reason = host->failureReason();
        // Example: startEngine succeeds but createMasteringVoice fails with an empty reason,
        // giving "no sound: the sound device cannot be opened; the game runs silent". The
        // temporary built from the reason lives until fprintf returns, so its c_str stays valid.
        std::fprintf(stderr, "no sound: %s%s; the game runs silent\n",
                     started ? "the sound device cannot be opened" : "the sound system cannot be started",
                     reason.empty() ? "" : (" (" + reason + ")").c_str());
        return;
    }
    mHost = std::move(host);
}

void IceSSoundEng::IceImpl::initXAudio2(std::unique_ptr<IceHostAudio> host)
{
    const std::vector<uint8_t> index = readSoundIndex();
    initXAudio2(std::move(host), index);
}

// Returns an empty vector when the file cannot be opened, reports size 0 or less, or cannot be
// read in full; otherwise the descrambled bytes.
std::vector<uint8_t> IceSSoundEng::IceImpl::readSoundIndex()
{
    std::vector<uint8_t> bytes;
    IceFile file;
    if (!file.open(kSoundIndexName, IceFile::kAreaData, IceFile::kModeRead))
    {
        return bytes;
    }
    const int32_t size = file.size();
    if (size <= 0)
    {
        return bytes;
    }
    bytes.resize(static_cast<size_t>(size));
    if (!file.read(bytes.data(), bytes.size()))
    {
        bytes.clear();
        return bytes;
    }
    IceScrambler::descrambleData(IceScrambler::kKeySound, bytes);
    return bytes;
}

void IceSSoundEng::IceImpl::loadSoundIndex(std::span<const uint8_t> soundIndex)
{
    std::vector<IceSoundCategoryEntry> categories;
    // A parse failure leaves every category as it was.
    if (!IceSoundParseIndex(soundIndex, categories))
    {
        return;
    }
    std::lock_guard guard(s_voiceLock);
    for (const IceSoundCategoryEntry& c : categories)
    {
        // Creates a category on first mention and sets only its limit; a duplicate id in the index
        // leaves the last limit read.
        mOwner.mCategories[c.id].limit = c.limit;
    }
}

void IceSSoundEng::IceImpl::addBankSounds(const IceTSharedPointer<IceSoundBankData>& bank)
{
    if (!bank)
    {
        return;
    }
    std::lock_guard guard(s_tableLock);
    for (const IceSoundEntry& e : bank->entries())
    {
        // A hash already present gets a second entry after the first, so lookups keep finding the
        // earlier bank. Each entry keeps its bank alive through the stored shared pointer, because
        // the entry pointer points into that bank.
        mOwner.mSounds.emplace(e.hash, IceLoadedSound{&e, bank});
    }
}

void IceSSoundEng::IceImpl::removeBankSounds(const IceTSharedPointer<IceSoundBankData>& bank)
{
    if (bank)
    {
        // Only queued: the bank's sounds stay playable until the next `update` stops them and
        // erases their hashes.
        mOwner.mRemovalQueue.push_back(bank);
    }
}

void IceSSoundEng::IceImpl::setSongPlayer(std::unique_ptr<IceSoundSongPlayer> player)
{
    // An empty argument installs the null player, so mSongPlayer is never empty afterwards.
    mSongPlayer = player ? std::move(player) : std::make_unique<IceSoundSongPlayerNull>();
}

IceSSoundEng::IcePlayer::SPtr& IceSSoundEng::IceImpl::playVoice(IcePlayer::SPtr& out, uint32_t channel,
                                                                uint8_t priority, uint32_t hash, float volume,
                                                                float pitch, uint32_t extra)
{
    IcePlayer::SPtr player(new IcePlayer(priority));
    // The self-reference keeps the player alive while it sits in a channel; `unlink` drops it.
    player->mSelf = player.get();
    const IceSoundEntry* entry = nullptr;
    {
        std::lock_guard guard(s_tableLock);
        entry = startSound(*player, hash, pitch, extra, volume);
    }
    if (entry == nullptr)
    {
        // Dropping the self-reference on failure lets the player go with the local pointer, and
        // the caller gets an empty `out`.
        player->mSelf.reset();
        out.reset();
        return out;
    }
    {
        std::lock_guard guard(s_voiceLock);
        linkToChannel(*player, channel);
        limitCategory(*player, *entry);
    }
    out = player;
    return out;
}

const IceSoundEntry* IceSSoundEng::IceImpl::startSound(IcePlayer& player, uint32_t hash, float pitch,
                                                       uint32_t extra, float volume)
{
    // The first entry of the hash: among banks holding the same hash, the first loaded.
    auto it = mOwner.mSounds.lower_bound(hash);
    if (it == mOwner.mSounds.end() || it->first != hash)
    {
        player.mPlaying = false;
        return nullptr;
    }
    const IceSoundEntry& entry = *it->second.entry;
    // mBank is set before the type checks, so a failed start still holds the bank until the player
    // goes.
    player.mBank = it->second.bank;
    switch (entry.type)
    {
        case IceSoundEntry::kTypeSampled:
        {
            if (entry.intro.frames == 0 && entry.loop.frames == 0)
            {
                player.mPlaying = false;
                return nullptr;
            }
            player.mHash = hash;
            player.mEntry = &entry;
            // Only one-shot sounds get a clock. Example: 44100 intro frames at 44100 Hz and pitch
            // 1 is 1 second, giving kChunksPerSecond plus the margin in update steps; pitch 2
            // halves it. Looping sounds, a rate of 0 or a non-positive pitch get no clock here.
            if (!entry.isLooping() && entry.sampleRate != 0 && pitch > 0.0f)
            {
                const double seconds =
                    (static_cast<double>(entry.intro.frames) + static_cast<double>(entry.loop.frames)) / entry.sampleRate / pitch;
                player.mClockLength =
                    static_cast<float>(seconds * kChunksPerSecond) + IcePlayer::kEndMarginFrames;
            }
            if (!player.mImpl->startVoice(mHost.get(), volume, pitch, entry))
            {
                // Clearing the entry makes `isPlaying` false.
                player.mHash = 0;
                player.mEntry = nullptr;
                player.mPlaying = false;
                return nullptr;
            }
            return &entry;
        }
        case IceSoundEntry::kTypeSong:
        {
            // A song is played through an instrument bank; the first entry of that hash must be one.
            auto bankIt = mOwner.mSounds.lower_bound(entry.instrumentBankHash);
            if (bankIt == mOwner.mSounds.end() || bankIt->first != entry.instrumentBankHash ||
                bankIt->second.entry->type != IceSoundEntry::kTypeInstrumentBank)
            {
                player.mPlaying = false;
                return nullptr;
            }
            player.mHash = hash;
            player.mEntry = &entry;
            // The divisor applies only to songs; `setVolume` multiplies the result by the caller's
            // volume.
            player.mSongVolume = entry.volume / kSongVolumeDivisor;
            player.mImpl->mSong = mSongPlayer->startSong(entry.loopStart, player.mBank, entry,
                                                         bankIt->second.bank, *bankIt->second.entry, extra);
            player.mImpl->setVolume(volume);
            return &entry;
        }
        default:
            // An instrument bank cannot be played by itself.
            player.mPlaying = false;
            return nullptr;
    }
}

void IceSSoundEng::IceImpl::linkToChannel(IcePlayer& player, uint32_t channel)
{
    // Descending priority, and among equal priorities the newest first: walk back from the last element
    // over everything not above the new priority.
    IcePlayer* head = mOwner.mChannelHeads[channel].get();
    IcePlayer* after = head->mPrev;
    // Example: priorities 5, 3, 3, 1 and a new 3: the walk passes 1, 3 and 3, stops at 5, and
    // gives 5, new 3, 3, 3, 1. `updateChannels` mutes in this order, so higher-priority and newer
    // sounds keep their sound.
    while (after != head && after->mPriority <= player.mPriority)
    {
        after = after->mPrev;
    }
    player.mPrev = after;
    player.mNext = after->mNext;
    after->mNext->mPrev = &player;
    after->mNext = &player;
}

void IceSSoundEng::IceImpl::limitCategory(IcePlayer& player, const IceSoundEntry& entry)
{
    // The category is keyed by the entry's own priority, not the priority passed to `play`. A
    // stopped player stays in its channel until the next update unlinks it, and a limit of 0 stops
    // the new sound at once.
    IceCategory& category = mOwner.mCategories[entry.category];
    category.active.emplace(entry.priority, IcePlayer::SPtr(&player));
    // The lowest key goes first, and among equal keys the earliest started; the new sound may be the one.
    while (category.active.size() > category.limit)
    {
        auto first = category.active.begin();
        first->second->stopNow();
        category.active.erase(first);
    }
}

// Per player: the fade delay counts down first, then the fade runs linearly. Example: delay 2,
// duration 30, step 1: the fade begins on the third update, and 15 steps later the factor is 0.5.
void IceSSoundEng::IceImpl::updateChannels(float timeStep)
{
    for (uint32_t ch = 0; ch < kChannelCount; ++ch)
    {
        IcePlayer* head = mOwner.mChannelHeads[ch].get();
        const int32_t limit = mOwner.mChannelLimits[ch];
        int32_t audible = 0;
        for (IcePlayer* p = head->mNext; p != head;)
        {
            // Taken before `unlink`, which points p at itself and may free it.
            IcePlayer* next = p->mNext;
            if (p->mFading)
            {
                const float delay = p->mFadeDelay;
                if (delay > 0.0f)
                {
                    p->mFadeDelay = delay - timeStep;
                }
                else
                {
                    const float duration = p->mFadeDuration;
                    float elapsed = p->mFadeElapsed + timeStep;
                    if (elapsed >= duration)
                    {
                        elapsed = duration;
                        p->halt();
                    }
                    p->mFadeElapsed = elapsed;
                    // A fade of no duration (a delayed stop) ends silent rather than at 0/0.
                    p->mFadeFactor = duration > 0.0f ? 1.0f - elapsed / duration : 0.0f;
                }
            }
            if (p->isPlaying() && p->mClockLength > 0.0f)
            {
                p->mClockElapsed += timeStep;
                if (p->mClockElapsed >= p->mClockLength)
                {
                    p->halt();
                }
            }
            if (p->isPlaying())
            {
                // Example: with limit 2, the first two playing players in list order sound and the
                // rest stay playing at volume 0; a limit change takes effect on the next update.
                p->mImpl->mMuted = limit != kNoLimit && audible >= limit;
                p->mImpl->setVolume(p->mImpl->mVolume);
                ++audible;
            }
            else
            {
                // May drop the last hold: the player and its voice go here.
                p->unlink();
            }
            p = next;
        }
    }
}

// Removes stopped players so they no longer count against their category's limit.
void IceSSoundEng::IceImpl::purgeCategories()
{
    for (auto& [id, category] : mOwner.mCategories)
    {
        for (auto it = category.active.begin(); it != category.active.end();)
        {
            it = it->second->isPlaying() ? std::next(it) : category.active.erase(it);
        }
    }
}

// Every hash of a queued bank is stopped, including players of another bank that share the hash.
void IceSSoundEng::IceImpl::stopRemovedSounds()
{
    for (const auto& bank : mOwner.mRemovalQueue)
    {
        for (const IceSoundEntry& e : bank->entries())
        {
            stopSoundsOfHash(e.hash);
        }
    }
}

void IceSSoundEng::IceImpl::stopSoundsOfHash(uint32_t hash)
{
    for (uint32_t ch = 0; ch < kChannelCount; ++ch)
    {
        IcePlayer* head = mOwner.mChannelHeads[ch].get();
        for (IcePlayer* p = head->mNext; p != head; p = p->mNext)
        {
            if (p->mHash == hash)
            {
                p->stopNow();
                // Clearing the entry makes `isPlaying` false and stops `submitChunk` from
                // decoding.
                p->mEntry = nullptr;
            }
        }
    }
}

void IceSSoundEng::IceImpl::eraseRemovedBanks()
{
    for (const auto& bank : mOwner.mRemovalQueue)
    {
        // Every entry of the hash goes, those of other banks included.
        for (const IceSoundEntry& e : bank->entries())
        {
            // Erasing by key removes every entry of that hash, so a shared hash leaves the table
            // even for banks not queued.
            mOwner.mSounds.erase(e.hash);
        }
    }
    mOwner.mRemovalQueue.clear();
}

void IceSSoundEng::IceImpl::shutdownVoices()
{
    // The null player is installed first, and the previous song player is destroyed here.
    mSongPlayer = std::make_unique<IceSoundSongPlayerNull>();
    {
        std::lock_guard guard(s_voiceLock);
        for (auto& [id, category] : mOwner.mCategories)
        {
            category.active.clear();
        }
        for (uint32_t ch = 0; ch < kChannelCount; ++ch)
        {
            IcePlayer* head = mOwner.mChannelHeads[ch].get();
            // `unlink` empties head->mNext each time, so the loop ends when only the sentinel
            // remains.
            while (head->mNext != head)
            {
                IcePlayer* p = head->mNext;
                p->stopNow();
                p->unlink();
            }
        }
    }
    // Players that callers still hold keep their state but lose their voices.
    std::lock_guard guard(sVoiceListLock);
    // Clears the global voice list, including voices of players unlinked above but still held by
    // callers.
    while (sVoiceList != nullptr)
    {
        IcePlayer::IceImpl* impl = sVoiceList;
        sVoiceList = impl->mVoiceNext;
        impl->mOwner.mPlaying = false;
        impl->mVoice->destroy();
        impl->mVoice = nullptr;
        impl->mVoiceNext = nullptr;
        impl->mVoicePrev = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------------------
// IceSSoundEng::IcePlayer

IceSSoundEng::IcePlayer::IcePlayer(uint8_t priority)
    : mImpl(std::make_unique<IceImpl>(*this)), mPriority(priority)
{
}

// `destroyVoice` also runs in the impl's destructor; the second call finds no voice and returns.
IceSSoundEng::IcePlayer::~IcePlayer()
{
    // The voice goes before the bank it may still be decoding from.
    mImpl->destroyVoice();
}

bool IceSSoundEng::IcePlayer::isPlaying() const
{
    // No entry means the player never started or its bank was removed; a song also needs its song
    // player to report that it plays.
    const IceSoundEntry* entry = mEntry.load();
    if (entry == nullptr)
    {
        return false;
    }
    if (entry->type == IceSoundEntry::kTypeSong)
    {
        return mPlaying && mImpl->mSong && mImpl->mSong->isPlaying();
    }
    return mPlaying;
}

// Example: stop(30, 0) fades over 30 update steps; stop(0, 10) waits 10 steps, then ends silent
// through the zero-duration branch; stop(0, 0) halts at once.
void IceSSoundEng::IcePlayer::stop(float duration, float delay)
{
    mFadeElapsed = 0.0f;
    mFadeDuration = duration;
    mFadeDelay = delay;
    if (duration > 0.0f || delay > 0.0f)
    {
        mFading = true;
        return;
    }
    halt();
}

// Halting keeps the channel links; the next `updateChannels` sees the player not playing and
// unlinks it.
void IceSSoundEng::IcePlayer::halt()
{
    if (mImpl->mVoice != nullptr)
    {
        mImpl->mVoice->stop();
    }
    if (mImpl->mSong)
    {
        mImpl->mSong->stop();
    }
    mPlaying = false;
}

// Afterwards the player points at itself, so a repeated unlink changes nothing. Resetting mSelf
// may free this player, so it must stay the last statement.
void IceSSoundEng::IcePlayer::unlink()
{
    mPrev->mNext = mNext;
    mNext->mPrev = mPrev;
    mNext = this;
    mPrev = this;
    mSelf.reset();
}

// Clears any pending fade so the next update does not resume it.
void IceSSoundEng::IcePlayer::stopNow()
{
    mFadeElapsed = 0.0f;
    mFadeDuration = 0.0f;
    mFadeDelay = 0.0f;
    mFading = false;
    halt();
}

// ---------------------------------------------------------------------------------------------------------
// IceSSoundEng::IcePlayer::IceImpl

IceSSoundEng::IcePlayer::IceImpl::IceImpl(IcePlayer& owner) : mOwner(owner) {}

IceSSoundEng::IcePlayer::IceImpl::~IceImpl()
{
    destroyVoice();
}

void IceSSoundEng::IcePlayer::IceImpl::destroyVoice()
{
    // The lock is held for the whole call, so this and `shutdownVoices` never both unlink the same
    // impl.
    std::lock_guard guard(sVoiceListLock);
    if (mVoice == nullptr)
    {
        return;
    }
    (mVoicePrev != nullptr ? mVoicePrev->mVoiceNext : sVoiceList) = mVoiceNext;
    if (mVoiceNext != nullptr)
    {
        mVoiceNext->mVoicePrev = mVoicePrev;
    }
    mVoiceNext = nullptr;
    mVoicePrev = nullptr;
    // The host waits for a mixing pass that uses the voice before it lets go.
    mVoice->destroy();
    mVoice = nullptr;
}

void IceSSoundEng::IcePlayer::IceImpl::setVolume(float volume)
{
    // The volume is kept so `updateChannels` can reapply it each frame with the current mute and
    // fade factor.
    mVolume = volume;
    const bool muted = mMuted;
    if (mVoice != nullptr)
    {
        mVoice->setVolume(muted ? 0.0f : mOwner.mFadeFactor * volume * kVoiceVolumeScale);
    }
    // A song's notes fade by their own stops; the fade factor is not applied to them.
    if (mSong)
    {
        mSong->setVolume(muted ? 0.0f : mOwner.mSongVolume * volume);
    }
}

void IceSSoundEng::IcePlayer::IceImpl::setFrequencyRatio(float ratio)
{
    if (mVoice != nullptr)
    {
        mVoice->setFrequencyRatio(ratio);
    }
}

bool IceSSoundEng::IcePlayer::IceImpl::startVoice(IceHostAudio* host, float volume, float pitch,
                                                  const IceSoundEntry& entry)
{
    if (host == nullptr)
    {
        return false;
    }
    IceHostAudioFormat format;
    format.channels = entry.channels;
    format.sampleRate = entry.sampleRate;
    format.bitsPerSample = entry.bitsPerSample;
    // The impl is passed as the voice's callback, which leads to `onBufferEnd` and `onStreamEnd`;
    // kMaxFrequencyRatio caps the pitch the voice accepts.
    IceHostAudioVoice* voice = host->createSourceVoice(format, this, kMaxFrequencyRatio);
    if (voice == nullptr)
    {
        return false;
    }
    {
        std::lock_guard guard(sVoiceListLock);
        mVoice = voice;
        mVoiceNext = sVoiceList;
        if (sVoiceList != nullptr)
        {
            sVoiceList->mVoicePrev = this;
        }
        sVoiceList = this;
    }
    mBlockAlign = entry.blockAlign();
    // A chunk holds the frames of 1/60 s; sized in whole frames so every chunk starts sample-aligned.
    mChunkSamples = entry.sampleRate / kChunksPerSecond * entry.channels;
    mRing.assign(size_t{mChunkSamples} * kRingChunks, 0);
    mChunkIndex = 0;
    mDecoder.setFormat(entry.channels, entry.framesPerBlock);
    // Every ring slot is filled and submitted before the voice starts, so playback begins with the
    // whole ring queued.
    for (uint32_t i = 0; i < kRingChunks; ++i)
    {
        submitChunk();
    }
    setVolume(volume);
    mVoice->setFrequencyRatio(pitch);
    mVoice->start();
    return true;
}

void IceSSoundEng::IcePlayer::IceImpl::submitChunk()
{
    const IceSoundEntry* entry = mOwner.mEntry.load();
    if (entry == nullptr || !mOwner.mPlaying || mVoice == nullptr)
    {
        return;
    }
    const uint32_t channels = entry->channels;
    uint32_t wanted = entry->sampleRate / kChunksPerSecond;
    int16_t* const chunk = mRing.data() + size_t{mChunkIndex} * mChunkSamples;
    int16_t* target = chunk;
    bool endOfStream = false;
    uint32_t frames = 0;
    uint32_t asked = 0;
    uint32_t got = 0;
    // One pass per source: when the intro runs short, the remaining frames come from the loop.
    // Example: 735 wanted with 500 intro frames left gets 500, then opens the loop for 235.
    do
    {
        asked = wanted;
        got = 0;
        if (mIntroFramesDecoded < entry->intro.frames)
        {
            if (!mIntroOpen)
            {
                mDecoder.reset(entry->intro.data, entry->intro.size, entry->intro.frames);
                mIntroOpen = true;
            }
            mDecoder.decode(target, wanted, got);
            mIntroFramesDecoded += got;
        }
        else if (mLoopFramesDecoded >= entry->loop.frames)
        {
            break;
        }
        else
        {
            if (!mLoopOpen)
            {
                mDecoder.reset(entry->loop.data, entry->loop.size, entry->loop.frames);
                mLoopOpen = true;
            }
            const bool end = mDecoder.decode(target, wanted, got);
            mLoopFramesDecoded += got;
            if (end)
            {
                // A looping sound restarts the loop at once and keeps filling the same chunk.
                if (entry->isLooping())
                {
                    mLoopFramesDecoded = 0;
                    mDecoder.reset(entry->loop.data, entry->loop.size, entry->loop.frames);
                }
                else
                {
                    // Marks this chunk as the last, so the host later reports the stream's end.
                    endOfStream = true;
                }
            }
        }
        target += size_t{got} * channels;
        wanted -= got;
        frames += got;
    } while (got < asked);

    // With no frames nothing is submitted and the slot index does not move.
    if (frames == 0)
    {
        return;
    }
    mChunkIndex = static_cast<uint8_t>((mChunkIndex + 1) % kRingChunks);
    if (!mVoice->submitBuffer(reinterpret_cast<const uint8_t*>(chunk), frames * mBlockAlign, endOfStream))
    {
        // A rejected buffer ends the player; the next update unlinks it.
        mOwner.mPlaying = false;
    }
}

void IceSSoundEng::IcePlayer::IceImpl::onBufferEnd()
{
    // Refills the oldest slot, since the index has moved past every chunk still queued.
    submitChunk();
}

void IceSSoundEng::IcePlayer::IceImpl::onStreamEnd()
{
    // The next `updateChannels` sees the player not playing and unlinks it.
    mOwner.mPlaying = false;
}
