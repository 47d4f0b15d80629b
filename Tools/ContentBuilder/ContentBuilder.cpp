/*
 * Builds a complete Data folder in one run: it prepares the folders, checks the font, writes the
 * module manifests, fills a catalog of content files and then writes that catalog out.
 * BuildDataFolder drives the run and DescribeContent fills the catalog through a long chain of
 * content steps. The steps share one session, one script host and the same few ContentFile
 * objects, so each step adds to what earlier ones left there and the order of the calls matters.
 * The first failure ends the run with false and a reason in the caller's error string.
 */
#include "Tools/ContentBuilder/ContentBuilder.h"

#include "Runtime/Serialize/Player/DataFolderManifest.h"
#include "Runtime/Serialize/Player/EngineInitialization.h"
#include "Runtime/Serialize/Player/LevelLoading.h"
#include "Tools/ContentBuilder/AchievementContent.h"
#include "Tools/ContentBuilder/AmbientWorldContent.h"
#include "Tools/ContentBuilder/BuiltinResourceContent.h"
#include "Tools/ContentBuilder/BundleManagerContent.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentScripts.h"
#include "Tools/ContentBuilder/ContentSession.h"
#include "Tools/ContentBuilder/EffectContent.h"
#include "Tools/ContentBuilder/FlowContent.h"
#include "Tools/ContentBuilder/FontContent.h"
#include "Tools/ContentBuilder/GUISkinContent.h"
#include "Tools/ContentBuilder/GameRunContent.h"
#include "Tools/ContentBuilder/GoalListContent.h"
#include "Tools/ContentBuilder/GoalScreenContent.h"
#include "Tools/ContentBuilder/InterfaceAtlasContent.h"
#include "Tools/ContentBuilder/InterfaceContent.h"
#include "Tools/ContentBuilder/InterfaceDressingContent.h"
#include "Tools/ContentBuilder/InterfaceRootContent.h"
#include "Tools/ContentBuilder/ItemContent.h"
#include "Tools/ContentBuilder/ManagedModuleContent.h"
#include "Tools/ContentBuilder/ManagerContent.h"
#include "Tools/ContentBuilder/MaterialContent.h"
#include "Tools/ContentBuilder/MeasuredGoalContent.h"
#include "Tools/ContentBuilder/MenuSubScreenContent.h"
#include "Tools/ContentBuilder/MountContent.h"
#include "Tools/ContentBuilder/OfferScreenContent.h"
#include "Tools/ContentBuilder/PanelContent.h"
#include "Tools/ContentBuilder/PlacementContent.h"
#include "Tools/ContentBuilder/PlayerContent.h"
#include "Tools/ContentBuilder/ProgressContent.h"
#include "Tools/ContentBuilder/PursuitContent.h"
#include "Tools/ContentBuilder/RenderSettingsContent.h"
#include "Tools/ContentBuilder/SceneContent.h"
#include "Tools/ContentBuilder/ScoreHudContent.h"
#include "Tools/ContentBuilder/ScreenLabelContent.h"
#include "Tools/ContentBuilder/ShaderContent.h"
#include "Tools/ContentBuilder/ShopArtContent.h"
#include "Tools/ContentBuilder/ShopContent.h"
#include "Tools/ContentBuilder/SoundContent.h"
#include "Tools/ContentBuilder/StuntContent.h"
#include "Tools/ContentBuilder/TerrainContent.h"
#include "Tools/ContentBuilder/ToolkitShaderContent.h"
#include "Tools/ContentBuilder/WidgetContent.h"
#include "Tools/ContentBuilder/WorldArtContent.h"
#include "Tools/ContentBuilder/WorldContent.h"
#include "Tools/ContentBuilder/WorldObjectContent.h"
#include "Tools/ContentBuilder/WorldPlacementContent.h"
#include "Tools/ContentBuilder/WorldShaderContent.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace
{
// Serves both as the catalog entry of level 0 and as one of the two files PrepareFolder deletes,
// so both places have to keep using this one name.
constexpr const char* kMainDataName = "mainData";
constexpr const char* kManagedFolderName = "Managed";
constexpr const char* kResourcesFolderName = "Resources";
constexpr const char* kDebianFontFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
constexpr const char* kFontOverrideVariable = "ZORVA_FONT_FILE";

// The scene asset each level is built from, as the build settings list it; the level's name is the file
// name without its extension.
const char* const kLevelPaths[kContentLevelCount] = {"Assets/Scenes/Start.scene", "Assets/Scenes/Course.scene"};

// Returns false in every case, so a caller can record the reason and leave in one statement. A
// null error pointer is allowed and only drops the text.
bool Fail(core::string* error, const core::string& text)
{
    if (error != nullptr)
        *error = text;
    return false;
}

// Level 0 lives in "mainData"; level i after it in "level<i - 1>", as the build settings name the files.
core::string LevelFileName(int index)
{
    // Level 0 has no number of its own, so the numbers after it are shifted down by one: index 1
    // gives "level0" and index 2 gives "level1".
    if (index == 0)
        return kMainDataName;
    char name[32];
    std::snprintf(name, sizeof(name), "level%d", index - 1);
    return name;
}

// Unlike the level files, these names use the index unshifted. Level 1 is therefore the pair
// "level0" and "sharedassets1.assets", and the two numbers must not be aligned by mistake.
core::string SharedAssetsFileName(int index)
{
    char name[48];
    std::snprintf(name, sizeof(name), "sharedassets%d.assets", index);
    return name;
}

// A TrueType file starts with the version 1.0 tag (00 01 00 00) or "true".
bool IsTrueTypeFile(const char* path)
{
    // A path that cannot be opened counts as not being a TrueType file, so a missing file and a
    // wrong format look the same to the caller.
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    unsigned char tag[4] = {};
    // With an item size of one byte, fread answers the number of bytes read, so a file shorter
    // than four bytes gives false here and its partial tag is not compared.
    const bool read = std::fread(tag, 1, 4, file) == 4;
    std::fclose(file);
    static const unsigned char kVersion1[4] = {0, 1, 0, 0};
    // Other font containers are refused, for example an OpenType file with CFF outlines, which
    // starts with "OTTO", or a collection, which starts with "ttcf".
    return read && (std::memcmp(tag, kVersion1, 4) == 0 || std::memcmp(tag, "true", 4) == 0);
}

// Chooses a path without looking at the disk; LocateBuiltinFontFile does the checking. An
// environment variable that is set but empty counts as not set and gives the Debian path.
core::string FontFileToTry()
{
    const char* overridden = std::getenv(kFontOverrideVariable);
    return overridden != nullptr && overridden[0] != '\0' ? overridden : kDebianFontFile;
}

// Makes the folder and its "Managed" and "Resources" sub-folders, and checks that it can be written.
bool PrepareFolder(const core::string& folder, core::string* error)
{
    // The overloads taking an error_code report file system failures through it instead of
    // throwing, so each call has to be followed by its own check.
    std::error_code code;
    for (const core::string& path : {folder, folder + "/" + kManagedFolderName, folder + "/" + kResourcesFolderName})
    {
        // Folders that exist already are no error, so the function can run again over a folder
        // from an earlier build.
        std::filesystem::create_directories(path.c_str(), code);
        if (code)
            return Fail(error, "Cannot create the Data folder \"" + path + "\": " + code.message().c_str());
        // Whatever the call above reported, the path must now be a directory, or the files written
        // into it later would fail with a less clear reason.
        if (!std::filesystem::is_directory(path.c_str(), code))
            return Fail(error, "Cannot create the Data folder \"" + path + "\": it is not a folder");
        // Tests write permission before any content is made, so a read-only folder is reported at
        // once and not after the whole build.
        if (access(path.c_str(), W_OK) != 0)
            return Fail(error, "Cannot write into the Data folder \"" + path + "\": " + std::strerror(errno));
    }
    // From here on the folder counts as incomplete until the new "mainData" and manifest are written.
    for (const char* name : {kDataManifestFileName, kMainDataName})
    {
        // Removing a file that does not exist sets no error, so a new folder passes. Only these
        // two names are deleted; other files of an earlier build stay in place. Preparing a
        // finished folder therefore makes it incomplete until a build succeeds.
        std::filesystem::remove((folder + "/" + name).c_str(), code);
        if (code)
            return Fail(error, "Cannot remove the old \"" + folder + "/" + name + "\": " + code.message().c_str());
    }
    return true;
}

// Fills the catalog's files in memory.
bool DescribeContent(ContentSession& session, ContentScripts& scripts, ContentCatalog& catalog, core::string* error,
                     const std::vector<InterfaceLevelDescription>& extraLevels, const core::string& folder)
{
    // Has to be the first AddFile call, because the catalog's first file is the one written last.
    // This reference and the pointers below are used across later AddFile calls, so the catalog
    // must keep its files at fixed addresses.
    ContentFile& mainData = catalog.AddFile(kMainDataName, kMainDataName);
    // Entry 0 is mainData itself, so the steps below that take mainData and those that take
    // *levels[0] work on the same file. The other entries are null until the loop fills them.
    ContentFile* levels[kContentLevelCount] = {&mainData};
    for (int i = 1; i < kContentLevelCount; ++i)
    {
        const core::string name = LevelFileName(i);
        levels[i] = &catalog.AddFile(name.c_str(), name.c_str());
    }
    ContentFile& defaultResources = catalog.AddFile(kDefaultResourcesPathName, kDefaultResourcesFileName);
    catalog.AddFile(kBuiltinExtraPathName, kBuiltinExtraPathName);

    // The scene paths are listed in level index order, the fixed levels first and then the extra
    // ones. The loop over extraLevels further down numbers its files in the same order, so the two
    // must change together.
    ManagerContentSettings settings;
    for (const char* path : kLevelPaths)
        settings.levelPaths.push_back(path);
    for (const InterfaceLevelDescription& level : extraLevels)
        settings.levelPaths.push_back(level.scenePath.c_str());
    // Uses the same ModulesNamedBy result that BuildDataFolder passes to WriteModuleManifests,
    // which keeps the assembly list in step with the manifests written to the "Managed" folder.
    settings.assemblyNames = GetScriptAssemblyNames(ModulesNamedBy(extraLevels));
    settings.engineVersion = GetEngineReleaseNumber();
    // Runs before the level loop, so the global managers enter mainData ahead of the managers and
    // objects of level 0, which share that file.
    AddGlobalManagers(session, settings, mainData);

    ContentFile* sharedFiles[kContentLevelCount] = {};
    PreloadData* preloads[kContentLevelCount] = {};
    for (int i = 0; i < kContentLevelCount; ++i)
    {
        AddLevelManagers(session, *levels[i]);
        // A level without a scene description fails with the same message as a scene whose objects
        // cannot be made.
        const SceneDescription* scene = GetSceneDescription(i);
        if (scene == nullptr || !AddSceneObjects(session, *scene, *levels[i]))
            return Fail(error, "Cannot make the game objects of level " + LevelFileName(i));

        // Each level's shared assets: its PreloadData first, listing the file's other assets.
        const core::string sharedName = SharedAssetsFileName(i);
        ContentFile& shared = catalog.AddFile(sharedName.c_str(), sharedName.c_str());
        PreloadData* preload = session.Create<PreloadData>();
        if (preload == nullptr)
            return Fail(error, "Cannot make the PreloadData of " + sharedName);
        // Takes path ID 1 before any other object enters the shared file. Its asset list is still
        // empty here and is filled at the end of the function.
        shared.AddWithPathID(1, *preload);
        if (!AddTweenRunnerObject(session, *levels[i], shared))
            return Fail(error, "Cannot make the tween runner of level " + LevelFileName(i));
        // The index test comes first and short-circuits, so the steps of level 0 do not run for
        // other levels and cannot make them fail.
        if (i == 0 && !AddFlowContent(session, scripts, mainData, *levels[i], shared))
            return Fail(error, "Cannot make the game-flow objects and string tables of level 0");
        if (i == 0 && !AddSoundContent(session, scripts, *levels[i], shared))
            return Fail(error, "Cannot make the sound manager, music and voice lines of level 0");
        if (i == 0 && !AddProgressContent(session, scripts, *levels[i], shared))
            return Fail(error, "Cannot make the progress service prefabs of level 0");
        if (i == 0 && !AddRunContent(session, scripts, *levels[i], shared))
            return Fail(error, "Cannot make the game-state manager, tips, daily reward and camera of level 0");
        if (i == 1 && !AddBootSceneContent(session, scripts, *levels[i], shared))
            return Fail(error, "Cannot make the boot screen of level 1");
        // Kept for the steps after the loop, which go on adding to level 0's shared file, and for
        // the final pass that fills the PreloadData lists.
        sharedFiles[i] = &shared;
        preloads[i] = preload;
    }

    // The built-in resources, shaders and materials come before the level steps that are handed
    // defaultResources. The materials follow the shaders, and the bundle step below also needs the
    // built-in shaders to exist.
    if (!AddDefaultResources(session, defaultResources))
        return Fail(error, "Cannot make the built-in resources");
    if (!AddBuiltinGUISkin(session, scripts, defaultResources))
        return Fail(error, "Cannot make the built-in GUI skin");
    if (!AddBuiltinShaders(session, defaultResources, mainData))
        return Fail(error, "Cannot make the built-in shaders");
    if (!AddToolkitShaders(session, defaultResources, mainData))
        return Fail(error, "Cannot make the widget toolkit's shaders");
    if (!AddWorldShader(session, defaultResources, mainData))
        return Fail(error, "Cannot make the slope world's shader");
    if (!AddBuiltinMaterials(session, defaultResources))
        return Fail(error, "Cannot make the built-in materials");
    // Level 0's ambient light and sky (the sky shader is a built-in one).
    if (!AddLevelRenderSettings(session, mainData, *sharedFiles[0], defaultResources))
        return Fail(error, "Cannot make the render settings of level " + LevelFileName(0));
    // This step is handed the caller's error string itself, so the failure path returns plain
    // false; going through Fail would replace the step's own reason. AddInterfaceRoot and
    // AddInterfaceHierarchy are treated the same way.
    if (!AddInterfaceAtlases(session, scripts, mainData, *levels[0], *sharedFiles[0], {&defaultResources, &mainData},
                             error))
        return false;
    if (!AddWorldContent(session, scripts, defaultResources, mainData, *sharedFiles[0]))
        return Fail(error, "Cannot make the slope world's atlases, presets and prefabs of level 0");
    // A local string receives the reason so that it can be put behind the general message, and so
    // that the step has somewhere to write even when the caller passed a null error.
    core::string reason;
    // Takes the folder because it writes its bundle file straight into the "Raw" sub-folder. That
    // file reaches the disk while the catalog is still being filled, and it stays there if a later
    // step fails.
    if (!AddBundleManagerContent(session, scripts, mainData, *sharedFiles[0], defaultResources, folder, &reason))
        return Fail(error, "Cannot make the bundle manager and the texture themes of level 0: " + reason);
    // From here on the order of the calls is also the order in which objects enter the shared
    // files. Helpers such as FindBehaviourNamed answer the first match, and SharedScript reuses a
    // script an earlier step added, so moving a call can change what another step finds.
    if (!AddFontContent(session, scripts, mainData, *sharedFiles[0], defaultResources))
        return Fail(error, "Cannot make the interface fonts");
    if (!AddTerrainContent(session, scripts, mainData, *sharedFiles[0], defaultResources))
        return Fail(error, "Cannot make the terrain worlds of level " + LevelFileName(0));
    if (!AddWidgetContent(session, scripts, *levels[0], *sharedFiles[0]))
        return Fail(error, "Cannot make the language settings of level " + LevelFileName(0));
    if (!AddPursuitContent(session, scripts, mainData, *sharedFiles[0], defaultResources))
        return Fail(error, "Cannot make the pursuing hazard and the carried layers of level " + LevelFileName(0));
    if (!AddPlacementContent(session, scripts, mainData, *sharedFiles[0], defaultResources))
        return Fail(error, "Cannot make the placement manager, placers and overhang of level " + LevelFileName(0));
    if (!AddEffectContent(session, scripts, *levels[0], *sharedFiles[0]))
        return Fail(error, "Cannot make the object pool and the slope's effects of level " + LevelFileName(0));
    if (!AddPlayerContent(session, scripts, mainData, *sharedFiles[0]))
        return Fail(error, "Cannot make the skiing player forms of level " + LevelFileName(0));
    if (!AddWorldObjectContent(session, scripts, mainData, *sharedFiles[0]))
        return Fail(error,
                    "Cannot make the world objects, their spawn sets and the consumables of level " + LevelFileName(0));
    if (!AddItemContent(session, scripts, *levels[0], *sharedFiles[0]))
        return Fail(error, "Cannot make the item store of level " + LevelFileName(0));
    if (!AddItemPictures(session, mainData, *sharedFiles[0]))
        return Fail(error, "Cannot make the items' pictures of level " + LevelFileName(0));
    if (!AddLanguageFiles(session, mainData, *sharedFiles[0]))
        return Fail(error, "Cannot make the interface language files");
    if (!AddInterfaceRoot(session, scripts, mainData, *sharedFiles[0], error))
        return false;
    if (!AddAmbientWorldContent(session, scripts, mainData, *sharedFiles[0], defaultResources))
        return Fail(error, "Cannot make the backdrop and the ambient world of level " + LevelFileName(0));
    if (!AddStuntContent(session, scripts, *levels[0], *sharedFiles[0]))
        return Fail(error, "Cannot make the stunt tracker and its detectors of level " + LevelFileName(0));
    if (!AddMountContent(session, scripts, mainData, *sharedFiles[0]))
        return Fail(error, "Cannot make the mounts and the creatures of level " + LevelFileName(0));
    if (!AddAchievementContent(session, scripts, *levels[0], *sharedFiles[0]))
        return Fail(error, "Cannot make the achievement tracker and its goals of level " + LevelFileName(0));
    if (!AddPanelContent(session, scripts, *levels[0], *sharedFiles[0], defaultResources))
        return Fail(error, "Cannot make the in-run and front-end panels of level " + LevelFileName(0));
    if (!AddMeasuredGoalContent(session, scripts, *levels[0], *sharedFiles[0]))
        return Fail(error, "Cannot make the measured goals and the statistics tracker of level " + LevelFileName(0));
    if (!AddGoalListContent(session, scripts, *levels[0], *sharedFiles[0]))
        return Fail(error, "Cannot make the rest of the goal list and its reporters of level " + LevelFileName(0));
    if (!AddWorldPlacementContent(session, scripts, *levels[0], *sharedFiles[0]))
        return Fail(error,
                    "Cannot make the checklist, the badge stretch and the updrafts of level " + LevelFileName(0));
    if (!AddScoreHudContent(session, scripts, *levels[0], *sharedFiles[0]))
        return Fail(error, "Cannot make the score displays and the record screen of level " + LevelFileName(0));
    if (!AddGoalScreenContent(session, scripts, *levels[0], *sharedFiles[0]))
        return Fail(error, "Cannot make the goal screen and its pop-ups of level " + LevelFileName(0));
    if (!AddShopContent(session, scripts, *levels[0], *sharedFiles[0]))
        return Fail(error, "Cannot make the shop and the navigation buttons of level " + LevelFileName(0));
    if (!AddWorldArtContent(session, scripts, *sharedFiles[0], defaultResources))
        return Fail(error, "Cannot make the slope world's generated art of level " + LevelFileName(0));
    if (!AddOfferScreenContent(session, scripts, *levels[0], *sharedFiles[0]))
        return Fail(error, "Cannot make the offer screens and the ends of a run of level " + LevelFileName(0));
    if (!AddMenuSubScreenContent(session, scripts, *levels[0], *sharedFiles[0], {&defaultResources, &mainData}))
        return Fail(error, "Cannot make the main menu's content and theme screens of level " + LevelFileName(0));
    // Comes after the steps that make the score, goal, shop, offer and menu screens, because it
    // labels screens and would miss any made later.
    if (!AddScreenLabelContent(session, scripts, *levels[0], *sharedFiles[0]))
        return Fail(error, "Cannot label the screens of level " + LevelFileName(0));
    // Last: what the interface written above needs to be seen and touched.
    std::string dressing;
    // Reports through a std::string, unlike the other steps, hence the c_str() when the message is
    // joined. It covers level 0 only; the extra levels below have their own files.
    if (!DressInterface(session, scripts, *levels[0], *sharedFiles[0], {&defaultResources, &mainData}, &dressing))
        return Fail(error, "Cannot dress the interface of level " + LevelFileName(0) + ": " + dressing.c_str());

    for (size_t k = 0; k < extraLevels.size(); ++k)
    {
        // Extra levels continue the numbering after the fixed ones. With two fixed levels the
        // first extra one has index 2, so its files are "level1" and "sharedassets2.assets".
        const int index = kContentLevelCount + static_cast<int>(k);
        const core::string levelName = LevelFileName(index);
        ContentFile& levelFile = catalog.AddFile(levelName.c_str(), levelName.c_str());
        AddLevelManagers(session, levelFile);
        const core::string sharedName = SharedAssetsFileName(index);
        ContentFile& shared = catalog.AddFile(sharedName.c_str(), sharedName.c_str());
        PreloadData* preload = session.Create<PreloadData>();
        if (preload == nullptr)
            return Fail(error, "Cannot make the PreloadData of " + sharedName);
        // As with the fixed levels, the PreloadData claims path ID 1 before the hierarchy adds its
        // assets.
        shared.AddWithPathID(1, *preload);
        if (!AddInterfaceHierarchy(session, extraLevels[k], levelFile, shared, {&defaultResources, &mainData}, error))
            return false;
        // The list can be filled right away, because nothing adds to this shared file after its
        // hierarchy is made. The PreloadData is skipped so that it does not list itself.
        for (const ContentFile::Entry& entry : shared.GetObjects())
            if (entry.object != preload)
                preload->m_Assets.push_back(PPtr<Object>(entry.object));
    }

    // Waits until all the steps are done, since they add to level 0's shared file up to
    // DressInterface and an earlier pass would leave those assets out. A file holding the
    // PreloadData and three assets gets a list of three, in file order.
    for (int i = 0; i < kContentLevelCount; ++i)
        for (const ContentFile::Entry& entry : sharedFiles[i]->GetObjects())
            if (entry.object != preloads[i])
                preloads[i]->m_Assets.push_back(PPtr<Object>(entry.object));
    return true;
}
} // namespace

