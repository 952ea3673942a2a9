/*
 * Runs the application service's frames and owns the root task that asynchronous loaders hang
 * under. initFrame records and executes the first frame around the widgets' init and the game's
 * initialize; stepFrame wraps update and widget drawing between begin-scene and flip commands,
 * then executes them. The graphics and widget interfaces are borrowed process-wide pointers; while
 * either is null, its steps are skipped.
 */
#include "engine/platform/IceSApplication.h"

#include "engine/core/IceFrameClock.h"
#include "engine/core/IceObject.h"
#include "engine/core/IceTaskNode.h"
#include "engine/platform/IceGameHooks.h"
#include "engine/platform/IceProgramMain.h"
#include "engine/platform/IceResUpdater.h"
#include "engine/platform/IceSInputEng.h"
#include "engine/platform/IceSSoundEng.h"

namespace
{
IceSApplication::IceGraphics* sGraphics = nullptr;
IceSApplication::IceWidgets* sWidgets = nullptr;
} // namespace

IceSApplication::IceSApplication() : mRootTask(new IceTask)
{
    // A new application starts counting frames from 0 at the normal time step, also when an earlier engine
    // in the same process has counted.
    IceFrameClock::get().reset();
    IceResUpdater::setRootTask(mRootTask.get());
}

IceSApplication::~IceSApplication()
{
    // Clears the loaders' root only while it is still this application's, so one that another
    // application has since set stays.
    if (IceResUpdater::rootTask() == mRootTask.get())
    {
        IceResUpdater::setRootTask(nullptr);
    }
}

void IceSApplication::setGraphics(IceGraphics* graphics)
{
    sGraphics = graphics;
}

IceSApplication::IceGraphics* IceSApplication::graphics()
{
    return sGraphics;
}

void IceSApplication::setWidgets(IceWidgets* widgets)
{
    sWidgets = widgets;
}

IceSApplication::IceWidgets* IceSApplication::widgets()
{
    return sWidgets;
}

float IceSApplication::timeStep() const
{
    return IceFrameClock::get().getTimeStep();
}

void IceSApplication::initFrame()
{
    IceDTI::root().sortChildrenByName();
    if (sGraphics != nullptr)
    {
        sGraphics->resetRecordBuffer();
        sGraphics->recordInit();
        sGraphics->recordBeginScene();
    }
    if (sWidgets != nullptr)
    {
        sWidgets->init();
    }
    // Runs inside the first recorded scene, after the widgets' init, so the game starts with
    // widgets ready.
    IceGameHooks::get().initialize();
    if (sGraphics != nullptr)
    {
        sGraphics->recordEndScene();
        sGraphics->recordFlip();
        sGraphics->handOffAndExecute();
    }
}

void IceSApplication::stepFrame()
{
    if (sGraphics != nullptr)
    {
        sGraphics->resetRecordBuffer();
        sGraphics->recordBeginScene();
    }
    update();
    if (sWidgets != nullptr)
    {
        sWidgets->draw();
    }
    if (sGraphics != nullptr)
    {
        sGraphics->recordEndScene();
        sGraphics->recordFlip();
        sGraphics->handOffAndExecute();
        // With bit 0 set, the next frame starts recording only after the executor has consumed
        // this one.
        if ((iceStartupSettings().syncPresentation & 1) != 0)
        {
            sGraphics->waitConsumed();
        }
    }
}

void IceSApplication::update()
{
    IceFrameClock& clock = IceFrameClock::get();
    clock.beginUpdate();
    if (IceSInputEng* input = IceSInputEng::instance())
    {
        input->update();
    }
    // Asynchronous resource loaders live in this tree, so each is polled here once per frame.
    IceTaskNode::updateTree(mRootTask.get());
    if (sWidgets != nullptr)
    {
        sWidgets->update();
    }
    if (IceSSoundEng* sound = IceSSoundEng::instance())
    {
        sound->update(clock.getTimeStep());
    }

    const IceGameHooks& game = IceGameHooks::get();
    // An index of -1 means no music is tracked, and the hook is then not asked. With index 3 and
    // the music stopped, bgmChecked is true and bgmPlaying false, so the index is reset to -1
    // after the frame counter has ended its update.
    const bool bgmChecked = game.bgmIndex() != -1;
    const bool bgmPlaying = bgmChecked && game.isBgmPlaying();
    clock.endUpdate();
    if (bgmChecked && !bgmPlaying)
    {
        game.setBgmIndex(-1);
    }
}
