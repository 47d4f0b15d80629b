#pragma once
// The software kit: a deterministic mixer of voices into stereo float output at 44100 Hz. Its 64-bit DSP
// clock counts the output samples (frames) mixed; a channel's start and end delays take effect exactly at
// their clock values. Mixing happens on the kit's mixer thread: SDL2's audio thread when an SDL2 device
// opens, else the null output's own thread, which mixes only when a test advances it and keeps what it mixed
// for the test to read back. The built-in DSP units and the 3D reverbs process the sound (AudioEffects.h): a
// unit what its group mixes, a reverb what the channels send it, heard by the listener's distance to it.
//
// Every operation takes the kit lock; the mixer holds it while it mixes one block, and the user's rolloff and
// PCM reader callbacks run on the mixer thread under it (they may call back into the kit), as do the user-file
// callbacks of a stream read through them (a sample read through them reads its file during creation).

#include "Platform/Audio/AudioKit.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace audiokit
{
// Starts SDL2's audio subsystem on a thread of its own (the driver's load and its device list; nothing prints),
// so that the first system's start finds it up or waits for it. Nothing with ZORVA_AUDIO_OUTPUT=null.
void BeginStartingSDLAudio();

// Where the kit's one console line goes: an automatic kit whose system finds no SDL2 device to open says, once
// per process, that sound goes to the null output. Null (the default): the line is dropped.
using LogSink = void (*)(const char* line);
void SetLogSink(LogSink sink);
inline constexpr const char* kNullOutputLine = "Sound: no audio device could be opened; sound goes to the null output";

class SoftwareAudioKit : public AudioKit
{
  public:
    enum class Output
    {
        Automatic, // SDL2 when a device opens, else the null output (ZORVA_AUDIO_OUTPUT=null: NullOnly)
        NullOnly,  // reports no driver and always mixes to the null output
    };
    static constexpr int kOutputRate = 44100;
    static constexpr int kOutputChannels = 2;
    static constexpr int kMaxInputChannels = 6;

    explicit SoftwareAudioKit(Output output = Output::Automatic);
    ~SoftwareAudioKit() override;

    // --- Null output (tests) -----------------------------------------------------------------------------------
    // Mixes frames output frames on the mixer thread and waits until they are done; nothing without an
    // initialised system on the null output.
    void AdvanceNullOutput(uint32_t frames);
    // The interleaved stereo samples mixed so far, emptied by the call.
    std::vector<float> TakeMixedSamples();
    bool IsOnNullOutput() const;
    bool IsOnSDLOutput() const;
    // The DSP units hooked into a group's chain, in chain order.
    std::vector<DSPHandle> GetGroupDSPs(ChannelGroupHandle group) const;
    // Objects alive in the kit (systems, sounds, channels, channel groups, DSP units, reverbs).
    size_t GetLiveObjectCount() const;
    // Raises the device-list-changed notification to the system callback from the mixer thread.
    void RaiseDeviceListChanged();
    // Mixes frames into output (interleaved stereo) on the calling thread: the SDL2 callback and benchmarks.
    void MixInto(float* output, uint32_t frames);

    // --- AudioKit ---------------------------------------------------------------------------------------------
    int SetDebugLevel(int level) override;
    int MemoryInitialize(void* pool, int poolLength, AllocCallback alloc, ReallocCallback realloc, FreeCallback free,
                         uint32_t memoryTypes) override;
    int SystemCreate(SystemHandle* system) override;
    int SystemRelease(SystemHandle system) override;
    int SystemClose(SystemHandle system) override;
    int SystemGetNumDrivers(SystemHandle system, int* count) override;
    int SystemSetOutput(SystemHandle system, int output) override;
    int SystemGetDriver(SystemHandle system, int* driver) override;
    int SystemSetDriver(SystemHandle system, int driver) override;
    int SystemGetDriverCaps(SystemHandle system, int driver, uint32_t* caps, int* controlPanelOutputRate,
                            int* speakerMode) override;
    int SystemSetSpeakerMode(SystemHandle system, int speakerMode) override;
    int SystemSetDSPBufferSize(SystemHandle system, unsigned int bufferLength, int bufferCount) override;
    int SystemInit(SystemHandle system, int maxChannels, uint32_t flags, DriverData* driverData) override;
    int SystemSetStreamBufferSize(SystemHandle system, unsigned int size, uint32_t unit) override;
    int SystemSetCallback(SystemHandle system, SystemCallback callback) override;
    int SystemSet3DRolloffCallback(SystemHandle system, RolloffCallback callback) override;
    int SystemGetMasterChannelGroup(SystemHandle system, ChannelGroupHandle* group) override;
    int SystemCreateChannelGroup(SystemHandle system, const char* name, ChannelGroupHandle* group) override;
    int SystemSet3DSettings(SystemHandle system, float dopplerScale, float distanceFactor, float rolloffScale) override;
    int SystemSet3DListenerAttributes(SystemHandle system, int listener, const Vector* position, const Vector* velocity,
                                      const Vector* forward, const Vector* up) override;
    int SystemGetDSPClock(SystemHandle system, unsigned int* high, unsigned int* low) override;
    int SystemGetSoftwareFormat(SystemHandle system, int* sampleRate, int* format, int* outputChannels,
                                int* maxInputChannels) override;
    int SystemGetDSPBufferSize(SystemHandle system, unsigned int* bufferLength, int* bufferCount) override;
    int SystemUpdate(SystemHandle system) override;
    int SystemCreateSound(SystemHandle system, const char* nameOrData, uint32_t mode, CreateSoundExInfo* exInfo,
                          SoundHandle* sound) override;
    int SystemPlaySound(SystemHandle system, int channelIndex, SoundHandle sound, bool paused,
                        ChannelHandle* channel) override;
    int SoundRelease(SoundHandle sound) override;
    int SoundSetMode(SoundHandle sound, uint32_t mode) override;
    int SoundGetMode(SoundHandle sound, uint32_t* mode) override;
    int SoundGetFormat(SoundHandle sound, int* type, int* format, int* channels, int* bits) override;
    int SoundGetDefaults(SoundHandle sound, float* frequency) override;
    int SoundGetLength(SoundHandle sound, unsigned int* length, uint32_t unit) override;
    int SoundGetUserData(SoundHandle sound, void** userData) override;
    int SoundLock(SoundHandle sound, unsigned int offset, unsigned int length, void** part1, void** part2,
                  unsigned int* length1, unsigned int* length2) override;
    int SoundUnlock(SoundHandle sound, void* part1, void* part2, unsigned int length1, unsigned int length2) override;
    int ChannelStop(ChannelHandle channel) override;
    int ChannelSetPaused(ChannelHandle channel, bool paused) override;
    int ChannelGetPaused(ChannelHandle channel, bool* paused) override;
    int ChannelIsPlaying(ChannelHandle channel, bool* playing) override;
    int ChannelSetVolume(ChannelHandle channel, float volume) override;
    int ChannelSetMode(ChannelHandle channel, uint32_t mode) override;
    int ChannelSetDelay(ChannelHandle channel, int delayType, unsigned int high, unsigned int low) override;
    int ChannelGetDelay(ChannelHandle channel, int delayType, unsigned int* high, unsigned int* low) override;
    int ChannelSetChannelGroup(ChannelHandle channel, ChannelGroupHandle group) override;
    int ChannelSet3DAttributes(ChannelHandle channel, const Vector* position, const Vector* velocity) override;
    int ChannelSetUserData(ChannelHandle channel, void* userData) override;
    int ChannelGetUserData(ChannelHandle channel, void** userData) override;
    int ChannelGetCurrentSound(ChannelHandle channel, SoundHandle* sound) override;
    int ChannelSetFrequency(ChannelHandle channel, float frequency) override;
    int ChannelGetFrequency(ChannelHandle channel, float* frequency) override;
    int ChannelSetPosition(ChannelHandle channel, unsigned int position, uint32_t unit) override;
    int ChannelGetPosition(ChannelHandle channel, unsigned int* position, uint32_t unit) override;
    int ChannelSetMute(ChannelHandle channel, bool mute) override;
    int ChannelSetPan(ChannelHandle channel, float pan) override;
    int ChannelSetPriority(ChannelHandle channel, int priority) override;
    int ChannelSet3DMinMaxDistance(ChannelHandle channel, float minDistance, float maxDistance) override;
    int ChannelSet3DDopplerLevel(ChannelHandle channel, float level) override;
    int ChannelSet3DConeSettings(ChannelHandle channel, float insideAngle, float outsideAngle,
                                 float outsideVolume) override;
    int ChannelSet3DConeOrientation(ChannelHandle channel, const Vector* orientation) override;
    int ChannelSet3DPanLevel(ChannelHandle channel, float level) override;
    int ChannelSet3DSpread(ChannelHandle channel, float angle) override;
    int ChannelGroupRelease(ChannelGroupHandle group) override;
    int ChannelGroupAddGroup(ChannelGroupHandle parent, ChannelGroupHandle child) override;
    int ChannelGroupSetVolume(ChannelGroupHandle group, float volume) override;
    int ChannelGroupGetVolume(ChannelGroupHandle group, float* volume) override;
    int SystemCreateDSPByType(SystemHandle system, int type, DSPHandle* dsp) override;
    int SystemCreateDSP(SystemHandle system, const DSPDescription* description, DSPHandle* dsp) override;
    int SystemPlayDSP(SystemHandle system, int channelIndex, DSPHandle dsp, bool paused,
                      ChannelHandle* channel) override;
    int SystemCreateReverb(SystemHandle system, ReverbHandle* reverb) override;
    int ChannelGroupAddDSP(ChannelGroupHandle group, DSPHandle dsp) override;
    int ChannelSetReverbProperties(ChannelHandle channel, const ChannelReverbProperties* properties) override;
    int DSPRelease(DSPHandle dsp) override;
    int DSPRemove(DSPHandle dsp) override;
    int DSPSetParameter(DSPHandle dsp, int index, float value) override;
    int DSPGetParameter(DSPHandle dsp, int index, float* value) override;
    int DSPSetBypass(DSPHandle dsp, bool bypass) override;
    int DSPGetBypass(DSPHandle dsp, bool* bypass) override;
    int DSPSetActive(DSPHandle dsp, bool active) override;
    int DSPGetActive(DSPHandle dsp, bool* active) override;
    int DSPGetUserData(DSPHandle dsp, void** userData) override;
    int ReverbRelease(ReverbHandle reverb) override;
    int ReverbSet3DAttributes(ReverbHandle reverb, const Vector* position, float minDistance,
                              float maxDistance) override;
    int ReverbSetProperties(ReverbHandle reverb, const ReverbProperties* properties) override;
    int ReverbGetProperties(ReverbHandle reverb, ReverbProperties* properties) override;
    int ReverbSetActive(ReverbHandle reverb, bool active) override;

  private:
    struct System;
    struct Sound;
    struct Channel;
    struct Group;
    struct DSP;
    struct Reverb;
    class SampleBuffer;

    System* FindSystem(SystemHandle handle);
    Sound* FindSound(SoundHandle handle);
    Channel* FindChannel(ChannelHandle handle);
    Group* FindGroup(ChannelGroupHandle handle);
    DSP* FindDSP(DSPHandle handle);
    Reverb* FindReverb(ReverbHandle handle);
    void UnhookDSP(uint32_t id);
    uint32_t NextID();
    int BuildSound(System& system, const char* nameOrData, uint32_t mode, CreateSoundExInfo* exInfo, Sound& sound);
    // A sound read through the user's file callbacks: a sample reads the whole file at creation, a stream
    // its header (and its samples as it plays, on the mixer thread).
    int BuildFileSound(const char* name, uint32_t mode, CreateSoundExInfo& exInfo, Sound& sound);
    void MixFileStream(uint32_t id, Channel& channel, Sound& sound, double step, float gain, bool loop, float* out,
                       uint32_t remaining, bool& ended);
    void EndChannel(uint32_t id);
    void StopOutput(std::unique_lock<std::recursive_mutex>& lock);
    int CloseSystem(std::unique_lock<std::recursive_mutex>& lock, SystemHandle handle);
    void MixBlock(System& system, float* output, uint32_t frames);
    // groupGain: the volumes of the channel's groups up to where it is mixed into.
    void MixChannel(System& system, uint32_t id, Channel& channel, float* output, uint32_t frames, float groupGain,
                    bool& ended);
    void MixDSPChannel(Channel& channel, float* output, uint32_t frames, float groupGain, bool& ended);
    bool GroupProcesses(uint32_t groupID);
    // The nearest group from groupID up that mixes into a buffer of its own (0: none), with the volumes of the
    // groups below it.
    uint32_t ProcessingAncestor(uint32_t groupID, float& gainBelow);
    int GroupDepth(uint32_t groupID);
    void RunDSP(uint32_t id, float* buffer, uint32_t frames);
    // The share of a 3D reverb the listener hears: 1 within its minimum distance, falling linearly to 0 at
    // its maximum.
    static float ReverbWeight(const System& system, const Reverb& reverb);
    // Whether any 3D reverb of the output system is heard this block (the channels then mix their sends).
    bool ReverbsHeard(System& system);
    void MixReverbs(System& system, float* output, uint32_t frames);
    void ProcessGroupBuffers(float* output, uint32_t frames);
    float GroupGain(uint32_t groupID);
    void NullOutputThread();

    Output m_Output;
    mutable std::recursive_mutex m_Mutex;
    uint32_t m_NextID = 1;
    AllocCallback m_Alloc = nullptr;
    ReallocCallback m_Realloc = nullptr;
    FreeCallback m_Free = nullptr;
    std::unordered_map<uint32_t, std::unique_ptr<System>> m_Systems;
    std::unordered_map<uint32_t, std::unique_ptr<Sound>> m_Sounds;
    std::unordered_map<uint32_t, std::unique_ptr<Channel>> m_Channels;
    std::unordered_map<uint32_t, std::unique_ptr<Group>> m_Groups;
    std::unordered_map<uint32_t, std::unique_ptr<DSP>> m_DSPs;
    std::unordered_map<uint32_t, std::unique_ptr<Reverb>> m_Reverbs;
    std::vector<uint32_t> m_MixOrder; // the mixer's scratch lists, kept between blocks
    std::vector<uint32_t> m_EndedChannels;
    std::unordered_map<uint32_t, std::vector<float>> m_GroupBuffers;
    std::vector<float> m_DSPInput;
    std::vector<float> m_DSPVoice;
    std::vector<float> m_ChannelVoice; // one channel's block while the 3D reverbs take sends
    std::vector<float> m_ReverbSend;
    std::vector<uint32_t> m_ReverbOrder;

    // The output that mixes (at most one system plays).
    uint32_t m_OutputSystem = 0;
    bool m_SDLAudioStarted = false;
    uint32_t m_SDLDevice = 0;
    std::thread m_NullThread;
    std::condition_variable_any m_NullWake;
    uint64_t m_NullRequested = 0; // frames asked for, under the lock
    uint64_t m_NullDone = 0;
    bool m_NullQuit = false;
    bool m_RaiseDeviceChange = false;
    std::vector<float> m_Captured;
};
} // namespace audiokit
