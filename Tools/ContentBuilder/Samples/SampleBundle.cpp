/*
 * Builds one self-contained bundle per entry of a fixed sample table: a Data folder of serialized
 * files, then the bundle's own files. For each sample a session, a script host and a file catalog
 * are set up, the catalog's files are filled in memory, and they are written out only once every
 * scene builder has succeeded. Level 0 shares its file with the global managers, while each
 * further level gets a file of its own, and every level has a separate shared-assets file headed
 * by its PreloadData. Errors travel as a false return plus a text, and the first one ends the
 * whole run.
 */
#include "Tools/ContentBuilder/Samples/SampleBundle.h"

#include "Runtime/Serialize/Player/EngineInitialization.h"
#include "Runtime/Serialize/Player/LevelLoading.h"
#include "Tools/ContentBuilder/BuiltinResourceContent.h"
#include "Tools/ContentBuilder/BundleContent.h"
#include "Tools/ContentBuilder/ContentBuilder.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentScripts.h"
#include "Tools/ContentBuilder/ContentSession.h"
#include "Tools/ContentBuilder/GUISkinContent.h"
#include "Tools/ContentBuilder/ManagedModuleContent.h"
#include "Tools/ContentBuilder/ManagerContent.h"
#include "Tools/ContentBuilder/MaterialContent.h"
#include "Tools/ContentBuilder/ShaderContent.h"
#include "Tools/ContentBuilder/ToolkitShaderContent.h"
#include "Tools/Samples/SampleScriptModule.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace
{
constexpr const char* kMainDataName = "mainData";

// Returns false in every case, so a caller can report and leave in one statement; a null error
// just drops the text.
bool Fail(core::string* error, const core::string& text)
{
    if (error != nullptr)
        *error = text;
    return false;
}

// A level's shared assets: its PreloadData (path ID 1) first; null when it cannot be made.
PreloadData* AddSharedAssets(ContentSession& session, ContentCatalog& catalog, int levelIndex, ContentFile** shared)
{
    // Level 0 gives "sharedassets0.assets", level 2 gives "sharedassets2.assets".
    const core::string name = "sharedassets" + core::string(std::to_string(levelIndex).c_str()) + ".assets";
    *shared = &catalog.AddFile(name.c_str(), name.c_str());
    PreloadData* preload = session.Create<PreloadData>();
    // The caller's file pointer is already set by now, so a null result speaks only of the
    // PreloadData, either not created or not accepted under path ID 1.
    return preload != nullptr && (*shared)->AddWithPathID(1, *preload) ? preload : nullptr;
}

// Runs one scene's builder, then lists the shared file's other assets in its PreloadData.
bool BuildSampleLevel(SampleContext& context, PreloadData& preload, const SampleDescription& sample,
                      SampleSceneBuilder build, core::string* error)
{
    // The builder writes its reason into a local so that the sample's name can be put in front
    // before it reaches the caller.
    core::string reason;
    if (!build(context, &reason))
        return Fail(error, core::string("Cannot make the ") + sample.name + " sample's scene: " + reason);
    // This has to run after the builder, since it lists whatever the builder left in the shared
    // file. The PreloadData sits in that same file and is skipped so that it does not list itself.
    for (const ContentFile::Entry& entry : context.shared.GetObjects())
        if (entry.object != &preload)
            preload.m_Assets.push_back(PPtr<Object>(entry.object));
    return true;
}

// Fills the catalog's files in memory: the managers, the built-in resources, then the sample's scenes.
bool DescribeSample(ContentSession& session, ContentScripts& scripts, ContentCatalog& catalog,
                    const SampleDescription& sample, const core::string& folder, core::string* error)
{
    // These references, and the shared pointer below, are used after later AddFile calls, so the
    // catalog must keep its files in place as it grows.
    ContentFile& mainData = catalog.AddFile(kMainDataName, kMainDataName);
    ContentFile& defaultResources = catalog.AddFile(kDefaultResourcesPathName, kDefaultResourcesFileName);
    catalog.AddFile(kBuiltinExtraPathName, kBuiltinExtraPathName);
    ContentFile* shared = nullptr;
    // Made before the managers but tested only after them; nothing in between touches the pointer.
    PreloadData* preload = AddSharedAssets(session, catalog, 0, &shared);

    ManagerContentSettings settings;
    // A path's position in this list is its level index, so the order must match the order in
    // which the levels are built below: level 0 first, then furtherLevels in sequence.
    settings.levelPaths.push_back(sample.scenePath);
    for (const SampleLevelDescription& level : sample.furtherLevels)
        settings.levelPaths.push_back(level.scenePath);
    settings.assemblyNames = GetScriptAssemblyNames({kSampleScriptModuleName});
    settings.engineVersion = GetEngineReleaseNumber();
    settings.targetGlesGraphics = sample.targetGlesGraphics;
    AddGlobalManagers(session, settings, mainData);
    AddLevelManagers(session, mainData);

    if (preload == nullptr)
        return Fail(error, core::string("Cannot make the PreloadData of the ") + sample.name + " sample");
    if (!AddDefaultResources(session, defaultResources))
        return Fail(error, "Cannot make the built-in resources");
    if (!AddBuiltinGUISkin(session, scripts, defaultResources))
        return Fail(error, "Cannot make the built-in GUI skin");
    if (!AddBuiltinShaders(session, defaultResources, mainData))
        return Fail(error, "Cannot make the built-in shaders");
    // Only samples that set the flag carry these shaders; for the others the call is skipped and
    // cannot fail the build.
    if (sample.toolkitShaders && !AddToolkitShaders(session, defaultResources, mainData))
        return Fail(error, "Cannot make the widget toolkit's shaders");
    if (!AddBuiltinMaterials(session, defaultResources))
        return Fail(error, "Cannot make the built-in materials");

    // Scenes come after the built-in resources because their builders receive defaultResources to
    // draw on. For level 0 the level file and the global managers' file are both mainData, hence
    // its appearance twice.
    SampleContext context{session, mainData, *shared, defaultResources, folder, scripts, 0, &mainData};
    if (!BuildSampleLevel(context, *preload, sample, sample.build, error))
        return false;
    for (size_t i = 0; i < sample.furtherLevels.size(); ++i)
    {
        // The level file's number trails the level index by one, because level 0 has no file of
        // its own. With i = 0 the index is 1, giving "level0" and "sharedassets1.assets"; with i =
        // 1 it is 2, giving "level1" and "sharedassets2.assets".
        const int index = static_cast<int>(i) + 1;
        const core::string name = "level" + core::string(std::to_string(index - 1).c_str());
        ContentFile& level = catalog.AddFile(name.c_str(), name.c_str());
        AddLevelManagers(session, level);
        ContentFile* levelShared = nullptr;
        PreloadData* levelPreload = AddSharedAssets(session, catalog, index, &levelShared);
        if (levelPreload == nullptr)
            return Fail(error, core::string("Cannot make the PreloadData of the ") + sample.name + " sample's " +
                                   sample.furtherLevels[i].scenePath);
        // The scene goes into its own level file, but mainData still points to the one file with
        // the global managers, shared by all levels.
        SampleContext levelContext{session, level, *levelShared, defaultResources, folder, scripts, index, &mainData};
        if (!BuildSampleLevel(levelContext, *levelPreload, sample, sample.furtherLevels[i].build, error))
            return false;
    }
    return true;
}
} // namespace

