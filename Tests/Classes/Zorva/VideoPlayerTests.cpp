// The movie player over scripted media (Platform/Media): loading, readiness, seeking, frames into textures
// through video sampling (on the GL recorder), remote URLs that play sound only, route changes, failures.

#include "Classes/Zorva/GLES/GLESContext.h"
#include "Classes/Zorva/GLES/RenderingSurfaceHooks.h"
#include "Classes/Zorva/VideoPlayer.h"
#include "Platform/Media/MediaPlayback.h"
#include "Tests/Classes/Zorva/GLES/RenderingSurfaceTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// SetUp registers these three URLs with the shared media source, each with its own seed. Both file
// URLs can be played into a texture, while the http one gives only sound there, so a test picks
// its URL by the path it wants to exercise.
const char* const kMovieURL = "file:///bundle/Data/Raw/intro.mp4";
const char* const kSecondMovieURL = "file:///bundle/Data/Raw/outro.mp4";
const char* const kRemoteURL = "http://example.com/trailer.mp4";

// Ten 4 x 2 frames, one every tenth of a second, over one second; a video and an audio track.
media::MovieScript TenFrameMovie(int seed)
{
    media::MovieScript movie;
    movie.tracks = {{media::TrackKind::kVideo, 1, 4.0f, 2.0f}, {media::TrackKind::kAudio, 2, 0.0f, 0.0f}};
    // 600 units at 600 per second make one second, which the loading test reads back as a duration
    // of 1.0.
    movie.duration = media::MakeMediaTime(600, 600);
    for (int frame = 0; frame < 10; ++frame)
    {
        // One value fills all 32 bytes of a frame: seed 2, frame 3 gives 23. Frames therefore
        // differ within a movie and between seeds, as long as the seed stays at 24 or below, where
        // frame 9 gives 249 and still fits a byte.
        std::vector<uint8_t> bytes(4 * 2 * 4, static_cast<uint8_t>(seed * 10 + frame));
        // Frame 3 is stamped 180 / 600 = 0.3 s and the last frame 0.9 s, so a play time can lie
        // beyond the last frame while the movie still runs.
        movie.frames.push_back(
            {media::MakeMediaTime(60 * frame, 600), media::PixelBuffer::WithBytes(4, 2, std::move(bytes))});
    }
    return movie;
}

// Counts the callbacks rather than setting flags, so a test can require exactly one report and
// catch a repeated one.
class RecordingPlayerDelegate final : public VideoPlayerDelegate
{
  public:
    void onPlayerReady() override { ++ready; }
    void onPlayerDidFinishPlayingVideo() override { ++finished; }
    int ready = 0;
    int finished = 0;
};

// Tests drive the player by hand: loadVideo() starts a load, DeliverPendingEvents() completes it,
// playToTexture() starts playback, AdvanceTime() moves the clock and curFrameTexture() fetches the
// frame for it. State is checked between these steps. The hooks, the media source and the current
// context are shared by the process, so they are set up before and put back after each test.
class VideoPlayerTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        GetRenderingSurfaceHooks() = MakeDefaultRenderingSurfaceHooks();
        // The reset comes before the movies are registered, so that they are added to a fresh
        // source.
        media::MediaSource::Shared().Reset();
        media::MediaSource::Shared().AddMovie(kMovieURL, TenFrameMovie(1));
        media::MediaSource::Shared().AddMovie(kSecondMovieURL, TenFrameMovie(2));
        media::MediaSource::Shared().AddMovie(kRemoteURL, TenFrameMovie(3));
        // Playing to a texture needs a current GL context. If this assertion fails, gtest skips
        // the test body but still runs TearDown().
        ASSERT_TRUE(SetCurrentGLESContext(&context));
        player.setDelegate(&delegate);
    }
    void TearDown() override
    {
        // Unloading comes first, while the context is still current, because video sampling may
        // hold GL objects that have to be released in it.
        player.unloadPlayer();
        SetCurrentGLESContext(nullptr);
        media::MediaSource::Shared().Reset();
        GetRenderingSurfaceHooks() = MakeDefaultRenderingSurfaceHooks();
    }

    // Loads the movie and delivers the platform's completions; true once the player is ready.
    bool Load(const char* url)
    {
        // A refused URL has started no load, so there is nothing to deliver.
        if (!player.loadVideo(url))
            return false;
        media::MediaSource::Shared().DeliverPendingEvents();
        return player.readyToPlay();
    }

    // Members are destroyed in reverse order: the player goes before the delegate it was given,
    // and the context before the recorder it was built on. Keep this order when adding members.
    GLRecorder recorder;
    RecordingGLESContext context{2, recorder};
    RecordingPlayerDelegate delegate;
    VideoPlayer player;
};
} // namespace

