// 32 looping voices decoded and mixed as the audio device would pull them: each iteration is 1/60 s of
// 48 kHz stereo output plus one engine update. "cpu_share" is CPU time per second of audio, i.e. the share of
// one core that real-time playback takes.

#include "engine/core/IceNameHash.h"
#include "engine/platform/IceSSoundEng.h"
#include "engine/platform/host/IceAudioMixer.h"
#include "tools/datagen/lib/SoundWriter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr uint32_t kOutputRate = 48000;
// This is 800 output frames, which is 1/60 s at 48 kHz.
constexpr uint32_t kFramesPerUpdate = kOutputRate / 60;

// Each voice gets one looping entry named "voice<v>", and play later finds it by the same hash.
IceSoundBankData::SPtr makeBank(uint32_t voices, uint32_t channels)
{
    std::vector<datagen::SoundEntryDesc> entries;
    for (uint32_t v = 0; v < voices; ++v)
    {
        datagen::SoundSampledDesc d;
        d.hash = IceNameHash(("voice" + std::to_string(v)).c_str());
        d.category = v;
        d.sampleRate = 44100;
        d.channels = static_cast<uint8_t>(channels);
        d.loop = true;
        d.framesPerBlock = 256;
        // Two seconds of a chord with some noise, so the codec cannot shrink it to nothing.
        const uint32_t frames = 2 * 44100;
        // Samples are interleaved, with channel c of frame f at f * channels + c.
        d.body.resize(size_t{frames} * channels);
        // The seed differs per voice, so each voice's noise differs.
        uint32_t noise = 12345 + v;
        for (uint32_t f = 0; f < frames; ++f)
        {
            for (uint32_t c = 0; c < channels; ++c)
            {
                // This is a linear congruential step that wraps modulo 2^32.
                noise = noise * 1664525u + 1013904223u;
                const double t = static_cast<double>(f) / 44100.0;
                // The tone is at 220 + 10v + 3c Hz, so voice 2's second channel is at 243 Hz. The
                // noise term noise >> 22 is 0 to 1023, shifted to -512 to 511, so the peak of
                // 9,512 fits in int16.
                const double s = 6000.0 * std::sin(2 * M_PI * (220.0 + 10 * v + 3 * c) * t) +
                                 3000.0 * std::sin(2 * M_PI * 330.0 * t) + static_cast<int32_t>(noise >> 22) - 512;
                d.body[size_t{f} * channels + c] = static_cast<int16_t>(std::lround(s));
            }
        }
        entries.push_back(std::move(d));
    }
    const std::vector<uint8_t> bytes = datagen::writeSoundGroup(entries);
    IceSharedBuffer::SPtr buffer(new IceSharedBuffer(static_cast<uint32_t>(bytes.size())));
    std::memcpy(buffer->data(), bytes.data(), bytes.size());
    return IceSoundBankData::parse(buffer);
}

void BM_SoundVoicesRealTime(benchmark::State& state)
{
    const auto voices = static_cast<uint32_t>(state.range(0));
    const auto channels = static_cast<uint32_t>(state.range(1));
    IceSSoundEng::create();
    IceSSoundEng& eng = *IceSSoundEng::instance();
    // A raw pointer is kept before ownership moves to the sound engine, so the loop can pull from
    // the mixer directly.
    auto mixerOwned = std::make_unique<IceAudioMixer>(kOutputRate);
    IceAudioMixer* mixer = mixerOwned.get();
    eng.impl().initXAudio2(std::move(mixerOwned), {});
    const IceSoundBankData::SPtr bank = makeBank(voices, channels);
    eng.impl().addBankSounds(bank);
    std::vector<IceSSoundEng::IcePlayer::SPtr> players(voices);
    for (uint32_t v = 0; v < voices; ++v)
    {
        eng.play(players[v], v % IceSSoundEng::kChannelCount, 128, IceNameHash(("voice" + std::to_string(v)).c_str()),
                 0.03f, 1.0f + 0.01f * v, 0);
    }
    // The buffer holds two floats per output frame, 1,600 in all.
    std::vector<float> out(2 * kFramesPerUpdate);
    for (auto _ : state)
    {
        // Each iteration pulls one update's worth of output, then advances the engine once.
        mixer->mix(out.data(), kFramesPerUpdate);
        eng.update(1.0f);
        benchmark::DoNotOptimize(out.data());
    }
    // The iteration count over 60 is the seconds of audio produced. The rate flag divides that by
    // the measured time, and the invert flag turns it into time per second of audio; 0.05 s for 60
    // iterations gives 0.05.
    state.counters["cpu_share"] = benchmark::Counter(static_cast<double>(state.iterations()) / 60.0,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The players are released before the engine is destroyed.
    players.clear();
    IceSSoundEng::destroy();
}

} // namespace

// The benchmark runs 32 voices twice, once with mono sources and once with stereo.
BENCHMARK(BM_SoundVoicesRealTime)->Args({32, 1})->Args({32, 2})->ArgNames({"voices", "channels"});
