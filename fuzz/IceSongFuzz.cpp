// Feeds arbitrary bytes to the song player as a song of a sound bank and steps it through passes of every
// length, as the worker would, with its notes sounding through the engine on a mixer without a device.
// The first two bytes are the song's loop start (little-endian), the rest its Standard MIDI File.

#include "engine/core/IceNameHash.h"
#include "engine/platform/IceSSoundEng.h"
#include "engine/platform/IceSoundMIDIPlayer.h"
#include "engine/platform/host/IceAudioMixer.h"
#include "tools/datagen/lib/SoundWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

struct Fixture
{
    Fixture()
    {
        IceSSoundEng::create();
        IceSSoundEng::instance()->impl().initXAudio2(std::make_unique<IceAudioMixer>(), {});

        datagen::SoundSampledDesc tone;
        tone.hash = IceNameHash("tone");
        tone.sampleRate = 8000;
        tone.loop = true;
        tone.framesPerBlock = 64;
        for (int i = 0; i < 256; ++i)
        {
            tone.body.push_back(static_cast<int16_t>((i % 32) * 512 - 8192));
        }
        datagen::SoundInstrumentBankDesc inst;
        inst.hash = IceNameHash("inst");
        inst.instruments.push_back({0, 127, 0, 127, {{tone.hash, 0, 127, 60, 0, 127}}});
        inst.instruments.push_back(
            {1, 100, 30, 90, {{tone.hash, 0, 63, 48, -20, 90}, {tone.hash, 64, 127, 72, 30, 127}}});
        inst.instruments.push_back({2, 127, 0, 127, {{IceNameHash("absent"), 0, 127, 60, 0, 127}}});
        datagen::SoundSongDesc song;
        song.hash = IceNameHash("song");
        song.instrumentBankHash = inst.hash;
        // The song's bytes are appended per input: they run to the end of the bank.
        prefix = datagen::writeSoundGroup({tone, inst, song});
        songEntry = prefix[0] | prefix[1] << 8 | prefix[2] << 16 | prefix[3] << 24;
        songEntry += 2 * (prefix[4] | prefix[5] << 8 | prefix[6] << 16 | prefix[7] << 24);
    }
    ~Fixture() { IceSSoundEng::destroy(); }

    std::vector<uint8_t> prefix;
    uint32_t songEntry = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fixture fixture;
    if (size < 3)
    {
        return 0;
    }
    std::vector<uint8_t> bytes = fixture.prefix;
    // Loop start, the u32 at 24 in the song entry.
    bytes[fixture.songEntry + 24] = data[0];
    bytes[fixture.songEntry + 25] = data[1];
    bytes.insert(bytes.end(), data + 2, data + size);
    IceSharedBuffer::SPtr buffer(new IceSharedBuffer(static_cast<uint32_t>(bytes.size())));
    std::memcpy(buffer->data(), bytes.data(), bytes.size());
    const IceSoundBankData::SPtr bank = IceSoundBankData::parse(buffer);
    if (!bank || bank->entries().size() != 3)
    {
        return 0;
    }
    IceSSoundEng& eng = *IceSSoundEng::instance();
    eng.impl().addBankSounds(bank);
    const IceSoundEntry& song = bank->entries()[2];
    IceSoundMIDIPlayer::IcePlayer::SPtr player(
        new IceSoundMIDIPlayer::IcePlayer(eng.impl(), song.loopStart, bank, song, bank, bank->entries()[1], 0));
    // Passes of the worker's length, then long ones that cross many events and loops at once.
    constexpr double kSteps[] = {0.0, 0.008, 0.008, 0.008, 0.05, 0.25, 1.0, 4.0, 30.0};
    for (double seconds : kSteps)
    {
        if (!player->isPlaying())
        {
            break;
        }
        player->step(seconds);
    }
    player->retire();
    player.reset();
    eng.impl().removeBankSounds(bank);
    eng.update(1.0f);
    return 0;
}
