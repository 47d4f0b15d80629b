// The views laid over the shell's window: PNG images through libpng (colour types, damaged and oversized
// files), image views and their transcript, touches going to the topmost overlay that takes them, the web
// view's loads, the ad views' scripted network, and the movie player's time, notifications and the deferred
// disappearance of a dismissed controller.

#include "Platform/Shell/AdViews.h"
#include "Platform/Shell/MoviePlayer.h"
#include "Platform/Shell/NotificationCenter.h"
#include "Platform/Shell/OverlayViews.h"
#include "Platform/Shell/PNGImage.h"
#include "Platform/Shell/ShellWindow.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The write callback for libpng. png_get_io_ptr returns the pointer that was given to
// png_set_write_fn, here the output vector, and each call appends its piece, as libpng delivers a
// file in many small parts.
void AppendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Memory needs no flushing, but the function must still be passed: given null, libpng falls back
// on its own flush, which takes the output pointer for a FILE.
void NoFlush(png_structp) {}

// A grey 8-bit PNG of the size, every pixel the value (libpng directly, for the colour types EncodePNG does
// not write).
std::vector<uint8_t> GreyPNG(png_uint_32 width, png_uint_32 height, uint8_t value)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, where setjmp then returns a value
    // other than zero. The structures are freed and the caller gets an empty vector in place of
    // half a file.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, &AppendBytes, &NoFlush);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // One grey byte a pixel makes a row exactly width bytes long. All rows are alike, so the same
    // buffer is written height times.
    std::vector<uint8_t> row(width, value);
    for (png_uint_32 y = 0; y < height; ++y)
        png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

shell::RGBAImage Pattern(int width, int height)
{
    shell::RGBAImage image;
    image.width = width;
    image.height = height;
    // Four bytes a pixel, each differing from its neighbours: the first pixel is 11, 48, 85, 122.
    // Swapped channels, a shifted row or a lost alpha value would therefore show up in a
    // comparison, which a plain colour would hide.
    for (int i = 0; i < width * height * 4; ++i)
        image.pixels.push_back(static_cast<uint8_t>(i * 37 + 11));
    return image;
}

// Covers the round trip through EncodePNG and then a file with one channel, which the decoder has
// to widen to four.
TEST(PNGImageTest, DecodesWhatItEncodesAndOtherColourTypesAsRGBA)
{
    const shell::RGBAImage image = Pattern(7, 5);
    const std::vector<uint8_t> png = shell::EncodePNG(image);
    shell::RGBAImage decoded;
    ASSERT_TRUE(shell::DecodePNG(png.data(), png.size(), decoded));
    EXPECT_EQ(decoded.width, 7);
    EXPECT_EQ(decoded.height, 5);
    // The pattern's alpha bytes vary as well, so this also requires that the colours are not
    // multiplied by alpha on the way and that alpha is not replaced by 255.
    EXPECT_EQ(decoded.pixels, image.pixels);

    const std::vector<uint8_t> grey = GreyPNG(3, 2, 90);
    // decoded still holds the 7 by 5 image. The decoder must replace its 140 bytes with the 24 of
    // the grey one; appending to them would fail the comparison below.
    ASSERT_TRUE(shell::DecodePNG(grey.data(), grey.size(), decoded));
    std::vector<uint8_t> expected;
    // The grey value 90 is copied to red, green and blue, and the missing alpha becomes 255, fully
    // opaque.
    for (int i = 0; i < 3 * 2; ++i)
        expected.insert(expected.end(), {90, 90, 90, 255});
    EXPECT_EQ(decoded.pixels, expected);
}

