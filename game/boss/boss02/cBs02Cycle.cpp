// Boss 2's attack cycle: the laser, tackle and waltz half, then the rondo, and the shot spawners they use.

#include "game/boss/boss02/cBs02.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "game/boss/boss02/cEshBs02.h"
#include "game/boss/cBsKit.h"
#include "game/framework/sApplication.h"
#include "game/player/cPlWork.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace
{
// Passed as the duration of the fall in waltzPress, so the downward motion never runs out on its
// own and only the stopMove after landing ends it.
constexpr float kBs02Endless = std::numeric_limits<float>::max();
constexpr float kBs02Pi = 3.14159265f;

// Yields 0 when there is no application instance, so the spawners below still run and just fall
// back to their lowest offsets.
uint32_t bs02Random(uint32_t n = 0)
{
    sApplication* app = sApplication::instance();
    return app != nullptr ? app->random(n) : 0u;
}
} // namespace

// ---- Shot spawners ----

IceVector3 cBs02::playerMiddle(bool& found) const
{
    // Samples the player at offset 0; with no player, found is false and the camera position
    // stands in, so callers always get a point to aim at.
    const cPlWork::Link player = cPlWork::getPlayerLink();
    found = player.get() != nullptr;
    return found ? cPlWork::getPositionAt(player, 0.0f) : cBsKit::cameraPos();
}

void cBs02::fireFrontShell()
{
    // The factor 2*dir-1 is +1 for direction 1 and -1 for direction 0. Direction 1 spawns the
    // shell 32 units towards lower x at angle pi, and direction 0 spawns it 32 units towards
    // higher x at angle 0, so the shell leaves from the side it travels to.
    const IceVector3 at = getPos();
    const int32_t dir = getDirection();
    (void)cEshBs02::createLaser(IceVector3(at.x - 32.0f * (2.0f * dir - 1.0f), at.y + 40.0f, at.z), this, dir,
                                getPlacement(), dir == 1 ? kBs02Pi : 0.0f);
}

void cBs02::fireAimedShell(float angle)
{
    // The shell starts 64 above the boss; hydrowaltzLaserVer2 measures its aim angle from this
    // same point.
    const IceVector3 at = getPos();
    (void)cEshBs02::createLaser(IceVector3(at.x, at.y + 64.0f, at.z), this, getDirection(), getPlacement(), angle);
}

void cBs02::dropStones()
{
    // Two stones fall from the screen top, 8 either side of the player, and get direction
    // arguments 1 and 0 and indices 0 and 1. Any game type other than 0 adds a third stone
    // straight above the player with index 2.
    bool found = false;
    const IceVector3 p = playerMiddle(found);
    const float top = screen().maxY;
    for (int32_t i = 0; i < 2; ++i)
    {
        (void)cEshBs02::createDebris(IceVector3(p.x + (i == 0 ? -8.0f : 8.0f), top, p.z), this, i == 0 ? 1 : 0,
                                     getPlacement(), static_cast<float>(i));
    }
    if (cBsKit::gameType() != 0)
    {
        (void)cEshBs02::createDebris(IceVector3(p.x, top, p.z), this, 1, getPlacement(), 2.0f);
    }
}

void cBs02::dropDebris()
{
    bool found = false;
    const IceVector3 p = playerMiddle(found);
    for (int32_t i = 0; i < 2; ++i)
    {
        // Each piece starts up to 31 below the top. Adding bs02Random() & 7 puts the left piece
        // between 8 and 1 to the left of the player and the right one between 8 and 15 to the
        // right.
        const float y = screen().maxY - static_cast<float>(bs02Random() & 31u);
        const float x = p.x + (i == 0 ? -8.0f : 8.0f) + static_cast<float>(bs02Random() & 7u);
        (void)cEshBs02::createDebrisEff(IceVector3(x, y, p.z), this, i == 0 ? 1 : 0, getPlacement(),
                                        static_cast<float>(i));
    }
}

