// The Avatar asset: its stored form (a fresh avatar's bytes, byte-exact round trips, the name table's first
// string per key), the consistency step's node-map rebuild, the human test, the human name lists, the type
// tree, and damaged streams (short, huge counts and sizes, oversized fixed-capacity arrays).

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Animation/AnimationClassesSupport.h"
#include "Tests/Animation/StoredBytes.h"
#include "Tests/Support/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using stored_bytes::AppendString;
using stored_bytes::AppendWord;
using stored_bytes::SetWordAt;
using stored_bytes::WordAt;
using velarin::AvatarConstant;
using velarin::Human;
using velarin::Skeleton;
namespace memory = velarin::memory;

// These offsets hold only while the name is empty, when it takes just its zero length word at
// offset 0. A longer name would move them all. The last word, at 648, is the name table's count.
constexpr size_t kFreshAvatarSize = 652;
// Offsets in a fresh avatar's bytes (empty name) of fixed-capacity array counts.
constexpr size_t kLeftHandCountOffset = 96;
constexpr size_t kHumanBoneIndexCountOffset = 232;

// Builds a skeleton whose nodes form a single chain and whose ids are a copy of the given list.
// The memory comes from the caller's allocator and nothing is freed here.
Skeleton* NewSkeleton(memory::Allocator& allocator, const std::vector<uint32_t>& ids)
{
    Skeleton* skeleton = memory::New<Skeleton>(allocator);
    const uint32_t count = static_cast<uint32_t>(ids.size());
    skeleton->m_Count = count;
    skeleton->m_Node = memory::NewArray<velarin::Node>(allocator, count);
    uint32_t* stored = memory::NewArray<uint32_t>(allocator, count);
    for (uint32_t i = 0; i < count; ++i)
    {
        stored[i] = ids[i];
        // The cast comes before the subtraction so that node 0 gets parent -1 by signed
        // arithmetic. Ids {10, 20, 30} get parents -1, 0, 1.
        skeleton->m_Node[i].m_ParentId = static_cast<int32_t>(i) - 1;
    }
    skeleton->m_ID = stored;
    return skeleton;
}

// Avatars made through NewAvatar are recorded here and destroyed in TearDown, so the tests keep
// plain pointers and must not destroy them themselves.
class AvatarTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        RegisterAnimationClassesOnce();
        CaptureConsoleLines(&m_Lines);
    }
    void TearDown() override
    {
        // The capture holds a pointer to m_Lines, a member of this fixture, and each test gets its
        // own fixture. Leaving it set would let later console output go to a destroyed vector.
        CaptureConsoleLines(nullptr);
        for (Object* object : m_Objects)
            DestroyObjectImmediate(object);
    }

    Avatar* NewAvatar()
    {
        Avatar* avatar = ProduceAnimationObject<Avatar>();
        m_Objects.push_back(avatar);
        return avatar;
    }
    // Takes a non-const avatar because writing can change it: one without a constant comes out
    // holding a default one.
    SerializationBuffer Write(Avatar& avatar)
    {
        SerializationBuffer bytes;
        // An EXPECT, since gtest's fatal ASSERT macros can't be used in a function that returns a
        // value.
        EXPECT_TRUE(WriteObjectToVector(avatar, bytes, 0));
        return bytes;
    }
    // Reads into a new avatar, so the one that produced the bytes stays as it was. The read's
    // result isn't checked here; callers judge a damaged stream by the state of the avatar they
    // get back.
    Avatar* Read(const SerializationBuffer& bytes)
    {
        Avatar* avatar = NewAvatar();
        ReadObjectFromVector(*avatar, bytes, 0);
        return avatar;
    }

    // An avatar skeleton of nodes 10, 20, 30 and a human skeleton of nodes 30 and 99 whose node map holds
    // mapCount entries of 7.
    Avatar* AvatarWithHumanMap(uint32_t mapCount)
    {
        Avatar* avatar = NewAvatar();
        // The whole constant is built in the avatar's own allocator, so its memory comes from the
        // avatar that will point at it.
        memory::ChainedAllocator& block = avatar->GetAllocator();
        AvatarConstant* constant = memory::New<AvatarConstant>(block);
        constant->m_AvatarSkeleton = NewSkeleton(block, {10, 20, 30});
        Human* human = memory::New<Human>(block);
        human->m_Skeleton = NewSkeleton(block, {30, 99});
        constant->m_Human = human;
        // The value 7 is no index into the three avatar nodes and differs from the -1 of an
        // unmatched node, so an entry left alone can't be mistaken for a rebuilt one.
        int32_t* map = memory::NewArray<int32_t>(block, mapCount);
        for (uint32_t i = 0; i < mapCount; ++i)
            map[i] = 7;
        constant->m_HumanSkeletonIndexArray = map;
        constant->m_HumanSkeletonIndexCount = mapCount;
        avatar->SetAvatarConstant(constant, 0);
        return avatar;
    }

    std::vector<std::string> m_Lines;
    std::vector<Object*> m_Objects;
};

