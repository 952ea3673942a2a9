/*
 * Runs enemy 14, which waits at its post until the player enters a window around it, then drops,
 * dives and keeps attacking from the air until it may climb away for good. Each behaviour is a
 * coroutine state entered with ICE_ENTER_STATE: appear, stay, find the player, then a loop of
 * hover and one of three attacks that returns to hover. The states only start moves on the
 * animator's X and Y channels and wait for the Y channel to end. The postProc coroutine, launched
 * once from main, moves the body each frame by the smoothed animator delta. mHanging picks the
 * freeze look, mPattern walks the hover and attack tables, and mLeaving lets postProc end an enemy
 * that has risen above the screen.
 */
#include "game/enemy/cEm14.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEmPlayerView.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/sApplication.h"

#include <algorithm>
#include <cmath>

namespace
{
const IceVector3 kEm14CentreOffset;
/// The short swoop's two phases: 24 pixels down, then 8 up.
const float kEm14SwoopDown = cEm14::fallTime(24.0f);
const float kEm14SwoopUp = cEm14::fallTime(8.0f);
} // namespace

cEm14::cEm14(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
    : cEmWork(flags, p1, p2, p3, layerData), mHome(pos)
{
    (void)cEmKit::setLook(*this, mSeq, {kIndex, kHitParamId, kPreload, kDrawLayer});
    (void)mSeq.play(cEm14Names::kStay1, true);
    setCenterOffset(kEm14CentreOffset);
    setViewRect(&kViewRect);
    setMoveBody(kMoveBody);
    setPos(pos);
    setDirection(0);
    setFlipOnTurn(false);
    // It starts hidden and cannot be hit; appearState turns both on.
    clearHitFlags(kHitActive);
    setVisible(false);
    sApplication* application = sApplication::instance();
    // The pattern starts at a random 0-15 (0 without an application), the same range flyStayState
    // keeps with its & 15.
    mPattern = application != nullptr ? static_cast<int32_t>(application->random(0) & 15u) : 0;
}

cEm14::~cEm14()
{
    mSeq.release();
}

const cEm14::Window& cEm14::windowFor(uint32_t flags)
{
    // The row comes from the placement flags, with kWindows[0] given to tableAt as the fallback.
    return cEmKit::tableAt(flags, kWindows, kWindows[0], "cEm14");
}

float cEm14::fallTime(float distance)
{
    // Every dive and rise is timed by this, so its length follows from its height under
    // kFallAcceleration.
    return cEmKit::freeFallTime(distance, kFallAcceleration);
}

bool cEm14::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Without sprites the coroutine ends here, so no state and no postProc are ever started.
    if (cEmKit::leaveWithoutSprites(*this, mSeq.getObjSeq(), "cEm14", kPreload))
    {
        ICE_CO_END();
    }
    startState(&cEm14::appearState);
    // postProc runs beside the states for the enemy's whole life; the states only start moves, and
    // this loop applies them.
    launchCoroutine(&cEm14::postProc, new IceCoArgs, kGroupTablePostProc);
    ICE_CO_FINISH();
}

bool cEm14::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceVector3 velocity;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            // The animator has handed out this frame's displacement; the enemy follows it smoothed.
            const IceVector3& d = getMotion().getDelta();
            IceVector3& v = lo->velocity;
            // Each axis blends this frame's delta with last frame's velocity, so a move that
            // starts or stops sharply eases in and out over a few frames. The clamps then limit
            // the blended speed per time step to kMaxSpeed, while z takes the delta unsmoothed.
            v.x = kSmoothNew * d.x + kSmoothOld * v.x;
            v.y = kSmoothNew * d.y + kSmoothOld * v.y;
            clampByTimeStep(v.x, kMaxSpeed);
            clampByTimeStep(v.y, kMaxSpeed);
            v.z = d.z;
            setPrevPos(getPos());
            setPosition(getPos() + v);
        }
        leaveIfGone();
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cEm14::leaveIfGone()
{
    const sApplication* application = sApplication::instance();
    // Only an enemy that has begun an endless rise can leave this way.
    if (mLeaving == 0 || isEndRequested() || application == nullptr)
    {
        return;
    }
    if (getPos().y > application->getScreenMaxY() + kGoneAbove)
    {
        // It would rise for ever: it ends as a defeated enemy does, so that its placement is not made again
        // while the view stays.
        finishDefeat();
    }
}

