#pragma once
// The shell's window and view. There is one window per display; the back end owns the real surface behind
// it (an SDL2 window, or nothing when headless). A view is a rectangle of the window with a content scale
// and an input handler; the views of the engine build on it.

#include "Platform/Shell/InputEvents.h"

#include <memory>
#include <vector>

namespace shell
{
class OverlayView;

class View
{
  public:
    View(int widthPixels, int heightPixels, float contentScale = 1.0f);
    virtual ~View() = default;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    // Pixels per point: the view's size in points is its pixel size divided by this.
    float GetContentScale() const { return m_ContentScale; }
    void SetContentScale(float scale) { m_ContentScale = scale; }
    // Called by the window when the back end reports a new drawable size.
    void SetSize(int widthPixels, int heightPixels);

    // The handler that receives this view's input (kept by pointer; null drops the input).
    void SetInputEventHandler(InputEventHandler* handler) { m_InputHandler = handler; }
    InputEventHandler* GetInputEventHandler() const { return m_InputHandler; }

    // Back ends deliver input here.
    void DeliverTouchEvent(const TouchEvent& event);
    void DeliverPointerEvent(const PointerEvent& event);
    void DeliverKeyEvent(const KeyEvent& event);

  private:
    int m_Width;
    int m_Height;
    float m_ContentScale;
    InputEventHandler* m_InputHandler = nullptr;
};

class Window
{
  public:
    Window(int widthPixels, int heightPixels);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }

    // The view that fills the window and receives its input; the window keeps it alive.
    void SetRootView(std::shared_ptr<View> view);
    View* GetRootView() const { return m_RootView.get(); }

    // Shows the window and makes it receive input.
    void MakeKeyAndVisible() { m_Visible = true; }
    bool IsVisible() const { return m_Visible; }

    // The back end reports a new drawable size; the root view follows it.
    void SetSize(int widthPixels, int heightPixels);

    // The views laid over the root view (OverlayViews.h), bottom first; the window does not own them.
    const std::vector<OverlayView*>& GetOverlays() const { return m_Overlays; }
    // Back ends deliver touches here: the topmost visible overlay that takes touches and holds the first
    // changed touch gets the event (true), else the root view does.
    bool DeliverTouchEvent(const TouchEvent& event);

  private:
    friend class OverlayView;
    int m_Width;
    int m_Height;
    bool m_Visible = false;
    std::shared_ptr<View> m_RootView;
    std::vector<OverlayView*> m_Overlays;
};
} // namespace shell
