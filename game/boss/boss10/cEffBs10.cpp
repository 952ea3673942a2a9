/*
 * Sprite effects that belong to boss 10, each made through its create function, placed relative to
 * its owner and started on one of the boss's motions. Each main runs as a coroutine once a frame
 * until it calls endSelf. The sword's main moves itself and watches its own height against the
 * boss. The mantle and skull each start a second coroutine, move, in the post-process group. The
 * mantle's main only times the drift and the end motion. The skull's main and its move share the
 * mState bits, which requestSkullEnd also sets.
 */
#include "game/boss/boss10/cEffBs10.h"

#include "engine/core/IceCoroutine.h"
#include "engine/world/IcePlayer.h"
#include "game/enemy/cEmKit.h"

#include <limits>

namespace
{
constexpr float kEffBs10Endless = std::numeric_limits<float>::max();
constexpr uint32_t kNoFlags = 0;
constexpr uint32_t kNoSpawnParam = 0;

// With no owner the offset is used as an absolute position, so an effect made without a boss still
// has a place.
IceVector3 ownerPos(cBs10* owner, const IceVector3& offset)
{
    return owner != nullptr ? owner->getPos() + offset : offset;
}

uint32_t ownerMotion(const cBs10* owner, int32_t index)
{
    // Without an owner the hash is read from cBs10Names::kMotions at the same index, so the effect
    // still gets a motion to play.
    return owner != nullptr ? owner->getMotionHash(index) : cBs10Names::kMotions[static_cast<size_t>(index)];
}
} // namespace

// ---- cEffBs10AppSword ----

cEffBs10AppSword* cEffBs10AppSword::create(cBs10* owner, float startTime)
{
    return cEffOneShot::create<cEffBs10AppSword>(owner, startTime);
}

cEffBs10AppSword::cEffBs10AppSword(cBs10* owner, float startTime)
    : cEffOneShot(kNoFlags, owner, kNoSpawnParam, cBs10::kSpriteFile, kDrawLayer)
{
    setPos(ownerPos(owner, kOffset));
    // playMotion can yield no player, and then the start time is not applied. startTime lets the
    // sword join the throw part way through.
    if (IceObjSeq::IcePlayer* player = playMotion(ownerMotion(owner, cBs10Names::kDemoStartBlade)))
    {
        player->setTime(startTime);
    }
}

bool cEffBs10AppSword::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The channel never runs out, so only the loop below ends the throw.
    setMotionChannel(IceObjMotion::kPosY, kRiseSpeed, kGravity, kEffBs10Endless);
    // Starting at zero makes the first pass play the whoosh at once.
    mSoundTimer = 0.0f;
    while (mState == 0)
    {
        {
            // The inner block keeps the boss pointer from living across the yield; it is fetched
            // fresh each frame.
            cBs10* boss = lockOwner();
            if (boss == nullptr)
            {
                // This also makes isCaught report true, even though nothing caught the sword.
                mState = 1;
                break;
            }
            // The work's own post-process advances the throw; its move is applied here.
            const IceVector3 delta = getMotion().getDelta();
            setPosition(getPos() + delta);
            // The sword starts at the boss's y + 48, already under y + 112, so without the falling
            // test it would count as caught on its first frame.
            if (delta.y < 0.0f && getPos().y < boss->getPos().y + kCatchHeight)
            {
                mState = 1;
            }
            // With a step of 1 the timer runs 16, 15, … 0, so a whoosh plays on frames 0, 16, 32
            // and so on.
            mSoundTimer -= getTimeStep();
            if (mSoundTimer <= 0.0f)
            {
                mSoundTimer = kSoundPeriod;
                IceSSoundEng::IcePlayer::SPtr dropped;
                playSound(dropped, kSound, kVoice, 0.0f, static_cast<int32_t>(kGroupAction));
            }
        }
        ICE_CO_YIELD();
    }
    endSelf();
    ICE_CO_FINISH();
}

// ---- cEffBs10AppMantle ----

cEffBs10AppMantle* cEffBs10AppMantle::create(cBs10* owner)
{
    return cEffOneShot::create<cEffBs10AppMantle>(owner);
}

