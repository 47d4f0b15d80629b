/*
 * Plays legacy clips on a game object by keeping one state per clip and blending the enabled ones.
 * States are built from the clip list on first need, and the play, fade and stop calls only change
 * their enabled flags, weights and fades; the pose changes when UpdateAnimation or Sample reaches
 * SampleAll. Each update aligns synced layers, advances the states, starts queued clones whose
 * turn has come and then samples. Changes to the state list are noted in m_DirtyMask as rebind or
 * resort requests. Whether the component is updated at all depends on AddToManagers, which weighs
 * enabled state, activity, visibility and the presence of states.
 */
#include "Runtime/Animation/Legacy/Animation.h"

#include "Runtime/Animation/AnimationClipRangeCopy.h"
#include "Runtime/Animation/Legacy/LegacyAnimationManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/GameTimeSource.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Serialize/ObjectDataCopy.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <utility>

ZORVA_DEFINE_OBJECT_TRANSFERS(Animation)

namespace
{
// Takes the name twice, so a caller has to pass two arguments.
constexpr const char* kNotFoundFormat =
    "The animation state %s could not be played because it couldn't be found!\nPlease attach an animation clip "
    "with the name '%s' or call this function only for existing animations.";
constexpr const char* kNotAttachedFormat =
    "The animation state %s could not be played because it is not attached to the animation component!\nYou have "
    "to provide an animation state that is attached to the same animation component.";
constexpr const char* kDefaultClipMissing = "Default clip could not be found in attached animations list.";
constexpr const char* kNotLegacyFormat =
    "The AnimationClip '%s' used by the Animation component '%s' must be marked as Legacy.";

constexpr uint32_t kClassRendererID = 25;
// The stopped states' weight while they apply their last pose: just above the blending threshold, so they
// drive only what no other state drives.
constexpr float kStoppedPoseWeight = 0.0001001f;
// AwakeAfterLoad modes in which a component plays its default clip.
constexpr int kPlayAutomaticallyAwakeMask = 0xD;

// A scratch list of states of one update: in place while it is short (the common case of a few stopping
// states), else on the heap.
class StateScratch
{
  public:
    void Push(AnimationState* state)
    {
        // Pointers 0 to 63 stay in the array; the 65th goes to m_Overflow[0], which operator[]
        // finds again as 64 - 64.
        if (m_Count < m_Inline.size())
            m_Inline[m_Count] = state;
        else
            m_Overflow.push_back(state);
        ++m_Count;
    }
    size_t Size() const { return m_Count; }
    AnimationState* operator[](size_t i) const
    {
        return i < m_Inline.size() ? m_Inline[i] : m_Overflow[i - m_Inline.size()];
    }

  private:
    std::array<AnimationState*, 64> m_Inline{};
    core::vector<AnimationState*> m_Overflow;
    size_t m_Count = 0;
};
} // namespace

// The class is checked before the cast, so an entry that resolves to nothing or to another kind of
// object comes back as null.
AnimationClip* ResolveAnimationClip(const PPtr<AnimationClip>& clip)
{
    Object* object = ResolveInstanceID(clip.GetInstanceID());
    if (object == nullptr || !object->IsDerivedFrom(AnimationClip::kClassID))
        return nullptr;
    return static_cast<AnimationClip*>(object);
}

Animation::Animation(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}

Animation::~Animation()
{
    // The registered callbacks carry this object as user data, so they are withdrawn before
    // anything they touch is torn down.
    StopWatchingRenderers();
    for (AnimationState* state : m_States)
        delete state;
    m_States.clear();
    m_Bindings.boundCurves.clear();
    m_Queue.clear();
    m_Animations.clear();
    m_SyncedLayers.clear();
    m_ManagerNode.Unlink();
    m_Bindings.affectedTransforms.clear();
    m_ActiveStateCount = 0;
}

void Animation::RegisterClass()
{
    RegisterObjectClass<Animation>();
}

// --- Settings --------------------------------------------------------------------------------------------------

void Animation::SetWrapMode(int32_t mode)
{
    m_WrapMode = mode;
    // Overwrites the mode of existing states even where their clip names its own; states built
    // later go through ClipWrapModeOrOwn instead.
    for (AnimationState* state : m_States)
        state->SetWrapMode(mode);
}

