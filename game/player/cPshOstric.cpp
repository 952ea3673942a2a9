/*
 * Runs Ostric's four spells as coroutines on one shot object. The constructor picks the sprite set
 * and hit shape. main then starts movePostProc as the per-frame mover, followed by the body for
 * the spell's kind. Each body writes mMoveMode, mOffset or motion channels, and movePostProc reads
 * them every frame. One-shot cEffect objects are spawned along the way and not kept; controlBits,
 * written from outside, is read only by the sphere's body.
 */
#include "game/player/cPshOstric.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/core/IceObjMotion.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IcePlayer.h"
#include "game/framework/sGameManager.h"

#include <algorithm>
#include <limits>

// The order must match the kMotion* indices, because each index is also passed to playMotionHash
// as the motion index.
const std::array<uint32_t, 13> cPshOstric::kMotions = {
    IceNameHash("ostric_w1_circle"),   IceNameHash("ostric_w1_circleend"), IceNameHash("ostric_w1_shell"),
    IceNameHash("ostric_w1_shellend"), IceNameHash("ostric_w2_circle"),    IceNameHash("ostric_w2_sword"),
    IceNameHash("ostric_w2_swordend"), IceNameHash("_ostric_w2_swordeff"), IceNameHash("ostric_w3_circle"),
    IceNameHash("ostric_w3_shell"),    IceNameHash("ostric_w3_shellend"),  IceNameHash("ostric_w3_mirage"),
    IceNameHash("demo_thunderring"),
};

namespace
{
constexpr int32_t kPshOstricSoundGroup = static_cast<int32_t>(cWork::kGroupAction);
// Duration given to setMotionChannelEntry so that a velocity never runs out by itself.
constexpr float kPshOstricEndless = std::numeric_limits<float>::max();

// Every effect kind is type value 1, follows the effect in everything and has no nested sequences.
constexpr std::array<cEffVfxBase::Kind, cPshOstric::cEffect::kKindCount> kEffectKinds = {{
    {1, IceNameHash("ostric_w2_circle"), 0, {}},
    {1, IceNameHash("ostric_w3_circle"), 0, {}},
    {1, IceNameHash("ostric_w3_mirage"), 0, {}},
    {1, IceNameHash("demo_thunderring"), 0, {}},
}};
} // namespace

// ---- The effects ----

cPshOstric::cEffect::cEffect(const Kind& kind) : cEffVfxBase(kSpriteSet, kind, kDrawLayer, kPlayerOwner) {}

// The effect is attached to the effect layer and no pointer to it is kept; the spells here discard
// the result.
cPshOstric::cEffect* cPshOstric::cEffect::create(int32_t kind, const IceVector3& position, bool mirror)
{
    if (kind < 0 || kind >= kKindCount || IceWorkBase::getLayerHost() == nullptr)
    {
        // Unattached, nothing would ever run or free the effect.
        return nullptr;
    }
    auto* effect = new cEffect(kEffectKinds[static_cast<size_t>(kind)]);
    effect->setPos(position);
    IceObjMotion& motion = effect->getMotion();
    // A scale of -1 on x flips the sprite; the spells pass mirror when mDirectionSign is negative.
    motion.setValue(IceObjMotion::kScaleX, mirror ? -1.0f : 1.0f);
    motion.apply();
    (void)effect->attachToEffectLayer();
    return effect;
}

// ---- The spell ----

cPshOstric* cPshOstric::create(const cPlOstric::cCreateParam& record)
{
    auto* shot = new cPshOstric(record);
    return attachToShotLayer(shot) ? shot : nullptr;
}

