/*
 * Loads a movie asynchronously, waits until both the item's status and the player's current item
 * have reported, then plays it into a view or hands out its frames as GL textures. loadVideo leads
 * through prepareAsset to the observers, and becomeReadyIfBothReported opens play, pause, resume
 * and the volume. For texture playback a separate asset reader supplies the frames while the
 * player supplies the clock: curFrameTexture reads samples until one lies past the play time.
 * unloadPlayer takes all of this down and puts the state back for another load.
 */
#include "Classes/Zorva/VideoPlayer.h"

#include <cstdio>

namespace
{
void ReportVideoError(const char* category, const media::MediaError& error)
{
    std::printf("[%s]Error: %s\n", category, error.localizedDescription.c_str());
    if (!error.localizedFailureReason.empty())
        std::printf("%s\n", error.localizedFailureReason.c_str());
}

void ReportVideoError(const char* category, const char* text)
{
    std::printf("[%s]Error: %s\n", category, text);
}

media::MediaTime ZeroTime()
{
    return media::MakeMediaTime(0, 1);
}
} // namespace

bool VideoPlayer::CanPlayToTexture(const std::string& url)
{
    return media::IsFileURL(url);
}

VideoPlayer::VideoPlayer() : m_Self(std::make_shared<VideoPlayer*>(this))
{
    // The four media times start at zero.
    m_CurTime = media::MediaTime{};
    m_CurFrameTimestamp = media::MediaTime{};
    m_LastFrameTimestamp = media::MediaTime{};
    m_Duration = media::MediaTime{};
}

VideoPlayer::~VideoPlayer()
{
    // Reset first, so a load that completes from here on fails its lock and does not touch a
    // player being destroyed.
    m_Self.reset();
    unloadPlayer();
}

bool VideoPlayer::loadVideo(const std::string& url)
{
    std::shared_ptr<media::MediaAsset> asset = media::MediaAsset::WithURL(url);
    if (asset == nullptr)
        return false;
    const std::vector<std::string> keys = {"tracks", "playable"};
    // A bare this would dangle if the player went away before the load completed. The lambda holds
    // the asset strongly, which keeps it alive until then.
    std::weak_ptr<VideoPlayer*> self = m_Self;
    // The completion arrives on the main thread (the media source delivers it there).
    asset->LoadValuesAsynchronously(keys,
                                    [self, asset, keys]
                                    {
                                        if (std::shared_ptr<VideoPlayer*> alive = self.lock())
                                            (*alive)->prepareAsset(asset, keys);
                                    });
    // True only means that the load has started: later failures are printed, and success arrives
    // through onPlayerReady.
    return true;
}

void VideoPlayer::prepareAsset(const std::shared_ptr<media::MediaAsset>& asset, const std::vector<std::string>& keys)
{
    // Each key must have loaded before the asset is used; the first failure ends the preparation
    // with the previous item still in place.
    for (const std::string& key : keys)
    {
        media::MediaError error;
        if (!asset->IsValueLoaded(key, &error))
        {
            ReportVideoError("prepareAsset", error);
            return;
        }
    }
    if (!asset->IsPlayable())
    {
        ReportVideoError("prepareAsset", "Item cannot be played");
        return;
    }

    // The old item goes only now that the new asset is known to be playable.
    dropItem();
    m_PlayerItem = media::MediaPlayerItem::WithAsset(asset);
    // The callbacks capture this directly, so they have to be removed before the player dies;
    // dropItem does that with the ids saved here.
    m_StatusObservation =
        m_PlayerItem->ObserveStatus([this](media::MediaPlayerItem::Status status) { itemStatusChanged(status); }, true);
    m_EndObservation = m_PlayerItem->ObserveDidPlayToEnd([this] { playerItemDidReachEnd(); });

    // The player and its two observers are made for the first item and kept for later ones until
    // unloadPlayer.
    if (m_Player == nullptr)
    {
        m_Player = media::MediaPlayer::WithItem(m_PlayerItem);
        m_CurrentItemObservation = m_Player->ObserveCurrentItem(
            [this](const std::shared_ptr<media::MediaPlayerItem>& item) { currentItemChanged(item); }, true);
        m_Player->SetAllowsExternalPlayback(false);
        media::AudioSession::Shared().SetActive(true);
        m_RouteObservation = media::AudioSession::Shared().ObserveRouteChange([this] { audioRouteChanged(); });
    }
    // A player just made with this item only goes to the start; one kept from an earlier load gets
    // the item swapped in.
    if (m_Player->GetCurrentItem() != m_PlayerItem)
        m_Player->ReplaceCurrentItem(m_PlayerItem);
    else
        m_Player->SeekToTime(ZeroTime());
}

