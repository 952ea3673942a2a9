/*
 * Runs a boss arena in two parts. The director is placed in the level and registers itself as the
 * current one. It finds its boot, entry and exit markers by number and spawns the guardian and two
 * doors there. It then steps through startState, appearState, battleState and endState as the
 * entry door and the guardian report progress, while its own position follows the player inside
 * the markers' box. The guardian wakes on the director's start request, rises, sweeps along a
 * curve around its home point and swoops while armed: an armed touch seizes and kills the player,
 * and other damage while armed knocks it back. Its postProc applies one of several movement modes
 * each frame, and the states switch between them through setMoveMode.
 */
#include "game/enemy/cEm24.h"

#include "engine/core/IceCoroutine.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IcePlayer.h"
#include "game/framework/cMissingData.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/sApplication.h"
#include "game/gimmick/cEm24Door.h"
#include "game/player/cPlWork.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
const IceVector3 kEm24CentreOffset;

/// The process-wide link to the running director: empty at start-up, and empty again once it is gone.
IceWeakLink<cEm24Controller>& em24CurrentDirector()
{
    // The link is a function-local static, so it is built on first use and shared by every
    // director; both the constructor and current() go through it.
    static IceWeakLink<cEm24Controller> link;
    return link;
}
} // namespace

// ---- The guardian ----

