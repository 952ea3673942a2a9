/*
 * Runs enemy 30 in two rows: 30a, which hides until the player is near, and 30b, which wakes at
 * once, aims its shells from a fixed offset and sets boss state 9 when it dies. Once woken, stay
 * counts down four per-action timers and picks, in order, a tackle, a move away across x, a move
 * on y, a side step after a hit, or after kStayFrames an attack. Each launcher arms only its own
 * timer and starts a coroutine, and each action ends by launching stay again. mMoveCount decides
 * when moving gives way to attacking. Death is signalled through mDeadRequest, which the check
 * coroutine started by the constructor watches.
 */
#include "game/enemy/cEm30.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cCommonBaseCoroutines.h"
#include "game/enemy/cEmPlayerView.h"
#include "game/enemy/shot/cEshEm30a.h"
#include "game/framework/TitleUtil.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/sApplication.h"
#include "game/player/cPlWork.h"

#include <cmath>

namespace
{
// The body centre, 16 px above the position; shells start here when the row says shellFromCentre.
const IceVector3 kEm30CentreOffset(0.0f, 16.0f, 0.0f);

// Indices into mTimers in the same order setTimers takes its arguments.
enum : int32_t
{
    kEm30TimerTackle = 0,
    kEm30TimerFar = 1,
    kEm30TimerLevel = 2,
    kEm30TimerSide = 3,
};
} // namespace

// 30a hides until the player is within kWakeRange on x, fires from its centre and leaves the boss
// state alone.
const cEm30a::Row cEm30a::kRow = {.record = kRecord.withIdentity(kIndex, 47, kPreload),
                                  .iceBox = {0.0f, 24.0f, 48.0f, 48.0f},
                                  .appearSound = {0x3C50E6DFu, 0x8001u},
                                  .shellSound = {0xD3FC7AC4u, 0x8001u},
                                  .wakesAtOnce = false,
                                  .shellFromCentre = true,
                                  .shellOffset = IceVector3(),
                                  .writesBossState = false};
// 30b is visible at once, fires from 30 px above its position and sets boss state 9 on either
// death path.
const cEm30a::Row cEm30b::kRow = {.record = kRecord.withIdentity(kIndex, 48, kPreload),
                                  .iceBox = {0.0f, 28.0f, 64.0f, 56.0f},
                                  .appearSound = {0xFA83A3BDu, 0x8001u},
                                  .shellSound = {0xC4FB4F72u, 0x8001u},
                                  .wakesAtOnce = true,
                                  .shellFromCentre = false,
                                  .shellOffset = IceVector3(0.0f, 30.0f, 0.0f),
                                  .writesBossState = true};

// ---- set-up and getters ----

cEm30a::cEm30a(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData, const Row& row)
    : cEmCommonBaseWork(pos, flags, p1, p2, p3, layerData, cEm30Names::kMotions.data(),
                        static_cast<int>(cEm30Names::kMotions.size()), &row.record),
      mRow(row), mHome(pos)
{
    // check runs alongside the action coroutines for the whole life and starts dead once
    // onDefeated raises mDeadRequest.
    launchCoroutine(&cEm30a::check, new IceCoArgs, kGroupScriptedInput);
}

cEm30a::~cEm30a() = default;

cEm30b::cEm30b(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
    : cEm30a(pos, flags, p1, p2, p3, layerData, kRow)
{
}

uint32_t cEm30a::getMotionHash(int32_t index) const
{
    // Any index outside the motion table gives 0 instead of a table read.
    return index >= 0 && static_cast<size_t>(index) < cEm30Names::kMotions.size()
               ? cEm30Names::kMotions[static_cast<size_t>(index)]
               : 0u;
}

uint32_t cEm30a::currentMotion() const
{
    const IceObjSeq* seq = getSeq().getObjSeq();
    return seq != nullptr ? seq->getCurrentHash() : 0u;
}

bool cEm30a::reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result)
{
    // Any damage is noted before the base reaction; stay turns it into a side step, and launchStay
    // clears it.
    mWasHit = 1;
    return cActWork::reactToDamage(record, newContact, result);
}

void cEm30a::makeFreezeInfo(FreezeParams& record)
{
    captureFreezeState(record, cEmKit::makeFreezeBlock(getObjSeq(), getMotionHash(kMotionFrozen0),
                                                       getMotionHash(kMotionFrozen1), mRow.iceBox));
}

