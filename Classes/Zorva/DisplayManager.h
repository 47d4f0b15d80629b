#pragma once
// DisplayManager: the display connections by screen. It follows screens being connected and disconnected,
// presents the connections and tells scripts the list of displays. Main thread only; the screen
// notifications arrive on the main thread.
//
// The plain functions below are what the script Display API and the engine call.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <map>
#include <memory>

namespace shell
{
struct Notification;
}
class DisplayConnection;
struct DisplayScreen;

class DisplayManager
{
  public:
    // Creates the singleton; a second call is a failed assertion ("[DisplayManager Initialize] called after
    // creating handler") that leaves the existing one.
    static void Initialize();
    // The singleton, made on first use.
    static DisplayManager& Instance();
    // The singleton when it exists (null otherwise, nothing is made).
    static DisplayManager* InstanceIfExists();
    // Ends the singleton and every connection (process end, tests).
    static void Destroy();

    DisplayManager();
    ~DisplayManager();
    DisplayManager(const DisplayManager&) = delete;
    DisplayManager& operator=(const DisplayManager&) = delete;

    void registerScreen(DisplayScreen* screen);
    int displayCount() const { return static_cast<int>(m_DisplayConnection.size()); }
    DisplayConnection* mainDisplay() const { return m_MainDisplay; }
    bool displayAvailable(DisplayScreen* screen) const { return display(screen) != nullptr; }
    DisplayConnection* display(DisplayScreen* screen) const;
    void updateDisplayListInZorva();
    void presentAll();
    void presentAllButMain();
    void screenDidConnect(const shell::Notification& notification);
    void screenDidDisconnect(const shell::Notification& notification);

  private:
    // Screen to its connection; the map holds each connection's only reference.
    std::map<const DisplayScreen*, std::unique_ptr<DisplayConnection>> m_DisplayConnection;
    DisplayConnection* m_MainDisplay = nullptr;
    int m_ConnectToken = 0;
    int m_DisconnectToken = 0;
};

// ---- The script Display API and the engine ------------------------------------------------------------------
// Screens are passed as opaque handles (the DisplayScreen's address).
int ShellDisplayCount();
bool ShellIsDisplayAvailable(void* screen);
// Each of these prepares the display first: a view when it has none, a surface when it has no system
// framebuffer yet; then the main display's context is current again and its surface the back buffer.
void ShellGetDisplaySystemSize(void* screen, int* outWidth, int* outHeight);
void ShellGetDisplayRenderSurfaces(void* screen, RenderSurfaceHandle* outColor, RenderSurfaceHandle* outDepth);
// The main screen goes through ShellRequestRenderingResolution; others after their next present.
void ShellSetDisplayRenderingResolution(void* screen, int width, int height);
// Raises the displays-updated event flag and hands scripts the screens that have a connection, in the
// platform's order.
void ShellUpdateDisplayListInScripts();