void Animation::SetAnimatePhysics(bool value)
{
    m_AnimatePhysics = value;
    // Appending again hands the new physics flag to the manager. A component that is not listed
    // needs nothing, since the flag is read when it joins.
    if (IsInUpdateList())
        AddToManagers();
}

void Animation::SetCullingType(int32_t type)
{
    // The old mode's arrangement is undone before the new one is set up: list membership for
    // always-animate, renderer callbacks for renderer-based culling.
    if (m_CullingType == kCullingAlwaysAnimate)
        RemoveFromManagers();
    else if (m_CullingType == kCullingBasedOnRenderers)
        StopWatchingRenderers();
    // Values 1, 2 and 3 are all stored as kCullingBasedOnRenderers, so later code compares against
    // a single value.
    const bool basedOnRenderers = type == 1 || type == 2 || type == 3;
    m_CullingType = basedOnRenderers ? kCullingBasedOnRenderers : type;
    // Without states there is nothing to cull yet; BuildStatesFromClips starts the watching once
    // they exist.
    if (basedOnRenderers && HasStates())
        WatchRenderers();
    if (m_CullingType == kCullingAlwaysAnimate && !IsInUpdateList())
        AddToManagers();
}

// --- Lifecycle -------------------------------------------------------------------------------------------------

void Animation::AwakeAfterLoad(int awakeMode)
{
    Behaviour::AwakeAfterLoad(awakeMode);
    StopWatchingRenderers();
    if (m_CullingType == kCullingBasedOnRenderers && HasStates())
        WatchRenderers();
    const GameObject* owner = GetGameObjectPtr();
    // The mask 0xD has bits 0, 2 and 3 set, so an awake mode of 4 passes while a mode of 2 gives 0
    // and plays nothing.
    if (m_PlayAutomatically && (awakeMode & kPlayAutomaticallyAwakeMask) != 0 && owner != nullptr &&
        owner->IsActiveInHierarchy() && IsPlayMode())
        PlayDefault(kPlayModeStopAll);
}

void Animation::Deactivate(int operation)
{
    // The component keeps its update-list place (it plays nothing now): unlike other behaviours it does not
    // leave its managers on deactivation.
    if (operation == 1)
        return;
    StopAll();
    // The rebind request goes with the clearing, so the emptied curve table is not taken for a
    // current one.
    m_Bindings.boundCurves.clear();
    m_DirtyMask |= kDirtyRebind;
}

// Re-evaluates membership rather than just adding: the node is unlinked first and appended only if
// every condition holds. Calling it after a condition has turned false therefore removes the
// component, which SetVisible relies on.
void Animation::AddToManagers()
{
    m_ManagerNode.Unlink();
    LegacyAnimationManager* manager = GetLegacyAnimationManager();
    const GameObject* owner = GetGameObjectPtr();
    if (manager == nullptr || !GetEnabled() || !(m_Visible || m_CullingType == kCullingAlwaysAnimate) ||
        owner == nullptr || !owner->IsActiveInHierarchy() || m_States.empty())
        return;
    manager->Append(*this, m_AnimatePhysics);
}

void Animation::RemoveFromManagers()
{
    m_ManagerNode.Unlink();
}

// --- States ----------------------------------------------------------------------------------------------------

AnimationState* Animation::NewState(const core::string& name, AnimationClip* clip, int32_t wrapMode, bool isClone)
{
    auto* state = new AnimationState();
    state->Init(name, clip, GetGameTime(), wrapMode, isClone);
    return state;
}

// Erases from m_States, so a caller looping over that list must leave the loop or look at the same
// index again. The pointer is dead afterwards.
void Animation::DestroyState(AnimationState* state)
{
    m_States.erase(std::remove(m_States.begin(), m_States.end(), state), m_States.end());
    // A queue entry or an active-state slot must never outlive its state.
    m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(),
                                 [&](const QueuedAnimation& entry) { return entry.state == state; }),
                  m_Queue.end());
    m_ActiveStateCount = 0;
    // Clones that shared this state's curve table get their own at the next rebind.
    if (state->m_OwnsCurves && state->m_Curves != nullptr)
    {
        // Runs before the delete because the clones are recognised by comparing their table
        // pointer with this state's.
        for (AnimationState* other : m_States)
            if (!other->m_OwnsCurves && other->m_Curves == state->m_Curves)
            {
                other->FreeCurves();
                m_DirtyMask |= kDirtyRebind;
            }
    }
    delete state;
}

