#pragma once
// The shell's window and view. There is one window per display; the back end owns the real surface behind
// it (an SDL2 window, or nothing when headless). A view is a rectangle of the window with a content scale
// and an input handler; the views of the engine build on it.

#include "Platform/Shell/InputEvents.h"
#include "Platform/Shell/PointerTouchEmulation.h"

#include <memory>
#include <string>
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
    // Back ends deliver the mouse here. A press that starts over an overlay that takes touches is that
    // overlay's until its last button is let go, as the touch the press makes (moves and the release go to it
    // too, wherever they are); any other pointer event goes to the root view. True when someone took it.
    bool DeliverPointerEvent(const PointerEvent& event);
    // Back ends deliver keys here: the back key (27) goes to the topmost visible overlay that takes touches
    // and answers it (its release too), else every key goes to the root view. True when someone took it.
    bool DeliverKeyEvent(const KeyEvent& event);
    // Back ends deliver typed text here while no on-screen keyboard is up (OverlayView::OnTextInput's forms):
    // the topmost visible overlay that takes touches and takes the text gets it. True when one took it.
    bool DeliverTextInput(const std::string& text);

  private:
    friend class OverlayView;
    // The topmost visible overlay that takes touches and holds the point (pixels), or null.
    OverlayView* OverlayAt(float x, float y) const;
    // An overlay leaves the window: nothing of the window's input points at it any more.
    void Forget(OverlayView* overlay);

    int m_Width;
    int m_Height;
    bool m_Visible = false;
    std::shared_ptr<View> m_RootView;
    std::vector<OverlayView*> m_Overlays;
    // The overlay a mouse press is held on, and the touches that press makes.
    OverlayView* m_PointerOverlay = nullptr;
    PointerTouchEmulation m_OverlayPointer;
    // The buttons held in presses the root view took.
    int m_RootViewButtons = 0;
    // An overlay took the back key's press: its release is no one else's either.
    bool m_BackKeyTaken = false;
};
} // namespace shell