// Every refused input must return false and leave the caller's image as it was. The encoder's own
// refusals follow at the end.
TEST(PNGImageTest, RefusesDamagedForeignAndOversizedImagesLeavingTheOutputAlone)
{
    const std::vector<uint8_t> png = shell::EncodePNG(Pattern(16, 16));
    // A well-formed file that is one pixel too wide, so nothing but the size limit can refuse it.
    // A single row keeps it small.
    const std::vector<uint8_t> oversized = GreyPNG(static_cast<png_uint_32>(shell::kMaxPNGImageSide) + 1, 1, 0);
    std::vector<uint8_t> flipped = png;
    // Inverts one byte in the middle of the file. PNG chunks carry a checksum, so damage like this
    // can be noticed even where the bytes would still unpack.
    flipped[png.size() / 2] ^= 0xFF;
    struct Case
    {
        std::vector<uint8_t> bytes;
        const char* note;
    };
    // Eight bytes are exactly the PNG signature, so that case passes a check of the signature and
    // has to fail for want of everything after it. The empty case hands the decoder a size of 0,
    // where data() may be null.
    const Case cases[] = {
        {std::vector<uint8_t>(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2)), "truncated"},
        {std::vector<uint8_t>(png.begin(), png.begin() + 8), "signature only"},
        {flipped, "damaged data"},
        {std::vector<uint8_t>{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, "not a PNG"},
        {{}, "empty"},
        {oversized, "wider than the limit"},
    };
    for (const Case& c : cases)
    {
        shell::RGBAImage out;
        // A marker that no case would decode to. If it is still 99 after the refusal, the decoder
        // did not write the width before it knew that the image was good.
        out.width = 99;
        EXPECT_FALSE(shell::DecodePNG(c.bytes.data(), c.bytes.size(), out)) << c.note;
        EXPECT_EQ(out.width, 99) << c.note;
    }
    // The encoder answers an image it cannot write with an empty vector. That goes for one without
    // any size and for one whose pixels do not match it: 2 by 2 needs 16 bytes, and 15 are left
    // after the pop.
    EXPECT_TRUE(shell::EncodePNG(shell::RGBAImage{}).empty());
    shell::RGBAImage wrongSize = Pattern(2, 2);
    wrongSize.pixels.pop_back();
    EXPECT_TRUE(shell::EncodePNG(wrongSize).empty());
}

TEST(OverlayViewTest, AnImageViewRecordsTheFileItShowsOrThatItShowsNone)
{
    const std::string path = testing::TempDir() + "/overlay-image.png";
    const std::vector<uint8_t> png = shell::EncodePNG(Pattern(2, 3));
    // The stream is a temporary, closed at the end of this statement, so the file is complete on
    // disk before the view opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    // The transcript is shared by all views and outlives a test. It is emptied here because its
    // full contents are compared below.
    shell::ClearViewTranscript();
    shell::Window window(100, 100);
    {
        shell::ImageView view("Splash");
        view.AddToWindow(window);
        EXPECT_TRUE(view.ShowImageFile(path));
        EXPECT_EQ(view.GetImage().height, 3);
        // A failed load does not keep the earlier picture: the view drops both the image and the
        // file name, and the transcript says that it shows none.
        EXPECT_FALSE(view.ShowImageFile(path + ".missing"));
        EXPECT_FALSE(view.HasImage());
        EXPECT_EQ(view.GetImageFile(), "");
        ASSERT_EQ(window.GetOverlays().size(), 1u);
    }
    // A view that goes leaves its window.
    EXPECT_TRUE(window.GetOverlays().empty());
    // The file appears by its last path part, so the text does not depend on the temporary folder.
    // The view's end adds no line of its own.
    EXPECT_EQ(shell::GetViewTranscript(),
              (std::vector<std::string>{"Splash added to the window", "Splash shows overlay-image.png",
                                        "Splash shows no image"}));
    std::remove(path.c_str());
    // A view that outlives its window is in none.
    shell::ImageView survivor("Survivor");
    {
        shell::Window shortLived(10, 10);
        survivor.AddToWindow(shortLived);
    }
    // The window's end must clear the pointer in the view. Otherwise the survivor would still
    // refer to a destroyed window when it is itself destroyed at the end of the test.
    EXPECT_EQ(survivor.GetWindow(), nullptr);
}

class TouchCounter : public shell::OverlayView
{
  public:
    explicit TouchCounter(const char* kind) : shell::OverlayView(kind) {}
    void OnTouchEvent(const shell::TouchEvent&) override { ++touches; }
    int touches = 0;
};

class RootTouches : public shell::InputEventHandler
{
  public:
    void OnTouchEvent(const shell::TouchEvent&) override { ++touches; }
    int touches = 0;
};

