/*
 * Runs enemy 21's hoppers (a) and shooters (b) on a shared base. The body starts hidden below the
 * screen and, depending on its flags, either stands, leaps up at once, or waits for the player to
 * enter an appear area mirrored to its facing. main picks the first state and launches postProc,
 * which moves the body by the motion's delta each frame and switches between falling and landing.
 * The states set mMoveMode and mMapCollision to steer this. From stay, each variant's tryAction
 * starts its own action once the cooldown has run out. The unit sheets at the end also describe a
 * generator that makes hoppers.
 */
#include "game/enemy/cEm21.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEmPlayerView.h"
#include "game/enemy/shot/cEsh21b.h"
#include "game/enemy/shot/cEshBurstShell.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/sApplication.h"

#include <algorithm>
#include <cmath>

namespace
{
// The body's middle is 24 px above its position.
const IceVector3 kEm21CentreOffset(0.0f, 24.0f, 0.0f);
// Owner name used in this unit's log messages.
constexpr const char* kEm21Owner = "cEm21";

/// The view's bottom edge; 0 without an application.
float em21ScreenBottom()
{
    const sApplication* application = sApplication::instance();
    return application != nullptr ? application->getScreenMinY() : 0.0f;
}

// A single start record for the generator: each hopper is placed on the ground with the shared
// move body.
const std::array<cGntWork::StartRecord, 1> kEm21Starts = []
{
    std::array<cGntWork::StartRecord, 1> out{};
    out[0].placementMode = cGntWork::kPlaceOnGround;
    out[0].moveBody = cEm21Base::kMoveBody;
    return out;
}();
} // namespace

// Hop time in frames, about 30.98.
const float cEm21a::kHopFrames = 2.0f * std::sqrt(240.0f);

// Its hoppers leap out at once and remove themselves once off screen.
const cGntSetup kEm21GeneratorSetup = {kEm21Starts, cEm21Base::kFlagsLeapAtOnce, true};

// ---- cEm21Base ----

cEm21Base::cEm21Base(const char* spriteSet, const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2,
                     uint32_t p3, uint32_t layerData)
    : cEmWork(flags, p1, p2, p3, layerData), mSpriteSet(spriteSet), mHomePos(pos)
{
    // Without the set, main logs it and the enemy leaves.
    (void)cEmKit::holdSprites(*this, mSeq, spriteSet, kDrawLayer);
    // The sign is stripped from the x scale so that flipping on turns starts from an unflipped
    // sprite.
    setCenterOffset(kEm21CentreOffset);
    setViewRect(&kViewRect);
    setMoveBody(kMoveBody);
    setPos(pos);
    setFlipOnTurn(true);
    IceObjMotion& motion = getMotion();
    motion.setValue(IceObjMotion::kScaleX, std::fabs(motion.getValue(IceObjMotion::kScaleX)));
    motion.apply();
    // The body is intangible and invisible until main shows it; appearing bodies become hittable
    // only once their leap ends.
    clearHitFlags(kHitActive);
    setVisible(false);
}

cEm21Base::~cEm21Base()
{
    mSeq.release();
}

// Default area, 128 × 128 px from the home position; both variants replace it with their kAreas
// row.
const cEm21Base::Area& cEm21Base::getAppearArea()
{
    static const Area kBaseArea = {0.0f, 0.0f, 128.0f, 128.0f};
    return kBaseArea;
}

// Flags below kAreaCount are used directly, which keeps the variants' kAreas lookups inside their
// tables.
uint32_t cEm21Base::startFlags() const
{
    const uint32_t flags = getFlags();
    if (flags < kAreaCount)
    {
        return flags;
    }
    // Past the tables the flags start nothing: such an enemy stands like one of flags 0.
    cEmKit::logFlagsPastTable(kEm21Owner, flags, kAreaCount);
    return kFlagsStanding;
}

