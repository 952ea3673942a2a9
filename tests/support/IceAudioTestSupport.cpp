/*
 * Builds sound banks from raw bytes, measures the peak of mixer output pulled by hand, and drives
 * SDL's disk audio driver: Start points it at a fresh file, Wait ticks until that file grows, and
 * Peak reads, deletes and measures it, in that order.
 */
#include "tests/support/IceAudioTestSupport.h"

#include "engine/platform/host/IceAudioMixer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace
{
float peakOf(const float* samples, size_t count)
{
    float peak = 0.0f;
    for (size_t i = 0; i < count; ++i)
    {
        peak = std::max(peak, std::fabs(samples[i]));
    }
    return peak;
}
} // namespace

IceSoundBankData::SPtr IceSoundBankFromBytes(const std::vector<uint8_t>& bytes)
{
    IceSharedBuffer::SPtr buffer(new IceSharedBuffer(static_cast<uint32_t>(bytes.size())));
    std::memcpy(buffer->data(), bytes.data(), bytes.size());
    return IceSoundBankData::parse(buffer);
}

float IceMixerPullPeak(IceAudioMixer& mixer, uint32_t frames)
{
    // Widening to size_t before multiplying keeps the sample count from wrapping in 32 bits; the
    // buffer holds one float per channel per frame.
    std::vector<float> out(size_t{IceAudioMixer::kOutputChannels} * frames);
    mixer.mix(out.data(), frames);
    return peakOf(out.data(), out.size());
}

std::string IceDiskAudioStart(const std::string& tag)
{
    const std::string path = testing::TempDir() + "ice_" + tag + "_" + std::to_string(getpid()) + ".raw";
    // A file left by an earlier run would already hold bytes and let IceDiskAudioWait return at
    // once.
    std::remove(path.c_str());
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    return path;
}

void IceDiskAudioWait(const std::string& path, uint64_t bytes, int maxTicks,
                      const std::function<void()>& tick)
{
    for (int i = 0; i < maxTicks; ++i)
    {
        tick();
        std::ifstream probe(path, std::ios::binary | std::ios::ate);
        // A file not yet created leaves probe false, so the loop keeps ticking; after maxTicks it
        // returns without saying the size was never reached.
        if (probe && static_cast<uint64_t>(probe.tellg()) >= bytes)
        {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

float IceDiskAudioPeak(const std::string& path, uint64_t& bytes)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    bytes = raw.size();
    // Whole floats only: 4098 bytes give 1024 samples and the last 2 bytes are dropped; an absent
    // or empty file gives 0 bytes and a peak of 0.
    std::vector<float> samples(raw.size() / sizeof(float));
    std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
    return peakOf(samples.data(), samples.size());
}
