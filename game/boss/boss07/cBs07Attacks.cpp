#include "game/boss/boss07/cBs07.h"

#include "engine/core/IceCoroutine.h"
#include "game/framework/sApplication.h"

namespace
{
/// The screen's left and right edges and the camera's position; the boss's position without an application.
struct cView
{
    float left;
    float right;
    float bottom;
    IceVector3 camera;
};
cView view(const IceVector3& fallback)
{
    if (const sApplication* app = sApplication::instance())
    {
        return cView{app->getScreenMinX(), app->getScreenMaxX(), app->getScreenMinY(), app->getCameraPos()};
    }
    return cView{fallback.x, fallback.x, fallback.y, fallback};
}
} // namespace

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
    const IceVector3 control(at.x + (jump.targetX - at.x) * 0.5f, at.y + jump.height, at.z);
    // The curve passes through its control point halfway: the jump's top.
    return curveTo(control, IceVector3(jump.targetX, at.y, at.z), jump.frames, true);
}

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
    mStatusA.clear(cBs07Status::kBreakActive | cBs07Status::kImpact);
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
    mStatusA.clear(cBs07Status::kEarthOver);
    placeRoomGimmicks(kSpotCount);
    (void)playMotionIndex(kEarthCharge, true);
    ICE_CO_CALL(&cBs07::waitProc, new IceCoArgswaitProc(values().earthCharge));
    (void)playMotionIndex(kEarthStandby, true);
    ICE_CO_CALL(&cBs07::waitProc, new IceCoArgswaitProc(kEarthStandbyWait));
    (void)playMotionIndex(kEarthAttack, true);
    seEarth();
    shoot(IceVector3(view(getPos()).camera.x, groundUnder(getPos()), 0.0f), cEshBs07::kEarth, 0, 0);
    ICE_CO_CALL(&cBs07::waitProc, new IceCoArgswaitProc(values().earthAfterWait));
    ICE_ENTER_STATE(&cBs07::atkNeedle);
    ICE_CO_FINISH();
}

bool cBs07::atkNeedle(IceContext& ctx, IceContext::Stack& st)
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
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cBs07::waitProc, new IceCoArgswaitProc(kStandInAttackWait));
    // What the break leaves: the earth shot ended, every room block broken by the impact, the boss off the
    // wall on the floor under the safe spot.
    mStatusA.set(cBs07Status::kEarthOver | cBs07Status::kImpact);
    mStatusB.clear(cBs07Status::kOnWall);
    {
        const IceVector3 spot = roomPosition(mSafeIndex);
        setPos(IceVector3(spot.x, groundUnder(spot), getPos().z));
    }
    (void)playMotionIndex(kStay, true);
    ICE_ENTER_STATE(&cBs07::atkLightning);
    ICE_CO_FINISH();
}

bool cBs07::atkLightning(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cBs07::waitProc, new IceCoArgswaitProc(kStandInAttackWait));
    ICE_ENTER_STATE(&cBs07::atkJump);
    ICE_CO_FINISH();
}

bool cBs07::atkJump(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        cJump jump{};
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    (void)playMotionIndex(kJump, true);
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
