// Binary write and read transfers: the byte layout of every kind of field, round trips through memory and
// through files, persistent pointers, raw byte blocks, resource-image arrays and damaged counts.

#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/FileCacherRead.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/MemoryCacheWriter.h"
#include "Tests/Serialize/ReportCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "SerializeTestTypes.h"

namespace
{
// Runs a value through a fresh write transfer and returns the bytes. CompleteWriting comes before
// the return, so the buffer is handed back only once the writer has finished with it.
template <class T> SerializationBuffer WriteToBuffer(T& value, int32_t flags = 0)
{
    SerializationBuffer bytes;
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer(flags, kCurrentTargetPlatform);
    transfer.GetCachedWriter().Init(&writer);
    value.Transfer(transfer);
    EXPECT_TRUE(transfer.GetCachedWriter().CompleteWriting());
    return bytes;
}

// Reads a value from a window that starts at position and spans size bytes. The result is the
// absolute place in the reader where reading stopped, not a length: record 1 of a file of 416-byte
// records starts at 416 and returns 832.
template <class T>
size_t ReadFromReader(T& value, CacheReaderBase& reader, size_t position, size_t size, int32_t flags = 0)
{
    BinaryReadTransfer transfer(flags);
    transfer.GetCachedReader().Init(&reader, position, size);
    value.Transfer(transfer);
    return transfer.GetCachedReader().End();
}

// Little-endian stream builder for hand-made fixtures.
struct Bytes
{
    SerializationBuffer data;
    // Lowest byte first whatever the host's own order: 0x01020304 is appended as 04 03 02 01.
    Bytes& U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    Bytes& F32(float f)
    {
        // Copies the bit pattern instead of converting the number, so 1.5f is appended as 00 00 C0
        // 3F.
        uint32_t v;
        std::memcpy(&v, &f, 4);
        return U32(v);
    }
    Bytes& U8(uint8_t v)
    {
        data.push_back(v);
        return *this;
    }
    Bytes& U16(uint16_t v) { return U8(static_cast<uint8_t>(v)).U8(static_cast<uint8_t>(v >> 8)); }
    // Appends the characters alone, without a length or a terminator. The caller writes the length
    // before them and calls Pad after them.
    Bytes& Text(const char* s)
    {
        while (*s)
            data.push_back(static_cast<uint8_t>(*s++));
        return *this;
    }
    // Fills up to a multiple of 4 counted from the start of this buffer, and adds nothing if the
    // size already is one. After a 4-byte length and "hello" the size is 9, so three zeros follow.
    Bytes& Pad()
    {
        while (data.size() % 4)
            data.push_back(0);
        return *this;
    }
};

// Hand-built bytes of the sample record, in the order its fields are transferred. The statements
// below add 16, 12, 16, 12, 20, 20, 8 and 20 bytes, 124 in total; a new field in the record needs
// its bytes here and a new total in the layout test.
SerializationBuffer SampleRecordLayout()
{
    Bytes b;
    b.U32(static_cast<uint32_t>(-7)).F32(1.5f).U8(1).Pad().U16(0xBEEF).Pad();
    b.U32(5).Text("hello").Pad();
    b.U32(3).F32(0.25f).F32(-2.0f).F32(3.0f);
    b.U32(5).U8(1).U8(2).U8(3).U8(4).U8(5).Pad();
    // The count is in elements, not floats: 2 points take four floats.
    b.U32(2).F32(1.0f).F32(2.0f).F32(3.0f).F32(4.0f);
    b.U32(2).U32(1).Text("a").Pad().U32(3).Text("bcd").Pad();
    // Written with flags 0, so a pointer is its instance ID followed by a zero word.
    b.U32(42).U32(0);
    b.U32(2).U32(static_cast<uint32_t>(-10)).U32(0).U32(12).U32(0);
    return b.data;
}

struct StringHolder
{
    core::string m_Text;
    static const char* GetTypeString() { return "StringHolder"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TRANSFER(m_Text); }
};

// A raw byte block followed by a plain integer. If the block's padding were handled differently on
// the two sides, m_After would come back wrong, which makes it the check on alignment.
struct Typeless
{
    core::vector<uint8_t> m_Data;
    bool m_NullDestination = false;
    uint32_t m_After = 0;
    static const char* GetTypeString() { return "Typeless"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // When writing, this is the size to store; when reading, the header call replaces it with
        // the stored length, which the branch below relies on.
        uint32_t length = static_cast<uint32_t>(m_Data.size());
        transfer.TransferTypelessDataHeader(length, "m_Data", 0);
        if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
        {
            // The resize has to come before data() is taken, because it may move the storage. With
            // a null destination the vector still gets its size but stays zero-filled, while the
            // stream moves past the bytes.
            m_Data.resize(length);
            transfer.TransferTypelessData(length, m_NullDestination ? nullptr : m_Data.data());
        }
        else
        {
            transfer.TransferTypelessData(length, m_Data.data());
        }
        TRANSFER(m_After);
    }
};

// An array that can be read from a resource image. The image is selected just before the array
// because the selection lasts for a single array; the stream then holds a count and an offset in
// place of the elements.
struct FloatArray
{
    core::vector<float> m_Values;
    int m_Image = -1;
    static const char* GetTypeString() { return "FloatArray"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
            transfer.GetCachedReader().SetActiveResourceImage(m_Image);
        TRANSFER(m_Values);
    }
};

// Owns a file on disk for the length of a scope: the constructor creates and fills it, the
// destructor removes it.
class TempFile
{
  public:
    explicit TempFile(const SerializationBuffer& bytes)
    {
        char name[] = "/tmp/zorva-transfer-XXXXXX";
        const int fd = mkstemp(name);
        // Must follow mkstemp, which replaces the X characters in the array with the name it
        // actually created.
        m_Path = name;
        EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(fd);
    }
    ~TempFile() { unlink(m_Path.c_str()); }
    core::string Path() const { return core::string(m_Path.c_str()); }

