#include "Runtime/Animation/AnimatorController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Binding/AnimationSetBindings.h"
#include "Runtime/Animation/NameTableTransfer.h"
#include "Runtime/Animation/Velarin/ControllerConstantTransfer.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"

#include <algorithm>

namespace
{
constexpr int kAnimatorControllerVersion = 2;

AnimationClip* ResolveControllerClip(const PPtr<AnimationClip>& reference)
{
    Object* object = ResolveInstanceID(reference.GetInstanceID());
    if (object == nullptr || !object->IsDerivedFrom(AnimationClip::kClassID))
        return nullptr;
    return static_cast<AnimationClip*>(object);
}

void OnControllerDidModifyMotion(Object* receiver, int, MessageData&)
{
    static_cast<AnimatorController*>(receiver)->OnDidModifyMotion();
}
} // namespace

// --- RuntimeAnimatorController ---------------------------------------------------------------------------------

RuntimeAnimatorController::RuntimeAnimatorController(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Users(this, kMemAnimation), m_ClipReferences(this, kMemAnimation)
{
}

RuntimeAnimatorController::~RuntimeAnimatorController()
{
    m_Users.NotifyAll(kDidModifyAnimatorController);
    m_ClipReferences.Clear();
    m_Users.Clear();
}

void RuntimeAnimatorController::RegisterClipUsers()
{
    const ClipList clips = GetClipsToRegister();
    m_ClipReferences.Clear();
    m_ClipReferences.Reserve(static_cast<int>(clips.size()));
    for (const PPtr<AnimationClip>& reference : clips)
        if (AnimationClip* clip = ResolveControllerClip(reference))
            clip->AddObjectUser(m_ClipReferences);
}

// --- AnimatorController ----------------------------------------------------------------------------------------

AnimatorController::AnimatorController(MemLabelIdentifier label, ObjectCreationMode mode)
    : RuntimeAnimatorController(label, mode)
{
}

AnimatorController::~AnimatorController()
{
    m_Users.NotifyAll(kDidModifyAnimatorController);
    NameTable().swap(m_TOS);
    m_ClipSet = nullptr;
    m_Controller = nullptr;
    m_Allocator.Release();
    ClipList().swap(m_AnimationClips);
}

void AnimatorController::InitializeClass()
{
    RegisterMessageHandler(kClassID, kDidModifyMotion, &OnControllerDidModifyMotion);
}

void AnimatorController::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    if (m_ClipSet != nullptr || m_Controller == nullptr)
        return;
    RegisterClipUsers();
    const ClipList clips = CopyClipList();
    m_ClipSet = CreateAnimationSetBindings(m_Controller, clips.data(), clips.size(), m_Allocator);
}

core::string AnimatorController::NameOfHash(uint32_t hash) const
{
    const auto found = m_TOS.find(hash);
    return found == m_TOS.end() ? core::string() : found->second;
}

void AnimatorController::SetControllerConstant(velarin::ControllerConstant* constant, uint32_t size)
{
    m_Controller = constant;
    m_ControllerSize = size;
}

void AnimatorController::OnDidModifyMotion()
{
    // The clip set points into the clips' compiled data, which a changed clip has dropped: it is made again
    // from the clips as they are now before the users hear of the change and bind again.
    if (m_ClipSet != nullptr)
    {
        DestroyAnimationSetBindings(m_ClipSet, m_Allocator);
        m_ClipSet = nullptr;
        const ClipList clips = CopyClipList();
        m_ClipSet = CreateAnimationSetBindings(m_Controller, clips.data(), clips.size(), m_Allocator);
    }
    NotifyObjectUsers(kDidModifyAnimatorController);
}

velarin::ControllerConstant* AnimatorController::PrepareConstant()
{
    if (m_Controller == nullptr)
    {
        // A stored size without a constant belongs to one that was dropped: the empty constant made here
        // needs a block at most.
        m_Allocator.Reserve(std::min(m_ControllerSize, kAllocatorBlockSize));
        m_Controller = velarin::memory::New<velarin::ControllerConstant>(m_Allocator);
    }
    return m_Controller;
}

template <class TransferFunction> void AnimatorController::TransferClipList(TransferFunction& transfer)
{
    transfer.Transfer(m_AnimationClips, "m_AnimationClips");
    transfer.Align();
}

// --- Stored form -----------------------------------------------------------------------------------------------

void AnimatorController::TransferWrite(BinaryWriteTransfer& transfer)
{
    transfer.SetVersion(kAnimatorControllerVersion);
    Super::Transfer(transfer);
    transfer.Transfer(m_ControllerSize, "m_ControllerSize");
    if (velarin::ControllerConstant* constant = PrepareConstant())
    {
        velarin::WriteControllerConstant(transfer, *constant, m_Allocator);
    }
    else
    {
        // Without memory for the controller's own constant an empty one is written in its place.
        velarin::memory::ChainedAllocator scratch(kAllocatorBlockSize);
        velarin::ControllerConstant fallback;
        velarin::WriteControllerConstant(transfer, fallback, scratch);
    }
    WriteHashNameTable(transfer, m_TOS);
    TransferClipList(transfer);
}

void AnimatorController::TransferRead(BinaryReadTransfer& transfer)
{
    transfer.SetVersion(kAnimatorControllerVersion);
    Super::Transfer(transfer);
    transfer.Transfer(m_ControllerSize, "m_ControllerSize");
    // A clip set built from an earlier read describes that data; the awake after this read builds it anew.
    if (m_ClipSet != nullptr)
    {
        DestroyAnimationSetBindings(m_ClipSet, m_Allocator);
        m_ClipSet = nullptr;
    }
    if (m_Controller == nullptr)
        m_Allocator.Reserve(velarin::transfer::BoundedReservation(m_ControllerSize, transfer));
    const velarin::ControllerConstantReadResult read =
        velarin::ReadControllerConstant(transfer, m_Allocator, m_Controller);
    if (read != velarin::kControllerConstantRead)
    {
        // A damaged or refused constant is dropped (the stream or the check has reported why): the
        // controller has no clip set and its Animators stay unbound.
        m_Controller = nullptr;
        m_Allocator.Release();
    }
    ReadHashNameTable(transfer, m_TOS);
    TransferClipList(transfer);
}

void AnimatorController::TransferTypeTree(TypeTreeBuilder& transfer)
{
    transfer.BeginField("Base", GetClassStringStatic(), this, 0);
    transfer.SetVersion(kAnimatorControllerVersion);
    Super::Transfer(transfer);
    transfer.Transfer(m_ControllerSize, "m_ControllerSize");
    velarin::TransferControllerConstantTypeTree(transfer, "m_Controller");
    HashNameTableTypeTree(transfer, m_TOS, "m_TOS");
    TransferClipList(transfer);
    transfer.EndField();
}

// The constant holds no references; the clip list is remapped entry by entry.
void AnimatorController::TransferRemapReferences(PPtrRemapTransfer& transfer)
{
    Super::Transfer(transfer);
    TransferClipList(transfer);
}
