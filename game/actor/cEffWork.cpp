/*
 * Creates effect-kind works carrying a placement word, and attaches them under layer 8 when a
 * layer host exists.
 */
#include "game/actor/cEffWork.h"

cEffWork::cEffWork(uint32_t spawnParam) : cEffWork(spawnParam, 0) {}

cEffWork::cEffWork(uint32_t spawnParam, uint32_t flags) : cHitWork(flags, 0, 0, 0)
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
