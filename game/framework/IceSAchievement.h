#pragma once

#include "engine/core/IceShared.h"

#include <cstdint>
#include <string>

/// What the game needs of a store platform's achievements: set one by its API name, then store the
/// statistics. There is no store platform on this system; tests install a recording one.
class IceAchievementStore
{
public:
    virtual ~IceAchievementStore() = default;
    virtual void setAchievement(const char* name) = 0;
    virtual void storeStats() = 0;
};

/// Reports achievements to the store platform. The stage events and endings unlock them by index; nothing
/// is remembered here, so every unlock asks the store again.
class IceSAchievement : public IceTSingleton<IceSAchievement>
{
public:
    static constexpr int32_t kCount = 15;

    IceSAchievement() = default;
    ~IceSAchievement() override = default;

    /// Sets achievement `index` (0-14) and stores the statistics; nothing without a store or for an index
    /// outside the table.
    void unlock(int32_t index) const;

    /// "NEW_ACHIEVEMENT_1_" and the index in decimal; empty outside 0..14.
    static std::string apiName(int32_t index);

    /// The store the achievements go to (borrowed, process-wide); null, the default, for none.
    static void setStore(IceAchievementStore* store);
    static IceAchievementStore* store();
};
