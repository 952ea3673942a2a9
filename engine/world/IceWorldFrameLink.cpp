#include "engine/world/IceWorldFrameLink.h"

#include "engine/platform/IceProgramMain.h"
#include "engine/world/IceSHitEng.h"
#include "engine/world/IceSScrollEng.h"
#include "engine/world/IceSSetEng.h"
#include "engine/world/IceSceneContext.h"

void IceWorldFrameLink::install()
{
    engineServiceRow(IceEngineService::HitEng) =
        iceSingletonRow<IceSHitEng>("IceSHitEng", [] { IceSHitEng::create(); });
    engineServiceRow(IceEngineService::ScrollEng) =
        iceSingletonRow<IceSScrollEng>("IceSScrollEng", [] { IceSScrollEng::create(); });
    engineServiceRow(IceEngineService::SetEng) =
        iceSingletonRow<IceSSetEng>("IceSSetEng", [] { IceSSetEng::create(); });
    engineServiceRow(IceEngineService::SceneContext) =
        iceSingletonRow<IceSSceneContext>("IceSSceneContext", [] { IceSSceneContext::create(); });
}
