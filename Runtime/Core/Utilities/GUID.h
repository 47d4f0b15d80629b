#pragma once
// 128-bit identifiers: random (version 4) UUIDs kept as four 32-bit words, and their 32-digit text.

#include "Runtime/Core/Containers/CoreString.h"

#include <cstdint>

struct ZorvaGUID
{
    uint32_t data[4] = {0, 0, 0, 0};

    bool operator==(const ZorvaGUID& other) const
    {
        return data[0] == other.data[0] && data[1] == other.data[1] && data[2] == other.data[2] &&
               data[3] == other.data[3];
    }
    bool IsZero() const { return (data[0] | data[1] | data[2] | data[3]) == 0; }
};

// 16 bytes from the system's random source with the version-4 and variant bits set, copied into the words
// in memory order (so byte 0 is the low byte of word 0 on this little-endian machine).
ZorvaGUID CreateGUID();

// 32 lower-case hexadecimal digits: eight per word in word order, and within each word the least significant
// nibble first (the word 0x12345678 is written "87654321").
core::string GUIDToString(const ZorvaGUID& guid);
