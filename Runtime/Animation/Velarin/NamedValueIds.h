#pragma once
// The fixed vocabulary of port and value names of the evaluation graph, by index, with their name hashes
// (the CRC-32 of the name's bytes, as every name id of the runtime). Built once on first use.

#include <cstdint>

namespace velarin
{
constexpr int kNamedValueIdCount = 103;
// Index of "GravityWeight", the one the animation set builder asks for.
constexpr int kGravityWeightNamedValueIndex = 43;

// The hash of entry index (0 to 102); 0 for any other index.
uint32_t NamedValueIdByIndex(int index);
// The name of entry index, or null outside 0 to 102.
const char* NamedValueNameByIndex(int index);
} // namespace velarin
