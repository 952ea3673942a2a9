#pragma once

// Small types with bindings of every kind (fields, methods, static methods, operators, inheritance), kept
// as the reference a script runtime is checked against.

#include "engine/core/IceITSTypeInfo.h"
#include "engine/core/IceShared.h"

#include <cstdint>

class IceSharedInstance : public IceTSharedInstance<IceSharedInstance>
{
    ICE_DECLARE_ITS_TYPE()

public:
    using SPtr = IceTSharedPointer<IceSharedInstance>;
};

class IceVar : public IceTSharedInstance<IceVar>
{
    ICE_DECLARE_ITS_TYPE()

public:
    using SPtr = IceTSharedPointer<IceVar>;

    int32_t mValue = 0;
};

/// Binds nothing of its own: scripts find IceVar's members through the base.
class IceVar2 : public IceVar
{
    ICE_DECLARE_ITS_TYPE()

public:
    using SPtr = IceTSharedPointer<IceVar2>;
};

/// Not initialised when built.
class IceStruct
{
    ICE_DECLARE_ITS_TYPE()

public:
    int32_t mValue1;
    int32_t mValue2;
    int32_t mValue3;
};

class IceStruct2
{
    ICE_DECLARE_ITS_TYPE()

public:
    int32_t mValue4;
    int32_t mValue5;
    int32_t mValue6;
};

ICE_DEFINE_ITS_TYPE_INFO(IceSharedInstance)
ICE_DEFINE_ITS_TYPE_INFO(IceVar)
ICE_DEFINE_ITS_TYPE_INFO(IceVar2)
ICE_DEFINE_ITS_TYPE_INFO(IceStruct)
ICE_DEFINE_ITS_TYPE_INFO(IceStruct2)
