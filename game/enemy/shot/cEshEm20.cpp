/*
 * Drives enemy 20's detached head and the shock wave it makes. main plays the throw sound and
 * starts one action coroutine for the mode (trhow, swing or shockwave) in kGroupAction, plus
 * postProc in the post-process group. postProc moves the head against the map each frame and ends
 * it once the owner is gone or ending. trhow, swing and freeze all finish by setting kStateDone
 * and starting back. back waits for the owner's kStateReturn bit and then flies the head to the
 * owner's return point. The owner is held only by a weak link, so each getter has a result for a
 * missing owner.
 */
#include "game/enemy/shot/cEshEm20.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEm20.h"
#include "game/enemy/cEmKit.h"
#include "game/framework/cMissingData.h"
#include "game/framework/cStageEvent.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace
{
// Used as a channel duration so that gravity never expires.
constexpr float kEshEm20Endless = std::numeric_limits<float>::max();
// Caps a swing: once the arc has turned 2π in all, the head strikes where it is.
constexpr float kEshEm20FullTurn = 2.0f * std::numbers::pi_v<float>;
// The head's centre is 10 px up from its position; the same offset makes the fallback pivot and
// swing end.
const IceVector3 kEshEm20CentreOffset(0.0f, 10.0f, 0.0f);

void eshEm20Shake(float amplitude, float frames)
{
    // A running stage event takes the shake; only without one is the camera shaken vertically.
    if (cStageEvent* event = cWork::getStageEvent())
    {
        event->cameraShake(amplitude, frames);
    }
    else
    {
        cWork::shakeCameraVertical(amplitude, frames);
    }
}
} // namespace

cEshEm20* cEshEm20::create(cEm20a* owner, const cCreateParam& param)
{
    auto* head = new cEshEm20(owner, param);
    // Null when the head cannot be attached.
    return attachToShotLayer(head) ? head : nullptr;
}

cEshEm20::cEshEm20(cEm20a* owner, const cCreateParam& param)
    : cEshWork(0, param.spawnParam, 1), mOwner(owner), mMode(param.mode), mDistance(param.distance),
      mTime(param.time), mReturnTime(param.returnTime), mParam(param)
{
    loadLook();
    setMoveBody(kMoveBody);
    setViewRect(&kViewRect);
    setCenterOffset(kEshEm20CentreOffset);
    placeFacing(param.position, param.direction == 1 ? 1 : 0);
    // A hit never uses the head up: it lies on the body's chain until the body pulls it back.
    clearHitFlags(kHitLowersVital);
    // A hit leaves the head in place: it only leaves through back, the end of its shock wave, or
    // its owner's end.
    setVanishOnHit(0);
    // The usual freeze is turned off; the head is frozen only through reqFreeze.
    setFreezable(false);
    setSpeedLimitY(kSpeedLimitY);
    // Thrown and swung heads draw 7 px up (10 - 3); the shock wave's sprite stays at the head's
    // position.
    if (mMode != kModeShockwave)
    {
        mSprite.setPos(IceVector3(0.0f, 10.0f - 3.0f, 0.0f));
    }
}

cEshEm20::~cEshEm20() = default;

void cEshEm20::loadLook()
{
    cEm20a* owner = mOwner.get();
    // Without an owner the head draws with cEm20a::kPreload.
    const char* sprites = owner != nullptr ? owner->getSpriteFile() : cEm20a::kPreload;
    if (!cEmKit::setLook(*this, mSprite, {mParam.typeIndex, mParam.hitParamId, sprites, kDrawLayer}))
    {
        // A failed look is logged once per sprite set, and the head keeps running unseen.
        cMissingData::logOnce(sprites, "cEshEm20: the head's sprite set is not loaded; it shows nothing.");
    }
}

uint32_t cEshEm20::getOwnerMotion(int32_t index) const
{
    const cEm20a* owner = mOwner.get();
    // Returns 0 without an owner, and playOwnerMotion then leaves the current motion playing.
    return owner != nullptr ? owner->getMotionHash(index) : 0u;
}

void cEshEm20::playOwnerMotion(int32_t index)
{
    if (const uint32_t hash = getOwnerMotion(index); hash != 0)
    {
        (void)mSprite.play(hash, true);
    }
}