void cBs02::spawnRondoRing()
{
    // The angles use integer steps of 360/n: 0, 45 … 315 for 8 shots, and 0, 30 … 330 for 12.
    const int32_t n = cBsKit::gameType() == 0 ? 8 : 12;
    // The ring takes its direction from mSide rather than getDirection, so it leaves from the
    // boss's home-side offset whatever way the boss currently faces.
    const int32_t dir = mSide == 1 ? 1 : 0;
    const IceVector3 at = getPos();
    const IceVector3 from(at.x - 32.0f * (2.0f * dir - 1.0f), at.y + 40.0f, at.z);
    for (int32_t i = 0; i < n; ++i)
    {
        (void)cEshBs02::createRondo(from, this, dir, getPlacement(), static_cast<float>(i * 360 / n));
    }
    // The two ring sounds go to different voices so that one does not cut off the other.
    playActionSound(kSoundRondoRingA, kVoice3);
    playActionSound(kSoundRondoRingB, kVoice1);
}

void cBs02::spawnShockwaves()
{
    const IceVector3 at = getPos();
    // The value a=1 places a shock 32 towards lower x and a=0 places one 32 towards higher x, each
    // with its own direction, so one shock runs out on each side.
    for (int32_t a : {1, 0})
    {
        (void)cEshBs02::createShock(IceVector3(at.x - 32.0f * (2.0f * a - 1.0f), at.y, at.z), this, a,
                                    getPlacement(), 0.0f);
    }
}

void cBs02::hangPressIcicles()
{
    playActionSound(kSoundPressIcicles, kVoice1);
    const float y = mCeilingY - kIcicleBelowCeiling;
    const float left = screen().minX;
    auto hang = [&](float x) { (void)cEshBs02::createIcicle(IceVector3(x, y, 0.0f), this, getPlacement(), 0.0f); };
    // Column c of the screen's 16-pixel grid, at its middle.
    auto column = [&](uint32_t c) { return left + static_cast<float>(c) * 16.0f - 8.0f; };
    // These two icicles are always placed. The random ones that follow are added to them.
    hang(left + 88.0f);
    hang(left + 312.0f);
    if (cBsKit::gameType() == 0)
    {
        // column(c) is left + 16*c - 8, so column 7 lands at left+104. In game type 0 only a
        // single random icicle from column 7 upwards is added.
        hang(column(bs02Random(13) + 7u));
        return;
    }
    // 5 - (r & 3) picks a column from 2 to 5 near the left. The next line picks a column from 21
    // to 23 near the right; column 21, for example, lands at left+328.
    hang(column(5u - (bs02Random() & 3u)));
    hang(column(bs02Random() % 3u + 21u));
    // order holds 1 to 14. The swap loop shuffles it from the back, and because it is still a
    // permutation, the three entries taken below give three different columns from 7 to 20.
    std::array<uint32_t, 14> order{};
    for (uint32_t i = 0; i < order.size(); ++i)
    {
        order[i] = i + 1;
    }
    // i is unsigned but stops at 2, so the condition fails at i=1 and the loop never wraps around.
    for (uint32_t i = 13; i >= 2; --i)
    {
        std::swap(order[bs02Random() % (i + 1)], order[i]);
    }
    for (size_t k = 0; k < 3; ++k)
    {
        hang(column(order[k] + 6u));
    }
}

void cBs02::moveToLaserCorner()
{
    const Screen s = screen();
    // The target is kLaserCornerInside in from the screen edge on the boss's side and the same
    // distance above the bottom. startMove takes a distance rather than a target, hence the
    // subtraction of the current position.
    const float x = mSide == 1 ? s.maxX - kLaserCornerInside : s.minX + kLaserCornerInside;
    getMotion().startMove(IceObjMotion::kPosX, IceObjMotion::kMoveDecelerate, x - getPos().x, kLaserCornerFrames);
    getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveDecelerate,
                          (s.minY + kLaserCornerInside) - getPos().y, kLaserCornerFrames);
}

void cBs02::restartSide(bool (cBs02::*co)(IceContext&, IceContext::Stack&), uint32_t group)
{
    // The group is killed first so that a relaunch never leaves two copies of a side loop running
    // in one group.
    killTaskGroup(group);
    launchCoroutine(co, new IceCoArgs, group);
}

