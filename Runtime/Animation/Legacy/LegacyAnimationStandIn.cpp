/*
 * Plays the part of the legacy Animation component: it holds a list of clips, derives one state
 * per clip from it, and carries out playback calls by switching states on or off and setting their
 * weights at once. Clip changes only mark the states stale; the next call that goes through
 * EnsureStates rebuilds them, which can destroy states a caller still points to. Queued playback
 * adds clones, which live in the same state list and are tied to their parent by name. Playback
 * calls are recorded as text lines, and sampling likewise adds a line to a log kept per clip
 * instead of moving objects.
 */
#include "Runtime/Animation/Legacy/LegacyAnimationStandIn.h"

#include "Runtime/Animation/AnimationClipRangeCopy.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/GameTimeSource.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Serialize/ObjectDataCopy.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace
{
// The stand-ins of this file in the wiring report, open until their subsystems replace them.
const SeamDeclaration kLegacyAnimationStandInDeclaration("LegacyAnimationStandIn", "Animation");
const SeamDeclaration kSampleAnimationStandInDeclaration("SampleAnimationStandIn", "Animation");
} // namespace

ZORVA_DEFINE_OBJECT_TRANSFERS(LegacyAnimationStandIn)

namespace
{
constexpr const char* kNotFoundFormat =
    "The animation state %s could not be played because it couldn't be found!\nPlease attach an animation clip "
    "with the name '%s' or call this function only for existing animations.";
constexpr const char* kDefaultClipMissing = "Default clip could not be found in attached animations list.";
constexpr const char* kNotLegacyFormat =
    "The AnimationClip '%s' used by the Animation component '%s' must be marked as Legacy.";

// For "walk" this accepts the state named "walk" and every clone whose parent name is "walk",
// whatever the clone itself is called.
bool IsNamedOrCloneOf(const AnimationState& state, const core::string& name)
{
    return state.m_Name == name || (state.m_IsClone && state.m_ParentName == name);
}

// The unused name keeps the signature that DestroyStates expects of its match function.
bool IsQueuedClone(const AnimationState& state, const core::string&)
{
    return state.m_IsClone;
}

bool IsCloneOf(const AnimationState& state, const core::string& name)
{
    return state.m_IsClone && state.m_ParentName == name;
}

// Off and at no weight, as a state the component does not play.
void Silence(AnimationState& state)
{
    state.SetEnabled(false);
    state.SetWeightNow(0.0f, false);
}
} // namespace

LegacyAnimationStandIn::LegacyAnimationStandIn(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode)
{
}

LegacyAnimationStandIn::~LegacyAnimationStandIn()
{
    // The states are held by raw pointer and owned by this component, queued clones included.
    for (AnimationState* state : m_States)
        DestroyState(state);
    m_States.clear();
}

void LegacyAnimationStandIn::Log(const char* format, ...)
{
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    // vsnprintf cuts a line at 511 characters plus the terminator, so very long names shorten the
    // log entry and do not overrun the buffer.
    std::vsnprintf(line, sizeof(line), format, arguments);
    va_end(arguments);
    m_CallLog.emplace_back(line);
}

void LegacyAnimationStandIn::SetWrapMode(int32_t mode)
{
    // The stored mode is what NewState gives to states built later; the loop brings the existing
    // ones, clones included, to the same mode.
    m_WrapMode = mode;
    for (AnimationState* state : m_States)
        state->SetWrapMode(mode);
}

void LegacyAnimationStandIn::SetCullingType(int32_t type)
{
    // Types 2 and 3 are stored as 1, so reading the value back does not return what was set; other
    // values are kept unchanged.
    m_CullingType = (type == 2 || type == 3) ? 1 : type;
}

// --- Clip entries ----------------------------------------------------------------------------------------------

