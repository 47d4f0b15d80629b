#pragma once
// The ads service's shown content in the shell's window: while the fake SDK shows a content unit (a content
// request of the game, or one opened from a push notification), its picture (BrandrelContentScreen.h) lies
// over the window; a touch that ends on its "Close" button dismisses it ("contentDismissed" with the close
// button's dismiss type) and the picture goes at the next tick. Main thread only.

namespace shell
{
class Window;
} // namespace shell

// Called once per display-link tick after the engine's frame: shows, replaces or removes the picture.
void UpdateBrandrelContentView(shell::Window& window);
// Whether a picture is over the window, and the file it was written to.
bool IsBrandrelContentShown();
const char* GetBrandrelContentFile();
// Hands the picture a touch that ends at the point (window points); true when it hit "Close".
bool TouchBrandrelContent(float x, float y);
// Takes the picture off its window (tests, shut-down).
void RemoveBrandrelContentView();
