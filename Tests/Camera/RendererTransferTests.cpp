// The renderer's stored fields: the type tree's order, types and meta flags, a round trip through the
// serialized-file writer and reader, and m_Materials taken from an external data block (used in place only
// when the block holds it, copied before it grows).

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/MemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/PersistentPointerConversion.h"
#include "Runtime/Serialize/Transfer/ResourceImage.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Camera/RendererTestSupport.h"
#include "Tests/Support/SerializedFileRoundTrip.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace
{
// The log callback gets no context argument, so the count has to be global. The external block
// test sets it to zero before each read it measures.
size_t g_RendererReadReports = 0;
void CountRendererReadReport(const char*, const char*, LogType)
{
    // Every message counts, whatever its type, so a case that expects no reports also fails on a
    // plain log line written during the read.
    ++g_RendererReadReports;
}

// References written as (0, instance ID) and read back as the path ID, so IDs survive the file unchanged.
int32_t PathIDAsInstanceID(int32_t, int32_t pathID)
{
    // The file index can be ignored because InstanceIDAsPathID writes file 0 for every reference,
    // which leaves the path ID as the whole identity.
    return pathID;
}
// The inverse of PathIDAsInstanceID, and the two must be installed as a pair: instance ID 202 is
// written as {0, 202} and read back as 202.
FileObjectRef InstanceIDAsPathID(int32_t instanceID)
{
    return FileObjectRef{0, instanceID};
}

class RendererTransferTest : public RendererTest
{
  protected:
    // ExpectSameFields repeats these numbers as literals (7, the IDs 200, 202 and 204, subset 9,
    // order -3), so a value changed here has to be changed there too.
    TestBoxRenderer* MakeStoredRenderer()
    {
        TestBoxRenderer* renderer = MakeRenderer("Stored");
        renderer->m_Enabled = 0;
        renderer->SetLightmapIndex(7);
        renderer->SetMaterialCount(3);
        for (int i = 0; i < 3; ++i)
            renderer->SetMaterialAt(i, PPtr<Material>(200 + 2 * i));
        // Only the third entry is set by hand. ExpectSameFields wants {0, 1, 9}, so the entries
        // that SetMaterialCount adds must start out holding their own index.
        renderer->SetSubsetIndex(2, 9);
        renderer->m_UseLightProbes = 1;
        renderer->SetSortingOrder(-3);
        renderer->SetSortingLayerID(0);
        return renderer;
    }
    // An ASSERT that fails in here returns from this helper only, and the calling test goes on
    // with its next line.
    static void ExpectSameFields(const TestBoxRenderer& back, const TestBoxRenderer& stored)
    {
        EXPECT_EQ(back.m_Enabled, stored.m_Enabled);
        EXPECT_EQ(back.GetLightmapIndex(), 7);
        // Fatal, because the loop below reads three materials by index.
        ASSERT_EQ(back.GetMaterialCount(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(back.GetMaterial(i).GetInstanceID(), 200 + 2 * i);
        EXPECT_EQ(std::vector<uint32_t>(back.GetSubsetIndices().begin(), back.GetSubsetIndices().end()),
                  (std::vector<uint32_t>{0, 1, 9}));
        EXPECT_EQ(back.m_UseLightProbes, 1);
        EXPECT_EQ(back.GetSortingOrder(), -3);
        // The game object's ID is given out at run time, so it is compared with the stored
        // renderer's and not with a literal.
        EXPECT_EQ(back.GetGameObjectInstanceID(), stored.GetGameObjectInstanceID());
    }
};

TEST_F(RendererTransferTest, TypeTreeListsTheFieldsInOrderWithTheirMetaFlags)
{
    TestBoxRenderer* renderer = MakeRenderer("Tree");
    TypeTree tree;
    GenerateTypeTree(*renderer, tree, 0);
    struct Field
    {
        const char* name;
        const char* type;
        int32_t metaFlags;
    };
    // The rows stand in stream order, so a field that is added, moved or retyped in the transfer
    // needs the same change here. The flags are listed without the two alignment bits, which the
    // loop masks off.
    const Field expected[] = {
        {"m_GameObject", "PPtr<GameObject>", kHierarchyReferenceMetaFlags},
        {"m_Enabled", "bool", 1},
        {"m_CastShadows", "bool", 0},
        {"m_ReceiveShadows", "bool", 0},
        {"m_LightmapIndex", "UInt8", 0x800001},
        {"m_LightmapTilingOffset", "Vector4f", 0xA00001},
        {"m_Materials", "vector", 0},
        {"m_SubsetIndices", "vector", 1},
        {"m_StaticBatchRoot", "PPtr<Transform>", 1},
        {"m_UseLightProbes", "bool", 0},
        {"m_LightProbeAnchor", "PPtr<Transform>", 0},
        {"m_SortingLayerID", "unsigned int", 1},
        {"m_SortingOrder", "SInt16", 1},
    };
    // Fatal, since the loop and the checks by position below index the children up to the size of
    // the table.
    ASSERT_EQ(tree.m_Children.size(), std::size(expected));
    constexpr int32_t kAlignBits = kAlignBytesFlag | kAnyChildUsesAlignBytesFlag;
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        const TypeTree& node = *tree.m_Children[i];
        EXPECT_EQ(node.m_Name, expected[i].name) << i;
        EXPECT_EQ(node.m_Type, expected[i].type) << i;
        EXPECT_EQ(node.m_MetaFlag & ~kAlignBits, expected[i].metaFlags) << expected[i].name;
    }
    EXPECT_EQ(tree.m_Type, "Renderer"); // the subclass declares no transfer of its own
    const TypeTree* x = FindTypeTreeNodeByPath(tree, "m_LightmapTilingOffset.x");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->m_Type, "float");
    // The parent vector carries 0xA00001 and its component 0x800001, so the bit 0x200000 belongs
    // to the vector as a whole and is not handed down to x, y, z and w.
    EXPECT_EQ(x->m_MetaFlag & ~kAlignBits, 0x800001);
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_Materials.Array.data")->m_Type, "PPtr<Material>");
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_SubsetIndices.Array.data")->m_Type, "unsigned int");
    EXPECT_NE(tree.m_Children[9]->m_MetaFlag & kAlignBytesFlag, 0); // m_UseLightProbes, then aligned
    // Child 12 is m_SortingOrder, two bytes wide and the last field, so its align flag pads the
    // end of the renderer's data.
    EXPECT_NE(tree.m_Children[12]->m_MetaFlag & kAlignBytesFlag, 0);
}

TEST_F(RendererTransferTest, RoundTripsThroughASerializedFile)
{
    TestBoxRenderer* stored = MakeStoredRenderer();
    // Both directions are needed, since the helper writes the file and reads it back in one call.
    // The conversion is global, so it is removed before the first assertion could leave the test
    // early.
    SetPersistentPointerConversion(&PathIDAsInstanceID, &InstanceIDAsPathID);
    Object* object = ReadBackThroughSerializedFile(*stored);
    SetPersistentPointerConversion(nullptr, nullptr);
    // The cast gives null both when nothing was read and when the file produced an object of
    // another class, so one check covers both.
    TestBoxRenderer* back = dynamic_cast<TestBoxRenderer*>(object);
    ASSERT_NE(back, nullptr);
    ExpectSameFields(*back, *stored);
    EXPECT_TRUE(back->GetMaterials().owns_data());
    // The object read back is a second renderer next to the stored one, and this test destroys it
    // itself.
    DestroySingleObject(back);
}

// The renderer's binary form with m_Materials replaced by an external block's count and offset.
SerializationBuffer WriteWithExternalMaterials(TestBoxRenderer& renderer, uint32_t count, uint32_t offset)
{
    // The bytes of this pattern are searched for in the finished stream to find where the
    // materials lie, so no other field may hold the same four bytes in a row.
    const int32_t marker = 0x5A5A5A5A;
    // Exactly one material makes the array a known 12 bytes: its count, the marker and a zero
    // word.
    renderer.SetMaterialCount(1);
    renderer.SetMaterialAt(0, PPtr<Material>(marker));
    SerializationBuffer bytes;
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer(0, kCurrentTargetPlatform);
    transfer.GetCachedWriter().Init(&writer);
    renderer.TransferWrite(transfer);
    // The bytes are looked at only after the cached writer has been completed.
    EXPECT_TRUE(transfer.GetCachedWriter().CompleteWriting());
    size_t at = 0;
    // The search moves byte by byte and needs no alignment. The size test comes first, so the
    // comparison never reads past the end of the buffer.
    while (at + 4 <= bytes.size() && std::memcmp(&bytes[at], &marker, 4) != 0)
        ++at;
    EXPECT_LT(at, bytes.size());
    // [count = 1][marker][0] becomes [count][offset].
    SerializationBuffer patched(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at - 4));
    // Each word goes out lowest byte first, so a count of 3 becomes 03 00 00 00.
    for (uint32_t word : {count, offset})
        for (int i = 0; i < 4; ++i)
            patched.push_back(static_cast<uint8_t>(word >> (8 * i)));
    // Twelve bytes were replaced by eight. The stream gets one whole word shorter, so the fields
    // after the materials keep their four-byte alignment.
    patched.insert(patched.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at + 8), bytes.end());
    return patched;
}