cPshOstric::cPshOstric(const cPlOstric::cCreateParam& record)
    : cPshWork(static_cast<uint32_t>(record.kind), kPlayerOwner), mOwner(record.owner), mHolder(record.holder)
{
    loadParams(cPlBase::kCharOstric, static_cast<int32_t>(kKindPlayerShot));
    if (record.kind == kKindDouble)
    {
        const IceObjSeq* holder = mHolder.get();
        // The double starts on the holder's current motion in the copy sprite set; without a
        // holder, hash 0 is passed.
        setUpShot(kDoubleSpriteSet, holder != nullptr ? holder->getCurrentHash() : 0, record.position,
                  record.direction);
        // Matches the caster's facing and timing from the first frame, before soulVisionUpdateSeq
        // keeps it in step.
        copyCasterPose();
    }
    else
    {
        setUpShot(kSpriteSet, kMotions[kMotionCircle], record.position, record.direction);
    }
    setMoveBody(kMoveBody);
    setViewRect(&kViewRect);
    setCenterOffset({0.0f, 0.0f, 0.0f});
    // Direction 0 gives +1 and direction 1 gives -1; the sign mirrors mOffset.x, velocities and
    // effect positions.
    mDirectionSign = 1.0f - 2.0f * static_cast<float>(record.direction);
    if (record.held != 0)
    {
        // A held spell starts with its countdown frozen by kControlKeep; only the sphere's body
        // reads these bits.
        controlBits = kControlHeld | kControlKeep;
    }
}

cPshOstric::~cPshOstric() = default;

void cPshOstric::playMotion(uint8_t index)
{
    if (index < kMotions.size())
    {
        (void)playMotionHash(kMotions[index], index);
    }
}

bool cPshOstric::onAttackHit(const IceHitRecord& /*record*/, bool /*newContact*/)
{
    return false;
}

// Launches the mover and the kind's body, then yields forever; the spell ends through a body's
// requestEnd, not by main returning.
bool cPshOstric::main(IceContext& ctx, IceContext::Stack& st)
{
    using cBody = bool (cPshOstric::*)(IceContext&, IceContext::Stack&);
    static constexpr std::array<cBody, 4> kBodies = {
        &cPshOstric::burningSphiaMain, &cPshOstric::frostCaliberMain, &cPshOstric::volatileRayMain,
        &cPshOstric::soulVisionMain};
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // movePostProc runs in its own group, so killing the action groups on the next lines leaves it
    // running.
    launchCoroutine(&cPshOstric::movePostProc, new IceCoArgs, kGroupTablePostProc);
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    // A kind outside 0-3 gets no body and idles with only the mover running.
    if (getKind() >= 0 && getKind() < static_cast<int32_t>(kBodies.size()))
    {
        launchCoroutine(kBodies[static_cast<size_t>(getKind())], new IceCoArgs, kGroupAction);
    }
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// Riding copies the owner's position plus mOffset, with x mirrored, and keeps the owner's z; e.g.
// owner at (100, 50), offset (48, 0) and sign -1 give (52, 50). kMoveNone does nothing.
bool cPshOstric::movePostProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        if (mMoveMode == kMoveRide)
        {
            // A spell whose owner is gone stays where it is.
            if (cHitWork* owner = mOwner.get())
            {
                const IceVector3 p = owner->getPos();
                setPosition({p.x + mDirectionSign * mOffset.x, p.y + mOffset.y, p.z});
            }
        }
        else if (mMoveMode == kMoveAnimator)
        {
            // The animator's move of the last frame, cut by the map; the mask lets full blocks through.
            movePosWithParams(getMotion().getDelta(), getMoveBody(), isOnGroundFlag() != 0, true);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cPshOstric::updateBlink(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // Each half waits kBlinkHalf frames, so one cycle takes 4 frames.
        getMotion().setValue(IceObjMotion::kModA, kBlinkAlpha);
        getMotion().apply();
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kBlinkHalf));
        getMotion().setValue(IceObjMotion::kModA, 1.0f);
        getMotion().apply();
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kBlinkHalf));
    }
    ICE_CO_FINISH();
}

bool cPshOstric::endProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsendProc);
    // Hitting is switched off before the ending motion plays; only after isMotionEnded are the
    // spell and mShell hidden and the end requested.
    clearHitFlags(kHitActive);
    playMotion(args->motion);
    while (!isMotionEnded())
    {
        ICE_CO_YIELD();
    }
    mShell.setVisible(false);
    setVisible(false);
    requestEnd();
    ICE_CO_FINISH();
}