// A player that is present but inactive counts as absent for every trigger.
bool cEm21Base::activePlayerMiddle(IceVector3& out)
{
    cEmPlayerView::cView player;
    if (!cEmPlayerView::look(player) || !player.active)
    {
        return false;
    }
    out = player.bodyCenter;
    return true;
}

void cEm21Base::facePlayer()
{
    setDirection(cEmPlayerView::facingFrom(getPos().x));
}

void cEm21Base::makeFreezeInfo(FreezeParams& record)
{
    captureFreezeState(record, cEmKit::makeFreezeBlock(mSeq, cEm21Names::kFrozen0, cEm21Names::kFrozen1, kIceBox));
}

void cEm21Base::makeWinceInfo(FreezeParams& record)
{
    captureFreezeState(record, cEmKit::makeHoldBlock(mSeq));
}

bool cEm21Base::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (cEmKit::leaveWithoutSprites(*this, mSeq.getObjSeq(), kEm21Owner, mSpriteSet))
    {
        ICE_CO_END();
    }
    facePlayer();
    setVisible(true);
    {
        const uint32_t flags = startFlags();
        if (flags == kFlagsStanding)
        {
            addHitFlags(kHitActive);
            startState(&cEm21Base::stayState);
        }
        else
        {
            const Area& area = getAppearArea();
            const bool left = getDirection() == 1;
            // Facing direction 1 mirrors the area's x range about the home point. For area x 0 to
            // 128 and home x 400, that gives 272 to 400; facing the other way, 400 to 528.
            mAppearArea.x1 = (left ? -area.x2 : area.x1) + mHomePos.x;
            mAppearArea.x2 = (left ? -area.x1 : area.x2) + mHomePos.x;
            mAppearArea.y1 = area.y1 + mHomePos.y;
            mAppearArea.y2 = area.y2 + mHomePos.y;
            // Starts kHiddenDepth below the screen's bottom edge, so the leap rises into view.
            setPos(IceVector3(getPos().x, em21ScreenBottom() - kHiddenDepth, getPos().z));
            if (flags == kFlagsLeapAtOnce)
            {
                startState(&cEm21Base::appearJumpState);
            }
            else
            {
                startState(&cEm21Base::appearState);
            }
        }
    }
    launchCoroutine(&cEm21Base::postProc, new IceCoArgs, kGroupTablePostProc);
    ICE_CO_FINISH();
}

