/*
 * Implements boss 4's shot in three kinds, sharing one sprite file, one kind table and one set of
 * end rules. The constructor sets the hit parameter and first motion from the kind's row, plus a
 * fixed leftward speed for the fire ball or freezing and blood for the pain shell. main starts a
 * per-frame step that moves the shot by its animator channels, and a mover chosen by kind. Each
 * mover watches flags set by the damage, kill and freeze hooks (vanish request, struck, ice
 * broken, exploded). When those flags say so, the mover enters disappear, which switches to the
 * end hit parameter, plays the end motion unless the shell is quiet, waits out that motion and
 * ends the shot.
 */
#include "game/boss/boss04/cEshBs04.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "game/boss/boss04/cBs04Ctrl.h"
#include "game/boss/boss04/cBs04Names.h"
#include "game/boss/cBsFlags.h"
#include "game/boss/cBsKit.h"
#include "game/enemy/cEmPlayerView.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
using cBs04Names::kMotions;

// Used as a channel duration, so a set speed never runs out.
constexpr float kEndless = std::numeric_limits<float>::max();
constexpr cActWork::ViewRect kEshBs04ViewRect = {0, 0, 32, 32};
// Frames the pain shell spends appearing: 100 in game type 0, 60 in the others.
constexpr cBsKit::GameTypeTable<float> kAppearFrames = {100.0f, 60.0f, 60.0f};
/// The angle of the shell's aim (radians) up to which the feet lie below and to the left: −π to −π/2.
constexpr float kAimLowest = -3.1415927f;
constexpr float kAimHighest = -1.5707964f;

// Indexed by Kind. A zero end sound, as for the flame pillar, makes disappear play no end cue.
const cEshBs04::KindRow kRows[cEshBs04::kKindCount] = {
    {134, 134, kMotions[cBs04Names::kFire], kMotions[cBs04Names::kFireEnd], 0x5CC41A29u, cEshBs04::kVoice1},
    // The shell bursts into a harder attack (137) however it ends.
    {136, 137, kMotions[cBs04Names::kPainShellAppear], kMotions[cBs04Names::kPainBomb], 0x883F8E46u,
     cEshBs04::kVoice2},
    {139, 139, kMotions[cBs04Names::kFlame], kMotions[cBs04Names::kFlameEnd], 0, 0},
};

/// The angle between two unit vectors (radians), its cosine clamped.
float angleBetween(const IceVector3& a, const IceVector3& b)
{
    // Rounding can push the dot product of two unit vectors just past ±1, where acos would give
    // NaN.
    return std::acos(std::clamp(a.x * b.x + a.y * b.y + a.z * b.z, -1.0f, 1.0f));
}
} // namespace

const cEshBs04::KindRow* cEshBs04::row(int32_t kind)
{
    return kind >= 0 && kind < kKindCount ? &kRows[kind] : nullptr;
}

float cEshBs04::appearFrames()
{
    return cBsKit::byGameType(kAppearFrames);
}

// Worked cases from (0,0). Towards (−3,−4), d is (−0.6,−0.8) at about −2.21 rad and is kept.
// Towards (3,−4), the angles are 2.21 to left and 0.64 to down, so it goes down. Towards (−4,3),
// they are 0.64 to left and 2.21 to down, so it goes left.
IceVector3 cEshBs04::aimFrom(const IceVector3& from, const IceVector3& to)
{
    // A zero distance stays a zero vector here, and so falls to the tie below: straight down.
    const IceVector3 d = (to - from).normalized();
    const float angle = std::atan2(d.y, d.x);
    if (angle >= kAimLowest && angle <= kAimHighest)
    {
        return d;
    }
    const IceVector3 left(-1.0f, 0.0f, 0.0f);
    const IceVector3 down(0.0f, -1.0f, 0.0f);
    // The strict comparison sends equal angles down.
    return angleBetween(d, left) < angleBetween(d, down) ? left : down;
}

cEshBs04* cEshBs04::create(const SpawnInfo& info)
{
    auto* shot = new cEshBs04(info);
    // Returns null when the shot cannot be attached to the shot layer.
    return attachToShotLayer(shot) ? shot : nullptr;
}

