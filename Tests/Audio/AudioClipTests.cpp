/*
 * Drives audio clips through writing, reading, loading and playing, and checks the results against
 * generated tones, the kit's call log and the console text. Most tests build a WAV or Ogg file in
 * memory, hand it to a clip and then read samples back or measure the mixed output. Reading a clip
 * restores only its fields; the sound appears with AwakeAfterLoad, or directly with
 * InitFromMemory. Tests that load or play a sound start the manager first. Resource files are real
 * temporary files, which the tests that create them remove.
 */
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/MemoryCacheWriter.h"
#include "Tests/Audio/AudioTestSupport.h"
#include "Tests/Platform/Audio/AudioTestData.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <unistd.h>

using namespace audiokit;

namespace
{
// Test tones use the output rate itself, so a frequency measured in the mix can be compared with
// the tone's directly.
constexpr int kClipRate = SoftwareAudioKit::kOutputRate;

// A new clip of the same class read from the bytes the clip writes.
AudioClip& ReadBack(AudioTest& test, AudioClip& clip, AudioClip& copy)
{
    SerializationBuffer bytes;
    EXPECT_TRUE(WriteObjectToVector(clip, bytes, 0));
    // The reader must consume exactly as many bytes as were written; a field that only one side
    // handles would show up here.
    EXPECT_EQ(ReadObjectFromVector(copy, bytes, 0), bytes.size());
    return copy;
}
// Reads the clip's bytes as from a serialized file that has a streamed resource image at imagePath.
void ReadWithStreamedImage(AudioClip& clip, const SerializationBuffer& bytes, const std::string& imagePath)
{
    // The image, the array of images and the reader are locals, so they are gone when this
    // function returns, before the callers wake the clip.
    ResourceImage streamed(core::string(imagePath.c_str()), true);
    // The streamed image sits in the third place of the array; the other two are left null.
    ResourceImage* images[CachedStreamReader::kResourceImageCount] = {nullptr, nullptr, &streamed};
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().Init(&reader, 0, bytes.size());
    transfer.GetCachedReader().SetResourceImages(images);
    clip.TransferRead(transfer);
    EXPECT_EQ(transfer.GetCachedReader().End(), bytes.size());
}

// A resource file: `lead` bytes of filler, then the given bytes.
std::string WriteResourceFile(const std::vector<uint8_t>& bytes, size_t lead)
{
    // mkstemp replaces the X characters in place, so the name must be a writable array. It also
    // creates the file, and its descriptor is closed because the stream below opens the file by
    // name. The caller removes the file.
    char name[] = "/tmp/zorva-audio-resS-XXXXXX";
    const int fd = mkstemp(name);
    close(fd);
    std::ofstream out(name, std::ios::binary);
    // Filler moves the real data away from offset 0, so a reader that ignored the offset would
    // meet 'x' bytes.
    const std::vector<char> filler(lead, 'x');
    out.write(filler.data(), static_cast<std::streamsize>(filler.size()));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return name;
}
} // namespace

TEST(AudioClipMode, TheModeBitsFollowTheStreamModeTheTypeAndThe3DFlag)
{
    struct Case
    {
        bool is3D;
        int32_t stream;
        int32_t type;
        uint32_t mode;
    };
    // Comparing rows shows the rules: the first two differ only in the 3D flag, which exchanges
    // 0x10 for 0x08. Stream mode 1 adds 0x200 to a WAV but 0x80 to an Ogg, and MPEG has 0x4000 on
    // top of the WAV value.
    const Case cases[] = {
        {true, 1, kSoundTypeMPEG, 0x400CA52u},      {false, 1, kSoundTypeMPEG, 0x400CA4Au},
        {true, 0, kSoundTypeWAV, 0x4008852u},       {true, 1, kSoundTypeWAV, 0x4008A52u},
        {true, 1, kSoundTypeOggVorbis, 0x40088D2u}, {false, 2, kSoundTypeOggVorbis, 0x400884Au},
        {false, 0, kSoundTypeXM, 0x400C84Au},
    };
    for (const Case& c : cases)
    {
        // The mode is worked out from the fields alone, so neither a manager nor a loaded sound is
        // needed.
        AudioClip clip(kMemBaseObject);
        clip.m_3D = c.is3D;
        clip.m_Stream = c.stream;
        clip.m_Type = c.type;
        EXPECT_EQ(clip.GetMode(), c.mode) << c.is3D << " " << c.stream << " " << c.type;
    }
}

