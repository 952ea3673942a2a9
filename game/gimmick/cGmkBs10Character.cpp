/*
 * Drives a scripted copy of one of the player characters in the final room. rowOf maps a character
 * to its sprite set, motion table and motion indices. Outside code drives the copy through the
 * req* methods, which all pass through request(). request checks the copy's flags byte against a
 * rule, updates the flags, and launches a coroutine. A move action replaces the running one in
 * kGroupAction; other requests run beside it in kGroupPostProc. The flags byte is shared state.
 * Coroutines clear kBusy when a move ends. cancel sets the stop bits that damageReaction and blink
 * poll. modifyDamageTaken sets kHit for damageReaction and never lowers vitals. main loads the
 * sprite on its first step, then only watches for removal.
 */
#include "game/gimmick/cGmkBs10Character.h"

#include "engine/core/IceCoroutine.h"
#include "engine/platform/IceSApplication.h"
#include "engine/world/IceObjSeq.h"
#include "game/framework/cUnitSheet.h"
#include "game/gimmick/cGmkBs10Ostric.h"
#include "game/gimmick/cGmkBs10Vekkel.h"
#include "game/player/cPlCorvia.h"
#include "game/player/cPlOstric.h"
#include "game/player/cPlTorhaven.h"
#include "game/player/cPlVekkel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace
{
/// A channel that never runs out.
constexpr float kEndless = std::numeric_limits<float>::max();
/// The voice flags of the hit voices: channel 0, priority 0x80.
constexpr uint32_t kHitVoiceFlags = 0x8000;
/// The owner index every copy carries.
constexpr uint32_t kOwnerIndex = 1;
} // namespace

const cGmkBs10Character::cRow& cGmkBs10Character::rowOf(int32_t character)
{
    // Built on first use, after the characters' motion tables have been hashed at start-up. The columns
    // follow cRow: sprite set, motion table, then stay, stay1, walk, jump, dead, kneel, damage, stand-up,
    // dead-1, dead-2, stand-back, stand-aside, guard, dash, down, three extras, reconcile, fade, pose and
    // the hit voice.
    static const std::array<cRow, kCharacterCount> kRows = {{
        {cPlTorhaven::kSpriteSet,
         cPlTorhaven::kMotionHashes,
         0,
         1,
         2,
         4,
         36,
         78,
         35,
         37,
         37,
         37,
         37,
         83,
         80,
         58,
         78,
         59,
         60,
         34,
         41,
         37,
         37,
         0},
        {cPlCorvia::kSpriteSet,
         cPlCorvia::kMotionHashes,
         0,
         1,
         2,
         4,
         53,
         5,
         52,
         54,
         66,
         67,
         68,
         69,
         70,
         2,
         71,
         0,
         0,
         0,
         58,
         73,
         54,
         0},
        {cPlOstric::kSpriteSet,
         cPlOstric::kMotionHashes,
         0,
         1,
         2,
         4,
         30,
         47,
         29,
         48,
         43,
         44,
         45,
         46,
         51,
         49,
         52,
         0,
         0,
         0,
         35,
         54,
         31,
         0xA7760637},
        {cPlVekkel::kSpriteSet,
         cPlVekkel::kMotionHashes,
         0,
         1,
         2,
         4,
         31,
         51,
         30,
         52,
         47,
         48,
         49,
         50,
         53,
         2,
         54,
         0,
         0,
         0,
         36,
         56,
         32,
         0x214A1022},
    }};
    // The character is clamped into the table: -1 gives the first row, and any index past the end
    // gives the last.
    return kRows[static_cast<size_t>(std::clamp(character, 0, kCharacterCount - 1))];
}

cGmkBs10Character::cGmkBs10Character(const IceVector3& position, uint32_t hitGroup, int32_t character)
    : cGmkWork(0, 0, 0, 0, kOwnerIndex), mRow(rowOf(character))
{
    // One group serves both attack and body; bodyGroup 0 also makes modifyDamageTaken ignore the
    // player's hits.
    getHitParams().attackGroup = hitGroup;
    getHitParams().bodyGroup = hitGroup;
    setTypeIndex(kTypeIndex);
    // A hit only tells the copy that it was hit: no vital lost, no flash, no effect but its own.
    clearHitFlags(kHitLowersVital | kHitFlashOnDamage);
    setHitEffectsOn(false);
    setMoveBody(kMoveBody);
    setPos(position);
}

