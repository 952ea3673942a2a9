/*
 * Installs one file-level display object on the frame window. Each window reset becomes a reset
 * command that the graphics engine records and executes at once. The same object reports the back
 * buffer's size while a graphics engine exists.
 */
#include "app/IceWindowDisplayLink.h"

#include "engine/render/IceGraCmd.h"
#include "engine/render/IceSGraEng.h"
#include "engine/render/backend/IceGraBackEnd.h"

namespace
{
IceWindowDisplayLink sLink;
}

void IceWindowDisplayLink::install()
{
    IceSFrameWindow::setDisplay(&sLink);
}

// Runs between frames, inside the window's event handling, so the frame's own buffer is not in use.
void IceWindowDisplayLink::resetDevice(int32_t width, int32_t height, uint8_t windowed)
{
    IceSGraEng* engine = IceSGraEng::instance();
    if (engine == nullptr)
    {
        return;
    }
    // The reset is recorded, handed off and executed in one go, so it takes effect before the next
    // frame records anything.
    engine->resetRecordBuffer();
    engine->record(IceSGraEng::CmdReset(width, height, windowed));
    engine->handOff();
    engine->executeCommands();
}

bool IceWindowDisplayLink::backBufferSize(int32_t& width, int32_t& height) const
{
    IceSGraEng* engine = IceSGraEng::instance();
    // A zero width or height counts as no back buffer, just as a missing engine does.
    if (engine == nullptr || engine->backEnd().backBufferWidth() == 0 ||
        engine->backEnd().backBufferHeight() == 0)
    {
        return false;
    }
    width = static_cast<int32_t>(engine->backEnd().backBufferWidth());
    height = static_cast<int32_t>(engine->backEnd().backBufferHeight());
    return true;
}
