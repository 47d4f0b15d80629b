// Serialized files: files written by SerializedFileWriter are opened from disk and from memory, their header
// and metadata checked with the reader's refusals and reports, and their objects read back through the
// transfers, in every format version and both byte orders.

#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Tests/Support/TestClassRegistration.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "ReportCapture.h"

namespace
{
// Class IDs below are free in a test process that registers only these classes; 114 stands for the script
// component, whose size mismatch has its own report.
class FileMesh : public NamedObject
{
    ZORVA_DECLARE_OBJECT_CLASS(FileMesh, NamedObject, 210, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit FileMesh(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : NamedObject(label, mode)
    {
    }
    static void RegisterClass() { RegisterObjectClass<FileMesh>(); }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Vertices, "m_Vertices");
        transfer.Transfer(m_Flag, "m_Flag");
        transfer.Align();
        transfer.Transfer(m_Count, "m_Count");
    }
    core::vector<float> m_Vertices;
    bool m_Flag = false;
    int32_t m_Count = 0;
};

class FileScript : public NamedObject
{
    ZORVA_DECLARE_OBJECT_CLASS(FileScript, NamedObject, 114, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit FileScript(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : NamedObject(label, mode)
    {
    }
    static void RegisterClass() { RegisterObjectClass<FileScript>(); }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        m_TransferFlags = transfer.GetFlags();
        transfer.Transfer(m_Speed, "m_Speed");
    }
    float m_Speed = 0.0f;
    int32_t m_TransferFlags = 0;
};
} // namespace

ZORVA_DEFINE_OBJECT_TRANSFERS(FileMesh)
ZORVA_DEFINE_OBJECT_TRANSFERS(FileScript)

namespace
{
constexpr int kUnregisteredClassID = 230;
const char* const kCorrupted = "Failed to read file 'none' because it is corrupted.";

void PutBigEndian32(SerializationBuffer& bytes, size_t at, uint32_t value)
{
    bytes[at] = uint8_t(value >> 24);
    bytes[at + 1] = uint8_t(value >> 16);
    bytes[at + 2] = uint8_t(value >> 8);
    bytes[at + 3] = uint8_t(value);
}
void PutLittleEndian32(SerializationBuffer& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = uint8_t(value >> (8 * i));
}

class SerializedFileTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        CleanupObjectModule();
        InitializeObjectModuleWithClasses({ClassRegistrationOf<EditorExtension>(), ClassRegistrationOf<NamedObject>(),
                                           ClassRegistrationOf<FileMesh>(), ClassRegistrationOf<FileScript>()});
    }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        m_Objects.clear();
        if (!m_Folder.empty())
        {
            std::error_code ignored;
            std::filesystem::remove_all(m_Folder, ignored);
        }
        CleanupObjectModule();
    }

    std::string MakeFolder()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/zorva-serialized-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            return std::string();
        m_Folder = pattern;
        return m_Folder;
    }

    FileMesh* MakeMesh(const char* name, std::initializer_list<float> vertices, int32_t count)
    {
        FileMesh* mesh = new (kMemBaseObject) FileMesh(kMemBaseObject);
        Object::AssignNewInstanceID(mesh);
        m_Objects.push_back(mesh);
        mesh->SetName(name);
        mesh->m_Vertices.assign(vertices);
        mesh->m_Flag = true;
        mesh->m_Count = count;
        return mesh;
    }

    // Two meshes (path IDs 2 and 7, added out of order) and two externals.
    void AddStandardContent(SerializedFileWriter& writer)
    {
        writer.AddObject(7, *MakeMesh("Rock", {1.0f, 2.0f, 3.0f}, 42));
        writer.AddObject(2, *MakeMesh("Tree", {}, -5));
        ExternalReference shared;
        shared.pathName = "sharedassets0.assets";
        shared.type = 2;
        shared.guid[0] = 0x01020304u;
        shared.guid[3] = 0xA0B0C0D0u;
        writer.AddExternal(shared, "Assets/Shared");
        ExternalReference library;
        library.pathName = "library/zorva default resources";
        writer.AddExternal(library);
    }

    Object* Read(SerializedFile& file, int32_t pathID)
    {
        Object* object = nullptr;
        file.ReadObject(pathID, 0, kCreateObjectDefault, true, object);
        if (object)
            m_Objects.push_back(object);
        return object;
    }

    // Opens bytes from memory; the buffer must live as long as the file.
    static bool OpenBytes(SerializedFile& file, SerializationBuffer& bytes, int32_t options = 0,
                          uint32_t startOffset = 0)
    {
        s_Block = bytes.data();
        return file.OpenFromMemory(&s_Block, bytes.size(), startOffset, options);
    }

    static SerializationBuffer Write(const SerializedFileWriter& writer)
    {
        SerializationBuffer bytes;
        EXPECT_TRUE(writer.WriteToBuffer(bytes));
        return bytes;
    }

    std::vector<Object*> m_Objects;
    std::string m_Folder;
    static inline uint8_t* s_Block = nullptr;
};

