#pragma once
// DisplayConnection: one screen's window, view and GL rendering surface. The main screen's view is the
// application controller's ZorvaView; other screens get a GLView (or a plain view) on first use. The surface
// is built by recreateSurface, which rebuilds only what changed settings need; present resolves, blits and
// shows the frame, then applies a rendering resolution requested since the last present.

#include "Classes/Zorva/GLES/RenderingSurfaceRebuild.h"
#include "Classes/Zorva/GLES/ZorvaRenderingSurface.h"

#include <memory>

namespace shell
{
class View;
class Window;
} // namespace shell
class GLESContext;
class GLView;
struct DisplayScreen;

class DisplayConnection
{
  public:
    // init: keeps the screen, selects its preferred mode and overscan compensation 2 where offered; the
    // screen size is the current mode's (zero without one).
    explicit DisplayConnection(DisplayScreen* screen);
    // Releases the GL objects and the context (when this connection made it), the view and the window.
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    // createView: (shown at once) and createView:showRightAway:. Answer this connection.
    DisplayConnection* createView(bool useGLView);
    DisplayConnection* createView(bool useGLView, bool showRightAway);
    void shouldShowWindow(bool show);
    // A context sharing with share (none: a new share group), unless the surface has one already.
    void createContext(GLESContext* share);
    // Uses a context made elsewhere (the controller's main context); owned says whether it goes with the
    // connection. Nothing when the surface has a context already.
    void adoptContext(GLESContext* context, bool owned);
    void recreateSurface(RenderingSurfaceParams params);
    void present();
    // Takes effect after the next present.
    void requestRenderingResolution(float width, float height);

    DisplayScreen* screen() const { return m_Screen; }
    shell::Window* window() const { return m_Window; }
    shell::View* view() const { return m_View.get(); }
    const float* screenSize() const { return m_ScreenSize; }
    ZorvaRenderingSurface& surface() { return m_Surface; }
    const ZorvaRenderingSurface& surface() const { return m_Surface; }
    bool needRecreateSurface() const { return m_NeedRecreateSurface; }
    const float* requestedRenderingSize() const { return m_RequestedRenderingSize; }
    // The window is on the screen and visible.
    bool isWindowShown() const { return m_WindowOnScreen && m_WindowVisible; }

  private:
    // The view's layer when the view is a GL view, else null.
    GLView* glView() const;
    bool isMainScreen() const;

    DisplayScreen* m_Screen; // not owned
    shell::Window* m_Window = nullptr;
    std::unique_ptr<shell::Window> m_OwnWindow; // when the connection made its window
    std::shared_ptr<shell::View> m_View;
    float m_ScreenSize[2] = {0.0f, 0.0f}; // pixels
    ZorvaRenderingSurface m_Surface;
    bool m_OwnsContext = false;
    bool m_NeedRecreateSurface = false;
    float m_RequestedRenderingSize[2] = {-1.0f, -1.0f};
    bool m_WindowOnScreen = false;
    bool m_WindowVisible = false;
};
