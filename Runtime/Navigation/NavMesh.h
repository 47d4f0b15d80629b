#pragma once
// NavMesh (class 194): the baked navigation mesh asset. It stores the tiles as one tile-set block and the
// terrains whose heightmaps give heights; waking builds its run-time data: the tile store, a query over it and,
// when the tiles carry no detail meshes or terrains are listed, the height query.
//
// NavMeshSettings (class 196, level manager slot 21): the scene's reference to its mesh asset. Waking loads
// that mesh into the navigation manager (or unloads it when there is none); the off-mesh links reach the tile
// store through it.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Navigation/HeightMeshQuery.h"
#include "Runtime/Navigation/NavMeshQuery.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsDynamicArray.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"

#include <cstdint>
#include <type_traits>

class BinaryReadTransfer;

class NavMesh : public NamedObject
{
    ZORVA_DECLARE_OBJECT_CLASS(NavMesh, NamedObject, 194, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    static constexpr int kQueryNodes = 2048;
    // The height query asks from this many climbs above a position.
    static constexpr float kHeightOffsetClimbs = 1.05f;

    explicit NavMesh(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~NavMesh() override;

    void AwakeAfterLoad(int awakeMode) override;
    // Builds the run-time data from the stored fields (an empty tile set builds nothing, silently); a tile
    // set that cannot be read reports "Creating NavMesh failed" and leaves none.
    void Create();
    void Cleanup();

    dtNavMesh* GetNavMesh() const { return m_NavMesh; }
    dtNavMeshQuery* GetNavMeshQuery() const { return m_NavMeshQuery; }
    HeightMeshQuery* GetHeightMeshQuery() const { return m_HeightMeshQuery; }

    void SetMeshData(const uint8_t* data, size_t size);
    const dynamic_array<uint8_t>& GetMeshData() const { return m_MeshData; }
    core::vector<HeightmapData>& GetHeightmaps() { return m_Heightmaps; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
            ReadMeshData(transfer);
        else
            transfer.Transfer(m_MeshData, "m_MeshData");
        transfer.Align();
        transfer.Transfer(m_Heightmaps, "m_Heightmaps");
    }
    static void RegisterClass() { RegisterObjectClass<NavMesh>(); }

  private:
    // The tile set inline, or (when the file has a resource image) as an element count and a byte offset into
    // the image, checked against its size; a block that lies outside the image marks the data unreadable.
    void ReadMeshData(BinaryReadTransfer& transfer);

    dynamic_array<uint8_t> m_MeshData;
    core::vector<HeightmapData> m_Heightmaps;
    bool m_MeshDataUnreadable = false;

    dtNavMesh* m_NavMesh = nullptr;
    dtNavMeshQuery* m_NavMeshQuery = nullptr;
    HeightMeshQuery* m_HeightMeshQuery = nullptr;
};

class NavMeshSettings : public LevelGameManager
{
    ZORVA_DECLARE_OBJECT_CLASS(NavMeshSettings, LevelGameManager, 196, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    using LevelGameManager::LevelGameManager;
    ~NavMeshSettings() override;

    // Rebuilds the referenced mesh and loads it into the manager, or unloads the manager's mesh.
    void AwakeAfterLoad(int awakeMode) override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_NavMesh, "m_NavMesh");
    }
    static void RegisterClass() { RegisterObjectClass<NavMeshSettings>(); }
    // Creates the navigation manager; the clean-up destroys it.
    static void InitializeClass();
    static void CleanupClass();

    // The referenced asset's tile store; null without an asset or store.
    dtNavMesh* GetNavMeshTiles() const;
    // The stored connections' edits, doing nothing (false) without a tile store.
    bool SetOffMeshUserId(dtPolyRef ref, uint32_t userId) const;
    void SetOffMeshCostOverride(dtPolyRef ref, float cost) const;
    void SetOffMeshActive(dtPolyRef ref, bool active) const;

    PPtr<NavMesh> m_NavMesh;
};

// The level manager in slot 21, null when there is none.
NavMeshSettings* GetNavMeshSettings();
