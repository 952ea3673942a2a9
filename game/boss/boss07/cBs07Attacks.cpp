/*
 * Runs boss 7's attack cycle as coroutine states, each entering the next when done: atkEarth,
 * atkNeedle, atkBreak, atkLightning, atkJump and back to atkEarth, while atkGroundCross runs the
 * final attack and enters dead. The states talk to their shots and effects only through the status
 * words mStatusA and mStatusB: a shot or marker keeps running until a state sets the bit that ends
 * it, so each bit must be cleared before the thing it governs is spawned. mSafeIndex, drawn during
 * the break, decides which spot spares the player, where the boss reappears and which jump atkJump
 * takes. Screen and camera geometry come from view.
 */
#include "game/boss/boss07/cBs07.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "engine/world/IceScroll.h"
#include "game/boss/boss07/cEffBs07.h"
#include "game/framework/cScene.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/cWaitLimit.h"
#include "game/framework/sApplication.h"
#include "game/framework/sParamInfo.h"
#include "game/gimmick/cGmkChips.h"
#include "game/player/cPlWork.h"

#include <cmath>
#include <limits>

namespace
{
/// The screen's left and right edges and the camera's position; the boss's position without an application.
struct cView
{
    float left;
    float right;
    // The screen's lowest y; the wall perch and the speed effect are placed from it.
    float bottom;
    IceVector3 camera;
};
// Without an application every edge and the camera collapse onto the fallback point, so left and
// right coincide.
cView view(const IceVector3& fallback)
{
    if (const sApplication* app = sApplication::instance())
    {
        return cView{app->getScreenMinX(), app->getScreenMaxX(), app->getScreenMinY(), app->getCameraPos()};
    }
    return cView{fallback.x, fallback.x, fallback.y, fallback};
}

// The duration of the death fall's motion channel, so the fall keeps accelerating until the
// landing loop stops the channel itself.
constexpr float kBs07AttacksEndless = std::numeric_limits<float>::max();

/// The running scene, when there is one.
cScene* runningScene()
{
    const sApplication* app = sApplication::instance();
    return app != nullptr ? app->getCurrentScene() : nullptr;
}
} // namespace

// Maps a safe-spot index to the jump that leaves it: spots 0 and 1 land at the right edge and 3
// and 4 at the left, each kJumpInside in from it, the outer spots 0 and 4 using the outer height
// and frames and the inner spots 1 and 3 the inner ones. The fourth field is the facing set on
// landing and the fifth the facing set before take-off, where -1 keeps the current one. Every
// other index takes the centre case.
cBs07::cJump cBs07::jumpFrom(int32_t spot, int32_t playerSide)
{
    const cTypeValues& v = values();
    const cView screen = view(IceVector3());
    const float right = screen.right - kJumpInside;
    const float left = screen.left + kJumpInside;
    switch (spot)
    {
    case 0:
        return cJump{right, v.jumpOuterHeight, v.jumpOuterFrames, 1, -1};
    case 1:
        return cJump{right, v.jumpInnerHeight, v.jumpInnerFrames, 1, -1};
    case 3:
        return cJump{left, v.jumpInnerHeight, v.jumpInnerFrames, 0, -1};
    case 4:
        return cJump{left, v.jumpOuterHeight, v.jumpOuterFrames, 0, -1};
    default:
        // The centre: away from the player's side, right without a player.
        return playerSide == 0 ? cJump{right, v.jumpCentreHeight, v.jumpCentreFrames, 1, 0}
                               : cJump{left, v.jumpCentreHeight, v.jumpCentreFrames, 0, 1};
    }
}