// Gives callers the folder preparation on its own. It also deletes the old manifest and
// "mainData", so it is more than a test of whether the folder can be used.
bool PrepareDataFolder(const core::string& folder, core::string* error)
{
    return PrepareFolder(folder, error);
}

// Answers an empty string when the chosen file is not TrueType. There is no second try: if the
// environment variable names a missing file, the result is empty even where the Debian font is
// installed.
core::string LocateBuiltinFontFile()
{
    const core::string path = FontFileToTry();
    return IsTrueTypeFile(path.c_str()) ? path : core::string();
}

// The empty third argument selects the overload below, which does the work with no extra levels.
bool BuildDataFolder(const char* dataFolder, core::string* error)
{
    return BuildDataFolder(dataFolder, error, {});
}

bool BuildDataFolder(const char* dataFolder, core::string* error,
                     const std::vector<InterfaceLevelDescription>& extraLevels)
{
    // Tested before the string is built from the pointer, so null and empty both end with the same
    // message.
    if (dataFolder == nullptr || dataFolder[0] == '\0')
        return Fail(error, "No Data folder given");
    const core::string folder = dataFolder;
    // Comes before the font check, so a build that stops for want of a font has already removed
    // the old manifest and "mainData".
    if (!PrepareFolder(folder, error))
        return false;
    // Checks the font before the script host starts and any content is made. The message asks
    // FontFileToTry again because the located path is empty at this point.
    if (LocateBuiltinFontFile().empty())
        return Fail(error, "The font stored as \"Arial.ttf\" is not a readable TrueType file: \"" + FontFileToTry() +
                               "\" (Liberation Sans comes with the Debian package fonts-liberation2)");

    // Must come before scripts.Start, which runs over the "Managed" folder these manifests go
    // into.
    if (!WriteModuleManifests(folder + "/" + kManagedFolderName, error, ModulesNamedBy(extraLevels)))
        return false;

    ContentSession session;
    // Declared after the session: its bound behaviours and the script host go before the session's objects.
    ContentScripts scripts;
    if (!scripts.Start(folder))
        return Fail(error, "Cannot start the script host over \"" + folder + "/" + kManagedFolderName + "\"");
    // Declared last and so destroyed first, while the session and the scripts whose objects its
    // files refer to still exist.
    ContentCatalog catalog;
    // None of the catalog's files is written before this succeeds, so a failed step leaves the
    // folder without a new "mainData" or manifest.
    if (!DescribeContent(session, scripts, catalog, error, extraLevels, folder))
        return false;
    // "mainData" is the catalog's first file and is written last, then the folder's manifest.
    return catalog.WriteFiles(folder, error);
}