bool Animation::HasState(const AnimationState* state) const
{
    return std::find(m_States.begin(), m_States.end(), state) != m_States.end();
}

int32_t Animation::ClipWrapModeOrOwn(const AnimationClip& clip) const
{
    return clip.GetWrapMode() != kWrapDefault ? clip.GetWrapMode() : m_WrapMode;
}

void Animation::ReportNotLegacy(const AnimationClip& clip)
{
    // snprintf cuts a long name off at the buffer's end, so the message stays terminated whatever
    // the lengths.
    char message[1024];
    std::snprintf(message, sizeof(message), kNotLegacyFormat, clip.GetName(), GetName());
    WarningStringObject(message, clip.GetInstanceID());
}

void Animation::ReportNotAttached(const AnimationState& state)
{
    char message[1024];
    std::snprintf(message, sizeof(message), kNotAttachedFormat, state.m_Name.c_str());
    ErrorStringObject(message, GetInstanceID());
}

// Does nothing once states exist, so accessors can call it freely. If every entry is skipped the
// list stays empty, and the next call tries, and warns, again.
void Animation::BuildStatesFromClips()
{
    if (!m_States.empty() || m_Animations.empty())
        return;
    m_States.reserve(m_Animations.size());
    for (const PPtr<AnimationClip>& entry : m_Animations)
    {
        AnimationClip* clip = ResolveAnimationClip(entry);
        if (clip == nullptr)
            continue;
        if (!clip->IsLegacy())
        {
            ReportNotLegacy(*clip);
            continue;
        }
        // The state takes the clip's name, which is what GetState and the play calls search by.
        m_States.push_back(NewState(clip->GetName(), clip, ClipWrapModeOrOwn(*clip), false));
    }
    if (m_CullingType == kCullingBasedOnRenderers)
        WatchRenderers();
    m_DirtyMask |= kDirtyRebind;
    AddToManagers();
}

int Animation::GetStateCount()
{
    BuildStatesFromClips();
    return static_cast<int>(m_States.size());
}

AnimationState* Animation::GetStateAtIndex(int index)
{
    BuildStatesFromClips();
    if (index < 0 || index >= static_cast<int>(m_States.size()))
        return nullptr;
    return m_States[static_cast<size_t>(index)];
}

// With duplicate names the earliest state in the list wins.
AnimationState* Animation::GetState(const core::string& name)
{
    BuildStatesFromClips();
    for (AnimationState* state : m_States)
        if (state->m_Name == name)
            return state;
    return nullptr;
}

AnimationState* Animation::FindStateToPlay(const core::string& name)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        // Larger than the other message buffers because the name is written into it twice.
        char message[2048];
        std::snprintf(message, sizeof(message), kNotFoundFormat, name.c_str(), name.c_str());
        ErrorStringObject(message, GetInstanceID());
    }
    return state;
}

// --- Clips -----------------------------------------------------------------------------------------------------

