/*
 * Builds serialized files in the layout that SerializedFile reads. Objects and external references
 * are collected first, the objects sorted by path ID with their data already serialized.
 * WriteToBuffer then works out the positions, has WriteMetadata produce the tables and assembles
 * header, metadata and object data in one buffer; WriteToFile stores that buffer on disk. The
 * format version in the settings decides which metadata fields exist and whether the metadata goes
 * before or after the object data.
 */
#include "Runtime/Serialize/SerializedFileWriter.h"

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr size_t kObjectAlignment = 8;
constexpr size_t kDataOffsetAlignment = 16;

// Rounds up to the next multiple: with an alignment of 8, 13 becomes 16 and 16 stays 16. The
// alignment must not be 0.
size_t AlignUp(size_t value, size_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

// Used for the header words, which are big-endian even when the rest of the file is little-endian.
void PutBigEndian32(uint8_t* destination, uint32_t value)
{
    destination[0] = uint8_t(value >> 24);
    destination[1] = uint8_t(value >> 16);
    destination[2] = uint8_t(value >> 8);
    destination[3] = uint8_t(value);
}

// Appends integers in the file's byte order and NUL-terminated texts.
class MetadataWriter
{
  public:
    // Appends to the caller's buffer by reference, so the buffer must outlive the writer.
    MetadataWriter(SerializationBuffer& output, bool bigEndian) : m_Output(output), m_BigEndian(bigEndian) {}

    void Int32(int32_t value) { Unsigned(static_cast<uint32_t>(value), 4); }
    void UInt16(uint16_t value) { Unsigned(value, 2); }
    // The low word is the first one of a little-endian file and the second of a big-endian one, as a
    // 64-bit integer in that byte order has it.
    void PathID64(int32_t low, int32_t high)
    {
        Int32(m_BigEndian ? high : low);
        Int32(m_BigEndian ? low : high);
    }
    // The text itself must not contain a NUL, since the reader ends it at the first one.
    void Text(const core::string& text)
    {
        m_Output.insert(m_Output.end(), text.begin(), text.end());
        m_Output.push_back(0);
    }

  private:
    void Unsigned(uint32_t value, int byteCount)
    {
        for (int i = 0; i < byteCount; ++i)
        {
            // For the two-byte value 0x0102 the shifts are 8 and 0 in a big-endian file, giving 01
            // 02, and 0 and 8 in a little-endian one, giving 02 01.
            const int shift = m_BigEndian ? 8 * (byteCount - 1 - i) : 8 * i;
            m_Output.push_back(uint8_t(value >> shift));
        }
    }

    SerializationBuffer& m_Output;
    bool m_BigEndian;
};
} // namespace

SerializedFileWriter::SerializedFileWriter(const SerializedFileWriteSettings& settings) : m_Settings(settings) {}

// Stores a copy of the object's bytes in path-ID order, the order ParseMetadata demands of the
// table. Adding an ID a second time replaces the earlier record. A typeID of -1 means the class ID
// is used for both. The high word is not part of the key, so IDs that differ only there replace
// each other.
void SerializedFileWriter::AddObjectData(int32_t pathID, int classID, const uint8_t* data, size_t size, int32_t typeID,
                                         bool destroyed, int32_t pathIDHighWord)
{
    ObjectRecord record{pathID,
                        pathIDHighWord,
                        typeID == -1 ? classID : typeID,
                        static_cast<uint16_t>(classID),
                        static_cast<uint16_t>(destroyed ? 1 : 0),
                        SerializationBuffer(data, data + size)};
    auto at = std::lower_bound(m_Objects.begin(), m_Objects.end(), pathID,
                               [](const ObjectRecord& entry, int32_t id) { return entry.pathID < id; });
    if (at != m_Objects.end() && at->pathID == pathID)
        *at = std::move(record);
    else
        m_Objects.insert(at, std::move(record));
}

void SerializedFileWriter::AddObject(int32_t pathID, Object& object, int32_t transferFlags)
{
    SerializationBuffer data;
    MemoryCacheWriter cacheWriter(data);
    BinaryWriteTransfer transfer(transferFlags | kReadWriteFromSerializedFile, m_Settings.targetPlatform);
    transfer.GetCachedWriter().Init(&cacheWriter);
    object.TransferWrite(transfer);
    // The writing has to be completed before data is used below, so that the record gets the whole
    // object.
    transfer.GetCachedWriter().CompleteWriting();
    AddObjectData(pathID, object.GetClassID(), data.data(), data.size());
}

// assetPath reaches the file from version 6 on, and the reference's GUID and type from version 5
// on; older versions store the path name alone.
void SerializedFileWriter::AddExternal(const ExternalReference& reference, const core::string& assetPath)
{
    m_Externals.push_back(ExternalRecord{reference, assetPath});
}

