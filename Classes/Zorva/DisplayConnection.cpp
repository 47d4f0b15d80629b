/*
 * Gives one screen a window, a view and a GL surface. createView picks or makes the window and
 * view; recreateSurface then gets a context, takes the size from the view's layer and rebuilds the
 * surface; present shows each frame. A resolution request only stores the size and sets a flag,
 * which present acts on once the frame is shown. recreateSurface shares the main display's
 * context, found through DisplayManager, so the main connection needs its context before the
 * others build their surfaces.
 */
#include "Classes/Zorva/DisplayConnection.h"

#include "Classes/Zorva/DisplayManager.h"
#include "Classes/Zorva/DisplayScreen.h"
#include "Classes/Zorva/DisplayShellServices.h"
#include "Classes/Zorva/GLES/GLESContext.h"
#include "Classes/Zorva/GLES/GlesHelper.h"
#include "Classes/Zorva/GLView.h"
#include "Classes/Zorva/ZorvaView.h"
#include "Platform/GLES/GLDispatch.h"
#include "Platform/Shell/ShellWindow.h"

#include <cmath>

DisplayConnection::DisplayConnection(DisplayScreen* screen) : m_Screen(screen)
{
    if (m_Screen == nullptr)
        return;
    // The mode is written to the DisplayScreen itself, so its other readers see it as current too.
    // A screen preferring 1920 x 1080 starts with that as m_ScreenSize, until createView or
    // recreateSurface replaces it.
    if (m_Screen->hasPreferredMode)
    {
        m_Screen->hasCurrentMode = true;
        m_Screen->currentModeWidth = m_Screen->preferredModeWidth;
        m_Screen->currentModeHeight = m_Screen->preferredModeHeight;
    }
    if (m_Screen->offersOverscanCompensation)
        m_Screen->overscanCompensation = 2;
    if (m_Screen->hasCurrentMode)
    {
        m_ScreenSize[0] = m_Screen->currentModeWidth;
        m_ScreenSize[1] = m_Screen->currentModeHeight;
    }
}

DisplayConnection::~DisplayConnection()
{
    if (m_Surface.context != nullptr)
    {
        {
            // The surface's GL objects can only be deleted with their context current. The inner
            // block ends the scope before the context itself is destroyed.
            ContextScope scope(m_Surface.context);
            DestroyWholeRenderingSurface(&m_Surface);
        }
        if (m_OwnsContext)
            DestroyGLESContext(m_Surface.context);
        m_Surface.context = nullptr;
    }
    // Only a window made here drops the view; the application's main window keeps its root view.
    if (m_Window != nullptr && m_Window->GetRootView() == m_View.get() && m_OwnWindow != nullptr)
        m_Window->SetRootView(nullptr);
    m_View.reset();
}

bool DisplayConnection::isMainScreen() const
{
    return m_Screen != nullptr && m_Screen == GetMainDisplayScreen();
}

GLView* DisplayConnection::glView() const
{
    return dynamic_cast<GLView*>(m_View.get());
}

DisplayConnection* DisplayConnection::createView(bool useGLView)
{
    return createView(useGLView, true);
}

DisplayConnection* DisplayConnection::createView(bool useGLView, bool showRightAway)
{
    // With a view in place a further call changes nothing, whatever showRightAway says.
    if (m_View != nullptr)
        return this;
    const DisplayShellServices& services = GetDisplayShellServices();
    const float boundsWidth = m_Screen != nullptr ? m_Screen->boundsWidth : 0.0f;
    const float boundsHeight = m_Screen != nullptr ? m_Screen->boundsHeight : 0.0f;
    const float screenScale = m_Screen != nullptr ? m_Screen->scale : 1.0f;
    const float nativeScale = m_Screen != nullptr ? m_Screen->nativeScale : 1.0f;

    // The window covers the screen's bounds and is put on the screen.
    shell::Window* mainWindow = isMainScreen() ? services.mainWindow() : nullptr;
    if (mainWindow != nullptr)
        m_Window = mainWindow;
    else
    {
        m_OwnWindow = std::make_unique<shell::Window>(static_cast<int>(std::lround(boundsWidth * screenScale)),
                                                      static_cast<int>(std::lround(boundsHeight * screenScale)));
        m_Window = m_OwnWindow.get();
    }
    m_WindowOnScreen = true;

    if (isMainScreen())
    {
        std::shared_ptr<shell::View> view = services.initZorvaView();
        if (std::dynamic_pointer_cast<ZorvaView>(view) == nullptr)
        {
            services.assertionFailed("You MUST use ZorvaView subclass as zorva view");
            return this;
        }
        m_View = std::move(view);
        if (services.isSystemVersion8OrLater())
            m_View->SetContentScale(nativeScale);
    }
    else
    {
        // With bounds of 414 x 736, scale 3 and native scale 2.608, system version 8 or later
        // gives a 1080 x 1919 view (1079.7 and 1919.49 rounded); an earlier one gives 1242 x 2208.
        // A window made above uses the plain scale either way.
        const float scale = services.isSystemVersion8OrLater() ? nativeScale : screenScale;
        const int width = static_cast<int>(std::lround(boundsWidth * scale));
        const int height = static_cast<int>(std::lround(boundsHeight * scale));
        if (useGLView)
            m_View = std::make_shared<GLView>(width, height, scale);
        else
            m_View = std::make_shared<shell::View>(width, height, scale);
    }

    if (showRightAway)
    {
        m_Window->SetRootView(m_View);
        m_Window->MakeKeyAndVisible();
        m_WindowVisible = true;
    }

    // The layer's bounds rounded to whole points, times the view's content scale.
    const float scale = m_View->GetContentScale() > 0.0f ? m_View->GetContentScale() : 1.0f;
    const float pointsWidth = static_cast<float>(m_View->GetWidth()) / scale;
    const float pointsHeight = static_cast<float>(m_View->GetHeight()) / scale;
    // A view 1080 pixels wide at content scale 2.608 is 414.1 points, which rounds to 414 and
    // gives 1079.7, so the stored size can be a fraction.
    m_ScreenSize[0] = std::round(pointsWidth) * m_View->GetContentScale();
    m_ScreenSize[1] = std::round(pointsHeight) * m_View->GetContentScale();
    return this;
}

