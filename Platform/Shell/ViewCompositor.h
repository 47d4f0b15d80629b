#pragma once
// Draws the window's overlay views into its GL drawable as the platform's compositor shows them over (or,
// before the game's first frame, instead of) the game's view: image views scaled to fill their frames (the
// launch image), and animating activity indicators as a ring of twelve spokes turning once a second. The
// other overlays (buttons, web views, banners) keep to the view transcript.
//
// The drawing goes to the context's own framebuffer (0); every GL state it changes is put back, so the
// engine's device, which may already run on the context, finds the state it left. Main thread only.

namespace shell
{
class GLContext;
class Window;

// Draws the window's visible overlays, bottom first, into the current drawable. `clear` first paints the
// drawable black (nothing of the game is drawn yet). `seconds` turns the activity indicators. Answers whether
// anything was drawn (false without a view to draw or when the context cannot draw).
bool DrawWindowOverlays(GLContext& context, const Window& window, double seconds, bool clear);

// Shows the launch views before the game's first frame: the drawable cleared, the overlays drawn, presented.
// Nothing when the window shows no overlay.
void PresentLaunchViews(GLContext& context, const Window& window, double seconds);
} // namespace shell
