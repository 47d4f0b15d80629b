#pragma once
// The screen step of applying a quality level: asking the screen manager to set its current resolution
// (width, height, full-screen flag, refresh rate) again, which rebuilds the drawing surface with the new
// anti-aliasing sample count and vertical sync.

void RequestCurrentResolutionAgain();
