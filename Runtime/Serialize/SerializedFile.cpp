/*
 * Opens a serialized file from disk or from memory blocks, checks its header and metadata, and
 * then reads single objects out of it by path ID. Both open calls close what was open before, set
 * up a reader and go through InitializeRead to ReadHeader, which locates the metadata block and
 * hands it to ParseMetadata. That fills the object table in ascending path-ID order, an order the
 * lookups, MarkDestroyed and GetHighestID rely on. ReadObject finds the table entry, produces the
 * object if needed and lets it read its bytes through a transfer bound to the file's reader.
 */
#include "Runtime/Serialize/SerializedFile.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/FileCacherRead.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

#include <algorithm>
#include <cstring>

namespace
{
// Selects the wording of the size mismatch report: this class gets the script message, other
// classes the builtin one.
constexpr int kScriptComponentClassID = 114;
// Four adjacent bits, 15 to 18, given at their place in the flag word; ReadObject shifts them down
// before passing them on.
constexpr uint32_t kAllHideFlagBits = 0x78000;

// The header words are big-endian whatever the byte order of the metadata, so they do not go
// through Int32At.
uint32_t ReadBigEndian32(const uint8_t* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

// The integers at bytes in a file's byte order (the host is little-endian).
int32_t Int32At(const uint8_t* bytes, bool bigEndian)
{
    // The bytes may start at an unaligned address, since the object table follows text of varying
    // length; memcpy avoids a misaligned load. The bytes 00 00 00 05 give 5 when bigEndian is set
    // and 0x05000000 when it is not.
    uint32_t value;
    std::memcpy(&value, bytes, 4);
    return static_cast<int32_t>(bigEndian ? __builtin_bswap32(value) : value);
}
uint16_t UInt16At(const uint8_t* bytes, bool bigEndian)
{
    uint16_t value;
    std::memcpy(&value, bytes, 2);
    return bigEndian ? __builtin_bswap16(value) : value;
}

// Reads the metadata block in the file's byte order. Every read is checked against the block's end; the first
// read that does not fit marks the cursor failed and answers zeros.
class MetadataCursor
{
  public:
    // Keeps pointers into the block without copying it, so the block must outlive the cursor and
    // the addresses TakeBytes returns.
    MetadataCursor(const uint8_t* data, size_t size, bool bigEndian)
        : m_Cursor(data), m_End(data + size), m_BigEndian(bigEndian)
    {
    }

    // Failure is sticky: after it, integers read as 0 and texts as empty. A caller can therefore
    // make several reads in a row and test once, as the externals loop of ParseMetadata does.
    bool Failed() const { return m_Failed; }
    size_t Left() const { return static_cast<size_t>(m_End - m_Cursor); }

    bool IsBigEndian() const { return m_BigEndian; }

    int32_t ReadInt32()
    {
        // ReadBytes leaves the destination untouched when it fails, so these zeros are what a
        // failed read answers.
        uint8_t bytes[4] = {0, 0, 0, 0};
        ReadBytes(bytes, 4);
        return Int32At(bytes, m_BigEndian);
    }
    // The address of the next size bytes, which the cursor passes; null (the cursor failed) when they do not
    // fit.
    const uint8_t* TakeBytes(size_t size)
    {
        if (m_Failed || Left() < size)
        {
            // Moving to the end as well makes Left() 0, which also stops ReadText, a method that
            // does not look at the failed mark.
            m_Failed = true;
            m_Cursor = m_End;
            return nullptr;
        }
        const uint8_t* taken = m_Cursor;
        m_Cursor += size;
        return taken;
    }
    // Text up to its NUL or the end of the block, whichever comes first; reading continues after the NUL.
    core::string ReadText()
    {
        // Running out of data is not a failure here: the result is an empty text and the cursor is
        // not marked failed. A text without a NUL takes the rest of the block.
        if (Left() == 0)
            return core::string(); // also an empty block, whose data pointer may be null
        const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(m_Cursor, 0, Left()));
        const uint8_t* textEnd = nul ? nul : m_End;
        core::string text(reinterpret_cast<const char*>(m_Cursor), static_cast<size_t>(textEnd - m_Cursor));
        m_Cursor = nul ? nul + 1 : m_End;
        return text;
    }

  private:
    void ReadBytes(uint8_t* destination, size_t size)
    {
        if (m_Failed || Left() < size)
        {
            m_Failed = true;
            m_Cursor = m_End;
            return;
        }
        std::memcpy(destination, m_Cursor, size);
        m_Cursor += size;
    }

    const uint8_t* m_Cursor;
    const uint8_t* m_End;
    bool m_BigEndian;
    bool m_Failed = false;
};

// The reports of an object read, out of line: the read itself stays small.
[[gnu::noinline, gnu::cold]] void ReportUnproducibleClass(int classID)
{
    const core::string message = FormatString("Could not produce class with ID %d", classID);
    ReportMessage(message.c_str(), 0, "", 0, kModeError);
}

[[gnu::noinline, gnu::cold]] void ReportReadSizeMismatch(int classID, size_t bytesRead, int32_t byteSize)
{
    core::string message;
    if (classID == kScriptComponentClassID)
        message = FormatString("A script behaviour has a different serialization layout when loading. (Read %d bytes "
                               "but expected %d bytes)\nDid you #ifdef ZORVA_EDITOR a section of your serialized "
                               "properties in any of your scripts?",
                               int(bytesRead), int(byteSize));
    else
        message = FormatString("Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected %d "
                               "bytes)",
                               Object::GetClassNameByID(classID).c_str(), int(bytesRead), int(byteSize));
    ReportMessage(message.c_str(), 0, "", 0, kModeError);
}

// With a line break in the text, what follows the first one must be exactly "1" and the part
// before it is not looked at: "4.5.5v1\n1" passes and "4.5.5v1\n2" does not. Without a line break
// the whole text must equal the expected version.
bool VersionTextPasses(const core::string& text)
{
    const size_t lineBreak = text.find('\n');
    if (lineBreak != core::string::npos)
        return text.compare(lineBreak + 1, core::string::npos, "1") == 0;
    return text == kSerializedFileVersionText;
}

// Smallest stored size of one external entry of a format version (texts at least their NUL).
size_t MinimumExternalEntrySize(uint32_t version)
{
    if (version < 5)
        return 1;
    // The GUID's four words, the type and the path's NUL make 21 bytes. From version 6 on, a
    // second text in front of them adds its own NUL, which makes 22.
    const size_t guidTypePath = 16 + 4 + 1;
    return version == 5 ? guidTypePath : guidTypePath + 1;
}
} // namespace

