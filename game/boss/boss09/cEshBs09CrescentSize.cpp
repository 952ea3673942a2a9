/*
 * Boss 9's crescent scythe plays its appear motion, switches to the slow spin, and then hands
 * control to one mode routine in the action group. Mode A polls boss bits 4 and 5 every frame and
 * lunges or is flung at the player. Mode B waits for its start bit, then either flies a Bézier arc
 * and is flung on its release bit, or sweeps sideways and then falls for good. moveTowardPlayer
 * turns a target into x and y motion moves. switchSpin keeps the spin's phase when it changes
 * motion. Any hit it lands or takes marks it spent, and onKilled may drop a pickup.
 */
#include "game/boss/boss09/cEshBs09CrescentSize.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "engine/world/IcePlayer.h"
#include "game/framework/TitleUtil.h"
#include "game/framework/sApplication.h"
#include "game/player/cPlBase.h"

#include <cmath>
#include <cstdio>

namespace
{
/// Below this length the player stands on the scythe: it has no direction to him.
constexpr float kTinyLength = 1.1920929e-7f;
constexpr cActWork::ViewRect kScytheViewRect = {0, 0, 32, 32};
/// The motions of each mode's set: appear, slow spin, fast spin.
constexpr int32_t kModeMotions[2][3] = {{0, 1, 2}, {3, 4, 5}};
// These are column indexes into kModeMotions: the appear, slow and fast motions of one set.
constexpr int32_t kUseAppear = 0;
constexpr int32_t kUseSlow = 1;
constexpr int32_t kUseFast = 2;

// The bit must fall in 0..15, inside the boss's 16-bit flag word.
bool isWordBit(int32_t bit)
{
    return bit >= 0 && bit < 16;
}
} // namespace

cEshBs09CrescentSize* cEshBs09CrescentSize::create(cBs09* boss, const Record& record)
{
    return cBsShotFrame::create<cEshBs09CrescentSize>(boss, record);
}

cEshBs09CrescentSize::cEshBs09CrescentSize(cBs09* boss, const Record& record)
    : cBsShotFrame(0, boss != nullptr ? boss->getPlacement() : 0u, 0, boss, cBs09::kShotSpriteFile, kDrawLayer),
      mRecord(record), mLunge(record.a.lungeDistance)
{
    setTypeIndex(kTypeIndex);
    setParamId(kHitParamId);
    setDirection(0);
    setFlipOnTurn(true);
    (void)playCreatorMotion(motion(kUseAppear));
    setPos(record.position);
    setViewRect(&kScytheViewRect);
    startChkDieScreenOut();
    setViewMargins(kViewMarginX, kViewMarginY);
    // Only mode B is checked, because mode A reads the fixed bits 4 and 5.
    if (record.mode == kModeB && (!isWordBit(record.b.startBit) || !isWordBit(record.b.releaseBit)))
    {
        // A bit past the 16-bit word would be read from beyond it.
        std::fprintf(stderr,
                     "game: cEshBs09CrescentSize: start bit %d or release bit %d is outside the boss's 16-bit flag "
                     "word; the scythe waits until it is cleared.\n",
                     static_cast<int>(record.b.startBit), static_cast<int>(record.b.releaseBit));
        // With this flag false, mainB never leaves its first wait loop.
        mValidBits = false;
    }
}

uint32_t cEshBs09CrescentSize::motion(int32_t use) const
{
    // Mode B uses the second set and any other mode the first. Example: the mode-B slow spin is
    // entry 4 of the effect list.
    return cBs09Names::kEffects[static_cast<size_t>(kModeMotions[mRecord.mode == kModeB ? 1 : 0][use])];
}

bool cEshBs09CrescentSize::bossBit(int32_t bit)
{
    const cBs09* boss = owner();
    return boss != nullptr && boss->hasFlagBit(bit);
}

void cEshBs09CrescentSize::moveTowardPlayer(float maxLength, float time, int32_t kind)
{
    // This default direction is used when no player is found.
    IceVector3 v(0.0f, 1.0f, 0.0f);
    if (auto* player = dynamic_cast<cPlBase*>(getPlayer()))
    {
        v = player->getBodyCenter() - getPos();
    }
    float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length < kTinyLength)
    {
        v = IceVector3(0.0f, 1.0f, 0.0f);
        length = 1.0f;
    }
    // A fling is always rescaled to maxLength, while a brake is only shortened. Example: with
    // maxLength 120, a player 300 away scales the vector by 0.4 for either kind. A player 60 away
    // is kept as is for a brake but doubled for a fling.
    if (length > maxLength || kind == kMoveFling)
    {
        v = v * (maxLength / length);
    }
    // The kind is passed straight through as the motion's move kind, and the vector is the
    // displacement over `time`.
    getMotion().startMove(IceObjMotion::kPosX, kind, v.x, time);
    getMotion().startMove(IceObjMotion::kPosY, kind, v.y, time);
}