TEST_F(AvatarTest, AFreshAvatarWritesADefaultConstantAndKeepsIt)
{
    Avatar* avatar = NewAvatar();
    EXPECT_EQ(avatar->GetAvatarConstant(), nullptr);
    EXPECT_FALSE(avatar->IsHuman());
    const SerializationBuffer bytes = Write(*avatar);
    ASSERT_EQ(bytes.size(), kFreshAvatarSize);
    EXPECT_EQ(WordAt(bytes, 4), 0u);            // m_AvatarSize
    EXPECT_EQ(WordAt(bytes, 576), 0xFFFFFFFFu); // m_RootMotionBoneIndex -1
    EXPECT_EQ(WordAt(bytes, kLeftHandCountOffset), 15u);
    // The word after the count is the first hand entry; an unassigned bone is stored as -1.
    EXPECT_EQ(WordAt(bytes, kLeftHandCountOffset + 4), 0xFFFFFFFFu);
    EXPECT_EQ(WordAt(bytes, kHumanBoneIndexCountOffset), 24u);
    EXPECT_EQ(WordAt(bytes, kFreshAvatarSize - 4), 0u); // m_TOS count
    ASSERT_NE(avatar->GetAvatarConstant(), nullptr);
    ASSERT_NE(avatar->GetAvatarConstant()->m_Human.Get(), nullptr);
    // A generic avatar: its human has no skeleton nodes.
    EXPECT_FALSE(avatar->IsHuman());

    Avatar* read = Read(bytes);
    ASSERT_NE(read->GetAvatarConstant(), nullptr);
    EXPECT_EQ(Write(*read), bytes);
    // The first write left a constant behind, so this one stores that constant and must give the
    // same bytes.
    EXPECT_EQ(Write(*avatar), bytes);
}

TEST_F(AvatarTest, TheNameTableKeepsTheFirstStringOfAKeyAndWritesKeysAscending)
{
    SerializationBuffer bytes = Write(*NewAvatar());
    // Cuts off the zero count that ends the stream, so that a hand-made table can take its place.
    bytes.resize(bytes.size() - 4);
    AppendWord(bytes, 3);
    // Key 9 comes before 5, and 5 comes twice, which tests both the ordering and the duplicate
    // rule.
    AppendWord(bytes, 9);
    AppendString(bytes, "nine");
    AppendWord(bytes, 5);
    AppendString(bytes, "first");
    AppendWord(bytes, 5);
    AppendString(bytes, "second");
    Avatar* read = Read(bytes);
    ASSERT_EQ(read->GetTOS().size(), 2u);
    EXPECT_EQ(read->GetTOS().at(5), "first");
    EXPECT_EQ(read->GetTOS().at(9), "nine");

    const SerializationBuffer written = Write(*read);
    // An entry is a key, a length and the characters padded to a multiple of four. "first" takes 4
    // + 4 + 8 and "nine" 4 + 4 + 4, giving 680 bytes; the count word is already part of the fresh
    // size.
    ASSERT_EQ(written.size(), kFreshAvatarSize + (4 + 4 + 8) + (4 + 4 + 4));
    EXPECT_EQ(WordAt(written, kFreshAvatarSize - 4), 2u);
    EXPECT_EQ(WordAt(written, kFreshAvatarSize), 5u);
}

