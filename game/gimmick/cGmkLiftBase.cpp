/*
 * Moves a lift platform by whole pixels while carrying the leftover fractions from frame to frame,
 * and runs its start-up. The constructor places the lift and starts postProc in kGroupLift. main
 * calls start and then hands over to syncCycleTime. start builds the sequence, the waiting motion,
 * the body and the view rectangle from the lift's rows.
 */
#include "game/gimmick/cGmkLiftBase.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEmKit.h"
#include "game/framework/cMissingData.h"

#include <cmath>
#include <cstdio>

namespace
{
/// The integer part of `v` toward zero, a value within the snap tolerance of the next whole pixel away
/// from zero counting as that pixel.
float wholeTowardZero(float v)
{
    // Adding the tolerance with the sign of v before truncating lets 0.99993 count as 1 and
    // −0.99993 as −1, while 0.5 still truncates to 0.
    return std::trunc(v + std::copysign(cGmkLiftBase::kSnapTolerance, v));
}

// Example, with 1.33331 per frame from remainder 0: frames one and two return 1 and leave 0.33331,
// then 0.66662. Frame three sums to 0.99993, carries 1, returns 2 and leaves about −0.00007.
float snapAxis(float move, float& remainder)
{
    const float whole = std::trunc(move);
    const float sum = (move - whole) + remainder;
    const float carried = wholeTowardZero(sum);
    remainder = sum - carried;
    return whole + carried;
}
} // namespace

cGmkLiftBase::cGmkLiftBase(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
                           uint32_t layerData)
    : cGmkWork(flags, p1, p2, p3, layerData), mMotionLabel("main"), mHome(pos)
{
    setPos(pos);
    launchCoroutine(&cGmkLiftBase::postProc, new IceCoArgs, kGroupLift);
}

// The weak link is empty once the sequence is gone. Otherwise the sequence is asked to remove
// itself along with the lift.
cGmkLiftBase::~cGmkLiftBase()
{
    if (IceObjSeq* seq = mSeq.get())
    {
        seq->requestRemove();
    }
}

bool cGmkLiftBase::start()
{
    const IceObjAdjust::Shape* shape = getAdjustShape(getFlags());
    const ViewRect* view = getViewRect(getFlags());
    if (shape == nullptr || view == nullptr)
    {
        std::fprintf(stderr, "game: lift of %s: flags %u name no lift; it ends at once.\n", getSpriteFile(),
                     getFlags());
        return false;
    }
    setTypeIndex(getTypeIndex());
    const char* set = getSpriteFile();
    // This check only decides whether to report; the sequence is still asked for below either way.
    if (!isResourceLoaded(set))
    {
        // Unseen and without hit boxes, the lift still bears its riders and runs its course.
        cMissingData::report("cGmkLiftBase", "sprite set", set, "the lift is not drawn");
    }
    if (IceObjSeq* seq = createObjSeq(set))
    {
        mSeq = seq;
        bindObjSeqHits(*seq);
        seq->setLayer(kDrawLayer);
    }
    // This runs after mSeq is set because playNamedMotion plays nothing without a sequence.
    setMotion(kMotionWait);
    setObjAdjust(*shape, kBodyAttribute);
    mViewRect = *view;
    // setViewRect is handed the address of the lift's own copy in mViewRect, not the row's.
    setViewRect(&mViewRect);
    return true;
}

void cGmkLiftBase::playMotion(const char* owner, const cMotionNames& names, int32_t motion)
{
    const bool moving = motion == kMotionMove;
    (void)playNamedMotion(owner, moving ? names.move : names.wait, moving ? names.moveHash : names.waitHash);
}

IceObjSeq::IcePlayer* cGmkLiftBase::playNamedMotion(const char* owner, const char* name, uint32_t hash)
{
    IceObjSeq* seq = mSeq.get();
    if (seq == nullptr)
    {
        return nullptr;
    }
    IceObjSeq::IcePlayer* player = seq->play(hash, mMotionLabel);
    // Motions are reported only when the set is loaded, so a set already reported missing in start
    // does not also report each motion.
    if (player == nullptr && isResourceLoaded(getSpriteFile()))
    {
        cMissingData::report(owner, "motion", name, "the lift keeps its look");
    }
    return player;
}

IceVector3 cGmkLiftBase::snapToPixels(const IceVector3& move, IceVector3& remainder)
{
    return {snapAxis(move.x, remainder.x), snapAxis(move.y, remainder.y), move.z};
}

void cGmkLiftBase::carryAlong(const IceVector3& move)
{
    // The velocity is set first, then the riders are carried by the same move.
    setVelocity(move);
    carryRiders(move);
}

bool cGmkLiftBase::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // A failed start ends the lift before any action state begins.
    if (!start())
    {
        requestEnd();
        ICE_CO_END();
    }
    startState(&cGmkLiftBase::syncCycleTime);
    ICE_CO_FINISH();
}

bool cGmkLiftBase::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        getMotion().update();
        cEmKit::moveFree(*this, getMoveBody());
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cGmkLiftBase::syncCycleTime(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_FINISH();
}
