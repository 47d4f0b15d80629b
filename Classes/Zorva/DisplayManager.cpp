/*
 * Keeps one connection per screen and serves the script display calls and frame presentation from
 * that map. Building the manager subscribes to the connect and disconnect notifications and
 * registers the known screens; each later change updates the map, then sends scripts a new list.
 * The Shell functions that read or change a display go through PrepareDisplay, which builds what
 * is missing and then makes the main display current again. The constructor must finish before
 * anything calls Instance, because the singleton pointer is set only afterwards.
 */
#include "Classes/Zorva/DisplayManager.h"

#include "Classes/Zorva/DisplayConnection.h"
#include "Classes/Zorva/DisplayScreen.h"
#include "Classes/Zorva/DisplayShellServices.h"
#include "Classes/Zorva/GLES/GLESContext.h"
#include "Classes/Zorva/GLES/GlesHelper.h"
#include "Classes/Zorva/ShellTouchViewGeometry.h"
#include "Platform/Shell/NotificationCenter.h"
#include "Runtime/Input/ShellEvents.h"

#include <vector>

namespace
{
// A plain pointer, not a static owner: a process that ends from inside a frame (a script's quit) must not
// tear the connections down in its exit handlers, when the window's GL context may already be gone. The
// application controller destroys the manager at termination, tests when they are done.
DisplayManager*& Singleton()
{
    static DisplayManager* s_Manager = nullptr;
    return s_Manager;
}

// Answers null for a handle that has no connection. The handle serves only as a map key and is not
// dereferenced here, so one left over from a removed screen simply finds nothing.
DisplayConnection* PrepareDisplay(void* handle)
{
    DisplayManager& manager = DisplayManager::Instance();
    DisplayConnection* connection = manager.display(static_cast<DisplayScreen*>(handle));
    if (connection == nullptr)
        return nullptr;
    const DisplayShellServices& services = GetDisplayShellServices();
    // The view comes first because recreateSurface sizes the surface from the view's layer. The
    // argument asks for a GLView on an external screen; a plain view has no layer to draw to.
    if (connection->view() == nullptr)
        connection->createView(true);
    // A framebuffer name of 0 means that no surface is built yet; once there is one, later calls
    // skip this.
    if (connection->surface().systemFB == 0)
    {
        RenderingSurfaceParams params;
        params.msaaSampleCount = 0;
        params.renderW = -1;
        params.renderH = -1;
        params.use32bitColor = services.use32BitDisplayBuffer();
        params.use24bitDepth = services.use24BitDepthBuffer();
        params.useCVTextureCache = false;
        connection->recreateSurface(params);
    }
    // Building an external surface may leave another context current. The engine's back buffer is
    // the main display's surface, so both are put back on every call that found a connection.
    if (DisplayConnection* main = manager.mainDisplay())
    {
        if (main->surface().context != nullptr)
            SetCurrentGLESContext(main->surface().context);
        SetEngineBackBuffer(&main->surface());
    }
    return connection;
}
} // namespace

void DisplayManager::Initialize()
{
    if (Singleton() != nullptr)
    {
        GetDisplayShellServices().assertionFailed("[DisplayManager Initialize] called after creating handler");
        return;
    }
    Singleton() = new DisplayManager();
}

DisplayManager& DisplayManager::Instance()
{
    if (Singleton() == nullptr)
        Singleton() = new DisplayManager();
    return *Singleton();
}

DisplayManager* DisplayManager::InstanceIfExists()
{
    return Singleton();
}

void DisplayManager::Destroy()
{
    DisplayManager* manager = Singleton();
    // Cleared before the delete, so InstanceIfExists already answers null while the connections
    // are being destroyed.
    Singleton() = nullptr;
    delete manager;
}

DisplayManager::DisplayManager()
{
    shell::NotificationCenter& center = shell::NotificationCenter::Default();
    m_ConnectToken =
        center.AddObserver(kZorvaScreenDidConnect, [this](const shell::Notification& note) { screenDidConnect(note); });
    m_DisconnectToken = center.AddObserver(kZorvaScreenDidDisconnect,
                                           [this](const shell::Notification& note) { screenDidDisconnect(note); });
    for (DisplayScreen* screen : GetDisplayScreens())
        registerScreen(screen);
    // With nothing registered, the main screen is used, or made at 0 x 0 points and scale 1, so
    // that one connection exists. This waits until the loop is over because SetMainDisplayScreen
    // changes the list the loop walks.
    if (m_DisplayConnection.empty())
    {
        DisplayScreen* main = GetMainDisplayScreen();
        if (main == nullptr)
            main = SetMainDisplayScreen(0.0f, 0.0f, 1.0f);
        registerScreen(main);
    }
    m_MainDisplay = display(GetMainDisplayScreen());
    InstallShellTouchViewGeometry();
}