void cEm14::startRise(float distance, float frames, bool endless)
{
    // mLeaving is set only here and never cleared, so once a rise is endless the enemy stays on
    // its way out.
    mLeaving = endless ? 1 : mLeaving;
    // The rise is at least 16 pixels; an endless one keeps going past it until leaveIfGone ends
    // the enemy.
    getMotion().startMove(IceObjMotion::kPosY,
                          endless ? IceObjMotion::kMoveAccelerate + IceObjMotion::kMoveEndless
                                  : IceObjMotion::kMoveAccelerate,
                          std::max(16.0f, distance), frames);
}

bool cEm14::appearState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    addHitFlags(kHitActive);
    setVisible(true);
    ICE_ENTER_STATE(&cEm14::stayState);
    ICE_CO_FINISH();
}

bool cEm14::stayState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        mHanging = 1;
        const Window& w = windowFor(getFlags());
        const IceVector3 p = getPos();
        // The window is fixed in world space from where the enemy stands on entering this state.
        // The player's body centre must lie strictly inside it, so a centre on an edge is not
        // seen.
        mWindow = {p.x + w.left, p.y + w.bottom, p.x + w.right, p.y + w.top};
        (void)mSeq.play(cEm14Names::kStay1, true);
    }
    for (;;)
    {
        {
            cEmPlayerView::cView player;
            const bool seen = cEmPlayerView::look(player) && mWindow.left < player.bodyCenter.x &&
                              player.bodyCenter.x < mWindow.right && mWindow.bottom < player.bodyCenter.y &&
                              player.bodyCenter.y < mWindow.top;
            if (seen)
            {
                mHanging = 0;
                ICE_ENTER_STATE(&cEm14::findPlayerState);
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm14::findPlayerState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float speed = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // A 16-pixel drop over 5 frames, then a screech; the stay2 pose is held still for 11 frames by
    // a time scale of 0 before the dive.
    getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveAccelerate, -16.0f, 5.0f);
    while (hasMotionChannel(IceObjMotion::kPosY))
    {
        ICE_CO_YIELD();
    }
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(5.0f));
    cEmKit::playSound(*this, kSoundDrop);
    cEmKit::playSound(*this, kSoundScreech);
    (void)mSeq.play(cEm14Names::kStay2, true);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(4.0f));
    if (IceObjSeq* seq = mSeq.getObjSeq())
    {
        seq->setTimeScale(0.0f);
    }
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(11.0f));
    if (IceObjSeq* seq = mSeq.getObjSeq())
    {
        seq->setTimeScale(1.0f);
    }
    {
        // The first dive: down to the depth p1 sets, toward the player (straight down without one).
        cEmPlayerView::cView player;
        const float dx = cEmPlayerView::look(player) ? player.bodyCenter.x - getPos().x : 0.0f;
        // The depth p1 sets: p1 = 3 gives h = -32, a 32-pixel dive; p1 = 0 gives 16, which
        // min(-16, h) turns into the smallest dive, 16 down.
        const float h = 16.0f - 16.0f * static_cast<float>(getP1());
        const float t = fallTime(h);
        // X accelerates from rest over the same t, so the speed it ends with is taken as twice its
        // average, dx / t. For example dx = 60 over t = 20 gives 6 pixels a frame.
        lo->speed = 2.0f * dx / t;
        getMotion().startMove(IceObjMotion::kPosX, IceObjMotion::kMoveAccelerate, dx, t);
        getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveDecelerate, std::min(-16.0f, h), t);
    }
    while (hasMotionChannel(IceObjMotion::kPosY))
    {
        ICE_CO_YIELD();
    }
    {
        // Integer division on unsigned values: p1 = 3 climbs back to 16 pixels under home, p1 = 1
        // to 5 under it.
        const float h2 = mHome.y - static_cast<float>((16u * getP1()) / 3u) - getPos().y;
        const float t2 = fallTime(h2);
        // X keeps the dive's speed and loses speed / t2 each frame, reaching zero as the rise
        // ends.
        setMotionChannel(IceObjMotion::kPosX, lo->speed, -lo->speed / t2, t2);
        // Placement flags 4 and 5 make this first rise endless, so the enemy flies off after one
        // dive.
        startRise(h2, t2, getFlags() == 4 || getFlags() == 5);
    }
    while (hasMotionChannel(IceObjMotion::kPosY))
    {
        ICE_CO_YIELD();
    }
    ICE_ENTER_STATE(&cEm14::flyStayState);
    ICE_CO_FINISH();
}

