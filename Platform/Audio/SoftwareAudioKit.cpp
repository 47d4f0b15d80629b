/*
 * Mixes sounds, streams and DSP voices in software into interleaved stereo floats, for an SDL2
 * device or for a null-output thread that keeps the result in memory. Objects live in maps under
 * numeric ids; the handle calls look them up and change them under one kit mutex, which MixInto
 * also takes. SystemCreate and SystemInit come first, then SystemCreateSound, then
 * SystemPlaySound, which makes the channel that MixBlock reads. MixBlock sums the channels, runs
 * group effects and reverbs, ends finished channels and advances the clock. The mutex is recursive
 * because user callbacks run under it and may call the kit again.
 */
#include "Platform/Audio/SoftwareAudioKit.h"

#include "Platform/Audio/AudioDecoders.h"
#include "Platform/Audio/AudioEffects.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <string>
#include <thread>

namespace audiokit
{
namespace
{
// SDL2's audio subsystem begun early by BeginStartingSDLAudio: every start of it waits for that one first.
std::mutex s_EarlyStartMutex;
// Joinable from the start of the early initialisation until FinishEarlyStart has joined it.
// Destroying a joinable std::thread terminates the process, which is why BeginStartingSDLAudio
// also registers that function to run at exit.
std::thread s_EarlyStart;

// Joins while holding the mutex, so a second caller blocks until SDL2 is really up instead of
// seeing a half-finished join. Once joined, the thread is no longer joinable and later calls
// return at once. The thread's own body never takes this mutex, so the join cannot wait on itself.
void FinishEarlyStart()
{
    std::lock_guard<std::mutex> lock(s_EarlyStartMutex);
    if (s_EarlyStart.joinable())
        s_EarlyStart.join();
}

// Null means no sink is installed and messages are dropped. It is atomic because the sink can be
// set on one thread while another is initialising a system.
std::atomic<LogSink> g_LogSink{nullptr};
// Shared by the whole process, not by one kit, so several kits that fall back to the null output
// still produce one line.
std::atomic<bool> g_NullOutputSaid{false};

// ALSA's error handler for the whole process: it drops what the library would print. SDL2's ALSA driver probes
// the default device, and on a machine without a sound card ALSA's own handler writes each failed step of that
// probe to standard error ("ALSA lib confmisc.c:855:(parse_card) cannot find card '0'", ...): the kit says what
// that means itself, in one line.
void DropSoundLibraryError(const char*, int, const char*, int, const char*, ...) {}
using SoundLibraryErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);

// Installs that handler before SDL2 loads its ALSA driver: libasound is opened here by its run-time name, the
// one SDL2 opens, so both share the one library instance (and its handler); the library stays loaded for the
// process, as SDL2 keeps it. Without libasound SDL2 has no ALSA driver and nothing needs quietening.
void QuietenSoundLibrary()
{
    // A function-local static runs its initialiser once, even with several threads arriving
    // together, and the others wait for it. A false result is kept as well, so a missing library
    // is not looked for again.
    static const bool s_Quiet = []
    {
        void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return false;
        using SetHandler = int (*)(SoundLibraryErrorHandler);
        // Looked up by name at run time, so the program does not need ALSA in order to link or
        // start.
        auto setHandler = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"));
        return setHandler != nullptr && setHandler(&DropSoundLibraryError) == 0;
    }();
    (void)s_Quiet;
}

void SayNullOutput()
{
    // The exchange sets the flag and reads its old value in one step, so two threads cannot both
    // print. The flag is set even when no sink is installed: call SetLogSink before the first
    // SystemInit if the line matters.
    if (g_NullOutputSaid.exchange(true))
        return;
    if (LogSink sink = g_LogSink.load())
        sink(kNullOutputLine);
}

// SDL2's audio subsystem, once started, stays up until the process ends. Quitting it joins SDL's device
// hot-plug thread, which notices the request only at its next 100 ms poll, so every release of the last audio
// system (and with it every program exit) waited for up to 100 ms. A started subsystem is reused.
bool StartSDLAudio()
{
    // Must come before SDL_WasInit: while the early thread is still inside SDL_InitSubSystem, the
    // answer could be "not started" and a second start would run beside the first.
    FinishEarlyStart();
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0)
        return true;
    // Has to precede SDL_InitSubSystem, because the device probe that produces the messages
    // happens inside that call.
    QuietenSoundLibrary();
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

constexpr uint32_t kDefaultBlockFrames = 1024;
// Reported by SystemGetDSPBufferSize as the buffer count; the mixing below works from the block
// length alone.
constexpr int kMixerBlockCount = 4;
// The largest number of frames asked of a user's reader in one call, both when a stream plays and
// when a sample is filled during creation.
constexpr uint32_t kUserStreamChunkFrames = 1024;
// The size a user file's open callback gives when it does not know it.
constexpr unsigned int kUnknownFileSize = 0xFFFFFFFFu;
// A user file's header must lie in its first 64 KiB.
constexpr size_t kMaxUserFileHeaderBytes = 64 * 1024;
constexpr uint32_t kUserFileReadBytes = 16384;
constexpr int kDefaultSpeakerMode = kSpeakerModeStereo;

using Lock = std::unique_lock<std::recursive_mutex>;

// Builds a 64-bit clock value from its two halves: high 1 and low 5 give 4294967301.
uint64_t Join(unsigned int high, unsigned int low)
{
    // The cast must come before the shift, since shifting a 32-bit value by 32 bits is undefined.
    return (static_cast<uint64_t>(high) << 32) | low;
}

// One sample of the kit's formats as a float in [-1, 1).
template <int Format> float SampleToFloat(const uint8_t* p)
{
    // The kit's 8-bit samples are signed: byte 0x80 is -128 and becomes -1.0, byte 0x40 becomes
    // 0.5. WAV files store them unsigned, which MixFileStream converts before the samples get
    // here.
    if constexpr (Format == kFormatPCM8)
        return static_cast<int8_t>(p[0]) * (1.0f / 128.0f);
    else if constexpr (Format == kFormatPCM16)
    {
        // Copied with memcpy because p may lie at any byte address; the compiler turns it into a
        // plain load. A value of 16384 gives 0.5.
        int16_t v;
        std::memcpy(&v, p, 2);
        return v * (1.0f / 32768.0f);
    }
    else if constexpr (Format == kFormatPCM24)
    {
        // Puts the three little-endian bytes into the top of a 32-bit word and shifts back down,
        // so that the sign bit of the third byte is extended. FF FF FF becomes 0xFFFFFF00, which
        // is -256, and after the shift -1. Without the detour through the top bits it would read
        // as 16777215.
        const int32_t v =
            static_cast<int32_t>((static_cast<uint32_t>(p[0]) << 8) | (static_cast<uint32_t>(p[1]) << 16) |
                                 (static_cast<uint32_t>(p[2]) << 24)) >>
            8;
        return v * (1.0f / 8388608.0f);
    }
    else if constexpr (Format == kFormatPCM32)
    {
        int32_t v;
        std::memcpy(&v, p, 4);
        return static_cast<float>(v) * (1.0f / 2147483648.0f);
    }
    else
    {
        // Float samples are passed on as they are, without clamping, so a source with values
        // beyond 1 mixes louder than full scale.
        float v;
        std::memcpy(&v, p, 4);
        return v;
    }
}

// Frame-for-frame mixing of mono and stereo sounds, kept free of per-sample strides so that it vectorises.
template <int Format> void AddMonoFrames(const uint8_t* source, float gain, float* __restrict output, size_t count)
{
    if constexpr (Format == kFormatPCM16)
    {
        // The format's scale and the gain are folded into one factor, which leaves a single
        // multiplication per sample in the loop.
        const float scale = gain * (1.0f / 32768.0f);
        const auto* samples = reinterpret_cast<const int16_t*>(source);
        for (size_t i = 0; i < count; ++i)
        {
            const float v = static_cast<float>(samples[i]) * scale;
            // Adds instead of storing: the channels of a block are summed into the same buffer,
            // which the caller has to have cleared. A mono sample goes to left and right at the
            // same level.
            output[2 * i] += v;
            output[2 * i + 1] += v;
        }
    }
    else if constexpr (Format == kFormatPCMFloat)
    {
        const auto* samples = reinterpret_cast<const float*>(source);
        for (size_t i = 0; i < count; ++i)
        {
            const float v = samples[i] * gain;
            output[2 * i] += v;
            output[2 * i + 1] += v;
        }
    }
    else
    {
        // The formats without a loop of their own: 1 byte for PCM8, 3 for PCM24 and 4 for PCM32.
        // The test is resolved at compile time for each instance.
        constexpr int bytes = Format == kFormatPCM8 ? 1 : Format == kFormatPCM24 ? 3 : 4;
        for (size_t i = 0; i < count; ++i)
        {
            const float v = SampleToFloat<Format>(source + i * bytes) * gain;
            output[2 * i] += v;
            output[2 * i + 1] += v;
        }
    }
}

// Source and output are both interleaved left and right, so count frames are handled as one flat
// run of 2 * count samples, with no separate code for each side.
template <int Format> void AddStereoFrames(const uint8_t* source, float gain, float* __restrict output, size_t count)
{
    if constexpr (Format == kFormatPCM16)
    {
        const float scale = gain * (1.0f / 32768.0f);
        const auto* samples = reinterpret_cast<const int16_t*>(source);
        for (size_t i = 0; i < 2 * size_t(count); ++i)
            output[i] += static_cast<float>(samples[i]) * scale;
    }
    else if constexpr (Format == kFormatPCMFloat)
    {
        const auto* samples = reinterpret_cast<const float*>(source);
        for (size_t i = 0; i < 2 * size_t(count); ++i)
            output[i] += samples[i] * gain;
    }
    else
    {
        constexpr int bytes = Format == kFormatPCM8 ? 1 : Format == kFormatPCM24 ? 3 : 4;
        for (size_t i = 0; i < 2 * size_t(count); ++i)
            output[i] += SampleToFloat<Format>(source + i * bytes) * gain;
    }
}

// Adds frames of source (channels interleaved, the given format) at a rate step into stereo output with a
// gain; answers the source frames consumed (as a fractional position).
template <int Format>
double AddFrames(const uint8_t* source, uint32_t sourceFrames, int channels, double position, double step, float gain,
                 float* output, uint32_t frames, uint32_t* written)
{
    // The work is split by rate: a plain copy with gain when source and output frames line up, and
    // linear interpolation otherwise. Both paths report the output frames they wrote through
    // written, which can be fewer than asked for when the source runs out; the caller then wraps,
    // refills or ends the channel.
    const size_t frameBytes = static_cast<size_t>(channels) * BytesPerSample(Format);
    const size_t sampleBytes = BytesPerSample(Format);
    uint32_t i = 0;
    // Both conditions are needed: at the output rate but from position 10.5, each output frame
    // still falls between two source frames and has to be interpolated.
    if (step == 1.0 && position == std::floor(position))
    {
        // The common case: the sound plays at the output rate, frame for frame.
        const uint32_t index = static_cast<uint32_t>(position);
        // The comparison protects the unsigned subtraction, which would wrap to a huge count if
        // the position were past the end. With 1000 source frames, position 900 and 512 frames
        // wanted, 100 are written and the returned position is 1000.
        const uint32_t count = std::min<uint32_t>(frames, sourceFrames > index ? sourceFrames - index : 0);
        const uint8_t* p = source + index * frameBytes;
        if (channels == 1)
            AddMonoFrames<Format>(p, gain, output, count);
        else if (channels == 2)
            AddStereoFrames<Format>(p, gain, output, count);
        else
            for (uint32_t k = 0; k < count; ++k, p += frameBytes)
            {
                // With more than two channels the first two are taken as left and right and the
                // rest are skipped over by the frame stride.
                output[2 * k] += SampleToFloat<Format>(p) * gain;
                output[2 * k + 1] += SampleToFloat<Format>(p + sampleBytes) * gain;
            }
        *written = count;
        return position + count;
    }
    for (; i < frames; ++i)
    {
        // Truncation gives the source frame at or before the position; the fraction left over is
        // the weight of the next frame. At position 10.5 with samples 0.2 and 0.4 the result is
        // 0.3.
        const uint32_t index = static_cast<uint32_t>(position);
        if (index >= sourceFrames)
            break;
        // The last frame is blended with itself, so nothing is read beyond the source. In a loop
        // or between stream pieces this holds the last sample for that fraction and does not look
        // ahead into the next piece.
        const uint32_t next = index + 1 < sourceFrames ? index + 1 : index;
        const float t = static_cast<float>(position - index);
        const uint8_t* a = source + index * frameBytes;
        const uint8_t* b = source + next * frameBytes;
        const float left = SampleToFloat<Format>(a) + (SampleToFloat<Format>(b) - SampleToFloat<Format>(a)) * t;
        float right = left;
        if (channels > 1)
        {
            const float ra = SampleToFloat<Format>(a + sampleBytes);
            right = ra + (SampleToFloat<Format>(b + sampleBytes) - ra) * t;
        }
        output[2 * i] += left * gain;
        output[2 * i + 1] += right * gain;
        // The position may step past the end, and it is returned unclamped on purpose. With 1000
        // frames and step 2, position 999 goes to 1001; a looping channel subtracts 1000 and
        // continues at 1, so its phase is kept.
        position += step;
    }
    *written = i;
    return position;
}

// Chooses the template instance once per call, so that the sample loops contain no test of the
// format. A format without a case of its own is read as 32-bit float.
double AddFramesOfFormat(int format, const uint8_t* source, uint32_t sourceFrames, int channels, double position,
                         double step, float gain, float* output, uint32_t frames, uint32_t* written)
{
    switch (format)
    {
    case kFormatPCM8:
        return AddFrames<kFormatPCM8>(source, sourceFrames, channels, position, step, gain, output, frames, written);
    case kFormatPCM16:
        return AddFrames<kFormatPCM16>(source, sourceFrames, channels, position, step, gain, output, frames, written);
    case kFormatPCM24:
        return AddFrames<kFormatPCM24>(source, sourceFrames, channels, position, step, gain, output, frames, written);
    case kFormatPCM32:
        return AddFrames<kFormatPCM32>(source, sourceFrames, channels, position, step, gain, output, frames, written);
    default:
        return AddFrames<kFormatPCMFloat>(source, sourceFrames, channels, position, step, gain, output, frames,
                                          written);
    }
}

// A UTF-16 path (two zero units at the end) as UTF-8.
std::string Utf16PathToUtf8(const char* name)
{
    std::string result;
    const auto* units = reinterpret_cast<const uint8_t*>(name);
    for (size_t i = 0;; i += 2)
    {
        // Assembles one unit from little-endian bytes, so the name needs no particular alignment.
        // The zero unit is the only end mark: a name without one would be read past its end.
        uint32_t c = units[i] | (units[i + 1] << 8);
        if (c == 0)
            break;
        // A character outside the basic plane takes two units. D83D DE00 gives 0x10000 + (0x3D <<
        // 10) + 0x200, which is 0x1F600. The extra step of i skips the second unit.
        if (c >= 0xD800 && c < 0xDC00)
        {
            const uint32_t low = units[i + 2] | (units[i + 3] << 8);
            // A high surrogate without its partner cannot be converted. The empty result makes
            // BuildSound answer kResultFileNotFound without trying to open a mangled path.
            if (low < 0xDC00 || low >= 0xE000)
                return std::string();
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        // The ranges decide between one and four UTF-8 bytes. Code point 0xE9 takes the second
        // case: 0xC0 | 3 is C3 and 0x80 | 0x29 is A9.
        if (c < 0x80)
            result += static_cast<char>(c);
        else if (c < 0x800)
        {
            result += static_cast<char>(0xC0 | (c >> 6));
            result += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            result += static_cast<char>(0xE0 | (c >> 12));
            result += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            result += static_cast<char>(0xF0 | (c >> 18));
            result += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            result += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return result;
}

// SDL2 gives the length in bytes. A stereo float frame takes 8, so 8192 bytes are 1024 frames. It
// runs on SDL2's audio thread with the device lock held, which is why the kit must not hold its
// own lock while it starts or closes the device.
void SDLCallback(void* user, Uint8* stream, int length)
{
    static_cast<SoftwareAudioKit*>(user)->MixInto(reinterpret_cast<float*>(stream),
                                                  static_cast<uint32_t>(length) / (sizeof(float) * 2));
}
} // namespace

// Sample data in memory from the user's allocator (sample-data memory type) when one is installed.
class SoftwareAudioKit::SampleBuffer
{
  public:
    // Keeps its own copy of the two callbacks, so the block goes back to the allocator it came
    // from. MemoryInitialize keeps to the same rule by refusing a change while sounds exist.
    SampleBuffer(AllocCallback alloc, FreeCallback free) : m_Alloc(alloc), m_Free(free) {}
    ~SampleBuffer() { Reset(); }
    SampleBuffer(const SampleBuffer&) = delete;
    SampleBuffer& operator=(const SampleBuffer&) = delete;

    // Replaces the contents with a copy of data, or with size zero bytes when data is null. Size 0
    // succeeds and leaves Data() null, so callers must go by the size. On failure the old contents
    // are already gone and the buffer is empty.
    bool Assign(const uint8_t* data, size_t size)
    {
        Reset();
        if (size == 0)
            return true;
        // The user's allocator takes the size as an unsigned int, so a larger size would be cut
        // off by the cast and too little memory would come back.
        if (size > 0xFFFFFFF0u)
            return false;
        m_Data = static_cast<uint8_t*>(m_Alloc ? m_Alloc(static_cast<unsigned int>(size), kMemorySampleData, "sample")
                                               : std::malloc(size));
        if (m_Data == nullptr)
            return false;
        if (data != nullptr)
            std::memcpy(m_Data, data, size);
        else
            std::memset(m_Data, 0, size);
        // Set only after the allocation and the copy, so a failed Assign never leaves a size
        // without data.
        m_Size = size;
        return true;
    }
    void Reset()
    {
        if (m_Data != nullptr)
        {
            if (m_Alloc)
                m_Free(m_Data, kMemorySampleData, "sample");
            else
                std::free(m_Data);
        }
        // Clearing both fields makes a second Reset harmless, as when Assign resets a buffer that
        // is still empty or the destructor follows an explicit Reset.
        m_Data = nullptr;
        m_Size = 0;
    }
    uint8_t* Data() const { return m_Data; }
    size_t Size() const { return m_Size; }

  private:
    AllocCallback m_Alloc;
    FreeCallback m_Free;
    uint8_t* m_Data = nullptr;
    size_t m_Size = 0;
};

// The record behind a system handle. It outlives SystemClose, which returns it to the
// uninitialised state but keeps settings such as the block length, the callbacks and the speaker
// mode for the next SystemInit.
struct SoftwareAudioKit::System
{
    bool initialised = false;
    int output = kOutputAutoDetect;
    int speakerMode = kDefaultSpeakerMode;
    int driver = 0;
    // Frames mixed as one unit. Channel starts and ends are exact within a block, but parameter
    // changes, effects and the choice of heard reverbs apply to whole blocks.
    uint32_t blockFrames = kDefaultBlockFrames;
    SystemCallback callback = nullptr;
    RolloffCallback rolloff = nullptr;
    // The id of the group at the root of the tree; 0 unless the system is initialised.
    uint32_t master = 0;
    // Output frames mixed since SystemInit. Channel start and end times are given on this clock,
    // so it moves only when the output asks for samples, not with real time.
    uint64_t clock = 0;
    Vector listener;
    float dopplerScale = 1.0f, distanceFactor = 1.0f, rolloffScale = 1.0f;
};

// Has one of three sources: samples in memory, a user's reader called during playback
// (userStream), or a file read through user callbacks during playback (fileStream). MixChannel
// tests the two stream flags first and falls back to the samples.
struct SoftwareAudioKit::Sound
{
    uint32_t system = 0;
    uint32_t mode = 0;
    int type = kSoundTypeUnknown;
    int format = kFormatNone;
    int channels = 0;
    int frequency = 0;
    std::unique_ptr<SampleBuffer> samples;
    // The length in frames. For streams 0 means unknown or without end, and the mixer then keeps
    // reading; for a sound in memory 0 means there is nothing to play.
    uint32_t frames = 0;
    void* userData = nullptr;
    PCMReadCallback read = nullptr;
    PCMSetPositionCallback setPosition = nullptr;
    bool userStream = false;
    uint32_t streamChannel = 0; // the one channel of a stream
    int locks = 0;
    // A stream read through the user's file callbacks: its samples lie from dataOffset, dataBytes of them
    // (kUnknownFileSize: up to the end of the file). fileRead counts the sample bytes taken so far.
    bool fileStream = false;
    void* fileHandle = nullptr;
    void* fileUserData = nullptr;
    FileCloseCallback fileClose = nullptr;
    FileReadCallback fileRead = nullptr;
    FileSeekCallback fileSeek = nullptr;
    uint32_t dataOffset = 0;
    // UINT64_MAX marks a raw stream whose file size the open callback did not know.
    uint64_t dataBytes = 0;
    // Counts from dataOffset, so the file's next read position is dataOffset + dataRead. Rewinding
    // has to change both the file position and this count, or the end of the samples would be
    // found in the wrong place.
    uint64_t dataRead = 0;
    uint32_t readPieceBytes = 0;
    uint32_t FrameBytes() const { return static_cast<uint32_t>(channels * BytesPerSample(format)); }
    Sound() = default;
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;
    // A sound read through the user's file callbacks closes its file when it goes.
    ~Sound()
    {
        // A null fileClose means there is nothing to do: the user gave no close callback, or
        // BuildFileSound has already closed the file after reading a sample whole and cleared the
        // field so that it is not closed twice.
        if (fileClose != nullptr && fileHandle != nullptr)
            fileClose(fileHandle, fileUserData);
    }
};

// One playing voice, driven by a sound or, when dsp is set, by a DSP unit. It refers to its sound,
// group and unit by id and not by pointer, so a released object is noticed by a failed lookup in
// the next block.
struct SoftwareAudioKit::Channel
{
    uint32_t system = 0;
    uint32_t sound = 0;
    uint32_t group = 0;
    bool paused = false;
    float volume = 1.0f;
    uint32_t mode = 0;
    // The read position in frames for a sound in memory, with a fraction when the rates differ.
    // Kept as a double so that small steps are not lost far into a long sound.
    double position = 0.0;
    // Times on the system clock. A start of 0 has always passed, so the channel plays at once; an
    // end of 0 means that no end was set.
    uint64_t startClock = 0;
    uint64_t endClock = 0;
    Vector position3D;
    void* userData = nullptr;
    float frequency = 0.0f; // 0: the sound's default
    bool mute = false;
    float pan = 0.0f;
    int priority = 128;
    float minDistance = 1.0f, maxDistance = 10000.0f;
    float dopplerLevel = 1.0f;
    float coneInside = 360.0f, coneOutside = 360.0f, coneOutsideVolume = 1.0f;
    Vector coneOrientation{0.0f, 0.0f, 1.0f};
    float panLevel = 1.0f;
    float spread = 0.0f;
    std::vector<uint8_t> streamBuffer; // a user stream's frames read ahead
    uint32_t streamBufferFrames = 0;
    // Counts in frames from the start of streamBuffer, not from the start of the stream. Reaching
    // streamBufferFrames is the signal to read the next piece.
    double streamBufferPosition = 0.0;
    uint64_t streamFramesRead = 0;
    uint32_t dsp = 0;        // a channel whose voice is a user DSP unit (no sound)
    float directGain = 1.0f; // its reverb properties: the dry path's level and its send to the 3D reverbs
    float reverbSendGain = 1.0f;
};

struct SoftwareAudioKit::Group
{
    uint32_t system = 0;
    std::string name;
    // 0 for a root. The walks up the tree stop there.
    uint32_t parent = 0;
    float volume = 1.0f;
    std::vector<uint32_t> dsps; // the chain, in order
};

// A DSP unit holds its parameters by index; a built-in unit's effect (AudioEffects.h) or a user unit's read
// callback processes what its group mixes, block by block, keeping its state (filter memories, delay lines)
// between blocks.
struct SoftwareAudioKit::DSP
{
    uint32_t system = 0;
    int type = 0;
    std::unique_ptr<BuiltInEffect> effect;
    DSPReadCallback read = nullptr;
    void* userData = nullptr;
    // Written by index through DSPSetParameter and passed to the built-in effect with each block,
    // so a change is heard from the next block on.
    float parameters[kDSPMaxParameters] = {};
    bool bypass = false;
    bool active = true;
    uint32_t group = 0; // the chain it is hooked into, 0 for none
};

struct SoftwareAudioKit::Reverb
{
    uint32_t system = 0;
    Vector position;
    float minDistance = 0.0f, maxDistance = 0.0f;
    ReverbProperties properties;
    bool active = false;
    // The room the channels' sends play in; silent (and emptied) while the listener is beyond the maximum
    // distance.
    std::unique_ptr<ReverbProcessor> processor;
    // Decided once per block by ReverbsHeard and read by MixReverbs. Its old value also shows when
    // the listener has just left, which is the moment the processor is cleared.
    bool heard = false;
};

void SetLogSink(LogSink sink)
{
    g_LogSink.store(sink);
}

// Starts the slow device probe on another thread, so that the first system finds SDL2 ready. The
// result is not kept: StartSDLAudio waits for the thread, asks SDL2 whether audio is up and tries
// again itself if not.
void BeginStartingSDLAudio()
{
    const char* choice = std::getenv("ZORVA_AUDIO_OUTPUT");
    if (choice != nullptr && std::strcmp(choice, "null") == 0)
        return;
    std::lock_guard<std::mutex> lock(s_EarlyStartMutex);
    // A second call while the thread is unjoined must not assign to s_EarlyStart, because
    // assigning to a joinable std::thread terminates the process.
    if (s_EarlyStart.joinable() || SDL_WasInit(SDL_INIT_AUDIO) != 0)
        return;
    // An exit that comes first waits for it.
    static const bool s_ExitWaitRegistered = std::atexit(&FinishEarlyStart) == 0;
    (void)s_ExitWaitRegistered;
    s_EarlyStart = std::thread(
        []
        {
            QuietenSoundLibrary();
            SDL_InitSubSystem(SDL_INIT_AUDIO);
            // SDL2 keeps per-thread state (its error text) that it frees only for threads of its own making.
            SDL_TLSCleanup();
        });
}

SoftwareAudioKit::SoftwareAudioKit(Output output) : m_Output(output)
{
    // ZORVA_AUDIO_OUTPUT=null keeps an automatic kit off SDL2 (headless runs and tests on machines without
    // sound cards, where the device probe only prints the sound system's complaints).
    const char* choice = std::getenv("ZORVA_AUDIO_OUTPUT");
    // The variable narrows the automatic choice only; a kit that was given another output
    // explicitly keeps it.
    if (m_Output == Output::Automatic && choice != nullptr && std::strcmp(choice, "null") == 0)
        m_Output = Output::NullOnly;
}

SoftwareAudioKit::~SoftwareAudioKit()
{
    // The ids are copied because SystemRelease erases from m_Systems and would invalidate the
    // iteration. The lock ends with this scope for a second reason: StopOutput has to let go of
    // the mutex fully while a mixer thread winds down, and with an outer level still held here
    // that thread could never finish.
    std::vector<uint32_t> systems;
    {
        Lock lock(m_Mutex);
        for (auto& entry : m_Systems)
            systems.push_back(entry.first);
    }
    for (uint32_t id : systems)
        SystemRelease(SystemHandle{id});
}

// One counter serves all kinds of objects, so the id of a sound does not also name a channel, and
// an old handle is not reused until the counter wraps. Callers hold the kit lock.
uint32_t SoftwareAudioKit::NextID()
{
    uint32_t id = m_NextID++;
    // 0 is the null handle and the mark for "none" in fields such as parent, group and dsp, so the
    // counter goes from 0xFFFFFFFF to 1.
    if (m_NextID == 0)
        m_NextID = 1;
    return id;
}

// The returned pointer belongs to the map and is good only while the lock is held and the object
// exists. After anything that may call back into the kit or release the lock, look the object up
// again.
SoftwareAudioKit::System* SoftwareAudioKit::FindSystem(SystemHandle handle)
{
    auto it = m_Systems.find(handle.value);
    return it != m_Systems.end() ? it->second.get() : nullptr;
}
SoftwareAudioKit::Sound* SoftwareAudioKit::FindSound(SoundHandle handle)
{
    auto it = m_Sounds.find(handle.value);
    return it != m_Sounds.end() ? it->second.get() : nullptr;
}
SoftwareAudioKit::Channel* SoftwareAudioKit::FindChannel(ChannelHandle handle)
{
    auto it = m_Channels.find(handle.value);
    return it != m_Channels.end() ? it->second.get() : nullptr;
}
SoftwareAudioKit::Group* SoftwareAudioKit::FindGroup(ChannelGroupHandle handle)
{
    auto it = m_Groups.find(handle.value);
    return it != m_Groups.end() ? it->second.get() : nullptr;
}

SoftwareAudioKit::DSP* SoftwareAudioKit::FindDSP(DSPHandle handle)
{
    auto it = m_DSPs.find(handle.value);
    return it != m_DSPs.end() ? it->second.get() : nullptr;
}

SoftwareAudioKit::Reverb* SoftwareAudioKit::FindReverb(ReverbHandle handle)
{
    auto it = m_Reverbs.find(handle.value);
    return it != m_Reverbs.end() ? it->second.get() : nullptr;
}

void SoftwareAudioKit::UnhookDSP(uint32_t id)
{
    // Keeps the two sides of the link together: the group's list of ids and the unit's own group
    // field. A unit that is in no chain, or an unknown id, is left alone, so callers need not
    // check first.
    DSP* dsp = FindDSP(DSPHandle{id});
    if (dsp == nullptr || dsp->group == 0)
        return;
    if (Group* group = FindGroup(ChannelGroupHandle{dsp->group}))
        group->dsps.erase(std::remove(group->dsps.begin(), group->dsps.end(), id), group->dsps.end());
    dsp->group = 0;
}

// Returns a copy in processing order; an unknown group gives an empty vector, the same as a group
// without units.
std::vector<DSPHandle> SoftwareAudioKit::GetGroupDSPs(ChannelGroupHandle handle) const
{
    Lock lock(m_Mutex);
    std::vector<DSPHandle> chain;
    auto it = m_Groups.find(handle.value);
    if (it != m_Groups.end())
        for (uint32_t id : it->second->dsps)
            chain.push_back(DSPHandle{id});
    return chain;
}

// --- Null output ------------------------------------------------------------------------------------------------

void SoftwareAudioKit::AdvanceNullOutput(uint32_t frames)
{
    Lock lock(m_Mutex);
    // Without the null thread nothing would ever answer the request, so the call returns at once
    // instead of waiting.
    if (!m_NullThread.joinable() || frames == 0)
        return;
    // Asks for more frames and sleeps until they are mixed. The target is a private copy, so a
    // later request by another thread does not prolong this wait. Waiting gives up one level of
    // the recursive mutex: the caller must not already hold it, as a user callback does, or the
    // mixer thread could not run.
    m_NullRequested += frames;
    const uint64_t target = m_NullRequested;
    m_NullWake.notify_all();
    m_NullWake.wait(lock, [&] { return m_NullDone >= target || m_NullQuit; });
}

std::vector<float> SoftwareAudioKit::TakeMixedSamples()
{
    Lock lock(m_Mutex);
    std::vector<float> result;
    // Swapping hands over the whole buffer without a copy and leaves an empty one, so each call
    // returns the samples mixed since the last. Until someone takes them, the samples of the null
    // output pile up in memory.
    result.swap(m_Captured);
    return result;
}

bool SoftwareAudioKit::IsOnNullOutput() const
{
    Lock lock(m_Mutex);
    return m_NullThread.joinable();
}

bool SoftwareAudioKit::IsOnSDLOutput() const
{
    Lock lock(m_Mutex);
    return m_SDLDevice != 0;
}

size_t SoftwareAudioKit::GetLiveObjectCount() const
{
    Lock lock(m_Mutex);
    // Includes the master groups that SystemInit makes: one initialised system with nothing else
    // counts 2. A return to the earlier count shows that everything made in between was released.
    return m_Systems.size() + m_Sounds.size() + m_Channels.size() + m_Groups.size() + m_DSPs.size() + m_Reverbs.size();
}

void SoftwareAudioKit::RaiseDeviceListChanged()
{
    Lock lock(m_Mutex);
    if (!m_NullThread.joinable())
        return;
    // The flag is a handshake: the null thread makes the callback, clears the flag and wakes this
    // caller, so the callback has returned by the time this function does. Raising it on the mixer
    // thread gives the callback the same surroundings as mixing.
    m_RaiseDeviceChange = true;
    m_NullWake.notify_all();
    m_NullWake.wait(lock, [&] { return !m_RaiseDeviceChange || m_NullQuit; });
}

void SoftwareAudioKit::NullOutputThread()
{
    // The thread holds the kit lock except while it waits, so user callbacks made from here run
    // with the lock held.
    Lock lock(m_Mutex);
    for (;;)
    {
        // The condition lists all three reasons to wake, so a notification meant for a waiting
        // caller, who shares the condition variable, just sends this thread back to sleep.
        m_NullWake.wait(lock, [&] { return m_NullQuit || m_NullDone < m_NullRequested || m_RaiseDeviceChange; });
        if (m_NullQuit)
            break;
        // Goes before mixing, so frames requested together with a device change are mixed after
        // the program has heard of it. The system is looked up fresh because it may have gone
        // while the lock was released.
        if (m_RaiseDeviceChange)
        {
            System* system = FindSystem(SystemHandle{m_OutputSystem});
            if (system != nullptr && system->callback != nullptr)
                system->callback(SystemHandle{m_OutputSystem}, kSystemCallbackDeviceListChanged, nullptr, nullptr);
            m_RaiseDeviceChange = false;
            m_NullWake.notify_all();
            continue;
        }
        System* system = FindSystem(SystemHandle{m_OutputSystem});
        const uint32_t block = system != nullptr ? system->blockFrames : kDefaultBlockFrames;
        // At most one block per turn: a request for 2500 frames with blocks of 1024 runs as 1024,
        // 1024 and 452. The wake condition is tested again between turns, so a quit or a device
        // change does not wait for the whole request.
        const uint32_t frames = static_cast<uint32_t>(std::min<uint64_t>(m_NullRequested - m_NullDone, block));
        const size_t start = m_Captured.size();
        // Grows the capture first and lets MixInto write straight into the new part.
        m_Captured.resize(start + static_cast<size_t>(frames) * kOutputChannels);
        MixInto(m_Captured.data() + start, frames);
        m_NullDone += frames;
        // Callers are woken only when all requested frames are done; each then compares the total
        // with its own target.
        if (m_NullDone >= m_NullRequested)
            m_NullWake.notify_all();
    }
}

void SoftwareAudioKit::MixInto(float* output, uint32_t frames)
{
    Lock lock(m_Mutex);
    // Clears first because the mixing only adds, and so that an output without an initialised
    // system plays silence and not whatever the buffer held.
    std::fill(output, output + static_cast<size_t>(frames) * kOutputChannels, 0.0f);
    System* system = FindSystem(SystemHandle{m_OutputSystem});
    if (system == nullptr || !system->initialised)
        return;
    while (frames > 0)
    {
        // The output's buffer size need not match the system's block length. A request for 1024
        // frames with blocks of 400 is mixed as 400, 400 and 224, so code further down must accept
        // short blocks.
        const uint32_t block = std::min(frames, system->blockFrames);
        MixBlock(*system, output, block);
        output += static_cast<size_t>(block) * kOutputChannels;
        frames -= block;
    }
}

float SoftwareAudioKit::GroupGain(uint32_t groupID)
{
    // Multiplies the volumes from the group up to the root, including both. A group at 0.5 under a
    // master at 0.8 gives 0.4. An unknown id gives 1, and the depth limit bounds the walk whatever
    // the parent links say.
    float gain = 1.0f;
    for (int depth = 0; groupID != 0 && depth < 64; ++depth)
    {
        Group* group = FindGroup(ChannelGroupHandle{groupID});
        if (group == nullptr)
            break;
        gain *= group->volume;
        groupID = group->parent;
    }
    return gain;
}

bool SoftwareAudioKit::GroupProcesses(uint32_t groupID)
{
    Group* group = FindGroup(ChannelGroupHandle{groupID});
    if (group == nullptr)
        return false;
    // Asks whether the chain could change the sound, not whether it does at this moment: bypassed
    // and inactive units count too. A unit with neither an effect nor a read callback does not
    // count, so its group is mixed directly.
    for (uint32_t id : group->dsps)
        if (DSP* dsp = FindDSP(DSPHandle{id}); dsp != nullptr && (dsp->read != nullptr || dsp->effect != nullptr))
            return true;
    return false;
}

// Finds the nearest group, starting with groupID itself, that has its own buffer in this block.
// gainBelow receives the volumes of the groups passed on the way, without the found group's own,
// since that one is applied after its effects. The answer 0 means no such group, and the sound
// then goes straight to the output.
uint32_t SoftwareAudioKit::ProcessingAncestor(uint32_t groupID, float& gainBelow)
{
    gainBelow = 1.0f;
    for (int depth = 0; groupID != 0 && depth < 64; ++depth)
    {
        // Tested before the volume is multiplied in, which is what leaves the found group's own
        // volume out.
        if (m_GroupBuffers.count(groupID) != 0)
            return groupID;
        Group* group = FindGroup(ChannelGroupHandle{groupID});
        if (group == nullptr)
            break;
        gainBelow *= group->volume;
        groupID = group->parent;
    }
    return 0;
}

// Counts the groups from this one up to the root, so the master is 1 and its direct children are
// 2.
int SoftwareAudioKit::GroupDepth(uint32_t groupID)
{
    int depth = 0;
    for (; groupID != 0 && depth < 64; ++depth)
    {
        Group* group = FindGroup(ChannelGroupHandle{groupID});
        if (group == nullptr)
            break;
        groupID = group->parent;
    }
    return depth;
}

void SoftwareAudioKit::RunDSP(uint32_t id, float* buffer, uint32_t frames)
{
    DSP* dsp = FindDSP(DSPHandle{id});
    // A skipped unit leaves the buffer as it is, so the sound passes through unchanged. Its
    // internal state is kept, not cleared, and continues when it is switched on again.
    if (dsp == nullptr || dsp->bypass || !dsp->active)
        return;
    if (dsp->effect != nullptr)
    {
        // Built-in effects work in place, so no copy is needed for them.
        dsp->effect->Process(dsp->parameters, buffer, frames);
        return;
    }
    if (dsp->read == nullptr)
        return;
    const size_t count = static_cast<size_t>(frames) * kOutputChannels;
    // A user unit gets separate input and output, and the output is the caller's own buffer, so
    // the input has to be copied out of it first.
    m_DSPInput.assign(buffer, buffer + count);
    // The output starts as the input, so a unit that writes nothing passes the sound on.
    dsp->read(DSPHandle{id}, m_DSPInput.data(), buffer, frames, kOutputChannels, kOutputChannels);
}

void SoftwareAudioKit::MixBlock(System& system, float* output, uint32_t frames)
{
    // The ids are copied because user callbacks during mixing may create or stop channels and so
    // change m_Channels. A channel made in this block is first heard in the next. The vector is a
    // member so that its memory is reused.
    std::vector<uint32_t>& ids = m_MixOrder;
    ids.clear();
    for (auto& entry : m_Channels)
        if (entry.second->system == m_OutputSystem)
            ids.push_back(entry.first);
    std::sort(ids.begin(), ids.end()); // a fixed mixing order keeps the sums deterministic
    // Groups whose chain holds a user unit mix into buffers of their own, processed below.
    const size_t count = static_cast<size_t>(frames) * kOutputChannels;
    // Buffers are rebuilt for each block, which lets a group gain or lose its chain at any time.
    // The presence of an entry here is also what ProcessingAncestor tests.
    m_GroupBuffers.clear();
    for (auto& entry : m_Groups)
        if (entry.second->system == m_OutputSystem && GroupProcesses(entry.first))
            m_GroupBuffers[entry.first].assign(count, 0.0f);
    // Finished channels are collected and erased after the mixing, because the loop still uses a
    // reference to the channel at the time it ends.
    m_EndedChannels.clear();
    // Asked once per block. When no room is heard, the channels skip the extra buffer below and
    // cost nothing more.
    const bool sending = ReverbsHeard(system);
    if (sending)
        m_ReverbSend.assign(count, 0.0f);
    for (uint32_t id : ids)
    {
        // Looked up again for each channel, since a callback of an earlier channel may have
        // stopped this one.
        Channel* channel = FindChannel(ChannelHandle{id});
        if (channel == nullptr)
            continue;
        bool channelEnded = false;
        float gain = 1.0f;
        float* target = output;
        uint32_t processing = 0;
        // Decides where the channel goes and at which gain. Without group buffers it goes to the
        // output with the gain of its whole chain. With them it goes to the nearest processing
        // group, carrying only the volumes below that group; the rest is applied in
        // ProcessGroupBuffers once the effects have run.
        if (m_GroupBuffers.empty())
            gain = GroupGain(channel->group);
        else if (processing = ProcessingAncestor(channel->group, gain); processing != 0)
            target = m_GroupBuffers[processing].data();
        else
            gain = GroupGain(channel->group);
        if (!sending || channel->reverbSendGain <= 0.0f)
        {
            MixChannel(system, id, *channel, target, frames, gain * channel->directGain, channelEnded);
            if (channelEnded)
                m_EndedChannels.push_back(id);
            continue;
        }
        // The channel's block on its own, to the dry path and (at the level its group chain gives it, before
        // the groups' effects) to the 3D reverbs.
        m_ChannelVoice.assign(count, 0.0f);
        // Copied before MixChannel runs, because a user reader called in there may stop the
        // channel and destroy it; the loop below then still has valid levels.
        const float direct = channel->directGain, send = channel->reverbSendGain;
        MixChannel(system, id, *channel, m_ChannelVoice.data(), frames, gain, channelEnded);
        // The voice carries only the gain below the processing group, so the send is multiplied by
        // the gain from that group upwards. For a channel directly in a processing group at 0.5
        // under a master at 0.8, gain is 1 and the send is scaled by 0.4, the same as without any
        // effects.
        const float sendGain = send * (processing != 0 ? GroupGain(processing) : 1.0f);
        for (size_t i = 0; i < count; ++i)
        {
            target[i] += m_ChannelVoice[i] * direct;
            m_ReverbSend[i] += m_ChannelVoice[i] * sendGain;
        }
        if (channelEnded)
            m_EndedChannels.push_back(id);
    }
    // Groups come before reverbs, though both add to the output. The sends were gathered in the
    // loop above, so the rooms never hear the groups' effects, and the effects never process the
    // rooms.
    if (!m_GroupBuffers.empty())
        ProcessGroupBuffers(output, frames);
    if (sending)
        MixReverbs(system, output, frames);
    for (uint32_t id : m_EndedChannels)
        EndChannel(id);
    // Advanced last, so that all channels of the block compare their start and end times with the
    // same clock value.
    system.clock += frames;
}

// The room's level at the listener: full inside the minimum distance, zero from the maximum on,
// and a straight line between. With 10 and 30, a listener at 15 gets (30 - 15) / 20 = 0.75.
float SoftwareAudioKit::ReverbWeight(const System& system, const Reverb& reverb)
{
    const float dx = reverb.position.x - system.listener.x, dy = reverb.position.y - system.listener.y,
                dz = reverb.position.z - system.listener.z;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A non-finite position would otherwise pass both comparisons below and put NaN into the
    // output and the reverb's memory.
    if (!std::isfinite(distance))
        return 0.0f;
    // The order of the two tests rules out a division by zero: when both distances are equal, one
    // of the tests always applies.
    if (distance <= reverb.minDistance)
        return 1.0f;
    if (distance >= reverb.maxDistance)
        return 0.0f;
    return (reverb.maxDistance - distance) / (reverb.maxDistance - reverb.minDistance);
}

bool SoftwareAudioKit::ReverbsHeard(System& system)
{
    bool heard = false;
    for (auto& entry : m_Reverbs)
    {
        Reverb& reverb = *entry.second;
        if (reverb.system != m_OutputSystem)
            continue;
        const bool now = reverb.active && reverb.properties.room > -10000 && ReverbWeight(system, reverb) > 0.0f;
        // A room the listener left keeps nothing of what it held for the next visit.
        if (reverb.heard && !now)
            reverb.processor->Clear();
        reverb.heard = now;
        // The loop goes on after the first heard room, because each room's flag has to be brought
        // up to date before MixReverbs reads them.
        heard = heard || now;
    }
    return heard;
}

// Each room the listener hears plays the channels' sends, at its weight.
void SoftwareAudioKit::MixReverbs(System& system, float* output, uint32_t frames)
{
    std::vector<uint32_t>& ids = m_ReverbOrder;
    ids.clear();
    for (auto& entry : m_Reverbs)
        if (entry.second->heard)
            ids.push_back(entry.first);
    // Sorted for the same reason as the channels: float sums depend on their order, and a fixed
    // one makes runs repeatable.
    std::sort(ids.begin(), ids.end());
    for (uint32_t id : ids)
    {
        Reverb& reverb = *m_Reverbs[id];
        // Each room reads the shared send and adds to the output, so several overlapping rooms
        // sound together, each weighted by its own distance.
        reverb.processor->Process(m_ReverbSend.data(), output, frames, ReverbWeight(system, reverb));
    }
}

void SoftwareAudioKit::ProcessGroupBuffers(float* output, uint32_t frames)
{
    // Deepest groups first, so that a group's buffer is complete before its own processing runs.
    std::vector<std::pair<int, uint32_t>> order;
    // Negative depth makes an ascending sort put the deepest first: depths 1, 3 and 2 sort as -3,
    // -2, -1. Groups of equal depth follow their ids.
    for (auto& entry : m_GroupBuffers)
        order.emplace_back(-GroupDepth(entry.first), entry.first);
    std::sort(order.begin(), order.end());
    const size_t count = static_cast<size_t>(frames) * kOutputChannels;
    for (const auto& [depth, groupID] : order)
    {
        (void)depth;
        // The buffer is taken out of the map before the units run. From then on the group no
        // longer counts as a processing ancestor, and callbacks cannot disturb the samples being
        // worked on.
        std::vector<float> buffer = std::move(m_GroupBuffers[groupID]);
        m_GroupBuffers.erase(groupID);
        buffer.resize(count, 0.0f);
        if (Group* group = FindGroup(ChannelGroupHandle{groupID}))
        {
            const std::vector<uint32_t> chain = group->dsps; // a unit may change the chain
            for (uint32_t id : chain)
                RunDSP(id, buffer.data(), frames);
        }
        // Looked up again because a user unit may have released the group. The samples are not
        // lost in that case: they go to the output at full volume.
        Group* group = FindGroup(ChannelGroupHandle{groupID});
        float gain = group != nullptr ? group->volume : 1.0f;
        float* target = output;
        float above = 1.0f;
        const uint32_t parent = group != nullptr ? group->parent : 0;
        // Hands the processed sound to the next processing group above, whose buffer is still in
        // the map because shallower groups come later. If there is none, the sound goes to the
        // output with all the volumes above. The group's own volume is applied here, after its
        // effects, so turning a group down also turns down the tail of its echo.
        if (const uint32_t processing = ProcessingAncestor(parent, above); processing != 0)
            target = m_GroupBuffers[processing].data();
        else
            above = GroupGain(parent);
        gain *= above;
        for (size_t i = 0; i < count; ++i)
            target[i] += buffer[i] * gain;
    }
}

void SoftwareAudioKit::MixChannel(System& system, uint32_t id, Channel& channel, float* output, uint32_t frames,
                                  float groupGain, bool& ended)
{
    // A paused channel keeps its position, but the system clock runs on: an end time that passes
    // during the pause takes effect when the channel is resumed.
    if (channel.paused)
        return;
    if (channel.dsp != 0)
    {
        MixDSPChannel(channel, output, frames, groupGain, ended);
        return;
    }
    Sound* sound = FindSound(SoundHandle{channel.sound});
    if (sound == nullptr)
    {
        // Its sound was released; MixBlock removes the channel after the block.
        ended = true;
        return;
    }
    const uint64_t clock = system.clock;
    uint32_t first = 0;
    uint32_t last = frames;
    // Starts on the exact frame. With the clock at 1000, blocks of 512 and a start at 1100, first
    // becomes 100 and the first 100 frames stay silent. A start beyond this block leaves the
    // channel waiting, with its position unchanged.
    if (channel.startClock > clock)
    {
        if (channel.startClock - clock >= frames)
            return;
        first = static_cast<uint32_t>(channel.startClock - clock);
    }
    if (channel.endClock != 0)
    {
        if (channel.endClock <= clock)
        {
            ended = true;
            return;
        }
        // The end can fall inside the block: with the clock at 1000 and an end at 1200, 200 frames
        // are still played. ended is set now, and the frames before the end are mixed first.
        if (channel.endClock - clock <= frames)
        {
            last = static_cast<uint32_t>(channel.endClock - clock);
            ended = true;
        }
    }
    // A muted channel is still mixed, at gain 0, so its position moves on and it continues in the
    // right place when unmuted.
    float gain = channel.mute ? 0.0f : channel.volume * groupGain;
    // Distance is turned into a level by the user's callback alone. Without one, a 3D channel
    // plays at the same level at any distance.
    if ((channel.mode & kMode3D) != 0 && system.rolloff != nullptr)
    {
        const float dx = channel.position3D.x - system.listener.x, dy = channel.position3D.y - system.listener.y,
                    dz = channel.position3D.z - system.listener.z;
        gain *= system.rolloff(ChannelHandle{id}, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    // A negative rate would play backwards; the mixer plays it forwards at the same speed.
    const double rate = channel.frequency != 0.0f ? std::fabs(channel.frequency) : sound->frequency;
    // Source frames per output frame: a sound at half the output rate gives 0.5 and takes the
    // interpolating path, one at the output rate gives exactly 1.0 and takes the fast path.
    const double step = rate / kOutputRate;
    const bool loop = (channel.mode & kModeLoopNormal) != 0;
    float* out = output + static_cast<size_t>(first) * kOutputChannels;
    uint32_t remaining = last - first;
    if (sound->fileStream)
    {
        MixFileStream(id, channel, *sound, step, gain, loop, out, remaining, ended);
        return;
    }
    if (sound->userStream)
    {
        const uint32_t frameBytes = sound->FrameBytes();
        while (remaining > 0)
        {
            if (channel.streamBufferPosition >= channel.streamBufferFrames)
            {
                // Reads the next piece through the user's reader.
                uint32_t want = kUserStreamChunkFrames;
                // A stream of known length that does not loop is asked for no more than its
                // length: 2500 frames are read as 1024, 1024 and 452, and then the channel ends. A
                // looping stream, or one of unknown length, is read on and on, and the reader
                // decides what follows.
                if (!loop && sound->frames != 0)
                {
                    if (channel.streamFramesRead >= sound->frames)
                    {
                        ended = true;
                        return;
                    }
                    want = static_cast<uint32_t>(std::min<uint64_t>(want, sound->frames - channel.streamFramesRead));
                }
                // Zeroed before each read, so whatever the reader does not fill plays as silence
                // and not as the previous piece.
                channel.streamBuffer.assign(static_cast<size_t>(want) * frameBytes, 0);
                if (sound->read != nullptr)
                    sound->read(SoundHandle{channel.sound}, channel.streamBuffer.data(),
                                static_cast<unsigned int>(channel.streamBuffer.size()));
                // The reader may have released the sound or stopped the channel.
                sound = FindSound(SoundHandle{channel.sound});
                if (sound == nullptr)
                {
                    ended = true;
                    return;
                }
                // Counts what was asked for, since the reader has no way to report a shorter
                // amount.
                channel.streamFramesRead += want;
                channel.streamBufferFrames = want;
                channel.streamBufferPosition = 0.0;
            }
            uint32_t written = 0;
            channel.streamBufferPosition =
                AddFramesOfFormat(sound->format, channel.streamBuffer.data(), channel.streamBufferFrames,
                                  sound->channels, channel.streamBufferPosition, step, gain, out, remaining, &written);
            out += static_cast<size_t>(written) * kOutputChannels;
            remaining -= written;
        }
        return;
    }
    // An empty sound would never advance the position, so it ends even when it is set to loop.
    if (sound->frames == 0 || sound->samples == nullptr)
    {
        ended = true;
        return;
    }
    while (remaining > 0)
    {
        uint32_t written = 0;
        channel.position = AddFramesOfFormat(sound->format, sound->samples->Data(), sound->frames, sound->channels,
                                             channel.position, step, gain, out, remaining, &written);
        out += static_cast<size_t>(written) * kOutputChannels;
        remaining -= written;
        if (channel.position >= sound->frames)
        {
            if (!loop)
            {
                ended = true;
                return;
            }
            // Subtracts the length instead of resetting to 0, which keeps the fraction and so the
            // pitch across the seam. For a sound shorter than one step the loop comes round again
            // and subtracts until the position is inside.
            channel.position -= sound->frames;
        }
        else if (written == 0)
            break;
    }
}

// A DSP voice: the unit's read callback fed with silence gives the block.
void SoftwareAudioKit::MixDSPChannel(Channel& channel, float* output, uint32_t frames, float groupGain, bool& ended)
{
    // The unit was released while it was playing, which is how such a channel ends.
    if (FindDSP(DSPHandle{channel.dsp}) == nullptr)
    {
        ended = true;
        return;
    }
    const size_t count = static_cast<size_t>(frames) * kOutputChannels;
    // Silence goes in, so a generator adds its own signal. The unit runs even when the channel is
    // muted, which keeps its state moving in time with the clock.
    m_DSPVoice.assign(count, 0.0f);
    const float gain = channel.mute ? 0.0f : channel.volume * groupGain;
    RunDSP(channel.dsp, m_DSPVoice.data(), frames);
    for (size_t i = 0; i < count; ++i)
        output[i] += m_DSPVoice[i] * gain;
}

// Reads the stream's file piece by piece as the channel plays it. Bytes that have not arrived yet (a short
// read before the end of the samples) leave the rest of the block silent; the next block asks again. A piece
// ending inside a frame is read again from that frame's start.
void SoftwareAudioKit::MixFileStream(uint32_t id, Channel& channel, Sound& sound, double step, float gain, bool loop,
                                     float* out, uint32_t remaining, bool& ended)
{
    const uint32_t frameBytes = sound.FrameBytes();
    // Allows one return to the start per call.
    bool rewound = false;
    while (remaining > 0)
    {
        if (channel.streamBufferPosition >= channel.streamBufferFrames)
        {
            // The comparison keeps the unsigned subtraction from wrapping if more was read than
            // the header promised.
            const uint64_t left = sound.dataBytes > sound.dataRead ? sound.dataBytes - sound.dataRead : 0;
            // Less than a whole frame cannot be played, so a stray tail of a few bytes counts as
            // the end.
            if (left < frameBytes)
            {
                // The end of the samples: a looping channel starts again (once per block, so an empty stream
                // cannot spin).
                if (!loop || rewound || sound.dataRead == 0 ||
                    sound.fileSeek(sound.fileHandle, sound.dataOffset, sound.fileUserData) != kResultOK)
                {
                    // Only a channel that does not loop is finished here. A looping one that could
                    // not rewind stays alive and silent, and tries again in the next block.
                    ended = !loop;
                    return;
                }
                rewound = true;
                sound.dataRead = 0;
                continue;
            }
            // Limited both by the piece size and by the whole frames that are left: with 4-byte
            // frames and 10 bytes left, 8 are read.
            const uint32_t want =
                static_cast<uint32_t>(std::min<uint64_t>(sound.readPieceBytes, left - left % frameBytes));
            channel.streamBuffer.resize(want);
            unsigned int got = 0;
            // The result code is not looked at; the number of bytes decides. None means
            // starvation, whatever the reason, and a later block asks again.
            sound.fileRead(sound.fileHandle, channel.streamBuffer.data(), want, &got, sound.fileUserData);
            // Protects the buffer against a callback that reports more than it was asked for.
            got = std::min(got, want);
            // Keeps whole frames. If 4095 bytes arrive for 4-byte frames, 4092 are used and the
            // file is set back by 3 bytes, so the next read starts on a frame and left and right
            // do not swap.
            const uint32_t usable = got - got % frameBytes;
            if (usable != got)
                sound.fileSeek(sound.fileHandle, static_cast<unsigned int>(sound.dataOffset + sound.dataRead + usable),
                               sound.fileUserData);
            // The callback may have released the sound or stopped the channel.
            if (FindSound(SoundHandle{channel.sound}) != &sound || FindChannel(ChannelHandle{id}) != &channel)
            {
                ended = true;
                return;
            }
            if (usable == 0)
                return; // starved: silence until more arrives
            // 8-bit WAV data is unsigned around 128, while the mixer expects signed bytes.
            // Flipping the top bit converts it: 128 becomes 0, 255 becomes 127 and 0 becomes -128.
            // Raw streams are taken as already signed.
            if (sound.format == kFormatPCM8 && sound.type == kSoundTypeWAV)
                for (uint32_t i = 0; i < usable; ++i)
                    channel.streamBuffer[i] = static_cast<uint8_t>(channel.streamBuffer[i] ^ 0x80);
            // Counted only now, because the seek above needed the count from before this piece.
            sound.dataRead += usable;
            channel.streamFramesRead += usable / frameBytes;
            channel.streamBufferFrames = usable / frameBytes;
            channel.streamBufferPosition = 0.0;
        }
        uint32_t written = 0;
        channel.streamBufferPosition =
            AddFramesOfFormat(sound.format, channel.streamBuffer.data(), channel.streamBufferFrames, sound.channels,
                              channel.streamBufferPosition, step, gain, out, remaining, &written);
        out += static_cast<size_t>(written) * kOutputChannels;
        remaining -= written;
    }
}

// Opens a sound through the user's file callbacks. Without kModeCreateStream the file is read to
// its end and passed to BuildSound as memory; with it, just the header is read here and
// MixFileStream fetches the samples during playback. On failure the caller erases the sound, whose
// destructor closes the file.
int SoftwareAudioKit::BuildFileSound(const char* name, uint32_t mode, CreateSoundExInfo& exInfo, Sound& sound)
{
    if (exInfo.userRead == nullptr || exInfo.userSeek == nullptr)
        return kResultInvalidParam;
    unsigned int fileSize = 0;
    void* handle = nullptr;
    void* userData = exInfo.userData;
    // The callback may replace userData, and the replaced value is the one handed to read, seek
    // and close. If opening fails, no handle is stored and close is not called.
    int result = exInfo.userOpen(name, 0, &fileSize, &handle, &userData);
    if (result != kResultOK)
        return result;
    // From here the sound owns the file: it closes it when it goes (also on failure).
    sound.fileHandle = handle;
    sound.fileUserData = userData;
    sound.fileClose = exInfo.userClose;
    sound.fileRead = exInfo.userRead;
    sound.fileSeek = exInfo.userSeek;
    const bool raw = (mode & kModeOpenRaw) != 0 || exInfo.suggestedSoundType == kSoundTypeRaw;
    if ((mode & kModeCreateStream) == 0)
    {
        // A sample: the whole file, then decoded as from memory.
        std::vector<uint8_t> bytes;
        std::vector<uint8_t> piece(kUserFileReadBytes);
        for (;;)
        {
            unsigned int got = 0;
            result = exInfo.userRead(handle, piece.data(), kUserFileReadBytes, &got, userData);
            got = std::min<unsigned int>(got, kUserFileReadBytes);
            // The bytes are stored before the result is judged, because a callback may deliver the
            // last piece together with an end-of-file code.
            bytes.insert(bytes.end(), piece.begin(), piece.begin() + got);
            if (result != kResultOK || got == 0)
                break;
        }
        // End of file is the normal way to stop; other errors reject the sound even though some
        // bytes arrived.
        if (result != kResultOK && result != kResultFileEOF)
            return result;
        if (bytes.size() > 0xFFFFFFFFu)
            return kResultFormat;
        // The copy describes the same data as a block of memory: with the open callback cleared,
        // the length set to what was really read and no offset, since bytes starts at the first
        // byte that was read.
        CreateSoundExInfo memory = exInfo;
        memory.userOpen = nullptr;
        memory.length = static_cast<unsigned int>(bytes.size());
        memory.fileOffset = 0;
        result = BuildSound(*FindSystem(SystemHandle{sound.system}), reinterpret_cast<const char*>(bytes.data()),
                            (mode & ~kModeCreateStream) | kModeOpenMemory, &memory, sound);
        // The file is no longer needed.
        sound.fileClose = nullptr;
        if (exInfo.userClose != nullptr)
            exInfo.userClose(handle, userData);
        return result;
    }
    sound.fileStream = true;
    sound.readPieceBytes = exInfo.decodeBufferSize != 0 ? exInfo.decodeBufferSize : kUserFileReadBytes;
    if (raw)
    {
        // Raw data has no header, so the caller must supply the format. The same test keeps
        // FrameBytes from being 0, which the divisions below rely on.
        if (exInfo.numChannels <= 0 || exInfo.numChannels > 16 || exInfo.defaultFrequency <= 0 ||
            BytesPerSample(exInfo.format) == 0)
            return kResultInvalidParam;
        sound.type = kSoundTypeRaw;
        sound.format = exInfo.format;
        sound.channels = exInfo.numChannels;
        sound.frequency = exInfo.defaultFrequency;
        sound.dataOffset = 0;
        sound.dataBytes = fileSize == kUnknownFileSize ? UINT64_MAX : fileSize;
    }
    else
    {
        // The header, as far as it has to be read.
        std::vector<uint8_t> header;
        WAVLayout layout;
        int parsed = kResultFileEOF;
        // Reads up to 4096 bytes at a time until the parser has enough. kResultFileEOF from the
        // parser means the header goes on beyond the bytes given so far, so the whole collected
        // part is parsed again each round.
        while (parsed == kResultFileEOF && header.size() < kMaxUserFileHeaderBytes)
        {
            const size_t before = header.size();
            const unsigned int want =
                static_cast<unsigned int>(std::min<size_t>(4096, kMaxUserFileHeaderBytes - before));
            header.resize(before + want);
            unsigned int got = 0;
            result = exInfo.userRead(handle, header.data() + before, want, &got, userData);
            // Cuts the buffer back to what arrived, so the parser never sees the zeroes that the
            // resize put at the end.
            header.resize(before + std::min(got, want));
            // Only WAV files stream from user files.
            if ((header.size() >= 4 && std::memcmp(header.data(), "RIFF", 4) != 0) ||
                (header.size() >= 12 && DetectSoundType(header.data(), header.size()) != kSoundTypeWAV))
                return kResultFormat;
            parsed = ParseWAVHeader(header.data(), header.size(), layout);
            // The header is incomplete and the source gives nothing more for now. A file still
            // arriving answers kResultNotReady, so the caller can tell it from a broken one and
            // try again; other read errors are passed on.
            if (parsed == kResultFileEOF && (result != kResultOK || got == 0))
                return result == kResultNotReady || result == kResultFileEOF ? kResultNotReady : result;
        }
        if (parsed != kResultOK)
            return kResultFormat;
        sound.type = kSoundTypeWAV;
        sound.format = layout.format;
        sound.channels = layout.channels;
        sound.frequency = layout.frequency;
        sound.dataOffset = static_cast<uint32_t>(layout.dataOffset);
        sound.dataBytes = layout.dataBytes;
        // A known file size bounds what the data chunk names.
        if (fileSize != kUnknownFileSize)
            sound.dataBytes =
                std::min<uint64_t>(sound.dataBytes, fileSize > sound.dataOffset ? fileSize - sound.dataOffset : 0);
        // The header was read in pieces and has usually run into the samples, so the file is set
        // to the first sample, where a dataRead of 0 expects it.
        result = exInfo.userSeek(handle, sound.dataOffset, userData);
        if (result != kResultOK)
            return result;
    }
    // Each piece holds at least one frame.
    sound.readPieceBytes = std::max(sound.readPieceBytes, sound.FrameBytes());
    sound.frames = static_cast<uint32_t>(std::min<uint64_t>(sound.dataBytes / sound.FrameBytes(), 0xFFFFFFFFu));
    if (sound.dataBytes == UINT64_MAX)
        sound.frames = 0; // not known
    return kResultOK;
}

void SoftwareAudioKit::EndChannel(uint32_t id)
{
    // A missing id is ignored, since a channel on the ended list may already have been stopped by
    // a callback in the same block.
    auto it = m_Channels.find(id);
    if (it == m_Channels.end())
        return;
    // The stream is freed for its next channel, but only if it still names this one.
    if (Sound* sound = FindSound(SoundHandle{it->second->sound}))
        if (sound->streamChannel == id)
            sound->streamChannel = 0;
    m_Channels.erase(it);
}

// --- Kit-wide and system ------------------------------------------------------------------------------------------

int SoftwareAudioKit::SetDebugLevel(int)
{
    return kResultOK;
}

int SoftwareAudioKit::MemoryInitialize(void* pool, int poolLength, AllocCallback alloc, ReallocCallback realloc,
                                       FreeCallback free, uint32_t)
{
    Lock lock(m_Mutex);
    if (pool != nullptr || poolLength != 0)
        return kResultUnsupported;
    // Memory from one allocator must go back to the same one, so alloc and free have to be given
    // together, or both left out to return to malloc and free.
    if ((alloc == nullptr) != (free == nullptr))
        return kResultInvalidParam;
    if (!m_Sounds.empty())
        return kResultInitialized; // buffers already taken from the old allocator
    m_Alloc = alloc;
    m_Realloc = realloc;
    m_Free = free;
    return kResultOK;
}

int SoftwareAudioKit::SystemCreate(SystemHandle* system)
{
    if (system == nullptr)
        return kResultInvalidParam;
    Lock lock(m_Mutex);
    const uint32_t id = NextID();
    m_Systems.emplace(id, std::make_unique<System>());
    system->value = id;
    return kResultOK;
}

// Stops whichever output is running. The lock passed in must be the only level held by this
// thread: unlocking a recursive mutex that was taken twice leaves it locked, and the waits below
// would never end.
void SoftwareAudioKit::StopOutput(std::unique_lock<std::recursive_mutex>& lock)
{
    // The mixer thread takes the kit lock for every block: ours is released while it winds down.
    if (m_SDLDevice != 0)
    {
        // The field is cleared before the lock is released, so a call that gets in meanwhile sees
        // no device and cannot close the same one again.
        const SDL_AudioDeviceID device = m_SDLDevice;
        m_SDLDevice = 0;
        lock.unlock();
        SDL_CloseAudioDevice(device);
        lock.lock();
    }
    if (m_NullThread.joinable())
    {
        m_NullQuit = true;
        m_NullWake.notify_all();
        // Moved into a local before the lock is released: m_NullThread stops being joinable, so
        // other calls already see the null output as gone while the join is under way.
        std::thread thread = std::move(m_NullThread);
        lock.unlock();
        thread.join();
        lock.lock();
        // Reset for the next SystemInit, which starts a fresh thread with the same fields.
        m_NullQuit = false;
        m_NullRequested = m_NullDone = 0;
    }
    m_OutputSystem = 0;
}

int SoftwareAudioKit::SystemClose(SystemHandle handle)
{
    Lock lock(m_Mutex);
    return CloseSystem(lock, handle);
}

int SoftwareAudioKit::CloseSystem(std::unique_lock<std::recursive_mutex>& lock, SystemHandle handle)
{
    if (FindSystem(handle) == nullptr)
        return kResultInvalidHandle;
    if (m_OutputSystem == handle.value)
        StopOutput(lock);
    // Looked up again because StopOutput released the lock, and another thread may have released
    // the system in the meantime.
    System* system = FindSystem(handle);
    if (system == nullptr)
        return kResultOK;
    // With the output stopped, no mixing can run over the half-emptied maps. Other systems in the
    // same kit keep their objects, since each entry is tested for its owner.
    for (auto it = m_Channels.begin(); it != m_Channels.end();)
        it = it->second->system == handle.value ? m_Channels.erase(it) : std::next(it);
    // Destroying a file stream calls the user's close callback from here, under the kit lock.
    for (auto it = m_Sounds.begin(); it != m_Sounds.end();)
        it = it->second->system == handle.value ? m_Sounds.erase(it) : std::next(it);
    for (auto it = m_Groups.begin(); it != m_Groups.end();)
        it = it->second->system == handle.value ? m_Groups.erase(it) : std::next(it);
    for (auto it = m_DSPs.begin(); it != m_DSPs.end();)
        it = it->second->system == handle.value ? m_DSPs.erase(it) : std::next(it);
    for (auto it = m_Reverbs.begin(); it != m_Reverbs.end();)
        it = it->second->system == handle.value ? m_Reverbs.erase(it) : std::next(it);
    system->initialised = false;
    system->master = 0;
    system->clock = 0;
    return kResultOK;
}

int SoftwareAudioKit::SystemRelease(SystemHandle handle)
{
    Lock lock(m_Mutex);
    if (FindSystem(handle) == nullptr)
        return kResultInvalidHandle;
    // Uses CloseSystem with the lock already held and not SystemClose, which would lock a second
    // time and keep StopOutput from really releasing the mutex.
    CloseSystem(lock, handle);
    m_Systems.erase(handle.value);
    return kResultOK;
}

int SoftwareAudioKit::SystemGetNumDrivers(SystemHandle handle, int* count)
{
    Lock lock(m_Mutex);
    if (FindSystem(handle) == nullptr)
        return kResultInvalidHandle;
    if (count == nullptr)
        return kResultInvalidParam;
    *count = 0;
    // A kit held to the null output reports no drivers and does not touch SDL2.
    if (m_Output == Output::NullOnly)
        return kResultOK;
    // Started on first need, and a failed start is tried again on the next call.
    if (!m_SDLAudioStarted)
        m_SDLAudioStarted = StartSDLAudio();
    if (m_SDLAudioStarted)
        *count = std::max(1, SDL_GetNumAudioDevices(0)); // a driver that cannot list its devices has one
    return kResultOK;
}

int SoftwareAudioKit::SystemSetOutput(SystemHandle handle, int output)
{
    Lock lock(m_Mutex);
    System* system = FindSystem(handle);
    if (system == nullptr)
        return kResultInvalidHandle;
    // Output, speaker mode and block length are fixed once the system is initialised, because the
    // output has been opened with them.
    if (system->initialised)
        return kResultInitialized;
    if (output != kOutputAutoDetect && output != kOutputNoSound)
        return kResultUnsupported;
    system->output = output;
    return kResultOK;
}

int SoftwareAudioKit::SystemGetDriver(SystemHandle handle, int* driver)
{
    Lock lock(m_Mutex);
    System* system = FindSystem(handle);
    if (system == nullptr)
        return kResultInvalidHandle;
    if (driver == nullptr)
        return kResultInvalidParam;
    *driver = system->driver;
    return kResultOK;
}

int SoftwareAudioKit::SystemSetDriver(SystemHandle handle, int driver)
{
    Lock lock(m_Mutex);
    System* system = FindSystem(handle);
    if (system == nullptr)
        return kResultInvalidHandle;
    if (driver < 0)
        return kResultInvalidParam;
    // Stored for SystemGetDriver. SystemInit passes no device name to SDL2 and so opens the
    // default device.
    system->driver = driver;
    return kResultOK;
}

int SoftwareAudioKit::SystemGetDriverCaps(SystemHandle handle, int, uint32_t* caps, int* controlPanelOutputRate,
                                          int* speakerMode)
{
    Lock lock(m_Mutex);
    if (FindSystem(handle) == nullptr)
        return kResultInvalidHandle;
    if (caps != nullptr)
        *caps = 0;
    if (controlPanelOutputRate != nullptr)
        *controlPanelOutputRate = kOutputRate;
    if (speakerMode != nullptr)
        *speakerMode = kSpeakerModeStereo;
    return kResultOK;
}

int SoftwareAudioKit::SystemSetSpeakerMode(SystemHandle handle, int speakerMode)
{
    Lock lock(m_Mutex);
    System* system = FindSystem(handle);
    if (system == nullptr)
        return kResultInvalidHandle;
    if (system->initialised)
        return kResultInitialized;
    if (speakerMode < kSpeakerModeRaw || speakerMode > kSpeakerModeMatrix + 2)
        return kResultInvalidParam;
    system->speakerMode = speakerMode; // the mixer always mixes stereo
    return kResultOK;
}

int SoftwareAudioKit::SystemGetDSPBufferSize(SystemHandle handle, unsigned int* bufferLength, int* bufferCount)
{
    Lock lock(m_Mutex);
    System* system = FindSystem(handle);
    if (system == nullptr)
        return kResultInvalidHandle;
    if (bufferLength != nullptr)
        *bufferLength = system->blockFrames;
    if (bufferCount != nullptr)
        *bufferCount = kMixerBlockCount;
    return kResultOK;
}

int SoftwareAudioKit::SystemSetDSPBufferSize(SystemHandle handle, unsigned int bufferLength, int bufferCount)
{
    Lock lock(m_Mutex);
    System* system = FindSystem(handle);
    if (system == nullptr)
        return kResultInvalidHandle;
    if (system->initialised)
        return kResultInitialized;
    // The count has to be positive but is not kept; the length becomes the block size of the
    // mixer.
    if (bufferLength == 0 || bufferLength > 65536 || bufferCount <= 0)
        return kResultInvalidParam;
    system->blockFrames = bufferLength;
    return kResultOK;
}

int SoftwareAudioKit::SystemInit(SystemHandle handle, int maxChannels, uint32_t, DriverData*)
{
    Lock lock(m_Mutex);
    System* system = FindSystem(handle);
    if (system == nullptr)
        return kResultInvalidHandle;
    if (system->initialised)
        return kResultInitialized;
    if (maxChannels <= 0)
        return kResultInvalidParam;
    // The kit has one output and one output system. Close the playing system before another is
    // initialised.
    if (m_OutputSystem != 0)
        return kResultOutputInit; // one system plays at a time
    // The master group and m_OutputSystem are in place before any output starts, since the first
    // block may be asked for at once.
    const uint32_t master = NextID();
    auto group = std::make_unique<Group>();
    group->system = handle.value;
    group->name = "master";
    m_Groups.emplace(master, std::move(group));
    system->master = master;
    system->initialised = true;
    system->clock = 0;
    m_OutputSystem = handle.value;

    if (system->output != kOutputNoSound && m_Output == Output::Automatic)
    {
        if (!m_SDLAudioStarted)
            m_SDLAudioStarted = StartSDLAudio();
        if (m_SDLAudioStarted)
        {
            SDL_AudioSpec want{};
            want.freq = kOutputRate;
            want.format = AUDIO_F32SYS;
            want.channels = kOutputChannels;
            // The block length may be as large as 65536, which does not fit SDL2's 16-bit field,
            // so the device buffer is capped at 4096 frames. MixInto divides each request itself,
            // so the two sizes need not agree.
            want.samples = static_cast<Uint16>(std::min<uint32_t>(system->blockFrames, 4096));
            want.callback = &SDLCallback;
            want.userdata = this;
            SDL_AudioSpec have{};
            // The final 0 allows SDL2 no deviation from the wanted format: it converts for the
            // hardware itself, and the callback can rely on float stereo at kOutputRate. A failed
            // open returns 0, which leads to the null output below.
            m_SDLDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        }
    }
    if (m_SDLDevice == 0)
    {
        // The message is for a fallback nobody asked for; a system set to no sound, or a kit
        // without SDL2, goes to the null thread in silence.
        if (system->output != kOutputNoSound && m_Output == Output::Automatic)
            SayNullOutput();
        m_NullQuit = false;
        m_NullRequested = m_NullDone = 0;
        // The initialisation succeeds even without a sound card. This output produces frames when
        // AdvanceNullOutput asks for them, so channels stand still until then.
        m_NullThread = std::thread([this] { NullOutputThread(); });
        return kResultOK;
    }
    // SDL2 holds its device lock around our callback, which takes the kit lock: the device is started with
    // the kit lock released, so the two are never taken in the other order.
    const SDL_AudioDeviceID device = m_SDLDevice;
    lock.unlock();
    SDL_PauseAudioDevice(device, 0);
    return kResultOK;
}

int SoftwareAudioKit::SystemSetStreamBufferSize(SystemHandle handle, unsigned int size, uint32_t unit)
{
    Lock lock(m_Mutex);
    if (FindSystem(handle) == nullptr)
        return kResultInvalidHandle;
    if (size == 0 ||
        (unit != kTimeUnitMS && unit != kTimeUnitPCM && unit != kTimeUnitPCMBytes && unit != kTimeUnitRawBytes))
        return kResultInvalidParam;
    return kResultOK; // sounds are decoded whole; the size only bounds file reads
}

int SoftwareAudioKit::SystemSetCallback(SystemHandle handle, SystemCallback callback)
{
    Lock lock(m_Mutex);
    System* system = FindSystem(handle);
    if (system == nullptr)
        return kResultInvalidHandle;
    // Called later with the kit lock held, so the callback may use the kit from the same thread,
    // but it must not wait for another thread that needs the kit.
    system->callback = callback;
    return kResultOK;
}

int SoftwareAudioKit::SystemSet3DRolloffCallback(SystemHandle handle, RolloffCallback callback)
{
    Lock lock(m_Mutex);
    System* system = FindSystem(handle);
    if (system == nullptr)
        return kResultInvalidHandle;
    system->rolloff = callback;
    return kResultOK;
}

int SoftwareAudioKit::SystemGetMasterChannelGroup(SystemHandle handle, ChannelGroupHandle* group)
{
    Lock lock(m_Mutex);
    System* system = FindSystem(handle);
    if (system == nullptr)
        return kResultInvalidHandle;
    if (group == nullptr)
        return kResultInvalidParam;
    if (!system->initialised)
        return kResultUninitialized;
    group->value = system->master;
    return kResultOK;
}

int SoftwareAudioKit::SystemCreateChannelGroup(SystemHandle handle, const char* name, ChannelGroupHandle* group)
{
    Lock lock(m_Mutex);
    System* system = FindSystem(handle);
    if (system == nullptr)
        return kResultInvalidHandle;
    if (group == nullptr)
        return kResultInvalidParam;
    if (!system->initialised)
        return kResultUninitialized;
    const uint32_t id = NextID();
    auto created = std::make_unique<Group>();
    created->system = handle.value;
    created->name = name != nullptr ? name : "";
    // New groups hang below the master, so its volume reaches them without further calls.
    // ChannelGroupAddGroup moves them elsewhere.
    created->parent = system->master;
    m_Groups.emplace(id, std::move(created));
    group->value = id;
    return kResultOK;
}

int SoftwareAudioKit::SystemSet3DSettings(SystemHandle handle, float dopplerScale, float distanceFactor,
                                          float rolloffScale)
{
    Lock lock(m_Mutex);
    System* system = FindSystem(handle);
    if (system == nullptr)
        return kResultInvalidHandle;
    if (!std::isfinite(dopplerScale) || !std::isfinite(distanceFactor) || !std::isfinite(rolloffScale))
        return kResultInvalidFloat;
    system->dopplerScale = dopplerScale;
    system->distanceFactor = distanceFactor;
    system->rolloffScale = rolloffScale;
    return kResultOK;
}

// There is a single listener, number 0, and its position is what distances are measured from. The
// velocity and the two orientation vectors are accepted without effect, and a null position leaves
// the old one in place.
int SoftwareAudioKit::SystemSet3DListenerAttributes(SystemHandle handle, int listener, const Vector* position,
                                                    const Vector*, const Vector*, const Vector*)
{
    Lock lock(m_Mutex);
    System* system = FindSystem(handle);
    if (system == nullptr)
        return kResultInvalidHandle;
    if (listener != 0)
        return kResultInvalidParam;
    if (position != nullptr)
        system->listener = *position;
    return kResultOK;
}

int SoftwareAudioKit::SystemGetDSPClock(SystemHandle handle, unsigned int* high, unsigned int* low)
{
    Lock lock(m_Mutex);
    System* system = FindSystem(handle);
    if (system == nullptr)
        return kResultInvalidHandle;
    // The two halves have the same form as the arguments of ChannelSetDelay: read the clock, add a
    // number of frames to the joined value, split it again and several channels can be started on
    // the same frame.
    if (high != nullptr)
        *high = static_cast<unsigned int>(system->clock >> 32);
    if (low != nullptr)
        *low = static_cast<unsigned int>(system->clock & 0xFFFFFFFFu);
    return kResultOK;
}

int SoftwareAudioKit::SystemGetSoftwareFormat(SystemHandle handle, int* sampleRate, int* format, int* outputChannels,
                                              int* maxInputChannels)
{
    Lock lock(m_Mutex);
    if (FindSystem(handle) == nullptr)
        return kResultInvalidHandle;
    if (sampleRate != nullptr)
        *sampleRate = kOutputRate;
    if (format != nullptr)
        *format = kFormatPCMFloat;
    if (outputChannels != nullptr)
        *outputChannels = kOutputChannels;
    if (maxInputChannels != nullptr)
        *maxInputChannels = kMaxInputChannels;
    return kResultOK;
}

int SoftwareAudioKit::SystemUpdate(SystemHandle handle)
{
    Lock lock(m_Mutex);
    System* system = FindSystem(handle);
    if (system == nullptr)
        return kResultInvalidHandle;
    // Mixing runs on the output's own thread, so there is nothing to do here except report the
    // state.
    return system->initialised ? kResultOK : kResultUninitialized;
}

// Fills a sound from one of three sources: a user's reader, a block of memory or a file path.
// Everything but a user sound is decoded whole into a SampleBuffer, so the caller's memory is not
// needed after the call. It may leave the sound partly filled on failure; the caller discards it.
int SoftwareAudioKit::BuildSound(System& system, const char* nameOrData, uint32_t mode, CreateSoundExInfo* exInfo,
                                 Sound& sound)
{
    if ((mode & kModeOpenUser) != 0)
    {
        // These checks also guarantee a non-zero frame size for the division below and for the
        // mixer.
        if (exInfo == nullptr || exInfo->numChannels <= 0 || exInfo->numChannels > 16 ||
            exInfo->defaultFrequency <= 0 || BytesPerSample(exInfo->format) == 0)
            return kResultInvalidParam;
        sound.type = kSoundTypeUser;
        sound.format = exInfo->format;
        sound.channels = exInfo->numChannels;
        sound.frequency = exInfo->defaultFrequency;
        sound.read = exInfo->pcmReadCallback;
        sound.setPosition = exInfo->pcmSetPositionCallback;
        // Rounds down to whole frames. A length of 0 gives 0 frames, which for a stream means that
        // it has no fixed end.
        sound.frames = exInfo->length / sound.FrameBytes();
        if ((mode & kModeCreateStream) != 0)
        {
            sound.userStream = true;
            return kResultOK;
        }
        // A user sample is filled through the reader by the caller, once the sound has its handle.
        sound.samples = std::make_unique<SampleBuffer>(m_Alloc, m_Free);
        if (!sound.samples->Assign(nullptr, static_cast<size_t>(sound.frames) * sound.FrameBytes()))
            return kResultMemory;
        return kResultOK;
    }

    std::vector<uint8_t> fileBytes;
    const uint8_t* data = nullptr;
    size_t size = 0;
    if ((mode & (kModeOpenMemory | kModeOpenMemoryPoint)) != 0)
    {
        if (nameOrData == nullptr || exInfo == nullptr)
            return kResultInvalidParam;
        data = reinterpret_cast<const uint8_t*>(nameOrData);
        // The memory carries no length of its own, which is why exInfo is required here but
        // optional for a plain file.
        size = exInfo->length;
    }
    else
    {
        if (nameOrData == nullptr)
            return kResultInvalidParam;
        const std::string path = (mode & kModeUnicode) != 0 ? Utf16PathToUtf8(nameOrData) : std::string(nameOrData);
        if (path.empty())
            return kResultFileNotFound;
        FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr)
            return kResultFileNotFound;
        const long offset = exInfo != nullptr ? static_cast<long>(exInfo->fileOffset) : 0;
        if (std::fseek(file, offset, SEEK_SET) != 0)
        {
            std::fclose(file);
            return kResultFileCouldNotSeek;
        }
        uint8_t buffer[65536];
        // A non-zero length limits the bytes taken from the offset on, so one sound can be read
        // out of a larger file. Zero means up to the end.
        const size_t limit = exInfo != nullptr && exInfo->length != 0 ? exInfo->length : SIZE_MAX;
        while (fileBytes.size() < limit)
        {
            const size_t got = std::fread(buffer, 1, std::min(sizeof(buffer), limit - fileBytes.size()), file);
            if (got == 0)
                break;
            fileBytes.insert(fileBytes.end(), buffer, buffer + got);
        }
        std::fclose(file);
        data = fileBytes.data();
        size = fileBytes.size();
    }

    DecodedAudio decoded;
    // Stays kResultFormat when no branch below recognises the data, and that becomes the answer.
    int result = kResultFormat;
    const int detected = DetectSoundType(data, size);
    if ((mode & kModeOpenRaw) != 0 || (exInfo != nullptr && exInfo->suggestedSoundType == kSoundTypeRaw))
    {
        if (exInfo == nullptr || exInfo->numChannels <= 0 || exInfo->numChannels > 16 ||
            exInfo->defaultFrequency <= 0 || BytesPerSample(exInfo->format) == 0)
            return kResultInvalidParam;
        decoded.format = exInfo->format;
        decoded.channels = exInfo->numChannels;
        decoded.frequency = exInfo->defaultFrequency;
        const size_t frameBytes = static_cast<size_t>(decoded.channels) * BytesPerSample(decoded.format);
        // Cuts off an incomplete last frame: 10 bytes with 4-byte frames leave 8.
        decoded.samples.assign(data, data + (size - size % frameBytes));
        sound.type = kSoundTypeRaw;
        result = kResultOK;
    }
    else if (detected == kSoundTypeWAV)
    {
        result = DecodeWAV(data, size, decoded);
        sound.type = kSoundTypeWAV;
    }
    else if (detected == kSoundTypeOggVorbis)
    {
        result = DecodeOggVorbis(data, size, decoded);
        sound.type = kSoundTypeOggVorbis;
    }
    if (result != kResultOK)
        return result;
    // Frame counts are 32-bit throughout the kit, so a longer sound is refused and not silently
    // shortened.
    if (decoded.samples.size() / (static_cast<size_t>(decoded.channels) * BytesPerSample(decoded.format)) > 0xFFFFFFFFu)
        return kResultFormat;
    sound.format = decoded.format;
    sound.channels = decoded.channels;
    sound.frequency = decoded.frequency;
    sound.samples = std::make_unique<SampleBuffer>(m_Alloc, m_Free);
    // Copies the decoded samples into memory from the user's allocator, and the decoder's own
    // vector is freed on return.
    if (!sound.samples->Assign(decoded.samples.data(), decoded.samples.size()))
        return kResultMemory;
    sound.frames = static_cast<uint32_t>(decoded.samples.size() / sound.FrameBytes());
    return kResultOK;
}

int SoftwareAudioKit::SystemCreateSound(SystemHandle handle, const char* nameOrData, uint32_t mode,
                                        CreateSoundExInfo* exInfo, SoundHandle* sound)
{
    Lock lock(m_Mutex);
    System* system = FindSystem(handle);
    if (system == nullptr)
        return kResultInvalidHandle;
    if (sound == nullptr)
        return kResultInvalidParam;
    // Zeroed early, so that after a later failure the caller holds a null handle and not an old
    // one.
    sound->value = 0;
    if (!system->initialised)
        return kResultUninitialized;
    auto created = std::make_unique<Sound>();
    created->system = handle.value;
    created->mode = mode;
    created->userData = exInfo != nullptr ? exInfo->userData : nullptr;
    // The user's reader of a sample runs during creation: the handle exists from the start.
    const uint32_t id = NextID();
    // Stays valid while the entry exists, because the map holds a pointer to the object and not
    // the object itself. The failure paths erase the entry, which also closes a file that was
    // opened.
    Sound* raw = created.get();
    m_Sounds.emplace(id, std::move(created));
    // File callbacks take precedence over the other ways to open a sound.
    if (exInfo != nullptr && exInfo->userOpen != nullptr)
    {
        const int result = BuildFileSound(nameOrData, mode, *exInfo, *raw);
        if (result != kResultOK)
        {
            m_Sounds.erase(id);
            return result;
        }
        sound->value = id;
        return kResultOK;
    }
    if ((mode & kModeOpenUser) != 0 && (mode & kModeCreateStream) == 0 && exInfo != nullptr &&
        exInfo->pcmReadCallback != nullptr)
    {
        // Fill through the reader with the sound's own handle.
        PCMReadCallback read = exInfo->pcmReadCallback;
        CreateSoundExInfo copy = *exInfo;
        // BuildSound works on a copy without the reader, so it allocates a silent sample of the
        // right size; the reader is then called here, where the handle is known.
        copy.pcmReadCallback = nullptr;
        int result = BuildSound(*system, nameOrData, mode, &copy, *raw);
        if (result == kResultOK && raw->samples != nullptr)
        {
            raw->read = read;
            const uint32_t chunkBytes = kUserStreamChunkFrames * raw->FrameBytes();
            // A sample of 2500 frames is filled by calls for 1024, 1024 and 452 frames. The reader
            // gets consecutive parts of one buffer and has to keep track of its own position.
            for (size_t offset = 0; offset < raw->samples->Size(); offset += chunkBytes)
            {
                const size_t bytes = std::min<size_t>(chunkBytes, raw->samples->Size() - offset);
                read(SoundHandle{id}, raw->samples->Data() + offset, static_cast<unsigned int>(bytes));
                // The reader may have released the sound through its handle. Then raw is dangling
                // and must not be touched, not even in the loop condition.
                if (FindSound(SoundHandle{id}) == nullptr)
                    return kResultInvalidHandle;
            }
        }
        if (result != kResultOK)
        {
            m_Sounds.erase(id);
            return result;
        }
        sound->value = id;
        return kResultOK;
    }
    const int result = BuildSound(*system, nameOrData, mode, exInfo, *raw);
    if (result != kResultOK)
    {
        m_Sounds.erase(id);
        return result;
    }
    sound->value = id;
    return kResultOK;
}

int SoftwareAudioKit::SystemPlaySound(SystemHandle handle, int channelIndex, SoundHandle soundHandle, bool paused,
                                      ChannelHandle* channel)
{
    Lock lock(m_Mutex);
    System* system = FindSystem(handle);
    if (system == nullptr)
        return kResultInvalidHandle;
    if (channel == nullptr)
        return kResultInvalidParam;
    channel->value = 0;
    Sound* sound = FindSound(soundHandle);
    if (sound == nullptr || sound->system != handle.value)
        return kResultInvalidHandle;
    if (!system->initialised)
        return kResultUninitialized;
    // The kit picks the channels itself, so asking for a particular index is refused.
    if (channelIndex != kFreeChannel)
        return kResultInvalidParam;
    // A stream has one read position, so one channel: playing it again ends the earlier channel.
    if ((sound->mode & kModeCreateStream) != 0 && sound->streamChannel != 0)
        EndChannel(sound->streamChannel);
    auto created = std::make_unique<Channel>();
    created->system = handle.value;
    created->sound = soundHandle.value;
    created->group = system->master;
    created->paused = paused;
    // The channel takes a copy of the mode. A later SoundSetMode affects channels started after
    // it, while ChannelSetMode changes this one.
    created->mode = sound->mode;
    const uint32_t id = NextID();
    m_Channels.emplace(id, std::move(created));
    if ((sound->mode & kModeCreateStream) != 0)
        sound->streamChannel = id;
    // Tells the user's reader to go back to frame 0, since the reader and not the kit knows where
    // the stream stands.
    if (sound->userStream && sound->setPosition != nullptr)
        sound->setPosition(soundHandle, 0, 0, kTimeUnitPCM);
    // A file stream played again starts from its first sample.
    if (sound->fileStream && sound->dataRead != 0 &&
        sound->fileSeek(sound->fileHandle, sound->dataOffset, sound->fileUserData) == kResultOK)
        sound->dataRead = 0;
    channel->value = id;
    return kResultOK;
}

// --- Sound ---------------------------------------------------------------------------------------------------------

int SoftwareAudioKit::SoundRelease(SoundHandle handle)
{
    Lock lock(m_Mutex);
    if (FindSound(handle) == nullptr)
        return kResultInvalidHandle;
    // Channels go first, so none is left playing the sound. This also happens when a reader
    // releases its own sound during mixing, and the mixer therefore looks both up again after each
    // callback.
    for (auto it = m_Channels.begin(); it != m_Channels.end();)
        it = it->second->sound == handle.value ? m_Channels.erase(it) : std::next(it);
    m_Sounds.erase(handle.value);
    return kResultOK;
}

int SoftwareAudioKit::SoundSetMode(SoundHandle handle, uint32_t mode)
{
    Lock lock(m_Mutex);
    Sound* sound = FindSound(handle);
    if (sound == nullptr)
        return kResultInvalidHandle;
    // Loop and 2D/3D bits change; how the sound was opened stays.
    constexpr uint32_t kLoopBits = kModeLoopOff | kModeLoopNormal | kModeLoopBidi;
    // A mode without any loop bit leaves the looping as it was, so a caller can change just the 2D
    // or 3D setting. To stop looping, pass kModeLoopOff.
    if ((mode & kLoopBits) != 0)
        sound->mode = (sound->mode & ~kLoopBits) | (mode & kLoopBits);
    // The two bits exclude each other; if both are given, 3D wins.
    if ((mode & (kMode2D | kMode3D)) != 0)
        sound->mode = (sound->mode & ~(kMode2D | kMode3D)) | (mode & kMode3D ? kMode3D : kMode2D);
    return kResultOK;
}

int SoftwareAudioKit::SoundGetMode(SoundHandle handle, uint32_t* mode)
{
    Lock lock(m_Mutex);
    Sound* sound = FindSound(handle);
    if (sound == nullptr)
        return kResultInvalidHandle;
    if (mode != nullptr)
        *mode = sound->mode;
    return kResultOK;
}

int SoftwareAudioKit::SoundGetFormat(SoundHandle handle, int* type, int* format, int* channels, int* bits)
{
    Lock lock(m_Mutex);
    Sound* sound = FindSound(handle);
    if (sound == nullptr)
        return kResultInvalidHandle;
    if (type != nullptr)
        *type = sound->type;
    if (format != nullptr)
        *format = sound->format;
    if (channels != nullptr)
        *channels = sound->channels;
    if (bits != nullptr)
        *bits = BytesPerSample(sound->format) * 8;
    return kResultOK;
}

int SoftwareAudioKit::SoundGetDefaults(SoundHandle handle, float* frequency)
{
    Lock lock(m_Mutex);
    Sound* sound = FindSound(handle);
    if (sound == nullptr)
        return kResultInvalidHandle;
    if (frequency != nullptr)
        *frequency = static_cast<float>(sound->frequency);
    return kResultOK;
}

int SoftwareAudioKit::SoundGetLength(SoundHandle handle, unsigned int* length, uint32_t unit)
{
    Lock lock(m_Mutex);
    Sound* sound = FindSound(handle);
    if (sound == nullptr)
        return kResultInvalidHandle;
    if (length == nullptr)
        return kResultInvalidParam;
    switch (unit)
    {
    // Multiplies in 64 bits, since frames times 1000 passes 32 bits after about 4.3 million
    // frames. 22050 frames at 44100 Hz give 500 ms.
    case kTimeUnitMS:
        *length = sound->frequency > 0 ? static_cast<unsigned int>(static_cast<uint64_t>(sound->frames) * 1000u /
                                                                   static_cast<uint64_t>(sound->frequency))
                                       : 0;
        return kResultOK;
    case kTimeUnitPCM:
        *length = sound->frames;
        return kResultOK;
    // Held at the largest 32-bit value when the size does not fit.
    case kTimeUnitPCMBytes:
        *length = static_cast<unsigned int>(
            std::min<uint64_t>(static_cast<uint64_t>(sound->frames) * sound->FrameBytes(), 0xFFFFFFFFu));
        return kResultOK;
    default:
        return kResultInvalidParam;
    }
}

int SoftwareAudioKit::SoundGetUserData(SoundHandle handle, void** userData)
{
    Lock lock(m_Mutex);
    Sound* sound = FindSound(handle);
    if (sound == nullptr)
        return kResultInvalidHandle;
    if (userData != nullptr)
        *userData = sound->userData;
    return kResultOK;
}

int SoftwareAudioKit::SoundLock(SoundHandle handle, unsigned int offset, unsigned int length, void** part1,
                                void** part2, unsigned int* length1, unsigned int* length2)
{
    Lock lock(m_Mutex);
    Sound* sound = FindSound(handle);
    if (sound == nullptr)
        return kResultInvalidHandle;
    if (part1 == nullptr || length1 == nullptr)
        return kResultInvalidParam;
    // Streams hold no complete sample data that could be handed out.
    if (sound->samples == nullptr || (sound->mode & kModeCreateStream) != 0)
        return kResultBadCommand;
    const size_t size = sound->samples->Size();
    // An offset equal to the size is allowed and gives a length of 0. Otherwise the length is cut
    // to what remains: offset 900 and length 200 in 1000 bytes give 100. The data is one
    // contiguous block, so the second part is always empty.
    if (offset > size)
        return kResultInvalidPosition;
    *part1 = sound->samples->Data() + offset;
    *length1 = static_cast<unsigned int>(std::min<size_t>(length, size - offset));
    if (part2 != nullptr)
        *part2 = nullptr;
    if (length2 != nullptr)
        *length2 = 0;
    ++sound->locks;
    return kResultOK;
}

int SoftwareAudioKit::SoundUnlock(SoundHandle handle, void*, void*, unsigned int, unsigned int)
{
    Lock lock(m_Mutex);
    Sound* sound = FindSound(handle);
    if (sound == nullptr)
        return kResultInvalidHandle;
    // The count pairs the calls: an unlock without an earlier lock is refused. Changes were made
    // directly in the sample data, so nothing has to be copied back.
    if (sound->locks == 0)
        return kResultBadCommand;
    --sound->locks;
    return kResultOK;
}

// --- Channel ---------------------------------------------------------------------------------------------------------

int SoftwareAudioKit::ChannelStop(ChannelHandle handle)
{
    Lock lock(m_Mutex);
    if (FindChannel(handle) == nullptr)
        return kResultInvalidHandle;
    EndChannel(handle.value);
    return kResultOK;
}

int SoftwareAudioKit::ChannelSetPaused(ChannelHandle handle, bool paused)
{
    Lock lock(m_Mutex);
    Channel* channel = FindChannel(handle);
    if (channel == nullptr)
        return kResultInvalidHandle;
    channel->paused = paused;
    return kResultOK;
}

int SoftwareAudioKit::ChannelGetPaused(ChannelHandle handle, bool* paused)
{
    Lock lock(m_Mutex);
    Channel* channel = FindChannel(handle);
    if (channel == nullptr)
        return kResultInvalidHandle;
    if (paused != nullptr)
        *paused = channel->paused;
    return kResultOK;
}

int SoftwareAudioKit::ChannelIsPlaying(ChannelHandle handle, bool* playing)
{
    Lock lock(m_Mutex);
    Channel* channel = FindChannel(handle);
    // Set before the handle is checked, so a caller who ignores the result code still reads false
    // for a channel that has ended. A paused channel, or one waiting for its start time, counts as
    // playing because it still exists.
    if (playing != nullptr)
        *playing = false;
    if (channel == nullptr)
        return kResultInvalidHandle;
    if (playing != nullptr)
        *playing = true;
    return kResultOK;
}

int SoftwareAudioKit::ChannelSetVolume(ChannelHandle handle, float volume)
{
    Lock lock(m_Mutex);
    Channel* channel = FindChannel(handle);
    if (channel == nullptr)
        return kResultInvalidHandle;
    // Checked before the clamp, because std::clamp would let a NaN through and it would spread
    // into all that is mixed with this channel.
    if (!std::isfinite(volume))
        return kResultInvalidFloat;
    channel->volume = std::clamp(volume, 0.0f, 1.0f);
    return kResultOK;
}

int SoftwareAudioKit::ChannelSetMode(ChannelHandle handle, uint32_t mode)
{
    Lock lock(m_Mutex);
    Channel* channel = FindChannel(handle);
    if (channel == nullptr)
        return kResultInvalidHandle;
    // The same rules as in SoundSetMode, applied to this one channel: groups of bits that are not
    // mentioned stay as they were.
    constexpr uint32_t kLoopBits = kModeLoopOff | kModeLoopNormal | kModeLoopBidi;
    if ((mode & kLoopBits) != 0)
        channel->mode = (channel->mode & ~kLoopBits) | (mode & kLoopBits);
    if ((mode & (kMode2D | kMode3D)) != 0)
        channel->mode = (channel->mode & ~(kMode2D | kMode3D)) | (mode & kMode3D ? kMode3D : kMode2D);
    return kResultOK;
}

int SoftwareAudioKit::ChannelSetDelay(ChannelHandle handle, int delayType, unsigned int high, unsigned int low)
{
    Lock lock(m_Mutex);
    Channel* channel = FindChannel(handle);
    if (channel == nullptr)
        return kResultInvalidHandle;
    // Both times are absolute values on the system clock, not distances from now. An end of 0
    // removes the end time.
    if (delayType == kDelayDSPClockStart)
        channel->startClock = Join(high, low);
    else if (delayType == kDelayDSPClockEnd)
        channel->endClock = Join(high, low);
    else
        return kResultInvalidParam;
    return kResultOK;
}

int SoftwareAudioKit::ChannelGetDelay(ChannelHandle handle, int delayType, unsigned int* high, unsigned int* low)
{
    Lock lock(m_Mutex);
    Channel* channel = FindChannel(handle);
    if (channel == nullptr)
        return kResultInvalidHandle;
    uint64_t value = 0;
    if (delayType == kDelayDSPClockStart)
        value = channel->startClock;
    else if (delayType == kDelayDSPClockEnd)
        value = channel->endClock;
    else
        return kResultInvalidParam;
    if (high != nullptr)
        *high = static_cast<unsigned int>(value >> 32);
    if (low != nullptr)
        *low = static_cast<unsigned int>(value & 0xFFFFFFFFu);
    return kResultOK;
}

int SoftwareAudioKit::ChannelSetChannelGroup(ChannelHandle handle, ChannelGroupHandle group)
{
    Lock lock(m_Mutex);
    Channel* channel = FindChannel(handle);
    if (channel == nullptr)
        return kResultInvalidHandle;
    Group* target = FindGroup(group);
    // A group of another system is treated like an unknown one, since the mixer gathers the
    // channels and groups of the output system only.
    if (target == nullptr || target->system != channel->system)
        return kResultInvalidHandle;
    channel->group = group.value;
    return kResultOK;
}

int SoftwareAudioKit::ChannelSet3DAttributes(ChannelHandle handle, const Vector* position, const Vector*)
{
    Lock lock(m_Mutex);
    Channel* channel = FindChannel(handle);
    if (channel == nullptr)
        return kResultInvalidHandle;
    // The mode decides first: a 2D channel must be given kMode3D through ChannelSetMode before it
    // takes a position.
    if ((channel->mode & kMode3D) == 0)
        return kResultNeeds3D;
    if (position != nullptr)
        channel->position3D = *position;
    return kResultOK;
}

// A channel setter that checks the handle and stores one value under the lock.
#define ZORVA_SET_CHANNEL_FIELD(handle, statement)                                                                     \
    do                                                                                                                 \
    {                                                                                                                  \
        Lock lock(m_Mutex);                                                                                            \
        Channel* channel = FindChannel(handle);                                                                        \
        if (channel == nullptr)                                                                                        \
            return kResultInvalidHandle;                                                                               \
        statement;                                                                                                     \
        return kResultOK;                                                                                              \
    } while (false)

int SoftwareAudioKit::ChannelSetUserData(ChannelHandle handle, void* userData)
{
    ZORVA_SET_CHANNEL_FIELD(handle, channel->userData = userData);
}

int SoftwareAudioKit::ChannelGetUserData(ChannelHandle handle, void** userData)
{
    // The statement may be an if as well as an assignment, so the macro also serves getters that
    // accept a null output pointer.
    ZORVA_SET_CHANNEL_FIELD(handle, if (userData != nullptr)* userData = channel->userData);
}

int SoftwareAudioKit::ChannelGetCurrentSound(ChannelHandle handle, SoundHandle* sound)
{
    ZORVA_SET_CHANNEL_FIELD(handle, if (sound != nullptr)* sound = SoundHandle{channel->sound});
}

int SoftwareAudioKit::ChannelSetFrequency(ChannelHandle handle, float frequency)
{
    // Tested before the macro, so a bad number is reported ahead of an invalid handle. 0 is
    // accepted and returns the channel to the sound's own rate.
    if (!std::isfinite(frequency))
        return kResultInvalidFloat;
    ZORVA_SET_CHANNEL_FIELD(handle, channel->frequency = frequency);
}

int SoftwareAudioKit::ChannelGetFrequency(ChannelHandle handle, float* frequency)
{
    Lock lock(m_Mutex);
    Channel* channel = FindChannel(handle);
    if (channel == nullptr)
        return kResultInvalidHandle;
    if (frequency != nullptr)
    {
        // Reports the rate actually in use: the channel's own, or the sound's default when none
        // was set. A DSP voice has no sound and gives 0.
        const Sound* sound = FindSound(SoundHandle{channel->sound});
        *frequency = channel->frequency != 0.0f ? channel->frequency
                                                : (sound != nullptr ? static_cast<float>(sound->frequency) : 0.0f);
    }
    return kResultOK;
}

int SoftwareAudioKit::ChannelSetPosition(ChannelHandle handle, unsigned int position, uint32_t unit)
{
    Lock lock(m_Mutex);
    Channel* channel = FindChannel(handle);
    if (channel == nullptr)
        return kResultInvalidHandle;
    const Sound* sound = FindSound(SoundHandle{channel->sound});
    if (sound == nullptr)
        return kResultInvalidHandle;
    // Kept as a double so that a time in milliseconds does not have to fall on a whole frame: 500
    // ms at 44100 Hz is frame 22050, 1 ms is 44.1.
    double frames = 0.0;
    if (unit == kTimeUnitPCM)
        frames = position;
    else if (unit == kTimeUnitMS)
        frames = static_cast<double>(position) * sound->frequency / 1000.0;
    else
        return kResultInvalidParam;
    // The last valid position is just below the length. A stream of unknown length has no limit to
    // test against.
    if (sound->frames != 0 && frames >= sound->frames)
        return kResultInvalidPosition;
    channel->position = frames;
    return kResultOK;
}

int SoftwareAudioKit::ChannelGetPosition(ChannelHandle handle, unsigned int* position, uint32_t unit)
{
    Lock lock(m_Mutex);
    Channel* channel = FindChannel(handle);
    if (channel == nullptr)
        return kResultInvalidHandle;
    const Sound* sound = FindSound(SoundHandle{channel->sound});
    if (sound == nullptr)
        return kResultInvalidHandle;
    double value = 0.0;
    if (unit == kTimeUnitPCM)
        value = channel->position;
    else if (unit == kTimeUnitMS)
        value = sound->frequency > 0 ? channel->position * 1000.0 / sound->frequency : 0.0;
    else
        return kResultInvalidParam;
    // Cut to a whole unit, so a position of 44.9 frames is reported as 44.
    if (position != nullptr)
        *position = static_cast<unsigned int>(value);
    return kResultOK;
}

int SoftwareAudioKit::ChannelSetMute(ChannelHandle handle, bool mute)
{
    ZORVA_SET_CHANNEL_FIELD(handle, channel->mute = mute);
}

int SoftwareAudioKit::ChannelSetPan(ChannelHandle handle, float pan)
{
    if (!std::isfinite(pan))
        return kResultInvalidFloat;
    ZORVA_SET_CHANNEL_FIELD(handle, channel->pan = std::clamp(pan, -1.0f, 1.0f));
}

int SoftwareAudioKit::ChannelSetPriority(ChannelHandle handle, int priority)
{
    if (priority < 0 || priority > 256)
        return kResultInvalidParam;
    ZORVA_SET_CHANNEL_FIELD(handle, channel->priority = priority);
}

int SoftwareAudioKit::ChannelSet3DMinMaxDistance(ChannelHandle handle, float minDistance, float maxDistance)
{
    if (!std::isfinite(minDistance) || !std::isfinite(maxDistance))
        return kResultInvalidFloat;
    // Equal distances are allowed; the order of the two is what has to hold.
    if (minDistance < 0.0f || maxDistance < minDistance)
        return kResultInvalidParam;
    // The parentheses are needed: without them the comma would split the two assignments into
    // separate macro arguments.
    ZORVA_SET_CHANNEL_FIELD(handle, (channel->minDistance = minDistance, channel->maxDistance = maxDistance));
}

int SoftwareAudioKit::ChannelSet3DDopplerLevel(ChannelHandle handle, float level)
{
    if (!std::isfinite(level))
        return kResultInvalidFloat;
    ZORVA_SET_CHANNEL_FIELD(handle, channel->dopplerLevel = level);
}

int SoftwareAudioKit::ChannelSet3DConeSettings(ChannelHandle handle, float insideAngle, float outsideAngle,
                                               float outsideVolume)
{
    if (!std::isfinite(insideAngle) || !std::isfinite(outsideAngle) || !std::isfinite(outsideVolume))
        return kResultInvalidFloat;
    ZORVA_SET_CHANNEL_FIELD(handle, (channel->coneInside = insideAngle, channel->coneOutside = outsideAngle,
                                     channel->coneOutsideVolume = outsideVolume));
}

int SoftwareAudioKit::ChannelSet3DConeOrientation(ChannelHandle handle, const Vector* orientation)
{
    ZORVA_SET_CHANNEL_FIELD(handle, if (orientation != nullptr) channel->coneOrientation = *orientation);
}

int SoftwareAudioKit::ChannelSet3DPanLevel(ChannelHandle handle, float level)
{
    if (!std::isfinite(level))
        return kResultInvalidFloat;
    ZORVA_SET_CHANNEL_FIELD(handle, channel->panLevel = std::clamp(level, 0.0f, 1.0f));
}

int SoftwareAudioKit::ChannelSet3DSpread(ChannelHandle handle, float angle)
{
    if (!std::isfinite(angle))
        return kResultInvalidFloat;
    ZORVA_SET_CHANNEL_FIELD(handle, channel->spread = angle);
}
#undef ZORVA_SET_CHANNEL_FIELD

// --- Channel group -------------------------------------------------------------------------------------------------

int SoftwareAudioKit::ChannelGroupRelease(ChannelGroupHandle handle)
{
    Lock lock(m_Mutex);
    Group* group = FindGroup(handle);
    if (group == nullptr)
        return kResultInvalidHandle;
    System* system = FindSystem(SystemHandle{group->system});
    if (system != nullptr && system->master == handle.value)
        return kResultBadCommand; // the master group lives as long as its system
    // What the group held moves up one level and keeps playing, without the released group's
    // volume and effects. The parent always exists for a group made by SystemCreateChannelGroup,
    // because the master cannot be released.
    const uint32_t parent = group->parent;
    for (auto& entry : m_Groups)
        if (entry.second->parent == handle.value)
            entry.second->parent = parent;
    for (auto& entry : m_Channels)
        if (entry.second->group == handle.value)
            entry.second->group = parent;
    // The units are taken out of the chain but not released; they belong to whoever created them
    // and can be added to another group.
    for (uint32_t id : group->dsps)
        if (DSP* dsp = FindDSP(DSPHandle{id}))
            dsp->group = 0;
    m_Groups.erase(handle.value);
    return kResultOK;
}

int SoftwareAudioKit::ChannelGroupAddGroup(ChannelGroupHandle parentHandle, ChannelGroupHandle childHandle)
{
    Lock lock(m_Mutex);
    Group* parent = FindGroup(parentHandle);
    Group* child = FindGroup(childHandle);
    if (parent == nullptr || child == nullptr || parent->system != child->system)
        return kResultInvalidHandle;
    // A group cannot hang below itself.
    for (uint32_t id = parentHandle.value; id != 0;)
    {
        if (id == childHandle.value)
            return kResultInvalidParam;
        Group* group = FindGroup(ChannelGroupHandle{id});
        id = group != nullptr ? group->parent : 0;
    }
    // The child leaves its former parent by this assignment alone, since groups know their parent
    // but keep no list of children.
    child->parent = parentHandle.value;
    return kResultOK;
}

int SoftwareAudioKit::ChannelGroupSetVolume(ChannelGroupHandle handle, float volume)
{
    Lock lock(m_Mutex);
    Group* group = FindGroup(handle);
    if (group == nullptr)
        return kResultInvalidHandle;
    if (!std::isfinite(volume))
        return kResultInvalidFloat;
    group->volume = std::clamp(volume, 0.0f, 1.0f);
    return kResultOK;
}

int SoftwareAudioKit::ChannelGroupGetVolume(ChannelGroupHandle handle, float* volume)
{
    Lock lock(m_Mutex);
    Group* group = FindGroup(handle);
    if (group == nullptr)
        return kResultInvalidHandle;
    if (volume != nullptr)
        *volume = group->volume;
    return kResultOK;
}

// --- The process kit -------------------------------------------------------------------------------------------------

namespace
{
// Null means that the built-in process kit answers.
std::atomic<AudioKit*> g_InstalledKit{nullptr};
} // namespace

AudioKit& GetAudioKit()
{
    // The acquire pairs with the release in SetAudioKit, so a thread that sees the new pointer
    // also sees the fully built kit behind it.
    if (AudioKit* kit = g_InstalledKit.load(std::memory_order_acquire))
        return *kit;
    // Made on the first call that finds no installed kit, so a program that installs its own kit
    // early never builds this one.
    static SoftwareAudioKit processKit;
    return processKit;
}

void SetAudioKit(AudioKit* kit)
{
    // The kit is not owned: the caller keeps it alive until another kit or null has been set.
    // References that GetAudioKit gave out earlier still name the old kit.
    g_InstalledKit.store(kit, std::memory_order_release);
}
// --- DSP units and reverbs ------------------------------------------------------------------------------------------

int SoftwareAudioKit::SystemCreateDSPByType(SystemHandle handle, int type, DSPHandle* dsp)
{
    Lock lock(m_Mutex);
    if (dsp == nullptr)
        return kResultInvalidParam;
    *dsp = DSPHandle{};
    if (FindSystem(handle) == nullptr)
        return kResultInvalidHandle;
    // Refuses other types before anything is created, so an accepted type can go on to
    // CreateBuiltInEffect.
    switch (type)
    {
    case kDSPTypeLowPass:
    case kDSPTypeHighPass:
    case kDSPTypeEcho:
    case kDSPTypeDistortion:
    case kDSPTypeChorus:
    case kDSPTypeSFXReverb:
        break;
    default:
        return kResultUnsupported;
    }
    auto created = std::make_unique<DSP>();
    created->system = handle.value;
    created->type = type;
    created->effect = CreateBuiltInEffect(type, kOutputRate);
    // The effect takes its parameters from this array, so they must hold the type's defaults
    // before the first block is processed.
    GetDefaultParameters(type, created->parameters);
    const uint32_t id = NextID();
    m_DSPs[id] = std::move(created);
    *dsp = DSPHandle{id};
    return kResultOK;
}

int SoftwareAudioKit::SystemCreateDSP(SystemHandle handle, const DSPDescription* description, DSPHandle* dsp)
{
    Lock lock(m_Mutex);
    if (dsp == nullptr)
        return kResultInvalidParam;
    *dsp = DSPHandle{};
    if (FindSystem(handle) == nullptr)
        return kResultInvalidHandle;
    if (description == nullptr)
        return kResultInvalidParam;
    auto created = std::make_unique<DSP>();
    created->system = handle.value;
    // A null read callback is accepted: such a unit keeps its parameters and user data but leaves
    // the sound unchanged.
    created->read = description->read;
    created->userData = description->userData;
    const uint32_t id = NextID();
    m_DSPs[id] = std::move(created);
    *dsp = DSPHandle{id};
    return kResultOK;
}

int SoftwareAudioKit::SystemPlayDSP(SystemHandle handle, int channelIndex, DSPHandle dspHandle, bool paused,
                                    ChannelHandle* channel)
{
    Lock lock(m_Mutex);
    System* system = FindSystem(handle);
    if (system == nullptr)
        return kResultInvalidHandle;
    if (channel == nullptr)
        return kResultInvalidParam;
    channel->value = 0;
    DSP* dsp = FindDSP(dspHandle);
    if (dsp == nullptr || dsp->system != handle.value)
        return kResultInvalidHandle;
    if (!system->initialised)
        return kResultUninitialized;
    if (channelIndex != kFreeChannel)
        return kResultInvalidParam;
    // Takes the unit out of its group's chain, so that it does not run there and as a voice in the
    // same block, which would advance its state twice.
    UnhookDSP(dspHandle.value);
    auto created = std::make_unique<Channel>();
    created->system = handle.value;
    created->dsp = dspHandle.value;
    created->group = system->master;
    created->paused = paused;
    created->mode = kMode2D;
    const uint32_t id = NextID();
    m_Channels.emplace(id, std::move(created));
    channel->value = id;
    return kResultOK;
}

int SoftwareAudioKit::SystemCreateReverb(SystemHandle handle, ReverbHandle* reverb)
{
    Lock lock(m_Mutex);
    if (reverb == nullptr)
        return kResultInvalidParam;
    *reverb = ReverbHandle{};
    if (FindSystem(handle) == nullptr)
        return kResultInvalidHandle;
    auto created = std::make_unique<Reverb>();
    created->system = handle.value;
    created->processor = std::make_unique<ReverbProcessor>(kOutputRate);
    // Brings the processor in line with the default properties from the start. The reverb stays
    // silent until ReverbSetActive switches it on.
    created->processor->SetSettings(SettingsOf(created->properties));
    const uint32_t id = NextID();
    m_Reverbs[id] = std::move(created);
    *reverb = ReverbHandle{id};
    return kResultOK;
}

int SoftwareAudioKit::ChannelGroupAddDSP(ChannelGroupHandle groupHandle, DSPHandle dspHandle)
{
    Lock lock(m_Mutex);
    Group* group = FindGroup(groupHandle);
    DSP* dsp = FindDSP(dspHandle);
    if (group == nullptr || dsp == nullptr || group->system != dsp->system)
        return kResultInvalidHandle;
    // A unit sits in one chain at a time. Adding it again moves it, and within the same group it
    // goes to the end of the order.
    UnhookDSP(dspHandle.value);
    group->dsps.push_back(dspHandle.value);
    dsp->group = groupHandle.value;
    return kResultOK;
}

int SoftwareAudioKit::ChannelSetReverbProperties(ChannelHandle handle, const ChannelReverbProperties* properties)
{
    Lock lock(m_Mutex);
    Channel* channel = FindChannel(handle);
    if (channel == nullptr)
        return kResultInvalidHandle;
    if (properties == nullptr)
        return kResultInvalidParam;
    // Both levels are limited to 1000 before the conversion to a gain. direct scales the dry sound
    // and room the send to the 3D reverbs, and MixBlock applies the two independently.
    channel->directGain = MilliBelGain(static_cast<float>(std::min(properties->direct, 1000)));
    channel->reverbSendGain = MilliBelGain(static_cast<float>(std::min(properties->room, 1000)));
    return kResultOK;
}

int SoftwareAudioKit::DSPRelease(DSPHandle handle)
{
    Lock lock(m_Mutex);
    if (FindDSP(handle) == nullptr)
        return kResultInvalidHandle;
    // Unhooked before it is erased, so no chain keeps a dead id. A channel that plays the unit
    // ends in its next mixed block, when the lookup fails.
    UnhookDSP(handle.value);
    m_DSPs.erase(handle.value);
    return kResultOK;
}

int SoftwareAudioKit::DSPRemove(DSPHandle handle)
{
    Lock lock(m_Mutex);
    if (FindDSP(handle) == nullptr)
        return kResultInvalidHandle;
    // The unit itself stays alive with its parameters and state, and can be added to a group again
    // or played.
    UnhookDSP(handle.value);
    return kResultOK;
}

int SoftwareAudioKit::DSPSetParameter(DSPHandle handle, int index, float value)
{
    Lock lock(m_Mutex);
    DSP* dsp = FindDSP(handle);
    if (dsp == nullptr)
        return kResultInvalidHandle;
    if (index < 0 || index >= kDSPMaxParameters)
        return kResultInvalidParam;
    if (!std::isfinite(value))
        return kResultInvalidFloat;
    // Indices are checked against the size of the array, not against the type, so setting an index
    // that an effect does not use succeeds without being heard.
    dsp->parameters[index] = value;
    return kResultOK;
}

int SoftwareAudioKit::DSPGetParameter(DSPHandle handle, int index, float* value)
{
    Lock lock(m_Mutex);
    DSP* dsp = FindDSP(handle);
    if (dsp == nullptr)
        return kResultInvalidHandle;
    if (index < 0 || index >= kDSPMaxParameters)
        return kResultInvalidParam;
    if (value != nullptr)
        *value = dsp->parameters[index];
    return kResultOK;
}

int SoftwareAudioKit::DSPSetBypass(DSPHandle handle, bool bypass)
{
    Lock lock(m_Mutex);
    DSP* dsp = FindDSP(handle);
    if (dsp == nullptr)
        return kResultInvalidHandle;
    // Bypass and active are separate switches with the same effect in RunDSP: the unit runs only
    // when it is active and not bypassed.
    dsp->bypass = bypass;
    return kResultOK;
}

int SoftwareAudioKit::DSPGetBypass(DSPHandle handle, bool* bypass)
{
    Lock lock(m_Mutex);
    DSP* dsp = FindDSP(handle);
    if (dsp == nullptr)
        return kResultInvalidHandle;
    if (bypass != nullptr)
        *bypass = dsp->bypass;
    return kResultOK;
}

int SoftwareAudioKit::DSPSetActive(DSPHandle handle, bool active)
{
    Lock lock(m_Mutex);
    DSP* dsp = FindDSP(handle);
    if (dsp == nullptr)
        return kResultInvalidHandle;
    dsp->active = active;
    return kResultOK;
}

int SoftwareAudioKit::DSPGetUserData(DSPHandle handle, void** userData)
{
    Lock lock(m_Mutex);
    DSP* dsp = FindDSP(handle);
    if (dsp == nullptr)
        return kResultInvalidHandle;
    // Unlike most getters here, this one treats a null output pointer as an error.
    if (userData == nullptr)
        return kResultInvalidParam;
    *userData = dsp->userData;
    return kResultOK;
}

int SoftwareAudioKit::DSPGetActive(DSPHandle handle, bool* active)
{
    Lock lock(m_Mutex);
    DSP* dsp = FindDSP(handle);
    if (dsp == nullptr)
        return kResultInvalidHandle;
    if (active != nullptr)
        *active = dsp->active;
    return kResultOK;
}

int SoftwareAudioKit::ReverbRelease(ReverbHandle handle)
{
    Lock lock(m_Mutex);
    if (FindReverb(handle) == nullptr)
        return kResultInvalidHandle;
    m_Reverbs.erase(handle.value);
    return kResultOK;
}

int SoftwareAudioKit::ReverbSet3DAttributes(ReverbHandle handle, const Vector* position, float minDistance,
                                            float maxDistance)
{
    Lock lock(m_Mutex);
    Reverb* reverb = FindReverb(handle);
    if (reverb == nullptr)
        return kResultInvalidHandle;
    if (!std::isfinite(minDistance) || !std::isfinite(maxDistance))
        return kResultInvalidFloat;
    // A null position changes the distances alone. The new values are used from the next block,
    // when the weight is worked out afresh.
    if (position != nullptr)
        reverb->position = *position;
    reverb->minDistance = minDistance;
    reverb->maxDistance = maxDistance;
    return kResultOK;
}

int SoftwareAudioKit::ReverbSetProperties(ReverbHandle handle, const ReverbProperties* properties)
{
    Lock lock(m_Mutex);
    Reverb* reverb = FindReverb(handle);
    if (reverb == nullptr)
        return kResultInvalidHandle;
    if (properties == nullptr)
        return kResultInvalidParam;
    // The stored properties and the processor's settings have to change together: ReverbsHeard and
    // ReverbGetProperties read the first, the sound comes from the second.
    reverb->properties = *properties;
    reverb->processor->SetSettings(SettingsOf(*properties));
    return kResultOK;
}

int SoftwareAudioKit::ReverbGetProperties(ReverbHandle handle, ReverbProperties* properties)
{
    Lock lock(m_Mutex);
    Reverb* reverb = FindReverb(handle);
    if (reverb == nullptr)
        return kResultInvalidHandle;
    if (properties != nullptr)
        *properties = reverb->properties;
    return kResultOK;
}

int SoftwareAudioKit::ReverbSetActive(ReverbHandle handle, bool active)
{
    Lock lock(m_Mutex);
    Reverb* reverb = FindReverb(handle);
    if (reverb == nullptr)
        return kResultInvalidHandle;
    // Takes effect in the next block. On switching off, ReverbsHeard notices the change and clears
    // the processor, so the tail is cut and does not return when the reverb is switched on again.
    reverb->active = active;
    return kResultOK;
}

} // namespace audiokit
