// What a level load does after a real start through the services production start-up installs: the script
// heap's collection at the level clean-up, the lightmaps a level loaded on top of the scene brings along, and
// the consistency checks of loaded data (a file written with bad values comes back repaired, one repair per
// layer: the scene's transforms, the cameras, the time and the quality settings).

#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/CloneObject.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Player/BackgroundLoadQueue.h"
#include "Runtime/Serialize/Player/LevelLoading.h"
#include "Runtime/Serialize/Player/QualitySettings.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Tests/Support/FileRelativeReferences.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "StartedPlayerOnDataTest.h"

namespace
{
// A script object nothing refers to: its finalizer counts the collections that found it.
class GarbageProbe : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(GarbageProbe, scripthost::ManagedObject, "", "GarbageProbe")
  public:
    static int s_Finalized;
    void Finalize() { ++s_Finalized; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<GarbageProbe>& c)
    {
        c.Finalizer<&GarbageProbe::Finalize>();
    }
};
int GarbageProbe::s_Finalized = 0;

std::vector<std::pair<LogType, std::string>> g_Warnings;

void RecordWarningOrError(const char* message, const char*, LogType type)
{
    if (type == kLogTypeError || type == kLogTypeWarning)
        g_Warnings.emplace_back(type, message);
}

// The component of the class on the game object (null when it has none).
template <class T> T* Find(const GameObject& gameObject)
{
    return static_cast<T*>(gameObject.FindComponentDerivedFrom(T::kClassID));
}

bool WasReported(LogType type, const std::string& message)
{
    for (const auto& report : g_Warnings)
        if (report.first == type && report.second == message)
            return true;
    return false;
}

class LevelLoadServicesTest : public StartedPlayerOnDataTest
{
  protected:
    void SetUp() override
    {
        scripthost::RegisterModule("LevelLoadServicesTestScripts.dll",
                                   [](scripthost::ModuleBuilder& m) { m.Class<GarbageProbe>(); });
        StartPlayer("zorva-level-services");
        g_Warnings.clear();
        SetLogCallback(&RecordWarningOrError, false);
    }
    void TearDown() override
    {
        SetLogCallback(nullptr, false);
        StartedPlayerOnDataTest::TearDown();
    }

    // Writes the objects into a file of the data folder (path IDs from 1 in the given order; references to
    // objects outside the list are written as null), then destroys the in-memory game objects and assets.
    void WriteFile(const std::string& name, const std::vector<Object*>& objects)
    {
        std::map<int, FileObjectRef> refs;
        for (size_t i = 0; i < objects.size(); ++i)
            refs[objects[i]->GetInstanceID()] = FileObjectRef{0, static_cast<int32_t>(i + 1)};
        SerializedFileWriter writer;
        {
            const ScopedFileRelativeReferences references(refs);
            for (size_t i = 0; i < objects.size(); ++i)
                AddObjectToWriter(writer, *objects[i], static_cast<int32_t>(i + 1));
        }
        ASSERT_TRUE(writer.WriteToFile((m_Data + "/" + name).c_str()));
        std::vector<int> ids;
        for (Object* object : objects)
            ids.push_back(object->GetInstanceID());
        for (int id : ids)
            if (Object* object = Object::FindLiveObject(id))
                if (object->IsDerivedFrom(GameObject::kClassID) || !object->IsDerivedFrom(Component::kClassID))
                    DestroyObjectImmediate(object);
    }

    // A game object and its components, in the order a file lists them.
    static std::vector<Object*> Hierarchy(GameObject& gameObject)
    {
        std::vector<Object*> objects{&gameObject};
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
            objects.push_back(&gameObject.GetComponentAtIndex(i));
        return objects;
    }

    static void LoadAdditively(const std::string& name)
    {
        ReleaseAsyncOperation(LoadLevel(name.c_str(), "", -1, kLoadLevelAdditive, true));
        GetBackgroundLoadQueue().WaitUntilIdle();
    }

    void LoadLevelOne()
    {
        core::string levelPath, sharedAssetsPath;
        int levelIndex = -1;
        ASSERT_TRUE(ResolveLevelFiles("", 1, levelPath, sharedAssetsPath, levelIndex));
        ReleaseAsyncOperation(LoadLevel(levelPath, sharedAssetsPath, levelIndex, kLoadLevelReplace, true));
        GetBackgroundLoadQueue().WaitUntilIdle();
        ASSERT_EQ(GetLoadedLevelIndex(), 1);
    }

    // The object at the path ID of a data-folder file, read through the persistent manager.
    static Object* LoadFromFile(const std::string& name, int32_t pathID)
    {
        return PPtr<Object>(GetPersistentManager()->GetInstanceIDFromPath(name.c_str(), pathID)).Resolve();
    }
};

TEST_F(LevelLoadServicesTest, TheLevelCleanUpCollectsTheScriptHeap)
{
    GarbageProbe::s_Finalized = 0;
    ASSERT_NE(scripthost::Heap::NewObject(&scripthost::ClassOf<GarbageProbe>()), nullptr);
    const size_t collections = scripthost::Heap::GetCollectionCount();

    LoadLevelOne();

    EXPECT_GT(scripthost::Heap::GetCollectionCount(), collections);
    EXPECT_EQ(GarbageProbe::s_Finalized, 1);
}

