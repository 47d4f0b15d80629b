/*
 * Plays scripted movies through assets, player items, players and readers that draw on one shared
 * source. An asset copies its script when it is made, so the items and readers built on it keep
 * working from that copy after the source changes. Value loading and item readiness are queued in
 * the source and take effect when pending events are delivered, whereas readers answer at once. A
 * reader takes its outputs before it starts, and the outputs then pull samples through it.
 * Observers are held as pairs of token and callback.
 */
#include "Platform/Media/MediaPlayback.h"

#include <algorithm>
#include <cmath>

namespace media
{
namespace
{
// Erases the entry with this token and keeps the others in order; an unknown token changes
// nothing.
template <class Entries> void RemoveToken(Entries& entries, int token)
{
    entries.erase(
        std::remove_if(entries.begin(), entries.end(), [token](const auto& entry) { return entry.first == token; }),
        entries.end());
}

// A snapshot, so an observer may add or remove observers while being told.
template <class Entries, class... Args> void Tell(const Entries& entries, const Args&... args)
{
    // As the round runs over the copy, an observer removed during it is still called in it, and
    // one added is first called in the next.
    const Entries observers = entries;
    for (const auto& entry : observers)
        entry.second(args...);
}
} // namespace

MediaTime MakeMediaTime(int64_t value, int32_t timescale)
{
    MediaTime time;
    time.value = value;
    time.timescale = timescale;
    // A timescale of 0 or less leaves the time invalid; as the duration of a reader's range, such
    // a time means no end.
    time.flags = timescale > 0 ? kMediaTimeValid : 0;
    return time;
}

double MediaTimeSeconds(const MediaTime& time)
{
    return time.timescale > 0 ? static_cast<double>(time.value) / time.timescale : 0.0;
}

int CompareMediaTime(const MediaTime& a, const MediaTime& b)
{
    // A time without a timescale counts as zero.
    const __int128 aValue = a.timescale > 0 ? a.value : 0;
    const __int128 bValue = b.timescale > 0 ? b.value : 0;
    const __int128 aScale = a.timescale > 0 ? a.timescale : 1;
    const __int128 bScale = b.timescale > 0 ? b.timescale : 1;
    // A 64-bit value times a 32-bit timescale can pass 64 bits, hence the wider type. 1/2 against
    // 300/600 gives 600 on both sides, so the times are equal.
    const __int128 left = aValue * bScale;
    const __int128 right = bValue * aScale;
    return left < right ? -1 : (left > right ? 1 : 0);
}

bool IsFileURL(const std::string& url)
{
    return url.compare(0, 5, "file:") == 0;
}

// ---- Asset ---------------------------------------------------------------------------------------------------
std::shared_ptr<MediaAsset> MediaAsset::WithURL(const std::string& url)
{
    if (url.empty())
        return nullptr;
    auto asset = std::make_shared<MediaAsset>();
    asset->m_URL = url;
    // The script is looked up once, here: a movie registered later under this URL does not reach
    // this asset.
    if (const MovieScript* script = MediaSource::Shared().FindMovie(url))
        asset->m_Script = *script;
    return asset;
}

void MediaAsset::LoadValuesAsynchronously(const std::vector<std::string>& keys, std::function<void()> completion)
{
    // The queued work does not keep the asset alive. If the asset ends before delivery, the
    // completion is not called.
    std::weak_ptr<MediaAsset> weak = weak_from_this();
    MediaSource::Shared().Enqueue(
        [weak, keys, completion = std::move(completion)]
        {
            std::shared_ptr<MediaAsset> alive = weak.lock();
            if (alive == nullptr)
                return;
            // Keys are recorded even when their values fail; IsValueLoaded sorts that out. They go
            // in before the completion runs, so it can already ask about them.
            alive->m_LoadedKeys.insert(alive->m_LoadedKeys.end(), keys.begin(), keys.end());
            if (completion)
                completion();
        });
}

bool MediaAsset::IsValueLoaded(const std::string& key, MediaError* outError) const
{
    MediaError error;
    bool loaded = std::find(m_LoadedKeys.begin(), m_LoadedKeys.end(), key) != m_LoadedKeys.end();
    // A missing script outranks a scripted failure, which outranks a key not yet loaded. A
    // scripted failure is therefore reported even before loading was asked for.
    if (!m_Script)
    {
        loaded = false;
        error.localizedDescription = "The requested URL was not found on this server.";
    }
    else if (auto failure = m_Script->keyLoadFailures.find(key); failure != m_Script->keyLoadFailures.end())
    {
        loaded = false;
        error = failure->second;
    }
    else if (!loaded)
        error.localizedDescription = "The value was not loaded.";
    if (!loaded && outError != nullptr)
        *outError = error;
    return loaded;
}

// Answers from the script without looking at the loaded keys, as do the tracks and the duration.
bool MediaAsset::IsPlayable() const
{
    return m_Script && m_Script->playable;
}

std::vector<MediaTrack> MediaAsset::GetTracks(TrackKind kind) const
{
    std::vector<MediaTrack> tracks;
    if (m_Script)
    {
        for (const MediaTrack& track : m_Script->tracks)
        {
            if (track.kind == kind)
                tracks.push_back(track);
        }
    }
    return tracks;
}

MediaTime MediaAsset::GetDuration() const
{
    return m_Script ? m_Script->duration : MediaTime{};
}

// ---- Player item ---------------------------------------------------------------------------------------------
std::shared_ptr<MediaPlayerItem> MediaPlayerItem::WithAsset(std::shared_ptr<MediaAsset> asset)
{
    if (asset == nullptr)
        return nullptr;
    auto item = std::make_shared<MediaPlayerItem>();
    item->m_Asset = std::move(asset);
    // Observers added between this call and the next delivery see the item's first status change.
    // The weak reference lets an unused item end before then.
    std::weak_ptr<MediaPlayerItem> weak = item;
    MediaSource::Shared().Enqueue(
        [weak]
        {
            std::shared_ptr<MediaPlayerItem> alive = weak.lock();
            if (alive == nullptr)
                return;
            const MovieScript* script = alive->m_Asset->GetScript();
            if (script == nullptr || script->itemFailure)
            {
                // The error is stored before the status moves, so an observer told of the failure
                // can read it.
                alive->m_Error = script != nullptr ? *script->itemFailure
                                                   : MediaError{"The requested URL was not found on this server.", ""};
                alive->SetStatus(Status::kFailed);
            }
            else
                alive->SetStatus(Status::kReadyToPlay);
        });
    return item;
}

bool MediaPlayerItem::HasDuration() const
{
    const MovieScript* script = m_Asset->GetScript();
    return script != nullptr && script->itemOffersDuration;
}

MediaTime MediaPlayerItem::GetDuration() const
{
    // Before the item is ready, and after a failure, the answer is the invalid time, which counts
    // as 0 seconds.
    return HasDuration() && m_Status == Status::kReadyToPlay ? m_Asset->GetDuration() : MediaTime{};
}

int MediaPlayerItem::ObserveStatus(std::function<void(Status)> observer, bool initial)
{
    const int token = m_NextToken++;
    m_StatusObservers.emplace_back(token, observer);
    // The initial call comes before the token is returned, so the observer cannot use its token
    // during that call.
    if (initial)
        observer(m_Status);
    return token;
}

int MediaPlayerItem::ObserveDidPlayToEnd(std::function<void()> observer)
{
    const int token = m_NextToken++;
    m_EndObservers.emplace_back(token, std::move(observer));
    return token;
}

void MediaPlayerItem::RemoveObserver(int token)
{
    // One counter numbers both lists, so a token matches in one of them at most.
    RemoveToken(m_StatusObservers, token);
    RemoveToken(m_EndObservers, token);
}

void MediaPlayerItem::SetStatus(Status status)
{
    // Set before the observers are told, so GetStatus agrees with the value they receive. They are
    // told even when the status is the same as before.
    m_Status = status;
    Tell(m_StatusObservers, status);
}

void MediaPlayerItem::PlayToEnd()
{
    Tell(m_EndObservers);
}

// ---- Player --------------------------------------------------------------------------------------------------
std::shared_ptr<MediaPlayer> MediaPlayer::WithItem(std::shared_ptr<MediaPlayerItem> item)
{
    auto player = std::make_shared<MediaPlayer>();
    player->m_Item = std::move(item);
    return player;
}

void MediaPlayer::ReplaceCurrentItem(std::shared_ptr<MediaPlayerItem> item)
{
    m_Item = std::move(item);
    // Play time restarts before the observers hear of the new item; the rate and the recorded
    // seeks carry over.
    m_CurrentTime = MakeMediaTime(0, 600);
    // A local reference gives every observer in the round the same item, even if one of them
    // replaces it again.
    const std::shared_ptr<MediaPlayerItem> current = m_Item;
    Tell(m_ItemObservers, current);
}

int MediaPlayer::ObserveCurrentItem(std::function<void(const std::shared_ptr<MediaPlayerItem>&)> observer, bool initial)
{
    const int token = m_NextToken++;
    m_ItemObservers.emplace_back(token, observer);
    if (initial)
        observer(m_Item);
    return token;
}

void MediaPlayer::RemoveObserver(int token)
{
    RemoveToken(m_ItemObservers, token);
}

void MediaPlayer::SeekToTime(const MediaTime& time)
{
    m_Seeks.push_back(time);
    // The seek takes effect at once and keeps the timescale it was given.
    m_CurrentTime = time;
}

void MediaPlayer::AdvanceTime(double seconds)
{
    // At rate 0 the time stands still. At rate 1, 0.5 seconds from zero gives 300/600; at rate 2
    // it gives 600/600.
    const double now = MediaTimeSeconds(m_CurrentTime) + seconds * static_cast<double>(m_Rate);
    m_CurrentTime = MakeMediaTime(static_cast<int64_t>(std::llround(now * 600.0)), 600);
}

// ---- Reader --------------------------------------------------------------------------------------------------
std::shared_ptr<MediaTrackOutput> MediaTrackOutput::WithTrack(const MediaTrack& track, uint32_t pixelFormat)
{
    if (pixelFormat != kPixelFormatBGRA)
        return nullptr;
    auto output = std::make_shared<MediaTrackOutput>();
    output->m_Track = track;
    output->m_PixelFormat = pixelFormat;
    return output;
}

std::shared_ptr<SampleBuffer> MediaTrackOutput::CopyNextSampleBuffer()
{
    return m_Reader != nullptr ? m_Reader->NextSample() : nullptr;
}

std::shared_ptr<MediaAssetReader> MediaAssetReader::WithAsset(std::shared_ptr<MediaAsset> asset, MediaError* outError,
                                                              bool* outFailed)
{
    // A null asset returns null with this flag false, so the flag alone does not tell that a
    // reader was made.
    if (outFailed != nullptr)
        *outFailed = false;
    if (asset == nullptr)
        return nullptr;
    auto reader = std::make_shared<MediaAssetReader>();
    reader->m_Asset = std::move(asset);
    const MovieScript* script = reader->m_Asset->GetScript();
    if (script != nullptr && script->readerCreationError)
    {
        if (outError != nullptr)
            *outError = *script->readerCreationError;
        if (outFailed != nullptr)
            *outFailed = true;
    }
    return reader;
}

MediaAssetReader::~MediaAssetReader()
{
    // Outputs are shared with callers and may outlive the reader. Clearing their plain pointer
    // makes later requests for samples answer null instead of reaching a destroyed reader.
    for (const std::shared_ptr<MediaTrackOutput>& output : m_Outputs)
        output->m_Reader = nullptr;
}

void MediaAssetReader::SetTimeRange(const MediaTime& start, const MediaTime& duration)
{
    // The range is read afresh for each sample, so a change applies to the frames still to come;
    // frames already passed are not revisited.
    m_RangeStart = start;
    m_RangeDuration = duration;
}

bool MediaAssetReader::CanAddOutput(const MediaTrackOutput& output) const
{
    const MovieScript* script = m_Asset->GetScript();
    // An output belongs to one reader at a time, and outputs are taken only until reading starts,
    // fails or is cancelled.
    return m_Status == Status::kUnknown && output.m_Reader == nullptr &&
           (script == nullptr || !script->readerRefusesOutput);
}

void MediaAssetReader::AddOutput(std::shared_ptr<MediaTrackOutput> output)
{
    // A refused output is dropped without a sign, so callers ask CanAddOutput first if they need
    // to know.
    if (output == nullptr || !CanAddOutput(*output))
        return;
    output->m_Reader = this;
    m_Outputs.push_back(std::move(output));
}

bool MediaAssetReader::StartReading()
{
    const MovieScript* script = m_Asset->GetScript();
    // A second start answers false and leaves the status alone, so a running reader goes on
    // reading.
    if (m_Status != Status::kUnknown)
        return false;
    if (script == nullptr || script->readerStartError || m_Outputs.empty())
    {
        m_Status = Status::kFailed;
        m_Error = script != nullptr && script->readerStartError
                      ? *script->readerStartError
                      : MediaError{"The operation could not be completed", "The reader has nothing to read."};
        return false;
    }
    m_Status = Status::kReading;
    return true;
}

void MediaAssetReader::CancelReading()
{
    // A completed or failed reader keeps its status. Cancelling before the start also rules out
    // starting later.
    if (m_Status == Status::kReading || m_Status == Status::kUnknown)
        m_Status = Status::kCancelled;
}

std::shared_ptr<SampleBuffer> MediaAssetReader::NextSample()
{
    if (m_Status != Status::kReading)
        return nullptr;
    const MovieScript* script = m_Asset->GetScript();
    const bool bounded = (m_RangeDuration.flags & kMediaTimeValid) != 0;
    while (script != nullptr && m_NextFrame < script->frames.size())
    {
        // The position belongs to the reader and moves on for skipped frames too. Outputs of one
        // reader share it, so a frame handed to one is not handed to another.
        const ScriptedFrame& frame = script->frames[m_NextFrame++];
        if (CompareMediaTime(frame.presentationTime, m_RangeStart) < 0)
            continue;
        if (bounded)
        {
            // Inside [start, start + duration): start + duration compared exactly in seconds.
            const double end = MediaTimeSeconds(m_RangeStart) + MediaTimeSeconds(m_RangeDuration);
            // With a start of 1 second and a duration of 2, frames at 1 and 2.5 seconds are handed
            // out and one at 3 is passed over. The loop then runs through the rest of the list.
            if (MediaTimeSeconds(frame.presentationTime) >= end)
                continue;
        }
        MediaSource::Shared().CountSampleCopied();
        // The sample shares the script's image rather than copying its pixels, and a null image is
        // passed on as it is.
        return std::make_shared<SampleBuffer>(SampleBuffer{frame.presentationTime, frame.image});
    }
    // Completion shows on the call after the last sample; until then the status is still reading.
    m_Status = Status::kCompleted;
    return nullptr;
}

// ---- Audio session -------------------------------------------------------------------------------------------
AudioSession& AudioSession::Shared()
{
    static AudioSession s_Session;
    return s_Session;
}

int AudioSession::ObserveRouteChange(std::function<void()> observer)
{
    const int token = m_NextToken++;
    m_Observers.emplace_back(token, std::move(observer));
    return token;
}

void AudioSession::RemoveObserver(int token)
{
    RemoveToken(m_Observers, token);
}

void AudioSession::PostRouteChange()
{
    // Observers are told whether or not the session is active.
    Tell(m_Observers);
}

// ---- Source --------------------------------------------------------------------------------------------------
MediaSource& MediaSource::Shared()
{
    static MediaSource s_Source;
    return s_Source;
}

void MediaSource::AddMovie(const std::string& url, MovieScript script)
{
    m_Movies[url] = std::move(script);
}

const MovieScript* MediaSource::FindMovie(const std::string& url) const
{
    auto found = m_Movies.find(url);
    // The pointer leads into the map and ends with Reset, so an asset copies the script instead of
    // keeping the pointer.
    return found != m_Movies.end() ? &found->second : nullptr;
}

void MediaSource::Reset()
{
    m_Movies.clear();
    // Dropped work is not run: an item still waiting keeps its unknown status, and a pending
    // completion is not called.
    m_Pending.clear();
    m_SamplesCopied = 0;
}

void MediaSource::Enqueue(std::function<void()> work)
{
    m_Pending.push_back(std::move(work));
}

size_t MediaSource::DeliverPendingEvents()
{
    size_t ran = 0;
    while (!m_Pending.empty())
    {
        // The work is moved out and its entry erased before it runs, because it may queue more
        // work or deliver events itself. Otherwise the list could change under the running call,
        // or the same work could run twice.
        std::function<void()> work = std::move(m_Pending.front());
        m_Pending.erase(m_Pending.begin());
        work();
        ++ran;
    }
    return ran;
}
} // namespace media
