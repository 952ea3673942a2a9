/*
 * Holds the sprite set's name and the motion label, and makes each new part play its motion from
 * the start.
 */
#include "game/hud/cHudStgParts.h"

#include "engine/world/IceObjSeq.h"

cHudStgParts::cHudStgParts(const IceVariant& osbName) : cHudWork(0), mLabel(kLabel), mOsbName(osbName) {}

IceObjSeq* cHudStgParts::createPart(uint32_t motionHash)
{
    IceObjSeq* seq = createObjSeq(mOsbName.getText());
    (void)seq->play(motionHash, mLabel, 0.0f);
    return seq;
}
