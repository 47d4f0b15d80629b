#pragma once
// AudioSource (class 82) plays sound in the scene: one main voice for its own clip and any number of one-shot
// voices, placed in 3D from its transform, attenuated by distance (logarithmic, linear or a custom curve) and
// started now, after a delay or at a time on the DSP clock. AudioBehaviour (class 180) is the abstract base of
// the source and the listener.
//
// The kit's mixer thread asks for each voice's rolloff gain while the main thread may change the source's
// distances, mode and curve: those live in a published copy under its own lock, and the source stops every
// voice (clearing the channels' link to it) before it is freed, so no callback reaches a destroyed source.

#include "Platform/Audio/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/Behaviour.h"

#include <cstdint>
#include <mutex>
#include <vector>

class AudioBehaviour : public Behaviour
{
    ZORVA_DECLARE_OBJECT_CLASS(AudioBehaviour, Behaviour, 180, true)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit AudioBehaviour(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }
    static void RegisterClass() { RegisterObjectClass<AudioBehaviour>(); }
};

enum AudioRolloffMode : int32_t
{
    kRolloffLogarithmic = 0,
    kRolloffLinear = 1,
    kRolloffCustom = 2,
};

// What the rolloff gain is computed from (the mixer thread's copy).
struct AudioRolloffSettings
{
    int32_t mode = kRolloffLogarithmic;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    AnimationCurve curve;
};

// The gain at distance d: logarithmic min / max(d', 1e-6) with d' = min + scale · (d − min) beyond min,
// linear (max − d) / (max − min), custom the curve at d / max; clamped to [0, 1].
float ComputeRolloffGain(const AudioRolloffSettings& settings, float rolloffScale, float distance);

