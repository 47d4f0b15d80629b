#pragma once
// Level 0's backdrop and ambient world: the parallax backdrop (a sky quad with a generated gradient and two
// drifting layers of wobbling clouds and far hills) and the scenery scatterer (swaying distant pines) in the
// scene; in the shared assets the layers' and the scatterer's prefabs, the updraft zone (a 3D trigger box),
// the chain sled (a chain motor), the slope skimmer (a trail), and the coin pattern placer with its two
// generated pattern bitmaps, which the descent segments spawn through its set.

#include <vector>

class ContentFile;
class ContentScripts;
class ContentSession;

// Added last to level 0's shared assets: the materials, textures and prefabs above, with their script assets.
// After the terrain and placement content (shared0 holds the "Descent" template and the "Coin Set").
bool AddAmbientWorldContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0,
                            const ContentFile& defaultResources);

// The classes the ambient world adds to the shared assets, in path-ID order.
const std::vector<int>& GetAmbientWorldAssetClasses();