void cEm30a::onDefeated(const RewardBlock& block)
{
    // Frozen it goes through the base rules and never raises mDeadRequest, so the dead motion is
    // not played.
    if (isFrozen())
    {
        // Killed in the ice it ends at once through the base rules; a member boss still hands its battle on.
        if (mRow.writesBossState)
        {
            setBossState9();
        }
        cEmCommonBaseWork::onDefeated(block);
        return;
    }
    if (block.rewardsOn != 0)
    {
        addScore(0, 0);
        dropItem(-1, 1, 0, 0, false);
    }
    // The dead effect plays only when no ice was shattered.
    if (!shatterIceIfFrozen())
    {
        spawnDeadEffect(getHitEffectKind(), getCenterPos());
    }
    mDeadRequest = 1;
}

// ---- the player tests ----

bool cEm30a::canWake()
{
    // The player must be active and within kWakeRange on x either side; y is not tested.
    if (mRow.wakesAtOnce)
    {
        return true;
    }
    cEmPlayerView::cView player;
    const float x = getPos().x;
    return cEmPlayerView::look(player) && player.active && player.bodyCenter.x >= x - kWakeRange &&
           player.bodyCenter.x <= x + kWakeRange;
}

// Within 32 px on x and with y from 128 px under its own up to level; with the enemy at (100,
// 200), a player at (120, 150) is in range.
bool cEm30a::isTackleRange()
{
    cEmPlayerView::cView player;
    const IceVector3 p = getPos();
    return cEmPlayerView::look(player) && player.active && player.bodyCenter.x >= p.x - 32.0f &&
           player.bodyCenter.x <= p.x + 32.0f && player.bodyCenter.y >= p.y - 128.0f && player.bodyCenter.y <= p.y;
}

bool cEm30a::isFar()
{
    cEmPlayerView::cView player;
    const float x = getPos().x;
    // More than 160 px away on x on either side.
    return cEmPlayerView::look(player) && player.active &&
           (player.bodyCenter.x < x - 160.0f || player.bodyCenter.x > x + 160.0f);
}

bool cEm30a::isLevel()
{
    cEmPlayerView::cView player;
    const float y = getPos().y;
    // Within 32 px on y, and only while the player's state bit 25 is set.
    return cEmPlayerView::look(player) && player.active && player.bodyCenter.y >= y - 32.0f &&
           player.bodyCenter.y <= y + 32.0f && cPlWork::testStateBit25(cPlWork::getPlayerLink());
}

bool cEm30a::isClose()
{
    cEmPlayerView::cView player;
    const float x = getPos().x;
    // Unlike the other tests this one does not require an active player: within 64 px on x either
    // side.
    return cEmPlayerView::look(player) && player.bodyCenter.x >= x - 64.0f && player.bodyCenter.x <= x + 64.0f;
}

float cEm30a::towardPlayer()
{
    // +1 when the player lies to the right (direction 0), else −1.
    return getDirectionToPlayer() == 1 ? -1.0f : 1.0f;
}

IceVector3 cEm30a::getShellOrigin()
{
    return mRow.shellFromCentre ? getPos() + kEm30CentreOffset : getPos() + mRow.shellOffset;
}

// The swoop's control point, 48 px short of the player and 16 px above its centre, kept at least
// 32 px ahead and never above home height: facing right at x 100 with the player at x 150, m.x is
// 102 and is pushed out to 132.
IceVector3 cEm30a::getSwoopPoint()
{
    const float s = getDirection() == 0 ? 1.0f : -1.0f;
    const IceVector3 p = getPos();
    cEmPlayerView::cView player;
    if (!cEmPlayerView::look(player))
    {
        return IceVector3(p.x + 48.0f * s, mHome.y, p.z);
    }
    IceVector3 m(player.bodyCenter.x - 48.0f * s, player.bodyCenter.y + 16.0f, player.bodyCenter.z);
    m.x = s > 0.0f ? std::max(m.x, p.x + 32.0f) : std::min(m.x, p.x - 32.0f);
    m.y = std::min(m.y, mHome.y);
    return m;
}

IceVector3 cEm30a::getAimPoint()
{
    cEmPlayerView::cView player;
    if (!cEmPlayerView::look(player))
    {
        // Without a player the aim point is (1, 0, 0), and shot aims from the shell origin toward
        // that point.
        return IceVector3(1.0f, 0.0f, 0.0f);
    }
    // 32 px beyond the player on the side away from the enemy and 16 px higher, so shots aim past
    // its body.
    const float side = player.bodyCenter.x < getPos().x ? -32.0f : 32.0f;
    return player.bodyCenter + IceVector3(side, 16.0f, 0.0f);
}