cEshBs04::cEshBs04(const SpawnInfo& info)
    : cEshWork(static_cast<uint32_t>(info.kind), info.layerData, kKnockAwayOff), mLabel("main"),
      mFlameLife(info.flameLife)
{
    setTypeIndex(kTypeIndex);
    mSeq = createObjSeq(kSpriteFile);
    mSeq->setLayer(kDrawLayer);
    bindObjSeqHits(*mSeq);
    setViewRect(&kEshBs04ViewRect);
    setCenterOffset(IceVector3());
    setPos(info.position);
    setFlipOnTurn(true);
    setDirection(info.facing);
    mOwnerLink = info.owner;
    // Off by default; of the three kinds, only the pain shell turns it on below.
    setFreezable(false);
    // A kind outside the table gets neither a hit parameter nor a motion.
    if (const KindRow* r = row(info.kind))
    {
        setParamId(r->hitParamId);
        (void)playSeq(r->motion);
    }
    switch (info.kind)
    {
        case kFireBall:
            // The speed is fixed now, from this frame's step.
            setMotionChannel(IceObjMotion::kPosX,
                             -(getTimeStep() / kFramesPerSecond) * kFireSpeed * facingSign(), 0.0f, kEndless);
            break;
        case kPainShell:
            setFreezable(true);
            setHitEffectKind(kEffectBlood);
            break;
        default:
            break;
    }
    getMotion().apply();
    startChkDieScreenOut();
}

void cEshBs04::playCue(uint32_t sound, uint32_t voice)
{
    // The player handle is dropped, so these cues cannot be stopped from here.
    IceSSoundEng::IcePlayer::SPtr dropped;
    playSound(dropped, sound, voice, 0.0f, static_cast<int32_t>(kGroupAction));
}

void cEshBs04::flyAt(const IceVector3& velocity)
{
    // A zero vector stops the shot, since both channels then hold still for ever.
    setMotionChannel(IceObjMotion::kPosX, velocity.x, 0.0f, kEndless);
    setMotionChannel(IceObjMotion::kPosY, velocity.y, 0.0f, kEndless);
}

bool cEshBs04::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    launchCoroutine(&cEshBs04::postProc, new IceCoArgs, kGroupTablePostProc);
    // An unknown kind gets only the per-frame step, and no mover here ever leads it to disappear.
    switch (getKind())
    {
        case kFireBall:
            launchCoroutine(&cEshBs04::moveHellFlame, new IceCoArgs, kGroupAction);
            break;
        case kPainShell:
            launchCoroutine(&cEshBs04::movePainBurst, new IceCoArgs, kGroupAction);
            break;
        case kFlamePillar:
            launchCoroutine(&cEshBs04::movePainHellFlame, new IceCoArgs, kGroupAction);
            break;
        default:
            break;
    }
    ICE_CO_FINISH();
}

bool cEshBs04::postProc(IceContext& ctx, IceContext::Stack& st)
{
    return cBsKit::stepByMotionEachFrame(*this, ctx, st);
}

bool cEshBs04::moveHellFlame(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // A fire ball that is killed, or struck by a freezing hit, goes straight to its end; it is
    // never frozen.
    while (mVanishReq == 0 && mStruck == 0)
    {
        // The controller clears the request every frame; a flying ball renews it.
        if (cBs04Ctrl* ctrl = mOwnerLink.get(); ctrl != nullptr && !ctrl->isEndRequested())
        {
            ctrl->effectFlags().set(cBs04Flags::kFlameSoundRequest);
        }
        ICE_CO_YIELD();
    }
    ICE_ENTER_STATE(&cEshBs04::disappear);
    ICE_CO_FINISH();
}