IceVector3 cEshEm20::getMoveDir()
{
    // A head on the ground reports straight down, whatever its last move was.
    if (isOnGroundFlag() != 0)
    {
        return IceVector3(0.0f, -1.0f, 0.0f);
    }
    const IceVector3 d = getPos() - getPrevPos();
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Below float epsilon the move counts as none, which avoids dividing by a zero length.
    if (length < 1.1920929e-7f)
    {
        return IceVector3();
    }
    return IceVector3(d.x / length, d.y / length, d.z / length);
}

void cEshEm20::reqFreeze()
{
    // Both action groups are killed so that trhow, swing or back cannot go on moving the head
    // beside freeze.
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cEshEm20::freeze, new IceCoArgs, kGroupAction);
}

bool cEshEm20::getReturnPos(IceVector3& out)
{
    cEm20a* owner = mOwner.get();
    if (owner == nullptr)
    {
        // False leaves `out` untouched; back then ends the head.
        return false;
    }
    out = owner->getHeadReturnPos();
    return true;
}

bool cEshEm20::getSwingEndPos(IceVector3& out)
{
    cEm20a* owner = mOwner.get();
    if (owner == nullptr)
    {
        // Without an owner the end point is kSwingReach along x at -facingSign() from the head's
        // centre; `out` is still filled, so a swing can go on.
        out = getPos() + kEshEm20CentreOffset + IceVector3(-facingSign() * cEm20a::kSwingReach, 0.0f, 0.0f);
        return false;
    }
    out = owner->getSwingEndPos();
    return true;
}

bool cEshEm20::getSwingPivot(IceVector3& out)
{
    cEm20a* owner = mOwner.get();
    if (owner == nullptr)
    {
        // Without an owner the pivot is the head's own centre, 10 px above it, so a swing starts
        // with a radius of 10.
        out = getPos() + kEshEm20CentreOffset;
        return false;
    }
    out = owner->getPos();
    return true;
}

void cEshEm20::makeFreezeInfo(FreezeParams& record)
{
    // The frozen block is built from the owner's two frozen-head motions, which are 0 without an
    // owner.
    cActWork::FreezeBlock block = cEmKit::makeFreezeBlock(mSprite, getOwnerMotion(cEm20a::kMotionFrozenHead0),
                                                          getOwnerMotion(cEm20a::kMotionFrozenHead1), {});
    captureFreezeState(record, block);
}

void cEshEm20::impactSound()
{
    IceSSoundEng::IcePlayer::SPtr ignored;
    playSound(ignored, kSoundImpact, kSoundFlags, 0.0f, static_cast<int32_t>(kGroupAction));
}

void cEshEm20::launchBack()
{
    startState(&cEshEm20::back);
}

