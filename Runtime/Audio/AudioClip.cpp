/*
 * Turns a clip's data into sounds of the audio kit and hands out the channels that play them. The
 * data comes from bytes in memory, a range of a resource file, a download or script callbacks;
 * GetMode and BuildExInfo describe it, CreateKitSound opens it and LoadSound stores the result
 * with the properties the kit reports. CreateChannel then plays that sound, or for streams a
 * separate sound per voice, some of them pooled in m_Instances. Unload undoes all of this and runs
 * before each new load. The kit's callbacks find their clip through the user data stored in the
 * sound.
 */
#include "Runtime/Audio/AudioClip.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptCoreClassTable.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Serialize/Bundles/WWW.h"
#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

ZORVA_DEFINE_OBJECT_TRANSFERS(AudioClip)

using namespace audiokit;

namespace
{
constexpr uint32_t kBaseModeBits = kModeLoopNormal | kModeSoftware | kModeMPEGSearch | kModeLowMemory;

// Decides how a clip kept compressed in memory is opened: the types listed here become compressed
// samples, the others are streamed from the bytes.
bool IsTrackerOrCompressedSampleType(int type)
{
    switch (type)
    {
    case 2:
    case kSoundTypeIT:
    case kSoundTypeMOD:
    case kSoundTypeMPEG:
    case kSoundTypeS3M:
    case kSoundTypeWAV:
    case kSoundTypeXM:
    case 22:
        return true;
    default:
        return false;
    }
}

// These types get kModeAccurateTime in GetMode; WAV is left out although it counts as a compressed
// sample type above.
bool NeedsAccurateTime(int type)
{
    return type == kSoundTypeIT || type == kSoundTypeMOD || type == kSoundTypeMPEG || type == kSoundTypeS3M ||
           type == kSoundTypeXM;
}

// Null when there is no manager and also when the manager has no kit system, so callers need a
// single check before creating or playing sounds.
AudioManager* Manager()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && manager->GetSystem() ? manager : nullptr;
}

// The float of a sample stored in the clip's format (8-bit data is signed).
float ReadSample(const uint8_t* p, int format)
{
    switch (format)
    {
    case kFormatPCM8:
        // The cast to a signed byte comes first: 0x80 is -128 and gives -1.0, 0x7F is 127 and
        // gives about 0.992.
        return static_cast<int8_t>(p[0]) / 128.0f;
    case kFormatPCM16:
    {
        int16_t v;
        // Copied instead of read through a cast pointer, because a sample's address need not be
        // aligned for its type.
        std::memcpy(&v, p, 2);
        return v / 32768.0f;
    }
    case kFormatPCM24:
    {
        // The three bytes go into the top of the word so that shifting back by 8 extends the sign:
        // FF FF FF becomes 0xFFFFFF00, then -1. Placed in the low bytes they would read as
        // 16777215.
        const int32_t v =
            static_cast<int32_t>((static_cast<uint32_t>(p[0]) << 8) | (static_cast<uint32_t>(p[1]) << 16) |
                                 (static_cast<uint32_t>(p[2]) << 24)) >>
            8;
        return v / 8388608.0f;
    }
    case kFormatPCM32:
    {
        int32_t v;
        std::memcpy(&v, p, 4);
        // Divided as a double, since a float cannot hold every 32-bit integer; rounding then
        // happens once, in the final cast.
        return static_cast<float>(static_cast<double>(v) / 2147483648.0);
    }
    default:
    {
        // Every other format is read as a four-byte float. GetData comes here only after
        // BytesPerSample has given a size above zero.
        float v;
        std::memcpy(&v, p, 4);
        return v;
    }
    }
}

// Scales toward zero into the integer range; values at or beyond full scale saturate.
template <class T> T ScaleToInteger(float value, double scale)
{
    // With a scale of 128, 0.5 gives 64, -1.0 gives -128, and 1.0 gives 128, which is above 127
    // and so becomes 127.
    const double scaled = std::trunc(static_cast<double>(value) * scale);
    const double low = static_cast<double>(std::numeric_limits<T>::min());
    const double high = static_cast<double>(std::numeric_limits<T>::max());
    // Written as a negation so that NaN, which fails every comparison, also ends here; converting
    // NaN to an integer would be undefined.
    if (!(scaled >= low))
        return std::numeric_limits<T>::min();
    if (scaled > high)
        return std::numeric_limits<T>::max();
    return static_cast<T>(scaled);
}

