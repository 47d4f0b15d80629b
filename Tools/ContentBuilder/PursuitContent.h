#pragma once
// The pursuing hazard and the carried layers of level 0: the hazard's prefab (its band material over the
// built-in "Diffuse" shader, its visual child, its stages and its debris prefab), grounded behind the start
// of every run as one of the game-state manager's run-start prefabs, and the carried-layer prefabs that
// player forms carry.

class ContentFile;
class ContentScripts;
class ContentSession;

// Assets added to level 0's shared assets: three script assets, the band material, the debris prefab (three
// objects), the hazard prefab (five objects with its visual child) and two carried-layer prefabs (three
// objects each).
constexpr int kPursuitAssetCount = 3 + 1 + 3 + 5 + 2 * 3;

// After the game run's content (level0 holds the game-state manager) and the built-in shaders.
bool AddPursuitContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0,
                       const ContentFile& defaultResources);
