#pragma once
// The compressed archive readers: the body is one LZMA stream (13-byte header: 5 property bytes, then the
// 64-bit little-endian size of the decoded body, of which the low 32 bits count). Decoded bytes go through a
// 256 KiB decode buffer into StoreDecoded: into 100 KiB blocks in memory (CompressedFileStreamMemory) or into
// the disk cache (CompressedFileStreamDiskCache, BundleCacheWriter.h).

#include "Runtime/Serialize/Bundles/FileStream.h"
#include "Runtime/Serialize/Bundles/LzmaDecoder.h"

constexpr uint32_t kLzmaHeaderSize = 13;
constexpr uint32_t kWebArchiveDecodeBufferSize = 0x40000;

class CompressedFileStream : public FileStream
{
  public:
    CompressedFileStream() = default;
    ~CompressedFileStream() override;

    void Finish() override;
    void Process(const uint8_t* bytes, uint32_t length) override;
    uint32_t GetTotalSize() const override { return m_BodySize.load(std::memory_order_acquire); }
    uint32_t GetProcessedSize() const override { return m_Processed.load(std::memory_order_acquire); }
    bool IsStarted() const { return m_Started; }

  protected:
    // Stores the first length bytes of the decode buffer at body offset GetProcessedSize().
    virtual void StoreDecoded(uint32_t length) = 0;
    // The reader's part of Finish, before the decoder is released.
    virtual void FinishStored() = 0;
    void ReleaseDecoder();

    uint8_t* m_DecodeBuffer = nullptr;

  private:
    LzmaDecoder m_Decoder;
    bool m_Started = false;
    std::atomic<uint32_t> m_BodySize{0};
    std::atomic<uint32_t> m_Processed{0};
};

class CompressedFileStreamMemory : public CompressedFileStream
{
  public:
    void AddFile(const core::string& name, uint32_t start, uint32_t end) override;
    int GetKind() const override { return kCompressedMemoryStream; }
    bool ReadDirectoryFromFirstBlock(bool clearError) override;

  protected:
    void StoreDecoded(uint32_t length) override;
    void FinishStored() override;

  private:
    WebArchiveBlockTable m_Blocks;
};
