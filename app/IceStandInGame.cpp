#include "app/IceStandInGame.h"

#include "engine/core/IceTaskNode.h"
#include "engine/platform/IceGameHooks.h"
#include "engine/platform/IceProgramMain.h"
#include "engine/platform/IceSApplication.h"

#include <cstdio>

namespace
{
int sFramesRun = 0;

/// Counts the frames and, in place of the player closing the window, ends the loop after the last one.
class IceStandInTimer final : public IceTaskNode
{
public:
    bool update() override
    {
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
    IceSApplication::instance()->rootTask()->addChildTask(new IceStandInTimer);
}

void finalize()
{
    static bool done = false;
    if (!done)
    {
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
