#pragma once
// AudioManager (class 11, global manager slot 3, stored in "mainData"): owns the audio kit's system, its
// master group and the four routing groups ("FX_IgnoreVol" with "FX_UseVol" below it, "NoFX_IgnoreVol" with
// "NoFX_UseVol" below it), the global audio settings, the engine-wide audio pause and the DSP clock that
// scheduled playback is measured on. Every other audio class reaches the kit through this manager.
//
// Kit failures are never fatal: the kit's error text is reported (prefixed by the step) and kept as the
// last error with its code; start-up stops at the failing step and later calls run against whatever the
// manager holds.

#include "Platform/Audio/AudioKit.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"

#include <atomic>
#include <cstdint>
#include <type_traits>
#include <vector>

class AudioClip;
class AudioListener;
class AudioReverbZone;
class AudioSource;
class GameObject;

// A list of audio behaviours threaded through a node each embeds (BehaviourListNode): appending links the
// node at the end (leaving any list it was in); the nodes unlink themselves when their owner goes.
class AudioBehaviourList
{
  public:
    AudioBehaviourList() { m_Head.prev = m_Head.next = &m_Head; }
    ~AudioBehaviourList();
    AudioBehaviourList(const AudioBehaviourList&) = delete;
    AudioBehaviourList& operator=(const AudioBehaviourList&) = delete;

    void PushBack(BehaviourListNode& node);
    bool IsEmpty() const { return m_Head.next == &m_Head; }
    Behaviour* Front() const { return IsEmpty() ? nullptr : m_Head.next->owner; }
    // The owners in list order, copied so that the caller may unlink nodes while it walks them.
    template <class T> std::vector<T*> Snapshot() const
    {
        std::vector<T*> owners;
        for (const BehaviourListNode* node = m_Head.next; node != &m_Head; node = node->next)
            owners.push_back(static_cast<T*>(node->owner));
        return owners;
    }

  private:
    BehaviourListNode m_Head;
};

// The player settings the kit's session set-up reads ("Override IPod Music", "Prepare IOS For Recording").
// The player area installs the reader; without one both are off.
struct AudioSessionSettings
{
    bool overrideIPodMusic = false;
    bool prepareIOSForRecording = false;
};
using AudioSessionSettingsFunction = AudioSessionSettings (*)();
void SetAudioSessionSettingsFunction(AudioSessionSettingsFunction function);

// The managed float arrays through which script-fed clips (and script audio filters) exchange samples with
// the kit's threads, pinned by strong handles so those threads can copy into them. Only the kit's callbacks
// use them, one at a time under the kit's lock; they are made on the main thread (GetScriptFilterBuffers).
struct AudioScriptBuffers
{
    static constexpr int kReaderCapacity = 4096;

    ScriptingArrayPtr readerArray = nullptr;
    ScriptingGCHandle readerHandle = 0;
    int readerCapacity = kReaderCapacity;

    // The script filters' array: the kit's mixer block length times the larger of its output channel count
    // and its maximum input channel count.
    ScriptingArrayPtr filterArray = nullptr;
    ScriptingGCHandle filterHandle = 0;
    int filterCapacity = 0;

    // The reader array showing n floats (its storage reused, never reallocated); null when n is negative or
    // above the capacity, which callers serve in pieces.
    ScriptingArrayPtr GetReaderArray(int n);
    // The filter array showing n floats, likewise; null when n does not fit.
    ScriptingArrayPtr GetFilterArray(int n);
};

// Attaches a kit thread to the script runtime for one callback and releases it afterwards; the main thread
// is never attached. IsUsable is false when the thread could not be attached (all slots taken): the
// callback then must not call scripts.
class KitThreadScriptAttachment
{
  public:
    explicit KitThreadScriptAttachment(scripthost::Domain* domain);
    ~KitThreadScriptAttachment();
    KitThreadScriptAttachment(const KitThreadScriptAttachment&) = delete;
    KitThreadScriptAttachment& operator=(const KitThreadScriptAttachment&) = delete;
    bool IsUsable() const { return m_Usable; }

  private:
    bool m_Attached = false;
    bool m_Usable = true;
};

class WWW;

// The file the kit reads a download clip from: the user-file callbacks of AudioManager::CreateStreamSound, run
// on the kit's threads (the mixer, or the thread creating the sound). Each takes the download's partial-data
// lock; the handle is a cursor over the bytes that have arrived.
struct AudioDownloadFile
{
    // The size the open callback gives when the download cannot estimate it (no progress yet).
    static constexpr unsigned int kUnknownSize = 0xFFFFFFFFu;

