#include "engine/platform/IceSSoundEng.h"

#include "engine/core/IceNameHash.h"
#include "engine/platform/host/IceAudioMixer.h"
#include "engine/platform/host/IceHostMessageBox.h"
#include "tests/support/IceAudioTestSupport.h"
#include "tools/datagen/lib/SoundWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <tuple>
#include <thread>
#include <vector>

namespace
{

constexpr uint32_t kRate = 48000;
constexpr uint32_t kCategory = 7;

std::vector<int16_t> tone(uint32_t frames, double amplitude)
{
    std::vector<int16_t> s(frames);
    for (uint32_t f = 0; f < frames; ++f)
    {
        s[f] = static_cast<int16_t>(std::lround(amplitude * std::sin(2.0 * M_PI * 440.0 * f / kRate)));
    }
    return s;
}

datagen::SoundSampledDesc sound(const char* name, uint8_t priority, uint32_t frames, bool loop,
                                uint32_t category = kCategory)
{
    datagen::SoundSampledDesc d;
    d.hash = IceNameHash(name);
    d.category = category;
    d.sampleRate = kRate;
    d.priority = priority;
    d.loop = loop;
    d.body = tone(frames, 8000.0);
    return d;
}

using Player = IceSSoundEng::IcePlayer;

class IceSSoundEngTest : public ::testing::Test
{
protected:
    void SetUp() override { start(datagen::writeSoundIndex({{kCategory, 2}, {8, 1}})); }
    void TearDown() override { IceSSoundEng::destroy(); }

    void start(const std::vector<uint8_t>& index)
    {
        IceSSoundEng::destroy();
        IceSSoundEng::create();
        auto mixer = std::make_unique<IceAudioMixer>(kRate);
        mMixer = mixer.get();
        eng().impl().initXAudio2(std::move(mixer), index);
    }

    static IceSSoundEng& eng() { return *IceSSoundEng::instance(); }

    IceSoundBankData::SPtr load(const std::vector<datagen::SoundEntryDesc>& entries)
    {
        IceSoundBankData::SPtr bank = IceSoundBankFromBytes(datagen::writeSoundGroup(entries));
        EXPECT_TRUE(bank);
        eng().impl().addBankSounds(bank);
        return bank;
    }

    Player::SPtr play(const char* name, uint32_t channel = 1, uint8_t priority = 128, float volume = 1.0f)
    {
        Player::SPtr p;
        eng().play(p, channel, priority, IceNameHash(name), volume, 1.0f, 0);
        return p;
    }

    static IceAudioMixer::Voice* voiceOf(const Player::SPtr& p)
    {
        return static_cast<IceAudioMixer::Voice*>(p->impl().voice());
    }
    static bool audible(const Player::SPtr& p) { return voiceOf(p)->volume() > 0.0f; }

    /// Pulls `frames` output frames; returns the largest magnitude.
    float pull(uint32_t frames) { return IceMixerPullPeak(*mMixer, frames); }

    IceAudioMixer* mMixer = nullptr;
};

} // namespace

TEST_F(IceSSoundEngTest, PlaysASoundThroughTheMixerToItsEnd)
{
    load({sound("shot", 10, 3000, false)});
    Player::SPtr p = play("shot");
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->isPlaying());
    EXPECT_EQ(mMixer->voiceCount(), 1u);
    // Four chunks of 1/60 s queued at once: 800 + 800 + 800 + 600 frames.
    EXPECT_EQ(voiceOf(p)->queuedBuffers(), 4u);
    EXPECT_GT(pull(1000), 0.1f);
    eng().update(1.0f);
    EXPECT_TRUE(p->isPlaying());
    pull(3000);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(pull(100), 0.0f);
    // The update unlinks it; the voice goes with the last handle.
    eng().update(1.0f);
    EXPECT_EQ(mMixer->voiceCount(), 1u);
    p.reset();
    EXPECT_EQ(mMixer->voiceCount(), 0u);
}

