#pragma once

#include <climits>
#include <cmath>

namespace vek
{

/** The integer part of a float, truncated toward zero. Values that came from a state
    chunk can be anything, so NaN gives 0 and values beyond the int range saturate
    instead of being undefined. */
inline int truncToInt(float value) noexcept
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(value);
}

/** The integer part as the engine's unsigned step or setting: a negative part wraps
    modulo 2^32, as unsigned arithmetic would. */
inline unsigned int truncToUnsigned(float value) noexcept
{
    return static_cast<unsigned int>(truncToInt(value));
}

} // namespace vek
