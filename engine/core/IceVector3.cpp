#include "engine/core/IceVector3.h"

#include <cmath>

// Length comes from the self dot product; normalizing returns zero for zero length.
float IceVector3::length() const
{
    return std::sqrt(dot(*this));
}

IceVector3 IceVector3::normalized() const
{
    const float len = length();
    if (len == 0.0f)
    {
        return {};
    }
    return *this * (1.0f / len);
}
