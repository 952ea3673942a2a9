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

#include <cstdio>
#include <cstring>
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

const char* const kIceGameUsage =
    "usage: game [--help]\n"
    "Runs the game in a window. The data folder \"Data\" is looked for beside the folder the game is\n"
    "started from (make run starts it in build/release/stage/bin, beside build/release/stage/Data).\n"
    "Keys: F11 switches full screen; closing the window asks first (Escape answers No, Left, Right and Tab\n"
    "move between the buttons, Return and Space press the focused one). SIGTERM or SIGINT (Ctrl+C) end\n"
    "the game at once.\n";

int iceGameMain(int argc, char** argv)
{
    // Each log line reaches a pipe or a file whole and at once, so none is lost when the program is killed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--help") == 0)
        {
            std::fputs(kIceGameUsage, stdout);
            return 0;
        }
        std::fprintf(stderr, "game: unknown argument \"%s\"\n%s", argv[i], kIceGameUsage);
        return 2;
    }
    // The data folder lies beside the folder the program is started from. A failed move leaves the data
    // root unfound; the engine says so and still starts.
    (void)IceHostMoveToParentFolder();
    iceInstallGame(IceHostSettings::defaultPath());
    return programMain();
}