void Animation::AddClip(AnimationClip* clip, const core::string& newName, int32_t firstFrame, int32_t lastFrame,
                        bool addLoopFrame)
{
    if (clip == nullptr)
        return;
    if (!clip->IsLegacy())
    {
        ReportNotLegacy(*clip);
        return;
    }
    AnimationClip* added = clip;
    // The two sentinel frame numbers together mean the full clip; asking for a loop frame forces a
    // copy even then.
    const bool wholeClip = firstFrame == kWholeClipFirstFrame && lastFrame == kWholeClipLastFrame && !addLoopFrame;
    // The clip itself is listed only when it is whole and already has the wanted name. Otherwise a
    // copy is made, since renaming or cutting the original would change it for its other users.
    if (!wholeClip || newName != clip->GetName())
    {
        added = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
        if (added == nullptr)
            return;
        added->Reset();
        CopySerialized(*clip, *added);
        added->SetName(newName.c_str());
        if (!wholeClip)
        {
            // The serialized copy brought the curves along as well; they are cleared so that only
            // the requested range ends up in the new clip.
            added->ClearCurves();
            const float rate = clip->GetSampleRate();
            // Frames become seconds through the source's sample rate: frames 15 to 45 at 30 per
            // second copy 0.5 s to 1.5 s.
            CopyClipRange(*clip, *added, static_cast<float>(firstFrame) / rate, static_cast<float>(lastFrame) / rate,
                          addLoopFrame);
        }
    }
    // A clip of the same name is replaced in its slot, which keeps the list order and prevents two
    // entries with that name.
    auto entry = std::find_if(m_Animations.begin(), m_Animations.end(),
                              [&](const PPtr<AnimationClip>& existing)
                              {
                                  const AnimationClip* c = ResolveAnimationClip(existing);
                                  return c != nullptr && newName == c->GetName();
                              });
    if (entry != m_Animations.end())
        *entry = added;
    else
        m_Animations.push_back(added);

    // With no states yet, the lazy build will pick up the new entry from m_Animations.
    if (m_States.empty())
        return;
    m_DirtyMask |= kDirtyRebind;
    for (AnimationState* state : m_States)
        if (state->m_Name == newName)
        {
            DestroyState(state);
            // DestroyState has just changed the vector this loop iterates over, so going on would
            // use an invalid iterator.
            break;
        }
    m_States.push_back(NewState(newName, added, ClipWrapModeOrOwn(*added), false));
}

// Shared by removal by clip and by name. Entries that no longer resolve are kept, and when no clip
// matches the states are left alone as well.
template <class ClipMatch, class StateMatch>
void Animation::RemoveClipsWhere(ClipMatch clipMatches, StateMatch stateMatches)
{
    const auto removed = std::remove_if(m_Animations.begin(), m_Animations.end(),
                                        [&](const PPtr<AnimationClip>& entry)
                                        {
                                            const AnimationClip* c = ResolveAnimationClip(entry);
                                            return c != nullptr && clipMatches(*c);
                                        });
    if (removed == m_Animations.end())
        return;
    m_Animations.erase(removed, m_Animations.end());
    // The index advances only past a state that stays; after a destruction the next state has
    // moved into the same slot.
    for (size_t i = 0; i < m_States.size();)
    {
        if (stateMatches(*m_States[i]))
            DestroyState(m_States[i]);
        else
            ++i;
    }
    m_DirtyMask |= kDirtyRebind;
}

void Animation::RemoveClip(AnimationClip* clip)
{
    // Comparing m_Clip also catches queued clones, since they are created with their original's
    // clip.
    RemoveClipsWhere([&](const AnimationClip& c) { return &c == clip; },
                     [&](const AnimationState& state) { return state.m_Clip == clip; });
}

void Animation::RemoveClipNamed(const core::string& name)
{
    RemoveClipsWhere([&](const AnimationClip& c) { return name == c.GetName(); },
                     [&](const AnimationState& state) { return state.m_Name == name; });
}

// --- Playing ---------------------------------------------------------------------------------------------------

void Animation::CrossFadeState(AnimationState& target, float fadeLength, int32_t playMode, bool clearQueue)
{
    const bool fade = fadeLength > kAnimationInstantFadeLength;
    const bool allLayers = (playMode & kPlayModeStopAll) != 0;
    bool found = false;
    for (AnimationState* state : m_States)
    {
        if (!allLayers && state->m_Layer != target.m_Layer)
            continue;
        if (state == &target)
        {
            found = true;
            state->SetEnabled(true);
            if (fade)
                state->FadeTo(1.0f, fadeLength, false);
            else
                state->SetWeightNow(1.0f, false);
            state->SetFadeOutLength(fadeLength);
        }
        else if (fade)
        {
            state->FadeTo(0.0f, fadeLength, true);
        }
        else
        {
            state->Stop();
            state->SetWeightNow(0.0f, false);
        }
    }
    // User calls cancel what was waiting in the affected layers, whereas ProcessQueue passes false
    // so that entries behind the one it starts survive.
    if (clearQueue)
    {
        for (size_t i = 0; i < m_Queue.size();)
        {
            AnimationState* clone = m_Queue[i].state;
            if (allLayers || clone->m_Layer == target.m_Layer)
            {
                m_Queue.erase(m_Queue.begin() + static_cast<std::ptrdiff_t>(i));
                // The clone is only marked here and is deleted by the next UpdateAnimation. Its
                // queue entry is already gone, so it cannot be started in between.
                clone->Stop();
                clone->m_Queued = true;
                clone->m_Destroy = true;
            }
            else
            {
                ++i;
            }
        }
    }
    if (!found)
        ReportNotAttached(target);
}

