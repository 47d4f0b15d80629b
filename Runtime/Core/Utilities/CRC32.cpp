#include "Runtime/Core/Utilities/CRC32.h"

#include <zlib.h>

#include <array>
#include <libdeflate.h>

namespace
{
constexpr std::array<uint32_t, 256> MakeCRC32Table()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) != 0 ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        table[i] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kCRC32Table = MakeCRC32Table();
} // namespace

uint32_t CRC32Begin()
{
    return 0xFFFFFFFFu;
}

// libdeflate computes the same CRC (polynomial 0xEDB88320, its state kept inverted between calls) many bytes
// a step, with the processor's carry-less multiply where it has one: the start checks every file of the Data
// folder, some 18 MB, before it reads anything.
uint32_t CRC32Update(uint32_t crc, const void* data, size_t size)
{
    if (size == 0)
        return crc;
    return ~libdeflate_crc32(~crc, data, size);
}

uint32_t CRC32End(uint32_t crc)
{
    return ~crc;
}

uint32_t ComputeCRC32(const void* data, size_t size)
{
    return CRC32End(CRC32Update(CRC32Begin(), data, size));
}

uint32_t CombineCRC32(uint32_t first, uint32_t second, uint64_t secondSize)
{
    return static_cast<uint32_t>(crc32_combine64(first, second, static_cast<z_off64_t>(secondSize)));
}

uint32_t GetCRC32TableEntry(uint8_t index)
{
    return kCRC32Table[index];
}
