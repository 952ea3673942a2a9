/*
 * Holds the shared base of boss 10's shots on cBsShotFrame<cBs10>. The constructor takes the
 * boss's placement and facing. Helpers play boss-table motions only while the owner lives, set the
 * flight, play sounds and add extra sprites. holdUntilRemoved is a sub-coroutine that polls the
 * flag byte so that a shot's main can end on its remove bit.
 */
#include "game/boss/boss10/cEshBs10Shot.h"

#include "engine/core/IceCoroutine.h"

#include <limits>

cEshBs10Shot::cEshBs10Shot(cBs10* boss, int32_t hitParamId, bool faceBoss, int32_t drawLayer, int32_t typeIndex)
    : cBsShotFrame(0, boss != nullptr ? boss->getPlacement() : 0u, kKnockAwayOff, boss, cBs10::kSpriteFile,
                   drawLayer)
{
    setTypeIndex(typeIndex);
    setParamId(hitParamId);
    setFlipOnTurn(true);
    setDirection(0);
    // Only a boss with a negative horizontal scale turns the shot to direction 1; a null boss
    // leaves it at 0.
    if (faceBoss && boss != nullptr && boss->getMotion().getValue(IceObjMotion::kScaleX) < 0.0f)
    {
        setDirection(1);
    }
}

void cEshBs10Shot::playBossMotion(int32_t index)
{
    playBossMotionOn(getSeq(), index);
}

void cEshBs10Shot::playBossMotionOn(IceObjSeq* seq, int32_t index)
{
    // With the owner gone, nothing is played and the sequence keeps its current motion.
    if (cBs10* boss = owner())
    {
        (void)playShotSeq(seq, getLabel(), boss->getMotionHash(index));
    }
}

void cEshBs10Shot::launch(const IceVector3& vector, float speed)
{
    // Only x and y of the unit vector are used, so any z part of the vector is dropped after
    // normalising.
    const IceVector3 u = vector.normalized();
    setMotionChannel(IceObjMotion::kPosX, speed * u.x, 0.0f, std::numeric_limits<float>::max());
    setMotionChannel(IceObjMotion::kPosY, speed * u.y, 0.0f, std::numeric_limits<float>::max());
}

void cEshBs10Shot::playShotSound(uint32_t sound, uint32_t flags)
{
    IceSSoundEng::IcePlayer::SPtr dropped;
    // The player handle is a local, so the shot keeps no handle to the sound once the call
    // returns.
    playSound(dropped, sound, flags, 0.0f, static_cast<int32_t>(kGroupAction));
}

IceObjSeq* cEshBs10Shot::makeSprite()
{
    IceObjSeq* seq = createObjSeq(cBs10::kSpriteFile);
    if (seq != nullptr)
    {
        seq->setLayer(kDrawLayer);
        bindObjSeqHits(*seq);
    }
    return seq;
}

bool cEshBs10Shot::holdUntilRemoved(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsholdUntilRemoved);
    for (;;)
    {
        // kRemove is checked before the yield, so a bit raised during the frame ends the shot on
        // the next pass. The owner and endRequest checks come after the yield, so they never act
        // in the first frame.
        if ((mFlags & args->remove) != 0)
        {
            endSelf();
            ICE_CO_END();
        }
        ICE_CO_YIELD();
        if (owner() == nullptr || (mFlags & args->endRequest) != 0)
        {
            raise(args->remove);
        }
    }
    ICE_CO_FINISH();
}