// The counterpart of ReadSample, with the same scales. A format without a case leaves the
// destination bytes as they were.
void WriteSample(uint8_t* p, int format, float value)
{
    switch (format)
    {
    case kFormatPCM8:
        p[0] = static_cast<uint8_t>(ScaleToInteger<int8_t>(value, 128.0));
        break;
    case kFormatPCM16:
    {
        const int16_t v = ScaleToInteger<int16_t>(value, 32768.0);
        std::memcpy(p, &v, 2);
        break;
    }
    case kFormatPCM32:
    {
        const int32_t v = ScaleToInteger<int32_t>(value, 2147483648.0);
        std::memcpy(p, &v, 4);
        break;
    }
    case kFormatPCMFloat:
        std::memcpy(p, &value, 4);
        break;
    default:
        break; // 24-bit samples are not written
    }
}
} // namespace

AudioClip::AudioClip(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}

AudioClip::~AudioClip()
{
    // The sound goes before the download, because a download clip's sound reads from it and must
    // not outlive the clip's reference.
    Unload();
    ReleaseDownload();
}

// Gives back the reference InitStream took. The download's link to a clip is cleared only if it
// still names this one, since another clip may have been set on it since, and this happens before
// Release, after which the download may be gone.
void AudioClip::ReleaseDownload()
{
    if (m_Download == nullptr)
        return;
    if (m_Download->GetAudioClip() == this)
        m_Download->SetAudioClip(nullptr);
    m_Download->Release();
    m_Download = nullptr;
    m_IsDownloadClip = false;
}

// Checks the values read from data before they reach the kit. One value out of range discards the
// bytes and resets all three fields; with format and type unknown, a later LoadSound takes them
// from the kit.
void AudioClip::CheckReadData()
{
    const bool usable = m_Format >= kFormatNone && m_Format <= kFormatPCMFloat && m_Type >= 0 && m_Type <= 24 &&
                        m_Stream >= kDecompressOnLoad && m_Stream <= kStreamFromResource;
    if (usable)
        return;
    char message[256];
    std::snprintf(message, sizeof(message),
                  "AudioClip '%s' holds format %d, type %d and stream mode %d, which no clip has; its data is dropped",
                  GetName(), m_Format, m_Type, m_Stream);
    ErrorStringObject(message, GetInstanceID());
    m_AudioData.clear();
    m_Format = kFormatNone;
    m_Type = kSoundTypeUnknown;
    m_Stream = kDecompressOnLoad;
}

// Confirms that the byte range lies wholly inside the resource file. The error_code overload
// reports a missing file through error instead of throwing, and the size it returns then is
// meaningless, so error is tested first.
void AudioClip::CheckStreamResource()
{
    std::error_code error;
    const uintmax_t fileSize = std::filesystem::file_size(m_StreamResource.path.c_str(), error);
    // Added in 64 bits: offset 4294967000 plus size 1000 would wrap to 704 in 32 bits and pass the
    // check.
    const uint64_t end = static_cast<uint64_t>(m_StreamResource.offset) + m_StreamResource.size;
    if (!error && m_StreamResource.size != 0 && end <= fileSize)
        return;
    char message[512];
    std::snprintf(
        message, sizeof(message),
        "AudioClip '%s' streams %u bytes at offset %u of '%s', which do not lie in that file; it has no sound",
        GetName(), m_StreamResource.size, m_StreamResource.offset, m_StreamResource.path.c_str());
    ErrorStringObject(message, GetInstanceID());
    m_StreamResource = StreamingInfo();
}

void AudioClip::AwakeAfterLoad(int awakeMode)
{
    NamedObject::AwakeAfterLoad(awakeMode);
    // With bit 0x2 set the sound is not loaded here; AwakeAfterLoadOffThread is the other awake
    // step that loads it.
    if ((awakeMode & 0x2) == 0)
        LoadSound();
}

void AudioClip::AwakeAfterLoadOffThread()
{
    LoadSound();
}

// Builds the flags for opening the clip, the first matching source winning: download or resource
// file, then script callbacks, then memory. An MPEG clip kept compressed in memory, for example,
// gets kModeOpenMemory, kModeCreateCompressedSample and kModeAccurateTime.
uint32_t AudioClip::GetMode() const
{
    uint32_t mode = kBaseModeBits | (m_3D ? kMode3D : kMode2D);
    // These are always streams and lack kModeOpenMemory, so for a resource file the name passed to
    // CreateSound is a path and not the address of bytes.
    if (m_IsDownloadClip || !m_StreamResource.path.empty())
        mode |= kModeCreateStream;
    else if (m_ScriptFed)
        mode |= kModeOpenUser | (m_ScriptStream ? kModeCreateStream : 0u);
    else if (m_Stream == kCompressedInMemory)
        mode |= IsTrackerOrCompressedSampleType(m_Type) ? (kModeOpenMemory | kModeCreateCompressedSample)
                                                        : (kModeOpenMemory | kModeCreateStream);
    else
        mode |= kModeOpenMemory;
    if (NeedsAccurateTime(m_Type))
        mode |= kModeAccurateTime;
    return mode;
}