cBsMove::IceCoArgsbezier3CurveC* cBs02::curveTo(const IceVector3& p1, const IceVector3& p2, const IceVector3& p3,
                                               float duration, float startSlope, float endSlope) const
{
    // p0 is read when the curve is built, so the curve starts wherever the boss stands at that
    // call. Callers hand the result straight to ICE_CO_CALL.
    auto* args = new cBsMove::IceCoArgsbezier3CurveC;
    args->p0 = const_cast<cBs02*>(this)->getPos();
    args->p1 = p1;
    args->p2 = p2;
    args->p3 = p3;
    args->duration = duration;
    args->startSlope = startSlope;
    args->endSlope = endSlope;
    return args;
}

cBsMove::IceCoArgsbezier3CurveC* cBs02::tackleCurve() const
{
    const Screen s = screen();
    // Towards the edge behind the boss, dipping below the screen on the way.
    const float edge = getDirection() == 1 ? s.maxX : s.minX;
    const float out = getDirection() == 1 ? 1.0f : -1.0f;
    // For direction 1 the points are (maxX-64, minY-64), (maxX+56, minY) and (maxX+16, minY+32).
    // The curve takes 50 frames with slopes 30 and 50.
    return curveTo(IceVector3(edge - 64.0f * out, s.minY - 64.0f, 0.0f), IceVector3(edge + 56.0f * out, s.minY, 0.0f),
                   IceVector3(edge + 16.0f * out, s.minY + 32.0f, 0.0f), 50.0f, 30.0f, 50.0f);
}

cBsMove::IceCoArgsbezier3CurveC* cBs02::rondoCurve(int32_t curve, float sign, float duration) const
{
    const IceVector3 c = cBsKit::cameraPos();
    // Curves A and C swing out on the boss's side first, B on the other; C ends at the far home corner.
    const float swing = curve == 1 ? -sign : sign;
    // With sign 1, curve 0 runs through (c.x+100, c.y-132) and (c.x-100, c.y+96) to (c.x-136,
    // c.y-32). Curve 1 mirrors these x offsets.
    const IceVector3 p1(c.x + 100.0f * swing, c.y - 132.0f, 0.0f);
    const IceVector3 p2(c.x - 100.0f * swing, c.y + 96.0f, 0.0f);
    if (curve < 2)
    {
        return curveTo(p1, p2, IceVector3(c.x - 136.0f * swing, c.y - 32.0f, 0.0f), duration, 100.0f, 100.0f);
    }
    // The last curve ends at kHomeHeight, the same height moveBasePos returns to. Side 1 ends near
    // the low-x edge and side 0 near the high-x edge, with a softer end slope of 20.
    const float endX = mSide == 1 ? screen().minX + 72.0f : screen().maxX - 64.0f;
    return curveTo(p1, p2, IceVector3(endX, screen().minY + kHomeHeight, 0.0f), duration, 100.0f, 20.0f);
}

// ---- The laser, tackle and waltz ----

