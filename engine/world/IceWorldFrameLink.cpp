#include "engine/world/IceWorldFrameLink.h"

#include "engine/platform/IceProgramMain.h"
#include "engine/world/IceParticleRand.h"
#include "engine/world/IceSHitEng.h"
#include "engine/world/IceSScrollEng.h"
#include "engine/world/IceSSetEng.h"
#include "engine/world/IceSceneContext.h"

namespace
{
/// The set engine, and the particles' generator back at its standard seeds: a run's particles do not hang on
/// what ran before it in the process.
void createSetEng()
{
    IceSSetEng::create();
    IceParticleRand::restart();
}
} // namespace

void IceWorldFrameLink::install()
{
    engineServiceRow(IceEngineService::HitEng) =
        iceSingletonRow<IceSHitEng>("IceSHitEng", [] { IceSHitEng::create(); });
    engineServiceRow(IceEngineService::ScrollEng) =
        iceSingletonRow<IceSScrollEng>("IceSScrollEng", [] { IceSScrollEng::create(); });
    engineServiceRow(IceEngineService::SetEng) = iceSingletonRow<IceSSetEng>("IceSSetEng", &createSetEng);
    engineServiceRow(IceEngineService::SceneContext) =
        iceSingletonRow<IceSSceneContext>("IceSSceneContext", [] { IceSSceneContext::create(); });
}
