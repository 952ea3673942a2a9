#include "app/IceStandInGame.h"

#include "engine/platform/IceGameHooks.h"
#include "engine/platform/IceSFrameWindow.h"

#include <cstdio>

namespace
{
void initialize()
{
    std::printf("game: engine started; the game itself is not built yet. Close the window to end.\n");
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