void LegacyAnimationStandIn::AddClip(AnimationClip* clip, const core::string& name, int32_t firstFrame,
                                     int32_t lastFrame, bool addLoopFrame)
{
    if (clip == nullptr)
        return;
    if (!clip->IsLegacy())
    {
        char message[1024];
        std::snprintf(message, sizeof(message), kNotLegacyFormat, clip->GetName(), GetName());
        WarningStringObject(message, GetInstanceID());
        return;
    }
    AnimationClip* added = clip;
    // The extreme integers as frame bounds stand for the whole clip. A clip "run" added whole
    // under the name "run" is listed itself; added as "sprint", or with a frame range or loop
    // frame, it is listed as a copy.
    const bool wholeClip = firstFrame == INT_MIN && lastFrame == INT_MAX && !addLoopFrame;
    if (!wholeClip || name != clip->GetName())
    {
        // Renaming or trimming must not touch the caller's clip, hence a new object. If it cannot
        // be produced, the list stays as it was.
        added = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
        if (added == nullptr)
            return;
        added->Reset();
        CopySerializedData(*clip, *added);
        // The clip's stored fields do not carry its curves yet: the whole clip's curves go across here.
        added->GetRotationCurves() = clip->GetRotationCurves();
        added->GetPositionCurves() = clip->GetPositionCurves();
        added->GetScaleCurves() = clip->GetScaleCurves();
        added->GetFloatCurves() = clip->GetFloatCurves();
        added->GetPPtrCurves() = clip->GetPPtrCurves();
        // The name is set after the data copy, so the requested name is the one that remains.
        added->SetName(name.c_str());
        if (!wholeClip)
        {
            // A trimmed copy drops the whole curves it has just received, and CopyClipRange fills
            // in the wanted part from the source clip.
            added->ClearCurves();
            const float rate = clip->GetSampleRate();
            // Frames become seconds through the source's sample rate: at 60 frames per second,
            // frames 30 to 90 give the range 0.5 to 1.5.
            CopyClipRange(*clip, *added, static_cast<float>(firstFrame) / rate, static_cast<float>(lastFrame) / rate,
                          addLoopFrame);
        }
        added->AwakeAfterLoad(4);
    }
    // Names identify entries: adding a second clip called "run" replaces the first at its
    // position, which keeps the order of the list and so of the states. Entries that do not
    // resolve to a clip are passed over.
    auto entry = std::find_if(m_Animations.begin(), m_Animations.end(),
                              [&](const PPtr<AnimationClip>& existing)
                              {
                                  const AnimationClip* c = ResolveAnimationClip(existing);
                                  return c != nullptr && name == c->GetName();
                              });
    if (entry != m_Animations.end())
        *entry = added;
    else
        m_Animations.push_back(added);
    MarkStatesStale();
}

void LegacyAnimationStandIn::RemoveClip(AnimationClip* clip)
{
    const PPtr<AnimationClip> removed(clip);
    // Compares references, not names. When AddClip made a copy, the list refers to that copy, so
    // passing the source clip here does not remove it.
    m_Animations.erase(std::remove(m_Animations.begin(), m_Animations.end(), removed), m_Animations.end());
    MarkStatesStale();
}

void LegacyAnimationStandIn::RemoveClip(const core::string& name)
{
    // Removes every entry whose clip has this name. Entries that do not resolve have no name to
    // compare and stay.
    m_Animations.erase(std::remove_if(m_Animations.begin(), m_Animations.end(),
                                      [&](const PPtr<AnimationClip>& entry)
                                      {
                                          const AnimationClip* c = ResolveAnimationClip(entry);
                                          return c != nullptr && name == c->GetName();
                                      }),
                       m_Animations.end());
    MarkStatesStale();
}

// --- States ----------------------------------------------------------------------------------------------------

AnimationState* LegacyAnimationStandIn::NewState(AnimationClip& clip, const core::string& name)
{
    // The new state takes the component's wrap mode and the current game time. It belongs to the
    // caller until it is put in m_States.
    auto* state = new AnimationState();
    state->Init(name, &clip, GetGameTime(), m_WrapMode, false);
    return state;
}

void LegacyAnimationStandIn::DestroyState(AnimationState* state)
{
    // The state detaches its script object itself.
    delete state;
}

void LegacyAnimationStandIn::DestroyStates(bool (*match)(const AnimationState&, const core::string&),
                                           const core::string& name)
{
    // A partition is used because the matching pointers must survive at the end of the vector to
    // be deleted; remove_if would leave unspecified values there. The stable form also keeps the
    // remaining states in order.
    auto keep = std::stable_partition(m_States.begin(), m_States.end(),
                                      [&](const AnimationState* s) { return !match(*s, name); });
    for (auto it = keep; it != m_States.end(); ++it)
        DestroyState(*it);
    m_States.erase(keep, m_States.end());
}

