#include "game/actor/cEffWork.h"

cEffWork::cEffWork(uint32_t spawnParam) : cHitWork(0, 0, 0, 0)
{
    setType(kKindEffect);
    setPlacement(spawnParam);
}

bool cEffWork::attachToEffectLayer()
{
    if (IceWorkBase::getLayerHost() == nullptr)
    {
        return false;
    }
    attachToLayer(kLayer, nullptr, true);
    return true;
}
