#pragma once
// Animator (class 95): plays an animator controller on the hierarchy below its game object through the
// animation runtime. It keeps the stored settings, owns the evaluation set (the runtime records of one
// evaluation, bound to the scene through the hierarchy bindings), joins the manager's list of its update
// mode and follows its renderers' visibility when it culls by renderers. The frame work is
// AnimatorEvaluation.h; the manager is AnimatorManager.h.
//
// Binding (rebind) and releasing run on the main thread only, never while a job wave of the evaluation is
// open; the jobs read the set without locks.

#include "Runtime/Animation/Binding/Hierarchy/AnimatorHierarchyBindings.h"
#include "Runtime/Animation/Velarin/AnimationSet.h"
#include "Runtime/Animation/Velarin/EvaluationRecords.h"
#include "Runtime/Animation/Velarin/Memory.h"
#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/ObjectTransfer.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/Core/Scene/ObjectReferenceList.h"

#include <cstdint>

class Avatar;
class Renderer;
class RuntimeAnimatorController;
struct AnimationSetBindings;

// The runtime objects of one evaluation; every member but the clip set is owned.
struct AnimatorEvaluationSet
{
    velarin::AvatarConstant* avatarConstant = nullptr;
    velarin::AvatarFrameInput* frameInput = nullptr;
    velarin::AvatarFrameResult* frameResult = nullptr;
    velarin::AvatarRuntimeState* runtimeState = nullptr;
    velarin::AvatarScratch* scratch = nullptr;
    const velarin::ControllerConstant* controllerConstant = nullptr;
    velarin::ClipMemorySet* clipMemory = nullptr;
    AnimatorGenericBindings* controllerBindings = nullptr;
    velarin::ControllerEvalContext evalContext;
    AvatarTransformBindings* avatarBindings = nullptr;
    const AnimationSetBindings* clipSet = nullptr; // borrowed from the controller
    int32_t stateBlobSize = 0;
    bool ownsDefaultAvatar = false;
    // A clip of the controller's list had animation events at bind time (a clip that gains events tells its
    // users, and the Animator binds again).
    bool clipsHaveEvents = false;
};

