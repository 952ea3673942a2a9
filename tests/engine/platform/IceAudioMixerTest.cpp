/*
 * Tests a software mixer that pulls queued 16-bit PCM from source voices into interleaved stereo
 * float output. A voice is made with a format, an optional callback and a maximum frequency ratio;
 * buffers queue through submitBuffer and play only after start. Each finished buffer raises
 * onBufferEnd, followed by onStreamEnd when it was submitted as the last. mix scales samples by
 * voice and master volume, steps through the source by the frequency ratio and interpolates
 * between frames, and it keeps working while another thread creates, refills and destroys voices.
 */
#include "engine/platform/host/IceAudioMixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{

// Records callback order as characters, so a single comparison checks the sequence.
struct Recorder : IceHostAudioVoiceCallback
{
    std::vector<char> events;
    void onBufferEnd() override { events.push_back('b'); }
    void onStreamEnd() override { events.push_back('s'); }
};

IceHostAudioFormat mono(uint32_t rate)
{
    IceHostAudioFormat f;
    f.channels = 1;
    f.sampleRate = rate;
    return f;
}

} // namespace

TEST(IceAudioMixer, MixesQueuedBuffersAndReportsTheirEnds)
{
    // The mixer and the voice share a rate of 1000, so each source frame gives one output frame.
    IceAudioMixer mixer(1000);
    Recorder rec;
    IceHostAudioVoice* voice = mixer.createSourceVoice(mono(1000), &rec, 32.0f);
    ASSERT_NE(voice, nullptr);
    const int16_t a[4] = {16384, 16384, -16384, 8192};
    const int16_t b[2] = {32767, 0};
    ASSERT_TRUE(voice->submitBuffer(reinterpret_cast<const uint8_t*>(a), sizeof(a), false));
    ASSERT_TRUE(voice->submitBuffer(reinterpret_cast<const uint8_t*>(b), sizeof(b), true));
    voice->setVolume(0.5f);
    mixer.setMasterVolume(0.5f);

    // Not started: silence, nothing consumed.
    float out[16];
    mixer.mix(out, 8);
    for (float s : out)
    {
        EXPECT_EQ(s, 0.0f);
    }
    EXPECT_TRUE(rec.events.empty());

    voice->start();
    mixer.mix(out, 8);
    // Each value is s/32768 times 0.5 voice times 0.5 master volume, so 16384 gives 0.125; after
    // six samples the queue is empty and the rest is silence, with the mono value sent to both
    // sides.
    const float expect[8] = {0.125f, 0.125f, -0.125f, 0.0625f, 32767.0f / 32768 * 0.25f, 0, 0, 0};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_FLOAT_EQ(out[2 * i], expect[i]) << i;
        EXPECT_FLOAT_EQ(out[2 * i + 1], expect[i]) << i;
    }
    // One 'b' per buffer, then 's' because the second buffer was submitted as the end of the
    // stream.
    EXPECT_EQ(rec.events, (std::vector<char>{'b', 'b', 's'}));
    voice->destroy();
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

TEST(IceAudioMixer, FrequencyRatioAndStereo)
{
    IceAudioMixer mixer(1000);
    IceHostAudioFormat stereo = mono(1000);
    stereo.channels = 2;
    auto* voice = static_cast<IceAudioMixer::Voice*>(mixer.createSourceVoice(stereo, nullptr, 4.0f));
    ASSERT_NE(voice, nullptr);
    const int16_t frames[8] = {0, 800, 8000, 800, 16000, 800, 24000, 800};
    ASSERT_TRUE(voice->submitBuffer(reinterpret_cast<const uint8_t*>(frames), sizeof(frames), false));
    voice->setFrequencyRatio(100.0f);
    // The ratio is capped at the maximum given when the voice was created, 4.0.
    EXPECT_EQ(voice->frequencyRatio(), 4.0f);
    voice->setFrequencyRatio(2.0f);
    voice->start();
    float out[4];
    mixer.mix(out, 2);
    // Every second frame; the right side keeps its own samples.
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    // At ratio 2, output frame 1 reads source frame 2, whose left sample is 16000.
    EXPECT_FLOAT_EQ(out[2], 16000.0f / 32768);
    EXPECT_FLOAT_EQ(out[3], 800.0f / 32768);
    EXPECT_EQ(voice->queuedBuffers(), 0u);
    // Half speed interpolates between frames.
    ASSERT_TRUE(voice->submitBuffer(reinterpret_cast<const uint8_t*>(frames), sizeof(frames), false));
    voice->setFrequencyRatio(0.5f);
    float slow[6];
    mixer.mix(slow, 3);
    EXPECT_FLOAT_EQ(slow[0], 0.0f);
    // At half speed, output frame 1 falls midway between 0 and 8000, which gives 4000.
    EXPECT_FLOAT_EQ(slow[2], 4000.0f / 32768);
    EXPECT_FLOAT_EQ(slow[4], 8000.0f / 32768);
    voice->destroy();
}

