#pragma once
// VideoPlayer: plays a movie into a view (VideoPlayerView) or, frame by frame, into a GL texture
// (curFrameTexture) through the media source (Platform/Media) and video sampling. Nothing in the shell makes
// one; plug-ins do. Failures print "[<category>]Error: <description>\n" (and the failure reason on a line of
// its own) and leave the player as it was.
//
// Main thread, with the main display's GL context current while textures are made.

#include "Classes/Zorva/VideoSampling.h"
#include "Platform/Media/MediaPlayback.h"
#include "Platform/Shell/ShellWindow.h"

#include <memory>
#include <string>
#include <vector>

// What the player tells its delegate.
class VideoPlayerDelegate
{
  public:
    virtual ~VideoPlayerDelegate() = default;
    virtual void onPlayerReady() {}
    virtual void onPlayerDidFinishPlayingVideo() {}
};

// A view that shows a player through its player layer.
class VideoPlayerView : public shell::View
{
  public:
    struct PlayerLayer
    {
        std::shared_ptr<media::MediaPlayer> player;
    };
    using shell::View::View;
    ~VideoPlayerView() override { setPlayer(nullptr); }

    const std::shared_ptr<media::MediaPlayer>& player() const { return m_Layer.player; }
    void setPlayer(std::shared_ptr<media::MediaPlayer> player) { m_Layer.player = std::move(player); }
    const PlayerLayer& layer() const { return m_Layer; }

  private:
    PlayerLayer m_Layer;
};

struct VideoSize
{
    float width = 0.0f;
    float height = 0.0f;
};

class VideoPlayer
{
  public:
    // True for file URLs: only they can play into a texture.
    static bool CanPlayToTexture(const std::string& url);

    VideoPlayer();
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // Starts loading the asset's "tracks" and "playable" values; false when no asset can be made.
    bool loadVideo(const std::string& url);
    bool readyToPlay() const { return m_PlayerReady; }
    VideoSize videoSize() const { return m_VideoSize; }
    media::MediaTime duration() const { return m_Duration; }
    double durationSeconds() const;

    bool playToView(VideoPlayerView* view);
    bool playToTexture();
    bool isPlaying() const;
    void pause();
    void resume();
    void rewind();
    // Whole seconds (time scale 1): 2.7 seeks to 2.
    void seekTo(double seconds);
    void seekToTimestamp(const media::MediaTime& time);
    // The texture of the frame at the play time (0 for none).
    GLuint curFrameTexture();
    bool setAudioVolume(float volume);
    void unloadPlayer();

    VideoPlayerDelegate* delegate() const { return m_Delegate; }
    void setDelegate(VideoPlayerDelegate* delegate) { m_Delegate = delegate; }

    // The player's platform objects (for plug-ins and tests).
    const std::shared_ptr<media::MediaPlayer>& player() const { return m_Player; }
    const std::shared_ptr<media::MediaPlayerItem>& playerItem() const { return m_PlayerItem; }
    const VideoSampling& videoSampling() const { return m_VideoSampling; }

  private:
    void prepareAsset(const std::shared_ptr<media::MediaAsset>& asset, const std::vector<std::string>& keys);
    void itemStatusChanged(media::MediaPlayerItem::Status status);
    void currentItemChanged(const std::shared_ptr<media::MediaPlayerItem>& item);
    void becomeReadyIfBothReported();
    void playerItemDidReachEnd();
    void audioRouteChanged();
    bool play(VideoPlayerView* view);
    void prepareReader();
    void dropItem();
    void dropSampling();

    VideoPlayerDelegate* m_Delegate = nullptr; // not owned
    std::shared_ptr<media::MediaPlayerItem> m_PlayerItem;
    std::shared_ptr<media::MediaPlayer> m_Player;
    std::shared_ptr<media::MediaAssetReader> m_Reader;
    std::shared_ptr<media::MediaTrackOutput> m_VideoOut;
    std::shared_ptr<media::SampleBuffer> m_CmSampleBuffer;
    VideoSampling m_VideoSampling;
    media::MediaTime m_Duration;
    media::MediaTime m_CurTime;
    media::MediaTime m_CurFrameTimestamp;
    media::MediaTime m_LastFrameTimestamp;
    VideoSize m_VideoSize;
    bool m_PlayerReady = false;
    bool m_AssetReady = false;
    bool m_ItemReady = false;
    // Set by the first audio route change: a stopped player is restarted at the next frame.
    bool m_AudioRouteChanged = false;
    bool m_SamplingMade = false;
    int m_StatusObservation = 0;
    int m_EndObservation = 0;
    int m_CurrentItemObservation = 0;
    int m_RouteObservation = 0;
    // Lives as long as the player; asynchronous completions hold it weakly.
    std::shared_ptr<VideoPlayer*> m_Self;
};
