/*
 * Simulates movie playback as a small state machine whose clock moves only through Advance.
 * Durations are registered by URL beforehand and copied into a player when it is built. Both ways
 * to the end, Stop and running out of time, go through Finish, which rewinds and then posts. The
 * view controller owns its player, starts it on presentation and defers the disappearance of its
 * view to a later turn.
 */
#include "Platform/Shell/MoviePlayer.h"

#include "Platform/Shell/NotificationCenter.h"
#include "Platform/Shell/OverlayViews.h"

#include <map>

namespace shell
{
namespace
{
std::map<std::string, double>& MovieDurations()
{
    static std::map<std::string, double> durations;
    return durations;
}
} // namespace

void SetMovieDuration(const std::string& url, double seconds)
{
    // Zero, negative and NaN durations are all stored as 0. Players that already exist keep the
    // duration they copied.
    MovieDurations()[url] = seconds > 0.0 ? seconds : 0.0;
}

MoviePlayer::MoviePlayer(std::string url) : m_URL(std::move(url))
{
    const auto found = MovieDurations().find(m_URL);
    if (found != MovieDurations().end())
        m_Duration = found->second;
}

void MoviePlayer::Play()
{
    m_State = MoviePlaybackState::kPlaying;
}

void MoviePlayer::Pause()
{
    if (m_State == MoviePlaybackState::kPlaying)
        m_State = MoviePlaybackState::kPaused;
}

void MoviePlayer::Stop()
{
    if (m_State == MoviePlaybackState::kStopped)
        return;
    Finish();
}

// State and time are reset before posting, so an observer sees a stopped player at 0 and its own
// call to Stop returns at once.
void MoviePlayer::Finish()
{
    m_State = MoviePlaybackState::kStopped;
    m_Time = 0.0;
    // The last statement: an observer may release the player.
    NotificationCenter::Default().Post(kMoviePlayerPlaybackDidFinishNotification, this);
}

void MoviePlayer::Advance(double seconds)
{
    // Written as a negated comparison so that NaN is refused along with negative steps.
    if (m_State != MoviePlaybackState::kPlaying || !(seconds >= 0.0))
        return;
    m_Time += seconds;
    // With a duration of 10 and a time of 8, Advance(3) reaches 11 and finishes, leaving the time
    // at 0.
    if (m_Time >= m_Duration)
        Finish();
}

void MoviePlayer::SimulateExitFullScreen()
{
    NotificationCenter::Default().Post(kMoviePlayerDidExitFullscreenNotification, this);
}

void MoviePlayer::SimulateAudioRouteChange()
{
    Pause();
    NotificationCenter::Default().Post(kAudioSessionRouteChangeNotification, nullptr);
}

MoviePlayerViewController::MoviePlayerViewController(const std::string& url)
    : m_Player(std::make_unique<MoviePlayer>(url))
{
}

MoviePlayerViewController::~MoviePlayerViewController() = default;

void MoviePlayerViewController::PresentFrom(const std::string& presentingController)
{
    m_Presented = true;
    m_Disappeared = false;
    RecordViewEvent("MoviePlayerViewController presented from " + presentingController + " with " + m_Player->GetURL());
    m_Player->Play();
}

// The controller must be owned by a shared_ptr, or shared_from_this throws.
void MoviePlayerViewController::Dismiss()
{
    if (!m_Presented)
        return;
    m_Presented = false;
    RecordViewEvent("MoviePlayerViewController dismissed");
    // The transition holds the controller until its view has gone.
    std::shared_ptr<MoviePlayerViewController> self = shared_from_this();
    PerformOnNextTurn(
        [self]
        {
            // Set before the virtual call, so an override already finds HasViewDisappeared true.
            self->m_Disappeared = true;
            self->ViewDidDisappear();
        });
}
} // namespace shell
