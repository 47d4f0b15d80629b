#pragma once
// SerializedFileWriter: writes the serialized-file format that SerializedFile reads: the 20-byte big-endian
// header, the metadata block in either byte order (version text, target platform, type-tree count, 64-bit ID
// flag, object table, externals, trailing text, each as the format version has them) and the objects' data.
// The content builder writes the game's data files with it; tests build their fixtures with it.
//
// Layout written:
// - version 9: header, metadata at offset 20, then the object data from the data offset (the end of the
//   metadata rounded up to 16); the endianness byte is header byte 16.
// - versions 2 to 8: header, object data from offset 20 (data offset 0), then the endianness byte and the
//   metadata at the end of the file.
// Each object's data starts on a multiple of 8 from the file start, so its 4-byte alignment holds.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/Transfer/SerializationBuffer.h"

#include <cstdint>

class Object;

struct SerializedFileWriteSettings
{
    uint32_t version = kSerializedFileNewestVersion;
    bool bigEndian = false;
    core::string versionText = kSerializedFileVersionText;  // written from version 7
    int32_t targetPlatform = kSerializedFileTargetPlatform; // written from version 8
    int32_t typeTreeCount = 0;                              // this build writes no type trees
    bool longPathIDs = false;                               // 8-byte path IDs, written from version 7
    core::string trailingText;                              // written from version 5
};

class SerializedFileWriter
{
  public:
    explicit SerializedFileWriter(const SerializedFileWriteSettings& settings = SerializedFileWriteSettings());

    // Adds an object with its data bytes; the table is written in ascending path ID whatever the order of
    // the calls. pathIDHighWord fills the upper half of an 8-byte path ID;
    // typeID -1 stands for "same as the class ID".
    void AddObjectData(int32_t pathID, int classID, const uint8_t* data, size_t size, int32_t typeID = -1,
                       bool destroyed = false, int32_t pathIDHighWord = 0);
    // Writes the object through its transfer-write operation (persistent pointers file-relative) and adds
    // the bytes under its class ID.
    void AddObject(int32_t pathID, Object& object, int32_t transferFlags = 0);
    // assetPath: the text stored ahead of the GUID from version 6 on (read and ignored).
    void AddExternal(const ExternalReference& reference, const core::string& assetPath = core::string());

    // The whole file. Returns false (and writes nothing) when a size does not fit the format's 32-bit fields.
    bool WriteToBuffer(SerializationBuffer& output) const;
    // Creates or replaces the file at path.
    bool WriteToFile(const core::string& path) const;

  private:
    struct ObjectRecord
    {
        int32_t pathID;
        int32_t pathIDHighWord;
        int32_t typeID;
        uint16_t classID;
        uint16_t destroyed;
        SerializationBuffer data;
    };
    struct ExternalRecord
    {
        ExternalReference reference;
        core::string assetPath; // the ignored text of version 6 and above
    };

    void WriteMetadata(SerializationBuffer& output, const core::vector<int32_t>& byteStarts) const;

    SerializedFileWriteSettings m_Settings;
    core::vector<ObjectRecord, kMemSerialization> m_Objects;
    core::vector<ExternalRecord, kMemSerialization> m_Externals;
};