TEST_F(VideoPlayerTest, LoadingReportsReadinessSizeAndDurationOnce)
{
    EXPECT_FALSE(player.loadVideo(""));
    ASSERT_TRUE(player.loadVideo(kMovieURL));
    EXPECT_FALSE(player.readyToPlay()) << "the asset's values load asynchronously";
    media::MediaSource::Shared().DeliverPendingEvents();
    ASSERT_TRUE(player.readyToPlay());
    EXPECT_EQ(delegate.ready, 1);
    EXPECT_EQ(player.videoSize().width, 4.0f);
    EXPECT_EQ(player.videoSize().height, 2.0f);
    EXPECT_EQ(player.durationSeconds(), 1.0);
    EXPECT_FALSE(player.isPlaying());
    ASSERT_NE(player.player(), nullptr);
    EXPECT_FALSE(player.player()->AllowsExternalPlayback());
    // Loading alone activates the audio session; playback has not started, as the isPlaying()
    // check above shows.
    EXPECT_TRUE(media::AudioSession::Shared().IsActive());
    // One item made for the asset: the player seeks it to zero rather than replacing it.
    ASSERT_EQ(player.player()->GetSeeks().size(), 1u);
    EXPECT_EQ(media::CompareMediaTime(player.player()->GetSeeks()[0], media::MakeMediaTime(0, 1)), 0);
    // This static check needs no loaded player and goes by the URL: the file URL passes, the http
    // one does not.
    EXPECT_TRUE(VideoPlayer::CanPlayToTexture(kMovieURL));
    EXPECT_FALSE(VideoPlayer::CanPlayToTexture(kRemoteURL));
}

TEST_F(VideoPlayerTest, SeekingTakesWholeSecondsAndRewindGoesToZero)
{
    ASSERT_TRUE(Load(kMovieURL));
    struct Case
    {
        double seconds;
        int64_t expected;
    };
    // The fraction is cut off, not rounded: 2.7 seeks to 2 and 0.99 to 0, where rounding would
    // give 3 and 1.
    const Case cases[] = {{2.7, 2}, {0.99, 0}, {3.0, 3}};
    for (const Case& c : cases)
    {
        player.seekTo(c.seconds);
        EXPECT_EQ(media::CompareMediaTime(player.player()->GetSeeks().back(), media::MakeMediaTime(c.expected, 1)), 0)
            << c.seconds;
        // With a timescale of 1 a time counts whole seconds, so this check also fails if a seek
        // begins to carry fractions.
        EXPECT_EQ(player.player()->GetSeeks().back().timescale, 1);
    }
    player.rewind();
    EXPECT_EQ(media::CompareMediaTime(player.player()->GetSeeks().back(), media::MakeMediaTime(0, 1)), 0);
}