cEm24::cEm24(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
    : cEmWork(flags, p1, p2, p3, layerData), mHome(pos)
{
    (void)cEmKit::setLook(*this, mSeq, {kIndex, kHitParamId, spriteSetFor(flags), kDrawLayer});
    (void)mSeq.play(cEm24Names::kStay0, true);
    setCenterOffset(kEm24CentreOffset);
    setViewRect(&kViewRect);
    setMoveBody(kMoveBody);
    setPos(pos);
    setFlipOnTurn(false);
    setDirection(0);
    // It stays hidden and unhittable until appearState. mHome keeps the placement point, which
    // every sweep, rise and return is measured from.
    clearHitFlags(kHitActive);
    setVisible(false);
}

cEm24::~cEm24()
{
    mSeq.release();
}

const char* cEm24::spriteSetFor(uint32_t flags)
{
    // Flags past the table fall back on the first set, with a log line; the constructor and main
    // both call this, so they agree on the set.
    return cEmKit::tableAt(flags, kSpriteSets, kSpriteSets[0], "cEm24");
}

IceVector3 cEm24::sweepTarget(float angle) const
{
    // With W = kSweepWidth and R = kSweepRise: angle 0 gives (home.x + W, home.y + R), π/6 gives
    // (home.x + W·cos π/6, home.y), and π gives (home.x − W, home.y + R). The vertical term runs
    // three cycles for each horizontal one and stays between home.y and home.y + 2R.
    return IceVector3(mHome.x + kSweepWidth * std::cos(angle),
                      mHome.y + kSweepRise - kSweepRise * std::sin(3.0f * angle), mHome.z);
}

void cEm24::setMoveMode(int32_t mode)
{
    if (mode == kModeChannels)
    {
        // The channels' displacement is counted from here: the velocity holds all of it.
        setPrevPos(getPos());
        // In this mode postProc sets the position to prevPos plus velocity and never moves
        // prevPos, so zeroing here makes the velocity the displacement since this switch.
        setVelocity(IceVector3());
    }
    mMoveMode = mode;
}

void cEm24::sweepStep()
{
    const float dt = getTimeStep();
    // The angle advances only while sweep frames remain; after that the target stays put and the
    // guardian settles onto it.
    if (mSweepFramesLeft > 0.0f)
    {
        mSweepFramesLeft -= dt;
        // Direction 0 raises the angle and direction 1 lowers it; a single wrap brings it back
        // into [0, 2π).
        mSweepAngle -= kSweepStep * dt * (2.0f * static_cast<float>(getDirection()) - 1.0f);
        if (mSweepAngle < 0.0f)
        {
            mSweepAngle += kTwoPi;
        }
        else if (mSweepAngle >= kTwoPi)
        {
            mSweepAngle -= kTwoPi;
        }
    }
    const IceVector3 pos = getPos();
    // The velocity is mSpeedRamp times the gap to the target, each component passed through
    // clampByTimeStep with kSweepLimit. Example: at a ramp of 0.5, a 20 px gap gives a 10 px step
    // unless the limit cuts it.
    IceVector3 v = sweepTarget(mSweepAngle) - pos;
    v.x *= mSpeedRamp;
    v.y *= mSpeedRamp;
    clampByTimeStep(v.x, kSweepLimit);
    clampByTimeStep(v.y, kSweepLimit);
    setVelocity(v);
    setPrevPos(pos);
    setPosition(pos + v);
}

void cEm24::playAtCurrentTime(uint32_t hash)
{
    // The time is read before play() replaces the player, so the new motion carries on from the
    // same point; with no player yet it starts at 0.
    const IceObjSeq::IcePlayer* before = mSeq.getPlayer();
    const float time = before != nullptr ? before->getPlayTime() : 0.0f;
    if (IceObjSeq::IcePlayer* player = mSeq.play(hash, true))
    {
        player->setTime(time);
    }
}

void cEm24::deathLoopSound()
{
    const IceObjSeq::IcePlayer* player = mSeq.getPlayer();
    if (player == nullptr)
    {
        return;
    }
    // Play time and lengths are truncated to whole frames. The sound plays when t reaches the loop
    // start or a whole number of loop lengths after it: with a start of 30 and a length of 90, at
    // t = 30, 90, 150 and so on.
    const auto t = static_cast<int32_t>(player->getPlayTime());
    const auto length = static_cast<int32_t>(cEmKit::motionLength(mSeq.getObjSeq(), cEm24Names::kOstricDead));
    const auto start = static_cast<int32_t>(kDeathLoopStart);
    // A death no longer than its loop point has no loop to mark (and no period to divide by).
    if (length > start && t >= start && (t - start) % (length - start) == 0)
    {
        cEmKit::playSound(*this, kSoundDeathLoop);
    }
}

bool cEm24::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Ends the work at once when the flags' sprite set is missing, before any state or postProc
    // has started.
    if (cEmKit::leaveWithoutSprites(*this, mSeq.getObjSeq(), "cEm24", spriteSetFor(getFlags())))
    {
        ICE_CO_END();
    }
    startState(&cEm24::appearState);
    // postProc runs beside every state for the guardian's whole life, so the states set modes,
    // motions and velocities but never step the position themselves.
    launchCoroutine(&cEm24::postProc, new IceCoArgs, kGroupTablePostProc);
    ICE_CO_FINISH();
}

bool cEm24::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        switch (mMoveMode)
        {
        // Glide adds the velocity to the current position each frame.
        case kModeGlide:
            setPrevPos(getPos());
            setPosition(getPos() + getVelocity());
            break;
        case kModeChannels:
            // In channels mode each frame's motion delta adds to the velocity, which stays the
            // total displacement from the prevPos that setMoveMode fixed.
            setVelocity(getVelocity() + getMotion().getDelta());
            setPosition(getPrevPos() + getVelocity());
            break;
        case kModeSweep:
            sweepStep();
            break;
        default:
            // Any other mode holds the position still; only prevPos follows it.
            setPrevPos(getPos());
            break;
        }
        // The ramp starts only once upperState sets mActive, then climbs to 1 over kRampFrames
        // frames of time step; only sweepStep uses it.
        if (mActive != 0 && mSpeedRamp < 1.0f)
        {
            mSpeedRamp = std::min(1.0f, mSpeedRamp + getTimeStep() / kRampFrames);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm24::appearState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setVisible(true);
    clearHitFlags(kHitActive);
    (void)mSeq.play(cEm24Names::kStay0, true);
    // Visible but unhittable, it waits for the director's start request.
    while (mStartRequested == 0)
    {
        ICE_CO_YIELD();
    }
    // The wake sequence takes 180 frames (60, shake, 60, start, 30, stay1, 30) before hits turn
    // on.
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(60.0f));
    shakeCameraVertical(4.0f, 6.0f);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(60.0f));
    (void)mSeq.play(cEm24Names::kStart, true);
    cEmKit::playSound(*this, kSoundWake);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(30.0f));
    (void)mSeq.play(cEm24Names::kStay1, true);
    cEmKit::playSound(*this, kSoundWake);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(30.0f));
    addHitFlags(kHitActive);
    ICE_ENTER_STATE(&cEm24::upperState);
    ICE_CO_FINISH();
}

