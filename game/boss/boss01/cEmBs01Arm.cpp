/*
 * Drives one boss arm, or one coal lump, as a single work type. desc.kind chooses the setup, the
 * action coroutine and the post-process. States pass control to each other with enter, and the
 * owner steers them through mArmCommand, which each state reads and resets to kCommandNone. States
 * change only mArmOffset, the hand's offset from the base point. The arm's post-process then moves
 * the arm to base plus offset, lays out the segments, and handles the break command. The usual
 * cycle is wait, then appear or fetch, then land, then eat or meltdown, then retract, then wait
 * again.
 */
#include "game/boss/boss01/cEmBs01Arm.h"

#include "engine/core/IceCoroutine.h"
#include "engine/platform/IceSApplication.h"
#include "engine/world/IceSceneContext.h"
#include "game/actor/cCellMove.h"
#include "game/boss/boss01/cBs01.h"
#include "game/boss/boss01/cEmBs01ArmNames.h"
#include "game/framework/cMissingData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

using namespace cEmBs01ArmNames;

namespace
{
const IceVector3 kCenterOffset(0.0f, 8.0f, 0.0f);
constexpr cActWork::ViewRect kViewRect = {0, 0, 32, 32};
/// The segments' place in the arm's own (mirrored) frame at the elbow.
constexpr float kSegmentBaseX = -17.0f;
constexpr float kSegmentBaseY = 24.0f;

/// Segment motions by the elbow-to-shoulder angle: the first row whose threshold the angle exceeds.
struct SegmentRow
{
    float above;
    uint32_t motion;
};
// The thresholds fall from row to row and comparisons are strict. For example, 80 degrees gives
// kArm1, exactly 95 also gives kArm1, and anything at or below 15 falls through to kArm5.
constexpr SegmentRow kSegmentRows[] = {
    {95.0f, kArm0}, {74.0f, kArm1}, {50.0f, kArm2}, {30.0f, kArm3}, {15.0f, kArm4},
};
} // namespace

cEmBs01Arm* cEmBs01Arm::makeArm(const Desc& desc)
{
    return new cEmBs01Arm(desc);
}

cEmBs01Arm* cEmBs01Arm::create(const Desc& desc, Maker maker)
{
    const bool arm = desc.kind == kKindArm;
    // Only the arm kind needs a maker. Coal kinds are constructed here directly.
    if (arm && maker == nullptr)
    {
        cMissingData::report("cBs01", "arm", "cEmBs01Arm", "its waits on the arm pass at once");
        return nullptr;
    }
    // Without a current scene context, nothing is made.
    if (IceSSceneContext::current() == nullptr)
    {
        return nullptr;
    }
    cEmBs01Arm* made = arm ? maker(desc) : new cEmBs01Arm(desc);
    if (made != nullptr)
    {
        made->attachToLayer(kLayer, nullptr, true);
    }
    return made;
}

uint32_t cEmBs01Arm::segmentMotionFor(float degrees)
{
    for (const SegmentRow& row : kSegmentRows)
    {
        if (degrees > row.above)
        {
            return row.motion;
        }
    }
    return kArm5;
}

cEmBs01Arm::cEmBs01Arm(const Desc& desc)
    : cEmWork(static_cast<uint32_t>(desc.kind), 0, 0, 0, desc.spawnParam), mKind(desc.kind), mOwner(desc.owner),
      mLegs(this)
{
    setTypeIndex(kTypeIndex);
    setMoveBody(kMoveBody);
    setFlipOnTurn(true);
    // The arm uses a fixed center offset. A lump takes its center height from its coal row.
    setCenterOffset(mKind == kKindArm ? kCenterOffset : IceVector3(0.0f, coalRow(mKind).centerY, 0.0f));
    setViewRect(&kViewRect);
    setupSprites();
    // The arm hurts nobody; a lump does not flinch.
    clearHitFlags(kHitCanAttack);
    if (mKind != kKindArm)
    {
        setWinceLevel(0);
    }
    setDirection(desc.direction);
    // The work starts at its base point, so the first follow moves it by mArmOffset alone.
    setPos(getBasePos());
}