TEST_F(RendererTransferTest, MaterialsComeFromTheExternalBlockOnlyWhenItHoldsThem)
{
    // The block: one word of padding, then three references as they lie in memory.
    const int32_t words[4] = {-1, 300, 302, 304};
    // A writable array and not a pointer to a literal, because mkstemp puts the generated name
    // over the X characters.
    char name[] = "/tmp/zorva-renderer-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_EQ(write(fd, words, sizeof(words)), static_cast<ssize_t>(sizeof(words)));
    close(fd);
    ResourceImage image(name, false);
    // The block sits in slot 2, the index passed to SetActiveResourceImage below.
    ResourceImage* images[3] = {nullptr, nullptr, &image};

    struct Case
    {
        const char* what;
        uint32_t count, offset;
        std::vector<int> expected;
        bool inPlace;
        size_t reports;
    };
    // The block is 16 bytes. Offset 4 with three references ends exactly at 16 and is accepted,
    // and so is a count of 0 at offset 16. Offset 8 would need 20 bytes. 0x40000000 references of
    // 4 bytes make 2^32, which wraps to 0 in 32 bits, so the size has to be checked without that
    // overflow. Offset 6 reads the bytes 00 00 2E 01, which is 0x012E0000.
    const Case cases[] = {
        {"inside the block", 3, 4, {300, 302, 304}, true, 0}, {"empty at the end", 0, 16, {}, true, 0},
        {"runs past the block", 3, 8, {}, false, 1},          {"count far beyond it", 0x40000000u, 0, {}, false, 1},
        {"unaligned: copied", 1, 6, {0x012E0000}, false, 0}, // bytes 6..9 of the block
    };
    for (const Case& c : cases)
    {
        TestBoxRenderer* source = MakeRenderer(c.what);
        const SerializationBuffer bytes = WriteWithExternalMaterials(*source, c.count, c.offset);
        TestBoxRenderer* back = MakeRenderer("Back");
        MemoryCacheReader reader(bytes);
        BinaryReadTransfer transfer(0);
        transfer.GetCachedReader().Init(&reader, 0, bytes.size());
        transfer.GetCachedReader().SetResourceImages(images);
        transfer.GetCachedReader().SetActiveResourceImage(2);
        g_RendererReadReports = 0;
        // The callback is installed for the read alone, so messages from making the renderers or
        // from the checks are not counted.
        SetLogCallback(&CountRendererReadReport, false);
        back->TransferRead(transfer);
        SetLogCallback(nullptr, false);
        // The read must let go of the image after the materials: m_SubsetIndices follows them and
        // is stored in the stream itself.
        EXPECT_EQ(transfer.GetCachedReader().GetActiveResourceImage(), nullptr) << c.what;
        // A refused block still has its count and offset consumed, so the later fields stay in
        // step and the read ends on the last byte.
        EXPECT_EQ(transfer.GetCachedReader().End(), bytes.size()) << c.what;
        EXPECT_EQ(g_RendererReadReports, c.reports) << c.what;
        std::vector<int> ids;
        for (const PPtr<Material>& material : back->GetMaterials())
            ids.push_back(material.GetInstanceID());
        EXPECT_EQ(ids, c.expected) << c.what;
        // The range is half open, so a pointer to offset 16, just past the block, does not count
        // as inside it.
        const bool inImage = back->GetMaterials().data() != nullptr &&
                             reinterpret_cast<const uint8_t*>(back->GetMaterials().data()) >= image.GetData() &&
                             reinterpret_cast<const uint8_t*>(back->GetMaterials().data()) < image.GetData() + 16;
        // The empty case is accepted too but has no element inside the block, so it takes the
        // other branch.
        if (c.inPlace && c.count > 0)
        {
            EXPECT_TRUE(inImage) << c.what;
            EXPECT_FALSE(back->GetMaterials().owns_data()) << c.what;
            // Growing borrowed storage copies first; the block keeps its bytes.
            back->SetMaterialCount(5);
            back->SetMaterialAt(0, PPtr<Material>(77));
            EXPECT_TRUE(back->GetMaterials().owns_data()) << c.what;
            // Element 1 was not written after the growth, so 302 shows that the old contents were
            // copied over.
            EXPECT_EQ(back->GetMaterial(1).GetInstanceID(), 302) << c.what;
            // Element 0 was word 1 of the block, because the offset was 4. It now holds 77 in the
            // copy while the block still has 300.
            EXPECT_EQ(reinterpret_cast<const int32_t*>(image.GetData())[1], 300) << c.what;
        }
        else
        {
            EXPECT_FALSE(inImage) << c.what;
        }
    }
    unlink(name);
}

TEST_F(RendererTransferTest, WithoutABlockTheMaterialsAreReadOneByOne)
{
    // No pointer conversion is installed here, yet the IDs 200, 202 and 204 must come back, so
    // this plain binary form carries the instance IDs as they are.
    TestBoxRenderer* stored = MakeStoredRenderer();
    SerializationBuffer bytes;
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer out(0, kCurrentTargetPlatform);
    out.GetCachedWriter().Init(&writer);
    stored->TransferWrite(out);
    ASSERT_TRUE(out.GetCachedWriter().CompleteWriting());

    TestBoxRenderer* back = MakeRenderer("Back");
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer in(0);
    in.GetCachedReader().Init(&reader, 0, bytes.size());
    back->TransferRead(in);
    EXPECT_EQ(in.GetCachedReader().End(), bytes.size());
    ExpectSameFields(*back, *stored);
    // Without an active image there is nothing to borrow from, so the array must have storage of
    // its own.
    EXPECT_TRUE(back->GetMaterials().owns_data());
}
} // namespace
