// The avatar constant's stored form on small records: the node count that two arrays share, an avatar
// without human or root motion, fixed-capacity arrays, and the type tree's names.

#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Animation/Velarin/AvatarConstantStreams.h"
#include "Tests/Serialize/ReportCapture.h"

#include <gtest/gtest.h>

namespace
{
using namespace velarin;
using velarin_test::ReadAvatar;
using velarin_test::ReadRecord;
using velarin_test::WriteAvatar;
using velarin_test::WriteRecord;

// Builds a stream by hand, word by word, so a test can store counts that the writer itself would
// not produce. Each call returns the object, which lets calls be chained.
struct AvatarBytes
{
    SerializationBuffer data;
    AvatarBytes& U32(uint32_t v)
    {
        // The lowest byte goes first whatever the host's byte order: 1000 is stored as E8 03 00
        // 00.
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    AvatarBytes& NodeRecord(int32_t parent, int32_t axes)
    {
        // A node is two words, parent then axes. The cast keeps the bits of negative values, so -1
        // is stored as FF FF FF FF.
        return U32(static_cast<uint32_t>(parent)).U32(static_cast<uint32_t>(axes));
    }
};

uint32_t WordAt(const SerializationBuffer& bytes, size_t offset)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
    return value;
}

// The one m_Count in memory is written twice, once ahead of each array it sizes.
TEST(VelarinAvatarConstant, ASkeletonStoresNodesAndIdsEachWithTheNodeCount)
{
    memory::ChainedAllocator block(4096);
    Skeleton skeleton;
    velarin::Node* nodes = memory::NewArray<velarin::Node>(block, 3);
    uint32_t* ids = memory::NewArray<uint32_t>(block, 3);
    nodes[1].m_ParentId = 0;
    nodes[2].m_ParentId = 1;
    ids[0] = 10;
    ids[1] = 11;
    ids[2] = 12;
    skeleton.m_Count = 3;
    skeleton.m_Node = nodes;
    skeleton.m_ID = ids;
    const SerializationBuffer bytes = WriteRecord(skeleton, block);
    // count, three nodes of two ints, count, three ids, axes count.
    ASSERT_EQ(bytes.size(), 4u + 24u + 4u + 12u + 4u);
    // The offsets follow from the sizes: the nodes fill bytes 4 to 27, the second count is at 28,
    // the ids start at 32 so the third is at 40, and the axes count is at 44.
    EXPECT_EQ(WordAt(bytes, 0), 3u);
    EXPECT_EQ(WordAt(bytes, 28), 3u);
    EXPECT_EQ(WordAt(bytes, 40), 12u);
    EXPECT_EQ(WordAt(bytes, 44), 0u);
}

// As both arrays share one count in memory, the count of ids, read last, wins and the node array
// has to be brought to that size. With 2 nodes and 3 ids a third default node is added; with 3
// nodes and 2 ids the last node is dropped.
TEST(VelarinAvatarConstant, AReaderGivenTwoCountsKeepsTheSecondAndHoldsBothArraysAtIt)
{
    struct Case
    {
        uint32_t nodes;
        uint32_t ids;
    } cases[] = {{2, 3}, {3, 2}, {0, 2}, {2, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.nodes << " nodes, " << c.ids << " ids");
        AvatarBytes stream;
        stream.U32(c.nodes);
        // Node i has parent i - 1, so the first is a root with -1 and from the second on a kept
        // node differs from a default one.
        for (uint32_t i = 0; i < c.nodes; ++i)
            stream.NodeRecord(static_cast<int32_t>(i) - 1, -1);
        stream.U32(c.ids);
        for (uint32_t i = 0; i < c.ids; ++i)
            stream.U32(50 + i);
        // An axes count of zero ends the skeleton record.
        stream.U32(0);
        memory::ChainedAllocator block(4096);
        Skeleton skeleton;
        ASSERT_TRUE(ReadRecord(stream.data, block, skeleton));
        ASSERT_EQ(skeleton.m_Count, c.ids);
        for (uint32_t i = 0; i < c.ids; ++i)
        {
            EXPECT_EQ(skeleton.m_ID[i], 50 + i);
            // Nodes the shorter array lacked take the defaults.
            const int32_t parent = i < c.nodes ? static_cast<int32_t>(i) - 1 : -1;
            EXPECT_EQ(skeleton.m_Node[i].m_ParentId, parent);
            EXPECT_EQ(skeleton.m_Node[i].m_AxesId, -1);
        }
    }
}

TEST(VelarinAvatarConstant, AnAvatarWithoutRootMotionStoresMinusOneAndEmptyArrays)
{
    memory::ChainedAllocator source(4096);
    AvatarConstant empty;
    const SerializationBuffer written = WriteAvatar(empty, source);
    memory::ChainedAllocator block(4096);
    AvatarConstant* read = nullptr;
    // Capturing starts before the read, so the count below covers whatever the read reports.
    ReportCapture reports;
    ASSERT_EQ(ReadAvatar(written, block, read), kAvatarConstantRead);
    EXPECT_EQ(reports.Count(), 0u);
    EXPECT_EQ(read->m_RootMotionBoneIndex, -1);
    EXPECT_EQ(read->m_RootMotionSkeletonIndexCount, 0u);
    EXPECT_TRUE(read->m_RootMotionSkeletonIndexArray.IsNull());
    // The skeleton and its pose can be followed after a read even when they are empty, whereas the
    // index array above is null at count 0.
    EXPECT_EQ(read->m_RootMotionSkeleton->m_Count, 0u);
    EXPECT_EQ(read->m_RootMotionSkeletonPose->m_Count, 0u);
    EXPECT_FALSE(AvatarIsHuman(*read));
    // The default human record read back carries the human defaults.
    EXPECT_EQ(read->m_Human->m_HumanBoneIndex[5], -1);
    EXPECT_NEAR(read->m_Human->m_HumanBoneMass[0], 12.0f / 82.5f, 1e-7f);
    EXPECT_EQ(read->m_Human->m_LeftHand->m_HandBoneIndex[14], -1);
    EXPECT_EQ(read->m_RootMotionBoneX.q.w, 1.0f);
    // Writing the avatar just read gives the same bytes again, so the records the read created
    // store exactly like the ones it started from.
    EXPECT_EQ(WriteAvatar(*read, block), written);
}

// A stored count may differ from the array's fixed capacity and the read still succeeds. With 3
// stored, entries 0 to 2 hold 0, 1 and 2 and the rest stay -1.
TEST(VelarinAvatarConstant, FixedCapacityArraysKeepDefaultsForMissingEntriesAndDropExtraOnes)
{
    for (uint32_t stored : {3u, 15u, 20u})
    {
        AvatarBytes stream;
        stream.U32(stored);
        for (uint32_t i = 0; i < stored; ++i)
            stream.U32(i);
        memory::ChainedAllocator block(4096);
        Hand hand;
        ASSERT_TRUE(ReadRecord(stream.data, block, hand));
        for (uint32_t i = 0; i < kHandBoneCount; ++i)
            EXPECT_EQ(hand.m_HandBoneIndex[i], i < stored ? static_cast<int32_t>(i) : -1);
    }
    // A count beyond the bytes is refused.
    AvatarBytes damaged;
    // The stream claims 1000 entries but holds one. The read fails before storing even that one,
    // so entry 0 keeps -1 and does not become 1.
    damaged.U32(1000).U32(1);
    memory::ChainedAllocator block(4096);
    Hand hand;
    ReportCapture reports;
    EXPECT_FALSE(ReadRecord(damaged.data, block, hand));
    EXPECT_EQ(hand.m_HandBoneIndex[0], -1);
}

TEST(VelarinAvatarConstant, TypeTreeNamesEveryRecordAsStored)
{
    TypeTree tree;
    TypeTreeBuilder builder(0, tree, nullptr, 0);
    TransferAvatarConstantTypeTree(builder, "m_Avatar");
    EXPECT_EQ(tree.m_Type, "AvatarConstant");
    EXPECT_EQ(tree.m_Version, 3);
    ASSERT_EQ(tree.m_Children.size(), 12u);
    EXPECT_EQ(tree.m_Children[0]->m_Name, "m_AvatarSkeleton");
    EXPECT_EQ(tree.m_Children[1]->m_Name, "m_AvatarSkeletonPose");
    EXPECT_NE(tree.m_Children[11]->m_MetaFlag & kAlignBytesFlag, 0);
    // A missing path records a failure and answers the starting node, so the later checks still
    // run without following a null pointer. EXPECT is used because gtest's ASSERT macros cannot
    // return from a function that has a result.
    const auto child = [](const TypeTree& node, const char* path) -> const TypeTree&
    {
        const TypeTree* found = FindTypeTreeNodeByPath(node, path);
        EXPECT_NE(found, nullptr) << path;
        return found != nullptr ? *found : node;
    };
    // In these paths "data" steps through a pointer to its record, and "Array.data" steps to the
    // element type of an array.
    EXPECT_EQ(child(tree, "m_AvatarSkeleton.data.m_Node.Array.data").m_Type, "Node");
    EXPECT_EQ(child(tree, "m_AvatarSkeleton.data.m_AxesArray.Array.data.m_Limit.m_Max").m_Type, "float4");
    EXPECT_EQ(child(tree, "m_AvatarSkeleton.data.m_AxesArray.Array.data.m_Type").m_Type, "unsigned int");
    EXPECT_EQ(child(tree, "m_DefaultPose.data.m_X.Array.data").m_Type, "xform");
    EXPECT_EQ(child(tree, "m_DefaultPose.data.m_X.Array.data.q.w").m_Type, "float");
    const TypeTree& human = child(tree, "m_Human.data");
    EXPECT_EQ(human.m_Type, "Human");
    EXPECT_EQ(child(human, "m_HumanBoneIndex").m_Type, "staticvector");
    EXPECT_EQ(child(human, "m_HumanBoneMass.Array.data").m_Type, "float");
    EXPECT_EQ(child(human, "m_LeftHand.data.m_HandBoneIndex").m_Type, "staticvector");
    EXPECT_EQ(child(human, "m_Handles.Array.data.m_ParentHumanIndex").m_Type, "unsigned int");
    EXPECT_EQ(child(human, "m_ColliderArray.Array.data.m_MaxLimitZ").m_Type, "float");
    EXPECT_NE(child(human, "m_HasRightHand").m_MetaFlag & kAlignBytesFlag, 0);
    EXPECT_EQ(child(tree, "m_RootMotionBoneX").m_Type, "xform");
    // A lookup needs the full stored name from the root: the skeleton is found as m_AvatarSkeleton
    // and not under the shorter name.
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_Skeleton"), nullptr);
}
} // namespace
