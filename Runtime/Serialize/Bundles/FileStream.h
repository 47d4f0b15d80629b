#pragma once
// Web archive readers: each takes an archive body piece by piece in arrival order (the header already
// removed) from a download's worker thread. FileStream is the shared base; UncompressedFileStream keeps a
// raw body in 100 KiB blocks in memory. The compressed readers are in CompressedFileStream.h.
//
// Threads: Process and Finish run on the worker; ReadDirectoryFromFirstBlock, GetKind and the sizes are also
// called from the main thread. The entry list is rebuilt only under the entry mutex, which the main thread
// holds while it walks the entries; sizes are atomic.

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Serialize/Bundles/WebArchive.h"

#include <atomic>
#include <cstdint>
#include <vector>

enum FileStreamKind : int
{
    kCompressedMemoryStream = 0,
    kCompressedDiskCacheStream = 1,
    kUncompressedMemoryStream = 2,
    kUncompressedDiskCacheStream = 3,
};

class FileStream
{
  public:
    FileStream() = default;
    virtual ~FileStream() = default;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    virtual void AddFile(const core::string& name, uint32_t start, uint32_t end) = 0;
    // The last body byte has been given.
    virtual void Finish() = 0;
    virtual void Process(const uint8_t* bytes, uint32_t length) = 0;
    virtual int GetKind() const = 0;
    virtual uint32_t GetTotalSize() const = 0;
    virtual uint32_t GetProcessedSize() const = 0;

    // In-memory readers: reads the directory from the first min(processed, 102400) bytes; true with no
    // blocks yet. With clearError, an error text that was empty before stays empty.
    virtual bool ReadDirectoryFromFirstBlock(bool /*clearError*/) { return true; }

    // With a non-zero expected CRC: the check sum over every entry with storage; a different value sets the
    // mismatch text.
    void CheckCrc();

    Mutex& GetEntryMutex() { return m_EntryMutex; }
    // Caller holds the entry mutex while it walks the list.
    const std::vector<WebArchiveFileEntry>& GetEntries() const { return m_Entries; }
    void ClearEntries() { m_Entries.clear(); }

    // The first error stands.
    void SetError(const core::string& text);
    core::string GetError() const;
    bool HasError() const { return m_HasError.load(std::memory_order_acquire); }
    void SetExpectedCrc(uint32_t crc) { m_ExpectedCrc = crc; }

  protected:
    void ClearError();
    // Reads the directory of an in-memory body from its first block.
    bool ReadDirectoryFromBlocks(uint8_t* const* blocks, uint32_t processed, uint32_t bodySize, bool clearError);

    std::vector<WebArchiveFileEntry> m_Entries;
    Mutex m_EntryMutex;
    uint32_t m_ExpectedCrc = 0;

  private:
    mutable Mutex m_ErrorMutex;
    core::string m_Error;
    std::atomic<bool> m_HasError{false};
};

// A body kept in 100 KiB blocks, made as the bytes fill them; the table of block pointers grows with them.
// A table handed out stays valid: a grown table replaces it, and replaced tables (whose leading slots hold
// the same blocks) are kept until destruction, so entries made earlier keep their storage.
class WebArchiveBlockTable
{
  public:
    WebArchiveBlockTable() = default;
    ~WebArchiveBlockTable();
    WebArchiveBlockTable(const WebArchiveBlockTable&) = delete;
    WebArchiveBlockTable& operator=(const WebArchiveBlockTable&) = delete;

    // Copies bytes to body offset offset onwards, making the blocks it reaches; nothing past maximumSize.
    // False (console line printed) when a block or the table cannot be made.
    bool Store(uint32_t offset, const uint8_t* bytes, uint32_t length, uint32_t maximumSize);
    uint8_t* const* GetBlocks() const { return m_Count == 0 ? nullptr : m_Table; }
    // Reads length bytes from body offset offset (the caller knows they were stored).
    static void Read(uint8_t* const* blocks, uint32_t offset, uint8_t* output, uint32_t length);

  private:
    bool Grow(uint32_t maximumSize);

    uint8_t** m_Table = nullptr;
    uint32_t m_Count = 0;
    uint32_t m_Capacity = 0;
    std::vector<uint8_t**> m_Retired;
};

class UncompressedFileStream : public FileStream
{
  public:
    explicit UncompressedFileStream(uint32_t bodySize) : m_BodySize(bodySize) {}

    void AddFile(const core::string& name, uint32_t start, uint32_t end) override;
    void Finish() override;
    void Process(const uint8_t* bytes, uint32_t length) override;
    int GetKind() const override { return kUncompressedMemoryStream; }
    uint32_t GetTotalSize() const override { return m_BodySize; }
    uint32_t GetProcessedSize() const override { return m_Processed.load(std::memory_order_acquire); }
    bool ReadDirectoryFromFirstBlock(bool clearError) override;

  protected:
    uint32_t m_BodySize;
    std::atomic<uint32_t> m_Processed{0};
    WebArchiveBlockTable m_Blocks;
};
