#include "tests/game/support/cTestSeams.h"

#include "game/framework/sApplication.h"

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
    if (sApplication* app = sApplication::instance())
    {
        app->createUnderView(x, y, width, height);
    }
}
