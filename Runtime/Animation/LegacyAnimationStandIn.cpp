/*
 * Keeps one playback state for each listed clip that resolves, and carries out play, fade, blend,
 * queue and stop calls by setting the states' enabled flags and weights at once. Changes to the
 * clip list only mark the states stale; EnsureStates rebuilds them on the next call that needs
 * them. Sample hands the time of each enabled state to SampleAnimationStandIn, which writes to
 * logs kept per clip, outside any component. The component owns its states and frees them through
 * DestroyState, so script objects that point at one are cleared first.
 */
#include "Runtime/Animation/LegacyAnimationStandIn.h"

#include "Runtime/Animation/AnimationClipRangeCopy.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"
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
const SeamDeclaration kAnimationStateStandInDeclaration("AnimationStateStandIn", "Animation");
const SeamDeclaration kSampleAnimationStandInDeclaration("SampleAnimationStandIn", "Animation");
} // namespace

ZORVA_DEFINE_OBJECT_TRANSFERS(LegacyAnimationStandIn)

namespace
{
// Takes the state name twice, so FindStateForPlay passes it for both places.
constexpr const char* kNotFoundFormat =
    "The animation state %s could not be played because it couldn't be found!\nPlease attach an animation clip "
    "with the name '%s' or call this function only for existing animations.";
constexpr const char* kDefaultClipMissing = "Default clip could not be found in attached animations list.";
constexpr const char* kNotLegacyFormat =
    "The AnimationClip '%s' used by the Animation component '%s' must be marked as Legacy.";

// The native pointer of a native-record script object: one pointer right after the host's header.
void SetScriptObjectRecord(ScriptingObjectPtr object, void* record)
{
    // Copies the pointer value itself, not what it points to. The object must not be null and must
    // have room for a pointer after its header.
    std::memcpy(reinterpret_cast<unsigned char*>(object) + sizeof(scripthost::ManagedObject), &record, sizeof(record));
}

void* GetScriptObjectRecord(ScriptingObjectPtr object)
{
    void* record = nullptr;
    std::memcpy(&record, reinterpret_cast<unsigned char*>(object) + sizeof(scripthost::ManagedObject), sizeof(record));
    return record;
}

bool IsNamedOrCloneOf(const AnimationStateStandIn& state, const core::string& name)
{
    // A clone's own name carries kQueuedCloneSuffix, so the plain name reaches it only through
    // parentName.
    return state.name == name || (state.queuedClone && state.parentName == name);
}

// The name is ignored; the parameter is there to fit the match pointer that DestroyStates takes.
bool IsQueuedClone(const AnimationStateStandIn& state, const core::string&)
{
    return state.queuedClone;
}

// Leaves out the named state itself, so that Stop by name deletes its clones but keeps the state.
bool IsCloneOf(const AnimationStateStandIn& state, const core::string& name)
{
    return state.queuedClone && state.parentName == name;
}
} // namespace

LegacyAnimationStandIn::LegacyAnimationStandIn(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode)
{
}

LegacyAnimationStandIn::~LegacyAnimationStandIn()
{
    // Script objects can outlive the component, so each state goes through DestroyState, which
    // clears their pointer, and not through a bare delete.
    for (AnimationStateStandIn* state : m_States)
        DestroyState(state);
    m_States.clear();
}

void LegacyAnimationStandIn::Log(const char* format, ...)
{
    // Longer text is cut to 511 characters and still ends properly.
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof(line), format, arguments);
    va_end(arguments);
    m_CallLog.emplace_back(line);
}

void LegacyAnimationStandIn::SetWrapMode(int32_t mode)
{
    // States made later take this value in NewState. The loop brings the present ones in line,
    // queued clones included, and overwrites a mode set on a single state.
    m_WrapMode = mode;
    for (AnimationStateStandIn* state : m_States)
        state->wrapMode = mode;
}

void LegacyAnimationStandIn::SetCullingType(int32_t type)
{
    // Types 2 and 3 are both stored as 1; other values are kept as given.
    m_CullingType = (type == 2 || type == 3) ? 1 : type;
}

