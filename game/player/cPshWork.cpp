/*
 * Holds what the shot families share. The constructor makes the work a player shot with placement
 * `owner` in hit group kHitGroup, active in the hit pass but never losing vital, and with no
 * attack values. setUpShot then builds the sprite sequence and sets the facing, and playMotionHash
 * and isMotionEnded drive that sequence.
 */
#include "game/player/cPshWork.h"

#include "engine/core/IceObjMotion.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IcePlayer.h"

#include <cmath>

cPshWork::cPshWork(uint32_t kind, uint32_t owner) : cActWork(kind, 0, 0, 0), mLabel("main")
{
    setType(kKindPlayerShot);
    setPlacement(owner);
    getHitParams().attackGroup = kHitGroup;
    getHitParams().bodyGroup = kHitGroup;
    // It takes part in the hit pass, but no hit lowers its vital.
    addHitFlags(kHitActive);
    clearHitFlags(kHitLowersVital);
    setHitEffectsOn(false);
    setParamId(kNoAttackParamId);
}

cPshWork::~cPshWork() = default;

void cPshWork::setTypeIndex(int32_t index)
{
    loadParams(index, static_cast<int32_t>(kKindPlayerShot));
}

void cPshWork::onKilled(const LastHit& /*lastHit*/)
{
    (void)shatterIceIfFrozen();
}

void cPshWork::endShot()
{
    requestEnd();
}

bool cPshWork::attachToShotLayer(cWork* shot)
{
    return attachToLayerOrFree(shot, kLayer);
}

void cPshWork::setUpShot(const char* spriteSet, uint32_t firstMotion, const IceVector3& position,
                         int32_t direction)
{
    mSeq = createObjSeq(spriteSet);
    mSeq->setLayer(kDrawLayer);
    bindObjSeqHits(*mSeq);
    (void)playMotionHash(firstMotion, 0);
    setPos(position);
    setFlipOnTurn(false);
    setDirection(direction);
    IceObjMotion& motion = getMotion();
    // Taking the magnitude first makes the sign depend only on `direction`: a scale of −2 becomes
    // 2 for direction 0 and stays −2 for direction 1.
    const float scale = std::fabs(motion.getValue(IceObjMotion::kScaleX));
    motion.setValue(IceObjMotion::kScaleX, direction == 0 ? scale : -scale);
    motion.apply();
}

IceObjSeq::IcePlayer* cPshWork::playMotionHash(uint32_t hash, uint8_t index)
{
    // The index is stored even when there is no sequence or the motion fails to start.
    mMotionIndex = index;
    return mSeq != nullptr ? mSeq->play(hash, mLabel, 0.0f) : nullptr;
}

bool cPshWork::isMotionEnded() const
{
    const IceObjSeq::IcePlayer* player = mSeq != nullptr ? mSeq->getPlayer() : nullptr;
    // No sequence, or no player, counts as ended, so a loop waiting on this cannot stall.
    return player == nullptr || player->isEnded();
}
