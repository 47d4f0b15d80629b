#pragma once
// The navigation component tests' set-up: the classes registered as at start-up (NavComponentEngine.h), the
// layers and the scene's settings in their slots, a time manager whose frames the tests step, and helpers that
// make mesh assets from fixture tiles and agents and links on game objects.

#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshLayers.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Navigation/OffMeshLink.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Tests/Navigation/NavComponentEngine.h"
#include "Tests/Navigation/NavigationTestSupport.h"
#include "Tests/Support/ConsoleCapture.h"
#include "Tests/Support/LiveObjects.h"
#include "Tests/Support/RuntimeTestEnvironment.h"
#include "Tests/Support/TestGameObjects.h"
#include "Tests/Support/TestManagers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// An open square tile of 1-unit cells at the origin, cells x cells polygons.
inline NavFixtureTile OpenGridTile(int cells, float height = 0.0f)
{
    NavFixtureTile tile = TestTile(0, 0);
    tile.tileWidth = tile.tileDepth = static_cast<float>(cells);
    tile.cellsX = tile.cellsZ = cells;
    tile.height = height;
    tile.bvTree = true;
    return tile;
}

// A tile set of the tiles, in slots 0, 1, ...
inline std::vector<unsigned char> TileSetOf(const std::vector<NavFixtureTile>& tiles, float tileSize)
{
    dtNavMeshSetup setup{};
    setup.tileWidth = tileSize;
    setup.tileDepth = tileSize;
    setup.maxTiles = 4;
    setup.maxPolys = 256;
    std::vector<NavFixtureTileSetEntry> entries;
    for (const NavFixtureTile& tile : tiles)
        entries.push_back({NavFixtureTileRef(setup, static_cast<int>(entries.size())), BuildNavFixtureTile(tile)});
    return BuildNavFixtureTileSet(setup, entries);
}

class NavComponentTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        CleanupObjectModule();
        InitializeObjectModule();
        StartNavigationComponentClasses();
        time = MakeManager<TimeManager>(kTimeManagerSlot);
        layers = MakeManager<NavMeshLayers>(kNavMeshLayersSlot);
        settings = MakeManager<NavMeshSettings>(kNavMeshSettingsSlot);
        CaptureConsoleLines(&console);
    }
    void TearDown() override
    {
        CaptureConsoleLines(nullptr);
        DestroyRootGameObjects();
        DestroyLiveObjects(Component::kClassID);
        SetManagerInTable(kNavMeshSettingsSlot, nullptr);
        DestroyLiveObjects();
        SetManagerInTable(kTimeManagerSlot, nullptr);
        SetManagerInTable(kNavMeshLayersSlot, nullptr);
        RunClassCleanups();
        DestroyMessageHandlerTable();
        ClearRegisteredMessageForwarders();
        ClearProvidedClassRegistrations();
        CleanupObjectModule();
        InitializeObjectModule();
    }

    static NavMeshManager& Manager() { return GetNavMeshManager(); }
    static dtAgentCrowd* Crowd() { return GetNavMeshManager().GetCrowd(); }

    NavMesh* MakeMesh(const std::vector<unsigned char>& tileSet)
    {
        auto* mesh = static_cast<NavMesh*>(Object::Produce(NavMesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->Reset();
        mesh->SetMeshData(tileSet.data(), tileSet.size());
        return mesh;
    }
    // The scene's settings point at the mesh (null for none) and wake, as after a scene load.
    void LoadScene(NavMesh* mesh)
    {
        settings->m_NavMesh = mesh;
        settings->AwakeAfterLoad(0);
    }
    // A dynamic link across the top row of the grid, from x 0.5 to 3.5.
    OffMeshLink& MakeTopRowLink()
    {
        GameObject& start = MakeObject("Start", Vector3f(0.5f, 0.0f, 6.5f));
        GameObject& end = MakeObject("End", Vector3f(3.5f, 0.0f, 6.5f));
        OffMeshLink& link = Add<OffMeshLink>(MakeObject("Link", Vector3f(0.0f, 0.0f, 0.0f)));
        link.m_Start = start.GetTransformPtr();
        link.m_End = end.GetTransformPtr();
        return link;
    }
    NavMesh* LoadGrid(int cells = 8, float height = 0.0f)
    {
        NavMesh* mesh = MakeMesh(TileSetOf({OpenGridTile(cells, height)}, static_cast<float>(cells)));
        LoadScene(mesh);
        return mesh;
    }

    GameObject& MakeObject(const char* name, const Vector3f& position)
    {
        GameObject* gameObject = MakeGameObjectFromCode(name);
        gameObject->GetTransformPtr()->SetPosition(position);
        return *gameObject;
    }
    template <class T> T& Add(GameObject& gameObject)
    {
        Component* component = AddComponent(gameObject, T::kClassID);
        EXPECT_NE(component, nullptr);
        return *static_cast<T*>(component);
    }
    NavMeshAgent& MakeAgent(const char* name, const Vector3f& position)
    {
        return Add<NavMeshAgent>(MakeObject(name, position));
    }
    Transform& TransformOf(Component& component) { return *component.GetGameObjectPtr()->GetTransformPtr(); }

    // One frame of dt seconds: the time manager's frame, then the navigation step.
    void Frame(float dt)
    {
        frameTime += dt;
        time->SetTime(frameTime);
        NavMeshManagerFrameStep();
    }
    void Frames(int count, float dt = 1.0f / 30.0f)
    {
        for (int i = 0; i < count; ++i)
            Frame(dt);
    }

    int CountConsole(const std::string& text) const
    {
        int count = 0;
        for (const std::string& line : console)
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    TimeManager* time = nullptr;
    NavMeshLayers* layers = nullptr;
    NavMeshSettings* settings = nullptr;
    double frameTime = 0.0;
    std::vector<std::string> console;
};
