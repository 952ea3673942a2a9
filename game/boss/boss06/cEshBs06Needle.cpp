/*
 * Boss 6's needle attack. A core ball falls from the boss; once it lands it lays a row of ground
 * needles outward on each side, one per side every spawn period. Each new needle checks for room
 * ahead and reports back to the core, which either asks for the next needle on that side or closes
 * that side. Once both sides are closed the core waits, ready, for the boss's relaunch to fall
 * again. Needles last a fixed life, or end early once the core is gone or asks to end; the core
 * ends when the boss is gone or killed.
 */
#include "game/boss/boss06/cEshBs06Needle.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "game/boss/boss06/cBs06ShotNames.h"
#include "game/framework/sApplication.h"

#include <cmath>

namespace
{
constexpr cActWork::ViewRect kNeedleViewRect = {0, 0, 32, 32};
/// The sounds' voices: a needle's two, the ball's none.
constexpr uint32_t kNeedleVoiceA = 0x8001;
constexpr uint32_t kNeedleVoiceB = 0x8003;

uint32_t motion(int32_t index)
{
    return cBs06ShotNames::kShotMotions[static_cast<size_t>(index)];
}

} // namespace

cEshBs06NeedleCore* cEshBs06NeedleCore::create(iBs06Owner* owner)
{
    return cBsShotFrame::create<cEshBs06NeedleCore>(owner);
}

cEshBs06NeedleCore::cEshBs06NeedleCore(iBs06Owner* owner)
    : cBsShotFrame(0, iBs06Owner::placementOf(owner), 0, owner, iBs06Owner::kSpriteFile, kDrawLayer)
{
    setTypeIndex(kTypeIndex);
    setParamId(kHitParamId);
    setMoveBody(kBallBody);
    setCenterOffset(IceVector3());
    setViewRect(&kNeedleViewRect);
    setDirection(0);
    addHitFlags(kHitActive);
    setHitEffectKind(kEffectBlood);
    // Starts at the boss's position, or at the origin without a boss.
    setPos(owner != nullptr ? owner->getOwnerPos(IceVector3()) : IceVector3());
    setMoveOnMap(true);
    (void)playCreatorMotion(motion(cBs06ShotNames::kNeedleBall));
}

void cEshBs06NeedleCore::relaunch(iBs06Owner* boss)
{
    setPos(boss != nullptr ? boss->getOwnerPos(getPos()) : getPos());
    // The request only counts once the core is in ready: entering ready overwrites all flags, so a
    // request raised before then is lost.
    mFlags = static_cast<uint8_t>(mFlags | kDropRequest);
}

void cEshBs06NeedleCore::reportRow(int32_t side, bool room)
{
    // Side 0 is the right; any other value counts as the left.
    const int32_t s = side != 0 ? 1 : 0;
    // For the left side the right bit is shifted up one place to give that side's bit. Room ahead
    // asks for one more needle on that side; no room closes the side.
    const uint8_t bit = room ? static_cast<uint8_t>(kRightDue << s) : static_cast<uint8_t>(kRightDone << s);
    mFlags = static_cast<uint8_t>(mFlags | bit);
}

void cEshBs06NeedleCore::setHitSwitch(bool on)
{
    // The ball deals damage only while it falls.
    getHitParams().attackActive = on ? 1 : 0;
}

void cEshBs06NeedleCore::spawnNeedle(int32_t side)
{
    cEshBs06Needle::Desc desc;
    desc.owner = owner();
    desc.core = this;
    desc.spawnParam = getPlacement();
    // The needle is placed at that side's cursor, which stay has already moved one spacing
    // outward.
    desc.position = side == 0 ? mRightCursor : mLeftCursor;
    desc.side = side;
    (void)cEshBs06Needle::create(desc);
}

bool cEshBs06NeedleCore::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    launchCoroutine(&cEshBs06NeedleCore::chkDie, new IceCoArgs, kGroupWatchdog);
    startState(&cEshBs06NeedleCore::fall);
    ICE_CO_FINISH();
}