TEST(AudioClipTypes, TheTypeComesFromTheExtensionInLowerCase)
{
    struct Case
    {
        const char* extension;
        int type;
        bool supported;
    };
    // Having a type and being supported are separate answers: ogg gives 14 but is reported as
    // unsupported. The whole extension has to match, so mp3x gives 0, as does the empty string.
    const Case cases[] = {{"MP3", 13, true}, {"mp2", 13, true},  {"ogg", 14, false}, {"Wav", 20, true},
                          {"it", 10, true},  {"xm", 21, true},   {"s3m", 17, true},  {"mod", 12, true},
                          {"", 0, false},    {"aiff", 0, false}, {"mp3x", 0, false}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(AudioClip::TypeFromExtension(c.extension), c.type) << c.extension;
        EXPECT_EQ(AudioClip::IsFormatSupported(c.extension), c.supported) << c.extension;
    }
}

TEST_F(AudioTest, ClipsOfEveryPCMFormatAndOggRoundTripThroughTheWriterAndReaderAndPlay)
{
    StartManager();
    struct Case
    {
        int format;
        bool ogg;
        float tolerance;
    };
    // The tolerance follows the sample size, from 0.02 for 8 bits down to 0 for floats. The Ogg
    // clip is expected to report the 16-bit format once decoded.
    const Case cases[] = {{kFormatPCM8, false, 0.02f},  {kFormatPCM16, false, 0.0001f}, {kFormatPCM24, false, 1e-6f},
                          {kFormatPCM32, false, 1e-6f}, {kFormatPCMFloat, false, 0.0f}, {kFormatPCM16, true, 0.05f}};
    for (const Case& c : cases)
    {
        const auto tone = audiotest::SineFrames(440, kClipRate, 4410, 0.5f);
        const auto file =
            c.ogg ? audiotest::MakeOgg(tone, kClipRate) : audiotest::MakeWAV(tone, c.format, 1, kClipRate);
        AudioClip& clip = MakeClip("tone");
        clip.m_AudioData.assign(file.begin(), file.end());
        clip.m_Type = c.ogg ? kSoundTypeOggVorbis : kSoundTypeWAV;
        clip.m_3D = false;
        AudioClip& copy = ReadBack(*this, clip, MakeClip());
        EXPECT_EQ(copy.m_AudioData, clip.m_AudioData);
        EXPECT_EQ(copy.m_Type, clip.m_Type);
        EXPECT_FALSE(copy.m_3D);
        // Up to here the copy has only its bytes and settings; this call creates the sound the
        // checks below ask about.
        copy.AwakeAfterLoad(0);
        ASSERT_TRUE(copy.GetSound()) << c.format << " " << c.ogg;
        EXPECT_EQ(copy.m_Format, c.format);
        EXPECT_EQ(copy.GetChannelCount(), 1);
        EXPECT_EQ(copy.GetFrequency(), kClipRate);
        // Ogg is lossy, so its samples and their count are not compared; for it the measured
        // frequency further down has to do.
        if (!c.ogg)
        {
            EXPECT_EQ(copy.GetSampleCount(), 4410u);
            std::vector<float> samples(4410);
            copy.GetData(samples.data(), 4410, 0);
            for (size_t i = 0; i < samples.size(); i += 97)
                ASSERT_NEAR(samples[i], tone[i], c.tolerance + 1.0f / 32768) << c.format << " at " << i;
        }
        const ChannelHandle channel = copy.CreateChannel();
        ASSERT_TRUE(channel);
        // Unpausing comes before the null output advances, so that the tone is in the mixed
        // samples taken afterwards.
        kit->ChannelSetPaused(channel, false);
        Mixer().AdvanceNullOutput(2048);
        EXPECT_NEAR(audiotest::MeasureFrequency(Mixer().TakeMixedSamples(), 2, 0, kClipRate), 440.0, 5.0) << c.format;
        // Without the stop this voice could sound on into the next format's mix and spoil its
        // measurement.
        kit->ChannelStop(channel);
    }
}

