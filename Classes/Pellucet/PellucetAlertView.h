#pragma once
// The device-utilities plugin's alerts in the shell's window: while an alert (a plain one or a review prompt)
// is the oldest of the plugin's pending alerts and prompts, its picture (PellucetAlertScreen.h) lies over the
// window; a touch or mouse press that ends on one of its buttons presses that button (the plugin's manager
// gets "alertViewClickedButton"), and the back key presses its first. The picture goes at the next tick. Main
// thread only.

namespace shell
{
class Window;
} // namespace shell

// Called once per display-link tick after the engine's frame: shows, replaces or removes the picture.
void UpdatePellucetAlertView(shell::Window& window);
// Whether a picture is over the window, and the file it was written to.
bool IsPellucetAlertShown();
const char* GetPellucetAlertFile();
// Hands the picture a touch that ends at the point (window points); true when it hit a button.
bool TouchPellucetAlert(float x, float y);
// Takes the picture off its window (tests, shut-down).
void RemovePellucetAlertView();
