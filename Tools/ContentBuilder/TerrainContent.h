#pragma once
// The slope's content of level 0: the terrain world of layer 0 (the slope the player rides) and a scenery
// world of layer 1 that follows it further back, their face and rim materials over the world's unlit shader,
// the segment templates they draw from (prefabs in the shared assets) and a hand-placed line-collider
// stretch on the slope.

class ContentFile;
class ContentScripts;
class ContentSession;

// Assets added to level 0's shared assets: three script assets, four template prefabs of three objects each
// and the two worlds' face and rim materials.
constexpr int kTerrainAssetCount = 3 + 4 * 3 + 4;

// After the world shader (defaultResources holds it): level0 takes the scene objects, shared0 the
// materials, scripts and template prefabs.
bool AddTerrainContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0,
                       const ContentFile& defaultResources);