TEST_F(AudioTest, ClipDataNoClipCanHoldIsDroppedWhenRead)
{
    AudioClip& clip = MakeClip("odd");
    clip.m_AudioData = {1, 2, 3, 4};
    // Writing does not object to the value; it is the reading side that drops the data, sets the
    // format back to 0 and names the clip in the console.
    clip.m_Format = 99;
    AudioClip& copy = ReadBack(*this, clip, MakeClip());
    EXPECT_TRUE(copy.m_AudioData.empty());
    EXPECT_EQ(copy.m_Format, 0);
    EXPECT_TRUE(ConsoleHas("AudioClip 'odd' holds format 99"));
}

TEST_F(AudioTest, GetDataAndSetDataRoundTripAndTrimWhatDoesNotFit)
{
    StartManager();
    const auto file = audiotest::MakeWAV(std::vector<float>(1000, 0.0f), kFormatPCM16, 1, kClipRate);
    AudioClip& clip = MakeClip("thousand");
    ASSERT_TRUE(clip.InitFromMemory(file.data(), file.size(), false, false, 0, kSoundTypeWAV, 0));
    ASSERT_EQ(clip.GetSampleCount(), 1000u);

    // The values are multiples of 1/128 between -0.25 and about 0.52, which 16-bit samples hold
    // exactly, so the comparison after the round trip needs no extra tolerance.
    std::vector<float> written(100);
    for (size_t i = 0; i < written.size(); ++i)
        written[i] = static_cast<float>(i) / 128.0f - 0.25f;
    // Only 50 of the 100 samples fit between offset 950 and the end at 1000. Those are written and
    // the rest is reported, so the call is trimmed instead of refused.
    clip.SetData(written.data(), 100, 950);
    EXPECT_TRUE(ConsoleHas("Data too long to fit the audioclip: thousand. 50 sample(s) discarded"));
    std::vector<float> read(50, 9.0f);
    clip.GetData(read.data(), 50, 950);
    for (size_t i = 0; i < read.size(); ++i)
        EXPECT_FLOAT_EQ(read[i], written[i]) << i;

    // The 9 marks untouched elements: it lies outside the range of the clip's samples, so
    // whole[1000] shows whether the copy ran past the clip. Element 999 is 950 + 49, hence
    // written[49].
    std::vector<float> whole(1200, 9.0f);
    clip.GetData(whole.data(), 1200, 0);
    EXPECT_TRUE(ConsoleHas("Data longer than the AudioClip: thousand. 1000 sample(s) copied"));
    EXPECT_FLOAT_EQ(whole[999], written[49]);
    EXPECT_EQ(whole[1000], 9.0f) << "nothing beyond the clip is written";

    console.clear();
    // Valid offsets are 0 to 999. The sample count itself is already too large, and a negative
    // offset is refused rather than counted from the end.
    clip.GetData(read.data(), 10, -1);
    clip.GetData(read.data(), 10, 1000);
    clip.SetData(written.data(), 10, -5);
    EXPECT_TRUE(ConsoleHas("AudioClip.GetData failed; invalid offsetSamples"));
    EXPECT_TRUE(ConsoleHas("AudioClip.SetData failed; invalid offsetSamples"));
}

TEST_F(AudioTest, SetDataConvertsTowardZeroAndSaturatesInEachWritableFormat)
{
    StartManager();
    struct Case
    {
        int format;
        float value;
        float readBack;
    };
    // For 8 bits, 0.999 * 128 = 127.87 is cut to 127, which reads back as 127/128. A value of 2
    // saturates at the same 127, while -1 reaches the full -128. Float samples are not clamped, so
    // 1.5 survives.
    const Case cases[] = {{kFormatPCM8, 0.999f, 127.0f / 128}, {kFormatPCM8, -1.0f, -1.0f},
                          {kFormatPCM8, 2.0f, 127.0f / 128},   {kFormatPCM16, 0.5f, 0.5f},
                          {kFormatPCM16, -3.0f, -1.0f},        {kFormatPCM32, 0.25f, 0.25f},
                          {kFormatPCMFloat, 1.5f, 1.5f}};
    for (const Case& c : cases)
    {
        const auto file = audiotest::MakeWAV(std::vector<float>(16, 0.0f), c.format, 1, kClipRate);
        AudioClip& clip = MakeClip();
        ASSERT_TRUE(clip.InitFromMemory(file.data(), file.size(), false, false, 0, kSoundTypeWAV, 0));
        // Writing a single sample at offset 3 also checks that the offset is counted in samples,
        // whatever their size in bytes.
        clip.SetData(&c.value, 1, 3);
        float out = 0.0f;
        clip.GetData(&out, 1, 3);
        EXPECT_FLOAT_EQ(out, c.readBack) << c.format << " " << c.value;
    }
}

