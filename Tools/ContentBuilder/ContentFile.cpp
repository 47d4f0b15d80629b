/*
 * Collects objects under path IDs and writes each file with its references turned into file and
 * path ID pairs. WriteFile and WriteFileToBuffer both go through FillWriter, which installs
 * ToFileObjectRef as the process-wide conversion, adds the objects, then hands the writer the
 * external files met on the way. An object must therefore be in its file before any file that
 * refers to it is written. The state of a write hangs on g_Writing, so two writes cannot overlap.
 */
#include "Tools/ContentBuilder/ContentFile.h"

#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Player/DataFolderManifest.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/PersistentPointerConversion.h"
#include "Runtime/Serialize/Transfer/ResourceImage.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

ContentFile::ContentFile(const char* pathName, const char* fileName) : m_PathName(pathName), m_FileName(fileName) {}

int32_t ContentFile::Add(Object& object)
{
    // Gaps left by fixed path IDs are not filled: with 1 and 10 taken, the next is 11.
    const int32_t pathID = m_HighestPathID + 1;
    AddWithPathID(pathID, object);
    return pathID;
}

bool ContentFile::AddWithPathID(int32_t pathID, Object& object)
{
    // An object has one path ID in a file, because m_PathIDs holds a single answer for each
    // instance ID. 0 cannot be a path ID since FindPathID answers it for an absent object.
    if (pathID <= 0 || m_PathIDs.count(object.GetInstanceID()) != 0)
        return false;
    // m_PathIDs is keyed by instance ID, so whether a path ID is taken can only be found by
    // walking the entries.
    for (const Entry& entry : m_Objects)
        if (entry.pathID == pathID)
            return false;
    m_Objects.push_back(Entry{pathID, &object});
    m_PathIDs[object.GetInstanceID()] = pathID;
    if (pathID > m_HighestPathID)
        m_HighestPathID = pathID;
    return true;
}

int32_t ContentFile::FindPathID(int instanceID) const
{
    const auto found = m_PathIDs.find(instanceID);
    return found != m_PathIDs.end() ? found->second : 0;
}

// --- Writing ------------------------------------------------------------------------------------------------

namespace
{
// The file being written and what its references met so far. The builder runs on one thread, and the
// transfers reach the conversion only through the process-wide hook, so the state is a file-local global
// that exists only inside WriteFile.
struct WriteContext
{
    const ContentFile* file = nullptr;
    const core::vector<ContentFile*>* catalog = nullptr;
    core::vector<core::string> externals; // path names, in the order first referenced
    int unresolvedInstanceID = 0;         // the first reference to an object of no file
};
WriteContext* g_Writing = nullptr;

// The hook takes a conversion for each direction; only writing happens while this one is
// installed, so it answers 0.
int32_t NoReadConversion(int32_t, int32_t)
{
    return 0;
}

// Looks in the file being written first, so an object held there gets file ID 0 even if another
// file holds it too. Otherwise the first file in catalog order that has the object wins.
FileObjectRef ToFileObjectRef(int32_t instanceID)
{
    WriteContext& context = *g_Writing;
    if (const int32_t pathID = context.file->FindPathID(instanceID))
        return FileObjectRef{0, pathID};
    for (const ContentFile* other : *context.catalog)
    {
        const int32_t pathID = other->FindPathID(instanceID);
        if (pathID == 0)
            continue;
        // 0 stands for not found yet, as external file IDs start at 1. With one external already
        // listed, a reference to path ID 5 of a new file appends that file and gives (2, 5); the
        // next reference to that file finds index 1 and gives 2 again.
        int32_t fileID = 0;
        for (size_t i = 0; i < context.externals.size() && fileID == 0; ++i)
            if (context.externals[i] == other->GetPathName())
                fileID = static_cast<int32_t>(i) + 1;
        if (fileID == 0)
        {
            context.externals.push_back(other->GetPathName());
            fileID = static_cast<int32_t>(context.externals.size());
        }
        return FileObjectRef{fileID, pathID};
    }
    // A null reference, instance ID 0, also arrives here, but storing 0 leaves the field at its
    // no-error value, so null is written as an empty pair and not refused. The first real failure
    // is kept and reported after the loop in FillWriter.
    if (context.unresolvedInstanceID == 0)
        context.unresolvedInstanceID = instanceID;
    return FileObjectRef{};
}

// Puts back what converts references outside the builder: the persistent manager's conversions when one
// exists, else none (only the null reference converts).
void RestoreConversion()
{
    if (GetPersistentManager() != nullptr)
        SetPersistentPointerConversion(&FileObjectRefToInstanceID, &InstanceIDToFileObjectRef);
    else
        SetPersistentPointerConversion(nullptr, nullptr);
}

// Adds the file's objects and external references to the writer; false when an object refers outside the catalog.
bool FillWriter(const ContentFile& file, const core::vector<ContentFile*>& catalog, SerializedFileWriter& writer,
                core::string* error)
{
    WriteContext context;
    context.file = &file;
    context.catalog = &catalog;
    g_Writing = &context;
    SetPersistentPointerConversion(&NoReadConversion, &ToFileObjectRef);
    for (const ContentFile::Entry& entry : file.GetObjects())
    {
        const ContentFile::TrailingData* trailing = file.FindTrailingData(entry.pathID);
        if (trailing == nullptr)
        {
            writer.AddObject(entry.pathID, *entry.object);
            continue;
        }
        // As the writer's own AddObject, with the trailing data after the object's transfer.
        SerializationBuffer data;
        MemoryCacheWriter cacheWriter(data);
        BinaryWriteTransfer transfer(kReadWriteFromSerializedFile, SerializedFileWriteSettings().targetPlatform);
        transfer.GetCachedWriter().Init(&cacheWriter);
        entry.object->TransferWrite(transfer);
        (*trailing)(transfer);
        // Comes before data() and size() are read, so that the bytes still held by the cached
        // writer are in the buffer.
        transfer.GetCachedWriter().CompleteWriting();
        writer.AddObjectData(entry.pathID, entry.object->GetClassID(), data.data(), data.size());
    }
    // Done before any return: context ends with this function, and a later transfer must not reach
    // it through the hook.
    RestoreConversion();
    g_Writing = nullptr;

    if (context.unresolvedInstanceID != 0)
    {
        // The instance ID may belong to an object already destroyed, in which case the message has
        // no class to name.
        const Object* target = Object::FindLiveObject(context.unresolvedInstanceID);
        char text[512];
        std::snprintf(text, sizeof(text), "\"%s\" refers to a %s that is in no file of the Data folder",
                      file.GetPathName().c_str(),
                      target != nullptr ? target->GetClassName().c_str() : "missing object");
        if (error != nullptr)
            *error = text;
        return false;
    }
    // Must keep the order of context.externals: the file IDs already written into the objects are
    // positions in this list plus 1.
    for (const core::string& pathName : context.externals)
    {
        ExternalReference reference;
        reference.pathName = pathName;
        writer.AddExternal(reference);
    }
    return true;
}
} // namespace

