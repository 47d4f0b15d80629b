// Full-screen movies, ad wrappers and the web view over headless shell frames, the controller and the real
// engine in this process: a movie pauses the engine and the engine resumes only once the movie controller's
// view has disappeared; ads pause while they take the screen and raise the event flags the player loop
// dispatches; the web view's Close resumes without saving the preferences.

#include "Classes/EngineEntrySurface.h"
#include "Classes/FullScreenMovie.h"
#include "Classes/ShellRegistration.h"
#include "Classes/WebViewController.h"
#include "Classes/ZorvaADBanner.h"
#include "Classes/ZorvaAppController.h"
#include "Platform/Shell/ShellBackend.h"
#include "Runtime/Input/PlayerPrefs.h"
#include "Runtime/Input/ScreenOrientation.h"
#include "Runtime/Input/ShellEvents.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Tests/Classes/Lifecycle/HeadlessShellRun.h"
#include "Tests/Support/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Runs the headless shell at 320 x 480; the steps run one per run-loop turn once the game UI is shown, each
// when the one before it has answered true.
void RunSteps(long long frames, const char* script, std::vector<std::function<bool(long long)>> steps,
              ZorvaAppController* controller = nullptr)
{
    ZorvaAppController own;
    // Index of the step to run next. It moves forward by at most one per turn, which gives work
    // deferred to the next run-loop turn time to happen between two steps.
    size_t next = 0;
    RunHeadlessFrames(controller != nullptr ? *controller : own, "320x480", frames, script,
                      [&](long long tick)
                      {
                          // Turns before the game UI is ready and turns after the last step do
                          // nothing.
                          if (!GetShellFlags().appReady || next >= steps.size())
                              return;
                          // A step that answers false is called again on the next turn, so a step
                          // waiting for a scripted tick must return before its first check.
                          if (steps[next](tick))
                              ++next;
                      });
    // Without this a run with too few frames would pass with its last steps, and their checks, not
    // run.
    EXPECT_EQ(next, steps.size()) << "steps left undone";
}

// Tells whether the view is among the window's overlays. The pointer is compared by address and
// not followed; without a controller or a window the answer is false.
bool InWindow(const shell::OverlayView* view)
{
    ZorvaAppController* controller = GetAppController();
    if (controller == nullptr || controller->window() == nullptr)
        return false;
    const std::vector<shell::OverlayView*>& overlays = controller->window()->GetOverlays();
    return std::find(overlays.begin(), overlays.end(), view) != overlays.end();
}

// Takes shared ownership of the movie controller, so that a test can still ask it about its view
// after the context has let go of it. Gives null for a null context and for one whose controller
// has not been made yet, which is the case during the turn that starts the movie.
std::shared_ptr<shell::MoviePlayerViewController> HoldController(const MoviePlayerContext* context)
{
    return context != nullptr && context->movieController() != nullptr ? context->movieController()->shared_from_this()
                                                                       : nullptr;
}