// Collects what the kit cannot tell from the name or bytes alone. Type and format may still be 0
// here, meaning unknown.
CreateSoundExInfo AudioClip::BuildExInfo() const
{
    CreateSoundExInfo info;
    info.length = static_cast<unsigned int>(m_AudioData.size());
    info.suggestedSoundType = m_Type;
    info.format = m_Format;
    info.defaultFrequency = m_Frequency;
    info.numChannels = m_Channels;
    // ClipOfSound reads this pointer back inside the callbacks, so the clip must stay alive and in
    // place as long as its sounds do; the destructor unloads them first.
    info.userData = const_cast<AudioClip*>(this);
    // The length of a script-fed sound is in bytes of four-byte floats: 2 channels of 44100
    // samples make 352800.
    if (m_ScriptFed)
    {
        // InitWithCallbacks has checked that the bytes fit 32 bits.
        info.length = static_cast<unsigned int>(m_Channels) * static_cast<unsigned int>(m_ScriptLength) * 4u;
        info.pcmReadCallback = &AudioClip::ScriptReadCallback;
        info.pcmSetPositionCallback = &AudioClip::ScriptSetPositionCallback;
    }
    else if (!m_StreamResource.path.empty())
    {
        info.length = m_StreamResource.size;
        info.fileOffset = m_StreamResource.offset;
    }
    return info;
}

// Opens one new kit sound from whichever source the clip has and leaves m_Sound alone; the caller
// owns the result and must release it. An empty handle means there is no manager, no data, or a
// download that is not ready.
SoundHandle AudioClip::CreateKitSound()
{
    AudioManager* manager = Manager();
    if (manager == nullptr)
        return SoundHandle{};
    if (m_IsDownloadClip)
    {
        // A sample waits for the whole download.
        if (m_Download == nullptr || (!m_StreamWhileLoading && !m_Download->IsDone()))
            return SoundHandle{};
        return manager->CreateStreamSound(m_Download, m_3D, m_Type, m_Format, m_Frequency, m_Channels,
                                          m_StreamWhileLoading);
    }
    const uint32_t mode = GetMode();
    CreateSoundExInfo info = BuildExInfo();
    if (m_ScriptFed)
    {
        // The buffers the callbacks use exist before the kit can call them.
        m_Callbacks.buffers = manager->GetScriptFilterBuffers();
        return manager->CreateSound(GetName(), mode, &info, m_UseHardware);
    }
    if (!m_StreamResource.path.empty())
        return manager->CreateSound(m_StreamResource.path.c_str(), mode, &info, m_UseHardware);
    // Also the case for a sample that was loaded before, since its bytes were dropped below;
    // Reload then has to go back to the file.
    if (m_AudioData.empty())
        return SoundHandle{};
    // The first argument is the address of the bytes here, not a name, so the size must travel in
    // info.length.
    const SoundHandle sound =
        manager->CreateSound(reinterpret_cast<const char*>(m_AudioData.data()), mode, &info, m_UseHardware);
    // The kit keeps its own copy of a sample.
    if (sound && (mode & kModeCreateStream) == 0)
    {
        // Clearing alone would keep the memory allocated, so the vector is shrunk as well. A
        // stream keeps its bytes, because the kit goes on reading from them and CreateChannel may
        // open further streams over them.
        m_AudioData.clear();
        m_AudioData.shrink_to_fit();
    }
    return sound;
}

void AudioClip::ReleaseSound(SoundHandle sound)
{
    if (sound)
        audiokit::GetAudioKit().SoundRelease(sound);
}

// Replaces whatever the clip had loaded. On failure the clip is left without a sound and not
// ready; on success the clip's properties are taken from the sound the kit actually made.
bool AudioClip::LoadSound()
{
    Unload();
    const SoundHandle sound = CreateKitSound();
    if (!sound)
        return false;
    m_Sound = sound;
    m_LoadState = kLoadStateReady;
    AudioKit& kit = audiokit::GetAudioKit();
    uint32_t mode = 0;
    kit.SoundGetMode(sound, &mode);
    // Read from the sound and not from GetMode, so that the clip follows the mode the kit settled
    // on.
    const bool stream = (mode & kModeCreateStream) != 0;
    // The first stream doubles as the first pooled instance, with no channel yet, so the first
    // play needs no second stream. m_Sound and this entry then share one handle, which Unload has
    // to allow for.
    if (stream && !m_UseHardware && !m_IsDownloadClip)
        m_Instances.push_back({sound, ChannelHandle{}, 0});
    int type = 0, format = 0, channels = 0, bits = 0;
    kit.SoundGetFormat(sound, &type, &format, &channels, &bits);
    // Type and format are filled in only when unknown, while channels, bits and frequency always
    // follow the kit.
    if (m_Type == 0)
        m_Type = type;
    if (m_Format == 0)
        m_Format = format;
    m_Channels = channels;
    m_BitsPerSample = bits;
    float frequency = 0.0f;
    kit.SoundGetDefaults(sound, &frequency);
    m_Frequency = static_cast<int32_t>(frequency);
    m_3D = (mode & kMode3D) != 0;
    // The stream was opened only to learn its properties. With m_Sound empty, IsStream answers
    // from GetMode, and CreateChannel opens a stream for each play.
    if (stream && m_UseHardware)
    {
        // Each play makes its own stream.
        ReleaseSound(m_Sound);
        m_Sound = SoundHandle{};
    }
    return true;
}

