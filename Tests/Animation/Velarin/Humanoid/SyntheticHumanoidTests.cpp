// The synthetic humanoid that the animator tests share: its shape, its round trip through the type tree,
// our writer and reader, a memcpy of its block and an Avatar file, and the checks that switch off a human or
// a root-motion chain whose indices cannot be trusted.

#include "Runtime/Animation/Velarin/Human.h"
#include "Runtime/Animation/Velarin/Skeleton.h"
#include "Runtime/Core/Utilities/CRC32.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Animation/Velarin/AvatarConstantStreams.h"
#include "Tests/Serialize/ReportCapture.h"
#include "Tools/ContentBuilder/Samples/SyntheticHumanoid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace velarin;
using velarin_test::ReadAvatar;
using velarin_test::WriteAvatar;

// Builds one humanoid in a chained allocator and puts it through four tests, using the bytes
// WriteAvatar gives as the common measure: two constants count as equal when they serialize to the
// same bytes, so differing addresses play no part. The first test checks the built object itself,
// the next two send it through the stream and through a file, and the last spoils a freshly read
// copy in one place per case and looks at what CheckAvatarConstant returns, reports and clears.
// Constants live in their allocator's blocks, so the allocator has to outlive each use of the
// pointers. Node ids are the CRC32 of the slash-separated path, taken without the terminating
// zero.
uint32_t Hash(const char* text)
{
    return ComputeCRC32(text, std::strlen(text));
}

// Holds when a single forward pass over the nodes meets each parent before its children. Node 0
// has to be the root with parent -1, and node i needs a parent from 0 to i - 1, so a second root,
// a self-parent or a cycle fails, as does an empty skeleton.
bool ParentsComeFirst(const Skeleton& skeleton)
{
    if (skeleton.m_Count == 0 || skeleton.m_Node[0].m_ParentId != -1)
        return false;
    // The sign is tested before the cast, since a parent of -1 turned unsigned would be a huge
    // index.
    for (uint32_t i = 1; i < skeleton.m_Count; ++i)
        if (skeleton.m_Node[i].m_ParentId < 0 || static_cast<uint32_t>(skeleton.m_Node[i].m_ParentId) >= i)
            return false;
    return true;
}

