// The content builder's Data folder read back through the persistent manager: which files exist, the
// objects of each file with their classes in file order, the managers' game settings, the scenes' game
// objects and hierarchies, the shared assets' preload data, the built-in resources at the table's
// identifiers, the module manifests; and the refusals (a folder that cannot be made, a missing font).

#include "Game/Module/GameScriptModule.h"
#include "Platform/ScriptHost/HostClass.h"
#include "Platform/ScriptHost/ModuleManifest.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/MeshFilter.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Core/Files/PathNames.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/ScriptMapper.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Particles/TrailRenderer.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Player/BuildSettings.h"
#include "Runtime/Serialize/Player/EngineInitialization.h"
#include "Runtime/Serialize/Player/LevelLoading.h"
#include "Runtime/Serialize/Player/PlayerSettings.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "Runtime/Text/Font.h"
#include "Tests/Support/LiveObjects.h"
#include "Tests/Support/RuntimeTestEnvironment.h"
#include "Tests/Support/SharedTestContent.h"
#include "Tests/Support/TestDataFolder.h"
#include "Tools/ContentBuilder/AchievementContent.h"
#include "Tools/ContentBuilder/AmbientWorldContent.h"
#include "Tools/ContentBuilder/AudioContent.h"
#include "Tools/ContentBuilder/BundleManagerContent.h"
#include "Tools/ContentBuilder/ContentBuilder.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentSession.h"
#include "Tools/ContentBuilder/EffectContent.h"
#include "Tools/ContentBuilder/FontContent.h"
#include "Tools/ContentBuilder/GameRunContent.h"
#include "Tools/ContentBuilder/GoalListContent.h"
#include "Tools/ContentBuilder/GoalScreenContent.h"
#include "Tools/ContentBuilder/InterfaceAtlasContent.h"
#include "Tools/ContentBuilder/InterfaceDressingContent.h"
#include "Tools/ContentBuilder/InterfaceRootContent.h"
#include "Tools/ContentBuilder/ItemContent.h"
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
#include "Tools/ContentBuilder/Samples/SampleBundle.h"
#include "Tools/ContentBuilder/SceneContent.h"
#include "Tools/ContentBuilder/ScoreHudContent.h"
#include "Tools/ContentBuilder/ScreenLabelContent.h"
#include "Tools/ContentBuilder/ShopArtContent.h"
#include "Tools/ContentBuilder/ShopContent.h"
#include "Tools/ContentBuilder/SoundContent.h"
#include "Tools/ContentBuilder/StuntContent.h"
#include "Tools/ContentBuilder/TerrainContent.h"
#include "Tools/ContentBuilder/WidgetContent.h"
#include "Tools/ContentBuilder/WorldArtContent.h"
#include "Tools/ContentBuilder/WorldContent.h"
#include "Tools/ContentBuilder/WorldObjectContent.h"
#include "Tools/ContentBuilder/WorldPlacementContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace
{
// What the screens' labels add at the end of level 0 and of its shared assets, before the interface dressing.
int LabelObjects()
{
    return static_cast<int>(GetScreenLabelObjectClasses().size());
}
int LabelAssets()
{
    return static_cast<int>(GetScreenLabelAssetClasses().size());
}

// The items' pictures, each in its standard and its high-resolution variant.
int ItemPictureCount()
{
    return 2 * static_cast<int>(shopart::PictureTextures().size());
}

// Level 0's shared assets after its interface root: the ambient world's, the stunt tracker's, the mounts',
// the goals', the panels', the measured goals', the score displays', the goal screen's, the shop's, the world's
// generated art, the main menu's sub-screens', the screens' labels and the game's interface atlas.
int TrailingSharedAssetCount()
{
    return static_cast<int>(GetAmbientWorldAssetClasses().size()) + GetStuntAssetCount() + GetMountAssetCount() +
           GetAchievementAssetCount() + kLevelZeroPanelAssetCount + GetMeasuredGoalAssetCount() +
           static_cast<int>(GetGoalListAssetClasses().size()) +
           static_cast<int>(GetWorldPlacementAssetClasses().size()) +
           static_cast<int>(GetScoreHudAssetClasses().size()) + static_cast<int>(GetGoalScreenAssetClasses().size()) +
           static_cast<int>(GetShopAssetClasses().size()) + static_cast<int>(GetWorldArtAssetClasses().size()) +
           static_cast<int>(GetOfferScreenAssetClasses().size()) +
           static_cast<int>(GetMenuSubScreenAssetClasses().size()) +
           static_cast<int>(GetScreenLabelAssetClasses().size()) + kGameInterfaceAtlasAssetCount;
}

// The Data folder built once in this process, in a folder of its own that goes with the process.
struct ProcessDataFolder
{
    std::string folder;
    std::string error;
    ProcessDataFolder()
    {
        folder = MakeTestDataFolder("zorva-content-built");
        ClearCurrentDirectory();
        core::string reason;
        if (folder.empty())
            error = "no folder for the build";
        else if (!BuildDataFolder((folder + "/Data").c_str(), &reason))
            error = reason.c_str();
    }
    ~ProcessDataFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

class ContentBuilderTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_Folder = MakeTestDataFolder("zorva-content");
        ASSERT_FALSE(m_Folder.empty());
        m_Data = m_Folder + "/Tumblecrest.app/Data";
    }
    void TearDown() override
    {
        DestroyLiveObjects();
        if (GetPersistentManager() != nullptr)
            DestroyPersistentManager();
        m_Classes.reset();
        unsetenv("ZORVA_FONT_FILE");
        RemoveTestDataFolder(m_Folder);
    }

    // Builds the folder, then registers the engine's classes again (the builder leaves the registry empty) and
    // opens the folder through a persistent manager. The first test of the process builds it; the others take
    // a copy of that build, whose object lists (GetShopObjectClasses and the others) the builder recorded in
    // this process as it wrote them.
    void BuildAndOpen()
    {
        static const ProcessDataFolder s_Built;
        ASSERT_TRUE(s_Built.error.empty()) << s_Built.error;
        std::string error;
        ASSERT_TRUE(testcontent::CopyFolderContents(s_Built.folder + "/Data", m_Data, &error)) << error;
        EXPECT_FALSE(Object::IsClassRegistered(GameObject::kClassID));
        m_Classes = std::make_unique<ContentSession>();
        CreatePathNamePersistentManager();
        SetCurrentDirectory(m_Data.c_str());
        // As the player maps it: the default resources live beside "mainData".
        GetPersistentManager()->SetPathRedirect("library/zorva default resources",
                                                (m_Data + "/zorva default resources").c_str());
    }

    // The stored class IDs of a file in path-ID order.
    std::vector<int> ClassesOf(const char* pathName)
    {
        PersistentManager& manager = *GetPersistentManager();
        manager.Lock();
        SerializedFile* file = manager.GetFileForPath(pathName);
        std::vector<int> classes;
        if (file != nullptr)
        {
            core::vector<int32_t> pathIDs;
            file->GetAllPathIDs(pathIDs);
            for (int32_t pathID : pathIDs)
                classes.push_back(file->GetClassID(pathID));
        }
        manager.Unlock();
        return classes;
    }

    std::vector<int32_t> PathIDsOf(const char* pathName)
    {
        PersistentManager& manager = *GetPersistentManager();
        manager.Lock();
        std::vector<int32_t> result;
        if (SerializedFile* file = manager.GetFileForPath(pathName))
        {
            core::vector<int32_t> pathIDs;
            file->GetAllPathIDs(pathIDs);
            result.assign(pathIDs.begin(), pathIDs.end());
        }
        manager.Unlock();
        return result;
    }

    // Reads one object as the loader does, with its references turned into the manager's instance IDs, but
    // without awakening it (the runtime manager's awake would start loading script modules).
    // An object read already is answered as it is.
    template <class T> T* Read(const char* pathName, int32_t pathID)
    {
        PersistentManager& manager = *GetPersistentManager();
        if (Object* live = Object::FindLiveObject(manager.GetInstanceIDFromPath(pathName, pathID)))
            return dynamic_cast<T*>(live);
        manager.Lock();
        Object* object = nullptr;
        if (SerializedFile* file = manager.GetFileForPath(pathName))
        {
            manager.PushActiveFile(manager.IndexForPathName(pathName, false));
            file->ReadObject(pathID, manager.GetInstanceIDFromPath(pathName, pathID), kCreateObjectDefault, true,
                             object);
            manager.PopActiveFile();
        }
        manager.Unlock();
        return dynamic_cast<T*>(object);
    }

    // Where a file's class list first parts from the expected one: the path ID, the two runs of classes from
    // there and the names of the game objects stored there (a long list is otherwise hard to read).
    std::string ClassListDifference(const char* pathName, const std::vector<int>& expected)
    {
        const std::vector<int> actual = ClassesOf(pathName);
        const std::vector<int32_t> pathIDs = PathIDsOf(pathName);
        size_t at = 0;
        while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
            ++at;
        if (at == actual.size() && at == expected.size())
            return std::string();
        std::string text = "first difference at index " + std::to_string(at) + " (of " + std::to_string(actual.size()) +
                           " stored, " + std::to_string(expected.size()) + " expected)\nstored:  ";
        for (size_t i = at; i < actual.size() && i < at + 40; ++i)
            text += std::to_string(actual[i]) + " ";
        text += "\nexpected: ";
        for (size_t i = at; i < expected.size() && i < at + 40; ++i)
            text += std::to_string(expected[i]) + " ";
        text += "\nstored objects:";
        for (size_t i = at >= 6 ? at - 6 : 0; i < actual.size() && i < at + 40; ++i)
            if (actual[i] == GameObject::kClassID)
                if (GameObject* object = Read<GameObject>(pathName, pathIDs[i]))
                    text += " [" + std::to_string(i) + "] " + std::string(object->GetName());
        return text;
    }

    int InstanceIDOf(const char* pathName, int32_t pathID)
    {
        return GetPersistentManager()->GetInstanceIDFromPath(pathName, pathID);
    }

    // The global managers (or level managers) the builder writes: every slot's class that can be made.
    static std::vector<int> WrittenManagerClasses(int firstSlot, int endSlot)
    {
        std::vector<int> classes;
        for (int slot = firstSlot; slot < endSlot; ++slot)
        {
            const int classID = FindClassIDByName(GetManagerSlotClassName(slot));
            if (classID >= 0 && ContentSession::CanCreate(classID))
                classes.push_back(classID);
        }
        return classes;
    }

    std::string m_Folder;
    std::string m_Data;
    std::unique_ptr<ContentSession> m_Classes;
};

TEST_F(ContentBuilderTest, WritesEveryFileOfTheDataFolder)
{
    BuildAndOpen();
    for (const char* name : {"mainData", "level0", "sharedassets0.assets", "sharedassets1.assets",
                             "zorva default resources", "Resources/zorva_builtin_extra", "Managed/ZorvaEngine.dll"})
        EXPECT_TRUE(std::filesystem::is_regular_file(m_Data + "/" + name)) << name;
    EXPECT_FALSE(std::filesystem::exists(m_Data + "/level2"));
    // The extra built-in file holds nothing yet but is a valid serialized file.
    EXPECT_TRUE(ClassesOf("Resources/zorva_builtin_extra").empty());
    PersistentManager& manager = *GetPersistentManager();
    manager.Lock();
    EXPECT_NE(manager.GetFileForPath("Resources/zorva_builtin_extra"), nullptr);
    manager.Unlock();
}