// Unlike CrossFadeState this leaves all other states as they are, so several states can be blended
// up side by side.
void Animation::BlendState(AnimationState& state, float targetWeight, float fadeLength)
{
    if (!HasState(&state))
    {
        ReportNotAttached(state);
        return;
    }
    state.SetEnabled(true);
    state.FadeTo(targetWeight, fadeLength, false);
    state.SetFadeOutLength(fadeLength);
}

// Gives a queued play its own time and weight, so the original can still be running when the clone
// starts. The clone borrows the original's curve table, which is why DestroyState looks for
// sharers.
AnimationState* Animation::CloneStateForQueue(AnimationState& state)
{
    BuildStatesFromClips();
    if (!HasState(&state))
        return nullptr;
    AnimationState* clone = NewState(state.m_Name + kQueuedCloneSuffix, state.m_Clip, state.m_WrapMode, true);
    clone->m_ParentName = state.m_Name;
    clone->m_Layer = state.m_Layer;
    clone->ShareCurves(state);
    // Requests raised during set-up are dropped: the shared curves need no rebind, and the new
    // list entry only calls for the resort below.
    clone->m_DirtyMask = 0;
    m_States.push_back(clone);
    m_DirtyMask |= kDirtyResort;
    return clone;
}

AnimationState* Animation::QueueCrossFadeState(AnimationState& state, float fadeLength, int32_t queueMode,
                                               int32_t playMode)
{
    AnimationState* clone = CloneStateForQueue(state);
    if (clone == nullptr)
    {
        ReportNotAttached(state);
        return nullptr;
    }
    clone->m_Queued = true;
    // In the immediate case the clone never enters m_Queue, so clearing the queue cannot mark it
    // for destruction. The returned clone stays owned by m_States.
    if (queueMode != kQueueCompleteOthers)
        CrossFadeState(*clone, fadeLength, playMode, true);
    else
        m_Queue.push_back(QueuedAnimation{playMode, fadeLength, clone});
    return clone;
}

void Animation::PlayState(AnimationState& state, int32_t playMode)
{
    // The queued mode is not stored in the entry; it becomes a same-layer play with no fade, which
    // waits until that layer has no time left.
    if (playMode == kPlayModeQueued)
        QueueCrossFadeState(state, 0.0f, kQueueCompleteOthers, kPlayModeStopSameLayer);
    else
        CrossFadeState(state, 0.0f, playMode, true);
}

// The answer does not tell whether the name exists; an unknown one is reported by FindStateToPlay.
bool Animation::Play(const core::string& name, int32_t playMode)
{
    if (playMode == kPlayModeQueued)
        QueueCrossFade(name, 0.0f, kQueueCompleteOthers, kPlayModeStopSameLayer);
    else
        CrossFade(name, 0.0f, playMode);
    return true;
}

bool Animation::PlayDefault(int32_t playMode)
{
    AnimationClip* clip = GetClip();
    if (clip == nullptr)
        return false;
    BuildStatesFromClips();
    // Matches by clip and not by name, and takes the first state that uses it.
    for (AnimationState* state : m_States)
        if (state->m_Clip == clip)
        {
            PlayState(*state, playMode);
            return true;
        }
    ReportMessage(kDefaultClipMissing, 0, "", __LINE__, kModeLog, GetInstanceID());
    return false;
}

void Animation::CrossFade(const core::string& name, float fadeLength, int32_t playMode)
{
    if (AnimationState* state = FindStateToPlay(name))
        CrossFadeState(*state, fadeLength, playMode, true);
}