// Walks one finger position through changes of visibility, interaction and stacking. After each
// change the counters show which receiver got the event, and that the others did not.
TEST(OverlayViewTest, TheTopmostVisibleOverlayThatTakesTouchesUnderTheFingerGetsTheEvent)
{
    shell::Window window(200, 200);
    auto root = std::make_shared<shell::View>(200, 200);
    RootTouches rootTouches;
    root->SetInputEventHandler(&rootTouches);
    window.SetRootView(root);
    TouchCounter below("Below");
    TouchCounter above("Above");
    below.SetFrame(shell::Rect{0, 0, 200, 200});
    above.SetFrame(shell::Rect{0, 0, 100, 100});
    // The order of adding is the stacking order, the last one on top. Above covers just the upper
    // left quarter, so (50, 50) lies in both views and (150, 150) in below alone.
    below.AddToWindow(window);
    above.AddToWindow(window);
    const auto touchAt = [&window](float x, float y)
    {
        shell::TouchEvent event;
        shell::TouchPoint point;
        point.x = x;
        point.y = y;
        event.changedTouches.push_back(point);
        event.allTouches = event.changedTouches;
        return window.DeliverTouchEvent(event);
    };
    EXPECT_TRUE(touchAt(50, 50));
    EXPECT_TRUE(touchAt(150, 150));
    EXPECT_EQ(above.touches, 1);
    EXPECT_EQ(below.touches, 1);
    above.SetHidden(true);
    touchAt(50, 50);
    EXPECT_EQ(below.touches, 2);
    // With above hidden and below taking no touches, no overlay is left for this point and the
    // event falls through to the root view's handler.
    below.userInteractionEnabled = false;
    touchAt(50, 50);
    EXPECT_EQ(rootTouches.touches, 1);
    // Brought to the front, the lower view takes the touches again.
    below.userInteractionEnabled = true;
    above.SetHidden(false);
    // Above is visible again and was added later, yet below gets the touch: bringing to the front
    // overrides the order of adding. Above's count stays at 1 from the very first touch.
    below.BringToFront();
    touchAt(50, 50);
    EXPECT_EQ(below.touches, 3);
    EXPECT_EQ(above.touches, 1);
}

// What each side of the window heard, one line an event: "<who> <what>".
class InputLog : public shell::InputEventHandler
{
  public:
    void OnTouchEvent(const shell::TouchEvent& event) override { Touch("root", event); }
    void OnPointerEvent(const shell::PointerEvent& event) override
    {
        // Actions and phases are logged as their numeric values. In the expected lines a pointer's
        // down, move and up are 0, 1 and 2, while a touch begins with 0, moves with 1 and ends
        // with 3, so reordering either enum changes these texts.
        lines.push_back("root pointer " + std::to_string(static_cast<int>(event.action)));
    }
    void OnKeyEvent(const shell::KeyEvent& event) override
    {
        lines.push_back("root key " + std::to_string(event.key) + (event.down ? " down" : " up"));
    }
    void Touch(const std::string& who, const shell::TouchEvent& event)
    {
        // Just x is written, since the cases vary nothing else. at(0) throws if an event arrives
        // without a changed touch.
        lines.push_back(who + " touch " + std::to_string(static_cast<int>(event.phase)) + " at " +
                        std::to_string(static_cast<int>(event.changedTouches.at(0).x)));
    }
    std::vector<std::string> lines;
};

// Writes into the same log as the root view's handler, so one list shows who got each event and in
// which order. The log is held by reference and has to outlive the overlay.
class LoggingOverlay : public shell::OverlayView
{
  public:
    LoggingOverlay(const char* kind, InputLog& log, bool takesBack)
        : shell::OverlayView(kind), m_Log(log), m_TakesBack(takesBack)
    {
    }
    void OnTouchEvent(const shell::TouchEvent& event) override
    {
        m_Log.Touch(GetKind(), event);
        // The overlay takes itself off the window while the window is still delivering the touch
        // to it, so the window must bear a change to its overlays in the middle of a delivery.
        if (leavesOnRelease && event.phase == shell::TouchPhase::kEnded)
            RemoveFromWindow();
    }
    bool OnBackKey() override
    {
        // The line is written just when the key is taken. An overlay that declines leaves no
        // trace, and its false answer passes the key on to the root view.
        if (m_TakesBack)
            m_Log.lines.push_back(GetKind() + " back");
        return m_TakesBack;
    }
    bool leavesOnRelease = false;