bool ContentCatalog::WriteFileToBuffer(const ContentFile& file, SerializationBuffer& bytes, core::string* error) const
{
    SerializedFileWriter writer;
    if (!FillWriter(file, m_Files, writer, error))
        return false;
    if (!writer.WriteToBuffer(bytes))
    {
        if (error != nullptr)
            *error = "Could not write \"" + file.GetPathName() + "\"";
        return false;
    }
    return true;
}

bool ContentCatalog::WriteFile(const ContentFile& file, const core::string& folder, core::string* error) const
{
    SerializedFileWriter writer;
    if (!FillWriter(file, m_Files, writer, error))
        return false;
    const core::string path = folder + "/" + file.GetFileName();
    if (!writer.WriteToFile(path))
    {
        if (error != nullptr)
            *error = "Could not write \"" + path + "\"";
        return false;
    }
    const core::string imagePath = path + "." + kResourceImageExtensions[kStreamedResourceImageIndex];
    const core::vector<uint8_t>& image = file.GetStreamedResource();
    if (image.empty())
    {
        // The image is often not there at all, so the outcome of the removal is not looked at.
        std::error_code ignored;
        std::filesystem::remove(imagePath.c_str(), ignored);
        return true;
    }
    std::ofstream out(imagePath.c_str(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    // Closing before the test lets a failure to flush the last buffered bytes show in the stream's
    // state.
    out.close();
    if (!out)
    {
        if (error != nullptr)
            *error = "Could not write \"" + imagePath + "\"";
        return false;
    }
    return true;
}

uint32_t ContentFile::AddStreamedResource(const uint8_t* data, size_t size)
{
    // Rounds the size up to a multiple of 16: 20 bytes become (20 + 15) with the low four bits
    // cleared, 32, which is the new piece's offset. A size of 32 stays as it is. Offsets have 32
    // bits, which bounds the image's size.
    m_StreamedResource.resize((m_StreamedResource.size() + 15) & ~static_cast<size_t>(15));
    const auto offset = static_cast<uint32_t>(m_StreamedResource.size());
    m_StreamedResource.insert(m_StreamedResource.end(), data, data + size);
    return offset;
}

ContentFile& ContentCatalog::AddFile(const char* pathName, const char* fileName)
{
    // The list holds pointers, so a reference answered earlier stays valid when the list grows.
    // The catalog owns the file.
    m_Files.push_back(new ContentFile(pathName, fileName));
    return *m_Files.back();
}

ContentFile* ContentCatalog::FindFile(const char* pathName)
{
    for (ContentFile* file : m_Files)
        if (file->GetPathName() == pathName)
            return file;
    return nullptr;
}

// Deletes the files but not the objects in them, which a ContentFile holds by plain pointer.
ContentCatalog::~ContentCatalog()
{
    for (ContentFile* file : m_Files)
        delete file;
}

bool ContentCatalog::WriteFiles(const core::string& folder, core::string* error) const
{
    // Counts down to index 0, the file added first. With three files the order is 2, 1, 0, and a
    // failure at 2 or 1 returns before the first file is written.
    for (size_t i = m_Files.size(); i-- > 0;)
        if (!WriteFile(*m_Files[i], folder, error))
            return false;
    // Last: a folder whose manifest is there and matches is complete and unchanged.
    std::string reason;
    if (!WriteDataFolderManifest(folder.c_str(), &reason))
    {
        if (error != nullptr)
            *error = reason.c_str();
        return false;
    }
    return true;
}