void Animation::Blend(const core::string& name, float targetWeight, float fadeLength)
{
    if (AnimationState* state = FindStateToPlay(name))
        BlendState(*state, targetWeight, fadeLength);
}

AnimationState* Animation::QueueCrossFade(const core::string& name, float fadeLength, int32_t queueMode,
                                          int32_t playMode)
{
    AnimationState* state = FindStateToPlay(name);
    return state != nullptr ? QueueCrossFadeState(*state, fadeLength, queueMode, playMode) : nullptr;
}

void Animation::StopAll()
{
    for (AnimationState* state : m_States)
        state->Stop();
    // Left in place, the entries would start at the next update: with no enabled state the
    // remaining time is 0, which is within any fade length from 0 up.
    m_Queue.clear();
}

void Animation::Stop(const core::string& name)
{
    BuildStatesFromClips();
    // GetLookupName decides the match here, while waiting entries are matched by the name of the
    // state they were cloned from.
    for (AnimationState* state : m_States)
        if (state->GetLookupName() == name)
            state->Stop();
    m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(),
                                 [&](const QueuedAnimation& entry) { return entry.state->m_ParentName == name; }),
                  m_Queue.end());
}

void Animation::RewindAll()
{
    for (AnimationState* state : m_States)
        state->SetTime(0.0);
}

void Animation::Rewind(const core::string& name)
{
    for (AnimationState* state : m_States)
        if (state->m_Name == name)
        {
            state->SetTime(0.0);
            return;
        }
}

// Moves the requests instead of copying them, so each is acted on once.
void Animation::TakeStateRequests(AnimationState& state)
{
    m_DirtyMask |= state.m_DirtyMask;
    state.m_DirtyMask = 0;
}

// Applies the pose at the states' current times without advancing them.
void Animation::Sample()
{
    bool anyPlaying = false;
    for (AnimationState* state : m_States)
    {
        // Requests are gathered from every state, even after one has been found that needs
        // sampling.
        TakeStateRequests(*state);
        anyPlaying = anyPlaying || state->ShouldBeSampled();
    }
    if (anyPlaying)
        SampleAll();
}

bool Animation::IsPlayingAny() const
{
    return std::any_of(m_States.begin(), m_States.end(), [](const AnimationState* s) { return s->IsEnabled(); });
}

bool Animation::IsPlaying(const core::string& name)
{
    BuildStatesFromClips();
    // A clone counts under its original's name, so a queued replay of a clip is reported as that
    // clip playing.
    return std::any_of(m_States.begin(), m_States.end(),
                       [&](const AnimationState* s)
                       { return s->IsEnabled() && (s->m_Name == name || (s->m_IsClone && s->m_ParentName == name)); });
}

void Animation::SyncLayer(int32_t layer)
{
    // The list is kept sorted and free of duplicates, so a layer is synced once per update however
    // often it is requested.
    const auto at = std::lower_bound(m_SyncedLayers.begin(), m_SyncedLayers.end(), layer);
    if (at == m_SyncedLayers.end() || *at != layer)
        m_SyncedLayers.insert(at, layer);
}

// --- Frame -----------------------------------------------------------------------------------------------------

void Animation::SyncLayerStep(int32_t layer)
{
    // Averages position and speed as fractions of each state's length, weighted by state weight,
    // then scales back. Two states of weight 0.5, lengths 1 and 2, both at time 0.5 with speed 1,
    // average to position 0.375 and speed 0.75. They get times 0.375 and 0.75 and effective speeds
    // 0.75 and 1.5, so both complete a cycle together.
    float totalWeight = 0.0f;
    float normalisedTime = 0.0f;
    float normalisedSpeed = 0.0f;
    for (const AnimationState* state : m_States)
    {
        const float length = state->m_Range.second;
        // A state of no length has no normalised time to share (it would divide by zero).
        if (!state->m_Enabled || state->m_Layer != layer || !(length > 0.0f))
            continue;
        // A negative weight counts as zero; otherwise it could cancel the others in the sum used
        // as divisor.
        const float w = std::max(0.0f, state->m_Weight);
        totalWeight += w;
        normalisedTime += w * (static_cast<float>(state->m_Time) / length);
        normalisedSpeed += w * (state->m_Speed / length);
    }
    if (!(totalWeight > kAnimationWeightEpsilon))
        return;
    for (AnimationState* state : m_States)
    {
        const float length = state->m_Range.second;
        if (!state->m_Enabled || state->m_Layer != layer || !(length > 0.0f))
            continue;
        // Only the effective speed is written; m_Speed remains the input for the next averaging.
        state->m_EffectiveSpeed = normalisedSpeed / totalWeight * length;
        state->SetTime(normalisedTime / totalWeight * length);
    }
}

