#pragma once
// AudioClip (class 83, an asset): the encoded or raw audio data of a sound, turned into kit sounds and
// paused channels for the players. A clip held in memory (m_Stream 0 or 1) reports its length, sample
// count, channel count and frequency, and its samples can be read and written as floats. A streamed clip
// keeps one kit stream per voice playing at the same time. A clip streamed from a resource file reads its
// bytes from there through the kit; a script-fed clip takes its samples from its script object's reader,
// which the kit calls on its own threads. A download clip reads its data from a WWW download through the kit's
// user-file callbacks: as a sample once the download has finished, or as a stream while it goes on.

#include "Platform/Audio/AudioKit.h"
#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/ResourceImage.h"

#include <cstdint>
#include <type_traits>
#include <utility>

struct AudioScriptBuffers;
class AudioSource;
class WWW;

class AudioClip : public NamedObject
{
    ZORVA_DECLARE_OBJECT_CLASS(AudioClip, NamedObject, 83, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    static constexpr int kSerializedVersion = 4;
    static constexpr int32_t kFieldMetaFlags = 16;
    static constexpr int32_t kLoadStateReady = 0;
    static constexpr int32_t kLoadStateNotReady = 3;
    enum StreamMode : int32_t
    {
        kDecompressOnLoad = 0,
        kCompressedInMemory = 1,
        kStreamFromResource = 2,
    };
    // The resource image a clip streamed from a resource file lies in ("resS", which is never loaded).
    static constexpr int kStreamResourceImage = kStreamedResourceImageIndex;
    // The script methods of ZorvaEngine.AudioClip that feed a script-fed clip.
    static constexpr const char* kReaderMethodName = "InvokePCMReaderCallback_Internal";
    static constexpr const char* kPositionMethodName = "InvokePCMSetPositionCallback_Internal";

    explicit AudioClip(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~AudioClip() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    static void RegisterClass() { RegisterObjectClass<AudioClip>(); }

    void AwakeAfterLoad(int awakeMode) override;
    void AwakeAfterLoadOffThread() override;

    bool LoadSound();
    bool IsReadyToPlay();
    // A paused kit channel for a new voice of the source (none for a voice without source), or none. A
    // streamed clip that takes back the stream of a finished voice tells that voice's source.
    audiokit::ChannelHandle CreateChannel(AudioSource* source = nullptr);
    void Reload();
    void Unload();

    float GetLength() const;
    uint32_t GetSampleCount() const;
    int GetChannelCount() const { return m_Channels; }
    int GetFrequency() const { return m_Frequency; }
    bool IsStream() const;
    void Set3D(bool is3D);
    bool Is3D() const { return m_3D; }

    // count samples per channel from offset (in samples per channel) as floats, interleaved.
    void GetData(float* data, int count, int offset) const;
    void SetData(const float* data, int count, int offset);

    // A clip from an in-memory file image (copied).
    bool InitFromMemory(const uint8_t* data, size_t size, bool is3D, bool useHardware, int32_t streamMode, int32_t type,
                        int32_t format);

    // A script-fed clip of lengthSamples samples per channel: the kit reads its samples from the script
    // object's reader (all of them at creation unless stream is set).
    bool InitWithCallbacks(const char* name, int lengthSamples, int channels, int frequency, bool is3D, bool stream);
    bool IsScriptFed() const { return m_ScriptFed; }

    // A download clip: its type, when 0, from the URL's extension. Refused (reported, false) without a type,
    // for a tracker module streamed while loading and for Ogg Vorbis. Takes a reference on the download.
    bool InitStream(WWW* download, bool streamWhileLoading, int32_t type);
    bool IsDownloadClip() const { return m_IsDownloadClip; }
    WWW* GetDownload() const { return m_Download; }
    // The URL's extension (after the last '.' of its last path segment, before any query), else empty.
    static core::string ExtensionOfURL(const core::string& url);

    // Where a clip streamed from a resource file finds its bytes (empty path: none).
    const StreamingInfo& GetStreamResource() const { return m_StreamResource; }
    void SetStreamResource(const StreamingInfo& resource) { m_StreamResource = resource; }

    uint32_t GetMode() const;
    audiokit::CreateSoundExInfo BuildExInfo() const;

    static int TypeFromExtension(const char* extension);
    static bool IsFormatSupported(const char* extension);

    audiokit::SoundHandle GetSound() const { return m_Sound; }
    size_t GetInstanceCount() const { return m_Instances.size(); }
    int32_t GetLoadState() const { return m_LoadState; }

    int32_t m_Frequency = 0;
    int32_t m_Type = audiokit::kSoundTypeUnknown;
    int32_t m_Format = audiokit::kFormatNone;
    int32_t m_Channels = 0;
    bool m_3D = true;
    bool m_UseHardware = false;
    int32_t m_BitsPerSample = 0;
    core::vector<uint8_t> m_AudioData;
    int32_t m_Stream = kDecompressOnLoad;

  private:
    // What the kit's callbacks of a script-fed clip use: written on the main thread before the clip's kit
    // sounds are made, read by the kit's threads while the sounds exist (ordered by the kit's lock).
    struct ScriptCallbacks
    {
        scripthost::Domain* domain = nullptr;
        ScriptingObjectPtr scriptObject = nullptr;
        ScriptingMethodPtr readerMethod = nullptr;
        ScriptingMethodPtr positionMethod = nullptr;
        AudioScriptBuffers* buffers = nullptr;
        int instanceID = 0;
    };
    static int ScriptReadCallback(audiokit::SoundHandle sound, void* data, unsigned int length);
    static int ScriptSetPositionCallback(audiokit::SoundHandle sound, int subsound, unsigned int position,
                                         uint32_t unit);
    static AudioClip* ClipOfSound(audiokit::SoundHandle sound);

    template <class TransferFunction> void TransferAudioData(TransferFunction& transfer);
    // A stream resource that does not lie inside its file is dropped (reported).
    void CheckStreamResource();
    audiokit::SoundHandle CreateKitSound();
    void ReleaseSound(audiokit::SoundHandle sound);
    // Read values that no clip can hold drop the data (reported).
    void CheckReadData();
    void ReleaseDownload();

    audiokit::SoundHandle m_Sound;
    int32_t m_LoadState = kLoadStateNotReady;
    StreamingInfo m_StreamResource;
    int32_t m_ScriptLength = 0;
    bool m_ScriptStream = true;
    bool m_ScriptFed = false;
    ScriptCallbacks m_Callbacks;
    WWW* m_Download = nullptr; // a reference held
    bool m_IsDownloadClip = false;
    bool m_StreamWhileLoading = false;
    core::vector<uint8_t> m_SampleQueue;
    Mutex m_SampleQueueMutex;
    // One kit stream per voice of a streamed clip, with the source that plays it (by instance ID: the
    // source may be gone by the time the stream is taken back).
    struct Instance
    {
        audiokit::SoundHandle sound;
        audiokit::ChannelHandle channel;
        int sourceID = 0;
    };
    core::vector<Instance> m_Instances;
};

template <class TransferFunction> void AudioClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kSerializedVersion);
    if constexpr (std::is_same_v<TransferFunction, BinaryWriteTransfer>)
    {
        const int32_t platform = transfer.GetTargetPlatform();
        if (platform == 18 || platform == 20)
        {
            uint32_t samples = GetSampleCount();
            transfer.Transfer(samples, "m_SampleCount");
            transfer.Transfer(m_3D, "m_3D");
            if (platform == 20)
                transfer.Align();
            transfer.Transfer(m_AudioData, "m_AudioData");
            transfer.Align();
            return;
        }
    }
    transfer.Transfer(m_Format, "m_Format", kFieldMetaFlags);
    transfer.Transfer(m_Type, "m_Type", kFieldMetaFlags);
    transfer.Transfer(m_3D, "m_3D", kFieldMetaFlags);
    transfer.Transfer(m_UseHardware, "m_UseHardware", kFieldMetaFlags);
    transfer.Align();
    transfer.Transfer(m_Stream, "m_Stream", kFieldMetaFlags);
    TransferAudioData(transfer);
    transfer.Align();
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
        CheckReadData();
}