bool cEm24::upperState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    getMotion().stopMove();
    setMoveMode(kModeChannels);
    // Rises to home.y + 2·kSweepRise, the top of the sweep curve's vertical range.
    ICE_CO_CALL(&cEm24::riseTo, new IceCoArgsriseTo(2.0f * kSweepRise));
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(60.0f));
    // From here postProc ramps up the sweep speed.
    mActive = 1;
    ICE_ENTER_STATE(&cEm24::moveState);
    ICE_CO_FINISH();
}

bool cEm24::moveState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float frames = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Left of home it sweeps with direction 1, which lowers the angle; otherwise it uses direction
    // 0.
    setDirection(getPos().x < mHome.x ? 1 : 0);
    setMoveMode(kModeSweep);
    // The first sweep after waking lasts kFirstSweepFrames and later ones kSweepFrames. The same
    // count limits how long sweepStep advances the angle.
    lo->frames = mMovedBefore != 0 ? kSweepFrames : kFirstSweepFrames;
    mSweepFramesLeft = lo->frames;
    mMovedBefore = 1;
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(lo->frames));
    // After the sweep it waits, settled on the sweep's last point, until a player exists and is
    // not inactive.
    for (;;)
    {
        {
            const cPlWork::Link player = cPlWork::getPlayerLink();
            if (player.get() != nullptr && !cPlWork::isInactive(player))
            {
                ICE_ENTER_STATE(&cEm24::attackState);
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm24::attackState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float sign = 1.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // stopMove leaves sweep mode in place, so during the waits below it keeps homing on the last
    // sweep point.
    getMotion().stopMove();
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(60.0f));
    // The wind-up motion depends on which side of home it is, and it starts at the current play
    // time so the animation does not jump.
    playAtCurrentTime(mHome.x > getPos().x ? cEm24Names::kAtackStart1 : cEm24Names::kAtackStart0);
    cEmKit::playSound(*this, kSoundWindUp);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(60.0f));
    (void)mSeq.play(cEm24Names::kAtack, true);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(60.0f));
    // The swoop goes toward home and on as far again, to the other end of the sweep.
    lo->sign = mHome.x > getPos().x ? 1.0f : -1.0f;
    // Angle 0 is the sweep's right end and π its left, so the next sweep starts from the end on
    // the side the swoop heads to.
    mSweepAngle = lo->sign > 0.0f ? 0.0f : kPi;
    mArmed = 1;
    setParamId(kArmedHitParamId);
    // Channels mode restarts the displacement count, so the velocity becomes the swoop's
    // displacement so far, which killState relies on.
    setMoveMode(kModeChannels);
    // The swoop has two legs of kSwoopFrames. In the first, x speeds up while y drops kSwoopDepth
    // at a slowing speed; in the second, x slows while y climbs back. x covers 2·kSwoopWidth in
    // all and y ends where it began.
    getMotion().startMove(IceObjMotion::kPosX, IceObjMotion::kMoveAccelerate, lo->sign * kSwoopWidth, kSwoopFrames);
    getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveDecelerate, -kSwoopDepth, kSwoopFrames);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kSwoopFrames));
    getMotion().startMove(IceObjMotion::kPosX, IceObjMotion::kMoveDecelerate, lo->sign * kSwoopWidth, kSwoopFrames);
    getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveAccelerate, kSwoopDepth, kSwoopFrames);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kSwoopFrames));
    // It is armed only during the swoop; a seizure or knockback has already cleared mArmed and
    // left this state.
    setParamId(kHitParamId);
    mArmed = 0;
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(30.0f));
    (void)mSeq.play(cEm24Names::kStay1, true);
    ICE_ENTER_STATE(&cEm24::moveState);
    ICE_CO_FINISH();
}