TEST_F(IceSSoundEngTest, ASoundNobodyPullsEndsOnceItsLengthHasPassedInUpdates)
{
    // 0.25 s: 15 updates, plus the ring's four queued chunks; a looping sound has no such end.
    load({sound("jingle", 10, kRate / 4, false), sound("hum", 10, kRate / 4, true)});
    Player::SPtr once = play("jingle", 1);
    Player::SPtr loop = play("hum", 2);
    ASSERT_TRUE(once);
    ASSERT_TRUE(loop);
    EXPECT_FLOAT_EQ(once->clockLength(), 15.0f + Player::kEndMarginFrames);
    EXPECT_EQ(loop->clockLength(), 0.0f);
    for (int i = 0; i < 18; ++i)
    {
        eng().update(1.0f);
    }
    EXPECT_TRUE(once->isPlaying()) << "not before its length and the queue";
    eng().update(1.0f);
    EXPECT_FALSE(once->isPlaying());
    for (int i = 0; i < 100; ++i)
    {
        eng().update(1.0f);
    }
    EXPECT_TRUE(loop->isPlaying());
    // At twice the pitch it lasts half as long.
    Player::SPtr fast;
    eng().play(fast, 3, 128, IceNameHash("jingle"), 1.0f, 2.0f, 0);
    ASSERT_TRUE(fast);
    EXPECT_FLOAT_EQ(fast->clockLength(), 7.5f + Player::kEndMarginFrames);
}

// What the mixer outputs is the decoded intro followed by the decoded loop part, at volume × headroom.
TEST_F(IceSSoundEngTest, IntroThenLoopPartComeOutSampleExact)
{
    datagen::SoundSampledDesc d = sound("jingle", 10, 1500, true);
    d.intro = tone(1000, 3000.0);
    d.framesPerBlock = 100;
    const IceSoundBankData::SPtr bank = load({d});
    const IceSoundEntry& e = bank->entries()[0];
    std::vector<int16_t> expect(1000 + 2 * 1500);
    uint32_t got = 0;
    IceSoundCodecDecoder dec;
    dec.setFormat(1, 100);
    dec.reset(e.intro.data, e.intro.size, e.intro.frames);
    dec.decode(expect.data(), 1000, got);
    for (int pass = 0; pass < 2; ++pass)
    {
        dec.reset(e.loop.data, e.loop.size, e.loop.frames);
        dec.decode(expect.data() + 1000 + pass * 1500, 1500, got);
    }

    Player::SPtr p = play("jingle", 1, 128, 1.0f / IceSSoundEng::kVoiceVolumeScale);
    std::vector<float> out(2 * expect.size());
    // Pull in pieces that do not line up with the chunks, so the callbacks refill between pulls.
    for (size_t at = 0; at < expect.size(); at += 777)
    {
        const uint32_t n = static_cast<uint32_t>(std::min<size_t>(777, expect.size() - at));
        mMixer->mix(out.data() + 2 * at, n);
    }
    for (size_t i = 0; i < expect.size(); ++i)
    {
        ASSERT_NEAR(out[2 * i], expect[i] / 32768.0f, 1e-5f) << "frame " << i;
        ASSERT_EQ(out[2 * i], out[2 * i + 1]);
    }
    EXPECT_TRUE(p->isPlaying());
}