SerializedFile::SerializedFile() = default;

SerializedFile::~SerializedFile()
{
    Close();
}

// Returns the object to its freshly constructed state, so it can be opened again. The reader is
// owned and deleted here; the resource images are not owned and are merely forgotten.
void SerializedFile::Close()
{
    delete m_Reader;
    m_Reader = nullptr;
    m_Objects.clear();
    m_Externals.clear();
    m_VersionText.clear();
    m_ByteSwapped = 0;
    m_Modified = 0;
    m_IsMemoryFile = 0;
    m_IsExternalFile = 0;
    m_Options = 0;
    m_TargetPlatform = -2;
    m_FormatVersion = 0;
    m_StartOffset = 0;
    for (ResourceImage*& image : m_ResourceImages)
        image = nullptr;
}

bool SerializedFile::OpenForRead(const core::string& path,
                                 ResourceImage* const images[CachedStreamReader::kResourceImageCount],
                                 size_t cacheBlockSize, size_t cacheBlockCount, int32_t options, uint32_t startOffset)
{
    // Must come first: Close resets the start offset and the image pointers that are set below.
    Close();
    m_StartOffset = startOffset;
    m_Reader = new FileCacherRead(path, cacheBlockSize, cacheBlockCount);
    for (int i = 0; i < CachedStreamReader::kResourceImageCount; ++i)
        m_ResourceImages[i] = images ? images[i] : nullptr;
    return InitializeRead(options);
}

bool SerializedFile::OpenFromMemory(uint8_t* const* blocks, size_t length, uint32_t startOffset, int32_t options)
{
    Close();
    // Set after Close, which clears this mark along with the rest of the state.
    m_IsMemoryFile = 1;
    m_StartOffset = startOffset;
    m_Reader = new MemoryCacherReadBlocks(blocks, length, kSerializedFileMemoryBlockSize);
    return InitializeRead(options);
}

