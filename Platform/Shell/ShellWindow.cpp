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
    for (OverlayView* overlay : m_Overlays)
        overlay->m_Window = nullptr;
}

bool Window::DeliverTouchEvent(const TouchEvent& event)
{
    if (!event.changedTouches.empty())
    {
        const TouchPoint& touch = event.changedTouches.front();
        for (size_t i = m_Overlays.size(); i-- > 0;)
        {
            OverlayView* overlay = m_Overlays[i];
            const Rect frame = overlay->GetFrame();
            const float scale = overlay->contentScale > 0.0f ? overlay->contentScale : 1.0f;
            const float x = touch.x / scale;
            const float y = touch.y / scale;
            if (overlay->IsHidden() || !overlay->userInteractionEnabled || x < frame.x || y < frame.y ||
                x >= frame.x + frame.width || y >= frame.y + frame.height)
                continue;
            overlay->OnTouchEvent(event);
            return true;
        }
    }
    if (m_RootView == nullptr)
        return false;
    m_RootView->DeliverTouchEvent(event);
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