TEST(SyntheticHumanoid, IsAFullHumanInsideAnAvatarSkeletonWithPathIds)
{
    memory::ChainedAllocator block(16 * 1024);
    const content::SyntheticHumanoid humanoid = content::BuildSyntheticHumanoid(block);
    ASSERT_NE(humanoid.constant, nullptr);
    const AvatarConstant& avatar = *humanoid.constant;
    const Skeleton& skeleton = *avatar.m_AvatarSkeleton;
    ASSERT_TRUE(AvatarIsHuman(avatar));
    const Human& human = *avatar.m_Human;
    const Skeleton& humanSkeleton = *human.m_Skeleton;

    EXPECT_EQ(skeleton.m_Count, static_cast<uint32_t>(content::kSyntheticHumanoidAvatarNodeCount));
    EXPECT_GE(skeleton.m_Count, 20u);
    EXPECT_LE(skeleton.m_Count, 60u);
    EXPECT_EQ(humanSkeleton.m_Count, static_cast<uint32_t>(content::kSyntheticHumanoidHumanNodeCount));
    EXPECT_TRUE(ParentsComeFirst(skeleton));
    EXPECT_TRUE(ParentsComeFirst(humanSkeleton));
    EXPECT_NE(FindNodeByID(skeleton, Hash("Hips/Spine/Chest/Neck/Head")), -1);
    EXPECT_NE(FindNodeByID(skeleton, Hash("Hips/Spine/Chest/LeftShoulder/LeftUpperArm/LeftLowerArm/LeftHand/"
                                          "LeftIndexProximal/LeftIndexIntermediate/LeftIndexDistal")),
              -1);
    EXPECT_EQ(skeleton.m_ID[0], Hash(""));
    EXPECT_EQ(humanoid.names.size(), skeleton.m_Count);

    // Every human node is in the avatar skeleton under the same id, and the maps say so both ways.
    for (uint32_t i = 0; i < humanSkeleton.m_Count; ++i)
    {
        // The two maps are inverses on the human nodes: one goes from human index to avatar index,
        // the other back. The assertion on the node comes first because it then indexes the
        // reverse map.
        const int32_t node = FindNodeByID(skeleton, humanSkeleton.m_ID[i]);
        ASSERT_NE(node, -1) << i;
        EXPECT_EQ(avatar.m_HumanSkeletonIndexArray[i], node);
        EXPECT_EQ(avatar.m_HumanSkeletonReverseIndexArray[node], static_cast<int32_t>(i));
    }

    // All 24 bones, axes on every muscle-driven node (the feet with their length), both hands complete,
    // default masses.
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
    {
        const int32_t node = human.m_HumanBoneIndex[bone];
        ASSERT_NE(node, -1) << HumanBoneNameAt(bone);
        // A bone counts as driven when at least one of its three muscle slots is not -1. The
        // comparison below works both ways: a driven bone without axes fails, and so does an
        // undriven bone with them.
        const bool driven =
            kHumanBoneMuscles[bone][0] != -1 || kHumanBoneMuscles[bone][1] != -1 || kHumanBoneMuscles[bone][2] != -1;
        EXPECT_EQ(humanSkeleton.m_Node[node].m_AxesId != -1, driven) << HumanBoneNameAt(bone);
        EXPECT_NEAR(human.m_HumanBoneMass[bone], kHumanBoneDefaultMass[bone] / 82.5f, 1e-7f);
    }
    // Three lookups in a row: bone to human node, node to axes id, id to the axes entry.
    const Axes& foot = humanSkeleton.m_AxesArray[humanSkeleton.m_Node[human.m_HumanBoneIndex[kLeftFoot]].m_AxesId];
    EXPECT_GT(foot.m_Length, 0.1f);
    EXPECT_TRUE(human.m_HasLeftHand);
    EXPECT_TRUE(human.m_HasRightHand);
    for (const Hand* hand : {human.m_LeftHand.Get(), human.m_RightHand.Get()})
        for (int32_t node : hand->m_HandBoneIndex)
        {
            ASSERT_NE(node, -1);
            EXPECT_NE(humanSkeleton.m_Node[node].m_AxesId, -1);
        }
    // The built avatar carries no root motion, which is why the damage test has to add a chain of
    // its own.
    EXPECT_EQ(avatar.m_RootMotionBoneIndex, -1);

    // The check takes a mutable constant because it clears the parts it rejects. A sound avatar
    // has to pass without a single report.
    AvatarConstant& checked = *humanoid.constant;
    ReportCapture reports;
    EXPECT_EQ(CheckAvatarConstant(checked), kAvatarCheckPassed);
    EXPECT_EQ(reports.Count(), 0u);

    // Zero muscles keep the default pose: every driven node's rotation is the identity.
    SkeletonPose* pose = NewSkeletonPose(&humanSkeleton, block);
    // The scratch pose starts as a copy of the human's stored pose, so nodes that no muscle writes
    // still hold valid rotations when the final loop looks at all of them.
    CopyPoseTransforms(*human.m_SkeletonPose, *pose);
    HumanPose rest;
    InitHumanPose(rest);
    for (int bone = 1; bone < kHumanBoneCount; ++bone)
        NodeDoFToRotation(humanSkeleton, *pose, HumanBoneMuscleVector(rest, bone), human.m_HumanBoneIndex[bone]);
    HandPoseToSkeletonPose(*human.m_LeftHand, humanSkeleton, rest.m_LeftHandPose, *pose);
    // The absolute value is taken because q and -q are the same rotation, so a w of -1 is the
    // identity too.
    for (uint32_t i = 0; i < pose->m_Count; ++i)
        EXPECT_NEAR(std::fabs(pose->m_X[i].q.w), 1.0f, 1e-6f) << i;
}

