#pragma once
// The device-utilities plugin's alerts, text prompts and message composers in the shell's window: while one of
// them is the oldest of those pending, its card (PellucetAlertScreen.h) lies over the window. A touch or mouse
// press that ends on a button presses it: an alert's or a prompt's button (the plugin's manager gets
// "alertViewClickedButton", a prompt's texts with its "OK"), a composer's "Cancel" or "Send" (its result:
// cancelled, or sent). Typed text goes into a prompt's focused field (Backspace erases, Tab goes to the next
// field, Return presses "OK"); the back key presses the first button (the cancel). The card goes at the next
// tick. Main thread only.

namespace shell
{
class Window;
} // namespace shell

// Called once per display-link tick after the engine's frame: shows, replaces or removes the card.
void UpdatePellucetAlertView(shell::Window& window);
// Whether a card is over the window, and the file its picture was written to.
bool IsPellucetAlertShown();
const char* GetPellucetAlertFile();
// Hands the card a touch that ends at the point (window points); true when it hit a button.
bool TouchPellucetAlert(float x, float y);
// Takes the card off its window (tests, shut-down).
void RemovePellucetAlertView();
