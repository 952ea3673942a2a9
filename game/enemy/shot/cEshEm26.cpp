/*
 * Burns a fire patch where its maker left it. The constructor builds the sequence from the maker's
 * sprite set, binds that sequence's hit boxes as the patch's attack, and starts "fire". main
 * starts move, which waits out the patch's life and switches to disappear. disappear plays
 * "fire_end", waits for what is left of that motion, and then ends the patch. A screen-out check
 * also removes a patch that leaves the view.
 */
#include "game/enemy/shot/cEshEm26.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "game/enemy/cEmKit.h"

namespace
{
constexpr uint32_t kFireMotion = IceNameHash("fire");
constexpr uint32_t kFireEndMotion = IceNameHash("fire_end");
} // namespace

cEshEm26* cEshEm26::create(const cCreateParam& param)
{
    auto* patch = new cEshEm26(param);
    // Null when the patch cannot be attached.
    return attachToShotLayer(patch) ? patch : nullptr;
}

cEshEm26::cEshEm26(const cCreateParam& param)
    : cEshWork(param.flags, param.spawnParam, 1), mLabel("main"), mLife(param.life)
{
    setTypeIndex(kTypeIndex);
    mSeq = createObjSeq(param.spriteFile.c_str());
    // The sequence's hit boxes become the patch's attack, so it hurts on contact while either
    // motion plays.
    bindObjSeqHits(*mSeq);
    mSeq->setLayer(kDrawLayer);
    setViewRect(&kViewRect);
    setCenterOffset(IceVector3());
    placeFacing(param.position, param.direction == 1 ? 1 : 0);
    (void)playShotSeq(mSeq, mLabel, kFireMotion);
    // The hit row is fixed to kHitParamId whatever the maker passes.
    setParamId(kHitParamId);
    startChkDieScreenOut();
}

bool cEshEm26::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // No motion is ever started on a patch: it stays where it was made, with or without ground under it.
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cEshEm26::move, new IceCoArgs, kGroupAction);
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshEm26::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The patch burns for exactly mLife frames, as given by its maker.
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(mLife));
    // Helper tasks are killed before the state changes to going out.
    killTaskGroup(kGroupActionHelpers);
    startState(&cEshEm26::disappear);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEshEm26::disappear(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float rest = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    (void)playShotSeq(mSeq, mLabel, kFireEndMotion);
    // Only the frames still left in "fire_end" are waited, so the patch is removed as the motion
    // finishes.
    lo->rest = cEmKit::motionRest(mSeq);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(lo->rest));
    requestEnd();
    ICE_CO_FINISH();
}
