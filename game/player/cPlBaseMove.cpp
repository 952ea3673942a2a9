// The player's common action (stand, walk, crouch, jump, fall, dash, slide, stairs) and its movement
// against the map: pixels and seconds, y up, the position at the middle of the feet.

#include "game/player/cPlBase.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "engine/world/IceResSetData.h"
#include "engine/world/IceSSetEng.h"
#include "engine/world/IceScroll.h"
#include "game/actor/cCellMove.h"
#include "game/actor/cEffVfxCmm.h"
#include "game/actor/cMapProbe.h"
#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/sApplication.h"
#include "game/framework/TitleUtil.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// The low eight bits of a chip or body attribute hold its shape. The code treats shape 0 as empty
// and kShapeFull as a solid square. Other values are slopes: those below kShapeFull rise to the
// right, as the shape-1 surface in catchStairs shows, and those above it rise to the left.
constexpr uint32_t kShapeMask = 0xFFu;
constexpr uint32_t kShapeFull = 16u;

/// Gravity while not jumping, pixels per second squared.
constexpr float kGravity = 1244.4443f;
// Turns per-frame amounts into per-second ones. For example, a maximum fall step of 4 pixels
// becomes a fall limit of −240 pixels per second in integrateVelocity, and the slide loses 2.5 ×
// 60 × dt each step.
constexpr float kPlBaseMoveFramesPerSecond = 60.0f;
/// Time after walking off a ledge in which a jump is still allowed, seconds.
constexpr float kGraceTime = 0.05f;
/// Speed factor on slow ground.
constexpr float kSlowFactor = 0.6f;
/// Slide deceleration per frame at 60 frames a second.
constexpr float kSlideDeceleration = 2.5f;
/// Reach of the stairs probes and of a stairs entry, pixels.
constexpr float kStairsReach = 15.9f;
// The size of a map chip in pixels. It is used both for snapping to chip boundaries with floor and
// for the spacing of the samples in forEachColumn.
constexpr float kPlBaseMoveChip = 16.0f;
/// Sinking into slow ground, pixels per second: the first speed, the slowest, the fastest and the gain per
/// frame.
constexpr float kSinkStart = -2.0f;
constexpr float kSinkSlowest = -2.0f;
// std::clamp takes kSinkFastest as its low bound and kSinkSlowest as its high bound, so a sinking
// speed always stays within [−8, −2] pixels per second.
constexpr float kSinkFastest = -8.0f;
constexpr float kSinkGain = 0.1f;
/// Draw layers: on stairs, and the characters' own.
constexpr int32_t kStairsDrawLayer = 11;
/// Forced stairs walking after a warp: seconds up, seconds down.
constexpr float kStairsAutoUp = 0.25f;
// moveOnStairs picks between the up time and the down time by the sign of stairsAutoDirY.
constexpr float kStairsAutoDown = 0.5f;
/// A warp marker is stood on within this many pixels on both axes.
constexpr float kWarpReach = 8.0f;
// Sound ids and their play flags, passed to playSound as they are: one pair for the air jump, and
// two pairs that both play on a warp.
constexpr uint32_t kSoundAirJump = 0xE3F63228u;
constexpr uint32_t kSoundAirJumpFlags = 0x8001u;
constexpr uint32_t kSoundWarp1 = 0x908C9BA4u;
constexpr uint32_t kSoundWarp1Flags = 0x8003u;
constexpr uint32_t kSoundWarp2 = 0x908DE3E8u;
constexpr uint32_t kSoundWarp2Flags = 0x8004u;
/// The game data's flags that give Torhaven his air jump.
constexpr int32_t kFlagAirJumpA = 10;
// Either flag alone is enough: canAirJump ORs the two.
constexpr int32_t kFlagAirJumpB = 21;
/// Hit-parameter ids of the attacks that may crouch on landing.
constexpr int32_t kLandingCrouchIds[] = {6, 7, 12, 17, 22};
/// How far the splash looks for the water surface, chips.
constexpr int32_t kSplashSearchChips = 4;

uint32_t plBaseMoveShapeOf(uint32_t attr)
{
    return attr & kShapeMask;
}

// Returns 0 for a speed of exactly zero. In updateDash and updateSlide, a speed that reaches 0
// therefore no longer matches a facing of ±1, and that ends the move.
float signOf(float v)
{
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

// Null when there is no application or it has no scene, so every caller checks the result before
// using it.
cScene* runningScene()
{
    const sApplication* app = sApplication::instance();
    return app != nullptr ? app->getCurrentScene() : nullptr;
}

/// The x of every 16-pixel sample across [left, right], the last one on the right edge.
template <class F> void forEachColumn(float left, float right, F&& visit)
{
    // For example, left 10 and right 40 visit 10, 26 and then 40, because 42 would pass the edge
    // and is replaced by it. When left ≥ right, only right is visited, once.
    for (float x = left;; x += kPlBaseMoveChip)
    {
        if (x >= right)
        {
            visit(right);
            return;
        }
        visit(x);
    }
}

// Null at any missing step: no engine, no slot, an empty slot, or a resource that the dynamic_cast
// finds is no IceResSetData.
const IceResSetData* placementData()
{
    const IceSSetEng* sets = IceSSetEng::instance();
    const IceSSetEng::SetDataSlot* slot = sets != nullptr ? sets->getSetData() : nullptr;
    return slot != nullptr && *slot ? dynamic_cast<const IceResSetData*>((*slot)->resource()) : nullptr;
}

// Markers pair up by index, 0 with 1, 2 with 3 and so on, as findWarpMarker and warpToPartner
// compute it.
std::string warpName(int32_t i)
{
    return "Warp" + std::to_string(i);
}
} // namespace

// ---- Terrain queries ----

namespace
{
/// The attribute the player reads at a point: a platform body's when one is there, else the map chip's.
uint32_t terrainAt(const cHitWork& self, const IceVector3& p)
{
    // A body that overlaps a one-sub-pixel box at p wins over the chip even when its attribute is
    // 0. Without a ring or an overlap the chip is read, and without a scroll the result is 0.
    if (const IceObjAdjustRoot* ring = cCellMove::currentRing())
    {
        if (const IceObjAdjust* body = ring->findOverlap(cCellMove::ownerKey(self), p.x, p.y, TitleUtil::kSubPixel, TitleUtil::kSubPixel, 0))
        {
            return body->getAttribute();
        }
    }
    const IceScroll* scroll = cCellMove::currentScroll();
    return scroll != nullptr ? scroll->getChipAttr(p) : 0u;
}

/// The map chip's attribute as the map defines it, its shape kept above a slope's surface.
uint32_t chipAt(const IceVector3& p)
{
    // Reads the map only and ignores platform bodies. The stairs code uses it wherever the map's
    // own layout of stairs decides the result.
    const IceScroll* scroll = cCellMove::currentScroll();
    return scroll != nullptr ? cMapProbe::chipAttrRaw(*scroll, p) : 0u;
}
} // namespace

