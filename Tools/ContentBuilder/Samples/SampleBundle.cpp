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
#include "Tools/Samples/SampleScriptModule.h"

#include <filesystem>
#include <system_error>

namespace
{
constexpr const char* kMainDataName = "mainData";
constexpr const char* kSharedAssetsName = "sharedassets0.assets";

bool Fail(core::string* error, const core::string& text)
{
    if (error != nullptr)
        *error = text;
    return false;
}

// Fills the catalog's files in memory: the managers, the built-in resources, then the sample's scene.
bool DescribeSample(ContentSession& session, ContentScripts& scripts, ContentCatalog& catalog,
                    const SampleDescription& sample, const core::string& folder, core::string* error)
{
    ContentFile& mainData = catalog.AddFile(kMainDataName, kMainDataName);
    ContentFile& defaultResources = catalog.AddFile(kDefaultResourcesPathName, kDefaultResourcesFileName);
    catalog.AddFile(kBuiltinExtraPathName, kBuiltinExtraPathName);
    ContentFile& shared = catalog.AddFile(kSharedAssetsName, kSharedAssetsName);

    ManagerContentSettings settings;
    settings.levelPaths.push_back(sample.scenePath);
    settings.assemblyNames = GetScriptAssemblyNames({kSampleScriptModuleName});
    settings.engineVersion = GetEngineReleaseNumber();
    AddGlobalManagers(session, settings, mainData);
    AddLevelManagers(session, mainData);

    PreloadData* preload = session.Create<PreloadData>();
    if (preload == nullptr || !shared.AddWithPathID(1, *preload))
        return Fail(error, core::string("Cannot make the PreloadData of the ") + sample.name + " sample");
    if (!AddDefaultResources(session, defaultResources))
        return Fail(error, "Cannot make the built-in resources");
    if (!AddBuiltinGUISkin(session, scripts, defaultResources))
        return Fail(error, "Cannot make the built-in GUI skin");
    if (!AddBuiltinShaders(session, defaultResources, mainData))
        return Fail(error, "Cannot make the built-in shaders");
    if (!AddBuiltinMaterials(session, defaultResources))
        return Fail(error, "Cannot make the built-in materials");

    SampleContext context{session, mainData, shared, defaultResources, folder};
    core::string reason;
    if (!sample.build(context, &reason))
        return Fail(error, core::string("Cannot make the ") + sample.name + " sample's scene: " + reason);
    for (const ContentFile::Entry& entry : shared.GetObjects())
        if (entry.object != preload)
            preload->m_Assets.push_back(PPtr<Object>(entry.object));
    return true;
}
} // namespace

const std::vector<SampleDescription>& GetEngineSamples()
{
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
        {"IMGUI", "Assets/Samples/IMGUI.scene", &BuildIMGUISample},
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
    RegisterSampleScriptModule();
    if (!WriteModuleManifests(folder + "/Managed", error, {kSampleScriptModuleName}))
        return false;

    ContentSession session;
    // Declared after the session: the skin's bound behaviour and the script host go before the session's objects.
    ContentScripts scripts;
    if (!scripts.Start(folder))
        return Fail(error, "Cannot start the script host over \"" + folder + "/Managed\"");
    ContentCatalog catalog;
    if (!DescribeSample(session, scripts, catalog, sample, folder, error))
        return false;
    return catalog.WriteFiles(folder, error);
}

bool BuildSampleBundles(const char* samplesFolder, core::string* error)
{
    if (samplesFolder == nullptr || samplesFolder[0] == '\0')
        return Fail(error, "No samples folder given");
    for (const SampleDescription& sample : GetEngineSamples())
    {
        const core::string bundle = core::string(samplesFolder) + "/" + sample.name + ".app";
        if (!BuildSampleDataFolder((bundle + "/Data").c_str(), sample, error) || !WriteBundleFiles(bundle, error))
            return false;
    }
    return true;
}
