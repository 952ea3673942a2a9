#include "app/IceStandInGame.h"

#include "engine/core/IceNameHash.h"
#include "engine/core/IceTaskNode.h"
#include "engine/platform/IceGameHooks.h"
#include "engine/platform/IceProgramMain.h"
#include "engine/platform/IceResUpdaterLoadSound.h"
#include "engine/platform/IceSApplication.h"
#include "engine/platform/IceSSoundEng.h"

#include <cstdio>

namespace
{
int sFramesRun = 0;
IceResUpdaterLoadSound::SPtr sCommonSounds;
bool sStartSoundPlayed = false;

/// Plays the start sound once its group has loaded, so a run shows that sounds get from the data set to
/// the speakers.
void playStartSoundWhenLoaded()
{
    if (sStartSoundPlayed || !sCommonSounds || sCommonSounds->resource()->ready() == 0)
    {
        return;
    }
    sStartSoundPlayed = true;
    IceSSoundEng::IcePlayer::SPtr player;
    if (IceSSoundEng* sound = IceSSoundEng::instance())
    {
        sound->play(player, IceStandInGame::kStartSoundChannel, 0, IceNameHash(IceStandInGame::kStartSound),
                    IceStandInGame::kStartSoundVolume, 1.0f, 0);
    }
    std::printf("game: sound group %s %s; start sound %s.\n", IceStandInGame::kCommonSoundGroup,
                sCommonSounds->failed() != 0 ? "missing" : "loaded", player ? "playing" : "not played");
}

/// Counts the frames and, in place of the player closing the window, ends the loop after the last one.
class IceStandInTimer final : public IceTaskNode
{
public:
    bool update() override
    {
        playStartSoundWhenLoaded();
        ++sFramesRun;
        if (sFramesRun < IceStandInGame::kRunFrames)
        {
            return false;
        }
        postQuitMessage(0);
        return true;
    }
};

void initialize()
{
    std::printf(
        "game: engine started; the game itself is not built yet, so it runs %d empty frames and ends.\n",
        IceStandInGame::kRunFrames);
    // The sound engine's audio output comes up before any sound is loaded; without a device the game goes
    // on silent.
    if (IceSSoundEng* sound = IceSSoundEng::instance())
    {
        sound->impl().initXAudio2(nullptr);
    }
    sCommonSounds = new IceResUpdaterLoadSound(IceStandInGame::kCommonSoundGroup);
    IceSApplication::instance()->rootTask()->addChildTask(new IceStandInTimer);
}

void finalize()
{
    static bool done = false;
    if (!done)
    {
        sCommonSounds.reset();
        std::printf("game: %d frames run, shutting down.\n", sFramesRun);
        done = true;
    }
}
} // namespace

void IceStandInGame::install()
{
    IceGameHooks hooks;
    hooks.initialize = &initialize;
    hooks.finalize = &finalize;
    IceGameHooks::set(hooks);
}
