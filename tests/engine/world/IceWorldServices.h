#pragma once

#include "engine/world/IceSHitEng.h"
#include "engine/world/IceSScrollEng.h"
#include "engine/world/IceSSetEng.h"
#include "engine/world/IceSceneContext.h"

/// The four world services for the length of a test, made and destroyed in start-up and shutdown order.
class IceWorldServices
{
public:
    IceWorldServices()
    {
        IceSHitEng::create();
        IceSScrollEng::create();
        IceSSetEng::create();
        IceSSceneContext::create();
    }
    ~IceWorldServices()
    {
        IceSSceneContext::destroy();
        IceSSetEng::destroy();
        IceSScrollEng::destroy();
        IceSHitEng::destroy();
    }
    IceWorldServices(const IceWorldServices&) = delete;
    IceWorldServices& operator=(const IceWorldServices&) = delete;

    IceSSceneContext& scenes() { return *IceSSceneContext::instance(); }
    IceSHitEng& hit() { return *IceSHitEng::instance(); }
    IceSScrollEng& scroll() { return *IceSScrollEng::instance(); }
    IceSSetEng& set() { return *IceSSetEng::instance(); }
};