cGmkBs10Character::~cGmkBs10Character()
{
    mOverlay.release();
    mSeq.release();
}

bool cGmkBs10Character::canCreate()
{
    return IceWorkBase::getLayerHost() != nullptr;
}

cGmkBs10Character* cGmkBs10Character::attachToScene(cGmkBs10Character* copy)
{
    // Returns the same copy, so creation and attaching can be chained.
    copy->attachToLayer(kLayer, nullptr, true);
    return copy;
}

uint32_t cGmkBs10Character::getMotionHash(int32_t index) const
{
    // Out-of-range indices, including the -1 default of walk requests, give hash 0.
    if (index < 0 || static_cast<size_t>(index) >= mRow.motions.size())
    {
        return 0;
    }
    return mRow.motions[static_cast<size_t>(index)];
}

bool cGmkBs10Character::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        TitleUtil::cObjSeq::cSetArgs seq;
        seq.osbName = getSpriteFile();
        seq.owner = this;
        seq.layer = kDrawLayer;
        seq.bindHits = false;
        // Hits are not bound here; damageReaction binds them only while it waits for a blow. On
        // failure the copy still runs and moves, unseen.
        if (!mSeq.setWithHit(seq))
        {
            std::fprintf(stderr, "cGmkBs10Character: sprite set %s is not loaded; the copy moves unseen.\n",
                         getSpriteFile());
        }
        // A copy always starts facing right, mirroring as it turns from then on.
        setFlipOnTurn(false);
        setDirection(0);
        setFlipOnTurn(true);
        getMotion().setValue(IceObjMotion::kScaleX, std::fabs(getMotion().getValue(IceObjMotion::kScaleX)));
        getMotion().apply();
        // The centre is lifted half the body's height above the position.
        setCenterOffset({0.0f, kMoveBody.height * 0.5f, 0.0f});
        // A motion set before the sprite existed is shown now rather than lost.
        (void)mSeq.play(getMotionHash(mMotion), true);
    }
    for (;;)
    {
        // A release request becomes kRemoving. Removal hides the copy, leaves the hit pass and
        // ends main, in this order, within one frame.
        if ((flags & kReleaseRequest) != 0)
        {
            flags |= kRemoving;
        }
        if ((flags & kRemoving) != 0)
        {
            IceObjParams::setVisible(false);
            clearHitFlags(kHitActive);
            requestEnd();
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

int32_t cGmkBs10Character::modifyDamageTaken(const IceHitRecord& record, int32_t /*damage*/)
{
    // Hits whose record names no owner cause no reaction at all.
    auto* attacker =
        record.other.params != nullptr ? static_cast<cHitWork*>(record.other.params->getOwner()) : nullptr;
    if (attacker == nullptr)
    {
        return 0;
    }
    const uint32_t kind = attacker->getType();
    // With bodyGroup 0, player bodies and player shots are ignored.
    if (getHitParams().bodyGroup == 0 && (kind == kKindPlayer || kind == kKindPlayerShot))
    {
        return 0;
    }
    const IceVector3 overlap = getHitOverlapCenter(record);
    // Actors up to kKindBoss count from their centre; other kinds count from the overlap. A copy
    // at x 100 struck from x 80 gives d = 20 and mKnockDir = 1. An equal x gives 0.
    const float d = getPos().x - (kind <= kKindBoss ? attacker->getCenterPos().x : overlap.x);
    mKnockDir = d < 0.0f ? -1.0f : (d > 0.0f ? 1.0f : 0.0f);
    flags |= kHit;
    spawnHitEffect(kEffectBlood, overlap);
    // The damage is always 0, so a hit only sets kHit, the knock direction and the blood effect.
    return 0;
}

// ---- Requests ----

bool cGmkBs10Character::request(const cRequestRule& rule, const IceCoBody& body, const IceCoArgs::SPtr& args)
{
    // Any bit of refusedWhile that is set refuses the request, and nothing changes.
    if ((flags & rule.refusedWhile) != 0)
    {
        return false;
    }
    // Bits are set before they are cleared, so clear wins. For example, flags 0x01 with set 0x06
    // and clear 0x02 become 0x05.
    flags = static_cast<uint8_t>((flags | rule.setOnAccept) & ~rule.clearOnAccept);
    if (rule.clearKnockDir)
    {
        mKnockDir = 0.0f;
    }
    if (rule.moveAction)
    {
        // The ended action's channels would otherwise carry on into the next move step.
        getMotion().stopMove();
        // Both action groups are ended, so helper coroutines of the old move cannot outlive it.
        killTaskGroup(kGroupAction);
        killTaskGroup(kGroupActionHelpers);
        launchBody(body, args, kGroupAction);
    }
    else
    {
        // Beside the move action; these end by themselves, and the group is never ended from outside.
        launchBody(body, args, kGroupPostProc);
    }
    return true;
}

void cGmkBs10Character::reqMoveLiner(const IceVector3& velocity, float frames)
{
    IceTSharedPointer<IceCoArgsmoveLiner> args(new IceCoArgsmoveLiner);
    args->velocity = velocity;
    args->frames = frames;
    (void)request(kMoveRequest, toBody(&cGmkBs10Character::moveLiner), args);
}

void cGmkBs10Character::reqJump(const IceVector3& target, float height, float frames)
{
    IceTSharedPointer<IceCoArgsjump> args(new IceCoArgsjump);
    args->target = target;
    args->height = height;
    args->frames = frames;
    (void)request(kMoveRequest, toBody(&cGmkBs10Character::jump), args);
}

void cGmkBs10Character::reqWalk(float x)
{
    IceTSharedPointer<IceCoArgswalk> args(new IceCoArgswalk);
    args->x = x;
    args->speed = kWalkSpeed;
    // A motion of -1 tells walk to use the character's walk motion.
    args->motion = -1;
    (void)request(kMoveRequest, toBody(&cGmkBs10Character::walk), args);
}

void cGmkBs10Character::reqDash(float x, float speed)
{
    IceTSharedPointer<IceCoArgswalk> args(new IceCoArgswalk);
    args->x = x;
    args->speed = speed;
    // A dash is a walk with the dash motion and the caller's speed.
    args->motion = getDashMotion();
    (void)request(kMoveRequest, toBody(&cGmkBs10Character::walk), args);
}

void cGmkBs10Character::reqDamageFalling(const IceVector3& velocity)
{
    IceTSharedPointer<IceCoArgsdamageFalling> args(new IceCoArgsdamageFalling);
    args->velocity = velocity;
    args->kneel = false;
    (void)request(kMoveRequest, toBody(&cGmkBs10Character::damageFalling), args);
}

void cGmkBs10Character::reqBs10Dead(const IceVector3& velocity)
{
    IceTSharedPointer<IceCoArgsbs10Dead> args(new IceCoArgsbs10Dead);
    args->velocity = velocity;
    (void)request(kMoveRequest, toBody(&cGmkBs10Character::bs10Dead), args);
}

void cGmkBs10Character::reqNone()
{
    (void)request(kNoneRequest, toBody(&cGmkBs10Character::none), new IceCoArgs);
}

void cGmkBs10Character::reqCancel()
{
    (void)request(kCancelRequest, toBody(&cGmkBs10Character::cancel), new IceCoArgs);
}

void cGmkBs10Character::reqDamageDown()
{
    IceTSharedPointer<IceCoArgsdamageReaction> args(new IceCoArgsdamageReaction);
    args->knockBack = false;
    (void)request(kDamageRequest, toBody(&cGmkBs10Character::damageReaction), args);
}

void cGmkBs10Character::reqDamageKnockBack()
{
    IceTSharedPointer<IceCoArgsdamageReaction> args(new IceCoArgsdamageReaction);
    args->knockBack = true;
    (void)request(kDamageRequest, toBody(&cGmkBs10Character::damageReaction), args);
}

void cGmkBs10Character::reqBlink()
{
    (void)request(kBlinkRequest, toBody(&cGmkBs10Character::blink), new IceCoArgs);
}

// ---- Motions ----

void cGmkBs10Character::setMotion(int32_t index, bool restart)
{
    // mMotion is kept, so main can replay it once the sprite exists and the stun overlay can
    // follow it.
    mMotion = index;
    (void)mSeq.play(getMotionHash(index), restart);
    updateStunOverlay(index);
}

void cGmkBs10Character::setMotionStay()
{
    setMotion(getStayMotion(), true);
}

void cGmkBs10Character::setMotionDead()
{
    setMotion(getDeadMotion(), true);
}

void cGmkBs10Character::setMotionKneel()
{
    setMotion(getKneelMotion(), true);
    if (IceObjSeq* seq = mSeq.getObjSeq())
    {
        // Kneeling moves the sprite to kKneelLayer; only setMotionStandUp moves it back to
        // kDrawLayer.
        seq->setLayer(kKneelLayer);
    }
}

void cGmkBs10Character::setMotionDamage()
{
    setMotion(getDamageMotion(), true);
}

void cGmkBs10Character::setMotionStandUp()
{
    setMotion(getStandUpMotion(), true);
    if (IceObjSeq* seq = mSeq.getObjSeq())
    {
        seq->setLayer(kDrawLayer);
    }
}

void cGmkBs10Character::setMotionStandBack()
{
    setMotion(getStandBackMotion(), true);
}

void cGmkBs10Character::setMotionStandAside()
{
    setMotion(getStandAsideMotion(), true);
}

void cGmkBs10Character::setMotionGuard()
{
    setMotion(getGuardMotion(), true);
}

void cGmkBs10Character::setMotionDash()
{
    setMotion(getDashMotion(), true);
}

void cGmkBs10Character::setMotionDown()
{
    setMotion(getDownMotion(), true);
}

void cGmkBs10Character::setMotionReconcile()
{
    setMotion(getReconcileMotion(), true);
}

void cGmkBs10Character::setMotionPose()
{
    setMotion(getPoseMotion(), true);
}

bool cGmkBs10Character::isStunOverlayShown(int32_t index) const
{
    // The overlay is hidden only during the two dead motions.
    return index != getDead1Motion() && index != getDead2Motion();
}

void cGmkBs10Character::faceTowardX(float x)
{
    // The copy faces left (1) only when x is less than its X channel; an equal x faces right.
    setDirection(x < getMotion().getValue(IceObjMotion::kPosX) ? 1 : 0);
}

void cGmkBs10Character::setSpriteVisible(bool visible)
{
    if (mSeq.getObjSeq() != nullptr)
    {
        mSeq.setVisible(visible);
    }
}

void cGmkBs10Character::setMapCollision(bool on)
{
    MoveBody body = kMoveBody;
    if (!on)
    {
        // Ignoring the shape attribute bits lets the copy pass through map shapes. Each call
        // starts again from kMoveBody.
        body.ignoreMask |= kAttrShapeMask;
    }
    setMoveBody(body);
}

void cGmkBs10Character::showStunOverlay()
{
    if (mOverlay.getObjSeq() != nullptr)
    {
        // An overlay already set is kept and not loaded again.
        return;
    }
    if (!mOverlay.set(kOverlaySpriteSet, this, kDrawLayer))
    {
        std::fprintf(stderr, "cGmkBs10Character: sprite set %s is not loaded; no stun overlay.\n",
                     kOverlaySpriteSet);
        return;
    }
    // The new overlay is synced to the current motion at once.
    updateStunOverlay(mMotion);
}

void cGmkBs10Character::updateStunOverlay(int32_t index)
{
    const IceObjSeq* overlay = mOverlay.getObjSeq();
    if (overlay == nullptr)
    {
        return;
    }
    if (!isStunOverlayShown(index))
    {
        mOverlay.setVisible(false);
        return;
    }
    mOverlay.setVisible(true);
    // Kneel motions get the down overlay. The overlay is replayed only on a change, so it does not
    // restart on each motion.
    const uint32_t motion = isKneelMotion(index) ? kOverlayDown : kOverlayStand;
    if (overlay->getCurrentHash() != motion)
    {
        (void)mOverlay.play(motion, true);
    }
}

// ---- Shared steps ----

void cGmkBs10Character::moveStep()
{
    const IceVector3 d = getMotion().getDelta();
    // The motion channels' delta for this frame becomes the velocity and is moved with map
    // collision.
    setVelocity(d);
    movePosWithParams(d, getMoveBody(), isOnGroundFlag() != 0, true);
}

bool cGmkBs10Character::isLanded() const
{
    // The fall's channel must be coming down: a fall that starts upward from the ground has not landed.
    return isGrounded() && getMotionVelocity(IceObjMotion::kPosY) <= 0.0f;
}

void cGmkBs10Character::finishMove()
{
    getMotion().stopMove();
    // Clearing kBusy tells the driving code the move is over.
    flags &= static_cast<uint8_t>(~kBusy);
}

void cGmkBs10Character::startFall(const IceVector3& velocity)
{
    // The channels never expire: a fall ends on landing, and gravity acts only on Y.
    setMotionChannel(IceObjMotion::kPosX, velocity.x, 0.0f, kEndless);
    setMotionChannel(IceObjMotion::kPosY, velocity.y, kGravity, kEndless);
}

void cGmkBs10Character::faceKnockDir()
{
    setDirection(mKnockDir > 0.0f ? 1 : 0);
}

void cGmkBs10Character::startKnockBackFall(bool kneel)
{
    IceTSharedPointer<IceCoArgsdamageFalling> args(new IceCoArgsdamageFalling);
    // The knock is horizontal at mKnockDir (-1, 0 or 1) and upward at kKnockUp.
    args->velocity = {mKnockDir, kKnockUp, 0.0f};
    args->kneel = kneel;
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    // Launched directly, so the request rules are not checked and no flags change.
    launchCoroutine(&cGmkBs10Character::damageFalling, args, kGroupAction);
}

void cGmkBs10Character::bindSeqHits(bool on)
{
    IceObjSeq* seq = mSeq.getObjSeq();
    if (seq == nullptr)
    {
        return;
    }
    if (on)
    {
        bindObjSeqHits(*seq);
    }
    else
    {
        seq->setHitBinding(nullptr);
    }
}

void cGmkBs10Character::playCopySound(uint32_t id, uint32_t soundFlags)
{
    IceSSoundEng::IcePlayer::SPtr out;
    playSound(out, id, soundFlags, 0.0f, static_cast<int32_t>(kGroupAction));
}

void cGmkBs10Character::playHitVoice()
{
    if (mRow.hitVoice != 0)
    {
        playCopySound(mRow.hitVoice, kHitVoiceFlags);
    }
}

// ---- Coroutines ----

IceTask::IceCoArgs::SPtr cGmkBs10Character::makeJumpMove(const IceVector3& start, const IceCoArgsjump& jump)
{
    IceTSharedPointer<IceCoArgsjumpMove> move(new IceCoArgsjumpMove);
    move->start = start;
    move->target = jump.target;
    move->height = jump.height;
    move->frames = jump.frames;
    move->mapCollision = true;
    move->face = true;
    return move;
}

IceTask::IceCoArgs::SPtr cGmkBs10Character::makeArc(const IceVector3& start, const IceVector3& target,
                                                    float height, float frames)
{
    IceTSharedPointer<IceCoArgsbezier2Curve> curve(new IceCoArgsbezier2Curve);
    curve->p0 = start;
    // The control point is the midpoint, raised by height. Start (0,0), target (100,0) and height
    // 40 give control (50,40).
    curve->control = start + (target - start) * 0.5f;
    curve->control.y += height;
    curve->p2 = target;
    curve->duration = frames;
    return curve;
}

bool cGmkBs10Character::none(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // An empty action: launching it through request has already ended the previous move.
    flags &= static_cast<uint8_t>(~kBusy);
    ICE_CO_FINISH();
}

bool cGmkBs10Character::moveLiner(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsmoveLiner);
    setMoveBody(kMoveBody);
    // Both channels last the same number of frames. The loop stops when either one expires or a
    // wall blocks the copy.
    setMotionChannel(IceObjMotion::kPosX, args->velocity.x, 0.0f, args->frames);
    setMotionChannel(IceObjMotion::kPosY, args->velocity.y, 0.0f, args->frames);
    for (;;)
    {
        moveStep();
        if (isBlockedSideways() || !hasMotionChannel(IceObjMotion::kPosX) ||
            !hasMotionChannel(IceObjMotion::kPosY))
        {
            break;
        }
        ICE_CO_YIELD();
    }
    finishMove();
    ICE_CO_FINISH();
}

bool cGmkBs10Character::jump(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsjump);
    ICE_CO_CALL(&cGmkBs10Character::jumpMove, makeJumpMove(getPos(), *args));
    // kBusy clears only after the whole arc and landing.
    flags &= static_cast<uint8_t>(~kBusy);
    ICE_CO_FINISH();
}