struct FormatCase
{
    uint32_t version;
    bool bigEndian;
    bool longPathIDs;
};

class SerializedFileFormats : public SerializedFileTest, public ::testing::WithParamInterface<FormatCase>
{
};

TEST_P(SerializedFileFormats, WrittenFilesOpenWithTheirTableExternalsAndObjects)
{
    const FormatCase format = GetParam();
    SerializedFileWriteSettings settings;
    settings.version = format.version;
    settings.bigEndian = format.bigEndian;
    settings.longPathIDs = format.longPathIDs;
    settings.trailingText = "trailer";
    SerializedFileWriter writer(settings);
    AddStandardContent(writer);
    const std::string folder = MakeFolder();
    ASSERT_FALSE(folder.empty());
    const core::string path = (folder + "/level0").c_str();
    ASSERT_TRUE(writer.WriteToFile(path));

    // Below version 7 there is no version text, so only the built-in resource exemption lets such a file
    // with objects pass the version check.
    const int32_t options = format.version < 7 ? kSerializedFileIsBuiltinResources : 0;
    ReportCapture reports;
    SerializedFile file;
    ASSERT_TRUE(file.OpenForRead(path, nullptr, 7168, 4, options));
    EXPECT_EQ(0u, reports.Count());
    EXPECT_EQ(format.version, file.GetFormatVersion());
    EXPECT_EQ(format.bigEndian, file.IsByteSwapped());
    EXPECT_EQ(options | kSerializedFileOpened, file.GetOptions());
    EXPECT_EQ(format.version >= 8 ? 9 : -2, file.GetTargetPlatform());
    EXPECT_EQ(format.version >= 7 ? core::string("4.5.5v1") : core::string(), file.GetVersionText());

    const auto& table = file.GetObjectTable();
    ASSERT_EQ(2u, table.size());
    EXPECT_EQ(2, table[0].pathID);
    EXPECT_EQ(7, table[1].pathID);
    EXPECT_EQ(FileMesh::kClassID, table[0].classID);
    EXPECT_EQ(FileMesh::kClassID, table[1].typeID);
    EXPECT_EQ(7, file.GetHighestID());
    EXPECT_TRUE(file.IsAvailable(7));
    EXPECT_FALSE(file.IsAvailable(3));

    const auto& externals = file.GetExternalRefs();
    ASSERT_EQ(2u, externals.size());
    EXPECT_EQ("sharedassets0.assets", externals[0].pathName);
    EXPECT_EQ("library/zorva default resources", externals[1].pathName);
    if (format.version >= 5)
    {
        EXPECT_EQ(2, externals[0].type);
        EXPECT_EQ(0x01020304u, externals[0].guid[0]);
        EXPECT_EQ(0xA0B0C0D0u, externals[0].guid[3]);
    }

    auto* rock = dynamic_cast<FileMesh*>(Read(file, 7));
    ASSERT_NE(nullptr, rock);
    EXPECT_TRUE(rock->IsPersistent());
    EXPECT_EQ(format.version < 7 ? 0xFu : 0u, rock->GetHideFlags());
    if (format.bigEndian)
    {
        // A big-endian file's objects are produced but their data is not read.
        EXPECT_STREQ("", rock->GetName());
        EXPECT_EQ(0, rock->m_Count);
    }
    else
    {
        EXPECT_STREQ("Rock", rock->GetName());
        EXPECT_EQ((core::vector<float>{1.0f, 2.0f, 3.0f}), rock->m_Vertices);
        EXPECT_TRUE(rock->m_Flag);
        EXPECT_EQ(42, rock->m_Count);
        auto* tree = dynamic_cast<FileMesh*>(Read(file, 2));
        ASSERT_NE(nullptr, tree);
        EXPECT_STREQ("Tree", tree->GetName());
        EXPECT_EQ(-5, tree->m_Count);
    }
    EXPECT_EQ(0u, reports.Count());
}

