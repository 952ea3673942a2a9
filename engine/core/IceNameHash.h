#pragma once

#include <cstdint>
#include <string_view>

/// The 32-bit name hash that identifies motions, sequences, resources, text keys and member names.
/// Bytes count as signed 8-bit values, so names with bytes above 0x7F hash as the data files expect.
/// A null name hashes to 0, the empty name to the start value.
constexpr uint32_t kIceNameHashStart = 0xCDE723A5u;
constexpr uint32_t kIceNameHashFactor = 141u;

constexpr uint32_t IceNameHashStep(uint32_t h, char c)
{
    return (h + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)))) * kIceNameHashFactor;
}

constexpr uint32_t IceNameHash(const char* name)
{
    if (name == nullptr)
    {
        return 0;
    }
    uint32_t h = kIceNameHashStart;
    for (; *name != '\0'; ++name)
    {
        h = IceNameHashStep(h, *name);
    }
    return h;
}

/// Hash of a name given with its length; stops at the first NUL like the C-string form.
constexpr uint32_t IceNameHash(std::string_view name)
{
    uint32_t h = kIceNameHashStart;
    for (char c : name)
    {
        if (c == '\0')
        {
            break;
        }
        h = IceNameHashStep(h, c);
    }
    return h;
}

static_assert(IceNameHash("stay") == 0x97593ACAu, "name hash vector");
