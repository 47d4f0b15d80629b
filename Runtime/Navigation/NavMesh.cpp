/*
 * Turns a baked tile set into a live tile store, a query over it and, where needed, a height
 * query, and hands these to the navigation manager. Reading only fills the stored bytes or marks
 * them unreadable; Create() does the building and starts by tearing down the previous result.
 * NavMesh owns the run-time objects, while the manager is given plain pointers to them, so it is
 * told before a store is destroyed. NavMeshSettings picks the mesh of the scene and forwards
 * off-mesh link edits to its store.
 */
#include "Runtime/Navigation/NavMesh.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Navigation/NavTileStore.h"

#include <cstring>

ZORVA_DEFINE_OBJECT_TRANSFERS(NavMesh)
ZORVA_DEFINE_OBJECT_TRANSFERS(NavMeshSettings)

namespace
{
const char* const kCreatingFailed = "Creating NavMesh failed";

// The tiles carry no usable detail meshes, so heights come from the height query.
constexpr uint32_t kHeaderFlagNoDetail = 1;
} // namespace

// --- NavMesh -------------------------------------------------------------------------------------------------

NavMesh::NavMesh(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}

NavMesh::~NavMesh()
{
    Cleanup();
}

void NavMesh::AwakeAfterLoad(int awakeMode)
{
    NamedObject::AwakeAfterLoad(awakeMode);
    Create();
}

// Replaces only the stored bytes; the new tiles are loaded at the next Create(). The flag must be
// cleared as well, because Create() refuses to build while it is set.
void NavMesh::SetMeshData(const uint8_t* data, size_t size)
{
    m_MeshData.assign(data, data + size);
    m_MeshDataUnreadable = false;
}

void NavMesh::ReadMeshData(BinaryReadTransfer& transfer)
{
    m_MeshDataUnreadable = false;
    CachedStreamReader& reader = transfer.GetCachedReader();
    // A file with a resource image ("resG") keeps the tile set there.
    if (reader.GetResourceImage(0) != nullptr)
        reader.SetActiveResourceImage(0);
    if (reader.GetActiveResourceImage() == nullptr)
    {
        transfer.Transfer(m_MeshData, "m_MeshData");
        return;
    }
    uint32_t count = 0;
    uint32_t offset = 0;
    reader.ReadValue(count);
    reader.ReadValue(offset);
    // The resolver checks offset + count bytes against the image's size before handing out an address.
    void* source = reader.ResolveResourceImageData(offset, count);
    // Deselected before either outcome is handled, so the image does not stay active for the
    // fields read after this one.
    reader.ClearActiveResourceImage();
    m_MeshData.clear();
    if (source == nullptr)
    {
        m_MeshDataUnreadable = true;
        return;
    }
    // A view of the image's bytes; the image outlives the objects read from its file.
    m_MeshData.assign_external(static_cast<uint8_t*>(source), count);
}

// Can be called again at any time: pointers fetched earlier from this object are invalid
// afterwards, and each failure path ends with no store and no query.
void NavMesh::Create()
{
    Cleanup();
    // Tested before the empty check, because a failed read also leaves m_MeshData empty and would
    // otherwise pass silently.
    if (m_MeshDataUnreadable)
    {
        ReportMessage(kCreatingFailed, 0, "", 0, kModeError, GetInstanceID());
        return;
    }
    if (m_MeshData.empty())
        return;
    m_NavMesh = createNavMesh();
    if (m_NavMesh == nullptr ||
        dtStatusFailed(m_NavMesh->loadTileSet(m_MeshData.data(), static_cast<int>(m_MeshData.size()))))
    {
        ReportMessage(kCreatingFailed, 0, "", 0, kModeError, GetInstanceID());
        Cleanup();
        return;
    }
    // A tile set that loads but holds no tiles is treated like empty data: nothing is kept and
    // nothing is reported.
    if (m_NavMesh->tileCount() == 0)
    {
        Cleanup();
        return;
    }
    m_NavMeshQuery = createNavMeshQuery(m_NavMesh, kQueryNodes);
    if (m_NavMeshQuery == nullptr)
    {
        ReportMessage(kCreatingFailed, 0, "", 0, kModeError, GetInstanceID());
        Cleanup();
        return;
    }
    // The first tile speaks for the whole mesh: its flags and climb decide about the height query.
    const dtMeshTile* tile = m_NavMesh->tileByIndex(0);
    if (tile == nullptr || tile->header == nullptr)
        return;
    const bool needsHeights = (tile->header->flags & kHeaderFlagNoDetail) != 0 || !m_Heightmaps.empty();
    if (needsHeights)
    {
        if (m_HeightMeshQuery == nullptr)
        {
            m_HeightMeshQuery = new HeightMeshQuery();
            // A climb of 0.4 gives an offset of 0.42.
            m_HeightMeshQuery->Init(m_Heightmaps.data(), m_Heightmaps.size(),
                                    kHeightOffsetClimbs * tile->header->climb);
        }
        m_NavMeshQuery->setHeightQuery(m_HeightMeshQuery);
    }
    else
    {
        delete m_HeightMeshQuery;
        m_HeightMeshQuery = nullptr;
        m_NavMeshQuery->setHeightQuery(nullptr);
    }
}