bool cEm24::killState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float timer = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // No more hits. The end motion faces along velocity.x, which in channels mode is the swoop
    // displacement so far.
    clearHitFlags(kHitActive);
    (void)mSeq.play(getVelocity().x > 0.0f ? cEm24Names::kAtackEnd0 : cEm24Names::kAtackEnd1, true);
    {
        // The seized player is hidden, stopped, locked out of input and frozen until the kill
        // below.
        const cPlWork::Link player = cPlWork::getPlayerLink();
        cPlWork::setVisible(player, false);
        cPlWork::stopMovement(player);
        cPlWork::lockInput(player);
        cPlWork::freeze(player);
    }
    // It shoots on along its swoop with the whole displacement of the swoop as its velocity, slowing, before
    // it turns home.
    setMoveMode(kModeGlide);
    lo->timer = kGlideFrames;
    while (lo->timer > 0.0f)
    {
        {
            const float dt = getTimeStep();
            lo->timer = std::max(0.0f, lo->timer - dt);
            // Raising kGlideDecay to the power dt keeps the slowdown independent of the time step:
            // two half steps shrink the velocity as much as one whole step.
            const float keep = std::pow(kGlideDecay, dt);
            IceVector3 v = getVelocity();
            v.x *= keep;
            v.y *= keep;
            setVelocity(v);
        }
        ICE_CO_YIELD();
    }
    // Cuts any swoop channels still running before the return is measured.
    getMotion().stopMove();
    setMoveMode(kModeChannels);
    // Both deltas are taken from where the glide ended, so both channels bring it back to mHome
    // after kReturnFrames.
    getMotion().startMove(IceObjMotion::kPosX, IceObjMotion::kMoveDecelerate, mHome.x - getPos().x, kReturnFrames);
    getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveAccelerate, mHome.y - getPos().y, kReturnFrames);
    while (hasMotionChannel(IceObjMotion::kPosX) || hasMotionChannel(IceObjMotion::kPosY))
    {
        ICE_CO_YIELD();
    }
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(60.0f));
    {
        const cPlWork::Link player = cPlWork::getPlayerLink();
        // The player takes damage and is then killed. The character's own death motion plays only
        // for an index inside kCharacterDeaths; otherwise the current motion stays.
        cPlWork::damage(player, kSeizureDamage, 0, 0, 0, 0, false);
        cPlWork::kill(player);
        const int32_t character = cPlWork::getCharacter(player);
        if (character >= 0 && static_cast<size_t>(character) < cEm24Names::kCharacterDeaths.size())
        {
            (void)mSeq.play(cEm24Names::kCharacterDeaths[static_cast<size_t>(character)], true);
        }
    }
    // The state never leaves: from here on it only marks the motion's loop with the sound.
    for (;;)
    {
        deathLoopSound();
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm24::knockbackState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // stopMove cuts any swoop channels, and attackActive stays off while it is knocked across the
    // screen.
    getMotion().stopMove();
    getHitParams().attackActive = 0;
    setMoveMode(kModeChannels);
    {
        const cPlWork::Link player = cPlWork::getPlayerLink();
        // With no player, the player counts as being on the left, so the guardian goes to the
        // right edge.
        const bool playerRight =
            player.get() != nullptr && cPlWork::getPositionAt(player, 0.0f).x > getPos().x;
        const sApplication* app = sApplication::instance();
        const float minX = app != nullptr ? app->getScreenMinX() : getPos().x;
        const float maxX = app != nullptr ? app->getScreenMaxX() : getPos().x;
        // Away from the player, to the far side of the view.
        const float target = playerRight ? minX + kKnockEdge : maxX - kKnockEdge;
        // The angle π is the sweep's left end and 0 its right, matching the side it is knocked to.
        mSweepAngle = playerRight ? kPi : 0.0f;
        (void)mSeq.play(playerRight ? cEm24Names::kSpin0 : cEm24Names::kSpin1, true);
        const float d = target - getPos().x;
        // A move that slows to rest under constant deceleration mirrors a free fall from rest, so
        // freeFallTime gives the move's frames for distance d.
        getMotion().startMove(IceObjMotion::kPosX, IceObjMotion::kMoveDecelerate, d,
                              cEmKit::freeFallTime(d, kKnockAcceleration));
    }
    while (hasMotionChannel(IceObjMotion::kPosX))
    {
        ICE_CO_YIELD();
    }
    getHitParams().attackActive = 1;
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(60.0f));
    (void)mSeq.play(cEm24Names::kStay1, true);
    // Rises to home.y + kSweepRise, the middle of the sweep curve's range, before sweeping again.
    ICE_CO_CALL(&cEm24::riseTo, new IceCoArgsriseTo(kSweepRise));
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(30.0f));
    ICE_ENTER_STATE(&cEm24::moveState);
    ICE_CO_FINISH();
}