  private:
    InputLog& m_Log;
    bool m_TakesBack;
};

struct WindowInputCase
{
    const char* name;
    // Each entry: "down x", "move x", "up x" (the mouse at (x, 50)), "key down", "key up" (the back key),
    // "hide" (the overlay hides).
    std::vector<std::string> input;
    bool overlayTakesBack;
    std::vector<std::string> heard;
};

class WindowInputTest : public ::testing::TestWithParam<WindowInputCase>
{
};

// The overlay covers x 0..99 of a 200-pixel window.
TEST_P(WindowInputTest, TheOverlayUnderAPressOrTakingTheBackKeyGetsItElseTheRootViewDoes)
{
    const WindowInputCase& c = GetParam();
    shell::Window window(200, 100);
    auto root = std::make_shared<shell::View>(200, 100);
    // Declared before the overlay, so it is destroyed after it.
    InputLog log;
    root->SetInputEventHandler(&log);
    window.SetRootView(root);
    LoggingOverlay overlay("Card", log, c.overlayTakesBack);
    overlay.SetFrame(shell::Rect{0, 0, 100, 100});
    overlay.AddToWindow(window);
    for (const std::string& entry : c.input)
    {
        // An entry without an argument, such as "hide", has no space: find gives npos, substr then
        // returns the whole entry, and rest stays empty.
        const size_t space = entry.find(' ');
        const std::string what = entry.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : entry.substr(space + 1);
        if (what == "key")
        {
            // The window must report the key as handled in every case, whoever took it. That
            // includes the release after an overlay took the press, which writes no line at all.
            EXPECT_TRUE(window.DeliverKeyEvent(shell::KeyEvent{27, rest == "down"}));
            continue;
        }
        if (what == "hide")
        {
            overlay.SetHidden(true);
            continue;
        }
        // This entry sends no input. It makes the overlay leave the window at its next release.
        if (what == "leaves")
        {
            overlay.leavesOnRelease = true;
            continue;
        }
        shell::PointerEvent pointer;
        // Any word other than "down" and "up" counts as a move, so a misspelt entry in the table
        // would run as one.
        pointer.action = what == "down" ? shell::PointerAction::kDown
                         : what == "up" ? shell::PointerAction::kUp
                                        : shell::PointerAction::kMove;
        pointer.button = 0;
        pointer.x = std::stof(rest);
        pointer.y = 50.0f;
        EXPECT_TRUE(window.DeliverPointerEvent(pointer));
    }
    EXPECT_EQ(c.heard, log.lines) << c.name;
}

// The press decides the receiver until the release. Pressed at 50, the overlay also hears the move
// and release at 150, outside its frame; pressed at 150, the root view keeps both although they
// happen over the overlay. In the "leaves" case the first release takes the overlay away, so the
// second press at the same point reaches the root view.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowInputTest,
    ::testing::Values(
        WindowInputCase{"a press on the overlay is its touch to the end, wherever the mouse goes",
                        {"down 50", "move 150", "up 150"},
                        false,
                        {"Card touch 0 at 50", "Card touch 1 at 150", "Card touch 3 at 150"}},
        WindowInputCase{"a press beside it is the root view's, though it ends on the overlay",
                        {"down 150", "move 50", "up 50"},
                        false,
                        {"root pointer 0", "root pointer 1", "root pointer 2"}},
        WindowInputCase{"moves without a press go to the root view", {"move 50"}, false, {"root pointer 1"}},
        WindowInputCase{
            "a hidden overlay takes nothing", {"hide", "down 50", "up 50"}, true, {"root pointer 0", "root pointer 2"}},
        WindowInputCase{"an overlay that leaves on the release takes no more",
                        {"leaves", "down 50", "up 50", "down 50", "up 50"},
                        false,
                        {"Card touch 0 at 50", "Card touch 3 at 50", "root pointer 0", "root pointer 2"}},
        WindowInputCase{"the back key and its release are the overlay's when it takes it",
                        {"key down", "key up"},
                        true,
                        {"Card back"}},
        WindowInputCase{"else the back key is the root view's",
                        {"key down", "key up"},
                        false,
                        {"root key 27 down", "root key 27 up"}},
        WindowInputCase{"a hidden overlay leaves the back key to the root view",
                        {"hide", "key down", "key up"},
                        true,
                        {"root key 27 down", "root key 27 up"}}));

