/*
 * Connects the application's frame calls to the graphics engine singleton. install fills the
 * engine's start-up row with a maker that runs the back-end factory, then gives the application
 * the static link. Each frame call goes through withEngine, so it does nothing while no engine
 * exists.
 */
#include "engine/render/IceGraFrameLink.h"

#include "engine/platform/IceProgramMain.h"
#include "engine/render/IceGraCmd.h"

namespace
{
// Static storage keeps the pointer given to setGraphics valid for the life of the program.
IceGraFrameLink sLink;

/// The engine while it exists; frames between its shutdown and the next start-up do nothing.
template <class F> void withEngine(F&& use)
{
    if (IceSGraEng* engine = IceSGraEng::instance())
    {
        use(*engine);
    }
}
} // namespace

void IceGraFrameLink::install(BackEndFactory makeBackEnd)
{
    // The factory is moved into the maker and called only when the row runs: first the back end is
    // made, then the engine is created on it.
    engineServiceRow(IceEngineService::GraEng) = iceSingletonRow<IceSGraEng>(
        "IceSGraEng", [make = std::move(makeBackEnd)] { IceSGraEng::create(make()); });
    IceSApplication::setGraphics(&sLink);
}

void IceGraFrameLink::resetRecordBuffer()
{
    withEngine([](IceSGraEng& engine) { engine.resetRecordBuffer(); });
}

void IceGraFrameLink::recordInit()
{
    withEngine([](IceSGraEng& engine) { engine.record(IceSGraEng::CmdInit()); });
}

void IceGraFrameLink::recordBeginScene()
{
    withEngine([](IceSGraEng& engine) { engine.record(IceSGraEng::CmdBeginScene()); });
}

void IceGraFrameLink::recordEndScene()
{
    withEngine([](IceSGraEng& engine) { engine.record(IceSGraEng::CmdEndScene()); });
}

void IceGraFrameLink::recordFlip()
{
    withEngine([](IceSGraEng& engine) { engine.record(IceSGraEng::CmdFlip()); });
}

void IceGraFrameLink::handOffAndExecute()
{
    withEngine(
        [](IceSGraEng& engine)
        {
            // handOff runs before executeCommands, and both use the one engine pointer checked
            // above.
            engine.handOff();
            engine.executeCommands();
        });
}

void IceGraFrameLink::waitConsumed()
{
    withEngine([](IceSGraEng& engine) { engine.waitConsumed(); });
}