TEST_F(AvatarTest, TheConsistencyStepRebuildsAShortHumanNodeMapOnly)
{
    Avatar* shortMap = AvatarWithHumanMap(1);
    EXPECT_TRUE(shortMap->IsHuman());
    shortMap->CheckConsistency();
    const AvatarConstant& rebuilt = *shortMap->GetAvatarConstant();
    ASSERT_EQ(rebuilt.m_HumanSkeletonIndexCount, 2u);
    // Human node 30 is found at index 2 of the avatar skeleton {10, 20, 30}; node 99 isn't there
    // and maps to -1.
    EXPECT_EQ(rebuilt.m_HumanSkeletonIndexArray[0], 2);
    EXPECT_EQ(rebuilt.m_HumanSkeletonIndexArray[1], -1);

    Avatar* fullMap = AvatarWithHumanMap(2);
    const int32_t* before = fullMap->GetAvatarConstant()->m_HumanSkeletonIndexArray.Get();
    fullMap->CheckConsistency();
    // The same address shows that the array was not replaced. Only its length counts: two entries
    // cover two human nodes, even though 7 matches neither.
    EXPECT_EQ(fullMap->GetAvatarConstant()->m_HumanSkeletonIndexArray.Get(), before);
    EXPECT_EQ(before[0], 7);
    EXPECT_EQ(before[1], 7);
}

TEST_F(AvatarTest, TheHumanNameListsHoldEveryBoneAndMuscle)
{
    InitializeHumanNames();
    // A repeated call must not append the names again, or the sizes below would double.
    InitializeHumanNames();
    const core::vector<core::string>& bones = GetHumanBoneNames();
    const core::vector<core::string>& muscles = GetHumanMuscleNames();
    ASSERT_EQ(bones.size(), static_cast<size_t>(kHumanBoneNameCount));
    ASSERT_EQ(muscles.size(), static_cast<size_t>(kHumanMuscleNameCount));
    EXPECT_EQ(bones[0], "Hips");
    EXPECT_EQ(bones[23], "Jaw");
    EXPECT_EQ(bones[24], "Left Thumb Proximal");
    // Finger bones start at 24 with three per finger, so the left thumb has 24 to 26 and the left
    // index 27 to 29.
    EXPECT_EQ(bones[28], "Left Index Intermediate");
    EXPECT_EQ(bones[53], "Right Little Distal");
    EXPECT_EQ(muscles[0], "Spine Front-Back");
    EXPECT_EQ(muscles[51], "Right Hand In-Out");
    EXPECT_EQ(muscles[52], "Left Thumb 1 Stretched");
    // Finger muscles start at 52 with four per finger, so the left index starts at 56 and its
    // spread is the second.
    EXPECT_EQ(muscles[57], "Left Index Spread");
    EXPECT_EQ(muscles[91], "Right Little 3 Stretched");
    CleanupHumanNames();
    CleanupHumanNames();
    EXPECT_TRUE(GetHumanBoneNames().empty());
    // The lists must be fillable again after a cleanup; this also leaves them filled for later
    // tests in the process.
    InitializeHumanNames();
    EXPECT_EQ(GetHumanBoneNames().size(), static_cast<size_t>(kHumanBoneNameCount));
}

TEST_F(AvatarTest, TheTypeTreeNamesTheAssetsFields)
{
    TypeTree tree;
    GenerateTypeTree(*NewAvatar(), tree, 0);
    EXPECT_EQ(tree.m_Type, "Avatar");
    ASSERT_EQ(tree.m_Children.size(), 4u);
    struct Node
    {
        const char* path;
        const char* type;
    };
    const Node nodes[] = {
        {"m_Name", "string"},
        {"m_AvatarSize", "unsigned int"},
        {"m_Avatar", "AvatarConstant"},
        {"m_Avatar.m_Human.data.m_HumanBoneIndex", "staticvector"},
        {"m_Avatar.m_Human.data.m_LeftHand.data.m_HandBoneIndex", "staticvector"},
        {"m_TOS", "map"},
        {"m_TOS.Array.data", "pair"},
        {"m_TOS.Array.data.first", "unsigned int"},
        {"m_TOS.Array.data.second", "string"},
    };
    for (const Node& n : nodes)
    {
        SCOPED_TRACE(n.path);
        const TypeTree* node = FindTypeTreeNodeByPath(tree, n.path);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->m_Type, n.type);
    }
}

