#pragma once

// Tables of fixed-size records that scripts read through handles. The engine loads no script resource, so
// a table exists only where code builds one from records it has.

#include "engine/core/IceITSDeclare.h"
#include "engine/core/IceResTaskScript.h"
#include "engine/core/IceShared.h"

#include <cstdint>
#include <vector>

class IceResTaskScript::IceTable
{
public:
    class IceTableBase;
    class IceRecordBase;

    /// The records of one table, back to back; deleted with the last handle that counts it.
    class IceTableData : public IceTSharedInstance<IceTableData>
    {
    public:
        using SPtr = IceTSharedPointer<IceTableData>;

        /// A trailing partial record is not counted; a record size of 0 gives an empty table.
        IceTableData(uint32_t recordSize, std::vector<uint8_t> records);

        uint32_t getRecordCount() const { return mRecordCount; }
        uint32_t getRecordSize() const { return mRecordSize; }
        const uint8_t* getRecords() const { return mRecords.data(); }

    private:
        std::vector<uint8_t> mRecords;
        uint32_t mRecordSize;
        uint32_t mRecordCount;
    };
};

/// One record of a table as scripts see it. Not initialised when built.
class IceResTaskScript::IceTable::IceRecordBase
{
    ICE_DECLARE_ITS_TYPE()

public:
    /// The handle the record was obtained from.
    const IceTableBase* mTable;
    /// The record's bytes; null when the index was outside the table.
    const uint8_t* mRecord;
};

/// A counted handle to a table; null when built.
class IceResTaskScript::IceTable::IceTableBase
{
    ICE_DECLARE_ITS_TYPE()

public:
    IceTableBase() = default;
    explicit IceTableBase(IceTableData* data) : mData(data) {}

    /// Record `index` of the table; its record is null unless index is below size().
    IceRecordBase get(uint32_t index) const;
    /// Records in the table; 0 without one.
    uint32_t size() const { return mData ? mData->getRecordCount() : 0; }

    IceTableData* getData() const { return mData.get(); }

private:
    IceTableData::SPtr mData;
};
