#pragma once
// The platform's game network screen in the shell's window: while our in-process game network presents a
// view (the game network plugin's or the engine's own), its picture (GameNetworkScreens.h) lies over the
// window, and while the engine is paused the window shows it alone. A touch that ends on its "Done" button
// is the player's Done: the view's delegate dismisses it and the game runs on. Main thread only.

namespace shell
{
class GLContext;
class Window;
} // namespace shell

// Called once per display-link tick after the engine's frame: shows, replaces or removes the picture, and
// presents it when the engine drew nothing (paused). `context` may be null (nothing is presented).
void UpdateGameNetworkScreen(shell::Window& window, shell::GLContext* context, double seconds);
// Whether a picture is over the window, and the file it was written to.
bool IsGameNetworkScreenShown();
const char* GetGameNetworkScreenFile();
// Hands the shown picture's view a touch that ends at the point (window points); true when it hit "Done".
bool TouchGameNetworkScreen(float x, float y);
// Takes the picture off its window (tests, shut-down).
void RemoveGameNetworkScreen();
