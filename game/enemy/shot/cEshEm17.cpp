/*
 * A segment of a ground shock wave that carries itself along by spawning copies. The constructor
 * loads the kind parameters, builds the sequence from mParam.spriteFile, and keeps the segment
 * still and unfreezable. main plays a sound chosen by hitParamId and starts createNextShock and
 * shake. It then waits either kShortLife or the motion's end, plus kEndWait, and runs disappear.
 * createNextShock places one copy a step further along if the reach allows and the floor is clear
 * there, so the chain stops at a gap, a wall or the reach limit.
 */
#include "game/enemy/shot/cEshEm17.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/world/IceScroll.h"
#include "game/actor/cCellMove.h"
#include "game/enemy/cEmKit.h"
#include "game/framework/TitleUtil.h"

namespace
{
constexpr uint32_t kShellMotion = IceNameHash("shell");
constexpr uint32_t kShellEndMotion = IceNameHash("shell_end");
/// How far above the feet the wall test looks for a step up.
constexpr float kStepHeight = 16.0f;

// Without a scroll nothing counts as solid, so isFloorClear fails for want of ground.
bool isSolidChip(const IceScroll* scroll, float x, float y)
{
    return scroll != nullptr &&
           cCellMove::shapeOf(scroll->getChipAttr(IceVector3(x, y, 0.0f))) == cCellMove::kShapeSolid;
}
} // namespace

cEshEm17* cEshEm17::create(const cCreateParam& param)
{
    auto* wave = new cEshEm17(param);
    return attachToShotLayer(wave) ? wave : nullptr;
}

cEshEm17::cEshEm17(const cCreateParam& param)
    : cEshWork(0, param.spawnParam, 1), mLabel("main"), mParam(param)
{
    loadParams(kTypeIndex, static_cast<int32_t>(kKindEnemyShot));
    setParamId(mParam.hitParamId);
    mSeq = createObjSeq(mParam.spriteFile.c_str());
    bindObjSeqHits(*mSeq);
    mSeq->setLayer(kDrawLayer);
    (void)playShotSeq(mSeq, mLabel, kShellMotion);
    setMoveBody(kMoveBody);
    setViewRect(&kViewRect);
    setFreezable(false);
    setVelocity(IceVector3());
    setHitEffectKind(kEffectSpark);
    placeFacing(mParam.position, mParam.direction == 1 ? 1 : 0);
    startChkDieScreenOut();
}

// Ids 101 and 110 share one sound; any unlisted id returns 0, which main takes as no sound.
uint32_t cEshEm17::soundFor(int32_t hitParamId)
{
    switch (hitParamId)
    {
        case 101:
        case 110:
            return 0x8FBD7D6Bu;
        case 103:
            return 0xFCA6E398u;
        case 106:
            return 0xFD581D11u;
        case 108:
            return 0x4363161Fu;
        default:
            return 0;
    }
}

bool cEshEm17::isFloorClear(const IceVector3& point, int32_t direction)
{
    const IceScroll* scroll = cCellMove::currentScroll();
    const float s = direction == 1 ? 1.0f : -1.0f;
    // The front edge lies half the body width ahead in the travel direction, with the same sign
    // convention as createNextShock.
    const float front = point.x - s * kMoveBody.width * 0.5f;
    const float sub = TitleUtil::kSubPixel;
    // There must be solid ground one subpixel below the point.
    if (!isSolidChip(scroll, point.x, point.y - sub))
    {
        return false;
    }
    // Both the centre and the front edge must be free one subpixel above the feet and again a step
    // height higher.
    for (const float x : {point.x, front})
    {
        if (isSolidChip(scroll, x, point.y + sub) || isSolidChip(scroll, x, point.y + kStepHeight + sub))
        {
            return false;
        }
    }
    return true;
}

bool cEshEm17::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // soundFor is evaluated once, in the if's initializer.
    if (const uint32_t sound = soundFor(mParam.hitParamId); sound != 0)
    {
        cEmKit::playSound(*this, {sound, kSoundFlags});
    }
    launchCoroutine(&cEshEm17::createNextShock, new IceCoArgs, kGroupActionHelpers);
    launchCoroutine(&cEshEm17::shake, new IceCoArgs, kGroupPostProc);
    if (mParam.shortLife != 0)
    {
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kShortLife));
    }
    else
    {
        ICE_CO_CALL(&cEshWork::motionEndWait, new IceCoArgsmotionEndWait(mSeq));
    }
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kEndWait));
    // Killing the helpers group also cancels a createNextShock still in its wait, so no next
    // segment spawns after this point.
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cEshEm17::disappear, new IceCoArgs, kGroupAction);
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshEm17::createNextShock(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(mParam.fast != 0 ? kFastNextWait : kNextWait));
    {
        const float step = mParam.fast != 0 ? kFastNextStep : kNextStep;
        // Direction 1 gives s = 1, so the next segment sits at a smaller x; direction 0 places it
        // at a larger x.
        const float s = mParam.direction == 1 ? 1.0f : -1.0f;
        cCreateParam next = mParam;
        const IceVector3 here = getPos();
        next.position = IceVector3(here.x - s * step, here.y, here.z);
        // travelled accumulates along the chain. For example, with reach 64 and step 16, segments
        // are made at travelled 16, 32, 48 and 64; at 80 the chain stops. A reach of 0 means no
        // limit.
        next.travelled += step;
        if ((next.reach == 0.0f || next.reach >= next.travelled) &&
            isFloorClear(next.position, next.direction))
        {
            (void)create(next);
        }
    }
    ICE_CO_FINISH();
}

bool cEshEm17::shake(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The camera is shaken again each frame while the flag is set, until this segment's end is
    // requested.
    while (mParam.shake != 0 && !isEndRequested())
    {
        shakeCameraVertical(kShakeAmplitude, kShakeFrames);
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshEm17::disappear(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Without the endMotion flag the segment is hidden and ends in the same frame.
    if (mParam.endMotion != 0)
    {
        (void)playShotSeq(mSeq, mLabel, kShellEndMotion);
        ICE_CO_CALL(&cEshWork::motionEndWait, new IceCoArgsmotionEndWait(mSeq));
    }
    setVisible(false);
    requestEnd();
    ICE_CO_FINISH();
}
