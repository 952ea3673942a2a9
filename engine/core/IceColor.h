#pragma once

/// A colour as four floats, 1.0 full. Used both as a multiplicative and as an additive colour.
struct IceColor
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    bool operator==(const IceColor&) const = default;
};