void LegacyAnimationStandIn::EnsureStates()
{
    // An empty list is rebuilt on every call even when it is not marked stale, so clips that did
    // not resolve earlier get another chance while there are no states.
    if (!m_StatesStale && !m_States.empty())
        return;
    m_StatesStale = false;
    core::vector<AnimationState*> rebuilt;
    core::vector<AnimationState*> old;
    // From here on, old holds the states not yet claimed. A state that is carried over has its
    // slot set to null, and whatever is left at the end is deleted.
    old.swap(m_States);
    for (const PPtr<AnimationClip>& entry : m_Animations)
    {
        AnimationClip* clip = ResolveAnimationClip(entry);
        if (clip == nullptr)
            continue;
        const core::string name = clip->GetName();
        // Reusing a state preserves its time, weight and enabled flag across clip changes. Both
        // name and clip must match, so replacing "run" with another clip of that name produces a
        // fresh state.
        auto same = std::find_if(old.begin(), old.end(),
                                 [&](const AnimationState* s)
                                 { return s != nullptr && !s->m_IsClone && s->m_Name == name && s->m_Clip == clip; });
        if (same != old.end())
        {
            rebuilt.push_back(*same);
            *same = nullptr;
        }
        else
        {
            rebuilt.push_back(NewState(*clip, name));
        }
    }
    // Queued clones stay while the state they were made from does.
    for (AnimationState*& state : old)
    {
        if (state == nullptr || !state->m_IsClone)
            continue;
        // The parent is looked up by name among the rebuilt states, so a clone of "run" also stays
        // when "run" itself was rebuilt for a different clip. Clones are excluded as parents, and
        // those kept are placed after all clip states.
        const bool parentKept =
            std::any_of(rebuilt.begin(), rebuilt.end(),
                        [&](const AnimationState* s) { return !s->m_IsClone && s->m_Name == state->m_ParentName; });
        if (parentKept)
        {
            rebuilt.push_back(state);
            state = nullptr;
        }
    }
    // Pointers that callers kept to these states become invalid here.
    for (AnimationState* state : old)
        if (state != nullptr)
            DestroyState(state);
    m_States.swap(rebuilt);
}

int LegacyAnimationStandIn::GetStateCount()
{
    EnsureStates();
    return static_cast<int>(m_States.size());
}

AnimationState* LegacyAnimationStandIn::GetStateAtIndex(int index)
{
    EnsureStates();
    // Any index outside the list gives null. An index holds only until clips or clones are added
    // or removed.
    if (index < 0 || index >= static_cast<int>(m_States.size()))
        return nullptr;
    return m_States[static_cast<size_t>(index)];
}

AnimationState* LegacyAnimationStandIn::FindState(const core::string& name)
{
    EnsureStates();
    // The match is exact and the first one wins. A clone is found only by its own suffixed name,
    // not by its parent's.
    for (AnimationState* state : m_States)
        if (state->m_Name == name)
            return state;
    return nullptr;
}

AnimationState* LegacyAnimationStandIn::GetState(const core::string& name)
{
    return FindState(name);
}

AnimationState* LegacyAnimationStandIn::FindStateForPlay(const core::string& name)
{
    // The lookup for calls that need an existing state: an unknown name is reported as an error
    // against this component, and the caller gets null and returns without changing any state.
    AnimationState* state = FindState(name);
    if (state == nullptr)
    {
        char message[2048];
        std::snprintf(message, sizeof(message), kNotFoundFormat, name.c_str(), name.c_str());
        ErrorStringObject(message, GetInstanceID());
    }
    return state;
}

// --- Playback --------------------------------------------------------------------------------------------------

bool LegacyAnimationStandIn::Play(const core::string& name, int32_t mode)
{
    // Play leaves two lines in the call log, this one and that of the call it forwards to.
    Log("play %s %d", name.c_str(), mode);
    if (mode == kPlayModeQueued)
        QueueCrossFade(name, 0.0f, kQueueCompleteOthers, kPlayModeStopSameLayer);
    else
        CrossFade(name, 0.0f, mode);
    return true;
}

bool LegacyAnimationStandIn::PlayDefaultAnimation(int32_t mode)
{
    EnsureStates();
    AnimationClip* clip = GetClip();
    AnimationState* state = nullptr;
    // The default state is found by its clip, not by name, and clones are skipped because they
    // share the clip of their parent.
    for (AnimationState* candidate : m_States)
        if (clip != nullptr && !candidate->m_IsClone && candidate->m_Clip == clip)
        {
            state = candidate;
            break;
        }
    if (state == nullptr)
    {
        LogString(kDefaultClipMissing);
        return false;
    }
    // The calls below run EnsureStates again and take the name by reference, so a copy is passed
    // that does not depend on the state staying alive.
    const core::string name = state->m_Name;
    Log("play default %s %d", name.c_str(), mode);
    if (mode == kPlayModeQueued)
        QueueCrossFade(name, 0.0f, kQueueCompleteOthers, kPlayModeStopSameLayer);
    else
        CrossFade(name, 0.0f, mode);
    return true;
}

