#pragma once
// The audio kit: our software mixer behind the interface the engine's audio code calls. Objects are reached
// through plain handles (system, sound, channel, channel group); every operation answers a result code, 0
// meaning success. A handle whose object is gone (a channel that ended, a released sound) answers
// kResultInvalidHandle. The kit calls back into its user from its own threads (memory, device list, rolloff,
// PCM reader); the engine never includes anything beyond this header.
//
// The process kit is the software kit (SDL2 output when a device opens, else the null output); tests install
// another one (a recording kit, or a software kit forced onto the null output) with SetAudioKit.

#include <cstddef>
#include <cstdint>

namespace audiokit
{
// --- Result codes ---------------------------------------------------------------------------------------------
enum Result : int
{
    kResultOK = 0,
    kResultBadCommand = 2,
    kResultChannelAlloc = 10,
    kResultFileBad = 19,
    kResultFileCouldNotSeek = 20,
    kResultFileEOF = 22,
    kResultFileNotFound = 23,
    kResultFormat = 25,
    kResultInitialization = 31,
    kResultInitialized = 32,
    kResultInternal = 33,
    kResultInvalidFloat = 35,
    kResultInvalidHandle = 36,
    kResultInvalidParam = 37,
    kResultInvalidPosition = 38,
    kResultMemory = 43,
    kResultNeeds3D = 47,
    kResultNotReady = 54,
    kResultOutputInit = 60,
    kResultUnsupported = 80,
    kResultUninitialized = 79,
    kLastResultCode = 95,
};
// The text of a result code: codes 0 to 95 have their own, anything else reads "Unknown error.".
const char* ResultString(int code);

// --- Numeric codes --------------------------------------------------------------------------------------------
enum Mode : uint32_t
{
    kModeDefault = 0x0,
    kModeLoopOff = 0x1,
    kModeLoopNormal = 0x2,
    kModeLoopBidi = 0x4,
    kMode2D = 0x8,
    kMode3D = 0x10,
    kModeHardware = 0x20,
    kModeSoftware = 0x40,
    kModeCreateStream = 0x80,
    kModeCreateSample = 0x100,
    kModeCreateCompressedSample = 0x200,
    kModeOpenUser = 0x400,
    kModeOpenMemory = 0x800,
    kModeOpenRaw = 0x1000,
    kModeOpenOnly = 0x2000,
    kModeAccurateTime = 0x4000,
    kModeMPEGSearch = 0x8000,
    kModeNonBlocking = 0x10000,
    kModeUnicode = 0x1000000,
    kModeIgnoreTags = 0x2000000,
    kModeLowMemory = 0x4000000,
    kModeOpenMemoryPoint = 0x10000000,
};

enum SoundType : int
{
    kSoundTypeUnknown = 0,
    kSoundTypeIT = 10,
    kSoundTypeMOD = 12,
    kSoundTypeMPEG = 13,
    kSoundTypeOggVorbis = 14,
    kSoundTypeRaw = 16,
    kSoundTypeS3M = 17,
    kSoundTypeUser = 19,
    kSoundTypeWAV = 20,
    kSoundTypeXM = 21,
    kSoundTypeAudioQueue = 24,
};

enum SoundFormat : int
{
    kFormatNone = 0,
    kFormatPCM8 = 1,
    kFormatPCM16 = 2,
    kFormatPCM24 = 3,
    kFormatPCM32 = 4,
    kFormatPCMFloat = 5,
};
// Bytes of one sample of a format (0 for an unknown one).
int BytesPerSample(int format);

enum SpeakerMode : int
{
    kSpeakerModeRaw = 0,
    kSpeakerModeMono = 1,
    kSpeakerModeStereo = 2,
    kSpeakerModeQuad = 3,
    kSpeakerModeSurround = 4,
    kSpeakerMode5Point1 = 5,
    kSpeakerMode7Point1 = 6,
    kSpeakerModeMatrix = 7,
};

enum OutputType : int
{
    kOutputAutoDetect = 0,
    kOutputNoSound = 2,
};

enum TimeUnit : uint32_t
{
    kTimeUnitMS = 1,
    kTimeUnitPCM = 2,
    kTimeUnitPCMBytes = 4,
    kTimeUnitRawBytes = 8,
};

enum DelayType : int
{
    kDelayEndMS = 0,
    kDelayDSPClockStart = 1,
    kDelayDSPClockEnd = 2,
};

enum MemoryType : uint32_t
{
    kMemoryNormal = 0,
    kMemoryStreamFile = 1,
    kMemoryStreamDecode = 2,
    kMemorySampleData = 4,
    kMemoryDSPBuffer = 8,
    kMemoryAll = 0xFFFFFFFFu,
};

enum InitFlags : uint32_t
{
    kInitNormal = 0,
    kInitEnableProfile = 0x20,
};

// The built-in DSP unit types (the kit's codes).
enum DSPType : int
{
    kDSPTypeLowPass = 3,
    kDSPTypeHighPass = 5,
    kDSPTypeEcho = 6,
    kDSPTypeDistortion = 8,
    kDSPTypeChorus = 12,
    kDSPTypeSFXReverb = 17,
};
constexpr int kDSPMaxParameters = 16;

// A 3D reverb's properties: the kit's reverb-properties layout of 20 32-bit fields.
struct ReverbProperties
{
    int instance = 0;
    int environment = -1;
    float environmentDiffusion = 1.0f;
    int room = -1000;
    int roomHF = -100;
    int roomLF = 0;
    float decayTime = 1.49f;
    float decayHFRatio = 0.83f;
    float decayLFRatio = 1.0f;
    int reflections = -2602;
    float reflectionsDelay = 0.007f;
    int reverb = 200;
    float reverbDelay = 0.011f;
    float modulationTime = 0.25f;
    float modulationDepth = 0.0f;
    float hfReference = 5000.0f;
    float lfReference = 250.0f;
    float diffusion = 100.0f;
    float density = 100.0f;
    unsigned int flags = 0x3f;
};
static_assert(sizeof(ReverbProperties) == 80, "20 fields of 32 bits");

// A channel's send to the 3D reverbs (room −10000 mutes it).
struct ChannelReverbProperties
{
    int direct = 0;
    int room = 0;
    unsigned int flags = 0;
    void* connectionPoint = nullptr;
};

enum SystemCallbackType : int
{
    kSystemCallbackDeviceListChanged = 0,
};

constexpr int kFreeChannel = -1;

// --- Handles ----------------------------------------------------------------------------------------------------
template <class Tag> struct Handle
{
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(Handle a, Handle b) { return a.value == b.value; }
    friend bool operator!=(Handle a, Handle b) { return a.value != b.value; }
};
using SystemHandle = Handle<struct SystemTag>;
using SoundHandle = Handle<struct SoundTag>;
using ChannelHandle = Handle<struct ChannelTag>;
using ChannelGroupHandle = Handle<struct ChannelGroupTag>;
using DSPHandle = Handle<struct DSPTag>;
using ReverbHandle = Handle<struct ReverbTag>;

struct Vector
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

// --- Callbacks (called on kit threads) ------------------------------------------------------------------------
using AllocCallback = void* (*)(unsigned int size, uint32_t memoryType, const char* source);
using ReallocCallback = void* (*)(void* pointer, unsigned int size, uint32_t memoryType, const char* source);
using FreeCallback = void (*)(void* pointer, uint32_t memoryType, const char* source);
using SystemCallback = int (*)(SystemHandle system, int type, void* data1, void* data2);
// The gain of a 3D channel at a distance (the mixer thread asks for every 3D voice it mixes).
using RolloffCallback = float (*)(ChannelHandle channel, float distance);
// Fills data with length bytes of the sound's samples (the sound's format, interleaved).
using PCMReadCallback = int (*)(SoundHandle sound, void* data, unsigned int length);
using PCMSetPositionCallback = int (*)(SoundHandle sound, int subsound, unsigned int position, uint32_t unit);
using FileOpenCallback = int (*)(const char* name, int unicode, unsigned int* fileSize, void** handle, void** userData);
using FileCloseCallback = int (*)(void* handle, void* userData);
using FileReadCallback = int (*)(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead,
                                 void* userData);
using FileSeekCallback = int (*)(void* handle, unsigned int position, void* userData);
// A user DSP unit's processing (mixer thread, under the kit lock): in holds length frames of inChannels
// interleaved floats; out, which starts as a copy of in, takes length frames of outChannels.
using DSPReadCallback = int (*)(DSPHandle dsp, float* in, float* out, unsigned int length, int inChannels,
                                int outChannels);

// A user DSP unit: everything not set is zero.
struct DSPDescription
{
    char name[32] = {};
    int channels = 0; // 0: the mixer's channel count
    DSPReadCallback read = nullptr;
    void* userData = nullptr;
};

// What a sound is made from beyond its name or data. Everything not set is zero.
struct CreateSoundExInfo
{
    int cbsize = sizeof(CreateSoundExInfo);
    unsigned int length = 0;     // bytes of the data (open-memory), of the file part, or of a user sound
    unsigned int fileOffset = 0; // where the sound starts in its file
    int numChannels = 0;         // open-user and raw sounds
    int defaultFrequency = 0;    // open-user and raw sounds
    int format = kFormatNone;    // open-user and raw sounds
    unsigned int decodeBufferSize = 0;
    int suggestedSoundType = kSoundTypeUnknown;
    PCMReadCallback pcmReadCallback = nullptr;
    PCMSetPositionCallback pcmSetPositionCallback = nullptr;
    FileOpenCallback userOpen = nullptr;
    FileCloseCallback userClose = nullptr;
    FileReadCallback userRead = nullptr;
    FileSeekCallback userSeek = nullptr;
    void* userData = nullptr;
    int audioQueuePolicy = 0; // 0 hardware or software, 1 software only
};

// The iOS session data passed to the system init (kept as given; the mixer has no session).
struct DriverData
{
    int sessionCategory = 0;
    bool forceSpeakerOutput = false;
    bool mixWithOthers = false;
};

// --- The interface --------------------------------------------------------------------------------------------
class AudioKit
{
  public:
    virtual ~AudioKit() = default;

