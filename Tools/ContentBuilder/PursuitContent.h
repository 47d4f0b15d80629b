#pragma once
// The pursuing hazard and the carried layers of level 0: the hazard's prefab (its band material over the
// built-in "Diffuse" shader, its visual child, its stages and its debris prefab), grounded behind the start
// of every run as one of the game-state manager's run-start prefabs, and the carried-layer prefabs that
// player forms carry.

class ContentFile;
class ContentScripts;
class ContentSession;

// Assets added to level 0's shared assets: four script assets, the band material, the debris prefab (four
// objects: it despawns itself), the visual's swell clip, the hazard prefab (six objects with its visual child and
// the child's animation) and two carried-layer prefabs (three objects each).
constexpr int kPursuitAssetCount = 4 + 1 + 4 + 1 + 6 + 2 * 3;

// Seconds a piece of the hazard's debris flies before it goes.
constexpr float kDebrisLifetime = 3.0f;

// After the game run's content (level0 holds the game-state manager) and the built-in shaders.
bool AddPursuitContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0,
                       const ContentFile& defaultResources);
