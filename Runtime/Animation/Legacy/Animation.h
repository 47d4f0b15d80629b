#pragma once
// Animation (class 111 "Animation"): the legacy animation component. It owns a list of clips, makes one
// AnimationState per legacy clip on first need, and drives those states every frame from one of the two update
// lists of the legacy animation manager (LegacyAnimationManager.h): time advance, fades, the queue of clones
// waiting to start, synchronised layers, automatic stopping, and the sampling of all playing states into the
// hierarchy below its game object (binding in LegacyCurveBinding.h, weighting and writing in
// LegacyAnimationBlending.cpp). With culling type 1 it works only while a renderer of its hierarchy is visible;
// with m_AnimatePhysics it runs in the fixed time step instead of the frame update.
//
// Index:
//   Animation.cpp                   clips, states, playing, queueing, stopping, lifecycle, culling, transfer
//   LegacyAnimationBlending.cpp     SampleAll and the layer weights
//   LegacyAnimationManager.cpp      the two update lists and the player-loop hook
// Main thread only; reports go through the engine's report call and nothing throws.

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Legacy/AnimationState.h"
#include "Runtime/Animation/Legacy/LegacyCurveBinding.h"
#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Objects/ObjectTransfer.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/Behaviour.h"

#include <cstdint>
#include <utility>

class Renderer;

// The clip a reference names, or null when it names nothing or an object of another class (stored data may
// hold any instance ID).
AnimationClip* ResolveAnimationClip(const PPtr<AnimationClip>& clip);

// At most this many states take part in the masked blending; more switch to the unmasked blending.
constexpr int kMaxActiveAnimationStates = 32;

class Animation : public Behaviour
{
  public:
    using Super = Behaviour;
    static constexpr int kClassID = 111;
    static constexpr bool kIsAbstract = false;
    static const char* GetClassStringStatic() { return "Animation"; }
    int GetClassID() const override { return kClassID; }
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    static constexpr const char* kQueuedCloneSuffix = " - Queued Clone";
    // Play modes: 4 acts on the states of every layer, any other value on the target's layer only; 1 queues
    // the state in Play and PlayState.
    static constexpr int32_t kPlayModeStopSameLayer = 0;
    static constexpr int32_t kPlayModeQueued = 1;
    static constexpr int32_t kPlayModeStopAll = 4;
    // Queue modes: 0 waits until the other states are about to end; any other value starts at once.
    static constexpr int32_t kQueueCompleteOthers = 0;
    static constexpr int32_t kCullingAlwaysAnimate = 0;
    static constexpr int32_t kCullingBasedOnRenderers = 1;
    // m_DirtyMask bits.
    static constexpr uint32_t kDirtyRebind = AnimationState::kDirtyRebind;
    static constexpr uint32_t kDirtyResort = AnimationState::kDirtyResort;
    // The "all frames" values of AddClip.
    static constexpr int32_t kWholeClipFirstFrame = INT32_MIN;
    static constexpr int32_t kWholeClipLastFrame = INT32_MAX;

    // A state waiting to start.
    struct QueuedAnimation
    {
        int32_t playMode = 0;
        float fadeLength = 0.0f; // seconds
        AnimationState* state = nullptr;
    };

    // Membership in one of the manager's two lists (the owner is this component).
    using ManagerNode = BehaviourListNode;