TEST_F(AudioTest, AStreamedClipHoldsOneKitStreamPerVoiceAndReusesOneWhoseVoiceEnded)
{
    StartManager();
    const auto file = audiotest::MakeOgg(audiotest::SineFrames(440, kClipRate, 4410, 0.5f), kClipRate);
    AudioClip& clip = MakeClip("streamed");
    ASSERT_TRUE(clip.InitFromMemory(file.data(), file.size(), true, false, AudioClip::kCompressedInMemory,
                                    kSoundTypeOggVorbis, 0));
    ASSERT_TRUE(clip.IsStream());
    // Loading already creates one stream, before there is a voice. The first channel uses it, so
    // three channels need three streams and not four.
    EXPECT_EQ(clip.GetInstanceCount(), 1u);
    const ChannelHandle first = clip.CreateChannel();
    const ChannelHandle second = clip.CreateChannel();
    const ChannelHandle third = clip.CreateChannel();
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(clip.GetInstanceCount(), 3u);
    bool playing = false;
    for (ChannelHandle channel : {first, second, third})
        EXPECT_EQ(kit->ChannelIsPlaying(channel, &playing), kResultOK) << "each voice has its own stream";
    // Ending the second voice frees its stream, and the next CreateChannel takes that one before
    // it would make another. The first voice must go on undisturbed.
    kit->ChannelStop(second);
    const ChannelHandle fourth = clip.CreateChannel();
    ASSERT_TRUE(fourth);
    EXPECT_EQ(clip.GetInstanceCount(), 3u) << "the ended voice's stream is taken again";
    EXPECT_EQ(kit->ChannelIsPlaying(first, &playing), kResultOK);
    // Unloading releases the streams together with their voices; anything left over would raise
    // the live object count.
    clip.Unload();
    EXPECT_EQ(Mixer().GetLiveObjectCount(), 6u) << "only the system and its five groups remain";
}

TEST_F(AudioTest, AClipStreamedFromAResourceFileRoundTripsAndPlaysFromThatFile)
{
    StartManager();
    const auto file = audiotest::MakeWAV(audiotest::SineFrames(440, kClipRate, 8820, 0.5f), kFormatPCM16, 1, kClipRate);
    const std::string path = WriteResourceFile(file, 100);
    AudioClip& clip = MakeClip("river");
    clip.m_Stream = AudioClip::kStreamFromResource;
    clip.m_Type = kSoundTypeWAV;
    clip.m_3D = false;
    // The offset equals the filler length, and the size is that of the whole WAV file with its
    // header.
    clip.SetStreamResource({100, static_cast<uint32_t>(file.size()), core::string(path.c_str())});
    SerializationBuffer bytes;
    ASSERT_TRUE(WriteObjectToVector(clip, bytes, 0));

    AudioClip& copy = MakeClip();
    // With a streamed image present, the reader fills in offset, size and path and leaves the
    // clip's own data empty.
    ReadWithStreamedImage(copy, bytes, path);
    EXPECT_EQ(copy.GetStreamResource().offset, 100u);
    EXPECT_EQ(copy.GetStreamResource().size, file.size());
    EXPECT_EQ(copy.GetStreamResource().path, core::string(path.c_str()));
    EXPECT_TRUE(copy.m_AudioData.empty());
    EXPECT_EQ(copy.GetMode(),
              kModeLoopNormal | kModeSoftware | kModeMPEGSearch | kModeLowMemory | kMode2D | kModeCreateStream);
    // Cleared here so that the creation call found below can only come from waking the copy.
    kit->ClearLog();
    copy.AwakeAfterLoad(0);
    ASSERT_TRUE(copy.GetSound());
    EXPECT_TRUE(copy.IsStream());
    EXPECT_NE(kit->FormatLog().find("SystemCreateSound("), std::string::npos);
    const ChannelHandle channel = copy.CreateChannel();
    ASSERT_TRUE(channel);
    kit->ChannelSetPaused(channel, false);
    Mixer().AdvanceNullOutput(4096);
    const std::vector<float> mixed = Mixer().TakeMixedSamples();
    EXPECT_NEAR(audiotest::MeasureFrequency(mixed, 2, 0, kClipRate), 440.0, 5.0);
    // The peak equals the tone's amplitude, so the clip plays at full volume and unmixed with
    // anything else.
    EXPECT_NEAR(audiotest::PeakLevel(mixed), 0.5f, 0.01f);

    // Read without a streamed image, the same clip is an ordinary one holding its bytes.
    AudioClip& plain = MakeClip();
    clip.SetStreamResource({});
    clip.m_AudioData.assign(file.begin(), file.end());
    AudioClip& inMemory = ReadBack(*this, clip, plain);
    EXPECT_EQ(inMemory.m_AudioData, clip.m_AudioData);
    EXPECT_TRUE(inMemory.GetStreamResource().path.empty());
    // The file has to stay until the copy has been played, since its samples come from there.
    std::remove(path.c_str());
}