TEST_F(ContentBuilderTest, MainDataHoldsTheGlobalManagersInSlotOrderThenLevelZero)
{
    BuildAndOpen();
    std::vector<int> expected = WrittenManagerClasses(0, kFirstLevelManagerSlot);
    // The managers built today are among them, in slot order.
    for (int classID : {PlayerSettings::kClassID, 13, 78, MonoManager::kClassID, 5, 98, BuildSettings::kClassID, 47})
        EXPECT_NE(std::find(expected.begin(), expected.end(), classID), expected.end()) << classID;
    const std::vector<int> levelManagers = WrittenManagerClasses(kFirstLevelManagerSlot, kManagerCount);
    expected.insert(expected.end(), levelManagers.begin(), levelManagers.end());
    for (size_t i = 0; i < GetSceneDescription(0)->count; ++i)
    {
        expected.push_back(GameObject::kClassID);
        expected.push_back(Transform::kClassID);
        if (GetSceneDescription(0)->objects[i].hasCamera)
            expected.push_back(Camera::kClassID);
        if (GetSceneDescription(0)->objects[i].hasAudioListener)
            expected.push_back(AudioListener::kClassID);
        if (GetSceneDescription(0)->objects[i].hasDirectionalLight)
            expected.push_back(Light::kClassID);
    }
    // The tween runner's game object, then the game flow's object with its three behaviours close the level.
    expected.insert(expected.end(), {GameObject::kClassID, Transform::kClassID, MonoBehaviour::kClassID});
    expected.insert(expected.end(), {GameObject::kClassID, Transform::kClassID, MonoBehaviour::kClassID,
                                     MonoBehaviour::kClassID, MonoBehaviour::kClassID});
    // The sound objects: the voice source, the sound manager with its effects source, the menu's looping
    // track with its source, the run's sequenced track and the voice commentator.
    expected.insert(expected.end(), {GameObject::kClassID, Transform::kClassID, AudioSource::kClassID});
    expected.insert(expected.end(),
                    {GameObject::kClassID, Transform::kClassID, AudioSource::kClassID, MonoBehaviour::kClassID});
    expected.insert(expected.end(),
                    {GameObject::kClassID, Transform::kClassID, AudioSource::kClassID, MonoBehaviour::kClassID});
    expected.insert(expected.end(), {GameObject::kClassID, Transform::kClassID, MonoBehaviour::kClassID});
    expected.insert(expected.end(), {GameObject::kClassID, Transform::kClassID, MonoBehaviour::kClassID});
    // The service bootstrap and the ads plugin's start-up.
    expected.insert(expected.end(), {GameObject::kClassID, Transform::kClassID, MonoBehaviour::kClassID});
    expected.insert(expected.end(), {GameObject::kClassID, Transform::kClassID, MonoBehaviour::kClassID});
    // The game run: the result screen with its behaviour,
    // the front end's root (its scaler); the overlay backdrop and the flash (panel, group and element each), the
    // dialog root and the menu manager; the main menu (screen, panel) with its intro (group) and title (label,
    // localised text), its three pictures, the row of the music and sound toggles (toggle, box, background,
    // then the on- and off-looks) and the store, web, content, achievements and leaderboard buttons, the row
    // of three language buttons, then the group of its two toggle buttons (button, box, background); the first-run
    // tutorial (screen, panel) with its page parent, dot parent and dot background, its previous and next
    // buttons, the finish group with its button and the close group with its button; the run's
    // screen, the notification banner, with its three messages (panel, group, fade and
    // message each): the collection banner with its row, the goal banner with its text and the reward message;
    // the collection screen (screen, panel, group, fade) with its open and waiting panels, its row of days, the
    // title, the contents row, the time left and the last day's tile (its spinner, pulse and picture, the
    // spinner's tint, its day label and name); the game manager with its behaviour; the hint panel's icon and text,
    // then the panel itself (panel, fade, group and hint panel); the tip manager with its behaviour; the daily reward;
    // the main camera's follow camera.
    const int GO = GameObject::kClassID, T = Transform::kClassID, MB = MonoBehaviour::kClassID;
    const int BC = BoxCollider::kClassID, AS = AudioSource::kClassID, PS = ParticleSystem::kClassID;
    // (End screen C is the run summary, made with the prize reveal below.)
    for (int i = 0; i < 2; ++i)
        expected.insert(expected.end(), {GO, T, MB});
    for (int i = 0; i < 2; ++i)
        expected.insert(expected.end(), {GO, T, MB, MB, MB});
    expected.insert(expected.end(), {GO, T, GO, T, MB});
    const std::vector<int> button = {GO, T, MB, BC, MB};
    auto buttons = [&](int count)
    {
        for (int i = 0; i < count; ++i)
            expected.insert(expected.end(), button.begin(), button.end());
    };
    expected.insert(expected.end(), {GO, T, MB, MB, GO, T, MB, GO, T, MB, MB, GO, T, MB, GO, T, MB, GO, T, MB});
    expected.insert(expected.end(), {GO, T});
    for (int toggle = 0; toggle < 2; ++toggle)
    {
        buttons(1);
        expected.insert(expected.end(), {GO, T, GO, T});
    }
    buttons(5);
    expected.insert(expected.end(), {GO, T});
    buttons(3);
    expected.insert(expected.end(), {GO, T, MB});
    buttons(2);
    expected.insert(expected.end(), {GO, T, MB, MB, GO, T, GO, T, GO, T, MB});
    buttons(2);
    for (int group = 0; group < 2; ++group)
    {
        expected.insert(expected.end(), {GO, T, MB});
        buttons(1);
    }
    // The pause screen and the in-run menu (screen, panel) with their dimming, card and title (label, localised
    // text).
    for (int i = 0; i < 2; ++i)
        expected.insert(expected.end(), {GO, T, MB, MB, GO, T, MB, GO, T, MB, GO, T, MB, MB});
    expected.insert(expected.end(), {GO, T, MB, GO, T, MB, MB, MB, MB, GO, T, GO, T, MB, MB, MB, MB, GO, T, MB});
    expected.insert(expected.end(), {GO, T, MB, MB, MB, MB});
    expected.insert(expected.end(), {GO, T}); // the reward message's model parent
    expected.insert(expected.end(), {GO, T, MB, MB, MB, MB, GO, T, GO, T, GO, T, GO, T, MB, GO, T, GO, T, MB});
    expected.insert(expected.end(), {GO, T, MB, GO, T, GO, T, GO, T, MB, MB, GO, T, MB, GO, T, MB});
    // The prize reveal (panel, reveal, idle tween, the group that switches it off, box) with its boxes and prize
    // views, labels, picture, coin particles, coin counter (label, counter, source) and contents pop-up (with its
    // card); the run
    // summary with its labels, coin total and rating button; the run's coin label and group, the distance label
    // and the upgrade gauge on the run's screen.
    expected.insert(expected.end(),
                    {GO, T,  MB, MB, MB, MB, BC, GO, T,  MB, GO, T,  MB, GO, T,  GO, T,  GO, T,  GO, T,  GO,
                     T,  GO, T,  GO, T,  MB, GO, T,  MB, GO, T,  MB, GO, T,  PS, GO, T,  MB, MB, AS, GO, T,
                     MB, MB, GO, T,  MB, GO, T,  GO, T,  MB, GO, T,  MB, GO, T,  MB, GO, T,  MB, BC, MB, GO,
                     T,  MB, BC, MB, GO, T,  MB, MB, GO, T,  MB, GO, T,  MB, GO, T,  MB, MB, AS, GO, T,  MB,
                     BC, MB, GO, T,  MB, GO, T,  MB, GO, T,  MB, GO, T,  MB, MB, GO, T,  MB, MB});
    expected.insert(expected.end(), {GO, T, MB});
    expected.insert(expected.end(), {GO, T, MB, GO, T, MB, GO, T, MB, MB, MB, MB});
    for (int i = 0; i < 2; ++i)
        expected.insert(expected.end(), {GO, T, MB});
    expected.push_back(MB);
    // The bundle manager's object and the texture-theme switcher's.
    for (int object = 0; object < 2; ++object)
        expected.insert(expected.end(), {GameObject::kClassID, Transform::kClassID, MonoBehaviour::kClassID});
    // The slope: the two terrain worlds and the ledge's line collider.
    for (int object = 0; object < 3; ++object)
        expected.insert(expected.end(), {GameObject::kClassID, Transform::kClassID, MonoBehaviour::kClassID});
    // The language settings: the root with its interface root and selector, the panel, the name label with
    // its localised text, the two buttons (label, box collider, button).
    expected.insert(expected.end(),
                    {GameObject::kClassID, Transform::kClassID, MonoBehaviour::kClassID, MonoBehaviour::kClassID});
    expected.insert(expected.end(), {GameObject::kClassID, Transform::kClassID, MonoBehaviour::kClassID});
    expected.insert(expected.end(),
                    {GameObject::kClassID, Transform::kClassID, MonoBehaviour::kClassID, MonoBehaviour::kClassID});
    for (int button = 0; button < 2; ++button)
        expected.insert(expected.end(), {GameObject::kClassID, Transform::kClassID, MonoBehaviour::kClassID,
                                         BoxCollider::kClassID, MonoBehaviour::kClassID});
    // The placement manager, the sequence placer and the item spawn scheduler.
    for (int object = 0; object < 3; ++object)
        expected.insert(expected.end(), {GameObject::kClassID, Transform::kClassID, MonoBehaviour::kClassID});
    // The object pool.
    expected.insert(expected.end(), {GameObject::kClassID, Transform::kClassID, MonoBehaviour::kClassID});
    // The item store and its items; the speed upgrade's object holds its level table too; the two consumable
    // packs after it.
    for (int object = 0; object < 9; ++object)
        expected.insert(expected.end(), {GameObject::kClassID, Transform::kClassID, MonoBehaviour::kClassID});
    expected.insert(expected.end(),
                    {GameObject::kClassID, Transform::kClassID, MonoBehaviour::kClassID, MonoBehaviour::kClassID});
    for (int object = 0; object < 2; ++object)
        expected.insert(expected.end(), {GameObject::kClassID, Transform::kClassID, MonoBehaviour::kClassID});
    EXPECT_EQ(kLevelZeroItemObjectCount, 37);
    // The parallax backdrop (its mesh, renderer, backdrop and scrolling texture), the scenery scatterer, the
    // stunt tracker and the achievement tracker.
    expected.insert(expected.end(), {GO, T, MeshFilter::kClassID, MeshRenderer::kClassID, MB, MB});
    expected.insert(expected.end(), {GO, T, MB, GO, T, MB, GO, T, MB});
    // The panels: on the run's screen the hazard warning with its indicator and icon, the magnet's button with
    // its element, use button (box), gauge and quantity; the upgrade badge's group and picture; the name label;
    // the leaderboard screen (screen, panel) with its panel (panel, picture list), board picture, title, tab
    // strip, error text, the two tabs (box, selected and normal looks), the scroll view (panel, area) with its
    // content and grid, the sign-in prompt, busy and friends-only parts, the sign-in button and the two arrows,
    // the tab hint with its localized text; the prize list (panel, layer) with its group and scroll view; then the
    // badge and the name entry on their screens' objects.
    const std::vector<int> panels = {GO, T,  MB, GO, T,  MB, GO, T,  MB, GO, T,  MB, GO, T,  MB, GO, T,  MB, BC, MB, GO,
                                     T,  MB, GO, T,  MB, MB, GO, T,  MB, GO, T,  MB, MB, GO, T,  MB, GO, T,  MB, MB, GO,
                                     T,  MB, MB, GO, T,  MB, GO, T,  MB, GO, T,  MB, GO, T,  MB, GO, T,  MB, BC, GO, T,
                                     GO, T,  GO, T,  MB, BC, GO, T,  GO, T,  GO, T,  MB, MB, GO, T,  GO, T,  MB, GO, T,
                                     GO, T,  GO, T,  GO, T,  MB, BC, MB, GO, T,  MB, BC, MB, GO, T,  MB, BC, MB, GO, T,
                                     GO, T,  MB, MB, GO, T,  MB, MB, GO, T,  MB, GO, T,  MB, MB, GO, T};
    ASSERT_EQ(panels.size(), static_cast<size_t>(kLevelZeroPanelObjectCount));
    expected.insert(expected.end(), panels.begin(), panels.end());
    // Then the statistics tracker, the scene's reporter set with its reporter and the collection checklist.
    expected.insert(expected.end(), {GO, T, MB});
    expected.insert(expected.end(), GetGoalListObjectClasses().begin(), GetGoalListObjectClasses().end());
    expected.insert(expected.end(), GetWorldPlacementObjectClasses().begin(), GetWorldPlacementObjectClasses().end());
    // The score displays on the run's screen, the sign-out button and version label on the main menu, the
    // record screen's entry panels, continue button and picture list.
    expected.insert(expected.end(), GetScoreHudObjectClasses().begin(), GetScoreHudObjectClasses().end());
    // The goal screen and its pop-ups.
    expected.insert(expected.end(), GetGoalScreenObjectClasses().begin(), GetGoalScreenObjectClasses().end());
    // Then the shop and the navigation buttons.
    expected.insert(expected.end(), GetShopObjectClasses().begin(), GetShopObjectClasses().end());
    // The offer screens and the goal screen's finishing buttons.
    expected.insert(expected.end(), GetOfferScreenObjectClasses().begin(), GetOfferScreenObjectClasses().end());
    // The main menu's content and theme screens.
    expected.insert(expected.end(), GetMenuSubScreenObjectClasses().begin(), GetMenuSubScreenObjectClasses().end());
    // The screens' captions, titles and the main menu's title, coins and best.
    expected.insert(expected.end(), GetScreenLabelObjectClasses().begin(), GetScreenLabelObjectClasses().end());
    // Last, the interface camera under the interface root.
    expected.insert(expected.end(), {GO, T, Camera::kClassID, MB});
    EXPECT_EQ(ClassListDifference("mainData", expected), "");
    const std::vector<int32_t> pathIDs = PathIDsOf("mainData");
    ASSERT_FALSE(pathIDs.empty());
    EXPECT_EQ(pathIDs.front(), 1);
    EXPECT_EQ(pathIDs.back(), static_cast<int32_t>(pathIDs.size()));
}

TEST_F(ContentBuilderTest, ManagersCarryTheGameSettings)
{
    BuildAndOpen();
    const std::vector<int> classes = ClassesOf("mainData");
    auto pathIDOf = [&](int classID)
    { return static_cast<int32_t>(std::find(classes.begin(), classes.end(), classID) - classes.begin()) + 1; };

    PlayerSettings* player = Read<PlayerSettings>("mainData", pathIDOf(PlayerSettings::kClassID));
    ASSERT_NE(player, nullptr);
    EXPECT_STREQ(player->productName.c_str(), "Tumblecrest");
    EXPECT_STREQ(player->companyName.c_str(), "Zorva");
    EXPECT_FALSE(player->enableHWStatistics);
    EXPECT_EQ(player->defaultScreenOrientation, 4);
    EXPECT_FALSE(player->allowedAutorotateToPortrait);
    EXPECT_TRUE(player->allowedAutorotateToLandscapeLeft);

    BuildSettings* build = Read<BuildSettings>("mainData", pathIDOf(BuildSettings::kClassID));
    ASSERT_NE(build, nullptr);
    ASSERT_EQ(build->levels.size(), 2u);
    EXPECT_STREQ(build->levels[0].c_str(), "Assets/Scenes/Start.scene");
    EXPECT_STREQ(build->levels[1].c_str(), "Assets/Scenes/Course.scene");
    EXPECT_STREQ(build->m_Version.c_str(), GetEngineReleaseNumber());
    build->AwakeAfterLoad(0);
    EXPECT_STREQ(build->GetLevelPathName(0).c_str(), "mainData");
    EXPECT_STREQ(build->GetLevelPathName(1).c_str(), "level0");
    EXPECT_STREQ(build->GetLevelName(1).c_str(), "Course");

    // The input manager keeps its default axes, keys stored by name.
    InputManager* input = Read<InputManager>("mainData", pathIDOf(InputManager::kClassID));
    ASSERT_NE(input, nullptr);
    ASSERT_EQ(input->GetAxes().size(), 15u);
    EXPECT_STREQ(input->GetAxes()[0].m_Name.c_str(), "Horizontal");
    EXPECT_NE(input->GetAxes()[0].positiveButton, 0);

    MonoManager* mono = Read<MonoManager>("mainData", pathIDOf(MonoManager::kClassID));
    ASSERT_NE(mono, nullptr);
    // The engine's module, the reserved entry, then the game's behaviour module.
    ASSERT_EQ(mono->GetAssemblyNames().size(), 3u);
    EXPECT_STREQ(mono->GetAssemblyNames()[0].c_str(), "ZorvaEngine.dll");
    EXPECT_STREQ(mono->GetAssemblyNames()[1].c_str(), "ZorvaEditor.dll");
    EXPECT_STREQ(mono->GetAssemblyNames()[2].c_str(), kGameScriptModuleName);
    EXPECT_TRUE(mono->GetScripts().empty());
}