class Animator : public Behaviour
{
    ZORVA_DECLARE_OBJECT_CLASS(Animator, Behaviour, 95, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    static constexpr int32_t kCullAlwaysAnimate = 0;
    static constexpr int32_t kCullBasedOnRenderers = 1;
    static constexpr int32_t kUpdateNormal = 0;
    static constexpr int32_t kUpdateAnimatePhysics = 1;
    static constexpr int32_t kUpdateUnscaledTime = 2;

    explicit Animator(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Animator() override;

    static void RegisterClass() { RegisterObjectClass<Animator>(); }
    // Message handlers, the manager, the animation module and the runtime's tables; the clean-up undoes them.
    static void InitializeClass();
    static void CleanupClass();

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    void Deactivate(int operation) override;
    void AddToManagers() override;
    void RemoveFromManagers() override;
    // OnTransformChanged: world position (1), rotation (2), lossy scale (8) into the avatar transform.
    virtual void TransformChanged(int flags);

    // Bound: the main set's runtime state has its controller memory; rebinds first when it has not.
    bool IsBound();
    bool IsBoundNoRebind() const;
    // Releases the main set and binds again (nothing unless the game object is active in the hierarchy).
    void Rebind();
    void ReleaseEvaluationSet();
    // The main set's avatar constant, rebinding first when the set has no runtime state.
    const velarin::AvatarConstant* GetAvatarConstantForModule();

    Avatar* GetAvatar() const;
    // Stored references only; the next rebind resolves them.
    void SetAvatar(int avatarInstanceID) { m_Avatar = PPtr<Avatar>(avatarInstanceID); }
    RuntimeAnimatorController* GetController() const;
    void SetController(int controllerInstanceID)
    {
        m_Controller = PPtr<RuntimeAnimatorController>(controllerInstanceID);
    }
    int32_t GetCullingMode() const { return m_CullingMode; }
    void SetCullingMode(int32_t mode) { m_CullingMode = mode; }
    int32_t GetUpdateMode() const { return m_UpdateMode; }
    void SetUpdateMode(int32_t mode) { m_UpdateMode = mode; }
    bool GetApplyRootMotion() const { return m_ApplyRootMotion; }
    void SetApplyRootMotion(bool apply) { m_ApplyRootMotion = apply; }
    bool GetHasTransformHierarchy() const { return m_HasTransformHierarchy; }
    void SetHasTransformHierarchy(bool has) { m_HasTransformHierarchy = has; }
    bool GetAllowConstantClipSamplingOptimization() const { return m_AllowConstantClipSamplingOptimization; }

    bool IsVisible() const { return m_Visible; }
    float GetSpeed() const { return m_Speed; }
    const Vector3f& GetRootMotionDeltaPosition() const { return m_DeltaPosition; }
    Vector3f& RootMotionDeltaPosition() { return m_DeltaPosition; }
    AnimatorEvaluationSet& GetEvaluationSet() { return m_Set; }
    const AnimatorEvaluationSet& GetEvaluationSet() const { return m_Set; }
    const core::vector<Renderer*>& GetRenderers() const { return m_Renderers; }
    // The transform the bindings are rooted at (the Animator's own Transform).
    Transform* GetBindingRoot() const { return m_BindingRoot; }

    // Positions in the manager's lists (-1: absent); the manager keeps them.
    int32_t m_ScaledListIndex = -1;
    int32_t m_PhysicsListIndex = -1;
    // Set by the write-back of Animators that share a bound transform with another one.
    bool m_WritesBackSerially = false;

    // Collects the renderers below the game object and follows their visibility (culling mode 1), or counts
    // as visible (any other mode); nothing while the game object is inactive.
    void SetupCulling();

  private:
    void ClearRenderers();
    void SetVisible(bool visible);
    static void VisibilityCallback(void* userData, Object* sender, int eventKind);
    bool CreateAvatarSide(const velarin::AvatarConstant* avatarConstant);
    void CreateControllerSide(const RuntimeAnimatorController& controller);
    void StoreWorldTransform();

    PPtr<Avatar> m_Avatar;
    PPtr<RuntimeAnimatorController> m_Controller;
    int32_t m_CullingMode = kCullAlwaysAnimate;
    int32_t m_UpdateMode = kUpdateNormal;
    bool m_ApplyRootMotion = true;
    bool m_HasTransformHierarchy = true;
    bool m_AllowConstantClipSamplingOptimization = true;

    bool m_Visible = false;
    velarin::memory::VelarinAllocator m_Allocator;
    AnimatorEvaluationSet m_Set;
    Vector3f m_DeltaPosition{0.0f, 0.0f, 0.0f};
    float m_Speed = 1.0f;
    core::vector<Renderer*> m_Renderers;
    ObjectReferenceList m_AvatarListener;
    ObjectReferenceList m_ControllerListener;
    Transform* m_BindingRoot = nullptr;
};

// The binding root: the Animator's Transform, or below it the transform under which the most skeleton nodes
// of the avatar are found by path (by name without transform hierarchy); ties keep the earlier one.
Transform* FindAnimatorBindingRoot(Animator& animator);
// Another Animator above or below this one in the hierarchy (their bindings may share transforms).
bool SharesTransformsWithAnotherAnimator(const Animator& animator);

template <class TransferFunction> void Animator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Avatar, "m_Avatar");
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.Transfer(m_CullingMode, "m_CullingMode");
    transfer.Transfer(m_UpdateMode, "m_UpdateMode");
    transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion", 0x800000);
    transfer.Align();
    transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy", 0x800000);
    transfer.Transfer(m_AllowConstantClipSamplingOptimization, "m_AllowConstantClipSamplingOptimization");
}
