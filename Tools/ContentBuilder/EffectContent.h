#pragma once
// The slope's effects on level 0: the object pool (its own game object in the scene) with the list of
// prefabs it fills at start-up, and the effect prefabs among level 0's shared assets: the speed trail and
// the snow burst, one surface effect per surface kind (a steady spray with its trail on a child, its source
// made from the sound content's source settings) and the flame power-up with its four levels (a flame
// emitter and a flame trail each) and its two charge effects. After the sound content.

#include <cstdint>

class ContentFile;
class ContentScripts;
class ContentSession;

// The prefabs the pool fills at start-up, and how many of each.
inline constexpr int32_t kPreloadedBursts = 4;
inline constexpr int32_t kPreloadedTrails = 2;

// Objects the step adds to level 0's shared assets.
int GetEffectAssetCount();
// Their classes in the order they are written.
const int* GetEffectAssetClasses();

// The surface effect prefab's name for a surface kind.
const char* GetSurfaceEffectName(int32_t surfaceType);

// After the terrain content (the pool is the last object of level 0's scene).
bool AddEffectContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0);