INSTANTIATE_TEST_SUITE_P(VersionsAndByteOrders, SerializedFileFormats,
                         ::testing::Values(FormatCase{9, false, false}, FormatCase{9, true, false},
                                           FormatCase{9, false, true}, FormatCase{9, true, true},
                                           FormatCase{8, false, false}, FormatCase{8, true, true},
                                           FormatCase{7, false, true}, FormatCase{6, false, false},
                                           FormatCase{5, true, false}, FormatCase{4, false, false},
                                           FormatCase{2, true, false}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(SerializedFileTest, ObjectsAreReadFromAFileInsideALargerBuffer)
{
    SerializedFileWriter writer;
    AddStandardContent(writer);
    const SerializationBuffer file = Write(writer);
    SerializationBuffer outer(64, 0xEE);
    outer.insert(outer.end(), file.begin(), file.end());
    outer.insert(outer.end(), 32, 0xEE);

    SerializedFile serialized;
    ASSERT_TRUE(OpenBytes(serialized, outer, 0, 64));
    EXPECT_TRUE(serialized.IsMemoryFile());
    auto* rock = dynamic_cast<FileMesh*>(Read(serialized, 7));
    ASSERT_NE(nullptr, rock);
    EXPECT_EQ(42, rock->m_Count);
}

TEST_F(SerializedFileTest, ReadingIntoAnExistingObjectReloadsItsData)
{
    SerializedFileWriter writer;
    AddStandardContent(writer);
    SerializationBuffer bytes = Write(writer);
    SerializedFile file;
    ASSERT_TRUE(OpenBytes(file, bytes));
    FileMesh* existing = MakeMesh("Old", {9.0f}, 1);
    Object* object = existing;
    file.ReadObject(7, 0, kCreateObjectDefault, false, object);
    EXPECT_EQ(existing, object);
    EXPECT_STREQ("Rock", existing->GetName());
    EXPECT_FALSE(existing->IsPersistent());
}

// Header refusals: no report, open fails.
struct HeaderCase
{
    const char* name;
    uint32_t version;
    void (*patch)(SerializationBuffer&);
};

class SerializedFileHeaders : public SerializedFileTest, public ::testing::WithParamInterface<HeaderCase>
{
};

TEST_P(SerializedFileHeaders, AreRefusedWithoutAReport)
{
    SerializedFileWriteSettings settings;
    settings.version = GetParam().version;
    SerializedFileWriter writer(settings);
    AddStandardContent(writer);
    SerializationBuffer bytes = Write(writer);
    GetParam().patch(bytes);

    ReportCapture reports;
    SerializedFile file;
    EXPECT_FALSE(OpenBytes(file, bytes));
    EXPECT_EQ(0u, reports.Count()) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, SerializedFileHeaders,
    ::testing::Values(
        HeaderCase{"short reader", 9, [](SerializationBuffer& b) { b.resize(19); }},
        HeaderCase{"metadata size all ones", 9, [](SerializationBuffer& b) { PutBigEndian32(b, 0, 0xFFFFFFFFu); }},
        HeaderCase{"version 1", 9, [](SerializationBuffer& b) { PutBigEndian32(b, 8, 1); }},
        HeaderCase{"version 10", 9, [](SerializationBuffer& b) { PutBigEndian32(b, 8, 10); }},
        HeaderCase{"endianness 2", 9, [](SerializationBuffer& b) { b[16] = 2; }},
        HeaderCase{"data offset past the file", 9,
                   [](SerializationBuffer& b) { PutBigEndian32(b, 12, static_cast<uint32_t>(b.size()) + 1); }},
        HeaderCase{"metadata past the file", 9,
                   [](SerializationBuffer& b) { PutBigEndian32(b, 0, static_cast<uint32_t>(b.size())); }},
        HeaderCase{"file size past the reader", 9,
                   [](SerializationBuffer& b) { PutBigEndian32(b, 4, static_cast<uint32_t>(b.size()) + 1); }},
        HeaderCase{"file size wraps with the start", 9,
                   [](SerializationBuffer& b) { PutBigEndian32(b, 4, 0xFFFFFFFFu); }},
        HeaderCase{"version 8 metadata size 0", 8, [](SerializationBuffer& b) { PutBigEndian32(b, 0, 0); }},
        HeaderCase{"version 8 metadata larger than the file", 8,
                   [](SerializationBuffer& b) { PutBigEndian32(b, 0, static_cast<uint32_t>(b.size()) + 1); }},
        HeaderCase{"version 8 endianness 2", 8,
                   [](SerializationBuffer& b)
                   {
                       // The endianness byte is the first byte of the metadata at the end.
                       const uint32_t metadataSize =
                           (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
                       b[b.size() - metadataSize] = 2;
                   }}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(SerializedFileTest, TargetPlatformOtherThanNineIsRefusedWithItsNumber)
{
    SerializedFileWriteSettings settings;
    settings.targetPlatform = 3;
    SerializedFileWriter writer(settings);
    AddStandardContent(writer);
    SerializationBuffer bytes = Write(writer);
    ReportCapture reports;
    SerializedFile file;
    EXPECT_FALSE(OpenBytes(file, bytes));
    ASSERT_EQ(2u, reports.Count());
    EXPECT_EQ("The file can not be loaded because it was created for another build target that is not compatible with "
              "this platform.\nPlease make sure to build asset bundles using the build target platform that it is "
              "used by.\nFile's Build target is: 3\n",
              reports.Messages()[0]);
    EXPECT_EQ(kCorrupted, reports.Messages()[1]);
}

TEST_F(SerializedFileTest, TypeTreeCountIsReportedAndParsingContinuesAfterIt)
{
    SerializedFileWriteSettings settings;
    settings.typeTreeCount = 3;
    settings.versionText = "anything";
    SerializedFileWriter writer(settings);
    AddStandardContent(writer);
    SerializationBuffer bytes = Write(writer);
    ReportCapture reports;
    SerializedFile file;
    // With type trees present the version check is skipped.
    ASSERT_TRUE(OpenBytes(file, bytes));
    ASSERT_EQ(1u, reports.Count());
    EXPECT_EQ("Serialized file contains typetrees but the target can't use them. Will ignore typetrees.",
              reports.Messages()[0]);
    EXPECT_EQ(2u, file.GetObjectTable().size());
    EXPECT_EQ(2u, file.GetExternalRefs().size());
}

TEST_F(SerializedFileTest, VersionTextChecks)
{
    struct Case
    {
        const char* text;
        bool withObjects;
        bool passes;
    };
    const Case cases[] = {
        {"4.5.5v1", true, true},   {"build\n1", true, true},   {"4.5.5f2", true, false},
        {"build\n2", true, false}, {"build\n12", true, false}, {"4.5.5f2", false, true},
    };
    for (const Case& c : cases)
    {
        SerializedFileWriteSettings settings;
        settings.versionText = c.text;
        SerializedFileWriter writer(settings);
        if (c.withObjects)
            AddStandardContent(writer);
        SerializationBuffer bytes = Write(writer);
        ReportCapture reports;
        SerializedFile file;
        EXPECT_EQ(c.passes, OpenBytes(file, bytes)) << c.text;
        if (c.passes)
        {
            EXPECT_EQ(0u, reports.Count()) << c.text;
            continue;
        }
        ASSERT_EQ(2u, reports.Count()) << c.text;
        EXPECT_EQ(std::string("Invalid serialized file version. File: \"none\". Expected version: 4.5.5v1. Actual "
                              "version: ") +
                      c.text + ".",
                  reports.Messages()[0]);
        EXPECT_EQ(kCorrupted, reports.Messages()[1]);
    }
}

TEST_F(SerializedFileTest, ObjectEndingAtTheLimitPassesOnePastIsRefused)
{
    for (uint32_t version : {9u, 8u})
    {
        SerializedFileWriteSettings settings;
        settings.version = version;
        SerializedFileWriter writer(settings);
        writer.AddObject(1, *MakeMesh("Last", {1.0f}, 3));
        SerializationBuffer bytes = Write(writer);
        // The single object ends where the objects end: the file end (9) or the metadata start (8).
        {
            ReportCapture reports;
            SerializedFile file;
            EXPECT_TRUE(OpenBytes(file, bytes)) << version;
        }
        // Entry: after the version text (8 bytes), platform, type-tree count, ID flag and count; its size
        // field follows the path ID and the byte start.
        const uint32_t metadataSize =
            (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
        const size_t metadataStart = version == 9 ? 20 : bytes.size() - metadataSize + 1;
        const size_t sizeField = metadataStart + 8 + 16 + 8;
        uint32_t size = 0;
        std::memcpy(&size, &bytes[sizeField], 4);
        PutLittleEndian32(bytes, sizeField, size + 1);
        ReportCapture reports;
        SerializedFile file;
        EXPECT_FALSE(OpenBytes(file, bytes)) << version;
        ASSERT_EQ(1u, reports.Count());
        EXPECT_EQ(kCorrupted, reports.Messages()[0]);
    }
}

TEST_F(SerializedFileTest, DamagedCountsAndTruncatedMetadataAreRefusedAsCorrupted)
{
    SerializedFileWriter writer;
    AddStandardContent(writer);
    const SerializationBuffer original = Write(writer);
    const size_t countField = 20 + 8 + 12;
    struct Case
    {
        const char* name;
        void (*patch)(SerializationBuffer&, size_t);
    };
    const Case cases[] = {
        {"huge object count", [](SerializationBuffer& b, size_t at) { PutLittleEndian32(b, at, 0x10000000u); }},
        {"negative object count", [](SerializationBuffer& b, size_t at) { PutLittleEndian32(b, at, 0xFFFFFFFFu); }},
        {"negative byte size",
         [](SerializationBuffer& b, size_t at) { PutLittleEndian32(b, at + 4 + 8, 0x80000000u); }},
        {"negative byte start",
         [](SerializationBuffer& b, size_t at) { PutLittleEndian32(b, at + 4 + 4, 0x80000000u); }},
        {"huge external count",
         [](SerializationBuffer& b, size_t at) { PutLittleEndian32(b, at + 4 + 2 * 20, 0x7FFFFFFFu); }},
        {"descending path IDs", [](SerializationBuffer& b, size_t at) { PutLittleEndian32(b, at + 4, 9); }},
        {"metadata ends inside the table",
         [](SerializationBuffer& b, size_t at) { PutBigEndian32(b, 0, static_cast<uint32_t>(at + 4 + 10 - 20)); }},
    };
    for (const Case& c : cases)
    {
        SerializationBuffer bytes = original;
        c.patch(bytes, countField);
        ReportCapture reports;
        SerializedFile file;
        EXPECT_FALSE(OpenBytes(file, bytes)) << c.name;
        ASSERT_EQ(1u, reports.Count()) << c.name;
        EXPECT_EQ(kCorrupted, reports.Messages()[0]) << c.name;
    }
}

TEST_F(SerializedFileTest, LongPathIDKeepsItsLowWordInBothByteOrders)
{
    for (bool bigEndian : {false, true})
    {
        SerializedFileWriteSettings settings;
        settings.bigEndian = bigEndian;
        settings.longPathIDs = true;
        SerializedFileWriter writer(settings);
        const uint8_t data[4] = {0, 0, 0, 0};
        writer.AddObjectData(5, FileMesh::kClassID, data, sizeof(data), -1, false, 1);
        SerializationBuffer bytes = Write(writer);
        SerializedFile file;
        ASSERT_TRUE(OpenBytes(file, bytes));
        ASSERT_EQ(1u, file.GetObjectTable().size());
        EXPECT_EQ(5, file.GetObjectTable()[0].pathID) << bigEndian;
    }
}

// The same table written in either byte order, with short and long path IDs and in the two metadata
// placements, reads back field for field alike (the data lies at the same offsets in both byte orders).
TEST_F(SerializedFileTest, ObjectTablesReadAlikeInBothByteOrders)
{
    for (uint32_t version : {9u, 8u, 5u})
        for (bool longPathIDs : {false, true})
        {
            std::vector<ObjectTableEntry> tables[2];
            for (bool bigEndian : {false, true})
            {
                SerializedFileWriteSettings settings;
                settings.version = version;
                settings.bigEndian = bigEndian;
                settings.longPathIDs = longPathIDs && version >= 7;
                SerializedFileWriter writer(settings);
                const uint8_t data[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
                writer.AddObjectData(-3, 0x1234, data, 4, 0x7F00FF01, false, 9);
                writer.AddObjectData(2, FileMesh::kClassID, data, 12, -1, true);
                writer.AddObjectData(0x7FFFFFF0, 0xFFEE, data, 8, 1012);
                SerializationBuffer bytes = Write(writer);
                SerializedFile file;
                ASSERT_TRUE(OpenBytes(file, bytes, kSerializedFileIsBuiltinResources)) << version;
                tables[bigEndian].assign(file.GetObjectTable().begin(), file.GetObjectTable().end());
            }
            ASSERT_EQ(3u, tables[0].size()) << version;
            ASSERT_EQ(tables[0].size(), tables[1].size()) << version;
            const int32_t pathIDs[3] = {-3, 2, 0x7FFFFFF0};
            const int32_t sizes[3] = {4, 12, 8};
            for (size_t i = 0; i < 3; ++i)
            {
                const ObjectTableEntry& little = tables[0][i];
                const ObjectTableEntry& big = tables[1][i];
                EXPECT_EQ(pathIDs[i], little.pathID) << version << " " << i;
                EXPECT_EQ(sizes[i], little.byteSize) << version << " " << i;
                EXPECT_EQ(little.pathID, big.pathID) << version << " " << i;
                EXPECT_EQ(little.byteStart, big.byteStart) << version << " " << i;
                EXPECT_EQ(little.byteSize, big.byteSize) << version << " " << i;
                EXPECT_EQ(little.typeID, big.typeID) << version << " " << i;
                EXPECT_EQ(little.classID, big.classID) << version << " " << i;
                EXPECT_EQ(little.isDestroyed, big.isDestroyed) << version << " " << i;
            }
            EXPECT_EQ(0x7F00FF01, tables[0][0].typeID);
            EXPECT_EQ(static_cast<int16_t>(0x1234), tables[0][0].classID);
            EXPECT_EQ(1u, tables[0][1].isDestroyed);
            EXPECT_EQ(1011, tables[0][2].typeID);
            EXPECT_EQ(static_cast<int16_t>(0xFFEE), tables[0][2].classID);
        }
}

TEST_F(SerializedFileTest, ClassAndTypeID1012ReadAs1011)
{
    SerializedFileWriter writer;
    writer.AddObjectData(1, 1012, nullptr, 0, 1012);
    SerializationBuffer bytes = Write(writer);
    SerializedFile file;
    ASSERT_TRUE(OpenBytes(file, bytes));
    EXPECT_EQ(1011, file.GetClassID(1));
    EXPECT_EQ(1011, file.GetObjectTable()[0].typeID);
}

TEST_F(SerializedFileTest, DestroyedEntriesAndPathIDListing)
{
    SerializedFileWriter writer;
    AddStandardContent(writer);
    writer.AddObjectData(9, FileMesh::kClassID, nullptr, 0, -1, true);
    writer.AddObjectData(11, kUnregisteredClassID, nullptr, 0);
    SerializationBuffer bytes = Write(writer);
    SerializedFile file;
    ASSERT_TRUE(OpenBytes(file, bytes));
    EXPECT_FALSE(file.IsAvailable(9));
    EXPECT_EQ(nullptr, Read(file, 9));

    core::vector<int32_t> ids;
    file.GetAllPathIDs(ids);
    EXPECT_EQ((core::vector<int32_t>{2, 7}), ids);

    EXPECT_FALSE(file.IsModified());
    EXPECT_TRUE(file.MarkDestroyed(7));
    EXPECT_TRUE(file.IsModified());
    EXPECT_FALSE(file.IsAvailable(7));
    EXPECT_FALSE(file.MarkDestroyed(4));
    EXPECT_FALSE(file.IsAvailable(4));
    const auto& table = file.GetObjectTable();
    ASSERT_EQ(5u, table.size());
    EXPECT_EQ(4, table[1].pathID);
    EXPECT_EQ(1, table[1].isDestroyed);
    EXPECT_EQ(11, file.GetHighestID());

    ExternalReference extra;
    extra.pathName = "level1";
    EXPECT_EQ(3, file.AddExternalRef(extra));
    EXPECT_EQ("library/zorva default resources", file.GetExternalRefs()[1].pathName);
}

TEST_F(SerializedFileTest, UnproducibleClassIsReported)
{
    SerializedFileWriter writer;
    writer.AddObjectData(3, kUnregisteredClassID, nullptr, 0);
    SerializationBuffer bytes = Write(writer);
    SerializedFile file;
    ASSERT_TRUE(OpenBytes(file, bytes));
    ReportCapture reports;
    EXPECT_EQ(nullptr, Read(file, 3));
    ASSERT_EQ(1u, reports.Count());
    EXPECT_EQ("Could not produce class with ID 230", reports.Messages()[0]);
}

TEST_F(SerializedFileTest, StoredSizeDifferentFromFieldsReadIsReported)
{
    SerializedFileWriter writer;
    // The script component's single float plus 4 bytes its fields do not read.
    const uint8_t script[8] = {0, 0, 0x80, 0x3F, 1, 2, 3, 4};
    writer.AddObjectData(1, FileScript::kClassID, script, sizeof(script));
    // A mesh followed by 4 bytes its fields do not read.
    SerializationBuffer meshData;
    {
        SerializedFileWriter meshWriter;
        meshWriter.AddObject(1, *MakeMesh("Long", {2.0f}, 6));
        SerializationBuffer meshFile = Write(meshWriter);
        SerializedFile meshSource;
        ASSERT_TRUE(OpenBytes(meshSource, meshFile));
        const ObjectTableEntry entry = meshSource.GetObjectTable()[0];
        meshData.assign(meshFile.begin() + entry.byteStart, meshFile.begin() + entry.byteStart + entry.byteSize);
    }
    const int meshSize = static_cast<int>(meshData.size());
    meshData.insert(meshData.end(), 4, 0);
    writer.AddObjectData(2, FileMesh::kClassID, meshData.data(), meshData.size());
    SerializationBuffer bytes = Write(writer);

    SerializedFile file;
    ASSERT_TRUE(OpenBytes(file, bytes));
    ReportCapture reports;
    auto* behaviour = dynamic_cast<FileScript*>(Read(file, 1));
    ASSERT_NE(nullptr, behaviour);
    EXPECT_EQ(1.0f, behaviour->m_Speed);
    ASSERT_EQ(1u, reports.Count());
    EXPECT_EQ("A script behaviour has a different serialization layout when loading. (Read 4 bytes but expected 8 "
              "bytes)\nDid you #ifdef ZORVA_EDITOR a section of your serialized properties in any of your scripts?",
              reports.Messages()[0]);

    reports.Clear();
    auto* mesh = dynamic_cast<FileMesh*>(Read(file, 2));
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(6, mesh->m_Count);
    ASSERT_EQ(1u, reports.Count());
    EXPECT_EQ("Mismatched serialization in the builtin class 'FileMesh'. (Read " + std::to_string(meshSize) +
                  " bytes but expected " + std::to_string(meshSize + 4) + " bytes)",
              reports.Messages()[0]);
}

TEST_F(SerializedFileTest, LoadingThreadReadsStayOutOfTheMapAndCarryTheThreadedFlag)
{
    SerializedFileWriter writer;
    const uint8_t script[4] = {0, 0, 0x40, 0x40};
    writer.AddObjectData(1, FileScript::kClassID, script, sizeof(script));
    SerializationBuffer bytes = Write(writer);
    SerializedFile file;
    ASSERT_TRUE(OpenBytes(file, bytes, kSerializedFileIsBuiltinResources));

    Object* object = nullptr;
    file.ReadObject(1, 5000, kCreateObjectDefault, false, object);
    ASSERT_NE(nullptr, object);
    m_Objects.push_back(object);
    EXPECT_EQ(kSerializedFileIsBuiltinResources | kSerializedFileOpened | kReadWriteFromSerializedFile,
              static_cast<FileScript*>(object)->m_TransferFlags);
    EXPECT_EQ(object, Object::FindLiveObject(5000));
    EXPECT_EQ(0xFu, object->GetHideFlags());

    Object* threaded = nullptr;
    file.ReadObject(1, 5002, kCreateObjectFromNonMainThread, true, threaded);
    ASSERT_NE(nullptr, threaded);
    EXPECT_EQ(nullptr, Object::FindLiveObject(5002));
    EXPECT_EQ(kSerializedFileIsBuiltinResources | kSerializedFileOpened | kReadWriteFromSerializedFile |
                  kThreadedDeserialization,
              static_cast<FileScript*>(threaded)->m_TransferFlags);
    EXPECT_EQ(3.0f, static_cast<FileScript*>(threaded)->m_Speed);
    EXPECT_TRUE(threaded->IsPersistent());
    Object::DestructAndFree(threaded);
}

TEST_F(SerializedFileTest, OpeningAnotherFileClosesTheFirst)
{
    SerializedFileWriter first;
    AddStandardContent(first);
    SerializationBuffer firstBytes = Write(first);
    SerializedFileWriter second;
    second.AddObjectData(40, FileMesh::kClassID, nullptr, 0);
    SerializationBuffer secondBytes = Write(second);

    SerializedFile file;
    ASSERT_TRUE(OpenBytes(file, firstBytes));
    file.MarkDestroyed(2);
    ASSERT_TRUE(OpenBytes(file, secondBytes));
    EXPECT_FALSE(file.IsModified());
    ASSERT_EQ(1u, file.GetObjectTable().size());
    EXPECT_EQ(40, file.GetHighestID());
    EXPECT_TRUE(file.GetExternalRefs().empty());
}

TEST_F(SerializedFileTest, MissingFileFailsToOpen)
{
    ReportCapture reports;
    SerializedFile file;
    EXPECT_FALSE(file.OpenForRead("/nonexistent/zorva/level9", nullptr, 7168, 2, 0));
    EXPECT_EQ(1u, reports.Count());
}
// Found by the persistent-manager fuzz target: a version-9 header whose metadata block is empty.
TEST_F(SerializedFileTest, AnEmptyMetadataBlockIsRefusedAsCorrupted)
{
    SerializationBuffer bytes(kSerializedFileHeaderSize, 0);
    PutBigEndian32(bytes, 0, 0);
    PutBigEndian32(bytes, 4, kSerializedFileHeaderSize);
    PutBigEndian32(bytes, 8, 9);
    PutBigEndian32(bytes, 12, kSerializedFileHeaderSize);
    bytes.resize(kSerializedFileMemoryBlockSize);
    ReportCapture reports;
    SerializedFile file;
    s_Block = bytes.data();
    EXPECT_FALSE(file.OpenFromMemory(&s_Block, kSerializedFileHeaderSize, 0, 0));
    ASSERT_EQ(1u, reports.Count());
    EXPECT_EQ(kCorrupted, reports.Messages()[0]);
}
} // namespace