TEST_F(AudioTest, AStreamResourceOutsideItsFileIsDroppedWhenRead)
{
    StartManager();
    const std::vector<uint8_t> content(1000, 7);
    const std::string path = WriteResourceFile(content, 0);
    struct Case
    {
        uint32_t offset;
        uint32_t size;
        bool missingFile;
    };
    // The file holds 1000 bytes. The cases are one byte too many, a start right at the end, an
    // empty range and a file that does not exist. In the third, 0xFFFFFFF0 + 0x20 wraps to 0x10 in
    // 32 bits, so a range check on the wrapped sum would accept it.
    const Case cases[] = {{0, 1001, false}, {1000, 1, false}, {0xFFFFFFF0u, 0x20, false}, {0, 0, false}, {0, 10, true}};
    for (const Case& c : cases)
    {
        // The same message is expected for all cases, so text left from an earlier one would hide
        // a failure.
        console.clear();
        AudioClip& clip = MakeClip("bad");
        clip.m_Stream = AudioClip::kStreamFromResource;
        const std::string where = c.missingFile ? path + ".gone" : path;
        clip.SetStreamResource({c.offset, c.size, core::string(where.c_str())});
        SerializationBuffer bytes;
        ASSERT_TRUE(WriteObjectToVector(clip, bytes, 0));
        AudioClip& copy = MakeClip("bad");
        ReadWithStreamedImage(copy, bytes, where);
        EXPECT_TRUE(copy.GetStreamResource().path.empty()) << c.offset << " " << c.size;
        EXPECT_TRUE(ConsoleHas("which do not lie in that file")) << c.offset << " " << c.size;
        // With the resource dropped and no data of its own, the clip has nothing to make a sound
        // from, and waking it has to leave it without one.
        copy.AwakeAfterLoad(0);
        EXPECT_FALSE(copy.GetSound()) << c.offset << " " << c.size;
    }
    std::remove(path.c_str());
}

TEST_F(AudioTest, Set3DReachesTheSoundAndTheChannelsAndStreamsRefuseSampleAccess)
{
    StartManager();
    const auto file = audiotest::MakeOgg(audiotest::SineFrames(440, kClipRate, 4410, 0.5f), kClipRate);
    AudioClip& clip = MakeClip("streamed");
    ASSERT_TRUE(clip.InitFromMemory(file.data(), file.size(), true, false, 1, kSoundTypeOggVorbis, 0));
    EXPECT_TRUE(clip.Is3D());
    // A live channel is needed: Set3D must change the mode of the sound and also of the voices
    // already playing, and the log is searched for both calls.
    clip.CreateChannel();
    kit->ClearLog();
    clip.Set3D(false);
    const std::string log = kit->FormatLog();
    EXPECT_NE(log.find("SoundSetMode("), std::string::npos);
    EXPECT_NE(log.find("ChannelSetMode("), std::string::npos);
    // Both accesses are refused with a console message, because a stream does not keep its decoded
    // samples at hand.
    float value = 0.0f;
    clip.GetData(&value, 1, 0);
    clip.SetData(&value, 1, 0);
    EXPECT_TRUE(ConsoleHas("Cannot get data from streamed sample"));
    EXPECT_TRUE(ConsoleHas("Cannot set data on streamed sample"));
}