void cEm30a::fireShell(const IceVector3& velocity)
{
    cEshEm30a::cCreateParam param;
    param.layerData = getPlacement();
    param.position = getShellOrigin();
    param.direction = getDirection();
    param.velocity = velocity;
    (void)cEshEm30a::create(this, param);
    cEmKit::playSound(*this, mRow.shellSound);
}

void cEm30a::moveOnMap(const IceVector3& d)
{
    // Moves through the move body's collision, so walls can cut the step short.
    movePosWithParams(d, getMoveBody(), false, false);
}

// ---- the launchers ----

void cEm30a::setTimers(float tackle, float far, float level, float side)
{
    // A launcher gives kCoolDown only to its own action and zeroes the rest, so that action cannot
    // repeat until its timer runs down while the others are free at once.
    mTimers = {tackle, far, level, side};
}

void cEm30a::launchStay()
{
    mWasHit = 0;
    startState(&cEm30a::stay);
}

void cEm30a::launchTackle()
{
    setTimers(kCoolDown, 0.0f, 0.0f, 0.0f);
    // Clearing the shot mark lets the next chooseAttack pick a volley again.
    mLastWasShot = 0;
    startState(&cEm30a::tackle);
}

void cEm30a::launchFarMove()
{
    setTimers(0.0f, kCoolDown, 0.0f, 0.0f);
    // Kills the running action and its helpers before the move starts; 64 px in 16 frames is 4 px
    // a frame, and calcMoveSpd turns the +x toward the player.
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cEm30a::move, new IceCoArgsmove(IceVector3(1.0f, 0.0f, 0.0f), 64.0f, 16.0f), kGroupAction);
}

void cEm30a::launchLevelMove()
{
    setTimers(0.0f, 0.0f, kCoolDown, 0.0f);
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    // 32 px along +y in 16 frames, 2 px a frame; calcMoveSpd flips only x, so y keeps its sign.
    launchCoroutine(&cEm30a::move, new IceCoArgsmove(IceVector3(0.0f, 1.0f, 0.0f), 32.0f, 16.0f), kGroupAction);
}

void cEm30a::launchSideStep()
{
    setTimers(0.0f, 0.0f, 0.0f, kCoolDown);
    // Alternates sides: the first step uses −1, away from the player once calcMoveSpd flips it,
    // and the next uses +1, toward the player.
    const bool wasSet = mSideToggle != 0;
    mSideToggle = wasSet ? 0 : 1;
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cEm30a::move, new IceCoArgsmove(IceVector3(wasSet ? 1.0f : -1.0f, 0.0f, 0.0f), 32.0f, 16.0f),
                    kGroupAction);
}

void cEm30a::launchShot()
{
    // A volley resets every timer, the move count and the side toggle, and its mark makes the next
    // chooseAttack pick a tackle.
    setTimers(0.0f, 0.0f, 0.0f, 0.0f);
    mMoveCount = 0;
    mSideToggle = 0;
    mLastWasShot = 1;
    startState(&cEm30a::shot);
}

void cEm30a::chooseAttack()
{
    sApplication* application = sApplication::instance();
    // The low 4 bits give 0..15, so a shot comes with kVolleyOdds chances in 16; with no
    // application the draw is 0, which picks a shot whenever kVolleyOdds is above 0 and the last
    // attack was not one.
    const uint32_t draw = application != nullptr ? static_cast<uint32_t>(application->random(0)) : 0u;
    if (mLastWasShot == 0 && (draw & 15u) < kVolleyOdds)
    {
        launchShot();
        return;
    }
    launchTackle();
}

// ---- the action coroutines ----