void cEshBs09CrescentSize::switchSpin(int32_t use, float phaseScale)
{
    IceObjSeq* seq = getSeq();
    const uint32_t target = motion(use);
    // If the target spin is already playing, nothing is restarted, so the spin continues without a
    // jump.
    if (seq == nullptr || seq->getCurrentHash() == target)
    {
        return;
    }
    const IceObjSeq::IcePlayer* before = seq->getPlayer();
    const float length = before != nullptr ? before->getLength() : 0.0f;
    // A motion of no length has no phase to carry.
    const float phase = length > 0.0f ? std::fmod(before->getPlayTime(), length) : 0.0f;
    if (IceObjSeq::IcePlayer* after = playCreatorMotion(target))
    {
        // If the new motion cannot be played, there is no player to seek, and the scythe simply
        // runs on.
        after->setTime(phaseScale * phase);
    }
}

void cEshBs09CrescentSize::switchToSlowSpin()
{
    switchSpin(kUseSlow, 2.0f);
}

void cEshBs09CrescentSize::switchToFastSpin()
{
    switchSpin(kUseFast, 0.5f);
}

bool cEshBs09CrescentSize::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The mode routine starts only after the appear motion has finished.
    while (!isCreatorMotionDone())
    {
        ICE_CO_YIELD();
    }
    (void)playCreatorMotion(motion(kUseSlow));
    // Both groups are cleared first, so the new mode routine runs alone in the action group.
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    if (mRecord.mode == kModeB)
    {
        launchCoroutine(&cEshBs09CrescentSize::mainB, new IceCoArgs, kGroupAction);
    }
    else
    {
        launchCoroutine(&cEshBs09CrescentSize::mainA, new IceCoArgs, kGroupAction);
    }
    ICE_CO_FINISH();
}

bool cEshBs09CrescentSize::mainA(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // Bit 5 is tested before bit 4, so a fling wins when both bits are set.
        if (bossBit(5))
        {
            // The fling uses the record's full lunge distance and release time, not the shrunken
            // mLunge.
            moveTowardPlayer(mRecord.a.lungeDistance, mRecord.a.releaseTime, kMoveFling);
            // After the fling the routine only idles while the endless move carries the scythe.
            for (;;)
            {
                ICE_CO_YIELD();
            }
        }
        if (bossBit(4))
        {
            switchToFastSpin();
            ICE_CO_CALL(&cEshBs09CrescentSize::waitProc, new IceCoArgswaitProc(kSpinUpWait));
            moveTowardPlayer(mLunge, mRecord.a.lungeTime, kMoveBrake);
            // Each lunge is shorter than the last. Example: a distance of 160 with a decrement of
            // 20 gives lunges of 160, 140, 120 and so on.
            mLunge -= mRecord.a.lungeDecrement;
            // The routine waits for bit 4 to fall, so one rise gives exactly one lunge.
            while (bossBit(4))
            {
                ICE_CO_YIELD();
            }
            switchToSlowSpin();
            continue;
        }
        // With neither bit set, the slow spin is requested every frame; switchSpin does nothing
        // once it is already playing.
        switchToSlowSpin();
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshBs09CrescentSize::mainB(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceVector3 p1;
        float time = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while (!mValidBits || !bossBit(mRecord.b.startBit))
    {
        ICE_CO_YIELD();
    }
    (void)playCreatorMotion(motion(kUseFast));
    ICE_CO_CALL(&cEshBs09CrescentSize::waitProc, new IceCoArgswaitProc(kSpinUpWait));
    {
        cBs09* boss = owner();
        if (boss == nullptr)
        {
            // If the boss is gone, the routine ends and the scythe keeps no move.
            ICE_CO_END();
        }
        const IceVector3 at = boss->getPos();
        // Start bits 6 and 8 put the middle point on the left, and 7 and 9 on the right. Example:
        // a boss at (200,100) with start bit 6 gives p1 = (152,84).
        const bool left = mRecord.b.startBit == 6 || mRecord.b.startBit == 8;
        lo->p1 = IceVector3(at.x + (left ? -kArcSide : kArcSide), at.y - kArcBelow, 0.0f);
        lo->time = cBsKit::byGameType(kPathTimes);
    }
    if (mRecord.b.startBit == 6 || mRecord.b.startBit == 7)
    {
        // The arc runs for twice the path time, for example 80 frames in game type 0.
        ICE_CO_CALL(&cEshBs09CrescentSize::bezier2Curve, arcArgs(lo->p1, 2.0f * lo->time));
        switchToSlowSpin();
        while (!bossBit(mRecord.b.releaseBit))
        {
            ICE_CO_YIELD();
        }
        switchToFastSpin();
        ICE_CO_CALL(&cEshBs09CrescentSize::waitProc, new IceCoArgswaitProc(kSpinUpWait));
        moveTowardPlayer(mRecord.b.releaseDistance, mRecord.b.releaseTime, kMoveFling);
        for (;;)
        {
            ICE_CO_YIELD();
        }
    }
    // The sweep: sideways at a constant speed for good, down to the path's middle height, then falling
    // towards its end height for good; the release bit is never read.
    getMotion().startMove(IceObjMotion::kPosX, IceObjMotion::kMoveLinear + IceObjMotion::kMoveEndless,
                          lo->p1.x - getPos().x, lo->time);
    // The x move is linear and endless, so it keeps p1's horizontal rate. The y move decelerates
    // to p1's height over the same time.
    getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveDecelerate, lo->p1.y - getPos().y, lo->time);
    // The fall starts only once the decelerating y move has ended.
    while (hasMotionChannel(IceObjMotion::kPosY))
    {
        ICE_CO_YIELD();
    }
    // The endless, accelerating move heads toward the end height and keeps going past it.
    getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveAccelerate + IceObjMotion::kMoveEndless,
                          mRecord.b.endY - getPos().y, lo->time);
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

