/*
 * Mixes every source voice's queued 16-bit buffers into interleaved stereo floats each time it is
 * pulled. The mixer owns its voices through unique pointers and hands out raw pointers; a voice's
 * destroy() leads back to destroyVoice, which erases it. All mixer and voice state sits under one
 * recursive lock. mix() holds it for a whole pass, so callbacks fired from finishBuffer can call
 * back into their voice's setters. Each voice keeps a ring of up to kMaxQueuedBuffers buffers and
 * a fractional read position that mixInto advances by a rate step, retiring buffers as the
 * position passes their end.
 */
#include "engine/platform/host/IceAudioMixer.h"

#include <algorithm>
#include <cassert>
#include <cstring>

// A zero rate would make the resampling step in mixInto divide by zero, so it falls back to
// kDefaultOutputRate.
IceAudioMixer::IceAudioMixer(uint32_t outputRate) : mOutputRate(outputRate > 0 ? outputRate : kDefaultOutputRate)
{
}

IceAudioMixer::~IceAudioMixer() = default;

IceHostAudioVoice* IceAudioMixer::createSourceVoice(const IceHostAudioFormat& format,
                                                    IceHostAudioVoiceCallback* callback, float maxFrequencyRatio)
{
    // frameAt reads at most two int16 samples per frame, so only 16-bit mono or stereo is
    // accepted. A zero source rate would give a step of zero and leave the voice stuck on one
    // frame.
    if (format.bitsPerSample != 16 || format.channels < 1 || format.channels > 2 || format.sampleRate == 0)
    {
        return nullptr;
    }
    // The voice is built outside the lock; only the append to the list needs it.
    auto voice = std::make_unique<Voice>(*this, format, callback, maxFrequencyRatio);
    Voice* raw = voice.get();
    std::lock_guard guard(mLock);
    mVoices.push_back(std::move(voice));
    return raw;
}

void IceAudioMixer::destroyVoice(Voice* voice)
{
    // Taking the lock waits out a mixing pass that is using the voice.
    std::lock_guard guard(mLock);
    auto it = std::find_if(mVoices.begin(), mVoices.end(), [voice](const auto& v) { return v.get() == voice; });
    assert(it != mVoices.end());
    if (it != mVoices.end())
    {
        mVoices.erase(it);
    }
}

void IceAudioMixer::setMasterVolume(float volume)
{
    std::lock_guard guard(mLock);
    mMasterVolume = volume;
}

float IceAudioMixer::masterVolume() const
{
    std::lock_guard guard(mLock);
    return mMasterVolume;
}

uint32_t IceAudioMixer::voiceCount() const
{
    std::lock_guard guard(mLock);
    return static_cast<uint32_t>(mVoices.size());
}

void IceAudioMixer::mix(float* out, uint32_t frames)
{
    // Cleared before locking, so a pass in which no voice is started yields silence.
    std::memset(out, 0, sizeof(float) * kOutputChannels * frames);
    std::lock_guard guard(mLock);
    // By index: a callback may make a voice, which appends to the list.
    for (size_t i = 0; i < mVoices.size(); ++i)
    {
        mVoices[i]->mixInto(out, frames, mOutputRate, mMasterVolume);
    }
    // Voices are summed first and clamped once: two voices at 0.8 give 1.0, not 1.6.
    for (uint32_t i = 0; i < kOutputChannels * frames; ++i)
    {
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }
}

IceAudioMixer::Voice::Voice(IceAudioMixer& mixer, const IceHostAudioFormat& format,
                            IceHostAudioVoiceCallback* callback, float maxFrequencyRatio)
    : mMixer(mixer), mFormat(format), mCallback(callback), mMaxFrequencyRatio(maxFrequencyRatio)
{
}

bool IceAudioMixer::Voice::submitBuffer(const uint8_t* data, uint32_t bytes, bool endOfStream)
{
    // For 16-bit stereo, align is 4, so 4000 bytes queue 1000 frames and 4002 bytes are refused.
    const uint32_t align = mFormat.blockAlign();
    if (data == nullptr || bytes == 0 || bytes % align != 0)
    {
        return false;
    }
    std::lock_guard guard(mMixer.mLock);
    if (mCount >= kMaxQueuedBuffers)
    {
        return false;
    }
    // The ring appends after the last queued buffer. With mHead 62 and mCount 3, the new buffer
    // goes into slot (62 + 3) % 64 = 1.
    mQueue[(mHead + mCount) % kMaxQueuedBuffers] = Buffer{data, bytes / align, endOfStream};
    ++mCount;
    return true;
}

