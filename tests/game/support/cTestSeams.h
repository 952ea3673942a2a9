#pragma once

// The tests' hands on the game's seams: what a test puts in place of the application's answer on the common
// resources, of the stage events, the observers of a stage's loads and of the cameras' shakes, the second
// view this platform never has, and the rolling train's time away from the camera. The game's classes keep
// the hooks private and name this kit their friend, so no production caller reaches them.

#include "game/event/cEventBase.h"
#include "game/framework/cTaskCamera.h"
#include "game/scene/cSceneLogo.h"

class cGmk31;

class cTestSeams
{
public:
    /// The logo asks `query` instead of the application whether the common resources are in; null puts the
    /// application back.
    static void setCommonResourceQuery(cSceneLogo::cCommonResourceQuery query);
    /// Stage scenes make their events with `factory` instead of the stage classes; null takes it out.
    static void setStageEventFactory(cEventBase::cStageEventFactory factory);
    /// `observer` is told of every file a stage's set-up asks for; null stops it.
    static void setLoadObserver(cEventBase::cLoadObserver observer);
    /// Gives the application a second view, centred at (x, y) in the root view with that size, and its scene
    /// manager, as a machine with a second screen would have. Nothing when one exists.
    static void createUnderView(float x, float y, float width, float height);
    /// `observer` is told of every shake started on any camera; null stops it.
    static void setShakeObserver(cTaskCamera::cShakeObserver observer);
    /// Sets the frames the rolling train has spent away from the camera.
    static void setOffScreenTime(cGmk31& train, float frames);
};
