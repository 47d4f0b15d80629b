/*
 * Holds the list of screens and announces when one comes or goes. The main screen is owned here; a
 * connected one stays the caller's and must live at least until it is disconnected. Connecting and
 * disconnecting change the list before they post, so an observer that reads GetDisplayScreens sees
 * the new state.
 */
#include "Classes/Zorva/DisplayScreen.h"

#include "Platform/Shell/NotificationCenter.h"

#include <algorithm>
#include <memory>

// A const pointer at namespace scope would be local to this file; the extern declaration in the
// header makes it visible to others.
const char* const kZorvaScreenDidConnect = "kZorvaScreenDidConnect";
const char* const kZorvaScreenDidDisconnect = "kZorvaScreenDidDisconnect";

namespace
{
std::vector<DisplayScreen*>& Screens()
{
    static std::vector<DisplayScreen*> s_Screens;
    return s_Screens;
}
std::unique_ptr<DisplayScreen>& MainScreen()
{
    static std::unique_ptr<DisplayScreen> s_Main;
    return s_Main;
}
} // namespace

const std::vector<DisplayScreen*>& GetDisplayScreens()
{
    return Screens();
}

DisplayScreen* GetMainDisplayScreen()
{
    return MainScreen().get();
}

DisplayScreen* SetMainDisplayScreen(float width, float height, float scale)
{
    auto& screens = Screens();
    // The earlier screen leaves the list before the assignment below destroys it, so no dead
    // pointer stays behind.
    if (MainScreen() != nullptr)
        screens.erase(std::remove(screens.begin(), screens.end(), MainScreen().get()), screens.end());
    MainScreen() = std::make_unique<DisplayScreen>();
    DisplayScreen* screen = MainScreen().get();
    screen->boundsWidth = width;
    screen->boundsHeight = height;
    screen->scale = scale;
    screen->nativeScale = scale;
    screen->hasCurrentMode = true;
    // 320 x 480 points at scale 2 give a 640 x 960 mode.
    screen->currentModeWidth = width * scale;
    screen->currentModeHeight = height * scale;
    screens.insert(screens.begin(), screen);
    return screen;
}

void ConnectDisplayScreen(DisplayScreen* screen)
{
    auto& screens = Screens();
    // A null or already listed screen is ignored and nothing is posted.
    if (screen == nullptr || std::find(screens.begin(), screens.end(), screen) != screens.end())
        return;
    screens.push_back(screen);
    shell::NotificationCenter::Default().Post(kZorvaScreenDidConnect, screen);
}

void DisconnectDisplayScreen(DisplayScreen* screen)
{
    auto& screens = Screens();
    auto found = std::find(screens.begin(), screens.end(), screen);
    if (found == screens.end())
        return;
    screens.erase(found);
    shell::NotificationCenter::Default().Post(kZorvaScreenDidDisconnect, screen);
}

void ResetDisplayScreens()
{
    // Connected screens are only dropped from the list; the main screen is the one deleted.
    Screens().clear();
    MainScreen().reset();
}
