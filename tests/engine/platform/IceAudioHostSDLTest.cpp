#include "engine/platform/host/sdl/IceHostAudioSDL.h"

#include "engine/core/IceNameHash.h"
#include "engine/platform/IceSSoundEng.h"
#include "tests/support/IceAudioTestSupport.h"
#include "tools/datagen/lib/SoundWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// A sound played through a real SDL audio device, the disk driver, lands in its output file.
TEST(IceHostAudioSDL, PlaysThroughTheDiskDriver)
{
    const std::string path = IceDiskAudioStart("sound_disk");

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

    IceSSoundEng::create();
    IceSSoundEng& eng = *IceSSoundEng::instance();
    eng.impl().initXAudio2(nullptr, {});
    ASSERT_NE(eng.impl().host(), nullptr);
    eng.impl().addBankSounds(IceSoundBankFromBytes(bytes));
    IceSSoundEng::IcePlayer::SPtr p;
    ASSERT_TRUE(eng.play(p, 0, 128, d.hash, 1.0f, 1.0f, 0));

    // A quarter second of output.
    const uint64_t wanted = 48000 / 4 * 2 * sizeof(float);
    IceDiskAudioWait(path, wanted, 500, [&] { eng.update(1.0f); });
    p.reset();
    // Closing the device flushes and ends the file.
    IceSSoundEng::destroy();

    uint64_t written = 0;
    const float peak = IceDiskAudioPeak(path, written);
    ASSERT_GE(written, wanted);
    EXPECT_GT(peak, 0.1f);
    EXPECT_LE(peak, 1.0f);
}