bool cEshBs04::movePainBurst(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float timer = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The test uses <=, so at a step of 1 in game type 0 the shell appears for 101 frames.
    while (lo->timer <= appearFrames())
    {
        lo->timer += getTimeStep();
        if (mVanishReq != 0)
        {
            // Ended while it appears: it bursts at once, without the burst's motion.
            if (mIceBroken != 0)
            {
                shatterIce(kIceBox);
            }
            else
            {
                spawnHitEffect(getHitEffectKind(), getPos());
            }
            // Marks the shell quiet, so disappear plays neither the bomb motion nor its sound.
            mExploded = 1;
            ICE_ENTER_STATE(&cEshBs04::disappear);
        }
        ICE_CO_YIELD();
    }
    (void)playSeq(kMotions[cBs04Names::kPainShell]);
    {
        // Aimed once at the player's feet; without a player it has nothing to aim at and flies down.
        cEmPlayerView::cView player;
        const IceVector3 at = getPos();
        const IceVector3 feet = cEmPlayerView::look(player) ? player.position : at;
        // At a step of 1 the shell moves 1/60 × 100 ≈ 1.667 pixels a frame, in a direction fixed
        // at this moment.
        flyAt(aimFrom(at, feet) * (getTimeStep() / kFramesPerSecond * kShellSpeed));
    }
    // The shell flies until it is killed or asked to vanish.
    while (mVanishReq == 0)
    {
        ICE_CO_YIELD();
    }
    flyAt(IceVector3());
    // A broken shell shatters and skips both pain_end and the burst.
    if (mIceBroken != 0)
    {
        shatterIce(kIceBox);
        ICE_ENTER_STATE(&cEshBs04::disappear);
    }
    (void)playSeq(kMotions[cBs04Names::kPainEnd]);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kPainEndWait));
    ICE_ENTER_STATE(&cEshBs04::disappear);
    ICE_CO_FINISH();
}

bool cEshBs04::movePainHellFlame(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float remaining = 0.0f;
        float mark = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    lo->remaining = mFlameLife;
    // Starting the mark at the full life makes the first frame play the cues. With a life of 240
    // at step 1, cues fall on frames 1, 30, 60 and so on, at most once a frame.
    lo->mark = mFlameLife;
    // The pillar ends when its life runs out or when it is asked to vanish.
    while (lo->remaining > 0.0f && mVanishReq == 0)
    {
        lo->remaining -= getTimeStep();
        if (lo->mark >= lo->remaining)
        {
            playCue(kSoundFlameLow, kVoice3);
            playCue(kSoundFlameHigh, kVoice1);
            lo->mark -= kFlameSoundEvery;
        }
        ICE_CO_YIELD();
    }
    ICE_ENTER_STATE(&cEshBs04::disappear);
    ICE_CO_FINISH();
}

bool cEshBs04::disappear(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float rest = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (const KindRow* r = row(getKind()))
    {
        // A shell whose ice broke or that burst while it appeared shows no burst.
        const bool quiet = getKind() == kPainShell && (mIceBroken != 0 || mExploded != 0);
        if (!quiet)
        {
            (void)playSeq(r->endMotion);
            if (r->endSound != 0)
            {
                playCue(r->endSound, r->endVoice);
            }
        }
        // The end hit parameter is set even for a quiet shell.
        setParamId(r->endHitParamId);
    }
    if (mIceBroken != 0)
    {
        // A shot whose ice broke ends at once, without waiting for any motion.
        requestEnd();
        ICE_CO_END();
    }
    {
        const IceObjSeq::IcePlayer* player = mSeq != nullptr ? mSeq->getPlayer() : nullptr;
        // Waits out what is left of the current motion; without a sequence or player the wait is
        // zero.
        lo->rest = player != nullptr ? player->getLength() - player->getPlayTime() : 0.0f;
    }
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(lo->rest));
    requestEnd();
    ICE_CO_FINISH();
}

bool cEshBs04::reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result)
{
    // Only a damaging hit of a freezing attack marks the shot; every hit still goes on to the base
    // reaction.
    if (result.damage != 0 && isFreezingHit(record))
    {
        mStruck = 1;
    }
    return cActWork::reactToDamage(record, newContact, result);
}

void cEshBs04::onKilled(const LastHit& /*lastHit*/)
{
    // The kind's mover sees this flag and leads the shot to disappear.
    mVanishReq = 1;
}

void cEshBs04::makeFreezeInfo(FreezeParams& record)
{
    cActWork::FreezeBlock block;
    block.seq = mSeq;
    block.label = mLabel;
    block.freezeMotion = kMotions[cBs04Names::kPainShellFrozen0];
    block.thawMotion = kMotions[cBs04Names::kPainShellFrozen1];
    block.iceShape = kIceBox;
    captureFreezeState(record, block);
}

void cEshBs04::endFreeze(FreezeParams& record)
{
    // The frozen flag is already clear when the ice was broken rather than thawed.
    mIceBroken = isFrozen() ? 0 : 1;
    cEshWork::endFreeze(record);
    if (mIceBroken != 0)
    {
        clearHitFlags(kHitActive);
    }
}
