#pragma once
// SerializedFile: one serialized file opened for reading (a scene, a shared-asset file, a built-in resource
// file or a bundle member). It checks the 20-byte header and the metadata block (version text, target
// platform, object table, references to other files), keeps the sorted object table and the externals, and
// reads one object at a time through the binary read transfer.
//
// The file is outside input: every count, offset and size of the header, the metadata and the object table
// is checked against the bytes actually present before it is used, so a damaged file is refused instead of
// read past its end. The persistent manager owns every SerializedFile and calls it under its own mutex.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Serialize/Transfer/CachedStreamReader.h"

#include <cstdint>

class CacheReaderBase;
class Object;
class ResourceImage;

// The format version text and target platform every file of this build carries.
constexpr const char* kSerializedFileVersionText = "4.5.5v1";
constexpr int32_t kSerializedFileTargetPlatform = 9;
constexpr uint32_t kSerializedFileHeaderSize = 20;
constexpr uint32_t kSerializedFileNewestVersion = 9;
// Cache blocks of files held in memory.
constexpr size_t kSerializedFileMemoryBlockSize = 102400;

// Option bits of SerializedFile.
constexpr int32_t kSerializedFileOpened = 0x100;
constexpr int32_t kSerializedFileSwapEndianOption = 0x200;
constexpr int32_t kSerializedFileIsBuiltinResources = 0x1000000;

struct ObjectTableEntry
{
    int32_t pathID = 0;
    int32_t byteStart = 0; // data offset already added
    int32_t byteSize = 0;
    int32_t typeID = 0;
    int16_t classID = 0;
    uint16_t isDestroyed = 0;
};

struct ExternalReference
{
    core::string pathName;
    int32_t type = 0;
    uint32_t guid[4] = {0, 0, 0, 0};
};

class SerializedFile
{
  public:
    SerializedFile();
    ~SerializedFile();
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    // images: the "resG", "res" and "resS" companions (any may be null). A file already open in this object
    // is closed first.
    bool OpenForRead(const core::string& path, ResourceImage* const images[CachedStreamReader::kResourceImageCount],
                     size_t cacheBlockSize, size_t cacheBlockCount, int32_t options, uint32_t startOffset = 0);
    // blocks: ceil(length / 102400) pointers to 102400-byte blocks, owned by the caller and kept alive as long
    // as this file.
    bool OpenFromMemory(uint8_t* const* blocks, size_t length, uint32_t startOffset, int32_t options);
    bool InitializeRead(int32_t options);
    bool ReadHeader();

    bool IsAvailable(int32_t pathID) const;
    int GetClassID(int32_t pathID) const;
    void GetAllPathIDs(core::vector<int32_t>& output) const;
    int32_t GetHighestID() const;
    bool MarkDestroyed(int32_t pathID);
    int AddExternalRef(const ExternalReference& reference);

    // Reads the object stored under pathID into object (produced when null, with instanceID and mode).
    void ReadObject(int32_t pathID, int32_t instanceID, ObjectCreationMode mode, bool isPersistent, Object*& object);

    const core::vector<ObjectTableEntry, kMemSerialization>& GetObjectTable() const { return m_Objects; }
    const core::deque<ExternalReference, kMemSerialization>& GetExternalRefs() const { return m_Externals; }
    const core::string& GetVersionText() const { return m_VersionText; }
    int32_t GetTargetPlatform() const { return m_TargetPlatform; }
    uint32_t GetFormatVersion() const { return m_FormatVersion; }
    int32_t GetOptions() const { return m_Options; }
    bool IsByteSwapped() const { return m_ByteSwapped != 0; }
    bool IsModified() const { return m_Modified != 0; }
    bool IsMemoryFile() const { return m_IsMemoryFile != 0; }
    bool IsExternalFile() const { return m_IsExternalFile != 0; }
    void SetExternalFile(bool external) { m_IsExternalFile = external ? 1 : 0; }
    CacheReaderBase* GetCacheReader() const { return m_Reader; }
    uint32_t GetStartOffset() const { return m_StartOffset; }

  private:
    // Releases the reader and forgets everything read from it.
    void Close();
    bool ParseMetadata(const uint8_t* data, size_t size, uint32_t version, uint32_t dataOffset, uint32_t objectLimit);
    const ObjectTableEntry* FindEntry(int32_t pathID) const;

    uint32_t m_StartOffset = 0;
    core::vector<ObjectTableEntry, kMemSerialization> m_Objects;
    uint8_t m_ByteSwapped = 0;
    uint8_t m_Modified = 0;
    uint8_t m_IsMemoryFile = 0;
    uint8_t m_IsExternalFile = 0;
    int32_t m_Options = 0;
    int32_t m_TargetPlatform = -2;
    uint32_t m_FormatVersion = 0;
    core::string m_VersionText;
    // A deque allocates in chunks: an entry never moves once added, so references to it stay valid.
    core::deque<ExternalReference, kMemSerialization> m_Externals;
    CacheReaderBase* m_Reader = nullptr;
    ResourceImage* m_ResourceImages[CachedStreamReader::kResourceImageCount] = {nullptr, nullptr, nullptr};
};
