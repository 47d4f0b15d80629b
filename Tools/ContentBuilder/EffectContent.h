#pragma once
// The slope's effects on level 0: the object pool (its own game object in the scene) with the list of
// prefabs it fills at start-up.

class ContentFile;
class ContentScripts;
class ContentSession;

// Assets the step adds to level 0's shared assets.
int GetEffectAssetCount();

// After the terrain content (the pool is the last object of level 0's scene).
bool AddEffectContent(ContentSession& session, ContentScripts& scripts, ContentFile& mainData, ContentFile& level0,
                      ContentFile& shared0, const ContentFile& defaultResources);