bool cEm24::riseTo(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float d = 0.0f;
        float t = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsriseTo);
    // The climb to home.y + aboveHome is split into equal halves. For a target 100 px away, 50 px
    // accelerating and then 50 px decelerating, each over the same freeFallTime, so the speed
    // gained in the first leg is spent in the second.
    lo->d = (mHome.y + args->aboveHome - getPos().y) / 2.0f;
    lo->t = cEmKit::freeFallTime(lo->d, kRiseAcceleration);
    getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveAccelerate, lo->d, lo->t);
    while (hasMotionChannel(IceObjMotion::kPosY))
    {
        ICE_CO_YIELD();
    }
    getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveDecelerate, lo->d, lo->t);
    while (hasMotionChannel(IceObjMotion::kPosY))
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm24::deadState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    getMotion().stopMove();
    setMoveMode(kModeChannels);
    (void)mSeq.play(cEm24Names::kDead, true);
    // Waits out the rest of the dead motion and then ends; the director's endState waits for this.
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(cEmKit::motionRest(mSeq.getObjSeq())));
    requestEnd();
    ICE_CO_FINISH();
}

bool cEm24::canReceiveHit(cHitWork* victim, const HitPartner& entry)
{
    // While armed, only the player can take its hit; a null victim is refused.
    if (mArmed != 0 && (victim == nullptr || victim->getType() != kKindPlayer))
    {
        return false;
    }
    return cEmWork::canReceiveHit(victim, entry);
}

bool cEm24::consumeOnHit(bool /*newContact*/)
{
    if (mArmed != 0)
    {
        // One seizure: the hit pass may offer the same touch again before the state runs.
        mArmed = 0;
        startState(&cEm24::killState);
    }
    return false;
}

bool cEm24::reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result)
{
    // Only ordinary damage knocks it out of an armed swoop; a freezing hit, or any hit while it is
    // frozen or wincing, leaves the swoop running. The param id is restored at once so that the
    // knockback is not armed.
    if (mArmed != 0 && !isFreezingHit(record) && !isFrozen() &&
        !isWincing())
    {
        mArmed = 0;
        setParamId(kHitParamId);
        startState(&cEm24::knockbackState);
    }
    // The damage itself is still applied in every case.
    return cActWork::reactToDamage(record, newContact, result);
}

void cEm24::makeFreezeInfo(FreezeParams& record)
{
    captureFreezeState(record, cEmKit::makeFreezeBlock(mSeq, cEm24Names::kFrozen0, cEm24Names::kFrozen1, kIceBlock));
}