// --- Clip entries ----------------------------------------------------------------------------------------------

void LegacyAnimationStandIn::AddClip(AnimationClip* clip, const core::string& name, int32_t firstFrame,
                                     int32_t lastFrame, bool addLoopFrame)
{
    if (clip == nullptr)
        return;
    // A clip that is not legacy gives a warning and leaves the list as it was.
    if (!clip->IsLegacy())
    {
        char message[1024];
        std::snprintf(message, sizeof(message), kNotLegacyFormat, clip->GetName(), GetName());
        WarningStringObject(message, GetInstanceID());
        return;
    }
    AnimationClip* added = clip;
    // INT_MIN to INT_MAX without a loop frame stands for the whole clip. Only then, and only under
    // its own name, is the caller's clip listed itself; otherwise a copy is made, so the caller's
    // clip is neither renamed nor cut.
    const bool wholeClip = firstFrame == INT_MIN && lastFrame == INT_MAX && !addLoopFrame;
    if (!wholeClip || name != clip->GetName())
    {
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
        added->SetName(name.c_str());
        if (!wholeClip)
        {
            // For a range, the curves copied above are dropped again and only the part between the
            // two frames is filled in. Frames become seconds through the source's sample rate: at
            // 30 frames a second, frames 15 to 45 give 0.5 to 1.5.
            added->ClearCurves();
            const float rate = clip->GetSampleRate();
            CopyClipRange(*clip, *added, static_cast<float>(firstFrame) / rate, static_cast<float>(lastFrame) / rate,
                          addLoopFrame);
        }
        added->AwakeAfterLoad(4);
    }
    // An entry of the same name is replaced in place and keeps its position; otherwise the clip
    // goes to the end. Entries that no longer resolve have no name to compare and never match.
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
    // Compares references, so every entry for this clip goes, whatever its name.
    const PPtr<AnimationClip> removed(clip);
    m_Animations.erase(std::remove(m_Animations.begin(), m_Animations.end(), removed), m_Animations.end());
    MarkStatesStale();
}

