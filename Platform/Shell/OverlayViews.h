#pragma once
// Views the shell lays over its window: image views (launch images), an activity indicator, buttons and a
// web view, and URL opening. Nothing here draws: each view keeps its state and writes what it shows to the
// view transcript, so a test (or a headless run) sees which image file is shown, which indicator spins,
// which HTML a web view shows and which URL was opened. The web view loads nothing by itself: a load stays
// pending until the test (or a plug-in's fake) finishes or fails it. URL opening records the request and
// starts no browser.
//
// Overlay frames are in window points. Main thread only.

#include "Platform/Shell/PNGImage.h"
#include "Platform/Shell/TextInput.h"

#include <functional>
#include <string>
#include <vector>

namespace shell
{
class Window;
struct TouchEvent;

// ---- Transcript and deferred work -----------------------------------------------------------------------------
// One line per thing the overlays show or stop showing ("SplashScreen shows LaunchImage.png", ...), in order.
void RecordViewEvent(const std::string& line);
const std::vector<std::string>& GetViewTranscript();
void ClearViewTranscript();
// Also hands every line to the printer as it is recorded (the headless back end prints them); null: none.
using ViewEventPrinter = void (*)(const std::string& line);
void SetViewEventPrinter(ViewEventPrinter printer);

// Runs the task on the next turn of the running application's run loop, as the platform completes its view
// transitions; without a running application the task waits for RunDeferredViewTasks (tests).
void PerformOnNextTurn(std::function<void()> task);
// Runs the waiting tasks (and those they add) in order; answers how many ran.
int RunDeferredViewTasks();

// ---- Overlays -------------------------------------------------------------------------------------------------
class OverlayView : public Widget
{
  public:
    // The kind names the view in the transcript.
    explicit OverlayView(std::string kind);
    ~OverlayView() override;
    OverlayView(const OverlayView&) = delete;
    OverlayView& operator=(const OverlayView&) = delete;

    const std::string& GetKind() const { return m_Kind; }
    // Adds the view on top of the window's overlays (moving it when it is already there).
    void AddToWindow(Window& window);
    // Removes it from its window; nothing when it is in none.
    void RemoveFromWindow();
    Window* GetWindow() const { return m_Window; }
    void BringToFront();

    float contentScale = 1.0f;
    // Resizes with its superview (flexible width and height) and resizes its subviews.
    bool flexibleSize = false;
    bool autoresizesSubviews = false;
    bool userInteractionEnabled = true;
    bool clearBackground = false;

    // A touch event on the view (the window hands it the events inside its frame).
    virtual void OnTouchEvent(const TouchEvent& event) { (void)event; }
    // The device's back key went down while the view is on the window; true when the view took it (the key
    // then reaches nothing under it).
    virtual bool OnBackKey() { return false; }
    // Text typed while the view is on the window (a field of it takes the keyboard): "\b" erases the last
    // character, "\t" goes to the next field, "\n" confirms; true when the view took it.
    virtual bool OnTextInput(const std::string& text)
    {
        (void)text;
        return false;
    }

  private:
    friend class Window;
    std::string m_Kind;
    Window* m_Window = nullptr;
};

class ImageView : public OverlayView
{
  public:
    explicit ImageView(std::string kind) : OverlayView(std::move(kind)) {}

    // Loads the PNG file and shows it; a file that is missing or not a PNG shows no image (answers false).
    bool ShowImageFile(const std::string& path);
    // Releases the image; the view shows nothing.
    void ClearImage();
    bool HasImage() const { return !m_Image.pixels.empty(); }
    const RGBAImage& GetImage() const { return m_Image; }
    // The file shown, empty when none.
    const std::string& GetImageFile() const { return m_ImageFile; }

  private:
    RGBAImage m_Image;
    std::string m_ImageFile;
};

class ActivityIndicatorView : public OverlayView
{
  public:
    // Platform styles: 0 large white, 1 white, 2 grey.
    explicit ActivityIndicatorView(int style);
    int GetStyle() const { return m_Style; }
    void StartAnimating();
    void StopAnimating();
    bool IsAnimating() const { return m_Animating; }
    // The frame keeps its size (20 points, 37 for the large style) and moves its centre.
    void SetCenter(float x, float y);
    float GetCenterX() const;
    float GetCenterY() const;

  private:
    int m_Style;
    bool m_Animating = false;
};

class Button : public OverlayView
{
  public:
    // Button types: 1 rounded rectangle.
    explicit Button(int buttonType) : OverlayView("Button"), m_Type(buttonType) {}
    int GetButtonType() const { return m_Type; }
    void SetTitle(const std::string& title) { m_Title = title; }
    const std::string& GetTitle() const { return m_Title; }
    // The touch-up-inside action.
    void SetAction(std::function<void()> action) { m_Action = std::move(action); }
    // A tap: the action runs when the button is on a window and not hidden; false otherwise.
    bool Tap();

  private:
    int m_Type;
    std::string m_Title;
    std::function<void()> m_Action;
};

class WebView;

class WebViewDelegate
{
  public:
    virtual ~WebViewDelegate() = default;
    virtual void WebViewDidStartLoad(WebView& view) { (void)view; }
    virtual void WebViewDidFinishLoad(WebView& view) { (void)view; }
    virtual void WebViewDidFailLoad(WebView& view, const std::string& errorDescription) = 0;
};

class WebView : public OverlayView
{
  public:
    WebView() : OverlayView("WebView") {}

    bool whiteBackground = false;
    bool scalesPageToFit = false;
    void SetDelegate(WebViewDelegate* delegate) { m_Delegate = delegate; }

    // Starts loading the URL (the delegate hears the start); the load stays pending.
    void LoadRequest(const std::string& url);
    // Shows the HTML text at once (no base URL when empty).
    void LoadHTMLString(const std::string& html, const std::string& baseURL);
    // The pending load ends: with the page's HTML, or with an error description for the delegate.
    void FinishLoad(const std::string& html);
    void FailLoad(const std::string& errorDescription);

    bool IsLoading() const { return m_Loading; }
    const std::string& GetRequestURL() const { return m_RequestURL; }
    // The HTML the view shows now (empty before a page finished loading).
    const std::string& GetShownHTML() const { return m_ShownHTML; }

  private:
    WebViewDelegate* m_Delegate = nullptr;
    bool m_Loading = false;
    std::string m_RequestURL;
    std::string m_ShownHTML;
};

// ---- URL opening ----------------------------------------------------------------------------------------------
// Hands a URL to the system: the request is recorded (and written to the transcript as "OpenURL <url>");
// no browser is started. False for a text that is not a URL (no scheme).
bool OpenURL(const std::string& url);
const std::vector<std::string>& GetOpenedURLs();
void ClearOpenedURLs();
} // namespace shell