bool cPshOstric::burningSphiaMain(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float life = 0.0f;
        float hitInterval = 0.0f;
        uint8_t blinking = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    startKind(kMotionCircle, kMoveRide);
    if (mShell.set(kSpriteSet, this, kDrawLayer))
    {
        (void)mShell.play(kMotions[kMotionShell], true);
    }
    lo->life = kSphereTime;
    lo->hitInterval = kSphereHitInterval;
    for (;;)
    {
        {
            const cHitWork* owner = mOwner.get();
            // Any of these four conditions leads to the shell's end motion and endProc below.
            if ((controlBits & kControlEnd) != 0 || lo->life <= 0.0f || owner == nullptr ||
                owner->getVital() == 0)
            {
                break;
            }
        }
        // kControlKeep freezes the countdown, so a held sphere lasts until it is released or
        // ended.
        if ((controlBits & kControlKeep) == 0)
        {
            lo->life -= getTimeStep();
        }
        // Checked after the countdown, so a release leaves life at exactly 60 this frame and the
        // blink below starts in the same frame.
        if ((controlBits & kControlRelease) != 0)
        {
            controlBits &= ~kControlRelease;
            lo->life = kSphereReleaseTime;
        }
        // blinking makes this a one-time start; from 420 with a step of 1 and no keep, the blink
        // begins after 360 frames.
        if (lo->blinking == 0 && lo->life <= kSphereReleaseTime)
        {
            lo->blinking = 1;
            launchCoroutine(&cPshOstric::updateBlink, new IceCoArgs, kGroupPostProc);
        }
        // With a step of 1, contacts clear every 20 frames, so an enemy staying inside can be hit
        // again.
        lo->hitInterval -= getTimeStep();
        if (lo->hitInterval <= 0.0f)
        {
            lo->hitInterval = kSphereHitInterval;
            // Whatever still touches the sphere is hit again.
            clearHitContacts();
        }
        ICE_CO_YIELD();
    }
    (void)mShell.play(kMotions[kMotionShellEnd], true);
    ICE_CO_CALL(&cPshOstric::endProc, new IceCoArgsendProc(kMotionCircleEnd));
    ICE_CO_FINISH();
}

// getKind() indexes kParams without a check; the only callers are bodies that main launches for
// kinds 0-3.
void cPshOstric::startKind(uint8_t motion, int32_t moveMode)
{
    setParamId(kParams[static_cast<size_t>(getKind())]);
    playMotion(motion);
    setVisible(true);
    mMoveMode = moveMode;
}

// Effect sits kEffectBehind against the facing: sign +1 at x 100 gives x 92.
void cPshOstric::spawnEffectBehind(int32_t kind)
{
    const IceVector3 p = getPos();
    (void)cEffect::create(kind, {p.x - mDirectionSign * kEffectBehind, p.y, p.z}, mDirectionSign < 0.0f);
}

bool cPshOstric::frostCaliberMain(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float life = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    startChkDieScreenOut();
    startKind(kMotionSword, kMoveAnimator);
    // An endless x velocity of ±3 per frame; movePostProc moves the sword by the motion's delta
    // against the map.
    setMotionChannelEntry(IceObjMotion::kPosX, mDirectionSign * kFrostSpeed, kPshOstricEndless);
    spawnEffectBehind(0);
    lo->life = kFlightTime;
    while (lo->life > 0.0f)
    {
        lo->life -= getTimeStep();
        ICE_CO_YIELD();
    }
    ICE_CO_CALL(&cPshOstric::endProc, new IceCoArgsendProc(kMotionSwordEnd));
    ICE_CO_FINISH();
}

