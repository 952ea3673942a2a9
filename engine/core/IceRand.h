#pragma once

#include <cstdint>

/// xorshift128 random numbers. Each owner keeps its own generator; the standard seeds are the default.
class IceRand
{
public:
    IceRand();
    virtual ~IceRand() = default;

    /// Scales the standard seeds by s. A seed of 0 would zero the whole state and the generator would
    /// return 0 forever, so it keeps the standard seeds instead.
    void seed(uint32_t s);

    /// One step; the new value modulo n, or the raw value when n is 0.
    uint32_t random(uint32_t n = 0);

    /// One step as a float in [0, 1]; exactly 1.0 for the top 128 raw values, so table lookups must clamp.
    float randomFloat();

private:
    uint32_t step();

    uint32_t mX;
    uint32_t mY;
    uint32_t mZ;
    uint32_t mW;
};
