#include "game/boss/cBsKit.h"

#include "engine/world/IceObjSeq.h"
#include "engine/world/IcePlayer.h"
#include "engine/world/IceResObjSeq.h"
#include "game/framework/TitleUtil.h"
#include "game/framework/cGameData.h"
#include "game/framework/sDataManager.h"

int32_t cBsKit::gameType()
{
    const sDataManager* data = sDataManager::instance();
    const cGameData* record = data != nullptr ? data->getGameData(sDataManager::kCurrentSlot) : nullptr;
    return record != nullptr ? record->getGameType() : 0;
}

bool cBsKit::isSeqEnded(const TitleUtil::cObjSeq& holder)
{
    IceObjSeq* seq = holder.getObjSeq();
    if (seq == nullptr || seq->getPlayer() == nullptr)
    {
        return true;
    }
    // A motion the set lacks leaves the last player running, which may loop for ever.
    if (!seq->getSetup()->hasSequence(*seq, seq->getCurrentHash()))
    {
        return true;
    }
    return seq->getPlayer()->isEnded();
}