void DisplayConnection::shouldShowWindow(bool show)
{
    if (m_Window == nullptr)
        return;
    m_WindowVisible = show;
    m_WindowOnScreen = show;
    if (show)
        m_Window->MakeKeyAndVisible();
}

void DisplayConnection::createContext(GLESContext* share)
{
    if (m_Surface.context != nullptr)
        return;
    GLView* view = glView();
    m_Surface.layer = view != nullptr ? &view->GetLayer() : nullptr;
    m_Surface.context = CreateGLESContext(share);
    // A failed creation leaves the context null and not owned, so a later call tries again.
    m_OwnsContext = m_Surface.context != nullptr;
}

void DisplayConnection::adoptContext(GLESContext* context, bool owned)
{
    if (m_Surface.context != nullptr)
        return;
    GLView* view = glView();
    m_Surface.layer = view != nullptr ? &view->GetLayer() : nullptr;
    m_Surface.context = context;
    m_OwnsContext = owned && context != nullptr;
}

void DisplayConnection::recreateSurface(RenderingSurfaceParams params)
{
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    // A context already present is kept. The share is null while the main display has no context,
    // as when the main connection builds its own first; the new context then starts a share group.
    createContext(main != nullptr ? main->surface().context : nullptr);
    if (m_Surface.context == nullptr)
        return;

    // The layer follows the view's bounds now; the screen size is those bounds rounded, times the screen's scale.
    GLView* view = glView();
    if (view != nullptr)
        m_Surface.layer = &view->GetLayer();
    const float screenScale = m_Screen != nullptr ? m_Screen->scale : 1.0f;
    if (m_Surface.layer != nullptr)
    {
        // A layer of 319.6 x 480 points at scale 2 rounds to 320 x 480 and gives 640 x 960 pixels.
        // Without a layer, as with a plain view, the earlier size stands. The casts below cut off
        // any fraction.
        m_ScreenSize[0] = std::round(m_Surface.layer->GetBoundsWidth()) * screenScale;
        m_ScreenSize[1] = std::round(m_Surface.layer->GetBoundsHeight()) * screenScale;
    }
    RebuildRenderingSurface(&m_Surface, params, static_cast<uint32_t>(m_ScreenSize[0]),
                            static_cast<uint32_t>(m_ScreenSize[1]));
}

void DisplayConnection::present()
{
    // Without a context there is no frame to show, and a pending resolution request stays pending.
    if (m_Surface.context == nullptr)
        return;
    GLESContext* previous = GetCurrentGLESContext();
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    GLESContext* mainContext = main != nullptr ? main->surface().context : m_Surface.context;

    PreparePresentRenderingSurface(&m_Surface, mainContext);
    {
        ContextScope scope(m_Surface.context);
        GetGL().glBindRenderbuffer(GL_RENDERBUFFER, m_Surface.systemColorRB);
        CheckGLError(__FILE__, __LINE__);
        if (m_Surface.layer != nullptr)
            m_Surface.layer->Present(*m_Surface.context, m_Surface.systemColorRB);
    }

    // Applied after the frame is shown, since a rebuild may replace the buffers it was drawn in.
    // The other settings are read back from the surface, so a request for 640 x 360 changes only
    // renderW and renderH.
    if (m_NeedRecreateSurface)
    {
        RenderingSurfaceParams params;
        params.msaaSampleCount = m_Surface.msaaSamples;
        params.renderW = static_cast<int32_t>(m_RequestedRenderingSize[0]);
        params.renderH = static_cast<int32_t>(m_RequestedRenderingSize[1]);
        params.use32bitColor = m_Surface.use32bitColor;
        params.use24bitDepth = m_Surface.use24bitDepth;
        params.useCVTextureCache = m_Surface.cvTextureCache != nullptr;
        recreateSurface(params);
        m_NeedRecreateSurface = false;
        m_RequestedRenderingSize[0] = static_cast<float>(m_Surface.targetW);
        m_RequestedRenderingSize[1] = static_cast<float>(m_Surface.targetH);
    }
    // The caller gets back the context it had, whatever the rebuild left current.
    if (GetCurrentGLESContext() != previous)
        SetCurrentGLESContext(previous);
}

void DisplayConnection::requestRenderingResolution(float width, float height)
{
    // Several requests before a present collapse into the last one.
    m_RequestedRenderingSize[0] = width;
    m_RequestedRenderingSize[1] = height;
    m_NeedRecreateSurface = true;
}
