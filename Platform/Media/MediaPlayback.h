#pragma once
// The media source of the shell's movie player: URL assets with their tracks, player items with a status, a
// player with a rate and a play time, readers that hand out BGRA sample buffers with presentation times, the
// audio session's route changes. Nothing here decodes: a movie is a script (MovieScript) registered under its
// URL with MediaSource, giving its tracks, duration, frames and failures; a URL without a script is an asset
// whose values fail to load.
//
// Asynchronous work (an asset's value loading, an item becoming ready or failing) waits in the source until
// DeliverPendingEvents runs it, on the main thread, as the platform's completion would arrive there. Play time
// moves only when a test moves it (MediaPlayer::AdvanceTime, SetCurrentTime). Everything runs on the main
// thread.

#include "Platform/Media/PixelBuffer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace media
{
// A media time: value / timescale seconds. Zero-initialised it is invalid (flags 0) and counts as 0 seconds.
struct MediaTime
{
    int64_t value = 0;
    int32_t timescale = 0;
    uint32_t flags = 0;
    int64_t epoch = 0;
};
constexpr uint32_t kMediaTimeValid = 1;
MediaTime MakeMediaTime(int64_t value, int32_t timescale);
double MediaTimeSeconds(const MediaTime& time);
// Negative, 0 or positive as a is earlier, the same or later (exact, by cross-multiplication).
int CompareMediaTime(const MediaTime& a, const MediaTime& b);

struct MediaError
{
    std::string localizedDescription;
    std::string localizedFailureReason; // empty: none
};

enum class TrackKind
{
    kVideo,
    kAudio
};
struct MediaTrack
{
    TrackKind kind = TrackKind::kVideo;
    int32_t trackID = 0;
    float naturalWidth = 0.0f;
    float naturalHeight = 0.0f;
};

struct ScriptedFrame
{
    MediaTime presentationTime;
    std::shared_ptr<PixelBuffer> image; // null: a sample without pixels
};

struct MovieScript
{
    std::vector<MediaTrack> tracks;
    bool playable = true;
    MediaTime duration;
    bool itemOffersDuration = true;                    // false: the item answers no duration of its own
    std::map<std::string, MediaError> keyLoadFailures; // by value key ("tracks", "playable")
    std::optional<MediaError> itemFailure;             // the item fails instead of becoming ready
    std::vector<ScriptedFrame> frames;                 // in presentation order
    std::optional<MediaError> readerCreationError;
    bool readerRefusesOutput = false;
    std::optional<MediaError> readerStartError;
};

// True for "file:" URLs.
bool IsFileURL(const std::string& url);

class MediaAsset : public std::enable_shared_from_this<MediaAsset>
{
  public:
    // An asset for the URL; null for an empty URL.
    static std::shared_ptr<MediaAsset> WithURL(const std::string& url);

    const std::string& GetURL() const { return m_URL; }
    // Loads the values of the keys; the completion runs from DeliverPendingEvents.
    void LoadValuesAsynchronously(const std::vector<std::string>& keys, std::function<void()> completion);
    // After loading: whether the key's value loaded (false with its error).
    bool IsValueLoaded(const std::string& key, MediaError* outError) const;
    bool IsPlayable() const;
    std::vector<MediaTrack> GetTracks(TrackKind kind) const;
    MediaTime GetDuration() const;
    const MovieScript* GetScript() const { return m_Script ? &*m_Script : nullptr; }

  private:
    std::string m_URL;
    std::optional<MovieScript> m_Script;
    std::vector<std::string> m_LoadedKeys;
};

struct AudioMixParameters
{
    int32_t trackID = 0;
    float volume = 1.0f;
    MediaTime atTime;
};

class MediaPlayerItem : public std::enable_shared_from_this<MediaPlayerItem>
{
  public:
    enum class Status
    {
        kUnknown,
        kReadyToPlay,
        kFailed
    };
    // An item for the asset; it becomes ready (or fails, as its script says) at the next delivery.
    static std::shared_ptr<MediaPlayerItem> WithAsset(std::shared_ptr<MediaAsset> asset);

    const std::shared_ptr<MediaAsset>& GetAsset() const { return m_Asset; }
    Status GetStatus() const { return m_Status; }
    const MediaError& GetError() const { return m_Error; }
    // The item's own duration, when its kind offers one (HasDuration).
    bool HasDuration() const;
    MediaTime GetDuration() const;

    // Status observation ("status", new and optionally the initial value); answers a token, never 0.
    int ObserveStatus(std::function<void(Status)> observer, bool initial);
    // End-of-playback observation.
    int ObserveDidPlayToEnd(std::function<void()> observer);
    void RemoveObserver(int token);
    size_t GetObserverCount() const { return m_StatusObservers.size() + m_EndObservers.size(); }

    void SetAudioMix(std::vector<AudioMixParameters> mix) { m_AudioMix = std::move(mix); }
    const std::vector<AudioMixParameters>& GetAudioMix() const { return m_AudioMix; }

    // The platform's side: the status moves (observers told), the end is reached.
    void SetStatus(Status status);
    void PlayToEnd();

  private:
    std::shared_ptr<MediaAsset> m_Asset;
    Status m_Status = Status::kUnknown;
    MediaError m_Error;
    std::vector<AudioMixParameters> m_AudioMix;
    std::vector<std::pair<int, std::function<void(Status)>>> m_StatusObservers;
    std::vector<std::pair<int, std::function<void()>>> m_EndObservers;
    int m_NextToken = 1;
};

class MediaPlayer
{
  public:
    static std::shared_ptr<MediaPlayer> WithItem(std::shared_ptr<MediaPlayerItem> item);

    const std::shared_ptr<MediaPlayerItem>& GetCurrentItem() const { return m_Item; }
    // Observers of "currentItem" are told (with the new item).
    void ReplaceCurrentItem(std::shared_ptr<MediaPlayerItem> item);
    int ObserveCurrentItem(std::function<void(const std::shared_ptr<MediaPlayerItem>&)> observer, bool initial);
    void RemoveObserver(int token);
    size_t GetObserverCount() const { return m_ItemObservers.size(); }

    // The one external-playback switch this player kind offers.
    void SetAllowsExternalPlayback(bool allows) { m_AllowsExternalPlayback = allows; }
    bool AllowsExternalPlayback() const { return m_AllowsExternalPlayback; }

    float GetRate() const { return m_Rate; }
    void SetRate(float rate) { m_Rate = rate; }
    void Play() { m_Rate = 1.0f; }
    void Pause() { m_Rate = 0.0f; }
    MediaTime GetCurrentTime() const { return m_CurrentTime; }
    void SeekToTime(const MediaTime& time);
    // Seeks made, in order.
    const std::vector<MediaTime>& GetSeeks() const { return m_Seeks; }

    // The platform's side: play time moves by rate x seconds (in 1/600 s), or is set.
    void AdvanceTime(double seconds);
    void SetCurrentTime(const MediaTime& time) { m_CurrentTime = time; }

  private:
    std::shared_ptr<MediaPlayerItem> m_Item;
    std::vector<std::pair<int, std::function<void(const std::shared_ptr<MediaPlayerItem>&)>>> m_ItemObservers;
    std::vector<MediaTime> m_Seeks;
    MediaTime m_CurrentTime = MakeMediaTime(0, 600);
    float m_Rate = 0.0f;
    bool m_AllowsExternalPlayback = true;
    int m_NextToken = 1;
};

struct SampleBuffer
{
    MediaTime presentationTime;
    std::shared_ptr<PixelBuffer> imageBuffer; // null: no image
};

class MediaTrackOutput
{
  public:
    // A track output in the pixel format (BGRA only).
    static std::shared_ptr<MediaTrackOutput> WithTrack(const MediaTrack& track, uint32_t pixelFormat);
    void SetAlwaysCopiesSampleData(bool copies) { m_AlwaysCopies = copies; }
    bool AlwaysCopiesSampleData() const { return m_AlwaysCopies; }
    const MediaTrack& GetTrack() const { return m_Track; }
    uint32_t GetPixelFormat() const { return m_PixelFormat; }
    // The next sample of the reader this output was added to; null at the end (the reader completes) or when
    // the reader is not reading.
    std::shared_ptr<SampleBuffer> CopyNextSampleBuffer();

  private:
    friend class MediaAssetReader;
    MediaTrack m_Track;
    uint32_t m_PixelFormat = kPixelFormatBGRA;
    bool m_AlwaysCopies = true;
    class MediaAssetReader* m_Reader = nullptr;
};

class MediaAssetReader
{
  public:
    enum class Status
    {
        kUnknown,
        kReading,
        kCompleted,
        kFailed,
        kCancelled
    };
    // A reader for the asset; with the script's creation error it is still made and the error is answered.
    static std::shared_ptr<MediaAssetReader> WithAsset(std::shared_ptr<MediaAsset> asset, MediaError* outError,
                                                       bool* outFailed);
    ~MediaAssetReader();

    void SetTimeRange(const MediaTime& start, const MediaTime& duration);
    bool CanAddOutput(const MediaTrackOutput& output) const;
    void AddOutput(std::shared_ptr<MediaTrackOutput> output);
    bool StartReading();
    void CancelReading();
    Status GetStatus() const { return m_Status; }
    const MediaError& GetError() const { return m_Error; }

  private:
    friend class MediaTrackOutput;
    std::shared_ptr<SampleBuffer> NextSample();

    std::shared_ptr<MediaAsset> m_Asset;
    std::vector<std::shared_ptr<MediaTrackOutput>> m_Outputs;
    MediaTime m_RangeStart;
    MediaTime m_RangeDuration;
    size_t m_NextFrame = 0;
    Status m_Status = Status::kUnknown;
    MediaError m_Error;
};

// The process's audio session: activation and route-change notifications.
class AudioSession
{
  public:
    static AudioSession& Shared();
    void SetActive(bool active) { m_Active = active; }
    bool IsActive() const { return m_Active; }
    int ObserveRouteChange(std::function<void()> observer);
    void RemoveObserver(int token);
    size_t GetObserverCount() const { return m_Observers.size(); }
    // The platform's side: the route changed (a headset plugged or pulled).
    void PostRouteChange();

  private:
    std::vector<std::pair<int, std::function<void()>>> m_Observers;
    int m_NextToken = 1;
    bool m_Active = false;
};

// The scripted movies and the pending asynchronous work.
class MediaSource
{
  public:
    static MediaSource& Shared();

    void AddMovie(const std::string& url, MovieScript script);
    const MovieScript* FindMovie(const std::string& url) const;
    // Forgets movies, pending work and counters.
    void Reset();

    void Enqueue(std::function<void()> work);
    // Runs the pending work (and work it queues) in order; answers how much ran.
    size_t DeliverPendingEvents();
    size_t GetPendingCount() const { return m_Pending.size(); }

    // Sample buffers handed out by every reader since the last Reset.
    size_t GetSamplesCopied() const { return m_SamplesCopied; }
    void CountSampleCopied() { ++m_SamplesCopied; }

  private:
    std::map<std::string, MovieScript> m_Movies;
    std::vector<std::function<void()>> m_Pending;
    size_t m_SamplesCopied = 0;
};
} // namespace media
