#pragma once

#include "engine/core/IceShared.h"

#include <array>
#include <cstdint>
#include <memory>

class cGameData;
class cSystemData;

/// The settings record and the eight play-through records, one per save slot, for the whole run; the
/// records are reset in place, never replaced. A boss rush plays on a ninth record that no save file holds.
class sDataManager : public IceTSingleton<sDataManager>
{
public:
    static constexpr int32_t kSlotCount = 8;
    /// Asks getGameData for the record in use.
    static constexpr int32_t kCurrentSlot = -1;
    /// How the boot scene's load of the settings file went; the start-up scene acts on it.
    static constexpr int32_t kBootLoaded = 0;
    static constexpr int32_t kBootNoFile = 1;
    static constexpr int32_t kBootDamaged = 2;
    static constexpr int32_t kBootUnsupportedVersion = 3;

    sDataManager();
    ~sDataManager() override;
    sDataManager(const sDataManager&) = delete;
    sDataManager& operator=(const sDataManager&) = delete;

    /// Every record back to its defaults, each marked dirty so the next save writes it.
    void resetAll();

    /// The record of slot 0-7. A negative slot asks for the record in use: the boss-rush record while a
    /// boss rush runs, else the system data's current slot. Null when that names no slot, and for a slot
    /// above 7; callers check.
    cGameData* getGameData(int32_t slot) const;
    cGameData& bossRushRecord() const { return *mBossRushRecord; }
    cSystemData* getSystemData() const { return mSystemData.get(); }
    /// Whether the settings ask for a language other than Japanese (language 0), which every caller of the
    /// language tells apart from the rest; false without the manager or its settings.
    static bool isLanguageOther();
    int32_t getBootLoadState() const { return mBootLoadState; }
    void setBootLoadState(int32_t state) { mBootLoadState = state; }
    /// Set once the boot scene's load of the settings file has ended: from then on the boot-load state
    /// says whether the file on disk is this record's to write.
    bool isBootLoadDone() const { return mBootLoadDone; }
    void setBootLoadDone() { mBootLoadDone = true; }

private:
    std::unique_ptr<cSystemData> mSystemData;
    std::array<std::unique_ptr<cGameData>, kSlotCount> mGameData;
    std::unique_ptr<cGameData> mBossRushRecord;
    int32_t mBootLoadState = kBootLoaded;
    bool mBootLoadDone = false;
};
