/*
 * Implements the name-hash registry and the lookup tables shared by every type. Each
 * IceITSTypeInfoTables constructor links its embedded record at the head of the bucket picked by
 * its name hash. Field, method and operator lookups search the type's own maps first, then recurse
 * through getBase, so the nearest definition along the base chain wins.
 */
#include "engine/core/IceITSTypeInfo.h"

#include "engine/core/IceTNode.h"

IceITSTypeRecord* IceITSTypeRegistry::sBuckets[IceITSTypeRegistry::kBucketCount] = {};

IceITSTypeInfo* IceITSTypeRegistry::find(uint32_t hash)
{
    // The bucket is the hash's low 8 bits (256 buckets), so hash 0x1234 goes to bucket 0x34. The
    // chain is walked from its head, so the latest record inserted with an equal hash is found
    // first.
    for (const IceITSTypeRecord* r = sBuckets[hash & 0xFFu]; r != nullptr; r = r->next)
    {
        if (r->hash == hash)
        {
            return r->type;
        }
    }
    return nullptr;
}

void IceITSTypeRegistry::insert(IceITSTypeRecord& record)
{
    // The registry keeps the record's address, not a copy, so the record must stay alive as long
    // as lookups run.
    IceITSTypeRecord*& head = sBuckets[record.hash & 0xFFu];
    record.next = head;
    head = &record;
}

// mNameText and mNameHash are read from mName, which works because mName is declared before them
// and members are initialised in declaration order.
IceITSTypeInfo::IceITSTypeInfo(const char* name, IceITSTypeInfo* base)
    : mName(name), mNameText(mName.getText()), mNameHash(mName.nameHash()), mBase(base)
{
}

IceITSTypeInfoTables::IceITSTypeInfoTables(const char* name, IceITSTypeInfo* base)
    : IceITSTypeInfo(name, base)
{
    // The type registers from this base constructor, before the derived constructor runs; only the
    // hash and this pointer are stored, so nothing virtual is called yet.
    mRecord.hash = getNameHash();
    mRecord.type = this;
    IceITSTypeRegistry::insert(mRecord);
}

void IceITSTypeInfoTables::setOperator(uint32_t index, uint32_t key, IceITSOperatorFunc function)
{
    assert(index < kIceITSOperatorCount);
    // When the assert is compiled out, an index of 49 or more is dropped silently.
    if (index < kIceITSOperatorCount)
    {
        mOperators[index][key] = function;
    }
}

IceITSOperatorFunc IceITSTypeInfoTables::findOperator(uint32_t index, uint32_t key) const
{
    if (index >= kIceITSOperatorCount)
    {
        return nullptr;
    }
    const auto it = mOperators[index].find(key);
    if (it != mOperators[index].end())
    {
        return it->second;
    }
    // The virtual call walks the whole base chain; a type without a base ends the search with
    // null.
    return getBase() != nullptr ? getBase()->findOperator(index, key) : nullptr;
}

void IceITSTypeInfoTables::addField(uint32_t nameHash, uint32_t typeHash, uint32_t count, uint32_t offset,
                                    bool isConst)
{
    mFields[nameHash] = IceITSField{typeHash, count, offset, static_cast<uint8_t>(isConst ? 1 : 0)};
}

const IceITSField* IceITSTypeInfoTables::findField(uint32_t nameHash, const IceITSTypeInfo*& owner) const
{
    // findField and findMethod share findMember and pass the base-class member function to recurse
    // with.
    return findMember(mFields, nameHash, owner, &IceITSTypeInfo::findField);
}

const IceITSMethod* IceITSTypeInfoTables::findMethod(uint32_t key, const IceITSTypeInfo*& owner) const
{
    return findMember(mMethods, key, owner, &IceITSTypeInfo::findMethod);
}

template <class Entry>
const Entry* IceITSTypeInfoTables::findMember(const std::map<uint32_t, Entry>& table, uint32_t key,
                                              const IceITSTypeInfo*& owner, BaseFind<Entry> baseFind) const
{
    const auto it = table.find(key);
    if (it != table.end())
    {
        owner = this;
        return &it->second;
    }
    if (getBase() != nullptr)
    {
        // The deepest level that finds the entry sets owner; the end of the chain sets it to null.
        return (getBase()->*baseFind)(key, owner);
    }
    owner = nullptr;
    return nullptr;
}

void IceITSTypeInfoTables::addMethod(uint32_t key, const IceITSSignature& signature, bool isStatic,
                                     IceITSNativeFunc function)
{
    mMethods[key] = IceITSMethod{signature, function, static_cast<uint8_t>(isStatic ? 1 : 0)};
}

void IceITSAssignValue(IceTNodeBase& destination, const IceTNodeBase& source)
{
    // Only the type is copied through setType; the destination's links, contexts and counts stay
    // as they were.
    destination.setType(source.getType());
}
