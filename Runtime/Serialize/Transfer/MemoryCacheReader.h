#pragma once
// The two memory-backed cache readers:
// - MemoryCacheReader reads a growable byte array in blocks of 256 bytes (path name "MemoryStream"); it is the
//   counterpart of MemoryCacheWriter for object-data copies.
// - MemoryCacherReadBlocks reads an array of block pointers with a total length (path name "none"), as a
//   serialized file held in memory (blocks of 102400 bytes) or the blocks of a BlockMemoryCacheWriter (256).

#include "Runtime/Serialize/Transfer/CacheReaderBase.h"
#include "Runtime/Serialize/Transfer/SerializationBuffer.h"

class MemoryCacheReader final : public CacheReaderBase
{
  public:
    static constexpr size_t kBlockSize = 256;

    explicit MemoryCacheReader(const SerializationBuffer& data) : m_Data(data) { m_ContiguousMemory = true; }

    void DirectRead(void* destination, size_t position, size_t size) override;
    void LockCacheBlock(int blockIndex, uint8_t** start, uint8_t** end) override;
    void UnlockCacheBlock(int) override {}
    size_t GetCacheBlockSize() const override { return kBlockSize; }
    core::string GetPathName() const override { return "MemoryStream"; }
    size_t GetFileLength() const override { return m_Data.size(); }
    void* GetAddressOfMemory() override { return const_cast<uint8_t*>(m_Data.data()); }

  private:
    const SerializationBuffer& m_Data;
};

class MemoryCacherReadBlocks final : public CacheReaderBase
{
  public:
    // blocks: blockCount = ceil(length / blockSize) pointers, each to blockSize bytes (the last one may be
    // shorter). The reader does not own them.
    MemoryCacherReadBlocks(uint8_t* const* blocks, size_t length, size_t blockSize)
        : m_Blocks(blocks), m_Length(length), m_BlockSize(blockSize)
    {
    }

    void DirectRead(void* destination, size_t position, size_t size) override
    {
        ReadFromCacheBlocks(*this, destination, position, size);
    }
    void LockCacheBlock(int blockIndex, uint8_t** start, uint8_t** end) override;
    void UnlockCacheBlock(int) override {}
    size_t GetCacheBlockSize() const override { return m_BlockSize; }
    core::string GetPathName() const override { return "none"; }
    size_t GetFileLength() const override { return m_Length; }
    void* GetAddressOfMemory() override { return m_Length ? m_Blocks[0] : nullptr; }

  private:
    uint8_t* const* m_Blocks;
    size_t m_Length;
    size_t m_BlockSize;
};