cActWork::IceCoArgsbezier2Curve* cEshBs09CrescentSize::arcArgs(const IceVector3& middle, float duration)
{
    auto* arc = new IceCoArgsbezier2Curve;
    // The curve starts from wherever the scythe is when the arc begins, which is after the spin-up
    // wait.
    arc->p0 = getPos();
    arc->control = middle;
    arc->p2 = IceVector3(mRecord.b.endX, mRecord.b.endY, 0.0f);
    arc->duration = duration;
    arc->passThrough = true;
    return arc;
}

bool cEshBs09CrescentSize::bezier2Curve(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float elapsed = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsbezier2Curve);
    // Each frame the curve is evaluated before and after one time step, and the scythe is moved by
    // the difference. The last step can carry the parameter past 1 when the step does not divide
    // the duration.
    while (lo->elapsed < args->duration)
    {
        {
            IceVector3 from;
            IceVector3 to;
            TitleUtil::bezier2(from, args->p0, args->control, args->p2, lo->elapsed / args->duration,
                               args->passThrough);
            lo->elapsed += getTimeStep();
            TitleUtil::bezier2(to, args->p0, args->control, args->p2, lo->elapsed / args->duration,
                               args->passThrough);
            setVelocity(to - from);
            // The position is set directly by the difference, so the map move plays no part in the
            // arc.
            setPosition(getPos() + (to - from));
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshBs09CrescentSize::consumeOnHit(bool /*newContact*/)
{
    // Any landed hit marks the scythe spent, whether the contact is new or not.
    setSpent();
    return true;
}

bool cEshBs09CrescentSize::reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result)
{
    // The scythe is marked spent before the base reaction runs, and true is returned whatever the
    // base reports.
    setSpent();
    (void)cActWork::reactToDamage(record, newContact, result);
    return true;
}

void cEshBs09CrescentSize::onKilled(const LastHit& lastHit)
{
    setSpent();
    spawnDeadEffect(getHitEffectKind(), getCenterPos());
    // A nonzero last hit means it was used up on the player, so there is no drop.
    if (lastHit.lastHit != 0)
    {
        // Used up on the player: no pickup.
        return;
    }
    sApplication* app = sApplication::instance();
    // The pickup drops only when the roll times 100 is at most kDropChance. Without the
    // application there is no roll and no drop.
    if (app == nullptr || app->randomFloat() * 100.0f > kDropChance)
    {
        return;
    }
    const ItemFactory factory = getItemFactory();
    // A drop needs both an item factory and a layer host.
    if (factory == nullptr || IceWorkBase::getLayerHost() == nullptr)
    {
        return;
    }
    ItemRequest request;
    request.id = kDropItem;
    request.position = getCenterPos();
    request.spawnMode = kItemSpawnDropped;
    request.a = 1;
    request.owner = getPlacement();
    if (cWork* item = factory(request))
    {
        // The item is only attached when the factory actually returns one.
        item->attachToLayer(kItemLayer, nullptr, true);
    }
}