bool cBs02::hydrowaltzLaser(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    moveToLaserCorner();
    ICE_CO_CALL(&cBs02::waitProc, new IceCoArgswaitProc(30.0f));
    (void)playMotionIndex(cBs02Names::kLaserCharge, true);
    playActionSound(kSoundDash, kVoice1);
    ICE_CO_CALL(&cBs02::waitProc, new IceCoArgswaitProc(48.0f));
    (void)playMotionIndex(cBs02Names::kLaserShot1, true);
    // The front-shell loop runs in group A beside this coroutine until it is killed below.
    restartSide(&cBs02::hydrowaltzLaser00, kGroupSideA);
    // Game type 0 gives 60 frames of front shells alone before the sweep joins; other types give
    // 30.
    ICE_CO_CALL(&cBs02::waitProc, new IceCoArgswaitProc(cBsKit::gameType() == 0 ? 60.0f : 30.0f));
    (void)playMotionIndex(cBs02Names::kLaserShot2, true);
    ICE_CO_CALL(&cBs02::waitProc, new IceCoArgswaitProc(8.0f));
    ICE_CO_CALL(&cBs02::waitProc, new IceCoArgswaitProc(1.0f));
    // The sweeping aimed shells start in group B while the front shells keep firing.
    restartSide(&cBs02::hydrowaltzLaserVer2, kGroupSideB);
    ICE_CO_CALL(&cBs02::waitProc, new IceCoArgswaitProc(120.0f));
    // From here on, only the sweep fires during kLaserShot3.
    killTaskGroup(kGroupSideA);
    (void)playMotionIndex(cBs02Names::kLaserShot3, true);
    ICE_CO_CALL(&cBs02::waitProc, new IceCoArgswaitProc(60.0f));
    killTaskGroup(kGroupSideA);
    // Killing group B ends the sweep before the closing motion.
    killTaskGroup(kGroupSideB);
    (void)playMotionIndex(cBs02Names::kLaserShotEnd, true);
    ICE_CO_CALL(&cBs02::waitProc, new IceCoArgswaitProc(60.0f));
    // hydroInitTackle curves the boss out, and hydroTackle then dashes it across the screen.
    ICE_CO_CALL(&cBs02::hydroInitTackle, new IceCoArgs);
    ICE_CO_CALL(&cBs02::hydroTackle, new IceCoArgs);
    ICE_CO_CALL(&cBs02::waitProc, new IceCoArgswaitProc(30.0f));
    // Group B now holds the splash spawner that hydroTackle started, so killing it here ends the
    // splashes.
    killTaskGroup(kGroupSideB);
    ICE_CO_CALL(&cBs02::waitProc, new IceCoArgswaitProc(30.0f));
    ICE_CO_CALL(&cBs02::waltzDebris, new IceCoArgs);
    ICE_CO_CALL(&cBs02::waltzPress, new IceCoArgs);
    ICE_CO_CALL(&cBs02::moveBasePos, new IceCoArgs);
    (void)playMotionIndex(cBs02Names::kSpinStop, true);
    ICE_CO_CALL(&cBs02::seqEndWait, new IceCoArgs);
    (void)playMotionIndex(cBs02Names::kChangeMS, true);
    playActionSound(kSoundChangeA, kVoice1);
    playActionSound(kSoundChangeB, kVoice3);
    ICE_CO_CALL(&cBs02::seqEndWait, new IceCoArgs);
    (void)playMotionIndex(cBs02Names::kStay, true);
    // The boss returns to form 0 (hydroInitTackle, hydroTackle and waltzPress set form 1) and then
    // bobs in place before the rondo starts from phase 0.
    mForm = 0;
    ICE_CO_CALL(&cBs02::sinMove, new cBsMove::IceCoArgssinMove(kIdleBob, getPos().y, cBsMove::cBobPhase::kKeep));
    setSinPhase(0.0f);
    ICE_ENTER_STATE(&cBs02::rondo);
    ICE_CO_FINISH();
}