void LegacyAnimationStandIn::CrossFade(const core::string& name, float fadeLength, int32_t mode)
{
    // The fade length only reaches the log: the target is at full weight and the others are off as
    // soon as the call returns.
    Log("crossfade %s %g %d", name.c_str(), static_cast<double>(fadeLength), mode);
    AnimationState* target = FindStateForPlay(name);
    if (target == nullptr)
        return;
    for (AnimationState* state : m_States)
    {
        // With the stop-all bit every other state is silenced, otherwise only those on the
        // target's layer. With a target on layer 0, a state on layer 1 then keeps playing.
        if (state != target && ((mode & kPlayModeStopAll) != 0 || state->m_Layer == target->m_Layer))
            Silence(*state);
    }
    target->SetEnabled(true);
    target->SetWeightNow(1.0f, false);
}

void LegacyAnimationStandIn::Blend(const core::string& name, float targetWeight, float fadeLength)
{
    Log("blend %s %g %g", name.c_str(), static_cast<double>(targetWeight), static_cast<double>(fadeLength));
    AnimationState* target = FindStateForPlay(name);
    if (target == nullptr)
        return;
    // Other states are left as they are, and the target stays enabled even for a target weight of
    // 0. The fade length is only logged.
    target->SetEnabled(true);
    target->SetWeightNow(targetWeight, false);
}

AnimationState* LegacyAnimationStandIn::QueueCrossFade(const core::string& name, float fadeLength, int32_t queue,
                                                       int32_t mode)
{
    // The mode is only logged here; whether the clone starts now depends on the queue argument and
    // on what is playing.
    Log("queue %s %g %d %d", name.c_str(), static_cast<double>(fadeLength), queue, mode);
    AnimationState* parent = FindStateForPlay(name);
    if (parent == nullptr)
        return nullptr;
    AnimationClip* clip = parent->GetClip();
    if (clip == nullptr)
        return nullptr;
    auto* clone = new AnimationState();
    // The suffix keeps the clone's name apart from its parent's, so a lookup of the plain name
    // still finds the parent. The parent name stored below is what Stop and EnsureStates use to
    // tie the two together.
    clone->Init(name + kQueuedCloneSuffix, clip, GetGameTime(), parent->m_WrapMode, true);
    clone->m_Queued = true;
    clone->m_ParentName = name;
    clone->m_Layer = parent->m_Layer;
    clone->SetSpeed(parent->m_Speed);
    // Checked before the clone joins the list, so it cannot count itself. The parent does count:
    // if only "walk" is playing, a queued "walk" waits, disabled and at weight 0, unless the queue
    // argument asks for immediate play.
    const bool othersPlaying =
        std::any_of(m_States.begin(), m_States.end(), [](const AnimationState* s) { return s->IsEnabled(); });
    const bool playNow = queue == kQueuePlayNow || !othersPlaying;
    clone->SetEnabled(playNow);
    clone->SetWeightNow(playNow ? 1.0f : 0.0f, false);
    // The list now owns the clone. The returned pointer is borrowed and ends with the next Stop
    // that covers the clone.
    m_States.push_back(clone);
    return clone;
}

void LegacyAnimationStandIn::Stop()
{
    Log("stop");
    EnsureStates();
    // Clones exist only for queued playback, so they are deleted, while clip states are just
    // stopped and kept for later calls. The predicate ignores the name passed here.
    DestroyStates(&IsQueuedClone, core::string());
    for (AnimationState* state : m_States)
    {
        state->Stop();
        state->SetWeightNow(0.0f, false);
    }
}

void LegacyAnimationStandIn::Stop(const core::string& name)
{
    Log("stop %s", name.c_str());
    EnsureStates();
    // Clones of the named state are deleted before the loop. If the name is a clone's own, that
    // clone does not match here; the loop stops it and it stays in the list.
    DestroyStates(&IsCloneOf, name);
    for (AnimationState* state : m_States)
    {
        if (IsNamedOrCloneOf(*state, name))
        {
            state->Stop();
            state->SetWeightNow(0.0f, false);
        }
    }
}

