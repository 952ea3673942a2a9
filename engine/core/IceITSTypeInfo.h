#pragma once

// Type information for the script runtime: one object per script-visible type, made during static
// initialisation and entered into a 256-bucket registry by the hash of the type's name. Each object knows
// how to make, copy and destroy instances of its type and keeps the type's fields, native methods and
// operators; members and operators are inherited along the chain of base types, the nearest one winning.
//
// Only operators 35 (selection) and 36 (assignment) exist from construction; a type's other operators and
// its members appear when its registerMembers runs, which is the script runtime's job.

#include "engine/core/IceITSDeclare.h"
#include "engine/core/IceITSValue.h"
#include "engine/core/IceVariant.h"

#include <cassert>
#include <cstdint>
#include <map>
#include <new>
#include <type_traits>

class IceITSTypeInfo;

/// Operator tables per type; operator indices are 0 to 48, and 0-7, 47 and 48 are never used.
constexpr uint32_t kIceITSOperatorCount = 49;

enum IceITSOperator : uint32_t
{
    kIceITSOpPreIncrement = 8,
    kIceITSOpPostIncrement = 9,
    kIceITSOpPreDecrement = 10,
    kIceITSOpPostDecrement = 11,
    kIceITSOpComplement = 12,
    kIceITSOpMultiply = 13,
    kIceITSOpDivide = 14,
    kIceITSOpRemainder = 15,
    kIceITSOpPlus = 16,
    kIceITSOpAdd = 17,
    kIceITSOpNegate = 18,
    kIceITSOpSubtract = 19,
    kIceITSOpLogicalNot = 20,
    kIceITSOpConvert = 21,
    kIceITSOpShiftLeft = 22,
    kIceITSOpShiftRight = 23,
    kIceITSOpGreater = 24,
    kIceITSOpGreaterEqual = 25,
    kIceITSOpLess = 26,
    kIceITSOpLessEqual = 27,
    kIceITSOpEqual = 28,
    kIceITSOpNotEqual = 29,
    kIceITSOpAnd = 30,
    kIceITSOpXor = 31,
    kIceITSOpOr = 32,
    kIceITSOpLogicalAnd = 33,
    kIceITSOpLogicalOr = 34,
    /// Every type has these two from construction.
    kIceITSOpSelect = 35,
    kIceITSOpAssign = 36,
    kIceITSOpAddAssign = 37,
    kIceITSOpSubtractAssign = 38,
    kIceITSOpMultiplyAssign = 39,
    kIceITSOpDivideAssign = 40,
    kIceITSOpRemainderAssign = 41,
    kIceITSOpShiftLeftAssign = 42,
    kIceITSOpShiftRightAssign = 43,
    kIceITSOpAndAssign = 44,
    kIceITSOpXorAssign = 45,
    kIceITSOpOrAssign = 46,
};

/// A registry entry; one per type, never unlinked.
struct IceITSTypeRecord
{
    IceITSTypeRecord* next = nullptr;
    uint32_t hash = 0;
    IceITSTypeInfo* type = nullptr;
};

/// Type-information objects by name hash. Separate from the class records' table (IceDTI).
class IceITSTypeRegistry
{
public:
    static constexpr uint32_t kBucketCount = 256;

    /// The type registered last under `hash`, or null.
    static IceITSTypeInfo* find(uint32_t hash);
    /// Puts the record at the head of its bucket, so a later registration shadows an earlier equal hash.
    static void insert(IceITSTypeRecord& record);

private:
    // Constant-initialised, so registrations made by any static initialiser find it ready.
    static IceITSTypeRecord* sBuckets[kBucketCount];
};

class IceITSTypeInfo
{
public:
    IceITSTypeInfo(const char* name, IceITSTypeInfo* base);
    virtual ~IceITSTypeInfo() = default;
    IceITSTypeInfo(const IceITSTypeInfo&) = delete;
    IceITSTypeInfo& operator=(const IceITSTypeInfo&) = delete;

    /// Enters the type's fields, methods and further operators. Running it again changes nothing.
    virtual void registerMembers() = 0;

    /// A default-constructed instance in storage from the general allocator. Free it with destructArray
    /// (instance, 1) and ::operator delete.
    virtual void* newInstance() const = 0;
    virtual void constructArray(void* storage, uint32_t count) const = 0;
    /// Destroys in place; frees no storage.
    virtual void destructArray(void* storage, uint32_t count) const = 0;
    virtual void assign(void* destination, const void* source) const = 0;
    /// Bytes per instance: the stride between array elements.
    virtual uint32_t getSize() const = 0;
    /// getSize rounded up to a multiple of 4.
    virtual uint32_t getAlignedSize() const = 0;

    /// Enters `function` under `key` in operator table `index`, replacing an entry with the same key. The key
    /// is the name hash of the other type involved (the right operand's, or a conversion's target), 0 for
    /// one-operand operators and the selection.
    virtual void setOperator(uint32_t index, uint32_t key, IceITSOperatorFunc function) = 0;
    /// This type's entry, else the nearest base's; null when none has one.
    virtual IceITSOperatorFunc findOperator(uint32_t index, uint32_t key) const = 0;
    virtual void addField(uint32_t nameHash, uint32_t typeHash, uint32_t count, uint32_t offset,
                          bool isConst) = 0;
    /// The nearest definition along the base chain; owner is set to the type that holds it, or null.
    virtual const IceITSField* findField(uint32_t nameHash, const IceITSTypeInfo*& owner) const = 0;
    /// As findField, for methods by key (IceITSMethod::buildKey).
    virtual const IceITSMethod* findMethod(uint32_t key, const IceITSTypeInfo*& owner) const = 0;
    virtual void addMethod(uint32_t key, const IceITSSignature& signature, bool isStatic,
                           IceITSNativeFunc function) = 0;