// Builds the back jump to the wall: the wall is searched from the camera position toward the
// boss's side, the perch sits kWallHeight above the screen bottom, and the control point lies
// halfway across in x and kBackJumpRise above the perch, so the arc rises above its end. The
// target's z is 0 while the control keeps the boss's z.
cActWork::IceCoArgsbezier2Curve* cBs07::wallJump()
{
    const IceVector3 at = getPos();
    const cView screen = view(at);
    // The wall on the boss's side of the camera; the facing stays.
    const float targetX = at.x > screen.camera.x ? findWallRightOfBox(screen.camera, kMoveBody)
                                                 : findWallLeftOfBox(screen.camera, kMoveBody);
    const float targetY = screen.bottom + kWallHeight;
    const IceVector3 control(at.x + (targetX - at.x) * 0.5f, targetY + kBackJumpRise, at.z);
    return curveTo(control, IceVector3(targetX, targetY, 0.0f), kBackJumpFrames, false);
}

cActWork::IceCoArgsbezier2Curve* cBs07::spotJump(const cJump& jump)
{
    const IceVector3 at = getPos();
    // Example: from x 100 to a target x 300 with height 80, the control point is at x 200, 80
    // above the start; the end keeps the start's y and z.
    const IceVector3 control(at.x + (jump.targetX - at.x) * 0.5f, at.y + jump.height, at.z);
    // The curve passes through its control point halfway: the jump's top.
    return curveTo(control, IceVector3(jump.targetX, at.y, at.z), jump.frames, true);
}

// Every shot gets the boss as owner and the boss's placement as spawn parameter; the created shot
// is not kept, since shots reach the boss through their owner and end themselves.
void cBs07::shoot(const IceVector3& at, int32_t kind, int32_t variant, int32_t direction)
{
    cEshBs07::Desc desc;
    desc.spawnParam = getPlacement();
    desc.owner = this;
    desc.position = at;
    desc.kind = kind;
    desc.variant = variant;
    desc.direction = direction;
    (void)cEshBs07::create(desc);
}

void cBs07::placeRoomGimmicks(int32_t count)
{
    // Runs at the start of atkEarth and of the final sequence; kImpact is one of the bits that end
    // the speed effect, so it must be clear again before the next breakBoot places one.
    mStatusA.clear(cBs07Status::kBreakActive | cBs07Status::kImpact);
    // Creates blocks at room positions 0 upward, each passed its index, stopping at count or after
    // kCentreSpot, whichever comes first: at most kCentreSpot + 1 blocks.
    for (int32_t i = 0; i < count && i <= kCentreSpot; ++i)
    {
        cGmkBs07* block = cGmkBs07::create(roomPosition(i), static_cast<uint32_t>(i), this);
        (void)attachToLayerOrFree(block, kBlockSceneLayer);
    }
}

void cBs07::fireNeedles()
{
    const int32_t d = getDirection();
    const IceVector3 at = getPos();
    const float ahead = -facingSign() * kNeedleAhead;
    // Each needle takes its loop index as variant, which picks its angle and motion in cEshBs07
    // (indices above 2 fall back to 0); all start from the same point with the boss's direction.
    for (int32_t i = 0; i < values().needles; ++i)
    {
        shoot(IceVector3(at.x + ahead, at.y + kNeedleRaise, at.z), cEshBs07::kNeedle, i, d);
    }
}

void cBs07::fireLightning()
{
    const IceVector3 at = getPos();
    shoot(IceVector3(at.x - facingSign() * kLightningAhead, at.y + kLightningRaise, at.z), cEshBs07::kLightning, 0,
          getDirection());
}

bool cBs07::atkEarth(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Must precede the shot below: the previous break sets kEarthOver, and the earth shot ends in
    // its first frame while the bit is set.
    mStatusA.clear(cBs07Status::kEarthOver);
    placeRoomGimmicks(kSpotCount);
    (void)playMotionIndex(kEarthCharge, true);
    ICE_CO_CALL(&cBs07::waitProc, new IceCoArgswaitProc(values().earthCharge));
    (void)playMotionIndex(kEarthStandby, true);
    ICE_CO_CALL(&cBs07::waitProc, new IceCoArgswaitProc(kEarthStandbyWait));
    (void)playMotionIndex(kEarthAttack, true);
    seEarth();
    // Placed at the camera's x on the ground under the boss; the shot outlives this state and ends
    // only when atkBreak sets kEarthOver.
    shoot(IceVector3(view(getPos()).camera.x, groundUnder(getPos()), 0.0f), cEshBs07::kEarth, 0, 0);
    ICE_CO_CALL(&cBs07::waitProc, new IceCoArgswaitProc(values().earthAfterWait));
    ICE_ENTER_STATE(&cBs07::atkNeedle);
    ICE_CO_FINISH();
}

