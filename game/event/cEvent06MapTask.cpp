/*
 * Supplies the sixth stage's boss road. It runs the shared cEventMapTaskBoss road with an empty
 * gate and its own trigger, approach, appearance and clear steps. The approach switches enemy
 * removal on and records this in mRemoving. appeared switches removal off once the boss is out,
 * and main's cleanup switches it off when the road is cut off in between. Between those steps the
 * approach waits for the camera to settle, starts the music and walks the player into place before
 * the boss intro.
 */
#include "game/event/cEvent06MapTask.h"

#include "engine/core/IceCoroutine.h"
#include "game/event/cEventBase.h"

#include <cstdio>

namespace
{
using cFrames = cEventBase::IceCoArgsframes;

/// The approach's waits, frames.
constexpr float kAfterCameraSettled = 1.0f;
constexpr float kAfterWalk = 120.0f;
constexpr float kEvent06MapTaskAfterIntroStart = 90.0f;
constexpr float kEvent06MapTaskAfterAppearance = 30.0f;
/// The walk into place: facing left, to this far into the room.
constexpr int32_t kFacingLeft = 1;
} // namespace

// Approach music 37, fight music 18, a first walk of 320, the fight's scroll limit of 3578 and no
// hold at the defeat; every other field keeps cRoad's default.
const cEventMapTaskBoss::cRoad cEvent06MapTaskBoss::kRoad = []
{
    cRoad road;
    road.approachBgm = 37;
    road.fightBgm = 18;
    road.firstWalk = 320.0f;
    road.fightMaxX = kFightMaxX;
    road.holdAtDefeat = false;
    return road;
}();

cEvent06MapTaskBoss::cEvent06MapTaskBoss(IceScroll* scroll, cEventBase* event, uint8_t code)
    : cEventMapTaskBoss(scroll, event, code, kRoad)
{
}

bool cEvent06MapTaskBoss::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Going through road(), which forwards to the base main, lets the shared road drive this
    // class's overrides.
    ICE_CO_CALL(&cEvent06MapTaskBoss::road, new IceCoArgs);
    ICE_CO_END();
    ICE_CO_CLEANUP();
    // Cut off before the boss appeared: the enemies are not kept away for good.
    if (mRemoving)
    {
        setEnemyRemove(false);
        mRemoving = false;
    }
    ICE_CO_FINISH();
}

bool cEvent06MapTaskBoss::road(IceContext& ctx, IceContext::Stack& st)
{
    return cEventMapTaskBoss::main(ctx, st);
}

// Ends at once, so no boss-rush gate stops this road.
bool cEvent06MapTaskBoss::gate(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_FINISH();
}

bool cEvent06MapTaskBoss::trigger(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Yields while x is above 3553. A player at 3600 keeps waiting; one at 3553 or less ends the
    // trigger.
    while (playerX() > kTriggerX)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEvent06MapTaskBoss::approach(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t frames = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Removal is switched on before any wait, and mRemoving records it for the cleanup.
    setEnemyRemove(true);
    mRemoving = true;
    pausePlay();
    lockInput();
    // The camera settles on the room: its catching up is waited for, but a camera already settled (the
    // player came in slowly enough) is not waited on for ever.
    while (isRoadLive() && !getOwnerEvent()->isCameraCatchingUp() && lo->frames < kCatchUpStartFrames)
    {
        // The count belongs to this first wait only; at 30 frames without any catch-up the loop
        // gives up.
        ++lo->frames;
        ICE_CO_YIELD();
    }
    // The message appears only after the full 30 frames. A road that stops being live earlier
    // leaves without it.
    if (lo->frames >= kCatchUpStartFrames)
    {
        std::fprintf(stderr, "game: the boss road found the camera settled and goes on.\n");
    }
    // Then the catch-up itself is waited out, however long it takes. A camera that never started
    // passes at once.
    while (isRoadLive() && getOwnerEvent()->isCameraCatchingUp())
    {
        ICE_CO_YIELD();
    }
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kAfterCameraSettled));
    cEventBase::playBgm(getRoad().approachBgm);
    if (cEventBase* event = getOwnerEvent())
    {
        // Walks the player facing left (1) for the road's firstWalk of 320.
        event->startMovePlayer(kFacingLeft, getRoad().firstWalk);
    }
    // 120 frames for the walk, then the boss intro, then 90 frames more.
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kAfterWalk));
    if (cEventBase* event = getOwnerEvent())
    {
        event->setBossState(cEventBase::kBossIntro);
    }
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kEvent06MapTaskAfterIntroStart));
    ICE_CO_FINISH();
}

bool cEvent06MapTaskBoss::appeared(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // With the boss out, removal ends so the enemies come back, and the cleanup in main has
    // nothing left to undo.
    setEnemyRemove(false);
    mRemoving = false;
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kEvent06MapTaskAfterAppearance));
    ICE_CO_FINISH();
}

bool cEvent06MapTaskBoss::clearAndFellow(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // No walk-off and no wait on a boss state: clearNow runs at once.
    setWalkOffDue(false);
    ICE_CO_CALL(&cEvent06MapTaskBoss::clearNow, new IceCoArgs);
    ICE_CO_FINISH();
}