// Moves the body each frame by the motion's delta. The move is skipped entirely while wincing, so
// a hit freezes the body in place.
bool cEm21Base::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        if (!isWincing())
        {
            // The work's own post-process advances the animator after this one: the change it handed out
            // last frame moves the enemy now, and the channel's speed tells a take-off from a landing.
            const IceVector3 d = getMotion().getDelta();
            if (mMapCollision != 0)
            {
                movePosWithParams(d, kMoveBody, (mMoveMode & 1) != 0, true);
                // A grounded body that loses the floor falls. An airborne one lands only when on
                // ground while not moving or speeding upward, so the take-off frame is not
                // mistaken for a landing.
                if (mMoveMode == kGrounded && isOnGroundFlag() == 0)
                {
                    startState(&cEm21Base::fallState);
                }
                else if (mMoveMode == kAirborne && isOnGroundFlag() != 0 && d.y <= 0.0f &&
                         getMotion().getVelocity(IceObjMotion::kPosY) <= 0.0f)
                {
                    startState(&cEm21Base::landingState);
                }
            }
            else
            {
                // With collision off (while appearing) the delta is applied directly, letting the
                // body rise through the floor from below the screen.
                setPrevPos(getPos());
                setPosition(getPos() + d);
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm21Base::stayState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    (void)playMotion(cEm21Names::kStay);
    mMoveMode = kGrounded;
    for (;;)
    {
        // Cooldown runs down by the frame's time step and stops at 0.
        mActionCooldown = std::max(mActionCooldown - getTimeStep(), 0.0f);
        {
            IceVector3 middle;
            if (mActionCooldown <= 0.0f && activePlayerMiddle(middle) && tryAction())
            {
                // The action has replaced this state.
                ICE_CO_GUARD();
                ICE_CO_END();
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// Collision is off while hidden. The leap starts only when the active player is strictly inside
// the appear area.
bool cEm21Base::appearState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mMoveMode = kAirborne;
    mMapCollision = 0;
    for (;;)
    {
        {
            IceVector3 p;
            if (activePlayerMiddle(p) && mAppearArea.x1 < p.x && p.x < mAppearArea.x2 && mAppearArea.y1 < p.y &&
                p.y < mAppearArea.y2)
            {
                ICE_ENTER_STATE(&cEm21Base::appearJumpState);
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// Rises to kApexAbove over the home height with a decelerating move timed like a free fall, then
// turns on collision and hit checks and drops into fallState.
bool cEm21Base::appearJumpState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mMoveMode = kAirborne;
    mMapCollision = 0;
    facePlayer();
    (void)playMotion(cEm21Names::kJump);
    {
        // Already at or above the apex there is nothing to rise: the rise still lasts a frame, never 0
        // frames, which its speed would divide by.
        const float d = std::max(mHomePos.y + kApexAbove - getPos().y, 0.0f);
        getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveDecelerate, d,
                              cEmKit::freeFallTime(d, kGravity));
    }
    while (hasMotionChannel(IceObjMotion::kPosY))
    {
        ICE_CO_YIELD();
    }
    mMapCollision = 1;
    addHitFlags(kHitActive);
    ICE_ENTER_STATE(&cEm21Base::fallState);
    ICE_CO_FINISH();
}

bool cEm21Base::fallState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    (void)playMotion(cEm21Names::kJump);
    mMoveMode = kAirborne;
    // From rest at 0.4 px per frame², for ever: the post-process ends the fall on landing.
    getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveAccelerate + IceObjMotion::kMoveEndless,
                          -kGravity / 2.0f, 1.0f);
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// Stops the fall, plays the landing sound and motion, and returns to stay once the motion's length
// has passed.
bool cEm21Base::landingState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    getMotion().stopMove();
    cEmKit::playSound(*this, kSoundLand);
    (void)playMotion(cEm21Names::kJumpEnd);
    mMoveMode = kGrounded;
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(lengthOf(cEm21Names::kJumpEnd)));
    ICE_ENTER_STATE(&cEm21Base::stayState);
    ICE_CO_FINISH();
}

// ---- cEm21a ----

cEm21a::cEm21a(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
    : cEm21Base(kPreload, pos, flags, p1, p2, p3, layerData)
{
    setTypeIndex(kIndex);
    setParamId(kHitParamId);
    // The cooldown set here delays the first hop by kCooldown after the body stands.
    setActionCooldown(kCooldown);
}

const cEm21Base::Area& cEm21a::getAppearArea()
{
    return kAreas[startFlags()];
}

// A hopper always acts once the cooldown is over and an active player exists.
bool cEm21a::tryAction()
{
    startState(&cEm21a::jumpState);
    return true;
}

// Turns to the player, restarts the cooldown and holds grounded mode through the take-off motion,
// so postProc does not treat it as a fall. Once airborne, the hop moves kHopWidth across and rises
// kHopHeight and back over kHopFrames.
bool cEm21a::jumpState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setDirection(getDirectionToPlayer());
    setMoveMode(kGrounded);
    setActionCooldown(kCooldown);
    (void)playMotion(cEm21Names::kJumpStart);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(lengthOf(cEm21Names::kJumpStart)));
    setMoveMode(kAirborne);
    (void)playMotion(cEm21Names::kJump);
    // The channels never end: a hop off a ledge follows its parabola until it lands.
    getMotion().startMove(IceObjMotion::kPosX, IceObjMotion::kMoveLinear + IceObjMotion::kMoveEndless,
                          getDirection() == 1 ? -kHopWidth : kHopWidth, kHopFrames);
    getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveOutAndBack + IceObjMotion::kMoveEndless,
                          kHopHeight, kHopFrames);
    // The state never ends by itself: postProc's landing check replaces it.
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// ---- cEm21b ----

cEm21b::cEm21b(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
    : cEm21Base(kPreload, pos, flags, p1, p2, p3, layerData)
{
    setTypeIndex(kIndex);
    setParamId(kHitParamId);
    // No cooldown at the start, so a shooter fires as soon as the player enters its box.
    setActionCooldown(0.0f);
}

const cEm21Base::Area& cEm21b::getAppearArea()
{
    return kAreas[startFlags()];
}

// Fires only when the active player is within kRangeAhead in front of the body and between
// kRangeBelow under and kRangeAbove over its position, all bounds exclusive. A failed test leaves
// the cooldown at 0, so the check repeats every frame.
bool cEm21b::tryAction()
{
    IceVector3 p;
    if (!activePlayerMiddle(p))
    {
        return false;
    }
    const IceVector3 at = getPos();
    const bool left = getDirection() == 1;
    const bool inX = left ? (at.x - kRangeAhead < p.x && p.x < at.x) : (at.x < p.x && p.x < at.x + kRangeAhead);
    if (!inX || !(at.y - kRangeBelow < p.y && p.y < at.y + kRangeAbove))
    {
        return false;
    }
    setActionCooldown(kCooldown);
    startState(&cEm21b::shotState);
    return true;
}

bool cEm21b::shotState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float timer = 0.0f;
        int32_t windup = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mShotsFired = 0;
    // Two wind-up motions of kWindupFrames each, turning to the player every frame of both.
    for (lo->windup = 0; lo->windup < 2; ++lo->windup)
    {
        (void)playMotion(lo->windup == 0 ? cEm21Names::kShotStart0 : cEm21Names::kShotStart1);
        lo->timer = kWindupFrames;
        while (lo->timer > 0.0f)
        {
            setDirection(getDirectionToPlayer());
            lo->timer -= getTimeStep();
            ICE_CO_YIELD();
        }
    }
    // The volley is three shots whatever the player does meanwhile, in the facing it had at the first.
    while (mShotsFired < kVolley)
    {
        (void)playMotion(cEm21Names::kShot);
        {
            // Each shell takes its index in the volley, starting from 0, and starts at the
            // sprite's shell position, or at a logged fallback when that point is missing.
            const IceVector3 at = cEmKit::muzzleOrLog(getObjSeq(), cEm21Names::kShellPos, *this, "cEm21b");
            (void)cEshWork::attachToShotLayer(
                new cEsh21b(at, getDirection(), static_cast<uint32_t>(mShotsFired), getPlacement()));
        }
        cEmKit::playSound(*this, kSoundShot);
        ++mShotsFired;
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(lengthOf(cEm21Names::kShot)));
    }
    // After the volley the shooter goes back to stay, where the cooldown set in tryAction is
    // already running.
    ICE_ENTER_STATE(&cEm21Base::stayState);
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kEm21Types[] = {cEm21a::kType, cEm21b::kType};
constexpr uint32_t kEm21Sounds[] = {cEm21Base::kSoundLand.hash, cEm21b::kSoundShot.hash, cEshBurstShell::kSoundBurst};
constexpr const cUnitSheet* kEm21Uses[] = {&cUnitSheets::kActorBase};
constexpr uint32_t kGnt21Types[] = {cGnt21a::kType};
// The generator's only product is the hopper, matching kEm21GeneratorSetup's leap-at-once flags.
constexpr uint32_t kGnt21Makes[] = {cEm21a::kType};
} // namespace

const cUnitSheet cUnitSheets::kEm21 = {"enemy 21", kEm21Types, kEm21Sounds, kEm21Uses, {}};
const cUnitSheet cUnitSheets::kGnt21 = {"enemy 21's generator", kGnt21Types, {}, {}, kGnt21Makes};
