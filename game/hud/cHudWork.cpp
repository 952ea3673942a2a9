/*
 * Gives every HUD widget the HUD kind and one helper that loads a picture into a holder and plays
 * it.
 */
#include "game/hud/cHudWork.h"

#include "game/framework/TitleUtil.h"

cHudWork::cHudWork(uint32_t value) : cWork(value, 0, 0, 0)
{
    setType(kKindHud);
}

bool cHudWork::showPicture(TitleUtil::cObjSeq& holder, const char* osbName, uint32_t motionHash,
                           int32_t drawLayer)
{
    if (!holder.set(osbName, this, drawLayer))
    {
        return false;
    }
    (void)holder.play(motionHash, true);
    return true;
}
