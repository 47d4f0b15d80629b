/*
 * Puts a logging and scripting layer in front of another AudioKit, so that code written against
 * the interface can run unchanged while its calls are observed. The overrides share two private
 * helpers: Scripted looks up whether the operation has a set answer, and Record takes the
 * operation, its arguments and the result for the log. Scripts, driver answers and the log live in
 * the object, and the calls that are passed on go through m_Inner. The log is guarded by its own
 * mutex because calls arrive both from the program and from the mixer thread.
 */
#pragma once
// A kit that records every call (one line each: the operation, its arguments, the result code) and answers
// as scripted: any result code for any operation, the driver count and the driver's caps and speaker mode.
// Calls that are not scripted to fail go on to an inner kit (by default a software kit on the null output),
// so objects made through the recording kit are real and mix.

#include "Platform/Audio/SoftwareAudioKit.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace audiokit
{
// Being an AudioKit itself, it can be handed to SetAudioKit and then answers for the whole
// process. The unique_ptr and the reference member make it impossible to copy, so one object holds
// the one log.
class RecordingAudioKit : public AudioKit
{
  public:
    // With no kit given, the recording kit makes and owns a software kit, which GetOwnSoftwareKit
    // then returns.
    RecordingAudioKit();
    // The inner kit is held by reference and not owned: the caller must keep it alive for as long
    // as this object, including while objects made through it are released.
    explicit RecordingAudioKit(AudioKit& inner);
    ~RecordingAudioKit() override;

    // The operation (its name as in this interface, such as "SystemInit") answers code from now on without
    // reaching the inner kit; kResultOK removes the script. count limits it to the next count calls (0 every
    // call).
    void ScriptResult(const std::string& operation, int code, int count = 0);
    // Zero is a real answer here (a machine with no driver), so it cannot also mean "not
    // scripted"; m_HasDriverCount tells the two apart.
    void ScriptDriverCount(int count);
    // Caps and speaker mode are set together and share one flag, m_HasDriverCaps, so a caller who
    // cares about one of them still has to choose the other.
    void ScriptDriverCaps(uint32_t caps, int speakerMode);

    // Returns the live vector, not a copy: later calls append to it and ClearLog empties it, so
    // iterators and references to its lines do not survive further use of the kit. Copy the lines
    // to compare two moments.
    const std::vector<std::string>& GetLog() const { return m_Log; }
    // The log as lines joined with '\n' (each line ends with one).
    std::string FormatLog() const;
    // Drops the recorded lines and nothing else: scripts, the driver count and the driver caps
    // stay in force, so a test can clear the log after its set-up and go on with the same answers.
    void ClearLog() { m_Log.clear(); }
    // The inner software kit when the recording kit made its own (null otherwise).
    SoftwareAudioKit* GetOwnSoftwareKit() { return m_Own.get(); }

    // From here on the signatures repeat the AudioKit interface. The override keyword makes the
    // compiler reject an entry whose signature no longer matches after the interface changes, so
    // it cannot silently stop being recorded.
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
    // One scripted answer, kept in m_Scripts under the operation's name. A count of 2 lets the
    // next two calls answer the code, and the third goes on to the inner kit; a count of 0 stays
    // until the script is removed.
    struct Script
    {
        int code = 0;
        int remaining = 0; // 0: every call
    };
    // The scripted failure of an operation, or kResultOK when it goes on to the inner kit.
    int Scripted(const char* operation);
    // Takes the result code as an argument, so it can run only once the call has been answered, by
    // the script or by the inner kit. For calls that nest, such as a reader callback during
    // SystemCreateSound, the inner call can therefore be logged before the outer one.
    int Record(const char* operation, const std::string& arguments, int result);

    // Must stay declared before m_Inner: members are initialised in declaration order, and the
    // default constructor needs the owned kit to exist before the reference can be bound to it.
    std::unique_ptr<SoftwareAudioKit> m_Own;
    AudioKit& m_Inner;
    // Keyed by the operation name as text, so a misspelt name in ScriptResult matches no call and
    // has no effect.
    std::map<std::string, Script> m_Scripts;
    // False until ScriptDriverCount is used; m_DriverCount means nothing before that.
    bool m_HasDriverCount = false;
    int m_DriverCount = 0;
    // Guards the next two fields in the same way: their defaults are placeholders until
    // ScriptDriverCaps has been called.
    bool m_HasDriverCaps = false;
    uint32_t m_DriverCaps = 0;
    int m_DriverSpeakerMode = kSpeakerModeStereo;
    // One entry for each call, oldest first. The order of entries is the order in which the calls
    // were recorded, which is what a test usually compares.
    std::vector<std::string> m_Log;
    mutable std::mutex m_LogMutex; // the mixer thread's calls (reader callbacks) are recorded too
};
} // namespace audiokit