    WWW* download = nullptr;
    size_t position = 0;
    unsigned int estimatedSize = kUnknownSize;

    // name is the download. Invalid parameter without one, not ready while nothing has arrived; else the
    // size estimated as bytes so far over the progress fraction.
    static int Open(const char* name, int unicode, unsigned int* fileSize, void** handle, void** userData);
    static int Close(void* handle, void* userData);
    // Copies what has arrived from the position on; a short read answers end-of-file, a position beyond the
    // arrived bytes not-ready.
    static int Read(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead, void* userData);
    // Could-not-seek beyond the arrived bytes or the estimated size.
    static int Seek(void* handle, unsigned int position, void* userData);
};

class AudioManager : public GlobalGameManager
{
    ZORVA_DECLARE_OBJECT_CLASS(AudioManager, GlobalGameManager, 11, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    // The writer leaves out the four fields from m_SpeedOfSound to m_DSPBufferSize for these targets.
    static constexpr int32_t kCompactTargetPlatformA = 18;
    static constexpr int32_t kCompactTargetPlatformB = 20;
    static constexpr int kMaxChannels = 100;
    static constexpr unsigned int kStreamBufferSize = 64000;

    explicit AudioManager(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    // Closes the kit system and releases it.
    ~AudioManager() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Volume, "m_Volume", 2048);
        transfer.Transfer(m_RolloffScale, "Rolloff Scale");
        bool compact = false;
        if constexpr (std::is_same_v<TransferFunction, BinaryWriteTransfer>)
            compact = transfer.GetTargetPlatform() == kCompactTargetPlatformA ||
                      transfer.GetTargetPlatform() == kCompactTargetPlatformB;
        if (!compact)
        {
            transfer.Transfer(m_SpeedOfSound, "m_SpeedOfSound");
            transfer.Transfer(m_DopplerFactor, "Doppler Factor");
            transfer.Transfer(m_DefaultSpeakerMode, "Default Speaker Mode");
            transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
        }
        transfer.Transfer(m_DisableAudio, "m_DisableAudio");
    }
    static void RegisterClass() { RegisterObjectClass<AudioManager>(); }

    // Starts the kit when there is no system yet (clearing the pause), reloads on a speaker-mode change, then
    // applies the listener volume and the 3D settings.
    void AwakeAfterLoad(int awakeMode) override;

    bool InitSystem();
    void CloseSystem();
    void ReloadAudio();

    void SetPause(bool pause);
    bool GetPause() const { return m_Paused; }
    void FixedUpdate();
    void Update();

