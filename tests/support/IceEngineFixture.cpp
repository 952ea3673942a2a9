/*
 * Starts and stops the headless engine for tests: pickStandIns resets the service table and
 * installs factories that record the null back end, the fake input and, with pickFakeWindow, the
 * fake window as the engine creates them, then start-up runs. Frames are stepped by hand under a
 * counted cap, and stopEngine undoes every global the start set.
 */
#include "tests/support/IceEngineFixture.h"

#include "engine/platform/IceGameHooks.h"
#include "engine/platform/IceProgramMain.h"
#include "engine/platform/IceSApplication.h"
#include "engine/platform/IceSFrameWindow.h"
#include "engine/platform/IceSInputEng.h"
#include "engine/render/IceGraFrameLink.h"
#include "engine/render/IceSWndEng.h"
#include "engine/render/backend/null/IceGraBackEndNull.h"
#include "tests/support/FakeHostInput.h"
#include "tests/support/FakeHostWindow.h"

#include <memory>
#include <string>

void IceEngineFixture::startEngine()
{
    if (mStarted)
    {
        return;
    }
    pickStandIns();
    engineStartup();
}

void IceEngineFixture::pickStandIns()
{
    engineServiceTableReset();
    IceGraFrameLink::install(
        [this]
        {
            // Made only when the graphics engine asks for it, so mTraceGraphics is read then, not
            // here; the engine owns the object and mBackEnd only borrows it.
            auto backEnd = std::make_unique<IceGraBackEndNull>();
            backEnd->setTracing(mTraceGraphics);
            mBackEnd = backEnd.get();
            return backEnd;
        });
    IceSWndEng::install();
    engineServiceRow(IceEngineService::InputEng).create = [this]
    {
        auto host = std::make_unique<FakeHostInput>();
        mInput = host.get();
        IceSInputEng::create(std::move(host));
    };
    IceHostSetClock(&mClock);
    iceInitStartupSettings();
    mStarted = true;
    mFirstFrameDone = false;
    mFramesStepped = 0;
}

void IceEngineFixture::pickFakeWindow()
{
    engineServiceRow(IceEngineService::FrameWindow).create = [this]
    {
        auto host = std::make_unique<FakeHostWindow>();
        mWindowHost = host.get();
        IceSFrameWindow::create(std::move(host), std::string());
    };
}

void IceEngineFixture::stopEngine()
{
    if (!mStarted)
    {
        return;
    }
    engineShutdown();
    mBackEnd = nullptr;
    mInput = nullptr;
    mWindowHost = nullptr;
    mStarted = false;
    // The fake clock is taken away only after shutdown, so services still read it while they stop.
    IceHostSetClock(nullptr);
    IceGameHooks::clear();
    // Resetting the rows and the application's graphics and widgets lets the next startEngine
    // begin from nothing.
    engineServiceTableReset();
    IceSApplication::setGraphics(nullptr);
    IceSApplication::setWidgets(nullptr);
}

void IceEngineFixture::initFrame()
{
    ASSERT_TRUE(mStarted);
    app().initFrame();
    mFirstFrameDone = true;
}

void IceEngineFixture::runFrames(int32_t count)
{
    if (!mFirstFrameDone)
    {
        initFrame();
    }
    // The cap counts ordinary frames only, not the first frame: with 99990 already stepped, asking
    // for 20 fails here and steps none.
    ASSERT_LE(mFramesStepped + count, kFrameLimit) << "frame limit reached";
    for (int32_t i = 0; i < count; ++i)
    {
        app().stepFrame();
        ++mFramesStepped;
    }
}

IceSApplication& IceEngineFixture::app()
{
    return *IceSApplication::instance();
}