bool cEm30a::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (leaveWithoutSprites("cEm30"))
    {
        ICE_CO_END();
    }
    // Hidden and not hittable while it waits to wake.
    clearHitFlags(kHitActive);
    getMotion().stopMove();
    getObjSeq().setVisible(false);
    while (!canWake())
    {
        ICE_CO_YIELD();
    }
    getObjSeq().setVisible(true);
    addHitFlags(kHitActive);
    cEmKit::playSoundAnywhere(*this, mRow.appearSound);
    playMotion(kMotionAppear);
    // Stay begins only after the appear motion ends.
    ICE_CO_CALL(&cEmCommonBaseWork::seqEndWait, new IceCoArgs);
    launchStay();
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm30a::stay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float elapsed = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    getMotion().stopMove();
    playMotion(kMotionStay);
    for (;;)
    {
        // After kStayFrames with no other trigger it attacks.
        if (lo->elapsed >= kStayFrames)
        {
            chooseAttack();
            ICE_CO_GUARD();
            ICE_CO_END();
        }
        {
            const float step = getTimeStep();
            lo->elapsed += step;
            // Every timer drops by the time step each frame and may go below zero; at zero or less
            // its action is free.
            for (float& timer : mTimers)
            {
                timer -= step;
            }
        }
        // The tests run in priority order, tackle, far, level, then hit, and the first match ends
        // stay.
        if (isTackleRange() && mTimers[kEm30TimerTackle] <= 0.0f)
        {
            launchTackle();
            ICE_CO_GUARD();
            ICE_CO_END();
        }
        if (isFar() && mTimers[kEm30TimerFar] <= 0.0f)
        {
            // Past kMovesBeforeAttack moves every trigger attacks instead; only launchShot sets
            // the count back to 0.
            mMoveCount > kMovesBeforeAttack ? chooseAttack() : launchFarMove();
            ICE_CO_GUARD();
            ICE_CO_END();
        }
        if (isLevel() && mTimers[kEm30TimerLevel] <= 0.0f)
        {
            mMoveCount > kMovesBeforeAttack ? chooseAttack() : launchLevelMove();
            ICE_CO_GUARD();
            ICE_CO_END();
        }
        if (mWasHit != 0 && mTimers[kEm30TimerSide] <= 0.0f)
        {
            mMoveCount > kMovesBeforeAttack ? chooseAttack() : launchSideStep();
            ICE_CO_GUARD();
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm30a::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsmove);
    playMotion(kMotionMove);
    setDirection(getDirectionToPlayer());
    calcMoveSpd(args->direction, args->distance, args->time, true);
    ICE_CO_CALL(&cEm30a::moveFunc, new IceCoArgsmoveFunc(args->time));
    ++mMoveCount;
    // Too far from the home height, it tackles, whose swoops end at home height; otherwise it
    // stays.
    if (std::fabs(getPos().y - mHome.y) >= kHomeLeash)
    {
        launchTackle();
    }
    else
    {
        launchStay();
    }
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

void cEm30a::calcMoveSpd(const IceVector3& direction, float distance, float time, bool turn)
{
    // Speed per unit of time step is distance / time, and a zero time gives no motion; x is
    // mirrored when the player lies to the left.
    mMoveDelta = time != 0.0f ? direction * (distance / time) : IceVector3();
    if (turn && getDirectionToPlayer() == 1)
    {
        mMoveDelta.x = -mMoveDelta.x;
    }
}

bool cEm30a::moveFunc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float elapsed = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsmoveFunc);
    // Steps by mMoveDelta times the time step until the elapsed time reaches args->time, so a
    // large step can run slightly past the distance.
    while (lo->elapsed < args->time)
    {
        lo->elapsed += getTimeStep();
        moveOnMap(mMoveDelta * getTimeStep());
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm30a::moveBezieCurve(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float elapsed = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsmoveBezieCurve);
    while (lo->elapsed < args->time)
    {
        {
            const float t0 = lo->elapsed / args->time;
            lo->elapsed += getTimeStep();
            // Clamping the second parameter at 1 makes the steps add up to exactly end − start
            // over the whole curve.
            const float t1 = std::min(lo->elapsed / args->time, 1.0f);
            IceVector3 a;
            IceVector3 b;
            TitleUtil::bezier2(a, args->start, args->control, args->end, t0, true);
            TitleUtil::bezier2(b, args->start, args->control, args->end, t1, true);
            // The step between the two points already covers this frame's share of the curve.
            mMoveDelta = b - a;
            moveOnMap(mMoveDelta);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm30a::tackle(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    getMotion().stopMove();
    // Near the player it dives and swoops at once; farther off it first rises to 32 px over home
    // height, waits 15 frames and swoops through getSwoopPoint.
    if (isClose())
    {
        setDirection(getDirectionToPlayer());
        ICE_CO_CALL(&cEm30a::tackleRootA, new IceCoArgs);
    }
    else
    {
        ICE_CO_CALL(&cEm30a::tackleReady, new IceCoArgs);
        playMotion(kMotionStay);
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(15.0f));
        setDirection(getDirectionToPlayer());
        ICE_CO_CALL(&cEm30a::tackleRootB, new IceCoArgs);
    }
    launchStay();
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm30a::tackleReady(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    getMotion().stopMove();
    playMotion(kMotionMove);
    // The distance is signed, so a body above that height moves down: home 100 and y 150 gives −18
    // over 16 frames, −1.125 a frame.
    calcMoveSpd(IceVector3(0.0f, 1.0f, 0.0f), mHome.y + 32.0f - getPos().y, 16.0f, false);
    ICE_CO_CALL(&cEm30a::moveFunc, new IceCoArgsmoveFunc(16.0f));
    ICE_CO_FINISH();
}

cEm30a::IceCoArgsmoveBezieCurve* cEm30a::closeSwoop()
{
    const IceVector3 p = getPos();
    // Ends 160 px toward the player at home height, with the control point halfway along x at its
    // current height.
    const IceVector3 e(p.x + 160.0f * towardPlayer(), mHome.y, 0.0f);
    const IceVector3 m((p.x + e.x) * 0.5f, p.y, p.z);
    return new IceCoArgsmoveBezieCurve(p, m, e, kSwoopFrames);
}

cEm30a::IceCoArgsmoveBezieCurve* cEm30a::farSwoop()
{
    const IceVector3 m = getSwoopPoint();
    // Ends 96 px past the control point toward the player, back at home height.
    const IceVector3 e(m.x + 96.0f * towardPlayer(), mHome.y, 0.0f);
    return new IceCoArgsmoveBezieCurve(getPos(), m, e, kSwoopFrames);
}

bool cEm30a::tackleRootA(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    getMotion().stopMove();
    // 64 px along −y in 10 frames; the turn flag changes nothing here because the x part is zero.
    calcMoveSpd(IceVector3(0.0f, -1.0f, 0.0f), 64.0f, 10.0f, true);
    ICE_CO_CALL(&cEm30a::moveFunc, new IceCoArgsmoveFunc(10.0f));
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(8.0f));
    ICE_CO_CALL(&cEm30a::moveBezieCurve, closeSwoop());
    ICE_CO_FINISH();
}

bool cEm30a::tackleRootB(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    getMotion().stopMove();
    ICE_CO_CALL(&cEm30a::moveBezieCurve, farSwoop());
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(20.0f));
    ICE_CO_FINISH();
}

bool cEm30a::shot(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceVector3 aim;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    getMotion().stopMove();
    playMotion(kMotionAttackStandby);
    {
        const IceVector3 d = getAimPoint() - getShellOrigin();
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // A unit aim, or +x when origin and aim point coincide.
        lo->aim = length > 0.0f ? d * (1.0f / length) : IceVector3(1.0f, 0.0f, 0.0f);
    }
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kVolleyWindUp));
    // The whole volley keeps this one aim, taken before the wind-up.
    ICE_CO_CALL(&cEm30a::ShellBoot, new IceCoArgsShellBoot(lo->aim, kVolleyInterval, kVolleyShells));
    playMotion(kMotionStay);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kVolleyRest));
    launchStay();
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm30a::ShellBoot(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t fired = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsShellBoot);
    for (;;)
    {
        fireShell(args->direction * kShellSpeed);
        playMotion(kMotionAttack);
        // The count is tested after firing, so a count of 0 or less still fires one shell, and no
        // wait follows the last one.
        if (++lo->fired >= args->count)
        {
            break;
        }
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(args->interval));
    }
    ICE_CO_FINISH();
}