    // Kit-wide.
    virtual int SetDebugLevel(int level) = 0;
    virtual int MemoryInitialize(void* pool, int poolLength, AllocCallback alloc, ReallocCallback realloc,
                                 FreeCallback free, uint32_t memoryTypes) = 0;
    virtual int SystemCreate(SystemHandle* system) = 0;

    // System.
    virtual int SystemRelease(SystemHandle system) = 0;
    virtual int SystemClose(SystemHandle system) = 0;
    virtual int SystemGetNumDrivers(SystemHandle system, int* count) = 0;
    virtual int SystemSetOutput(SystemHandle system, int output) = 0;
    virtual int SystemGetDriver(SystemHandle system, int* driver) = 0;
    virtual int SystemSetDriver(SystemHandle system, int driver) = 0;
    virtual int SystemGetDriverCaps(SystemHandle system, int driver, uint32_t* caps, int* controlPanelOutputRate,
                                    int* speakerMode) = 0;
    virtual int SystemSetSpeakerMode(SystemHandle system, int speakerMode) = 0;
    virtual int SystemSetDSPBufferSize(SystemHandle system, unsigned int bufferLength, int bufferCount) = 0;
    virtual int SystemInit(SystemHandle system, int maxChannels, uint32_t flags, DriverData* driverData) = 0;
    virtual int SystemSetStreamBufferSize(SystemHandle system, unsigned int size, uint32_t unit) = 0;
    virtual int SystemSetCallback(SystemHandle system, SystemCallback callback) = 0;
    virtual int SystemSet3DRolloffCallback(SystemHandle system, RolloffCallback callback) = 0;
    virtual int SystemGetMasterChannelGroup(SystemHandle system, ChannelGroupHandle* group) = 0;
    virtual int SystemCreateChannelGroup(SystemHandle system, const char* name, ChannelGroupHandle* group) = 0;
    virtual int SystemSet3DSettings(SystemHandle system, float dopplerScale, float distanceFactor,
                                    float rolloffScale) = 0;
    virtual int SystemSet3DListenerAttributes(SystemHandle system, int listener, const Vector* position,
                                              const Vector* velocity, const Vector* forward, const Vector* up) = 0;
    virtual int SystemGetDSPClock(SystemHandle system, unsigned int* high, unsigned int* low) = 0;
    // maxInputChannels: the most channels a sound (and so a DSP unit's input) may have.
    virtual int SystemGetSoftwareFormat(SystemHandle system, int* sampleRate, int* format, int* outputChannels,
                                        int* maxInputChannels) = 0;
    // The mixer's block length in frames and the number of blocks it keeps.
    virtual int SystemGetDSPBufferSize(SystemHandle system, unsigned int* bufferLength, int* bufferCount) = 0;
    virtual int SystemUpdate(SystemHandle system) = 0;
    // nameOrData: a path (UTF-16 when the mode has kModeUnicode), the file image (kModeOpenMemory), the
    // sound's name (kModeOpenUser), or the user-file name handed to the open callback.
    virtual int SystemCreateSound(SystemHandle system, const char* nameOrData, uint32_t mode, CreateSoundExInfo* exInfo,
                                  SoundHandle* sound) = 0;
    virtual int SystemPlaySound(SystemHandle system, int channelIndex, SoundHandle sound, bool paused,
                                ChannelHandle* channel) = 0;

