/*
 * Runs the sound kit for the engine: it opens and closes the kit's system, builds the channel
 * groups, and steps listeners, sources and reverb zones each frame. Components register through
 * intrusive list nodes, and a queued source gets its start clock and pause state at the next
 * Update before it joins the playing or the pause-held list. Listener pause is kept as a count of
 * DSP clock ticks to subtract, which ties together SetPause, scheduling and GetDSPTime. Teardown
 * and rebuild go through CloseSystem and InitSystem, with ReloadAudio calling both and then
 * restoring clips, sources, filters and zones. The kit calls back into static functions here for
 * memory, device changes, rolloff and reading downloads.
 */
#include "Runtime/Audio/AudioManager.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Runtime/CommandLine.h"
#include "Runtime/Core/Scene/BehaviourList.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Core/Utilities/UTF16String.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Serialize/Bundles/WWW.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

ZORVA_DEFINE_OBJECT_TRANSFERS(AudioManager)

using namespace audiokit;

namespace
{
AudioSessionSettingsFunction g_SessionSettings = nullptr;
const SeamDeclaration kSessionSettingsSeam("SetAudioSessionSettingsFunction", "Audio");

// Shared by KitAlloc and KitRealloc, so a block keeps its alignment when it is resized.
constexpr size_t kKitAlignment = 16;

// The engine label of a kit allocation, by the kit's memory type (its low 16 bits).
MemLabelIdentifier LabelForKitMemory(uint32_t memoryType)
{
    // The mask drops the high half of the type before matching, so flag bits set there cannot send
    // an allocation to the default label.
    switch (memoryType & 0xFFFFu)
    {
    case kMemoryStreamFile:
    case kMemoryStreamDecode:
        return kMemFMODStream;
    case kMemorySampleData:
        return kMemFMODSample;
    case kMemoryDSPBuffer:
        return kMemFMODExtraDSP;
    default:
        return kMemFMOD;
    }
}

void* KitAlloc(unsigned int size, uint32_t memoryType, const char*)
{
    return AllocateWithLabel(size, LabelForKitMemory(memoryType), kKitAlignment, "", 0);
}

void* KitRealloc(void* pointer, unsigned int size, uint32_t memoryType, const char*)
{
    return ReallocateWithLabel(pointer, size, kKitAlignment, LabelForKitMemory(memoryType), 0, "", 0);
}

void KitFree(void* pointer, uint32_t memoryType, const char*)
{
    // The label is worked out again from the type instead of being stored with the block.
    // Allocation, resize and free agree because all three go through LabelForKitMemory.
    FreeWithLabel(pointer, LabelForKitMemory(memoryType));
}

uint64_t JoinClock(unsigned int high, unsigned int low)
{
    // The widening must come before the shift, because shifting a 32-bit value by 32 is undefined.
    // High 1 and low 5 give 4294967301.
    return (static_cast<uint64_t>(high) << 32) | low;
}
} // namespace

// The hook is read inside InitSystem, so one installed after the system is up has no effect until
// the next reload.
void SetAudioSessionSettingsFunction(AudioSessionSettingsFunction function)
{
    g_SessionSettings = function;
}