class RecordingWebDelegate : public shell::WebViewDelegate
{
  public:
    void WebViewDidStartLoad(shell::WebView&) override { events.push_back("start"); }
    void WebViewDidFinishLoad(shell::WebView&) override { events.push_back("finish"); }
    void WebViewDidFailLoad(shell::WebView&, const std::string& description) override
    {
        events.push_back("fail " + description);
    }
    std::vector<std::string> events;
};

// The test plays the network itself: LoadRequest marks a load as pending, and FinishLoad or
// FailLoad settles it. Either call without a pending load must change nothing and tell the
// delegate nothing.
TEST(OverlayViewTest, AWebViewsLoadStaysPendingUntilItFinishesOrFails)
{
    shell::WebView view;
    RecordingWebDelegate delegate;
    view.SetDelegate(&delegate);
    view.FinishLoad("<html>none pending</html>");
    EXPECT_EQ(view.GetShownHTML(), "");
    view.LoadRequest("https://a.example/");
    EXPECT_TRUE(view.IsLoading());
    view.FinishLoad("<html>a</html>");
    EXPECT_EQ(view.GetShownHTML(), "<html>a</html>");
    view.LoadRequest("https://b.example/");
    view.FailLoad("offline");
    // The first failure has already settled the load, so "twice" must not appear among the events.
    view.FailLoad("twice");
    EXPECT_FALSE(view.IsLoading());
    // A failed load leaves the page shown before it in place.
    EXPECT_EQ(view.GetShownHTML(), "<html>a</html>");
    // Text given directly is shown at once, without a pending load. The event list below has no
    // start or finish for it.
    view.LoadHTMLString("<p>error</p>", "");
    EXPECT_EQ(view.GetShownHTML(), "<p>error</p>");
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"start", "finish", "start", "fail offline"}));
}

class RecordingBannerDelegate : public shell::BannerAdDelegate
{
  public:
    bool BannerViewActionShouldBegin(shell::BannerAdView&, bool willLeave) override
    {
        // The question is recorded before the answer is given, so a refused tap shows up in the
        // list too.
        events.push_back(willLeave ? "should begin, leaving" : "should begin");
        return allow;
    }
    void BannerViewActionDidFinish(shell::BannerAdView&) override { events.push_back("finished"); }
    void BannerViewDidLoadAd(shell::BannerAdView&) override { events.push_back("loaded"); }
    void BannerViewDidFailToReceiveAd(shell::BannerAdView&, const std::string& description) override
    {
        events.push_back("failed " + description);
    }
    bool allow = true;
    std::vector<std::string> events;
};

// Each Simulate call stands for something the ad network or the user would do, and the delegate's
// list shows what the banner made of it.
TEST(OverlayViewTest, TheBannersScriptedNetworkReachesItsDelegate)
{
    shell::BannerAdView banner(0);
    RecordingBannerDelegate delegate;
    banner.SetDelegate(&delegate);
    banner.SimulateAdLoaded();
    EXPECT_TRUE(banner.SimulateTap(false));
    EXPECT_TRUE(banner.IsActionInProgress());
    banner.SimulateActionFinished();
    banner.SimulateActionFinished(); // none in progress
    // An action that leaves the application ends with it.
    EXPECT_TRUE(banner.SimulateTap(true));
    // The delegate hears no "finished" for this one: in the list below, "should begin, leaving" is
    // followed directly by the next tap's question.
    EXPECT_FALSE(banner.IsActionInProgress());
    delegate.allow = false;
    // The delegate now refuses, so the tap returns false and no action begins.
    EXPECT_FALSE(banner.SimulateTap(false));
    banner.SimulateFailure("no fill");
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"loaded", "should begin", "finished", "should begin, leaving",
                                                         "should begin", "failed no fill"}));
    // The size depends on the type given to the constructor as well as on the identifier: 32 high
    // for type 0 in landscape, 250 for type 1 in portrait.
    EXPECT_FLOAT_EQ(banner.SizeOfContentSizeIdentifier(shell::kBannerContentSizeLandscape).height, 32.0f);
    EXPECT_FLOAT_EQ(shell::BannerAdView(1).SizeOfContentSizeIdentifier(shell::kBannerContentSizePortrait).height,
                    250.0f);
}

