/*
 * Runs the ring sleeper. The placement flags pick a row that sets the ring's sense and the trigger
 * box. main either leaves without its sprite set or starts appearState, with postProc running
 * beside it every frame. appearState waits, visible and hittable, for the player inside the
 * trigger box, plays the opening motions and sets mOpened. stayState then pauses and hands over to
 * attackState, which throws eight shots, swings their angle and radius for kAttackFrames and
 * removes them. postProc places every held shot from mRingAngle and mRingRadius, so the states
 * change only those two values; freezing bursts the ring and thawing returns to stayState.
 */
#include "game/enemy/cEm23.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEmPlayerView.h"
#include "game/enemy/shot/cEsh23.h"
#include "game/framework/cUnitSheet.h"

#include <algorithm>
#include <cmath>

cEm23::cEm23(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
    : cEmWork(flags, p1, p2, p3, layerData)
{
    // Flags past the four rows (their meaning is not defined) take the first one, with a log line.
    mRow = cEmKit::tableAt(flags, kFlagsRows, kFlagsRows[0], "cEm23");
    // Without the set, main logs it and the enemy leaves.
    (void)cEmKit::setLook(*this, mSeq, {kIndex, kHitParamId, kPreload, kDrawLayer});
    setCenterOffset(IceVector3());
    setViewRect(&kViewRect);
    setHitEffectKind(kEffectSpark);
    setPos(pos);
    // The direction only turns the ring: the sprite is never mirrored.
    setFlipOnTurn(false);
    setDirection(mRow.direction);
    getMotion().apply();
    // Hits and drawing stay off until appearState turns both on, so nothing can hit the enemy
    // before its first coroutine frame.
    clearHitFlags(kHitActive);
    setVisible(false);
}

cEm23::~cEm23()
{
    removeRing();
    mSeq.release();
}

std::vector<cEsh23*> cEm23::ringShots() const
{
    std::vector<cEsh23*> out;
    // Each slot yields its shot, or null once that shot is gone, so the result has one entry per
    // slot rather than only live shots.
    for (const IceWeakLink<cEsh23>& link : mRingShots)
    {
        out.push_back(link.get());
    }
    return out;
}

void cEm23::throwRing()
{
    cEmKit::playSound(*this, kSoundRing);
    cEmKit::playSound(*this, kSoundRingWhirl);
    mRingShots.reserve(kRingShots);
    for (int32_t i = 0; i < kRingShots; ++i)
    {
        // Shot i gets i & 3, so the eight shots take the values 0 to 3 twice over.
        auto* shot = new cEsh23(getPos(), getDirection(), static_cast<uint32_t>(i) & 3u, getPlacement());
        // Without a scene the shot is freed at once: the ring keeps an empty slot.
        mRingShots.emplace_back(cEshWork::attachToShotLayer(shot) ? shot : nullptr);
    }
}

void cEm23::burstRing()
{
    for (IceWeakLink<cEsh23>& link : mRingShots)
    {
        if (cEsh23* shot = link.get(); shot != nullptr && !shot->isReleased())
        {
            shot->burst();
        }
    }
    // Released shots are skipped, but clearing drops every slot, so a second call finds nothing to
    // burst.
    mRingShots.clear();
}

void cEm23::removeRing()
{
    for (IceWeakLink<cEsh23>& link : mRingShots)
    {
        if (cEsh23* shot = link.get(); shot != nullptr && !shot->isReleased())
        {
            shot->remove();
        }
    }
    mRingShots.clear();
}

void cEm23::makeFreezeInfo(FreezeParams& record)
{
    // The block's box follows mOpened: the narrow closed box until the opening motion has
    // finished, the wide open box after it.
    captureFreezeState(record, cEmKit::makeFreezeBlock(mSeq, cEm23Names::kFrozen0, cEm23Names::kFrozen1,
                                                       mOpened != 0 ? kOpenIceBox : kClosedIceBox));
    // Bursting here leaves a frozen enemy with no ring for postProc to go on placing.
    burstRing();
}

void cEm23::endFreeze(FreezeParams& record)
{
    cEmWork::endFreeze(record);
    // Restarting stayState replays stay2 and the kPauseFrames pause before a new ring; the attack
    // that freezing cut short is not resumed.
    startState(&cEm23::stayState);
}

void cEm23::makeWinceInfo(FreezeParams& record)
{
    captureFreezeState(record, cEmKit::makeHoldBlock(mSeq));
}

bool cEm23::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (cEmKit::leaveWithoutSprites(*this, mSeq.getObjSeq(), "cEm23", kPreload))
    {
        ICE_CO_END();
    }
    startState(&cEm23::appearState);
    // postProc runs beside whichever state is active for the enemy's whole life.
    launchCoroutine(&cEm23::postProc, new IceCoArgs, kGroupTablePostProc);
    ICE_CO_FINISH();
}

