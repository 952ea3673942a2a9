/*
 * Runs enemy 29 as a chain of coroutine states that hand control on with ICE_ENTER_STATE: app
 * settles it on the ground and enters stay, stay waits for the player ahead, and move walks, turns
 * at blocks, drops into fall off a ledge or starts a leap. A leap is always startJump, then jump,
 * then endJump. endJump chains a hop into a second, long leap, then into a cooldown back in move.
 * mLongLeap, mBounced and mCooldown with mCooldownFrames carry the leap sequence across these
 * states. The unit sheet at the end registers the type, the landing sound and the base sheet it
 * builds on.
 */
#include "game/enemy/cEm29.h"

#include "engine/core/IceCoroutine.h"
#include "game/actor/cCellMove.h"
#include "game/enemy/cEmPlayerView.h"
#include "game/framework/cUnitSheet.h"

#include <cmath>
#include <limits>

namespace
{
// A duration no frame count reaches, so a channel set with it runs until stopAndClear stops it.
constexpr float kEm29Endless = std::numeric_limits<float>::max();
/// Half the move body's width: the front edge.
constexpr float kEm29HalfWidth = 20.0f;
} // namespace

cEm29::cEm29(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
    : cEmCommonBaseWork(pos, flags, p1, p2, p3, layerData, cEm29Names::kMotions.data(),
                        static_cast<int>(cEm29Names::kMotions.size()), &kRecord)
{
    setPrevPos(pos);
    setHitEffectKind(kEffectBlood);
    startChkDieScreenOut();
    // Only flags 1 (left) and 2 (right) set a facing; any other placement keeps the facing the
    // base work gave it.
    facePlacement();
}

void cEm29::makeFreezeInfo(FreezeParams& record)
{
    captureFreezeState(record, cEmKit::makeFreezeBlock(getObjSeq(), cEm29Names::kMotions[kMotionFrozen0],
                                                       cEm29Names::kMotions[kMotionFrozen1], kIceBox));
}

void cEm29::facePlacement()
{
    if (getFlags() == kModeFaceLeft)
    {
        setDirection(1);
    }
    else if (getFlags() == kModeFaceRight)
    {
        setDirection(0);
    }
}

void cEm29::startWalk(float share)
{
    // Off a ledge kLedgeShare gives 160 × 0.8 = 128 px a second; sign() picks the x direction from
    // the facing.
    cEmKit::startWalkChannel(*this, kWalkSpeed * share, sign());
}

bool cEm29::isBlockedAhead()
{
    const IceVector3 at = getPos();
    // One frame's walk in pixels: kWalkSpeed is per second, so a time step of 1 gives 160 / 60 ≈
    // 2.67 px, and facing right the probe lands 22.67 px right of the centre.
    const float step = getTimeStep() / 60.0f * kWalkSpeed;
    const float x = at.x + (step + kEm29HalfWidth) * static_cast<float>(sign());
    if (const IceObjAdjustRoot* ring = cCellMove::currentRing(); ring != nullptr)
    {
        // A zero-size point probe that skips its own body by the owner key; only a body with a
        // non-zero attribute counts as blocking.
        const IceObjAdjust* body = ring->findOverlap(cCellMove::ownerKey(*this), x, at.y, 0.0f, 0.0f, 0);
        if (body != nullptr && body->getAttribute() != 0)
        {
            return true;
        }
    }
    // The move lags a frame behind a turn: a wall behind is one it just turned away from.
    return cEmKit::isBlockedAhead(*this, sign());
}

bool cEm29::canLeap()
{
    cEmPlayerView::cView player;
    if (!cEmPlayerView::look(player))
    {
        return false;
    }
    // Player 50 px ahead and 30 px higher leaps; 80 px ahead or any amount lower does not, since
    // dy must lie in 0..kLeapRise.
    const float dx = player.bodyCenter.x - getPos().x;
    const float dy = player.bodyCenter.y - getPos().y;
    // Direction 1 faces left, so ahead means dx < 0 there; dx of exactly 0 counts as ahead only
    // when facing right.
    const bool ahead = getDirection() == 1 ? dx < 0.0f : dx >= 0.0f;
    return std::fabs(dx) <= kLeapReach && dy >= 0.0f && dy <= kLeapRise && ahead;
}

bool cEm29::hasLanded()
{
    // The velocity test keeps a body still touching the ground while it rises from counting as
    // landed.
    return isOnGroundFlag() != 0 && getMotion().getVelocity(IceObjMotion::kPosY) <= 0.0f;
}

void cEm29::stopAndClear()
{
    // With no channel left an update hands out no change, so the post-process moves nothing stale.
    getMotion().stopMove();
    getMotion().update();
}

bool cEm29::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (leaveWithoutSprites("cEm29"))
    {
        ICE_CO_END();
    }
    {
        // The ground flag comes from whether the snap found ground, so a body placed in the air
        // starts move with flag 0 and drops at once into fall.
        setOnGroundFlag(cEmKit::snapToGround(*this, kMoveBody) ? 1 : 0);
        setPrevPos(getPos());
    }
    facePlacement();
    // The cooldown starts clear, so the very first approach may leap at once.
    mCooldown = 0;
    mCooldownFrames = 0.0f;
    ICE_ENTER_STATE(&cEm29::stay);
    ICE_CO_FINISH();
}