void IceAudioMixer::Voice::start()
{
    std::lock_guard guard(mMixer.mLock);
    mStarted = true;
}

void IceAudioMixer::Voice::stop()
{
    std::lock_guard guard(mMixer.mLock);
    mStarted = false;
}

void IceAudioMixer::Voice::setVolume(float volume)
{
    std::lock_guard guard(mMixer.mLock);
    mVolume = volume;
}

void IceAudioMixer::Voice::setFrequencyRatio(float ratio)
{
    std::lock_guard guard(mMixer.mLock);
    mFrequencyRatio = std::clamp(ratio, 0.0f, mMaxFrequencyRatio);
}

void IceAudioMixer::Voice::destroy()
{
    mMixer.destroyVoice(this);
}

float IceAudioMixer::Voice::volume() const
{
    std::lock_guard guard(mMixer.mLock);
    return mVolume;
}

float IceAudioMixer::Voice::frequencyRatio() const
{
    std::lock_guard guard(mMixer.mLock);
    return mFrequencyRatio;
}

bool IceAudioMixer::Voice::isStarted() const
{
    std::lock_guard guard(mMixer.mLock);
    return mStarted;
}

uint32_t IceAudioMixer::Voice::queuedBuffers() const
{
    std::lock_guard guard(mMixer.mLock);
    return mCount;
}

void IceAudioMixer::Voice::frameAt(const Buffer& b, uint32_t frame, float& left, float& right) const
{
    constexpr float kScale = 1.0f / 32768.0f;
    int16_t s[2];
    // Copies blockAlign bytes: 2 for mono, which fills s[0] alone, or 4 for stereo.
    std::memcpy(s, b.data + size_t{frame} * mFormat.blockAlign(), mFormat.blockAlign());
    left = s[0] * kScale;
    right = mFormat.channels == 2 ? s[1] * kScale : left;
}

void IceAudioMixer::Voice::finishBuffer()
{
    // Read before the head moves, because the callbacks below may submit a buffer that reuses this
    // slot.
    const bool endOfStream = mQueue[mHead].endOfStream;
    mHead = (mHead + 1) % kMaxQueuedBuffers;
    --mCount;
    if (mCallback != nullptr)
    {
        // Runs with the mixer's lock held, on the mixing thread.
        mCallback->onBufferEnd();
        if (endOfStream)
        {
            mCallback->onStreamEnd();
        }
    }
}

void IceAudioMixer::Voice::mixInto(float* out, uint32_t frames, double outputRate, float gain)
{
    // A 44100 Hz source at ratio 1 mixed to 48000 Hz steps 0.91875 source frames per output frame.
    // Ratio 0 holds the voice on one frame.
    const double step = mFormat.sampleRate * static_cast<double>(mFrequencyRatio) / outputRate;
    // Ends early when the voice is stopped or runs dry, including from its own callback. The rest
    // of out keeps what other voices added.
    for (uint32_t i = 0; i < frames && mStarted && mCount > 0; ++i)
    {
        const Buffer& b = mQueue[mHead];
        const uint32_t frame = static_cast<uint32_t>(mPosition);
        const float frac = static_cast<float>(mPosition - frame);
        float l0, r0, l1, r1;
        frameAt(b, frame, l0, r0);
        // Interpolate towards the next frame, which may open the next queued buffer.
        if (frame + 1 < b.frames)
        {
            frameAt(b, frame + 1, l1, r1);
        }
        else if (mCount > 1)
        {
            frameAt(mQueue[(mHead + 1) % kMaxQueuedBuffers], 0, l1, r1);
        }
        else
        {
            l1 = l0;
            r1 = r0;
        }
        const float v = mVolume * gain;
        out[2 * i] += (l0 + (l1 - l0) * frac) * v;
        out[2 * i + 1] += (r0 + (r1 - r0) * frac) * v;
        mPosition += step;
        // Carries the overshoot into the next buffer. Position 99.5 in a 100-frame buffer plus a
        // step of 1.2 gives 100.7, which becomes 0.7 in the next buffer. A large step can retire
        // several short buffers in one output frame, each firing its callbacks.
        while (mCount > 0 && mPosition >= mQueue[mHead].frames)
        {
            mPosition -= mQueue[mHead].frames;
            finishBuffer();
        }
        if (mCount == 0)
        {
            // A starved voice starts its next buffer from its first frame.
            mPosition = 0.0;
        }
    }
}