TEST_F(VideoPlayerTest, FramesFollowThePlayTimeAndAnUnchangedTimeReadsNoSample)
{
    ASSERT_TRUE(Load(kMovieURL));
    EXPECT_EQ(player.curFrameTexture(), 0u) << "no reader before playing to a texture";
    ASSERT_TRUE(player.playToTexture());
    EXPECT_TRUE(player.isPlaying());
    // The default hooks select the texture cache, so a cache here means that sampling is set up.
    // The same field must be null again once the reader has ended.
    EXPECT_NE(player.videoSampling().cvTextureCache, nullptr);
    EXPECT_EQ(player.curFrameTexture(), 0u) << "the play time has not moved yet";

    media::MediaSource& source = media::MediaSource::Shared();
    player.player()->AdvanceTime(0.05);
    const GLuint first = player.curFrameTexture();
    EXPECT_NE(first, 0u);
    // Frames at 0 and 0.1 were read: the one after the play time is shown.
    EXPECT_EQ(source.GetSamplesCopied(), 2u);
    EXPECT_EQ(player.curFrameTexture(), first);
    EXPECT_EQ(source.GetSamplesCopied(), 2u) << "the same play time reads no sample";

    // Cleared so that the upload count below leaves out the first frame.
    recorder.ClearCalls();
    player.player()->AdvanceTime(0.3);
    EXPECT_NE(player.curFrameTexture(), 0u);
    // The play time is now 0.35 s. The samples at 0.2, 0.3 and 0.4 s are read on top of the first
    // two, which makes five, but only the one at 0.4 s is uploaded.
    EXPECT_EQ(source.GetSamplesCopied(), 5u);
    EXPECT_EQ(recorder.GetCallsStartingWith({"glTexImage2D("}).size(), 1u) << "one frame uploaded";

    // Past the last frame the reader ends, and with it video sampling.
    player.player()->AdvanceTime(5.0);
    EXPECT_EQ(player.curFrameTexture(), 0u);
    EXPECT_EQ(player.videoSampling().cvTextureCache, nullptr);
    // A further call after the end finds no reader and must answer 0 again.
    EXPECT_EQ(player.curFrameTexture(), 0u);
}

TEST_F(VideoPlayerTest, WithoutTextureCachesTheTwoTexturesServeTheFrames)
{
    // The hook is replaced before playback starts, because the choice between the cache and the
    // two textures is made when sampling is set up.
    GetRenderingSurfaceHooks().isSystemVersion5OrLater = [] { return false; };
    ASSERT_TRUE(Load(kMovieURL));
    ASSERT_TRUE(player.playToTexture());
    ASSERT_NE(player.videoSampling().glTex[0], 0u);
    player.player()->AdvanceTime(0.05);
    const GLuint first = player.curFrameTexture();
    // The first step to 0.05 s shows the frame at 0.1 s, this one to 0.15 s the frame at 0.2 s.
    // Each call thus brings a new frame, which goes into the other texture.
    player.player()->AdvanceTime(0.1);
    const GLuint second = player.curFrameTexture();
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
}

TEST_F(VideoPlayerTest, ASecondMovieBecomesTheCurrentItem)
{
    ASSERT_TRUE(Load(kMovieURL));
    // Holding both objects keeps them alive across the second load, so that the player can be
    // compared and the first item's observers counted afterwards.
    const std::shared_ptr<media::MediaPlayer> mediaPlayer = player.player();
    const std::shared_ptr<media::MediaPlayerItem> firstItem = player.playerItem();
    ASSERT_TRUE(player.loadVideo(kSecondMovieURL));
    media::MediaSource::Shared().DeliverPendingEvents();
    EXPECT_EQ(player.player(), mediaPlayer) << "the player stays";
    ASSERT_NE(player.playerItem(), firstItem);
    EXPECT_EQ(mediaPlayer->GetCurrentItem(), player.playerItem());
    EXPECT_EQ(mediaPlayer->GetCurrentItem()->GetAsset()->GetURL(), kSecondMovieURL);
    EXPECT_EQ(firstItem->GetObserverCount(), 0u) << "the old item is no longer observed";
}

TEST_F(VideoPlayerTest, ARemoteMoviePlaysToAViewButOnlySoundToATexture)
{
    ASSERT_TRUE(Load(kRemoteURL));
    VideoPlayerView view(320, 240);
    ASSERT_TRUE(player.playToView(&view));
    // The view is given the media player itself rather than textures made from its frames, so a
    // remote URL works here.
    EXPECT_EQ(view.player(), player.player());
    // Paused first, so that isPlaying() further down can only be true because playToTexture()
    // started the sound.
    player.pause();
    EXPECT_FALSE(player.isPlaying());

    testing::internal::CaptureStdout();
    // A reader that cannot be made costs the picture, not the sound: the error is printed and the
    // call still succeeds.
    ASSERT_TRUE(player.playToTexture());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[prepareReader]Error: non-file url. no video to texture.\n");
    EXPECT_TRUE(player.isPlaying()) << "the sound plays";
    // The clock moves so that the 0 below cannot come from the shortcut for an unchanged play
    // time.
    player.player()->AdvanceTime(0.5);
    EXPECT_EQ(player.curFrameTexture(), 0u);
    EXPECT_EQ(media::MediaSource::Shared().GetSamplesCopied(), 0u);
}

