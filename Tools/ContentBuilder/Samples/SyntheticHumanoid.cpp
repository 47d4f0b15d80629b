/*
 * Builds a fixed humanoid figure in code and can write it out as an Avatar object or as a
 * serialized file holding that object. FigureNodes lists the nodes with parents ahead of children,
 * and Build turns that one list into two skeletons: one of every node and one of just the nodes
 * marked human. Nodes are tied across the two by the hash of their path, from which the index maps
 * between them are made. The constant and its arrays live in the caller's allocator, so they last
 * no longer than it does. Failure travels outward as a null constant, then as an empty buffer.
 */
#include "Tools/ContentBuilder/Samples/SyntheticHumanoid.h"

#include "Runtime/Animation/Velarin/AvatarConstantTransfer.h"
#include "Runtime/Animation/Velarin/Hand.h"
#include "Runtime/Animation/Velarin/Human.h"
#include "Runtime/Animation/Velarin/Skeleton.h"
#include "Runtime/Animation/Velarin/XformMath.h"
#include "Runtime/Core/Utilities/CRC32.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Transfer/MemoryCacheWriter.h"

namespace content
{
namespace
{
using namespace velarin;
using math::Float4;
using math::float4;

// Being negative, this fails both range tests in Build, so a node that carries it enters neither
// the human bone table nor a hand's table. The root has it too, although the root is part of the
// human skeleton.
constexpr int kNoBone = -1;
// Phalanges are numbered after the bones: kFirstPhalange + side * 15 + finger * 3 + phalange.
constexpr int kFirstPhalange = 100;

// The parent is an index into the same list and must be lower than the node's own index, because
// Build makes a node's path from its parent's finished path.
struct NodeSpec
{
    std::string name;
    int parent;
    float4 offset; // local position in the parent
    int bone;      // human bone, phalange number or kNoBone
    bool human;    // part of the human skeleton
};

class Figure
{
  public:
    // Returns the new node's index, which callers pass as the parent of later nodes.
    int Add(const std::string& name, int parent, float x, float y, float z, int bone, bool human = true)
    {
        m_Nodes.push_back({name, parent, Float4(x, y, z, 0.0f), bone, human});
        return static_cast<int>(m_Nodes.size()) - 1;
    }
    std::vector<NodeSpec>& Nodes() { return m_Nodes; }

