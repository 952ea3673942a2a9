/*
 * Keeps four 32-bit state words. Each step shifts them down one place and mixes the oldest word
 * with the newest into a new last word. random and randomFloat both consume that word.
 */
#include "engine/core/IceRand.h"

namespace
{
constexpr uint32_t kSeedX = 123456789u;
constexpr uint32_t kSeedY = 362436069u;
constexpr uint32_t kSeedZ = 521288629u;
constexpr uint32_t kSeedW = 88675123u;
} // namespace

IceRand::IceRand() : mX(kSeedX), mY(kSeedY), mZ(kSeedZ), mW(kSeedW) {}

void IceRand::seed(uint32_t s)
{
    if (s == 0)
    {
        mX = kSeedX;
        mY = kSeedY;
        mZ = kSeedZ;
        mW = kSeedW;
        return;
    }
    // Each word gets its own multiplier, so the four differ. The products wrap modulo 2^32.
    mX = s * 123456789u;
    mY = s * 23456789u;
    mZ = s * 3456789u;
    mW = s * 456789u;
}

uint32_t IceRand::step()
{
    const uint32_t t = mX ^ (mX << 11);
    mX = mY;
    mY = mZ;
    mZ = mW;
    mW = mW ^ (mW >> 19) ^ t ^ (t >> 8);
    return mW;
}

uint32_t IceRand::random(uint32_t n)
{
    const uint32_t w = step();
    return n != 0 ? w % n : w;
}

float IceRand::randomFloat()
{
    // Scales by 2^−32; a raw value of 2147483648 gives 0.5.
    return static_cast<float>(step()) * (1.0f / 4294967296.0f);
}