// Records the options and parses the file if there is a reader. Without a reader it succeeds with
// an empty table. The byte order taken from the options is provisional, since ReadHeader replaces
// it with the one stored in the file.
bool SerializedFile::InitializeRead(int32_t options)
{
    m_Options = options | kSerializedFileOpened;
    m_ByteSwapped = (m_Options & kSerializedFileSwapEndianOption) ? 1 : 0;
    if (m_Reader == nullptr)
        return true;
    return ReadHeader();
}

// Checks the header, finds the metadata and parses it. Versions below 9 are laid out as header,
// object data, endianness byte, metadata; version 9 has the metadata right behind the header and
// the endianness in header byte 16. Both branches reduce this to the same values, so ParseMetadata
// does not need to know the layout. A false result leaves the reader in place until the next
// Close.
bool SerializedFile::ReadHeader()
{
    // Sizes are compared in 64 bits: start offset + file size must not wrap around.
    const uint64_t readerLength = m_Reader->GetFileLength();
    if (readerLength < kSerializedFileHeaderSize || uint64_t(m_StartOffset) + kSerializedFileHeaderSize > readerLength)
        return false;

    uint8_t header[kSerializedFileHeaderSize];
    ReadFromCacheBlocks(*m_Reader, header, m_StartOffset, kSerializedFileHeaderSize);
    const uint32_t metadataSize = ReadBigEndian32(header + 0);
    const uint32_t fileSize = ReadBigEndian32(header + 4);
    const uint32_t version = ReadBigEndian32(header + 8);
    uint32_t dataOffset = ReadBigEndian32(header + 12);

    // Versions past the newest known one are refused here, which leaves version 9 as the sole case
    // of the else branch below.
    if (metadataSize == 0xFFFFFFFFu || version == 1 || version > kSerializedFileNewestVersion)
        return false;
    // The file may end before the reader does, because it can be embedded at m_StartOffset in
    // something larger. Later limits therefore use fileSize and not the reader's length.
    if (uint64_t(m_StartOffset) + fileSize > readerLength)
        return false;

    uint8_t endianness = 0;
    uint64_t metadataStart = 0;
    uint64_t metadataLength = 0;
    uint32_t objectLimit = 0;
    if (version < kSerializedFileNewestVersion)
    {
        // A size of at least 1 accounts for the endianness byte, and the upper bound keeps the
        // subtractions below from wrapping.
        if (metadataSize == 0 || metadataSize > fileSize)
            return false;
        // With a fileSize of 1000 and a metadataSize of 200, the endianness byte is at 800, the
        // metadata takes the 199 bytes from 801 on, and object data must end by 800.
        const uint64_t endiannessPosition = uint64_t(m_StartOffset) + (fileSize - metadataSize);
        ReadFromCacheBlocks(*m_Reader, &endianness, static_cast<size_t>(endiannessPosition), 1);
        metadataStart = endiannessPosition + 1;
        metadataLength = metadataSize - 1;
        // Object starts of these versions count from the start of the file, so nothing is added to
        // them and the header's value is dropped.
        dataOffset = 0;
        objectLimit = fileSize - metadataSize;
    }
    else
    {
        // The metadata must lie inside the file as well as the data offset.
        if (dataOffset > fileSize || uint64_t(kSerializedFileHeaderSize) + metadataSize > fileSize)
            return false;
        endianness = header[16];
        metadataStart = uint64_t(m_StartOffset) + kSerializedFileHeaderSize;
        metadataLength = metadataSize;
        objectLimit = fileSize;
    }
    if (endianness > 1)
        return false;
    // Has to be set before ParseMetadata, which takes the byte order of its cursor from this
    // member.
    m_ByteSwapped = endianness;
    m_FormatVersion = version;

    // The metadata is copied into one contiguous buffer, because the cursor walks plain memory
    // while the reader works in cache blocks. The buffer lives until parsing is done; what is kept
    // goes into members.
    core::vector<uint8_t, kMemSerialization> metadata(static_cast<size_t>(metadataLength));
    if (metadataLength)
        ReadFromCacheBlocks(*m_Reader, metadata.data(), static_cast<size_t>(metadataStart),
                            static_cast<size_t>(metadataLength));
    if (!ParseMetadata(metadata.data(), metadata.size(), version, dataOffset, objectLimit))
    {
        const core::string message =
            FormatString("Failed to read file '%s' because it is corrupted.", m_Reader->GetPathName().c_str());
        ReportMessage(message.c_str(), 0, "", 0, kModeError);
        return false;
    }
    return true;
}