// Walks stored bytes by a type tree: leaves take their byte size, arrays their count then the elements,
// aligned nodes pad to 4. False when the tree asks for bytes the stream does not have.
bool WalkByTypeTree(const TypeTree& node, const SerializationBuffer& bytes, size_t& position)
{
    if (node.m_IsArray)
    {
        // An array node must have exactly two children. The count is read here directly, so child
        // 0 is not walked and only child 1, the element, is. Three elements of 4 bytes move the
        // position by 4 + 12 = 16, and a count of 0 by just 4.
        if (position + 4 > bytes.size() || node.m_Children.size() != 2)
            return false;
        uint32_t count = 0;
        std::memcpy(&count, bytes.data() + position, 4);
        position += 4;
        for (uint32_t i = 0; i < count; ++i)
            if (!WalkByTypeTree(*node.m_Children[1], bytes, position))
                return false;
    }
    else if (node.m_Children.empty())
    {
        // A leaf with a negative size gives no distance to skip, so the walk fails instead of
        // moving backwards.
        if (node.m_ByteSize < 0)
            return false;
        // The position may run past the end here. Leaf contents are not read, and the return
        // statement catches the overrun.
        position += static_cast<size_t>(node.m_ByteSize);
    }
    else
    {
        for (const TypeTree* child : node.m_Children)
            if (!WalkByTypeTree(*child, bytes, position))
                return false;
    }
    // Padding follows the node's whole content and counts from the start of the buffer: position
    // 13 moves to 16, and 16 stays.
    if ((node.m_MetaFlag & kAlignBytesFlag) != 0)
        position = (position + 3) & ~size_t(3);
    // Ending exactly at the size is allowed. Bytes left over pass as well, so the caller has to
    // compare the position with the size itself.
    return position <= bytes.size();
}

TEST(SyntheticHumanoid, RoundTripsThroughTypeTreeWriterAndReaderAndSurvivesAMemcpyOfItsBlock)
{
    // The steps build on each other: the written bytes are the reference for the type tree, for
    // the constant read back and for the copied block.
    memory::ChainedAllocator source(16 * 1024);
    content::SyntheticHumanoid humanoid = content::BuildSyntheticHumanoid(source);
    ASSERT_NE(humanoid.constant, nullptr);
    bool completed = false;
    const SerializationBuffer written = WriteAvatar(*humanoid.constant, source, &completed);
    ASSERT_TRUE(completed);

    // The type tree describes exactly the bytes written.
    TypeTree tree;
    TypeTreeBuilder builder(0, tree, nullptr, 0);
    TransferAvatarConstantTypeTree(builder, "m_Avatar");
    size_t position = 0;
    ASSERT_TRUE(WalkByTypeTree(tree, written, position));
    // The walk alone would accept a tree that describes too little. Equality also rules out
    // trailing bytes the tree does not know.
    EXPECT_EQ(position, written.size());

    // Read into one block reserved with the constant's size, and written back to the same bytes.
    memory::ChainedAllocator block(4096);
    // On an empty allocator this opens one block of the constant's size. The block count checked
    // below shows that the reader needed no more than that, and the memcpy further down depends on
    // it, as it copies the first block only.
    block.Reserve(humanoid.size);
    AvatarConstant* read = nullptr;
    ReportCapture reports;
    ASSERT_EQ(ReadAvatar(written, block, read), kAvatarConstantRead);
    EXPECT_EQ(reports.Count(), 0u);
    EXPECT_EQ(block.GetBlockCount(), 1);
    EXPECT_TRUE(AvatarIsHuman(*read));
    EXPECT_EQ(read->m_Human->m_LeftHand->m_HandBoneIndex[14],
              humanoid.constant->m_Human->m_LeftHand->m_HandBoneIndex[14]);
    // The transforms hold float4 values and need 16-byte alignment inside the block, whatever was
    // allocated before them.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(read->m_DefaultPose->m_X.Get()) % 16, 0u);
    EXPECT_EQ(WriteAvatar(*read, block), written);

    // A copy of the block elsewhere, the original freed, still walks every pointer.
    const memory::ChainedAllocator::Block* first = block.GetFirstBlock();
    // Capacity and root offset have to be taken before Release, which drops the block they are
    // read from.
    const size_t capacity = first->capacity;
    const size_t rootOffset = reinterpret_cast<uint8_t*>(read) - first->dataStart;
    // Elements of float4 give the copy the alignment the transforms need. The division rounds
    // down, so one more element covers the remainder: 100 bytes give 6 + 1 elements, or 112 bytes.
    std::unique_ptr<math::float4[]> copy(new math::float4[capacity / sizeof(math::float4) + 1]);
    std::memcpy(copy.get(), first->dataStart, capacity);
    // Releasing before the walk matters: a pointer stored as an absolute address would now lead
    // into freed memory, while an offset leads to its target inside the copy.
    block.Release();
    // The root need not sit at the start of the block, so the copy is entered at the same offset.
    auto* moved = reinterpret_cast<AvatarConstant*>(reinterpret_cast<uint8_t*>(copy.get()) + rootOffset);
    memory::ChainedAllocator unused(4096);
    EXPECT_EQ(WriteAvatar(*moved, unused), written);
    // Writing the moved constant took nothing from the allocator passed along, so its first block
    // was never opened.
    EXPECT_EQ(unused.GetFirstBlock(), nullptr);
}