bool cEshBs06NeedleCore::fall(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    addHitFlags(kHitActive);
    setHitSwitch(true);
    startFallMotion();
    for (;;)
    {
        {
            uint32_t attribute = 0;
            // Landing is checked with the ball's own body width, samples and ignore mask.
            if (isOnGround(kBallBody.width, kBallBody.horizontalSamples, kBallBody.ignoreMask, attribute))
            {
                spawnDeadEffect(kEffectBlood, getCenterPos());
                clearHitFlags(kHitActive);
                // It rests where it landed: a fall left running would drive it through a thin floor.
                getMotion().stopChannel(IceObjMotion::kPosY);
                // Both cursors start at the landing spot and both sides are due, so the first row
                // step lays one needle each way.
                mLeftCursor = getPos();
                mRightCursor = getPos();
                setHitSwitch(false);
                mFlags = static_cast<uint8_t>(mFlags | kRightDue | kLeftDue);
                startState(&cEshBs06NeedleCore::stay);
                ICE_CO_END();
            }
            // Fallen through the room without landing: the ball ends, which the boss reads as ready.
            const sApplication* app = sApplication::instance();
            if (app != nullptr && getPos().y < app->getScreenMinY() - kLostDepth)
            {
                getMotion().stopMove();
                endSelf();
                ICE_CO_END();
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshBs06NeedleCore::stay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // Both sides closed: the row is complete and the core waits for a relaunch.
        if ((mFlags & (kRightDone | kLeftDone)) == (kRightDone | kLeftDone))
        {
            startState(&cEshBs06NeedleCore::ready);
            ICE_CO_END();
        }
        mSpawnTimer -= getTimeStep();
        // After a relaunch the timer is 0, so the first needles come in the first frame of stay.
        if (mSpawnTimer <= 0.0f)
        {
            mSpawnTimer = kSpawnPeriod;
            // A side is stepped only while due; its due bit stays clear until the needle just laid
            // reports room. If the core landed at x 300, the first needles stand at 300 plus and
            // minus the spacing, never on the landing spot.
            if ((mFlags & kRightDue) != 0 && (mFlags & kRightDone) == 0)
            {
                mRightCursor.x += kNeedleSpacing;
                spawnNeedle(0);
                mFlags = static_cast<uint8_t>(mFlags & ~kRightDue);
            }
            if ((mFlags & kLeftDue) != 0 && (mFlags & kLeftDone) == 0)
            {
                mLeftCursor.x -= kNeedleSpacing;
                spawnNeedle(1);
                mFlags = static_cast<uint8_t>(mFlags & ~kLeftDue);
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshBs06NeedleCore::ready(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // This wipes the due and closed bits of the last row, so the next landing starts both sides
    // afresh.
    mFlags = kReady;
    while ((mFlags & kDropRequest) == 0)
    {
        ICE_CO_YIELD();
    }
    mFlags = static_cast<uint8_t>(mFlags & ~(kDropRequest | kReady));
    // Zeroing the timer makes the next landing lay needles at once.
    mSpawnTimer = 0.0f;
    startState(&cEshBs06NeedleCore::fall);
    ICE_CO_END();
    ICE_CO_FINISH();
}

bool cEshBs06NeedleCore::chkDie(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            iBs06Owner* boss = owner();
            // Unlike the drops, the core also ends when the boss is gone.
            if (boss == nullptr || boss->getStatusB().has(cBs06Status::kKilled))
            {
                // A ball still falling bursts in blood and stops hitting; a landed one just ends.
                if (isFalling())
                {
                    spawnDeadEffect(kEffectBlood, getCenterPos());
                    clearHitFlags(kHitActive);
                    setHitSwitch(false);
                }
                getMotion().stopMove();
                endSelf();
                ICE_CO_END();
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

cEshBs06Needle* cEshBs06Needle::create(const Desc& desc)
{
    return cBsShotFrame::create<cEshBs06Needle>(desc);
}

// Any nonzero side is the left; the side also sets the facing, flipped on a turn.
cEshBs06Needle::cEshBs06Needle(const Desc& desc)
    : cBsShotFrame(0, desc.spawnParam, 0, desc.owner, iBs06Owner::kSpriteFile, kDrawLayer), mCore(desc.core),
      mSide(desc.side != 0 ? 1 : 0)
{
    setTypeIndex(cEshBs06NeedleCore::kTypeIndex);
    setParamId(kHitParamId);
    setMoveBody(cEshBs06NeedleCore::kNeedleBody);
    setCenterOffset(IceVector3());
    setViewRect(&kNeedleViewRect);
    setFlipOnTurn(true);
    setDirection(mSide);
    addHitFlags(kHitActive);
    setPos(desc.position);
    (void)playCreatorMotion(motion(cBs06ShotNames::kNeedleGround));
    IceSSoundEng::IcePlayer::SPtr dropped;
    playSound(dropped, kSoundA, kNeedleVoiceA, 0.0f, static_cast<int32_t>(kGroupAction));
    playSound(dropped, kSoundB, kNeedleVoiceB, 0.0f, static_cast<int32_t>(kGroupAction));
}

bool cEshBs06Needle::hasRoomAhead()
{
    const MoveBody& body = cEshBs06NeedleCore::kNeedleBody;
    const IceVector3 at = getPos();
    bool found = false;
    // Without ground under the needle, its own height stands in for the ground.
    float ground = findGroundUnderBox(at, body, found);
    if (!found)
    {
        ground = at.y;
    }
    // The wall on the side the needle faces is looked for kProbeRaise above the ground; there is
    // room when that wall is at least kRoom away.
    const IceVector3 probe(at.x, ground + kProbeRaise, at.z);
    const float wall = mSide != 0 ? findWallLeftOfBox(probe, body) : findWallRightOfBox(probe, body);
    return std::fabs(wall - at.x) >= kRoom;
}

bool cEshBs06Needle::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    startState(&cEshBs06Needle::stay);
    ICE_CO_FINISH();
}

bool cEshBs06Needle::stay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        // Room is checked and reported once, in the needle's first frame, and only to a core that
        // still lives and has not asked to end.
        const bool room = hasRoomAhead();
        if (cEshBs06NeedleCore* core = mCore.get(); core != nullptr && !core->isEndRequested())
        {
            core->reportRow(mSide, room);
        }
    }
    mLife = kLife;
    for (;;)
    {
        mLife -= getTimeStep();
        // A needle ends at the end of its life, or at once when its core is gone or asks to end.
        if (mLife <= 0.0f || mCore.get() == nullptr || mCore.get()->isEndRequested())
        {
            startState(&cEshBs06Needle::die);
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshBs06Needle::die(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    (void)playCreatorMotion(motion(cBs06ShotNames::kNeedleGroundEnd));
    while (!isCreatorMotionDone())
    {
        ICE_CO_YIELD();
    }
    getMotion().stopMove();
    endSelf();
    ICE_CO_FINISH();
}