bool cEm14::flyStayState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float timer = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The pattern advances before it is read, so each hover uses the next row of kHoverFrames and
    // kAttackChoice.
    mPattern = (mPattern + 1) & 15;
    lo->timer = kHoverFrames[static_cast<size_t>(mPattern)];
    while (lo->timer > 0.0f)
    {
        lo->timer -= getTimeStep();
        ICE_CO_YIELD();
    }
    for (;;)
    {
        {
            cEmPlayerView::cView player;
            if (cEmPlayerView::look(player) && player.active)
            {
                const IceVector3 p = getPos();
                // The checks run in this order: a player kFarX or more away sideways draws a
                // strong dive, one above draws the upper attack, and otherwise the pattern's
                // kAttackChoice row chooses. Each strong dive is counted in mLongDives.
                if (std::fabs(p.x - player.bodyCenter.x) >= kFarX)
                {
                    ++mLongDives;
                    ICE_ENTER_STATE(&cEm14::strongAttackState);
                }
                if (player.bodyCenter.y > p.y)
                {
                    ICE_ENTER_STATE(&cEm14::upperAttackState);
                }
                if (kAttackChoice[static_cast<size_t>(mPattern)] == 0)
                {
                    ICE_ENTER_STATE(&cEm14::littleAttackState);
                }
                ++mLongDives;
                ICE_ENTER_STATE(&cEm14::strongAttackState);
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm14::littleAttackState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float sign = 1.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        cEmPlayerView::cView player;
        const float px = cEmPlayerView::look(player) ? player.bodyCenter.x : getPos().x;
        const float x = getPos().x;
        // It swoops toward the player, but turns away when it is closer than kTooClose.
        lo->sign = x <= px ? 1.0f : -1.0f;
        if (std::fabs(px - x) < kTooClose)
        {
            lo->sign = -lo->sign;
        }
    }
    // 48 pixels sideways and 24 down, then 16 more and 8 up: each little attack ends 64 pixels
    // over and 16 lower than it began.
    getMotion().startMove(IceObjMotion::kPosX, IceObjMotion::kMoveAccelerate, 48.0f * lo->sign, kEm14SwoopDown);
    getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveDecelerate, -24.0f, kEm14SwoopDown);
    while (hasMotionChannel(IceObjMotion::kPosY))
    {
        ICE_CO_YIELD();
    }
    getMotion().startMove(IceObjMotion::kPosX, IceObjMotion::kMoveDecelerate, 16.0f * lo->sign, kEm14SwoopUp);
    getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveAccelerate, 8.0f, kEm14SwoopUp);
    while (hasMotionChannel(IceObjMotion::kPosY))
    {
        ICE_CO_YIELD();
    }
    ICE_ENTER_STATE(&cEm14::flyStayState);
    ICE_CO_FINISH();
}

