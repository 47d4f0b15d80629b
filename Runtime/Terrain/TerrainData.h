#pragma once
// TerrainData (class 156): the asset one terrain is made of: its heightmap, its splat (texture layer)
// database, its detail (grass and small mesh) database and its trees. It is only ever loaded from a data
// file; its users (the game objects that display it, kept as instance IDs in ascending order) hear
// "OnTerrainChanged" when it is reloaded or destroyed.
//
// Loading: the background loader runs AwakeAfterLoadOffThread on its thread (the splat base map is blended
// and the detail atlas packed there, neither registered yet), then AwakeAfterLoad with mode 3 on the main
// thread, which registers and uploads them. A main-thread load does all of it in AwakeAfterLoad.
//
// Stored form: the name, then "m_SplatDatabase", "m_DetailDatabase" (which carries the tree arrays) and
// "m_Heightmap", each with meta flag 1.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/TreeDatabase.h"

#include <cstdint>

class GameObject;

// The argument of "OnTerrainChanged" (TerrainChangedFlags).
enum TerrainChangedFlags : int32_t
{
    kTerrainDataReloaded = 8,
    kTerrainDataDestroyed = 256,
};

class TerrainData : public NamedObject
{
    ZORVA_DECLARE_OBJECT_CLASS(TerrainData, NamedObject, 156, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit TerrainData(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~TerrainData() override;

    void AwakeAfterLoad(int awakeMode) override;
    void AwakeAfterLoadOffThread() override;
    void CheckConsistency() override;

    SplatDatabase& GetSplatDatabase() { return m_SplatDatabase; }
    TreeDatabase& GetTreeDatabase() { return m_TreeDatabase; }
    DetailDatabase& GetDetailDatabase() { return m_DetailDatabase; }
    Heightmap& GetHeightmap() { return m_Heightmap; }
    const Heightmap& GetHeightmap() const { return m_Heightmap; }

    // The users: game objects told of changes. A user whose object is gone is skipped and stays listed.
    void AddUser(GameObject* user);
    void RemoveUser(GameObject* user);
    const core::set<int>& GetUsers() const { return m_Users; }
    // Sends "OnTerrainChanged" (kind 100000, the flags) to every user that exists, in ascending ID order.
    void SendChangedToUsers(int32_t flags);

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_SplatDatabase, "m_SplatDatabase", kDatabaseMetaFlags);
        transfer.Transfer(m_DetailDatabase, "m_DetailDatabase", kDatabaseMetaFlags);
        transfer.Transfer(m_Heightmap, "m_Heightmap", kDatabaseMetaFlags);
    }
    static void RegisterClass() { RegisterObjectClass<TerrainData>(); }

    static constexpr int kDatabaseMetaFlags = 1;
    // The message's non-object argument kind.
    static constexpr int32_t kMessageKindInt = 100000;

  private:
    // Member order is construction order (and the reverse of destruction): the detail database holds the
    // tree database's arrays, the heightmap goes first at destruction.
    SplatDatabase m_SplatDatabase;
    TreeDatabase m_TreeDatabase;
    DetailDatabase m_DetailDatabase;
    Heightmap m_Heightmap;
    core::set<int> m_Users;
};
