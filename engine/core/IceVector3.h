#pragma once

/// A point or direction in world units; rows of an IceMatrix transform it as a row vector.
class IceVector3
{
public:
    IceVector3() = default;
    constexpr IceVector3(float x, float y, float z) : x(x), y(y), z(z) {}

    IceVector3 operator+(const IceVector3& v) const { return {x + v.x, y + v.y, z + v.z}; }
    IceVector3 operator-(const IceVector3& v) const { return {x - v.x, y - v.y, z - v.z}; }
    IceVector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    /// Multiplies by the reciprocal, so the result can differ from a true division in the last bit.
    IceVector3 operator/(float s) const { return *this * (1.0f / s); }
    bool operator==(const IceVector3& v) const = default;

    /// this × v.
    IceVector3 cross(const IceVector3& v) const
    {
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }

    float dot(const IceVector3& v) const { return x * v.x + y * v.y + z * v.z; }
    float length() const;

    /// Unit vector in the same direction; the zero vector stays zero rather than becoming NaN.
    IceVector3 normalized() const;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};