bool cBs02::hydrowaltzLaser00(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float timer = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The timer starts at a full period, so the first shell fires one period after launch, not at
    // once. Adding the period back rather than resetting keeps the leftover time, so the average
    // rate holds with uneven time steps. At most one shell fires per frame.
    lo->timer = kShellPeriod;
    for (;;)
    {
        lo->timer -= getTimeStep();
        if (lo->timer <= 0.0f)
        {
            playActionSound(kSoundShell, kVoice3);
            lo->timer += kShellPeriod;
            fireFrontShell();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs02::hydrowaltzLaserVer2(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float timer = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The aim point starts 32 to one side of the boss and moves by kSweepSpeed per frame unit,
    // with the sign set by the current direction. The shell angle is measured to that x at ceiling
    // height.
    mLaserAimX = getPos().x + 32.0f * (2.0f * getDirection() - 1.0f);
    // kSweep stays set until waltzPress clears it after landing.
    mActFlags.set(cBs02Flags::kSweep);
    lo->timer = kShellPeriod;
    for (;;)
    {
        lo->timer -= getTimeStep();
        mLaserAimX -= kSweepSpeed * getTimeStep() * (2.0f * getDirection() - 1.0f);
        if (lo->timer <= 0.0f)
        {
            playActionSound(kSoundShell, kVoice3);
            lo->timer += kShellPeriod;
            const IceVector3 at = getPos();
            fireAimedShell(std::atan2(mCeilingY - (at.y + 64.0f), mLaserAimX - at.x));
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs02::hydroInitTackle(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    (void)playMotionIndex(cBs02Names::kChangeMA, true);
    playActionSound(kSoundChangeA, kVoice1);
    playActionSound(kSoundChangeB, kVoice3);
    // mForm is set before the curve starts, so the whole exit curve plays in form 1.
    mForm = 1;
    ICE_CO_CALL(&cBs02::bezier3CurveC, tackleCurve());
    ICE_CO_FINISH();
}

bool cBs02::hydroTackle(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float timer = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    (void)playMotionIndex(cBs02Names::kDash, true);
    mForm = 1;
    restartSide(&cBs02::hydrowaltzSplash, kGroupSideB);
    {
        // Direction 1 dashes towards lower x, past the screen edge by kTackleOutside, which
        // matches the way fireFrontShell points shells for that direction.
        const float target = getDirection() == 1 ? screen().minX - kTackleOutside : screen().maxX + kTackleOutside;
        getMotion().startMove(IceObjMotion::kPosX, IceObjMotion::kMoveLinear, target - getPos().x, kTackleFrames);
    }
    lo->timer = kTackleFrames;
    for (;;)
    {
        lo->timer -= getTimeStep();
        // The strict test gives one extra frame when the timer lands exactly on zero, which lets
        // the linear move of kTackleFrames finish.
        if (lo->timer < 0.0f)
        {
            break;
        }
        ICE_CO_YIELD();
    }
    // The hit flag is cleared once the boss is off screen; waltzPress sets it again before the
    // press.
    clearHitFlags(kHitActive);
    ICE_CO_FINISH();
}

bool cBs02::hydrowaltzSplash(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float start = 0.0f;
        int32_t count = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // For direction 1 the marks start at maxX-8 and step towards lower x by kSplashSpacing. A
    // splash fires once the boss has passed its mark.
    lo->start = getDirection() == 1 ? screen().maxX - 8.0f : screen().minX + 8.0f;
    for (;;)
    {
        if (lo->count < kSplashCount)
        {
            const float sign = getDirection() == 1 ? -1.0f : 1.0f;
            const float mark = lo->start + sign * kSplashSpacing * static_cast<float>(lo->count);
            // The product is positive only when the boss is past the mark in the direction of
            // travel. At most one splash fires per frame, and after kSplashCount the loop idles
            // until the group is killed.
            if ((getPos().x - mark) * sign > 0.0f)
            {
                (void)cEshBs02::createSplash(IceVector3(mark, screen().minY + 32.0f, getPos().z), getPlacement(), 0.0f,
                                             cEshBs02::kSplash, getDirection());
                playActionSound(kSoundSplash, kVoice1);
                ++lo->count;
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs02::waltzDebris(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t round = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    shakeCameraVertical(5.0f, 30.0f);
    // Each of the three rounds waits 35 frames, drops debris effects, waits 15 and drops stones.
    // Together with the closing 60 frames this takes 210 frames. The player position is read again
    // at each drop.
    for (lo->round = 0; lo->round < 3; ++lo->round)
    {
        shakeCameraVertical(1.0f, 40.0f);
        ICE_CO_CALL(&cBs02::waitProc, new IceCoArgswaitProc(35.0f));
        dropDebris();
        ICE_CO_CALL(&cBs02::waitProc, new IceCoArgswaitProc(15.0f));
        dropStones();
        playActionSound(kSoundStones, kVoice1);
    }
    shakeCameraVertical(2.0f, 80.0f);
    ICE_CO_CALL(&cBs02::waitProc, new IceCoArgswaitProc(60.0f));
    ICE_CO_FINISH();
}

bool cBs02::waltzPress(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float sound = 0.0f;
        float ring = 0.0f;
        float time = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        bool found = false;
        const IceVector3 p = playerMiddle(found);
        // The boss starts kPressHeight above the screen top, straight over the player.
        setPos(IceVector3(p.x, screen().maxY + kPressHeight, getPos().z));
        // The ground found at the start of the fight may lie under a raised floor here: the press lands on
        // the highest ground under it inside the room, probed from just under the ceiling.
        bool ground = false;
        const float here = findGroundUnderBox(IceVector3(p.x, mCeilingY - 1.0f, getPos().z), kProbeBody, ground);
        // For example, with mGroundY at 100 and a probe hit at 140, the press stops at 140. With
        // no hit it falls back to mGroundY.
        mPressY = ground ? std::max(mGroundY, here) : mGroundY;
    }
    addHitFlags(kHitActive);
    (void)playMotionIndex(cBs02Names::kSpin, true);
    mForm = 1;
    // The per-frame speed is scaled by the time step read at this moment. The endless duration
    // leaves the fall running until stopMove.
    setMotionChannel(IceObjMotion::kPosY, -kPressSpeed * getTimeStep(), 0.0f, kBs02Endless);
    lo->sound = kSpinSoundPeriod;
    // A floor higher than the ground found at the start (under the player) ends the fall where the boss
    // stands on it.
    while (getPos().y >= mPressY)
    {
        lo->sound -= getTimeStep();
        if (lo->sound <= 0.0f)
        {
            lo->sound += kSpinSoundPeriod;
            playActionSound(kSoundSpin, kVoice4);
        }
        ICE_CO_YIELD();
    }
    getMotion().stopMove();
    playActionSound(kSoundPressLand, kVoice1);
    shakeCameraVertical(5.0f, 60.0f);
    // The frame's move is taken already: the position is put so that it ends on the ground.
    setPos(IceVector3(getPos().x, mPressY - getMotion().getDelta().y, getPos().z));
    mActFlags.clear(cBs02Flags::kSweep);
    hangPressIcicles();
    // Shockwaves, like the third stone and the extra icicles, appear only in game types other than
    // 0.
    if (cBsKit::gameType() != 0)
    {
        spawnShockwaves();
    }
    playActionSound(kSoundPressRing, kVoice1);
    // The ring sound already played once at landing, so the repeats start one kPressRingPeriod
    // later and stop after kPressRingFrames.
    lo->time = kPressRingFrames;
    lo->ring = kPressRingPeriod;
    while (lo->time > 0.0f)
    {
        lo->time -= getTimeStep();
        lo->ring -= getTimeStep();
        if (lo->ring <= 0.0f)
        {
            lo->ring += kPressRingPeriod;
            playActionSound(kSoundPressRing, kVoice1);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs02::moveBasePos(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float sound = 0.0f;
        float time = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        float target = 0.0f;
        // The boss goes home on the side it is already on relative to the camera and faces
        // accordingly. Both axes decelerate over kReturnFrames.
        if (cBsKit::cameraPos().x < getPos().x)
        {
            mSide = 1;
            setDirection(1);
            target = screen().maxX - kHomeInside;
        }
        else
        {
            mSide = 0;
            setDirection(0);
            target = screen().minX + 64.0f;
        }
        getMotion().startMove(IceObjMotion::kPosX, IceObjMotion::kMoveDecelerate, target - getPos().x, kReturnFrames);
        getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveDecelerate,
                              (screen().minY + kHomeHeight) - getPos().y, kReturnFrames);
    }
    lo->sound = kSpinSoundPeriod;
    lo->time = kReturnFrames;
    playActionSound(kSoundSpin, kVoice4);
    for (;;)
    {
        lo->sound -= getTimeStep();
        lo->time -= getTimeStep();
        if (lo->sound <= 0.0f)
        {
            lo->sound += kSpinSoundPeriod;
            playActionSound(kSoundSpin, kVoice4);
        }
        if (lo->time <= 0.0f)
        {
            // The loop breaks without yielding, and stopMove then ends any motion left over from
            // the timed moves.
            break;
        }
        ICE_CO_YIELD();
    }
    getMotion().stopMove();
    ICE_CO_FINISH();
}

// ---- The rondo ----

bool cBs02::rondo(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float sound = 0.0f;
        float charge = 0.0f;
        float duration = 0.0f;
        float sign = 1.0f;
        int32_t pass = 0;
        int32_t curve = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The first centre is offset (-32, 32). upDateRondoCenter yields before its first write, so
    // this value holds for one frame before the (0, 32) offset takes over.
    mRondoCenter = getPos() + IceVector3(-32.0f, 32.0f, 0.0f);
    mForm = 0;
    restartSide(&cBs02::upDateRondoCenter, kGroupSideA);
    mActFlags.clear(cBs02Flags::kRondoMoving | cBs02Flags::kRondoCharging);
    (void)playMotionIndex(cBs02Names::kRondoStart, true);
    // mRondoFinishShot stays 0 until the finishing shot at the end of this state.
    mRondoFinishShot = 0;
    ICE_CO_YIELD();

    lo->sound = kRondoSoundPeriod;
    // The sound timer carries across both passes. Because the loop does not yield on the frame the
    // charge runs out, the ring spawns in that same frame.
    lo->charge = cBsKit::gameType() == 0 ? 60.0f : 30.0f;
    playActionSound(kSoundRondoCharge, kVoice3);
    // The charge, the ring, then the same countdown once more.
    for (lo->pass = 0; lo->pass < 2; ++lo->pass)
    {
        while (lo->charge > 0.0f)
        {
            lo->sound -= getTimeStep();
            lo->charge -= getTimeStep();
            if (lo->sound <= 0.0f)
            {
                lo->sound += kRondoSoundPeriod;
                playActionSound(kSoundRondoCharge, kVoice3);
            }
            if (lo->charge > 0.0f)
            {
                ICE_CO_YIELD();
            }
        }
        if (lo->pass == 0)
        {
            spawnRondoRing();
            // The second pass counts down 60 frames whatever the game type, with the charge sound
            // still repeating.
            lo->charge = 60.0f;
            ICE_CO_YIELD();
        }
    }
    mActFlags.set(cBs02Flags::kRondoMoving);
    (void)playMotionIndex(cBs02Names::kStay, true);
    // Group A is restarted with the centre updater and rondoFlip, both of which run until the
    // curves end.
    killTaskGroup(kGroupSideA);
    launchCoroutine(&cBs02::upDateRondoCenter, new IceCoArgs, kGroupSideA);
    launchCoroutine(&cBs02::rondoFlip, new IceCoArgs, kGroupSideA);

    // Three curves of 300 frames (game type 0) or 200 frames make 900 or 600 frames of movement.
    lo->duration = cBsKit::gameType() == 0 ? 300.0f : 200.0f;
    // The sign is read once, so all three curves keep the same sides even while rondoFlip turns
    // the boss.
    lo->sign = getSideSign();
    for (lo->curve = 0; lo->curve < 3; ++lo->curve)
    {
        ICE_CO_CALL(&cBs02::bezier3CurveC, rondoCurve(lo->curve, lo->sign, lo->duration));
    }
    killTaskGroup(kGroupSideA);
    faceCameraCentre();
    (void)playMotionIndex(cBs02Names::kRondoFinishCharge, true);
    mActFlags.set(cBs02Flags::kRondoCharging);
    ICE_CO_CALL(&cBs02::waitProc, new IceCoArgswaitProc(110.0f));
    (void)playMotionIndex(cBs02Names::kRondoFinishShot, true);
    mRondoFinishShot = 1;
    setSinPhase(0.0f);
    // The position after the curves becomes the height the finishing bob centres on.
    mHomePos = getPos();
    ICE_CO_CALL(&cBs02::sinMove, new cBsMove::IceCoArgssinMove(cBsKit::gameType() == 0 ? 60.0f : 30.0f, mHomePos.y,
                                                                cBsMove::cBobPhase::kKeep));
    ICE_ENTER_STATE(&cBs02::wait);
    ICE_CO_FINISH();
}

bool cBs02::upDateRondoCenter(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        ICE_CO_YIELD();
        mRondoCenter = getPos() + IceVector3(0.0f, 32.0f, 0.0f);
    }
    ICE_CO_FINISH();
}

bool cBs02::rondoFlip(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            bool found = false;
            const IceVector3 p = playerMiddle(found);
            // A player at higher x gives direction 0, and one at lower x gives direction 1. If the
            // x values are equal or there is no player, the direction is left as it is.
            if (found && p.x > getPos().x)
            {
                setDirection(0);
            }
            else if (found && p.x < getPos().x)
            {
                setDirection(1);
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}