void cEmBs01Arm::setupSprites()
{
    TitleUtil::cObjSeq::cSetArgs own;
    own.osbName = kSpriteFile;
    own.owner = this;
    own.bindHits = true;
    // A lump gets one hand sequence, a platform shape and its rest motion, and starts hidden.
    if (mKind != kKindArm)
    {
        const CoalRow& row = coalRow(mKind);
        getHitParams().attackActive = 0;
        own.layer = kCoalDrawLayer;
        (void)mSeq.setWithHit(own);
        playHand(row.rest);
        setObjAdjust(row.shape, kPlatformAttribute);
        setShown(false);
        return;
    }
    own.layer = kHandDrawLayer;
    (void)mSeq.setWithHit(own);
    for (TitleUtil::cObjSeq& segment : mSegments)
    {
        (void)segment.set(kSpriteFile, this, kSegmentDrawLayer);
    }
    TitleUtil::cObjSeq::cSetArgs finger = own;
    finger.layer = kFingerDrawLayer;
    (void)mFinger.setWithHit(finger);
    // The arm's platform shape is registered here but disabled until land enables it.
    setObjAdjust(kArmShape, kPlatformAttribute);
    getHitParams().attackActive = 0;
    playHand(kHand0);
    fingerIdle();
    enableObjAdjust(false);
}

void cEmBs01Arm::clearFlags()
{
    for (uint8_t& flag : mFlags)
    {
        flag = 0;
    }
}

bool cEmBs01Arm::canHitTarget(cHitWork* attacker, const IceHitRecord& record)
{
    // Only attacks carrying kAttackFreezes can hit this work, and only if the base class also
    // allows the hit.
    return cEmWork::canHitTarget(attacker, record) &&
           (attacker->getHitParams().attackFlags & cHitParams::kAttackFreezes) != 0;
}

IceVector3 cEmBs01Arm::ownerPos() const
{
    cWork* owner = mOwner.get();
    // A hit work reports its own position. Any other owner falls back to its local matrix
    // translation, and no owner gives zero.
    if (auto* hit = dynamic_cast<cHitWork*>(owner))
    {
        return hit->getPos();
    }
    return owner != nullptr ? owner->getLocalMatrix().getTranslation() : IceVector3();
}

bool cEmBs01Arm::isOwnerGone() const
{
    const cWork* owner = mOwner.get();
    // A missing owner counts as gone, as does one whose end has been requested.
    return owner == nullptr || owner->isEndRequested();
}

IceVector3 cEmBs01Arm::getBasePos() const
{
    if (mKind != kKindArm)
    {
        return getCoalPos();
    }
    if (mOwner.get() == nullptr)
    {
        return {};
    }
    // The base sits kBaseX in front of the owner, mirrored by facing.
    return ownerPos() + IceVector3(kBaseX * facingSign(), 0.0f, 0.0f);
}

void cEmBs01Arm::setShown(bool on)
{
    setVisible(on);
    if (mKind == kKindArm)
    {
        // Lumps have no segments or finger, so only the arm's extra sequences are toggled.
        setSegmentsShown(on);
        mFinger.setVisible(on);
    }
}

void cEmBs01Arm::setSegmentsShown(bool on)
{
    for (TitleUtil::cObjSeq& segment : mSegments)
    {
        segment.setVisible(on);
    }
}

void cEmBs01Arm::playHand(uint32_t hash)
{
    (void)mSeq.play(hash, true);
}

void cEmBs01Arm::fingerOver(bool shown)
{
    if (IceObjSeq* seq = mFinger.getObjSeq())
    {
        // fingerOver and fingerIdle differ in draw layer and motion. Only fingerOver can leave the
        // finger hidden.
        seq->setLayer(kFingerDrawLayer);
    }
    (void)mFinger.play(kFinger, true);
    mFinger.setVisible(shown);
}

void cEmBs01Arm::fingerIdle()
{
    if (IceObjSeq* seq = mFinger.getObjSeq())
    {
        seq->setLayer(kFingerIdleDrawLayer);
    }
    (void)mFinger.play(kFinger1, true);
    mFinger.setVisible(true);
}

void cEmBs01Arm::closeHand()
{
    getHitParams().attackActive = 0;
    playHand(kHand0);
    fingerIdle();
    enableObjAdjust(false);
}

void cEmBs01Arm::openHandOnce()
{
    const IceObjSeq* finger = mFinger.getObjSeq();
    // The hand opens only while the finger is hidden, which happens after fingerOver(false). The
    // fingerOver(true) call below shows the finger, so repeated calls in flight do nothing.
    if (finger == nullptr || finger->isVisible())
    {
        return;
    }
    getHitParams().attackActive = 0;
    playHand(kHand0);
    fingerOver(true);
    enableObjAdjust(false);
}

