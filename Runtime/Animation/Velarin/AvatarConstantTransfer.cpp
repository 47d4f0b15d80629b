/*
 * Moves an avatar constant to and from its stored form and decides whether a freshly read one can
 * be used. The type-tree, write and read operations each pair the record with their own visitor,
 * so the stored order is kept in one place, the header's visit functions. After a read, the checks
 * run from the skeleton outwards, because its node count is the limit for the human and
 * root-motion indices. Each validator returns false and leaves the reason in a shared problem
 * string, which the caller turns into one error report. A bad skeleton rejects the constant, while
 * a bad human or root-motion chain is only detached.
 */
#include "Runtime/Animation/Velarin/AvatarConstantTransfer.h"

#include "Runtime/Core/Logging/LogAssert.h"

#include <cstdio>

namespace velarin
{
namespace
{
// The bones the retargeting reads without a test: the hips, both legs with feet, the spine, the head and
// both arms with hands.
constexpr int kRequiredHumanBones[] = {0, 1, 2, 3, 4, 5, 6, 7, 10, 13, 14, 15, 16, 17, 18};
// Positions in m_HumanBoneIndex. Both feet are also in the required list above, and the axes test
// in ValidateHuman depends on that.
constexpr int kLeftFootBone = 5;
constexpr int kRightFootBone = 6;

// The arguments are long, so a format may use only %ld, at most three times. Text beyond 255
// characters is cut off.
core::string DescribeAvatarProblem(const char* format, long a = 0, long b = 0, long c = 0)
{
    char text[256];
    std::snprintf(text, sizeof(text), format, a, b, c);
    return text;
}

// Every entry -1 or below limit.
template <class T>
bool IndicesInRange(const T* indices, uint32_t count, uint32_t limit, const char* what, core::string& problem)
{
    // A count of 0 passes without touching the pointer, so a null array is fine then. With limit 3
    // the entries -1, 0 and 2 pass, while 3 and -2 fail; with limit 0 only -1 passes.
    for (uint32_t i = 0; i < count; ++i)
    {
        // Comparing in 64 bits keeps a large unsigned limit from turning negative next to a signed
        // index.
        const int64_t index = static_cast<int64_t>(indices[i]);
        if (index != -1 && (index < 0 || index >= static_cast<int64_t>(limit)))
        {
            problem = DescribeAvatarProblem("entry %ld is %ld of %ld", i, static_cast<long>(index), limit);
            problem.insert(0, what);
            return false;
        }
    }
    return true;
}

// A missing pose fails even for a skeleton without nodes; otherwise the transform count must equal
// the node count exactly.
bool ValidatePose(const SkeletonPose* pose, const Skeleton& skeleton, const char* what, core::string& problem)
{
    if (pose == nullptr || pose->m_Count != skeleton.m_Count)
    {
        problem = DescribeAvatarProblem(" has %ld transforms for %ld nodes", pose == nullptr ? 0 : pose->m_Count,
                                        skeleton.m_Count);
        // The part's name goes in front of the text, which is why the format above starts with a
        // space.
        problem.insert(0, what);
        return false;
    }
    return true;
}

// The order matters: the skeleton is checked first because its node count bounds the bone, hand
// and map entries, and the bone range check must precede the feet, which index the node array
// through those entries.
bool ValidateHuman(const Human& human, const AvatarConstant& avatar, uint32_t avatarNodes, core::string& problem)
{
    const Skeleton* skeleton = human.m_Skeleton.Get();
    if (skeleton == nullptr || skeleton->m_Count == 0)
    {
        problem = "the human has no skeleton";
        return false;
    }
    if (!ValidateSkeleton(*skeleton, problem) ||
        !ValidatePose(human.m_SkeletonPose.Get(), *skeleton, "the human's pose", problem))
        return false;
    const uint32_t nodes = skeleton->m_Count;
    // Collider entries are limited by the collider count, so a human without colliders must have
    // -1 in all of them.
    if (!IndicesInRange(human.m_HumanBoneIndex, kHumanBoneCount, nodes, "human bone ", problem) ||
        !IndicesInRange(human.m_ColliderIndex, kHumanBoneCount, human.m_ColliderCount, "collider index ", problem))
        return false;
    for (const int bone : kRequiredHumanBones)
        if (human.m_HumanBoneIndex[bone] == -1)
        {
            problem = DescribeAvatarProblem("required human bone %ld is missing", bone);
            return false;
        }
    // The loops above have shown that both foot entries are neither -1 nor beyond the node array,
    // so they can index it directly here.
    for (const int foot : {kLeftFootBone, kRightFootBone})
        if (skeleton->m_Node[human.m_HumanBoneIndex[foot]].m_AxesId == -1)
        {
            problem = DescribeAvatarProblem("foot bone %ld has no axes", foot);
            return false;
        }
    // A hand whose flag is off is treated as null, so its record, if it has one, is not examined.
    const Hand* hands[2] = {human.m_HasLeftHand ? human.m_LeftHand.Get() : nullptr,
                            human.m_HasRightHand ? human.m_RightHand.Get() : nullptr};
    if ((human.m_HasLeftHand && hands[0] == nullptr) || (human.m_HasRightHand && hands[1] == nullptr))
    {
        problem = "a hand in use has no record";
        return false;
    }
    for (const Hand* hand : hands)
        if (hand != nullptr && !IndicesInRange(hand->m_HandBoneIndex, kHandBoneCount, nodes, "hand bone ", problem))
            return false;
    // The two maps run in opposite directions. With 20 human and 60 avatar nodes, the first needs
    // 20 entries from -1 to 59 and the reverse map 60 entries from -1 to 19.
    if (avatar.m_HumanSkeletonIndexCount != nodes || avatar.m_HumanSkeletonReverseIndexCount != avatarNodes)
    {
        problem =
            DescribeAvatarProblem("the human index maps have %ld and %ld entries for %ld human nodes",
                                  avatar.m_HumanSkeletonIndexCount, avatar.m_HumanSkeletonReverseIndexCount, nodes);
        return false;
    }
    return IndicesInRange(avatar.m_HumanSkeletonIndexArray.Get(), nodes, avatarNodes, "human index map ", problem) &&
           IndicesInRange(avatar.m_HumanSkeletonReverseIndexArray.Get(), avatarNodes, nodes, "reverse index map ",
                          problem);
}

// Called only for a node index other than -1. Without an avatar skeleton avatarNodes is 0, so any
// index fails here.
bool ValidateRootMotion(const AvatarConstant& avatar, uint32_t avatarNodes, core::string& problem)
{
    if (avatar.m_RootMotionBoneIndex < 0 || static_cast<uint32_t>(avatar.m_RootMotionBoneIndex) >= avatarNodes)
    {
        problem = DescribeAvatarProblem("the root-motion node %ld is not one of %ld", avatar.m_RootMotionBoneIndex,
                                        avatarNodes);
        return false;
    }
    const Skeleton* chain = avatar.m_RootMotionSkeleton.Get();
    if (chain == nullptr || chain->m_Count == 0)
    {
        problem = "the root-motion chain is empty";
        return false;
    }
    if (!ValidateSkeleton(*chain, problem) ||
        !ValidatePose(avatar.m_RootMotionSkeletonPose.Get(), *chain, "the root-motion pose", problem))
        return false;
    if (avatar.m_RootMotionSkeletonIndexCount != chain->m_Count)
    {
        problem = DescribeAvatarProblem("the root-motion index map has %ld entries for %ld nodes",
                                        avatar.m_RootMotionSkeletonIndexCount, chain->m_Count);
        return false;
    }
    return IndicesInRange(avatar.m_RootMotionSkeletonIndexArray.Get(), chain->m_Count, avatarNodes,
                          "root-motion index map ", problem);
}

// Only unlinks the human; nothing is freed here. Counts are cleared together with their arrays so
// that no count is left describing a null array.
void SwitchOffHuman(AvatarConstant& avatar)
{
    avatar.m_Human = nullptr;
    avatar.m_HumanSkeletonIndexCount = 0;
    avatar.m_HumanSkeletonIndexArray = nullptr;
    avatar.m_HumanSkeletonReverseIndexCount = 0;
    avatar.m_HumanSkeletonReverseIndexArray = nullptr;
}

// The index -1 is what marks the chain as absent, and CheckAvatarConstant then skips it.
// m_RootMotionBoneX keeps the value it had.
void SwitchOffRootMotion(AvatarConstant& avatar)
{
    avatar.m_RootMotionBoneIndex = -1;
    avatar.m_RootMotionSkeleton = nullptr;
    avatar.m_RootMotionSkeletonPose = nullptr;
    avatar.m_RootMotionSkeletonIndexCount = 0;
    avatar.m_RootMotionSkeletonIndexArray = nullptr;
}

void Report(const char* what, const core::string& problem)
{
    const core::string message = core::string("The avatar's ") + what + " is invalid (" + problem + ") and is not used";
    ErrorString(message.c_str());
}
} // namespace

bool ValidateSkeleton(const Skeleton& skeleton, core::string& problem)
{
    if (skeleton.m_Count != 0 && (skeleton.m_Node.IsNull() || skeleton.m_ID.IsNull()))
    {
        problem = "a skeleton lacks its node records";
        return false;
    }
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
    {
        const Node& node = skeleton.m_Node[i];
        // A parent must have a smaller index: node 3 may name 0, 1, 2 or -1, and node 0 can only
        // have -1. Following parents therefore always ends, and one forward pass meets a parent
        // before its children.
        if (node.m_ParentId != -1 && (node.m_ParentId < 0 || static_cast<uint32_t>(node.m_ParentId) >= i))
        {
            problem = DescribeAvatarProblem("skeleton node %ld has parent %ld, not before it", i, node.m_ParentId);
            return false;
        }
        if (node.m_AxesId != -1 && (node.m_AxesId < 0 || static_cast<uint32_t>(node.m_AxesId) >= skeleton.m_AxesCount))
        {
            problem =
                DescribeAvatarProblem("skeleton node %ld has axes %ld of %ld", i, node.m_AxesId, skeleton.m_AxesCount);
            return false;
        }
    }
    return true;
}

void TransferAvatarConstantTypeTree(TypeTreeBuilder& builder, const char* name)
{
    transfer::TypeTreeVisitor visitor(builder);
    AvatarConstant constant;
    visitor.Inline(constant, name);
}

void WriteAvatarConstant(BinaryWriteTransfer& transfer, AvatarConstant& constant, memory::Allocator& allocator)
{
    transfer::WriteVisitor visitor(transfer, allocator);
    Visit(constant, visitor);
}

// The new record is stored in the caller's pointer before the stream is read, so that pointer can
// be non-null even when the result is a failure. The checks run only on a record that was read
// completely.
AvatarConstantReadResult ReadAvatarConstant(BinaryReadTransfer& transfer, memory::Allocator& allocator,
                                            AvatarConstant*& constant)
{
    if (constant == nullptr)
        constant = memory::New<AvatarConstant>(allocator);
    if (constant == nullptr)
        return kAvatarConstantOutOfMemory;
    transfer::ReadVisitor visitor(transfer, allocator);
    Visit(*constant, visitor);
    if (visitor.OutOfMemory())
        return kAvatarConstantOutOfMemory;
    if (visitor.Failed())
        return kAvatarConstantStreamDamaged;
    // Only the skeleton bit fails the read. The other two are dropped here, since those parts have
    // already been detached and reported.
    if ((CheckAvatarConstant(*constant) & kAvatarSkeletonInvalid) != 0)
        return kAvatarConstantInvalid;
    return kAvatarConstantRead;
}

// Without an avatar skeleton the node count stays 0. A human can then pass only with an empty
// reverse map and -1 throughout its index map.
int CheckAvatarConstant(AvatarConstant& constant)
{
    core::string problem;
    const Skeleton* skeleton = constant.m_AvatarSkeleton.Get();
    uint32_t nodes = 0;
    if (skeleton != nullptr)
    {
        nodes = skeleton->m_Count;
        if (!ValidateSkeleton(*skeleton, problem) ||
            !ValidatePose(constant.m_AvatarSkeletonPose.Get(), *skeleton, "the skeleton pose", problem) ||
            !ValidatePose(constant.m_DefaultPose.Get(), *skeleton, "the default pose", problem))
        {
            Report("skeleton", problem);
            // Stops here because the later checks need a valid node count; the human and the
            // root-motion chain are left as they were.
            return kAvatarSkeletonInvalid;
        }
    }
    int result = kAvatarCheckPassed;
    // A human record without nodes is the empty default that every written avatar carries: no human, no fault.
    if (const Human* human = constant.m_Human.Get();
        human != nullptr &&
        ((!human->m_Skeleton.IsNull() && human->m_Skeleton->m_Count != 0) || constant.m_HumanSkeletonIndexCount != 0))
    {
        // A human without nodes but with index map entries also gets here. It fails the first
        // test, so the leftover map is cleared along with it.
        if (!ValidateHuman(*human, constant, nodes, problem))
        {
            Report("human description", problem);
            SwitchOffHuman(constant);
            result |= kAvatarHumanSwitchedOff;
        }
    }
    // Runs whether or not the human failed; if both do, the result is 2 | 4 = 6.
    if (constant.m_RootMotionBoneIndex != -1 && !ValidateRootMotion(constant, nodes, problem))
    {
        Report("root-motion chain", problem);
        SwitchOffRootMotion(constant);
        result |= kAvatarRootMotionSwitchedOff;
    }
    return result;
}
} // namespace velarin
