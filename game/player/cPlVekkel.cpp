// Vekkel: his tables, his two forms, the transformation between them, the human throw and the attack
// dispatch. The bat's steering, attacks and damage are in cPlVekkelBat.cpp, its movement in cPlVekkelMove.cpp.

#include "game/player/cPlVekkel.h"

#include "engine/core/IceCoroutine.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IceScroll.h"
#include "game/actor/cCellMove.h"
#include "game/framework/TitleUtil.h"
#include "game/player/cPshVekkel.h"

#include <algorithm>
#include <cmath>

// The names are data keys of the sprite set, spelt as the set spells them.
const std::array<const char*, cPlVekkel::kMotionCount> cPlVekkel::kMotionNames = {
    "stay0",           "stay1",           "walk",              "jump0",           "jump1",
    "squat",           "stairs_up",       "stairs_down",       "attack_stand0",   "attack_stand1",
    "attack_stand2",   "attack_jump0",    "attack_jump1",      "attack_squat0",   "attack_squat1",
    "attack_squat2",   "attack_up0",      "attack_up1",        "attack_up2",      "attack_down0",
    "attack_down1",    "attack_down2",    "weapon_stand0",     "weapon_stand1",   "weapon_jump0",
    "weapon_jump1",    "weapon_up0",      "weapon_up1",        "weapon_down0",    "weapon_down1",
    "damage",          "dead",            "pose1",             "pose2",           "pose3",
    "pose4",           "reconciliation",  "intodoor",          "demo_damage",     "demo_stay0",
    "demo_stay1",      "demo_stay2",      "bat1",              "bat2",            "bat_mirage1",
    "bat_mirage2",     "demo_Bs10_staep", "demo_Bs10_dead1",   "demo_Bs10_dead2", "demo_stand_back",
    "demo_stand_naname", "demo_Bs10_down", "demo_Bs10_standup", "demo_guard",     "demo_down",
    "demo_Bs09_backstand", "demo_fade",
};

namespace
{
// Sound group for the transformation's two sounds. It is the number of the action task group,
// passed on as a plain integer.
constexpr int32_t kPlVekkelSoundGroup = static_cast<int32_t>(cWork::kGroupAction);
/// The attack's end bits, and the stairs bit the transformation leaves.
constexpr uint32_t kTransformEndClear = cPlMotionBase::kAttackStateEnd | cPlBase::kStateOnStairs;
// Height of one map chip in pixels. The headroom test samples downward in these steps, and the
// landing search walks down by them.
constexpr float kPlVekkelChip = 16.0f;
/// Chips the headroom test reads, and how many free ones in a row it needs.
constexpr int32_t kHeadroomChips = 4;
constexpr int32_t kHeadroomFree = 2;
/// How far above the bat's head the headroom test starts.
constexpr float kHeadroomAbove = 8.0f;
/// The bat appears this far above the human's feet, and the human this far below the bat's.
constexpr float kFormOffsetY = 16.0f;
/// The throw: frames of wind-up and of the throw itself, and where the volley starts from the feet.
constexpr float kThrowWindUp = 6.0f;
constexpr float kThrowTime = 14.0f;
constexpr float kThrowAhead = 8.0f;
constexpr float kThrowHeight = 24.0f;
constexpr float kThrowHeightCrouching = 20.0f;
/// Frames the transformation waits after its picture has gone.
constexpr float kTransformRest = 2.0f;

} // namespace

// Hashes each name of kMotionNames once, at static initialisation, in table order. A motion index
// therefore also indexes its hash, and the transformation picture plays kMotionHashes[motion] with
// the same index the player plays.
const std::array<uint32_t, cPlVekkel::kMotionCount> cPlVekkel::kMotionHashes = []
{
    std::array<uint32_t, kMotionCount> hashes{};
    hashNames(kMotionNames, hashes);
    return hashes;
}();

