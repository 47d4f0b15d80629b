// Download clips: the type a URL gives and the downloads no clip can play, the file the kit reads a download
// through, and clips that play from a file:// download, complete or streamed while it arrives.

#include "Runtime/Serialize/Bundles/WWW.h"
#include "Tests/Audio/AudioTestSupport.h"
#include "Tests/Platform/Audio/AudioTestData.h"
#include "Tests/Support/FedDownload.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

using namespace audiokit;

namespace
{
// This is the mixer's own output rate, so one source frame becomes one output frame. The tests
// that compare mixed samples with the source one by one depend on that, and it also makes
// kDownloadRate frames exactly one second.
constexpr int kDownloadRate = SoftwareAudioKit::kOutputRate;

// The caller owns one reference to the result and must give it up with Release(). The tests check
// that count: it is 1 with no clip attached and 2 while a clip holds the download.
WWW* MakeDownloadOf(const std::string& address)
{
    downloadtest::InstallFedDownloads();
    return WWW::Create(core::string(address.c_str()), nullptr, -1, WWWHeaderMap(), false, 0, 0);
}

// The download as a test feeds it (an address the stand-in does not read by itself).
downloadtest::FedDownload* MakeFedDownload(const std::string& address)
{
    return static_cast<downloadtest::FedDownload*>(MakeDownloadOf(address));
}

// Polls up to 5000 times with a sleep of at least 1 ms between tries, so a download that never
// ends costs about five seconds or more and then gives false. Callers assert on the result, so a
// stuck download fails the test instead of hanging it.
bool WaitForDownload(WWW& download)
{
    for (int i = 0; i < 5000; ++i)
    {
        if (download.IsDone())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Keeps a temporary file on disk for as long as the object lives. Declare it before the download
// that reads it, in a scope that outlasts that download. The process id in the name keeps test
// processes running side by side apart, but two objects with the same name in one process would
// share a path.
class DownloadFile
{
  public:
    DownloadFile(const char* name, const std::vector<uint8_t>& bytes)
        : m_Path((std::filesystem::temp_directory_path() /
                  (std::string("zorva-audio-") + std::to_string(getpid()) + "-" + name))
                     .string())
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement. The
        // file is therefore on disk before a download can be made from Address().
        std::ofstream(m_Path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ~DownloadFile() { std::filesystem::remove(m_Path); }
    std::string Address() const { return "file://" + m_Path; }

  private:
    std::string m_Path;
};

// Mono 16-bit frames that are never 0, so that silence in the mixed output tells where the stream waited.
std::vector<float> NonZeroTone(int frames)
{
    // A sine of amplitude 0.25 raised by 0.5 stays between 0.25 and 0.75, so it neither touches
    // zero nor clips when stored as 16-bit.
    std::vector<float> samples = audiotest::SineFrames(440, kDownloadRate, frames, 0.25f);
    for (float& sample : samples)
        sample += 0.5f;
    return samples;
}

// The left channel of the mixed frames that are not silent, in order.
std::vector<float> SoundingFrames(const std::vector<float>& mixed)
{
    std::vector<float> result;
    // The mix is interleaved stereo, so even indices are the left channel. The exact comparison
    // with zero works only for sources without zero samples, such as NonZeroTone; a plain sine
    // would lose its zero crossings here.
    for (size_t i = 0; i + 1 < mixed.size(); i += 2)
        if (mixed[i] != 0.0f)
            result.push_back(mixed[i]);
    return result;
}

// Every sounding frame is the next source frame (none lost, none repeated), and all of them sounded.
void ExpectSameFrames(const std::vector<float>& sounding, const std::vector<float>& source)
{
    // A fatal failure leaves this function only, which keeps the loop below from indexing past the
    // shorter vector. The calling test carries on.
    ASSERT_EQ(sounding.size(), source.size());
    size_t mismatches = 0;
    // The tolerance is two 16-bit steps (2/32768), enough for rounding on the way to PCM and back.
    // Mismatches are counted so that a shifted stream reports one failure instead of thousands.
    for (size_t i = 0; i < source.size(); ++i)
        mismatches += std::fabs(sounding[i] - source[i]) > 1.0f / 16384.0f ? 1 : 0;
    EXPECT_EQ(mismatches, 0u);
}

class AudioDownloadClipTest : public AudioTest
{
  protected:
    AudioClip& MakeDownloadClip()
    {
        AudioClip& clip = MakeClip("download");
        // Without 3D placement, distance and panning do not change the level, so mixed samples can
        // be compared directly with the source.
        clip.Set3D(false);
        return clip;
    }
};

// Each row gets a fresh download and clip. Besides the result, the test follows ownership: an
// accepted download gains a reference and a pointer back to its clip, while a refused one is left
// as it was.
TEST_F(AudioDownloadClipTest, TheURLGivesTheTypeAndDownloadsNoClipCanPlayAreRefused)
{
    StartManager();
    struct Case
    {
        const char* url;
        bool stream;
        // 0 leaves the type to the URL's extension. Any other value is used instead of it, so
        // "/music/song" is accepted when given as WAV.
        int type;
        int expectedType; // 0: refused
        const char* message;
    };
    // Tracker files are refused only when streaming is asked for: tune.xm fails with stream set
    // and is accepted as kSoundTypeXM without it.
    const char* const tracker = "Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully "
                                "downloaded before they can play.";
    for (const Case& c : {
             // The rows cover an upper-case extension, a query after the extension, and a dot in a
             // directory name (a.b/c), which does not count as an extension. In the last row the
             // given type causes the refusal, yet the message names the URL's extension, mp3.
             Case{"http://host/SONG.MP3", false, 0, kSoundTypeMPEG, nullptr},
             Case{"http://host/clip.WAV?v=2.1", true, 0, kSoundTypeWAV, nullptr},
             Case{"http://host/song", false, 0, 0,
                  "Unable to determine the audio type from the URL (http://host/song) . Please specify the type."},
             Case{"http://host.example/music/song", false, kSoundTypeWAV, kSoundTypeWAV, nullptr},
             Case{"http://host/a.b/c", true, 0, 0,
                  "Unable to determine the audio type from the URL (http://host/a.b/c) . Please specify the type."},
             // The address is shown without its user and password.
             Case{"http://ann:pw@host/song", false, 0, 0,
                  "Unable to determine the audio type from the URL (http://host/song) . Please specify the type."},
             Case{"http://host/tune.xm", true, 0, 0, tracker},
             Case{"http://host/tune.s3m", true, 0, 0, tracker},
             Case{"http://host/tune.xm", false, 0, kSoundTypeXM, nullptr},
             Case{"http://host/music.ogg", false, 0, 0, "Streaming of 'ogg' on this platform is not supported"},
             Case{"http://host/music.OGG", true, 0, 0, "Streaming of 'OGG' on this platform is not supported"},
             Case{"http://host/music.mp3", false, kSoundTypeOggVorbis, 0,
                  "Streaming of 'mp3' on this platform is not supported"},
         })
    {
        // Several rows expect the same text, so a message left from an earlier row could satisfy a
        // later one.
        console.clear();
        WWW* download = MakeDownloadOf(c.url);
        AudioClip& clip = MakeDownloadClip();
        const bool made = clip.InitStream(download, c.stream, c.type);
        EXPECT_EQ(made, c.expectedType != 0) << c.url;
        if (made)
        {
            EXPECT_EQ(clip.m_Type, c.expectedType) << c.url;
            EXPECT_TRUE(clip.IsDownloadClip()) << c.url;
            // One reference belongs to the test and one to the clip.
            EXPECT_EQ(download->GetReferenceCount(), 2) << c.url;
            EXPECT_EQ(download->GetAudioClip(), &clip) << c.url;
            // Nothing has arrived: no sound yet.
            EXPECT_FALSE(clip.IsReadyToPlay()) << c.url;
        }
        else
        {
            EXPECT_TRUE(ConsoleHas(c.message)) << c.url;
            EXPECT_EQ(download->GetReferenceCount(), 1) << c.url;
            EXPECT_EQ(download->GetAudioClip(), nullptr) << c.url;
        }
        // The clip goes first, while the test's own reference still keeps the download alive, so
        // the count and the cleared back pointer can be checked before Release().
        DestroySingleObject(&clip);
        EXPECT_EQ(download->GetReferenceCount(), 1) << c.url;
        EXPECT_EQ(download->GetAudioClip(), nullptr) << c.url;
        download->Release();
    }
}

// Calls the kit's file callbacks directly, with no sound involved, to pin down what Open, Read and
// Seek answer while a download is still partial.
TEST_F(AudioDownloadClipTest, TheKitReadsADownloadAsFarAsItHasArrived)
{
    downloadtest::FedDownload* download = MakeFedDownload("http://host/bytes.raw");
    std::vector<uint8_t> bytes(4500);
    // 13 is odd, so the pattern runs through all 256 byte values before repeating, and a read from
    // an offset wrong by less than 256 shows up as different bytes.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 13);
    // The "name" is the download's own address in memory, not text. It is converted to WWW* first
    // because a base pointer need not equal the derived one once the type is lost in the cast.
    const char* name = reinterpret_cast<const char*>(static_cast<WWW*>(download));
    unsigned int size = 0;
    void* handle = nullptr;
    EXPECT_EQ(AudioDownloadFile::Open(nullptr, 0, &size, &handle, nullptr), kResultInvalidParam);
    EXPECT_EQ(AudioDownloadFile::Open(name, 0, &size, &handle, nullptr), kResultNotReady);

    // Without progress (no announced size) the size is not known; with it, bytes so far over the progress.
    download->Receive(bytes.data(), 1000);
    ASSERT_EQ(AudioDownloadFile::Open(name, 0, &size, &handle, nullptr), kResultOK);
    EXPECT_EQ(size, AudioDownloadFile::kUnknownSize);
    AudioDownloadFile::Close(handle, nullptr);
    // 1000 bytes of an expected 4000 is a progress of 0.25, and 1000 / 0.25 gives the size of 4000
    // expected below.
    download->SetExpectedSize(4000);
    ASSERT_EQ(AudioDownloadFile::Open(name, 0, &size, &handle, nullptr), kResultOK);
    EXPECT_EQ(size, 4000u);

    struct Step
    {
        int seekTo; // -1: read
        unsigned int request;
        int result;
        unsigned int got;
        size_t from; // the first byte read
    };
    // The caller's line is passed in because both tables run through this lambda. The ASSERT on
    // the count returns from the lambda before std::equal could run past the buffer.
    auto run = [&](const Step& step, int line)
    {
        if (step.seekTo >= 0)
        {
            EXPECT_EQ(AudioDownloadFile::Seek(handle, static_cast<unsigned int>(step.seekTo), nullptr), step.result)
                << "line " << line;
            return;
        }
        std::vector<uint8_t> buffer(step.request, 0xEE);
        // A value no step expects, so a Read that leaves the count unset is noticed, also when it
        // returns end of file.
        unsigned int got = 12345;
        EXPECT_EQ(AudioDownloadFile::Read(handle, buffer.data(), step.request, &got, nullptr), step.result)
            << "line " << line;
        ASSERT_EQ(got, step.got) << "line " << line;
        EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + got, bytes.begin() + step.from)) << "line " << line;
    };
    // With 1000 bytes there, the first read takes 0 to 599, the second gets the last 400 together
    // with end of file, and the third gets none. Seeking to 1001 fails although 4000 bytes are
    // expected; going back to 500 makes reading possible again.
    for (const Step& step : {Step{-1, 600, kResultOK, 600, 0}, Step{-1, 600, kResultFileEOF, 400, 600},
                             Step{-1, 10, kResultFileEOF, 0, 1000}, Step{1001, 0, kResultFileCouldNotSeek, 0, 0},
                             Step{500, 0, kResultOK, 0, 0}, Step{-1, 100, kResultOK, 100, 500}})
        run(step, __LINE__);
    // More arrives: a seek up to the estimated size works, beyond it not even where bytes have arrived.
    download->Receive(bytes.data() + 1000, bytes.size() - 1000);
    // Reading one byte at 3999 moves the cursor to 4000, and the refused seek to 4200 leaves it
    // there. The last read therefore gets bytes 4000 to 4499: 500 of the 600 asked for, past the
    // expected size.
    for (const Step& step : {Step{3999, 0, kResultOK, 0, 0}, Step{-1, 1, kResultOK, 1, 3999},
                             Step{4200, 0, kResultFileCouldNotSeek, 0, 0}, Step{-1, 600, kResultFileEOF, 500, 4000}})
        run(step, __LINE__);
    AudioDownloadFile::Close(handle, nullptr);

    // A cursor beyond the bytes that arrived is not ready.
    AudioDownloadFile cursor;
    // The cursor is filled in by hand because Seek refuses such a position.
    cursor.download = download;
    cursor.position = bytes.size() + 1;
    unsigned int got = 7;
    uint8_t byte = 0;
    EXPECT_EQ(AudioDownloadFile::Read(&cursor, &byte, 1, &got, nullptr), kResultNotReady);
    EXPECT_EQ(got, 0u);
    download->Release();
}

// No bytes have arrived in the table part, so creation fails with 54, kResultNotReady. The call is
// logged all the same, which lets the mode and the format fields be checked without a playable
// file.
TEST_F(AudioDownloadClipTest, AStreamSoundsModeFollowsThe3DFlagTheTypeAndTheStreamFlag)
{
    AudioManager& manager = StartManager();
    downloadtest::FedDownload* download = MakeFedDownload("http://host/sound");
    struct Case
    {
        bool is3D;
        int type;
        int format, frequency, channels;
        bool stream;
        const char* call;
    };
    for (const Case& c : {
             Case{false, kSoundTypeMPEG, 0, 0, 0, false, "SystemCreateSound(#1, 0x400814a, {0, 13, 0, 0, 0})"},
             Case{true, kSoundTypeWAV, 0, 0, 0, true, "SystemCreateSound(#1, 0x60000d2, {0, 20, 0, 0, 0})"},
             Case{false, kSoundTypeRaw, kFormatPCM16, 22050, 2, true,
                  "SystemCreateSound(#1, 0x60010ca, {0, 16, 2, 2, 22050})"},
         })
    {
        kit->ClearLog();
        EXPECT_FALSE(manager.CreateStreamSound(download, c.is3D, c.type, c.format, c.frequency, c.channels, c.stream));
        EXPECT_EQ(kit->FormatLog(), std::string(c.call) + " -> 54\n") << c.call;
        EXPECT_EQ(manager.GetLastErrorCode(), kResultNotReady);
    }
    // A sound made is set not to loop.
    const auto file =
        audiotest::MakeWAV(audiotest::SineFrames(440, kDownloadRate, 100, 0.5f), kFormatPCM16, 1, kDownloadRate);
    // The whole file is delivered but the transfer is not ended: a streamed sound can be made
    // before the download is done.
    download->Receive(file.data(), file.size());
    kit->ClearLog();
    const SoundHandle sound = manager.CreateStreamSound(download, false, kSoundTypeWAV, 0, 0, 0, true);
    ASSERT_TRUE(sound);
    EXPECT_NE(kit->FormatLog().find("SoundSetMode(#" + std::to_string(sound.value) + ", 0x1) -> 0"), std::string::npos);
    // No clip owns this sound, so the test releases it itself, before letting go of the download
    // it reads from.
    kit->SoundRelease(sound);
    download->Release();
}

TEST_F(AudioDownloadClipTest, ADownloadClipPlaysFromAFileDownloadCompleteOrStreamed)
{
    StartManager();
    const auto tone = audiotest::SineFrames(440, kDownloadRate, kDownloadRate, 0.5f);
    const DownloadFile file("tone.wav", audiotest::MakeWAV(tone, kFormatPCM16, 1, kDownloadRate));
    for (const bool stream : {false, true})
    {
        WWW* download = MakeDownloadOf(file.Address());
        // Waiting here leaves the stream flag as the only difference between the two passes.
        ASSERT_TRUE(WaitForDownload(*download));
        AudioClip& clip = MakeDownloadClip();
        ASSERT_TRUE(clip.InitStream(download, stream, 0));
        ASSERT_TRUE(clip.IsReadyToPlay()) << stream;
        EXPECT_EQ(clip.IsStream(), stream);
        EXPECT_EQ(clip.GetSampleCount(), static_cast<uint32_t>(kDownloadRate)) << stream;
        EXPECT_EQ(clip.GetFrequency(), kDownloadRate) << stream;
        EXPECT_EQ(clip.GetChannelCount(), 1) << stream;
        const ChannelHandle channel = clip.CreateChannel();
        ASSERT_TRUE(channel) << stream;
        ASSERT_EQ(kit->ChannelSetPaused(channel, false), kResultOK);
        Mixer().AdvanceNullOutput(kDownloadRate / 4);
        const std::vector<float> mixed = Mixer().TakeMixedSamples();
        EXPECT_NEAR(audiotest::MeasureFrequency(mixed, 2, 0, kDownloadRate), 440.0, 1.0) << stream;
        EXPECT_NEAR(audiotest::PeakLevel(mixed), 0.5f, 0.01f) << stream;
        // The voice ends with the clip.
        Mixer().AdvanceNullOutput(kDownloadRate);
        bool playing = true;
        // A finished voice makes its handle invalid; it does not answer with playing set to false.
        EXPECT_EQ(kit->ChannelIsPlaying(channel, &playing), kResultInvalidHandle) << stream;
        // Drops what is left of this pass's output, which would otherwise be measured as part of
        // the next one.
        Mixer().TakeMixedSamples();
        DestroySingleObject(&clip);
        EXPECT_EQ(download->GetReferenceCount(), 1);
        download->Release();
    }
}

// Every byte is there before EndTransfer(), yet a clip that is not streamed stays unready and
// gives no channel. Arrival of the data alone is not the signal.
TEST_F(AudioDownloadClipTest, ACompleteDownloadClipIsReadyOnlyOnceTheDownloadIsDone)
{
    StartManager();
    const auto file =
        audiotest::MakeWAV(audiotest::SineFrames(440, kDownloadRate, 1000, 0.5f), kFormatPCM16, 1, kDownloadRate);
    downloadtest::FedDownload* download = MakeFedDownload("http://host/tone.wav");
    AudioClip& clip = MakeDownloadClip();
    ASSERT_TRUE(clip.InitStream(download, false, 0));
    download->Receive(file.data(), file.size());
    EXPECT_FALSE(clip.IsReadyToPlay());
    EXPECT_FALSE(clip.CreateChannel());
    download->EndTransfer();
    EXPECT_TRUE(clip.IsReadyToPlay());
    EXPECT_EQ(clip.GetLoadState(), AudioClip::kLoadStateReady);
    EXPECT_FALSE(clip.IsStream());
    EXPECT_EQ(clip.GetSampleCount(), 1000u);
    DestroySingleObject(&clip);
    download->Release();
}

TEST_F(AudioDownloadClipTest, AClipStreamedWhileDownloadingWaitsForItsBytesAndLosesNone)
{
    StartManager();
    const std::vector<float> source = NonZeroTone(20000);
    const auto file = audiotest::MakeWAV(source, kFormatPCM16, 1, kDownloadRate);
    // Each mono 16-bit frame takes two bytes, and whatever remains of the file is counted as
    // header. This needs the samples to be the last thing in the file.
    const size_t header = file.size() - source.size() * 2;
    downloadtest::FedDownload* download = MakeFedDownload("http://host/stream.wav");
    AudioClip& clip = MakeDownloadClip();
    ASSERT_TRUE(clip.InitStream(download, true, 0));
    EXPECT_FALSE(clip.IsReadyToPlay()); // nothing yet
    download->Receive(file.data(), 30);
    EXPECT_FALSE(clip.IsReadyToPlay());                              // the header has not all arrived
    // Brings the total to the header plus 10001 bytes: 5000 whole frames and the first byte of the
    // next one.
    download->Receive(file.data() + 30, header - 30 + 5000 * 2 + 1); // and half a frame more
    ASSERT_TRUE(clip.IsReadyToPlay());
    EXPECT_TRUE(clip.IsStream());
    const ChannelHandle channel = clip.CreateChannel();
    ASSERT_TRUE(channel);
    ASSERT_EQ(kit->ChannelSetPaused(channel, false), kResultOK);

    // Asks for 12000 frames when 5000 can be played. The other 7000 must be silence, the half
    // frame must not sound, and the voice must stay alive instead of taking the shortage for the
    // end.
    Mixer().AdvanceNullOutput(12000);
    std::vector<float> mixed = Mixer().TakeMixedSamples();
    EXPECT_EQ(SoundingFrames(mixed).size(), 5000u);
    bool playing = false;
    EXPECT_EQ(kit->ChannelIsPlaying(channel, &playing), kResultOK);
    EXPECT_TRUE(playing);

    // Delivery resumes in the middle of a frame, at its second byte. Losing or repeating a byte
    // here would garble every later sample.
    const size_t fed = header + 5000 * 2 + 1;
    download->Receive(file.data() + fed, file.size() - fed);
    download->EndTransfer();
    // 15000 frames are left, so 20000 is enough to reach the end and let the voice finish.
    Mixer().AdvanceNullOutput(20000);
    const std::vector<float> rest = Mixer().TakeMixedSamples();
    mixed.insert(mixed.end(), rest.begin(), rest.end());
    ExpectSameFrames(SoundingFrames(mixed), source);
    EXPECT_EQ(kit->ChannelIsPlaying(channel, &playing), kResultInvalidHandle);

    // Destroying the clip closes the kit's file and lets go of the download.
    DestroySingleObject(&clip);
    EXPECT_EQ(download->GetReferenceCount(), 1);
    download->Release();
}

// The file reader delivers while the mixer thread streams: every sample arrives in order (run under the thread
// sanitizer, this also checks that the kit's reads of the download are synchronised with its delivery).
TEST_F(AudioDownloadClipTest, AFileDownloadStreamsWhileItIsReadOnAnotherThread)
{
    StartManager();
    // Three seconds of sound make the stream refill many times over the run, not just once at the
    // start.
    const std::vector<float> source = NonZeroTone(3 * kDownloadRate);
    const DownloadFile file("stream.wav", audiotest::MakeWAV(source, kFormatPCM16, 1, kDownloadRate));
    WWW* download = MakeDownloadOf(file.Address());
    AudioClip& clip = MakeDownloadClip();
    ASSERT_TRUE(clip.InitStream(download, true, 0));
    bool ready = false;
    // The result is stored in the condition itself, so the assert below sees the last poll without
    // asking again.
    for (int i = 0; i < 5000 && !(ready = clip.IsReadyToPlay()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(ready);
    const ChannelHandle channel = clip.CreateChannel();
    ASSERT_TRUE(channel);
    ASSERT_EQ(kit->ChannelSetPaused(channel, false), kResultOK);
    std::vector<float> mixed;
    bool playing = true;
    // The loop normally ends when the finished voice's handle turns invalid. The limit of 2000
    // blocks, 4,096,000 frames, stops a stream that never ends; blocks that are silent while the
    // reader catches up count towards it too.
    for (int i = 0; i < 2000 && kit->ChannelIsPlaying(channel, &playing) == kResultOK; ++i)
    {
        Mixer().AdvanceNullOutput(2048);
        const std::vector<float> piece = Mixer().TakeMixedSamples();
        mixed.insert(mixed.end(), piece.begin(), piece.end());
    }
    ASSERT_TRUE(WaitForDownload(*download));
    // Waiting only adds silence, which SoundingFrames removes, so the comparison does not depend
    // on how the two threads were timed.
    ExpectSameFrames(SoundingFrames(mixed), source);
    DestroySingleObject(&clip);
    download->Release();
}
} // namespace