void cEmBs01Arm::enter(bool (cEmBs01Arm::*body)(IceContext&, IceContext::Stack&))
{
    startAction(toBody(body));
}

// ---- Task main and the post-process ----

bool cEmBs01Arm::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Both action groups are killed first so that a restart of main never leaves two states
    // running.
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    if (mKind == kKindArm)
    {
        launchCoroutine(&cEmBs01Arm::wait, new IceCoArgs, kGroupAction);
        launchCoroutine(&cEmBs01Arm::armPostProc, new IceCoArgs, kGroupTablePostProc);
    }
    else
    {
        launchCoroutine(&cEmBs01Arm::childCoalState, new IceCoArgs, kGroupAction);
        launchCoroutine(&cEmBs01Arm::coalPostProc, new IceCoArgs, kGroupTablePostProc);
    }
    for (;;)
    {
        // Removal is checked every frame, whatever state the action coroutine is in.
        if (isOwnerGone() || mArmCommand == kCommandRemove)
        {
            mArmCommand = kCommandNone;
            setShown(false);
            requestEnd();
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cEmBs01Arm::follow(const IceVector3& p)
{
    const IceVector3 move = p - getPos();
    // The velocity is the displacement of this frame, so riders are carried by exactly the
    // distance the arm moved.
    setVelocity(move);
    setPos(p);
    carryRiders(move);
}

bool cEmBs01Arm::armPostProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // A break preempts whatever state is running. It is taken before this frame's follow.
        if (mArmCommand == kCommandBreak)
        {
            mArmCommand = kCommandNone;
            enter(&cEmBs01Arm::coalBreak);
        }
        // Runs after the state has set mArmOffset, so the arm lands on this frame's target.
        follow(getBasePos() + mArmOffset);
        updateSegments();
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cEmBs01Arm::updateSegments()
{
    const float s = facingSign();
    const IceVector3 shoulder = ownerPos() + IceVector3(kShoulderX * s, kShoulderY, 0.0f);
    const IceVector3 elbow = getPos() + IceVector3(kElbowX * s, kElbowY, 0.0f);
    IceVector3 d = shoulder - elbow;
    // The angle is the direction from the elbow to the shoulder in world degrees. It picks the
    // segment motion before d is mirrored.
    const float degrees = std::atan2(d.y, d.x) * 180.0f / std::numbers::pi_v<float>;
    const uint32_t motion = segmentMotionFor(degrees);
    // Flips d into the arm's own mirrored frame, in which the segments are placed.
    d.x = -s * d.x;
    for (int32_t i = 0; i < kSegmentCount; ++i)
    {
        TitleUtil::cObjSeq& segment = mSegments[static_cast<size_t>(i)];
        // Segment i sits at fraction (i + 1) / kSegmentSteps along the elbow-to-shoulder vector
        // from the segment base. For example, the first segment sits at 1 / kSegmentSteps.
        const float f = static_cast<float>(i + 1) / kSegmentSteps;
        segment.setPos(IceVector3(kSegmentBaseX + d.x * f, kSegmentBaseY + d.y * f, 0.0f));
        (void)segment.play(motion, true);
    }
}

// ---- Idle ----

bool cEmBs01Arm::wait(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setFlag(kFlagReady, true);
    // Nobody stands on an idle arm.
    closeHand();
    for (;;)
    {
        if (mArmCommand == kCommandAppear || mArmCommand == kCommandFetch)
        {
            // A fetch and an appear both clear the flags that the previous cycle left behind.
            const bool appearing = mArmCommand == kCommandAppear;
            mArmCommand = kCommandNone;
            clearFlags();
            enter(appearing ? &cEmBs01Arm::appear : &cEmBs01Arm::coalMove);
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// ---- Flight and landing ----

bool cEmBs01Arm::fly(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float timer = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsfly);
    for (;;)
    {
        mLegs.update();
        // Only the legs' per-frame delta is added, so the offset keeps any clamp applied between
        // legs.
        mArmOffset.x += mLegs.getDelta().x;
        mArmOffset.y += mLegs.getDelta().y;
        // The timer counts in time steps, so a leg's length follows the frame rate scale.
        lo->timer += getTimeStep();
        // Only the last leg opens the hand, once kHandOpenFrames have passed.
        if (args->lastLeg && lo->timer >= kHandOpenFrames)
        {
            openHandOnce();
        }
        if (lo->timer >= args->frames)
        {
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cEmBs01Arm::land(float reach)
{
    // Direction 0 keeps X at most reach, and the other direction keeps X at least -reach. Y is not
    // allowed below 0.
    mArmOffset.x = getDirection() == 0 ? std::min(mArmOffset.x, reach) : std::max(mArmOffset.x, -reach);
    mArmOffset.y = std::max(mArmOffset.y, 0.0f);
    getHitParams().attackActive = 1;
    playHand(kHand0);
    fingerOver(true);
    enableObjAdjust(true);
    setFlag(kFlagLanded, true);
    // The lumps are spawned only after the hand's collision is enabled.
    spawnCoals();
    // Of the bodies a rider could land on here, the hand is found first.
    if (IceObjAdjust* body = getObjAdjust())
    {
        if (IceObjAdjustRoot* ring = cCellMove::currentRing())
        {
            body->linkToFront(*ring);
        }
    }
}

void cEmBs01Arm::spawnCoals()
{
    const float s = facingSign();
    // The hand's place this frame: the post-process moves the arm there after this state has run.
    const IceVector3 hand = getBasePos() + mArmOffset;
    for (const float y : kLandingBurstY)
    {
        (void)cBs01::cBrokenPiece::spawnBurst(hand + IceVector3(kLandingBurstX * s, y, 0.0f), getPlacement(),
                                              kLandingBurstBase, kLandingBurstRange,
                                              cBs01::cBrokenPiece::kPairCoal, kLandingBurstSpeed);
    }
    // One lump of each size is made. Passing nullptr is enough because create needs a maker for
    // arms only.
    for (const int32_t kind : {kKindCoalLarge, kKindCoalMedium, kKindCoalSmall})
    {
        Desc desc;
        desc.owner = this;
        desc.spawnParam = getPlacement();
        desc.kind = kind;
        desc.direction = getDirection();
        // A maker makes arms only.
        (void)create(desc, nullptr);
    }
    // The cleared request means no lump is yet waiting to be eaten.
    mCoalRequest = 0;
}

bool cEmBs01Arm::appear(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        const float s = facingSign();
        playHand(kHand1);
        fingerOver(false);
        // Y starts at kAppearStartY and falls by -kAppearStartY over the flight, so it ends at 0.
        // For example, a start of 40 falls by 40 to land at 0.
        mArmOffset = IceVector3(kAppearStartX * s, kAppearStartY, 0.0f);
        mLegs.startMove(IceObjMotion::kPosX, IceObjMotion::kMoveLinear, kAppearMoveX * s, kAppearFrames);
        mLegs.startMove(IceObjMotion::kPosY, IceObjMotion::kMoveAccelerate, -kAppearStartY, kAppearFrames);
    }
    ICE_CO_CALL(&cEmBs01Arm::fly, new IceCoArgsfly(kAppearFrames, true));
    land(kAppearReach);
    ICE_CO_CALL(&cEmBs01Arm::waitProc, new IceCoArgswaitProc(kAfterAppearWait));
    // From here the intro feeds as a fetch does when told to eat.
    setFlag(kFlagSlow, true);
    enter(&cEmBs01Arm::coalEat);
    ICE_CO_END();
    ICE_CO_FINISH();
}

bool cEmBs01Arm::coalMove(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    playHand(kHand1);
    fingerOver(false);
    mLegs.startMove(IceObjMotion::kPosX, IceObjMotion::kMoveLinear, kFetchFirstX * facingSign(), kFetchFirstFrames);
    mLegs.startMove(IceObjMotion::kPosY, IceObjMotion::kMoveAccelerate, kFetchRise, kFetchFirstFrames);
    ICE_CO_CALL(&cEmBs01Arm::fly, new IceCoArgsfly(kFetchFirstFrames, false));
    // After the first leg, X is held within kFetchFirstReach and Y within kFetchRise, so the
    // second leg starts from a known point.
    mArmOffset.x = getDirection() == 0 ? std::min(mArmOffset.x, kFetchFirstReach)
                                       : std::max(mArmOffset.x, -kFetchFirstReach);
    mArmOffset.y = std::min(mArmOffset.y, kFetchRise);
    mLegs.startMove(IceObjMotion::kPosX, IceObjMotion::kMoveLinear, kFetchSecondX * facingSign(),
                    kFetchSecondFrames);
    // This falls by exactly the first leg's rise, which brings Y back to 0.
    mLegs.startMove(IceObjMotion::kPosY, IceObjMotion::kMoveAccelerate, -kFetchRise, kFetchSecondFrames);
    // The second leg's first move is the next frame's: the turn takes no move of both legs at once.
    ICE_CO_YIELD();
    ICE_CO_CALL(&cEmBs01Arm::fly, new IceCoArgsfly(kFetchSecondFrames, true));
    land(kFetchReach);
    // After landing, the arm waits for the owner's meltdown or eat command.
    for (;;)
    {
        if (mArmCommand == kCommandMeltdownSet)
        {
            mArmCommand = kCommandNone;
            enter(&cEmBs01Arm::meltDownSet);
            ICE_CO_END();
        }
        if (mArmCommand == kCommandEat)
        {
            mArmCommand = kCommandNone;
            setFlag(kFlagSlow, true);
            enter(&cEmBs01Arm::coalEat);
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// ---- Eating ----

void cEmBs01Arm::swing(float& acceleration, float& speed)
{
    // The rows take priority in this order: caught, then slow, then normal.
    const SwingRow& row = mPlayerCaught != 0 ? kSwingCaught : (isFlag(kFlagSlow) ? kSwingSlow : kSwingNormal);
    const IceSApplication* app = IceSApplication::instance();
    // Without an application, the time step is taken as 1.
    const float g = app != nullptr ? app->timeStep() : 1.0f;
    // The jerk builds up acceleration, and acceleration builds up speed, each up to its cap. On
    // the first frame with a step of 1, acceleration equals the jerk and speed equals the
    // acceleration.
    acceleration = std::min(acceleration + row.jerk * g, row.accelerationCap);
    speed = std::min(speed + acceleration * g, row.speedCap);
    mArmOffset.x += speed * g;
}

bool cEmBs01Arm::eatStep(int32_t& step, float& timer)
{
    // Step 0 waits for a lump request. With no valid size, it returns false and stays at step 0,
    // so the arm keeps swinging.
    if (step == 0)
    {
        // mEatTimer is refilled even when no lump is waiting.
        mEatTimer = kChewFrames;
        if (mCoalRequest < kKindCoalLarge || mCoalRequest > kKindCoalSmall)
        {
            return false;
        }
        setFlag(kFlagEating, true);
        // The lump in the mouth goes a few pixels inside it.
        mArmOffset.x = kEatSnapX + facingSign() * coalRow(mCoalRequest).place;
        timer = kChewFrames;
        step = 1;
        return true;
    }
    // Chewing lasts while both timers are positive. A caught player cuts the remaining chew to
    // kCaughtChewFrames at most.
    if (timer > 0.0f && mEatTimer > 0.0f)
    {
        if (mPlayerCaught != 0)
        {
            timer = std::min(timer, kCaughtChewFrames);
        }
        timer -= getTimeStep();
        return true;
    }
    // Only the first lump is chewed: a lump that reaches the mouth later has its request cleared at once.
    if (mCoalRequest == kKindCoalLarge)
    {
        setFlag(kFlagAteLast, true);
    }
    mCoalRequest = 0;
    return false;
}

bool cEmBs01Arm::eatLoop(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t step = 0;
        float timer = 0.0f;
        float acceleration = 0.0f;
        float speed = 0.0f;
        bool chewing = false;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        if (!lo->chewing)
        {
            // These are checked only between chews, so a chew in progress is always finished
            // first.
            if (isFlag(kFlagAteLast) || mArmOffset.x >= kEatEndX)
            {
                ICE_CO_CALL(&cEmBs01Arm::waitProc, new IceCoArgswaitProc(kAfterEatWait));
                ICE_CO_END();
            }
            swing(lo->acceleration, lo->speed);
        }
        // Swinging stops on any frame in which eatStep reports chewing.
        lo->chewing = eatStep(lo->step, lo->timer);
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEmBs01Arm::coalEat(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The caught flag is reset so that swing starts from the normal or slow row.
    mPlayerCaught = 0;
    ICE_CO_CALL(&cEmBs01Arm::eatLoop, new IceCoArgs);
    ICE_CO_CALL(&cEmBs01Arm::retract, new IceCoArgs);
    enter(&cEmBs01Arm::wait);
    ICE_CO_END();
    ICE_CO_FINISH();
}

bool cEmBs01Arm::retract(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // kFlagAteLast is raised on every retract, including after a break.
    setFlag(kFlagAteLast, true);
    closeHand();
    // The closed hand is shown for one frame before the arm starts pulling back.
    ICE_CO_YIELD();
    for (;;)
    {
        {
            const IceSApplication* app = IceSApplication::instance();
            const float step = kRetractSpeed * (app != nullptr ? app->timeStep() : 1.0f);
            const float x = mArmOffset.x;
            // X moves toward 0 by kRetractSpeed × step each frame.
            const float next = x > 0.0f ? x - step : x + step;
            // X snaps to 0 when it would reach or cross 0. For example, with X = 5 and a step of
            // 2, X goes 3, then 1, then snaps to 0.
            if (x == 0.0f || (x > 0.0f) != (next > 0.0f) || next == 0.0f)
            {
                mArmOffset.x = 0.0f;
                setFlag(kFlagRetracted, true);
                ICE_CO_END();
            }
            mArmOffset.x = next;
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// ---- Meltdown ----

bool cEmBs01Arm::meltDownSet(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float acceleration = 0.0f;
        float speed = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mPlayerCaught = 0;
    // Swings until the hand reaches kMeltX, then pins it there so it cannot overshoot.
    while (mArmOffset.x < kMeltX)
    {
        swing(lo->acceleration, lo->speed);
        ICE_CO_YIELD();
    }
    setFlag(kFlagMeltReady, true);
    mArmOffset.x = kMeltX;
    while (mArmCommand != kCommandMeltdownHide)
    {
        ICE_CO_YIELD();
    }
    mArmCommand = kCommandNone;
    setSegmentsShown(false);
    // Stays here with the segments hidden until main removes the work or a break takes over.
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// ---- Break ----

bool cEmBs01Arm::coalBreak(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Only a hand raised above kBreakFallFrom falls. Otherwise it goes straight on to breaking.
    if (mArmOffset.y > kBreakFallFrom)
    {
        {
            // Any upward speed is dropped, so the fall starts at rest or keeps its current
            // downward speed.
            const float vy = std::min(mLegs.getVelocity(IceObjMotion::kPosY), 0.0f);
            mLegs.stopMove();
            mLegs.setChannel(IceObjMotion::kPosY, vy, kBreakGravity, std::numeric_limits<float>::max());
        }
        for (;;)
        {
            mLegs.update();
            if (mArmOffset.y < kBreakOpenY)
            {
                openHandOnce();
            }
            // Y is stepped by the leg delta under kBreakGravity until it reaches 0.
            mArmOffset.y += mLegs.getDelta().y;
            if (mArmOffset.y <= 0.0f)
            {
                break;
            }
            ICE_CO_YIELD();
        }
        mLegs.stopMove();
        mArmOffset.y = 0.0f;
        shakeCameraVertical(kBreakShake, kBreakShakeFrames);
    }
    // Sets the request to kRequestBreakAll before the hand closes.
    mCoalRequest = kRequestBreakAll;
    closeHand();
    ICE_CO_CALL(&cEmBs01Arm::waitProc, new IceCoArgswaitProc(kBreakWait));
    ICE_CO_CALL(&cEmBs01Arm::retract, new IceCoArgs);
    enter(&cEmBs01Arm::wait);
    ICE_CO_END();
    ICE_CO_FINISH();
}

// ---- Freezing ----

void cEmBs01Arm::makeFreezeInfo(FreezeParams& record)
{
    FreezeBlock request;
    // Records the current hand sequence and label together with the frozen hand motions to play.
    request.seq = mSeq.getObjSeq();
    request.label = mSeq.getLabel();
    request.freezeMotion = kFrozenHand0;
    request.thawMotion = kFrozenHand1;
    captureFreezeState(record, request);
}

void cEmBs01Arm::beginFreeze(FreezeParams& record)
{
    // The finger follows the base class's freeze steps, using its own frozen motion at each stage.
    cEmWork::beginFreeze(record);
    (void)mFinger.play(kFrozenFinger0, true);
}

void cEmBs01Arm::beginThaw(FreezeParams& record)
{
    cEmWork::beginThaw(record);
    (void)mFinger.play(kFrozenFinger, true);
}

void cEmBs01Arm::endFreeze(FreezeParams& record)
{
    cEmWork::endFreeze(record);
    (void)mFinger.play(kFinger, true);
}