    // DSP units: a unit of a built-in type holds its parameters by index; hooked into a channel group's chain
    // it processes what the group mixes unless bypassed or inactive.
    virtual int SystemCreateDSPByType(SystemHandle system, int type, DSPHandle* dsp) = 0;
    // A unit whose processing is the description's read callback; its user data is the description's.
    virtual int SystemCreateDSP(SystemHandle system, const DSPDescription* description, DSPHandle* dsp) = 0;
    // A channel whose voice is the unit (its read callback fed with silence); the unit leaves any chain.
    virtual int SystemPlayDSP(SystemHandle system, int channelIndex, DSPHandle dsp, bool paused,
                              ChannelHandle* channel) = 0;
    virtual int SystemCreateReverb(SystemHandle system, ReverbHandle* reverb) = 0;

    // Sound.
    virtual int SoundRelease(SoundHandle sound) = 0;
    virtual int SoundSetMode(SoundHandle sound, uint32_t mode) = 0;
    virtual int SoundGetMode(SoundHandle sound, uint32_t* mode) = 0;
    virtual int SoundGetFormat(SoundHandle sound, int* type, int* format, int* channels, int* bits) = 0;
    virtual int SoundGetDefaults(SoundHandle sound, float* frequency) = 0;
    virtual int SoundGetLength(SoundHandle sound, unsigned int* length, uint32_t unit) = 0;
    virtual int SoundGetUserData(SoundHandle sound, void** userData) = 0;
    // offset and length in bytes of the sample data; the second region is used only when the span wraps.
    virtual int SoundLock(SoundHandle sound, unsigned int offset, unsigned int length, void** part1, void** part2,
                          unsigned int* length1, unsigned int* length2) = 0;
    virtual int SoundUnlock(SoundHandle sound, void* part1, void* part2, unsigned int length1,
                            unsigned int length2) = 0;

