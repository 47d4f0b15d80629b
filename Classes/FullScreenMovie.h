#pragma once
// Full-screen movies: MoviePlayerContext runs one playback. It pauses the engine, presents the platform's
// movie player view controller (ZorvaVideoViewController) over the root view controller on the next run-loop
// turn, optionally lays a clear CancelMovieView over the window so that a touch ends the movie, and tears
// everything down when the movie ends. The engine resumes when the controller's view has disappeared.
//
// One context plays at a time. Main thread only.

#include "Platform/Shell/MoviePlayer.h"
#include "Platform/Shell/OverlayViews.h"

#include <memory>
#include <string>
#include <vector>

class MoviePlayerContext;

class CancelMovieView final : public shell::OverlayView
{
  public:
    CancelMovieView() : shell::OverlayView("CancelMovieView") {}
    // A touch that ends on the view removes it from the window and stops its context (which releases the view:
    // nothing runs on it afterwards).
    void touchesEnded();
    void OnTouchEvent(const shell::TouchEvent& event) override;

    MoviePlayerContext* moviePlayerContext = nullptr; // not retained
    float movieStartTime = 0.0f;
};

// A gesture recognizer of a touch, as the controller sees it.
struct GestureRecognizerState
{
    std::string className;
    bool enabled = true;
};

class ZorvaVideoViewController final : public shell::MoviePlayerViewController
{
  public:
    explicit ZorvaVideoViewController(const std::string& url) : shell::MoviePlayerViewController(url) {}

    // Once per process: the orientation answers of the root controller (requested orientation and mask).
    static void Initialize();
    static bool IsInitialized();
    bool shouldAutorotate() const;
    int supportedInterfaceOrientations() const;
    bool shouldAutorotateToInterfaceOrientation(int orientation) const;

    void willRotateToInterfaceOrientation(int orientation, double duration);
    void didRotateFromInterfaceOrientation(int fromOrientation);
    // Disables every enabled recognizer whose class is exactly the platform's pinch recognizer.
    void touchesBegan(std::vector<GestureRecognizerState*>& recognizers);
    // Resumes the engine (ShellSetPaused false) unless another movie plays by now.
    void ViewDidDisappear() override;
};

struct MovieColor
{
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 1.0f;
};

class MoviePlayerContext
{
  public:
    static bool isPlaying();
    static MoviePlayerContext* currentPlayingContext();

    // initAndPlay:backgroundColor:movieControlMode:scalingMode:cancelOnTouch:
    MoviePlayerContext(const std::string& url, const MovieColor& backgroundColor, int movieControlMode, int scalingMode,
                       bool cancelOnTouch);
    // Released while its controller exists: finish runs first, so the engine is not left paused. Released
    // while it is current and before its controller was made: it resumes the engine itself.
    ~MoviePlayerContext();
    MoviePlayerContext(const MoviePlayerContext&) = delete;
    MoviePlayerContext& operator=(const MoviePlayerContext&) = delete;

    void actuallyStartTheMovie(const std::string& url);
    void stop() { finish(); }
    void finish();

    // Notification handlers.
    void moviePlayBackDidFinish();
    void audioRouteChanged();
    void moviePreloadDidFinish() {}

    shell::MoviePlayer* moviePlayer() const { return m_MoviePlayer; }
    ZorvaVideoViewController* movieController() const { return m_MovieController.get(); }
    CancelMovieView* auxView() const { return m_AuxView.get(); }

  private:
    void StopObserving();

    shell::MoviePlayer* m_MoviePlayer = nullptr;
    std::shared_ptr<ZorvaVideoViewController> m_MovieController;
    std::unique_ptr<CancelMovieView> m_AuxView;
    int m_MovieControlMode = 0;
    MovieColor m_BackgroundColor;
    int m_ScalingMode = 0;
    bool m_CancelOnTouch = false;
    std::vector<int> m_ObserverTokens;
    // Watched by the deferred start and the observers, so none of them reaches a released context.
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

// The start operation for scripts and the engine: a new context plays the movie and is kept until the next
// start (which releases it, ending it first) or ReleaseFullScreenMovie.
MoviePlayerContext* PlayFullScreenMovie(const std::string& url, const MovieColor& backgroundColor, int controlMode,
                                        int scalingMode, bool cancelOnTouch);
void ReleaseFullScreenMovie();
// Stops the current playing context, if any (the controller calls it when the application resigns active).
void StopCurrentMovie();