bool cGmkBs10Character::jumpMove(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsjumpMove);
    setMotion(getJumpMotion(), true);
    setMapCollision(args->mapCollision);
    setPosition(args->start);
    if (args->face)
    {
        faceTowardX(args->target.x);
    }
    ICE_CO_CALL(&cActWork::bezier2Curve, makeArc(args->start, args->target, args->height, args->frames));
    setMotion(getStayMotion(), true);
    playCopySound(kSoundLanding, kSoundLandingFlags);
    ICE_CO_FINISH();
}

bool cGmkBs10Character::walk(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgswalk);
    setMoveBody(kMoveBody);
    setMotion(args->motion < 0 ? getWalkMotion() : args->motion, true);
    faceTowardX(args->x);
    // Direction 0 moves by +speed, and direction 1 by -speed.
    setMotionChannel(IceObjMotion::kPosX, getDirection() == 0 ? args->speed : -args->speed, 0.0f, kEndless);
    for (;;)
    {
        moveStep();
        if (isBlockedSideways())
        {
            break;
        }
        {
            const IceVector3 p = getPos();
            // An overshoot is snapped back. Walking right at 2 from x 99 toward 100 reaches 101
            // and is set to 100.
            if (getDirection() == 0 ? args->x <= p.x : args->x >= p.x)
            {
                setPosition({args->x, p.y, p.z});
                break;
            }
        }
        ICE_CO_YIELD();
    }
    finishMove();
    setMotion(getStayMotion(), true);
    ICE_CO_FINISH();
}