  private:
    std::string m_Path;
};
} // namespace

// Compares against bytes built without the write transfer, so a layout mistake shared by reading
// and writing, which a round trip would miss, shows up here.
TEST(BinaryTransfer, WriteLaysOutEveryFieldKindByteForByte)
{
    TestRecord record = MakeSampleRecord();
    const SerializationBuffer bytes = WriteToBuffer(record);
    const SerializationBuffer expected = SampleRecordLayout();
    ASSERT_EQ(bytes.size(), 124u);
    EXPECT_EQ(bytes, expected);
}

TEST(BinaryTransfer, RoundTripThroughTheMemoryReader)
{
    TestRecord record = MakeSampleRecord();
    const SerializationBuffer bytes = WriteToBuffer(record);
    MemoryCacheReader reader(bytes);
    TestRecord back;
    EXPECT_EQ(ReadFromReader(back, reader, 0, bytes.size()), bytes.size());
    EXPECT_EQ(back, record);
}

TEST(BinaryTransfer, RoundTripThroughTheBlockCachedFileReaderAtAnyOffset)
{
    // Several records one after another, read back with small blocks so values and strings cross blocks.
    TestRecord record = MakeSampleRecord();
    // The long name makes each record 416 bytes. Its characters fill bytes 20 to 319 of the
    // record, so in the first record they touch five blocks of 64 or four of 100, while a block of
    // 7168 holds all 2080 bytes of the file.
    record.m_Name.assign(300, 'z');
    const SerializationBuffer one = WriteToBuffer(record);
    SerializationBuffer file;
    for (int i = 0; i < 5; ++i)
        file.insert(file.end(), one.begin(), one.end());
    TempFile temp(file);
    for (size_t blockSize : {size_t(64), size_t(100), size_t(7168)})
    {
        FileCacherRead reader(temp.Path(), blockSize, 2);
        for (size_t i = 0; i < 5; ++i)
        {
            TestRecord back;
            ReportCapture capture;
            EXPECT_EQ(ReadFromReader(back, reader, i * one.size(), one.size()), (i + 1) * one.size());
            EXPECT_EQ(back, record) << "block size " << blockSize << " record " << i;
            EXPECT_EQ(capture.Count(), 0u);
        }
    }
}

TEST(BinaryTransfer, StringIsAlignedAfterItsBytes)
{
    StringHolder holder{"abcde"};
    const SerializationBuffer bytes = WriteToBuffer(holder);
    EXPECT_EQ(bytes.size(), 12u); // 4-byte length, 5 bytes, 3 padding
    MemoryCacheReader reader(bytes);
    StringHolder back;
    // Reading consumes the padding too; without that the end would be 9.
    EXPECT_EQ(ReadFromReader(back, reader, 0, bytes.size()), 12u);
    EXPECT_EQ(back.m_Text, "abcde");
}