TEST(SyntheticHumanoid, AnAvatarFileWrittenByOurWriterReadsBack)
{
    const SerializationBuffer file = content::WriteSyntheticHumanoidAvatarFile("Humanoid");
    ASSERT_FALSE(file.empty());
    // The file is handed over as a single memory block, so it has to fit into one. The vector
    // below has the full block size with zeros behind the file's bytes.
    ASSERT_LT(file.size(), kSerializedFileMemoryBlockSize);
    std::vector<uint8_t> memoryBlock(kSerializedFileMemoryBlockSize, 0);
    std::memcpy(memoryBlock.data(), file.data(), file.size());
    uint8_t* blocks[] = {memoryBlock.data()};
    SerializedFile serialized;
    ASSERT_TRUE(serialized.OpenFromMemory(blocks, file.size(), 0, 0));
    ASSERT_EQ(serialized.GetObjectTable().size(), 1u);
    const ObjectTableEntry& entry = serialized.GetObjectTable()[0];
    EXPECT_EQ(entry.pathID, content::kSyntheticHumanoidAvatarPathID);
    EXPECT_EQ(serialized.GetClassID(entry.pathID), content::kAvatarClassID);

    // The Avatar's fields: m_Name, m_AvatarSize, m_Avatar, m_TOS.
    BinaryReadTransfer transfer;
    CachedStreamReader& cache = transfer.GetCachedReader();
    // The reader is limited to this one object: it starts at the file's data offset plus the
    // object's own start and ends after byteSize bytes. The range checks below therefore speak of
    // the object, not of the file.
    cache.Init(serialized.GetCacheReader(), serialized.GetStartOffset() + entry.byteStart, entry.byteSize);
    core::string name;
    transfer.Transfer(name, "m_Name");
    // The size is stored ahead of the constant so that the block can be reserved before reading.
    // Each read goes on where the last one stopped, so the order of these calls has to follow the
    // stored order.
    uint32_t size = 0;
    transfer.TransferBasicData(size);
    memory::ChainedAllocator block(4096);
    block.Reserve(size);
    AvatarConstant* constant = nullptr;
    ReportCapture reports;
    ASSERT_EQ(ReadAvatarConstant(transfer, block, constant), kAvatarConstantRead);
    int32_t names = 0;
    transfer.TransferBasicData(names);
    std::vector<std::pair<uint32_t, std::string>> table;
    // The range test ends the loop when the count promises more entries than the object holds, and
    // a negative count gives no rounds at all.
    for (int32_t i = 0; i < names && !cache.IsOutOfRange(); ++i)
    {
        uint32_t id = 0;
        core::string path;
        transfer.TransferBasicData(id);
        transfer.Transfer(path, "second");
        table.emplace_back(id, path.c_str());
    }
    EXPECT_FALSE(cache.IsOutOfRange());
    // Nothing may be left over: a field missed or read too short would show here even if every
    // value looked right.
    EXPECT_EQ(cache.GetBytesLeftInRange(), 0u);
    cache.End();
    EXPECT_EQ(reports.Count(), 0u);

    EXPECT_EQ(name, "Humanoid");
    EXPECT_EQ(block.GetBlockCount(), 1);
    EXPECT_TRUE(AvatarIsHuman(*constant));
    ASSERT_EQ(table.size(), static_cast<size_t>(content::kSyntheticHumanoidAvatarNodeCount));
    EXPECT_EQ(table[2].first, Hash("Hips/LeftUpperLeg"));
    EXPECT_EQ(table[2].second, "Hips/LeftUpperLeg");

    memory::ChainedAllocator fresh(16 * 1024);
    content::SyntheticHumanoid built = content::BuildSyntheticHumanoid(fresh);
    // Compares the constant from the file with a newly built one by their serialized bytes, which
    // also requires the builder to give the same result each time.
    EXPECT_EQ(WriteAvatar(*constant, block), WriteAvatar(*built.constant, fresh));
}

