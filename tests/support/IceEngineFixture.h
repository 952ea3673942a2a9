#pragma once

#include "tests/support/FakeHostClock.h"

#include <gtest/gtest.h>

#include <cstdint>

class FakeHostInput;
class FakeHostWindow;
class IceGraBackEndNull;
class IceSApplication;

/// The engine started headless, as every engine test that runs frames needs it: the null back end, the
/// widget engine, a fake clock in place of the steady one, a fake input host and no game unless the test
/// installs one. Frames are stepped directly, never paced. The engine is stopped, and every row and hook put
/// back, at the end.
class IceEngineFixture : public ::testing::Test
{
protected:
    /// Frames a test may step at most, so a test waiting for something that never comes fails instead of
    /// running on.
    static constexpr int32_t kFrameLimit = 100000;

    void SetUp() override { startEngine(); }
    void TearDown() override { stopEngine(); }

    /// Picks the stand-ins and starts every service; nothing when already started.
    void startEngine();
    /// Only picks the stand-ins, for a test that starts the engine its own way (programMain).
    void pickStandIns();
    /// After pickStandIns: start-up also makes the frame window, on a fake host (windowHost) with no settings
    /// file.
    void pickFakeWindow();
    /// Shuts every service down; the engine can be started again.
    void stopEngine();
    /// Before start-up: whether the null back end keeps every command's trace entry (the default) or only
    /// counts them. A test that runs thousands of frames and reads no trace turns it off: the trace grows by
    /// every command of every frame.
    void traceGraphics(bool on) { mTraceGraphics = on; }

    /// The first frame; runFrames runs it when it has not run.
    void initFrame();
    /// `count` ordinary frames, after the first frame when that has not run.
    void runFrames(int32_t count);
    /// Frames until `done` answers true, at most `limit`; false when the limit was reached first.
    template <class F> [[nodiscard]] bool runFramesUntil(F&& done, int32_t limit = kFrameLimit)
    {
        for (int32_t i = 0; i < limit; ++i)
        {
            if (done())
            {
                return true;
            }
            runFrames(1);
        }
        return done();
    }

    static IceSApplication& app();
    IceGraBackEndNull& nullBackEnd() const { return *mBackEnd; }
    FakeHostInput& input() const { return *mInput; }
    /// The frame window's host once start-up made it (pickFakeWindow).
    FakeHostWindow* windowHost() const { return mWindowHost; }
    FakeHostClock& clock() { return mClock; }
    int32_t framesStepped() const { return mFramesStepped; }

private:
    FakeHostClock mClock;
    // Owned by the graphics and input engines; valid while the engine runs.
    IceGraBackEndNull* mBackEnd = nullptr;
    FakeHostInput* mInput = nullptr;
    FakeHostWindow* mWindowHost = nullptr;
    bool mStarted = false;
    bool mTraceGraphics = true;
    bool mFirstFrameDone = false;
    int32_t mFramesStepped = 0;
};
