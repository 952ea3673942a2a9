/*
 * Forwards achievement unlocks by index to one process-wide store that setStore installs, naming
 * each achievement by a fixed prefix followed by its decimal index.
 */
#include "game/framework/IceSAchievement.h"

namespace
{
IceAchievementStore* sStore = nullptr;
constexpr const char* kApiNamePrefix = "NEW_ACHIEVEMENT_1_";
} // namespace

void IceSAchievement::unlock(int32_t index) const
{
    if (sStore == nullptr || index < 0 || index >= kCount)
    {
        return;
    }
    sStore->setAchievement(apiName(index).c_str());
    // Statistics are stored right after each set, so every unlock makes its own store call.
    sStore->storeStats();
}

std::string IceSAchievement::apiName(int32_t index)
{
    if (index < 0 || index >= kCount)
    {
        return {};
    }
    return kApiNamePrefix + std::to_string(index);
}

void IceSAchievement::setStore(IceAchievementStore* store)
{
    sStore = store;
}

IceAchievementStore* IceSAchievement::store()
{
    return sStore;
}