// A failure is printed and a status short of ready is ignored; only a ready item gives the size,
// the duration and the asset's half of the readiness.
void VideoPlayer::itemStatusChanged(media::MediaPlayerItem::Status status)
{
    if (status == media::MediaPlayerItem::Status::kFailed)
    {
        ReportVideoError("prepareAsset", m_PlayerItem->GetError());
        return;
    }
    if (status != media::MediaPlayerItem::Status::kReadyToPlay)
        return;
    const std::shared_ptr<media::MediaAsset>& asset = m_PlayerItem->GetAsset();
    const std::vector<media::MediaTrack> video = asset->GetTracks(media::TrackKind::kVideo);
    if (!video.empty())
        m_VideoSize = VideoSize{video.front().naturalWidth, video.front().naturalHeight};
    // An item that does not know its duration falls back to the asset's.
    m_Duration = m_PlayerItem->HasDuration() ? m_PlayerItem->GetDuration() : asset->GetDuration();
    m_AssetReady = true;
    becomeReadyIfBothReported();
}

void VideoPlayer::currentItemChanged(const std::shared_ptr<media::MediaPlayerItem>& item)
{
    if (item == nullptr)
        return;
    m_ItemReady = true;
    becomeReadyIfBothReported();
}

// The two reports may come in either order; the call that finds both flags set marks the player
// ready and tells the delegate.
void VideoPlayer::becomeReadyIfBothReported()
{
    if (!m_AssetReady || !m_ItemReady)
        return;
    m_PlayerReady = true;
    if (m_Delegate != nullptr)
        m_Delegate->onPlayerReady();
}

void VideoPlayer::playerItemDidReachEnd()
{
    if (m_Delegate != nullptr)
        m_Delegate->onPlayerDidFinishPlayingVideo();
}

void VideoPlayer::audioRouteChanged()
{
    m_AudioRouteChanged = true;
}

bool VideoPlayer::play(VideoPlayerView* view)
{
    if (!m_PlayerReady)
        return false;
    // With a view the player is shown through the view's layer; without one a reader is set up, so
    // that curFrameTexture has frames to fetch.
    if (view != nullptr)
        view->setPlayer(m_Player);
    else
        prepareReader();
    m_CurFrameTimestamp = media::MediaTime{};
    m_LastFrameTimestamp = media::MediaTime{};
    m_Player->Play();
    return true;
}

bool VideoPlayer::playToView(VideoPlayerView* view)
{
    return play(view);
}

bool VideoPlayer::playToTexture()
{
    return play(nullptr);
}

void VideoPlayer::prepareReader()
{
    if (!m_PlayerReady)
        return;
    // Cleared before the URL is checked, so a refused URL leaves no reader behind and
    // curFrameTexture answers 0.
    m_VideoOut = nullptr;
    m_Reader = nullptr;
    const std::shared_ptr<media::MediaAsset>& asset = m_PlayerItem->GetAsset();
    if (!media::IsFileURL(asset->GetURL()))
    {
        ReportVideoError("prepareReader", "non-file url. no video to texture.");
        return;
    }
    media::MediaError error;
    bool failed = false;
    m_Reader = media::MediaAssetReader::WithAsset(asset, &error, &failed);
    if (failed)
        ReportVideoError("prepareReader", error);
    m_Reader->SetTimeRange(ZeroTime(), m_Duration);
    const std::vector<media::MediaTrack> video = asset->GetTracks(media::TrackKind::kVideo);
    // A movie without a video track has no output; the reader's start then fails with its error.
    if (!video.empty())
    {
        // BGRA is the layout VideoSamplingSampleBuffer names when it passes the pixels to GL.
        m_VideoOut = media::MediaTrackOutput::WithTrack(video.front(), media::kPixelFormatBGRA);
        m_VideoOut->SetAlwaysCopiesSampleData(false);
        if (m_Reader->CanAddOutput(*m_VideoOut))
            m_Reader->AddOutput(m_VideoOut);
        else
            ReportVideoError("prepareReader", "canAddOutput returned false");
    }
    if (!m_Reader->StartReading())
    {
        ReportVideoError("prepareReader", m_Reader->GetError());
        return;
    }
    // The textures of an earlier playback have to go first: VideoSamplingInitialize overwrites the
    // record without deleting what it names.
    dropSampling();
    VideoSamplingInitialize(&m_VideoSampling);
    m_SamplingMade = true;
}