// Starts each entry once the states it waits for have no more time left than its fade takes, so
// the fade ends about when they do. With 0.2 left, an entry with fade 0.3 starts now and one with
// fade 0.1 waits.
bool Animation::ProcessQueue()
{
    const float infinity = std::numeric_limits<float>::infinity();
    bool started = false;
    bool computed = false;
    int32_t cachedLayer = 0;
    float allLayers = 0.0f;
    float ofLayer = 0.0f;
    auto compute = [&](int32_t layer)
    {
        allLayers = ofLayer = 0.0f;
        for (const AnimationState* state : m_States)
        {
            if (!state->m_Enabled)
                continue;
            // A state whose wrap mode does not stop at the range end has infinite time left, so it
            // holds back entries of any finite fade length until it is disabled.
            const float left = WrapModeStopsAtRangeEnd(state->m_WrapMode)
                                   ? state->m_Range.second - static_cast<float>(state->m_Time)
                                   : infinity;
            // The maximum starts from 0, so a state already past its end counts as finished, not
            // as negative time.
            allLayers = std::max(allLayers, left);
            if (state->m_Layer == layer)
                ofLayer = std::max(ofLayer, left);
        }
        computed = true;
        cachedLayer = layer;
    };
    for (size_t i = 0; i < m_Queue.size();)
    {
        // Copied, because the entry is erased before its values are used.
        const QueuedAnimation entry = m_Queue[i];
        float remaining;
        if (entry.playMode != kPlayModeStopAll)
        {
            if (!computed || cachedLayer != entry.state->m_Layer)
                compute(entry.state->m_Layer);
            remaining = ofLayer;
        }
        else
        {
            // The total over all layers does not depend on which layer was computed, so any cached
            // result will do.
            if (!computed)
                compute(entry.state->m_Layer);
            remaining = allLayers;
        }
        if (remaining <= entry.fadeLength)
        {
            m_Queue.erase(m_Queue.begin() + static_cast<std::ptrdiff_t>(i));
            CrossFadeState(*entry.state, entry.fadeLength, entry.playMode, false);
            started = true;
            // The started state now counts as playing. Computing afresh makes a second entry of
            // the same layer wait for it instead of starting in the same pass.
            computed = false;
            continue;
        }
        ++i;
    }
    return started;
}

void Animation::UpdateAnimation(double globalTime)
{
    // Comes before the states advance, so that they move on from the shared position at the shared
    // speed.
    for (int32_t layer : m_SyncedLayers)
        SyncLayerStep(layer);

    StateScratch stopped;
    bool needsSampling = false;
    for (size_t i = 0; i < m_States.size();)
    {
        AnimationState* state = m_States[i];
        if (state->m_Enabled)
        {
            const bool stoppedNow = state->Update(globalTime, *this);
            // An event handler may have changed the state list; look at this index again.
            if (i >= m_States.size() || m_States[i] != state)
                continue;
            // A state about to be destroyed is left out, since the list is used after the loop has
            // deleted it.
            if (stoppedNow && !state->m_Destroy)
                stopped.Push(state);
        }
        if (state->ShouldBeSampled())
            needsSampling = true;
        // Must precede the destruction below, which would lose the state's pending requests.
        TakeStateRequests(*state);
        if (state->m_Destroy)
        {
            DestroyState(state);
            m_DirtyMask |= kDirtyResort;
            continue;
        }
        ++i;
    }

    // Placed after the time steps, so remaining times are current, and before sampling, so a state
    // started now is part of this frame's pose.
    if (ProcessQueue())
        needsSampling = true;

    if (stopped.Size() != 0)
    {
        // A state that ended in this update is already disabled and would miss its final pose. It
        // is enabled for one sampling with the time kept in m_StoppedWrappedTime and a tiny
        // weight.
        for (size_t k = 0; k < stopped.Size(); ++k)
        {
            AnimationState& state = *stopped[k];
            std::swap(state.m_WrappedTime, state.m_StoppedWrappedTime);
            state.m_SavedWeight = state.m_Weight;
            state.m_Weight = kStoppedPoseWeight;
            state.m_Enabled = true;
        }
        // Covers the playing states too, which is why the other branch is not also needed.
        SampleAll();
        for (size_t k = 0; k < stopped.Size(); ++k)
        {
            AnimationState& state = *stopped[k];
            // Undoes the temporary values exactly: the second swap returns both times to their
            // fields, and the state is left disabled.
            std::swap(state.m_WrappedTime, state.m_StoppedWrappedTime);
            state.m_Weight = state.m_SavedWeight;
            state.m_Enabled = false;
        }
    }
    else if (needsSampling)
    {
        SampleAll();
    }
}