class DisappearingController : public shell::MoviePlayerViewController
{
  public:
    using shell::MoviePlayerViewController::MoviePlayerViewController;
    void ViewDidDisappear() override { ++disappearances; }
    // Static because the controller is destroyed during the same run of deferred tasks that calls
    // ViewDidDisappear. A member could no longer be read afterwards.
    static int disappearances;
};
int DisappearingController::disappearances = 0;

// Time moves just through Advance, so the test decides every second of playback. The 3 second
// movie is played in steps of 2 and 1, with a pause between them.
TEST(MoviePlayerTest, PlaybackKeepsTimeAndEndsWithOneFinishNotification)
{
    shell::SetMovieDuration("file:///m.mp4", 3.0);
    shell::MoviePlayer player("file:///m.mp4");
    int finishes = 0;
    int routeChanges = 0;
    shell::NotificationCenter& center = shell::NotificationCenter::Default();
    const int finishToken = center.AddObserver(shell::kMoviePlayerPlaybackDidFinishNotification,
                                               [&](const shell::Notification& n)
                                               {
                                                   // The center is shared by all players, so the sender
                                                   // is compared to count this player's notifications
                                                   // alone.
                                                   if (n.object == &player)
                                                       ++finishes;
                                               });
    const int routeToken = center.AddObserver(shell::kAudioSessionRouteChangeNotification,
                                              [&](const shell::Notification&) { ++routeChanges; });
    EXPECT_DOUBLE_EQ(player.GetDuration(), 3.0);
    player.Advance(1.0); // not playing yet
    EXPECT_DOUBLE_EQ(player.GetCurrentTime(), 0.0);
    player.Play();
    player.Advance(2.0);
    // A change of the audio route does two things: it posts its notification and pauses the
    // player, which is why Play has to be called again below.
    player.SimulateAudioRouteChange();
    EXPECT_EQ(player.GetPlaybackState(), shell::MoviePlaybackState::kPaused);
    EXPECT_EQ(routeChanges, 1);
    player.Play();
    // A negative step is ignored; it neither rewinds from 2.0 nor stops the player.
    player.Advance(-5.0);
    EXPECT_DOUBLE_EQ(player.GetCurrentTime(), 2.0);
    // 2 + 1 reaches the duration of 3, so the player stops by itself and posts the finish. The
    // Stop that follows finds it stopped already and must not post a second one.
    player.Advance(1.0);
    EXPECT_EQ(player.GetPlaybackState(), shell::MoviePlaybackState::kStopped);
    player.Stop();
    EXPECT_EQ(finishes, 1);
    // Both observers refer to local variables of this test, so they have to go before it returns.
    center.RemoveObserver(finishToken);
    center.RemoveObserver(routeToken);
}

TEST(MoviePlayerTest, ADismissedControllersViewDisappearsOnTheNextTurnAndTheTransitionKeepsItAlive)
{
    // Runs whatever earlier tests left in the queue, because the numbers returned by later calls
    // are compared exactly.
    shell::RunDeferredViewTasks();
    auto controller = std::make_shared<DisappearingController>("file:///m.mp4");
    std::weak_ptr<DisappearingController> watch = controller;
    controller->Dismiss(); // not presented: nothing
    EXPECT_EQ(shell::RunDeferredViewTasks(), 0);
    controller->PresentFrom("Root");
    EXPECT_EQ(controller->GetMoviePlayer()->GetPlaybackState(), shell::MoviePlaybackState::kPlaying);
    DisappearingController::disappearances = 0;
    controller->Dismiss();
    // Dismissing just queues the disappearance. Code that runs right after it still finds the view
    // not yet gone.
    EXPECT_FALSE(controller->HasViewDisappeared());
    // Gives up the test's own reference. From here the queued task has to keep the controller
    // alive, which the weak pointer can observe without holding it.
    controller.reset();
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(DisappearingController::disappearances, 0);
    // Returns how many tasks ran. Once the task is done it lets go of the controller, so the weak
    // pointer has expired two lines further down.
    EXPECT_EQ(shell::RunDeferredViewTasks(), 1);
    EXPECT_EQ(DisappearingController::disappearances, 1);
    EXPECT_TRUE(watch.expired());
}
} // namespace