const std::vector<SampleDescription>& GetEngineSamples()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Entries that stop early take the struct's defaults: no further levels, no toolkit
    // shaders, graphics target 3. Members are filled by position, so Terrain spells out the empty
    // list and false to reach the last one.
    static const std::vector<SampleDescription> samples = {
        {"Rendering", "Assets/Samples/Rendering.scene", &BuildRenderingSample},
        {"Audio", "Assets/Samples/Audio.scene", &BuildAudioSample},
        {"Shadows", "Assets/Samples/Shadows.scene", &BuildShadowsSample},
        {"Navigation", "Assets/Samples/Navigation.scene", &BuildNavigationSample},
        {"LightEffects", "Assets/Samples/LightEffects.scene", &BuildLightEffectsSample},
        {"Canvas", "Assets/Samples/Canvas.scene", &BuildCanvasSample},
        {"Physics3D", "Assets/Samples/Physics3D.scene", &BuildPhysics3DSample},
        {"SkinnedMesh", "Assets/Samples/SkinnedMesh.scene", &BuildSkinnedMeshSample},
        {"ProceduralMaterials", "Assets/Samples/ProceduralMaterials.scene", &BuildProceduralMaterialsSample},
        {"IMGUI",
         "Assets/Samples/IMGUI.scene",
         &BuildIMGUISample,
         {{"Assets/Samples/IMGUIControls.scene", &BuildIMGUIControlsLevel},
          {"Assets/Samples/IMGUILayout.scene", &BuildIMGUILayoutLevel}}},
        {"ToolkitDemos",
         "Assets/Samples/ToolkitDemos/Motion.scene",
         &BuildToolkitMotionDemo,
         {{"Assets/Samples/ToolkitDemos/Inventory.scene", &BuildToolkitInventoryDemo},
          {"Assets/Samples/ToolkitDemos/Interaction.scene", &BuildToolkitInteractionDemo}},
         true},
        // The terrain keeps to OpenGL ES 2.0: its patches and details are drawn as the older devices do.
        {"Terrain", "Assets/Samples/Terrain.scene", &BuildTerrainSample, {}, false, 1},
        {"Cloth", "Assets/Samples/Cloth.scene", &BuildClothSample},
        {"Animator", "Assets/Samples/Animator.scene", &BuildAnimatorSample},
        {"Plugins",
         "Assets/Samples/Plugins/GameServicesDemo.scene",
         &BuildPluginsServicesLevel,
         {{"Assets/Samples/Plugins/PellucetDemoOne.scene", &BuildPellucetDemoOneLevel},
          {"Assets/Samples/Plugins/PellucetDemoTwo.scene", &BuildPellucetDemoTwoLevel},
          {"Assets/Samples/Plugins/PellucetDemoThree.scene", &BuildPellucetDemoThreeLevel},
          {"Assets/Samples/Plugins/GameCenterDemo.scene", &BuildGameCenterDemoLevel},
          {"Assets/Samples/Plugins/AdsDemo.scene", &BuildAdsDemoLevel},
          {"Assets/Samples/Plugins/CloudDemo.scene", &BuildCloudDemoLevel}}},
    };
    return samples;
}

