#include "Runtime/Animation/Avatar.h"

#include "Runtime/Animation/NameTableTransfer.h"
#include "Runtime/Animation/Velarin/AvatarConstantTransfer.h"
#include "Runtime/Animation/Velarin/Hand.h"
#include "Runtime/Animation/Velarin/Human.h"
#include "Runtime/Animation/Velarin/Skeleton.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilder.h"

#include <algorithm>

namespace
{
// Points the human-to-avatar node map at a new array when it does not hold one entry per human skeleton
// node. The old array stays in the block, which is freed only as a whole.
bool RebuildHumanSkeletonIndex(velarin::AvatarConstant& constant, velarin::memory::Allocator& allocator)
{
    velarin::Human* human = constant.m_Human.Get();
    if (human == nullptr || human->m_Skeleton.IsNull())
        return false;
    const velarin::Skeleton& humanSkeleton = *human->m_Skeleton;
    const uint32_t nodes = humanSkeleton.m_Count;
    if (nodes == 0 || constant.m_HumanSkeletonIndexCount == nodes)
        return false;
    int32_t* map = velarin::memory::NewArray<int32_t>(allocator, nodes);
    if (map == nullptr)
        return false;
    if (const velarin::Skeleton* avatarSkeleton = constant.m_AvatarSkeleton.Get())
        velarin::MapNodesByID(map, humanSkeleton, *avatarSkeleton);
    else
        std::fill(map, map + nodes, -1);
    constant.m_HumanSkeletonIndexArray = map;
    constant.m_HumanSkeletonIndexCount = nodes;
    return true;
}
} // namespace

Avatar::Avatar(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Users(this, kMemAnimation)
{
}

Avatar::~Avatar()
{
    m_Users.NotifyAll(kDidModifyAvatar);
    m_Users.Clear();
    NameTable().swap(m_TOS);
    m_Avatar = nullptr;
    m_Allocator.Release();
}

void Avatar::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    m_Users.NotifyAll(kDidModifyAvatar);
}

void Avatar::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_Avatar != nullptr)
        RebuildHumanSkeletonIndex(*m_Avatar, m_Allocator);
}

bool Avatar::IsHuman() const
{
    return m_Avatar != nullptr && velarin::AvatarIsHuman(*m_Avatar);
}

void Avatar::SetAvatarConstant(velarin::AvatarConstant* constant, uint32_t size)
{
    m_Avatar = constant;
    m_AvatarSize = size;
}

velarin::AvatarConstant* Avatar::PrepareConstant()
{
    if (m_Avatar == nullptr)
    {
        // The stored size belongs to a constant this avatar does not hold (a damaged one was dropped): the
        // default constant made here needs a block at most, whatever the size says.
        m_Allocator.Reserve(std::min(m_AvatarSize, kAllocatorBlockSize));
        m_Avatar = velarin::memory::New<velarin::AvatarConstant>(m_Allocator);
    }
    return m_Avatar;
}

// --- Stored form -----------------------------------------------------------------------------------------------

void Avatar::TransferWrite(BinaryWriteTransfer& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AvatarSize, "m_AvatarSize");
    if (velarin::AvatarConstant* constant = PrepareConstant())
    {
        velarin::WriteAvatarConstant(transfer, *constant, m_Allocator);
    }
    else
    {
        // Without memory for the avatar's own constant a default one is written in its place.
        velarin::memory::ChainedAllocator scratch(kAllocatorBlockSize);
        velarin::AvatarConstant fallback;
        velarin::WriteAvatarConstant(transfer, fallback, scratch);
    }
    WriteHashNameTable(transfer, m_TOS);
}

void Avatar::TransferRead(BinaryReadTransfer& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AvatarSize, "m_AvatarSize");
    if (m_Avatar == nullptr)
    {
        m_Allocator.Reserve(velarin::transfer::BoundedReservation(m_AvatarSize, transfer));
        m_Avatar = velarin::memory::New<velarin::AvatarConstant>(m_Allocator);
    }
    bool usable = false;
    if (m_Avatar != nullptr)
    {
        velarin::transfer::ReadVisitor visitor(transfer, m_Allocator);
        Visit(*m_Avatar, visitor);
        // A constant read from outside data is checked before anything can index with it: the node map the
        // consistency step would rebuild is rebuilt first, then every index the runtime follows untested.
        if (!visitor.Failed())
        {
            RebuildHumanSkeletonIndex(*m_Avatar, m_Allocator);
            usable = (velarin::CheckAvatarConstant(*m_Avatar) & velarin::kAvatarSkeletonInvalid) == 0;
        }
    }
    if (!usable)
    {
        // A damaged or unusable constant is dropped (the stream or the check has reported why).
        m_Avatar = nullptr;
        m_Allocator.Release();
    }
    ReadHashNameTable(transfer, m_TOS);
}

void Avatar::TransferTypeTree(TypeTreeBuilder& transfer)
{
    transfer.BeginField("Base", GetClassStringStatic(), this, 0);
    Super::Transfer(transfer);
    transfer.Transfer(m_AvatarSize, "m_AvatarSize");
    velarin::TransferAvatarConstantTypeTree(transfer, "m_Avatar");
    HashNameTableTypeTree(transfer, m_TOS, "m_TOS");
    transfer.EndField();
}

// The avatar refers to no other object.
void Avatar::TransferRemapReferences(PPtrRemapTransfer& transfer)
{
    Super::Transfer(transfer);
}

// --- Human names -----------------------------------------------------------------------------------------------

namespace
{
core::vector<core::string> s_HumanBoneNames;
core::vector<core::string> s_HumanMuscleNames;
} // namespace

void InitializeHumanNames()
{
    if (!s_HumanBoneNames.empty())
        return;
    s_HumanBoneNames.reserve(kHumanBoneNameCount);
    for (int bone = 0; bone < velarin::kHumanBoneCount; ++bone)
        s_HumanBoneNames.emplace_back(velarin::HumanBoneNameAt(bone));
    for (const char* side : {"Left ", "Right "})
        for (int i = 0; i < velarin::kHandBoneCount; ++i)
            s_HumanBoneNames.push_back(core::string(side) + velarin::FingerName(i / velarin::kPhalangeCount) + " " +
                                       velarin::PhalangeName(i % velarin::kPhalangeCount));

    s_HumanMuscleNames.reserve(kHumanMuscleNameCount);
    for (int muscle = 0; muscle < velarin::kHumanMuscleCount; ++muscle)
        s_HumanMuscleNames.emplace_back(velarin::BodyMuscleNameAt(muscle));
    for (const char* side : {"Left ", "Right "})
        for (int i = 0; i < velarin::kHandDoFCount; ++i)
            s_HumanMuscleNames.push_back(core::string(side) + velarin::FingerName(i / velarin::kFingerDoFCount) + " " +
                                         velarin::FingerDoFName(i % velarin::kFingerDoFCount));
}

void CleanupHumanNames()
{
    core::vector<core::string>().swap(s_HumanBoneNames);
    core::vector<core::string>().swap(s_HumanMuscleNames);
}

const core::vector<core::string>& GetHumanBoneNames()
{
    return s_HumanBoneNames;
}

const core::vector<core::string>& GetHumanMuscleNames()
{
    return s_HumanMuscleNames;
}
