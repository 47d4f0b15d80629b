#pragma once
// Animator (class 95): plays an animator controller on the hierarchy below its game object through the
// animation runtime. It keeps the stored settings, owns the evaluation set (the runtime records of one
// evaluation, bound to the scene through the hierarchy bindings), joins the manager's list of its update
// mode and follows its renderers' visibility when it culls by renderers. The frame work is
// AnimatorEvaluation.h; the manager is AnimatorManager.h.
//
// Binding (rebind) and releasing run on the main thread only, never while a job wave of the evaluation is
// open; the jobs read the set without locks.
//
// Besides: clip sampling onto the hierarchy in a second set (AnimatorSampling.h), and the recorder with
// playback and the match target, which only tests switch on (the program leaves speed 1, recorder mode 0
// and no request).

#include "Runtime/Animation/Animator/AvatarPlayback.h"
#include "Runtime/Animation/Binding/Hierarchy/AnimatorHierarchyBindings.h"
#include "Runtime/Animation/Velarin/AnimationSet.h"
#include "Runtime/Animation/Velarin/EvaluationRecords.h"
#include "Runtime/Animation/Velarin/Memory.h"
#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/ObjectTransfer.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/Core/Scene/ObjectReferenceList.h"

#include <cstdint>

class AnimationClip;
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
    // The change notifications after the write-back reach no receiver below the binding root's children, as
    // checked at Transform hierarchy epoch notifyCheckedEpoch (0: never checked).
    uint64_t notifyCheckedEpoch = 0;
    bool notifyOnlyMarks = false;
    // This frame's last write-back job also sets the change flags below the binding root's children.
    bool marksChangesInWriteBack = false;
};

// A request to steer the root motion so that a body part reaches a place when layer 0's current state
// reaches a normalized time; a start time below 0 is no request.
struct AnimatorMatchTarget
{
    float startTime = -1.0f;
    int32_t targetState = -1; // path or name hash of the layer-0 state the request was made in
    Vector3f position{0.0f, 0.0f, 0.0f};
    Quaternionf rotation{0.0f, 0.0f, 0.0f, 1.0f};
    Vector3f positionWeights{1.0f, 1.0f, 1.0f};
    float rotationWeight = 0.0f;
    bool interrupted = false; // this frame only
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
    void SetSpeed(float speed) { m_Speed = speed; }

    // --- Clip sampling (AnimatorSampling.cpp) ---------------------------------------------------------------
    // Poses the hierarchy with a generic or humanoid clip at time through a one-state controller built in the
    // sampling set: true when it set the pose, false when the caller samples the clip's curves itself (a
    // legacy clip, or a clip without compiled constant, after the default human pose has been set).
    bool SampleClip(AnimationClip& clip, float time);
    const AnimatorEvaluationSet& GetSamplingSet() const { return m_SamplingSet; }
    const velarin::memory::ChainedAllocator& GetSamplingAllocator() const { return m_SamplingAllocator; }

    // --- Recorder and playback (AnimatorRecorder.cpp) -------------------------------------------------------
    static constexpr int32_t kRecorderOff = 0;
    static constexpr int32_t kRecorderReplay = 1;
    static constexpr int32_t kRecorderCapture = 2;
    int32_t GetRecorderMode() const { return m_RecorderMode; }
    void SetRecorderMode(int32_t mode) { m_RecorderMode = mode; }
    AvatarPlayback& GetRecorder() { return m_Recorder; }
    const AvatarPlayback& GetRecorder() const { return m_Recorder; }
    float GetPendingReplayDelta() const { return m_PendingReplayDelta; }
    // Recorded states drive the evaluation: replay mode, or capture mode with a negative speed (backwards).
    bool IsPlayingBackRecording() const
    {
        return m_RecorderMode == kRecorderReplay || (m_RecorderMode == kRecorderCapture && m_Speed < 0.0f);
    }
    // The first pass's delta-time step: dt is the batch's delta time (unscaled for update mode 2).
    void SetFrameDeltaTime(float dt);
    // Turns a runtime state of separate records into one state blob.
    void PackRuntimeState();
    // Puts back the recorded state of time and leaves the rest of the way to the next evaluation.
    void SeekRecordedTime(float time);
    // The capture hook after the second pass.
    void RecordAfterFrame(float dt);

    // --- Match target (AnimatorMatchTarget.cpp) -------------------------------------------------------------
    // Makes a request in layer 0's current state (refused without layer 0 and its state machine): the body part
    // (frame input's target index, 0 to 5) reaches position and rotation at stopTime of that state.
    bool MatchTarget(const Vector3f& position, const Quaternionf& rotation, int32_t bodyPart,
                     const Vector3f& positionWeights, float rotationWeight, float startTime, float stopTime);
    AnimatorMatchTarget& GetMatchTarget() { return m_MatchTarget; }
    const AnimatorMatchTarget& GetMatchTarget() const { return m_MatchTarget; }
    // Run in the first-pass job of Animators with a human, after the layer pass.
    void TargetMatchStep();
    bool TargetMatchInterrupted() const;
    bool LayerInTransition(uint32_t layer) const;
    bool LayerZeroInTargetState() const;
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
    bool CreateAvatarSide(AnimatorEvaluationSet& set, const velarin::AvatarConstant* avatarConstant,
                          velarin::memory::Allocator& allocator, Transform*& bindingRoot);
    void CreateControllerSide(AnimatorEvaluationSet& set, const velarin::ControllerConstant* constant,
                              const AnimationSetBindings* clipSet, Transform* bindingRoot,
                              velarin::memory::Allocator& allocator);
    static void ReleaseSet(AnimatorEvaluationSet& set, velarin::memory::Allocator& allocator);
    void ReleaseSamplingSet();
    void StoreWorldTransform(AnimatorEvaluationSet& set);
    // The run state of the layer's state machine in the main set; null without one.
    const velarin::StateMachineRunState* LayerRunState(uint32_t layer) const;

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
    // Clip sampling's records: every block of one sampling comes from the sampling allocator.
    AnimatorEvaluationSet m_SamplingSet;
    velarin::memory::ChainedAllocator m_SamplingAllocator{256 * 1024};
    AnimationSetBindings* m_SamplingClipSet = nullptr;
    AvatarPlayback m_Recorder;
    int32_t m_RecorderMode = kRecorderOff;
    float m_PendingReplayDelta = 0.0f;
    AnimatorMatchTarget m_MatchTarget;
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