bool cGmkBs10Character::damageFalling(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsdamageFalling);
    setMoveBody(kMoveBody);
    setMotion(getDamageMotion(), true);
    startFall(args->velocity);
    for (;;)
    {
        moveStep();
        if (isLanded())
        {
            break;
        }
        ICE_CO_YIELD();
    }
    getMotion().stopMove();
    // The copy lies still for kLieTime frames before getting up.
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kLieTime));
    if (args->kneel)
    {
        setMotionKneel();
    }
    else
    {
        setMotion(getStayMotion(), true);
    }
    finishMove();
    ICE_CO_FINISH();
}

bool cGmkBs10Character::bs10Dead(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float timer = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsbs10Dead);
    // Faces back against the flight.
    setDirection(args->velocity.x > 0.0f ? 1 : 0);
    setMotion(getDead1Motion(), true);
    startFall(args->velocity);
    for (;;)
    {
        // Real frames, whatever the scene's time scale: the flight reaches full speed after the ramp.
        {
            const IceSApplication* app = IceSApplication::instance();
            // The timer uses the application's time step, or 1 without an application, and is
            // capped at kDeadRampFrames. A quarter of the way into the ramp, the copy moves at a
            // quarter speed.
            lo->timer = std::min(lo->timer + (app != nullptr ? app->timeStep() : 1.0f), kDeadRampFrames);
        }
        setTimeScale(lo->timer / kDeadRampFrames);
        moveStep();
        if (isLanded())
        {
            break;
        }
        ICE_CO_YIELD();
    }
    getMotion().stopMove();
    setTimeScale(1.0f);
    setMotion(getDead2Motion(), true);
    playCopySound(kSoundDeadLanding, kSoundDeadLandingFlags);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kLieTime));
    flags &= static_cast<uint8_t>(~kBusy);
    ICE_CO_END();
    // Cleanup also runs when the coroutine is killed, which resets the time scale.
    ICE_CO_CLEANUP();
    // A flight cut off mid-air must not leave the copy in slow motion.
    setTimeScale(1.0f);
    ICE_CO_FINISH();
}

