#pragma once
// Austin Appleby's MurmurHash2 (32-bit) and MurmurHash64A (64-bit). Byte order follows this little-endian
// machine, as on the device, so hashes written to files or used as cache keys match.

#include <cstddef>
#include <cstdint>

// 32-bit MurmurHash2: multiplier 0x5bd1e995, shift 24, final mixing shifts 13 and 15.
uint32_t ComputeMurmurHash2(const void* data, size_t length, uint32_t seed);
// MurmurHash64A: multiplier 0xc6a4a7935bd1e995, shift 47.
uint64_t ComputeMurmurHash64(const void* data, size_t length, uint64_t seed);
