/*
 * Drives one ring shell of boss 8 as a coroutine around a fixed centre. The constructor turns the
 * spawn point into polar form (a radius and an angle about the boss's centre). `main` then widens
 * the orbit, brakes it on kFlagShellsStop, and on kFlagShellsFire reverses the turn and spirals
 * out for good. place() and turn() are the only code that turns mAngle, mRadius and mOmega into
 * motion; mOmega is in degrees per frame and mAngle in radians. A hit, damage or a kill all spend
 * the shell, and a kill also leaves a burst.
 */
#include "game/boss/boss08/cEshBs08Camel.h"

#include "engine/core/IceCoroutine.h"
#include "game/boss/boss08/cEffBs08.h"
#include "game/framework/sApplication.h"

#include <cmath>

namespace
{
// mOmega is in degrees per frame while mAngle feeds std::cos and std::sin, so every turn step
// converts with this.
constexpr float kDegrees = 3.14159265f / 180.0f;
// Half the screen's width: the camera's x ± 200 are the side edges isOutOfView measures from.
constexpr float kScreenHalfWidth = 200.0f;
constexpr cActWork::ViewRect kCamelViewRect = {0, 0, 16, 16};
} // namespace

cEshBs08Camel* cEshBs08Camel::create(cBs08* boss, cBs08::CamelSpawn spawn)
{
    return cBsShotFrame::create<cEshBs08Camel>(boss, spawn);
}

cEshBs08Camel::cEshBs08Camel(cBs08* boss, const cBs08::CamelSpawn& spawn)
    : cBsShotFrame(0, boss != nullptr ? boss->getPlacement() : 0u, kKnockAwayOff, boss, cBs08::kSpriteFile,
                   kDrawLayer),
      mSpawn(spawn)
{
    // The boss's centre: its position plus the centre offset its parameters give.
    mOrbitCentre = boss != nullptr ? boss->getPos() + boss->getCenterOffset() : spawn.spawnPoint;
    setTypeIndex(kTypeIndex);
    setParamId(kHitParamId);
    setDirection(0);
    setFlipOnTurn(true);
    (void)playCreatorMotion(cBs08Names::kMotions[isGreen() ? cBs08Names::kCamelShellG : cBs08Names::kCamelShell]);
    // Polar form of the spawn point about the centre. With no boss the centre is the spawn point
    // itself, so the radius is 0 and the angle falls back to 0 instead of dividing by zero.
    // Example: a spawn 30 right of and 40 above the centre gives radius 50 and angle atan2(0.8,
    // 0.6) ≈ 0.927 rad.
    const IceVector3 d = spawn.spawnPoint - mOrbitCentre;
    mRadius = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    mAngle = mRadius > 0.0f ? std::atan2(d.y / mRadius, d.x / mRadius) : 0.0f;
    // Snaps the shell onto its orbit now, so it is drawn there before main's first update.
    place();
    setViewRect(&kCamelViewRect);
    startChkDieScreenOut();
    // The screen-out check uses 400 px margins; isOutOfView decides which edges count.
    setViewMargins(kScreenOutMargin, kScreenOutMargin);
}

void cEshBs08Camel::place()
{
    // Only x and y follow the orbit; z stays that of the centre.
    setPos(mOrbitCentre + IceVector3(std::cos(mAngle), std::sin(mAngle), 0.0f) * mRadius);
}

void cEshBs08Camel::turn(float dt)
{
    mAngle += mOmega * kDegrees * dt;
    mRadius += mRadialSpeed * dt;
}