TEST_F(VideoPlayerTest, AfterARouteChangeAStoppedPlayerIsRestarted)
{
    ASSERT_TRUE(Load(kMovieURL));
    ASSERT_TRUE(player.playToTexture());
    player.pause();
    EXPECT_EQ(player.player()->GetRate(), 0.0f);
    // This call is the control: fetching a frame must not by itself undo a pause.
    player.curFrameTexture();
    EXPECT_EQ(player.player()->GetRate(), 0.0f) << "no route change seen yet";
    media::AudioSession::Shared().PostRouteChange();
    // After a route change, the player is running again once a frame has been asked for, even
    // though pause() had stopped it.
    player.curFrameTexture();
    EXPECT_EQ(player.player()->GetRate(), 1.0f);
}

TEST_F(VideoPlayerTest, FailuresArePrintedWithTheirCategoryAndLeaveThePlayerUnready)
{
    media::MovieScript keyFails = TenFrameMovie(4);
    keyFails.keyLoadFailures["playable"] = {"Cannot Open", "The file is damaged."};
    media::MovieScript notPlayable = TenFrameMovie(5);
    notPlayable.playable = false;
    media::MovieScript itemFails = TenFrameMovie(6);
    itemFails.itemFailure = media::MediaError{"Cannot Decode", ""};
    media::MediaSource& source = media::MediaSource::Shared();
    source.AddMovie("file:///keyfails.mp4", keyFails);
    source.AddMovie("file:///notplayable.mp4", notPlayable);
    source.AddMovie("file:///itemfails.mp4", itemFails);
    struct Case
    {
        const char* url;
        const char* printed;
    };
    // The cases fail at different stages: loading a key of the asset, a loaded key that says not
    // playable, the item made from the asset, and a URL that was never registered. An error with a
    // reason prints it on a second line.
    const Case cases[] = {
        {"file:///keyfails.mp4", "[prepareAsset]Error: Cannot Open\nThe file is damaged.\n"},
        {"file:///notplayable.mp4", "[prepareAsset]Error: Item cannot be played\n"},
        {"file:///itemfails.mp4", "[prepareAsset]Error: Cannot Decode\n"},
        {"file:///unknown.mp4", "[prepareAsset]Error: The requested URL was not found on this server.\n"},
    };
    for (const Case& c : cases)
    {
        VideoPlayer fresh;
        testing::internal::CaptureStdout();
        // The call succeeds even for the unknown URL. Failures arrive with the delivered events,
        // so the capture has to span both calls.
        ASSERT_TRUE(fresh.loadVideo(c.url));
        source.DeliverPendingEvents();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed) << c.url;
        EXPECT_FALSE(fresh.readyToPlay()) << c.url;
        EXPECT_FALSE(fresh.playToTexture()) << c.url;
    }
}

