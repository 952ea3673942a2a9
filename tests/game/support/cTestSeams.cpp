/*
 * Each hook hands its argument unchanged to the private setter on the game class it names, and the
 * train's off-screen time goes straight to the given train.
 */
#include "tests/game/support/cTestSeams.h"

#include "game/framework/sApplication.h"
#include "game/gimmick/cGmk31.h"

void cTestSeams::setCommonResourceQuery(cSceneLogo::cCommonResourceQuery query)
{
    cSceneLogo::setCommonResourceQuery(query);
}

void cTestSeams::setStageEventFactory(cEventBase::cStageEventFactory factory)
{
    cEventBase::setStageEventFactory(factory);
}

void cTestSeams::setLoadObserver(cEventBase::cLoadObserver observer)
{
    cEventBase::setLoadObserver(observer);
}

void cTestSeams::createUnderView(float x, float y, float width, float height)
{
    // With no application there is nothing to give the view to, so the call does nothing.
    if (sApplication* app = sApplication::instance())
    {
        app->createUnderView(x, y, width, height);
    }
}

void cTestSeams::setShakeObserver(cTaskCamera::cShakeObserver observer)
{
    cTaskCamera::setShakeObserver(observer);
}

void cTestSeams::setOffScreenTime(cGmk31& train, float frames)
{
    train.setOffScreenTime(frames);
}
