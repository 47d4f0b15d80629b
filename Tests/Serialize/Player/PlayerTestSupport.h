#pragma once
// Shared pieces of the player tests (loop, loading queue, level loading and integration, unused-asset pass):
// stand-ins for the asset and component classes the player deals with (texture, material, renderer, script
// component; the render and lightmap settings are the player's own manager stand-ins), a fixture with a
// fresh object module, the scene and player classes, a data folder of its own with the real persistent
// manager, a capture of reports and console lines, and a writer of level files built from objects made in
// memory.

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/ObjectTransfer.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Serialize/Player/ManagerStandIns.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

// The stand-ins carry the engine's class IDs and names, so the manager table and the class tests of the
// player treat them as the real classes.
// Every message and awake of the test classes, in order ("name:message:argument", "name:awake").
std::vector<std::string>& PlayerEventLog();

class TestTexture : public NamedObject
{
    ZORVA_DECLARE_OBJECT_CLASS(Texture2D, NamedObject, 28, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    using NamedObject::NamedObject;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Value, "m_Value");
    }
    static void RegisterClass() { RegisterObjectClass<TestTexture>(); }
    int32_t m_Value = 0;
};

class TestMaterial : public NamedObject
{
    ZORVA_DECLARE_OBJECT_CLASS(Material, NamedObject, 21, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    using NamedObject::NamedObject;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Texture, "m_Texture");
    }
    static void RegisterClass() { RegisterObjectClass<TestMaterial>(); }
    PPtr<Object> m_Texture;
};

class TestRenderer : public Component
{
    ZORVA_DECLARE_OBJECT_CLASS(Renderer, Component, 25, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    using Component::Component;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Material, "m_Material");
        transfer.Transfer(m_LightmapIndex, "m_LightmapIndex");
        transfer.Align();
    }
    static void RegisterClass() { RegisterObjectClass<TestRenderer>(); }
    PPtr<Object> m_Material;
    uint8_t m_LightmapIndex = 255;
};

// The script component: records its messages; m_Terrain marks the built-in terrain script.
class TestScript : public Component
{
    ZORVA_DECLARE_OBJECT_CLASS(MonoBehaviour, Component, 114, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    using Component::Component;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Tag, "m_Tag");
        transfer.Transfer(m_Link, "m_Link");
        transfer.Transfer(m_Terrain, "m_Terrain");
        transfer.Align();
    }
    void AwakeAfterLoad(int awakeMode) override;
    static void RegisterClass() { RegisterObjectClass<TestScript>(); }
    core::string m_Tag;
    PPtr<Object> m_Link;
    bool m_Terrain = false;
};

// Builds a serialized file from objects made in memory: each added object gets a path ID; references to
// objects of this file are written as (0, path ID), references to objects registered in other files (by
// external path) as (n, path ID). The objects stay alive; the test destroys them after writing.
class LevelFileBuilder
{
  public:
    void Add(Object* object, int32_t pathID) { m_Objects.push_back({object, pathID}); }
    // An object of another file, which references reach as file n (the order of first use).
    void AddForeign(Object* object, const std::string& path, int32_t pathID);
    // Writes the file into the current data folder under the path name.
    void Write(const std::string& pathName);
    // Destroys the added objects (the hierarchy first) and the foreign ones.
    void DestroyObjects();

  private:
    struct Entry
    {
        Object* object;
        int32_t pathID;
    };
    std::vector<Entry> m_Objects;
    std::map<int, std::pair<std::string, int32_t>> m_Foreign;
    std::vector<std::string> m_Externals;
};

class PlayerTest : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // A game object from code with a Transform, optionally under a parent, active.
    GameObject* MakeObject(const char* name, Transform* parent = nullptr);
    template <class T> T* AddComponent(GameObject* gameObject)
    {
        T* component = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        component->Reset();
        gameObject->AddComponentInternal(component);
        return component;
    }
    template <class T> T* MakeAsset(const char* name)
    {
        T* asset = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        asset->Reset();
        asset->SetName(name);
        return asset;
    }
    // Build settings in the manager table with these level paths, awakened.
    void InstallBuildSettings(const std::vector<std::string>& levels);
    // Steps the queue on the main thread until the operation is done (bounded).
    bool StepUntilDone(class AsyncOperation& operation);
    // Steps the loading queue's main-thread side until `done` answers true, giving the loading thread a
    // millisecond between steps; bounded by a generous wall-clock limit so a loaded machine only slows it.
    bool StepQueueUntil(const std::function<bool()>& done);
    // Live objects of a class with the given name.
    static int CountNamed(int classID, const std::string& name);
    static GameObject* FindGameObject(const std::string& name);

  public:
    // Report messages and console lines since the fixture started.
    std::vector<std::string> messages;
    std::vector<LogType> messageTypes; // the log type of each report message
    std::vector<std::string> consoleLines;

  protected:
    std::string m_Folder;
};