cEffBs10AppMantle::cEffBs10AppMantle(cBs10* owner)
    : cEffOneShot(kNoFlags, owner, kNoSpawnParam, cBs10::kSpriteFile, kDrawLayer)
{
    setPos(ownerPos(owner, kOffset));
    // With an owner the mantle takes the boss's X scale. move reads that scale back as its X
    // speed, so a scale of -1 drifts it 1 px a frame the other way.
    if (owner != nullptr)
    {
        getMotion().setValue(IceObjMotion::kScaleX, owner->getMotion().getValue(IceObjMotion::kScaleX));
    }
    (void)playMotion(ownerMotion(owner, cBs10Names::kDemoStartManto));
}

bool cEffBs10AppMantle::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // move loops without end, so the endSelf below is the only way the mantle stops.
    launchCoroutine(&cEffBs10AppMantle::move, new IceCoArgs, kGroupPostProc);
    ICE_CO_CALL(&cEffBs10AppMantle::waitProc, new IceCoArgswaitProc(kDriftFrames));
    // If the boss is gone after the drift, the end motion is skipped, but the 30-frame wait and
    // the end still happen.
    if (cBs10* boss = lockOwner())
    {
        (void)playMotion(boss->getMotionHash(cBs10Names::kDemoStartMantoEnd));
    }
    ICE_CO_CALL(&cEffBs10AppMantle::waitProc, new IceCoArgswaitProc(kEndFrames));
    endSelf();
    ICE_CO_FINISH();
}

bool cEffBs10AppMantle::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setMotionChannel(IceObjMotion::kPosX, getMotion().getValue(IceObjMotion::kScaleX), 0.0f, kEffBs10Endless);
    setMotionChannel(IceObjMotion::kPosY, kRiseSpeed, kGravity, kEffBs10Endless);
    for (;;)
    {
        cEmKit::stepByMotion(*this);
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// ---- cEffBs10Skull ----

cEffBs10Skull* cEffBs10Skull::create(cBs10* owner, const IceVector3& position)
{
    return cEffOneShot::create<cEffBs10Skull>(owner, position);
}

cEffBs10Skull::cEffBs10Skull(cBs10* owner, const IceVector3& position)
    : cEffOneShot(kNoFlags, owner, kNoSpawnParam, cBs10::kSpriteFile, kDrawLayer)
{
    setPos(position);
    (void)playMotion(ownerMotion(owner, cBs10Names::kDemoStartManto));
    // It stays hidden until move shows it with the skull's own motions.
    setSpriteVisible(false);
}

bool cEffBs10Skull::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // main only watches kDone. move sets it when its motions finish, and main sets it itself once
    // the owner is gone.
    launchCoroutine(&cEffBs10Skull::move, new IceCoArgs, kGroupPostProc);
    for (;;)
    {
        if (lockOwner() == nullptr)
        {
            // The bit is set rather than breaking at once, so getState also reports the skull as
            // done.
            mState = static_cast<uint8_t>(mState | kDone);
        }
        if ((mState & kDone) != 0)
        {
            break;
        }
        ICE_CO_YIELD();
    }
    endSelf();
    ICE_CO_FINISH();
}

bool cEffBs10Skull::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // With no owner when move starts, it goes straight to kDone and the skull ends without ever
    // showing.
    if (lockOwner() != nullptr)
    {
        setSpriteVisible(true);
        (void)playMotion(lockOwner()->getMotionHash(cBs10Names::kSkullStart));
        while (!isMotionDone())
        {
            ICE_CO_YIELD();
        }
        // The owner is checked again after each wait because it can vanish between frames. If it
        // is gone, the last motion stays and main ends the skull.
        if (lockOwner() != nullptr)
        {
            (void)playMotion(lockOwner()->getMotionHash(cBs10Names::kSkull));
        }
        // A request made earlier is kept in mState, so this wait then passes on its first check.
        while ((mState & kEndRequest) == 0)
        {
            ICE_CO_YIELD();
        }
        if (lockOwner() != nullptr)
        {
            (void)playMotion(lockOwner()->getMotionHash(cBs10Names::kSkullEnd));
            while (!isMotionDone())
            {
                ICE_CO_YIELD();
            }
        }
    }
    // kDone is set on every path, and main ends the skull on its next check.
    mState = static_cast<uint8_t>(mState | kDone);
    ICE_CO_FINISH();
}