bool cEm14::strongAttackState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float speed = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        cEmPlayerView::cView player;
        const bool seen = cEmPlayerView::look(player);
        const IceVector3 p = getPos();
        const float dx = seen ? player.bodyCenter.x - p.x : 0.0f;
        const float dy = seen ? player.bodyCenter.y - p.y : 0.0f;
        // The dive aims at the player's body centre and always goes at least 16 pixels down;
        // without a player it is a plain 16-pixel drop.
        const float t = fallTime(dy);
        lo->speed = 2.0f * dx / t;
        getMotion().startMove(IceObjMotion::kPosX, IceObjMotion::kMoveAccelerate, dx, t);
        getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveDecelerate, std::min(-16.0f, dy), t);
    }
    while (hasMotionChannel(IceObjMotion::kPosY))
    {
        ICE_CO_YIELD();
    }
    {
        const float h = mHome.y - getPos().y;
        const float t2 = fallTime(h);
        const float speed = lo->speed;
        // This is speed * t2 / 2, the drift of braking evenly from speed to zero over t2. For
        // example speed 4 and t2 = 30 give b = 60.
        const float b = (speed / t2) * 0.5f * t2 * t2;
        float brake = t2;
        if (std::fabs(b) > kMaxDrift && speed != 0.0f)
        {
            // It drifts at most kMaxDrift pixels while it brakes.
            const float e = b > 0.0f ? b - kMaxDrift : b + kMaxDrift;
            // With brake = t2 - 2e / speed the drift becomes speed * brake / 2 = b - e, exactly
            // kMaxDrift to the side of b. The brake never lasts less than 1 frame.
            brake = std::max(1.0f, t2 - 2.0f * e / speed);
        }
        setMotionChannel(IceObjMotion::kPosX, speed, -speed / brake, brake);
        // Once mLongDives reaches kLastDive, the rise after a strong dive is endless and the enemy
        // leaves.
        startRise(h, t2, mLongDives >= kLastDive);
    }
    while (hasMotionChannel(IceObjMotion::kPosY))
    {
        ICE_CO_YIELD();
    }
    ICE_ENTER_STATE(&cEm14::flyStayState);
    ICE_CO_FINISH();
}

bool cEm14::upperAttackState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float sign = 1.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        cEmPlayerView::cView player;
        lo->sign = cEmPlayerView::look(player) && getPos().x > player.bodyCenter.x ? -1.0f : 1.0f;
    }
    // 48 pixels sideways and 16 down over 30 frames, then 48 more and 16 up: it ends at its
    // starting height, 96 pixels further on.
    getMotion().startMove(IceObjMotion::kPosX, IceObjMotion::kMoveAccelerate, 48.0f * lo->sign, 30.0f);
    getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveDecelerate, -16.0f, 30.0f);
    while (hasMotionChannel(IceObjMotion::kPosY))
    {
        ICE_CO_YIELD();
    }
    getMotion().startMove(IceObjMotion::kPosX, IceObjMotion::kMoveDecelerate, 48.0f * lo->sign, 30.0f);
    getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveAccelerate, 16.0f, 30.0f);
    while (hasMotionChannel(IceObjMotion::kPosY))
    {
        ICE_CO_YIELD();
    }
    ICE_ENTER_STATE(&cEm14::flyStayState);
    ICE_CO_FINISH();
}

void cEm14::makeFreezeInfo(FreezeParams& record)
{
    // mHanging is set in stayState and cleared when the player is seen: a hanging enemy freezes
    // with frozen0/1 and kIceHanging, a flying one with frozen2/3 and kIceFlying.
    if (mHanging != 0)
    {
        captureFreezeState(record, cEmKit::makeFreezeBlock(mSeq, cEm14Names::kFrozen0, cEm14Names::kFrozen1,
                                                           kIceHanging));
        return;
    }
    captureFreezeState(record,
                       cEmKit::makeFreezeBlock(mSeq, cEm14Names::kFrozen2, cEm14Names::kFrozen3, kIceFlying));
}

namespace
{
constexpr uint32_t kEm14Types[] = {cEm14::kType};
constexpr uint32_t kEm14Sounds[] = {cEm14::kSoundDrop.hash, cEm14::kSoundScreech.hash};
constexpr const cUnitSheet* kEm14Uses[] = {&cUnitSheets::kActorBase};
} // namespace

// The unit lists its one type and both sounds, and relies on the actor base sheet.
const cUnitSheet cUnitSheets::kEm14 = {"enemy 14", kEm14Types, kEm14Sounds, kEm14Uses, {}};