// A clip without a download counts as ready even if it has no sound. A download clip tries to load
// again on each call until it succeeds, which for a clip that does not stream while loading means
// once the download is done.
bool AudioClip::IsReadyToPlay()
{
    if (m_Download == nullptr || m_LoadState == kLoadStateReady)
        return true;
    const bool loaded = LoadSound();
    m_LoadState = loaded ? kLoadStateReady : kLoadStateNotReady;
    return loaded;
}

// Without a sound, only a hardware clip can still be a stream, as LoadSound releases its sound on
// purpose; any other clip without one reports false.
bool AudioClip::IsStream() const
{
    if (!m_Sound)
        return m_UseHardware && (GetMode() & kModeCreateStream) != 0;
    uint32_t mode = 0;
    audiokit::GetAudioKit().SoundGetMode(m_Sound, &mode);
    return (mode & kModeCreateStream) != 0;
}

// Starts a voice in one of three ways: a sample's one sound serves all voices, a download or
// hardware stream is reopened for each play, and other streams come from the pool in m_Instances.
// The channel is empty if no sound could be made or played.
ChannelHandle AudioClip::CreateChannel(AudioSource* source)
{
    AudioManager* manager = Manager();
    if (manager == nullptr)
        return ChannelHandle{};
    AudioKit& kit = audiokit::GetAudioKit();
    ChannelHandle channel;
    if (!IsStream())
    {
        channel = manager->PlaySound(m_Sound, true);
    }
    else if (m_IsDownloadClip || m_UseHardware)
    {
        // A fresh stream for each voice (a download clip's from the download's first byte).
        ReleaseSound(m_Sound);
        // The sound of the previous play has just been released, so m_Sound holds only the latest
        // stream and must be made anew before it is played.
        m_Sound = CreateKitSound();
        channel = manager->PlaySound(m_Sound, true);
    }
    else
    {
        // The pool remembers the source by ID, with 0 for none, and not by pointer, because the
        // source may be destroyed while its voice plays; the lookup below then finds nothing to
        // notify.
        const int sourceID = source != nullptr ? source->GetInstanceID() : 0;
        bool played = false;
        for (Instance& instance : m_Instances)
        {
            // A query that fails leaves the instance counted as finished, so a channel the kit no
            // longer knows does not block its stream.
            bool playing = false;
            if (instance.channel && kit.ChannelIsPlaying(instance.channel, &playing) == kResultOK && playing)
                continue; // busy (playing or paused)
            if (instance.channel)
            {
                // The finished voice's source lets go of it.
                const ChannelHandle ended = instance.channel;
                // Cleared before the source is told, so that anything OnChannelEnded does with
                // this clip no longer meets the ended voice.
                instance.channel = ChannelHandle{};
                if (auto* owner = dynamic_cast<AudioSource*>(Object::FindLiveObject(instance.sourceID)))
                    owner->OnChannelEnded(ended);
            }
            instance.channel = manager->PlaySound(instance.sound, true);
            instance.sourceID = sourceID;
            channel = instance.channel;
            played = true;
            break;
        }
        // Every pooled stream is busy, so the pool grows by one. Three overlapping plays leave
        // three instances; a fourth after one has ended reuses that one. Instances are released
        // only by Unload.
        if (!played)
        {
            const SoundHandle sound = CreateKitSound();
            if (sound)
            {
                channel = manager->PlaySound(sound, true);
                m_Instances.push_back({sound, channel, sourceID});
            }
        }
    }
    if (channel)
        kit.ChannelSetMode(channel, m_3D ? kMode3D : kMode2D);
    return channel;
}

void AudioClip::Reload()
{
    // These clips still have something to open: bytes in memory, callbacks, a download or a
    // resource file.
    if (!m_AudioData.empty() || m_ScriptFed || m_IsDownloadClip || !m_StreamResource.path.empty())
    {
        LoadSound();
        return;
    }
    // A sample's data went to the kit when it loaded; it comes back from the clip's file (the reread awakens
    // the clip, which loads it again).
    PersistentManager* persistent = GetPersistentManager();
    // A clip that is not persistent has no file to reread and keeps the sound it has.
    if (persistent != nullptr && IsPersistent())
        persistent->ReloadFromDisk(this);
}

