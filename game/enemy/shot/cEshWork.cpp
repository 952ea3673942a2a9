#include "game/enemy/shot/cEshWork.h"

#include "engine/world/IceObjSeq.h"
#include "engine/world/IcePlayer.h"
#include "engine/world/IceResObjSeq.h"

cEshWork::cEshWork(uint32_t flags, uint32_t spawnParam, uint8_t knockAway)
    : cActWork(flags, 0, 0, 0), knockAwayOff(knockAway)
{
    joinEnemySide(kKindEnemyShot, spawnParam, false);
    setParamId(kNoAttackParamId);
}

void cEshWork::setTypeIndex(int32_t index)
{
    loadParams(index, static_cast<int32_t>(kKindEnemyShot));
}

void cEshWork::setMoveBody(const MoveBody& body)
{
    MoveBody withShot = body;
    withShot.ignoreMask |= kShotBodyMask;
    cActWork::setMoveBody(withShot);
}

bool cEshWork::onAttackHit(const IceHitRecord& /*record*/, bool /*newContact*/)
{
    return vanishOnHit != 0;
}

bool cEshWork::attachToShotLayer(cWork* shot)
{
    return attachToLayerOrFree(shot, kLayer);
}

IceObjSeq::IcePlayer* playShotSeq(IceObjSeq* seq, const IceVariant& label, uint32_t hash)
{
    return seq != nullptr ? seq->play(hash, label, 0.0f) : nullptr;
}

bool isShotSeqEnded(const IceObjSeq* seq)
{
    if (seq == nullptr || seq->getPlayer() == nullptr || seq->getSetup() == nullptr)
    {
        return true;
    }
    if (!seq->getSetup()->hasSequence(*seq, seq->getCurrentHash()))
    {
        return true;
    }
    return seq->getPlayer()->isEnded();
}
