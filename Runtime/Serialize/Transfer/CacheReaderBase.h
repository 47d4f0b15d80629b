#pragma once
// CacheReaderBase: hands out the content of a file or of memory one fixed-size block at a time. The stream
// cursor (CachedStreamReader) locks a block, reads inside it on an inline fast path and moves to the next one
// only when a value crosses the block end.
//
// Block i covers the absolute positions [i * blockSize, i * blockSize + blockSize); its valid bytes end at
// min(blockSize, length - i * blockSize) (none when the block lies past the end).

#include "Runtime/Core/Containers/CoreString.h"

#include <cstddef>
#include <cstdint>

class CacheReaderBase
{
  public:
    virtual ~CacheReaderBase() = default;

    // Copies size bytes at position without going through the block cache.
    virtual void DirectRead(void* destination, size_t position, size_t size) = 0;
    // Makes block blockIndex available; start/end receive the address range of its valid bytes.
    virtual void LockCacheBlock(int blockIndex, uint8_t** start, uint8_t** end) = 0;
    virtual void UnlockCacheBlock(int blockIndex) = 0;
    virtual size_t GetCacheBlockSize() const = 0;
    virtual core::string GetPathName() const = 0;
    virtual size_t GetFileLength() const = 0;
    // The whole content as one address; readers that keep no contiguous copy report and return null.
    virtual void* GetAddressOfMemory();

    // True for readers whose whole content lies at GetAddressOfMemory() in one piece and whose blocks need no
    // locking: the stream cursor then reads an object's range as a single block instead of block by block.
    bool IsContiguousMemory() const { return m_ContiguousMemory; }

  protected:
    bool m_ContiguousMemory = false;
};

// Number of valid bytes of block blockIndex of a content of the given length.
inline size_t ValidBytesInCacheBlock(int blockIndex, size_t blockSize, size_t length)
{
    const size_t start = static_cast<size_t>(blockIndex) * blockSize;
    if (blockIndex < 0 || start >= length)
        return 0;
    const size_t left = length - start;
    return left < blockSize ? left : blockSize;
}

// Copies [position, position + size) out of the reader block by block (lock, copy, unlock). Size 0 copies
// nothing.
void ReadFromCacheBlocks(CacheReaderBase& reader, void* destination, size_t position, size_t size);
