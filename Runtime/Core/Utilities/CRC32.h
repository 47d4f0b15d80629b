#pragma once
// The engine's one CRC-32 (IEEE 802.3, zlib's crc32: reflected polynomial 0xEDB88320, initial value all ones,
// final complement) and its 256-entry table. Shader property-name hashes, animator name hashes and the
// web-archive and cache checks all use it. The table is a constant made at build time, so it exists before
// any script or loading thread runs and is read without locks.

#include <cstddef>
#include <cstdint>

uint32_t CRC32Begin();
uint32_t CRC32Update(uint32_t crc, const void* data, size_t size);
uint32_t CRC32End(uint32_t crc);

// Begin, update over the bytes, end.
uint32_t ComputeCRC32(const void* data, size_t size);

// The finished CRC of two blocks one after the other, from the finished CRCs of each and the second's length:
// pieces of one file measured apart give the file's CRC.
uint32_t CombineCRC32(uint32_t first, uint32_t second, uint64_t secondSize);

// The table entry for a byte value (entry i is the CRC of the single byte i without pre- and post-conditioning).
uint32_t GetCRC32TableEntry(uint8_t index);