// Back-jumps to the wall and sets kOnWall on landing, a bit cleared when the boss warps away and
// read by fallOffTheWallFace; it then waits for the landing motion and holds kWallStayWait frames.
// atkNeedle and the final attack both call it.
bool cBs07::climbWall(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    (void)playMotionIndex(kBackJump, true);
    ICE_CO_CALL(&cBs07::bezier2Curve, wallJump());
    (void)playMotionIndex(kWallLanding, true);
    mStatusB.set(cBs07Status::kOnWall);
    seLand();
    ICE_CO_CALL(&cBs07::seqEndWait, new IceCoArgs);
    (void)playMotionIndex(kWallStay, true);
    ICE_CO_CALL(&cBs07::waitProc, new IceCoArgswaitProc(kWallStayWait));
    ICE_CO_FINISH();
}

bool cBs07::atkNeedle(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cBs07::climbWall, new IceCoArgs);
    (void)playMotionIndex(kWallNeedleCharge, true);
    ICE_CO_CALL(&cBs07::waitProc, new IceCoArgswaitProc(kNeedleChargeWait));
    (void)playMotionIndex(kWallNeedleShot, true);
    seNeedleShot();
    fireNeedles();
    ICE_CO_CALL(&cBs07::waitProc, new IceCoArgswaitProc(kNeedleShotWait));
    ICE_ENTER_STATE(&cBs07::atkBreak);
    ICE_CO_FINISH();
}

bool cBs07::atkBreak(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    // The room break: from the wall the boss dims the room, draws the safe spot and marks the
    // others, warps out invisible and unhittable while breakBoot rains break shots and damages a
    // player outside the safe zone, then reappears above the safe spot, falls and strikes the
    // ground.
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    (void)playMotionIndex(kWallBreakCharge, true);
    ICE_CO_CALL(&cBs07::breakStartDim, new IceCoArgs);
    ICE_CO_CALL(&cBs07::waitProc, new IceCoArgswaitProc(kBreakStartWait));
    // Markers live only while kBreakPhase is clear, so it is cleared before chooseSafeSpot places
    // the small ones; breakBoot sets it again, ending them when the break starts.
    mStatusA.clear(cBs07Status::kBreakPhase);
    chooseSafeSpot();
    ICE_CO_CALL(&cBs07::waitProc, new IceCoArgswaitProc(values().breakCharge));
    (void)playMotionIndex(kWallBreakStandby, true);
    seBreakStandby();
    ICE_CO_CALL(&cBs07::seqEndWait, new IceCoArgs);
    // Ends the earth shot spawned by atkEarth.
    mStatusA.set(cBs07Status::kEarthOver);
    (void)playMotionIndex(kWallBreakWarp, true);
    ICE_CO_CALL(&cBs07::seqEndWait, new IceCoArgs);
    mStatusB.clear(cBs07Status::kOnWall);
    setVisible(false);
    clearHitFlags(kHitActive);
    // The boss stays hidden and unhittable for the whole of breakBoot.
    ICE_CO_CALL(&cBs07::breakBoot, new IceCoArgsbreakBoot(kBreakFrames));

    setVisible(true);
    addHitFlags(kHitActive);
    // The same id dealBreakDamage looks up for the break's blow.
    setParamId(kBreakParamId);
    setPos(roomPosition(mSafeIndex, kWarpRaise));
    (void)playMotionIndex(kWarpAppear, true);
    // Cleared again so the large marker placed next survives until kBreakPhase is set as the fall
    // begins.
    mStatusA.clear(cBs07Status::kBreakPhase);
    markSafeSpot();
    ICE_CO_CALL(&cBs07::waitProc, new IceCoArgswaitProc(values().breakReappearWait));
    (void)playMotionIndex(kFall, true);
    seFall();
    mStatusA.set(cBs07Status::kBreakPhase);
    ICE_CO_CALL(&cBs07::lerp, fallToGround());
    // kImpact ends the speed effect placed by breakBoot; placeRoomGimmicks clears it at the next
    // atkEarth.
    mStatusA.set(cBs07Status::kImpact);
    fireImpact();
    (void)playMotionIndex(kImpact, true);
    shakeCameraVertical(kImpactShakeAmplitude, kImpactShakeFrames);
    setParamId(kImpactParamId);
    ICE_CO_CALL(&cBs07::waitProc, new IceCoArgswaitProc(values().breakImpactWait));
    (void)playMotionIndex(kStay, true);
    setDirection(getDirectionToPlayer());
    setParamId(kHitParamId);
    ICE_CO_CALL(&cBs07::breakEndDim, new IceCoArgs);
    ICE_ENTER_STATE(&cBs07::atkLightning);
    ICE_CO_FINISH();
}