// Leaves all three pointers null, so Create() and the destructor can both call it whatever was
// built.
void NavMesh::Cleanup()
{
    // The manager must hear of the store while the pointer is still valid.
    if (NavMeshManager* manager = GetNavMeshManagerPtr(); manager != nullptr && m_NavMesh != nullptr)
        manager->OnNavMeshDestroyed(m_NavMesh);
    destroyNavMesh(m_NavMesh);
    m_NavMesh = nullptr;
    destroyNavMeshQuery(m_NavMeshQuery);
    m_NavMeshQuery = nullptr;
    delete m_HeightMeshQuery;
    m_HeightMeshQuery = nullptr;
}

// --- NavMeshSettings -----------------------------------------------------------------------------------------

NavMeshSettings::~NavMeshSettings()
{
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->UnloadNavMesh();
}

void NavMeshSettings::InitializeClass()
{
    CreateNavMeshManager();
}

void NavMeshSettings::CleanupClass()
{
    DestroyNavMeshManager();
}

void NavMeshSettings::AwakeAfterLoad(int awakeMode)
{
    LevelGameManager::AwakeAfterLoad(awakeMode);
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (manager == nullptr)
        return;
    if (NavMesh* mesh = m_NavMesh)
    {
        // Create() runs even if the mesh has already woken. It replaces the store, so the pointers
        // for the manager are fetched only after it; they are null when the build failed or there
        // were no tiles.
        mesh->Create();
        manager->LoadNavMesh(mesh->GetNavMesh(), mesh->GetHeightMeshQuery());
        return;
    }
    manager->UnloadNavMesh();
    manager->LoadNavMesh(nullptr, nullptr);
}

dtNavMesh* NavMeshSettings::GetNavMeshTiles() const
{
    const NavMesh* mesh = m_NavMesh;
    return mesh != nullptr ? mesh->GetNavMesh() : nullptr;
}

// False covers both a missing store and a store that refuses the edit.
bool NavMeshSettings::SetOffMeshUserId(dtPolyRef ref, uint32_t userId) const
{
    dtNavMesh* tiles = GetNavMeshTiles();
    return tiles != nullptr && dtStatusSucceeded(tiles->setOffMeshUserId(ref, userId));
}

void NavMeshSettings::SetOffMeshCostOverride(dtPolyRef ref, float cost) const
{
    if (dtNavMesh* tiles = GetNavMeshTiles())
        tiles->setOffMeshCostOverride(ref, cost);
}

void NavMeshSettings::SetOffMeshActive(dtPolyRef ref, bool active) const
{
    if (dtNavMesh* tiles = GetNavMeshTiles())
        tiles->setOffMeshActive(ref, active);
}

// The cast is unchecked and relies on this slot holding nothing but a NavMeshSettings.
NavMeshSettings* GetNavMeshSettings()
{
    return static_cast<NavMeshSettings*>(GetManagerFromTable(kNavMeshSettingsSlot));
}
