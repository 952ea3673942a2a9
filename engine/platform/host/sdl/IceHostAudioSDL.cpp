#include "engine/platform/host/sdl/IceHostAudioSDL.h"

#include <SDL.h>

std::unique_ptr<IceHostAudio> IceHostAudioCreate()
{
    return std::make_unique<IceHostAudioSDL>();
}

namespace
{
// One pull of the device, about 21 ms at 48 kHz: it must stay under the 4/60 s that every voice keeps
// queued, or voices run dry between two refills.
constexpr uint16_t kDeviceFrames = 1024;
static_assert(kDeviceFrames < 4 * IceAudioMixer::kDefaultOutputRate / 60,
              "device pull longer than a voice's queue");
} // namespace

IceHostAudioSDL::IceHostAudioSDL() = default;

IceHostAudioSDL::~IceHostAudioSDL()
{
    // Closing waits for the callback to return, so the mixer is never pulled while it goes away.
    if (mDevice != 0)
    {
        SDL_CloseAudioDevice(mDevice);
    }
    if (mSubsystemStarted)
    {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool IceHostAudioSDL::startEngine()
{
    if (!mSubsystemStarted)
    {
        mSubsystemStarted = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (!mSubsystemStarted)
        {
            mFailure = SDL_GetError();
        }
    }
    return mSubsystemStarted;
}

bool IceHostAudioSDL::createMasteringVoice()
{
    if (!mSubsystemStarted)
    {
        return false;
    }
    if (mDevice != 0)
    {
        return true;
    }
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(outputRate());
    want.format = AUDIO_F32SYS;
    want.channels = static_cast<Uint8>(kOutputChannels);
    want.samples = kDeviceFrames;
    want.callback = &IceHostAudioSDL::fillAudio;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device takes.
    mDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (mDevice == 0)
    {
        mFailure = SDL_GetError();
        return false;
    }
    SDL_PauseAudioDevice(mDevice, 0);
    return true;
}

void IceHostAudioSDL::fillAudio(void* self, uint8_t* stream, int len)
{
    const uint32_t frames = static_cast<uint32_t>(len) / (sizeof(float) * kOutputChannels);
    static_cast<IceHostAudioSDL*>(self)->mix(reinterpret_cast<float*>(stream), frames);
}