// Separates the two moments of a movie's end: the movie stops on the turn the application resigns,
// and the engine resumes on a later turn, when the view has gone.
TEST(ShellMovieTest, ResigningActiveEndsTheMovieAndTheEngineResumesOnceTheViewHasDisappeared)
{
    const ShellTestBundle& bundle = ShellTestBundle::Get();
    ASSERT_FALSE(bundle.bundle.empty());
    StartShellProcess(bundle);
    MoviePlayerContext* context = nullptr;
    std::shared_ptr<shell::MoviePlayerViewController> held;
    RunSteps(14, "6:resign;11:active",
             {[&](long long)
              {
                  // The control style 1 and the scaling mode 2 differ on purpose of the checks in
                  // the next step, where swapped values would show. The last argument is the
                  // cancel flag.
                  context = PlayFullScreenMovie("file:///movies/intro.mp4", MovieColor{}, 1, 2, false);
                  // The pause takes effect inside the call, so the game does not run on during the
                  // turn in which the movie has no view yet.
                  EXPECT_EQ(GetEnginePause(), kEnginePaused);
                  EXPECT_TRUE(MoviePlayerContext::isPlaying());
                  EXPECT_EQ(MoviePlayerContext::currentPlayingContext(), context);
                  // Presented on the next turn.
                  EXPECT_EQ(context->movieController(), nullptr);
                  return true;
              },
              [&](long long)
              {
                  // Held while the movie plays, because the later steps look at the controller
                  // after the movie has ended.
                  held = HoldController(context);
                  EXPECT_NE(held, nullptr);
                  EXPECT_TRUE(held != nullptr && held->IsPresented());
                  EXPECT_EQ(context->moviePlayer()->controlStyle, 1);
                  EXPECT_EQ(context->moviePlayer()->scalingMode, 2);
                  // Without the cancel flag there is no touch catcher.
                  EXPECT_EQ(context->auxView(), nullptr);
                  EXPECT_TRUE(GetAppController()->window()->GetOverlays().empty());
                  return true;
              },
              [&](long long tick)
              {
                  // Waits for the scripted resign at tick 6.
                  if (tick < 6)
                      return false;
                  // Resigned on this turn: the movie ended, its view has not gone yet, the engine stays paused.
                  EXPECT_FALSE(MoviePlayerContext::isPlaying());
                  EXPECT_EQ(MoviePlayerContext::currentPlayingContext(), nullptr);
                  // No longer presented and view disappeared are two different states; between
                  // them the engine has to stay paused.
                  EXPECT_FALSE(held->IsPresented());
                  EXPECT_FALSE(held->HasViewDisappeared());
                  EXPECT_EQ(GetEnginePause(), kEnginePaused);
                  return true;
              },
              [&](long long)
              {
                  // One turn later the view is gone, and with it the reason for the pause.
                  EXPECT_TRUE(held->HasViewDisappeared());
                  EXPECT_EQ(GetEnginePause(), kEngineRunning);
                  return true;
              }});
}

// Here the cancel flag is set, which adds an overlay that catches touches. The movie has to
// survive a change of the audio route and end when the scripted touch is lifted at tick 9.
TEST(ShellMovieTest, WithTheCancelFlagATouchEndsTheMovieARouteChangeKeepsItPlaying)
{
    const ShellTestBundle& bundle = ShellTestBundle::Get();
    ASSERT_FALSE(bundle.bundle.empty());
    StartShellProcess(bundle);
    MoviePlayerContext* context = nullptr;
    std::shared_ptr<shell::MoviePlayerViewController> held;
    const CancelMovieView* catcher = nullptr;
    RunSteps(16, "8:touch-began 1 100 200;9:touch-ended 1 100 200",
             {[&](long long)
              {
                  // The length is set before the start; 30 seconds leave the movie far from its
                  // end when the next step advances it by 5.
                  shell::SetMovieDuration("file:///movies/credits.mp4", 30.0);
                  context = PlayFullScreenMovie("file:///movies/credits.mp4", MovieColor{0, 0, 0, 1}, 0, 1, true);
                  return true;
              },
              [&](long long)
              {
                  held = HoldController(context);
                  catcher = context->auxView();
                  EXPECT_NE(catcher, nullptr);
                  // The catcher has to be in the window's overlays to receive the touch, and its
                  // background is clear so that the movie stays visible beneath it.
                  EXPECT_TRUE(InWindow(catcher));
                  EXPECT_TRUE(catcher != nullptr && catcher->clearBackground);
                  // The catcher refers back to the context that a touch on it has to end.
                  EXPECT_EQ(catcher != nullptr ? catcher->moviePlayerContext : nullptr, context);
                  shell::MoviePlayer* player = context->moviePlayer();
                  player->Advance(5.0);
                  // Headphones unplugged: the platform pauses, the context plays on.
                  player->SimulateAudioRouteChange();
                  // Playing again at the same position: the movie went on from 5.0 seconds and did
                  // not start over.
                  EXPECT_EQ(player->GetPlaybackState(), shell::MoviePlaybackState::kPlaying);
                  EXPECT_TRUE(MoviePlayerContext::isPlaying());
                  EXPECT_DOUBLE_EQ(player->GetCurrentTime(), 5.0);
                  return true;
              },
              [&](long long tick)
              {
                  // The touch begins at tick 8, but the check waits for tick 9, when it is lifted.
                  if (tick < 9)
                      return false;
                  // The touch ended on the catcher: it left the window and the movie ended.
                  EXPECT_FALSE(MoviePlayerContext::isPlaying());
                  EXPECT_EQ(context->auxView(), nullptr);
                  EXPECT_TRUE(GetAppController()->window()->GetOverlays().empty());
                  EXPECT_FALSE(held->IsPresented());
                  return true;
              },
              [&](long long)
              {
                  // A movie ended by touch takes the same way out as one ended by resigning: the
                  // view disappears first, then the engine runs.
                  EXPECT_TRUE(held->HasViewDisappeared());
                  EXPECT_EQ(GetEnginePause(), kEngineRunning);
                  return true;
              }});
}