TEST_F(ContentBuilderTest, ScenesKeepTheirGameObjectsHierarchiesAndTransforms)
{
    BuildAndOpen();
    struct Level
    {
        const char* pathName;
        int index;
    };
    for (const Level& level : {Level{"mainData", 0}, Level{"level0", 1}})
    {
        SCOPED_TRACE(level.pathName);
        const SceneDescription& scene = *GetSceneDescription(level.index);
        const std::vector<int> classes = ClassesOf(level.pathName);
        const int32_t first =
            static_cast<int32_t>(std::find(classes.begin(), classes.end(), GameObject::kClassID) - classes.begin()) + 1;
        size_t cameras = 0, listeners = 0, lights = 0;
        for (size_t i = 0; i < scene.count; ++i)
        {
            cameras += scene.objects[i].hasCamera ? 1 : 0;
            listeners += scene.objects[i].hasAudioListener ? 1 : 0;
            lights += scene.objects[i].hasDirectionalLight ? 1 : 0;
        }
        // The scene's objects, then the tween runner's game object, Transform and behaviour (and in level 0 the
        // game flow's game object, Transform and three behaviours, then the 17 objects of the sound content,
        // the service bootstrap's three, the ads start-up's three, the 375 of the game run, those of the bundle content
        // and the 9 of the slope's, the language settings', the 9 of the placement content, the object pool's 3, the
        // item store's, the backdrop's 6, the scenery scatterer's 3, the stunt tracker's 3, the achievement tracker's
        // 3, the panels', the statistics tracker's 3, the score displays', the goal screen's, the shop's, the offer
        // screens', the main menu's sub-screens', the screens' labels and the interface camera's;
        // in level 1 the boot screen's object,
        // Transform, source, two behaviours and animation).
        const size_t flowObjects =
            level.index == 0 ? 5 + 17 + 3 + 3 + 375 + kLevelZeroBundleObjectCount + 9 + kLanguageSettingsObjectCount +
                                   9 + 3 + kLevelZeroItemObjectCount + 6 + 3 + 3 + 3 + kLevelZeroPanelObjectCount + 3 +
                                   GetGoalListObjectClasses().size() + GetWorldPlacementObjectClasses().size() +
                                   GetScoreHudObjectClasses().size() + GetGoalScreenObjectClasses().size() +
                                   GetShopObjectClasses().size() + GetOfferScreenObjectClasses().size() +
                                   GetMenuSubScreenObjectClasses().size() + GetScreenLabelObjectClasses().size() +
                                   kInterfaceCameraObjectCount
                             : 6;
        ASSERT_EQ(classes.size(),
                  static_cast<size_t>(first - 1) + 2 * scene.count + cameras + listeners + lights + 3 + flowObjects);

        // Everything first, so the references between them resolve to the objects read. Each game object is
        // followed by its Transform and, on a camera object, its Camera (and the listener where there is one).
        std::vector<GameObject*> gameObjects;
        std::vector<Transform*> transforms;
        std::vector<Camera*> sceneCameras;
        std::vector<AudioListener*> sceneListeners;
        int32_t pathID = first;
        for (size_t i = 0; i < scene.count; ++i)
        {
            gameObjects.push_back(Read<GameObject>(level.pathName, pathID++));
            transforms.push_back(Read<Transform>(level.pathName, pathID++));
            sceneCameras.push_back(scene.objects[i].hasCamera ? Read<Camera>(level.pathName, pathID++) : nullptr);
            sceneListeners.push_back(scene.objects[i].hasAudioListener ? Read<AudioListener>(level.pathName, pathID++)
                                                                       : nullptr);
            if (scene.objects[i].hasDirectionalLight)
            {
                const Light* light = Read<Light>(level.pathName, pathID++);
                ASSERT_NE(light, nullptr);
                EXPECT_EQ(light->GetType(), LightKind::Directional);
            }
            EXPECT_EQ(sceneListeners.back() != nullptr, scene.objects[i].hasAudioListener);
            ASSERT_NE(gameObjects.back(), nullptr);
            ASSERT_NE(transforms.back(), nullptr);
            EXPECT_EQ(sceneCameras.back() != nullptr, scene.objects[i].hasCamera);
        }
        for (size_t i = 0; i < scene.count; ++i)
        {
            const SceneObjectDescription& description = scene.objects[i];
            GameObject& gameObject = *gameObjects[i];
            Transform& transform = *transforms[i];
            EXPECT_STREQ(gameObject.GetName(), description.name);
            EXPECT_EQ(gameObject.GetTag(), description.tag) << description.name;
            EXPECT_EQ(gameObject.GetLayer(), description.layer) << description.name;
            EXPECT_EQ(gameObject.IsActive(), description.active) << description.name;
            // Level 0's camera also carries the follow camera (after the scene's own components).
            const int followCamera = level.index == 0 && description.hasCamera ? 1 : 0;
            ASSERT_EQ(gameObject.GetComponentCount(), 1 + (description.hasCamera ? 1 : 0) +
                                                          (description.hasAudioListener ? 1 : 0) +
                                                          (description.hasDirectionalLight ? 1 : 0) + followCamera);
            EXPECT_EQ(gameObject.GetComponentClassIDAtIndex(0), Transform::kClassID);
            EXPECT_EQ(gameObject.GetComponentPtrAtIndex(0), &transform);
            if (description.hasCamera)
            {
                EXPECT_EQ(gameObject.GetComponentClassIDAtIndex(1), Camera::kClassID);
                EXPECT_EQ(gameObject.GetComponentPtrAtIndex(1), sceneCameras[i]);
                EXPECT_EQ(sceneCameras[i]->GetGameObjectPtr(), &gameObject);
            }
            if (description.hasAudioListener)
            {
                const int index = description.hasCamera ? 2 : 1;
                EXPECT_EQ(gameObject.GetComponentClassIDAtIndex(index), AudioListener::kClassID);
                EXPECT_EQ(gameObject.GetComponentPtrAtIndex(index), sceneListeners[i]);
            }
            EXPECT_EQ(transform.GetGameObjectPtr(), &gameObject);
            EXPECT_EQ(transform.GetLocalPosition(), description.localPosition) << description.name;
            EXPECT_EQ(transform.GetLocalScale(), description.localScale) << description.name;
            Transform* parent = description.parent >= 0 ? transforms[static_cast<size_t>(description.parent)] : nullptr;
            EXPECT_EQ(transform.GetParent(), parent) << description.name;
            int children = 0;
            for (size_t j = 0; j < scene.count; ++j)
            {
                if (scene.objects[j].parent == static_cast<int>(i))
                {
                    EXPECT_EQ(transform.GetChild(children++), transforms[j]) << description.name;
                }
            }
            EXPECT_EQ(transform.GetChildrenCount(), children) << description.name;
        }
    }
}

TEST_F(ContentBuilderTest, LevelZeroHoldsTheGameObjectAndTheSkierIsAPrefab)
{
    BuildAndOpen();
    const SceneDescription& scene = *GetSceneDescription(0);
    const std::vector<int> classes = ClassesOf("mainData");
    const int32_t first =
        static_cast<int32_t>(std::find(classes.begin(), classes.end(), GameObject::kClassID) - classes.begin()) + 1;
    // The sun closes the level's objects; no skier stands in the scene (the game-state manager spawns one).
    ASSERT_EQ(scene.count, 4u);
    EXPECT_TRUE(scene.objects[3].hasDirectionalLight);
    for (size_t i = 0; i < scene.count; ++i)
        EXPECT_STRNE(scene.objects[i].name, "Skier");
    // The main camera (first) carries a Camera and the scene's AudioListener after its Transform; then "Game"
    // and the overlay, which starts inactive on the UI layer.
    for (int32_t pathID = first; pathID < first + 8; ++pathID)
        Read<Object>("mainData", pathID);
    EXPECT_NE(dynamic_cast<Camera*>(Object::FindLiveObject(InstanceIDOf("mainData", first + 2))), nullptr);
    EXPECT_NE(dynamic_cast<AudioListener*>(Object::FindLiveObject(InstanceIDOf("mainData", first + 3))), nullptr);
    GameObject* game = dynamic_cast<GameObject*>(Object::FindLiveObject(InstanceIDOf("mainData", first + 4)));
    ASSERT_NE(game, nullptr);
    EXPECT_STREQ(game->GetName(), "Game");
    GameObject* overlay = dynamic_cast<GameObject*>(Object::FindLiveObject(InstanceIDOf("mainData", first + 6)));
    ASSERT_NE(overlay, nullptr);
    EXPECT_STREQ(overlay->GetName(), "Pause Overlay");
    EXPECT_FALSE(overlay->IsActive());
    EXPECT_EQ(overlay->GetLayer(), 5u);
}

TEST_F(ContentBuilderTest, TheSkiingFormsAndTheFormsTheyChangeIntoArePrefabsListedInTheResourceDirectory)
{
    BuildAndOpen();
    const std::vector<int> shared = ClassesOf("sharedassets0.assets");
    ResourceManager* resources = nullptr;
    const std::vector<int> classes = ClassesOf("mainData");
    for (size_t i = 0; i < classes.size(); ++i)
        if (classes[i] == ResourceManager::kClassID)
            resources = Read<ResourceManager>("mainData", static_cast<int32_t>(i) + 1);
    ASSERT_NE(resources, nullptr);
    auto listedAt = [&](const char* path, int32_t pathID)
    {
        const ResourceManager::Range range = resources->GetPathRange(path);
        ASSERT_EQ(range.second - range.first, 1);
        EXPECT_EQ(range.first->second.GetInstanceID(), InstanceIDOf("sharedassets0.assets", pathID));
    };
    // The forms' twenty script assets and fourteen Sounds (each after its clip) come first, then the first form.
    int32_t at = 0;
    for (int32_t pathID = 1; pathID <= static_cast<int32_t>(shared.size()) && at == 0; ++pathID)
        if (shared[pathID - 1] == GameObject::kClassID)
            if (GameObject* object = Read<GameObject>("sharedassets0.assets", pathID);
                object != nullptr && std::strcmp(object->GetName(), GetSkiingFormName(0)) == 0)
                at = pathID;
    ASSERT_NE(at, 0) << "no " << GetSkiingFormName(0) << " prefab";
    const int32_t end = at - 1 - 20 - 2 * 14 + GetPlayerContentAssetCount();
    for (int i = 0; i < GetSkiingFormCount(); ++i)
    {
        SCOPED_TRACE(GetSkiingFormName(i));
        GameObject* root = Read<GameObject>("sharedassets0.assets", at);
        ASSERT_NE(root, nullptr);
        EXPECT_STREQ(root->GetName(), GetSkiingFormName(i));
        EXPECT_TRUE(root->IsActive()) << "copies start active";
        listedAt(GetSkiingFormResourcePath(i), at);
        // The root: transform, motor, audio source, emitter, skier, form and ride sound (the flip reward's also
        // its launcher); then the body with its sprite (and the emote's, and the flip reward's launch trail).
        const bool flip = std::string(GetSkiingFormName(i)) == "Flip Skier";
        const int32_t launcher = flip ? 1 : 0;
        EXPECT_EQ(shared[at + 3 - 1], AudioSource::kClassID);
        GameObject* body = Read<GameObject>("sharedassets0.assets", at + 8 + launcher);
        ASSERT_NE(body, nullptr);
        EXPECT_STREQ(body->GetName(), "Body");
        EXPECT_EQ(shared[at + 11 + launcher - 1], MeshRenderer::kClassID);
        at += (std::string(GetSkiingFormClass(i)) == "PlayerSkierTimedEmote" ? 18 : 13) + (flip ? 5 : 0);
    }
    EXPECT_STREQ(kSkierResourcePath, GetSkiingFormResourcePath(0));
    // Then the snowball, the jelly cube after its debris, the pile-drive and the glider after its rider: where
    // each root lies in its group of objects and how many the group holds.
    const struct
    {
        int32_t root;
        int32_t count;
    } groups[] = {{0, 16}, {6, 17}, {0, 10}, {5, 20}};
    ASSERT_EQ(GetTransformedFormCount(), 4);
    for (int i = 0; i < GetTransformedFormCount(); ++i)
    {
        SCOPED_TRACE(GetTransformedFormName(i));
        const int32_t root = at + groups[i].root;
        GameObject* object = Read<GameObject>("sharedassets0.assets", root);
        ASSERT_NE(object, nullptr);
        EXPECT_STREQ(object->GetName(), GetTransformedFormName(i));
        listedAt(GetTransformedFormResourcePath(i), root);
        at += groups[i].count;
    }
    EXPECT_EQ(at - 1, end);
    // The jelly cube is a 2D body with a box; its motor is switched off (the 2D physics moves the cube).
    const int32_t cube = end - 20 - 10 - 17 + 1 + 6;
    EXPECT_EQ(shared[cube + 3 - 1], Rigidbody2D::kClassID);
    EXPECT_EQ(shared[cube + 4 - 1], BoxCollider2D::kClassID);
    auto* cubeMotor = Read<MonoBehaviour>("sharedassets0.assets", cube + 2);
    ASSERT_NE(cubeMotor, nullptr);
    EXPECT_FALSE(cubeMotor->GetEnabled());
    // Its debris is a 2D body with a box and a splash.
    EXPECT_EQ(shared[cube - 6 + 2 - 1], Rigidbody2D::kClassID);
    EXPECT_EQ(shared[cube - 6 + 4 - 1], ParticleSystem::kClassID);
}

