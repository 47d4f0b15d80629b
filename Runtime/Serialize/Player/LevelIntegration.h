#pragma once
// The main-thread end of a level load and the destruction of what a level or a bundle leaves behind:
// replacing the scene, the first level from "mainData", additive levels (with their lightmaps merged into
// the current ones), and the unloading of a bundle's files.
//
// Lightmaps and asset bundles are reached through the interfaces below, which the player's start installs
// (LevelLightmaps.h for the lightmaps); tests install doubles over their own classes.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"

#include <cstdint>

class AwakeAfterLoadQueue;
class Object;

// What level integration needs of the lightmap settings and renderers.
class ILevelLightmaps
{
  public:
    virtual ~ILevelLightmaps() = default;
    // Of a LightmapSettings object: its lightmaps mode (0 single, 1 dual, 2 directional, 3 RNM) and count.
    virtual int GetLightmapsMode(Object& settings) = 0;
    virtual int GetLightmapCount(Object& settings) = 0;
    // Appends the loaded lightmaps to the current ones (at most 254 in all).
    virtual void AppendLightmaps(Object& current, Object& loaded) = 0;
    // A renderer's lightmap index (below 254 names a lightmap).
    virtual uint8_t GetLightmapIndex(Object& renderer) = 0;
    virtual void SetLightmapIndex(Object& renderer, uint8_t index) = 0;
    // Whether a script component runs the built-in "Terrain" script.
    virtual bool IsTerrainScript(Object& scriptComponent) = 0;
};
void SetLevelLightmaps(ILevelLightmaps* lightmaps);

// What bundle unloading needs of an asset bundle: the member path names (from the streamed archive, the
// cache or the bundle's own list); false when the bundle holds none any more. Forget drops the bundle's
// own list.
class IAssetBundleFiles
{
  public:
    virtual ~IAssetBundleFiles() = default;
    virtual bool GetMemberPaths(Object& bundle, core::vector<core::string>& paths) = 0;
    virtual void ForgetMemberPaths(Object& bundle) = 0;
};
void SetAssetBundleFiles(IAssetBundleFiles* files);

void UnloadSceneObjects();
// The replacing load: objects reached from the DontDestroyOnLoad list survive, the old scene goes, the
// level index is set and the new level integrated.
void IntegrateReplacingScene(const core::string& levelPath, int levelIndex, AwakeAfterLoadQueue& queue);
// After the operation is done: OnLevelWasLoaded, the level-loaded callbacks, the time manager's clock.
void FinishReplacingLoad(int levelIndex);
void IntegrateReplacingLevel(const core::string& levelPath, AwakeAfterLoadQueue& queue);
void IntegrateMainDataLevel(AwakeAfterLoadQueue& queue);
void IntegrateAdditiveLevel(const core::string& levelPath, AwakeAfterLoadQueue& queue);
void ReleaseLevelFileAndAwake(const core::string& levelPath, AwakeAfterLoadQueue& queue);
void CleanupAfterLevelLoad();
void MergeLoadedLightmapSettings(AwakeAfterLoadQueue& queue);
void ShiftLoadedLightmapIndices(AwakeAfterLoadQueue& queue);
void UnloadAssetBundleFiles(Object* bundle, bool unloadAllLoadedObjects);
void DestroyObjectsOfFile(const core::string& pathName);

// Lightmaps mode names by value.
const char* GetLightmapsModeName(int mode);
