#include "game/event/cEvent04MapTask.h"

#include "engine/core/IceCoroutine.h"
#include "game/event/cEventBase.h"
#include "game/player/cPlWork.h"

namespace
{
using cFrames = cEventBase::IceCoArgsframes;

/// The approach's waits, frames.
constexpr float kEvent04MapTaskBeforeIntro = 60.0f;
constexpr float kEvent04MapTaskAfterIntroStart = 90.0f;
/// Facings of the walks: the first turns toward the boss's side, the second back.
constexpr int32_t kEvent04MapTaskFaceRight = 0;
constexpr int32_t kFaceLeft = 1;
/// The body point of the trigger's height: the feet.
constexpr float kFeet = -1.0f;
} // namespace

const cEventMapTaskBoss::cRoad cEvent04MapTaskBoss::kRoad = []
{
    cRoad road;
    road.approachBgm = 34;
    road.fightBgm = 18;
    road.firstWalk = 112.0f;
    road.secondWalk = 112.0f;
    road.holdScreenAtFight = false;
    road.releaseClampAtDefeat = false;
    road.fellowRoad = false;
    return road;
}();

cEvent04MapTaskBoss::cEvent04MapTaskBoss(IceScroll* scroll, cEventBase* event, uint8_t code)
    : cEventMapTaskBoss(scroll, event, code, kRoad)
{
}

bool cEvent04MapTaskBoss::trigger(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while (cPlWork::getPlayerLink().get() == nullptr ||
           cPlWork::getPositionAt(cPlWork::getPlayerLink(), kFeet).y < kTriggerFeetY)
    {
        ICE_CO_YIELD();
    }
    // The line lies on the boss room's floor, so a drop crosses it at once; the approach's walks are
    // ground walks, and one started in the air would hold the player there for good.
    while (!cPlWork::isOnGround(cPlWork::getPlayerLink()))
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEvent04MapTaskBoss::approach(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    pausePlay();
    lockInput();
    cEventBase::playBgm(getRoad().approachBgm);
    if (cEventBase* event = getOwnerEvent())
    {
        event->startMovePlayer(kFaceLeft, getRoad().firstWalk);
    }
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kEvent04MapTaskBeforeIntro));
    if (cEventBase* event = getOwnerEvent())
    {
        event->setBossState(cEventBase::kBossIntro);
    }
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kEvent04MapTaskAfterIntroStart));
    if (cEventBase* event = getOwnerEvent())
    {
        event->startMovePlayer(kEvent04MapTaskFaceRight, getRoad().secondWalk);
    }
    ICE_CO_FINISH();
}