TEST_F(ContentBuilderTest,
       TheMountsAndTheCreaturesComeBeforeTheGoalsInLevelZerosSharedAssetsAndTheMountsAreListedAsResources)
{
    BuildAndOpen();
    const std::vector<int> shared = ClassesOf("sharedassets0.assets");
    const int32_t count = GetMountAssetCount();
    // Only the goals', the panels', the measured goals', the score displays', the goal screen's, the shop's, the
    // generated art's, the sub-screens' and the game interface atlas's assets come after the step's in level 0's
    // shared assets.
    const int32_t after =
        GetAchievementAssetCount() + kLevelZeroPanelAssetCount + GetMeasuredGoalAssetCount() +
        static_cast<int32_t>(GetGoalListAssetClasses().size()) +
        static_cast<int32_t>(GetWorldPlacementAssetClasses().size()) +
        static_cast<int32_t>(GetScoreHudAssetClasses().size()) +
        static_cast<int32_t>(GetGoalScreenAssetClasses().size()) + static_cast<int32_t>(GetShopAssetClasses().size()) +
        static_cast<int32_t>(GetWorldArtAssetClasses().size()) +
        static_cast<int32_t>(GetOfferScreenAssetClasses().size()) +
        static_cast<int32_t>(GetMenuSubScreenAssetClasses().size()) + LabelAssets() + kGameInterfaceAtlasAssetCount;
    ASSERT_GE(static_cast<int32_t>(shared.size()), count + after);
    const std::vector<int> tail(shared.end() - after - count, shared.end() - after);
    EXPECT_EQ(tail, std::vector<int>(GetMountAssetClasses(), GetMountAssetClasses() + count));
    const int32_t first = static_cast<int32_t>(shared.size()) - after - count + 1;
    // Eleven script assets, then five Sounds (each after its clip), then the remains, the crate and the offers.
    for (int32_t i = 0; i < 11; ++i)
        ASSERT_EQ(MonoScript::kClassID, shared[first + i - 1]);
    MonoScript* mountedScript = Read<MonoScript>("sharedassets0.assets", first + 2);
    ASSERT_NE(mountedScript, nullptr);
    EXPECT_STREQ(mountedScript->GetScriptClassName().c_str(), "PlayerSkierMounted");
    const int32_t remains = first + 11 + 2 * 5;
    GameObject* remainsObject = Read<GameObject>("sharedassets0.assets", remains);
    ASSERT_NE(remainsObject, nullptr);
    EXPECT_STREQ(remainsObject->GetName(), kSledRemainsName);
    GameObject* offer = Read<GameObject>("sharedassets0.assets", remains + 6);
    ASSERT_NE(offer, nullptr);
    EXPECT_STREQ(offer->GetName(), kSledOfferName);

    ResourceManager* resources = nullptr;
    const std::vector<int> classes = ClassesOf("mainData");
    for (size_t i = 0; i < classes.size(); ++i)
        if (classes[i] == ResourceManager::kClassID)
            resources = Read<ResourceManager>("mainData", static_cast<int32_t>(i) + 1);
    ASSERT_NE(resources, nullptr);
    // The mounts follow the remains, the crate, the offers and the skiing forms' back nodes; the sled's root
    // holds its audio source third, the serpent's its body mesh after the form.
    const int32_t sled = remains + 4 * 3 + 3 * GetSkiingFormCount();
    const int32_t serpent = sled + 7 + 5 + 5 + 3;
    for (const auto& [path, name, at] : {std::tuple{kSledMountResourcePath, kSledMountName, sled},
                                         std::tuple{kSerpentMountResourcePath, kSerpentMountName, serpent}})
    {
        SCOPED_TRACE(name);
        GameObject* root = Read<GameObject>("sharedassets0.assets", at);
        ASSERT_NE(root, nullptr);
        EXPECT_STREQ(root->GetName(), name);
        EXPECT_EQ(AudioSource::kClassID, shared[at + 3 - 1]);
        const ResourceManager::Range range = resources->GetPathRange(path);
        ASSERT_EQ(range.second - range.first, 1);
        EXPECT_EQ(range.first->second.GetInstanceID(), InstanceIDOf("sharedassets0.assets", at));
    }
    EXPECT_EQ(MeshFilter::kClassID, shared[serpent + 7 - 1]);
    EXPECT_EQ(MeshRenderer::kClassID, shared[serpent + 8 - 1]);
    // The three spawn sets end the step; the stands' motors are switched off.
    GameObject* lastSet = Read<GameObject>("sharedassets0.assets", static_cast<int32_t>(shared.size()) - after - 2);
    ASSERT_NE(lastSet, nullptr);
    EXPECT_STREQ(lastSet->GetName(), kMountSetNames[kMountSetCount - 1]);
    const int32_t hut = serpent + 10 + 5 + 3;
    GameObject* hutObject = Read<GameObject>("sharedassets0.assets", hut);
    ASSERT_NE(hutObject, nullptr);
    EXPECT_STREQ(hutObject->GetName(), kSledHutName);
    auto* hutMotor = Read<MonoBehaviour>("sharedassets0.assets", hut + 2);
    ASSERT_NE(hutMotor, nullptr);
    EXPECT_FALSE(hutMotor->GetEnabled());
}