// Covers two further ways for a movie to end, reaching its last second and leaving full screen,
// and checks after each that the status bar is back to the bundle's setting.
TEST(ShellMovieTest, TheEndOrLeavingFullScreenEndsTheMovieAndTheStatusBarFollowsTheInfoPlist)
{
    const ShellTestBundle& bundle = ShellTestBundle::Get();
    ASSERT_FALSE(bundle.bundle.empty());
    StartShellProcess(bundle);
    MoviePlayerContext* context = nullptr;
    std::shared_ptr<shell::MoviePlayerViewController> held;
    RunSteps(20, "5:touch-began 1 10 10;5:touch-ended 1 10 10",
             {[&](long long)
              {
                  shell::SetMovieDuration("file:///movies/short.mp4", 2.0);
                  context = PlayFullScreenMovie("file:///movies/short.mp4", MovieColor{}, 0, 0, false);
                  // Set to the opposite of the bundle's value while the movie plays, so that
                  // finding the bar hidden afterwards shows that the end of the movie changed it.
                  SetStatusBarHidden(false);
                  return true;
              },
              [&](long long tick)
              {
                  // The scripted touch begins and ends at tick 5; from tick 6 on its effect, if it
                  // had one, would be visible.
                  if (tick < 6)
                      return false;
                  // A touch without a catcher does nothing to the movie.
                  EXPECT_TRUE(MoviePlayerContext::isPlaying());
                  // Taken before the player is advanced, since the end of the movie comes within
                  // this step.
                  held = HoldController(context);
                  context->moviePlayer()->Advance(1.5);
                  EXPECT_TRUE(MoviePlayerContext::isPlaying());
                  // 1.5 + 0.5 reaches the length of 2.0 exactly, as these values have no rounding
                  // error in binary; the step before it, at 1.5, must not end the movie.
                  context->moviePlayer()->Advance(0.5);
                  EXPECT_FALSE(MoviePlayerContext::isPlaying());
                  // The built bundle's "UIStatusBarHidden" is true.
                  EXPECT_TRUE(IsStatusBarHidden());
                  EXPECT_FALSE(held->IsPresented());
                  return true;
              },
              [&](long long)
              {
                  // The first movie's view has had a turn to disappear, so the engine runs again
                  // before the second movie pauses it.
                  EXPECT_EQ(GetEnginePause(), kEngineRunning);
                  context = PlayFullScreenMovie("file:///movies/short.mp4", MovieColor{}, 0, 0, false);
                  SetStatusBarHidden(false);
                  return true;
              },
              [&](long long)
              {
                  held = HoldController(context);
                  // The player has not been advanced this time, so the end comes from leaving full
                  // screen and not from the movie's length.
                  context->moviePlayer()->SimulateExitFullScreen();
                  EXPECT_FALSE(MoviePlayerContext::isPlaying());
                  EXPECT_TRUE(IsStatusBarHidden());
                  return true;
              },
              [&](long long)
              {
                  EXPECT_TRUE(held->HasViewDisappeared());
                  EXPECT_EQ(GetEnginePause(), kEngineRunning);
                  return true;
              }});
}

