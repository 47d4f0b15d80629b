/*
 * Keeps the state of overlay views and logs what they show as lines of text, drawing nothing
 * itself. A window lists its overlays as raw pointers from back to front, and each view points
 * back to its window; the add, remove and destroy paths keep the two sides in step. Every logged
 * line passes through RecordViewEvent, which stores it and forwards it to an optional printer.
 * Deferred tasks go to the application's run loop if there is one, otherwise to a local queue that
 * is run by hand.
 */
#include "Platform/Shell/OverlayViews.h"

#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/ShellWindow.h"

#include <algorithm>
#include <cctype>
#include <deque>

namespace shell
{
namespace
{
// The transcript of a long run would grow without bound: it keeps the first lines only.
constexpr size_t kMaxViewTranscriptLines = 4096;

std::vector<std::string>& ViewTranscript()
{
    static std::vector<std::string> lines;
    return lines;
}

ViewEventPrinter g_ViewEventPrinter = nullptr;

std::deque<std::function<void()>>& DeferredViewTasks()
{
    static std::deque<std::function<void()>> tasks;
    return tasks;
}

std::vector<std::string>& OpenedURLs()
{
    static std::vector<std::string> urls;
    return urls;
}

// "img/Launch.png" gives "Launch.png"; a path without a slash comes back whole.
std::string FileNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

void RecordViewEvent(const std::string& line)
{
    if (ViewTranscript().size() < kMaxViewTranscriptLines)
        ViewTranscript().push_back(line);
    // The printer still receives lines after the transcript is full.
    if (g_ViewEventPrinter != nullptr)
        g_ViewEventPrinter(line);
}

void SetViewEventPrinter(ViewEventPrinter printer)
{
    g_ViewEventPrinter = printer;
}

const std::vector<std::string>& GetViewTranscript()
{
    return ViewTranscript();
}

void ClearViewTranscript()
{
    ViewTranscript().clear();
}

void PerformOnNextTurn(std::function<void()> task)
{
    if (Application* application = Application::Shared())
        application->GetRunLoop().PerformAfterDelay(0.0, std::move(task));
    else
        DeferredViewTasks().push_back(std::move(task));
}

int RunDeferredViewTasks()
{
    int ran = 0;
    while (!DeferredViewTasks().empty())
    {
        // The task is taken off the queue before it runs, so it may add others. One task that adds
        // a second gives a count of 2; a task that keeps adding itself would never let the loop
        // end.
        std::function<void()> task = std::move(DeferredViewTasks().front());
        DeferredViewTasks().pop_front();
        task();
        ++ran;
    }
    return ran;
}

OverlayView::OverlayView(std::string kind) : m_Kind(std::move(kind)) {}

// The window holds only a raw pointer, so the view must take itself out of the list before it
// dies. Unlike RemoveFromWindow, this writes no transcript line.
OverlayView::~OverlayView()
{
    if (m_Window != nullptr)
    {
        m_Window->Forget(this);
        std::vector<OverlayView*>& overlays = m_Window->m_Overlays;
        overlays.erase(std::remove(overlays.begin(), overlays.end(), this), overlays.end());
    }
}

void OverlayView::AddToWindow(Window& window)
{
    // Erasing the old entry first keeps a view in one window's list at most, and only once. Adding
    // it again to the same window therefore just moves it to the top.
    if (m_Window != nullptr)
    {
        // Forget is called only when the view leaves for another window; a move within the same
        // window skips it.
        if (m_Window != &window)
            m_Window->Forget(this);
        std::vector<OverlayView*>& overlays = m_Window->m_Overlays;
        overlays.erase(std::remove(overlays.begin(), overlays.end(), this), overlays.end());
    }
    m_Window = &window;
    window.m_Overlays.push_back(this);
    RecordViewEvent(m_Kind + " added to the window");
}

void OverlayView::RemoveFromWindow()
{
    if (m_Window == nullptr)
        return;
    m_Window->Forget(this);
    std::vector<OverlayView*>& overlays = m_Window->m_Overlays;
    overlays.erase(std::remove(overlays.begin(), overlays.end(), this), overlays.end());
    m_Window = nullptr;
    RecordViewEvent(m_Kind + " removed from the window");
}

// The end of the list is the front: with A, B, C, bringing A forward gives B, C, A. Nothing is
// recorded.
void OverlayView::BringToFront()
{
    if (m_Window == nullptr)
        return;
    std::vector<OverlayView*>& overlays = m_Window->m_Overlays;
    overlays.erase(std::remove(overlays.begin(), overlays.end(), this), overlays.end());
    overlays.push_back(this);
}

bool ImageView::ShowImageFile(const std::string& path)
{
    RGBAImage image;
    const bool loaded = LoadPNGFile(path, image);
    // Replaces the earlier image even when loading failed, so the old picture never stays up under
    // an empty file name.
    m_Image = std::move(image);
    m_ImageFile = loaded ? path : std::string();
    RecordViewEvent(GetKind() + (loaded ? " shows " + FileNameOf(path) : std::string(" shows no image")));
    return loaded;
}

void ImageView::ClearImage()
{
    if (!HasImage() && m_ImageFile.empty())
        return;
    m_Image = RGBAImage();
    m_ImageFile.clear();
}

ActivityIndicatorView::ActivityIndicatorView(int style) : OverlayView("ActivityIndicator"), m_Style(style)
{
    // Any style other than 0 gets the 20-point square. The frame starts at the origin until
    // SetCenter moves it.
    const float side = style == 0 ? 37.0f : 20.0f;
    SetFrame(Rect{0.0f, 0.0f, side, side});
}

void ActivityIndicatorView::StartAnimating()
{
    if (m_Animating)
        return;
    m_Animating = true;
    RecordViewEvent(GetKind() + " starts animating (style " + std::to_string(m_Style) + ")");
}

void ActivityIndicatorView::StopAnimating()
{
    if (!m_Animating)
        return;
    m_Animating = false;
    RecordViewEvent(GetKind() + " stops animating");
}

// Turns a centre into a top-left corner: a 20-point indicator centred on (160, 240) gets its frame
// at (150, 230).
void ActivityIndicatorView::SetCenter(float x, float y)
{
    Rect frame = GetFrame();
    frame.x = x - frame.width / 2.0f;
    frame.y = y - frame.height / 2.0f;
    SetFrame(frame);
}

float ActivityIndicatorView::GetCenterX() const
{
    return GetFrame().x + GetFrame().width / 2.0f;
}

float ActivityIndicatorView::GetCenterY() const
{
    return GetFrame().y + GetFrame().height / 2.0f;
}

bool Button::Tap()
{
    // A button without an action also answers false.
    if (GetWindow() == nullptr || IsHidden() || !m_Action)
        return false;
    // The action may release the button: it runs from a copy.
    const std::function<void()> action = m_Action;
    action();
    return true;
}

// The page shown before stays in m_ShownHTML until the load finishes. A second request simply
// replaces the pending URL.
void WebView::LoadRequest(const std::string& url)
{
    m_Loading = true;
    m_RequestURL = url;
    RecordViewEvent(GetKind() + " loads " + url);
    // Called after the state is set, so the delegate may finish or fail the load from inside this
    // call.
    if (m_Delegate != nullptr)
        m_Delegate->WebViewDidStartLoad(*this);
}

void WebView::LoadHTMLString(const std::string& html, const std::string& baseURL)
{
    (void)baseURL;
    // Drops a pending load without telling the delegate; a later FinishLoad or FailLoad then does
    // nothing.
    m_Loading = false;
    m_ShownHTML = html;
    RecordViewEvent(GetKind() + " shows an HTML text");
}

void WebView::FinishLoad(const std::string& html)
{
    if (!m_Loading)
        return;
    // Cleared before the delegate is told, so it can start the next load from its callback without
    // that being overwritten here.
    m_Loading = false;
    m_ShownHTML = html;
    RecordViewEvent(GetKind() + " finished loading " + m_RequestURL);
    if (m_Delegate != nullptr)
        m_Delegate->WebViewDidFinishLoad(*this);
}

// Leaves the shown HTML as it was; the error text goes to the delegate and not to the transcript.
void WebView::FailLoad(const std::string& errorDescription)
{
    if (!m_Loading)
        return;
    m_Loading = false;
    RecordViewEvent(GetKind() + " failed loading " + m_RequestURL);
    if (m_Delegate != nullptr)
        m_Delegate->WebViewDidFailLoad(*this, errorDescription);
}

bool OpenURL(const std::string& url)
{
    // A URL begins with a scheme: a letter, then letters, digits, '+', '-' or '.', then ':'.
    const size_t colon = url.find(':');
    // A colon beyond position 0 guarantees that url[0] exists. The cast matters because isalpha is
    // undefined for negative char values.
    bool schemeOk = colon != std::string::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(url[0]));
    for (size_t i = 1; schemeOk && i < colon; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        schemeOk = std::isalnum(c) || c == '+' || c == '-' || c == '.';
    }
    if (!schemeOk)
        return false;
    // Repeated URLs are listed again, and this list has no line limit like the transcript's.
    OpenedURLs().push_back(url);
    RecordViewEvent("OpenURL " + url);
    return true;
}

const std::vector<std::string>& GetOpenedURLs()
{
    return OpenedURLs();
}

void ClearOpenedURLs()
{
    OpenedURLs().clear();
}
} // namespace shell