bool cBs07::atkLightning(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Cleared first so the lightning shot fired below keeps running; setting it after
    // lightningHold ends the shot.
    mStatusA.clear(cBs07Status::kLightningOver);
    (void)playMotionIndex(kLightningCharge, true);
    seLightningCharge();
    ICE_CO_CALL(&cBs07::waitProc, new IceCoArgswaitProc(values().lightningCharge));
    (void)playMotionIndex(kLightningShot, true);
    fireLightning();
    mStatusA.set(cBs07Status::kLightningWindow);
    ICE_CO_CALL(&cBs07::waitProc, new IceCoArgswaitProc(values().lightningHold));
    mStatusA.set(cBs07Status::kLightningOver);
    mStatusA.clear(cBs07Status::kLightningWindow);
    ICE_CO_CALL(&cBs07::waitProc, new IceCoArgswaitProc(kLightningEndWait));
    (void)playMotionIndex(kStay, true);
    ICE_CO_CALL(&cBs07::waitProc, new IceCoArgswaitProc(kLightningStayWait));
    ICE_ENTER_STATE(&cBs07::atkJump);
    ICE_CO_FINISH();
}

bool cBs07::atkJump(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        // Kept in the coroutine's locals so the jump chosen before the curve call is still there
        // to set the landing facing after it.
        cJump jump{};
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    (void)playMotionIndex(kJump, true);
    // mSafeIndex is where the last break left the boss, so the jump leaves from that spot toward a
    // screen edge.
    lo->jump = jumpFrom(mSafeIndex, getDirectionToPlayer());
    if (lo->jump.facingNow >= 0)
    {
        setDirection(lo->jump.facingNow);
    }
    ICE_CO_CALL(&cBs07::bezier2Curve, spotJump(lo->jump));
    setDirection(lo->jump.facing);
    (void)playMotionIndex(kSquat, true);
    seLand();
    ICE_CO_CALL(&cBs07::seqEndWait, new IceCoArgs);
    (void)playMotionIndex(kStay, true);
    ICE_CO_CALL(&cBs07::waitProc, new IceCoArgswaitProc(values().jumpLandWait));
    ICE_ENTER_STATE(&cBs07::atkEarth);
    ICE_CO_FINISH();
}

// ---- The room break ----

cBsMove::IceCoArgslerp* cBs07::fallToGround()
{
    const IceVector3 at = getPos();
    // A straight move from the current position down to the ground under it, over kFallFrames.
    return new cBsMove::IceCoArgslerp(cBsMove::cPoint{}, at, IceVector3(at.x, groundUnder(at), at.z), kFallFrames);
}

void cBs07::placeEffect(const IceVector3& at, int32_t kind)
{
    cEffBs07::Desc desc;
    desc.owner = this;
    desc.position = at;
    desc.kind = kind;
    desc.spawnParam = getPlacement();
    (void)cEffBs07::create(desc);
}