TEST_F(ContentBuilderTest, LevelsHoldNoGlobalManagersAndSharedAssetsStartWithPreloadData)
{
    BuildAndOpen();
    for (int classID : ClassesOf("level0"))
        EXPECT_FALSE(Object::ClassDerivesFrom(classID, GlobalGameManager::kClassID)) << classID;
    for (const char* shared : {"sharedassets0.assets", "sharedassets1.assets"})
    {
        SCOPED_TRACE(shared);
        // The PreloadData, then the tween runner's script asset, which it lists; level 0's adds the game flow's
        // four script assets and its three string tables, the progress services, the run's content, its sky
        // (three faces and the material), then the interface atlases, the slope world, the bundles, the fonts
        // the slope's scripts, template prefabs and materials, and the pursuit's.
        const bool first = std::string(shared) == "sharedassets0.assets";
        const int skyPathID = 13 + 7 + 2 * kLevelZeroSoundCount + kProgressAssetCount + kLevelZeroRunAssetCount;
        std::vector<int> expected{PreloadData::kClassID, MonoScript::kClassID};
        if (!first)
            // The boot screen's voice clip, its two scripts and its intro clip.
            expected.insert(expected.end(),
                            {AudioClip::kClassID, MonoScript::kClassID, MonoScript::kClassID, AnimationClip::kClassID});
        if (first)
        {
            expected.insert(expected.end(),
                            {MonoScript::kClassID, MonoScript::kClassID, MonoScript::kClassID, MonoScript::kClassID,
                             MonoBehaviour::kClassID, MonoBehaviour::kClassID, MonoBehaviour::kClassID});
            // The sound content: six script assets, the source settings, then each Sound after its clip.
            expected.insert(expected.end(), 6, MonoScript::kClassID);
            expected.push_back(MonoBehaviour::kClassID);
            for (int sound = 0; sound < kLevelZeroSoundCount; ++sound)
                expected.insert(expected.end(), {AudioClip::kClassID, MonoBehaviour::kClassID});
            // The progress services' prefabs (store, storage, network time, analytics sink, ad rewards, the
            // social manager, the reporter set and its reporters): script, object, transform, behaviour each; then
            // the scripts of the level's service bootstrap and of the ads plugin's start-up.
            for (int prefab = 0; prefab < kProgressServicePrefabCount; ++prefab)
                expected.insert(expected.end(), {MonoScript::kClassID, GameObject::kClassID, Transform::kClassID,
                                                 MonoBehaviour::kClassID});
            expected.push_back(MonoScript::kClassID);
            expected.push_back(MonoScript::kClassID);
            // The game run's scripts as they are first used, and its prefabs: the start gate and banner, the
            // best marker (marker and label), the snow tree, the front end's three dialog prefabs, the day-tile
            // prefab, the two tip triggers and the twelve hint counters, the gift's three pieces (each with its marker)
            // and the gift, six reward items, the distance marker. The snow tree is followed by the spawn set's script
            // and the menu's background set.
            const int MS = MonoScript::kClassID, GO = GameObject::kClassID, T = Transform::kClassID,
                      MB = MonoBehaviour::kClassID, BC = BoxCollider::kClassID;
            expected.insert(expected.end(), {MS, GO, T, GO, T, MS, MS, GO, T, MB, MB, GO, T, MS, GO, T, MB});
            // The record screen's, the root scaler's and the manager's scripts; then each dialog: its root
            // (dialog, panel, group, fade), its card, title, message and picture, and its buttons (button, box,
            // background) with their captions.
            expected.insert(expected.end(), {MS, MS, MS});
            expected.insert(expected.end(), {MS, MS, MS, MS, GO, T, MB, MB, MB, MB, MS, GO, T,  MB, GO, T, MB,
                                             GO, T,  MB, MS, GO, T, MB, MS, GO, T,  MB, BC, MB, GO, T,  MB});
            expected.insert(expected.end(), {GO, T,  MB, MB, MB, MB, GO, T, MB, GO, T, MB, GO, T,  MB, GO, T,
                                             MB, GO, T,  MB, BC, MB, GO, T, MB, GO, T, MB, BC, MB, GO, T,  MB});
            expected.insert(expected.end(), {GO, T,  MB, MB, MB, MB, GO, T,  MB, GO, T,  MB, GO,
                                             T,  MB, GO, T,  MB, GO, T,  MB, BC, MB, GO, T,  MB});
            expected.push_back(MS); // the flash's
            // The main menu's scripts (the screen, the localised text, the two toggles, the five outward buttons
            // and the language button); the tutorial's script, its three page prefabs (the page, then its text
            // with its label and localised text), the dot's script and the dot prefab with its two looks.
            expected.insert(expected.end(), 10, MS);
            expected.push_back(MS);
            for (int page = 0; page < 3; ++page)
                expected.insert(expected.end(), {GO, T, GO, T, MB, MB});
            expected.insert(expected.end(), {MS, GO, T, MB, GO, T, MB, GO, T, MB});
            // The pausing screens' script.
            expected.push_back(MS);
            // The banner and its messages; the collection screen and the day-tile prefab (tile, picture, day
            // label, the next and done markers and the amount with its label); the last day's tile.
            expected.insert(expected.end(), {MS, MS, MS, MS});
            expected.insert(expected.end(), {MS, MS, GO, T, MB, GO, T, MB, GO, T, MB, GO, T, GO, T, GO, T, GO, T, MB});
            // The prize reveal's, the run summary's and the in-run widgets' scripts as they are first used, with the
            // item display, item tile and prize section prefabs.
            expected.insert(expected.end(), {MS, MS, GO, T,  MB, GO, T,  MB, GO, T,  MB, GO, T,  MB, MS, MS, GO, T,
                                             MB, MB, MB, BC, GO, T,  MB, GO, T,  MB, GO, T,  GO, T,  GO, T,  GO, T,
                                             MB, GO, T,  MB, GO, T,  MB, GO, T,  MB, GO, T,  MB, GO, T,  MB, GO, T,
                                             MB, GO, T,  MB, GO, T,  MB, GO, T,  MB, GO, T,  MB, MS, MS, MS, MS});
            // The prize tile (picture and label), the divider, the section's script and the section (title,
            // background and header).
            expected.insert(expected.end(),
                            {GO, T, MB, GO, T, MB, GO, T, MB, GO, T, MS, GO, T, MB, GO, T, MB, GO, T, MB, GO, T, MB});
            expected.insert(expected.end(), {MS, MS, MS, MS, MS});
            expected.push_back(MS);
            // The two tips, then the twelve hint counters (script and prefab each), then the tip manager's script.
            expected.insert(expected.end(), {MS, MS, GO, T, MB, GO, T, MB});
            for (int counter = 0; counter < 12; ++counter)
                expected.insert(expected.end(), {MS, GO, T, MB});
            expected.push_back(MS);
            expected.insert(expected.end(), {MS, GO, T, MB, GO, T, GO, T, MB, GO, T, GO, T, MB, GO, T});
            expected.insert(expected.end(), {MS, GO, T, MB, MS, GO, T, MB});
            for (int reward = 1; reward < 6; ++reward)
                expected.insert(expected.end(), {GO, T, MB});
            expected.insert(expected.end(), {MS, GO, T, MB, MB, MS});
            expected.insert(expected.end(),
                            {Texture2D::kClassID, Texture2D::kClassID, Texture2D::kClassID, Material::kClassID});
            // The interface atlases: texture, material and prefab of the normal and the high-resolution set,
            // then the reference atlas's prefab.
            for (int set = 0; set < 2; ++set)
                expected.insert(expected.end(), {Texture2D::kClassID, Material::kClassID, MonoScript::kClassID,
                                                 GameObject::kClassID, Transform::kClassID, MonoBehaviour::kClassID});
            expected.insert(expected.end(),
                            {MonoScript::kClassID, GameObject::kClassID, Transform::kClassID, MonoBehaviour::kClassID});
            // The slope world: its script assets, the two atlases and their materials, the presets, the prefabs.
            expected.insert(expected.end(), 1 + GetWorldPrefabCount() - 1, MonoScript::kClassID);
            expected.push_back(MonoScript::kClassID); // the flasher's
            expected.insert(expected.end(),
                            {Texture2D::kClassID, Texture2D::kClassID, Material::kClassID, Material::kClassID});
            expected.insert(expected.end(), GetWorldPresetCount(), MonoBehaviour::kClassID);
            for (int prefab = 0; prefab < GetWorldPrefabCount(); ++prefab)
            {
                expected.insert(expected.end(), {GameObject::kClassID, Transform::kClassID, MeshFilter::kClassID,
                                                 MeshRenderer::kClassID, MonoBehaviour::kClassID});
                if (GetWorldPrefabExtraClass(prefab) != nullptr)
                    expected.push_back(MonoBehaviour::kClassID);
            }
            EXPECT_EQ(static_cast<int>(expected.size()) - skyPathID - kInterfaceAtlasObjectCount,
                      GetWorldContentObjectCount());
            // The bundle content: four scripts, Winter's three materials, its Sound and itself, its textures
            // (standard and high quality) and its clip; Aurora's material, Sound and itself; the two themes.
            expected.insert(expected.end(), 4, MonoScript::kClassID);
            expected.insert(expected.end(), 3, Material::kClassID);
            expected.insert(expected.end(), 2, MonoBehaviour::kClassID);
            expected.insert(expected.end(), 8, Texture2D::kClassID);
            expected.push_back(AudioClip::kClassID);
            expected.push_back(Material::kClassID);
            expected.insert(expected.end(), 2, MonoBehaviour::kClassID);
            expected.insert(expected.end(), 2, MonoBehaviour::kClassID);
            // The interface fonts: the font asset's script, the bitmap font's page and material, then the
            // font prefabs (object, transform, behaviour each).
            expected.insert(expected.end(), {MonoScript::kClassID, Texture2D::kClassID, Material::kClassID});
            for (int prefab = 0; prefab < (kInterfaceFontObjectCount - 3) / 3; ++prefab)
                expected.insert(expected.end(), {GameObject::kClassID, Transform::kClassID, MonoBehaviour::kClassID});
            // The slope: three script assets, four segment-template prefabs, each world's face and rim materials.
            expected.insert(expected.end(), 3, MonoScript::kClassID);
            for (int prefab = 0; prefab < 4; ++prefab)
                expected.insert(expected.end(), {GameObject::kClassID, Transform::kClassID, MonoBehaviour::kClassID});
            expected.insert(expected.end(), 4, Material::kClassID);
            // The language settings' script assets.
            expected.insert(expected.end(), kLanguageSettingsScriptCount, MonoScript::kClassID);
            // The pursuit: four script assets, the band material, the debris prefab (its flight and its end),
            // the visual's swell clip, the hazard prefab with its visual child (and the child's animation) and
            // the two carried-layer prefabs.
            expected.insert(expected.end(), 4, MonoScript::kClassID);
            expected.push_back(Material::kClassID);
            expected.insert(expected.end(), {GameObject::kClassID, Transform::kClassID, MonoBehaviour::kClassID,
                                             MonoBehaviour::kClassID});
            expected.push_back(AnimationClip::kClassID);
            expected.insert(expected.end(), {GameObject::kClassID, Transform::kClassID, MonoBehaviour::kClassID,
                                             GameObject::kClassID, Transform::kClassID, Animation::kClassID});
            for (int prefab = 0; prefab < 2; ++prefab)
                expected.insert(expected.end(), {GameObject::kClassID, Transform::kClassID, MonoBehaviour::kClassID});
            // The placement content: six script assets; the snow rock, coin and welcome sign, each followed by
            // its set; the overhang's five strip materials, the icicle and its set, the overhang and its set; the
            // sequence's arch; the chain link, the ground chain and the slope object spawner.
            expected.insert(expected.end(), 6, MS);
            for (int set = 0; set < 3; ++set)
                expected.insert(expected.end(), {GO, T, GO, T, MB});
            expected.insert(expected.end(), 5, Material::kClassID);
            expected.insert(expected.end(), {GO, T, GO, T, MB, GO, T, MB, GO, T, MB, GO, T});
            expected.insert(expected.end(), {GO, T, GO, T, MB, GO, T, MB});
            // The effects: the pool's script, the trail, burst, surface effect and flame prefabs.
            expected.insert(expected.end(), GetEffectAssetClasses(), GetEffectAssetClasses() + GetEffectAssetCount());
            // The skiing forms.
            expected.insert(expected.end(), GetPlayerContentAssetClasses(),
                            GetPlayerContentAssetClasses() + GetPlayerContentAssetCount());
            // The world objects: their sounds, the coin's new components, the prefabs, the sets, the consumables.
            expected.insert(expected.end(), GetWorldObjectAssetClasses(),
                            GetWorldObjectAssetClasses() + GetWorldObjectAssetCount());
            // The item store's script assets.
            expected.insert(expected.end(), kLevelZeroItemScriptCount, MonoScript::kClassID);
            // The items' pictures.
            expected.insert(expected.end(), ItemPictureCount(), Texture2D::kClassID);
            // The toolkit's two language files, then the interface root: three scripts, the root (object,
            // transform, scaler), the camera (object, transform, camera, input camera) and the panel.
            expected.insert(expected.end(), 2, TextAsset::kClassID);
            expected.insert(expected.end(), 3, MonoScript::kClassID);
            expected.insert(expected.end(),
                            {GameObject::kClassID, Transform::kClassID, MonoBehaviour::kClassID, GameObject::kClassID,
                             Transform::kClassID, Camera::kClassID, MonoBehaviour::kClassID, GameObject::kClassID,
                             Transform::kClassID, MonoBehaviour::kClassID});
            EXPECT_EQ(kInterfaceRootObjectCount, 13);
            // The backdrop and the ambient world, then the stunt tracker's loss sound and detectors, the mounts and
            // the creatures, then the goals' completion sound, their scripts and prefabs and the achievement
            // tracker's script.
            expected.insert(expected.end(), GetAmbientWorldAssetClasses().begin(), GetAmbientWorldAssetClasses().end());
            expected.insert(expected.end(), GetStuntAssetClasses(), GetStuntAssetClasses() + GetStuntAssetCount());
            expected.insert(expected.end(), GetMountAssetClasses(), GetMountAssetClasses() + GetMountAssetCount());
            expected.insert(expected.end(), GetAchievementAssetClasses(),
                            GetAchievementAssetClasses() + GetAchievementAssetCount());
            // Last, the panels: five scripts, the leaderboard row prefab (the row, its background, portrait with
            // frame and placeholder, name and score), then six scripts, the hint material and one more script.
            expected.insert(expected.end(), 5, MonoScript::kClassID);
            for (int object = 0; object < 7; ++object)
                expected.insert(expected.end(), {GameObject::kClassID, Transform::kClassID, MonoBehaviour::kClassID});
            expected.insert(expected.end(), 6, MonoScript::kClassID);
            expected.push_back(Material::kClassID);
            expected.push_back(MonoScript::kClassID);
            EXPECT_EQ(kLevelZeroPanelAssetCount, 34);
            // Then the measured goals' scripts and prefabs and the statistics tracker's script.
            expected.insert(expected.end(), GetMeasuredGoalAssetClasses(),
                            GetMeasuredGoalAssetClasses() + GetMeasuredGoalAssetCount());
            // Then the rest of the goal list and the reporters of the shared set.
            expected.insert(expected.end(), GetGoalListAssetClasses().begin(), GetGoalListAssetClasses().end());
            // Then the checklist's scripts, the badge stretch with its sets and the updraft set.
            expected.insert(expected.end(), GetWorldPlacementAssetClasses().begin(),
                            GetWorldPlacementAssetClasses().end());
            // Then the score displays' scripts.
            expected.insert(expected.end(), GetScoreHudAssetClasses().begin(), GetScoreHudAssetClasses().end());
            // The goal screen's prefabs and scripts.
            expected.insert(expected.end(), GetGoalScreenAssetClasses().begin(), GetGoalScreenAssetClasses().end());
            // Then the shop's scripts, its header prefab and the centring of the item tile prefab.
            expected.insert(expected.end(), GetShopAssetClasses().begin(), GetShopAssetClasses().end());
            // The world's generated art: its textures and materials and the placed objects' quads.
            expected.insert(expected.end(), GetWorldArtAssetClasses().begin(), GetWorldArtAssetClasses().end());
            // The offer screens' scripts and their tile prefab.
            expected.insert(expected.end(), GetOfferScreenAssetClasses().begin(), GetOfferScreenAssetClasses().end());
            // The sub-screens' picture material, scripts and tile prefab.
            expected.insert(expected.end(), GetMenuSubScreenAssetClasses().begin(),
                            GetMenuSubScreenAssetClasses().end());
            // The goals' looks the screens' labelling adds to the row and slot prefabs.
            expected.insert(expected.end(), GetScreenLabelAssetClasses().begin(), GetScreenLabelAssetClasses().end());
            // Last, the game's interface atlas.
            expected.insert(expected.end(), {Texture2D::kClassID, Material::kClassID, MonoScript::kClassID,
                                             GameObject::kClassID, Transform::kClassID, MonoBehaviour::kClassID});
        }
        EXPECT_EQ(ClassListDifference(shared, expected), "");
        PreloadData* preload = Read<PreloadData>(shared, 1);
        ASSERT_NE(preload, nullptr);
        ASSERT_EQ(preload->m_Assets.size(), expected.size() - 1);
        MonoScript* script = Read<MonoScript>(shared, 2);
        ASSERT_NE(script, nullptr);
        EXPECT_EQ(preload->m_Assets[0].GetInstanceID(), script->GetInstanceID());
        EXPECT_STREQ(script->GetScriptClassName().c_str(), "TweenRunner");
        EXPECT_STREQ(script->GetAssemblyName().c_str(), kGameScriptModuleName);
    }
    // Level 0's service prefabs for the bootstrap: the game-state store and the device's storage service.
    const struct
    {
        int32_t at;
        const char* objectName;
        const char* scriptName;
    } prefabs[] = {{10, "GameStateStore", "GameStateStore"}, {14, "StorageService", "DocumentCloudStorageService"}};
    // They follow the sound content (six scripts, the source settings, a clip and a Sound each).
    const int32_t afterSounds = 7 + 2 * kLevelZeroSoundCount;
    for (const auto& prefab : prefabs)
    {
        MonoScript* script = Read<MonoScript>("sharedassets0.assets", prefab.at + afterSounds);
        GameObject* object = Read<GameObject>("sharedassets0.assets", prefab.at + afterSounds + 1);
        ASSERT_NE(script, nullptr);
        ASSERT_NE(object, nullptr);
        EXPECT_STREQ(script->GetScriptClassName().c_str(), prefab.scriptName);
        EXPECT_STREQ(object->GetName(), prefab.objectName);
    }
}

// The slope world's materials: the backdrop's, the sheets' and the placed objects' art are blended over a
// texture of their own; the generated strips (the pursuit band, the overhang) draw on the unlit world shader,
// never on a lit one; and every placed object's art quad is written.
TEST_F(ContentBuilderTest, TheWorldsMaterialsDrawUnlitAndItsSpritesBlendedOverTheirArt)
{
    BuildAndOpen();
    const char* resources = "Library/zorva default resources";
    const int opaque = InstanceIDOf(resources, 12019);
    const int blended = InstanceIDOf(resources, 12020);
    const std::set<std::string> blendedNames = {"Cloud",       "Far Hill",   "Distant Pine",    "Snowball Sheet",
                                                "Jelly Sheet", "Wing Sheet", "World Object Art"};
    const std::set<std::string> opaqueNames = {"Pursuit Band",  "Overhang Back Wall", "Overhang Lip", "Overhang Face",
                                               "Overhang Band", "Overhang Cap",       "Slope Face",   "Slope Rim"};
    std::set<std::string> seen;
    std::set<std::string> objects;
    const char* shared = "sharedassets0.assets";
    const std::vector<int> classes = ClassesOf(shared);
    const std::vector<int32_t> pathIDs = PathIDsOf(shared);
    for (size_t i = 0; i < classes.size(); ++i)
    {
        if (classes[i] == GameObject::kClassID)
            if (GameObject* object = Read<GameObject>(shared, pathIDs[i]))
                objects.insert(object->GetName());
        if (classes[i] != Material::kClassID)
            continue;
        Material* material = Read<Material>(shared, pathIDs[i]);
        ASSERT_NE(material, nullptr);
        const std::string name = material->GetName();
        SCOPED_TRACE(name);
        if (blendedNames.count(name) != 0)
        {
            seen.insert(name);
            EXPECT_EQ(material->GetShaderInstanceID(), blended);
            const auto& textures = material->GetSavedProperties().m_TexEnvs;
            const auto main = textures.find(Lumaquill::FastPropertyName::Make("_MainTex"));
            ASSERT_NE(main, textures.end());
            EXPECT_NE(main->second.m_Texture, 0);
        }
        if (opaqueNames.count(name) != 0)
        {
            seen.insert(name);
            EXPECT_EQ(material->GetShaderInstanceID(), opaque);
        }
    }
    for (const std::string& name : blendedNames)
        EXPECT_EQ(seen.count(name), 1u) << name;
    for (const char* name : {"Pursuit Band", "Overhang Cap"})
        EXPECT_EQ(seen.count(name), 1u) << name;
    for (const WorldArtPlacement& placement : GetWorldArtPlacements())
    {
        EXPECT_EQ(objects.count(placement.prefab), 1u) << placement.prefab;
        EXPECT_EQ(objects.count(std::string(placement.prefab) + " Art"), 1u) << placement.prefab;
    }
}

