/*
 * Hashes a byte block in the same three stages at two widths: whole words are mixed in, then the
 * leftover bytes, then shifts and multiplies spread the last bits over the result. The constants
 * and the order of the steps are part of the result, so changing either changes the hashes.
 */
#include "Runtime/Core/Utilities/MurmurHash.h"

#include <cstring>

uint32_t ComputeMurmurHash2(const void* data, size_t length, uint32_t seed)
{
    constexpr uint32_t m = 0x5bd1e995u;
    constexpr int r = 24;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // The length enters as a 32-bit value, as on the device.
    uint32_t h = seed ^ static_cast<uint32_t>(length);
    while (length >= 4)
    {
        uint32_t k;
        memcpy(&k, bytes, 4); // unaligned input is allowed
        k *= m;
        k ^= k >> r;
        k *= m;
        h *= m;
        h ^= k;
        bytes += 4;
        length -= 4;
    }
    // The loop has counted length down to the 0 to 3 bytes left. The cases fall through to build a
    // little-endian word: 01 02 03 contributes 0x030201, and the multiply runs only when there was
    // a tail.
    switch (length)
    {
    case 3:
        h ^= static_cast<uint32_t>(bytes[2]) << 16;
        [[fallthrough]];
    case 2:
        h ^= static_cast<uint32_t>(bytes[1]) << 8;
        [[fallthrough]];
    case 1:
        h ^= static_cast<uint32_t>(bytes[0]);
        h *= m;
    }
    h ^= h >> 13;
    h *= m;
    h ^= h >> 15;
    return h;
}

uint64_t ComputeMurmurHash64(const void* data, size_t length, uint64_t seed)
{
    constexpr uint64_t m = 0xc6a4a7935bd1e995ull;
    constexpr int r = 47;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    uint64_t h = seed ^ (static_cast<uint64_t>(length) * m);
    size_t blocks = length / 8;
    while (blocks--)
    {
        uint64_t k;
        memcpy(&k, bytes, 8);
        k *= m;
        k ^= k >> r;
        k *= m;
        // Here the block is combined before the multiply, the reverse of the 32-bit loop; the two
        // orders are not interchangeable.
        h ^= k;
        h *= m;
        bytes += 8;
    }
    // length was not counted down by the loop, so its low three bits give the tail size.
    switch (length & 7)
    {
    case 7:
        h ^= static_cast<uint64_t>(bytes[6]) << 48;
        [[fallthrough]];
    case 6:
        h ^= static_cast<uint64_t>(bytes[5]) << 40;
        [[fallthrough]];
    case 5:
        h ^= static_cast<uint64_t>(bytes[4]) << 32;
        [[fallthrough]];
    case 4:
        h ^= static_cast<uint64_t>(bytes[3]) << 24;
        [[fallthrough]];
    case 3:
        h ^= static_cast<uint64_t>(bytes[2]) << 16;
        [[fallthrough]];
    case 2:
        h ^= static_cast<uint64_t>(bytes[1]) << 8;
        [[fallthrough]];
    case 1:
        h ^= static_cast<uint64_t>(bytes[0]);
        h *= m;
    }
    h ^= h >> r;
    h *= m;
    h ^= h >> r;
    return h;
}