void cBs07::markOtherSpots()
{
    // Places a small marker above every spot except mSafeIndex; with mSafeIndex at kCentreSpot, as
    // markAllSpots sets it, all spots but the centre are marked.
    for (int32_t i = 0; i < kSpotCount; ++i)
    {
        if (i != mSafeIndex)
        {
            placeEffect(roomPosition(i, kMarkerRaise), cEffBs07::kSmallMarker);
        }
    }
}

void cBs07::chooseSafeSpot()
{
    sApplication* app = sApplication::instance();
    // The row of candidate spots depends on the boss's side of the camera. The draw is reduced
    // modulo the row size, so the index stays in range whatever random returns; without an
    // application the first entry is taken. Example: a row of 3 and a draw of 4 pick entry 1.
    const auto& row = getPos().x > view(getPos()).camera.x ? kSafeRowRight : kSafeRowLeft;
    const uint32_t draw = app != nullptr ? app->random(static_cast<uint32_t>(row.size())) : 0u;
    mSafeIndex = row[draw % row.size()];
    markOtherSpots();
}

void cBs07::markSafeSpot()
{
    placeEffect(roomPosition(mSafeIndex, kMarkerRaise), cEffBs07::kLargeMarker);
}

void cBs07::markAllSpots()
{
    // Used by the final attack: clears kBreakPhase so the markers live, and fixes the safe spot at
    // the centre instead of drawing one.
    mStatusA.clear(cBs07Status::kBreakPhase);
    mSafeIndex = kCentreSpot;
    markOtherSpots();
}

void cBs07::fireImpact()
{
    // Variant 3 selects the shockwave row of the break shot's table.
    shoot(getPos(), cEshBs07::kBreak, 3, getDirection());
}

void cBs07::fireGroundCross()
{
    const cView screen = view(getPos());
    bool found = false;
    // The crosses start kGroundCrossEdge inside the floor and ceiling found from the camera and
    // kGroundCrossInset inside the screen edges; variant 1 is the top pair and 0 the bottom pair,
    // direction 0 the left and 1 the right of each pair.
    const float floor = findGroundUnderBox(screen.camera, kMoveBody, found) + kGroundCrossEdge;
    const float top = findCeilingOverBox(screen.camera, kMoveBody, 15, 15, found) - kGroundCrossEdge;
    const float left = screen.left + kGroundCrossInset;
    const float right = screen.right - kGroundCrossInset;
    shoot(IceVector3(left, top, 0.0f), cEshBs07::kGroundCross, 1, 0);
    shoot(IceVector3(right, top, 0.0f), cEshBs07::kGroundCross, 1, 1);
    shoot(IceVector3(left, floor, 0.0f), cEshBs07::kGroundCross, 0, 0);
    shoot(IceVector3(right, floor, 0.0f), cEshBs07::kGroundCross, 0, 1);
}

bool cBs07::isPlayerSafe()
{
    const cPlWork::Link link = cPlWork::getPlayerLink();
    const cHitWork::MoveBody* body = cPlWork::getBodyBox(link);
    // Without a player or a body box the player counts as not safe.
    if (link.get() == nullptr || body == nullptr)
    {
        return false;
    }
    const IceVector3 at = cPlWork::getPositionRef(link);
    const IceVector3 spot = roomPosition(mSafeIndex);
    const float w = body->width;
    const float h = body->height;
    // The zone narrowed by the body: x from the spot − 32 + w to + 32 − w, y from the spot + h to + 112.
    const float zoneHalfX = std::fabs(kSafeHalfWidth - w);
    const float zoneHalfY = std::fabs((kSafeHeight - h) * 0.5f);
    const float zoneMidY = spot.y + (h + kSafeHeight) * 0.5f;
    // If kSafeHalfWidth ≥ w the x test reduces to |at.x − spot.x| ≤ kSafeHalfWidth − w / 2, and if
    // kSafeHeight ≥ h the y test reduces to at.y lying between spot.y and spot.y + kSafeHeight;
    // with kSafeHeight 112 and h 32, the centre at.y + 16 must lie within 16 + 40 = 56 of spot.y +
    // 72.
    return std::fabs(at.x - spot.x) <= std::fabs(w * 0.5f) + zoneHalfX &&
           std::fabs(at.y + h * 0.5f - zoneMidY) <= std::fabs(h * 0.5f) + zoneHalfY;
}