// Decodes the metadata in its stored order: version text, target platform, type tree count,
// path-ID width, object table, externals, trailing text. Which fields exist depends on the
// version, and SerializedFileWriter::WriteMetadata must agree field by field. dataOffset is added
// to the stored object starts, and objectLimit is the file-relative position that object data may
// not pass.
bool SerializedFile::ParseMetadata(const uint8_t* data, size_t size, uint32_t version, uint32_t dataOffset,
                                   uint32_t objectLimit)
{
    MetadataCursor cursor(data, size, m_ByteSwapped != 0);
    m_Objects.clear();
    m_Externals.clear();

    if (version >= 7)
        m_VersionText = cursor.ReadText();

    if (version >= 8)
    {
        m_TargetPlatform = cursor.ReadInt32();
        if (cursor.Failed())
            return false;
        // Checked before the object table is touched, so a file for another platform is refused
        // with its own message and an empty table.
        if (m_TargetPlatform != kSerializedFileTargetPlatform)
        {
            const core::string message = FormatString(
                "The file can not be loaded because it was created for another build target that is not compatible "
                "with this platform.\nPlease make sure to build asset bundles using the build target platform that "
                "it is used by.\nFile's Build target is: %d\n",
                m_TargetPlatform);
            ReportMessage(message.c_str(), 0, "", 0, kModeError);
            return false;
        }
    }

    const int32_t typeTreeCount = cursor.ReadInt32();
    if (cursor.Failed())
        return false;
    if (typeTreeCount != 0)
        ReportMessage("Serialized file contains typetrees but the target can't use them. Will ignore typetrees.", 0, "",
                      0, kModeError);

    // Versions below 7 do not store this word; reading it there would consume the object count.
    const bool longPathIDs = version >= 7 ? cursor.ReadInt32() != 0 : false;

    const int32_t objectCount = cursor.ReadInt32();
    // An entry is the path ID (8 or 4 bytes), then start, size and type ID of 4 bytes each, then
    // class ID and destroyed mark of 2 bytes each: 24 or 20 bytes.
    const size_t entrySize = longPathIDs ? 24 : 20;
    // Dividing the bytes left avoids a product that could overflow, and it bounds the reserve
    // below by the real size of the block. With 100 bytes left and 24-byte entries, a count of 4
    // passes and 5 is refused.
    if (cursor.Failed() || objectCount < 0 || static_cast<size_t>(objectCount) > cursor.Left() / entrySize)
        return false;
    // The whole table fits (checked above): its entries are decoded in place.
    const uint8_t* table = cursor.TakeBytes(static_cast<size_t>(objectCount) * entrySize);
    // A null table is acceptable for a count of 0, where the loop below does not run.
    if (table == nullptr && objectCount != 0)
        return false;
    const bool bigEndian = cursor.IsBigEndian();
    m_Objects.reserve(static_cast<size_t>(objectCount));
    for (int32_t i = 0; i < objectCount; ++i)
    {
        const uint8_t* stored = table + static_cast<size_t>(i) * entrySize;
        ObjectTableEntry entry;
        // An 8-byte path ID keeps its low 32 bits: the first word of a little-endian file, the second of a
        // big-endian one.
        entry.pathID = Int32At(longPathIDs && bigEndian ? stored + 4 : stored, bigEndian);
        const uint8_t* fields = stored + (longPathIDs ? 8 : 4);
        // Relative to the start of this file, not of the reader: a stored start of 16 with a data
        // offset of 4096 gives 4112. ReadObject adds m_StartOffset later.
        const int64_t byteStart = int64_t(Int32At(fields, bigEndian)) + dataOffset;
        entry.byteSize = Int32At(fields + 4, bigEndian);
        entry.typeID = Int32At(fields + 8, bigEndian);
        uint16_t classID = UInt16At(fields + 12, bigEndian);
        entry.isDestroyed = UInt16At(fields + 14, bigEndian);
        // In 64 bits the sum cannot wrap; a start past the signed range cannot lie inside the limit anyway.
        if (byteStart < 0 || entry.byteSize < 0 || byteStart + entry.byteSize > int64_t(objectLimit) ||
            byteStart > INT32_MAX)
            return false;
        entry.byteStart = static_cast<int32_t>(byteStart);
        // Both IDs are mapped from 1012 to 1011 on loading, so later lookups meet a single value
        // for the two.
        if (entry.typeID == 1012)
            entry.typeID = 1011;
        if (classID == 1012)
            classID = 1011;
        entry.classID = static_cast<int16_t>(classID);
        m_Objects.push_back(entry);
    }
    // Lookups are binary searches: a table out of ascending path-ID order cannot be searched.
    for (size_t i = 1; i < m_Objects.size(); ++i)
        if (m_Objects[i - 1].pathID >= m_Objects[i].pathID)
            return false;

    // The version text matters only for a file that has objects, reports no type trees and is not
    // opened as built-in resources.
    if (!m_Objects.empty() && typeTreeCount == 0 && (m_Options & kSerializedFileIsBuiltinResources) == 0 &&
        !VersionTextPasses(m_VersionText))
    {
        const core::string message = FormatString(
            "Invalid serialized file version. File: \"%s\". Expected version: 4.5.5v1. Actual version: %s.",
            m_Reader->GetPathName().c_str(), m_VersionText.c_str());
        ReportMessage(message.c_str(), 0, "", 0, kModeError);
        return false;
    }

    const int32_t externalCount = cursor.ReadInt32();
    // Bounds the count by the smallest possible entry before anything is allocated: with 66 bytes
    // left in a version 9 file, at most 3 externals are accepted.
    if (cursor.Failed() || externalCount < 0 ||
        static_cast<size_t>(externalCount) > cursor.Left() / MinimumExternalEntrySize(version))
        return false;
    m_Externals.resize(static_cast<size_t>(externalCount));
    for (ExternalReference& external : m_Externals)
    {
        // This text is not kept, but it has to be consumed so that the GUID is read from the right
        // place.
        if (version >= 6)
            cursor.ReadText();
        if (version >= 5)
        {
            for (uint32_t& word : external.guid)
                word = static_cast<uint32_t>(cursor.ReadInt32());
            external.type = cursor.ReadInt32();
        }
        external.pathName = cursor.ReadText();
        if (cursor.Failed())
            return false;
    }

    // The trailing text is read and dropped as well.
    if (version >= 5)
        cursor.ReadText();
    return !cursor.Failed();
}