  private:
    std::vector<NodeSpec> m_Nodes;
};

// The order of the calls fixes the avatar's node indices, and the order among siblings matters as
// well: FillSkeleton aims a bone at its first human child. Neck is added before the shoulders, so
// Chest points up to Neck and not sideways to LeftShoulder.
std::vector<NodeSpec> FigureNodes()
{
    Figure f;
    f.Add("", -1, 0, 0, 0, kNoBone);
    const int hips = f.Add("Hips", 0, 0, 1.0f, 0, kHips);
    for (int side = 0; side < 2; ++side)
    {
        const std::string s = side == 0 ? "Left" : "Right";
        // Left is -x and right is +x; side 0 is left here, in the phalange numbers and in the
        // hands array of Build.
        const float sx = side == 0 ? -1.0f : 1.0f;
        const int upper = f.Add(s + "UpperLeg", hips, 0.1f * sx, -0.05f, 0, side == 0 ? kLeftUpperLeg : kRightUpperLeg);
        const int lower = f.Add(s + "LowerLeg", upper, 0, -0.42f, 0, side == 0 ? kLeftLowerLeg : kRightLowerLeg);
        const int foot = f.Add(s + "Foot", lower, 0, -0.45f, 0, side == 0 ? kLeftFoot : kRightFoot);
        f.Add(s + "Toes", foot, 0, -0.06f, 0.14f, side == 0 ? kLeftToes : kRightToes);
    }
    const int spine = f.Add("Spine", hips, 0, 0.1f, 0, kSpine);
    const int chest = f.Add("Chest", spine, 0, 0.2f, 0, kChest);
    const int neck = f.Add("Neck", chest, 0, 0.22f, 0, kNeck);
    const int head = f.Add("Head", neck, 0, 0.1f, 0, kHead);
    f.Add("LeftEye", head, -0.03f, 0.07f, 0.09f, kLeftEye);
    f.Add("RightEye", head, 0.03f, 0.07f, 0.09f, kRightEye);
    f.Add("Jaw", head, 0, 0.01f, 0.06f, kJaw);
    f.Add("HeadTop", head, 0, 0.16f, 0, kNoBone, false);
    for (int side = 0; side < 2; ++side)
    {
        const std::string s = side == 0 ? "Left" : "Right";
        const float sx = side == 0 ? -1.0f : 1.0f;
        const int shoulder =
            f.Add(s + "Shoulder", chest, 0.04f * sx, 0.18f, 0, side == 0 ? kLeftShoulder : kRightShoulder);
        const int upper = f.Add(s + "UpperArm", shoulder, 0.12f * sx, 0, 0, side == 0 ? kLeftUpperArm : kRightUpperArm);
        const int lower = f.Add(s + "LowerArm", upper, 0.27f * sx, 0, 0, side == 0 ? kLeftLowerArm : kRightLowerArm);
        const int hand = f.Add(s + "Hand", lower, 0.24f * sx, 0, 0, side == 0 ? kLeftHand : kRightHand);
        for (int finger = 0; finger < kFingerCount; ++finger)
        {
            // Each finger starts again at the hand, then every phalange becomes the parent of the
            // next.
            int previous = hand;
            for (int phalange = 0; phalange < kPhalangeCount; ++phalange)
            {
                float4 offset;
                if (phalange == 0)
                    offset = finger == 0 ? Float4(0.02f * sx, -0.01f, 0.035f, 0)
                                         : Float4(0.08f * sx, 0, 0.03f - 0.015f * (finger - 1), 0);
                else
                    offset = finger == 0 ? Float4(0.02f * sx, 0, 0.02f, 0)
                                         : Float4((0.035f - 0.005f * phalange) * sx, 0, 0, 0);
                // For side 1, finger 1, phalange 2 this gives 100 + 15 + 3 + 2 = 120. Build undoes
                // it: 20 / 15 = 1 picks the right hand and 20 % 15 = 5 the slot in it.
                const int number = kFirstPhalange + side * kHandBoneCount + finger * kPhalangeCount + phalange;
                previous = f.Add(s + FingerName(finger) + PhalangeName(phalange), previous, offset.x, offset.y,
                                 offset.z, number);
            }
        }
    }
    f.Add("Props", 0, 0, 0, 0, kNoBone, false);
    return f.Nodes();
}

// Counts the bytes taken from the block, alignment padding included.
class CountingAllocator final : public memory::Allocator
{
  public:
    explicit CountingAllocator(memory::Allocator& inner) : m_Inner(inner) {}
    void* Allocate(uint32_t size, uint32_t alignment) override
    {
        // Adds the worst-case padding, not the padding really used: 12 bytes aligned to 16 count
        // as 12 + 15 = 27. The total depends only on the requests, not on where the block happens
        // to place them, and Deallocate does not lower it.
        m_Bytes += size + alignment - 1;
        return m_Inner.Allocate(size, alignment);
    }
    void Deallocate(void* block) override { m_Inner.Deallocate(block); }
    uint32_t Bytes() const { return static_cast<uint32_t>(m_Bytes); }

