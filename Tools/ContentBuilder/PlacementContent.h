#pragma once
// How level 0's slope is populated: the main placement manager of layer 0 with its free spawn sets (scenery and
// coins) and its initial request (a welcome sign), the sequence placer with its scripted entries, the item
// spawn scheduler with its stages, the ground chain and slope object spawner prefabs, and an overhang prefab with its
// five strip materials over the built-in "Diffuse" shader that the rolling segment template spawns through its
// placement set.

class ContentFile;
class ContentScripts;
class ContentSession;

// Assets added to level 0's shared assets: six script assets (the spawn set's comes with the game run's
// content), five materials, the plain prefabs (two objects each: snow rock, coin, welcome sign, icicle, arch,
// chain link), five spawn-set prefabs and the overhang, ground chain and slope object spawner prefabs (three
// objects each).
constexpr int kPlacementAssetCount = 6 + 5 + 6 * 2 + 5 * 3 + 3 * 3;

// After the terrain content (shared0 holds the segment templates and "Snow Tree") and the built-in shaders.
bool AddPlacementContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0,
                         const ContentFile& defaultResources);
