#pragma once
// A neighbour the texture base calls that lives in another part of the engine and is not built yet: the
// player's active colour space. It keeps the call shape its owner will provide.

// The player settings' colour space: 0 gamma, 1 linear. Starts at 0; start-up (and tests) set it.
int GetActiveColorSpace();
void SetActiveColorSpace(int colorSpace);