  private:
    memory::Allocator& m_Inner;
    uint64_t m_Bytes = 0;
};

uint32_t Hash(const std::string& text)
{
    return ComputeCRC32(text.data(), text.size());
}

// Axes with x along the bone: the pre- and post-rotation are the same, so muscles at 0 keep the default
// local rotation (identity).
Axes BoneAxes(const float4& along, bool right)
{
    Axes axes;
    const float4 frame = math::QuatFromTo(Float4(1.0f, 0.0f, 0.0f, 0.0f), along);
    axes.m_PreQ = frame;
    axes.m_PostQ = frame;
    // The right side turns the opposite way about y and z. Bones on the middle line get the same
    // signs as the left side.
    axes.m_Sgn = right ? Float4(1.0f, -1.0f, -1.0f, 1.0f) : Float4(1.0f, 1.0f, 1.0f, 1.0f);
    axes.m_Limit.m_Min = Float4(-0.5f, -0.7f, -1.2f, 0.0f);
    axes.m_Limit.m_Max = Float4(0.5f, 0.9f, 1.0f, 0.0f);
    axes.m_Length = math::Length3(along);
    axes.m_Type = 1;
    return axes;
}

// Fills a skeleton and its default local pose from the nodes listed in order (indices into specs), with
// parents remapped to positions in the list.
bool FillSkeleton(Skeleton& skeleton, SkeletonPose& pose, const std::vector<NodeSpec>& specs,
                  const std::vector<int>& order, const std::vector<std::string>& paths, memory::Allocator& allocator)
{
    const uint32_t count = static_cast<uint32_t>(order.size());
    // Maps an index in specs to a place in this skeleton, with -1 for nodes left out. HeadTop is
    // node 17 and is not human, so LeftShoulder, node 18, becomes 17 in the human skeleton, and
    // its children must name 17 as their parent.
    std::vector<int> position(specs.size(), -1);
    for (uint32_t i = 0; i < count; ++i)
        position[order[i]] = static_cast<int>(i);

    std::vector<Axes> axes;
    // Nodes that are skipped below keep -1, meaning no axes: the root, Hips, HeadTop and Props.
    std::vector<int32_t> axesIds(count, -1);
    for (uint32_t i = 0; i < count; ++i)
    {
        const NodeSpec& spec = specs[order[i]];
        if (spec.bone == kNoBone || spec.bone == kHips)
            continue;
        // Along the bone: towards its first human child, or its own offset for the hands, the head and the
        // ends of chains.
        float4 along = spec.offset;
        // The first human child would mislead here: for the head it is LeftEye, off to one side,
        // and for a hand it is the base of finger 0. LeftHand therefore keeps its own offset,
        // (-0.24, 0, 0), which continues the line of the lower arm.
        const bool ownDirection = spec.bone == kLeftHand || spec.bone == kRightHand || spec.bone == kHead;
        if (!ownDirection)
            for (size_t c = 0; c < specs.size(); ++c)
                if (specs[c].parent == order[i] && specs[c].human)
                {
                    // LeftUpperLeg takes the offset of LeftLowerLeg, (0, -0.42, 0), so its axes
                    // point down with length 0.42. LeftToes has no child and keeps its own offset.
                    along = specs[c].offset;
                    break;
                }
        // Tests the start of the name only, so a new right-side node needs the prefix "Right" to
        // get mirrored axes.
        const bool right = spec.name.rfind("Right", 0) == 0;
        axesIds[i] = static_cast<int32_t>(axes.size());
        axes.push_back(BoneAxes(along, right));
    }

    Node* nodes = memory::NewArray<Node>(allocator, count);
    uint32_t* ids = memory::NewArray<uint32_t>(allocator, count);
    Axes* axesArray = memory::NewArray<Axes>(allocator, axes.size());
    math::xform* transforms = memory::NewArray<math::xform>(allocator, count);
    // A null axes array counts as failure only when there are axes to store. The skeleton and pose
    // are not written before this test, so a failed call leaves them untouched.
    if (nodes == nullptr || ids == nullptr || transforms == nullptr || (axesArray == nullptr && !axes.empty()))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        const NodeSpec& spec = specs[order[i]];
        // A node may be in order only if its parent is too; otherwise position yields -1 and the
        // node would become a second root.
        nodes[i].m_ParentId = spec.parent < 0 ? -1 : position[spec.parent];
        nodes[i].m_AxesId = axesIds[i];
        // Hashes the full path, not the name, so a node has the same id in both skeletons whatever
        // its index in each.
        ids[i] = Hash(paths[order[i]]);
        // Only the translation is set; rotation and scale stay as the allocation left them.
        transforms[i].t = spec.offset;
    }
    for (size_t a = 0; a < axes.size(); ++a)
        axesArray[a] = axes[a];
    skeleton.m_Count = count;
    skeleton.m_Node = nodes;
    skeleton.m_ID = ids;
    skeleton.m_AxesCount = static_cast<uint32_t>(axes.size());
    skeleton.m_AxesArray = axesArray;
    pose.m_Count = count;
    pose.m_X = transforms;
    return true;
}

SyntheticHumanoid Build(memory::Allocator& block)
{
    // Everything that belongs to the constant must be allocated through this wrapper and not
    // through block, or result.size comes out too small.
    CountingAllocator allocator(block);
    SyntheticHumanoid result;
    const std::vector<NodeSpec> specs = FigureNodes();
    std::vector<std::string> paths(specs.size());
    std::vector<int> avatarOrder;
    std::vector<int> humanOrder;
    for (size_t i = 0; i < specs.size(); ++i)
    {
        const NodeSpec& spec = specs[i];
        // The root and its direct children use their bare name, so no path starts with a slash:
        // "Hips", then "Hips/Spine".
        paths[i] = spec.parent <= 0 ? spec.name : paths[spec.parent] + "/" + spec.name;
        avatarOrder.push_back(static_cast<int>(i));
        if (spec.human)
            humanOrder.push_back(static_cast<int>(i));
        result.names.emplace_back(Hash(paths[i]), paths[i]);
    }

    AvatarConstant* avatar = memory::New<AvatarConstant>(allocator);
    Skeleton* skeleton = memory::New<Skeleton>(allocator);
    SkeletonPose* pose = memory::New<SkeletonPose>(allocator);
    SkeletonPose* defaultPose = memory::New<SkeletonPose>(allocator);
    Human* human = memory::New<Human>(allocator);
    Skeleton* humanSkeleton = memory::New<Skeleton>(allocator);
    SkeletonPose* humanPose = memory::New<SkeletonPose>(allocator);
    Hand* hands[2] = {memory::New<Hand>(allocator), memory::New<Hand>(allocator)};
    // The null tests must stay ahead of the FillSkeleton calls, which dereference these pointers.
    // An early return leaves result.constant null, which is how callers see the failure, even
    // though names is already filled.
    if (avatar == nullptr || skeleton == nullptr || pose == nullptr || defaultPose == nullptr || human == nullptr ||
        humanSkeleton == nullptr || humanPose == nullptr || hands[0] == nullptr || hands[1] == nullptr ||
        !FillSkeleton(*skeleton, *pose, specs, avatarOrder, paths, allocator) ||
        !FillSkeleton(*humanSkeleton, *humanPose, specs, humanOrder, paths, allocator))
        return result;
    defaultPose->m_Count = pose->m_Count;
    defaultPose->m_X = memory::NewArray<math::xform>(allocator, pose->m_Count);
    uint32_t* nameIds = memory::NewArray<uint32_t>(allocator, specs.size());
    int32_t* humanToAvatar = memory::NewArray<int32_t>(allocator, humanSkeleton->m_Count);
    int32_t* avatarToHuman = memory::NewArray<int32_t>(allocator, skeleton->m_Count);
    if (defaultPose->m_X.IsNull() || nameIds == nullptr || humanToAvatar == nullptr || avatarToHuman == nullptr)
        return result;
    CopyPoseTransforms(*pose, *defaultPose);
    // These are hashes of the bare names, in avatar order, unlike the path hashes in the
    // skeletons' m_ID.
    for (size_t i = 0; i < specs.size(); ++i)
        nameIds[i] = Hash(specs[i].name);

    InitHuman(*human);
    human->m_Skeleton = humanSkeleton;
    human->m_SkeletonPose = humanPose;
    human->m_LeftHand = hands[0];
    human->m_RightHand = hands[1];
    human->m_HasLeftHand = true;
    human->m_HasRightHand = true;
    for (size_t h = 0; h < humanOrder.size(); ++h)
    {
        // The tables store h, the place in the human skeleton, not the avatar index: LeftShoulder
        // is entered as 17, not 18. This holds because humanSkeleton was filled in humanOrder.
        const int bone = specs[humanOrder[h]].bone;
        if (bone >= 0 && bone < kHumanBoneCount)
            human->m_HumanBoneIndex[bone] = static_cast<int32_t>(h);
        else if (bone >= kFirstPhalange)
            hands[(bone - kFirstPhalange) / kHandBoneCount]->m_HandBoneIndex[(bone - kFirstPhalange) % kHandBoneCount] =
                static_cast<int32_t>(h);
    }

    avatar->m_AvatarSkeleton = skeleton;
    avatar->m_AvatarSkeletonPose = pose;
    avatar->m_DefaultPose = defaultPose;
    avatar->m_SkeletonNameIDCount = static_cast<uint32_t>(specs.size());
    avatar->m_SkeletonNameIDArray = nameIds;
    avatar->m_Human = human;
    // Needs both skeletons filled, as it matches their ids, and the inverse map is made from its
    // result. LeftShoulder links human node 17 with avatar node 18.
    MapNodesByID(humanToAvatar, *humanSkeleton, *skeleton);
    InvertNodeMap(avatarToHuman, humanToAvatar, *humanSkeleton, *skeleton);
    avatar->m_HumanSkeletonIndexCount = humanSkeleton->m_Count;
    avatar->m_HumanSkeletonIndexArray = humanToAvatar;
    avatar->m_HumanSkeletonReverseIndexCount = skeleton->m_Count;
    avatar->m_HumanSkeletonReverseIndexArray = avatarToHuman;
    avatar->m_RootMotionBoneIndex = -1;

    result.constant = avatar;
    // Read after the last allocation, so that the count covers all of them.
    result.size = allocator.Bytes();
    return result;
}
} // namespace

