/*
 * Runs boss 7's one-shot effects: the constructor plays the kind's motion and, for the blood,
 * throws its fragment bursts at once. main then either waits out the blood's motion or runs the
 * markers' and speed effect's sound timers for as long as isOwnerActive finds the boss still wants
 * them, which it reads from the boss's status word. A kind out of range plays nothing and ends in
 * main's first frame.
 */
#include "game/boss/boss07/cEffBs07.h"

#include "engine/core/IceCoroutine.h"
#include "game/boss/boss07/cBs07ShotNames.h"

#include <cstdio>

cEffBs07* cEffBs07::create(const Desc& desc)
{
    return cEffOneShot::create<cEffBs07>(desc);
}

cEffBs07::cEffBs07(const Desc& desc)
    : cEffOneShot(static_cast<uint32_t>(desc.kind), desc.owner, desc.spawnParam, iBs07Owner::kSpriteFile,
                  kDrawLayer)
{
    setTypeIndex(kTypeIndex);
    setPos(desc.position);
    const uint32_t kind = getEffectKind();
    // The motion table has one entry per kind, so an out-of-range kind plays nothing here.
    if (kind < static_cast<uint32_t>(kKindCount))
    {
        (void)playMotion(cBs07ShotNames::kEffectMotions[kind]);
    }
    if (kind == static_cast<uint32_t>(kBlood))
    {
        (void)spawnBloodDebris();
    }
}

bool cEffBs07::isOwnerActive()
{
    iBs07Owner* o = lockOwner();
    if (o == nullptr || o->isRemoveRequested())
    {
        return false;
    }
    switch (getEffectKind())
    {
        case kSmallMarker:
        case kLargeMarker:
            return !o->getStatusA().has(cBs07Status::kBreakPhase);
        case kSpeed:
            return !o->getStatusA().any(cBs07Status::kImpact | cBs07Status::kBreakFinished);
        default:
            return true;
    }
}

int32_t cEffBs07::spawnBloodDebris()
{
    // Without a layer host no burst is made and 0 is returned.
    if (IceWorkBase::getLayerHost() == nullptr)
    {
        return 0;
    }
    int32_t made = 0;
    for (const auto& d : kBloodDirections)
    {
        // Each direction is normalized first: (-2, 2) becomes about (-0.707, 0.707). Only bursts
        // that got pieces and attached to the effect layer are counted.
        IceTSharedPointer<cBrokenPiece> burst(new cBrokenPiece(
            getPos(), IceVector3(d[0], d[1], 0.0f).normalized(), kBloodSpeed, getPlacement()));
        if (!burst->getPieces().empty() && burst->attachToEffectLayer())
        {
            ++made;
        }
    }
    return made;
}

bool cEffBs07::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (getEffectKind() >= static_cast<uint32_t>(kKindCount))
    {
        std::fprintf(stderr, "game: boss 7 effect of kind %u: there are only kinds 0-3; the effect ends.\n",
                     getEffectKind());
        endSelf();
        ICE_CO_END();
    }
    if (getEffectKind() == static_cast<uint32_t>(kBlood))
    {
        while (!isMotionDone())
        {
            ICE_CO_YIELD();
        }
        endSelf();
        ICE_CO_END();
    }
    if (getEffectKind() == static_cast<uint32_t>(kSpeed))
    {
        // The speed effect runs two timers, both playing seEffectB, so its sound repeats at both
        // periods; markers use one timer, its period chosen by size and starting from
        // kMarkerStart.
        mTimerA = cBsTimer::passing(kSpeedPeriodA);
        mTimerB = cBsTimer::passing(kSpeedPeriodB);
    }
    else
    {
        mTimerA = cBsTimer::passing(
            getEffectKind() == static_cast<uint32_t>(kSmallMarker) ? kSmallMarkerPeriod : kLargeMarkerPeriod,
            kMarkerStart);
    }
    while (isOwnerActive())
    {
        {
            iBs07Owner* o = owner();
            const float step = getTimeStep();
            if (getEffectKind() == static_cast<uint32_t>(kSpeed))
            {
                if (mTimerA.tick(step))
                {
                    o->seEffectB();
                }
                if (mTimerB.tick(step))
                {
                    o->seEffectB();
                }
            }
            else if (mTimerA.tick(step))
            {
                o->seEffectA();
            }
        }
        ICE_CO_YIELD();
    }
    endSelf();
    ICE_CO_FINISH();
}

cEffBs07::cBrokenPiece::cBrokenPiece(const IceVector3& origin, const IceVector3& direction, float speed,
                                     uint32_t spawnParam)
    : cGmkBrokenPiece(spawnParam)
{
    Desc desc;
    // The piece count follows the fragment table, so piece i plays fragment i.
    desc.count = static_cast<uint32_t>(cBs07ShotNames::kFragmentMotions.size());
    desc.spriteSet = iBs07Owner::kSpriteFile;
    desc.motions = cBs07ShotNames::kFragmentMotions;
    desc.position = origin;
    desc.jitterX = kJitter;
    desc.jitterY = kJitter;
    desc.gravity = IceVector3(0.0f, kGravity, 0.0f);
    desc.cullDistance = kCullDistance;
    desc.life = -1.0f;
    desc.mode = kModeFree;
    desc.mirrorX = 1;
    desc.mirrorY = 0;
    desc.bounceSpeed = 0.0f;
    desc.bounceRandomness = 1.0f;
    desc.activationHeight = 0.0f;
    Scatter scatter;
    scatter.direction = direction;
    scatter.speed = speed;
    scatter.spread = kSpread;
    scatter.speedVariance = kSpeedVariance;
    scatter.reflect = false;
    scatter.normal = IceVector3(0.0f, 1.0f, 0.0f);
    (void)setup(desc, scatter);
}
