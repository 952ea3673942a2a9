#include "app/IceStandInGame.h"

#include "engine/core/IceNameHash.h"
#include "engine/core/IceTaskNode.h"
#include "engine/platform/IceGameHooks.h"
#include "engine/platform/IceResUpdaterLoadSound.h"
#include "engine/platform/IceSApplication.h"
#include "engine/platform/IceSFrameWindow.h"
#include "engine/platform/IceSSoundEng.h"

#include <cstdio>

namespace
{
IceResUpdaterLoadSound::SPtr sCommonSounds;

/// Plays the start sound once its group has loaded, so a run shows that sounds get from the data set to
/// the speakers; then ends.
class IceStandInStartSound final : public IceTaskNode
{
public:
    bool update() override
    {
        if (!sCommonSounds || sCommonSounds->resource()->ready() == 0)
        {
            return !sCommonSounds;
        }
        IceSSoundEng::IcePlayer::SPtr player;
        if (IceSSoundEng* sound = IceSSoundEng::instance())
        {
            sound->play(player, IceStandInGame::kStartSoundChannel, 0,
                        IceNameHash(IceStandInGame::kStartSound), IceStandInGame::kStartSoundVolume, 1.0f, 0);
        }
        std::printf("game: sound group %s %s; start sound %s.\n", IceStandInGame::kCommonSoundGroup,
                    sCommonSounds->failed() != 0 ? "missing" : "loaded", player ? "playing" : "not played");
        return true;
    }
};

void initialize()
{
    std::printf("game: engine started; the game itself is not built yet. Close the window to end.\n");
    // The sound output comes up before any sound is loaded; without a device the game goes on silent.
    if (IceSSoundEng* sound = IceSSoundEng::instance())
    {
        sound->impl().initXAudio2(nullptr);
    }
    sCommonSounds = new IceResUpdaterLoadSound(IceStandInGame::kCommonSoundGroup);
    IceSApplication::instance()->rootTask()->addChildTask(new IceStandInStartSound);
}

// The game asks "Close the game?" in a Yes/No box, which needs the widget toolkit's message boxes; until
// they exist the window goes at once.
bool requestAppClose()
{
    std::printf("game: close requested; there is no confirmation box yet, so the window goes at once.\n");
    if (IceSFrameWindow* window = IceSFrameWindow::instance())
    {
        window->destroyWindow();
    }
    return false;
}

void finalize()
{
    static bool done = false;
    if (!done)
    {
        sCommonSounds.reset();
        std::printf("game: shutting down.\n");
        done = true;
    }
}
} // namespace

void IceStandInGame::install()
{
    IceGameHooks hooks;
    hooks.initialize = &initialize;
    hooks.finalize = &finalize;
    hooks.requestAppClose = &requestAppClose;
    IceGameHooks::set(hooks);
}
