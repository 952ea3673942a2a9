#include "app/IceStandInGame.h"
#include "app/IceWindowDisplayLink.h"

#include "engine/platform/IceProgramMain.h"
#include "engine/platform/IceSFrameWindow.h"
#include "engine/platform/IceSInputEng.h"
#include "engine/platform/host/IceHostPaths.h"
#include "engine/platform/host/IceHostSettings.h"
#include "engine/platform/host/sdl/IceHostInputSDL.h"
#include "engine/platform/host/sdl/IceHostWindowSDL.h"
#include "engine/render/IceGraFrameLink.h"
#include "engine/render/IceSFontEng.h"
#include "engine/render/backend/null/IceGraBackEndNull.h"
#include "engine/render/host/fontconfig/IceHostFontsFontconfig.h"
#include "engine/world/IceWorldFrameLink.h"

#include <memory>

int main()
{
    // The data folder lies beside the folder the program is started from. A failed move leaves the data
    // root unfound; the engine still starts.
    (void)IceHostMoveToParentFolder();

    engineServiceRow(IceEngineService::FrameWindow).create = []
    { IceSFrameWindow::create(iceCreateHostWindowSDL(), IceHostSettings::defaultPath()); };
    // Nothing is drawn yet: the null back end stands in for the OpenGL device, and the window shows the
    // black it was cleared to when it was made.
    IceGraFrameLink::install([] { return std::make_unique<IceGraBackEndNull>(); });
    IceWindowDisplayLink::install();
    IceSFontEng::installServiceRow([] { return iceCreateHostFontsFontconfig(); });
    engineServiceRow(IceEngineService::InputEng).create = []
    { IceSInputEng::create(iceCreateHostInputSDL()); };
    IceWorldFrameLink::install();
    IceStandInGame::install();

    programMain();
    return 0;
}
