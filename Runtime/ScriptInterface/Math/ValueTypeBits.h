#pragma once
// Bit-level helpers shared by the value types' hashes and Equals members.
//
// A float's hash bits are its IEEE pattern read as a signed 32-bit integer. Left shifts are plain 32-bit
// shifts (done on the unsigned pattern, so a negative value shifts without overflow); right shifts are
// arithmetic and copy the sign bit.

#include <bit>
#include <cmath>
#include <cstdint>

namespace ZorvaEngine
{
inline int32_t FloatHashBits(float value)
{
    return std::bit_cast<int32_t>(value);
}

inline int32_t HashShiftLeft(int32_t value, int bits)
{
    return static_cast<int32_t>(static_cast<uint32_t>(value) << bits);
}

inline int32_t HashShiftRight(int32_t value, int bits)
{
    return value >> bits;
}

// The script host's single-precision Equals: equal as floats (0 equals -0) or both NaN.
inline bool FloatEqualsBoxed(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}
} // namespace ZorvaEngine
