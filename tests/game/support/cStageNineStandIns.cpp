#include "tests/game/support/cStageNineStandIns.h"

#include "engine/core/IceCoroutine.h"
#include "game/event/cEventBase.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/sApplication.h"

namespace
{
/// The layer the stand-ins go under: the enemies'.
constexpr int32_t kMemberStandInLayer = 6;
} // namespace

cScriptedMemberBoss* cScriptedMemberBoss::spawn(float x, float y)
{
    const sApplication* app = sApplication::instance();
    // Without a current scene there is nothing to attach to, so spawn returns null.
    if (app == nullptr || app->getCurrentScene() == nullptr)
    {
        return nullptr;
    }
    auto* boss = new cScriptedMemberBoss;
    // Row 3 of the local matrix holds the position.
    boss->getLocalMatrix().setRow(3, x, y, 0.0f, 1.0f);
    boss->attachToLayer(kMemberStandInLayer, nullptr, true);
    return boss;
}

bool cScriptedMemberBoss::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t frames = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while (getBossState() != cEventBase::kBossFight)
    {
        ICE_CO_YIELD();
    }
    for (lo->frames = 0; lo->frames < fightFrames; ++lo->frames)
    {
        ICE_CO_YIELD();
    }
    if (cStageEvent* event = getStageEvent())
    {
        event->setBossState(cEventBase::kBossDeathDemo);
    }
    defeated = true;
    ++defeats;
    requestEnd();
    ICE_CO_FINISH();
}
