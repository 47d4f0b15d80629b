#pragma once
// ContentFile: one serialized file of the Data folder while the builder assembles it: the objects it holds,
// each under its path ID, and the file's path name as the persistent manager knows it ("mainData",
// "level1", "sharedassets0.assets", "Library/zorva default resources", ...).
//
// ContentCatalog: every file of one build. Writing a file turns the references its objects hold into
// file-relative pairs: an object of the same file is (0, path ID), an object of another file of the catalog
// is (n, path ID) with n the 1-based index of that file among the written file's external references, in
// the order they are first met. A reference to an object that is in no file of the catalog is refused: the
// written data would silently lose it.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Serialize/Transfer/SerializationBuffer.h"

#include <cstdint>
#include <functional>

class BinaryWriteTransfer;
class Object;

class ContentFile
{
  public:
    struct Entry
    {
        int32_t pathID;
        Object* object;
    };

    // pathName: the name other files use to refer to this one; fileName: where it goes, relative to the
    // Data folder ("zorva default resources" for the path name "Library/zorva default resources").
    ContentFile(const char* pathName, const char* fileName);

    const core::string& GetPathName() const { return m_PathName; }
    const core::string& GetFileName() const { return m_FileName; }

    // Adds the object under the next path ID after the highest so far (the first is 1); answers it.
    int32_t Add(Object& object);
    // Adds under a fixed path ID (the built-in resource table fixes its identifiers); false when taken or not
    // above 0.
    bool AddWithPathID(int32_t pathID, Object& object);

    // 0 when the object is not in this file.
    int32_t FindPathID(int instanceID) const;
    const core::vector<Entry>& GetObjects() const { return m_Objects; }

    // Data written after the object's own transfer, in the same stream (a script behaviour's fields when the
    // builder has no script instance to write them from). References go through the file's conversion.
    using TrailingData = std::function<void(BinaryWriteTransfer&)>;
    void SetTrailingData(int32_t pathID, TrailingData write) { m_TrailingData[pathID] = std::move(write); }
    const TrailingData* FindTrailingData(int32_t pathID) const
    {
        auto found = m_TrailingData.find(pathID);
        return found != m_TrailingData.end() ? &found->second : nullptr;
    }

    // Appends bytes to the file's streamed resource image (written next to it as "<file name>.resS"), each
    // piece starting on a multiple of 16; answers the piece's offset there.
    uint32_t AddStreamedResource(const uint8_t* data, size_t size);
    const core::vector<uint8_t>& GetStreamedResource() const { return m_StreamedResource; }

  private:
    core::string m_PathName;
    core::string m_FileName;
    core::vector<Entry> m_Objects;     // in the order added
    core::map<int, int32_t> m_PathIDs; // instance ID -> path ID: every reference written looks here
    int32_t m_HighestPathID = 0;
    core::vector<uint8_t> m_StreamedResource;
    core::map<int32_t, TrailingData> m_TrailingData;
};

class ContentCatalog
{
  public:
    // The catalog keeps the file at a fixed address: files refer to one another while they are built.
    ContentFile& AddFile(const char* pathName, const char* fileName);
    ContentFile* FindFile(const char* pathName);
    const core::vector<ContentFile*>& GetFiles() const { return m_Files; }

    // Writes one file into the folder (the file name may hold sub-folders, which must exist), with its
    // streamed resource image when it has one (an image left from an earlier build is removed otherwise).
    // On failure false with the reason in error.
    bool WriteFile(const ContentFile& file, const core::string& folder, core::string* error) const;
    // Every file into the folder, the first ("mainData") last: a folder whose first file is whole is whole.
    bool WriteFiles(const core::string& folder, core::string* error) const;
    // The same file's bytes in memory (without a streamed resource image), for files packed into archives.
    bool WriteFileToBuffer(const ContentFile& file, SerializationBuffer& bytes, core::string* error) const;

    ContentCatalog() = default;
    ~ContentCatalog();
    ContentCatalog(const ContentCatalog&) = delete;
    ContentCatalog& operator=(const ContentCatalog&) = delete;

  private:
    core::vector<ContentFile*> m_Files;
};