    explicit Animation(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Animation() override;
    static void RegisterClass();
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void AwakeAfterLoad(int awakeMode) override;
    void Deactivate(int operation) override;
    void AddToManagers() override;
    void RemoveFromManagers() override;

    // --- Settings ------------------------------------------------------------------------------------------
    AnimationClip* GetClip() const { return ResolveAnimationClip(m_Animation); }
    void SetClip(AnimationClip* clip) { m_Animation = clip; }
    bool GetPlayAutomatically() const { return m_PlayAutomatically; }
    void SetPlayAutomatically(bool value) { m_PlayAutomatically = value; }
    int32_t GetWrapMode() const { return m_WrapMode; }
    // Also every existing state's.
    void SetWrapMode(int32_t mode);
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    // A component in an update list moves to the end of the other one.
    void SetAnimatePhysics(bool value);
    int32_t GetCullingType() const { return m_CullingType; }
    // 2 and 3 are stored as 1; changes the update-list membership and the watched renderers.
    void SetCullingType(int32_t type);

    // --- Clips -----------------------------------------------------------------------------------------------
    void AddClip(AnimationClip* clip, const core::string& newName, int32_t firstFrame, int32_t lastFrame,
                 bool addLoopFrame);
    void RemoveClip(AnimationClip* clip);
    void RemoveClipNamed(const core::string& name);
    // Entries of m_Animations, null ones included.
    int GetClipCount() const { return static_cast<int>(m_Animations.size()); }
    const core::vector<PPtr<AnimationClip>>& GetClips() const { return m_Animations; }

    // --- States (built from the clips first when there are none) ---------------------------------------------
    void BuildStatesFromClips();
    int GetStateCount();
    // Null outside 0 .. count - 1.
    AnimationState* GetStateAtIndex(int index);
    AnimationState* GetState(const core::string& name);
    const core::vector<AnimationState*>& GetStates() const { return m_States; }
    bool HasStates() const { return !m_States.empty(); }

    // --- Playing ---------------------------------------------------------------------------------------------
    // Always true (a missing name is reported).
    bool Play(const core::string& name, int32_t playMode);
    // Whether a state of the default clip was played.
    bool PlayDefault(int32_t playMode);
    void CrossFade(const core::string& name, float fadeLength, int32_t playMode);
    void Blend(const core::string& name, float targetWeight, float fadeLength);
    // The new clone, or null.
    AnimationState* QueueCrossFade(const core::string& name, float fadeLength, int32_t queueMode, int32_t playMode);
    void CrossFadeState(AnimationState& state, float fadeLength, int32_t playMode, bool clearQueue);
    void BlendState(AnimationState& state, float targetWeight, float fadeLength);
    AnimationState* QueueCrossFadeState(AnimationState& state, float fadeLength, int32_t queueMode, int32_t playMode);
    void PlayState(AnimationState& state, int32_t playMode);
    void StopAll();
    void Stop(const core::string& name);
    void RewindAll();
    void Rewind(const core::string& name);
    // Samples the states where they stand (times do not advance).
    void Sample();
    // Whether any existing state is enabled (states are not built).
    bool IsPlayingAny() const;
    bool IsPlaying(const core::string& name);
    void SyncLayer(int32_t layer);
    const core::vector<int32_t>& GetSyncedLayers() const { return m_SyncedLayers; }
    const core::vector<QueuedAnimation>& GetQueue() const { return m_Queue; }

    // --- Frame -----------------------------------------------------------------------------------------------
    // One update at globalTime (seconds of the time manager), called from the manager's list.
    void UpdateAnimation(double globalTime);
    // Blends every playing state into the bound targets (LegacyAnimationBlending.cpp).
    void SampleAll();
    bool IsVisible() const { return m_Visible; }
    bool IsInUpdateList() const { return m_ManagerNode.IsInList(); }
    const core::vector<Renderer*>& GetWatchedRenderers() const { return m_Renderers; }
    const LegacyCurveBindings& GetBindings() const { return m_Bindings; }
    uint32_t GetDirtyMask() const { return m_DirtyMask; }
    int GetActiveStateCount() const { return m_ActiveStateCount; }
    ManagerNode& GetManagerNode() { return m_ManagerNode; }

  private:
    AnimationState* NewState(const core::string& name, AnimationClip* clip, int32_t wrapMode, bool isClone);
    void DestroyState(AnimationState* state);
    bool HasState(const AnimationState* state) const;
    AnimationState* FindStateToPlay(const core::string& name);
    void ReportNotAttached(const AnimationState& state);
    void ReportNotLegacy(const AnimationClip& clip);
    int32_t ClipWrapModeOrOwn(const AnimationClip& clip) const;
    AnimationState* CloneStateForQueue(AnimationState& state);
    void SyncLayerStep(int32_t layer);
    bool ProcessQueue();
    void TakeStateRequests(AnimationState& state);
    // Removes the entries of m_Animations whose clip matches, and when there were any, the matching states.
    template <class ClipMatch, class StateMatch> void RemoveClipsWhere(ClipMatch clipMatches, StateMatch stateMatches);

    // Culling.
    void StopWatchingRenderers();
    void WatchRenderers();
    void WatchRenderersBelow(Transform& transform);
    void RecomputeVisibility();
    void SetVisible(bool visible);
    static void RendererEvent(void* userData, Object* renderer, int eventKind);

    // Blending (LegacyAnimationBlending.cpp).
    bool SelectActiveStates();
    void BlendMasked();
    void BlendUnmasked();
    void BlendAdditive();

    // Serialized.
    PPtr<AnimationClip> m_Animation;
    core::vector<PPtr<AnimationClip>> m_Animations;
    int32_t m_WrapMode = kWrapDefault;
    bool m_PlayAutomatically = true;
    bool m_AnimatePhysics = false;
    int32_t m_CullingType = kCullingAlwaysAnimate;

    // Run time.
    core::vector<AnimationState*> m_States;
    core::vector<QueuedAnimation> m_Queue;
    core::vector<int32_t> m_SyncedLayers;
    LegacyCurveBindings m_Bindings;
    // The distinct objects of m_Bindings with their instance IDs (a transform is the target of up to three
    // entries): the existence check of every sampling looks each up once.
    core::vector<std::pair<int32_t, Object*>> m_BoundObjects;
    // The instance-ID map's removal count when m_BoundObjects were last known live: while it reads the same,
    // the existence check has nothing to look up.
    uint64_t m_BoundObjectsLiveAt = UINT64_MAX;
    core::vector<Renderer*> m_Renderers;
    bool m_Visible = false;
    AnimationState* m_ActiveStates[kMaxActiveAnimationStates] = {};
    int m_ActiveStateCount = 0;
    uint32_t m_DirtyMask = 0;
    ManagerNode m_ManagerNode{this};
};

template <class TransferFunction> void Animation::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Animation, "m_Animation", 2048);
    transfer.Transfer(m_Animations, "m_Animations", 2048);
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically", 2048);
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
    transfer.Align();
    transfer.Transfer(m_CullingType, "m_CullingType");
    if (transfer.IsReading() && (m_CullingType == 2 || m_CullingType == 3))
        m_CullingType = kCullingBasedOnRenderers;
}