TEST_F(AvatarTest, OversizedFixedCapacityArraysKeepTheirCapacityAndTheStreamInStep)
{
    const SerializationBuffer bytes = Write(*NewAvatar());
    struct Case
    {
        size_t countOffset;
        uint32_t capacity;
    };
    for (const Case c : {Case{kLeftHandCountOffset, 15}, Case{kHumanBoneIndexCountOffset, 24}})
    {
        SCOPED_TRACE(c.capacity);
        SerializationBuffer inflated = bytes;
        SetWordAt(inflated, c.countOffset, c.capacity + 5);
        // Adds the five surplus entries, 20 bytes, right after the ones that fit. For the left
        // hand that is 96 + 4 + 60 = 160.
        inflated.insert(inflated.begin() + static_cast<std::ptrdiff_t>(c.countOffset + 4 + 4 * c.capacity), 20, 0x11);
        Avatar* read = Read(inflated);
        ASSERT_NE(read->GetAvatarConstant(), nullptr);
        // Equal bytes show that the surplus was read past and dropped. Had it stayed in the
        // stream, the fields after it would have been read 20 bytes too early.
        EXPECT_EQ(Write(*read), bytes);
    }
}

TEST_F(AvatarTest, DamagedStreamsAreRefusedWithoutReadingPastTheObject)
{
    const SerializationBuffer bytes = Write(*AvatarWithHumanMap(2));
    // Steps of 3 make the cuts fall inside words as well as between them.
    for (size_t length = 0; length < bytes.size(); length += 3)
    {
        const SerializationBuffer shortened(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        Avatar* read = Read(shortened);
        // What a cut stream leaves behind isn't asserted, but the avatar must still get through
        // the consistency step, the human test and a successful write.
        read->CheckConsistency();
        read->IsHuman();
        Write(*read);
    }
    // A count claiming 2^32 - 1 nodes: the constant is dropped, the read completes.
    SerializationBuffer huge = Write(*NewAvatar());
    // Offset 8 follows the empty name's length and the avatar size, so it is the first word of the
    // constant.
    SetWordAt(huge, 8, 0xFFFFFFFFu);
    Avatar* read = Read(huge);
    EXPECT_EQ(read->GetAvatarConstant(), nullptr);
    EXPECT_TRUE(read->GetTOS().empty());

    // A huge stored size reserves no more than the rest of the object could hold.
    SerializationBuffer size = Write(*NewAvatar());
    SetWordAt(size, 4, 0xFFFFFFF0u);
    read = Read(size);
    ASSERT_NE(read->GetAvatarConstant(), nullptr);
    // The stored size is kept as read, while the block is bounded by the stream: at most 4 * 652 =
    // 2608 bytes.
    EXPECT_EQ(read->GetAvatarSize(), 0xFFFFFFF0u);
    EXPECT_LE(read->GetAllocator().GetFirstBlock()->capacity, 4u * kFreshAvatarSize);

    // A dropped constant with a huge stored size is written back as a default one from a single block.
    SetWordAt(huge, 4, 0xFFFFFFF0u);
    read = Read(huge);
    EXPECT_EQ(read->GetAvatarConstant(), nullptr);
    // Called for its side effect, the default constant; the huge size still held by the avatar
    // must not set the size of the block.
    Write(*read);
    ASSERT_NE(read->GetAvatarConstant(), nullptr);
    EXPECT_LE(read->GetAllocator().GetFirstBlock()->capacity, Avatar::kAllocatorBlockSize);

    // A name table count beyond the bytes left.
    SerializationBuffer names = Write(*NewAvatar());
    // The count is the last word of the stream, so no bytes remain for even one of the 1000
    // entries.
    SetWordAt(names, kFreshAvatarSize - 4, 1000);
    read = Read(names);
    EXPECT_TRUE(read->GetTOS().empty());
}
} // namespace