    const IceVariant& getName() const { return mName; }
    const char* getNameText() const { return mNameText; }
    uint32_t getNameHash() const { return mNameHash; }
    IceITSTypeInfo* getBase() const { return mBase; }

private:
    IceVariant mName;
    const char* mNameText;
    uint32_t mNameHash;
    IceITSTypeInfo* mBase;
};

/// The tables and lookups every type shares. They do not depend on the described type, so one copy of the
/// code serves all types. Construction registers the type.
class IceITSTypeInfoTables : public IceITSTypeInfo
{
public:
    IceITSTypeInfoTables(const char* name, IceITSTypeInfo* base);

    void setOperator(uint32_t index, uint32_t key, IceITSOperatorFunc function) override;
    IceITSOperatorFunc findOperator(uint32_t index, uint32_t key) const override;
    void addField(uint32_t nameHash, uint32_t typeHash, uint32_t count, uint32_t offset,
                  bool isConst) override;
    const IceITSField* findField(uint32_t nameHash, const IceITSTypeInfo*& owner) const override;
    const IceITSMethod* findMethod(uint32_t key, const IceITSTypeInfo*& owner) const override;
    void addMethod(uint32_t key, const IceITSSignature& signature, bool isStatic,
                   IceITSNativeFunc function) override;

private:
    template <class Entry>
    using BaseFind = const Entry* (IceITSTypeInfo::*)(uint32_t, const IceITSTypeInfo*&) const;

    template <class Entry>
    const Entry* findMember(const std::map<uint32_t, Entry>& table, uint32_t key,
                            const IceITSTypeInfo*& owner, BaseFind<Entry> baseFind) const;

    std::map<uint32_t, IceITSField> mFields;
    std::map<uint32_t, IceITSMethod> mMethods;
    std::map<uint32_t, IceITSOperatorFunc> mOperators[kIceITSOperatorCount];
    IceITSTypeRecord mRecord;
};

/// Copy assignment as a script sees it, for types whose C++ copy assignment is deleted (tree nodes and
/// tasks): the value members are copied, the destination keeps its links, contexts and counts.
class IceTNodeBase;
void IceITSAssignValue(IceTNodeBase& destination, const IceTNodeBase& source);

template <class T> void IceITSAssignInstance(T& destination, const T& source)
{
    if constexpr (std::is_copy_assignable_v<T>)
    {
        destination = source;
    }
    else
    {
        IceITSAssignValue(destination, source);
    }
}

/// The type information of T. Instances are made with default-initialisation, so plain types (scalars,
/// small structs) stay uninitialised and strong pointers start null; destruction runs T's destructor, which
/// for a strong pointer releases its target.
template <class T> class IceTITSTypeInfoImpl : public IceITSTypeInfoTables
{
public:
    /// `base` may be the address of a type-information object not yet built: it is read only by lookups.
    IceTITSTypeInfoImpl(const char* name, IceITSTypeInfo* base) : IceITSTypeInfoTables(name, base)
    {
        setOperator(kIceITSOpAssign, getNameHash(), &assignOperator);
        setOperator(kIceITSOpSelect, 0, &IceITSSelectOperator);
    }

    void* newInstance() const override
    {
        void* storage = ::operator new(sizeof(T));
        constructArray(storage, 1);
        return storage;
    }
    void constructArray(void* storage, uint32_t count) const override
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            ::new (static_cast<void*>(at(storage, i))) T;
        }
    }
    void destructArray(void* storage, uint32_t count) const override
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            at(storage, i)->~T();
        }
    }
    void assign(void* destination, const void* source) const override
    {
        IceITSAssignInstance(*static_cast<T*>(destination), *static_cast<const T*>(source));
    }
    uint32_t getSize() const override { return static_cast<uint32_t>(sizeof(T)); }
    uint32_t getAlignedSize() const override { return (getSize() + 3u) & ~3u; }

    /// Operator 36 of T: the left operand takes the right one's value; the right one is popped and the left
    /// slot stays as the result.
    static bool assignOperator(IceITSValueStack& stack, void* /*out*/)
    {
        IceITSAssignInstance(*static_cast<T*>(stack.top(1).address()),
                             *static_cast<const T*>(stack.top(0).address()));
        stack.pop();
        return true;
    }

private:
    static T* at(void* storage, uint32_t i) { return static_cast<T*>(storage) + i; }
};

// The nested type-information class of a script-visible class: IceTITSTypeInfoImpl over the class, with the
// class's own member registration (defined with the class's bindings).
#define ICE_DEFINE_ITS_TYPE_INFO(Class)                                                                      \
    class Class::IceITSTypeInfoImpl : public IceTITSTypeInfoImpl<Class>                                      \
    {                                                                                                        \
    public:                                                                                                  \
        using IceTITSTypeInfoImpl<Class>::IceTITSTypeInfoImpl;                                               \
        void registerMembers() override;                                                                     \
    };