bool cEm29::stay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        (void)playMotionIndex(kMotionStay, false);
        {
            cEmPlayerView::cView player;
            if (cEmPlayerView::look(player))
            {
                // With no fixed facing it turns toward the player every frame, so from any side
                // the player soon counts as ahead.
                if (getFlags() != kModeFaceLeft && getFlags() != kModeFaceRight)
                {
                    faceTowardWork(player.work);
                }
                const float dx = player.bodyCenter.x - getPos().x;
                const bool ahead = getDirection() == 1 ? dx < 0.0f : dx >= 0.0f;
                // Player 100 px ahead wakes it into move; 130 px ahead does not, past kWakeReach.
                if (ahead && std::fabs(dx) <= kWakeReach)
                {
                    ICE_ENTER_STATE(&cEm29::move);
                }
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm29::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    (void)playMotionIndex(kMotionMove, true);
    startWalk();
    for (;;)
    {
        // After a long leap, leaps stay off until 60 frames of time step have passed here in move.
        if (mCooldown != 0)
        {
            mCooldownFrames += getTimeStep();
            if (mCooldownFrames >= kCooldownFrames)
            {
                mCooldown = 0;
                mCooldownFrames = 0.0f;
            }
        }
        // This test comes before the leap test, so a body off the ground never starts a leap; the
        // fall's negative distance runs endlessly from rest while 80% of the walk carries it on.
        if (isOnGroundFlag() == 0)
        {
            getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveAccelerate + IceObjMotion::kMoveEndless,
                                  kFallDistance, kFallFrames);
            startWalk(kLedgeShare);
            ICE_ENTER_STATE(&cEm29::fall);
        }
        if (mCooldown == 0 && canLeap())
        {
            // Every leap sequence opens with the high hop; endJump switches to the long leap.
            mLongLeap = 0;
            ICE_ENTER_STATE(&cEm29::startJump);
        }
        if (isBlockedAhead())
        {
            // Turning flips the facing and restarts the walk channel, since the channel keeps the
            // old sign until set again.
            setDirection(getDirection() == 1 ? 0 : 1);
            startWalk();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm29::fall(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    (void)playMotionIndex(kMotionJump, true);
    // Each frame adds one extra step, so until landing the fall runs at twice the post-process's
    // pace.
    while (!hasLanded())
    {
        // A second step of the fall on top of the post-process's: the fall runs at twice the pace.
        cEmKit::stepAgain(*this, kMoveBody);
        ICE_CO_YIELD();
    }
    // Stops the endless fall and walk channels before the rest; move restarts the walk afterwards.
    stopAndClear();
    {
        cEmPlayerView::cView player;
        if (cEmPlayerView::look(player))
        {
            faceTowardWork(player.work);
        }
    }
    (void)playMotionIndex(kMotionStay, true);
    cEmKit::playSound(*this, kSoundLand);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kFallRestFrames));
    ICE_ENTER_STATE(&cEm29::move);
    ICE_CO_FINISH();
}

bool cEm29::startJump(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Clears the walk so the crouch stands still for kCrouchFrames.
    stopAndClear();
    (void)playMotionIndex(kMotionJumpStart, true);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kCrouchFrames));
    ICE_ENTER_STATE(&cEm29::jump);
    ICE_CO_FINISH();
}

