#pragma once
// AnimatorOverrideController (class 221): a runtime animator controller without a state machine of its own.
// It plays another controller (the base, m_Controller) with some of the base's clips replaced by others
// (m_Clips, original -> override). What an Animator asks of it goes to the base: the compiled constant and
// the names behind hashes as they are, the clip list through the override map. The animation-set bindings it
// hands out are its own, built on first request from the base's constant and the overridden clips.
//
// It sits in the base's users list (so it hears "OnDidModifyAnimatorController" when the base changes) and,
// once its bindings are built, in the users list of every clip it plays (so it hears "OnDidModifyMotion");
// either message drops the bindings and is passed on to its own users as "OnDidModifyAnimatorController".
//
// Stored as m_Name, m_Controller (a reference) and m_Clips (a count, then per element m_OriginalClip and
// m_OverrideClip). A base chain that leads back to itself counts as no base. Main thread only.

#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Velarin/Memory.h"
#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/ObjectReferenceList.h"

class AnimationClip;
struct AnimationSetBindings;

struct AnimationClipOverride
{
    PPtr<AnimationClip> m_OriginalClip;
    PPtr<AnimationClip> m_OverrideClip;

    static const char* GetTypeString() { return "AnimationClipOverride"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_OriginalClip, "m_OriginalClip");
        transfer.Transfer(m_OverrideClip, "m_OverrideClip");
    }
    bool operator==(const AnimationClipOverride&) const = default;
};

class AnimatorOverrideController : public RuntimeAnimatorController
{
    ZORVA_DECLARE_OBJECT_CLASS(AnimatorOverrideController, RuntimeAnimatorController, 221, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    using OverrideList = core::vector<AnimationClipOverride>;
    // Base chains longer than this (or leading back to a controller already on the way) count as no base.
    static constexpr int kMaxBaseDepth = 16;

    explicit AnimatorOverrideController(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    // Frees the bindings, leaves the base, then tells its users and leaves every clip and user list.
    ~AnimatorOverrideController() override;

    static void RegisterClass() { RegisterObjectClass<AnimatorOverrideController>(); }
    // Registers the handlers of "OnDidModifyAnimatorController" (from the base) and "OnDidModifyMotion" (from
    // a clip).
    static void InitializeClass();

    // Enters the controller in its base's users list, then tells its own users that it changed.
    void AwakeAfterLoad(int awakeMode) override;

    // The base's constant; null without a base.
    const velarin::ControllerConstant* GetConstant() const override;
    // The cached bindings, built on the first request; null when there is nothing to build them from.
    const AnimationSetBindings* GetClipSet() const override;
    // The base's clips with the overrides that resolve to a clip in their place.
    ClipList CopyClipList() const override;
    // The base's answer; empty without a base.
    core::string NameOfHash(uint32_t hash) const override;
    // The base's clips with every matching override in their place, resolving or not.
    ClipList GetClipsToRegister() const override;

    virtual void BuildAnimationSetBindings();
    virtual void ClearAnimationSetBindings();

    // The base when its reference resolves to a runtime animator controller, else null.
    RuntimeAnimatorController* GetController() const;
    PPtr<RuntimeAnimatorController> GetControllerReference() const { return m_Controller; }
    const OverrideList& GetClips() const { return m_Clips; }
    // For code that makes override controllers: both drop the bindings; awake links the base.
    void SetController(PPtr<RuntimeAnimatorController> controller);
    void SetClips(const OverrideList& clips);

    bool IsLinkedToBase() const { return m_BaseReference.IsEntered(); }
    // Whether bindings are cached (GetClipSet builds them when not).
    bool HasAnimationSetBindings() const { return m_Bindings != nullptr; }
    // The base or a clip changed: the bindings go and the users hear "OnDidModifyAnimatorController".
    void OnBaseOrClipModified();

  private:
    template <class TransferFunction> void TransferFields(TransferFunction& transfer);
    // Rule A (playback) or rule B (dependencies) over the base's clip list.
    ClipList OverriddenClips(bool forDependencies) const;

    PPtr<RuntimeAnimatorController> m_Controller;
    OverrideList m_Clips;
    AnimationSetBindings* m_Bindings = nullptr;
    velarin::memory::VelarinAllocator m_Allocator;
    ObjectReferenceNode m_BaseReference;
};