TEST_F(VideoPlayerTest, ReaderFailuresArePrintedAndNoSamplingIsMade)
{
    media::MovieScript refuses = TenFrameMovie(7);
    refuses.readerRefusesOutput = true;
    media::MovieScript startFails = TenFrameMovie(8);
    startFails.readerStartError = media::MediaError{"Cannot Read", "Out of memory."};
    media::MovieScript noVideo = TenFrameMovie(9);
    noVideo.tracks = {{media::TrackKind::kAudio, 2, 0.0f, 0.0f}};
    media::MediaSource& source = media::MediaSource::Shared();
    source.AddMovie("file:///refuses.mp4", refuses);
    source.AddMovie("file:///startfails.mp4", startFails);
    source.AddMovie("file:///novideo.mp4", noVideo);
    struct Case
    {
        const char* url;
        const char* printed;
    };
    // A refused output prints two messages, because the reader is then started with nothing to
    // read and fails again. A movie without a video track prints only that second failure, since
    // no output was offered.
    const Case cases[] = {
        {"file:///refuses.mp4", "[prepareReader]Error: canAddOutput returned false\n"
                                "[prepareReader]Error: The operation could not be completed\n"
                                "The reader has nothing to read.\n"},
        {"file:///startfails.mp4", "[prepareReader]Error: Cannot Read\nOut of memory.\n"},
        {"file:///novideo.mp4", "[prepareReader]Error: The operation could not be completed\n"
                                "The reader has nothing to read.\n"},
    };
    for (const Case& c : cases)
    {
        VideoPlayer fresh;
        ASSERT_TRUE(fresh.loadVideo(c.url));
        source.DeliverPendingEvents();
        ASSERT_TRUE(fresh.readyToPlay()) << c.url;
        // The capture starts after loading, since the reader is prepared by playToTexture() and
        // these movies load without trouble.
        testing::internal::CaptureStdout();
        // Unlike an unready player, which answers false, a ready one with a failing reader answers
        // true.
        EXPECT_TRUE(fresh.playToTexture());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed) << c.url;
        EXPECT_EQ(fresh.videoSampling().cvTextureCache, nullptr) << c.url;
        fresh.player()->AdvanceTime(0.5);
        EXPECT_EQ(fresh.curFrameTexture(), 0u) << c.url;
    }
}

TEST_F(VideoPlayerTest, VolumeEndOfPlaybackAndUnloading)
{
    EXPECT_FALSE(player.setAudioVolume(0.5f)) << "not ready";
    ASSERT_TRUE(Load(kMovieURL));
    ASSERT_TRUE(player.setAudioVolume(0.25f));
    const std::vector<media::AudioMixParameters>& mix = player.playerItem()->GetAudioMix();
    ASSERT_EQ(mix.size(), 1u);
    // Track 2 is the movie's audio track; the video track gets no mix parameters, which is why the
    // mix holds one entry.
    EXPECT_EQ(mix[0].trackID, 2);
    EXPECT_EQ(mix[0].volume, 0.25f);

    player.playerItem()->PlayToEnd();
    EXPECT_EQ(delegate.finished, 1);

    // Playing to a texture gives unloadPlayer() a running rate and a live texture cache to undo.
    ASSERT_TRUE(player.playToTexture());
    const std::shared_ptr<media::MediaPlayer> mediaPlayer = player.player();
    const std::shared_ptr<media::MediaPlayerItem> item = player.playerItem();
    player.unloadPlayer();
    EXPECT_FALSE(player.readyToPlay());
    EXPECT_EQ(player.player(), nullptr);
    EXPECT_EQ(player.durationSeconds(), 0.0);
    EXPECT_EQ(player.videoSize().width, 0.0f);
    EXPECT_EQ(player.videoSampling().cvTextureCache, nullptr);
    EXPECT_EQ(mediaPlayer->GetRate(), 0.0f);
    // The test still holds the player and the item, so they outlive the unloading. Any observer
    // left on them could call back into a player that has dropped them.
    EXPECT_EQ(mediaPlayer->GetObserverCount(), 0u);
    EXPECT_EQ(item->GetObserverCount(), 0u);
    EXPECT_EQ(media::AudioSession::Shared().GetObserverCount(), 0u);
    EXPECT_EQ(player.curFrameTexture(), 0u);
}

TEST_F(VideoPlayerTest, APlayerGoneBeforeItsAssetLoadedIsNotCalled)
{
    {
        // The scope ends with the load still pending, so its completion is delivered after the
        // player is gone.
        VideoPlayer shortLived;
        ASSERT_TRUE(shortLived.loadVideo(kMovieURL));
    }
    EXPECT_NO_FATAL_FAILURE(media::MediaSource::Shared().DeliverPendingEvents());
    // The fixture's own player has loaded nothing in this test, so an observer counted here would
    // be one left behind by the destroyed player.
    EXPECT_EQ(media::AudioSession::Shared().GetObserverCount(), 0u);
}
