/*
 * Spawns a slash effect at a given position. The effect plays one motion of Bs_10.osb from its
 * start, then ends itself once that motion is over, or at once if the motion cannot play.
 */
#include "game/effect/cEffOstricReaperSlash.h"

#include "engine/core/IceCoroutine.h"
#include "engine/world/IcePlayer.h"

cEffOstricReaperSlash* cEffOstricReaperSlash::create(cHitWork* creator, const IceVector3& position)
{
    // The scene is checked before allocating, so no work is built when there is nothing to attach
    // to.
    if (IceWorkBase::getLayerHost() == nullptr)
    {
        return nullptr;
    }
    auto* slash = new cEffOstricReaperSlash(creator, position);
    (void)slash->attachToEffectLayer();
    return slash;
}

// The effect carries its creator's placement, or 0 without a creator.
cEffOstricReaperSlash::cEffOstricReaperSlash(cHitWork* creator, const IceVector3& position)
    : cEffWork(creator != nullptr ? creator->getPlacement() : 0), mCreator(creator)
{
    setPos(position);
    if (mSprite.set(kSpriteSet, this, kDrawLayer))
    {
        (void)mSprite.play(kMotion, true);
    }
}

cEffOstricReaperSlash::~cEffOstricReaperSlash()
{
    mSprite.release();
}

bool cEffOstricReaperSlash::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Without its sprite set the slash has nothing to show and ends at once.
    while (mSprite.getPlayer() != nullptr && !mSprite.getPlayer()->isEnded())
    {
        ICE_CO_YIELD();
    }
    clearHitFlags(kHitActive);
    requestEnd();
    ICE_CO_FINISH();
}
