#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceTask.h"

/// The application service: the root of the application's own task tree (resource loaders, the close
/// confirmation) and one frame of the engine: record the frame's commands while input, tasks, widgets and
/// sound update, then hand the commands over and execute them. It drives the process's one IceFrameClock
/// (frame counter, in-update flag, time step). Main thread only.
class IceSApplication : public IceTSingleton<IceSApplication>
{
public:
    /// What a frame asks of the graphics engine. The graphics layer sits above this one and supplies it at
    /// start-up (setGraphics); a frame without it records and executes nothing.
    class IceGraphics
    {
    public:
        virtual ~IceGraphics() = default;

        /// Starts a new empty recording buffer.
        virtual void resetRecordBuffer() = 0;
        /// Each records one command.
        virtual void recordInit() = 0;
        virtual void recordBeginScene() = 0;
        virtual void recordEndScene() = 0;
        virtual void recordFlip() = 0;
        /// Hands the recording buffer to the executor and executes it on this thread.
        virtual void handOffAndExecute() = 0;
        /// Waits until the executor has consumed the last buffer handed over.
        virtual void waitConsumed() = 0;
    };

    /// What a frame asks of the widget engine, which draws through the graphics layer and so sits above
    /// this one; that layer supplies it at start-up (setWidgets). A frame without it runs no widgets.
    class IceWidgets
    {
    public:
        virtual ~IceWidgets() = default;

        /// Once, in the first frame, after the begin-scene command and before the game starts.
        virtual void init() = 0;
        /// Every update, after the application's own tree and before sound: input routing, the widget
        /// trees (and with the main view the game), layout.
        virtual void update() = 0;
        /// Every ordinary frame after the update: records the whole picture from the root view.
        virtual void draw() = 0;
    };

    IceSApplication();
    /// Releases the root task; its tree goes with the last reference.
    ~IceSApplication() override;
    IceSApplication(const IceSApplication&) = delete;
    IceSApplication& operator=(const IceSApplication&) = delete;

    /// The first frame, once, before the loop: device creation and the game's start-up; no update runs.
    void initFrame();
    /// One ordinary frame.
    void stepFrame();
    /// The update half of stepFrame: input, the task trees, widgets, sound, then the frame counter.
    void update();

    /// Borrowed and process-wide; null for none. Set by the graphics layer's start-up.
    static void setGraphics(IceGraphics* graphics);
    static IceGraphics* graphics();
    /// Borrowed and process-wide; null for none. Set by the widget engine's start-up.
    static void setWidgets(IceWidgets* widgets);
    static IceWidgets* widgets();

    IceTask* rootTask() const { return mRootTask.get(); }
    /// The frame period in sixtieths of a second, and every time-scaled consumer's advance per frame.
    float timeStep() const;

private:
    IceTask::SPtr mRootTask;
};