TEST_F(IceSSoundEngTest, ChannelLimitMutesAndUnmutes)
{
    load({sound("a", 10, 48000, true), sound("b", 10, 48000, true, 99)});
    eng().setChannelLimit(1, 1);
    Player::SPtr first = play("a", 1, 128);
    eng().update(1.0f);
    EXPECT_TRUE(audible(first));
    // Equal priority: the newest is heard, the first plays on muted.
    Player::SPtr second = play("b", 1, 128);
    // Lower priority: muted behind both.
    Player::SPtr low = play("b", 1, 64);
    eng().update(1.0f);
    EXPECT_TRUE(audible(second));
    EXPECT_FALSE(audible(first));
    EXPECT_FALSE(audible(low));
    EXPECT_TRUE(first->isPlaying());
    EXPECT_TRUE(first->impl().isMuted());
    // Another channel has no limit.
    Player::SPtr other = play("b", 2, 128);
    eng().update(1.0f);
    EXPECT_TRUE(audible(other));
    second->stop(0.0f, 0.0f);
    eng().update(1.0f);
    EXPECT_TRUE(audible(first));
    EXPECT_FALSE(audible(low));
    first->stop(0.0f, 0.0f);
    eng().update(1.0f);
    EXPECT_TRUE(audible(low));
    EXPECT_FLOAT_EQ(voiceOf(low)->volume(), IceSSoundEng::kVoiceVolumeScale);
}

// Category 7 allows two running sounds: the lowest priority goes, among equals the earliest started.
TEST_F(IceSSoundEngTest, CategoryLimitStopsLowestPriorityFirst)
{
    load({sound("p5", 5, 48000, true), sound("p9", 9, 48000, true), sound("q", 3, 48000, true, 8),
          sound("r", 9, 48000, true, 8)});
    Player::SPtr a = play("p5", 3);
    Player::SPtr b = play("p5", 4);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_TRUE(b->isPlaying());
    Player::SPtr c = play("p9", 5);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_FALSE(voiceOf(a)->isStarted());
    EXPECT_TRUE(b->isPlaying());
    EXPECT_TRUE(c->isPlaying());
    // Category 8 allows one: a new sound of lower priority is itself the one stopped.
    Player::SPtr r = play("r", 6);
    Player::SPtr q = play("q", 6);
    ASSERT_TRUE(q);
    EXPECT_FALSE(q->isPlaying());
    EXPECT_TRUE(r->isPlaying());
    // A stopped sound leaves the category at the update, making room.
    b->stop(0.0f, 0.0f);
    eng().update(1.0f);
    Player::SPtr d = play("p5", 3);
    EXPECT_TRUE(c->isPlaying());
    EXPECT_TRUE(d->isPlaying());
}

TEST_F(IceSSoundEngTest, UnlistedCategoryAllowsSixtyFour)
{
    load({sound("free", 1, 4800, true, 1234)});
    std::vector<Player::SPtr> players;
    for (int i = 0; i < 65; ++i)
    {
        players.push_back(play("free", 8));
    }
    EXPECT_FALSE(players[0]->isPlaying());
    EXPECT_TRUE(players[1]->isPlaying());
    EXPECT_TRUE(players[64]->isPlaying());
}

TEST_F(IceSSoundEngTest, StopsAtOnceOrAfterDelayAndFade)
{
    load({sound("a", 10, 48000, true)});
    Player::SPtr now = play("a");
    now->stop(0.0f, 0.0f);
    EXPECT_FALSE(now->isPlaying());
    EXPECT_FALSE(voiceOf(now)->isStarted());

    // No fade, a delay of 3 frames: the delay runs down over three updates, the fourth stops it.
    Player::SPtr delayed = play("a");
    delayed->stop(0.0f, 3.0f);
    for (int i = 0; i < 3; ++i)
    {
        eng().update(1.0f);
        EXPECT_TRUE(delayed->isPlaying()) << "update " << i;
        EXPECT_TRUE(audible(delayed));
    }
    eng().update(1.0f);
    EXPECT_FALSE(delayed->isPlaying());

    // A fade of 4 frames after 1 frame of delay, at half the time step: volume falls linearly.
    Player::SPtr fading = play("a", 1, 128, 0.5f);
    fading->stop(4.0f, 1.0f);
    eng().update(0.5f);
    eng().update(0.5f);
    EXPECT_FLOAT_EQ(fading->fadeFactor(), 1.0f);
    eng().update(1.0f);
    EXPECT_FLOAT_EQ(fading->fadeFactor(), 0.75f);
    eng().update(1.0f);
    EXPECT_FLOAT_EQ(fading->fadeFactor(), 0.5f);
    EXPECT_FLOAT_EQ(voiceOf(fading)->volume(), 0.5f * 0.5f * IceSSoundEng::kVoiceVolumeScale);
    eng().update(1.0f);
    EXPECT_TRUE(fading->isPlaying());
    eng().update(1.0f);
    EXPECT_FALSE(fading->isPlaying());
    EXPECT_FLOAT_EQ(fading->fadeFactor(), 0.0f);
}

