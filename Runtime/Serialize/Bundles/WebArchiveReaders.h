#pragma once
// The disk-cache readers: they write every file of the archive into a temporary folder of the bundle cache
// while the body arrives and move the folder into the cache at Finish. BundleCacheWriter is the part both
// share. CreateWebArchiveReader picks the reader for a parsed header.

#include "Runtime/Core/Files/File.h"
#include "Runtime/Serialize/Bundles/CompressedFileStream.h"
#include "Runtime/Serialize/Bundles/FileStream.h"

#include <vector>

// The temporary folder with its "__lock", the file being written, and the move into the cache.
class BundleCacheWriter
{
  public:
    BundleCacheWriter(const core::string& address, int version);
    // A folder still in place (failed or abandoned download) is deleted with everything in it.
    ~BundleCacheWriter();
    BundleCacheWriter(const BundleCacheWriter&) = delete;
    BundleCacheWriter& operator=(const BundleCacheWriter&) = delete;

    bool HasFolder() const { return !m_TempFolder.empty(); }
    // Writes the bytes of body offsets [processed, processed + length) into the files they belong to.
    void WriteFiles(FileStream& reader, const uint8_t* bytes, uint32_t processed, uint32_t length);
    // Writes "__info", replaces an existing copy and moves the folder into the cache. Errors go to reader.
    void MoveIntoCache(FileStream& reader);

  private:
    void CloseOutput();

    File m_Output;
    core::string m_OutputName;
    File m_Lock;
    core::string m_TempFolder;
    core::string m_Address;
    int m_Version;
    uint32_t m_BytesWritten = 0;
};

class CompressedFileStreamDiskCache : public CompressedFileStream
{
  public:
    CompressedFileStreamDiskCache(const core::string& address, int version) : m_Writer(address, version) {}

    void AddFile(const core::string& name, uint32_t start, uint32_t end) override;
    int GetKind() const override { return kCompressedDiskCacheStream; }

  protected:
    void StoreDecoded(uint32_t length) override;
    void FinishStored() override;

  private:
    BundleCacheWriter m_Writer;
};

class UncompressedFileStreamDiskCache : public UncompressedFileStream
{
  public:
    UncompressedFileStreamDiskCache(const core::string& address, int version, uint32_t bodySize)
        : UncompressedFileStream(bodySize), m_Writer(address, version)
    {
    }

    void AddFile(const core::string& name, uint32_t start, uint32_t end) override;
    void Finish() override;
    void Process(const uint8_t* bytes, uint32_t length) override;
    int GetKind() const override { return kUncompressedDiskCacheStream; }
    bool ReadDirectoryFromFirstBlock(bool /*clearError*/) override { return true; }

  private:
    BundleCacheWriter m_Writer;
    bool m_Started = false;
};

// The reader for a parsed header: compressed or raw, to the disk cache when cacheAddress is set, else in
// memory. Label "File".
FileStream* CreateWebArchiveReader(const WebArchiveHeader& header, const core::string& cacheAddress, int cacheVersion);

extern const char* const kBundleCacheNoRoom;
