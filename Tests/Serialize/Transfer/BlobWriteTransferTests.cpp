// The blob writer: structures placed after their parents, offset pointers of both widths, the padding of
// this platform and byte swapping.

#include "Runtime/Serialize/Transfer/BlobWriteTransfer.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
template <class T> struct TestOffsetPtr
{
    T* m_Data = nullptr;
    // Filled in by the writer through the address passed to TransferOffsetPtr, so tests can read
    // the positions back after the transfer.
    OffsetPtrReuseRecord m_Record;
    static const char* GetTypeString() { return "OffsetPtr"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferOffsetPtr(m_Data != nullptr, &m_Record, alignof(T));
        if (m_Data != nullptr)
            transfer.Transfer(*m_Data, "data");
    }
};

// Six bytes of fields with four-byte alignment, so a blob that holds a Leaf ends with two bytes of
// padding.
struct Leaf
{
    uint32_t m_Value = 0;
    uint16_t m_Small = 0;
    static const char* GetTypeString() { return "Leaf"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Value);
        TRANSFER(m_Small);
    }
};

struct Root
{
    uint32_t m_Value = 0;
    TestOffsetPtr<uint32_t> m_Pointer;
    static const char* GetTypeString() { return "Root"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Value);
        TRANSFER(m_Pointer);
    }
};

// The plain integers after each pointer show where the parent continues once a pointer, set or
// null, has been handled.
struct TwoPointers
{
    TestOffsetPtr<Leaf> m_First;
    uint32_t m_Between = 0;
    TestOffsetPtr<uint32_t> m_Null;
    uint32_t m_After = 0;
    static const char* GetTypeString() { return "TwoPointers"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_First);
        TRANSFER(m_Between);
        TRANSFER(m_Null);
        TRANSFER(m_After);
    }
};

// Takes the value by non-const reference because Transfer is not const and the records inside the
// value are updated during the run. The bytes are copied out before the buffer goes away.
template <class T> std::vector<uint8_t> Blob(T& value, int32_t flags, int32_t platform)
{
    SerializationBuffer buffer;
    BlobWriteTransfer transfer(buffer, flags, platform);
    transfer.Transfer(value, "Base");
    return std::vector<uint8_t>(buffer.begin(), buffer.end());
}
} // namespace

TEST(BlobWriteTransfer, OffsetPointerOnThisPlatformTakesEightBytes)
{
    uint32_t pointed = 0x22;
    Root root;
    root.m_Value = 0x11;
    root.m_Pointer.m_Data = &pointed;
    const std::vector<uint8_t> blob = Blob(root, 0, -2);
    // The stored offset counts from the offset field itself, not from the blob's start: the field
    // sits at 4 and holds 8, so the target is at 12. The field takes bytes 4 to 11.
    const std::vector<uint8_t> expected = {0x11, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0x22, 0, 0, 0};
    EXPECT_EQ(blob, expected);
    EXPECT_EQ(root.m_Pointer.m_Record.pointerPosition, 4u);
    EXPECT_EQ(root.m_Pointer.m_Record.target, 12u);
    // The root fills 4 + 8 = 12 bytes, which already suits a uint32_t, so the target equals the
    // old buffer end with no padding between them.
    EXPECT_EQ(root.m_Pointer.m_Record.bufferEndBefore, 12u);
}

TEST(BlobWriteTransfer, SixtyFourBitTargetsStoreEightByteOffsetsWithoutPadding)
{
    for (int32_t platform : {19, 22, 24, 25})
    {
        uint32_t pointed = 0x22;
        Root root;
        root.m_Value = 0x11;
        root.m_Pointer.m_Data = &pointed;
        const std::vector<uint8_t> blob = Blob(root, 0, platform);
        const std::vector<uint8_t> expected = {0x11, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0x22, 0, 0, 0};
        EXPECT_EQ(blob, expected) << platform;
    }
    // Other targets: 4-byte offsets, no padding.
    uint32_t pointed = 0x22;
    Root root;
    root.m_Value = 0x11;
    root.m_Pointer.m_Data = &pointed;
    const std::vector<uint8_t> blob = Blob(root, 0, 9);
    // With a four-byte field at 4 the root ends at 8, so the stored offset is 8 - 4 = 4 and the
    // blob is four bytes shorter.
    const std::vector<uint8_t> expected = {0x11, 0, 0, 0, 4, 0, 0, 0, 0x22, 0, 0, 0};
    EXPECT_EQ(blob, expected);
}

TEST(BlobWriteTransfer, NullPointerContinuesTheCurrentStructure)
{
    Leaf leaf{0xAABBCCDD, 0x1234};
    TwoPointers value;
    value.m_First.m_Data = &leaf;
    value.m_Between = 5;
    value.m_After = 6;
    const std::vector<uint8_t> blob = Blob(value, 0, -2);
    // Root: first pointer (8), m_Between (4), null pointer (8), m_After (4) = 24; the leaf follows at 24.
    const std::vector<uint8_t> expected = {24, 0, 0, 0, 0, 0, 0, 0, 5,    0,    0,    0,    0,    0,    0, 0,
                                           0,  0, 0, 0, 6, 0, 0, 0, 0xDD, 0xCC, 0xBB, 0xAA, 0x34, 0x12, 0, 0};
    // The first field sits at 0, so its offset equals the leaf's position, 24. The null pointer
    // leaves eight zero bytes at 12 to 19, and m_After follows at 20 inside the same parent.
    EXPECT_EQ(blob, expected);
    // A null pointer has no target, so its record carries the kNull marker in its three positions.
    // Zero could not serve as the marker, since 0 is a valid position: m_First is stored there.
    EXPECT_EQ(value.m_Null.m_Record.pointerPosition, OffsetPtrReuseRecord::kNull);
    EXPECT_EQ(value.m_Null.m_Record.target, OffsetPtrReuseRecord::kNull);
    EXPECT_EQ(value.m_Null.m_Record.bufferEndBefore, OffsetPtrReuseRecord::kNull);
}

TEST(BlobWriteTransfer, ByteSwapStoresValuesBigEndian)
{
    uint32_t one = 1;
    const std::vector<uint8_t> blob = Blob(one, kSwapEndianess, -2);
    EXPECT_EQ(blob, (std::vector<uint8_t>{0, 0, 0, 1}));

    SerializationBuffer unused;
    BlobWriteTransfer plain(unused, 0, -2);
    EXPECT_TRUE(plain.IsDefaultTarget());
    // False even though platform -2 gets eight-byte offsets in the first test, so this flag alone
    // does not tell the width of the offset field.
    EXPECT_FALSE(plain.Uses64BitPointers());
    EXPECT_FALSE(plain.SwapsBytes());
}

TEST(BlobWriteTransfer, PushStructAlignsTheBufferEndAndZeroFills)
{
    SerializationBuffer buffer;
    BlobWriteTransfer transfer(buffer, 0, -2);
    uint8_t byte = 7;
    transfer.Transfer(byte, "a");
    EXPECT_EQ(buffer.size(), 1u);
    // The end at 1 is rounded up to 8 and the eight-byte structure is added, giving 16. Both the
    // seven bytes of padding and the structure itself must read as zero.
    transfer.PushStruct(8, nullptr, 8);
    EXPECT_EQ(buffer.size(), 16u);
    EXPECT_EQ(buffer.capacity(), 16u);
    for (size_t i = 1; i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], 0);
    // Balances the PushStruct above before the transfer is destroyed.
    transfer.PopStruct();
}