void LegacyAnimationStandIn::RemoveClip(const core::string& name)
{
    // Removes every entry whose clip has this name. Entries that do not resolve stay.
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

AnimationStateStandIn* LegacyAnimationStandIn::NewState(AnimationClip& clip, const core::string& name)
{
    // The caller must put the new state into m_States or destroy it. Its length is read from the
    // clip once, here.
    auto* state = new AnimationStateStandIn();
    state->owner = this;
    state->name = name;
    state->clip = &clip;
    state->length = clip.GetLength();
    state->wrapMode = m_WrapMode;
    return state;
}

void LegacyAnimationStandIn::DestroyState(AnimationStateStandIn* state)
{
    if (state->scriptObject != 0)
    {
        // The handle may no longer lead to an object, but it has to be freed either way.
        if (ScriptingObjectPtr object = GetScriptingObjectFromGCHandle(state->scriptObject))
        {
            // The pointer is cleared only if it still leads to this state, so an object that now
            // holds another record keeps it.
            if (GetScriptObjectRecord(object) == state)
                SetScriptObjectRecord(object, nullptr);
        }
        ScriptingGCHandleFree(state->scriptObject);
        state->scriptObject = 0;
    }
    delete state;
}

void LegacyAnimationStandIn::DestroyStates(bool (*match)(const AnimationStateStandIn&, const core::string&),
                                           const core::string& name)
{
    // A partition keeps the matching pointers intact at the end of the list, where they can still
    // be destroyed; std::remove_if would leave unspecified values there. Being stable, it also
    // keeps the order of the other states, which GetStateAtIndex exposes.
    auto keep = std::stable_partition(m_States.begin(), m_States.end(),
                                      [&](const AnimationStateStandIn* s) { return !match(*s, name); });
    for (auto it = keep; it != m_States.end(); ++it)
        DestroyState(*it);
    m_States.erase(keep, m_States.end());
}

void LegacyAnimationStandIn::EnsureStates()
{
    // An empty list is rebuilt on each call, so if no clip resolved before, one that resolves
    // later still gets its state.
    if (!m_StatesStale && !m_States.empty())
        return;
    m_StatesStale = false;
    core::vector<AnimationStateStandIn*> rebuilt;
    core::vector<AnimationStateStandIn*> old;
    // The former states wait in this list. Each one taken over is set to null here, so the last
    // loop destroys just those left. With states Walk and Run and clips Run and Jump, Run is kept,
    // Jump is new and Walk is destroyed.
    old.swap(m_States);
    for (const PPtr<AnimationClip>& entry : m_Animations)
    {
        AnimationClip* clip = ResolveAnimationClip(entry);
        if (clip == nullptr)
            continue;
        const core::string name = clip->GetName();
        // Both name and clip must match for a state to live on with its time, weight and script
        // object. A renamed clip, or another clip under the same name, gets a fresh state. Slots
        // already taken are null, hence the first test.
        auto same = std::find_if(old.begin(), old.end(),
                                 [&](const AnimationStateStandIn* s)
                                 { return s != nullptr && !s->queuedClone && s->name == name && s->clip == entry; });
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
    for (AnimationStateStandIn*& state : old)
    {
        if (state == nullptr || !state->queuedClone)
            continue;
        // The parent is looked up by name alone, so a clone also stays when a new clip has
        // replaced its parent's under the same name; the clone keeps its own clip.
        const bool parentKept = std::any_of(rebuilt.begin(), rebuilt.end(),
                                            [&](const AnimationStateStandIn* s)
                                            { return !s->queuedClone && s->name == state->parentName; });
        if (parentKept)
        {
            rebuilt.push_back(state);
            state = nullptr;
        }
    }
    for (AnimationStateStandIn* state : old)
        if (state != nullptr)
            DestroyState(state);
    m_States.swap(rebuilt);
}

int LegacyAnimationStandIn::GetStateCount()
{
    EnsureStates();
    // Queued clones count too; a rebuild places them after the states of the listed clips.
    return static_cast<int>(m_States.size());
}

AnimationStateStandIn* LegacyAnimationStandIn::GetStateAtIndex(int index)
{
    EnsureStates();
    // An index out of range gives null. The returned state belongs to the component and can be
    // deleted by a later Stop or rebuild, so callers should not hold on to it.
    if (index < 0 || index >= static_cast<int>(m_States.size()))
        return nullptr;
    return m_States[static_cast<size_t>(index)];
}

AnimationStateStandIn* LegacyAnimationStandIn::FindState(const core::string& name)
{
    EnsureStates();
    // The first match wins. A queued clone is found only by its full name, suffix included, and
    // several clones of one state share that name.
    for (AnimationStateStandIn* state : m_States)
        if (state->name == name)
            return state;
    return nullptr;
}

AnimationStateStandIn* LegacyAnimationStandIn::GetState(const core::string& name)
{
    // Silent when the name is missing, unlike FindStateForPlay.
    return FindState(name);
}

AnimationStateStandIn* LegacyAnimationStandIn::FindStateForPlay(const core::string& name)
{
    AnimationStateStandIn* state = FindState(name);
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
    // One call leaves at least two lines in the log: this one, then the one from QueueCrossFade or
    // CrossFade. A missing name shows up as the error logged by FindStateForPlay, not in the
    // result.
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
    AnimationStateStandIn* state = nullptr;
    // Looks for the default clip by reference, not by name. Clones are skipped because they share
    // their parent's clip. Without a default clip nothing matches, and the call logs the message
    // and returns false.
    for (AnimationStateStandIn* candidate : m_States)
        if (clip != nullptr && !candidate->queuedClone && candidate->clip == PPtr<AnimationClip>(clip))
        {
            state = candidate;
            break;
        }
    if (state == nullptr)
    {
        LogString(kDefaultClipMissing);
        return false;
    }
    Log("play default %s %d", state->name.c_str(), mode);
    if (mode == kPlayModeQueued)
        QueueCrossFade(state->name, 0.0f, kQueueCompleteOthers, kPlayModeStopSameLayer);
    else
        CrossFade(state->name, 0.0f, mode);
    return true;
}

void LegacyAnimationStandIn::CrossFade(const core::string& name, float fadeLength, int32_t mode)
{
    // The fade length is only logged: the weights jump to their final values in this call.
    Log("crossfade %s %g %d", name.c_str(), static_cast<double>(fadeLength), mode);
    AnimationStateStandIn* target = FindStateForPlay(name);
    if (target == nullptr)
        return;
    for (AnimationStateStandIn* state : m_States)
    {
        // Without the stop-all bit, only the target's layer is cleared. With Walk and Run on layer
        // 0 and Wave on layer 1, fading to Run turns off Walk and leaves Wave; with the bit set,
        // Wave stops too.
        if (state != target && ((mode & kPlayModeStopAll) != 0 || state->layer == target->layer))
        {
            state->enabled = false;
            state->weight = 0.0f;
        }
    }
    // The time is left alone, so a state that was turned off goes on from where it stood.
    target->enabled = true;
    target->weight = 1.0f;
}

void LegacyAnimationStandIn::Blend(const core::string& name, float targetWeight, float fadeLength)
{
    Log("blend %s %g %g", name.c_str(), static_cast<double>(targetWeight), static_cast<double>(fadeLength));
    AnimationStateStandIn* target = FindStateForPlay(name);
    if (target == nullptr)
        return;
    // Other states are not touched, so weights can add up to more than 1. A target weight of 0
    // still leaves the state enabled, and IsPlaying then reports it.
    target->enabled = true;
    target->weight = targetWeight;
}

AnimationStateStandIn* LegacyAnimationStandIn::QueueCrossFade(const core::string& name, float fadeLength, int32_t queue,
                                                              int32_t mode)
{
    Log("queue %s %g %d %d", name.c_str(), static_cast<double>(fadeLength), queue, mode);
    AnimationStateStandIn* parent = FindStateForPlay(name);
    if (parent == nullptr)
        return nullptr;
    // The clip may have gone since the state was built; then nothing is queued.
    AnimationClip* clip = ResolveAnimationClip(parent->clip);
    if (clip == nullptr)
        return nullptr;
    AnimationStateStandIn* clone = NewState(*clip, name + kQueuedCloneSuffix);
    clone->queuedClone = true;
    clone->parentName = name;
    clone->layer = parent->layer;
    clone->speed = parent->speed;
    clone->wrapMode = parent->wrapMode;
    // Worked out before the clone joins the list, so the clone cannot count as one of the others.
    const bool othersPlaying =
        std::any_of(m_States.begin(), m_States.end(), [](const AnimationStateStandIn* s) { return s->enabled; });
    // The clone starts at once if asked to or if nothing is enabled. With Walk enabled and
    // kQueueCompleteOthers, a clone of Run waits disabled at weight 0.
    clone->enabled = queue == kQueuePlayNow || !othersPlaying;
    clone->weight = clone->enabled ? 1.0f : 0.0f;
    m_States.push_back(clone);
    return clone;
}

void LegacyAnimationStandIn::Stop()
{
    Log("stop");
    EnsureStates();
    // Clones are deleted, not just turned off, so pointers returned by QueueCrossFade end here.
    DestroyStates(&IsQueuedClone, core::string());
    for (AnimationStateStandIn* state : m_States)
    {
        state->enabled = false;
        state->weight = 0.0f;
        state->time = 0.0;
    }
}

void LegacyAnimationStandIn::Stop(const core::string& name)
{
    Log("stop %s", name.c_str());
    EnsureStates();
    // Goes first, so the loop meets only surviving states. A clone named by its full name is not
    // deleted; the loop stops it.
    DestroyStates(&IsCloneOf, name);
    for (AnimationStateStandIn* state : m_States)
    {
        if (IsNamedOrCloneOf(*state, name))
        {
            state->enabled = false;
            state->weight = 0.0f;
            state->time = 0.0;
        }
    }
}

void LegacyAnimationStandIn::Rewind()
{
    Log("rewind");
    EnsureStates();
    // Enabled flags and weights stay, so what is playing goes on from the start.
    for (AnimationStateStandIn* state : m_States)
        state->SetTime(0.0);
}

void LegacyAnimationStandIn::Rewind(const core::string& name)
{
    Log("rewind %s", name.c_str());
    // Only the state with exactly this name is rewound, not its clones, and a missing name gives
    // no error.
    if (AnimationStateStandIn* state = FindState(name))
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
    // Each enabled state is sampled on its own, in list order; the weight is neither used nor
    // passed on.
    for (const AnimationStateStandIn* state : m_States)
        if (state->enabled)
            if (AnimationClip* clip = ResolveAnimationClip(state->clip))
                SampleAnimationStandIn(*target, *clip, static_cast<float>(state->time), state->wrapMode);
}

bool LegacyAnimationStandIn::IsPlaying()
{
    EnsureStates();
    // Enabled is what counts as playing: a clone still waiting does not, and the weight is not
    // looked at.
    return std::any_of(m_States.begin(), m_States.end(), [](const AnimationStateStandIn* s) { return s->enabled; });
}

bool LegacyAnimationStandIn::IsPlaying(const core::string& name)
{
    EnsureStates();
    // Also true while only an enabled clone of the named state is left.
    return std::any_of(m_States.begin(), m_States.end(),
                       [&](const AnimationStateStandIn* s) { return s->enabled && IsNamedOrCloneOf(*s, name); });
}

void LegacyAnimationStandIn::SyncLayer(int32_t layer)
{
    m_SyncedLayers.insert(layer);
}

// --- Free functions --------------------------------------------------------------------------------------------

AnimationClip* ResolveAnimationClip(const PPtr<AnimationClip>& clip)
{
    // Looked up anew on each call, so a destroyed clip gives null and not a dangling pointer. The
    // class test must come before the cast.
    Object* object = ResolveInstanceID(clip.GetInstanceID());
    if (object == nullptr || !object->IsDerivedFrom(AnimationClip::kClassID))
        return nullptr;
    return static_cast<AnimationClip*>(object);
}

AnimationStateStandIn* GetAnimationStateOfScriptObject(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return nullptr;
    // Null also when DestroyState has cleared the object, so callers have to check even for an
    // object that once had a state.
    return static_cast<AnimationStateStandIn*>(GetScriptObjectRecord(object));
}

namespace
{
// The sample logs by clip instance ID; a clip's log goes when the clip does.
std::unordered_map<int, core::vector<core::string>>& SampleLogs()
{
    // Created on first use, so it does not depend on the order in which files set up their
    // globals.
    static std::unordered_map<int, core::vector<core::string>> logs;
    return logs;
}

void ForgetSampleLog(void*, Object* clip, int eventKind)
{
    // Other events arrive here too and must leave the log alone.
    if (eventKind == kObjectEventWillDestroy)
        SampleLogs().erase(clip->GetInstanceID());
}
} // namespace

void SampleAnimationStandIn(GameObject& target, AnimationClip& clip, float time, int32_t wrapMode)
{
    // Runs on every sample, so the test keeps the callback from being added again each time.
    if (!Object::HasEventCallback(&clip, &ForgetSampleLog, nullptr))
        Object::AddEventCallback(&clip, &ForgetSampleLog, nullptr);
    char line[256];
    std::snprintf(line, sizeof(line), "sample %s %g %d", target.GetName(), static_cast<double>(time), wrapMode);
    SampleLogs()[clip.GetInstanceID()].emplace_back(line);
}

const core::vector<core::string>& GetAnimationSampleLog(const AnimationClip& clip)
{
    // Lives on after the call, so a reference to it can be returned. The lookup uses find because
    // operator[] would add an entry for a clip that was never sampled. A returned log is valid
    // until its clip is destroyed.
    static const core::vector<core::string> kNone;
    const auto found = SampleLogs().find(clip.GetInstanceID());
    return found != SampleLogs().end() ? found->second : kNone;
}