// A clip streamed from a resource file stores, in place of its bytes, the size and offset of its stream
// resource and the same pair for m_AudioData; it is read so when the file being read has the streamed
// resource image (whose path becomes the resource's). The writer of such a clip writes that image next to
// the file.
template <class TransferFunction> void AudioClip::TransferAudioData(TransferFunction& transfer)
{
    constexpr bool reading = std::is_same_v<TransferFunction, BinaryReadTransfer>;
    constexpr bool writing = std::is_same_v<TransferFunction, BinaryWriteTransfer>;
    if constexpr (reading || writing)
    {
        bool resourceForm = m_Stream == kStreamFromResource;
        if constexpr (reading)
        {
            m_StreamResource = StreamingInfo();
            const ResourceImage* image = transfer.GetCachedReader().GetResourceImage(kStreamResourceImage);
            resourceForm = resourceForm && image != nullptr;
            if (resourceForm)
                m_StreamResource.path = image->GetPath();
        }
        else
        {
            resourceForm = resourceForm && !m_StreamResource.path.empty();
        }
        if (resourceForm)
        {
            transfer.Transfer(m_StreamResource.size, "size");
            transfer.Transfer(m_StreamResource.offset, "offset");
            uint32_t dataSize = m_StreamResource.size;
            uint32_t dataOffset = m_StreamResource.offset;
            transfer.Transfer(dataSize, "size");
            transfer.Transfer(dataOffset, "offset");
            // The bytes stay in the file; the kit reads them from there.
            m_AudioData.clear();
            if constexpr (reading)
                CheckStreamResource();
            return;
        }
    }
    transfer.Transfer(m_AudioData, "m_AudioData", kFieldMetaFlags);
}