bool cGmkBs10Character::cancel(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Hits are unbound, and damageReaction and blink are asked to stop only if they are running.
    bindSeqHits(false);
    if ((flags & kDamageArmed) != 0)
    {
        flags |= kStopDamage;
    }
    if ((flags & kBlinking) != 0)
    {
        flags |= kStopBlink;
    }
    {
        uint32_t attribute = 0;
        // An airborne copy keeps its current velocity and falls. A grounded copy with no Y channel
        // skips the loop and stands at once.
        const bool grounded =
            isOnGround(kMoveBody.width, kMoveBody.horizontalSamples, kMoveBody.ignoreMask, attribute);
        if (!grounded)
        {
            setMotion(getJumpMotion(), true);
            startFall(getVelocity());
        }
    }
    while (hasMotionChannel(IceObjMotion::kPosY))
    {
        moveStep();
        if (isLanded())
        {
            break;
        }
        ICE_CO_YIELD();
    }
    finishMove();
    setMotion(getStayMotion(), true);
    playCopySound(kSoundLanding, kSoundLandingFlags);
    ICE_CO_FINISH();
}

bool cGmkBs10Character::damageReaction(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsdamageReaction);
    bindSeqHits(true);
    // The loop waits for a blow or a stop request. A blow either starts a kneeling knock-back fall
    // or kneels in place with the stun overlay.
    while ((flags & kStopDamage) == 0)
    {
        if ((flags & kHit) != 0)
        {
            playHitVoice();
            if (args->knockBack)
            {
                faceKnockDir();
                startKnockBackFall(true);
            }
            else
            {
                setMotionKneel();
                showStunOverlay();
            }
            break;
        }
        ICE_CO_YIELD();
    }
    bindSeqHits(false);
    // The hits are unbound and kDamageArmed is cleared on either exit.
    flags &= static_cast<uint8_t>(~kDamageArmed);
    ICE_CO_FINISH();
}