bool cEshBs08Camel::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float elapsed = 0.0f;
        float alpha = 0.0f;
        float radialAcceleration = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mOmega = mSpawn.angularSpeed;
    // A constant widening rate meant to take the radius to the ring's radius in the expand time:
    // from radius 0 to a ring of 64 in 32 frames is 2 px a frame. Without an expand time the
    // radius stays where it started.
    mRadialSpeed = mSpawn.expandTime > 0.0f ? (mSpawn.ringRadius - mRadius) / mSpawn.expandTime : 0.0f;
    // A shell whose boss is gone reads no flag: the watchdog ends it.
    // Orbit, widening for the expand time.
    while (owner() != nullptr && !owner()->hasFlag(cBs08::kFlagShellsStop))
    {
        {
            const float dt = getTimeStep();
            lo->elapsed += dt;
            mAngle += mOmega * kDegrees * dt;
            if (lo->elapsed < mSpawn.expandTime)
            {
                mRadius += mRadialSpeed * dt;
            }
            place();
        }
        ICE_CO_YIELD();
    }
    // The loop also exits when the boss is gone; only kFlagShellsStop goes on to the brake.
    if (owner() == nullptr)
    {
        ICE_CO_END();
    }
    // Brake to a standstill.
    mRadialSpeed = 0.0f;
    lo->elapsed = 0.0f;
    // Linear braking: at 3 degrees a frame and a brake time of 30, the turn loses 0.1 each frame.
    // A zero or negative brake time stops the turn at once and skips the loop.
    lo->alpha = mSpawn.brakeTime > 0.0f ? -mOmega / mSpawn.brakeTime : 0.0f;
    if (mSpawn.brakeTime <= 0.0f)
    {
        mOmega = 0.0f;
    }
    while (lo->elapsed < mSpawn.brakeTime)
    {
        {
            const float dt = getTimeStep();
            lo->elapsed += dt;
            mOmega += lo->alpha * dt;
            // mRadialSpeed is 0 here, so turn() only changes the angle.
            turn(dt);
            place();
        }
        ICE_CO_YIELD();
    }
    while (owner() != nullptr && !owner()->hasFlag(cBs08::kFlagShellsFire))
    {
        ICE_CO_YIELD();
    }
    if (owner() == nullptr)
    {
        ICE_CO_END();
    }
    // Fire: the turn reverses while the outward speed grows, both for the fire time.
    (void)playCreatorMotion(
        cBs08Names::kMotions[isGreen() ? cBs08Names::kCamelShellShotG : cBs08Names::kCamelShellShot]);
    mRadialSpeed = 0.0f;
    lo->elapsed = 0.0f;
    // The turn ramps from its braked speed by -finalAngularSpeed over the fire time, while the
    // outward speed ramps from 0 to finalRadialSpeed; after the fire time both hold.
    lo->alpha = mSpawn.fireTime > 0.0f ? -mSpawn.finalAngularSpeed / mSpawn.fireTime : 0.0f;
    lo->radialAcceleration = mSpawn.fireTime > 0.0f ? mSpawn.finalRadialSpeed / mSpawn.fireTime : 0.0f;
    // Never leaves: the shell ends through the screen-out check, a hit, or its boss.
    for (;;)
    {
        {
            const float dt = getTimeStep();
            lo->elapsed += dt;
            if (lo->elapsed < mSpawn.fireTime)
            {
                mOmega += lo->alpha * dt;
                mRadialSpeed += lo->radialAcceleration * dt;
            }
            turn(dt);
            place();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshBs08Camel::isOutOfView()
{
    const sApplication* app = sApplication::instance();
    IceVector3 camera;
    // With no application or no camera, the camera counts as being at the origin.
    if (app == nullptr || !app->findCameraPos(camera))
    {
        camera = IceVector3();
    }
    const float x = getPos().x;
    // Example: a camera at x 1000 puts the left edge at 800, so a shell at x 400 or less, or at
    // 1600 or more on the right, is out.
    return (camera.x - kScreenHalfWidth) - x >= kScreenOutMargin || x - (camera.x + kScreenHalfWidth) >= kScreenOutMargin;
}

bool cEshBs08Camel::consumeOnHit(bool /*newContact*/)
{
    setSpent();
    return true;
}

bool cEshBs08Camel::reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result)
{
    // Spent before the base reaction runs; the base's answer is ignored and the damage always
    // counts as taken.
    setSpent();
    (void)cActWork::reactToDamage(record, newContact, result);
    return true;
}

void cEshBs08Camel::onKilled(const LastHit& /*lastHit*/)
{
    setSpent();
    cBs08* boss = owner();
    if (!isGreen())
    {
        // A plain shell uses the common burst of its hit-effect kind at its centre.
        spawnDeadEffect(getHitEffectKind(), getCenterPos());
        return;
    }
    // A "g" shell whose boss is gone leaves no burst: the burst plays the boss's sprite set.
    if (boss != nullptr)
    {
        (void)cEffBs08CamelGDead::create(*this, boss->getSpriteFile(),
                                         cBs08Names::kMotions[cBs08Names::kCamelShellEndG]);
    }
}
