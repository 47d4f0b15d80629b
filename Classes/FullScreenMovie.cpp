/*
 * Plays one movie at a time over the paused engine, with the playing flag, the current context and
 * the started context as shared state. PlayFullScreenMovie() releases the previous context, and
 * the new one claims the state and pauses the engine at once, then builds its player on the next
 * run-loop turn. A playback notification, a touch on the overlay or StopCurrentMovie() leads to
 * finish(), which takes the pieces down. The engine resumes later, when the controller's view
 * disappears and no movie is marked as playing.
 */
#include "Classes/FullScreenMovie.h"

#include "Classes/EngineEntrySurface.h"
#include "Classes/ShellRegistration.h"
#include "Classes/Zorva/ZorvaView.h"
#include "Classes/ZorvaAppController.h"
#include "Platform/Clock/Clock.h"
#include "Platform/Shell/InputEvents.h"
#include "Platform/Shell/NotificationCenter.h"
#include "Platform/Shell/ShellApplication.h"
#include "Runtime/Input/ScreenOrientation.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"

#include <memory>

namespace
{
// Goes up when a context is constructed, and only the current context takes it down again;
// ViewDidDisappear() reads it to decide whether the engine may resume.
bool g_MovieIsPlaying = false;
MoviePlayerContext* g_CurrentPlayingContext = nullptr;
bool g_VideoControllerInitialized = false;
// Kept by pointer: a movie still playing when the process ends is not torn down after the run loop and the
// notification centre it would reach are gone.
MoviePlayerContext* g_StartedMovie = nullptr;

constexpr const char* kPinchGestureRecognizerClass = "UIPinchGestureRecognizer";

// The window movies cover: the application's first window.
shell::Window* FirstWindow()
{
    // A missing controller or a controller without a window falls through to the shell
    // application. Null comes back only when that is missing too, and the movie then plays without
    // its touch overlay.
    if (ZorvaAppController* controller = GetAppController())
        if (controller->window() != nullptr)
            return controller->window();
    shell::Application* application = shell::Application::Shared();
    return application != nullptr ? &application->GetMainWindow() : nullptr;
}

// The root view controller movies are presented from (ShellRootViewController).
std::string RootViewControllerName()
{
    std::string name = ShellRootViewController();
    return !name.empty() ? name : "ZorvaDefaultViewController";
}
} // namespace

void CancelMovieView::touchesEnded()
{
    // The view leaves the window while it still exists, because stop() reaches finish(), which
    // destroys it through m_AuxView.
    RemoveFromWindow();
    // The context releases this view: the call is the last use of it.
    if (MoviePlayerContext* context = moviePlayerContext)
        context->stop();
}

void CancelMovieView::OnTouchEvent(const shell::TouchEvent& event)
{
    if (event.phase == shell::TouchPhase::kEnded)
        touchesEnded();
}

void ZorvaVideoViewController::Initialize()
{
    g_VideoControllerInitialized = true;
}

bool ZorvaVideoViewController::IsInitialized()
{
    return g_VideoControllerInitialized;
}

// The three orientation queries hold no rule of their own; they pass the question to the free
// functions, so a movie rotates as those allow.
bool ZorvaVideoViewController::shouldAutorotate() const
{
    return ShouldAutorotate();
}

int ZorvaVideoViewController::supportedInterfaceOrientations() const
{
    return SupportedInterfaceOrientations();
}

bool ZorvaVideoViewController::shouldAutorotateToInterfaceOrientation(int orientation) const
{
    return ShouldAutorotateToInterfaceOrientation(orientation);
}

void ZorvaVideoViewController::willRotateToInterfaceOrientation(int orientation, double duration)
{
    (void)duration;
    // The engine's view lies behind the movie but still has to follow the rotation, so the event
    // is passed on here. The cast gives null for a view of another type, which is then skipped.
    ZorvaAppController* controller = GetAppController();
    if (ZorvaView* view = controller != nullptr ? dynamic_cast<ZorvaView*>(controller->zorvaView()) : nullptr)
        view->willRotateTo(ConvertToContentOrientation(orientation));
}