bool cGmkBs10Character::blink(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t half = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Dim, then opaque, each for kBlinkHalf frames, until told to stop.
    for (lo->half = 0; (flags & kStopBlink) == 0; lo->half ^= 1)
    {
        getMotion().setValue(IceObjMotion::kModA, lo->half == 0 ? kBlinkAlpha : 1.0f);
        getMotion().apply();
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kBlinkHalf));
    }
    // The copy is left fully opaque whichever half was showing.
    getMotion().setValue(IceObjMotion::kModA, 1.0f);
    getMotion().apply();
    flags &= static_cast<uint8_t>(~kBlinking);
    ICE_CO_FINISH();
}

namespace
{
std::vector<uint32_t> copySounds()
{
    std::vector<uint32_t> out = {cGmkBs10Character::kSoundLanding, cGmkBs10Character::kSoundDeadLanding,
                                 cGmkBs10Ostric::kSoundSphere,     cGmkBs10Ostric::kSoundCircle,
                                 cGmkBs10Ostric::kSoundPair,       cGmkBs10Ostric::kSoundFlash,
                                 cGmkBs10Ostric::kSoundRay1,       cGmkBs10Ostric::kSoundRay2,
                                 cGmkBs10Ostric::kSoundRay3,       cGmkBs10Vekkel::kSoundVolley,
                                 cGmkBs10Vekkel::kSoundBats1,      cGmkBs10Vekkel::kSoundBats2};
    // Each row's hit voice is added, including rows whose voice is 0.
    for (int32_t character = 0; character < cGmkBs10Character::kCharacterCount; ++character)
    {
        out.push_back(cGmkBs10Character::rowOf(character).hitVoice);
    }
    return out;
}
const std::vector<uint32_t> kGmkBs10Sounds = copySounds();
} // namespace

const cUnitSheet cUnitSheets::kGmkBs10 = {"the final room's character copies", {}, kGmkBs10Sounds, {}, {}};
