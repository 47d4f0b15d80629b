#pragma once
// Neighbours the texture base calls that live in other parts of the engine and are not built yet: the
// player's active colour space and the procedural materials' reload. Each keeps the call shape its owner
// will provide.

// The player settings' colour space: 0 gamma, 1 linear. Starts at 0; start-up (and tests) set it.
int GetActiveColorSpace();
void SetActiveColorSpace(int colorSpace);

// Reloads the procedural materials (unload and/or upload their textures). Procedural materials are not
// registered in this player, so this does nothing.
void ReloadAllProceduralMaterials(bool unload, bool load);