// Stops the pooled voices before releasing the streams they play, then empties the pool. Calling
// it on an unloaded clip does nothing harmful, as empty handles are skipped. The bytes, the
// download and the callbacks stay, so the clip can load again.
void AudioClip::Unload()
{
    AudioKit& kit = audiokit::GetAudioKit();
    // m_Sound is often the same handle as the first instance; without this flag it would be
    // released twice.
    bool soundInInstances = false;
    for (Instance& instance : m_Instances)
    {
        if (instance.channel)
            kit.ChannelStop(instance.channel);
        soundInInstances |= instance.sound == m_Sound;
        ReleaseSound(instance.sound);
    }
    m_Instances.clear();
    if (!soundInInstances)
        ReleaseSound(m_Sound);
    m_Sound = SoundHandle{};
    m_LoadState = kLoadStateNotReady;
}

// In seconds, from the kit's milliseconds: 2500 gives 2.5. Without a loaded sound the result is 0,
// which includes a hardware stream between plays.
float AudioClip::GetLength() const
{
    unsigned int length = 0;
    if (!m_Sound || audiokit::GetAudioKit().SoundGetLength(m_Sound, &length, kTimeUnitMS) != kResultOK)
        return 0.0f;
    return static_cast<float>(length) / 1000.0f;
}

// Counts frames, not single values: SetData and GetData multiply it by the channel count to reach
// bytes.
uint32_t AudioClip::GetSampleCount() const
{
    unsigned int length = 0;
    if (!m_Sound || audiokit::GetAudioKit().SoundGetLength(m_Sound, &length, kTimeUnitPCM) != kResultOK)
        return 0;
    return length;
}

void AudioClip::Set3D(bool is3D)
{
    // Kept in the field so that sounds opened later get the same mode through GetMode; the calls
    // below switch the sound and voices that already exist.
    m_3D = is3D;
    AudioKit& kit = audiokit::GetAudioKit();
    if (m_Sound)
        kit.SoundSetMode(m_Sound, is3D ? kMode3D : kMode2D);
    for (Instance& instance : m_Instances)
        if (instance.channel)
            kit.ChannelSetMode(instance.channel, is3D ? kMode3D : kMode2D);
}

// Writes count frames starting at frame offset. data holds count times channels floats,
// interleaved by channel. Streams are refused, and what reaches past the end of the clip is
// dropped with a warning.
void AudioClip::SetData(const float* data, int count, int offset)
{
    if (!m_Sound)
        return;
    if (IsStream())
    {
        ErrorStringObject("Cannot set data on streamed sample", GetInstanceID());
        return;
    }
    const int64_t samples = GetSampleCount();
    // Also turns away a clip of zero samples, for which no offset is valid.
    if (offset < 0 || offset >= samples)
    {
        ErrorStringObject("AudioClip.SetData failed; invalid offsetSamples", GetInstanceID());
        return;
    }
    if (count <= 0 || data == nullptr)
        return;
    // For a clip of 1000 frames, offset 900 and count 200, 100 frames are discarded and 100
    // written. The sum is made in 64 bits so that a large count cannot wrap.
    if (static_cast<int64_t>(offset) + count > samples)
    {
        char message[512];
        std::snprintf(message, sizeof(message), "Data too long to fit the audioclip: %s. %i sample(s) discarded",
                      GetName(), static_cast<int>(static_cast<int64_t>(offset) + count - samples));
        WarningStringObject(message, GetInstanceID());
        count = static_cast<int>(samples - offset);
    }
    // Two channels of 16-bit samples make frames of 4 bytes. A format whose sample size is 0
    // leaves nothing to write, and the call ends without a message.
    const int sampleBytes = BytesPerSample(m_Format);
    const unsigned int frameBytes = static_cast<unsigned int>(m_Channels * sampleBytes);
    if (frameBytes == 0)
        return;
    AudioKit& kit = audiokit::GetAudioKit();
    void* part1 = nullptr;
    void* part2 = nullptr;
    unsigned int length1 = 0, length2 = 0;
    const int result = kit.SoundLock(m_Sound, static_cast<unsigned int>(offset) * frameBytes,
                                     static_cast<unsigned int>(count) * frameBytes, &part1, &part2, &length1, &length2);
    if (result != kResultOK)
    {
        ErrorStringObject(ResultString(result), GetInstanceID());
        return;
    }
    // Bounds the reads from data even if the kit locks more bytes than were asked for.
    const size_t values = static_cast<size_t>(count) * m_Channels;
    size_t index = 0;
    // The lock may hand back the range in two parts; index runs on across them, so the second part
    // continues where the first ended. A null part is skipped.
    for (auto [part, length] : {std::pair<void*, unsigned int>{part1, length1}, {part2, length2}})
    {
        auto* bytes = static_cast<uint8_t*>(part);
        for (unsigned int at = 0; bytes != nullptr && at + sampleBytes <= length && index < values;
             at += sampleBytes, ++index)
            WriteSample(bytes + at, m_Format, data[index]);
    }
    // Must follow every successful lock, with the same pointers and lengths the lock returned.
    kit.SoundUnlock(m_Sound, part1, part2, length1, length2);
}