// ---- Common action ----

bool cPlBase::co_updateCommonAction(IceContext& ctx, IceContext::Stack& st)
{
    // The coroutine keeps no locals of its own across its yields.
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The reset runs once, before the loop. kStateKeepJump is cleared only afterwards, so it
    // protects the jump state for this one entry into the common action.
    resetActionState();
    stateFlags &= ~kStateKeepJump;
    for (;;)
    {
        // While frozen, no step runs, but the coroutine still yields each frame and resumes the
        // steps when the freeze ends.
        if ((controlFlags & kControlFrozen) == 0)
        {
            updateCommonStep();
            ICE_CO_GUARD();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// kStateKeepJump preserves the jump, the damage flags and both speeds. kStateDamageEnded keeps
// only the speeds, and only for this one call, since it is cleared right after. A slide or dash
// always ends here.
void cPlBase::resetActionState()
{
    if ((stateFlags & kStateKeepJump) == 0)
    {
        jumping = 0;
        stateFlags &= ~(kStateDamaged | kStateNoGravity);
        if ((stateFlags & kStateDamageEnded) == 0)
        {
            velocityX = 0.0f;
            velocityY = 0.0f;
        }
        dyingPhase = 0;
    }
    stateFlags &= ~kStateDamageEnded;
    if ((moveFlags & kMoveSliding) != 0)
    {
        moveFlags &= ~kMoveSliding;
        stateFlags &= ~kStateFacingLocked;
    }
    if ((moveFlags & kMoveDashing) != 0)
    {
        moveFlags &= ~(kMoveDashing | kMoveDashInAir);
    }
}

void cPlBase::updateCommonStep()
{
    // A true result ends the step early: no motion is chosen and the jump request is not cleared,
    // so the request is still there on the next step.
    if (changeCharacter())
    {
        return;
    }
    // On stairs the jump, crouch, walk, dash and slide logic is skipped entirely, and only the
    // stairs movement runs.
    if ((stateFlags & kStateOnStairs) != 0)
    {
        updateStairs();
    }
    else
    {
        tryJump();
        updateCrouch();
        onCommonAction();
        // Walking runs only when neither a dash nor a slide is active. If both flags are set, the
        // dash is updated and the slide is not.
        if ((moveFlags & (kMoveSliding | kMoveDashing)) == 0)
        {
            updateGroundWalk();
        }
        if ((moveFlags & kMoveDashing) != 0)
        {
            updateDash();
        }
        else if ((moveFlags & kMoveSliding) != 0)
        {
            updateSlide();
        }
    }
    selectMotion();
    // A jump request lasts one step, unless changeCharacter ended that step early.
    controlFlags &= ~kControlJumpRequest;
}

bool cPlBase::canJump()
{
    // In the air, a nonzero graceTimer still allows a ground jump. resolveContacts sets that timer
    // when the feet walk off a ledge.
    if (!isOnGround() && graceTimer == 0.0f)
    {
        return false;
    }
    if ((moveFlags & kMoveSliding) != 0 || (stateFlags & kStateNoJump) != 0 ||
        (getCharacter() == kCharCorvia && isCrouching()))
    {
        return false;
    }
    if (isHeadBlocked())
    {
        return false;
    }
    // Once all the blocks pass, either the jump button or a requested jump is enough.
    return inputCurrent.jumpPressed != 0 || (controlFlags & kControlJumpRequest) != 0;
}

bool cPlBase::canAirJump()
{
    // Only Torhaven gets an air jump, only in the air, only with one of the two game-data flags,
    // and only once per airborne stretch, as marked by kMoveAirJumpUsed.
    if (getCharacter() != kCharTorhaven || isOnGround() || (stateFlags & kStateNoJump) != 0)
    {
        return false;
    }
    const cGameData* data = currentGameData();
    return data != nullptr && (data->isFlag(kFlagAirJumpA) || data->isFlag(kFlagAirJumpB)) &&
           (moveFlags & kMoveAirJumpUsed) == 0 && inputCurrent.jumpPressed != 0;
}

// Probes the two top corners of the standing body, even while crouching. For a width of 12 these
// are at x − 6 and x + 6, at p.y plus the standing height. A chip there blocks only when it is a
// full square and carries none of the mask bits.
bool cPlBase::isHeadBlocked()
{
    const IceVector3 p = getPos();
    const float half = kBodyStanding.width * 0.5f;
    // A one-way chip or body holds the player from above only: overhead it is no ceiling.
    const uint32_t mask = getMapAttrMask() | cHitWork::kAttrOneWay;
    for (const float x : {p.x - half, p.x + half})
    {
        const uint32_t attr = terrainAt(*this, {x, p.y + kBodyStanding.height, p.z});
        if (plBaseMoveShapeOf(attr) == kShapeFull && (attr & mask) == 0)
        {
            return true;
        }
    }
    return false;
}

namespace
{
// Clears what the player's rider link points to, if there is a link, so a moving body no longer
// carries the player.
void leaveRide(cHitWork& work)
{
    if (cHitWork::cObjAdjustWork* link = work.getRiderLink())
    {
        link->ridden = nullptr;
    }
}
} // namespace

// A ground jump is tried first. Only when it is refused does the air jump get a chance. Both kinds
// then share the same take-off below.
void cPlBase::tryJump()
{
    const bool ground = canJump();
    if (!ground)
    {
        if (!canAirJump())
        {
            return;
        }
        // An air jump replaces any running attack with co_attackNone in the attack group. It also
        // marks the air jump as used, so canAirJump refuses a second one.
        killTaskGroup(kGroupAttack);
        launchCoroutine(&cPlBase::co_attackNone, new IceCoArgs, kGroupAttack);
        moveFlags |= kMoveAirJumpUsed;
        IceSSoundEng::IcePlayer::SPtr ignored;
        playSound(ignored, kSoundAirJump, kSoundAirJumpFlags, 0.0f, static_cast<int32_t>(kGroupAction));
        moveFlags &= ~kMoveDashInAir;
    }
    leaveRide(*this);
    // The feet leave the ground now: gravity takes the jump from its first frame, so a jump rises its full
    // height (33 pixels in 0.3 s for the base's speeds) and no more.
    setOnGroundFlag(0);
    if (ground)
    {
        stateFlags &= ~kStateCrouch;
    }
    stateFlags |= kStateJumpStarted;
    jumping = 1;
    // The horizontal speed is fixed at take-off. updateGroundWalk copies jumpSpeedX into velocityX
    // on every airborne frame, so the input held at take-off decides the drift for the whole jump.
    if (inputCurrent.x != 0.0f)
    {
        jumpSpeedX = getWalkSpeed() * inputCurrent.x;
        faceInputDirection();
    }
    else
    {
        jumpSpeedX = 0.0f;
    }
    velocityY = getJumpSpeed();
}

// kStateNoGravity wins over everything else. Otherwise low gravity applies when isLowGravity says
// so, and the fixed kGravity applies when it does not.
float cPlBase::getGravity()
{
    if ((stateFlags & kStateNoGravity) != 0)
    {
        return 0.0f;
    }
    return isLowGravity() ? getLowGravity() : kGravity;
}

// Crouching needs ground under the feet, no jump just started, and no dash that began in the air.
// An attack hold blocks it, except on a landing with one of the kLandingCrouchIds hit parameters.
bool cPlBase::canCrouch(bool landing)
{
    if (!isOnGround() || (stateFlags & kStateJumpStarted) != 0 ||
        ((moveFlags & kMoveDashing) != 0 && (moveFlags & kMoveDashInAir) != 0))
    {
        return false;
    }
    const int32_t id = getHitParams().paramId;
    const bool landingAttack =
        landing && std::find(std::begin(kLandingCrouchIds), std::end(kLandingCrouchIds), id) !=
                       std::end(kLandingCrouchIds);
    if (!landingAttack && (stateFlags & kStateAttackHold) != 0)
    {
        return false;
    }
    // Bits 0x3C are the down-stairs entries that findStairsDown sets. While one is set, pushing
    // down walks toward the stairs instead of crouching. The stick must also be pushed below −0.5.
    return (stairsFlags & 0x3C) == 0 && inputCurrent.y < -0.5f;
}

// A crouch that starts during a ground dash ends the dash, and it unlocks facing unless an attack
// hold keeps it locked.
void cPlBase::updateCrouch()
{
    if (canCrouch(false))
    {
        stateFlags |= kStateCrouch;
        if ((moveFlags & kMoveDashing) != 0)
        {
            moveFlags &= ~(kMoveDashing | kMoveDashInAir);
            if ((stateFlags & kStateAttackHold) == 0)
            {
                stateFlags &= ~kStateFacingLocked;
            }
        }
        return;
    }
    // Under a low ceiling the player stays down.
    if (isHeadBlocked())
    {
        return;
    }
    // An attack hold or a slide keeps the crouch flag even when the stick is released.
    if ((stateFlags & kStateAttackHold) == 0 && (moveFlags & kMoveSliding) == 0)
    {
        stateFlags &= ~kStateCrouch;
    }
}

namespace
{
/// Slow ground just under the middle of the feet.
bool isOnSlowGround(const cHitWork& work, const IceVector3& p)
{
    // Probes one sub-pixel below the middle of the feet only, not across the width of the body.
    return (terrainAt(work, {p.x, p.y - TitleUtil::kSubPixel, p.z}) & cHitWork::kAttrSlow) != 0;
}
} // namespace

// The early returns are checked in order: damage, crouch, airborne, ground held, flying. Only a
// player standing freely on ground walks or heads for stairs.
void cPlBase::updateGroundWalk()
{
    if ((stateFlags & kStateDamaged) != 0)
    {
        return;
    }
    if (isCrouching())
    {
        velocityX = 0.0f;
        return;
    }
    if (!isOnGround())
    {
        // In the air the take-off speed from tryJump is used again, and only while a jump is in
        // progress.
        if (jumping != 0)
        {
            velocityX = jumpSpeedX;
        }
        return;
    }
    if ((stateFlags & kStateGroundHeld) != 0)
    {
        velocityX = 0.0f;
        return;
    }
    if (isFlying())
    {
        return;
    }
    const float x = inputCurrent.x;
    const IceVector3 p = getPos();
    // With no horizontal input, velocityX is left alone here. resolveContacts zeroes it every
    // frame through applyFriction unless the player is sliding, so the player stops.
    if (x != 0.0f)
    {
        if (!isFacingLocked())
        {
            faceInputDirection();
        }
        velocityX = getWalkSpeed() * x;
        if (isOnSlowGround(*this, p))
        {
            velocityX *= kSlowFactor;
        }
    }

    const float y = inputCurrent.y;
    bool up = false;
    float target = 0.0f;
    // Up-stairs entries use bits 0x3, set by findStairsUp, and down-stairs entries use bits 0x3C.
    // Without a matching entry in the pushed direction, walking ends here.
    if (y > 0.0f && (stairsFlags & 0x3) != 0)
    {
        up = true;
        target = stairsUpX;
    }
    else if (y < 0.0f && (stairsFlags & 0x3C) != 0)
    {
        target = stairsDownX;
    }
    else
    {
        return;
    }
    // The entry is reached within half a frame's walk. At 90 pixels per second and dt = 1/60, a
    // step is 1.5 pixels, so any distance up to 0.75 snaps onto the stairs.
    if (std::fabs(p.x - target) <= getWalkSpeed() * getTimeStep() * 0.5f)
    {
        stateFlags |= kStateOnStairs;
        velocityX = 0.0f;
        setPosition({target, p.y, p.z});
        setDrawLayer(kStairsDrawLayer);
        // Only the entry bits of the chosen direction are kept. updateStairs reads them to tell
        // which way the stairs climb.
        stairsFlags &= up ? 0x3 : 0x3C;
        stairsStartX = target;
        stairsStartY = p.y;
        return;
    }
    // Short of the entry, the player walks toward it at full walk speed and faces it, whatever the
    // input's own x is.
    const float toward = target > p.x ? 1.0f : -1.0f;
    velocityX = getWalkSpeed() * toward;
    setDirection(toward > 0.0f ? 0 : 1);
    getMotion().setValue(IceObjMotion::kScaleX, toward);
}

// On ground the dash runs at walk speed in the facing direction. In the air it keeps jumpSpeedX.
// It ends on ground, unless a jump just started, when the speed's sign no longer matches the
// facing or dashTimer has run out.
void cPlBase::updateDash()
{
    if ((stateFlags & kStateDamaged) != 0)
    {
        return;
    }
    const float facing = getMotion().getValue(IceObjMotion::kScaleX);
    velocityX = isOnGround() ? facing * getWalkSpeed() : jumpSpeedX;
    if (isOnSlowGround(*this, getPos()))
    {
        velocityX *= kSlowFactor;
    }
    if (isOnGround() && (stateFlags & kStateJumpStarted) == 0 &&
        (signOf(velocityX) != signOf(facing) || dashTimer <= 0.0f))
    {
        moveFlags &= ~(kMoveDashing | kMoveDashInAir);
        velocityX = 0.0f;
    }
}

// Does nothing when no dash is active. Facing stays locked while an attack hold is on.
void cPlBase::endDash()
{
    if ((moveFlags & kMoveDashing) == 0)
    {
        return;
    }
    moveFlags &= ~(kMoveDashing | kMoveDashInAir);
    if ((stateFlags & kStateAttackHold) == 0)
    {
        stateFlags &= ~kStateFacingLocked;
    }
}

// Decelerates against the facing. At dt = 1/60 the speed loses 2.5 each frame, so a slide at 150
// stops after 60 frames. On slow ground the speed is also cut to 0.6 of itself every frame.
void cPlBase::updateSlide()
{
    if ((stateFlags & kStateDamaged) != 0)
    {
        return;
    }
    const float facing = getMotion().getValue(IceObjMotion::kScaleX);
    velocityX -= getTimeStep() * kPlBaseMoveFramesPerSecond * facing * kSlideDeceleration;
    if (isOnSlowGround(*this, getPos()))
    {
        velocityX *= kSlowFactor;
    }
    // The slide ends once the speed reaches zero or crosses it, and the speed is then set to
    // exactly 0.
    if (signOf(velocityX) != signOf(facing))
    {
        moveFlags &= ~kMoveSliding;
        stateFlags &= ~kStateFacingLocked;
        velocityX = 0.0f;
    }
}

void cPlBase::updateStairs()
{
    // Both speeds start each frame at 0, so the stairs movement comes only from the input or the
    // forced walk below.
    velocityX = 0.0f;
    velocityY = 0.0f;
    if ((stateFlags & kStateDamaged) != 0 || (isOnGround() && (stateFlags & kStateGroundHeld) != 0) ||
        isFlying())
    {
        return;
    }
    // Bits 2, 4 and 16 are the entries whose stairs climb as x grows, so rise is +1 for them and
    // −1 otherwise.
    const float rise = (stairsFlags & 0x16) != 0 ? 1.0f : -1.0f;
    const float speed = getStairsSpeed();
    if ((stateFlags & kStateStairsAuto) != 0)
    {
        // The forced walk after a warp overrides the vertical input with the stored direction.
        inputCurrent.y = stairsAutoDirY;
        // Going up moves x along rise and going down moves it against rise. For example, with rise
        // −1, going up gives velocityX = −speed.
        velocityX = speed * (inputCurrent.y > 0.0f ? rise : -rise);
        velocityY = speed * inputCurrent.y;
        stairsAutoTimer -= getTimeStep();
        // When the timer runs out, the camera hold set at the warp in moveOnStairs is released.
        if (stairsAutoTimer < 0.0f)
        {
            stateFlags &= ~kStateStairsAuto;
            stairsAutoTimer = 0.0f;
            if (cScene* scene = runningScene(); scene != nullptr && scene->getCamera() != nullptr)
            {
                scene->getCamera()->hold = false;
            }
        }
    }
    else
    {
        const float x = inputCurrent.x;
        const float y = inputCurrent.y;
        // Horizontal-only input moves along the stairs. For example, x = 1 with rise +1 gives
        // speed to the right and speed upward.
        if (y == 0.0f && x != 0.0f)
        {
            velocityX = speed * signOf(x);
            velocityY = speed * x * rise;
        }
        else if (y != 0.0f)
        {
            velocityX = speed * (y > 0.0f ? rise : -rise);
            velocityY = speed * y;
        }
    }
    // Facing follows the stairs movement only while moving and while facing is not locked.
    if ((velocityX != 0.0f || velocityY != 0.0f) && !isFacingLocked())
    {
        setDirection(velocityX > 0.0f ? 0 : 1);
        getMotion().setValue(IceObjMotion::kScaleX, velocityX > 0.0f ? 1.0f : -1.0f);
    }
}

// motionClass is 0 for standing or walking on ground, 1 for crouching or sliding, and 2 for the
// air.
void cPlBase::selectMotion()
{
    const int32_t stand = getStandMotion();
    int32_t motion = stand;
    if (isOnGround())
    {
        if (isCrouching())
        {
            motion = (moveFlags & kMoveSliding) != 0 ? getSlideMotion() : getCrouchMotion();
            motionClass = 1;
        }
        else
        {
            motionClass = 0;
            if (velocityX == 0.0f)
            {
                motion = stand;
            }
            else if ((stateFlags & kStateOnStairs) != 0)
            {
                motion = velocityY > 0.0f ? getStairsUpMotion() : getStairsDownMotion();
            }
            else
            {
                motion = getWalkMotion();
            }
        }
    }
    else
    {
        // An upward speed stops under a ceiling, so the jump falls from there.
        if (velocityY > 0.0f && isCeiling() != 0)
        {
            velocityY = 0.0f;
        }
        motionClass = 2;
        motion = getAirMotion();
        if ((moveFlags & kMoveAirJumpUsed) != 0)
        {
            // On the first airborne frame after an air jump, the back motion is chosen when the
            // speed runs against the facing, and the forward one otherwise. This choice is made
            // only once.
            if ((moveFlags & kMoveAirJumpMotion) == 0)
            {
                const float facing = getMotion().getValue(IceObjMotion::kScaleX);
                motion = signOf(velocityX) != signOf(facing) ? getAirJumpBackMotion() : getAirJumpMotion();
                moveFlags |= kMoveAirJumpMotion;
            }
            else if (!isMotionEnded())
            {
                // The air-jump motion plays out before the air motion comes back.
                return;
            }
        }
    }
    // While an attack motion is on, it keeps the motion, and the common motion is not played.
    if ((stateFlags & kStateAttackMotion) == 0)
    {
        playMotion(motion, 0, 0.0f, 0);
    }
}

// ---- Movement ----

bool cPlBase::co_adjustNormal(IceContext& ctx, IceContext::Stack& st)
{
    // These locals persist across yields: whether this is the first frame, and the crouch state of
    // the last frame.
    struct IceCoLocalImpl : IceCoLocal
    {
        bool first = true;
        int32_t crouching = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        if ((controlFlags & kControlFrozen) == 0)
        {
            const int32_t crouching = isCrouching();
            // The body box is applied on the first frame and again whenever crouching changes, not
            // on every frame.
            if (lo->first || crouching != lo->crouching)
            {
                setMoveBody(getBodyBox());
            }
            lo->first = false;
            lo->crouching = crouching;
            updateMovement();
            ICE_CO_GUARD();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// Adds currents and gravity to the speeds, which are in pixels per second, and stores the frame's
// displacement in pixels through setVelocity.
void cPlBase::integrateVelocity()
{
    const float dt = getTimeStep();
    const IceVector3 p = getPos();
    const MoveBody& box = getBodyBox();
    cScene* scene = runningScene();
    const float flowA = scene != nullptr ? scene->getContext().flowSpeedA : 0.0f;
    const float flowB = scene != nullptr ? scene->getContext().flowSpeedB : 0.0f;
    // Chips with the fast-current bit use flowSpeedB, and all other currents use flowSpeedA.
    const auto flow = [&](uint32_t attr) { return (attr & cHitWork::kAttrFastCurrent) != 0 ? flowB : flowA; };
    // Reports the first column, from left to right, whose attribute has a current bit, and stores
    // that attribute.
    const auto firstCurrent = [&](float y, uint32_t& found)
    {
        found = 0;
        forEachColumn(p.x - box.width * 0.5f, p.x + box.width * 0.5f,
                      [&](float x)
                      {
                          const uint32_t attr = terrainAt(*this, {x, y, p.z});
                          if (found == 0 && (attr & cHitWork::kAttrCurrents) != 0)
                          {
                              found = attr;
                          }
                      });
        return found != 0;
    };

    float current = 0.0f;
    if (isOnGround())
    {
        uint32_t attr = 0;
        // A current under the feet pushes right when kAttrCurrentRight is set, and left otherwise.
        if (firstCurrent(p.y - TitleUtil::kSubPixel, attr))
        {
            current = (attr & cHitWork::kAttrCurrentRight) != 0 ? 1.0f : -1.0f;
            if (plBaseMoveShapeOf(attr) != 0)
            {
                current *= flow(attr);
            }
        }
        // A stream in water at the feet carries the player instead.
        if ((controlFlags & kControlDemo) == 0 && firstCurrent(p.y, attr))
        {
            current = ((attr & cHitWork::kAttrCurrentRight) != 0 ? 1.0f : -1.0f) * flow(attr);
        }
    }
    // While the scene locks input, no current moves the player.
    if (scene != nullptr && scene->getContext().isInputLock())
    {
        current = 0.0f;
    }

    const float g = isOnGround() ? 0.0f : getGravity();
    const float limit = getSpeedLimitY();
    const float fall = -getMaxFallStep() * kPlBaseMoveFramesPerSecond;
    // velocityY is clamped before use, to between the fall limit and the speed limit in pixels per
    // second.
    velocityY = std::clamp(velocityY, fall, limit * kPlBaseMoveFramesPerSecond);
    float dx = (velocityX + current) * dt + extraStepX + pushX;
    float dy = velocityY * dt + pushY;
    // Gravity acts only above the fall limit. With kGravity at dt = 1/60, dy loses about 0.173
    // pixels and velocityY loses about 20.7 pixels per second each frame.
    if (g != 0.0f && velocityY > fall)
    {
        dy -= g * dt * dt * 0.5f;
        velocityY = std::clamp(velocityY - g * dt, fall, limit * kPlBaseMoveFramesPerSecond);
    }
    // Horizontal movement and upward movement share the per-frame limit. Downward movement is
    // capped by getMaxFallStep.
    dx = std::clamp(dx, -limit, limit);
    dy = std::clamp(dy, -getMaxFallStep(), limit);
    // The frame's displacement, read by the move and by whatever rides on or follows the player.
    setVelocity({dx, dy, 0.0f});
}

void cPlBase::moveBody()
{
    const IceVector3 d = getVelocity();
    const IceVector3 p = getPos();
    // The demo walk counts only until x reaches demoTargetX. After that the normal move runs.
    const bool demo = (controlFlags & kControlDemo) != 0 && p.x != demoTargetX;
    if (demo && demoWalkMode == 0)
    {
        // The demo walk goes through walls and stops exactly on its target.
        const float x = std::fabs(demoTargetX - p.x) <= std::fabs(d.x) ? demoTargetX : p.x + d.x;
        setPosition({x, p.y, p.z});
        velocityY = 0.0f;
        leaveRide(*this);
        stateFlags &= ~kStateWalkedOff;
        return;
    }
    if ((stateFlags & kStateOnStairs) != 0)
    {
        moveOnStairs();
        return;
    }

    // The leavable bit is added to the mask only when one of the body's edge samples already lies
    // in a leavable chip that has a shape.
    uint32_t mask = getMapAttrMask();
    const MoveBody& box = getBodyBox();
    const float half = box.width * 0.5f;
    // i runs from 0 to verticalSamples inclusive, so there are verticalSamples + 1 heights, each
    // probed on the left and the right edge.
    for (int32_t i = 0; i <= box.verticalSamples; ++i)
    {
        const float y = cCellMove::samplePoint(p.y, box.height, i, box.verticalSamples);
        for (const float x : {p.x - half, p.x + half})
        {
            const uint32_t attr = terrainAt(*this, {x, y, p.z});
            if ((attr & cHitWork::kAttrLeavable) != 0 && plBaseMoveShapeOf(attr) != 0)
            {
                mask |= cHitWork::kAttrLeavable;
            }
        }
    }
    // Sinking into slow ground is no standing: the ground under the mud catches the feet as a landing.
    moveWithCellCollision(d, box.width, box.height, box.horizontalSamples, box.verticalSamples, mask,
                          isOnGround() && sinking == 0, true);
    // After the collision move, a demo walk that is within one step of its target lands exactly on
    // it.
    if (demo && std::fabs(demoTargetX - p.x) <= std::fabs(d.x))
    {
        const IceVector3 now = getPos();
        setPosition({demoTargetX, now.y, now.z});
    }
}

namespace
{
/// Any of `bits` in the chips just under the feet across the standing body.
bool isUnderBody(const IceVector3& p, uint32_t bits)
{
    // Uses the standing width even while crouching.
    const float half = cPlBase::kBodyStanding.width * 0.5f;
    bool found = false;
    forEachColumn(p.x - half, p.x + half,
                  [&](float x) { found = found || (chipAt({x, p.y - TitleUtil::kSubPixel, p.z}) & bits) != 0; });
    return found;
}

bool hasStairsAround(const IceVector3& p)
{
    // Probes at the feet and one sub-pixel below them, at x − 15.9, x and x + 15.9, and then
    // across the body's width.
    for (const float dx : {-kStairsReach, 0.0f, kStairsReach})
    {
        if ((chipAt({p.x + dx, p.y - TitleUtil::kSubPixel, p.z}) & cHitWork::kAttrAnyStairs) != 0 ||
            (chipAt({p.x + dx, p.y, p.z}) & cHitWork::kAttrAnyStairs) != 0)
        {
            return true;
        }
    }
    return isUnderBody(p, cHitWork::kAttrAnyStairs);
}
} // namespace

// Moves by the stairs speeds with no collision, then decides whether the stairs end, whether the
// player falls off, or whether a warp marker starts a forced walk.
void cPlBase::moveOnStairs()
{
    const float dt = getTimeStep();
    const IceVector3 old = getPos();
    const IceVector3 now = {old.x + dt * velocityX, old.y + dt * velocityY, old.z};
    const uint32_t under = chipAt({now.x, now.y - TitleUtil::kSubPixel, now.z});
    const uint32_t lastUnder = lastStairsAttr;
    // lastStairsAttr changes only while a stairs chip is under the feet. lastUnder keeps the
    // previous frame's value for the check below.
    if ((under & (cHitWork::kAttrStairsFoot | cHitWork::kAttrStairsTop | cHitWork::kAttrStairsBody)) != 0)
    {
        lastStairsAttr = under;
    }

    bool taken = false;
    bool atTop = false;
    // Going up, the stairs can end on a stairs top, or on an empty chip that is no stairs body.
    // The shape at the feet then decides: shape 0 always ends them, and otherwise the slope must
    // match the stairs direction stored in stairsFlags.
    if (velocityY > 0.0f)
    {
        const uint32_t below = terrainAt(*this, {now.x, now.y - TitleUtil::kSubPixel, now.z});
        if ((below & cHitWork::kAttrStairsTop) != 0 ||
            (plBaseMoveShapeOf(below) == 0 && (below & cHitWork::kAttrStairsBody) == 0))
        {
            const uint32_t shape = plBaseMoveShapeOf(terrainAt(*this, now));
            taken = shape == 0 || (stairsFlags == 1 && shape >= 1 && shape <= 15) || (stairsFlags == 2 && shape > 16);
            atTop = taken;
        }
    }
    else if (velocityY < 0.0f)
    {
        const uint32_t oldBelow = chipAt({old.x, old.y - TitleUtil::kSubPixel, old.z});
        if ((oldBelow & cHitWork::kAttrStairsTop) != 0)
        {
            taken = plBaseMoveShapeOf(oldBelow) != kShapeFull;
        }
        else
        {
            taken = plBaseMoveShapeOf(chipAt(now)) == kShapeFull &&
                    plBaseMoveShapeOf(chipAt({now.x, now.y - TitleUtil::kSubPixel, now.z})) == kShapeFull &&
                    !isUnderBody(now, cHitWork::kAttrStairsBody);
        }
        // One frame after the feet went from a stairs foot onto a stairs top, the stairs end.
        if (stairsLeaveFlag != 0)
        {
            taken = true;
        }
        // Set for the next frame when the feet crossed from a stairs foot onto a stairs top.
        stairsLeaveFlag = (lastUnder & cHitWork::kAttrStairsFoot) != 0 && (under & cHitWork::kAttrStairsTop) != 0 ? 1 : 0;
    }

    setPosition(now);
    if (taken)
    {
        // At the top, y snaps down to the chip boundary: 37.5 becomes 32. Otherwise it snaps to
        // the ground under the standing box, or stays where it is if none is found.
        leaveStairs(atTop ? std::floor(now.y / kPlBaseMoveChip) * kPlBaseMoveChip : groundUnder(now), false);
        return;
    }
    // With no stairs chips around at all, the player drops off at the current height.
    if (!hasStairsAround(now))
    {
        leaveStairs(now.y, true);
        return;
    }
    // A warp starts only while moving, only outside a forced walk, and only on a paired marker. A
    // player above the camera walks up for 0.25 s; otherwise he walks down for 0.5 s, and the
    // camera holds until updateStairs ends the walk.
    if ((velocityX != 0.0f || velocityY != 0.0f) && (stateFlags & kStateStairsAuto) == 0 && findWarpMarker())
    {
        cScene* scene = runningScene();
        const float cameraY = scene != nullptr ? scene->getCameraPos().y : 0.0f;
        stairsAutoDirY = getPos().y > cameraY ? 1 : -1;
        stairsAutoTimer = stairsAutoDirY > 0 ? kStairsAutoUp : kStairsAutoDown;
        stateFlags |= kStateStairsAuto;
        warpToPartner();
        if (scene != nullptr && scene->getCamera() != nullptr)
        {
            scene->getCamera()->hold = true;
        }
    }
}

// Falls back to the given y when no ground is found under the standing box.
float cPlBase::groundUnder(const IceVector3& p)
{
    bool found = false;
    const float ground = findGroundUnderBox(p, kBodyStanding, found);
    return found ? ground : p.y;
}

void cPlBase::leaveStairs(float y, bool fall)
{
    (void)fall;
    stateFlags &= ~kStateOnStairs;
    setDrawLayer(kDrawLayer);
    const IceVector3 p = getPos();
    setPosition({p.x, y, p.z});
    velocityX = 0.0f;
    velocityY = 0.0f;
}

// Runs after the move in this order: hazard and water probes, friction, landing, walking off,
// sinking, the water-current splash, death, and finally the screen clamp.
void cPlBase::resolveContacts()
{
    const float dt = getTimeStep();
    const IceVector3 d = getVelocity();
    const MoveBody& box = getBodyBox();
    stateFlags &= ~kStateContactMask;
    IceVector3 p = getPos();
    const float half = box.width * 0.5f;

    uint32_t deadly = 0;
    bool inWater = false;
    // While falling freely, spikes above the head are not checked.
    const bool freeFall = d.y < 0.0f && isFloor() == 0;
    forEachColumn(p.x - half, p.x + half,
                  [&](float x)
                  {
                      // The feet probe for a pit or spikes one sub-pixel below and for water at
                      // their own height. The head probes for spikes one sub-pixel above.
                      deadly |= terrainAt(*this, {x, p.y - TitleUtil::kSubPixel, p.z}) & (cHitWork::kAttrPit | cHitWork::kAttrSpikes);
                      inWater = inWater || (terrainAt(*this, {x, p.y, p.z}) & cHitWork::kAttrWater) != 0;
                      if (!freeFall)
                      {
                          deadly |= terrainAt(*this, {x, p.y + box.height + TitleUtil::kSubPixel, p.z}) & cHitWork::kAttrSpikes;
                      }
                  });
    // With no horizontal movement both sides are probed. Moving right, the left side is probed
    // only when a wall is on the right, and the same holds the other way round.
    const bool lookLeft = d.x <= 0.0f || isWallRight() != 0;
    const bool lookRight = d.x >= 0.0f || isWallLeft() != 0;
    forEachColumn(p.y, p.y + box.height,
                  [&](float y)
                  {
                      if (lookLeft)
                      {
                          deadly |= terrainAt(*this, {p.x - half - TitleUtil::kSubPixel, y, p.z}) & cHitWork::kAttrSpikes;
                      }
                      if (lookRight)
                      {
                          deadly |= terrainAt(*this, {p.x + half + TitleUtil::kSubPixel, y, p.z}) & cHitWork::kAttrSpikes;
                      }
                  });

    // This zeroes horizontal speed unless sliding, so walking must set the speed again on every
    // frame.
    applyFriction(false, dt);

    // Landing logic runs only when the previous frame ended off the ground.
    if (wasOnGround == 0)
    {
        const uint32_t before = stateFlags;
        catchStairs();
        // A contact bit that catchStairs newly set puts the player on the stairs and on the
        // ground.
        if ((stateFlags & ~before & (kStateContactStairsBody | kStateContactStairsFoot)) != 0)
        {
            stateFlags |= kStateOnStairs;
            setDrawLayer(kStairsDrawLayer);
            setOnGroundFlag(1);
        }
        if (isOnGround())
        {
            velocityY = 0.0f;
            jumping = 0;
            onLanded();
            playLandingVoice(inWater);
            if ((moveFlags & kMoveDashing) != 0)
            {
                moveFlags &= ~(kMoveDashing | kMoveDashInAir);
                if ((stateFlags & kStateAttackHold) == 0)
                {
                    stateFlags &= ~kStateFacingLocked;
                }
            }
            moveFlags &= ~kMoveLandingMask;
            // Passing true lets the listed attack ids crouch on landing even during an attack
            // hold.
            if ((stateFlags & kStateOnStairs) == 0 && canCrouch(true))
            {
                stateFlags |= kStateCrouch;
            }
        }
    }
    // kStateWalkedOff lasts until the next call, since it is set below only on a walk-off frame.
    stateFlags &= ~kStateWalkedOff;

    if (isOnGround() && (stateFlags & kStateOnStairs) != 0)
    {
        velocityY = 0.0f;
    }
    else if (wasOnGround != 0 && !isOnGround() && velocityY <= 0.0f)
    {
        // Walked off a ledge: a jump is still allowed for a moment.
        velocityX = 0.0f;
        // A dash keeps its horizontal speed into the fall: from the input if x is held, otherwise
        // from the facing while dash is held.
        if ((moveFlags & kMoveDashing) != 0)
        {
            if (inputCurrent.x != 0.0f)
            {
                jumpSpeedX = getWalkSpeed() * inputCurrent.x;
            }
            else if (inputCurrent.dashHeld != 0)
            {
                jumpSpeedX = getWalkSpeed() * getMotion().getValue(IceObjMotion::kScaleX);
            }
        }
        // The player is moved one sub-pixel below the ledge.
        p.y -= TitleUtil::kSubPixel;
        setPosition(p);
        graceTimer = kGraceTime;
        stateFlags |= kStateWalkedOff;
        stateFlags &= ~(kStateOnStairs | kStateContactMask);
        setDrawLayer(kDrawLayer);
        if ((moveFlags & kMoveSliding) != 0)
        {
            moveFlags &= ~kMoveSliding;
            stateFlags &= ~kStateFacingLocked;
        }
        moveFlags &= ~kMoveDashInAir;
        leaveRide(*this);
    }
    // Being on stairs counts as ground for the next frame's landing and walk-off checks.
    wasOnGround = (stateFlags & kStateOnStairs) != 0 ? 1 : isOnGroundFlag();

    // Slow ground swallows what falls into it, slowly.
    if (!isOnGround() && velocityY <= 0.0f && (terrainAt(*this, {p.x, p.y - TitleUtil::kSubPixel, p.z}) & cHitWork::kAttrSlow) != 0)
    {
        setOnGroundFlag(1);
        moveFlags &= ~kMoveLandingMask;
        if (sinking == 0)
        {
            velocityY = kSinkStart;
            sinking = 1;
        }
        else
        {
            velocityY = std::clamp(velocityY - kSinkGain * IceWorkBase::getTimeStep(), kSinkFastest, kSinkSlowest);
        }
    }
    else
    {
        sinking = 0;
    }

    updateWaterCurrent(p, box);

    // Pits and spikes kill only an active player.
    if (isActive() && deadly != 0)
    {
        startDieAction();
    }

    if ((controlFlags & kControlScreenClamp) != 0)
    {
        if (cScene* scene = runningScene())
        {
            const cSceneContext& context = scene->getContext();
            const IceVector3 now = getPos();
            // std::max keeps each upper bound at least as large as the lower one, so a camera
            // range whose maximum lies below its minimum clamps to the minimum.
            setPosition({std::clamp(now.x, context.cameraMinX, std::max(context.cameraMinX, context.cameraMaxX)),
                         std::clamp(now.y, context.cameraMinY, std::max(context.cameraMinY, context.cameraMaxY)),
                         now.z});
        }
    }
}

// Acts only when the player enters or leaves a stream in water. Entering or leaving sets or clears
// the flag, and a splash follows only when no probe beside the body, at feet or head height, is in
// water.
void cPlBase::updateWaterCurrent(const IceVector3& p, const MoveBody& box)
{
    const uint32_t at = terrainAt(*this, p) | terrainAt(*this, {p.x, p.y - TitleUtil::kSubPixel, p.z});
    const bool streaming = (at & cHitWork::kAttrWater) != 0 && (at & cHitWork::kAttrCurrents) != 0;
    const bool was = (stateFlags & kStateWaterCurrent) != 0;
    if (streaming == was)
    {
        return;
    }
    stateFlags = streaming ? stateFlags | kStateWaterCurrent : stateFlags & ~kStateWaterCurrent;
    const float half = box.width * 0.5f;
    for (const float x : {p.x - half - TitleUtil::kSubPixel, p.x + half + TitleUtil::kSubPixel})
    {
        for (const float y : {p.y, p.y + box.height})
        {
            if ((terrainAt(*this, {x, y, p.z}) & cHitWork::kAttrWater) != 0)
            {
                return;
            }
        }
    }
    // The surface: the first chip boundary, up or down from the feet, between water and no water.
    for (int32_t k = -kSplashSearchChips; k <= kSplashSearchChips; ++k)
    {
        // Rows are chip boundaries, from four chips below to four chips above. For p.y = 37 they
        // run from −32 to 96, and the lowest boundary with water below and none above gets the
        // splash.
        const float row =
            std::floor(p.y / kPlBaseMoveChip) * kPlBaseMoveChip + kPlBaseMoveChip * static_cast<float>(k);
        const bool below = (terrainAt(*this, {p.x, row - TitleUtil::kSubPixel, p.z}) & cHitWork::kAttrWater) != 0;
        const bool above = (terrainAt(*this, {p.x, row + TitleUtil::kSubPixel, p.z}) & cHitWork::kAttrWater) != 0;
        if (below && !above)
        {
            cEffVfxCmm::Spawn splash;
            splash.kind = cEffVfxCmm::kSplash;
            splash.position = {p.x, row, p.z};
            splash.drawLayer = cEffVfxCmm::kDefaultDrawLayer;
            (void)cEffVfxCmm::spawn(splash);
            return;
        }
    }
}

// Both arguments are ignored, and only a slide keeps its speed.
void cPlBase::applyFriction(bool /*on*/, float /*step*/)
{
    if ((moveFlags & kMoveSliding) == 0)
    {
        velocityX = 0.0f;
    }
}

// Catches stairs while falling with up held. It scans from where the feet were at the start of the
// frame down to where they are now, one pixel at a time, and stops at the first stairs body or
// foot that has a shape.
void cPlBase::catchStairs()
{
    const IceVector3 p = getPos();
    if (!(velocityY < 0.0f) || !(inputCurrent.y > 0.0f) || (stateFlags & kStateDamaged) != 0)
    {
        return;
    }
    cScene* scene = runningScene();
    // Stairs are not caught 120 pixels or more above the camera's y.
    if (scene != nullptr && p.y >= scene->getCameraPos().y + 120.0f)
    {
        return;
    }
    // For example, p.y = 100 after a displacement of −3 starts the scan at 103 and checks 103,
    // 102, 101 and 100.
    const float from = p.y - getVelocity().y;
    for (float y = from; y >= p.y; y -= 1.0f)
    {
        const uint32_t attr = terrainAt(*this, {p.x, y, p.z});
        if ((attr & (cHitWork::kAttrStairsBody | cHitWork::kAttrStairsFoot)) == 0 ||
            plBaseMoveShapeOf(attr) == 0)
        {
            continue;
        }
        const uint32_t raw = chipAt({p.x, y, p.z});
        const uint32_t shape = plBaseMoveShapeOf(raw);
        float surface = y;
        const float left = std::floor(p.x / kPlBaseMoveChip) * kPlBaseMoveChip;
        const float bottom = std::floor(y / kPlBaseMoveChip) * kPlBaseMoveChip;
        // Shapes 1 and 17 snap to the slope surface. For p.x = 40 and y = 20, left is 32 and
        // bottom is 16, so shape 1 gives 24 and shape 17 gives 24 as well. Any other shape keeps
        // the scanned y.
        if (shape == 1)
        {
            surface = bottom + (p.x - left);
        }
        else if (shape == 17)
        {
            surface = bottom + (kPlBaseMoveChip - (p.x - left));
        }
        setPosition({p.x, surface, p.z});
        // Shapes above 15 give 1 and the others give 2, the same values findStairsUp uses for the
        // climbing direction.
        stairsFlags = shape > 15 ? 1 : 2;
        velocityY = 0.0f;
        stateFlags |= (attr & cHitWork::kAttrStairsBody) != 0 ? kStateContactStairsBody : kStateContactStairsFoot;
        return;
    }
}

namespace
{
/// Probes for stairs around the feet of a player standing on ground: at x − 15.9, x and x + 15.9, each
/// 1/256 below the feet. `take` answers whether the probe at that x found an entry in reach.
template <class F> void probeStairs(cPlBase& player, F&& take)
{
    // Off the ground no probe runs, so each finder leaves its entry bits cleared.
    if (!player.isOnGround())
    {
        return;
    }
    const IceVector3 p = player.getPos();
    for (const float dx : {-kStairsReach, 0.0f, kStairsReach})
    {
        if (take(p, p.x + dx, p.y - TitleUtil::kSubPixel))
        {
            return;
        }
    }
}
} // namespace

// For example, with p.x = 50 and stairs rising to the right, the probe at 34.1 gives entry 32,
// which is 18 away and out of reach. The centre probe at 50 then gives entry 48, which is
// accepted.
void cPlBase::findStairsUp()
{
    stairsFlags &= ~0x3;
    stairsUpX = 0.0f;
    probeStairs(*this,
                [&](const IceVector3& p, float x, float feet)
                {
                    const uint32_t attr = chipAt({x, feet, p.z});
                    if ((attr & cHitWork::kAttrStairsFoot) == 0)
                    {
                        return false;
                    }
                    // Stairs rising to the right start at the foot column's left edge, others at its right.
                    const bool risesRight = plBaseMoveShapeOf(attr) < kShapeFull;
                    const float entry = std::floor(x / kPlBaseMoveChip) * kPlBaseMoveChip +
                                        (risesRight ? 0.0f : kPlBaseMoveChip);
                    if (std::fabs(entry - p.x) > kStairsReach)
                    {
                        return false;
                    }
                    stairsUpX = entry;
                    stairsFlags |= static_cast<uint8_t>(risesRight ? 2 : 1);
                    return true;
                });
}

void cPlBase::findStairsDown()
{
    // The stairs top is found under a probe. Its stairs body lies half a chip beside it, level
    // with the feet or one chip lower, and the four cases give bits 4, 8, 16 and 32 with the entry
    // on the left or right edge. The first matching case wins.
    stairsFlags &= ~0x3C;
    stairsDownX = 0.0f;
    probeStairs(*this,
                [&](const IceVector3& p, float x, float feet)
                {
                    if ((chipAt({x, feet, p.z}) & cHitWork::kAttrStairsTop) == 0)
                    {
                        return false;
                    }
                    const float left = std::floor(x / kPlBaseMoveChip) * kPlBaseMoveChip;
                    const float right = left + kPlBaseMoveChip;
                    const auto body = [&](float cx, float cy)
                    { return (chipAt({cx, cy, p.z}) & cHitWork::kAttrStairsBody) != 0; };
                    uint8_t value = 0;
                    float entry = 0.0f;
                    if (body(left - kPlBaseMoveChip * 0.5f, feet))
                    {
                        value = 4;
                        entry = left;
                    }
                    else if (body(right + kPlBaseMoveChip * 0.5f, feet))
                    {
                        value = 8;
                        entry = right;
                    }
                    else if (body(left - kPlBaseMoveChip * 0.5f, feet - kPlBaseMoveChip))
                    {
                        value = 16;
                        entry = right;
                    }
                    else if (body(right + kPlBaseMoveChip * 0.5f, feet - kPlBaseMoveChip))
                    {
                        value = 32;
                        entry = left;
                    }
                    // No body found, or an entry farther than 15.9 pixels, lets the next probe
                    // try.
                    if (value == 0 || std::fabs(entry - p.x) > kStairsReach)
                    {
                        return false;
                    }
                    stairsDownX = entry;
                    stairsFlags |= value;
                    return true;
                });
}

bool cPlBase::findWarpMarker()
{
    // Resets the index first, so a failed search leaves kNoWarp behind, and warpToPartner then
    // does nothing.
    warpIndex = kNoWarp;
    const IceResSetData* data = placementData();
    if (data == nullptr)
    {
        return false;
    }
    const IceVector3 p = getPos();
    for (int32_t i = 0; i < warpCount; ++i)
    {
        const auto entry = data->findNamedEntry(warpName(i));
        // A marker without its partner leads nowhere: it is no warp.
        if (!entry || !data->findNamedEntry(warpName(i % 2 == 0 ? i + 1 : i - 1)))
        {
            continue;
        }
        // The first paired marker within 8 pixels on both axes is taken, by ascending index.
        if (std::fabs(p.x - entry->x) <= kWarpReach && std::fabs(p.y - entry->y) <= kWarpReach)
        {
            warpIndex = static_cast<uint8_t>(i);
            return true;
        }
    }
    return false;
}

void cPlBase::warpToPartner()
{
    const IceResSetData* data = placementData();
    if (data == nullptr || warpIndex == kNoWarp)
    {
        return;
    }
    // Even indices pair with the next index and odd ones with the previous: 4 goes to 5, and 5
    // goes to 4.
    const int32_t partner = warpIndex % 2 == 0 ? warpIndex + 1 : warpIndex - 1;
    const auto entry = data->findNamedEntry(warpName(partner));
    if (!entry)
    {
        return;
    }
    // Moves to the partner marker and keeps the current z.
    setPos({entry->x, entry->y, getPos().z});
    IceSSoundEng::IcePlayer::SPtr ignored;
    playSound(ignored, kSoundWarp1, kSoundWarp1Flags, 0.0f, static_cast<int32_t>(kGroupAction));
    playSound(ignored, kSoundWarp2, kSoundWarp2Flags, 0.0f, static_cast<int32_t>(kGroupAction));
}