TEST_F(ContentBuilderTest, DefaultResourcesSitAtTheBuiltinTableIdentifiers)
{
    BuildAndOpen();
    const char* file = "Library/zorva default resources";
    struct Expected
    {
        int32_t pathID;
        int classID;
        const char* name;
    };
    const Expected entries[] = {
        {10001, Texture2D::kClassID, "Soft"},
        {10401, Texture2D::kClassID, "EscToExit_back"},
        {10402, Texture2D::kClassID, "EscToExit_text"},
        {10411, Texture2D::kClassID, "WarningSign"},
        {11000, MonoBehaviour::kClassID, "GameSkin"},
        {11001, Texture2D::kClassID, "box"},
        {11012, Texture2D::kClassID, "slidert humb hover"},
        {11026, Texture2D::kClassID, "textfield hover"},
        {10100, Material::kClassID, "Font Material"},
        {10102, Font::kClassID, "Arial"},
        {10103, Texture2D::kClassID, "Arial"},
        {10104, Font::kClassID, "DejaVu Sans"},
        {11998, MonoScript::kClassID, "DeveloperConsole"},
        {11999, MonoScript::kClassID, "UserAuthorizationDialog"},
        {12000, MonoScript::kClassID, "Terrain"},
        {12001, MonoScript::kClassID, "GUISkin"},
        {10200, Mesh::kClassID, "Sphere"},
        {10203, Mesh::kClassID, "Cylinder"},
        {10204, Mesh::kClassID, "Plane"},
        {10205, Mesh::kClassID, "Capsule"},
        {10202, Mesh::kClassID, "Cube"},
        {10206, Mesh::kClassID, "New-Cylinder"},
        {10207, Mesh::kClassID, "New-Sphere"},
        {10208, Mesh::kClassID, "New-Capsule"},
        {10209, Mesh::kClassID, "New-Plane"},
        {10210, Mesh::kClassID, "Quad"},
        {10211, Mesh::kClassID, "icosphere"},
        {10212, Mesh::kClassID, "icosahedron"},
        {10213, Mesh::kClassID, "pyramid"},
    };
    const std::vector<int32_t> pathIDs = PathIDsOf(file);
    // 4 single textures, the built-in GUI skin (11000) over its 26 textures, 4 script assets, the font with its
    // texture, material and fallback, 13 meshes (the four shapes, the primitives' six, the light shapes' three), 19
    // shaders (the two shadow blurs at the table's 60 and 67, the deferred path's three at 63-65, the flare's and the
    // halo's at 102 and 105; the five the table does not name last: the default diffuse, the camera's two depth shaders
    // and the two skyboxes), then the widget toolkit's 12 shaders and the slope world's two (opaque, then blended);
    // nothing else has a class yet.
    EXPECT_EQ(pathIDs.size(), 85u);
    EXPECT_EQ(pathIDs.front(), 17);
    EXPECT_EQ(pathIDs.back(), 12020);
    Shader* world = Read<Shader>(file, 12019);
    ASSERT_NE(world, nullptr);
    EXPECT_NE(world->GetScriptText().find(core::string("Shader \"Tumblecrest/Unlit Tinted\"")), core::string::npos);
    Shader* blended = Read<Shader>(file, 12020);
    ASSERT_NE(blended, nullptr);
    EXPECT_NE(blended->GetScriptText().find(core::string("Shader \"Tumblecrest/Unlit Tinted Transparent\"")),
              core::string::npos);
    EXPECT_NE(blended->GetScriptText().find(core::string("Blend SrcAlpha OneMinusSrcAlpha")), core::string::npos);
    EXPECT_EQ(world->GetScriptText().find(core::string("Blend")), core::string::npos);
    for (const Expected& entry : entries)
    {
        SCOPED_TRACE(entry.name);
        Object* object = Read<Object>(file, entry.pathID);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetClassID(), entry.classID);
        EXPECT_STREQ(object->GetName(), entry.name);
    }

    Texture2D* soft = Read<Texture2D>(file, 10001);
    ASSERT_NE(soft, nullptr);
    EXPECT_EQ(soft->GetDataWidth(), 64);
    EXPECT_EQ(soft->GetDataHeight(), 64);
    EXPECT_EQ(soft->GetTextureFormat(), kTexFormatAlpha8);
    ASSERT_TRUE(soft->HasImageData());
    const uint8_t* alpha = soft->GetRawImageData();
    EXPECT_GT(alpha[32 * 64 + 32], 250); // the centre is opaque
    EXPECT_EQ(alpha[0], 0);              // the corners are clear

    Texture2D* button = Read<Texture2D>(file, 11006);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetTextureFormat(), kTexFormatARGB32);
    const uint8_t* centre = button->GetRawImageData() + (6 * 12 + 6) * 4;
    EXPECT_EQ(centre[0], 255); // opaque inside
    EXPECT_EQ(centre[1], 110); // the plain button grey

    MonoScript* console = Read<MonoScript>(file, 11998);
    ASSERT_NE(console, nullptr);
    EXPECT_STREQ(console->GetClassName().c_str(), "DeveloperConsole");
    EXPECT_STREQ(console->GetNameSpace().c_str(), "ZorvaEngine");
    EXPECT_STREQ(console->GetAssemblyName().c_str(), "ZorvaEngine.dll");
    EXPECT_FALSE(console->IsEditorScript());

    // The built-in font: dynamic, named "Arial", holding the whole font file, its texture beside it.
    Font* font = Read<Font>(file, 10102);
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->IsDynamic());
    ASSERT_FALSE(font->GetFontNames().empty());
    EXPECT_EQ(font->GetFontNames().front(), "Arial");
    EXPECT_EQ(font->GetFontData().size(), std::filesystem::file_size(LocateBuiltinFontFile().c_str()));
    EXPECT_TRUE(font->GetCharacterRects().empty());
    EXPECT_EQ(font->GetTexture().GetInstanceID(), Read<Texture2D>(file, 10103)->GetInstanceID());

    // The built-in meshes come back through the mesh's transfer as they were made.
    Mesh* sphere = Read<Mesh>(file, 10200);
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->GetAvailableChannels(), (1u << kVertexChannelVertex) | (1u << kVertexChannelNormal) |
                                                  (1u << kVertexChannelTexCoord0) | (1u << kVertexChannelTangent));
    EXPECT_GT(sphere->GetPrimitiveCount(), 0u);
    EXPECT_NEAR(sphere->GetBounds().GetExtent().y, 0.5f, 1e-5f);
    Mesh* capsule = Read<Mesh>(file, 10205);
    ASSERT_NE(capsule, nullptr);
    EXPECT_NEAR(capsule->GetBounds().GetExtent().y, 1.0f, 1e-5f);
}

TEST_F(ContentBuilderTest, TheFontsMaterialShowsTheFontTextureThroughTheTextShader)
{
    BuildAndOpen();
    const char* file = "Library/zorva default resources";
    Material* material = Read<Material>(file, 10100);
    Font* font = Read<Font>(file, 10102);
    Texture2D* texture = Read<Texture2D>(file, 10103);
    Shader* shader = Read<Shader>(file, 10101);
    ASSERT_NE(material, nullptr);
    ASSERT_NE(font, nullptr);
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(material->GetShaderInstanceID(), shader->GetInstanceID());
    EXPECT_EQ(font->GetMaterialInstanceID(), material->GetInstanceID());
    const auto& saved = material->GetSavedProperties();
    ASSERT_EQ(saved.m_TexEnvs.count(Lumaquill::FastPropertyName::Make("_MainTex")), 1u);
    EXPECT_EQ(saved.m_TexEnvs.at(Lumaquill::FastPropertyName::Make("_MainTex")).m_Texture, texture->GetInstanceID());
    EXPECT_EQ(saved.m_Colors.at(Lumaquill::FastPropertyName::Make("_Color")), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
}

TEST_F(ContentBuilderTest, BuiltinShadersAreMappedByNameAndTheAlwaysIncludedOnesListed)
{
    BuildAndOpen();
    const char* file = "Library/zorva default resources";
    const struct
    {
        int32_t pathID;
        const char* name;
        bool alwaysIncluded;
    } shaders[] = {
        {17, "Hidden/Internal-ErrorShader", false},
        {9000, "Hidden/Internal-GUITextureClip", false},
        {9001, "Hidden/Internal-GUITextureClipText", false},
        {9002, "Hidden/Internal-GUITexture", true},
        {9003, "Hidden/Internal-GUITextureBlit", false},
        {10101, "GUI/Text Shader", false},
        {12002, "Diffuse", true},
        {12003, "Hidden/Camera-DepthTexture", false},
        {12004, "Hidden/Camera-DepthNormalTexture", false},
        {66, "Hidden/BlitCopy", false},
        {12005, "RenderFX/Skybox", false},
        {12006, "RenderFX/Skybox Cubed", false},
        {60, "Hidden/Shadow-ScreenBlur", false},
        {67, "Hidden/Shadow-ScreenBlurRotated", false},
        {102, "Hidden/Internal-Flare", false},
        {105, "Hidden/Internal-Halo", false},
        {63, "Hidden/Internal-PrePassLighting", false},
        {64, "Hidden/Internal-PrePassCollectShadows", false},
        {65, "Hidden/Internal-CombineDepthNormals", false},
    };
    const std::vector<int> classes = ClassesOf("mainData");
    auto pathIDOf = [&](int classID)
    { return static_cast<int32_t>(std::find(classes.begin(), classes.end(), classID) - classes.begin()) + 1; };
    ScriptMapper* mapper = Read<ScriptMapper>("mainData", pathIDOf(ScriptMapper::kClassID));
    GraphicsSettings* graphics = Read<GraphicsSettings>("mainData", pathIDOf(GraphicsSettings::kClassID));
    ASSERT_NE(mapper, nullptr);
    ASSERT_NE(graphics, nullptr);
    // The built-in shaders, the widget toolkit's 12 and the slope world's two.
    EXPECT_EQ(mapper->GetShaders().GetObjectToName().size(), 33u);
    std::vector<int> included;
    for (const auto& shader : shaders)
    {
        SCOPED_TRACE(shader.name);
        const int instanceID = InstanceIDOf(file, shader.pathID);
        Shader* read = Read<Shader>(file, shader.pathID);
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(read->IsBaked());
        EXPECT_TRUE(read->GetDependencies().empty());
        // The source as written, parsed only when the player loads it.
        EXPECT_NE(read->GetScriptText().find(core::string("Shader \"") + shader.name + "\""), core::string::npos);
        const auto mapped = mapper->GetShaders().GetObjectToName().find(PPtr<Shader>(instanceID));
        ASSERT_NE(mapped, mapper->GetShaders().GetObjectToName().end());
        EXPECT_STREQ(mapped->second.c_str(), shader.name);
        if (shader.alwaysIncluded)
            included.push_back(instanceID);
    }
    std::vector<int> listed;
    for (const PPtr<Shader>& shader : graphics->m_AlwaysIncludedShaders)
        listed.push_back(shader.GetInstanceID());
    EXPECT_EQ(listed, included);
}

TEST_F(ContentBuilderTest, ManagedHoldsTheEngineAndGameModuleManifests)
{
    BuildAndOpen();
    std::ifstream in(m_Data + "/Managed/ZorvaEngine.dll", std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    scripthost::ModuleManifest manifest;
    ASSERT_EQ(scripthost::ReadModuleManifest(bytes.data(), bytes.size(), manifest),
              scripthost::ManifestReadResult::kOk);
    EXPECT_EQ(manifest.moduleName, "ZorvaEngine.dll");
    EXPECT_EQ(manifest.classListHash, RegisterZorvaEngineScriptModule()->GetClassListHash());
    // And the game's module beside it.
    std::ifstream gameIn(m_Data + "/Managed/" + kGameScriptModuleName, std::ios::binary);
    const std::vector<char> gameBytes((std::istreambuf_iterator<char>(gameIn)), std::istreambuf_iterator<char>());
    scripthost::ModuleManifest gameManifest;
    ASSERT_EQ(scripthost::ReadModuleManifest(gameBytes.data(), gameBytes.size(), gameManifest),
              scripthost::ManifestReadResult::kOk);
    EXPECT_EQ(gameManifest.classListHash, RegisterGameScriptModule()->GetClassListHash());
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(m_Data + "/Managed"), std::filesystem::directory_iterator()),
        2);
}

TEST_F(ContentBuilderTest, BuildingAgainReplacesTheFolderAndLeavesNoObjectBehind)
{
    core::string error;
    ASSERT_TRUE(BuildDataFolder(m_Data.c_str(), &error)) << error.c_str();
    const auto firstSize = std::filesystem::file_size(m_Data + "/mainData");
    ASSERT_TRUE(BuildDataFolder(m_Data.c_str(), &error)) << error.c_str();
    EXPECT_EQ(std::filesystem::file_size(m_Data + "/mainData"), firstSize);
    core::vector<Object*> live;
    Object::FindObjectsOfClass(0, &live, false);
    EXPECT_TRUE(live.empty());
    EXPECT_FALSE(Object::IsClassRegistered(GameObject::kClassID));
}

TEST_F(ContentBuilderTest, UsesAnAlreadyRegisteredEngineAndLeavesItAsItWas)
{
    m_Classes = std::make_unique<ContentSession>();
    ASSERT_TRUE(Object::IsClassRegistered(GameObject::kClassID));
    core::string error;
    ASSERT_TRUE(BuildDataFolder(m_Data.c_str(), &error)) << error.c_str();
    EXPECT_TRUE(Object::IsClassRegistered(GameObject::kClassID));
    core::vector<Object*> live;
    Object::FindObjectsOfClass(0, &live, false);
    EXPECT_TRUE(live.empty());
    EXPECT_TRUE(std::filesystem::is_regular_file(m_Data + "/mainData"));
}

TEST_F(ContentBuilderTest, RefusesAFolderItCannotMake)
{
    const std::string blocker = m_Folder + "/blocker";
    std::ofstream(blocker) << "not a folder";
    struct Case
    {
        std::string folder;
        std::string message;
    };
    const Case cases[] = {
        {blocker + "/Data", "Cannot create the Data folder \"" + blocker + "/Data\": Not a directory"},
        {blocker, "Cannot create the Data folder \"" + blocker + "\": Not a directory"},
        {"", "No Data folder given"},
    };
    for (const Case& c : cases)
    {
        core::string error;
        EXPECT_FALSE(BuildDataFolder(c.folder.c_str(), &error)) << c.folder;
        EXPECT_EQ(std::string(error.c_str()), c.message);
    }
    EXPECT_FALSE(BuildDataFolder(nullptr, nullptr));
    EXPECT_FALSE(Object::IsClassRegistered(GameObject::kClassID));
}