// Linear scan of the enemy group that skips non-cHitWork entries and those not hit-active or not
// visible; returns an empty target when there is no game manager or no candidate.
cPshOstric::cTarget cPshOstric::findNearestEnemy()
{
    cTarget best;
    sGameManager* game = sGameManager::instance();
    if (game == nullptr)
    {
        return best;
    }
    const IceVector3 p = getPos();
    float bestDistance = 0.0f;
    for (const IceWorkGroup::Entry& entry : game->getEnemyGroup().getEntries())
    {
        auto* work = dynamic_cast<cHitWork*>(entry.work);
        if (work == nullptr || !work->isHitActive() || !work->getOwnVisible())
        {
            continue;
        }
        const IceVector3 centre = work->getCenter();
        const float distance = (centre - p).length();
        // Strictly nearer only: of equal distances the first in the group stays.
        if (best.work == nullptr || distance < bestDistance)
        {
            best.work = work;
            best.centre = centre;
            best.offset = centre - p;
            bestDistance = distance;
        }
    }
    return best;
}

// E.g. the last point at x 0 and the spell at x 40: this call moves the point to 16 and spawns one
// effect, and the next moves it to 32. It never spawns more than one per call.
void cPshOstric::updateTrail()
{
    const IceVector3 p = getPos();
    const IceVector3 d = p - mTrailPoint;
    if (d.length() < kTrailStep)
    {
        return;
    }
    // Steps exactly kTrailStep toward the spell, so the effects stay evenly spaced.
    mTrailPoint = mTrailPoint + d.normalized() * kTrailStep;
    (void)cEffect::create(2, mTrailPoint, mDirectionSign < 0.0f);
}

// Waits kRayWait, then makes up to kRayJumps jumps: each aims at the nearest enemy, slides
// kRayJump pixels over kRayJumpTime frames and stands kRayStandTime frames. When no enemy is
// found, or after the last jump, it flies straight along the last aim.
bool cPshOstric::volatileRayMain(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceVector3 velocity;
        float t = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    startKind(kMotionRay, kMoveAnimator);
    spawnEffectBehind(1);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kRayWait));
    lo->velocity = {mDirectionSign * kRaySpeed, 0.0f, 0.0f};
    mJumpCount = 0;
    mTrailPoint = getPos();
    for (;;)
    {
        {
            IceSSoundEng::IcePlayer::SPtr released;
            playSound(released, kSoundRaySearch, kSoundRaySearchFlags, 0.0f, kPshOstricSoundGroup);
            playSound(released, kSoundRaySearch2, kSoundRaySearch2Flags, 0.0f, kPshOstricSoundGroup);
            const cTarget target = findNearestEnemy();
            if (target.work == nullptr)
            {
                break;
            }
            // Towards the target by a fixed distance, not onto it.
            const IceVector3 d = target.offset.normalized();
            // Only the offset's direction is kept: a target 30 pixels away still gets the full
            // 160-pixel slide, and the later straight flight uses this direction times 8.
            lo->velocity = d * kRaySpeed;
            IceObjMotion& motion = getMotion();
            motion.startMove(IceObjMotion::kPosX, IceObjMotion::kMoveLinear, d.x * kRayJump, kRayJumpTime);
            motion.startMove(IceObjMotion::kPosY, IceObjMotion::kMoveLinear, d.y * kRayJump, kRayJumpTime);
            ++mJumpCount;
            // Reaching kRayJumps exits before this jump's slide frames; its aim still sets the
            // flight direction.
            if (mJumpCount >= kRayJumps)
            {
                break;
            }
        }
        // At 8 pixels per frame, updateTrail drops an effect every two frames of the slide.
        lo->t = kRayJumpTime;
        while (lo->t > 0.0f)
        {
            updateTrail();
            lo->t -= getTimeStep();
            ICE_CO_YIELD();
        }
        // Stops whatever is left of the move, so steps that do not sum to exactly 20 leave no
        // drift during the stand.
        getMotion().stopMove();
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kRayStandTime));
    }
    // The straight flight replaces a jump just started.
    setMotionChannelEntry(IceObjMotion::kPosX, lo->velocity.x, kPshOstricEndless);
    setMotionChannelEntry(IceObjMotion::kPosY, lo->velocity.y, kPshOstricEndless);
    startChkDieScreenOut();
    lo->t = kFlightTime;
    while (lo->t > 0.0f)
    {
        updateTrail();
        lo->t -= getTimeStep();
        ICE_CO_YIELD();
    }
    ICE_CO_CALL(&cPshOstric::endProc, new IceCoArgsendProc(kMotionSwordEnd));
    ICE_CO_FINISH();
}