TEST_F(LevelLoadServicesTest, ALevelLoadedOnTopBringsItsLightmapsAndShiftsItsRenderersIndices)
{
    LightmapSettings* current = GetLightmapSettings();
    ASSERT_NE(current, nullptr);
    current->m_Lightmaps.resize(3);
    current->m_LightmapsMode = 1;

    GameObject* lit = CreateGameObject("Lightmapped Rock", "Transform", "MeshRenderer", nullptr);
    GameObject* unlit = CreateGameObject("Unlit Rock", "Transform", "MeshRenderer", nullptr);
    Find<MeshRenderer>(*lit)->SetLightmapIndex(1);
    Find<MeshRenderer>(*unlit)->SetLightmapIndex(255);
    auto* loaded = static_cast<LightmapSettings*>(
        Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    loaded->Reset();
    loaded->m_Lightmaps.resize(2);
    loaded->m_LightmapsMode = 0;
    std::vector<Object*> objects = Hierarchy(*lit);
    for (Object* object : Hierarchy(*unlit))
        objects.push_back(object);
    objects.push_back(loaded);
    WriteFile("lightmappedlevel", objects);

    LoadAdditively("lightmappedlevel");

    GameObject* litBack = FindGameObjectNamed("Lightmapped Rock");
    GameObject* unlitBack = FindGameObjectNamed("Unlit Rock");
    ASSERT_NE(litBack, nullptr);
    ASSERT_NE(unlitBack, nullptr);
    EXPECT_EQ(Find<MeshRenderer>(*litBack)->GetLightmapIndex(), 4);
    EXPECT_EQ(Find<MeshRenderer>(*unlitBack)->GetLightmapIndex(), 255);
    // The scene keeps its own settings (and mode) with the loaded lightmaps appended.
    ASSERT_EQ(GetLightmapSettings(), current);
    EXPECT_EQ(current->m_Lightmaps.size(), 5u);
    EXPECT_EQ(current->m_LightmapsMode, 1);
    EXPECT_EQ(Object::FindInstanceIDsOfClass(LightmapSettings::kClassID, nullptr, false), 1);
    EXPECT_TRUE(WasReported(kLogTypeWarning, "The loaded level has a different lightmaps mode than the current one. "
                                             "Current: Dual Lightmaps. Loaded: Single Lightmaps. Will use: Dual "
                                             "Lightmaps."));
}

TEST_F(LevelLoadServicesTest, ALoadedLevelComesBackWithItsBadValuesRepaired)
{
    GameObject* child = CreateGameObject("Unsaved Child", "Transform", nullptr);
    GameObject* camera = CreateGameObject("Clipless Camera", "Transform", "Camera", nullptr);
    child->GetTransformPtr()->SetParent(camera->GetTransformPtr(), 0);
    Find<Camera>(*camera)->SetNearClipPlane(0.0f);
    Find<Camera>(*camera)->SetFarClipPlane(0.0f);
    // The child is left out of the file: the parent's list names an object the file does not hold.
    const int childID = child->GetInstanceID();
    WriteFile("repairedlevel", Hierarchy(*camera));
    // Writing destroyed the camera's hierarchy, and the child with it; by ID, so nothing freed is read.
    if (Object* left = Object::FindLiveObject(childID))
        DestroyObjectImmediate(left);

    LoadAdditively("repairedlevel");

    GameObject* back = FindGameObjectNamed("Clipless Camera");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetTransformPtr()->GetChildrenCount(), 0);
    EXPECT_TRUE(WasReported(kLogTypeError, "CheckConsistency: Transform child can't be loaded"));
    const Camera* cameraBack = Find<Camera>(*back);
    ASSERT_NE(cameraBack, nullptr);
    EXPECT_FLOAT_EQ(cameraBack->GetNear(), 0.01f);
    EXPECT_FLOAT_EQ(cameraBack->GetFar(), 0.02f);

    // Only what is read from a file is checked: a copy made at run time keeps the values it was given.
    Find<Camera>(*back)->SetNearClipPlane(0.0f);
    auto* copy = dynamic_cast<GameObject*>(InstantiateObject(*back));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Find<Camera>(*copy)->GetNear(), 0.0f);
}

TEST_F(LevelLoadServicesTest, SettingsReadFromAFileComeBackWithTheirBadValuesRepaired)
{
    auto* time =
        static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    time->Reset();
    time->SetFixedDeltaTime(0.0f);
    auto* quality = static_cast<QualitySettings*>(
        Object::Produce(QualitySettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    quality->Reset();
    quality->GetQualitySettingsForEditing().clear();
    WriteFile("badsettings.asset", {time, quality});

    auto* timeBack = dynamic_cast<TimeManager*>(LoadFromFile("badsettings.asset", 1));
    auto* qualityBack = dynamic_cast<QualitySettings*>(LoadFromFile("badsettings.asset", 2));

    ASSERT_NE(timeBack, nullptr);
    EXPECT_FLOAT_EQ(timeBack->GetFixedDeltaTime(), 0.0001f);
    ASSERT_NE(qualityBack, nullptr);
    EXPECT_EQ(qualityBack->GetQualitySettingsCount(), 1);
    DestroyObjectImmediate(timeBack);
    DestroyObjectImmediate(qualityBack);
}
} // namespace
