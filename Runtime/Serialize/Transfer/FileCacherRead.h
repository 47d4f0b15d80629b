#pragma once
// FileCacherRead: a cache reader over a file on disk that reads blocks on demand and keeps at most a given
// number of them (7168-byte blocks for serialized files), evicting the least recently used unlocked block.
// Locking more blocks at once than the limit is allowed; the count then stays above the limit until blocks are
// unlocked.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Serialize/Transfer/CacheReaderBase.h"

#include <cstdio>

class FileCacherRead final : public CacheReaderBase
{
  public:
    // A file that cannot be opened is reported once ("Could not open file %s for read"); the reader still
    // exists and has length 0 then.
    FileCacherRead(const core::string& path, size_t blockSize, size_t mostBlocks);
    ~FileCacherRead() override;
    FileCacherRead(const FileCacherRead&) = delete;
    FileCacherRead& operator=(const FileCacherRead&) = delete;

    void DirectRead(void* destination, size_t position, size_t size) override;
    void LockCacheBlock(int blockIndex, uint8_t** start, uint8_t** end) override;
    void UnlockCacheBlock(int blockIndex) override;
    size_t GetCacheBlockSize() const override { return m_BlockSize; }
    core::string GetPathName() const override { return m_Path; }
    size_t GetFileLength() const override { return m_FileSize; }

    size_t GetCachedBlockCount() const { return m_Blocks.size(); }
    bool IsBlockCached(int blockIndex) const { return m_Blocks.find(blockIndex) != m_Blocks.end(); }

  private:
    struct CacheBlock
    {
        uint8_t* data = nullptr; // m_BlockSize bytes under kMemFile
        int blockIndex = -1;
        int32_t lockCount = 0;
        int32_t lastUse = 0;
    };

    void FreeLeastRecentlyUsedUnlockedBlock();
    CacheBlock* FindBlock(int blockIndex);
    size_t ReadFromFile(void* destination, size_t position, size_t size);

    core::string m_Path;
    size_t m_FileSize = 0;
    FILE* m_File = nullptr;
    size_t m_BlockSize;
    size_t m_MostBlocks;
    int32_t m_UseCounter = 0;
    core::map<int, CacheBlock> m_Blocks;
    // The block locked last (a map node, stable until erased), or null: objects read one after the other lock
    // the same block again and again, and this finds it without a map search.
    CacheBlock* m_LastBlock = nullptr;
};