void cEm24::makeWinceInfo(FreezeParams& record)
{
    FreezeBlock request;
    // The wince holds the current sequence at its current label.
    request.seq = mSeq.getObjSeq();
    request.label = mSeq.getLabel();
    captureFreezeState(record, request);
}

void cEm24::onDefeated(const RewardBlock& block)
{
    // When it is frozen or wincing the base defeat handling runs; otherwise the reward is paid
    // here and deadState plays the death motion before ending.
    if (isFrozen() || isWincing())
    {
        cEmWork::onDefeated(block);
        return;
    }
    payDefeat(block);
    startState(&cEm24::deadState);
}

// ---- The director ----

cEm24Controller::cEm24Controller(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
                                 uint32_t layerData)
    : cActWork(flags, p1, p2, p3)
{
    IceWeakLink<cEm24Controller>& director = em24CurrentDirector();
    // A live director that is not already ending makes this one a duplicate, which ends and stops
    // at the start of main. A director that is ending can be replaced.
    if (director.get() != nullptr && !director.get()->isEndRequested())
    {
        // One arena at a time.
        mDuplicate = 1;
        requestEnd();
        return;
    }
    // It registers before spawning anything, so current() finds this director from then on.
    director.set(this);
    setPos(pos);
    // p2 numbers the markers. The box spanned by the three points, with z at 0, bounds the
    // director's position in postProc.
    const cMarkers markers = findMarkers(p2, pos);
    mBoxMin = IceVector3(std::min({markers.boot.x, markers.entry.x, markers.exit.x}),
                         std::min({markers.boot.y, markers.entry.y, markers.exit.y}), 0.0f);
    mBoxMax = IceVector3(std::max({markers.boot.x, markers.entry.x, markers.exit.x}),
                         std::max({markers.boot.y, markers.entry.y, markers.exit.y}), 0.0f);
    auto* enemy = new cEm24(markers.boot, flags, p1, p2, p3, layerData);
    // Each link is set only for a work that attached; otherwise the link stays empty, which the
    // states treat as gone.
    if (cWork::attachToLayerOrFree(enemy, cEm24::kLayer))
    {
        mEnemy.set(enemy);
    }
    auto* entry = new cEm24Door(markers.entry, 0, layerData);
    if (cWork::attachToLayerOrFree(entry, cEm24Door::kLayer))
    {
        mEntryDoor.set(entry);
    }
    auto* exit = new cEm24Door(markers.exit, 1, layerData);
    if (cWork::attachToLayerOrFree(exit, cEm24Door::kLayer))
    {
        mExitDoor.set(exit);
    }
}

cEm24Controller::~cEm24Controller()
{
    // Ends whatever guardian and doors are still alive, so the arena's works end with their
    // director.
    if (cEm24* enemy = mEnemy.get())
    {
        enemy->requestEnd();
    }
    for (cEm24Door* door : {mEntryDoor.get(), mExitDoor.get()})
    {
        if (door != nullptr)
        {
            door->requestEnd();
        }
    }
}

cEm24Controller* cEm24Controller::current()
{
    return em24CurrentDirector().get();
}

cEm24Controller::cMarkers cEm24Controller::findMarkers(uint32_t number, const IceVector3& fallback)
{
    cMarkers markers;
    // Entry and exit fall back on the director's own position; a missing marker is logged only
    // once per name.
    markers.entry = fallback;
    markers.exit = fallback;
    const std::pair<const char*, IceVector3*> wanted[] = {
        {kMarkerBoot, &markers.boot}, {kMarkerEntry, &markers.entry}, {kMarkerExit, &markers.exit}};
    for (const auto& [prefix, out] : wanted)
    {
        const std::string name = cEmKit::markerName(prefix, number);
        if (!cEmKit::findNamedPoint(name, *out))
        {
            char line[160];
            std::snprintf(line, sizeof line, "cEm24Controller: no marker \"%s\"; its default (%.0f, %.0f) stands in.",
                          name.c_str(), static_cast<double>(out->x), static_cast<double>(out->y));
            cMissingData::logOnce(name.c_str(), line);
        }
    }
    return markers;
}