// Reads frames as floats, the reverse of SetData and with the same units: data needs room for
// count times channels floats. On an early return the array is left untouched.
void AudioClip::GetData(float* data, int count, int offset) const
{
    if (!m_Sound)
        return;
    if (IsStream())
    {
        ErrorStringObject("Cannot get data from streamed sample", GetInstanceID());
        return;
    }
    const int64_t samples = GetSampleCount();
    if (offset < 0 || offset >= samples)
    {
        ErrorStringObject("AudioClip.GetData failed; invalid offsetSamples", GetInstanceID());
        return;
    }
    if (count <= 0 || data == nullptr)
        return;
    if (samples < count)
    {
        char message[512];
        std::snprintf(message, sizeof(message), "Data longer than the AudioClip: %s. %i sample(s) copied", GetName(),
                      static_cast<int>(samples));
        WarningStringObject(message, GetInstanceID());
        count = static_cast<int>(samples);
    }
    const int sampleBytes = BytesPerSample(m_Format);
    const unsigned int frameBytes = static_cast<unsigned int>(m_Channels * sampleBytes);
    if (frameBytes == 0)
    {
        ErrorStringObject("Conversion from this format NOT supported", GetInstanceID());
        return;
    }
    AudioKit& kit = audiokit::GetAudioKit();
    void* part1 = nullptr;
    void* part2 = nullptr;
    unsigned int length1 = 0, length2 = 0;
    const unsigned int requested = static_cast<unsigned int>(count) * frameBytes;
    const int result = kit.SoundLock(m_Sound, static_cast<unsigned int>(offset) * frameBytes, requested, &part1, &part2,
                                     &length1, &length2);
    if (result != kResultOK)
    {
        ErrorStringObject(ResultString(result), GetInstanceID());
        return;
    }
    // More locked bytes than requested would run past the caller's array, so nothing is copied
    // then; the unlock below still takes place.
    if (static_cast<uint64_t>(length1) + length2 > requested)
    {
        char message[128];
        std::snprintf(message, sizeof(message), "Array can not hold the number of samples (%d)",
                      static_cast<int>(static_cast<uint64_t>(length1) + length2 - requested));
        WarningStringObject(message, GetInstanceID());
    }
    else
    {
        size_t index = 0;
        for (auto [part, length] : {std::pair<void*, unsigned int>{part1, length1}, {part2, length2}})
        {
            const auto* bytes = static_cast<const uint8_t*>(part);
            for (unsigned int at = 0; bytes != nullptr && at + sampleBytes <= length; at += sampleBytes, ++index)
                data[index] = ReadSample(bytes + at, m_Format);
        }
    }
    kit.SoundUnlock(m_Sound, part1, part2, length1, length2);
}

// Takes its own copy of the bytes, so the caller may free them afterwards. The result tells
// whether the kit could open them.
bool AudioClip::InitFromMemory(const uint8_t* data, size_t size, bool is3D, bool useHardware, int32_t streamMode,
                               int32_t type, int32_t format)
{
    Unload();
    ReleaseDownload();
    m_AudioData.assign(data, data + size);
    m_3D = is3D;
    m_UseHardware = useHardware;
    // Bytes handed over directly have no resource file behind them, so that mode is replaced.
    m_Stream = streamMode == kStreamFromResource ? kDecompressOnLoad : streamMode;
    m_Type = type;
    m_Format = format;
    return LoadSound();
}