bool cEm29::jump(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    stopAndClear();
    mBounced = 0;
    {
        // The hop covers 80 px in 33 frames, about 2.42 px a frame on x; the long leap covers 112
        // px in 23 frames, about 4.87 px a frame.
        const Leap& leap = mLongLeap != 0 ? kLongLeap : kHop;
        setMotionChannel(IceObjMotion::kPosX, static_cast<float>(sign()) * leap.width / leap.frames, 0.0f,
                         kEm29Endless);
        // The hop starts rising at 160 / 33 ≈ 4.85 px a frame and loses about 0.294 each frame, so
        // it rises for roughly 16 frames before falling.
        setMotionChannel(IceObjMotion::kPosY, leap.verticalSpeed, leap.acceleration, kEm29Endless);
    }
    // Clearing the flag on take-off keeps hasLanded from ending the loop on the first frame.
    setOnGroundFlag(0);
    (void)playMotionIndex(kMotionJump, true);
    while (!hasLanded())
    {
        if (isBlockedAhead())
        {
            setDirection(getDirection() == 1 ? 0 : 1);
            // A wall mid-leap flips the facing and mirrors the x speed, leaving the y channel
            // untouched, and marks the leap as bounced.
            setMotionChannel(IceObjMotion::kPosX, -getMotion().getVelocity(IceObjMotion::kPosX), 0.0f,
                             kEm29Endless);
            mBounced = 1;
        }
        ICE_CO_YIELD();
    }
    stopAndClear();
    cEmKit::playSound(*this, kSoundLand);
    (void)playMotionIndex(kMotionJumpEnd, true);
    ICE_ENTER_STATE(&cEm29::endJump);
    ICE_CO_FINISH();
}

bool cEm29::endJump(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Holds the jump_end pose for the crouch length before deciding what follows.
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kCrouchFrames));
    stopAndClear();
    if (mLongLeap == 0)
    {
        (void)playMotionIndex(kMotionStay, true);
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kHopRestFrames));
        // A hop that bounced off a wall goes back to walking with no long leap and no cooldown.
        if (mBounced != 0)
        {
            ICE_ENTER_STATE(&cEm29::move);
        }
        mLongLeap = 1;
        {
            cEmPlayerView::cView player;
            if (cEmPlayerView::look(player))
            {
                faceTowardWork(player.work);
            }
            else
            {
                // With no player in view it turns round and leaps the other way.
                setDirection(getDirection() == 1 ? 0 : 1);
            }
        }
        ICE_ENTER_STATE(&cEm29::startJump);
    }
    // Only after the long leap does the cooldown start, counted in move.
    mCooldown = 1;
    mCooldownFrames = 0.0f;
    (void)playMotionIndex(kMotionStay, true);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kLeapRestFrames));
    ICE_ENTER_STATE(&cEm29::move);
    ICE_CO_FINISH();
}

namespace
{
// The unit's sheet lists the one type, the landing sound's hash and the actor base sheet it uses.
constexpr uint32_t kEm29Types[] = {cEm29::kType};
constexpr uint32_t kEm29Sounds[] = {cEm29::kSoundLand.hash};
constexpr const cUnitSheet* kEm29Uses[] = {&cUnitSheets::kActorBase};
} // namespace

const cUnitSheet cUnitSheets::kEm29 = {"enemy 29", kEm29Types, kEm29Sounds, kEm29Uses, {}};