    // --- Registries of the live audio components (main thread) ----------------------------------------------
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);
    // The first enabled listener, whose position the sources' distance curves are measured from.
    AudioListener* GetFirstListener() const;
    void AddReverbZone(AudioReverbZone& zone);
    void RemoveReverbZone(AudioReverbZone& zone);
    // Queues the source's start (its requested time) for the next schedule processing.
    void ScheduleSource(AudioSource& source, double time);
    // Moves the source to the playing list, or the pause-held list when held by the engine pause.
    void MoveToSourceList(AudioSource& source, bool heldByPause);
    // Unlinks both of the source's nodes.
    void RemoveSource(AudioSource& source);
    std::vector<AudioSource*> GetPlayingSources() const;
    std::vector<AudioSource*> GetPauseHeldSources() const;
    // Sets each queued source's start delay and paused state, then empties the queue.
    void ProcessScheduledSources();
    // 1 (fixed step) when the object or an ancestor has a rigidbody (class 54 or derived), else 2 (frame).
    static int GetUpdateMode(GameObject& gameObject);

    // The rolloff scale as the mixer thread reads it; SetRolloffScale keeps both in step.
    void SetRolloffScale(float scale);
    float GetPublishedRolloffScale() const { return m_PublishedRolloffScale.load(std::memory_order_relaxed); }
    int GetOutputRate();
    uint64_t GetPausedClockTotal() const { return m_PausedClockTotal; }

    void SetListenerVolume(float volume);
    float GetListenerVolume() const { return m_ListenerVolume; }
    double GetDSPTime();
    void SetListenerAttributes(const audiokit::Vector& position, const audiokit::Vector& velocity,
                               const audiokit::Vector& up, const audiokit::Vector& forward);

    // The sound factory: a path (UTF-8), the name of a user sound or the file image, by the mode's open bits.
    audiokit::SoundHandle CreateSound(const char* nameOrData, uint32_t mode, audiokit::CreateSoundExInfo* exInfo,
                                      bool useHardware);
    // A sound read from the download through AudioDownloadFile: a stream when streamWhileLoading, else a
    // sample of the whole download. None on a kit failure (its text kept as the last error).
    audiokit::SoundHandle CreateStreamSound(WWW* download, bool is3D, int type, int format, int frequency, int channels,
                                            bool streamWhileLoading);
    // A paused channel (paused also while the engine is paused), or none.
    audiokit::ChannelHandle PlaySound(audiokit::SoundHandle sound, bool paused);

    // The script buffers, made on the first call (null when the script runtime has no float class); deleted
    // when the kit closes.
    AudioScriptBuffers* GetScriptFilterBuffers();

    // Code 0 passes; otherwise the kit's text for the code is kept with the code and prefix + text is reported
    // as an error. True when the code passed.
    bool CheckResult(int code, const char* prefix);

    audiokit::AudioKit& GetKit() const { return audiokit::GetAudioKit(); }
    audiokit::SystemHandle GetSystem() const { return m_System; }
    audiokit::ChannelGroupHandle GetMasterGroup() const { return m_MasterGroup; }
    audiokit::ChannelGroupHandle GetFXIgnoreVolumeGroup() const { return m_FXIgnoreVolume; }
    audiokit::ChannelGroupHandle GetFXUseVolumeGroup() const { return m_FXUseVolume; }
    audiokit::ChannelGroupHandle GetNoFXIgnoreVolumeGroup() const { return m_NoFXIgnoreVolume; }
    audiokit::ChannelGroupHandle GetNoFXUseVolumeGroup() const { return m_NoFXUseVolume; }
    const core::string& GetLastError() const { return m_LastErrorText; }
    int GetLastErrorCode() const { return m_LastErrorCode; }
    int GetActiveSpeakerMode() const { return m_ActiveSpeakerMode; }
    uint32_t GetDriverCaps() const { return m_DriverCaps; }
    int GetDriverSpeakerMode() const { return m_DriverSpeakerMode; }
    bool IsAudioDisabled() const { return m_DisableAudio; }

    float m_Volume = 1.0f;
    float m_RolloffScale = 1.0f;
    float m_SpeedOfSound = 347.0f;
    float m_DopplerFactor = 1.0f;
    int32_t m_DefaultSpeakerMode = audiokit::kSpeakerModeStereo;
    int32_t m_DSPBufferSize = 0; // samples; 0 keeps the kit's default
    bool m_DisableAudio = false;

  private:
    uint64_t ReadDSPClock();
    void DeleteScriptBuffers();
    static int DeviceCallback(audiokit::SystemHandle system, int type, void* data1, void* data2);
    static float RolloffCallback(audiokit::ChannelHandle channel, float distance);

    float m_ListenerVolume = 1.0f;
    bool m_Paused = false;
    AudioBehaviourList m_PlayingSources;
    AudioBehaviourList m_PauseHeldSources;
    AudioBehaviourList m_Listeners;
    AudioBehaviourList m_ScheduleQueue;
    AudioBehaviourList m_ReverbZones;
    std::atomic<float> m_PublishedRolloffScale{1.0f};
    audiokit::SystemHandle m_System;
    audiokit::ChannelGroupHandle m_MasterGroup;
    audiokit::ChannelGroupHandle m_FXIgnoreVolume;
    audiokit::ChannelGroupHandle m_FXUseVolume;
    audiokit::ChannelGroupHandle m_NoFXIgnoreVolume;
    audiokit::ChannelGroupHandle m_NoFXUseVolume;
    int32_t m_ActiveSpeakerMode = audiokit::kSpeakerModeStereo;
    uint32_t m_DriverCaps = 0;
    int32_t m_DriverSpeakerMode = audiokit::kSpeakerModeStereo;
    core::string m_LastErrorText;
    int32_t m_LastErrorCode = 0;
    uint64_t m_PausedClockTotal = 0;
    uint64_t m_ClockAtPause = 0;
    audiokit::DriverData m_DriverData;
    AudioScriptBuffers* m_ScriptBuffers = nullptr;
};

// The manager in global manager slot 3 (GetAudioManagerPtr: null when the slot is empty).
AudioManager& GetAudioManager();
AudioManager* GetAudioManagerPtr();