// Checks that the engine's pause follows the movie that is current: a replaced movie must not
// resume the engine under its successor, and a released one must not leave it paused, whether or
// not its controller was already made.
TEST(ShellMovieTest, ASecondStartReplacesTheCurrentContextAndADroppedMovieNeverLeavesTheEnginePaused)
{
    const ShellTestBundle& bundle = ShellTestBundle::Get();
    ASSERT_FALSE(bundle.bundle.empty());
    StartShellProcess(bundle);
    MoviePlayerContext* second = nullptr;
    std::shared_ptr<shell::MoviePlayerViewController> firstController;
    std::shared_ptr<shell::MoviePlayerViewController> secondController;
    RunSteps(20, nullptr,
             {[&](long long)
              {
                  PlayFullScreenMovie("file:///movies/a.mp4", MovieColor{}, 0, 0, false);
                  return true;
              },
              [&](long long)
              {
                  // The first movie's context was not kept by the step before, so it is fetched
                  // through the class state.
                  firstController = HoldController(MoviePlayerContext::currentPlayingContext());
                  EXPECT_NE(firstController, nullptr);
                  // The first context is released and ends; the second takes the class state.
                  second = PlayFullScreenMovie("file:///movies/b.mp4", MovieColor{}, 0, 0, false);
                  EXPECT_EQ(MoviePlayerContext::currentPlayingContext(), second);
                  EXPECT_TRUE(MoviePlayerContext::isPlaying());
                  // The first controller is dismissed within the call that starts the second
                  // movie, so the playing state checked above already belongs to the second one.
                  EXPECT_FALSE(firstController->IsPresented());
                  return true;
              },
              [&](long long)
              {
                  // The first controller's view has gone, but the second movie keeps the engine paused.
                  EXPECT_TRUE(firstController->HasViewDisappeared());
                  // A disappearing movie view normally lifts the pause. Here it must not, or the
                  // game would run behind the second movie.
                  EXPECT_EQ(GetEnginePause(), kEnginePaused);
                  secondController = HoldController(second);
                  EXPECT_TRUE(secondController != nullptr && secondController->IsPresented());
                  // The address shows that this controller plays the second movie and is not the
                  // first one again.
                  EXPECT_EQ(secondController->GetMoviePlayer()->GetURL(), "file:///movies/b.mp4");
                  // Dropped while its controller exists: it finishes first.
                  ReleaseFullScreenMovie();
                  EXPECT_FALSE(MoviePlayerContext::isPlaying());
                  EXPECT_FALSE(secondController->IsPresented());
                  return true;
              },
              [&](long long)
              {
                  // The second movie was released in the step before; its view needed this turn to
                  // disappear before the engine could resume.
                  EXPECT_EQ(GetEnginePause(), kEngineRunning);
                  // Dropped before its controller was made.
                  PlayFullScreenMovie("file:///movies/c.mp4", MovieColor{}, 0, 0, false);
                  // Nothing has been presented at this point, so no view will disappear later to
                  // lift the pause. The release has to resume the engine itself, within the same
                  // turn.
                  EXPECT_EQ(GetEnginePause(), kEnginePaused);
                  ReleaseFullScreenMovie();
                  EXPECT_EQ(GetEnginePause(), kEngineRunning);
                  EXPECT_FALSE(MoviePlayerContext::isPlaying());
                  return true;
              },
              [&](long long)
              {
                  // Its deferred start does not run.
                  EXPECT_EQ(MoviePlayerContext::currentPlayingContext(), nullptr);
                  // The start was still queued when its movie was dropped. Had it run in between,
                  // there would be a current context and a paused engine.
                  EXPECT_EQ(GetEnginePause(), kEngineRunning);
                  return true;
              }});
}

// The events recorded so far, shared by the recorder and the tests. The list lives as long as the
// process, so a test has to clear it before the events it wants to check.
std::vector<std::string>& DispatchedShellEvents()
{
    static std::vector<std::string> events;
    return events;
}

// Stands in for the call into the scripts. It is handed over as a plain function and so has no
// captures, which is why it writes to the shared list. An entry joins both names with a dot, as in
// "ADBannerView.FireBannerWasClicked".
void RecordShellEvent(const char* className, const char* methodName)
{
    DispatchedShellEvents().push_back(std::string(className) + "." + methodName);
}