void cBs07::dealBreakDamage()
{
    const cPlWork::Link link = cPlWork::getPlayerLink();
    // Called every frame of breakBoot; no blow without an active player, inside the safe zone, or
    // without the break's hit record.
    if (link.get() == nullptr || !cPlWork::isActive(link) || isPlayerSafe())
    {
        return;
    }
    const sParamInfo* info = sParamInfo::instance();
    const sParamInfo::HitParam* record = info != nullptr ? info->findHitParam(kBreakParamId) : nullptr;
    if (record == nullptr)
    {
        return;
    }
    // In the boss's dying state the blow is capped to leave the player 1 vital: at 3 vital a
    // 5-point attack becomes 2.
    int32_t amount = record->attack;
    const int32_t vital = cPlWork::getVital(link);
    if (getStageEvent() != nullptr && getBossState() == cStageEvent::kBossDying && vital - amount < 1)
    {
        amount = vital - 1;
    }
    // At 1 vital in the dying state nothing is left to take: no blow at all (a blow of 0 still knocks back).
    if (amount < 1)
    {
        return;
    }
    cPlWork::damage(link, amount, 0, static_cast<uint32_t>(record->flags), record->param3, record->param4, true);
}

// Both room helpers do nothing without a stage event or a current map.
void cBs07::setRoomDimmed(bool on)
{
    if (cStageEvent* event = getStageEvent())
    {
        event->setBossSceneFlag(on);
    }
}

void cBs07::playRoomSequence(uint32_t hash)
{
    if (IceScroll* map = cGmkChips::currentMap())
    {
        map->playSequence(hash);
    }
}

bool cBs07::breakStartDim(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    playRoomSequence(kDimSequence);
    setRoomDimmed(true);
    ICE_CO_CALL(&cBs07::waitProc, new IceCoArgswaitProc(kDimWait));
    ICE_CO_FINISH();
}

bool cBs07::breakEndDim(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    playRoomSequence(kUndimSequence);
    ICE_CO_CALL(&cBs07::waitProc, new IceCoArgswaitProc(kDimWait));
    // The dim flag drops only after the undim sequence has had kDimWait frames, whereas
    // breakStartDim raises it at once.
    setRoomDimmed(false);
    ICE_CO_FINISH();
}