TEST(BinaryTransfer, TypelessDataOfLengthZeroStillAlignsOnWrite)
{
    Typeless empty;
    empty.m_After = 0x01020304;
    SerializationBuffer bytes = WriteToBuffer(empty);
    EXPECT_EQ(bytes, (Bytes{}.U32(0).U32(0x01020304).data));

    Typeless three;
    three.m_Data = {7, 8, 9};
    three.m_After = 5;
    bytes = WriteToBuffer(three);
    EXPECT_EQ(bytes, (Bytes{}.U32(3).U8(7).U8(8).U8(9).Pad().U32(5).data));

    // Both passes must end at byte 12 with m_After intact, whether the three bytes are stored or
    // skipped.
    for (bool skip : {false, true})
    {
        MemoryCacheReader reader(bytes);
        Typeless back;
        back.m_NullDestination = skip;
        EXPECT_EQ(ReadFromReader(back, reader, 0, bytes.size()), bytes.size());
        EXPECT_EQ(back.m_After, 5u);
        if (!skip)
        {
            EXPECT_EQ(back.m_Data, (core::vector<uint8_t>{7, 8, 9}));
        }
    }
}

namespace
{
int32_t FakeToInstanceID(int32_t fileID, int32_t pathID)
{
    return fileID * 1000 + pathID;
}
FileObjectRef FakeToFileRef(int32_t instanceID)
{
    return FileObjectRef{instanceID / 1000, instanceID % 1000};
}
} // namespace

TEST(BinaryTransfer, PersistentPointerForms)
{
    struct Case
    {
        int32_t flags;
        int32_t instanceID;
        SerializationBuffer expected;
    };
    // With the file flag the two words are file ID and path ID, obtained through the conversion
    // functions; without it they are the instance ID and zero.
    const Case cases[] = {
        {kReadWriteFromSerializedFile, 0, Bytes{}.U32(0).U32(0).data},
        {kReadWriteFromSerializedFile, 2005, Bytes{}.U32(2).U32(5).data},
        {0, 0, Bytes{}.U32(0).U32(0).data},
        {0, -12, Bytes{}.U32(static_cast<uint32_t>(-12)).U32(0).data},
    };
    SetPersistentPointerConversion(&FakeToInstanceID, &FakeToFileRef);
    for (const Case& c : cases)
    {
        TestPPtr pointer{c.instanceID};
        const SerializationBuffer bytes = WriteToBuffer(pointer, c.flags);
        EXPECT_EQ(bytes, c.expected);
        MemoryCacheReader reader(bytes);
        // Starts at 99 so that a read which leaves the target untouched cannot pass, not even for
        // the null pointers.
        TestPPtr back{99};
        ReadFromReader(back, reader, 0, bytes.size(), c.flags);
        EXPECT_EQ(back.m_InstanceID, c.instanceID);
    }
    // The conversion is shared by the whole process, so it is cleared for later tests. The loop
    // uses EXPECT only, since a failing ASSERT would return before this line.
    SetPersistentPointerConversion(nullptr, nullptr);
}

TEST(BinaryTransfer, WithoutTheFileFlagTheSecondPointerWordIsIgnored)
{
    const SerializationBuffer bytes = Bytes{}.U32(77).U32(12345).data;
    MemoryCacheReader reader(bytes);
    TestPPtr back;
    // The second word is still consumed, hence 8, though its value has no effect.
    EXPECT_EQ(ReadFromReader(back, reader, 0, bytes.size()), 8u);
    EXPECT_EQ(back.m_InstanceID, 77);
}

TEST(BinaryTransfer, CountsThatDoNotFitTheObjectAreReportedAndYieldNothing)
{
    struct Case
    {
        const char* what;
        SerializationBuffer bytes;
        // Where the data would end if the count were true. The fields before the name take 16
        // bytes and the length word ends at 20, so a length of 100 claims 120. The float count
        // times 4 is exactly 2^32, which would wrap to 0 in 32-bit arithmetic and pass as an empty
        // array.
        size_t claimedEnd;
    };
    // m_Int, m_Float, m_Flag+pad, m_Short+pad, then a damaged m_Name length.
    const auto head = [] { return Bytes{}.U32(1).F32(2.0f).U8(1).Pad().U16(3).Pad(); };
    const Case cases[] = {
        {"string longer than the object", head().U32(100).Text("abc").data, 20 + 100},
        {"string length near 2^32", head().U32(0xFFFFFFFFu).data, 20 + 0xFFFFFFFFull},
        {"float count", head().U32(0).U32(0x40000000u).data, 24 + 0x40000000ull * 4},
    };
    for (const Case& c : cases)
    {
        ReportCapture capture;
        MemoryCacheReader reader(c.bytes);
        // Starts filled, so the empty containers and null target checked below prove that the
        // failed read cleared them.
        TestRecord back = MakeSampleRecord();
        ReadFromReader(back, reader, 0, c.bytes.size());
        // One report per damaged object: the fields after the bad count come out empty without
        // adding messages of their own.
        ASSERT_EQ(capture.Count(), 1u) << c.what;
        char expected[256];
        std::snprintf(expected, sizeof(expected),
                      "The file 'MemoryStream' is corrupted! Remove it and launch zorva again!\n"
                      "[Position out of bounds! %zu > %zu]",
                      static_cast<size_t>(c.claimedEnd), c.bytes.size());
        EXPECT_EQ(capture.Messages()[0], expected) << c.what;
        EXPECT_TRUE(back.m_Weights.empty()) << c.what;
        EXPECT_TRUE(back.m_Points.empty()) << c.what;
        EXPECT_TRUE(back.m_Tags.empty()) << c.what;
        EXPECT_EQ(back.m_Target.m_InstanceID, 0) << c.what;
    }
}