bool cEm24Controller::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (mDuplicate != 0)
    {
        ICE_CO_END();
    }
    {
        // The first state shares its name with the work's state switch.
        using cState = bool (cEm24Controller::*)(IceContext&, IceContext::Stack&);
        startState(static_cast<cState>(&cEm24Controller::startState));
    }
    launchCoroutine(&cEm24Controller::postProc, new IceCoArgs, kGroupTablePostProc);
    ICE_CO_FINISH();
}

bool cEm24Controller::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            const cPlWork::Link player = cPlWork::getPlayerLink();
            if (player.get() != nullptr)
            {
                IceVector3 at = cPlWork::getPositionAt(player, 0.0f);
                // Example: with markers spanning x 100 to 500, a player at x 620 puts the director
                // at x 500.
                at.x = std::clamp(at.x, mBoxMin.x, mBoxMax.x);
                at.y = std::clamp(at.y, mBoxMin.y, mBoxMax.y);
                setPos(at);
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// Every step that needs the entry door or the guardian goes on without it, so that a lost one never holds the
// player: a missing entry door counts as having shut behind the player, a missing guardian as removed.

bool cEm24Controller::startState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            cEm24Door* door = mEntryDoor.get();
            // Waits until the entry door is waiting, then asks it to let the player in.
            if (door == nullptr || door->getDoorState() == cEm24Door::kStateWaiting)
            {
                if (door != nullptr)
                {
                    door->request(cEm24Door::kRequestEnter);
                }
                ICE_ENTER_STATE(&cEm24Controller::appearState);
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm24Controller::appearState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            const cEm24Door* door = mEntryDoor.get();
            // Once the player has entered, the guardian gets its start request.
            if (door == nullptr || door->getDoorState() == cEm24Door::kStateEntered)
            {
                if (cEm24* enemy = mEnemy.get())
                {
                    enemy->requestStart();
                }
                ICE_ENTER_STATE(&cEm24Controller::battleState);
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm24Controller::battleState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            const cEm24* enemy = mEnemy.get();
            // Once the guardian is active or gone, the entry door releases the player; without
            // that door, demo control ends directly.
            if (enemy == nullptr || enemy->isActive())
            {
                if (cEm24Door* door = mEntryDoor.get())
                {
                    door->request(cEm24Door::kRequestReleasePlayer);
                }
                else
                {
                    (void)cPlWork::endDemoControl(cPlWork::getPlayerLink());
                }
                ICE_ENTER_STATE(&cEm24Controller::endState);
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm24Controller::endState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Waits until the guardian link is empty, opens the exit door and lets the coroutine finish.
    while (mEnemy.get() != nullptr)
    {
        ICE_CO_YIELD();
    }
    if (cEm24Door* door = mExitDoor.get())
    {
        door->request(cEm24Door::kRequestOpenExit);
    }
    ICE_CO_FINISH();
}

namespace
{
// Only the director is a placeable type; the guardian and doors come from its constructor, and
// their sounds are listed here.
constexpr uint32_t kEm24Types[] = {cEm24Controller::kType};
constexpr uint32_t kEm24Sounds[] = {cEm24::kSoundWake.hash,      cEm24::kSoundWindUp.hash,    cEm24::kSoundDeathLoop.hash,
                                    cEm24Door::kSoundSwing.hash, cEm24Door::kSoundLatch.hash, cEm24Door::kSoundLatchTail.hash};
constexpr const cUnitSheet* kEm24Uses[] = {&cUnitSheets::kActorBase};
} // namespace

const cUnitSheet cUnitSheets::kEm24 = {"enemy 24", kEm24Types, kEm24Sounds, kEm24Uses, {}};