AudioManager::AudioManager(MemLabelIdentifier label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

AudioManager::~AudioManager()
{
    // Closing comes first because the components still hold channels, filters and sounds of this
    // system. CloseSystem leaves the handle set, so the release has to happen here.
    CloseSystem();
    if (m_System)
    {
        GetKit().SystemRelease(m_System);
        m_System = SystemHandle{};
    }
}

// Turns a kit result into a bool for the start-up chain, logging the prefix plus the kit's text on
// failure. Success leaves the last error as it was, so m_LastErrorCode tells of the latest
// failure, not of the latest call. CreateSound, CreateStreamSound and PlaySound record their
// errors in the same two fields but do not log.
bool AudioManager::CheckResult(int code, const char* prefix)
{
    if (code == kResultOK)
        return true;
    m_LastErrorText = ResultString(code);
    m_LastErrorCode = code;
    core::string message = prefix;
    message += m_LastErrorText;
    ErrorStringObject(message.c_str(), 0);
    return false;
}

// Brings the system up in a fixed order: output, speaker mode and buffer size are chosen before
// SystemInit, while stream buffer, callbacks and groups follow it. A failed step returns false at
// once and leaves earlier steps in place, including a created m_System, so a non-null handle alone
// does not prove that the start succeeded.
bool AudioManager::InitSystem()
{
    AudioKit& kit = GetKit();
    if (HasCommandLineSwitch("fmoddebuglevel"))
    {
        const core::string value = GetFirstCommandLineValue("fmoddebuglevel");
        kit.SetDebugLevel(std::atoi(value.c_str()));
    }
    // After CloseSystem the handle is still set, so a reload skips creation and initialises the
    // same system again. The allocators are installed before the first SystemCreate, since memory
    // the kit has already taken could not be handed over to them.
    if (!m_System)
    {
        kit.MemoryInitialize(nullptr, 0, &KitAlloc, &KitRealloc, &KitFree, kMemoryAll);
        if (!CheckResult(kit.SystemCreate(&m_System), "FMOD failed to initialize ... "))
            return false;
    }
    int drivers = 0;
    if (!CheckResult(kit.SystemGetNumDrivers(m_System, &drivers), "FMOD failed to get number of drivers ... "))
        return false;
    // A machine without an audio device gets the silent output, so the rest of the start-up and
    // the later calls still have a working system.
    if (drivers == 0 &&
        !CheckResult(kit.SystemSetOutput(m_System, kOutputNoSound), "FMOD failed to initialize nosound device ... "))
        return false;

    int driver = 0;
    kit.SystemGetDriver(m_System, &driver);
    uint32_t caps = 0;
    int driverSpeakerMode = kSpeakerModeStereo;
    if (!CheckResult(kit.SystemGetDriverCaps(m_System, driver, &caps, nullptr, &driverSpeakerMode),
                     "FMOD failed to get driver capabilities ... "))
        return false;
    m_DriverCaps = caps;
    m_DriverSpeakerMode = driverSpeakerMode;

    const int requested = m_DefaultSpeakerMode;
    // The project's mode is used if the driver's mode value is at least as large, or if matrix is
    // asked for; otherwise the driver's own mode is taken. This rests on the numeric order of the
    // mode constants: a stereo request on a driver with a higher mode stays stereo, while a higher
    // request on a stereo driver drops to stereo.
    const int speakerMode =
        (driverSpeakerMode >= requested || requested == kSpeakerModeMatrix) ? requested : driverSpeakerMode;
    m_ActiveSpeakerMode = speakerMode;
    if (kit.SystemSetSpeakerMode(m_System, speakerMode) != kResultOK)
    {
        ErrorStringObject("FMOD could not set speaker mode to the one specified in the project settings. Falling "
                          "back to stereo.",
                          0);
        if (!CheckResult(kit.SystemSetSpeakerMode(m_System, kSpeakerModeStereo),
                         "FMOD failed to set speaker mode ... "))
            return false;
    }

    const bool profiler = HasCommandLineSwitch("fmodprofiler");
    const AudioSessionSettings session = g_SessionSettings != nullptr ? g_SessionSettings() : AudioSessionSettings();
    // Recording is tested first and wins: with both flags set the category is 4, with the override
    // alone 2, and with neither 1. Mixing with other apps depends on the override flag alone.
    m_DriverData.sessionCategory = session.prepareIOSForRecording ? 4 : session.overrideIPodMusic ? 2 : 1;
    m_DriverData.forceSpeakerOutput = false;
    m_DriverData.mixWithOthers = !session.overrideIPodMusic;

    // A size of 0 keeps the kit's own buffer length and count. Otherwise the size is the length of
    // one block, and four blocks are requested.
    if (m_DSPBufferSize != 0 &&
        !CheckResult(kit.SystemSetDSPBufferSize(m_System, static_cast<unsigned int>(m_DSPBufferSize), 4),
                     "FMOD failed to set DSP Buffer size ... "))
        return false;
    if (!CheckResult(kit.SystemInit(m_System, kMaxChannels, profiler ? kInitEnableProfile : kInitNormal, &m_DriverData),
                     "FMOD failed to initialize ... "))
        return false;
    if (!CheckResult(kit.SystemSetStreamBufferSize(m_System, kStreamBufferSize, kTimeUnitRawBytes),
                     "FMOD failed to initialize ... "))
        return false;
    if (!CheckResult(kit.SystemSetCallback(m_System, &DeviceCallback), "FMOD failed to setup system callbacks ... "))
        return false;
    if (!CheckResult(kit.SystemSet3DRolloffCallback(m_System, &RolloffCallback),
                     "FMOD failed to setup channel callbacks ... "))
        return false;

    const char* kGroupFailure = "FMOD failed to setup channel groups ... ";
    // Builds two chains under the master: FX_IgnoreVol holds FX_UseVol, and NoFX_IgnoreVol holds
    // NoFX_UseVol. Volume set on an inner group leaves sounds placed directly in the outer one
    // alone, and a filter unit on FX_IgnoreVol also processes what comes up from FX_UseVol. The ||
    // chain stops at the first failure, so the groups must be created before they are attached.
    if (!CheckResult(kit.SystemGetMasterChannelGroup(m_System, &m_MasterGroup), kGroupFailure) ||
        !CheckResult(kit.SystemCreateChannelGroup(m_System, "FX_IgnoreVol", &m_FXIgnoreVolume), kGroupFailure) ||
        !CheckResult(kit.SystemCreateChannelGroup(m_System, "FX_UseVol", &m_FXUseVolume), kGroupFailure) ||
        !CheckResult(kit.SystemCreateChannelGroup(m_System, "NoFX_IgnoreVol", &m_NoFXIgnoreVolume), kGroupFailure) ||
        !CheckResult(kit.SystemCreateChannelGroup(m_System, "NoFX_UseVol", &m_NoFXUseVolume), kGroupFailure) ||
        !CheckResult(kit.ChannelGroupAddGroup(m_MasterGroup, m_FXIgnoreVolume), kGroupFailure) ||
        !CheckResult(kit.ChannelGroupAddGroup(m_FXIgnoreVolume, m_FXUseVolume), kGroupFailure) ||
        !CheckResult(kit.ChannelGroupAddGroup(m_MasterGroup, m_NoFXIgnoreVolume), kGroupFailure) ||
        !CheckResult(kit.ChannelGroupAddGroup(m_NoFXIgnoreVolume, m_NoFXUseVolume), kGroupFailure))
        return false;

    // Also after a stereo fallback, so that the next awake does not reload for it.
    m_ActiveSpeakerMode = requested;
    return true;
}

// Takes everything down from the users to the system: sources, listener filters, reverbs, groups,
// clips, then the kit itself. The objects are found by class and not through the manager's lists,
// so components that are not registered at the moment are covered too. The system is closed but
// not released, which lets InitSystem start it again.
void AudioManager::CloseSystem()
{
    if (!m_System)
    {
        // Script buffers can exist without a system, since GetScriptFilterBuffers makes the reader
        // array even then.
        DeleteScriptBuffers();
        return;
    }
    AudioKit& kit = GetKit();
    core::vector<Object*> sources;
    Object::FindObjectsOfClass(AudioSource::kClassID, &sources, false);
    for (Object* source : sources)
        static_cast<AudioSource*>(source)->Shutdown();
    core::vector<Object*> listeners;
    Object::FindObjectsOfClass(AudioListener::kClassID, &listeners, false);
    for (Object* listener : listeners)
        static_cast<AudioListener*>(listener)->Shutdown();
    core::vector<Object*> zones;
    Object::FindObjectsOfClass(AudioReverbZone::kClassID, &zones, false);
    for (Object* zone : zones)
        static_cast<AudioReverbZone*>(zone)->ReleaseReverb();
    // The inner and outer groups are released, but the master is just forgotten: it was obtained
    // from the system and not created here.
    const ChannelGroupHandle groups[] = {m_FXIgnoreVolume, m_NoFXIgnoreVolume, m_FXUseVolume, m_NoFXUseVolume};
    for (ChannelGroupHandle group : groups)
        if (group)
            kit.ChannelGroupRelease(group);
    m_FXIgnoreVolume = m_NoFXIgnoreVolume = m_FXUseVolume = m_NoFXUseVolume = ChannelGroupHandle{};
    m_MasterGroup = ChannelGroupHandle{};

    core::vector<Object*> clips;
    Object::FindObjectsOfClass(AudioClip::kClassID, &clips, false);
    // Clips give up their sounds after the sources have been shut down, so no source channel is
    // still playing from them, and before the close, while the kit can still accept the release.
    for (Object* clip : clips)
        static_cast<AudioClip*>(clip)->Unload();
    kit.SystemClose(m_System);
    // No callback can run once the kit's objects are gone.
    DeleteScriptBuffers();
}

// Gives scripts an array that appears to have exactly n elements by changing the visible length of
// one preallocated array, so no managed allocation is made per call. Because the same array is
// handed out again, its contents and length last only until the next request. A count that is
// negative or above the capacity gives null.
ScriptingArrayPtr AudioScriptBuffers::GetReaderArray(int n)
{
    if (n < 0 || n > readerCapacity)
        return nullptr;
    if (ScriptingArrayLength(readerArray) != n && !SetScriptingArrayVisibleLength(readerArray, n))
        return nullptr;
    return readerArray;
}

ScriptingArrayPtr AudioScriptBuffers::GetFilterArray(int n)
{
    // Unlike the reader array, the filter array may be missing: GetScriptFilterBuffers leaves it
    // null when the block size or format could not be read or the array could not be made.
    if (filterArray == nullptr || n < 0 || n > filterCapacity)
        return nullptr;
    if (ScriptingArrayLength(filterArray) != n && !SetScriptingArrayVisibleLength(filterArray, n))
        return nullptr;
    return filterArray;
}

// Scope guard for running script code on a thread of the kit. On the main thread it attaches
// nothing, so the destructor has nothing to release there; elsewhere m_Usable tells the caller
// whether the attach worked and scripts may be called.
KitThreadScriptAttachment::KitThreadScriptAttachment(scripthost::Domain* domain)
{
    if (IsScriptingMainThread())
        return;
    m_Attached = AttachScriptingThread(domain) != 0;
    m_Usable = m_Attached;
}

KitThreadScriptAttachment::~KitThreadScriptAttachment()
{
    if (m_Attached)
        ReleaseScriptingThreadAttachment();
}

// Creates the shared script arrays on first use and returns the same object until
// DeleteScriptBuffers. Null means that the float class or the reader array was not available, and
// a later call tries again. A missing filter array is not retried, because m_ScriptBuffers is set
// by then.
AudioScriptBuffers* AudioManager::GetScriptFilterBuffers()
{
    if (m_ScriptBuffers != nullptr)
        return m_ScriptBuffers;
    MonoManager* scripts = GetMonoManagerPtr();
    ScriptingClassPtr single = scripts != nullptr ? scripts->GetCoreClassTable().floatSingle : nullptr;
    if (single == nullptr)
        return nullptr;
    ScriptingArrayPtr reader = CreateScriptingArray(single, AudioScriptBuffers::kReaderCapacity);
    if (reader == nullptr)
        return nullptr;
    m_ScriptBuffers = new AudioScriptBuffers();
    m_ScriptBuffers->readerArray = reader;
    // The native struct is not seen by the garbage collector, so the handle is what keeps the
    // array alive. It must be freed before the struct is deleted.
    m_ScriptBuffers->readerHandle = ScriptingGCHandleNew(reader);
    unsigned int blockLength = 0;
    int blockCount = 0, outputChannels = 0, maxInputChannels = 0;
    if (m_System && GetKit().SystemGetDSPBufferSize(m_System, &blockLength, &blockCount) == kResultOK &&
        GetKit().SystemGetSoftwareFormat(m_System, nullptr, nullptr, &outputChannels, &maxInputChannels) == kResultOK)
    {
        // The filter array has to hold one whole block of interleaved samples for the larger of
        // the two channel counts: 1024 frames with 2 output and 6 input channels give 6144 floats.
        // The product is formed in 64 bits so that the range check below sees the true size before
        // it is narrowed to int.
        const uint64_t capacity = static_cast<uint64_t>(blockLength) *
                                  static_cast<uint64_t>(std::max(std::max(outputChannels, maxInputChannels), 0));
        if (capacity > 0 && capacity <= static_cast<uint64_t>(std::numeric_limits<int>::max()))
            if (ScriptingArrayPtr filter = CreateScriptingArray(single, static_cast<int>(capacity)))
            {
                m_ScriptBuffers->filterArray = filter;
                m_ScriptBuffers->filterHandle = ScriptingGCHandleNew(filter);
                m_ScriptBuffers->filterCapacity = static_cast<int>(capacity);
            }
    }
    return m_ScriptBuffers;
}

void AudioManager::DeleteScriptBuffers()
{
    if (m_ScriptBuffers == nullptr)
        return;
    ScriptingGCHandleFree(m_ScriptBuffers->readerHandle);
    if (m_ScriptBuffers->filterHandle != 0)
        ScriptingGCHandleFree(m_ScriptBuffers->filterHandle);
    delete m_ScriptBuffers;
    m_ScriptBuffers = nullptr;
}

// Restarts the kit and rebuilds what hangs on it, in order of dependence: clips get their sounds
// back before sources wake and use them, then listeners hook their filters into the new groups and
// zones create their reverbs. Clips and sources are found by class, listeners and zones through
// the registration lists.
void AudioManager::ReloadAudio()
{
    CloseSystem();
    InitSystem();
    core::vector<Object*> clips;
    Object::FindObjectsOfClass(AudioClip::kClassID, &clips, false);
    for (Object* clip : clips)
        static_cast<AudioClip*>(clip)->Reload();
    core::vector<Object*> sources;
    Object::FindObjectsOfClass(AudioSource::kClassID, &sources, false);
    for (Object* source : sources)
        static_cast<AudioSource*>(source)->AwakeAfterLoad(0);
    for (AudioListener* listener : m_Listeners.Snapshot<AudioListener>())
        listener->ApplyFilters();
    for (AudioReverbZone* zone : m_ReverbZones.Snapshot<AudioReverbZone>())
        zone->CreateReverb();
}

void AudioManager::AwakeAfterLoad(int awakeMode)
{
    GlobalGameManager::AwakeAfterLoad(awakeMode);
    if (!m_System)
    {
        InitSystem();
        // A newly created system starts unpaused, whatever the flag said before.
        m_Paused = false;
        if (!m_System)
            return;
    }
    // m_ActiveSpeakerMode holds the requested mode after a good start, so this differs when the
    // project setting has changed since then, and a changed mode needs a full restart.
    if (m_DefaultSpeakerMode != m_ActiveSpeakerMode)
    {
        ReloadAudio();
        if (!m_System)
            return;
    }
    SetListenerVolume(m_Volume);
    // The atomic copy can be read from another thread without a lock. Relaxed order is enough
    // because the number stands alone and announces no other data.
    m_PublishedRolloffScale.store(m_RolloffScale, std::memory_order_relaxed);
    GetKit().SystemSet3DSettings(m_System, m_DopplerFactor, 1.0f, m_RolloffScale);
}

uint64_t AudioManager::ReadDSPClock()
{
    unsigned int high = 0, low = 0;
    GetKit().SystemGetDSPClock(m_System, &high, &low);
    return JoinClock(high, low);
}

// Pausing stops the playing sources and notes the DSP clock, which itself keeps running. Resuming
// adds the length of the pause to m_PausedClockTotal and moves pending start and end clocks later
// by the same span. The early return matters: a second pause would overwrite m_ClockAtPause and
// lose the time already spent paused.
void AudioManager::SetPause(bool pause)
{
    if (pause == m_Paused)
        return;
    m_Paused = pause;
    if (!m_System)
        return;
    AudioKit& kit = GetKit();
    const uint64_t clock = ReadDSPClock();
    if (pause)
    {
        m_ClockAtPause = clock;
        for (AudioSource* source : m_PlayingSources.Snapshot<AudioSource>())
        {
            if (source->IsPlaying())
            {
                source->Pause();
                // Moving the source to the held list is how the resume branch finds what to play
                // again. The loop runs over a snapshot, so relinking the node does not disturb it.
                MoveToSourceList(*source, true);
            }
            // Outside the test above, so a source whose own channel is idle still has its
            // one-shots paused.
            source->PauseOneShots();
        }
        return;
    }
    // With a pause at clock 480000 and a resume at 528000, the span is 48000 ticks. A start that
    // was due at 500000 is moved to 548000 and so keeps its 20000 ticks of waiting.
    const uint64_t span = clock - m_ClockAtPause;
    m_PausedClockTotal += span;
    for (AudioSource* source : m_PauseHeldSources.Snapshot<AudioSource>())
    {
        source->Play(0.0);
        const ChannelHandle channel = source->GetChannel();
        if (!channel)
            continue;
        for (int type : {kDelayDSPClockStart, kDelayDSPClockEnd})
        {
            unsigned int high = 0, low = 0;
            // Both halves zero means that no delay is set. Adding the span to it would invent a
            // start or an end that nobody asked for.
            if (kit.ChannelGetDelay(channel, type, &high, &low) != kResultOK || (high == 0 && low == 0))
                continue;
            const uint64_t later = JoinClock(high, low) + span;
            kit.ChannelSetDelay(channel, type, static_cast<unsigned int>(later >> 32),
                                static_cast<unsigned int>(later & 0xFFFFFFFFu));
        }
    }
    for (AudioSource* source : m_PlayingSources.Snapshot<AudioSource>())
        source->ResumeOneShots();
}

void AudioManager::FixedUpdate()
{
    if (!m_System)
        return;
    for (AudioListener* listener : m_Listeners.Snapshot<AudioListener>())
        listener->FixedUpdate();
    for (AudioSource* source : m_PlayingSources.Snapshot<AudioSource>())
        source->FixedUpdate();
}

// Queued sources are handled first, so one that starts now is already in the playing list for this
// frame's update. Listeners go before sources, which measure their distances from the first
// listener. The kit is updated last, so it takes in the positions and settings of this frame
// together.
void AudioManager::Update()
{
    if (!m_System)
        return;
    ProcessScheduledSources();
    for (AudioListener* listener : m_Listeners.Snapshot<AudioListener>())
        listener->Update();
    for (AudioSource* source : m_PlayingSources.Snapshot<AudioSource>())
        source->Update();
    for (AudioReverbZone* zone : m_ReverbZones.Snapshot<AudioReverbZone>())
        zone->Update();
    GetKit().SystemUpdate(m_System);
}

int AudioManager::GetOutputRate()
{
    int rate = 0;
    if (m_System)
        GetKit().SystemGetSoftwareFormat(m_System, &rate, nullptr, nullptr, nullptr);
    return rate;
}

// Empties the queue of sources waiting to start: it sets the start clock where one was requested,
// then the pause state, then files the source in the playing or the held list.
void AudioManager::ProcessScheduledSources()
{
    AudioKit& kit = GetKit();
    // Read once for the whole batch, so sources queued with the same relative delay start on the
    // same tick.
    const uint64_t clock = ReadDSPClock();
    const int rate = GetOutputRate();
    for (AudioSource* source : m_ScheduleQueue.Snapshot<AudioSource>())
    {
        // Unlinked before the channel test, so a source that has lost its channel leaves the queue
        // and is not looked at again every frame.
        source->m_ScheduleNode.Unlink();
        const ChannelHandle channel = source->GetChannel();
        if (!channel)
            continue;
        // The sign selects the meaning: positive is a time on the GetDSPTime scale, negative is a
        // delay from now, and zero starts at once. At 48000 Hz with 48000 ticks paused so far, 2.0
        // becomes clock 144000, where GetDSPTime reads 2.0 again. A value of -0.5 becomes the
        // current clock plus 24000.
        const double t = source->GetRequestedStart();
        if (t != 0.0)
        {
            const uint64_t start = t > 0.0 ? static_cast<uint64_t>(t * rate) + m_PausedClockTotal
                                           : static_cast<uint64_t>(-t * rate) + clock;
            kit.ChannelSetDelay(channel, kDelayDSPClockStart, static_cast<unsigned int>(start >> 32),
                                static_cast<unsigned int>(start & 0xFFFFFFFFu));
            source->MarkScheduledStart();
        }
        // The source's own pause flag holds it in any case; the listener pause holds it unless the
        // source ignores that pause. The delay has been set by now, so a channel released here
        // does not sound ahead of its start clock.
        const bool held = source->GetPausedFlag() || (m_Paused && !source->GetIgnoreListenerPause());
        kit.ChannelSetPaused(channel, held);
        MoveToSourceList(*source, held);
    }
}

// Returns a copy of the list, so the caller may stop or move sources while walking it. The
// pointers are not owned and do not outlast their sources.
std::vector<AudioSource*> AudioManager::GetPlayingSources() const
{
    return m_PlayingSources.Snapshot<AudioSource>();
}

std::vector<AudioSource*> AudioManager::GetPauseHeldSources() const
{
    return m_PauseHeldSources.Snapshot<AudioSource>();
}

void AudioManager::AddListener(AudioListener& listener)
{
    m_Listeners.PushBack(listener.m_ListenerNode);
}

void AudioManager::RemoveListener(AudioListener& listener)
{
    listener.m_ListenerNode.Unlink();
}

// The front is the listener registered longest ago among those still linked, as AddListener
// appends. With an empty list there is no listener to return, so callers need to allow for null.
AudioListener* AudioManager::GetFirstListener() const
{
    return static_cast<AudioListener*>(m_Listeners.Front());
}

void AudioManager::AddReverbZone(AudioReverbZone& zone)
{
    m_ReverbZones.PushBack(zone.m_ZoneNode);
}

void AudioManager::RemoveReverbZone(AudioReverbZone& zone)
{
    zone.m_ZoneNode.Unlink();
}

// The time argument is unused here; ProcessScheduledSources asks the source for its requested
// start when it drains the queue.
void AudioManager::ScheduleSource(AudioSource& source, double)
{
    m_ScheduleQueue.PushBack(source.m_ScheduleNode);
}

// The playing and held lists share one node per source, so a source is in at most one of them and
// pushing it to one takes it out of the other.
void AudioManager::MoveToSourceList(AudioSource& source, bool heldByPause)
{
    (heldByPause ? m_PauseHeldSources : m_PlayingSources).PushBack(source.m_PlayingNode);
}

// Unlinks both nodes, since a source can wait in the schedule queue while it is also in the
// playing or held list.
void AudioManager::RemoveSource(AudioSource& source)
{
    source.m_PlayingNode.Unlink();
    source.m_ScheduleNode.Unlink();
}

// Walks from the object up through its parents and returns 1 as soon as one of them carries a
// rigidbody, or 2 if none does. A listener on a child of a moving body therefore gets 1, to be
// updated in step with physics. The class is looked up by number, so it is first checked to be
// registered.
int AudioManager::GetUpdateMode(GameObject& gameObject)
{
    constexpr int kRigidbodyClassID = 54;
    for (Transform* transform = gameObject.GetTransformPtr(); transform != nullptr; transform = transform->GetParent())
    {
        GameObject* owner = transform->GetGameObjectPtr();
        if (owner != nullptr && Object::IsClassRegistered(kRigidbodyClassID) &&
            owner->FindComponentDerivedFrom(kRigidbodyClassID) != nullptr)
            return 1;
    }
    return 2;
}

// Keeps three places in step: the serialized value, the atomic copy and the kit. Without a system
// the first two still change, and AwakeAfterLoad passes the value on once one exists.
void AudioManager::SetRolloffScale(float scale)
{
    m_RolloffScale = scale;
    m_PublishedRolloffScale.store(scale, std::memory_order_relaxed);
    if (m_System)
        GetKit().SystemSet3DSettings(m_System, m_DopplerFactor, 1.0f, m_RolloffScale);
}

void AudioManager::SetListenerVolume(float volume)
{
    m_ListenerVolume = volume;
    if (!m_System)
        return;
    // Volume goes to the two inner groups alone, which is what leaves sounds in the two IgnoreVol
    // groups at their own level.
    AudioKit& kit = GetKit();
    if (m_FXUseVolume)
        kit.ChannelGroupSetVolume(m_FXUseVolume, volume);
    if (m_NoFXUseVolume)
        kit.ChannelGroupSetVolume(m_NoFXUseVolume, volume);
}

// Time in seconds that stands still during a listener pause. At 48000 Hz, a pause at clock 480000
// reads 10.0 throughout; after a resume at 528000 the total is 48000, so (528000 - 48000) / 48000
// is again 10.0 and the time runs on without a jump. Returns 0 without a system or a valid rate.
double AudioManager::GetDSPTime()
{
    if (!m_System)
        return 0.0;
    int rate = 0;
    GetKit().SystemGetSoftwareFormat(m_System, &rate, nullptr, nullptr, nullptr);
    if (rate <= 0)
        return 0.0;
    const uint64_t clock = m_Paused ? m_ClockAtPause : ReadDSPClock();
    return static_cast<double>(clock - m_PausedClockTotal) / rate;
}

void AudioManager::SetListenerAttributes(const Vector& position, const Vector& velocity, const Vector& up,
                                         const Vector& forward)
{
    // The kit takes forward before up, the reverse of this method's own parameters. Both have the
    // same type, so the compiler would not notice a swap.
    if (m_System)
        GetKit().SystemSet3DListenerAttributes(m_System, 0, &position, &velocity, &forward, &up);
}

SoundHandle AudioManager::CreateSound(const char* nameOrData, uint32_t mode, CreateSoundExInfo* exInfo,
                                      bool useHardware)
{
    if (!m_System)
        return SoundHandle{};
    // A UTF-8 path goes to the kit as UTF-16 with two zero units at its end.
    core::vector<uint16_t> unicodePath;
    // These modes mean that nameOrData is memory, user data or already UTF-16, and must not be
    // converted. The buffer is declared outside the block because nameOrData points into it for
    // both create calls below.
    if ((mode & (kModeOpenMemory | kModeOpenMemoryPoint | kModeOpenUser | kModeUnicode)) == 0)
    {
        const UTF16String path(nameOrData);
        unicodePath.assign(path.text, path.text + path.length);
        unicodePath.push_back(0);
        unicodePath.push_back(0);
        nameOrData = reinterpret_cast<const char*>(unicodePath.data());
        mode |= kModeUnicode;
    }
    CreateSoundExInfo defaults;
    // When the caller passes its own info, the changes made below are written into that struct and
    // remain visible to it afterwards.
    CreateSoundExInfo& info = exInfo != nullptr ? *exInfo : defaults;
    if ((mode & kModeCreateStream) != 0)
    {
        // Streamed MPEG is first offered to the platform's audio queue decoder, with the policy
        // saying whether hardware may be used.
        if (info.suggestedSoundType == kSoundTypeMPEG)
            info.suggestedSoundType = kSoundTypeAudioQueue;
        info.audioQueuePolicy = useHardware ? 0 : 1;
    }
    AudioKit& kit = GetKit();
    SoundHandle sound;
    int result = kit.SystemCreateSound(m_System, nameOrData, mode, &info, &sound);
    // A format error gets one more try with plain MPEG as the type, which also covers a stream
    // that the audio queue turned down. Other errors are not retried.
    if (result == kResultFormat)
    {
        info.suggestedSoundType = kSoundTypeMPEG;
        result = kit.SystemCreateSound(m_System, nameOrData, mode, &info, &sound);
    }
    if (result != kResultOK)
    {
        m_LastErrorText = ResultString(result);
        m_LastErrorCode = result;
        return SoundHandle{};
    }
    kit.SoundSetMode(sound, kModeLoopOff);
    return sound;
}

// Opens a sound whose bytes come from a download through the AudioDownloadFile callbacks, either
// as a stream during loading or as a full sample. The callbacks keep a bare pointer to the
// download, so it must stay alive for as long as the kit may read from the sound. Failure gives an
// empty handle and sets the last error.
SoundHandle AudioManager::CreateStreamSound(WWW* download, bool is3D, int type, int format, int frequency, int channels,
                                            bool streamWhileLoading)
{
    if (!m_System || download == nullptr)
        return SoundHandle{};
    CreateSoundExInfo info;
    info.decodeBufferSize = 16384;
    info.suggestedSoundType = type;
    info.format = format;
    info.defaultFrequency = frequency;
    info.numChannels = channels;
    info.userData = download;
    info.userOpen = &AudioDownloadFile::Open;
    info.userClose = &AudioDownloadFile::Close;
    info.userRead = &AudioDownloadFile::Read;
    info.userSeek = &AudioDownloadFile::Seek;
    uint32_t mode = is3D ? (kMode3D | kModeSoftware) : (kMode2D | kModeSoftware);
    // MPEG data is searched for a valid frame, and for the other types tag reading is switched
    // off.
    mode |= type == kSoundTypeMPEG ? kModeMPEGSearch : kModeIgnoreTags;
    mode |= kModeLoopNormal | kModeLowMemory;
    if (type == kSoundTypeRaw)
        mode |= kModeOpenRaw;
    mode |= streamWhileLoading ? kModeCreateStream : kModeCreateSample;
    AudioKit& kit = GetKit();
    SoundHandle sound;
    // The download itself is the name the open callback receives.
    const int result = kit.SystemCreateSound(m_System, reinterpret_cast<const char*>(download), mode, &info, &sound);
    if (result != kResultOK)
    {
        m_LastErrorText = ResultString(result);
        m_LastErrorCode = result;
        return SoundHandle{};
    }
    kit.SoundSetMode(sound, kModeLoopOff);
    return sound;
}

// Starts a read cursor on a download that may still be running. Before the first byte has arrived
// it reports not ready and allocates nothing, so the caller can try again later. On success the
// kit owns the cursor through the handle until Close deletes it.
int AudioDownloadFile::Open(const char* name, int, unsigned int* fileSize, void** handle, void**)
{
    WWW* download = reinterpret_cast<WWW*>(const_cast<char*>(name));
    if (download == nullptr || handle == nullptr)
        return kResultInvalidParam;
    // Size and progress are taken under one lock, so that they describe the same moment and the
    // estimate does not mix two states.
    download->LockPartialData();
    const size_t arrived = download->GetPartialSize();
    const float progress = download->GetProgress();
    download->UnlockPartialData();
    if (arrived == 0)
        return kResultNotReady;
    // Bytes so far over the fraction they are of the whole; without progress the size is not known.
    unsigned int estimate = kUnknownSize;
    if (progress > 0.0f && std::isfinite(progress))
    {
        // With 3000 bytes at progress 0.25 the whole is estimated at 12000. Progress is capped at
        // 1, so the estimate is never below what has arrived, and a result that reaches
        // kUnknownSize is left as unknown so that the cast cannot overflow.
        const double whole = std::ceil(static_cast<double>(arrived) / std::min(1.0, static_cast<double>(progress)));
        if (whole < static_cast<double>(kUnknownSize))
            estimate = static_cast<unsigned int>(std::max(whole, static_cast<double>(arrived)));
    }
    auto* cursor = new AudioDownloadFile();
    cursor->download = download;
    cursor->estimatedSize = estimate;
    *handle = cursor;
    if (fileSize != nullptr)
        *fileSize = estimate;
    return kResultOK;
}

int AudioDownloadFile::Close(void* handle, void*)
{
    delete static_cast<AudioDownloadFile*>(handle);
    return kResultOK;
}

// Copies what has arrived from the cursor onwards, up to the requested size, and moves the cursor
// by that amount. With the cursor at 1000, 1500 bytes present and 1024 wanted, it copies 500 and
// returns end of file together with that count.
int AudioDownloadFile::Read(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead, void*)
{
    auto* cursor = static_cast<AudioDownloadFile*>(handle);
    if (bytesRead != nullptr)
        *bytesRead = 0;
    if (cursor == nullptr || (buffer == nullptr && size != 0))
        return kResultInvalidParam;
    WWW& download = *cursor->download;
    download.LockPartialData();
    const size_t arrived = download.GetPartialSize();
    // Checked before the subtraction below, which is unsigned and would wrap to a huge count.
    if (cursor->position > arrived)
    {
        download.UnlockPartialData();
        return kResultNotReady;
    }
    const size_t count = std::min<size_t>(size, arrived - cursor->position);
    // The copy stays inside the lock, because the download's buffer may grow or move as data comes
    // in.
    if (count != 0)
        std::memcpy(buffer, download.GetPartialData() + cursor->position, count);
    download.UnlockPartialData();
    cursor->position += count;
    if (bytesRead != nullptr)
        *bytesRead = static_cast<unsigned int>(count);
    return count < size ? kResultFileEOF : kResultOK;
}

int AudioDownloadFile::Seek(void* handle, unsigned int position, void*)
{
    auto* cursor = static_cast<AudioDownloadFile*>(handle);
    if (cursor == nullptr)
        return kResultInvalidParam;
    WWW& download = *cursor->download;
    download.LockPartialData();
    const size_t arrived = download.GetPartialSize();
    download.UnlockPartialData();
    // A seek has to land within the bytes that are already here and within the size reported at
    // open. A refused seek leaves the cursor where it was.
    if (position > arrived || position > cursor->estimatedSize)
        return kResultFileCouldNotSeek;
    cursor->position = position;
    return kResultOK;
}

ChannelHandle AudioManager::PlaySound(SoundHandle sound, bool paused)
{
    if (!m_System || !sound)
        return ChannelHandle{};
    ChannelHandle channel;
    // While the manager is paused the channel starts paused even if the caller did not ask for it,
    // so nothing becomes audible during a listener pause.
    const int result = GetKit().SystemPlaySound(m_System, kFreeChannel, sound, paused || m_Paused, &channel);
    if (result != kResultOK)
    {
        m_LastErrorText = ResultString(result);
        m_LastErrorCode = result;
        return ChannelHandle{};
    }
    return channel;
}

// Called by the kit when something changes in the system; everything but a new device list is
// ignored. It moves output to driver 0, the default device, and leaves things alone if no device
// is left. A failed switch is logged, and the kit is still told OK.
int AudioManager::DeviceCallback(SystemHandle system, int type, void*, void*)
{
    if (type != kSystemCallbackDeviceListChanged)
        return kResultOK;
    AudioKit& kit = audiokit::GetAudioKit();
    int drivers = 0;
    kit.SystemGetNumDrivers(system, &drivers);
    if (drivers < 1)
        return kResultOK;
    const int result = kit.SystemSetDriver(system, 0);
    if (result != kResultOK)
    {
        char message[1024];
        std::snprintf(message, sizeof(message),
                      "Default audio device was changed, but the audio system failed to initialize it (%s). This may "
                      "be because the audio device that Zorva was started on and the device switched to have "
                      "different sampling rates or speaker configurations. To get sound back you can either adjust "
                      "the sampling rate on the new device (on Windows using the control panel, on Mac via the Audio "
                      "MIDI Setup application), switch back to the old device or restart Zorva.",
                      ResultString(result));
        ErrorStringObject(message, 0);
    }
    return kResultOK;
}

float AudioManager::RolloffCallback(ChannelHandle channel, float distance)
{
    // On the mixer thread, under the kit's lock: a source stops its channels (clearing their user data)
    // before it is freed, so the user data names a live source or nothing.
    AudioSource* source = AudioSource::GetSourceFromChannel(channel);
    // A channel without a source gets a gain of 0 and is silent.
    return source != nullptr ? source->GetRolloffGain(distance) : 0.0f;
}

AudioBehaviourList::~AudioBehaviourList()
{
    // The nodes belong to the components and can outlive the list. Unlinking each one keeps it
    // from pointing at a head that no longer exists.
    while (!IsEmpty())
        m_Head.next->Unlink();
    m_Head.prev = m_Head.next = nullptr;
}

void AudioBehaviourList::PushBack(BehaviourListNode& node)
{
    MoveBehaviourNodeToBack(m_Head, node);
}

// Returns a reference, so it suits code that runs while the manager exists; code that may run
// earlier or later should use the pointer form and test it.
AudioManager& GetAudioManager()
{
    return *static_cast<AudioManager*>(GetManagerFromTable(kAudioManagerSlot));
}

AudioManager* GetAudioManagerPtr()
{
    return static_cast<AudioManager*>(GetManagerPtrFromTable(kAudioManagerSlot));
}