// Makes a clip whose samples come from script methods. The old sound and download go first, then
// the format is fixed to 32-bit float, and only when the callbacks are set up is the sound
// created.
bool AudioClip::InitWithCallbacks(const char* name, int lengthSamples, int channels, int frequency, bool is3D,
                                  bool stream)
{
    Reset();
    Unload();
    ReleaseDownload();
    m_AudioData.clear();
    m_StreamResource = StreamingInfo();
    m_ScriptFed = true;
    m_ScriptStream = stream;
    m_Channels = channels;
    m_Frequency = frequency;
    m_3D = is3D;
    m_Format = kFormatPCMFloat;
    m_BitsPerSample = 32;
    SetName(name != nullptr ? name : "");
    // The kit's length of a user sound is 32-bit bytes.
    const uint64_t bytes =
        static_cast<uint64_t>(std::max(channels, 0)) * static_cast<uint64_t>(std::max(lengthSamples, 0)) * 4u;
    // 2 channels of 600000000 samples need 4800000000 bytes, above the 32-bit limit of 4294967295,
    // and are refused. Negative values were raised to 0 before the product, as they would
    // otherwise convert to huge unsigned numbers.
    if (lengthSamples <= 0 || channels <= 0 || bytes > std::numeric_limits<uint32_t>::max())
    {
        char message[256];
        std::snprintf(message, sizeof(message),
                      "AudioClip '%s': %d samples of %d channels make no sound the audio kit can hold", GetName(),
                      lengthSamples, channels);
        ErrorStringObject(message, GetInstanceID());
        m_ScriptLength = 0;
        return false;
    }
    m_ScriptLength = lengthSamples;
    // Filled in completely before LoadSound, because creating the sound gives the kit the
    // callbacks, and these read this record.
    m_Callbacks = ScriptCallbacks();
    m_Callbacks.domain = GetCurrentScriptingDomain();
    m_Callbacks.instanceID = GetInstanceID();
    ScriptingObject* object = GetCachedScriptingObject();
    MonoManager* scripts = GetMonoManagerPtr();
    // Without a script object or a script manager the methods are not looked up; the callbacks
    // test for that and return without calling anything.
    if (object != nullptr && scripts != nullptr)
    {
        m_Callbacks.scriptObject = object;
        ScriptMethodLookup& methods = scripts->GetMethodLookup();
        m_Callbacks.readerMethod =
            methods.FindMethodByNames(kEngineAssemblyName, kEngineNamespace, "AudioClip", kReaderMethodName, 0);
        m_Callbacks.positionMethod =
            methods.FindMethodByNames(kEngineAssemblyName, kEngineNamespace, "AudioClip", kPositionMethodName, 0);
    }
    return LoadSound();
}

// Cuts the query and fragment first, so dots there do not count: "dir.v2/song.mp3?x=1.5" gives
// "mp3". In "dir.v2/song" the last dot lies before the last slash and belongs to the folder, so
// the result is empty.
core::string AudioClip::ExtensionOfURL(const core::string& url)
{
    const size_t end = url.find_first_of("?#");
    const core::string path = url.substr(0, end);
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == core::string::npos || (slash != core::string::npos && dot < slash))
        return core::string();
    return path.substr(dot + 1);
}

// Ties the clip to a download. Every check comes before Unload, so a refused call leaves the
// clip's present sound and download in place.
bool AudioClip::InitStream(WWW* download, bool streamWhileLoading, int32_t type)
{
    if (download == nullptr)
        return false;
    const core::string url = download->GetUrl();
    const core::string extension = ExtensionOfURL(url);
    // A type given by the caller wins; the extension is consulted only when it is unknown.
    if (type == kSoundTypeUnknown)
        type = TypeFromExtension(extension.c_str());
    char message[1024];
    if (type == kSoundTypeUnknown)
    {
        // The URL goes into the log, so any user name and password in it are removed first.
        std::snprintf(message, sizeof(message),
                      "Unable to determine the audio type from the URL (%s) . Please specify the type.",
                      RemoveUrlCredentials(url).c_str());
        ErrorStringObject(message, GetInstanceID());
        return false;
    }
    const bool tracker = type == kSoundTypeIT || type == kSoundTypeMOD || type == kSoundTypeS3M || type == kSoundTypeXM;
    if (streamWhileLoading && tracker)
    {
        ErrorStringObject("Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded "
                          "before they can play.",
                          GetInstanceID());
        return false;
    }
    // Tested after the type is settled, so it applies both to a type passed in and to one found by
    // extension.
    if (type == kSoundTypeOggVorbis)
    {
        std::snprintf(message, sizeof(message), "Streaming of '%s' on this platform is not supported",
                      extension.c_str());
        ErrorStringObject(message, GetInstanceID());
        return false;
    }
    Unload();
    ReleaseDownload();
    m_Type = type;
    m_Download = download;
    // This reference is the one ReleaseDownload gives back, in the destructor or before the clip
    // takes new data.
    download->Retain();
    download->SetAudioClip(this);
    m_IsDownloadClip = true;
    m_StreamWhileLoading = streamWhileLoading;
    {
        // Reserving can move the queue's storage, so it is done under the mutex that guards the
        // queue.
        Mutex::AutoLock lock(m_SampleQueueMutex);
        m_SampleQueue.reserve(65536);
    }
    // The result is ignored on purpose: a download that is still running may not give a sound yet,
    // and IsReadyToPlay tries again later.
    LoadSound();
    return true;
}

// Recovers the clip that BuildExInfo stored in the sound; null if the kit cannot supply it.
AudioClip* AudioClip::ClipOfSound(SoundHandle sound)
{
    void* userData = nullptr;
    if (audiokit::GetAudioKit().SoundGetUserData(sound, &userData) != kResultOK)
        return nullptr;
    return static_cast<AudioClip*>(userData);
}