bool BuildSampleDataFolder(const char* dataFolder, const SampleDescription& sample, core::string* error)
{
    if (dataFolder == nullptr || dataFolder[0] == '\0')
        return Fail(error, "No Data folder given");
    const core::string folder = dataFolder;
    if (!PrepareDataFolder(folder, error))
        return false;
    if (LocateBuiltinFontFile().empty())
        return Fail(error, "The font stored as \"Arial.ttf\" is not a readable TrueType file");
    // Runs once per sample when all bundles are built, so it has to bear being repeated within one
    // process.
    RegisterSampleScriptModule();
    // The manifests must be in "Managed" before the script host starts over that folder below.
    if (!WriteModuleManifests(folder + "/Managed", error, {kSampleScriptModuleName}))
        return false;

    ContentSession session;
    // Declared after the session: the skin's bound behaviour and the script host go before the session's objects.
    ContentScripts scripts;
    if (!scripts.Start(folder))
        return Fail(error, "Cannot start the script host over \"" + folder + "/Managed\"");
    // Declared last and so destroyed first, while the session's objects that its files point to
    // still exist.
    ContentCatalog catalog;
    if (!DescribeSample(session, scripts, catalog, sample, folder, error))
        return false;
    // The catalog reaches the disk only here. A failure before this leaves the prepared folder and
    // any manifests already written, as nothing removes them.
    return catalog.WriteFiles(folder, error);
}

bool BuildSampleBundles(const char* samplesFolder, core::string* error)
{
    if (samplesFolder == nullptr || samplesFolder[0] == '\0')
        return Fail(error, "No samples folder given");
    for (const SampleDescription& sample : GetEngineSamples())
    {
        // With samplesFolder "out", the IMGUI sample becomes "out/IMGUI.app" with its data in
        // "out/IMGUI.app/Data".
        const core::string bundle = core::string(samplesFolder) + "/" + sample.name + ".app";
        // The bundle's own files are written only when its Data folder succeeded. The first
        // failure stops the loop, leaving bundles finished earlier in place and later samples
        // unbuilt.
        if (!BuildSampleDataFolder((bundle + "/Data").c_str(), sample, error) || !WriteBundleFiles(bundle, error))
            return false;
    }
    return true;
}