TEST_F(IceSSoundEngTest, ReleasingAGroupStopsItsSoundsAtTheNextUpdate)
{
    IceSoundBankData::SPtr bank = load({sound("loop", 10, 4800, true)});
    Player::SPtr p = play("loop");
    pull(2000);
    eng().impl().removeBankSounds(bank);
    bank.reset();
    EXPECT_TRUE(p->isPlaying());
    eng().update(1.0f);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(p->entry(), nullptr);
    EXPECT_FALSE(voiceOf(p)->isStarted());
    EXPECT_EQ(pull(1000), 0.0f);
    EXPECT_FALSE(play("loop"));
}

// Two banks with one hash: the first loaded is played; releasing either takes the hash away entirely.
TEST_F(IceSSoundEngTest, DuplicateHashAcrossBanks)
{
    for (int released = 0; released < 2; ++released)
    {
        SCOPED_TRACE(released);
        datagen::SoundSampledDesc first = sound("dup", 10, 4800, true);
        datagen::SoundSampledDesc second = sound("dup", 10, 4800, true);
        second.sampleRate = 24000;
        IceSoundBankData::SPtr banks[2] = {load({first}), load({second, sound("other", 1, 4800, true)})};
        Player::SPtr p = play("dup");
        ASSERT_TRUE(p);
        EXPECT_EQ(p->entry()->sampleRate, kRate);
        eng().impl().removeBankSounds(banks[released]);
        eng().update(1.0f);
        EXPECT_FALSE(p->isPlaying());
        EXPECT_FALSE(play("dup"));
        EXPECT_EQ(static_cast<bool>(play("other")), released == 0);
        eng().impl().removeBankSounds(banks[1 - released]);
        eng().update(1.0f);
    }
}

TEST_F(IceSSoundEngTest, StartsThatCannotHappenGiveNoHandle)
{
    datagen::SoundSampledDesc empty = sound("empty", 1, 0, false);
    datagen::SoundSongDesc orphan;
    orphan.hash = IceNameHash("orphan");
    orphan.instrumentBankHash = IceNameHash("missing");
    orphan.midi = {'M', 'T', 'h', 'd'};
    datagen::SoundInstrumentBankDesc inst;
    inst.hash = IceNameHash("inst");
    load({sound("a", 1, 4800, false), empty, orphan, inst});
    EXPECT_FALSE(play("a", IceSSoundEng::kChannelCount));
    EXPECT_FALSE(play("nothing"));
    EXPECT_FALSE(play("empty"));
    EXPECT_FALSE(play("orphan"));
    EXPECT_FALSE(play("inst"));
    // No player was left behind holding itself.
    eng().update(1.0f);
    EXPECT_EQ(mMixer->voiceCount(), 0u);
    EXPECT_TRUE(play("a", IceSSoundEng::kChannelCount - 1));
}

// Without a song player nothing sequences the song: it starts, reports not playing and leaves at the update.
TEST_F(IceSSoundEngTest, SongWithoutSongPlayerNeverPlays)
{
    eng().impl().setSongPlayer(nullptr);
    datagen::SoundInstrumentBankDesc inst;
    inst.hash = IceNameHash("inst");
    datagen::SoundSongDesc song;
    song.hash = IceNameHash("tune");
    song.instrumentBankHash = inst.hash;
    song.midi = {'M', 'T', 'h', 'd'};
    load({inst, song});
    Player::SPtr p = play("tune");
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(p->impl().voice(), nullptr);
}