// Returns the whole file as text. A file that cannot be opened gives an empty string, in which a
// search for a key finds nothing.
std::string ReadPreferencesText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Checks the banner's position, its rotation and its pausing within one step, then leaves a turn
// after each simulated event, because the player loop passes events on during a frame and not at
// the moment they are raised.
TEST(ShellAdTest, ABannerPausesForItsActionHidesWhileRotatingAndItsClickReachesThePlayerLoop)
{
    const ShellTestBundle& bundle = ShellTestBundle::Get();
    ASSERT_FALSE(bundle.bundle.empty());
    StartShellProcess(bundle);
    std::unique_ptr<ZorvaADBanner> banner;
    const shell::View* bannerView = nullptr;
    std::vector<std::string> console;
    RunSteps(16, nullptr,
             {[&](long long)
              {
                  // Installed before the banner exists, so that events raised by it are recorded
                  // and not sent to scripts.
                  SetShellEventInvoker(&RecordShellEvent);
                  // From OS 4.2 the banner names its sizes by orientation (below, by the fixed identifiers).
                  SetOSVersionFlags("7.0");
                  ZorvaAppController* controller = GetAppController();
                  // Layout 9: bottom, centre.
                  banner = std::make_unique<ZorvaADBanner>(controller->zorvaView(), 9);
                  // Kept as an address so that the registration can be looked up again after the
                  // banner is destroyed.
                  bannerView = banner->view();
                  EXPECT_TRUE(IsTouchViewRegistered(bannerView));
                  // With the wrapper as delegate, the simulated taps, loads and failures below
                  // reach it as the platform's callbacks would.
                  EXPECT_EQ(banner->view()->GetDelegate(), banner.get());
                  // The built settings rotate between the landscape orientations only.
                  EXPECT_EQ(banner->view()->GetRequiredContentSizeIdentifiers(),
                            (std::vector<std::string>{shell::kBannerContentSizeLandscape}));
                  // Not showing: below the parent's bottom edge.
                  EXPECT_FLOAT_EQ(banner->view()->centerY, 480.0f + banner->view()->size.height);
                  banner->showBanner(true);
                  EXPECT_TRUE(banner->adVisible());
                  EXPECT_FLOAT_EQ(banner->view()->centerX, 160.0f);
                  // Shown, the banner rests on the bottom edge: for a height of 50 the centre is
                  // at 455 and the banner covers 430 to 480.
                  EXPECT_FLOAT_EQ(banner->view()->centerY, 480.0f - banner->view()->size.height / 2.0f);
                  // The main view's rotation: hidden during it, shown again with the landscape size.
                  controller->orientZorva(3);
                  EXPECT_FALSE(banner->view()->hidden);
                  EXPECT_EQ(banner->view()->GetCurrentContentSizeIdentifier(), shell::kBannerContentSizeLandscape);
                  EXPECT_FLOAT_EQ(banner->view()->size.width, 480.0f);
                  EXPECT_FLOAT_EQ(banner->view()->size.height, 32.0f);
                  // The rotation call above both hides and shows the banner, so its hidden phase
                  // cannot be seen from outside. Sending the first notification alone stops in the
                  // middle; the rotation after it brings the banner back.
                  banner->orientationWillChange(shell::Notification{});
                  EXPECT_TRUE(banner->view()->hidden);
                  controller->orientZorva(1);
                  EXPECT_FALSE(banner->view()->hidden);
                  EXPECT_FLOAT_EQ(banner->view()->size.height, 50.0f);

                  // An action inside the application pauses; one that leaves it does not.
                  EXPECT_TRUE(banner->view()->SimulateTap(true));
                  EXPECT_EQ(GetEnginePause(), kEngineRunning);
                  EXPECT_TRUE(banner->view()->SimulateTap(false));
                  EXPECT_EQ(GetEnginePause(), kEnginePaused);
                  banner->view()->SimulateActionFinished();
                  EXPECT_EQ(GetEnginePause(), kEngineRunning);
                  // Drops what earlier frames recorded. The click raised above is still pending
                  // and is recorded by the next frame, after this line.
                  DispatchedShellEvents().clear();
                  return true;
              },
              [&](long long)
              {
                  // The frame since then dispatched the click.
                  EXPECT_EQ(DispatchedShellEvents(), (std::vector<std::string>{"ADBannerView.FireBannerWasClicked"}));
                  // Raised now and passed on in the next frame, so clearing the list right after
                  // it does not lose the event.
                  banner->view()->SimulateAdLoaded();
                  DispatchedShellEvents().clear();
                  return true;
              },
              [&](long long)
              {
                  EXPECT_EQ(DispatchedShellEvents(), (std::vector<std::string>{"ADBannerView.FireBannerWasLoaded"}));
                  // The capture surrounds just the failure, so the list holds the banner's line
                  // and no other output; passing null ends it.
                  CaptureConsoleLines(&console);
                  banner->view()->SimulateFailure("The operation couldn't be completed.");
                  CaptureConsoleLines(nullptr);
                  EXPECT_EQ(console,
                            (std::vector<std::string>{"ADBannerView error: The operation couldn't be completed.\n"}));
                  // A banner that failed to load is taken off the screen, back to the hidden
                  // position below the edge.
                  EXPECT_FALSE(banner->adVisible());
                  EXPECT_FLOAT_EQ(banner->view()->centerY, 480.0f + banner->view()->size.height);
                  // Destroying the wrapper has to take its view out of the touch registration. The
                  // pointer is no longer valid after this and serves as a key for the lookup only.
                  banner.reset();
                  EXPECT_FALSE(IsTouchViewRegistered(bannerView));
                  return true;
              }});
}