void ZorvaVideoViewController::didRotateFromInterfaceOrientation(int fromOrientation)
{
    (void)fromOrientation;
    ZorvaAppController* controller = GetAppController();
    if (ZorvaView* view = controller != nullptr ? dynamic_cast<ZorvaView*>(controller->zorvaView()) : nullptr)
    {
        view->layoutSubviews();
        view->didRotate();
    }
}

void ZorvaVideoViewController::touchesBegan(std::vector<GestureRecognizerState*>& recognizers)
{
    for (GestureRecognizerState* recognizer : recognizers)
    {
        if (recognizer != nullptr && recognizer->enabled && recognizer->className == kPinchGestureRecognizerClass)
            recognizer->enabled = false;
    }
}

void ZorvaVideoViewController::ViewDidDisappear()
{
    // A movie started meanwhile keeps the engine paused; its own controller resumes it.
    if (MoviePlayerContext::isPlaying())
        return;
    // For a single movie this is reached only if the disappearance is reported after finish() has
    // lowered the playing flag.
    ShellSetPaused(false);
}

bool MoviePlayerContext::isPlaying()
{
    return g_MovieIsPlaying;
}

MoviePlayerContext* MoviePlayerContext::currentPlayingContext()
{
    return g_CurrentPlayingContext;
}

MoviePlayerContext::MoviePlayerContext(const std::string& url, const MovieColor& backgroundColor, int movieControlMode,
                                       int scalingMode, bool cancelOnTouch)
{
    // The state is claimed here and not in the deferred start, so isPlaying() and
    // currentPlayingContext() already report this movie during the turn before its player exists.
    g_MovieIsPlaying = true;
    g_CurrentPlayingContext = this;
    SetEnginePause(kEnginePaused);

    m_MovieControlMode = movieControlMode;
    m_BackgroundColor = backgroundColor;
    m_ScalingMode = scalingMode;
    m_CancelOnTouch = cancelOnTouch;

    // The lambda keeps its own copy of the url, as the caller's string may be gone by the next
    // turn. The weak pointer expires together with the context, and the captured this is then left
    // alone.
    const std::weak_ptr<bool> alive = m_Alive;
    shell::PerformOnNextTurn(
        [this, alive, url]
        {
            if (!alive.expired())
                actuallyStartTheMovie(url);
        });
}

MoviePlayerContext::~MoviePlayerContext()
{
    *m_Alive = false;
    // finish() empties this pointer, so a movie that was already taken down does not go through it
    // again.
    if (m_MovieController != nullptr)
    {
        finish();
    }
    else if (g_CurrentPlayingContext == this)
    {
        // Released before its controller was made: no view will disappear to resume the engine it paused.
        g_CurrentPlayingContext = nullptr;
        g_MovieIsPlaying = false;
        ShellSetPaused(false);
    }
    StopObserving();
}