TEST(IceAudioMixer, RefusesWhatItCannotQueue)
{
    IceAudioMixer mixer;
    IceHostAudioFormat f = mono(22050);
    f.channels = 2;
    IceHostAudioVoice* voice = mixer.createSourceVoice(f, nullptr, 2.0f);
    ASSERT_NE(voice, nullptr);
    const int16_t s[4] = {};
    // 6 bytes is not a whole frame for stereo 16-bit (4 bytes per frame); empty and null buffers
    // are refused as well.
    EXPECT_FALSE(voice->submitBuffer(reinterpret_cast<const uint8_t*>(s), 6, false));
    EXPECT_FALSE(voice->submitBuffer(reinterpret_cast<const uint8_t*>(s), 0, false));
    EXPECT_FALSE(voice->submitBuffer(nullptr, 4, false));
    for (uint32_t i = 0; i < IceAudioMixer::kMaxQueuedBuffers; ++i)
    {
        ASSERT_TRUE(voice->submitBuffer(reinterpret_cast<const uint8_t*>(s), 8, false));
    }
    // Once kMaxQueuedBuffers buffers are pending, one more is refused.
    EXPECT_FALSE(voice->submitBuffer(reinterpret_cast<const uint8_t*>(s), 8, false));
    voice->destroy();
    f.bitsPerSample = 8;
    // Only 16-bit samples with one or two channels make a voice.
    EXPECT_EQ(mixer.createSourceVoice(f, nullptr, 2.0f), nullptr);
    f.bitsPerSample = 16;
    f.channels = 3;
    EXPECT_EQ(mixer.createSourceVoice(f, nullptr, 2.0f), nullptr);
}

// Voices come and go on one thread while another pulls the mixer and their callbacks refill them.
TEST(IceAudioMixer, VoicesComeAndGoWhileTheMixerIsPulled)
{
    IceAudioMixer mixer(48000);
    std::atomic<bool> done{false};
    std::thread device(
        [&]
        {
            std::vector<float> out(2 * 256);
            // Paced like a device, so the other thread gets the lock between pulls.
            while (!done)
            {
                mixer.mix(out.data(), 256);
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        });
    struct Refill : IceHostAudioVoiceCallback
    {
        IceHostAudioVoice* voice = nullptr;
        // Only the first sample is 1000 and the rest are zero; 128 bytes hold these 64 samples.
        int16_t samples[64] = {1000};
        // Runs on the mixing thread and resubmits the same buffer, so the voice never drains while
        // this thread destroys it.
        void onBufferEnd() override { (void)voice->submitBuffer(reinterpret_cast<const uint8_t*>(samples), 128, false); }
    };
    for (int round = 0; round < 50; ++round)
    {
        Refill refill[4];
        for (Refill& r : refill)
        {
            r.voice = mixer.createSourceVoice(mono(44100), &r, 2.0f);
            ASSERT_NE(r.voice, nullptr);
            ASSERT_TRUE(r.voice->submitBuffer(reinterpret_cast<const uint8_t*>(r.samples), 128, false));
            r.voice->start();
        }
        std::this_thread::yield();
        for (Refill& r : refill)
        {
            r.voice->destroy();
        }
    }
    done = true;
    device.join();
    // Each destroy took its voice out of the mixer even while mixing kept running.
    EXPECT_EQ(mixer.voiceCount(), 0u);
}
