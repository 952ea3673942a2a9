/*
 * Indexes the built-in balance rows by key once in load, then answers lookups. Object records are
 * keyed by kind and index packed by objectKey, while hit parameters and drop tables are keyed by
 * id. getDropTableId leads to getDropTable, whose result rollDropItem turns into one item by
 * weight using the application's generator. An unknown key gives null or 0.
 */
#include "game/framework/sParamInfo.h"

#include "game/framework/sApplication.h"

void sParamInfo::load()
{
    for (const ObjectRow& row : objectRows())
    {
        // The maps store pointers into the constant rows, not copies; two rows whose kind and low
        // 16 index bits match share a key.
        mObjects[objectKey(row.kind, row.index)] = &row.param;
    }
    for (const HitParamRow& row : hitParamRows())
    {
        mHitParams[row.id] = &row.param;
    }
    for (const DropRow& row : dropRows())
    {
        mDrops[row.id] = &row.pairs;
    }
}

const sParamInfo::ObjectParam* sParamInfo::findObject(uint32_t kind, uint32_t index) const
{
    auto it = mObjects.find(objectKey(kind, index));
    return it != mObjects.end() ? it->second : nullptr;
}

const sParamInfo::HitParam* sParamInfo::findHitParam(uint32_t id) const
{
    auto it = mHitParams.find(id);
    return it != mHitParams.end() ? it->second : nullptr;
}

int32_t sParamInfo::getDropTableId(int32_t kind, int32_t index, int32_t mode) const
{
    if (mode < 0 || mode >= kModeCount)
    {
        // A mode outside 0-1 falls back to mode 0's table instead of failing.
        mode = 0;
    }
    const ObjectParam* object = findObject(static_cast<uint32_t>(kind), static_cast<uint32_t>(index));
    return object != nullptr ? object->dropTables[static_cast<size_t>(mode)] : 0;
}

const sParamInfo::DropTable* sParamInfo::getDropTable(int32_t id) const
{
    auto it = mDrops.find(static_cast<uint32_t>(id));
    return it != mDrops.end() ? it->second : nullptr;
}

int32_t sParamInfo::rollDropItem(const DropTable* table)
{
    if (table == nullptr)
    {
        return kNoItem;
    }
    struct Entry
    {
        int32_t item;
        uint32_t cumulative;
    };
    // Cumulative weights turn one draw into a choice: weights 3, 0, 5 give entries ending at 3 and
    // 8, so a draw of 0-2 picks the first item and 3-7 the third.
    std::array<Entry, kDropPairCount> entries{};
    size_t count = 0;
    uint32_t total = 0;
    for (const DropPair& pair : *table)
    {
        if (pair.weight != 0)
        {
            total += static_cast<uint32_t>(pair.weight);
            entries[count++] = {pair.item, total};
        }
    }
    sApplication* app = sApplication::instance();
    if (count == 0 || app == nullptr)
    {
        return kNoItem;
    }
    const uint32_t r = app->random(total);
    for (size_t i = 0; i < count; ++i)
    {
        // The first entry whose running total exceeds the draw wins; pairs with weight 0 were
        // never entered, so they can't be chosen.
        if (entries[i].cumulative > r)
        {
            return entries[i].item;
        }
    }
    return kNoItem;
}

int32_t sParamInfo::getAttackDamage(int32_t id) const
{
    const HitParam* param = findHitParam(static_cast<uint32_t>(id));
    return param != nullptr ? param->attack : 0;
}

int32_t sParamInfo::getAttackAttr(int32_t id) const
{
    const HitParam* param = findHitParam(static_cast<uint32_t>(id));
    return param != nullptr ? param->flags : 0;
}

int32_t sParamInfo::getAttackParam3(int32_t id) const
{
    const HitParam* param = findHitParam(static_cast<uint32_t>(id));
    return param != nullptr ? param->param3 : 0;
}

int32_t sParamInfo::getAttackParam4(int32_t id) const
{
    const HitParam* param = findHitParam(static_cast<uint32_t>(id));
    return param != nullptr ? param->param4 : 0;
}
