#pragma once
// Memory-backed cache writers.
// - MemoryCacheWriter writes into a growable byte array in blocks of 256 bytes; locking block i grows the
//   array to at least (i + 1) * 256 bytes and ResizeFile trims it to the final length.
// - BlockMemoryCacheWriter keeps separately allocated 256-byte blocks (no copy when the content grows);
//   GetBlocks() hands them to a MemoryCacherReadBlocks for reading back.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Serialize/Transfer/CacheWriterBase.h"
#include "Runtime/Serialize/Transfer/SerializationBuffer.h"

class MemoryCacheWriter final : public CacheWriterBase
{
  public:
    static constexpr size_t kBlockSize = 256;

    explicit MemoryCacheWriter(SerializationBuffer& data) : m_Data(data) {}

    bool ResizeFile(size_t size) override;
    void LockCacheBlock(int blockIndex, uint8_t** start, uint8_t** end) override;
    void UnlockCacheBlock(int) override {}
    size_t GetCacheBlockSize() const override { return kBlockSize; }
    core::string GetPathName() const override { return "MemoryStream"; }
    size_t GetFileLength() const override { return m_Data.size(); }
    void* GetAddressOfMemory() override { return m_Data.data(); }

  private:
    SerializationBuffer& m_Data;
};

class BlockMemoryCacheWriter final : public CacheWriterBase
{
  public:
    static constexpr size_t kBlockSize = 256;

    explicit BlockMemoryCacheWriter(MemLabelIdentifier label) : m_Label(label) {}
    ~BlockMemoryCacheWriter() override;
    BlockMemoryCacheWriter(const BlockMemoryCacheWriter&) = delete;
    BlockMemoryCacheWriter& operator=(const BlockMemoryCacheWriter&) = delete;

    bool ResizeFile(size_t size) override;
    void LockCacheBlock(int blockIndex, uint8_t** start, uint8_t** end) override;
    void UnlockCacheBlock(int) override {}
    size_t GetCacheBlockSize() const override { return kBlockSize; }
    core::string GetPathName() const override { return "MemoryStream"; }
    size_t GetFileLength() const override { return m_Length; }

    uint8_t* const* GetBlocks() const { return m_Blocks.data(); }

  private:
    MemLabelIdentifier m_Label;
    core::vector<uint8_t*> m_Blocks;
    size_t m_Length = 0;
};
