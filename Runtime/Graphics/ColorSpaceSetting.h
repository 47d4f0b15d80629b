#pragma once
// The active colour space that textures, materials and cameras render in: 0 gamma, 1 linear, -1 while no
// player settings exist. The player computes it from its settings and the device's sRGB support and
// publishes it here (the graphics code sits below the player and reads the published value).

// Starts at 0 until the player (or a test) publishes a value.
int GetActiveColorSpace();
void SetActiveColorSpace(int colorSpace);
// The player's production publication: sets the value and marks the seam filled in the wiring report.
void PublishActiveColorSpaceFromPlayer(int colorSpace);