TEST_F(ContentBuilderTest, RefusesToBuildWithoutTheFont)
{
    const std::string notAFont = m_Folder + "/font.txt";
    std::ofstream(notAFont) << "plain text";
    setenv("ZORVA_FONT_FILE", notAFont.c_str(), 1);
    EXPECT_TRUE(LocateBuiltinFontFile().empty());
    core::string error;
    EXPECT_FALSE(BuildDataFolder(m_Data.c_str(), &error));
    EXPECT_EQ(std::string(error.c_str()), "The font stored as \"Arial.ttf\" is not a readable TrueType file: \"" +
                                              notAFont +
                                              "\" (Liberation Sans comes with the Debian package fonts-liberation2)");
    EXPECT_FALSE(std::filesystem::exists(m_Data + "/mainData"));

    unsetenv("ZORVA_FONT_FILE");
    EXPECT_STREQ(LocateBuiltinFontFile().c_str(), "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");
}
} // namespace

namespace
{
// Files that refer to one another: a reference into another file of the catalog becomes an external
// reference of the writing file; a reference to an object of no file is refused.
TEST_F(ContentBuilderTest, ReferencesAcrossFilesBecomeExternalReferences)
{
    std::filesystem::create_directories(m_Data);
    core::string error;
    {
        ContentSession session;
        ContentCatalog catalog;
        ContentFile& scene = catalog.AddFile("level0", "level0");
        ContentFile& shared = catalog.AddFile("sharedassets1.assets", "sharedassets1.assets");
        GameObject* gameObject = session.Create<GameObject>();
        Texture2D* texture = session.Create<Texture2D>();
        PreloadData* preload = session.Create<PreloadData>();
        ASSERT_NE(gameObject, nullptr);
        ASSERT_NE(texture, nullptr);
        ASSERT_NE(preload, nullptr);
        scene.Add(*session.Create<GameObject>());
        EXPECT_EQ(scene.Add(*gameObject), 2);
        EXPECT_TRUE(shared.AddWithPathID(1, *preload));
        EXPECT_FALSE(shared.AddWithPathID(1, *texture)); // taken
        EXPECT_FALSE(shared.AddWithPathID(0, *texture)); // path IDs start at 1
        EXPECT_TRUE(shared.AddWithPathID(7, *texture));
        EXPECT_FALSE(shared.AddWithPathID(8, *texture)); // already in the file
        preload->m_Assets.push_back(PPtr<Object>(texture));
        preload->m_Assets.push_back(PPtr<Object>(gameObject));
        ASSERT_TRUE(catalog.WriteFile(shared, m_Data.c_str(), &error)) << error.c_str();
        ASSERT_TRUE(catalog.WriteFile(scene, m_Data.c_str(), &error)) << error.c_str();

        // A texture that no file holds cannot be referred to.
        preload->m_Assets.push_back(PPtr<Object>(session.Create<Texture2D>()));
        EXPECT_FALSE(catalog.WriteFile(shared, m_Data.c_str(), &error));
        EXPECT_STREQ(error.c_str(),
                     "\"sharedassets1.assets\" refers to a Texture2D that is in no file of the Data folder");
    }

    m_Classes = std::make_unique<ContentSession>();
    CreatePathNamePersistentManager();
    SetCurrentDirectory(m_Data.c_str());
    PersistentManager& manager = *GetPersistentManager();
    manager.Lock();
    SerializedFile* file = manager.GetFileForPath("sharedassets1.assets");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->GetExternalRefs().size(), 1u);
    EXPECT_STREQ(file->GetExternalRefs()[0].pathName.c_str(), "level0");
    manager.Unlock();
    PreloadData* preload = Read<PreloadData>("sharedassets1.assets", 1);
    ASSERT_NE(preload, nullptr);
    ASSERT_EQ(preload->m_Assets.size(), 2u);
    EXPECT_EQ(preload->m_Assets[0].GetInstanceID(), InstanceIDOf("sharedassets1.assets", 7));
    EXPECT_EQ(preload->m_Assets[1].GetInstanceID(), InstanceIDOf("level0", 2));
}

// A synthesised sound: its WAV image goes to the file's streamed resource image, and the clip read back
// through the persistent manager streams from that image at the place it names.
TEST_F(ContentBuilderTest, SynthesisedSoundsLieInTheStreamedResourceImageOfTheirFile)
{
    std::filesystem::create_directories(m_Data);
    const SynthesisedSoundDescription sounds[] = {{"chime", 880.0f, 0.5f, 441, 22050, 1, false},
                                                  {"wind", 220.0f, 0.25f, 1000, 44100, 2, true}};
    std::vector<std::vector<uint8_t>> images;
    {
        ContentSession session;
        ContentCatalog catalog;
        ContentFile& shared = catalog.AddFile("sharedassets1.assets", "sharedassets1.assets");
        for (const SynthesisedSoundDescription& sound : sounds)
        {
            ASSERT_NE(AddSynthesisedClip(session, shared, sound), nullptr) << sound.name;
            const core::vector<uint8_t> image = SynthesiseWAV(sound);
            images.emplace_back(image.begin(), image.end());
        }
        const SynthesisedSoundDescription silentRate{"odd", 440.0f, 0.5f, 100, 1000, 1, false};
        EXPECT_EQ(AddSynthesisedClip(session, shared, silentRate), nullptr);
        core::string error;
        ASSERT_TRUE(catalog.WriteFile(shared, m_Data.c_str(), &error)) << error.c_str();
    }
    // 16-bit PCM in a WAV image: 44 bytes of header, then the frames.
    EXPECT_EQ(images[0].size(), 44u + 441u * 2u);
    EXPECT_EQ(std::string(images[1].begin() + 8, images[1].begin() + 12), "WAVE");

    m_Classes = std::make_unique<ContentSession>();
    CreatePathNamePersistentManager();
    SetCurrentDirectory(m_Data.c_str());
    const std::string imagePath = m_Data + "/sharedassets1.assets.resS";
    std::ifstream in(imagePath, std::ios::binary);
    const std::vector<uint8_t> written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (int i = 0; i < 2; ++i)
    {
        AudioClip* clip = Read<AudioClip>("sharedassets1.assets", i + 1);
        ASSERT_NE(clip, nullptr) << i;
        EXPECT_STREQ(clip->GetName(), sounds[i].name);
        EXPECT_EQ(clip->m_Stream, AudioClip::kStreamFromResource);
        EXPECT_EQ(clip->m_Format, audiokit::kFormatPCM16);
        EXPECT_EQ(clip->m_Type, audiokit::kSoundTypeWAV);
        EXPECT_EQ(clip->m_3D, sounds[i].is3D);
        EXPECT_TRUE(clip->m_AudioData.empty());
        const StreamingInfo& resource = clip->GetStreamResource();
        EXPECT_EQ(resource.offset % 16, 0u);
        ASSERT_EQ(resource.size, images[i].size());
        EXPECT_TRUE(std::filesystem::equivalent(resource.path.c_str(), imagePath));
        ASSERT_LE(resource.offset + resource.size, written.size());
        EXPECT_TRUE(std::equal(images[i].begin(), images[i].end(), written.begin() + resource.offset)) << i;
    }
}
} // namespace

TEST_F(ContentBuilderTest, LevelZeroEndsWithTheLanguageFilesAndTheInterfaceRootListedAsResources)
{
    BuildAndOpen();
    const std::vector<int> shared = ClassesOf("sharedassets0.assets");
    // The ambient world's, the stunt tracker's, the mounts' and the goals' assets come after the interface root.
    const auto files = static_cast<int32_t>(shared.size()) - kInterfaceRootObjectCount - 1 - TrailingSharedAssetCount();
    ResourceManager* resources = nullptr;
    const std::vector<int> classes = ClassesOf("mainData");
    for (size_t i = 0; i < classes.size(); ++i)
        if (classes[i] == ResourceManager::kClassID)
            resources = Read<ResourceManager>("mainData", static_cast<int32_t>(i) + 1);
    ASSERT_NE(resources, nullptr);
    const auto resourceAt = [&](const char* path)
    {
        const ResourceManager::Range range = resources->GetPathRange(path);
        return range.second - range.first == 1 ? range.first->second.GetInstanceID() : 0;
    };
    const struct
    {
        const char* name;
        const char* path;
        const char* line;
    } languages[] = {{"English", "english", "RANK_2 = Snow Bunny\n"},
                     {"French", "french", "RANK_2 = Lapin des neiges\n"}};
    for (int32_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(languages[i].name);
        TextAsset* file = Read<TextAsset>("sharedassets0.assets", files + i);
        ASSERT_NE(file, nullptr);
        EXPECT_STREQ(file->GetName(), languages[i].name);
        const std::string text = file->GetScriptText().c_str();
        EXPECT_EQ(text.rfind("//", 0), 0u) << "a comment line first";
        EXPECT_NE(text.find(languages[i].line), std::string::npos) << text;
        EXPECT_EQ(resourceAt(languages[i].path), InstanceIDOf("sharedassets0.assets", files + i));
    }

    // The root (after its three scripts), its camera and its panel, all on the interface layer.
    const int32_t root = files + 2 + 3;
    const int layer = NameToLayer(kInterfaceLayerName);
    ASSERT_EQ(layer, 5);
    const struct
    {
        int32_t at;
        const char* name;
    } objects[] = {{root, kInterfaceRootName}, {root + 3, kInterfaceCameraName}, {root + 7, kInterfacePanelName}};
    for (const auto& o : objects)
    {
        GameObject* object = Read<GameObject>("sharedassets0.assets", o.at);
        ASSERT_NE(object, nullptr);
        EXPECT_STREQ(object->GetName(), o.name);
        EXPECT_EQ(object->GetLayer(), static_cast<uint32_t>(layer));
        EXPECT_TRUE(object->IsActive());
    }
    Transform* rootTransform = Read<Transform>("sharedassets0.assets", root + 1);
    ASSERT_NE(rootTransform, nullptr);
    EXPECT_EQ(rootTransform->GetChildrenCount(), 2);
    Camera* camera = Read<Camera>("sharedassets0.assets", root + 5);
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->GetOrthographic());
    EXPECT_EQ(camera->GetOrthographicSize(), 1.0f);
    EXPECT_EQ(camera->GetCullingMask(), 1u << layer);
    EXPECT_EQ(resourceAt(kInterfaceRootResourcePath), InstanceIDOf("sharedassets0.assets", root));
}

TEST_F(ContentBuilderTest, LevelZeroRenderSettingsHoldItsAmbientLightAndItsSixSidedSky)
{
    BuildAndOpen();
    const std::vector<int> classes = ClassesOf("mainData");
    const auto at = std::find(classes.begin(), classes.end(), RenderSettings::kClassID);
    ASSERT_NE(at, classes.end());
    RenderSettings* settings = Read<RenderSettings>("mainData", static_cast<int32_t>(at - classes.begin()) + 1);
    ASSERT_NE(settings, nullptr);
    const ColorRGBAf ambient = GetLevel0AmbientLight();
    EXPECT_EQ(settings->m_AmbientLight.r, ambient.r);
    EXPECT_EQ(settings->m_AmbientLight.g, ambient.g);
    EXPECT_EQ(settings->m_AmbientLight.b, ambient.b);
    // The sky's material follows the scripts, the string tables and the sound content; the bundle content
    // comes after it.
    const std::vector<int> shared = ClassesOf("sharedassets0.assets");
    // The game run's scripts and prefabs come before the sky; the interface atlases follow it (two sets of six
    // objects and the reference atlas's four), then the slope world's content, then the bundle content, the
    // interface fonts and the slope's assets.
    const int32_t skyPathID = 13 + 7 + 2 * kLevelZeroSoundCount + kProgressAssetCount + kLevelZeroRunAssetCount;
    ASSERT_EQ(shared.size(),
              static_cast<size_t>(skyPathID + kInterfaceAtlasObjectCount + GetWorldContentObjectCount() +
                                  kLevelZeroBundleAssetCount + kInterfaceFontObjectCount + kTerrainAssetCount +
                                  kLanguageSettingsScriptCount + GetEffectAssetCount() + GetPlayerContentAssetCount() +
                                  GetWorldObjectAssetCount() + kLevelZeroItemScriptCount + ItemPictureCount() + 2 +
                                  kInterfaceRootObjectCount + kPursuitAssetCount + kPlacementAssetCount +
                                  TrailingSharedAssetCount()));
    EXPECT_EQ(settings->m_SkyboxMaterial.GetInstanceID(), InstanceIDOf("sharedassets0.assets", skyPathID));
    Material* sky = Read<Material>("sharedassets0.assets", skyPathID);
    ASSERT_NE(sky, nullptr);
    const Lumaquill::ZorvaPropertySheet& saved = sky->GetSavedProperties();
    EXPECT_EQ(saved.m_TexEnvs.size(), 6u);
    const auto front = saved.m_TexEnvs.find(Lumaquill::FastPropertyName::Make("_FrontTex"));
    ASSERT_NE(front, saved.m_TexEnvs.end());
    // The first face follows the sound content.
    const int32_t frontPathID = skyPathID - 3;
    EXPECT_EQ(front->second.m_Texture, InstanceIDOf("sharedassets0.assets", frontPathID));
    Texture2D* side = Read<Texture2D>("sharedassets0.assets", frontPathID);
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->GetDataWidth(), 4);
    EXPECT_EQ(side->GetDataHeight(), 64);
    EXPECT_EQ(side->GetWrapMode(), kTexWrapClamp);
}

