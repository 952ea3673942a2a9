#include "engine/platform/IceScrambler.h"

namespace
{
struct KeyRow
{
    std::string_view extension;
    std::string_view key;
};

constexpr KeyRow kKeys[] = {
    {".osb", IceScrambler::kKeySpriteSet}, {".scb", IceScrambler::kKeyScrollMap},
    {".stb", IceScrambler::kKeyPlacement}, {".bfb", IceScrambler::kKeyBitmapFont},
    {".ttb", IceScrambler::kKeyTextTable}, {".bisar", IceScrambler::kKeySound},
    {".bigrp", IceScrambler::kKeySound},
};

uint64_t keyState(std::string_view key)
{
    uint64_t state = IceScrambler::kSeed;
    for (char c : key)
    {
        // Key characters count as signed bytes, widened with their sign.
        state = (state + static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(c)))) *
                IceScrambler::kMultiplier;
    }
    return state;
}

uint8_t streamByte(uint64_t state, size_t i)
{
    return static_cast<uint8_t>(state >> (i % 32));
}

uint64_t feed(uint64_t state, uint8_t scrambled)
{
    return (state + scrambled) * IceScrambler::kMultiplier;
}
} // namespace

void IceScrambler::scrambleData(std::string_view key, std::span<uint8_t> bytes)
{
    uint64_t state = keyState(key);
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        bytes[i] ^= streamByte(state, i);
        state = feed(state, bytes[i]);
    }
}

void IceScrambler::descrambleData(std::string_view key, std::span<uint8_t> bytes)
{
    uint64_t state = keyState(key);
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        const uint8_t scrambled = bytes[i];
        bytes[i] ^= streamByte(state, i);
        state = feed(state, scrambled);
    }
}

bool IceScrambler::scrambleSaveBlock(std::string_view key, std::span<uint8_t> bytes)
{
    if (bytes.size() != kSaveBlockSize)
    {
        return false;
    }
    scrambleData(key, bytes);
    return true;
}

bool IceScrambler::scrambleSaveBody(std::span<uint8_t> bytes)
{
    return scrambleSaveBlock(kKeySaveFirst, bytes) && scrambleSaveBlock(kKeySaveSecond, bytes);
}

bool IceScrambler::descrambleSaveBody(std::span<uint8_t> bytes)
{
    if (bytes.size() != kSaveBlockSize)
    {
        return false;
    }
    descrambleData(kKeySaveSecond, bytes);
    descrambleData(kKeySaveFirst, bytes);
    return true;
}

std::string_view IceScrambler::keyForExtension(std::string_view extension)
{
    for (const KeyRow& row : kKeys)
    {
        if (row.extension == extension)
        {
            return row.key;
        }
    }
    return {};
}
