/*
 * Builds and owns the settings record, the eight slot records and the boss-rush record, and works
 * out which record is in use from the slot number asked for, the game manager's boss-rush flag and
 * the settings' current slot.
 */
#include "game/framework/sDataManager.h"

#include "game/framework/cGameData.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sGameManager.h"

sDataManager::sDataManager()
    : mSystemData(std::make_unique<cSystemData>()), mBossRushRecord(std::make_unique<cGameData>())
{
    for (std::unique_ptr<cGameData>& data : mGameData)
    {
        data = std::make_unique<cGameData>();
    }
}

// Releases the slot records first, then the boss-rush record, then the settings; member
// destruction alone would go in reverse declaration order and release the boss-rush record first.
sDataManager::~sDataManager()
{
    for (std::unique_ptr<cGameData>& data : mGameData)
    {
        data.reset();
    }
    mBossRushRecord.reset();
    mSystemData.reset();
}

void sDataManager::resetAll()
{
    mSystemData->setDefaults();
    mSystemData->setDirty(true);
    for (std::unique_ptr<cGameData>& data : mGameData)
    {
        data->reset();
        data->setDirty(true);
    }
}

cGameData* sDataManager::getGameData(int32_t slot) const
{
    // Tested before the negative case, so slot 8 and above return null instead of falling through
    // to the record in use.
    if (slot >= kSlotCount)
    {
        return nullptr;
    }
    if (slot >= 0)
    {
        return mGameData[slot].get();
    }
    // Example: slot -1 during a boss rush gives the boss-rush record; outside one, with current
    // slot 3 it gives slot 3's record, and with current slot -1 or 8 it gives null.
    const sGameManager* game = sGameManager::instance();
    if (game != nullptr && game->isBossRush())
    {
        return mBossRushRecord.get();
    }
    const int32_t current = mSystemData->getCurrentSlot();
    return current >= 0 && current < kSlotCount ? mGameData[current].get() : nullptr;
}

bool sDataManager::isLanguageOther()
{
    const sDataManager* data = instance();
    const cSystemData* system = data != nullptr ? data->getSystemData() : nullptr;
    return system != nullptr && system->getLanguage() != 0;
}
