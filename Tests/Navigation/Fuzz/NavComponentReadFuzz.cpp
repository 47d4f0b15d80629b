// Reads arbitrary bytes as a stored navigation record (the first byte chooses: mesh asset, agent, off-mesh link,
// layers, settings or obstacle), repairs it as loading does and wakes it: a mesh asset builds its run-time data
// from the tile set it read and is loaded into the manager; an agent, a link or an obstacle is put on an active
// game object over a loaded grid and the manager is stepped (an obstacle moving between the steps, so that a
// carving one is cut again). Nothing may crash or read outside the records.

#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshLayers.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Navigation/NavMeshObstacle.h"
#include "Runtime/Navigation/OffMeshLink.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Tests/Navigation/NavComponentEngine.h"
#include "Tests/Support/FuzzConsole.h"
#include "Tests/Support/TestGameObjects.h"
#include "Tools/NavMeshFixtures/NavMeshFixtures.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
template <class T> T* Produce()
{
    auto* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    object->Reset();
    return object;
}

// An 8 x 8 grid of 1-unit cells at the origin.
NavMesh* GridMesh()
{
    NavFixtureTile tile;
    tile.tileWidth = tile.tileDepth = 8.0f;
    tile.cellsX = tile.cellsZ = 8;
    dtNavMeshSetup setup{};
    setup.tileWidth = setup.tileDepth = 8.0f;
    setup.maxTiles = 1;
    setup.maxPolys = 64;
    const std::vector<unsigned char> set =
        BuildNavFixtureTileSet(setup, {{NavFixtureTileRef(setup, 0), BuildNavFixtureTile(tile)}});
    NavMesh* mesh = Produce<NavMesh>();
    mesh->SetMeshData(set.data(), set.size());
    return mesh;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceConsole();
    static NavMeshSettings* settings = []
    {
        InitializeObjectModule();
        StartNavigationComponentClasses();
        SetManagerInTable(kTimeManagerSlot, Produce<TimeManager>());
        SetManagerInTable(kNavMeshLayersSlot, Produce<NavMeshLayers>());
        auto* made = Produce<NavMeshSettings>();
        SetManagerInTable(kNavMeshSettingsSlot, made);
        return made;
    }();
    if (size == 0)
        return 0;

    const int kClassIDs[] = {NavMesh::kClassID,       NavMeshAgent::kClassID,    OffMeshLink::kClassID,
                             NavMeshLayers::kClassID, NavMeshSettings::kClassID, NavMeshObstacle::kClassID};
    const int classID = kClassIDs[data[0] % (sizeof(kClassIDs) / sizeof(kClassIDs[0]))];
    SerializationBuffer bytes(data + 1, data + size);
    Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    object->Reset();
    ReadObjectFromVector(*object, bytes, 0);
    object->CheckConsistency();
    auto* time = static_cast<TimeManager*>(GetTimeManagerPtr());
    if (classID == NavMesh::kClassID)
    {
        settings->m_NavMesh = static_cast<NavMesh*>(object);
        settings->AwakeAfterLoad(0);
        time->SetTime(time->GetCurTime() + 0.1);
        NavMeshManagerFrameStep();
        settings->m_NavMesh = nullptr;
        DestroySingleObject(object);
        settings->AwakeAfterLoad(0);
    }
    else if (auto* component = dynamic_cast<Component*>(object))
    {
        NavMesh* mesh = GridMesh();
        settings->m_NavMesh = mesh;
        settings->AwakeAfterLoad(0);
        GameObject* holder = MakeGameObjectFromCode("holder");
        holder->GetTransformPtr()->SetPosition(Vector3f(3.5f, 0.0f, 3.5f));
        GameObject* end = MakeGameObjectFromCode("end");
        end->GetTransformPtr()->SetPosition(Vector3f(6.5f, 0.0f, 6.5f));
        if (auto* link = dynamic_cast<OffMeshLink*>(component))
        {
            link->m_Start = holder->GetTransformPtr();
            link->m_End = end->GetTransformPtr();
        }
        holder->AddComponentInternal(component);
        component->AwakeAfterLoad(0);
        if (auto* agent = dynamic_cast<NavMeshAgent*>(component); agent != nullptr && agent->GetCrowdHandle() != -1)
            agent->SetDestination(Vector3f(6.5f, 0.0f, 1.5f));
        for (int i = 0; i < 3; ++i)
        {
            time->SetTime(time->GetCurTime() + 0.1);
            NavMeshManagerFrameStep();
            if (dynamic_cast<NavMeshObstacle*>(component) != nullptr)
                holder->GetTransformPtr()->SetPosition(Vector3f(3.5f + 0.7f * static_cast<float>(i + 1), 0.0f, 3.5f));
        }
        DestroyObjectImmediate(holder);
        DestroyObjectImmediate(end);
        settings->m_NavMesh = nullptr;
        DestroySingleObject(mesh);
        settings->AwakeAfterLoad(0);
    }
    else
    {
        if (classID == NavMeshLayers::kClassID)
            static_cast<NavMeshLayers*>(object)->GetLayerCost(data[0] % 40);
        DestroySingleObject(object);
    }
    return 0;
}
