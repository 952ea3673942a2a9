#include "engine/core/IceResTaskScriptTable.h"

#include <utility>

IceResTaskScript::IceTable::IceTableData::IceTableData(uint32_t recordSize, std::vector<uint8_t> records)
    : mRecords(std::move(records)), mRecordSize(recordSize),
      mRecordCount(recordSize == 0 ? 0 : static_cast<uint32_t>(mRecords.size() / recordSize))
{
}

IceResTaskScript::IceTable::IceRecordBase IceResTaskScript::IceTable::IceTableBase::get(uint32_t index) const
{
    IceRecordBase record{this, nullptr};
    // A script index is not trusted: outside the table the record stays null instead of pointing past it.
    if (index < size())
    {
        record.mRecord = mData->getRecords() + static_cast<std::size_t>(index) * mData->getRecordSize();
    }
    return record;
}