void LegacyAnimationStandIn::Rewind()
{
    Log("rewind");
    EnsureStates();
    // Only the time changes: an enabled state goes on playing from 0, and clones are rewound too.
    for (AnimationState* state : m_States)
        state->SetTime(0.0);
}

void LegacyAnimationStandIn::Rewind(const core::string& name)
{
    Log("rewind %s", name.c_str());
    // An unknown name is ignored without an error, unlike in the play calls. Clones of the named
    // state keep their time.
    if (AnimationState* state = FindState(name))
        state->SetTime(0.0);
}

void LegacyAnimationStandIn::Sample()
{
    Log("sample");
    // The current time of every enabled state reaches the animated objects, also while the component is
    // disabled (a driver that advances the states itself keeps the component off).
    GameObject* target = GetGameObjectPtr();
    if (target == nullptr)
        return;
    EnsureStates();
    // Weight plays no part, so an enabled state at weight 0 is sampled as well. The state's time
    // is handed over as stored, together with the wrap mode.
    for (const AnimationState* state : m_States)
        if (state->IsEnabled())
            if (AnimationClip* clip = state->GetClip())
                SampleAnimationStandIn(*target, *clip, static_cast<float>(state->m_Time), state->m_WrapMode);
}

bool LegacyAnimationStandIn::IsPlaying()
{
    EnsureStates();
    // Playing means enabled: a state blended to weight 0 still counts, a clone waiting in the
    // queue does not.
    return std::any_of(m_States.begin(), m_States.end(), [](const AnimationState* s) { return s->IsEnabled(); });
}

bool LegacyAnimationStandIn::IsPlaying(const core::string& name)
{
    EnsureStates();
    // The name also covers clones, so "walk" is reported as playing while only a clone of it is
    // enabled.
    return std::any_of(m_States.begin(), m_States.end(),
                       [&](const AnimationState* s) { return s->IsEnabled() && IsNamedOrCloneOf(*s, name); });
}

void LegacyAnimationStandIn::SyncLayer(int32_t layer)
{
    m_SyncedLayers.insert(layer);
}

// --- Free functions --------------------------------------------------------------------------------------------

AnimationClip* ResolveAnimationClip(const PPtr<AnimationClip>& clip)
{
    Object* object = ResolveInstanceID(clip.GetInstanceID());
    // The type check must come before the cast, because the ID may belong to an object of another
    // class. Callers get null for that and for an ID that resolves to nothing.
    if (object == nullptr || !object->IsDerivedFrom(AnimationClip::kClassID))
        return nullptr;
    return static_cast<AnimationClip*>(object);
}

namespace
{
// The sample logs by clip instance ID; a clip's log goes when the clip does.
std::unordered_map<int, core::vector<core::string>>& SampleLogs()
{
    static std::unordered_map<int, core::vector<core::string>> logs;
    return logs;
}

void ForgetSampleLog(void*, Object* clip, int eventKind)
{
    // Other events leave the log in place. Erasing it on destruction keeps the map from growing
    // with dead clips.
    if (eventKind == kObjectEventWillDestroy)
        SampleLogs().erase(clip->GetInstanceID());
}
} // namespace

void SampleAnimationStandIn(GameObject& target, AnimationClip& clip, float time, int32_t wrapMode)
{
    // The check keeps a single registration per clip, however often it is sampled.
    if (!Object::HasEventCallback(&clip, &ForgetSampleLog, nullptr))
        Object::AddEventCallback(&clip, &ForgetSampleLog, nullptr);
    char line[256];
    // A target "Cube" at time 0.5 with wrap mode 2 gives the line "sample Cube 0.5 2".
    std::snprintf(line, sizeof(line), "sample %s %g %d", target.GetName(), static_cast<double>(time), wrapMode);
    SampleLogs()[clip.GetInstanceID()].emplace_back(line);
}

const core::vector<core::string>& GetAnimationSampleLog(const AnimationClip& clip)
{
    static const core::vector<core::string> kNone;
    // Looking up with find keeps a query from creating an entry; a clip that was not sampled
    // yields the shared empty list. The reference to a real log ends when its clip is destroyed.
    const auto found = SampleLogs().find(clip.GetInstanceID());
    return found != SampleLogs().end() ? found->second : kNone;
}
