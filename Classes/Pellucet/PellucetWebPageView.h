#pragma once
// The device-utilities plugin's full-screen web page in the shell's window: while a web page is pending, its
// picture (PellucetWebPageScreen.h) lies over the window; a touch that ends on its "Close" button closes that
// page (the plugin's manager gets "dismissingViewController") and the picture goes at the next tick. Main
// thread only.

namespace shell
{
class Window;
} // namespace shell

// Called once per display-link tick after the engine's frame: shows, replaces or removes the picture.
void UpdatePellucetWebPageView(shell::Window& window);
// Whether a picture is over the window, and the file it was written to.
bool IsPellucetWebPageShown();
const char* GetPellucetWebPageFile();
// Hands the picture a touch that ends at the point (window points); true when it hit "Close".
bool TouchPellucetWebPage(float x, float y);
// Takes the picture off its window (tests, shut-down).
void RemovePellucetWebPageView();