TEST(BinaryTransfer, ArraysReadFromTheActiveResourceImage)
{
    SerializationBuffer imageBytes = Bytes{}.F32(9.0f).F32(1.0f).F32(2.0f).F32(3.0f).data;
    char name[] = "/tmp/zorva-image-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_EQ(write(fd, imageBytes.data(), imageBytes.size()), 16);
    close(fd);
    ResourceImage image(name, false);
    // The image sits at index 2, the value given to m_Image below, so picking any other slot would
    // find null.
    ResourceImage* images[3] = {nullptr, nullptr, &image};

    struct Case
    {
        uint32_t count, offset;
        core::vector<float> expected;
        size_t reports;
    };
    // Offsets are in bytes. Offset 4 skips the 9.0f; offset 16 is the very end of the image and is
    // accepted for zero elements; three floats from offset 8 would end at 20, past the 16 bytes.
    const Case cases[] = {
        {3, 4, {1.0f, 2.0f, 3.0f}, 0},
        {0, 16, {}, 0},
        {3, 8, {}, 1},           // runs past the image
        {0x40000000u, 0, {}, 1}, // count far beyond it
    };
    for (const Case& c : cases)
    {
        const SerializationBuffer bytes = Bytes{}.U32(c.count).U32(c.offset).data;
        MemoryCacheReader reader(bytes);
        BinaryReadTransfer transfer(0);
        transfer.GetCachedReader().Init(&reader, 0, bytes.size());
        transfer.GetCachedReader().SetResourceImages(images);
        FloatArray back;
        back.m_Image = 2;
        ReportCapture capture;
        back.Transfer(transfer);
        EXPECT_EQ(transfer.GetCachedReader().GetActiveResourceImage(), nullptr);
        // Only the count and the offset are taken from the stream, also when the range is refused.
        EXPECT_EQ(transfer.GetCachedReader().End(), 8u);
        EXPECT_EQ(back.m_Values, c.expected);
        EXPECT_EQ(capture.Count(), c.reports);
    }
    unlink(name);
}

TEST(BinaryTransfer, NamedContainerFormsMatchTheGenericOnes)
{
    core::string text = "xyz";
    core::vector<uint8_t> bytes = {1, 2};
    core::vector<core::string> strings = {"ab", ""};
    SerializationBuffer out;
    {
        MemoryCacheWriter writer(out);
        BinaryWriteTransfer transfer(0);
        transfer.GetCachedWriter().Init(&writer);
        transfer.TransferString(text);
        transfer.TransferByteVector(bytes);
        transfer.TransferStringVector(strings);
        ASSERT_TRUE(transfer.GetCachedWriter().CompleteWriting());
    }
    // Every string is padded by itself, also inside the vector, and an empty one is just its zero
    // length.
    EXPECT_EQ(out,
              (Bytes{}.U32(3).Text("xyz").Pad().U32(2).U8(1).U8(2).Pad().U32(2).U32(2).Text("ab").Pad().U32(0).data));
    MemoryCacheReader reader(out);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().Init(&reader, 0, out.size());
    core::string textBack;
    core::vector<uint8_t> bytesBack;
    core::vector<core::string> stringsBack;
    // The stream carries no names or types, so these calls must repeat the order of the writes.
    transfer.TransferString(textBack);
    transfer.TransferByteVector(bytesBack);
    transfer.TransferStringVector(stringsBack);
    EXPECT_EQ(transfer.GetCachedReader().End(), out.size());
    EXPECT_EQ(textBack, text);
    EXPECT_EQ(bytesBack, bytes);
    EXPECT_EQ(stringsBack, strings);
}
