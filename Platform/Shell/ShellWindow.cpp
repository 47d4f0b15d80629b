#include "Platform/Shell/ShellWindow.h"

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

Window::Window(int widthPixels, int heightPixels) : m_Width(widthPixels), m_Height(heightPixels) {}

Window::~Window() = default;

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