// Voices 3 to 6 share the throw's entry and are never played.
const std::array<cPlBase::cVoice, cPlBase::kVoiceCount> cPlVekkel::kVoices = {{
    {0x27C43420, 0x8001},
    {0x214A1022, 0x8000},
    {0xA5823C7F, 0x8001},
    {0xA5823C7F, 0x8001},
    {0xA5823C7F, 0x8001},
    {0xA5823C7F, 0x8001},
    {0xA5823C7F, 0x8001},
    {0x3F29BEE1, 0x8001},
    {0x39B7C124, 0x8001},
    {0xD6523EEE, 0x8001},
}};

/// The motions and waits the common player logic asks for.
constexpr cPlMotionBase::cCommonMotions kPlVekkelCommonMotions = {
    .entry = cPlVekkel::kPose1,
    .change = cPlVekkel::kPose2,
    .changeAlt = 0,
    .clear = cPlVekkel::kPose3,
    .walk = cPlVekkel::kWalk,
    .stairsUp = cPlVekkel::kStairsUp,
    .stairsDown = cPlVekkel::kStairsDown,
    .crouch = cPlVekkel::kSquat,
    .slide = cPlVekkel::kStay,
    .air = cPlVekkel::kJump1,
    .airAlt = 0,
    .airJump = cPlVekkel::kStay,
    .airJumpBack = cPlVekkel::kStay,
    .dead = cPlVekkel::kDead,
    .damage = cPlVekkel::kDamage,
    .entryWait = 13,
    .clearPoseWait = 0,
};

cPlVekkel::cPlVekkel(bool entry)
    : cPlMotionBase(0, 0, 0, 0, kSpriteSet, std::span<const uint32_t>(kMotionHashes), kPlVekkelCommonMotions)
{
    takeCharacter(kCharVekkel, entry);
}

cPlVekkel::~cPlVekkel() = default;

cWork* cPlVekkel::create(int32_t /*index*/, bool entry)
{
    // The factory index is ignored: every Vekkel is built the same way, and only `entry` differs.
    return new cPlVekkel(entry);
}

// ---- Rules and tables ----

bool cPlVekkel::canAttack()
{
    return canAttackUnlessAttacking();
}

const cHitWork::MoveBody& cPlVekkel::getBodyBox()
{
    // The box depends on the form at call time. canLeaveBatForm, hasHeadroom and findLandingHeight
    // all run while he is still a bat, so they measure with kBodyBat rather than the human's box.
    return currentForm == kFormBat ? kBodyBat : cPlMotionBase::getBodyBox();
}

bool cPlVekkel::canChangeCharacter()
{
    // Only a human with no transformation running may be swapped out; a bat must turn back first.
    return cPlMotionBase::canChangeCharacter() && currentForm == kFormHuman &&
           (formFlags & kFormTransforming) == 0;
}

int32_t cPlVekkel::isCrouching()
{
    if (currentForm == kFormBat)
    {
        return 2;
    }
    return (stateFlags & kStateCrouch) != 0 ? 1 : 0;
}

int32_t cPlVekkel::getStandMotion()
{
    // A demo pose flag swaps the standing motion for the demo back-stand motion.
    return (controlFlags & kControlDemoPose1) != 0 ? kDemoBackstand : kStay;
}

cPlBase::cVoice cPlVekkel::getVoice(int32_t n)
{
    return voiceAt(kVoices, n);
}

void cPlVekkel::countDownCooldown()
{
    // The clamp keeps a long step from driving the cool-down negative: 3 frames left and a step of
    // 5 give 0, not -2.
    attackCooldown = std::max(attackCooldown - IceWorkBase::getTimeStep(), 0.0f);
}

