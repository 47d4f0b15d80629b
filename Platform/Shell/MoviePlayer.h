#pragma once
// The platform's full-screen movie player: a movie player view controller holding a player for one movie
// URL. Nothing is decoded: the player only keeps time. A movie's duration comes from SetMovieDuration (unknown
// movies last 0 seconds and end at the first advance); playback ends when the played time reaches it, when
// the user leaves full screen, or when the player is stopped. The player posts its notifications on the
// default notification centre with itself as the object, and the audio session posts its route change there.
//
// Presenting and dismissing are recorded in the view transcript; the dismissed controller's view disappears
// on the next run-loop turn (PerformOnNextTurn), as after the platform's transition, and the transition keeps
// the controller alive until then.
//
// Main thread only.

#include <memory>
#include <string>

namespace shell
{
constexpr const char* kMoviePlayerPlaybackDidFinishNotification = "MPMoviePlayerPlaybackDidFinishNotification";
constexpr const char* kMoviePlayerDidExitFullscreenNotification = "MPMoviePlayerDidExitFullscreenNotification";
constexpr const char* kAudioSessionRouteChangeNotification = "AVAudioSessionRouteChangeNotification";

// Seconds a movie of that URL lasts (tests and fakes).
void SetMovieDuration(const std::string& url, double seconds);

enum class MoviePlaybackState : int
{
    kStopped = 0,
    kPlaying = 1,
    kPaused = 2,
};

class MoviePlayer
{
  public:
    explicit MoviePlayer(std::string url);
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    const std::string& GetURL() const { return m_URL; }
    double GetDuration() const { return m_Duration; }
    double GetCurrentTime() const { return m_Time; }
    MoviePlaybackState GetPlaybackState() const { return m_State; }

    // Control styles and scaling modes are the platform's codes.
    int controlStyle = 0;
    int scalingMode = 0;
    // The background view's colour (red, green, blue, alpha).
    float backgroundColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};

    void Play();
    void Pause();
    // Stops and rewinds; posts playback-did-finish when it was not stopped already.
    void Stop();

    // ---- What the platform does (scripted) ----
    // Plays on by the seconds; reaching the duration ends playback (playback-did-finish).
    void Advance(double seconds);
    // The user leaves full screen (did-exit-full-screen).
    void SimulateExitFullScreen();
    // Headphones plugged or unplugged: the audio session's route change, and the player pauses as the
    // platform's does.
    void SimulateAudioRouteChange();

  private:
    void Finish();

    std::string m_URL;
    double m_Duration = 0.0;
    double m_Time = 0.0;
    MoviePlaybackState m_State = MoviePlaybackState::kStopped;
};

class MoviePlayerViewController : public std::enable_shared_from_this<MoviePlayerViewController>
{
  public:
    explicit MoviePlayerViewController(const std::string& url);
    virtual ~MoviePlayerViewController();
    MoviePlayerViewController(const MoviePlayerViewController&) = delete;
    MoviePlayerViewController& operator=(const MoviePlayerViewController&) = delete;

    MoviePlayer* GetMoviePlayer() { return m_Player.get(); }

    // Presented from the named root view controller; the player starts playing.
    void PresentFrom(const std::string& presentingController);
    // Dismissed: the player stops and the view disappears on the next turn (ViewDidDisappear).
    void Dismiss();
    bool IsPresented() const { return m_Presented; }
    bool HasViewDisappeared() const { return m_Disappeared; }

    // The controller's view went away after its dismissal.
    virtual void ViewDidDisappear() {}
    // The controller's interface orientation (1 to 4).
    int interfaceOrientation = 1;

  private:
    std::unique_ptr<MoviePlayer> m_Player;
    bool m_Presented = false;
    bool m_Disappeared = false;
};
} // namespace shell
