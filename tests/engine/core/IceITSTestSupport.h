#pragma once

#include "engine/core/IceITSTypeInfo.h"
#include "engine/core/IceNameHash.h"

#include <gtest/gtest.h>

#include <cstring>

/// The registered type of that name; fails the test and answers a null pointer when there is none.
inline IceITSTypeInfo* findITSType(const char* name)
{
    IceITSTypeInfo* type = IceITSTypeRegistry::find(IceNameHash(name));
    EXPECT_NE(type, nullptr) << name;
    return type;
}

inline IceITSValue borrowedSlot(IceITSTypeInfo* type, void* data)
{
    return IceITSValue{type, 1, 0, data, 1};
}

template <class V> V readBytes(const void* address)
{
    V v;
    std::memcpy(&v, address, sizeof v);
    return v;
}

/// The operator registered on `typeName` under (index, key name); key name null means key 0.
inline IceITSOperatorFunc findITSOperator(const char* typeName, uint32_t index, const char* keyName)
{
    IceITSTypeInfo* type = findITSType(typeName);
    if (type == nullptr)
    {
        return nullptr;
    }
    return type->findOperator(index, keyName != nullptr ? IceNameHash(keyName) : 0);
}

/// A shared object whose deletion is counted.
template <class Base> class IceITSWatched : public Base
{
public:
    explicit IceITSWatched(int* deletions) : mDeletions(deletions) {}
    ~IceITSWatched() override { ++*mDeletions; }

private:
    int* mDeletions;
};
