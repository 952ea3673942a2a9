#include "app/IceGameMain.h"

#include "app/IceWindowDisplayLink.h"
#include "game/framework/gameMain.h"

#include "engine/platform/IceProgramMain.h"
#include "engine/platform/IceSFrameWindow.h"
#include "engine/platform/IceSInputEng.h"
#include "engine/platform/host/IceHostPaths.h"
#include "engine/platform/host/IceHostSettings.h"
#include "engine/platform/host/sdl/IceHostInputSDL.h"
#include "engine/platform/host/sdl/IceHostWindowSDL.h"
#include "engine/render/IceGraFrameLink.h"
#include "engine/render/IceSFontEng.h"
#include "engine/render/IceSWndEng.h"
#include "engine/render/backend/IceGraBackEndDevice.h"
#include "engine/render/backend/gl/IceGraDeviceGL.h"
#include "engine/render/host/fontconfig/IceHostFontsFontconfig.h"
#include "engine/world/IceWorldFrameLink.h"

#include <memory>

void iceInstallGame(const std::string& settingsPath)
{
    engineServiceRow(IceEngineService::FrameWindow).create = [settingsPath]
    { IceSFrameWindow::create(iceCreateHostWindowSDL(), settingsPath); };
    // The OpenGL device draws into the frame window's context; it asks for the window when the first
    // frame creates it, after programMain has made the window.
    IceGraFrameLink::install(
        []
        {
            return std::make_unique<IceGraBackEndDevice>(
                std::make_unique<IceGraDeviceGL>([] { return iceHostSDLWindow(); }));
        });
    IceWindowDisplayLink::install();
    IceSFontEng::installServiceRow([] { return iceCreateHostFontsFontconfig(); });
    IceSWndEng::install();
    engineServiceRow(IceEngineService::InputEng).create = []
    { IceSInputEng::create(iceCreateHostInputSDL()); };
    IceWorldFrameLink::install();
    gameInstallHooks();
}

int iceGameMain()
{
    // The data folder lies beside the folder the program is started from. A failed move leaves the data
    // root unfound; the engine still starts.
    (void)IceHostMoveToParentFolder();
    iceInstallGame(IceHostSettings::defaultPath());
    programMain();
    return 0;
}