DisplayManager::~DisplayManager()
{
    shell::NotificationCenter& center = shell::NotificationCenter::Default();
    // The observers capture this, so they go before the map they would change.
    center.RemoveObserver(m_ConnectToken);
    center.RemoveObserver(m_DisconnectToken);
    // External connections first: their contexts share the main one's objects.
    std::unique_ptr<DisplayConnection> main;
    // Moving the main connection out leaves a null entry in the map, so clear() destroys only the
    // others and main.reset() ends it last.
    for (auto& [screen, connection] : m_DisplayConnection)
        if (connection.get() == m_MainDisplay)
            main = std::move(connection);
    m_DisplayConnection.clear();
    main.reset();
    m_MainDisplay = nullptr;
}

void DisplayManager::registerScreen(DisplayScreen* screen)
{
    if (screen == nullptr)
        return;
    // Registering a screen again replaces its connection and destroys the earlier one.
    m_DisplayConnection[screen] = std::make_unique<DisplayConnection>(screen);
}

DisplayConnection* DisplayManager::display(DisplayScreen* screen) const
{
    auto found = m_DisplayConnection.find(screen);
    return found != m_DisplayConnection.end() ? found->second.get() : nullptr;
}

void DisplayManager::updateDisplayListInZorva()
{
    ShellUpdateDisplayListInScripts();
}

void DisplayManager::presentAll()
{
    // The map is ordered by screen address, so this need not follow the platform's screen order.
    for (auto& [screen, connection] : m_DisplayConnection)
        connection->present();
}

void DisplayManager::presentAllButMain()
{
    for (auto& [screen, connection] : m_DisplayConnection)
        if (connection.get() != m_MainDisplay)
            connection->present();
}

void DisplayManager::screenDidConnect(const shell::Notification& notification)
{
    // Registered before the list is sent; in the other order displayAvailable would leave the new
    // screen out.
    registerScreen(static_cast<DisplayScreen*>(notification.object));
    updateDisplayListInZorva();
}

void DisplayManager::screenDidDisconnect(const shell::Notification& notification)
{
    DisplayScreen* screen = static_cast<DisplayScreen*>(notification.object);
    auto found = m_DisplayConnection.find(screen);
    if (found != m_DisplayConnection.end())
    {
        const ZorvaRenderingSurface& surface = found->second->surface();
        // The colour and depth targets have to be released while the connection still holds them,
        // since erase destroys it. With systemFB 0 no surface was built and there is nothing to
        // release.
        if (surface.systemFB != 0)
            GetDisplayShellServices().releaseDisplayRenderTargets(surface.zorvaColorBuffer, surface.zorvaDepthBuffer);
        if (found->second.get() == m_MainDisplay)
            m_MainDisplay = nullptr;
        m_DisplayConnection.erase(found);
    }
    updateDisplayListInZorva();
}

int ShellDisplayCount()
{
    return DisplayManager::Instance().displayCount();
}

bool ShellIsDisplayAvailable(void* screen)
{
    return DisplayManager::Instance().displayAvailable(static_cast<DisplayScreen*>(screen));
}

void ShellGetDisplaySystemSize(void* screen, int* outWidth, int* outHeight)
{
    DisplayConnection* connection = PrepareDisplay(screen);
    // A screen without a connection reads as 0 x 0, and either out pointer may be null.
    const int width = connection != nullptr ? static_cast<int>(connection->surface().systemW) : 0;
    const int height = connection != nullptr ? static_cast<int>(connection->surface().systemH) : 0;
    if (outWidth != nullptr)
        *outWidth = width;
    if (outHeight != nullptr)
        *outHeight = height;
}

void ShellGetDisplayRenderSurfaces(void* screen, RenderSurfaceHandle* outColor, RenderSurfaceHandle* outDepth)
{
    DisplayConnection* connection = PrepareDisplay(screen);
    if (outColor != nullptr)
        *outColor = connection != nullptr ? connection->surface().zorvaColorBuffer : nullptr;
    if (outDepth != nullptr)
        *outDepth = connection != nullptr ? connection->surface().zorvaDepthBuffer : nullptr;
}

void ShellSetDisplayRenderingResolution(void* screen, int width, int height)
{
    DisplayConnection* connection = PrepareDisplay(screen);
    if (connection == nullptr)
        return;
    if (connection == DisplayManager::Instance().mainDisplay())
        GetDisplayShellServices().requestRenderingResolution(static_cast<unsigned>(width),
                                                             static_cast<unsigned>(height));
    else
        connection->requestRenderingResolution(static_cast<float>(width), static_cast<float>(height));
}

void ShellUpdateDisplayListInScripts()
{
    RaiseDisplaysUpdatedEvent();
    DisplayManager& manager = DisplayManager::Instance();
    std::vector<void*> screens;
    // Listed screens without a connection are left out: with two screens listed and one
    // registered, scripts get one handle.
    for (DisplayScreen* screen : GetDisplayScreens())
        if (manager.displayAvailable(screen))
            screens.push_back(screen);
    GetDisplayShellServices().recreateDisplayListInScripts(screens.data(), static_cast<int>(screens.size()));
}
