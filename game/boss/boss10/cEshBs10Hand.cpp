/*
 * Builds forty stone hands as sprite sequences of a single shot and drives them through rising,
 * holding and sinking. The constructor uses the shot's own sequence as stone 0, makes 39 more with
 * makeSprite, hides them all, and places each one by stoneOffset with random mirror signs. main
 * starts shell in the action group and then sits in holdUntilRemoved, which ends the shot once
 * kRemove is raised. shell raises kRemove itself after the last pair sinks, while the end request
 * or the boss's end raise it through holdUntilRemoved. The rumble timer is shared by the rising
 * and holding phases.
 */
#include "game/boss/boss10/cEshBs10Hand.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceMatrix.h"
#include "game/framework/sApplication.h"

namespace
{
/// One draw of the application's generator: +1 for an even value, −1 for an odd one.
float randomSign()
{
    sApplication* app = sApplication::instance();
    // Without an application the draw counts as 0, which gives +1.
    const uint32_t r = app != nullptr ? app->random(0) : 0u;
    return (r & 1u) == 0 ? 1.0f : -1.0f;
}

bool isWallStone(size_t i)
{
    return i >= cEshBs10Hand::kFirstWallStone;
}
} // namespace

IceVector3 cEshBs10Hand::stoneOffset(size_t i)
{
    if (!isWallStone(i))
    {
        // Floor pairs step outward: i=0 gives +16 and i=1 gives −16 (16 × (0/2+1)), while i=20
        // gives +176 and i=21 gives −176 (16 × 11).
        const float step = kStoneStep * static_cast<float>(i / 2 + 1);
        return {i % 2 == 0 ? step : -step, 0.0f, 0.0f};
    }
    // Wall pairs step upward: i=22 gives (+184, 40) and i=23 gives (−184, 40), while i=39 gives
    // (39−22)/2 = 8, so (−184, 40+128 = 168).
    const float y = kWallFirstY + kStoneStep * static_cast<float>((i - kFirstWallStone) / 2);
    return {i % 2 == 0 ? kWallX : -kWallX, y, 0.0f};
}

cEshBs10Hand* cEshBs10Hand::create(cBs10* boss, const IceVector3& position)
{
    return cBsShotFrame::create<cEshBs10Hand>(boss, position);
}

cEshBs10Hand::cEshBs10Hand(cBs10* boss, const IceVector3& position) : cEshBs10Shot(boss, kHitParamId, true)
{
    setPos(position);
    // Stone 0 is the shot's own sequence; it takes the same motion, hiding and placement as the
    // others.
    mStones[0] = getSeq();
    for (size_t i = 1; i < kStoneCount; ++i)
    {
        mStones[i] = makeSprite();
    }
    for (size_t i = 0; i < kStoneCount; ++i)
    {
        IceObjSeq* stone = mStones[i];
        playBossMotionOn(stone, cBs10Names::kStone2);
        stone->setVisible(false);
        // Floor hands turn at random; a wall hand faces into the room and turns upside down at random.
        float sx = 1.0f;
        float sy = 1.0f;
        if (!isWallStone(i))
        {
            sx = randomSign();
        }
        else
        {
            // Even wall stones stand at +184 and are mirrored with sx −1; odd ones at −184 keep
            // +1.
            sx = i % 2 == 0 ? -1.0f : 1.0f;
            sy = randomSign();
        }
        IceMatrix& m = stone->getLocalMatrix();
        m.setScaling(IceVector3(sx, sy, 1.0f));
        m.translate(stoneOffset(i));
    }
}

void cEshBs10Hand::disarm()
{
    // Both attack and body are switched off, so the hands neither deal hits nor take them.
    getHitParams().attackActive = 0;
    getHitParams().bodyActive = 0;
}

void cEshBs10Hand::showStones(size_t from, size_t to)
{
    // The loop is also bounded by kStoneCount, so a range past 40 stops at stone 39.
    for (size_t i = from; i < to && i < kStoneCount; ++i)
    {
        mStones[i]->setVisible(true);
        playBossMotionOn(mStones[i], isWallStone(i) ? cBs10Names::kHandShellWall : cBs10Names::kHandShellGround);
    }
}

void cEshBs10Hand::rumble()
{
    // The timer counts down by the frame step. shell sets it to 0, so the first call sounds at
    // once and later ones every 15 frames.
    mRumbleTimer -= getTimeStep();
    if (mRumbleTimer <= 0.0f)
    {
        mRumbleTimer = kRumbleInterval;
        playShotSound(kSoundRumble, kVoice);
    }
}

bool cEshBs10Hand::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cEshBs10Hand::shell, new IceCoArgs, kGroupAction);
    // The shell coroutine and this call run side by side. Whichever path raises kRemove,
    // holdUntilRemoved ends the shot in that frame.
    ICE_CO_CALL(&cEshBs10Hand::holdUntilRemoved, new IceCoArgsholdUntilRemoved(kEndRequest, kRemove));
    ICE_CO_FINISH();
}

bool cEshBs10Hand::shell(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        size_t shown = 0;
        size_t target = 0;
        float pairTimer = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mRumbleTimer = 0.0f;
    // Rising: the first pair at once, then a pair every 4 frames; a retract signal waits for the last pair.
    while (lo->target < kStoneCount)
    {
        // pairTimer starts at 0, so pair 0-1 shows in the first frame. With a time step of 1, pair
        // k shows at frame 1+4k, and the last pair, 38-39, at frame 77.
        lo->pairTimer -= getTimeStep();
        if (lo->pairTimer <= 0.0f)
        {
            lo->target += 2;
            lo->pairTimer = kPairInterval;
            showStones(lo->shown, lo->target);
            lo->shown = lo->target;
        }
        rumble();
        ICE_CO_YIELD();
    }
    while ((getFlags() & kRetract) == 0)
    {
        rumble();
        ICE_CO_YIELD();
    }
    // Sinking, in the order they rose.
    lo->shown = 0;
    lo->target = 0;
    for (;;)
    {
        if (lo->target >= kStoneCount)
        {
            raise(kRemove);
            ICE_CO_END();
        }
        lo->target += 2;
        for (size_t i = lo->shown; i < lo->target; ++i)
        {
            // The sink sound plays once for each stone, so twice for each pair.
            playShotSound(kSoundSink, kVoice);
            playBossMotionOn(mStones[i],
                             isWallStone(i) ? cBs10Names::kHandShellWallEnd : cBs10Names::kHandShellGroundEnd);
        }
        lo->shown = lo->target;
        // After the 20th pair has sunk and this wait has passed, the next pass sees target 40 and
        // raises kRemove.
        ICE_CO_CALL(&cEshBs10Hand::waitProc, new IceCoArgswaitProc(kPairInterval));
    }
    ICE_CO_FINISH();
}
