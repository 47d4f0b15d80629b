#pragma once
// LegacyAnimationStandIn: class 111 "Animation", the legacy animation component, until the component itself
// lands; it works over the real clips and the real playback states (AnimationState). It keeps the
// clip list (with the default clip), one state per clip entry, the queue of queued clones, the synchronised layers
// and the component's flags, and it logs every play, cross-fade, blend, queue, stop, rewind and sample call in the
// order made. States are not advanced over time; sampling hands the time of every enabled state to its clip
// (recorded in the clip's sample log), also while the component is disabled. A clip added under a new name or for a
// range of frames is a new clip: a copy of the source, cut with the clip sub-range copy.
//
// The state list is derived from the clip list: a change of clips marks it stale and the next state query
// rebuilds it, keeping the states whose entry is unchanged. A destroyed state clears its script object's native
// pointer, so scripts see a dead state.

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Legacy/AnimationState.h"
#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Objects/ObjectTransfer.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>
#include <set>

class LegacyAnimationStandIn;

// The clip a reference names, or null when it names nothing or an object of another class (stored data may
// hold any instance ID).
AnimationClip* ResolveAnimationClip(const PPtr<AnimationClip>& clip);

class LegacyAnimationStandIn : public Behaviour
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
    static constexpr int32_t kPlayModeStopSameLayer = 0;
    static constexpr int32_t kPlayModeQueued = 1; // of the older play-mode values
    static constexpr int32_t kPlayModeStopAll = 4;
    static constexpr int32_t kQueueCompleteOthers = 0;
    static constexpr int32_t kQueuePlayNow = 2;

    explicit LegacyAnimationStandIn(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~LegacyAnimationStandIn() override;
    static void RegisterClass() { RegisterObjectClass<LegacyAnimationStandIn>(); }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void AddToManagers() override {}
    void RemoveFromManagers() override {}

    AnimationClip* GetClip() const { return ResolveAnimationClip(m_Animation); }
    void SetClip(AnimationClip* clip) { m_Animation = clip; }
    bool GetPlayAutomatically() const { return m_PlayAutomatically; }
    void SetPlayAutomatically(bool value) { m_PlayAutomatically = value; }
    int32_t GetWrapMode() const { return m_WrapMode; }
    // Also every state's.
    void SetWrapMode(int32_t mode);
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    void SetAnimatePhysics(bool value) { m_AnimatePhysics = value; }
    int32_t GetCullingType() const { return m_CullingType; }
    // 2 and 3 are stored as 1.
    void SetCullingType(int32_t type);

    // Clip entries.
    void AddClip(AnimationClip* clip, const core::string& name, int32_t firstFrame, int32_t lastFrame,
                 bool addLoopFrame);
    void RemoveClip(AnimationClip* clip);
    void RemoveClip(const core::string& name);
    int GetClipCount() const { return static_cast<int>(m_Animations.size()); }

    // States (the list built first when stale or empty).
    int GetStateCount();
    AnimationState* GetStateAtIndex(int index);
    AnimationState* GetState(const core::string& name);

    // Playback calls.
    bool Play(const core::string& name, int32_t mode);
    bool PlayDefaultAnimation(int32_t mode);
    void CrossFade(const core::string& name, float fadeLength, int32_t mode);
    void Blend(const core::string& name, float targetWeight, float fadeLength);
    AnimationState* QueueCrossFade(const core::string& name, float fadeLength, int32_t queue, int32_t mode);
    void Stop();
    void Stop(const core::string& name);
    void Rewind();
    void Rewind(const core::string& name);
    void Sample();
    bool IsPlaying();
    bool IsPlaying(const core::string& name);
    void SyncLayer(int32_t layer);
    const std::set<int32_t>& GetSyncedLayers() const { return m_SyncedLayers; }

    // Every call above that plays, fades, blends, queues, stops, rewinds or samples, in order
    // ("play walk 0", "crossfade walk 0.3 0", ...).
    const core::vector<core::string>& GetCallLog() const { return m_CallLog; }
    void ClearCallLog() { m_CallLog.clear(); }

  private:
    void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void EnsureStates();
    void MarkStatesStale() { m_StatesStale = true; }
    AnimationState* FindState(const core::string& name);
    AnimationState* FindStateForPlay(const core::string& name);
    AnimationState* NewState(AnimationClip& clip, const core::string& name);
    void DestroyState(AnimationState* state);
    void DestroyStates(bool (*match)(const AnimationState&, const core::string&), const core::string& name);

    PPtr<AnimationClip> m_Animation;
    core::vector<PPtr<AnimationClip>> m_Animations;
    int32_t m_WrapMode = 0;
    bool m_PlayAutomatically = true;
    bool m_AnimatePhysics = false;
    int32_t m_CullingType = 0;

    core::vector<AnimationState*> m_States;
    bool m_StatesStale = true;
    std::set<int32_t> m_SyncedLayers;
    core::vector<core::string> m_CallLog;
};

template <class TransferFunction> void LegacyAnimationStandIn::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Animation, "m_Animation");
    transfer.Transfer(m_Animations, "m_Animations");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically");
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
    transfer.Align();
    transfer.Transfer(m_CullingType, "m_CullingType");
    if (transfer.IsReading())
        MarkStatesStale();
}

// Samples the clip onto the game object's hierarchy: recorded in the clip's sample log
// ("sample <object> <time> <wrap mode>"), which goes with the clip.
void SampleAnimationStandIn(GameObject& target, AnimationClip& clip, float time, int32_t wrapMode);
const core::vector<core::string>& GetAnimationSampleLog(const AnimationClip& clip);