bool cEm30a::check(IceContext& ctx, IceContext::Stack& st)
{
    // Watches isDeadRequested and hands over to dead when it turns true.
    return cCommonBaseCoroutines::dieWhenKilled(
        *this, ctx, st, [](const cEm30a& self) { return self.isDeadRequested(); }, &cEm30a::dead);
}

bool cEm30a::dead(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    getMotion().stopMove();
    playMotion(kMotionDead);
    ICE_CO_CALL(&cEmCommonBaseWork::seqEndWait, new IceCoArgs);
    // The member boss hands its battle on only after the dead motion ends.
    if (mRow.writesBossState)
    {
        setBossState9();
    }
    requestEnd();
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kEm30Types[] = {cEm30a::kType};
const uint32_t kEm30Sounds[] = {cEm30a::kRow.appearSound.hash, cEm30a::kRow.shellSound.hash};
constexpr const cUnitSheet* kEm30Uses[] = {&cUnitSheets::kActorBase};
// The member-boss form is met only in its battle, so its sounds are its own sheet's.
constexpr uint32_t kEm30bTypes[] = {cEm30b::kType};
const uint32_t kEm30bSounds[] = {cEm30b::kRow.appearSound.hash, cEm30b::kRow.shellSound.hash};
} // namespace

const cUnitSheet cUnitSheets::kEm30 = {"enemy 30", kEm30Types, kEm30Sounds, kEm30Uses, {}};
const cUnitSheet cUnitSheets::kEm30b = {"enemy 30b, a member's boss", kEm30bTypes, kEm30bSounds, kEm30Uses, {}};
