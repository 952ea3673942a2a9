#include "app/IceStandInGame.h"

#include "engine/platform/IceProgramMain.h"
#include "engine/platform/IceSInputEng.h"
#include "engine/platform/host/IceHostPaths.h"
#include "engine/platform/host/sdl/IceHostInputSDL.h"
#include "engine/render/IceGraFrameLink.h"
#include "engine/render/backend/null/IceGraBackEndNull.h"
#include "engine/world/IceWorldFrameLink.h"

#include <memory>

int main()
{
    // The data folder lies beside the folder the program is started from. A failed move leaves the data
    // root unfound; the engine still starts.
    (void)IceHostMoveToParentFolder();

    // Nothing is drawn yet: the null back end stands in for the OpenGL device.
    IceGraFrameLink::install([] { return std::make_unique<IceGraBackEndNull>(); });
    engineServiceRow(IceEngineService::InputEng).create = []
    { IceSInputEng::create(iceCreateHostInputSDL()); };
    IceWorldFrameLink::install();
    IceStandInGame::install();

    programMain();
    return 0;
}