    // Channel.
    virtual int ChannelStop(ChannelHandle channel) = 0;
    virtual int ChannelSetPaused(ChannelHandle channel, bool paused) = 0;
    virtual int ChannelGetPaused(ChannelHandle channel, bool* paused) = 0;
    virtual int ChannelIsPlaying(ChannelHandle channel, bool* playing) = 0;
    virtual int ChannelSetVolume(ChannelHandle channel, float volume) = 0;
    virtual int ChannelSetMode(ChannelHandle channel, uint32_t mode) = 0;
    virtual int ChannelSetDelay(ChannelHandle channel, int delayType, unsigned int high, unsigned int low) = 0;
    virtual int ChannelGetDelay(ChannelHandle channel, int delayType, unsigned int* high, unsigned int* low) = 0;
    virtual int ChannelSetChannelGroup(ChannelHandle channel, ChannelGroupHandle group) = 0;
    virtual int ChannelSet3DAttributes(ChannelHandle channel, const Vector* position, const Vector* velocity) = 0;
    // The channel's user data (the engine keeps its source there; the rolloff callback reads it back).
    virtual int ChannelSetUserData(ChannelHandle channel, void* userData) = 0;
    virtual int ChannelGetUserData(ChannelHandle channel, void** userData) = 0;
    virtual int ChannelGetCurrentSound(ChannelHandle channel, SoundHandle* sound) = 0;
    // The playback rate in Hz (the sound's default frequency times the pitch; negative plays backwards).
    virtual int ChannelSetFrequency(ChannelHandle channel, float frequency) = 0;
    virtual int ChannelGetFrequency(ChannelHandle channel, float* frequency) = 0;
    // Position in kTimeUnitMS or kTimeUnitPCM of the channel's sound.
    virtual int ChannelSetPosition(ChannelHandle channel, unsigned int position, uint32_t unit) = 0;
    virtual int ChannelGetPosition(ChannelHandle channel, unsigned int* position, uint32_t unit) = 0;
    virtual int ChannelSetMute(ChannelHandle channel, bool mute) = 0;
    virtual int ChannelSetPan(ChannelHandle channel, float pan) = 0;
    virtual int ChannelSetPriority(ChannelHandle channel, int priority) = 0;
    virtual int ChannelSet3DMinMaxDistance(ChannelHandle channel, float minDistance, float maxDistance) = 0;
    virtual int ChannelSet3DDopplerLevel(ChannelHandle channel, float level) = 0;
    virtual int ChannelSet3DConeSettings(ChannelHandle channel, float insideAngle, float outsideAngle,
                                         float outsideVolume) = 0;
    virtual int ChannelSet3DConeOrientation(ChannelHandle channel, const Vector* orientation) = 0;
    virtual int ChannelSet3DPanLevel(ChannelHandle channel, float level) = 0;
    virtual int ChannelSet3DSpread(ChannelHandle channel, float angle) = 0;