bool cEshEm20::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        // The head is heard wherever it is: the plain work's sound, not the on-screen enemy's.
        IceSSoundEng::IcePlayer::SPtr ignored;
        playSound(ignored, kSoundThrow, kSoundFlags, 0.0f, static_cast<int32_t>(kGroupAction));
    }
    // Any action left from before is cleared, so each head runs one action coroutine.
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    // A mode other than the three starts no action: only postProc runs.
    if (mMode == kModeThrow)
    {
        launchCoroutine(&cEshEm20::trhow, new IceCoArgs, kGroupAction);
    }
    else if (mMode == kModeSwing)
    {
        launchCoroutine(&cEshEm20::swing, new IceCoArgs, kGroupAction);
    }
    else if (mMode == kModeShockwave)
    {
        launchCoroutine(&cEshEm20::shockwave, new IceCoArgs, kGroupAction);
    }
    launchCoroutine(&cEshEm20::postProc, new IceCoArgs, kGroupTablePostProc);
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshEm20::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // Ending here keeps an ownerless head from waiting for a return bit that cannot come.
        if (mOwner.get() == nullptr || mOwner.get()->isEndRequested())
        {
            requestEnd();
        }
        // The previous position is taken just before the move, which is what getMoveDir measures.
        setPrevPos(getPos());
        cEmKit::moveFree(*this, kMoveBody);
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshEm20::trhow(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float counter = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    playOwnerMotion(cEm20a::kMotionHeadThrow);
    mSprite.setVisible(true);
    getMotion().stopMove();
    {
        // The x channel starts at 2c/t and slows to 0 after t frames, covering c: distance 64 and
        // time 16 give 8 px per frame, changing by -0.5 each frame. A time of 0 or less gives a
        // still channel.
        const float c = -facingSign() * mDistance;
        const float t = mTime;
        setMotionChannel(IceObjMotion::kPosX, t > 0.0f ? 2.0f * c / t : 0.0f, t > 0.0f ? -2.0f * c / (t * t) : 0.0f,
                         t);
    }
    // The throw ends when its time is used up or when the head lands or meets a wall.
    while (!isStopped() && lo->counter < mTime)
    {
        lo->counter += getTimeStep();
        ICE_CO_YIELD();
    }
    playOwnerMotion(cEm20a::kMotionHead);
    getMotion().stopMove();
    // After the throw the head hangs for 8 frames, then falls under kGravity.
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(8.0f));
    setMotionChannel(IceObjMotion::kPosY, 0.0f, kGravity, kEshEm20Endless);
    // One frame of falling passes before the stop check.
    ICE_CO_YIELD();
    while (!isStopped())
    {
        ICE_CO_YIELD();
    }
    getMotion().stopMove();
    impactSound();
    shakeCameraVertical(1.0f, 8.0f);
    // kStateDone tells the owner the head lies still; back then waits for the owner's return bit.
    setStateBits(kStateDone);
    launchBack();
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEshEm20::swing(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    playOwnerMotion(cEm20a::kMotionHead);
    getMotion().stopMove();
    {
        // Both getters fill their point even without an owner, so their results are not needed
        // here.
        IceVector3 end;
        (void)getSwingEndPos(end);
        (void)getSwingPivot(mPivot);
        const IceVector3 h = getPos();
        const IceVector3 toHead = h - mPivot;
        const IceVector3 toEnd = end - mPivot;
        // Only x and y count: the arc is flat in the xy plane.
        mRadius = std::hypot(toHead.x, toHead.y);
        const float endRadius = std::hypot(toEnd.x, toEnd.y);
        // A time of 0 or less is taken as one step.
        const float steps = mTime > 0.0f ? mTime : 1.0f;
        // The radius changes by the same amount each step, so it reaches the end point's radius
        // after the last step.
        mRadiusStep = (endRadius - mRadius) / steps;
        mAngle = std::atan2(toHead.y, toHead.x);
        // Rounding can take the cosine past ±1, and a head on the pivot has no angle to turn through.
        mAngleStep = 0.0f;
        if (mRadius > 0.0f && endRadius > 0.0f)
        {
            const float cosine = std::clamp((toHead.x * toEnd.x + toHead.y * toEnd.y) / (endRadius * mRadius), -1.0f,
                                            1.0f);
            // Each step turns an equal share of the angle between head and end point, signed by
            // facing. For example, a quarter turn over 16 steps is π/2/16, about 0.098 rad per
            // step.
            mAngleStep = std::acos(cosine) / steps * facingSign();
        }
        mTurned = 0.0f;
        // The head is put exactly on the arc, and its previous position is set there too, so the
        // first step starts from the arc.
        mArcPoint = mPivot + IceVector3(std::cos(mAngle) * mRadius, std::sin(mAngle) * mRadius, 0.0f);
        setPos(mArcPoint);
        setPrevPos(mArcPoint);
        // With the ground flag cleared, a head that started on the ground still swings.
        setOnGroundFlag(0);
    }
    // Each step moves the head by the arc's change times the time step through the map, so ground
    // or a wall stop it, while mArcPoint follows the arc itself.
    ICE_CO_YIELD();
    // The arc goes on past its end point until the head meets ground or a wall; one that meets neither
    // within a full turn (or cannot turn at all) strikes where it is.
    while (!isStopped() && mAngleStep != 0.0f && mTurned < kEshEm20FullTurn)
    {
        {
            mAngle += mAngleStep;
            mRadius += mRadiusStep;
            mTurned += std::fabs(mAngleStep);
            const IceVector3 next =
                mPivot + IceVector3(std::cos(mAngle) * mRadius, std::sin(mAngle) * mRadius, 0.0f);
            const IceVector3 d = next - mArcPoint;
            const float step = getTimeStep();
            movePosWithParams(IceVector3(d.x * step, d.y * step, d.z * step), kMoveBody, false, false);
            mArcPoint = next;
        }
        ICE_CO_YIELD();
    }
    getMotion().stopMove();
    impactSound();
    // The impact shakes the camera 4 px for 8 frames, through the stage event when there is one.
    eshEm20Shake(4.0f, 8.0f);
    {
        // The wave keeps the head's type, hit row and spawn data and shares its owner, so it also
        // ends with the owner.
        cCreateParam wave;
        wave.typeIndex = mParam.typeIndex;
        wave.hitParamId = mParam.hitParamId;
        wave.spawnParam = mParam.spawnParam;
        const IceVector3 pos = getPos();
        wave.position = IceVector3(pos.x - facingSign() * kShockAhead, pos.y, pos.z);
        wave.direction = getDirection();
        // The wave stands kShockAhead along x at -facingSign() from the impact point and faces the
        // same way.
        wave.mode = kModeShockwave;
        (void)create(mOwner.get(), wave);
    }
    // The swung head rests for 4 frames before it reports that it is done.
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(4.0f));
    setStateBits(kStateDone);
    launchBack();
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEshEm20::shockwave(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        bool found = false;
        const IceVector3 pos = getPos();
        // The wave drops onto the ground under its box; if none is found, it stays where it was
        // made.
        const float ground = findGroundUnderBox(pos, kMoveBody, found);
        if (found)
        {
            setPos(IceVector3(pos.x, ground, pos.z));
            setPrevPos(getPos());
        }
    }
    playOwnerMotion(cEm20a::kMotionShockwave);
    for (;;)
    {
        {
            const IceObjSeq::IcePlayer* player = mSprite.getPlayer();
            // A missing player counts as ended, so the wave cannot outlive its motion.
            if (player == nullptr || player->isEnded())
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    requestEnd();
    ICE_CO_FINISH();
}

bool cEshEm20::back(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The owner sets kStateReturn; until then the head lies where it stopped.
    while ((mStateFlags & kStateReturn) == 0)
    {
        ICE_CO_YIELD();
    }
    {
        IceVector3 to;
        // With no owner, there is no return point, so the head ends at once.
        if (!getReturnPos(to))
        {
            requestEnd();
            ICE_CO_END();
        }
        // Each axis uses the throw's channel form: d.x = 32 and returnTime 16 give 4 px per frame,
        // changing by -0.25 each frame, and it arrives in 16 frames.
        const IceVector3 d = to - getCenter();
        const float t = mReturnTime;
        getMotion().stopMove();
        setMotionChannel(IceObjMotion::kPosX, t > 0.0f ? 2.0f * d.x / t : 0.0f, t > 0.0f ? -2.0f * d.x / (t * t) : 0.0f,
                         t);
        setMotionChannel(IceObjMotion::kPosY, t > 0.0f ? 2.0f * d.y / t : 0.0f, t > 0.0f ? -2.0f * d.y / (t * t) : 0.0f,
                         t);
    }
    // One frame passes so that the channels are running before the check.
    ICE_CO_YIELD();
    // Both channels last returnTime frames; the head ends once both have expired.
    while (hasMotionChannel(IceObjMotion::kPosX) || hasMotionChannel(IceObjMotion::kPosY))
    {
        ICE_CO_YIELD();
    }
    requestEnd();
    ICE_CO_FINISH();
}

bool cEshEm20::freeze(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    getMotion().stopMove();
    playOwnerMotion(cEm20a::kMotionFrozenHead0);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(4.0f));
    // After 4 frames in the frozen motion the head falls until it lands or meets a wall.
    setMotionChannel(IceObjMotion::kPosY, 0.0f, kGravity, kEshEm20Endless);
    ICE_CO_YIELD();
    while (!isStopped())
    {
        ICE_CO_YIELD();
    }
    getMotion().stopMove();
    // The head lies frozen as long as its owner does.
    for (;;)
    {
        {
            const cEm20a* owner = mOwner.get();
            if (owner == nullptr || !owner->isFrozen())
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    // After the owner thaws or is gone, the head counts as done and returns like a thrown one.
    setStateBits(kStateDone);
    launchBack();
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}
