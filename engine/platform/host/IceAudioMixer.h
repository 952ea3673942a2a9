#pragma once

// The mixer behind every audio host: it owns the source voices and, each time it is pulled, mixes their
// queued buffers into interleaved stereo float frames, calling the voices' buffer-end and stream-end
// callbacks as buffers run out. A device pulls it from its audio thread; tests pull it by hand.

#include "engine/platform/host/IceHostAudio.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class IceAudioMixer : public IceHostAudio
{
public:
    /// Output frames per second; the host opens its device at this rate.
    static constexpr uint32_t kDefaultOutputRate = 48000;
    static constexpr uint32_t kOutputChannels = 2;
    /// As many buffers as a voice may have queued at once.
    static constexpr uint32_t kMaxQueuedBuffers = 64;

    class Voice;

    explicit IceAudioMixer(uint32_t outputRate = kDefaultOutputRate);
    ~IceAudioMixer() override;

    IceHostAudioVoice* createSourceVoice(const IceHostAudioFormat& format, IceHostAudioVoiceCallback* callback,
                                         float maxFrequencyRatio) override;
    void setMasterVolume(float volume) override;
    float masterVolume() const override;

    /// Mixes `frames` stereo frames into out (2 × frames floats, overwritten, each in −1..1).
    void mix(float* out, uint32_t frames);

    uint32_t outputRate() const { return mOutputRate; }
    uint32_t voiceCount() const;

private:
    friend class Voice;
    void destroyVoice(Voice* voice);

    const uint32_t mOutputRate;
    // Recursive: a callback reached from mix() submits buffers to its own voice.
    mutable std::recursive_mutex mLock;
    std::vector<std::unique_ptr<Voice>> mVoices;
    float mMasterVolume = 1.0f;
};

/// A source voice of the mixer. Every member is guarded by the mixer's lock.
class IceAudioMixer::Voice : public IceHostAudioVoice
{
public:
    Voice(IceAudioMixer& mixer, const IceHostAudioFormat& format, IceHostAudioVoiceCallback* callback,
          float maxFrequencyRatio);
    ~Voice() override = default;

    bool submitBuffer(const uint8_t* data, uint32_t bytes, bool endOfStream) override;
    void start() override;
    void stop() override;
    void setVolume(float volume) override;
    void setFrequencyRatio(float ratio) override;
    void destroy() override;

    // Read by tests.
    float volume() const;
    float frequencyRatio() const;
    bool isStarted() const;
    uint32_t queuedBuffers() const;

private:
    friend class IceAudioMixer;

    struct Buffer
    {
        const uint8_t* data;
        uint32_t frames;
        bool endOfStream;
    };

    /// Adds this voice's frames into out, scaled by gain.
    void mixInto(float* out, uint32_t frames, double outputRate, float gain);
    /// The frame's channels as floats; mono goes to both sides.
    void frameAt(const Buffer& b, uint32_t frame, float& left, float& right) const;
    void finishBuffer();

    IceAudioMixer& mMixer;
    IceHostAudioFormat mFormat;
    IceHostAudioVoiceCallback* mCallback;
    float mMaxFrequencyRatio;
    float mVolume = 1.0f;
    float mFrequencyRatio = 1.0f;
    bool mStarted = false;
    Buffer mQueue[kMaxQueuedBuffers] = {};
    uint32_t mHead = 0;
    uint32_t mCount = 0;
    /// Position in the head buffer, in source frames.
    double mPosition = 0.0;
};