class AudioSource : public AudioBehaviour
{
    ZORVA_DECLARE_OBJECT_CLASS(AudioSource, AudioBehaviour, 82, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    static constexpr int kTypeTreeVersion = 3;

    struct OneShot
    {
        audiokit::ChannelHandle channel;
        AudioClip* clip = nullptr;
        float volumeScale = 1.0f;
        AudioSource* source = nullptr;
    };

    explicit AudioSource(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~AudioSource() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    static void RegisterClass() { RegisterObjectClass<AudioSource>(); }
    // Handles "OnDidAddComponent" by re-attaching the filter chain.
    static void InitializeClass();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(int awakeMode) override;
    void AddToManagers() override;
    void RemoveFromManagers() override;
    void Deactivate(int operation) override;
    void Update() override;
    void FixedUpdate() override;

    // --- Properties -----------------------------------------------------------------------------------------
    void SetVolume(float volume);
    float GetVolume() const { return m_Volume; }
    void SetPitch(float pitch);
    float GetPitch() const { return m_Pitch; }
    void SetPriority(int priority);
    int GetPriority() const { return m_Priority; }
    void SetMinDistance(float distance);
    float GetMinDistance() const { return m_MinDistance; }
    void SetMaxDistance(float distance);
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetPan2D(float pan);
    float GetPan2D() const { return m_Pan2D; }
    void SetDopplerLevel(float level);
    float GetDopplerLevel() const { return m_DopplerLevel; }
    void SetLoop(bool loop);
    bool GetLoop() const { return m_Loop; }
    void SetMute(bool mute);
    bool GetMute() const { return m_Mute; }
    void SetRolloffMode(int mode);
    int GetRolloffMode() const { return m_RolloffMode; }
    void SetPlayOnAwake(bool playOnAwake) { m_PlayOnAwake = playOnAwake; }
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    void SetIgnoreListenerPause(bool ignore) { m_IgnoreListenerPause = ignore; }
    bool GetIgnoreListenerPause() const { return m_IgnoreListenerPause; }
    void SetAudioClip(AudioClip* clip);
    AudioClip* GetAudioClip() const { return m_AudioClip.Resolve(); }
    // The custom rolloff curve, replaced as a whole (the mixer thread reads the published copy).
    void SetRolloffCurve(const AnimationCurve& curve);
    const AnimationCurve& GetRolloffCurve() const { return m_RolloffCustomCurve; }
    AnimationCurve& GetPanLevelCurve() { return m_PanLevelCustomCurve; }
    AnimationCurve& GetSpreadCurve() { return m_SpreadCustomCurve; }

    // --- Playing --------------------------------------------------------------------------------------------
    // 0 now; t > 0 an absolute DSP time in seconds; t < 0 a delay of |t| seconds from now.
    void Play(double startTime = 0.0);
    void PlayOneShot(AudioClip& clip, float volumeScale = 1.0f);
    void SetScheduledEndTime(double time);
    void Stop(bool includeOneShots);
    // A streamed clip took back the stream of this source's finished voice: the main voice is dropped as by
    // Stop without one-shots, a one-shot's record is stopped and removed; a source left without voices
    // unhooks its filters and leaves the manager's lists.
    void OnChannelEnded(audiokit::ChannelHandle channel);
    void Pause();
    void PauseOneShots();
    void ResumeOneShots();
    bool IsPlaying();
    float GetTime();
    void SetTime(float seconds);
    uint32_t GetTimeSamples();
    void SetTimeSamples(uint32_t samples);

    // --- Internal operations --------------------------------------------------------------------------------
    void SetupGroups();
    // Hooks the game object's filter units into the wet group in component order (creating them).
    void AttachFilters();
    void ApplyProperties();
    bool Update3DAttributes(audiokit::ChannelHandle channel);
    void Shutdown();
    void ReleaseGroups();
    // The gain at distance d from the published settings (any thread).
    float GetRolloffGain(float distance);
    // The source a channel's user data names (a one-shot record is tagged with bit 0), or null.
    static AudioSource* GetSourceFromChannel(audiokit::ChannelHandle channel);

    audiokit::ChannelHandle GetChannel() const { return m_Channel; }
    audiokit::DSPHandle GetFilterVoice() const { return m_FilterVoice; }
    audiokit::ChannelGroupHandle GetDryGroup() const { return m_DryGroup; }
    audiokit::ChannelGroupHandle GetWetGroup() const { return m_WetGroup; }
    const std::vector<OneShot*>& GetOneShots() const { return m_OneShots; }
    bool HasScheduledStart() const { return m_HasScheduledStart; }
    double GetRequestedStart() const { return m_RequestedStart; }
    void MarkScheduledStart() { m_HasScheduledStart = true; }
    bool GetPausedFlag() const { return m_PausedFlag; }

    BehaviourListNode m_PlayingNode{this};
    BehaviourListNode m_ScheduleNode{this};

    // Serialized fields.
    AnimationCurve m_PanLevelCustomCurve;
    AnimationCurve m_SpreadCustomCurve;
    AnimationCurve m_RolloffCustomCurve;
    float m_ConeInsideAngle = 360.0f;
    float m_ConeOutsideAngle = 360.0f;
    float m_ConeOutsideVolume = 1.0f;
    int32_t m_Priority = 128;
    float m_DopplerLevel = 1.0f;
    float m_MinDistance = 1.0f;
    float m_MaxDistance = 500.0f;
    float m_Pan2D = 0.0f;
    float m_Pitch = 1.0f;
    float m_Volume = 1.0f;
    int32_t m_RolloffMode = kRolloffLogarithmic;
    bool m_Loop = false;
    bool m_Mute = false;
    bool m_BypassEffects = false;
    bool m_BypassListenerEffects = false;
    bool m_BypassReverbZones = false;
    bool m_IgnoreListenerPause = false;
    bool m_IgnoreListenerVolume = false;
    bool m_PlayOnAwake = true;
    PPtr<AudioClip> m_AudioClip;

  private:
    void PublishRolloff();
    int GetUpdateModeCached();
    void DoUpdate();
    void ApplyPitch(audiokit::ChannelHandle channel, float scalePitch);
    void ApplyToChannels(void (*apply)(AudioSource& source, audiokit::ChannelHandle channel, float scale));
    void LeaveManagerIfIdle();
    void UnhookFilters();
    bool HeldByEnginePause() const;
    Vector3f GetWorldPosition() const;

    void DropFilterVoice();

    audiokit::ChannelHandle m_Channel;
    audiokit::DSPHandle m_FilterVoice; // the script filter played as the voice when there is no clip
    audiokit::ChannelGroupHandle m_DryGroup;
    audiokit::ChannelGroupHandle m_WetGroup;
    std::vector<OneShot*> m_OneShots;
    double m_RequestedStart = 0.0;
    bool m_HasScheduledStart = false;
    bool m_HasScheduledEnd = false;
    bool m_Destroying = false; // set by the destructor: the owner's other components may be gone
    int m_UpdateMode = 0;
    Vector3f m_LastPosition{0.0f, 0.0f, 0.0f};
    uint32_t m_SamplePosition = 0;
    bool m_PausedFlag = true;

    std::mutex m_RolloffMutex; // guards m_PublishedRolloff for the mixer thread
    AudioRolloffSettings m_PublishedRolloff;
};

template <class TransferFunction> void AudioSource::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kTypeTreeVersion);
    transfer.Transfer(m_AudioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake", 2048);
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(m_Loop, "Loop");
    transfer.Transfer(m_Mute, "Mute");
    transfer.Align();
    transfer.Transfer(m_Priority, "Priority");
    transfer.Transfer(m_DopplerLevel, "DopplerLevel");
    transfer.Transfer(m_MinDistance, "MinDistance");
    transfer.Transfer(m_MaxDistance, "MaxDistance");
    transfer.Transfer(m_Pan2D, "Pan2D");
    transfer.Transfer(m_RolloffMode, "rolloffMode");
    transfer.Transfer(m_BypassEffects, "BypassEffects");
    transfer.Transfer(m_BypassListenerEffects, "BypassListenerEffects");
    transfer.Transfer(m_BypassReverbZones, "BypassReverbZones");
    transfer.Align();
    transfer.Transfer(m_RolloffCustomCurve, "rolloffCustomCurve");
    transfer.Transfer(m_PanLevelCustomCurve, "panLevelCustomCurve");
    transfer.Transfer(m_SpreadCustomCurve, "spreadCustomCurve");
    if (transfer.IsReading())
        PublishRolloff();
}
