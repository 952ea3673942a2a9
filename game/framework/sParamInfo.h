#pragma once

// The game's balance tables: the object table (vital, resistances, score and drop tables of every actor
// type), the hit-parameter table (attack value and attack flags of every attack id) and the drop table
// (weighted item choices). The rows are constant data built into the program, one data file a table;
// gameInitialize loads them into three ordered maps once, which point into the rows and own none of them.

#include "engine/core/IceShared.h"

#include <array>
#include <cstdint>
#include <map>
#include <span>

class sParamInfo : public IceTSingleton<sParamInfo>
{
public:
    /// Attack attributes, one resistance multiplier each.
    static constexpr int32_t kAttributeCount = 9;
    /// Drop pairs a table holds.
    static constexpr int32_t kDropPairCount = 6;
    /// Game modes with a drop table of their own.
    static constexpr int32_t kModeCount = 2;
    /// The item of a drop pair that drops nothing.
    static constexpr int32_t kNoItem = -1;

    struct ObjectParam
    {
        int32_t vital;
        std::array<float, kAttributeCount> resistances;
        int32_t score;
        std::array<int32_t, kModeCount> dropTables;
    };
    struct ObjectRow
    {
        uint32_t kind;
        uint16_t index;
        ObjectParam param;
    };

    struct HitParam
    {
        int32_t attack;
        int32_t attribute;
        int32_t flags;
        int32_t param3;
        int32_t param4;
    };
    struct HitParamRow
    {
        uint32_t id;
        HitParam param;
    };

    /// A pair of weight 0 is passed over.
    struct DropPair
    {
        int32_t item = kNoItem;
        int32_t weight = 0;
    };
    using DropTable = std::array<DropPair, kDropPairCount>;
    struct DropRow
    {
        uint32_t id;
        DropTable pairs;
    };

    /// The constant rows, in table order; each lives in its own data file.
    static std::span<const ObjectRow> objectRows();
    static std::span<const HitParamRow> hitParamRows();
    static std::span<const DropRow> dropRows();

    static uint32_t objectKey(uint32_t kind, uint32_t index) { return kind << 16 | (index & 0xFFFF); }

    /// Fills the three maps from the rows in table order; a key met again replaces the earlier entry.
    void load();

    /// The record of that object kind and index; null when there is none.
    const ObjectParam* findObject(uint32_t kind, uint32_t index) const;
    /// The record of that hit-parameter id; null when there is none.
    const HitParam* findHitParam(uint32_t id) const;

    /// The record's drop-table id for the game mode (outside 0-1 taken as 0); 0 without a record.
    int32_t getDropTableId(int32_t kind, int32_t index, int32_t mode) const;
    /// The six pairs of that drop table, or null.
    const DropTable* getDropTable(int32_t id) const;
    /// One weighted choice from the table by one draw of the application's generator; −1 without a table,
    /// without an application or when no pair has a weight, and then nothing is drawn. −1 among the pairs
    /// is a real outcome: nothing drops.
    static int32_t rollDropItem(const DropTable* table);

    /// The attack value, attack flags and the two further values of a hit-parameter record; 0 without one.
    int32_t getAttackDamage(int32_t id) const;
    int32_t getAttackAttr(int32_t id) const;
    int32_t getAttackParam3(int32_t id) const;
    int32_t getAttackParam4(int32_t id) const;

    size_t getObjectCount() const { return mObjects.size(); }
    size_t getHitParamCount() const { return mHitParams.size(); }
    size_t getDropCount() const { return mDrops.size(); }

private:
    std::map<uint32_t, const ObjectParam*> mObjects;
    std::map<uint32_t, const HitParam*> mHitParams;
    std::map<uint32_t, const DropTable*> mDrops;
};