// Writes the fields in the order ParseMetadata reads them, so a change here needs the same change
// there. byteStarts holds one value per object, in the order of m_Objects and relative to the data
// offset.
void SerializedFileWriter::WriteMetadata(SerializationBuffer& output, const core::vector<int32_t>& byteStarts) const
{
    const uint32_t version = m_Settings.version;
    MetadataWriter writer(output, m_Settings.bigEndian);
    if (version >= 7)
        writer.Text(m_Settings.versionText);
    if (version >= 8)
        writer.Int32(m_Settings.targetPlatform);
    writer.Int32(m_Settings.typeTreeCount);
    // The setting has no effect below version 7, which has no word to announce 8-byte IDs to the
    // reader.
    const bool longPathIDs = version >= 7 && m_Settings.longPathIDs;
    if (version >= 7)
        writer.Int32(longPathIDs ? 1 : 0);
    writer.Int32(static_cast<int32_t>(m_Objects.size()));
    for (size_t i = 0; i < m_Objects.size(); ++i)
    {
        const ObjectRecord& record = m_Objects[i];
        if (longPathIDs)
            writer.PathID64(record.pathID, record.pathIDHighWord);
        else
            writer.Int32(record.pathID);
        writer.Int32(byteStarts[i]);
        writer.Int32(static_cast<int32_t>(record.data.size()));
        writer.Int32(record.typeID);
        writer.UInt16(record.classID);
        writer.UInt16(record.destroyed);
    }
    writer.Int32(static_cast<int32_t>(m_Externals.size()));
    for (const ExternalRecord& external : m_Externals)
    {
        if (version >= 6)
            writer.Text(external.assetPath);
        if (version >= 5)
        {
            for (uint32_t word : external.reference.guid)
                writer.Int32(static_cast<int32_t>(word));
            writer.Int32(external.reference.type);
        }
        writer.Text(external.reference.pathName);
    }
    if (version >= 5)
        writer.Text(m_Settings.trailingText);
}

// Lays out the whole file in memory. On false, output is untouched, because the limits are checked
// before it is resized.
bool SerializedFileWriter::WriteToBuffer(SerializationBuffer& output) const
{
    const uint32_t version = m_Settings.version;
    const bool metadataAtStart = version >= kSerializedFileNewestVersion;

    // The metadata's length does not depend on the byte starts, so it is laid out once with placeholders.
    core::vector<int32_t> byteStarts(m_Objects.size(), 0);
    SerializationBuffer metadata;
    WriteMetadata(metadata, byteStarts);

    // With 100 bytes of metadata, version 9 has 20 + 100 = 120, rounded up to a data offset of
    // 128. Older versions use 0, so their starts count from the beginning of the file.
    const size_t dataOffset =
        metadataAtStart ? AlignUp(kSerializedFileHeaderSize + metadata.size(), kDataOffsetAlignment) : 0;
    size_t position = metadataAtStart ? dataOffset : kSerializedFileHeaderSize;
    constexpr size_t kLargest = static_cast<size_t>(std::numeric_limits<int32_t>::max());
    for (size_t i = 0; i < m_Objects.size(); ++i)
    {
        // Example with objects of 10 and 5 bytes: from a data offset of 128 the stored starts are
        // 0 and 16 and the data ends at 149. In an older version they are 24 and 40, and the data
        // ends at 45.
        position = AlignUp(position, kObjectAlignment);
        if (position - dataOffset > kLargest || m_Objects[i].data.size() > kLargest)
            return false;
        byteStarts[i] = static_cast<int32_t>(position - dataOffset);
        position += m_Objects[i].data.size();
    }
    const size_t dataEnd = position;
    // The second pass replaces the placeholders with the real starts. The buffer must be emptied
    // first, because MetadataWriter appends.
    metadata.clear();
    WriteMetadata(metadata, byteStarts);

    // Versions below 9 count the endianness byte in front of the metadata as part of it.
    const size_t metadataSize = metadataAtStart ? metadata.size() : metadata.size() + 1;
    const size_t fileSize = metadataAtStart ? dataEnd : dataEnd + metadataSize;
    // dataEnd is limited separately because the reader keeps object starts, data offset included,
    // in signed 32 bits.
    if (fileSize > std::numeric_limits<uint32_t>::max() || dataEnd > kLargest)
        return false;

    // Filling with zeros also settles the alignment gaps and the header bytes that are not written
    // below.
    output.assign(fileSize, 0);
    uint8_t* bytes = output.data();
    PutBigEndian32(bytes + 0, static_cast<uint32_t>(metadataSize));
    PutBigEndian32(bytes + 4, static_cast<uint32_t>(fileSize));
    PutBigEndian32(bytes + 8, version);
    PutBigEndian32(bytes + 12, static_cast<uint32_t>(dataOffset));
    const uint8_t endianness = m_Settings.bigEndian ? 1 : 0;
    if (metadataAtStart)
    {
        bytes[16] = endianness;
        std::copy(metadata.begin(), metadata.end(), bytes + kSerializedFileHeaderSize);
    }
    else
    {
        // The reader finds this byte at file size minus metadata size: with data ending at 45 and
        // 100 bytes of metadata, 146 - 101 = 45.
        bytes[dataEnd] = endianness;
        std::copy(metadata.begin(), metadata.end(), bytes + dataEnd + 1);
    }
    for (size_t i = 0; i < m_Objects.size(); ++i)
        std::copy(m_Objects[i].data.begin(), m_Objects[i].data.end(), bytes + dataOffset + byteStarts[i]);
    return true;
}

// Fails if the layout does or if the size does not fit the int that WriteBytesToFile is given;
// otherwise the result is that of the write.
bool SerializedFileWriter::WriteToFile(const core::string& path) const
{
    SerializationBuffer bytes;
    if (!WriteToBuffer(bytes) || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        return false;
    return WriteBytesToFile(bytes.data(), static_cast<int>(bytes.size()), path);
}