// Reads the humanoid into a fresh block, lets damage spoil it, and checks it again.
struct DamageCase
{
    // Names the case in the trace of a failing expectation.
    const char* what;
    // Spoils one thing in an avatar that was read intact. It may write through the pointers, since
    // each case owns its copy.
    std::function<void(AvatarConstant&)> damage;
    // The result CheckAvatarConstant has to return after the damage.
    int expected;
};

// The response depends on what is damaged: a bad human is removed and the skeleton kept, a bad
// root-motion chain is removed and the human kept, and a bad avatar skeleton or default pose makes
// the constant invalid.
TEST(SyntheticHumanoid, UntrustworthyIndicesSwitchOffTheHumanOrTheRootMotionWithOneError)
{
    memory::ChainedAllocator source(16 * 1024);
    content::SyntheticHumanoid humanoid = content::BuildSyntheticHumanoid(source);
    // Serialized once and read anew for each case, so damage from one case cannot reach the next.
    const SerializationBuffer written = WriteAvatar(*humanoid.constant, source);

    // A valid root-motion chain: root and hips.
    const auto addRootMotion = [](AvatarConstant& a, memory::Allocator& block, int32_t hipsIndex)
    {
        Skeleton* chain = memory::New<Skeleton>(block);
        chain->m_Count = 2;
        chain->m_Node = memory::NewArray<Node>(block, 2);
        chain->m_ID = memory::NewArray<uint32_t>(block, 2);
        chain->m_Node[1].m_ParentId = 0;
        chain->m_ID[1] = Hash("Hips");
        a.m_RootMotionSkeleton = chain;
        a.m_RootMotionSkeletonPose = NewSkeletonPose(chain, block);
        int32_t* map = memory::NewArray<int32_t>(block, 2);
        map[0] = 0;
        // The one entry that varies: 1 lies inside the avatar's 57 nodes, 80 does not.
        map[1] = hipsIndex;
        a.m_RootMotionSkeletonIndexCount = 2;
        a.m_RootMotionSkeletonIndexArray = map;
        a.m_RootMotionBoneIndex = 1;
    };

    const int off = kAvatarHumanSwitchedOff;
    // Several values sit right on a limit. Index 57 is the first past the avatar's nodes 0 to 56,
    // and collider index 0 is already too large when there are no colliders. The value -1 means no
    // bone, so it is an error only for a required one, while -7 is no valid index anywhere.
    const DamageCase cases[] = {
        {"a bone index past the human skeleton", [](AvatarConstant& a) { a.m_Human->m_HumanBoneIndex[3] = 55; }, off},
        {"a negative bone index", [](AvatarConstant& a) { a.m_Human->m_HumanBoneIndex[8] = -7; }, off},
        {"a missing required bone", [](AvatarConstant& a) { a.m_Human->m_HumanBoneIndex[kRightLowerArm] = -1; }, off},
        {"a foot without axes",
         [](AvatarConstant& a)
         { a.m_Human->m_Skeleton->m_Node[a.m_Human->m_HumanBoneIndex[kRightFoot]].m_AxesId = -1; },
         off},
        {"a phalange index past the skeleton",
         [](AvatarConstant& a) { a.m_Human->m_RightHand->m_HandBoneIndex[4] = 99; }, off},
        {"a human map entry past the avatar", [](AvatarConstant& a) { a.m_HumanSkeletonIndexArray[6] = 57; }, off},
        {"a reverse map entry past the human", [](AvatarConstant& a) { a.m_HumanSkeletonReverseIndexArray[6] = 55; },
         off},
        {"a short human map", [](AvatarConstant& a) { a.m_HumanSkeletonIndexCount = 3; }, off},
        {"a human pose of another size", [](AvatarConstant& a) { a.m_Human->m_SkeletonPose->m_Count = 4; }, off},
        {"a human node whose parent comes later",
         [](AvatarConstant& a) { a.m_Human->m_Skeleton->m_Node[2].m_ParentId = 5; }, off},
        {"a collider index without colliders", [](AvatarConstant& a) { a.m_Human->m_ColliderIndex[0] = 0; }, off},
        {"a root-motion node past the skeleton", [](AvatarConstant& a) { a.m_RootMotionBoneIndex = 57; },
         kAvatarRootMotionSwitchedOff},
        {"an avatar node whose parent comes later",
         [](AvatarConstant& a) { a.m_AvatarSkeleton->m_Node[1].m_ParentId = 3; }, kAvatarSkeletonInvalid},
        {"a default pose of another size", [](AvatarConstant& a) { a.m_DefaultPose->m_Count = 2; },
         kAvatarSkeletonInvalid},
    };
    for (const DamageCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        memory::ChainedAllocator block(16 * 1024);
        AvatarConstant* avatar = nullptr;
        ASSERT_EQ(ReadAvatar(written, block, avatar), kAvatarConstantRead);
        c.damage(*avatar);
        // Capturing starts after the read and the damage, so the count covers the check alone. One
        // fault has to give one report, not one for each thing that depends on it.
        ReportCapture reports;
        EXPECT_EQ(CheckAvatarConstant(*avatar), c.expected);
        EXPECT_EQ(reports.Count(), 1u);
        if (c.expected == kAvatarHumanSwitchedOff)
        {
            // The skeleton stays; nothing human is left to index with.
            EXPECT_FALSE(AvatarIsHuman(*avatar));
            EXPECT_TRUE(avatar->m_Human.IsNull());
            // The counts go to 0 along with the human, so loops over the maps have nothing to
            // visit.
            EXPECT_EQ(avatar->m_HumanSkeletonIndexCount, 0u);
            EXPECT_EQ(avatar->m_HumanSkeletonReverseIndexCount, 0u);
            EXPECT_EQ(avatar->m_AvatarSkeleton->m_Count, 57u);
        }
        if (c.expected == kAvatarRootMotionSwitchedOff)
        {
            EXPECT_EQ(avatar->m_RootMotionBoneIndex, -1);
            EXPECT_EQ(avatar->m_RootMotionSkeletonIndexCount, 0u);
            EXPECT_TRUE(AvatarIsHuman(*avatar));
        }
    }

    // A sound root-motion chain passes; one whose map leaves the avatar counts as none.
    for (const int32_t hips : {1, 80})
    {
        memory::ChainedAllocator block(16 * 1024);
        AvatarConstant* avatar = nullptr;
        ASSERT_EQ(ReadAvatar(written, block, avatar), kAvatarConstantRead);
        addRootMotion(*avatar, block, hips);
        ReportCapture reports;
        // With 80 the chain is dropped and the bone index returns to -1, the same state as an
        // avatar that never had root motion.
        EXPECT_EQ(CheckAvatarConstant(*avatar), hips == 1 ? kAvatarCheckPassed : kAvatarRootMotionSwitchedOff);
        EXPECT_EQ(reports.Count(), hips == 1 ? 0u : 1u);
        EXPECT_EQ(avatar->m_RootMotionBoneIndex, hips == 1 ? 1 : -1);
    }

    // Through the reader: a damaged avatar skeleton refuses the whole constant.
    memory::ChainedAllocator block(16 * 1024);
    AvatarConstant* avatar = nullptr;
    ASSERT_EQ(ReadAvatar(written, block, avatar), kAvatarConstantRead);
    // An axes id past the axes array, placed in the avatar skeleton itself. The writer stores it
    // as it is, so the reader is what has to notice.
    avatar->m_AvatarSkeleton->m_Node[4].m_AxesId = 1000;
    const SerializationBuffer damaged = WriteAvatar(*avatar, block);
    memory::ChainedAllocator again(16 * 1024);
    AvatarConstant* reread = nullptr;
    ReportCapture reports;
    // ReadAvatar runs the check as part of reading. A damaged avatar skeleton has no part that
    // could be switched off, so the read fails.
    EXPECT_EQ(ReadAvatar(damaged, again, reread), kAvatarConstantInvalid);
    EXPECT_EQ(reports.Count(), 1u);
}
} // namespace