bool cPlVekkel::hasHeadroom(const IceVector3& point)
{
    const IceScroll* scroll = cCellMove::currentScroll();
    if (scroll == nullptr)
    {
        // Without a scroll map nothing can block, so the test passes.
        return true;
    }
    // Chips carrying any of the current body's ignore bits count as free, so with kBodyBat stairs
    // chips do not block.
    const uint32_t mask = getBodyBox().ignoreMask;
    int32_t run = 0;
    // Samples point.y, then 16, 32 and 48 pixels lower, and any solid chip resets the run. Free,
    // solid, free, free gives runs 1, 0, 1, 2 and passes on the fourth sample. Free, solid, free,
    // solid never reaches 2 and fails.
    for (int32_t k = 0; k < kHeadroomChips; ++k)
    {
        const uint32_t attr =
            scroll->getChipAttr({point.x, point.y - kPlVekkelChip * static_cast<float>(k), point.z});
        const bool free = cCellMove::shapeOf(attr) == 0 || (attr & mask) != 0;
        run = free ? run + 1 : 0;
        if (run >= kHeadroomFree)
        {
            return true;
        }
    }
    return false;
}

bool cPlVekkel::canLeaveBatForm()
{
    if (currentForm != kFormBat)
    {
        return true;
    }
    const MoveBody& box = getBodyBox();
    const IceVector3 p = getPos();
    // For the 12-by-12 bat box the test starts 20 pixels above the feet (height 12 plus
    // kHeadroomAbove). It runs at both edges, 6 pixels either side of centre, and both must pass.
    const float top = p.y + box.height + kHeadroomAbove;
    return hasHeadroom({p.x - box.width * 0.5f, top, p.z}) && hasHeadroom({p.x + box.width * 0.5f, top, p.z});
}

bool cPlVekkel::canUseSubWeapon()
{
    // These conditions block both turning into a bat and turning back. canLeaveBatForm is always
    // true for a human, so it only stops a bat whose edges lack room.
    if (getSubWeapon() == 0 || (controlFlags & kControlNoSubWeapon) != 0 || (stateFlags & kStateChanging) != 0 ||
        getVital() <= 0 || !canLeaveBatForm())
    {
        return false;
    }
    if (currentForm == kFormHuman)
    {
        // Only entering bat form checks points here (getSubWeaponCost, 1); the bat's way back
        // checks none.
        return getWeaponPoints() >= getSubWeaponCost() && (stateFlags & kStateOnStairs) == 0 &&
               (moveFlags & kMoveBatForm) == 0 && inputCurrent.subPressed != 0;
    }
    // Up with attack reads as the sub-weapon button too; in the bat that is the rise, not the way back.
    return inputCurrent.jumpPressed != 0 || (inputCurrent.subPressed != 0 && inputCurrent.y <= 0.5f);
}

// ---- Forms ----

void cPlVekkel::applyForm(int32_t form)
{
    IceObjSeq* seq = getSeq();
    // beginTurnToBat hides the sprite and drops its hit binding. Both are restored here before
    // either form is set up.
    setSpriteVisible(true);
    if (seq != nullptr)
    {
        bindObjSeqHits(*seq);
    }
    if (form == kFormBat)
    {
        stateFlags |= kStateNoGravity;
        moveFlags |= kMoveBatForm | kMoveBatForm2;
        currentForm = kFormBat;
        if (seq != nullptr)
        {
            // Lifts the bat's sprite kBatSpriteOffsetY (6) above the position. The human branch
            // resets the matrix to identity, so the offset does not carry back.
            seq->getLocalMatrix().setTranslation({0.0f, kBatSpriteOffsetY, 0.0f});
        }
        stateFlags &= ~kStateOnStairs;
        setDrawLayer(kDrawLayer);
    }
    else
    {
        stateFlags &= ~kStateNoGravity;
        moveFlags &= ~kMoveBatForm2;
        currentForm = kFormHuman;
        if (seq != nullptr)
        {
            seq->getLocalMatrix().setIdentity();
        }
    }
    // When the player is being ended, the form's flags are still applied, but no motion is played
    // and no form coroutine is started.
    if (isEndRequested())
    {
        return;
    }
    playMotion(form == kFormBat ? kBat1 : kStay, 0, 0.0f, 0);
    // The form coroutine runs in the action group, so killing that group stops it.
    // co_updateFormHuman also ends itself once the form is no longer human.
    launchCoroutine(form == kFormBat ? &cPlVekkel::co_updateFormBat : &cPlVekkel::co_updateFormHuman,
                    new IceCoArgs, kGroupAction);
}

