/*
 * Tests the script bindings of IceResTaskScript's table handle. The table data holds fixed-size
 * records, and its size is the byte count divided by the record size. Methods are found through
 * the script type's registered members and called through the binding's function pointer. Handles
 * share the data by reference count.
 */
#include "engine/core/IceResTaskScriptTable.h"

#include "engine/core/IceITSEngineTypes.h"
#include "engine/core/ITSScalar.h"

#include "tests/engine/core/IceITSTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using IceTable = IceResTaskScript::IceTable;

// Five records of 6 bytes; each record's bytes hold its index.
IceTable::IceTableData* makeTable()
{
    // 5 × 6 bytes plus one extra byte gives 31 bytes, which divides to 5 whole records.
    std::vector<uint8_t> bytes;
    for (uint8_t i = 0; i < 5; ++i)
    {
        bytes.insert(bytes.end(), 6, i);
    }
    bytes.push_back(0xFF); // a partial record is not counted
    return new IceTable::IceTableData(6, std::move(bytes));
}

const IceITSMethod* tableMethod(const char* name)
{
    IceITSTypeInfo* type = findITSType("IceResTaskScript::IceTable::IceTableBase");
    // Members are registered before findMethod searches them; owner receives the type that
    // declares the method.
    type->registerMembers();
    const IceITSTypeInfo* owner = nullptr;
    return type->findMethod(IceNameHash(name), owner);
}
} // namespace

TEST(IceResTaskScriptTable, GetAndSizeThroughTheBindings)
{
    const IceTable::IceTableBase table(makeTable());
    const IceITSMethod* get = tableMethod("get");
    const IceITSMethod* size = tableMethod("size");
    ASSERT_NE(get, nullptr);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(get->signature[0].typeHash, IceNameHash("IceResTaskScript::IceTable::IceRecordBase"));

    uint32_t count = 0;
    // Binding call form is object, result slot, arguments; size takes no arguments.
    size->function(const_cast<IceTable::IceTableBase*>(&table), &count, nullptr);
    EXPECT_EQ(count, 5u);

    const uint8_t* first = table.getData()->getRecords();
    for (const uint32_t index : {0u, 3u, 4u})
    {
        uint32_t i = index;
        IceITSValue arg = borrowedSlot(findITSType("ITSUInt32"), &i);
        IceTable::IceRecordBase record{};
        get->function(const_cast<IceTable::IceTableBase*>(&table), &record, &arg);
        EXPECT_EQ(record.mTable, &table);
        // Records sit back to back, so index 3 starts at byte 18 and its byte 5 holds 3.
        EXPECT_EQ(record.mRecord, first + index * 6);
        EXPECT_EQ(record.mRecord[5], index);
    }
}

TEST(IceResTaskScriptTable, IndicesOutsideTheTableGiveANullRecord)
{
    const IceTable::IceTableBase table(makeTable());
    // Any index from the size up, including the largest uint32, gives a null record that still
    // names the table.
    EXPECT_EQ(table.get(5).mRecord, nullptr);
    EXPECT_EQ(table.get(0xFFFFFFFFu).mRecord, nullptr);
    EXPECT_EQ(table.get(5).mTable, &table);

    const IceTable::IceTableBase none;
    EXPECT_EQ(none.size(), 0u);
    EXPECT_EQ(none.get(0).mRecord, nullptr);
    // A record size of 0 reports no records, whatever bytes are held.
    const IceTable::IceTableBase empty(new IceTable::IceTableData(0, std::vector<uint8_t>(8)));
    EXPECT_EQ(empty.size(), 0u);
}

TEST(IceResTaskScriptTable, HandlesAreCountedPointers)
{
    const IceITSTypeInfo* type = findITSType("IceResTaskScript::IceTable::IceTableBase");
    // A fresh handle from the type has no data.
    void* handle = type->newInstance();
    EXPECT_EQ(static_cast<IceTable::IceTableBase*>(handle)->getData(), nullptr);

    const IceTable::IceTableBase table(makeTable());
    // assign shares the data, raising the count from 1 to 2.
    type->assign(handle, &table);
    EXPECT_EQ(table.getData()->refCount(), 2);
    // The destructor runs through destructArray and the memory is freed separately, after which
    // the count returns to 1.
    type->destructArray(handle, 1);
    ::operator delete(handle);
    EXPECT_EQ(table.getData()->refCount(), 1);

    const IceITSTypeInfo* record = findITSType("IceResTaskScript::IceTable::IceRecordBase");
    const IceTable::IceRecordBase source = table.get(1);
    IceTable::IceRecordBase copy{};
    // Assigning a record copies both its table and record pointers.
    record->assign(&copy, &source);
    EXPECT_EQ(copy.mTable, source.mTable);
    EXPECT_EQ(copy.mRecord, source.mRecord);
}
