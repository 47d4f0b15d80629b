#pragma once
// The store kit's product page in the shell's window: while the store kit shows a product's page, its
// picture (StoreKitPageScreen.h) lies over the window; a touch that ends on its "Close" button closes the page
// and the picture goes at the next tick. Main thread only.

namespace shell
{
class Window;
} // namespace shell

// Called once per display-link tick after the engine's frame: shows, replaces or removes the picture.
void UpdateStoreKitPageView(shell::Window& window);
// Whether a picture is over the window, and the file it was written to.
bool IsStoreKitPageShown();
const char* GetStoreKitPageFile();
// Hands the picture a touch that ends at the point (window points); true when it hit "Close".
bool TouchStoreKitPage(float x, float y);
// Takes the picture off its window (tests, shut-down).
void RemoveStoreKitPageView();
