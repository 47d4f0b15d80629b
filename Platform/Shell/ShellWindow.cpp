/*
 * Routes the back end's input to an overlay or to the root view, which hands it to its handler.
 * Touches and mouse presses find an overlay by position, searched from the top down; the back key
 * and typed text are offered in the same order without a position. A mouse press stays with
 * whichever side took it until it ends, which the window tracks between events. Overlays are held
 * by raw pointer, so both ends of the link must be cleared when either side goes.
 */
#include "Platform/Shell/ShellWindow.h"

#include "Platform/Shell/OverlayViews.h"

namespace shell
{
View::View(int widthPixels, int heightPixels, float contentScale)
    : m_Width(widthPixels), m_Height(heightPixels), m_ContentScale(contentScale)
{
}

void View::SetSize(int widthPixels, int heightPixels)
{
    m_Width = widthPixels;
    m_Height = heightPixels;
}

void View::DeliverTouchEvent(const TouchEvent& event)
{
    if (m_InputHandler != nullptr)
        m_InputHandler->OnTouchEvent(event);
}

void View::DeliverPointerEvent(const PointerEvent& event)
{
    if (m_InputHandler != nullptr)
        m_InputHandler->OnPointerEvent(event);
}

void View::DeliverKeyEvent(const KeyEvent& event)
{
    if (m_InputHandler != nullptr)
        m_InputHandler->OnKeyEvent(event);
}

Window::Window(int widthPixels, int heightPixels) : m_Width(widthPixels), m_Height(heightPixels) {}

Window::~Window()
{
    // An overlay can outlive the window, so its back pointer is cleared here rather than left
    // pointing at a destroyed window.
    for (OverlayView* overlay : m_Overlays)
        overlay->m_Window = nullptr;
}

namespace
{
// The device's back key, as the engine numbers it.
constexpr int kBackKeyCode = 27;
} // namespace

OverlayView* Window::OverlayAt(float x, float y) const
{
    // The test runs before the decrement, so the unsigned index goes from size - 1 down to 0 and
    // an empty list is never entered.
    for (size_t i = m_Overlays.size(); i-- > 0;)
    {
        OverlayView* overlay = m_Overlays[i];
        const Rect frame = overlay->GetFrame();
        // Input is in pixels and frames are in points: at scale 2, pixel (300, 100) is tested as
        // point (150, 50). A scale of zero or less counts as 1, so the division stays valid.
        const float scale = overlay->contentScale > 0.0f ? overlay->contentScale : 1.0f;
        const float px = x / scale;
        const float py = y / scale;
        // Right and bottom edges are exclusive: a frame at x 0 with width 100 holds 99.5 but not
        // 100, which belongs to a neighbour starting there.
        if (overlay->IsHidden() || !overlay->userInteractionEnabled || px < frame.x || py < frame.y ||
            px >= frame.x + frame.width || py >= frame.y + frame.height)
            continue;
        return overlay;
    }
    return nullptr;
}

void Window::Forget(OverlayView* overlay)
{
    if (m_PointerOverlay == overlay)
    {
        // The rest of the press has no one to go to: the root view never saw its start.
        m_PointerOverlay = nullptr;
        m_OverlayPointer.Reset();
    }
}

bool Window::DeliverTouchEvent(const TouchEvent& event)
{
    if (!event.changedTouches.empty())
    {
        const TouchPoint& touch = event.changedTouches.front();
        if (OverlayView* overlay = OverlayAt(touch.x, touch.y))
        {
            overlay->OnTouchEvent(event);
            return true;
        }
    }
    if (m_RootView == nullptr)
        return false;
    m_RootView->DeliverTouchEvent(event);
    return true;
}

bool Window::DeliverPointerEvent(const PointerEvent& event)
{
    OverlayView* overlay = m_PointerOverlay;
    // Only a press with no other button held starts on an overlay; a press the root view holds stays its own.
    if (overlay == nullptr && event.action == PointerAction::kDown && m_RootViewButtons == 0)
        overlay = OverlayAt(event.x, event.y);
    if (overlay == nullptr)
    {
        // Two buttons pressed over the root view make the count 2, and overlays can take a press
        // again only after both releases. A release without a counted press leaves it at 0.
        if (event.action == PointerAction::kDown)
            ++m_RootViewButtons;
        else if (event.action == PointerAction::kUp && m_RootViewButtons > 0)
            --m_RootViewButtons;
        if (m_RootView == nullptr)
            return false;
        m_RootView->DeliverPointerEvent(event);
        return true;
    }
    TouchEvent touch;
    if (m_OverlayPointer.Translate(event, touch))
    {
        // Stored before the overlay runs: if the handler leads to Forget, a later write would put
        // the departed overlay's pointer back.
        m_PointerOverlay = m_OverlayPointer.GetHeldTouches().empty() ? nullptr : overlay;
        // The overlay may leave the window (and forget the press) while it handles the touch.
        overlay->OnTouchEvent(touch);
    }
    return true;
}

bool Window::DeliverKeyEvent(const KeyEvent& event)
{
    if (event.key == kBackKeyCode)
    {
        if (event.down)
        {
            for (size_t i = m_Overlays.size(); i-- > 0;)
            {
                OverlayView* overlay = m_Overlays[i];
                if (overlay->IsHidden() || !overlay->userInteractionEnabled)
                    continue;
                if (overlay->OnBackKey())
                {
                    // Remembered so the matching release is consumed too; the root view never saw
                    // this press.
                    m_BackKeyTaken = true;
                    return true;
                }
            }
        }
        else if (m_BackKeyTaken)
        {
            m_BackKeyTaken = false;
            return true;
        }
    }
    if (m_RootView == nullptr)
        return false;
    m_RootView->DeliverKeyEvent(event);
    return true;
}

void Window::SetRootView(std::shared_ptr<View> view)
{
    m_RootView = std::move(view);
}

void Window::SetSize(int widthPixels, int heightPixels)
{
    m_Width = widthPixels;
    m_Height = heightPixels;
    if (m_RootView != nullptr)
        m_RootView->SetSize(widthPixels, heightPixels);
}
} // namespace shell

namespace shell
{
bool Window::DeliverTextInput(const std::string& text)
{
    for (size_t i = m_Overlays.size(); i-- > 0;)
    {
        OverlayView* overlay = m_Overlays[i];
        if (!overlay->IsHidden() && overlay->userInteractionEnabled && overlay->OnTextInput(text))
            return true;
    }
    // Text has no root view fallback, so false leaves it with the caller.
    return false;
}
} // namespace shell