// Each frame until args->duration has elapsed, fires one break shot from a random side of the
// room, applies dealBreakDamage, and plays the tick sound every kBreakTickPeriod.
bool cBs07::breakBoot(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float elapsed = 0.0f;
        float soundTimer = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsbreakBoot);
    // Cleared first because kBreakFinished ends the speed effect placed just below; setting
    // kBreakPhase ends the small markers.
    mStatusA.clear(cBs07Status::kBreakFinished);
    mStatusA.set(cBs07Status::kBreakPhase | cBs07Status::kBreakActive);
    mStatusB.set(cBs07Status::kStonesFalling | cBs07Status::kCameraShaking);
    {
        const cView screen = view(getPos());
        placeEffect(IceVector3(screen.camera.x, screen.bottom, 0.0f), cEffBs07::kSpeed);
    }
    for (;;)
    {
        {
            sApplication* app = sApplication::instance();
            // side picks the left wall (0), right wall (1), ceiling (2) or floor (3), and f places
            // the shot along that side, kBreakEdgeInset in from both ends; without an application
            // every shot leaves the left wall at floor + inset. Example: walls at 0 and 400 with
            // an inset of 16 and f 0.5 give alongX 16 + 368 × 0.5 = 200.
            const uint32_t side = app != nullptr ? app->random() & 3u : 0u;
            const float f = app != nullptr ? app->randomFloat() : 0.0f;
            // The room as the camera sees it: its walls, floor and ceiling.
            const IceVector3 camera = view(getPos()).camera;
            bool found = false;
            const float left = findWallLeftOfBox(camera, kMoveBody);
            const float right = findWallRightOfBox(camera, kMoveBody);
            const float floor = findGroundUnderBox(camera, kMoveBody, found);
            const float ceiling = findCeilingOverBox(camera, kMoveBody, 15, 15, found);
            const float alongY = floor + kBreakEdgeInset + (ceiling - floor - 2.0f * kBreakEdgeInset) * f;
            const float alongX = left + kBreakEdgeInset + (right - left - 2.0f * kBreakEdgeInset) * f;
            switch (side)
            {
            case 0:
                shoot(IceVector3(left, alongY, 0.0f), cEshBs07::kBreak, 2, 0);
                break;
            case 1:
                shoot(IceVector3(right, alongY, 0.0f), cEshBs07::kBreak, 2, 1);
                break;
            case 2:
                shoot(IceVector3(alongX, ceiling, 0.0f), cEshBs07::kBreak, 1, 0);
                break;
            default:
                shoot(IceVector3(alongX, floor, 0.0f), cEshBs07::kBreak, 0, 0);
                break;
            }
        }
        dealBreakDamage();
        // The timer is tested before it grows, so the first tick sound comes on the pass after it
        // reaches the period.
        if (lo->soundTimer >= kBreakTickPeriod)
        {
            lo->soundTimer = 0.0f;
            seBreakTick();
        }
        lo->elapsed += getTimeStep();
        lo->soundTimer += getTimeStep();
        // Elapsed is compared after the increment and before the yield: a duration of 60 at a step
        // of 1 gives 60 passes and 60 shots, the last without a yield.
        if (lo->elapsed >= args->duration)
        {
            break;
        }
        ICE_CO_YIELD();
    }
    mStatusB.clear(cBs07Status::kStonesFalling | cBs07Status::kCameraShaking);
    mStatusA.set(cBs07Status::kBreakFinished);
    ICE_CO_FINISH();
}

// ---- The final attack ----

void cBs07::fallOffTheWallFace()
{
    // Only a boss still flagged as on the wall moves, one unit toward the camera's x: leftward
    // when right of it, rightward otherwise.
    const IceVector3 at = getPos();
    if (!mStatusB.has(cBs07Status::kOnWall))
    {
        return;
    }
    const float inward = at.x > view(at).camera.x ? -1.0f : 1.0f;
    setPos(IceVector3(at.x + inward, at.y, at.z));
}

