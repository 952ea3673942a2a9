/*
 * The test enemy. The constructor loads its look and its body. main starts the stay state and
 * launches the per-frame movement, and after that stay and attack hand control to each other
 * through startState for the life of the enemy. The freeze and wince records are both built from
 * the same sequence. The file also defines the enemy's unit sheet, which declares its one type and
 * uses the actor base.
 */
#include "game/enemy/cEm00Test.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEmKit.h"
#include "game/framework/cMissingData.h"
#include "game/framework/cUnitSheet.h"

#include <cmath>

namespace
{
const IceVector3 kCentreOffset(0.0f, 8.0f, 0.0f);
} // namespace

cEm00Test::cEm00Test(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
                     uint32_t layerData)
    : cEmWork(flags, p1, p2, p3, layerData)
{
    // When setLook fails, the missing data is reported and the constructor carries on, so the
    // body, the platform shape and the direction are set either way.
    if (cEmKit::setLook(*this, mSeq, {kIndex, kDefaultHitParamId, kSpriteSet, kDrawPriority}))
    {
        (void)playMotionIndex(kStay);
    }
    else
    {
        // Without its sprites it neither draws nor attacks, but it still stands in the room as a body.
        cMissingData::report("cEm00Test", "sprite set", kSpriteSet, "the enemy is not drawn");
    }
    setMoveBody(kMoveBody);
    setCenterOffset(kCentreOffset);
    setViewRect(&kViewRect);
    setObjAdjust(kBodyShape, kBodyAttribute);
    setDirection(0);
    setPos(pos);
    setFlipOnTurn(true);
    IceObjMotion& motion = getMotion();
    // Forcing the x scale positive matches direction 0 (right), which was set above.
    motion.setValue(IceObjMotion::kScaleX, std::fabs(motion.getValue(IceObjMotion::kScaleX)));
    motion.apply();
}

cEm00Test::~cEm00Test()
{
    mSeq.release();
}

IceObjSeq::IcePlayer* cEm00Test::playMotionIndex(int32_t index)
{
    // kMotionCount (5) itself is rejected, so only the five named motions can play.
    if (index < 0 || index >= kMotionCount)
    {
        return nullptr;
    }
    return mSeq.play(kMotions[static_cast<size_t>(index)], true);
}

void cEm00Test::makeFreezeInfo(FreezeParams& record)
{
    captureFreezeState(record, cEmKit::makeFreezeBlock(mSeq, kMotions[kFrozen0], kMotions[kFrozen1], kBodyShape));
}

void cEm00Test::makeWinceInfo(FreezeParams& record)
{
    // A wince keeps the motion the sequence currently holds, rather than switching to the frozen
    // pair.
    FreezeBlock request;
    request.seq = mSeq.getObjSeq();
    request.label = mSeq.getLabel();
    captureFreezeState(record, request);
}

bool cEm00Test::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    startState(&cEm00Test::stay);
    launchCoroutine(&cEm00Test::postProc, new IceCoArgs, kGroupTablePostProc);
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm00Test::stay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    getMotion().stopMove();
    (void)playMotionIndex(kStay);
    // The rest runs in full before reach is checked, so a player who is already in reach still
    // waits kRestFrames (60).
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kRestFrames));
    while (!isPlayerInReach())
    {
        ICE_CO_YIELD();
    }
    // Entering attack here, and entering stay again at the end of attack, makes the two states
    // alternate.
    startState(&cEm00Test::attack);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm00Test::attack(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    getMotion().stopMove();
    (void)playMotionIndex(kStandby);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kStandbyFrames));
    // A sprite set without the attack keeps the standby running; the attack then counts as ended at once,
    // so the enemy goes back to its rest instead of waiting for ever.
    if (playMotionIndex(kAttack) != nullptr)
    {
        // Once the attack motion stops playing, the loop ends and the enemy returns to stay.
        while (mSeq.isPlaying())
        {
            ICE_CO_YIELD();
        }
    }
    startState(&cEm00Test::stay);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm00Test::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // The work's own post-process advances the animator once a frame; its move is handed out here.
        movePosWithParams(getMotion().getDelta(), getMoveBody(), isOnGroundFlag() != 0, true);
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kEm00Types[] = {cEm00Test::kType};
constexpr const cUnitSheet* kEm00Uses[] = {&cUnitSheets::kActorBase};
} // namespace

// The sheet lists the one type and uses only the actor base; the empty braces leave its other
// lists empty.
const cUnitSheet cUnitSheets::kEm00 = {"the test enemy", kEm00Types, {}, kEm00Uses, {}};
