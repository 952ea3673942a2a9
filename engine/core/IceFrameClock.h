#pragma once

#include <cstdint>

/// The engine-wide frame state that per-frame caches are stamped with. There is one clock per process; the
/// application frame drives it (begin and end of every update), everything else only reads it. Tests set it
/// directly.
class IceFrameClock
{
public:
    /// The global time step at normal speed: one step per frame.
    static constexpr float kDefaultTimeStep = 1.0f;

    static IceFrameClock& get() { return sClock; }

    /// Counts completed updates; wraps at 2^32. It reads 0 during the first frame's update.
    uint32_t getFrameCounter() const { return mFrameCounter; }
    void setFrameCounter(uint32_t frame) { mFrameCounter = frame; }

    /// Set while the frame's update runs.
    bool isInUpdate() const { return mInUpdate; }
    void setInUpdate(bool inUpdate) { mInUpdate = inUpdate; }

    /// The application's time step, scaled into every work's per-frame time step.
    float getTimeStep() const { return mTimeStep; }
    void setTimeStep(float step) { mTimeStep = step; }

    void beginUpdate() { mInUpdate = true; }
    /// Ends the update and moves the caches on to the next frame.
    void endUpdate();

    /// Back to the state before the first frame.
    void reset();

private:
    static IceFrameClock sClock;

    uint32_t mFrameCounter = 0;
    float mTimeStep = kDefaultTimeStep;
    bool mInUpdate = false;
};