// A negative owner scale x means direction 1; only on a change is the spell's own scale x negated,
// which keeps its size. It then plays the holder's current motion under its own motion index at
// the holder's play time.
void cPshOstric::copyCasterPose()
{
    if (cHitWork* owner = mOwner.get())
    {
        const int32_t direction = owner->getMotion().getValue(IceObjMotion::kScaleX) < 0.0f ? 1 : 0;
        if (direction != getDirection())
        {
            IceObjMotion& motion = getMotion();
            motion.setValue(IceObjMotion::kScaleX, -motion.getValue(IceObjMotion::kScaleX));
            motion.apply();
            setDirection(direction);
        }
    }
    const IceObjSeq* holder = mHolder.get();
    const IceObjSeq::IcePlayer* from = holder != nullptr ? holder->getPlayer() : nullptr;
    // Without a holder player the direction is still copied, but the motion stays as it is.
    if (from == nullptr)
    {
        return;
    }
    if (IceObjSeq::IcePlayer* to = playMotionHash(holder->getCurrentHash(), getMotionIndex()))
    {
        to->setTime(from->getPlayTime());
    }
}

bool cPshOstric::soulVisionUpdateSeq(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        copyCasterPose();
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// Starts the per-frame pose copy, moves out to kDoubleDistance and stays kDoubleTime frames. It
// then blinks kDoubleBlinkTime frames, returns into the caster and ends without endProc.
bool cPshOstric::soulVisionMain(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float t = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    launchCoroutine(&cPshOstric::soulVisionUpdateSeq, new IceCoArgs, kGroupPostProc);
    setParamId(kParams[kKindDouble]);
    mMoveMode = kMoveRide;
    // Out to its side.
    for (lo->t = 0.0f; lo->t < kDoubleOutTime; lo->t = std::min(lo->t + getTimeStep(), kDoubleOutTime))
    {
        // With a step of 1 the offset runs 0, 4.8 … 43.2; std::min stops t at exactly
        // kDoubleOutTime.
        mOffset.x = lo->t / kDoubleOutTime * kDoubleDistance;
        ICE_CO_YIELD();
    }
    mOffset.x = kDoubleDistance;
    // Both waits are cut short when the owner is gone; the way back runs in full regardless.
    for (lo->t = kDoubleTime; lo->t > 0.0f && isOwnerAlive(); lo->t -= getTimeStep())
    {
        ICE_CO_YIELD();
    }
    launchCoroutine(&cPshOstric::updateBlink, new IceCoArgs, kGroupPostProc);
    for (lo->t = kDoubleBlinkTime; lo->t > 0.0f && isOwnerAlive(); lo->t -= getTimeStep())
    {
        ICE_CO_YIELD();
    }
    {
        IceSSoundEng::IcePlayer::SPtr released;
        playSound(released, kSoundDoubleBack, kSoundDoubleBackFlags, 0.0f, kPshOstricSoundGroup);
    }
    // Back into the caster.
    for (lo->t = kDoubleBackTime; lo->t > 0.0f; lo->t -= getTimeStep())
    {
        // t at 20 gives 48 and t at 1 gives 2.4; 0 is set after the loop.
        mOffset.x = lo->t / kDoubleBackTime * kDoubleDistance;
        ICE_CO_YIELD();
    }
    mOffset.x = 0.0f;
    setVisible(false);
    requestEnd();
    ICE_CO_FINISH();
}
