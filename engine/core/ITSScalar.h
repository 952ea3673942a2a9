#pragma once

// The scalar types scripts see. Each is a plain value: instances are made uninitialised, destroyed without
// effect and assigned by copying their bytes. Only the two 32-bit integer types carry arithmetic, bitwise,
// comparison, logical, conversion and compound-assignment operators; their arithmetic is modulo 2^32.

#include "engine/core/IceITSTypeInfo.h"

#include <cstdint>

class ITSVoid
{
    ICE_DECLARE_ITS_TYPE()
};

class ITSBool
{
    ICE_DECLARE_ITS_TYPE()

public:
    /// 0 false, anything else true.
    uint8_t value;
};

// The integer and float scalars: one value of type Value.
#define ICE_ITS_SCALAR(Class, ValueType)                                                                     \
    class Class                                                                                              \
    {                                                                                                        \
        ICE_DECLARE_ITS_TYPE()                                                                               \
                                                                                                             \
    public:                                                                                                  \
        using Value = ValueType;                                                                             \
        Value value;                                                                                         \
    };

ICE_ITS_SCALAR(ITSUInt8, uint8_t)
ICE_ITS_SCALAR(ITSSInt8, int8_t)
ICE_ITS_SCALAR(ITSUInt16, uint16_t)
ICE_ITS_SCALAR(ITSSInt16, int16_t)
ICE_ITS_SCALAR(ITSUInt32, uint32_t)
ICE_ITS_SCALAR(ITSSInt32, int32_t)
ICE_ITS_SCALAR(ITSUInt64, uint64_t)
ICE_ITS_SCALAR(ITSSInt64, int64_t)
ICE_ITS_SCALAR(ITSFloat32, float)

#undef ICE_ITS_SCALAR

ICE_DEFINE_ITS_TYPE_INFO(ITSVoid)
ICE_DEFINE_ITS_TYPE_INFO(ITSBool)
ICE_DEFINE_ITS_TYPE_INFO(ITSUInt8)
ICE_DEFINE_ITS_TYPE_INFO(ITSSInt8)
ICE_DEFINE_ITS_TYPE_INFO(ITSUInt16)
ICE_DEFINE_ITS_TYPE_INFO(ITSSInt16)
ICE_DEFINE_ITS_TYPE_INFO(ITSUInt32)
ICE_DEFINE_ITS_TYPE_INFO(ITSSInt32)
ICE_DEFINE_ITS_TYPE_INFO(ITSUInt64)
ICE_DEFINE_ITS_TYPE_INFO(ITSSInt64)
ICE_DEFINE_ITS_TYPE_INFO(ITSFloat32)