TEST_F(ContentBuilderTest, TheSlopeWorldsAtlasesMaterialsAndActivePrefabsFollowTheSky)
{
    BuildAndOpen();
    const int32_t first = 13 + 7 + 2 * kLevelZeroSoundCount + kProgressAssetCount + kLevelZeroRunAssetCount +
                          kInterfaceAtlasObjectCount + 1;
    // The preset's script and one per class (the flashing quad shares the quad's and adds the flasher's).
    const int32_t atlases = first + 1 + GetWorldPrefabCount();
    const struct
    {
        int32_t width, height;
    } sizes[] = {{kSpriteAtlasWidth, kSpriteAtlasHeight}, {kPanelAtlasSize, kPanelAtlasSize}};
    for (int32_t i = 0; i < 2; ++i)
    {
        Texture2D* atlas = Read<Texture2D>("sharedassets0.assets", atlases + i);
        ASSERT_NE(atlas, nullptr);
        EXPECT_EQ(atlas->GetDataWidth(), sizes[i].width);
        EXPECT_EQ(atlas->GetDataHeight(), sizes[i].height);
        Material* material = Read<Material>("sharedassets0.assets", atlases + 2 + i);
        ASSERT_NE(material, nullptr);
        const auto mainTexture =
            material->GetSavedProperties().m_TexEnvs.find(Lumaquill::FastPropertyName::Make("_MainTex"));
        ASSERT_NE(mainTexture, material->GetSavedProperties().m_TexEnvs.end());
        EXPECT_EQ(mainTexture->second.m_Texture, InstanceIDOf("sharedassets0.assets", atlases + i));
    }
    ResourceManager* resources = nullptr;
    const std::vector<int> classes = ClassesOf("mainData");
    for (size_t i = 0; i < classes.size(); ++i)
        if (classes[i] == ResourceManager::kClassID)
            resources = Read<ResourceManager>("mainData", static_cast<int32_t>(i) + 1);
    ASSERT_NE(resources, nullptr);
    int32_t at = atlases + 4 + GetWorldPresetCount();
    for (int i = 0; i < GetWorldPrefabCount(); at += GetWorldPrefabExtraClass(i) != nullptr ? 6 : 5, ++i)
    {
        SCOPED_TRACE(GetWorldPrefabName(i));
        GameObject* object = Read<GameObject>("sharedassets0.assets", at);
        ASSERT_NE(object, nullptr);
        EXPECT_STREQ(object->GetName(), GetWorldPrefabName(i));
        EXPECT_TRUE(object->IsActive()) << "copies start active";
        MeshRenderer* renderer = Read<MeshRenderer>("sharedassets0.assets", at + 3);
        ASSERT_NE(renderer, nullptr);
        ASSERT_EQ(renderer->GetMaterialCount(), 1);
        const int32_t material = std::string(GetWorldPrefabClass(i)).find("Quad") != std::string::npos ? 0 : 1;
        EXPECT_EQ(renderer->GetMaterial(0).GetInstanceID(),
                  InstanceIDOf("sharedassets0.assets", atlases + 2 + material));
        const ResourceManager::Range range = resources->GetPathRange(GetWorldPrefabResourcePath(i));
        ASSERT_EQ(range.second - range.first, 1);
        EXPECT_EQ(range.first->second.GetInstanceID(), InstanceIDOf("sharedassets0.assets", at));
    }
}

TEST_F(ContentBuilderTest, TheShopComesBeforeTheOfferScreensWithItsHeaderPrefabAndTheTilesCentring)
{
    BuildAndOpen();
    const int GO = GameObject::kClassID, T = Transform::kClassID, MB = MonoBehaviour::kClassID,
              MS = MonoScript::kClassID, BC = BoxCollider::kClassID;
    // The shared assets: the centring's script and its behaviour on the item tile prefab; the tile base's
    // script and the header prefab (the tile base, its centring, its touch box and its title label); then the
    // scripts of the screen, the tabs, the list, the panel and the buttons as first used.
    std::vector<int> assets = {MS, MB, MS, GO, T, MB, MB, BC, GO, T, MB};
    assets.insert(assets.end(), 15, MS);
    EXPECT_EQ(assets, GetShopAssetClasses());
    const std::vector<int> shared = ClassesOf("sharedassets0.assets");
    ASSERT_GE(shared.size(), assets.size());
    // Only the world's generated art, the offer screens' and the sub-screens' assets and the game's interface
    // atlas come after them.
    const auto sharedEnd = shared.end() - static_cast<std::ptrdiff_t>(GetWorldArtAssetClasses().size()) -
                           static_cast<std::ptrdiff_t>(GetOfferScreenAssetClasses().size()) -
                           static_cast<std::ptrdiff_t>(GetMenuSubScreenAssetClasses().size()) - LabelAssets() -
                           kGameInterfaceAtlasAssetCount;
    EXPECT_EQ(assets, std::vector<int>(sharedEnd - static_cast<std::ptrdiff_t>(assets.size()), sharedEnd));

    // Level 0: the shop screen first (its object, transform, screen and panel), the first-run close button's
    // behaviour last, and everything at the end of the level but for the offer screens, the sub-screens and the
    // interface camera.
    const std::vector<int>& objects = GetShopObjectClasses();
    ASSERT_GE(objects.size(), 5u);
    EXPECT_EQ((std::vector<int>{GO, T, MB, MB}), std::vector<int>(objects.begin(), objects.begin() + 4));
    EXPECT_EQ(MB, objects.back());
    const std::vector<int> level = ClassesOf("mainData");
    ASSERT_GE(level.size(), objects.size());
    const size_t after = GetOfferScreenObjectClasses().size() + GetMenuSubScreenObjectClasses().size() +
                         LabelObjects() + kInterfaceCameraObjectCount;
    const auto levelEnd = level.end() - static_cast<std::ptrdiff_t>(after);
    EXPECT_EQ(objects, std::vector<int>(levelEnd - static_cast<std::ptrdiff_t>(objects.size()), levelEnd));
    const int32_t screenPathID = static_cast<int32_t>(level.size() - objects.size() - after) + 1;
    GameObject* screen = Read<GameObject>("mainData", screenPathID);
    ASSERT_NE(screen, nullptr);
    EXPECT_STREQ(screen->GetName(), shopcontent::kShopScreenName);
}

TEST_F(ContentBuilderTest, TheOfferScreensComeLastBeforeTheInterfaceDressingWithTheirTilePrefab)
{
    BuildAndOpen();
    const int GO = GameObject::kClassID, T = Transform::kClassID;
    // Level 0: the purchase offer screen first, everything at the end of the level but for the main menu's
    // sub-screens and the interface camera.
    const std::vector<int>& objects = GetOfferScreenObjectClasses();
    ASSERT_GE(objects.size(), 2u);
    EXPECT_EQ((std::vector<int>{GO, T}), std::vector<int>(objects.begin(), objects.begin() + 2));
    const std::vector<int> level = ClassesOf("mainData");
    const size_t later = GetMenuSubScreenObjectClasses().size() + LabelObjects() + kInterfaceCameraObjectCount;
    ASSERT_GE(level.size(), objects.size() + later);
    const auto levelEnd = level.end() - static_cast<std::ptrdiff_t>(later);
    EXPECT_EQ(objects, std::vector<int>(levelEnd - static_cast<std::ptrdiff_t>(objects.size()), levelEnd));
    const int32_t screenPathID = static_cast<int32_t>(level.size() - objects.size() - later) + 1;
    GameObject* screen = Read<GameObject>("mainData", screenPathID);
    ASSERT_NE(screen, nullptr);
    EXPECT_STREQ(screen->GetName(), offercontent::kPurchaseOfferScreenName);

    // The shared assets: only the sub-screens' assets and the game's interface atlas after them; the offer tile
    // prefab among them.
    const std::vector<int>& assets = GetOfferScreenAssetClasses();
    const std::vector<int> shared = ClassesOf("sharedassets0.assets");
    const size_t assetsAfter = GetMenuSubScreenAssetClasses().size() + LabelAssets() + kGameInterfaceAtlasAssetCount;
    ASSERT_GE(shared.size(), assets.size() + assetsAfter);
    const auto sharedEnd = shared.end() - static_cast<std::ptrdiff_t>(assetsAfter);
    EXPECT_EQ(assets, std::vector<int>(sharedEnd - static_cast<std::ptrdiff_t>(assets.size()), sharedEnd));
    const int32_t firstAsset = static_cast<int32_t>(shared.size() - assets.size() - assetsAfter) + 1;
    bool tileFound = false;
    for (int32_t i = 0; i < static_cast<int32_t>(assets.size()) && !tileFound; ++i)
        if (assets[static_cast<size_t>(i)] == GO)
            if (GameObject* prefab = Read<GameObject>("sharedassets0.assets", firstAsset + i))
                tileFound = std::string(prefab->GetName()) == offercontent::kOfferTilePrefabName;
    EXPECT_TRUE(tileFound);
}

TEST_F(ContentBuilderTest, TheMainMenusSubScreensComeLastBeforeTheInterfaceDressingWithTheirTilesAndPreviewCamera)
{
    BuildAndOpen();
    const int GO = GameObject::kClassID, T = Transform::kClassID, MB = MonoBehaviour::kClassID,
              MS = MonoScript::kClassID, BC = BoxCollider::kClassID;
    // The shared assets: the tiles' picture material; the priced tile's script and its prefab (tile, touch box)
    // with its picture, news badge, selected look and price badge with the currency icon; then the scripts of
    // the two screens, the preview camera and the preview tile.
    const std::vector<int> assets = {
        Material::kClassID, MS, GO, T, MB, BC, GO, T, MB, GO, T, MB, GO, T, MB, GO, T, GO, T, MB, MS, MS, MS, MS};
    EXPECT_EQ(assets, GetMenuSubScreenAssetClasses());
    const std::vector<int> shared = ClassesOf("sharedassets0.assets");
    ASSERT_GE(shared.size(), assets.size());
    const auto sharedEnd = shared.end() - LabelAssets() - kGameInterfaceAtlasAssetCount;
    EXPECT_EQ(assets, std::vector<int>(sharedEnd - static_cast<std::ptrdiff_t>(assets.size()), sharedEnd));

    // Level 0: the content screen (screen, panel) with its grid parent; the theme screen's preview camera
    // (camera, preview behaviour), written before the screen (screen, panel) that is its parent, so that it
    // starts with the level; the large tile and the row with its one tile (two themes), each tile with its
    // touch box, picture, news badge, preview frame and lock.
    const std::vector<int> tile = {GO, T, MB, BC, GO, T, MB, GO, T, MB, GO, T, MB, GO, T, MB};
    std::vector<int> objects = {GO, T, MB, MB, GO, T, GO, T, Camera::kClassID, MB, GO, T, MB, MB};
    objects.insert(objects.end(), tile.begin(), tile.end());
    objects.insert(objects.end(), {GO, T});
    objects.insert(objects.end(), tile.begin(), tile.end());
    EXPECT_EQ(objects, GetMenuSubScreenObjectClasses());
    const std::vector<int> level = ClassesOf("mainData");
    ASSERT_GE(level.size(), objects.size() + LabelObjects() + kInterfaceCameraObjectCount);
    const auto levelEnd = level.end() - LabelObjects() - kInterfaceCameraObjectCount;
    EXPECT_EQ(objects, std::vector<int>(levelEnd - static_cast<std::ptrdiff_t>(objects.size()), levelEnd));
    const auto first =
        static_cast<int32_t>(level.size() - objects.size() - LabelObjects() - kInterfaceCameraObjectCount) + 1;
    struct Named
    {
        int32_t offset;
        const char* name;
    };
    for (const Named& named :
         {Named{0, menusubscreencontent::kContentScreenName}, Named{6, menusubscreencontent::kPreviewCameraName},
          Named{10, menusubscreencontent::kThemeScreenName}, Named{14, menusubscreencontent::kSelectedThemeTileName}})
    {
        GameObject* object = Read<GameObject>("mainData", first + named.offset);
        ASSERT_NE(object, nullptr) << named.name;
        EXPECT_STREQ(object->GetName(), named.name);
    }
    GameObject* camera = Read<GameObject>("mainData", first + 6);
    ASSERT_TRUE(camera != nullptr && camera->GetTransformPtr()->GetParent() != nullptr);
    EXPECT_STREQ(camera->GetTransformPtr()->GetParent()->GetGameObject().GetName(),
                 menusubscreencontent::kThemeScreenName);
}

TEST_F(ContentBuilderTest, ASampleOfSeveralScenesWritesEachFurtherLevelWithItsOwnSharedAssets)
{
    const SampleDescription sample{"TwoScenes",
                                   "Assets/Samples/First.scene",
                                   &BuildShadowsSample,
                                   {{"Assets/Samples/Second.scene", &BuildShadowsSample}}};
    core::string error;
    ASSERT_TRUE(BuildSampleDataFolder(m_Data.c_str(), sample, &error)) << error.c_str();
    m_Classes = std::make_unique<ContentSession>();
    CreatePathNamePersistentManager();
    SetCurrentDirectory(m_Data.c_str());
    GetPersistentManager()->SetPathRedirect("library/zorva default resources",
                                            (m_Data + "/zorva default resources").c_str());

    const std::vector<int> mainData = ClassesOf("mainData");
    auto pathIDOf = [&](int classID)
    {
        const auto at = std::find(mainData.begin(), mainData.end(), classID);
        return at == mainData.end() ? 0 : static_cast<int>(at - mainData.begin()) + 1;
    };
    BuildSettings* build = Read<BuildSettings>("mainData", pathIDOf(BuildSettings::kClassID));
    ASSERT_NE(build, nullptr);
    ASSERT_EQ(2u, build->levels.size());
    EXPECT_STREQ("Assets/Samples/Second.scene", build->levels[1].c_str());
    build->AwakeAfterLoad(0);
    EXPECT_STREQ("level0", build->GetLevelPathName(1).c_str());

    // Both levels hold the scene's objects and no global manager; each level's shared assets start with their
    // PreloadData and hold the level's own meshes.
    for (const char* level : {"mainData", "level0"})
    {
        SCOPED_TRACE(level);
        const std::vector<int> classes = ClassesOf(level);
        EXPECT_EQ(1, std::count(classes.begin(), classes.end(), Camera::kClassID));
        if (std::string(level) == "level0")
        {
            for (int classID : classes)
                EXPECT_FALSE(Object::ClassDerivesFrom(classID, GlobalGameManager::kClassID)) << classID;
        }
    }
    for (const char* shared : {"sharedassets0.assets", "sharedassets1.assets"})
    {
        SCOPED_TRACE(shared);
        const std::vector<int> classes = ClassesOf(shared);
        ASSERT_FALSE(classes.empty());
        EXPECT_EQ(PreloadData::kClassID, classes[0]);
        EXPECT_EQ(ClassesOf("sharedassets0.assets"), classes) << "the same scene's assets in each";
    }
}