    // Channel group.
    virtual int ChannelGroupRelease(ChannelGroupHandle group) = 0;
    virtual int ChannelGroupAddGroup(ChannelGroupHandle parent, ChannelGroupHandle child) = 0;
    virtual int ChannelGroupSetVolume(ChannelGroupHandle group, float volume) = 0;
    virtual int ChannelGroupGetVolume(ChannelGroupHandle group, float* volume) = 0;
    // Appends the unit to the group's chain (unhook it first with DSPRemove).
    virtual int ChannelGroupAddDSP(ChannelGroupHandle group, DSPHandle dsp) = 0;
    virtual int ChannelSetReverbProperties(ChannelHandle channel, const ChannelReverbProperties* properties) = 0;

    // DSP unit.
    virtual int DSPRelease(DSPHandle dsp) = 0;
    virtual int DSPRemove(DSPHandle dsp) = 0;
    virtual int DSPSetParameter(DSPHandle dsp, int index, float value) = 0;
    virtual int DSPGetParameter(DSPHandle dsp, int index, float* value) = 0;
    virtual int DSPSetBypass(DSPHandle dsp, bool bypass) = 0;
    virtual int DSPGetBypass(DSPHandle dsp, bool* bypass) = 0;
    virtual int DSPSetActive(DSPHandle dsp, bool active) = 0;
    virtual int DSPGetActive(DSPHandle dsp, bool* active) = 0;
    // A user unit's user data (null for a built-in unit).
    virtual int DSPGetUserData(DSPHandle dsp, void** userData) = 0;

    // 3D reverb.
    virtual int ReverbRelease(ReverbHandle reverb) = 0;
    virtual int ReverbSet3DAttributes(ReverbHandle reverb, const Vector* position, float minDistance,
                                      float maxDistance) = 0;
    virtual int ReverbSetProperties(ReverbHandle reverb, const ReverbProperties* properties) = 0;
    virtual int ReverbGetProperties(ReverbHandle reverb, ReverbProperties* properties) = 0;
    virtual int ReverbSetActive(ReverbHandle reverb, bool active) = 0;
};

// The process kit (created on first use) and its replacement; SetAudioKit(nullptr) returns to the default.
// The caller keeps ownership of a kit it installs.
AudioKit& GetAudioKit();
void SetAudioKit(AudioKit* kit);
} // namespace audiokit
