#pragma once
// The engine samples: one small bundle per feature group the game does not use, written beside the game's
// bundle as "Samples/<Name>.app" (its "Data" folder through the same serialized-file writer as the game's),
// so `ZORVA_BUNDLE_PATH=<that bundle> ./run` starts it in the shipped program. Each is documentation that
// runs: one level of labelled exhibits, and a test that plays it through the player loop and holds a frame
// against a reference image (Tests/Tools/ContentBuilder/Samples).
//
// A sample's Data folder:
//   "mainData"                 the global managers (the build settings list the sample's one scene and the
//                              engine's, the game's and the samples' script modules), then level 0: its level
//                              managers and the sample's game objects
//   "sharedassets0.assets"     the level's PreloadData, then the sample's meshes, materials, shaders, textures,
//                              clips and script assets
//   "zorva default resources"  the built-in resources, shaders and materials, as in the game's bundle
//   "Resources/zorva_builtin_extra", "Managed/<module>"
//   "Raw/..."                  files a sample reads itself at run time
// Its bundle also holds the game bundle's "Info.plist" and launch images. A sample of several scenes has its
// further levels after level 0 as the game's bundle has them: level i in "level<i - 1>" with its shared assets
// in "sharedassets<i>.assets" (their PreloadData first).

#include "Runtime/Core/Containers/CoreString.h"

#include <cstdint>
#include <vector>

class ContentFile;
class ContentScripts;
class ContentSession;

// What a sample's scene builder gets: the session, the level file (level 0 in "mainData"), the level's shared
// assets, the default resources (built-in shaders, the font and its material), the Data folder being
// written (for its "Raw" files), the build's started script side (for behaviours of the game's module written
// with their fields), the level's index and "mainData" (the global managers, and the shaders it maps).
struct SampleContext
{
    ContentSession& session;
    ContentFile& level;
    ContentFile& shared;
    ContentFile& defaultResources;
    core::string dataFolder;
    ContentScripts& scripts;
    int levelIndex = 0;
    ContentFile* mainData = nullptr;
};

using SampleSceneBuilder = bool (*)(SampleContext& context, core::string* error);

// A further scene of a sample: as the build settings list it, and its builder.
struct SampleLevelDescription
{
    const char* scenePath;
    SampleSceneBuilder build;
};

struct SampleDescription
{
    const char* name;      // the bundle is "<name>.app"
    const char* scenePath; // as the build settings list it
    // Adds the scene's objects; false with the reason in error.
    SampleSceneBuilder build;
    // The levels after level 0, in build order.
    std::vector<SampleLevelDescription> furtherLevels = {};
    // Whether the default resources also hold the widget toolkit's shaders (for the toolkit's 2D interface).
    bool toolkitShaders = false;
    // The player settings' targetGlesGraphics: 3 for ES 3.0 where the context allows it, 1 for ES 2.0 only.
    int32_t targetGlesGraphics = 3;
};

// Every engine sample, in the order the README lists them.
const std::vector<SampleDescription>& GetEngineSamples();

// Writes one sample's Data folder (made when missing). False with the reason in error.
bool BuildSampleDataFolder(const char* dataFolder, const SampleDescription& sample, core::string* error);

// Writes "<samplesFolder>/<Name>.app" for every sample: its Data folder and the bundle's own files.
bool BuildSampleBundles(const char* samplesFolder, core::string* error);

// The scene builders of the samples (RenderingSample.cpp, AudioSample.cpp, ShadowsSample.cpp,
// NavigationSample.cpp, LightEffectsSample.cpp, CanvasSample.cpp, Physics3DSample.cpp, SkinnedMeshSample.cpp,
// ProceduralMaterialsSample.cpp, IMGUISample.cpp, ToolkitDemosSample.cpp, TerrainSample.cpp,
// ClothSample.cpp, AnimatorSample.cpp, PluginsSample.cpp).
bool BuildRenderingSample(SampleContext& context, core::string* error);
bool BuildAudioSample(SampleContext& context, core::string* error);
bool BuildShadowsSample(SampleContext& context, core::string* error);
bool BuildNavigationSample(SampleContext& context, core::string* error);
bool BuildLightEffectsSample(SampleContext& context, core::string* error);
bool BuildCanvasSample(SampleContext& context, core::string* error);
bool BuildPhysics3DSample(SampleContext& context, core::string* error);
bool BuildSkinnedMeshSample(SampleContext& context, core::string* error);
bool BuildProceduralMaterialsSample(SampleContext& context, core::string* error);
bool BuildIMGUISample(SampleContext& context, core::string* error);
bool BuildIMGUIControlsLevel(SampleContext& context, core::string* error);
bool BuildIMGUILayoutLevel(SampleContext& context, core::string* error);
bool BuildToolkitMotionDemo(SampleContext& context, core::string* error);
bool BuildToolkitInventoryDemo(SampleContext& context, core::string* error);
bool BuildToolkitInteractionDemo(SampleContext& context, core::string* error);
bool BuildTerrainSample(SampleContext& context, core::string* error);
bool BuildClothSample(SampleContext& context, core::string* error);
bool BuildAnimatorSample(SampleContext& context, core::string* error);
// The plugins' sample: level 0 the game-services level, then one level per demonstration screen.
bool BuildPluginsServicesLevel(SampleContext& context, core::string* error);
bool BuildPellucetDemoOneLevel(SampleContext& context, core::string* error);
bool BuildPellucetDemoTwoLevel(SampleContext& context, core::string* error);
bool BuildPellucetDemoThreeLevel(SampleContext& context, core::string* error);
bool BuildGameCenterDemoLevel(SampleContext& context, core::string* error);
bool BuildAdsDemoLevel(SampleContext& context, core::string* error);
bool BuildCloudDemoLevel(SampleContext& context, core::string* error);