// Returns null for an unknown ID; a destroyed entry is still returned, and callers check the mark
// where it matters. The pointer leads into m_Objects, so an insertion by MarkDestroyed can
// invalidate it.
const ObjectTableEntry* SerializedFile::FindEntry(int32_t pathID) const
{
    // Files written in one go number their objects 1, 2, 3...: try the slot such a file puts the ID in
    // before searching.
    const size_t guess = static_cast<size_t>(pathID) - 1;
    if (guess < m_Objects.size() && m_Objects[guess].pathID == pathID)
        return &m_Objects[guess];
    auto found = std::lower_bound(m_Objects.begin(), m_Objects.end(), pathID,
                                  [](const ObjectTableEntry& entry, int32_t id) { return entry.pathID < id; });
    if (found == m_Objects.end() || found->pathID != pathID)
        return nullptr;
    return &*found;
}

bool SerializedFile::IsAvailable(int32_t pathID) const
{
    const ObjectTableEntry* entry = FindEntry(pathID);
    return entry != nullptr && entry->isDestroyed == 0;
}

// Answers 0 for an unknown ID. Unlike IsAvailable it does not look at the destroyed mark, so a
// destroyed object still reports its class.
int SerializedFile::GetClassID(int32_t pathID) const
{
    const ObjectTableEntry* entry = FindEntry(pathID);
    return entry ? entry->classID : 0;
}