void MoviePlayerContext::actuallyStartTheMovie(const std::string& url)
{
    ZorvaVideoViewController::Initialize();
    m_MovieController = std::make_shared<ZorvaVideoViewController>(url);
    m_MoviePlayer = m_MovieController->GetMoviePlayer();
    if (m_MoviePlayer != nullptr)
    {
        m_MoviePlayer->backgroundColor[0] = m_BackgroundColor.red;
        m_MoviePlayer->backgroundColor[1] = m_BackgroundColor.green;
        m_MoviePlayer->backgroundColor[2] = m_BackgroundColor.blue;
        m_MoviePlayer->backgroundColor[3] = m_BackgroundColor.alpha;
        m_MoviePlayer->controlStyle = m_MovieControlMode;
        m_MoviePlayer->scalingMode = m_ScalingMode;

        // Observers are registered before the controller is presented, so an end reported during
        // the presentation is not missed.
        shell::NotificationCenter& center = shell::NotificationCenter::Default();
        const std::weak_ptr<bool> alive = m_Alive;
        shell::MoviePlayer* player = m_MoviePlayer;
        // The notification centre is shared, so the sender is compared with this player: the end
        // of another player must not finish this movie. Leaving full screen counts as the end,
        // too.
        const auto onFinish = [this, alive, player](const shell::Notification& notification)
        {
            if (!alive.expired() && notification.object == player)
                moviePlayBackDidFinish();
        };
        m_ObserverTokens.push_back(center.AddObserver(shell::kMoviePlayerPlaybackDidFinishNotification, onFinish));
        m_ObserverTokens.push_back(center.AddObserver(shell::kMoviePlayerDidExitFullscreenNotification, onFinish));
        m_ObserverTokens.push_back(center.AddObserver(shell::kAudioSessionRouteChangeNotification,
                                                      [this, alive](const shell::Notification&)
                                                      {
                                                          if (!alive.expired())
                                                              audioRouteChanged();
                                                      }));
    }
    m_MovieController->PresentFrom(RootViewControllerName());

    if (m_CancelOnTouch)
    {
        if (shell::Window* window = FirstWindow())
        {
            // The overlay takes the window's size at this moment. Its raw pointer back to the
            // context stays valid because the context owns the view.
            m_AuxView = std::make_unique<CancelMovieView>();
            m_AuxView->SetFrame(shell::Rect{0.0f, 0.0f, static_cast<float>(window->GetWidth()),
                                            static_cast<float>(window->GetHeight())});
            m_AuxView->clearBackground = true;
            m_AuxView->moviePlayerContext = this;
            m_AuxView->movieStartTime = static_cast<float>(GetTimeSinceStartup());
            m_AuxView->AddToWindow(*window);
        }
    }
}

void MoviePlayerContext::StopObserving()
{
    for (int token : m_ObserverTokens)
        shell::NotificationCenter::Default().RemoveObserver(token);
    // The emptied list lets finish() and the destructor both come here without removing a token
    // twice.
    m_ObserverTokens.clear();
}

void MoviePlayerContext::finish()
{
    // A context replaced by a later start no longer owns the class state.
    const bool current = g_CurrentPlayingContext == this;
    if (current)
        g_CurrentPlayingContext = nullptr;
    if (m_AuxView != nullptr)
    {
        m_AuxView->RemoveFromWindow();
        m_AuxView.reset();
    }
    if (m_MoviePlayer != nullptr)
    {
        // Observers go before Stop(), since a finish notification sent by it would otherwise enter
        // finish() again.
        StopObserving();
        m_MoviePlayer->Pause();
        m_MoviePlayer->Stop();
        m_MoviePlayer = nullptr;
    }
    if (m_MovieController != nullptr)
    {
        m_MovieController->Dismiss();
        m_MovieController.reset();
    }
    if (current)
        g_MovieIsPlaying = false;
}

void MoviePlayerContext::moviePlayBackDidFinish()
{
    finish();
    // A missing bundle key counts as false and shows the bar. stop() goes straight to finish() and
    // leaves the bar as it is.
    SetStatusBarHidden(ReadBundleInfo().GetBoolean("UIStatusBarHidden").value_or(false));
}

void MoviePlayerContext::audioRouteChanged()
{
    // The platform can pause playback when the route changes, for example when headphones are
    // unplugged, so playback is started again.
    if (m_MoviePlayer != nullptr)
        m_MoviePlayer->Play();
}

MoviePlayerContext* PlayFullScreenMovie(const std::string& url, const MovieColor& backgroundColor, int controlMode,
                                        int scalingMode, bool cancelOnTouch)
{
    // The replaced context ends before the new one takes the class state.
    ReleaseFullScreenMovie();
    // g_StartedMovie stays the owner: the returned pointer must not be deleted by the caller and
    // dangles after the next start or release.
    g_StartedMovie = new MoviePlayerContext(url, backgroundColor, controlMode, scalingMode, cancelOnTouch);
    return g_StartedMovie;
}

void ReleaseFullScreenMovie()
{
    MoviePlayerContext* released = g_StartedMovie;
    // The global is cleared before the delete, so code reached from the destructor finds no
    // started movie and cannot delete it a second time.
    g_StartedMovie = nullptr;
    delete released;
}

void StopCurrentMovie()
{
    if (MoviePlayerContext* context = MoviePlayerContext::currentPlayingContext())
        context->stop();
}