bool cBs07::atkGroundCross(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        cWaitLimit fall;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Sets every bit that ends a running shot or effect (the earth and lightning shots, the
    // markers, the speed effect) and kDying, which ends the needles, so whatever attack was
    // running leaves none of them behind.
    mStatusA.set(cBs07Status::kEarthOver | cBs07Status::kBreakPhase | cBs07Status::kImpact |
                 cBs07Status::kLightningOver);
    mStatusA.clear(cBs07Status::kLightningWindow);
    mStatusB.set(cBs07Status::kDying);
    mStatusB.clear(cBs07Status::kStonesFalling | cBs07Status::kCameraShaking);
    ICE_CO_CALL(&cBs07::flashWhiteIn, new IceCoArgsflashWhite(kFinalFlashFrames));
    (void)playMotionIndex(kDeadReaction, true);
    // Both position channels stop so only the fall channel set below moves the boss.
    getMotion().stopChannel(IceObjMotion::kPosX);
    getMotion().stopChannel(IceObjMotion::kPosY);
    setBossStateDying();
    ICE_CO_CALL(&cBs07::flashWhiteOut, new IceCoArgsflashWhite(kFinalFlashFrames));
    // The fall, moved against the map by the post-process until it meets the ground. A boss on the right
    // wall clings to the wall's face, the first pixel of its chips: a point falling there would meet no
    // ground, so it falls from the room's side of the face.
    fallOffTheWallFace();
    setMotionChannel(IceObjMotion::kPosY, 0.0f, kFinalFallAcceleration, kBs07AttacksEndless);
    mStatusB.set(cBs07Status::kFalling);
    // The fall ends on the ground flag or when the limit runs out, so a fall that finds no ground
    // cannot hold the sequence forever.
    lo->fall.start(kFinalFallLimit, "cBs07", "its death fall to land");
    while (isOnGroundFlag() == 0 && !lo->fall.expired())
    {
        ICE_CO_YIELD();
    }
    getMotion().stopChannel(IceObjMotion::kPosY);
    mStatusB.clear(cBs07Status::kFalling);
    mStatusA.clear(cBs07Status::kImpact);
    ICE_CO_CALL(&cBs07::waitProc, new IceCoArgswaitProc(kFinalLandedWait));

    // Faces direction 1 when right of the camera, 0 otherwise; climbWall keeps the facing on its
    // jump.
    setDirection(getPos().x > view(getPos()).camera.x ? 1 : 0);
    ICE_CO_CALL(&cBs07::climbWall, new IceCoArgs);
    // Blocks at every index from 0 to kCentreSpot.
    placeRoomGimmicks(kCentreSpot + 1);
    (void)playMotionIndex(kWallBreakCharge, true);
    ICE_CO_CALL(&cBs07::breakStartDim, new IceCoArgs);
    ICE_CO_CALL(&cBs07::waitProc, new IceCoArgswaitProc(kFinalDimmedWait));
    markAllSpots();
    (void)playMotionIndex(kFinalBreakCharge, true);
    ICE_CO_CALL(&cBs07::waitProc, new IceCoArgswaitProc(kFinalChargeWait));
    (void)playMotionIndex(kFinalBreakStandby, true);
    seBreakStandby();
    ICE_CO_CALL(&cBs07::seqEndWait, new IceCoArgs);
    (void)playMotionIndex(kWallBreakWarp, true);
    ICE_CO_CALL(&cBs07::seqEndWait, new IceCoArgs);
    mStatusB.clear(cBs07Status::kOnWall);
    setVisible(false);
    clearHitFlags(kHitActive);
    mStatusA.set(cBs07Status::kBreakPhase);
    ICE_CO_CALL(&cBs07::breakBoot, new IceCoArgsbreakBoot(kBreakFrames));

    // Four crosses from the screen's corners dash to the ground under the camera; the lower-left
    // one leaves the blood.
    fireGroundCross();
    // Cleared so the large marker on the centre lives until kBreakPhase is set again before the
    // slow motion.
    mStatusA.clear(cBs07Status::kBreakPhase);
    markSafeSpot();
    ICE_CO_CALL(&cBs07::waitProc, new IceCoArgswaitProc(values().finalWait + kFinalMarkedExtra));
    if (sApplication* app = sApplication::instance())
    {
        app->fadeOutBgm(0.0f);
    }
    // A paused scene keeps its time scale (the pause menu locks the scene's input).
    if (cScene* scene = runningScene(); scene != nullptr && !scene->getContext().isInputLock())
    {
        scene->setTimeScale(kSlowMotion);
    }
    mStatusA.set(cBs07Status::kBreakPhase | cBs07Status::kImpact);
    ICE_CO_CALL(&cBs07::waitProc, new IceCoArgswaitProc(kSlowMotionFrames));
    if (cStageEvent* event = getStageEvent())
    {
        event->unlockStageClearAchievement();
    }
    // The time scale is restored whether or not it was slowed.
    if (cScene* scene = runningScene())
    {
        scene->setTimeScale(1.0f);
    }
    ICE_ENTER_STATE(&cBs07::dead);
    ICE_CO_FINISH();
}
