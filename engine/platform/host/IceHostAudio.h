#pragma once

// What the sound engine asks of the operating system's audio: source voices that play queued buffers of
// 16-bit samples, report each buffer's end and the end of the stream on the audio thread, and take a volume
// and a frequency ratio; and a master volume over all of them. Nothing of the library behind it crosses
// this line.

#include <cstdint>
#include <memory>
#include <string>

struct IceHostAudioFormat
{
    uint32_t channels = 1;
    uint32_t sampleRate = 44100;
    uint32_t bitsPerSample = 16;

    uint32_t blockAlign() const { return bitsPerSample / 8 * channels; }
};

/// A voice's owner hears of its buffers through this; both calls come on the audio thread, with the host's
/// mixing under way. They may submit buffers, start, stop and set the voice's volume and ratio, but never
/// destroy a voice and never wait for the main thread.
class IceHostAudioVoiceCallback
{
public:
    virtual ~IceHostAudioVoiceCallback() = default;

    /// A buffer has been played; its bytes are the owner's again.
    virtual void onBufferEnd() {}
    /// The buffer marked as the stream's end has been played.
    virtual void onStreamEnd() {}
};

/// One source voice. Made by the host, destroyed with destroy(); every call may come from any thread.
class IceHostAudioVoice
{
public:
    /// Queues bytes of whole frames in the voice's format. The bytes are borrowed until the buffer's
    /// onBufferEnd. False, with nothing queued, when the queue is full or the size is no whole frame count.
    [[nodiscard]] virtual bool submitBuffer(const uint8_t* data, uint32_t bytes, bool endOfStream) = 0;
    virtual void start() = 0;
    /// Stops consuming buffers; the queue stays.
    virtual void stop() = 0;
    /// Linear volume, 1.0 = as recorded.
    virtual void setVolume(float volume) = 0;
    /// Playback rate over the recorded rate, up to the maximum given at creation.
    virtual void setFrequencyRatio(float ratio) = 0;
    /// Removes the voice, waiting until no mixing pass uses it. Never from the voice's own callback.
    virtual void destroy() = 0;

protected:
    virtual ~IceHostAudioVoice() = default;
};

/// The audio system. Each start-up step has a default that succeeds, so a stand-in without a device writes
/// only the voices.
class IceHostAudio
{
public:
    virtual ~IceHostAudio() = default;

    /// Brings up the audio system; false when there is none. No voice can be made after a failure.
    [[nodiscard]] virtual bool startEngine() { return true; }
    /// Opens the output device; false when there is none. Voices can still be made; nothing is heard.
    [[nodiscard]] virtual bool createMasteringVoice() { return true; }
    /// After a failed start-up step: the reason the system gave, or empty when it gave none.
    virtual std::string failureReason() const { return {}; }

    /// A stopped voice with an empty queue, or null. `callback` is borrowed for the voice's life.
    virtual IceHostAudioVoice* createSourceVoice(const IceHostAudioFormat& format,
                                                 IceHostAudioVoiceCallback* callback,
                                                 float maxFrequencyRatio) = 0;

    /// Linear volume over every voice, 1.0 = full.
    virtual void setMasterVolume(float volume) = 0;
    virtual float masterVolume() const = 0;
};

/// The audio system of this platform.
std::unique_ptr<IceHostAudio> IceHostAudioCreate();