// Fills the kit's buffer with floats from the script's reader method. length is in bytes: 40000
// bytes are 10000 floats, read as pieces of 4096, 4096 and 1808. The result is kResultOK on every
// path, so a missing or failing reader is not reported to the kit as an error.
int AudioClip::ScriptReadCallback(SoundHandle sound, void* data, unsigned int length)
{
    AudioClip* clip = ClipOfSound(sound);
    if (clip == nullptr || data == nullptr)
        return kResultOK;
    const ScriptCallbacks& callbacks = clip->m_Callbacks;
    if (callbacks.readerMethod == nullptr || callbacks.scriptObject == nullptr || callbacks.buffers == nullptr)
        return kResultOK;
    // Lives until the function returns, so it covers the reader array as well as every invocation
    // in the loop.
    KitThreadScriptAttachment attachment(callbacks.domain);
    if (!attachment.IsUsable())
        return kResultOK;
    // The reader array holds 4096 floats: a longer request is read in pieces of at most that many.
    auto* out = static_cast<uint8_t*>(data);
    const size_t total = length / sizeof(float);
    for (size_t done = 0; done < total;)
    {
        const int piece = static_cast<int>(std::min<size_t>(total - done, callbacks.buffers->readerCapacity));
        ScriptingArrayPtr array = callbacks.buffers->GetReaderArray(piece);
        if (array == nullptr)
            break;
        ScriptingInvocation invocation(callbacks.readerMethod);
        invocation.object = callbacks.scriptObject;
        invocation.logContext = callbacks.instanceID;
        invocation.AddArray(array);
        ScriptingExceptionPtr exception = nullptr;
        invocation.Invoke(&exception);
        // A raising reader leaves the rest of the kit's buffer as it was (the exception is logged).
        if (exception != nullptr)
            break;
        // The script writes its samples into the array during Invoke, so the copy can only follow
        // it; done counts floats and is scaled to bytes here.
        std::memcpy(out + done * sizeof(float), ScriptingArrayElementAddress(array, 0, sizeof(float)),
                    static_cast<size_t>(piece) * sizeof(float));
        done += static_cast<size_t>(piece);
    }
    return kResultOK;
}

// Tells the script where the kit will read next. An exception ends only this invocation, and the
// kit still gets kResultOK.
int AudioClip::ScriptSetPositionCallback(SoundHandle sound, int, unsigned int position, uint32_t)
{
    AudioClip* clip = ClipOfSound(sound);
    if (clip == nullptr)
        return kResultOK;
    const ScriptCallbacks& callbacks = clip->m_Callbacks;
    if (callbacks.positionMethod == nullptr || callbacks.scriptObject == nullptr)
        return kResultOK;
    KitThreadScriptAttachment attachment(callbacks.domain);
    if (!attachment.IsUsable())
        return kResultOK;
    ScriptingInvocation invocation(callbacks.positionMethod);
    invocation.object = callbacks.scriptObject;
    invocation.logContext = callbacks.instanceID;
    invocation.AddInt(static_cast<int32_t>(position));
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
    return kResultOK;
}

int AudioClip::TypeFromExtension(const char* extension)
{
    char lower[8] = {};
    const size_t length = extension != nullptr ? std::strlen(extension) : 0;
    // The buffer takes 7 characters and the closing zero. Anything longer cannot match the table,
    // whose longest entry has 3, so it is unknown at once.
    if (length == 0 || length >= sizeof(lower))
        return kSoundTypeUnknown;
    // Lower case makes "WAV" match "wav". The cast to unsigned char is needed because tolower is
    // undefined for negative values, which a plain char can hold.
    for (size_t i = 0; i < length; ++i)
        lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(extension[i])));
    struct Entry
    {
        const char* extension;
        int type;
    };
    static const Entry kTypes[] = {{"ogg", kSoundTypeOggVorbis}, {"mp2", kSoundTypeMPEG}, {"mp3", kSoundTypeMPEG},
                                   {"wav", kSoundTypeWAV},       {"it", kSoundTypeIT},    {"xm", kSoundTypeXM},
                                   {"s3m", kSoundTypeS3M},       {"mod", kSoundTypeMOD}};
    for (const Entry& entry : kTypes)
        if (std::strcmp(entry.extension, lower) == 0)
            return entry.type;
    return kSoundTypeUnknown;
}

bool AudioClip::IsFormatSupported(const char* extension)
{
    const int type = TypeFromExtension(extension);
    // Ogg Vorbis has a known type but counts as unsupported, in line with InitStream, which
    // refuses it.
    return type != kSoundTypeUnknown && type != kSoundTypeOggVorbis;
}