void cPlVekkel::resetActionState()
{
    addHitFlags(kHitCanBeHit);
    getHitParams().attackActive = 1;
    // Taking damage forces the human form. The form is reapplied, restarting its coroutine, except
    // while a demo runs or the form is held.
    if ((stateFlags & kStateDamaged) != 0)
    {
        currentForm = kFormHuman;
    }
    if ((controlFlags & (kControlDemo | kControlFormHeld)) == 0)
    {
        applyForm(currentForm);
    }
    cPlMotionBase::resetActionState();
}

void cPlVekkel::updateCommonStep()
{
    if (currentForm != kFormBat)
    {
        cPlMotionBase::updateCommonStep();
        return;
    }
    // The bat skips the base's ground step entirely and steers through updateBatControl.
    updateBatControl();
    if ((stateFlags & kStateAttackMotion) == 0)
    {
        playMotion(kBat1, 0, 0.0f, 0);
    }
}

bool cPlVekkel::co_updateFormHuman(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // While frozen the coroutine neither ends nor counts, so a form change during a freeze is
        // noticed only afterwards.
        if ((controlFlags & kControlFrozen) == 0)
        {
            if (currentForm != kFormHuman)
            {
                ICE_CO_END();
            }
            // The cool-down runs only while no attack owns the sprite.
            if ((stateFlags & kStateAttackMotion) == 0 && (controlFlags & kControlDemo) == 0)
            {
                countDownCooldown();
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cPlVekkel::updateMovement()
{
    if (currentForm == kFormBat)
    {
        moveBat();
        return;
    }
    cPlMotionBase::updateMovement();
}

// ---- Attack dispatch ----

void cPlVekkel::stopAttack()
{
    restartIdleAttack();
}

void cPlVekkel::endAttack(uint32_t stateBits)
{
    // Clears only the bits the caller names: the throw passes kAttackStateEnd, and the
    // transformation also passes the stairs bit.
    formFlags &= ~(kFormTransforming | kFormBatAttack);
    stateFlags &= ~stateBits;
    // The idle coroutine takes the attack group over from the ending one.
    stopAttack();
}

void cPlVekkel::updateAttackInput()
{
    cPlMotionBase::updateAttackInput();
    // The transformation is checked first, and only when no attack motion plays. In bat form the
    // jump button, or the sub-weapon button without up, starts it.
    if ((stateFlags & kStateAttackMotion) == 0 && canUseSubWeapon())
    {
        startAttack(&cPlVekkel::co_postSubAttack);
        return;
    }
    if (!canAttack() || !isAttackPressed())
    {
        return;
    }
    if (currentForm == kFormHuman)
    {
        // The throw waits on the cool-down its volley sets, kThrowCooldown (10) frames, which
        // co_updateFormHuman counts down.
        if (attackCooldown <= 0.0f)
        {
            startAttack(&cPlVekkel::co_postMainAttack);
        }
        return;
    }
    // Up alone means almost no sideways input. For example, x 0.3 with y 1 gives the rise, while x
    // 0.8 with y 1 gives a dash if its cool-down has run out.
    const bool upAlone = std::fabs(inputCurrent.x) <= 0.5f && inputCurrent.y > 0.5f;
    // Both bat attacks need kBatAttackCost (2) points before either is chosen.
    if (getWeaponPoints() < kBatAttackCost)
    {
        return;
    }
    if (upAlone)
    {
        // The rise has no cool-down.
        startAttack(&cPlVekkel::co_postFormBatRising);
    }
    else if (attackCooldown <= 0.0f)
    {
        startAttack(&cPlVekkel::co_postFormBatMainAttack);
    }
}

bool cPlVekkel::co_postAttackNone(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The idle coroutine clears the end bits and the form marks once on start, then only holds the
    // attack group.
    stateFlags &= ~kAttackStateEnd;
    formFlags &= ~(kFormTransforming | kFormBatAttack);
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// ---- The human throw ----

bool cPlVekkel::co_postMainAttack(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        /// Frames.
        float t = 0.0f;
        int32_t throwClass = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    stateFlags |= kAttackStateStart;
    // The wind-up row is replayed every frame, so a change of motionClass switches to the matching
    // motion at once.
    lo->t = kThrowWindUp;
    while (lo->t > 0.0f)
    {
        if (isOnGround())
        {
            // Jumping is blocked on each frame the player stands on the ground during the throw.
            stateFlags |= kStateNoJump;
        }
        playMotion(rowAt(kRowThrowWindUp, motionClass), 0, 0.0f, 0);
        lo->t -= IceWorkBase::getTimeStep();
        ICE_CO_YIELD();
    }
    if (isOnGround())
    {
        stateFlags |= kStateNoJump;
    }
    faceInputDirection();
    stateFlags |= kStateAttackHold;
    playMotion(rowAt(kRowThrow, motionClass), 0, 0.0f, 0);
    (void)playVoice(kVoiceThrow);
    {
        const IceVector3 p = getPos();
        // The volley starts 8 pixels ahead in the facing (direction 0 adds, any other subtracts),
        // plus one step of horizontal speed. It starts 24 pixels above the feet, or 20 when
        // crouching. Facing 0 at (100, 50) with no speed gives (108, 74).
        const float ahead = getDirection() == 0 ? kThrowAhead : -kThrowAhead;
        const float height = (stateFlags & kStateCrouch) != 0 ? kThrowHeightCrouching : kThrowHeight;
        const IceVector3 at{p.x + cPlBase::getTimeStep() * velocityX + ahead, p.y + height, p.z};
        (void)cPshVekkel::cControl::create(at, getDirection(), this);
    }
    lo->throwClass = motionClass;
    lo->t = kThrowTime;
    // The cool-down starts as the volley leaves, not when the throw's 14 frames end.
    attackCooldown = kThrowCooldown;
    while (lo->t > 0.0f)
    {
        if (isOnGround())
        {
            stateFlags |= kStateNoJump;
        }
        if (motionClass != lo->throwClass)
        {
            // When the motion class changes mid-throw, the new class's throw motion continues from
            // the current motion time instead of restarting.
            playMotion(rowAt(kRowThrow, motionClass), 0, getMotionTime(), 0);
            lo->throwClass = motionClass;
        }
        lo->t -= IceWorkBase::getTimeStep();
        ICE_CO_YIELD();
    }
    endAttack(kAttackStateEnd);
    ICE_CO_END();
    ICE_CO_FINISH();
}

// ---- The transformation ----

float cPlVekkel::findLandingHeight(bool& onGround)
{
    const IceVector3 p = getPos();
    bool found = false;
    float ground = findGroundUnderBox(p, getBodyBox(), found);
    if (!found)
    {
        // With no ground under the body box, the fallback is 16 pixels below the feet.
        ground = p.y - kFormOffsetY;
    }
    // Platform bodies between the feet and that ground can hold the human higher up.
    if (const IceObjAdjustRoot* ring = cCellMove::currentRing())
    {
        const uint32_t mask = getMapAttrMask();
        // Walks down from the feet in chip steps. The probe never goes below ground, and platforms
        // can only raise ground. With feet at 100 and ground at 70, the probes are 100, 84 and 70,
        // where the loop stops. A platform topped at 90 found at 100 raises ground to 90 and ends
        // the walk at the next probe.
        for (float y = p.y;; y -= kPlVekkelChip)
        {
            const float probe = std::max(y, ground);
            const IceObjAdjust* body = ring->findOverlap(cCellMove::ownerKey(*this), p.x, probe, 0.0f, 0.0f, mask);
            if (body != nullptr && cCellMove::shapeOf(body->getAttribute()) != 0)
            {
                ground = std::max(ground, body->getRect().top);
            }
            if (probe <= ground)
            {
                break;
            }
        }
    }
    // Ground counts only when it is at or below the feet and less than 16 pixels down. Feet at 100
    // with ground at 90 lands at 90. Ground at 70, or a platform top above 100, yields 84, in the
    // air.
    onGround = ground <= p.y && p.y - ground < kFormOffsetY;
    return onGround ? ground : p.y - kFormOffsetY;
}

/// The progress of one transformation.
struct cPlVekkel::Transform
{
    // A separate sprite from the player's set that plays the change's motion in place. It is
    // released once it has played out.
    TitleUtil::cObjSeq picture;
    // Where the player stood when the change began; the picture is kept there while the player
    // moves.
    IceVector3 start;
    // Added to the picture's height: 1 into a bat, 0 back.
    float offsetY = 0.0f;
    /// Frames.
    float t = 0.0f;
    /// 0 begin, 1 the change, 2 the form changes, 3 the bat rises, 4 the picture plays out, 5 the rest.
    uint8_t step = 0;
    bool toBat = false;
    // Height the human is put at on the way back, from findLandingHeight.
    float landingY = 0.0f;
    // Motion index of the change, shared by the picture and, on the way back, by the human.
    int32_t motion = 0;
};

bool cPlVekkel::co_postSubAttack(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        Transform change;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The direction is fixed at the start: a human becomes a bat, and a bat becomes a human.
    lo->change.toBat = currentForm == kFormHuman;
    // Killing both groups stops the form coroutine and the helpers. Only the common action is
    // restarted; the form coroutine returns through applyForm when the form changes.
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cPlBase::co_updateCommonAction, new IceCoArgs, kGroupAction);
    ICE_CO_YIELD();

    lo->change.step = 0;
    stateFlags |= kAttackStateStart;
    stateFlags &= ~kStateCrouch;
    // No gravity and no jump while the change runs. The bat's applyForm keeps no-gravity set
    // afterwards, and the human's clears it.
    stateFlags |= kStateNoGravity;
    jumping = 0;
    formFlags |= kFormTransforming;
    // Into a bat: step 0 sets 10 frames, which step 1 counts down. Step 2 makes the bat and sets
    // 16 frames of rise, which step 3 counts down. Step 4 waits for the picture, and step 5 rests
    // 2 frames. Back to a human, step 2 goes straight to step 4.
    for (;;)
    {
        // Speeds are held before advanceTransform, so during the rise the upward speed set there
        // overrides the bat's braking.
        holdTransformSpeed();
        if (lo->change.step == 0)
        {
            beginTransform(lo->change);
        }
        else if (lo->change.step == 2)
        {
            completeTransform(lo->change);
        }
        if (!advanceTransform(lo->change))
        {
            break;
        }
        ICE_CO_YIELD();
    }
    lo->change.picture.release();
    endAttack(kTransformEndClear);
    ICE_CO_END();
    ICE_CO_FINISH();
}

void cPlVekkel::holdTransformSpeed()
{
    velocityX = 0.0f;
    if (currentForm == kFormBat)
    {
        // A bat brakes its vertical speed towards rest; a human is held still in both axes.
        approachSpeed(velocityY, 0.0f, kBatSpeedY, kBatAcceleration, kBatDeceleration, 0.0f);
    }
    else
    {
        velocityY = 0.0f;
    }
    if (isOnGround())
    {
        stateFlags |= kStateNoJump;
    }
}

void cPlVekkel::beginTransform(Transform& t)
{
    if (motionClass == 1)
    {
        motionClass = 0;
    }
    stateFlags |= kStateAttackHold;
    t.start = getPos();
    t.offsetY = 0.0f;
    if (t.toBat)
    {
        beginTurnToBat(t);
    }
    else
    {
        beginTurnToHuman(t);
    }
    {
        // The handle is discarded after each call, so neither sound can be stopped from here.
        IceSSoundEng::IcePlayer::SPtr released;
        playSound(released, kSoundTransform, 0x8003, 0.0f, kPlVekkelSoundGroup);
        playSound(released, kSoundTransform2, 0x8001, 0.0f, kPlVekkelSoundGroup);
    }
    // The first frame counts.
    t.t = kTransformFrames;
    t.step = 1;
}

void cPlVekkel::beginTurnToBat(Transform& t)
{
    t.offsetY = 1.0f;
    // The point is spent as the change begins; canUseSubWeapon checked beforehand that there were
    // enough.
    consumeWeaponPoints(getSubWeaponCost());
    // The bat starts 16 above the feet, and the picture 16 below it, at the old feet.
    // advanceTransform then holds the picture at floor(start.y − y) + 1: −15 at once, and −20
    // after a 5-pixel rise.
    setPosition({t.start.x, t.start.y + kFormOffsetY, t.start.z});
    moveFlags |= kMoveBatForm2;
    t.motion = rowAt(kRowTransformIn, motionClass);
    playMotion(t.motion, 0, 0.0f, 0);
    // The sprite and its hits stay off until applyForm shows and rebinds them at step 2.
    setSpriteVisible(false);
    if (IceObjSeq* seq = getSeq())
    {
        seq->setHitBinding(nullptr);
    }
    if (t.picture.set(kSpriteSet, this, kPictureLayer))
    {
        (void)t.picture.play(kMotionHashes[static_cast<size_t>(t.motion)], true);
        t.picture.setPos({0.0f, -kFormOffsetY, 0.0f});
    }
}

void cPlVekkel::beginTurnToHuman(Transform& t)
{
    bool ground = false;
    // The landing is measured now, with the bat's box, and applied only at step 2.
    t.landingY = findLandingHeight(ground);
    if (ground)
    {
        setOnGroundFlag(1);
        // Landing on ground resets the motion class to 0 before the return motion is chosen.
        motionClass = 0;
    }
    t.motion = rowAt(kRowTransformOut, motionClass);
    if (t.picture.set(kSpriteSet, this, kPictureLayer))
    {
        (void)t.picture.play(kMotionHashes[static_cast<size_t>(t.motion)], true);
        t.picture.setPos({0.0f, 0.0f, 0.0f});
    }
}

void cPlVekkel::completeTransform(Transform& t)
{
    if (t.toBat)
    {
        formFlags &= ~kFormTransforming;
        applyForm(kFormBat);
        t.t = kBatRiseFrames;
        t.step = 3;
        return;
    }
    applyForm(kFormHuman);
    {
        const IceVector3 p = getPos();
        // Only the height changes; x and z stay where the bat was.
        setPosition({p.x, t.landingY, p.z});
    }
    playMotion(t.motion, 0, 0.0f, 0);
    {
        const IceObjSeq::IcePlayer* shown = t.picture.getPlayer();
        // The human's motion starts at the picture's play time, so both stay in step; with no
        // picture player it starts at 0.
        setMotionTime(shown != nullptr ? shown->getPlayTime() : 0.0f);
    }
    t.picture.setVisible(false);
    // Step 4 then waits for the hidden picture to finish.
    t.step = 4;
}

bool cPlVekkel::advanceTransform(Transform& t)
{
    if (t.step == 1 || t.step == 3 || t.step == 4)
    {
        // The picture stays at the starting point.
        t.picture.setPos({0.0f, std::floor(t.start.y - getPos().y) + t.offsetY, 0.0f});
    }
    if (t.step == 3)
    {
        // One pixel a frame upwards; a frame of no time gives no speed.
        const float dt = cPlBase::getTimeStep();
        // At a dt of 1/60 this is 60 pixels per second, one pixel a frame, for kBatRiseFrames
        // (16).
        velocityY = dt > 0.0f ? 1.0f / dt : 0.0f;
    }
    else if (t.step == 4)
    {
        // The 2-frame rest starts counting on the frame the picture stops, because the countdown
        // below runs in the same call.
        if (!t.picture.isPlaying())
        {
            t.picture.release();
            t.t = kTransformRest;
            t.step = 5;
        }
    }
    if (t.step == 1 || t.step == 3 || t.step == 5)
    {
        t.t -= IceWorkBase::getTimeStep();
        if (t.t <= 0.0f)
        {
            if (t.step == 5)
            {
                return false;
            }
            // Step 1 leads to the change, and step 3 to the play-out.
            t.step = t.step == 1 ? 2 : 4;
        }
    }
    return true;
}
