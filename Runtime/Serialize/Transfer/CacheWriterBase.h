#pragma once
// CacheWriterBase: hands out fixed-size blocks to be filled by the stream cursor (CachedStreamWriter).
// Two implementations: MemoryCacheWriter (one growable byte array) and BlockMemoryCacheWriter (a list of
// separately allocated 256-byte blocks, read back through MemoryCacherReadBlocks when objects are cloned).

#include "Runtime/Core/Containers/CoreString.h"

#include <cstddef>
#include <cstdint>

class CacheWriterBase
{
  public:
    virtual ~CacheWriterBase() = default;

    // Fixes the final length of the content once writing is done.
    virtual bool ResizeFile(size_t size) = 0;
    virtual bool CompleteWriting() { return false; }
    virtual void LockCacheBlock(int blockIndex, uint8_t** start, uint8_t** end) = 0;
    virtual void UnlockCacheBlock(int blockIndex) = 0;
    virtual size_t GetCacheBlockSize() const = 0;
    virtual core::string GetPathName() const = 0;
    virtual size_t GetFileLength() const = 0;
    virtual void* GetAddressOfMemory();
};
