#pragma once

// What audio tests share: banks from file bytes, the loudness of mixed output, and SDL's disk driver, a real
// audio device that writes its output (stereo float frames) into a file.

#include "engine/platform/IceSoundFile.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class IceAudioMixer;

/// A bank read from the bytes of a sound group file, as the loader hands it to the engine; null when the
/// reader refuses them.
IceSoundBankData::SPtr IceSoundBankFromBytes(const std::vector<uint8_t>& bytes);

/// Mixes `frames` stereo frames by hand; returns the largest magnitude among them.
float IceMixerPullPeak(IceAudioMixer& mixer, uint32_t frames);

/// Sends SDL's audio to the disk driver for the audio system opened next; returns the path of its output
/// file, removed beforehand.
std::string IceDiskAudioStart(const std::string& tag);

/// Calls `tick` every 10 ms until the output file holds `bytes`, at most `maxTicks` times. The device runs
/// in real time, so this is the one place audio tests wait on the clock.
void IceDiskAudioWait(const std::string& path, uint64_t bytes, int maxTicks,
                      const std::function<void()>& tick);

/// Reads the output file (once the device is closed, which flushes it) and removes it. `bytes` gets its
/// size; the result is the largest sample magnitude.
float IceDiskAudioPeak(const std::string& path, uint64_t& bytes);
