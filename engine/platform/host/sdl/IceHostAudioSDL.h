#pragma once

#include "engine/platform/host/IceAudioMixer.h"

#include <cstdint>
#include <string>

/// The audio host on SDL: the mixer pulled by an SDL audio device's callback thread.
class IceHostAudioSDL : public IceAudioMixer
{
public:
    IceHostAudioSDL();
    ~IceHostAudioSDL() override;

    /// Starts SDL's audio subsystem.
    bool startEngine() override;
    /// Opens the default output device (stereo float at the mixer's rate; SDL converts) and starts it.
    bool createMasteringVoice() override;
    std::string failureReason() const override { return mFailure; }

private:
    static void fillAudio(void* self, uint8_t* stream, int len);

    std::string mFailure;
    bool mSubsystemStarted = false;
    uint32_t mDevice = 0;
};
