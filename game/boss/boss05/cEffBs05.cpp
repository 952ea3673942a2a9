/*
 * Creates and runs boss 5's one-shot effects and the burst of feather fragments. The constructor
 * puts the smoke on its own draw layer and mirrors the brake dust. main then plays the effect's
 * motion. The whirlwind waits for its stop request and the other two wait for their motion to end,
 * and either way the effect ends itself.
 */
#include "game/boss/boss05/cEffBs05.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "game/boss/boss05/cBs05ShotNames.h"

#include <cstdio>

cEffBs05* cEffBs05::create(int32_t type, const IceVector3& position, uint32_t spawnParam)
{
    return cEffOneShot::create<cEffBs05>(type, position, spawnParam);
}

cEffBs05::cEffBs05(int32_t type, const IceVector3& position, uint32_t spawnParam)
    : cEffOneShot(static_cast<uint32_t>(type), nullptr, spawnParam, iBs05Owner::kSpriteFile, kDrawLayer)
{
    setPos(position);
    // The smoke is moved only when the sprite has a sequence to move.
    if (type == kSmoke && getSprite().getObjSeq() != nullptr)
    {
        getSprite().getObjSeq()->setLayer(kSmokeDrawLayer);
    }
    else if (type == kBrake)
    {
        // The brake dust faces the other way by negating its x scale.
        getMotion().setValue(IceObjMotion::kScaleX, -getMotion().getValue(IceObjMotion::kScaleX));
    }
}

bool cEffBs05::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The type is read back from the creation flags, so a type that is out of range is caught here
    // rather than in the constructor.
    if (getEffectType() >= static_cast<uint32_t>(kTypeCount))
    {
        std::fprintf(stderr, "game: boss 5 effect of type %u: there are only types 0-2; the effect ends.\n",
                     getEffectType());
        endSelf();
        ICE_CO_END();
    }
    (void)playMotion(cBs05ShotNames::kEffectMotions[getEffectType()]);
    if (getEffectType() == static_cast<uint32_t>(kWhirlwind))
    {
        while (mStopRequest == 0)
        {
            ICE_CO_YIELD();
        }
    }
    else
    {
        while (!isMotionDone())
        {
            ICE_CO_YIELD();
        }
    }
    endSelf();
    ICE_CO_FINISH();
}

cGmkDebris cEffBs05BrokenPiece::debris(const IceVector3& position)
{
    // All three fragment motions go to one debris burst that is thrown upward at kSpeed.
    cGmkDebris debris(iBs05Owner::kSpriteFile, cBs05ShotNames::kFragmentMotions,
                      static_cast<uint32_t>(cBs05ShotNames::kFragmentMotions.size()), cGmkDebris::kUp, position,
                      kSpeed);
    debris.setJitter(kJitter, kJitter)
        .setSpread(kSpread)
        .setMode(cEffBrokenPiece::kModeFree)
        .setLife(-1.0f);
    return debris;
}

cEffBs05BrokenPiece* cEffBs05BrokenPiece::create(const IceVector3& position, uint32_t spawnParam)
{
    return launch<cEffBs05BrokenPiece>(debris(position), spawnParam);
}
