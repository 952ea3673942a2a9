#pragma once

// The tests' hands on the game's seams: what a test puts in place of the application's answer on the common
// resources, of the stage events, the observer of a stage's loads, and the second view this platform never
// has. The game's classes keep the hooks private and name this kit their friend, so no production caller
// reaches them.

#include "game/event/cEventBase.h"
#include "game/scene/cSceneLogo.h"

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
};