TEST_F(AudioTest, ReloadingForASpeakerModeChangeRecreatesTheSystemAndTheClipsThatHoldData)
{
    AudioManager& manager = StartManager();
    const auto file = audiotest::MakeOgg(audiotest::SineFrames(440, kClipRate, 4410, 0.5f), kClipRate);
    AudioClip& clip = MakeClip("streamed");
    ASSERT_TRUE(clip.InitFromMemory(file.data(), file.size(), false, false, 1, kSoundTypeOggVorbis, 0));
    const SoundHandle before = clip.GetSound();
    manager.m_DefaultSpeakerMode = kSpeakerModeMono;
    kit->ClearLog();
    // Waking the manager again with another speaker mode makes it restart the system. The log
    // shows the same system #1 being closed and then initialised.
    manager.AwakeAfterLoad(0);
    const std::string log = kit->FormatLog();
    EXPECT_NE(log.find("SystemClose(#1) -> 0"), std::string::npos);
    EXPECT_NE(log.find("SystemInit(#1, 100"), std::string::npos);
    EXPECT_TRUE(clip.GetSound());
    // The sound is rebuilt from the clip's data under a new handle, so a handle fetched before the
    // reload must not be used afterwards.
    EXPECT_NE(clip.GetSound(), before);
    EXPECT_EQ(manager.GetActiveSpeakerMode(), kSpeakerModeMono);
}

namespace
{
SerializationBuffer WriteForTarget(Object& object, int32_t targetPlatform)
{
    SerializationBuffer data;
    MemoryCacheWriter writer(data);
    BinaryWriteTransfer transfer(0, targetPlatform);
    transfer.GetCachedWriter().Init(&writer);
    object.TransferWrite(transfer);
    // Has to run before the buffer is returned, since the writer fills data and its final size is
    // what the callers compare.
    transfer.GetCachedWriter().CompleteWriting();
    return data;
}
} // namespace

TEST_F(AudioTest, TheCompactTargetsWriteTheManagerWithoutFourFieldsAndTheClipInItsShortForm)
{
    Object* object = Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    object->Reset();
    const size_t full = WriteForTarget(*object, kCurrentTargetPlatform).size();
    // Four fields of four bytes each are left out, so both targets come to 16 bytes less.
    EXPECT_EQ(WriteForTarget(*object, 18).size(), full - 16);
    EXPECT_EQ(WriteForTarget(*object, 20).size(), full - 16);

    AudioClip& clip = MakeClip("");
    // Five bytes are deliberately not a multiple of 4, so the padding after the data shows in the
    // sizes.
    clip.m_AudioData = {1, 2, 3, 4, 5};
    const SerializationBuffer usual = WriteForTarget(clip, kCurrentTargetPlatform);
    const SerializationBuffer compact = WriteForTarget(clip, 18);
    const SerializationBuffer compactAligned = WriteForTarget(clip, 20);
    // The name (length 0), then: format, type, 3D, hardware, align, stream mode, data (size, 5 bytes, align).
    EXPECT_EQ(usual.size(), 4u + 4 + 4 + 4 + 4 + 4 + 8);
    // The name, then: sample count, 3D, data (size right after the flag, 5 bytes, align).
    EXPECT_EQ(compact.size(), 4u + 4 + 1 + 4 + 5 + 2);
    // Target 20 writes the same short form with alignment: the flag is padded to 4 bytes and the 5
    // data bytes to 8, giving 24 in total against 20 for target 18.
    EXPECT_EQ(compactAligned.size(), 4u + 4 + 4 + 4 + 8);
}
