#include "Runtime/Animation/AnimatorOverrideController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Binding/AnimationSetBindings.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"

namespace
{
RuntimeAnimatorController* ResolveRuntimeController(int instanceID)
{
    Object* object = ResolveInstanceID(instanceID);
    if (object == nullptr || !object->IsDerivedFrom(RuntimeAnimatorController::kClassID))
        return nullptr;
    return static_cast<RuntimeAnimatorController*>(object);
}

bool ResolvesToClip(const PPtr<AnimationClip>& reference)
{
    Object* object = ResolveInstanceID(reference.GetInstanceID());
    return object != nullptr && object->IsDerivedFrom(AnimationClip::kClassID);
}

void OnOverrideBaseOrClipModified(Object* receiver, int, MessageData&)
{
    static_cast<AnimatorOverrideController*>(receiver)->OnBaseOrClipModified();
}
} // namespace

AnimatorOverrideController::AnimatorOverrideController(MemLabelIdentifier label, ObjectCreationMode mode)
    : RuntimeAnimatorController(label, mode), m_Allocator(label), m_BaseReference(this)
{
}

AnimatorOverrideController::~AnimatorOverrideController()
{
    ClearAnimationSetBindings();
    ObjectReferenceList::RemoveEntry(m_BaseReference);
    OverrideList().swap(m_Clips);
    // Without a base nothing can be rebuilt by a user that asks while it is told.
    m_Controller = PPtr<RuntimeAnimatorController>();
    m_Users.NotifyAll(kDidModifyAnimatorController);
    m_ClipReferences.Clear();
    m_Users.Clear();
}

void AnimatorOverrideController::InitializeClass()
{
    RegisterMessageHandler(kClassID, kDidModifyAnimatorController, &OnOverrideBaseOrClipModified);
    RegisterMessageHandler(kClassID, kDidModifyMotion, &OnOverrideBaseOrClipModified);
}

void AnimatorOverrideController::AwakeAfterLoad(int)
{
    ObjectReferenceList::RemoveEntry(m_BaseReference);
    if (RuntimeAnimatorController* base = GetController())
        base->AddObjectUser(m_BaseReference);
    NotifyObjectUsers(kDidModifyAnimatorController);
}

RuntimeAnimatorController* AnimatorOverrideController::GetController() const
{
    // The chain of bases is walked to its end first: a chain that comes back to this controller or never
    // ends (damaged or hostile files) would otherwise forward every question, and every message, in a circle.
    RuntimeAnimatorController* base = ResolveRuntimeController(m_Controller.GetInstanceID());
    const RuntimeAnimatorController* step = base;
    for (int depth = 0; step != nullptr; ++depth)
    {
        if (step == this || depth >= kMaxBaseDepth)
            return nullptr;
        if (step->GetClassID() != kClassID)
            break;
        step = ResolveRuntimeController(
            static_cast<const AnimatorOverrideController*>(step)->m_Controller.GetInstanceID());
    }
    return base;
}

const velarin::ControllerConstant* AnimatorOverrideController::GetConstant() const
{
    const RuntimeAnimatorController* base = GetController();
    return base != nullptr ? base->GetConstant() : nullptr;
}

const AnimationSetBindings* AnimatorOverrideController::GetClipSet() const
{
    // Built on first request; the cache is not part of what the controller describes.
    if (m_Bindings == nullptr)
        const_cast<AnimatorOverrideController*>(this)->BuildAnimationSetBindings();
    return m_Bindings;
}

core::string AnimatorOverrideController::NameOfHash(uint32_t hash) const
{
    const RuntimeAnimatorController* base = GetController();
    return base != nullptr ? base->NameOfHash(hash) : core::string();
}

RuntimeAnimatorController::ClipList AnimatorOverrideController::OverriddenClips(bool forDependencies) const
{
    const RuntimeAnimatorController* base = GetController();
    if (base == nullptr)
        return {};
    ClipList clips = base->CopyClipList();
    for (PPtr<AnimationClip>& clip : clips)
    {
        for (const AnimationClipOverride& entry : m_Clips)
        {
            if (entry.m_OriginalClip.GetInstanceID() != clip.GetInstanceID())
                continue;
            // The first matching entry decides; playback keeps the original when the override is missing.
            if (forDependencies || ResolvesToClip(entry.m_OverrideClip))
                clip = entry.m_OverrideClip;
            break;
        }
    }
    return clips;
}

RuntimeAnimatorController::ClipList AnimatorOverrideController::CopyClipList() const
{
    return OverriddenClips(false);
}

RuntimeAnimatorController::ClipList AnimatorOverrideController::GetClipsToRegister() const
{
    return OverriddenClips(true);
}

void AnimatorOverrideController::BuildAnimationSetBindings()
{
    ClearAnimationSetBindings();
    const velarin::ControllerConstant* constant = GetConstant();
    if (constant == nullptr)
        return;
    RegisterClipUsers();
    const ClipList clips = CopyClipList();
    m_Bindings = CreateAnimationSetBindings(constant, clips.data(), clips.size(), m_Allocator);
}

void AnimatorOverrideController::ClearAnimationSetBindings()
{
    DestroyAnimationSetBindings(m_Bindings, m_Allocator);
    m_Bindings = nullptr;
}

void AnimatorOverrideController::SetController(PPtr<RuntimeAnimatorController> controller)
{
    ClearAnimationSetBindings();
    m_Controller = controller;
}

void AnimatorOverrideController::SetClips(const OverrideList& clips)
{
    ClearAnimationSetBindings();
    m_Clips = clips;
}

void AnimatorOverrideController::OnBaseOrClipModified()
{
    // The bindings point into the clips' compiled data, which a changed clip has dropped: they go before the
    // users hear of the change, so a user that asks at once gets them built from the clips as they are now.
    ClearAnimationSetBindings();
    NotifyObjectUsers(kDidModifyAnimatorController);
}

// --- Stored form -----------------------------------------------------------------------------------------------

template <class TransferFunction> void AnimatorOverrideController::TransferFields(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.Transfer(m_Clips, "m_Clips");
}

void AnimatorOverrideController::TransferWrite(BinaryWriteTransfer& transfer)
{
    TransferFields(transfer);
}

void AnimatorOverrideController::TransferRead(BinaryReadTransfer& transfer)
{
    // Bindings built from what was there before describe other clips; the next request builds them anew.
    ClearAnimationSetBindings();
    TransferFields(transfer);
}

void AnimatorOverrideController::TransferRemapReferences(PPtrRemapTransfer& transfer)
{
    TransferFields(transfer);
}

void AnimatorOverrideController::TransferTypeTree(TypeTreeBuilder& transfer)
{
    transfer.BeginField("Base", GetClassStringStatic(), this, 0);
    TransferFields(transfer);
    transfer.EndField();
}