// The caller must keep allocator alive while using the constant; the names are ordinary strings
// held by the result.
SyntheticHumanoid BuildSyntheticHumanoid(velarin::memory::Allocator& allocator)
{
    return Build(allocator);
}

// The fields are written in their stored order with no tags to find them by, so the order of the
// transfers is part of the format.
SerializationBuffer WriteSyntheticHumanoidAvatar(const char* name)
{
    memory::ChainedAllocator block(16 * 1024);
    SyntheticHumanoid humanoid = BuildSyntheticHumanoid(block);
    SerializationBuffer bytes;
    if (humanoid.constant == nullptr)
        return bytes;
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer;
    transfer.GetCachedWriter().Init(&writer);
    core::string objectName = name;
    transfer.Transfer(objectName, "m_Name");
    transfer.TransferBasicData(humanoid.size);
    // Whatever this takes from block is not part of humanoid.size, which was fixed by Build and is
    // already written.
    WriteAvatarConstant(transfer, *humanoid.constant, block);
    const int32_t count = static_cast<int32_t>(humanoid.names.size());
    transfer.TransferBasicData(count);
    for (auto& [id, path] : humanoid.names)
    {
        uint32_t first = id;
        core::string second(path.c_str());
        transfer.TransferBasicData(first);
        transfer.Transfer(second, "second");
    }
    // Partial output is dropped, so a buffer that is not empty holds a completed write.
    if (!transfer.GetCachedWriter().CompleteWriting())
        bytes.clear();
    return bytes;
}

SerializationBuffer WriteSyntheticHumanoidAvatarFile(const char* name)
{
    // Stays in scope until the file is written, since the writer is given a pointer to its data.
    const SerializationBuffer avatar = WriteSyntheticHumanoidAvatar(name);
    SerializationBuffer file;
    if (avatar.empty())
        return file;
    SerializedFileWriter writer;
    writer.AddObjectData(kSyntheticHumanoidAvatarPathID, kAvatarClassID, avatar.data(), avatar.size());
    if (!writer.WriteToBuffer(file))
        file.clear();
    return file;
}
} // namespace content