bool cEm23::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            // Shot i sits at ringAngle + (i + 1) × π/4; direction 0 turns the ring counter-clockwise.
            const IceVector3 origin = getPos();
            // side is -1 for direction 0 and +1 for direction 1, which mirrors each shot's x about
            // the origin; z is kept from the shot itself. Example: with radius 48 and a = π/2, a
            // shot sits at (origin.x, origin.y + 48) in either direction.
            const float side = 2.0f * static_cast<float>(getDirection()) - 1.0f;
            float a = mRingAngle;
            for (IceWeakLink<cEsh23>& link : mRingShots)
            {
                a += kRingSpacing;
                cEsh23* shot = link.get();
                if (shot != nullptr && !shot->isReleased())
                {
                    const IceVector3 at = shot->getPos();
                    shot->setPosition(IceVector3(origin.x - side * mRingRadius * std::cos(a),
                                                 origin.y + mRingRadius * std::sin(a), at.z));
                }
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm23::appearState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setVisible(true);
    addHitFlags(kHitActive);
    (void)mSeq.play(cEm23Names::kStay0, true);
    for (;;)
    {
        {
            cEmPlayerView::cView player;
            // The box is centred on the origin and uses strict bounds: in row 1, a player 399 px
            // to the side and 79 px off vertically wakes it, but one 400 px to the side does not.
            // No player, or an inactive one, keeps it closed.
            if (cEmPlayerView::look(player) && player.active &&
                std::fabs(player.bodyCenter.x - getPos().x) < mRow.halfWidth &&
                std::fabs(player.bodyCenter.y - getPos().y) < mRow.halfHeight)
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    cEmKit::playSound(*this, kSoundOpen);
    (void)mSeq.play(cEm23Names::kStart, true);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kOpenStepFrames));
    (void)mSeq.play(cEm23Names::kStay1, true);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kOpenStepFrames));
    (void)mSeq.play(cEm23Names::kOpen, true);
    // The last step waits the whole open motion before mOpened switches the ice block to the open
    // box.
    ICE_CO_CALL(&IceWorkBase::waitProc,
                new IceCoArgswaitProc(cEmKit::motionLength(mSeq.getObjSeq(), cEm23Names::kOpen)));
    mOpened = 1;
    ICE_ENTER_STATE(&cEm23::stayState);
    ICE_CO_FINISH();
}

bool cEm23::stayState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float timer = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    (void)mSeq.play(cEm23Names::kStay2, true);
    lo->timer = kPauseFrames;
    for (;;)
    {
        // The timer is clamped at zero, so it stays there while no active player is found, and the
        // attack starts on the first frame one is.
        lo->timer = std::max(lo->timer - getTimeStep(), 0.0f);
        {
            cEmPlayerView::cView player;
            if (lo->timer <= 0.0f && cEmPlayerView::look(player) && player.active)
            {
                ICE_ENTER_STATE(&cEm23::attackState);
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm23::attackState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float timer = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Each ring starts on the origin at angle 0.
    mRingAngle = 0.0f;
    mRingRadius = 0.0f;
    (void)mSeq.play(cEm23Names::kAtack, true);
    throwRing();
    lo->timer = kAttackFrames;
    while (lo->timer > 0.0f)
    {
        lo->timer = std::max(lo->timer - getTimeStep(), 0.0f);
        // kRingTurn is 2π/60 a frame, one full turn every 60 frames.
        mRingAngle += getTimeStep() * kRingTurn;
        // This is half a sine over the attack: timer 120 gives 0, 60 gives kPeakRadius (48), and 0
        // gives 0 again. The timer is decremented first, so the ring is already slightly open on
        // its first frame.
        mRingRadius = std::sin(lo->timer / kAttackFrames * std::numbers::pi_v<float>) * kPeakRadius;
        ICE_CO_YIELD();
    }
    // A ring that runs its course vanishes without bursting; only freezing bursts it.
    removeRing();
    ICE_ENTER_STATE(&cEm23::stayState);
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kEm23Types[] = {cEm23::kType};
// The sheet also names cEsh23's burst sound, the sound of the shot class this enemy spawns.
constexpr uint32_t kEm23Sounds[] = {cEm23::kSoundOpen.hash, cEm23::kSoundRing.hash, cEm23::kSoundRingWhirl.hash,
                                    cEsh23::kSoundBurst};
constexpr const cUnitSheet* kEm23Uses[] = {&cUnitSheets::kActorBase};
} // namespace

const cUnitSheet cUnitSheets::kEm23 = {"enemy 23", kEm23Types, kEm23Sounds, kEm23Uses, {}};
