#include "engine/platform/host/sdl/IceHostAudioSDL.h"

#include "engine/core/IceNameHash.h"
#include "engine/platform/IceSSoundEng.h"
#include "tools/datagen/lib/SoundWriter.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// A sound played through a real SDL audio device, the disk driver, lands in its output file.
TEST(IceHostAudioSDL, PlaysThroughTheDiskDriver)
{
    const std::string path = testing::TempDir() + "ice_sound_disk_" + std::to_string(getpid()) + ".raw";
    std::remove(path.c_str());
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);

    datagen::SoundSampledDesc d;
    d.hash = IceNameHash("hum");
    d.sampleRate = 44100;
    d.loop = true;
    d.body.resize(4410);
    for (size_t i = 0; i < d.body.size(); ++i)
    {
        d.body[i] = static_cast<int16_t>(std::lround(12000.0 * std::sin(2.0 * M_PI * 441.0 * i / 44100.0)));
    }
    const std::vector<uint8_t> bytes = datagen::writeSoundGroup({d});
    IceSharedBuffer::SPtr buffer(new IceSharedBuffer(static_cast<uint32_t>(bytes.size())));
    std::memcpy(buffer->data(), bytes.data(), bytes.size());

    IceSSoundEng::create();
    IceSSoundEng& eng = *IceSSoundEng::instance();
    eng.impl().initXAudio2(nullptr, {});
    ASSERT_NE(eng.impl().host(), nullptr);
    eng.impl().addBankSounds(IceSoundBankData::parse(buffer));
    IceSSoundEng::IcePlayer::SPtr p;
    ASSERT_TRUE(eng.play(p, 0, 128, d.hash, 1.0f, 1.0f, 0));

    // The device runs in real time: wait, bounded, for a quarter second of output.
    const std::streamoff wanted = 48000 / 4 * 2 * sizeof(float);
    for (int i = 0; i < 500; ++i)
    {
        eng.update(1.0f);
        std::ifstream probe(path, std::ios::binary | std::ios::ate);
        if (probe && probe.tellg() >= wanted)
        {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    p.reset();
    // Closing the device flushes and ends the file.
    IceSSoundEng::destroy();

    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    ASSERT_GE(static_cast<std::streamoff>(raw.size()), wanted);
    std::vector<float> samples(raw.size() / sizeof(float));
    std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
    float peak = 0.0f;
    for (float s : samples)
    {
        peak = std::max(peak, std::fabs(s));
    }
    EXPECT_GT(peak, 0.1f);
    EXPECT_LE(peak, 1.0f);
}