// Follows the player's clock: when the play time has moved, it reads samples until one is later
// than that time, and only that one becomes a texture. With frames at 0, 40 and 80 ms and a play
// time of 50 ms it reads all three and shows the one at 80; a call at 60 ms then reads nothing and
// answers the same texture.
GLuint VideoPlayer::curFrameTexture()
{
    if (m_Reader == nullptr)
        return 0;
    GLuint texture = VideoSamplingLastTexture(&m_VideoSampling);
    if (m_AudioRouteChanged && m_Player->GetRate() == 0.0f)
        m_Player->SetRate(1.0f);

    const media::MediaTime now = m_Player->GetCurrentTime();
    using Status = media::MediaAssetReader::Status;
    if (media::CompareMediaTime(now, m_CurTime) != 0 && m_Reader->GetStatus() == Status::kReading)
    {
        m_CurTime = now;
        while (m_Reader->GetStatus() == Status::kReading &&
               media::CompareMediaTime(m_CurFrameTimestamp, m_CurTime) <= 0)
        {
            // Lets go of the previous sample before the next is copied, so two are not held at
            // once.
            m_CmSampleBuffer = nullptr;
            m_CmSampleBuffer = m_VideoOut != nullptr ? m_VideoOut->CopyNextSampleBuffer() : nullptr;
            // There is no further sample, or no output to ask: the textures are released and 0
            // tells the caller that there is no frame.
            if (m_CmSampleBuffer == nullptr)
            {
                dropSampling();
                return 0;
            }
            m_CurFrameTimestamp = m_CmSampleBuffer->presentationTime;
        }
        // When the loop had nothing to read the two stamps are equal, and the texture already made
        // stands.
        if (media::CompareMediaTime(m_CurFrameTimestamp, m_LastFrameTimestamp) > 0)
        {
            m_LastFrameTimestamp = m_CurFrameTimestamp;
            texture =
                VideoSamplingSampleBuffer(&m_VideoSampling, m_CmSampleBuffer.get(), static_cast<int>(m_VideoSize.width),
                                          static_cast<int>(m_VideoSize.height));
        }
    }
    return texture;
}

bool VideoPlayer::isPlaying() const
{
    // Readiness is tested first because m_Player is null until an asset has been prepared, and
    // again after unloadPlayer.
    return m_PlayerReady && m_Player->GetRate() != 0.0f;
}

void VideoPlayer::pause()
{
    if (m_PlayerReady && isPlaying())
        m_Player->Pause();
}

void VideoPlayer::resume()
{
    if (m_PlayerReady && !isPlaying())
        m_Player->Play();
}

void VideoPlayer::rewind()
{
    seekToTimestamp(ZeroTime());
}

void VideoPlayer::seekTo(double seconds)
{
    seekToTimestamp(media::MakeMediaTime(static_cast<int64_t>(seconds), 1));
}

void VideoPlayer::seekToTimestamp(const media::MediaTime& time)
{
    // A seek needs only a player, not readiness; before prepareAsset has made one it is ignored.
    if (m_Player == nullptr)
        return;
    m_Player->SeekToTime(time);
    m_CurFrameTimestamp = time;
    m_LastFrameTimestamp = time;
}

bool VideoPlayer::setAudioVolume(float volume)
{
    if (!m_PlayerReady)
        return false;
    // One entry for each audio track replaces the item's whole mix. A movie without sound gets an
    // empty mix and still answers true.
    std::vector<media::AudioMixParameters> mix;
    for (const media::MediaTrack& track : m_PlayerItem->GetAsset()->GetTracks(media::TrackKind::kAudio))
        mix.push_back(media::AudioMixParameters{track.trackID, volume, ZeroTime()});
    m_PlayerItem->SetAudioMix(std::move(mix));
    return true;
}

double VideoPlayer::durationSeconds() const
{
    // A duration without the valid flag answers 0 instead of a number worked out from it.
    return (m_Duration.flags & media::kMediaTimeValid) != 0 ? media::MediaTimeSeconds(m_Duration) : 0.0;
}

void VideoPlayer::dropSampling()
{
    m_CmSampleBuffer = nullptr;
    // The flag keeps a second call, or one before any texture playback, from touching GL.
    if (m_SamplingMade)
        VideoSamplingUninitialize(&m_VideoSampling);
    m_SamplingMade = false;
}

void VideoPlayer::dropItem()
{
    if (m_PlayerItem == nullptr)
        return;
    // The item is shared and may outlive this reference, so the observers are removed while it is
    // still at hand.
    m_PlayerItem->RemoveObserver(m_StatusObservation);
    m_PlayerItem->RemoveObserver(m_EndObservation);
    m_StatusObservation = 0;
    m_EndObservation = 0;
    m_PlayerItem = nullptr;
}

void VideoPlayer::unloadPlayer()
{
    dropSampling();
    m_VideoOut = nullptr;
    m_Reader = nullptr;
    if (m_Player != nullptr)
    {
        // Both observers go before the pause and the release, so the teardown does not call back
        // into this object. A view that was given the player still holds its own reference, hence
        // the pause.
        media::AudioSession::Shared().RemoveObserver(m_RouteObservation);
        m_Player->RemoveObserver(m_CurrentItemObservation);
        m_Player->Pause();
        m_RouteObservation = 0;
        m_CurrentItemObservation = 0;
        m_Player = nullptr;
    }
    dropItem();
    m_VideoSize = VideoSize{};
    m_Duration = media::MediaTime{};
    m_CurTime = media::MediaTime{};
    m_CurFrameTimestamp = media::MediaTime{};
    m_LastFrameTimestamp = media::MediaTime{};
    // The flags fall together, so after a new load both reports have to come again before play is
    // accepted.
    m_PlayerReady = false;
    m_AssetReady = false;
    m_ItemReady = false;
}