// Compares two wrappers that differ in their reload flag. After its end the one with the flag
// holds a fresh interstitial and the other holds none; in both cases the engine pauses while the
// ad is shown and resumes at its end.
TEST(ShellAdTest, AnInterstitialPausesWhileShownReloadsOnFailureAndItsEndFollowsAutoReload)
{
    const ShellTestBundle& bundle = ShellTestBundle::Get();
    ASSERT_FALSE(bundle.bundle.empty());
    StartShellProcess(bundle);
    std::unique_ptr<ZorvaInterstitialAd> reloading;
    std::unique_ptr<ZorvaInterstitialAd> once;
    std::vector<std::string> console;
    RunSteps(12, nullptr,
             {[&](long long)
              {
                  SetShellEventInvoker(&RecordShellEvent);
                  reloading = std::make_unique<ZorvaInterstitialAd>("ZorvaDefaultViewController", true);
                  once = std::make_unique<ZorvaInterstitialAd>("ZorvaDefaultViewController", false);
                  // The event is raised here and checked in the next step, after a frame has
                  // passed it on.
                  reloading->view()->SimulateLoaded();
                  DispatchedShellEvents().clear();
                  return true;
              },
              [&](long long)
              {
                  EXPECT_EQ(DispatchedShellEvents(),
                            (std::vector<std::string>{"ADInterstitialAd.FireInterstitialWasLoaded"}));
                  CaptureConsoleLines(&console);
                  reloading->view()->SimulateFailure("No ad to show");
                  CaptureConsoleLines(nullptr);
                  EXPECT_EQ(console, (std::vector<std::string>{"ADInterstitialAd error: No ad to show\n"}));
                  // Reloaded: a new interstitial with the wrapper as its delegate.
                  if (reloading->view() == nullptr)
                  {
                      // Everything after this uses the view, so the step stops here. It answers
                      // true because calling it again would not help, and the failure is already
                      // recorded.
                      ADD_FAILURE() << "no interstitial after the reload";
                      return true;
                  }
                  // The reload made a new object, and without the wrapper as its delegate the end
                  // of the ad would not reach the code that resumes the engine.
                  EXPECT_EQ(reloading->view()->GetDelegate(), reloading.get());

                  reloading->show();
                  // The pause is in place as soon as show() returns, with no turn in between.
                  EXPECT_EQ(GetEnginePause(), kEnginePaused);
                  EXPECT_TRUE(reloading->view()->IsPresented());
                  EXPECT_EQ(reloading->view()->GetPresentingController(), "ZorvaDefaultViewController");
                  reloading->view()->SimulateActionFinished();
                  EXPECT_EQ(GetEnginePause(), kEngineRunning);
                  // The view now found is the replacement: it exists and waits, not presented, for
                  // the next show().
                  EXPECT_TRUE(reloading->view() != nullptr && !reloading->view()->IsPresented());

                  once->show();
                  EXPECT_EQ(GetEnginePause(), kEnginePaused);
                  // The second way for an interstitial to end, an unload instead of a finished
                  // action, resumes the engine as well. Without the reload flag the view is then
                  // gone.
                  once->view()->SimulateUnload();
                  EXPECT_EQ(GetEnginePause(), kEngineRunning);
                  EXPECT_EQ(once->view(), nullptr);
                  // Both wrappers are destroyed inside the step, while the shell's controller
                  // still exists, and not after the run.
                  once.reset();
                  reloading.reset();
                  return true;
              }});
}