// Category 7 is limited to 2 by the fixture's index; without an index it takes three.
TEST_F(IceSSoundEngTest, MissingIndexLeavesCategoriesAtSixtyFour)
{
    start({});
    load({sound("x", 1, 4800, true)});
    std::vector<Player::SPtr> players;
    for (int i = 0; i < 3; ++i)
    {
        players.push_back(play("x", 3));
    }
    for (const Player::SPtr& p : players)
    {
        EXPECT_TRUE(p->isPlaying());
    }
}

namespace
{
std::vector<std::string> sBoxes;
void recordBox(const char* title, const char* message)
{
    sBoxes.push_back(std::string(title) + ": " + message);
}

struct FailingHost : IceAudioMixer
{
    bool engineOk;
    bool deviceOk;
    FailingHost(bool e, bool d) : engineOk(e), deviceOk(d) {}
    bool startEngine() override { return engineOk; }
    bool createMasteringVoice() override { return deviceOk; }
    std::string failureReason() const override { return "no device in this test"; }
};
} // namespace

// No box stops the first frame: one line says why, and nothing plays, so nothing claims to.
TEST_F(IceSSoundEngTest, StartUpFailuresAreOneLineAndTheGameGoesOnSilent)
{
    IceHostSetErrorBoxHandler(recordBox);
    const std::vector<std::tuple<bool, bool, std::string>> cases = {
        {false, true,
         "no sound: the sound system cannot be started (no device in this test); the game runs silent\n"},
        {true, false,
         "no sound: the sound device cannot be opened (no device in this test); the game runs silent\n"},
    };
    for (const auto& [engineOk, deviceOk, line] : cases)
    {
        sBoxes.clear();
        IceSSoundEng::destroy();
        IceSSoundEng::create();
        ::testing::internal::CaptureStderr();
        eng().impl().initXAudio2(std::make_unique<FailingHost>(engineOk, deviceOk), {});
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), line);
        EXPECT_TRUE(sBoxes.empty());
        EXPECT_EQ(eng().impl().host(), nullptr);
        load({sound("a", 1, 4800, true)});
        EXPECT_FALSE(play("a"));
        eng().update(1.0f);
    }
    IceHostSetErrorBoxHandler(nullptr);
}

// Handles that outlive the engine keep answering and let go of nothing twice.
TEST_F(IceSSoundEngTest, HandlesOutliveTheEngine)
{
    load({sound("a", 1, 48000, true)});
    Player::SPtr p = play("a");
    ASSERT_TRUE(p);
    IceSSoundEng::destroy();
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(p->impl().voice(), nullptr);
    p->stop(0.0f, 0.0f);
    p->impl().setVolume(0.5f);
}

// The game's thread plays, stops, updates and drops handles while the device thread pulls and refills.
TEST_F(IceSSoundEngTest, PlaysAndStopsWhileTheMixerRunsOnAnotherThread)
{
    load({sound("a", 1, 2000, false), sound("b", 2, 900, true, 99)});
    eng().setChannelLimit(0, 1);
    std::atomic<bool> done{false};
    std::thread device(
        [&]
        {
            std::vector<float> out(2 * 480);
            // Paced like a device, so the game's thread gets the locks between pulls.
            while (!done)
            {
                mMixer->mix(out.data(), 480);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    std::vector<Player::SPtr> held;
    for (int frame = 0; frame < 300; ++frame)
    {
        held.push_back(play(frame % 2 ? "a" : "b", frame % 3, static_cast<uint8_t>(frame)));
        if (frame % 5 == 0 && !held.empty() && held.front())
        {
            held.front()->stop(frame % 10 ? 2.0f : 0.0f, 0.0f);
        }
        if (held.size() > 8)
        {
            held.erase(held.begin());
        }
        eng().update(1.0f);
    }
    done = true;
    device.join();
}