// Appends to output without clearing it, in ascending order. Destroyed entries are left out, and
// so are classes that are not registered or have no factory.
void SerializedFile::GetAllPathIDs(core::vector<int32_t>& output) const
{
    output.reserve(output.size() + m_Objects.size());
    for (const ObjectTableEntry& entry : m_Objects)
    {
        if (entry.isDestroyed)
            continue;
        const ClassInfo* info = Object::FindClassInfo(entry.classID);
        if (info != nullptr && info->factory != nullptr)
            output.push_back(entry.pathID);
    }
}

// The table is sorted, so the last entry has the highest ID. Destroyed entries count as well, and
// an empty table gives 0.
int32_t SerializedFile::GetHighestID() const
{
    return m_Objects.empty() ? 0 : m_Objects.back().pathID;
}

// Marks the object destroyed in the in-memory table and returns whether it had an entry. An
// unknown ID gets a new entry that carries nothing but the ID and the mark, and the call returns
// false. m_Modified is set in both cases.
bool SerializedFile::MarkDestroyed(int32_t pathID)
{
    m_Modified = 1;
    auto found = std::lower_bound(m_Objects.begin(), m_Objects.end(), pathID,
                                  [](const ObjectTableEntry& entry, int32_t id) { return entry.pathID < id; });
    if (found != m_Objects.end() && found->pathID == pathID)
    {
        found->isDestroyed = 1;
        return true;
    }
    ObjectTableEntry entry;
    entry.pathID = pathID;
    entry.isDestroyed = 1;
    // found is the first entry with a larger ID, so inserting in front of it keeps the order the
    // binary searches need.
    m_Objects.insert(found, entry);
    return false;
}

// Returns the one-based position of the new reference: 1 for the first one. Equal references are
// not merged.
int SerializedFile::AddExternalRef(const ExternalReference& reference)
{
    m_Externals.push_back(reference);
    return static_cast<int>(m_Externals.size());
}

void SerializedFile::ReadObject(int32_t pathID, int32_t instanceID, ObjectCreationMode mode, bool isPersistent,
                                Object*& object)
{
    const ObjectTableEntry* entry = FindEntry(pathID);
    // An unknown or destroyed object leaves the caller's pointer as it was, without a report.
    if (entry == nullptr || entry->isDestroyed)
        return;

    if (object == nullptr)
    {
        object = Object::Produce(entry->classID, instanceID, kMemBaseObject, mode);
        if (object == nullptr)
        {
            ReportUnproducibleClass(entry->classID);
            return;
        }
    }
    Object::SetPersistentBit(object, isPersistent);

    // Object data is little-endian; a big-endian file's objects are produced but not read.
    if (m_ByteSwapped == 0 && m_Reader != nullptr)
    {
        int32_t flags = m_Options | kReadWriteFromSerializedFile;
        if (mode == kCreateObjectFromNonMainThread)
            flags |= kThreadedDeserialization;
        // Position in the reader: the file's own offset plus the object's start, which already
        // includes the data offset. A file at 1000 with an object at 4112 is read from 5112.
        const size_t start = size_t(m_StartOffset) + size_t(entry->byteStart);
        BinaryReadTransfer transfer(flags);
        CachedStreamReader& cache = transfer.GetCachedReader();
        cache.Init(m_Reader, start, static_cast<size_t>(entry->byteSize));
        cache.SetResourceImages(m_ResourceImages);
        object->TransferRead(transfer);
        // The end position reached minus the start gives the bytes consumed. A difference from the
        // stored size is reported, but the object is kept as read.
        const size_t bytesRead = cache.End() - start;
        if (bytesRead != static_cast<size_t>(entry->byteSize))
            ReportReadSizeMismatch(entry->classID, bytesRead, entry->byteSize);
    }

    // Done after the read, so the flags hold whatever the object's data contained. The qualified
    // call goes straight to Object's own SetHideFlags.
    if (m_Options & kSerializedFileIsBuiltinResources)
        object->Object::SetHideFlags(kAllHideFlagBits >> ObjectFlags::kHideFlagsShift);
}