// Runs in a single step, since loading, failing and closing the web view take effect within the
// calls. The web view is opened and closed twice, first with a failed load and then with a
// finished one.
TEST(ShellWebViewTest, ALoadFailureShowsTheEscapedErrorPageAndCloseResumesWithoutSavingPreferences)
{
    const ShellTestBundle& bundle = ShellTestBundle::Get();
    ASSERT_FALSE(bundle.bundle.empty());
    StartShellProcess(bundle);
    // The file in the test bundle's home that saved preferences are written to; it is read as text
    // below to see what reached the disk.
    const std::string preferencesPath = bundle.home + "/Library/Preferences/Tumblecrest.userdefaults";
    std::unique_ptr<WebViewController> web;
    RunSteps(12, nullptr,
             {[&](long long)
              {
                  ShellSetPaused(true); // whoever shows the web view pauses first
                  web = std::make_unique<WebViewController>();
                  web->load("https://tumblecrest.example/news");
                  // Loading puts both the page and its Close button into the window and brings the
                  // status bar back for as long as they are shown.
                  EXPECT_TRUE(InWindow(&web->webView()));
                  EXPECT_TRUE(InWindow(&web->closeButton()));
                  EXPECT_FALSE(IsStatusBarHidden());
                  EXPECT_EQ(web->webView().GetRequestURL(), "https://tumblecrest.example/news");
                  EXPECT_EQ(web->closeButton().GetTitle(), "Close");
                  web->webView().FailLoad("Host <b>not</b> found & \"down\" 'now'");
                  // The message holds the five characters that have a meaning in HTML: both angle
                  // brackets, the ampersand and both kinds of quote. Each has to come out as an
                  // entity, so that the message is shown as text and cannot change the page around
                  // it.
                  EXPECT_EQ(web->webView().GetShownHTML(),
                            "<html><center><font size=+5 color='red'>An error occurred:<br>Host &lt;b&gt;not&lt;/b&gt; "
                            "found &amp; &quot;down&quot; &#39;now&#39;</font></center></html>");
                  // Changed in memory before closing, so that there is something unsaved. If Close
                  // saved the preferences, this key would be found in the file.
                  PlayerPrefs::SetInt("WebViewClosed", 1);
                  EXPECT_TRUE(web->closeButton().Tap());
                  // Close lifts the pause set at the start of the step, within the tap itself.
                  EXPECT_EQ(GetEnginePause(), kEngineRunning);
                  EXPECT_TRUE(IsStatusBarHidden());
                  EXPECT_FALSE(InWindow(&web->webView()));
                  EXPECT_FALSE(InWindow(&web->closeButton()));
                  // The search finds nothing, so the new value has not been written to disk by
                  // closing.
                  EXPECT_EQ(ReadPreferencesText(preferencesPath).find("WebViewClosed"), std::string::npos);
                  // Closing again with the engine running still leaves it running.
                  web->load("https://tumblecrest.example/news");
                  // The same controller is used again after it was closed. A page that loads is
                  // shown as it came; the escaping applies to the error message.
                  web->webView().FinishLoad("<html>news</html>");
                  EXPECT_EQ(web->webView().GetShownHTML(), "<html>news</html>");
                  EXPECT_TRUE(web->closeButton().Tap());
                  EXPECT_EQ(GetEnginePause(), kEngineRunning);
                  // Destroyed while the shell's window still exists, as the web view and its
                  // button were part of that window.
                  web.reset();
                  return true;
              }});
}
} // namespace
