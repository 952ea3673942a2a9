#include "app/IceStandInGame.h"

#include "engine/platform/IceProgramMain.h"
#include "engine/platform/IceSInputEng.h"
#include "engine/platform/host/IceHostPaths.h"
#include "engine/platform/host/sdl/IceHostInputSDL.h"
#include "engine/render/IceGraFrameLink.h"
#include "engine/render/IceSWndEng.h"
#include "engine/render/backend/null/IceGraBackEndNull.h"

#include <memory>

int main()
{
    // The data folder lies beside the folder the program is started from. A failed move leaves the data
    // root unfound; the engine still starts.
    (void)IceHostMoveToParentFolder();

    // Until the OpenGL device exists the null back end stands in for it: the frames are recorded and
    // executed, and nothing is shown.
    IceGraFrameLink::install([] { return std::make_unique<IceGraBackEndNull>(); });
    IceSWndEng::install();
    engineServiceRow(IceEngineService::InputEng).create = []
    { IceSInputEng::create(iceCreateHostInputSDL()); };
    IceStandInGame::install();

    programMain();
    return 0;
}