// --- Culling ---------------------------------------------------------------------------------------------------

void Animation::StopWatchingRenderers()
{
    // Removal names the same function and user data as the registration in WatchRenderersBelow;
    // the two have to stay in step.
    for (Renderer* renderer : m_Renderers)
        Object::RemoveEventCallback(renderer, &Animation::RendererEvent, this);
    m_Renderers.clear();
}

// Walks the hierarchy depth first and takes at most one renderer per game object, with one
// callback per list entry.
void Animation::WatchRenderersBelow(Transform& transform)
{
    if (GameObject* owner = transform.GetGameObjectPtr())
        if (Component* renderer = owner->FindComponentDerivedFrom(kClassRendererID))
        {
            m_Renderers.push_back(static_cast<Renderer*>(renderer));
            Object::AddEventCallback(renderer, &Animation::RendererEvent, this);
        }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            WatchRenderersBelow(*child);
}

void Animation::WatchRenderers()
{
    // Drops the earlier registrations first, so a repeated call does not register a renderer
    // twice.
    StopWatchingRenderers();
    if (GameObject* owner = GetGameObjectPtr())
        if (Transform* root = owner->GetTransformPtr())
            WatchRenderersBelow(*root);
    RecomputeVisibility();
}

void Animation::RecomputeVisibility()
{
    // With no renderers the result is false, so under renderer-based culling such a component
    // leaves the update list.
    SetVisible(std::any_of(m_Renderers.begin(), m_Renderers.end(),
                           [](const Renderer* renderer) { return renderer->IsVisibleInScene(); }));
}

void Animation::SetVisible(bool visible)
{
    // Has to be read before AddToManagers, which unlinks the node; only a component that was not
    // listed gets the extra update.
    const bool wasListed = IsInUpdateList();
    m_Visible = visible;
    AddToManagers();
    // Joining now: bring the pose up to date before it is seen.
    if (!wasListed && IsInUpdateList())
        UpdateAnimation(GetGameTime());
}

void Animation::RendererEvent(void* userData, Object* renderer, int eventKind)
{
    auto& animation = *static_cast<Animation*>(userData);
    switch (eventKind)
    {
    // One visible renderer is enough, so no scan is needed; when one disappears, the others must
    // be asked.
    case kObjectEventBecameVisible:
        animation.SetVisible(true);
        break;
    case kObjectEventBecameInvisible:
        animation.RecomputeVisibility();
        break;
    case kObjectEventWillDestroy:
    {
        // The dying renderer leaves the list before visibility is recomputed, so it is not queried
        // while being destroyed. The last entry fills its slot, as order does not matter here.
        core::vector<Renderer*>& renderers = animation.m_Renderers;
        const auto at = std::find(renderers.begin(), renderers.end(), static_cast<Renderer*>(renderer));
        if (at != renderers.end())
        {
            *at = renderers.back();
            renderers.pop_back();
        }
        animation.RecomputeVisibility();
        break;
    }
    default:
        break;
    }
}
