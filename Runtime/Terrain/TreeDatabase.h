#pragma once
// TreeDatabase: a terrain's tree prototypes and tree instances as loaded from its asset (the asset stores
// both arrays inside its detail database's record). Validation clamps tree positions into the terrain and
// removes trees whose prototype index names no prototype; the awake step tells the terrain's users that the
// data was reloaded.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Terrain/TerrainRecords.h"

class TerrainData;

class TreeDatabase
{
  public:
    explicit TreeDatabase(TerrainData* owner) : m_Owner(owner) {}
    TreeDatabase(const TreeDatabase&) = delete;
    TreeDatabase& operator=(const TreeDatabase&) = delete;

    // The owner's awake step: sends DataReloaded to the terrain's users.
    void RefreshPrototypes();
    // The owner's consistency check: positions clamped to 0..1, trees with a bad prototype index removed (one
    // error per distinct bad index, ascending).
    void ValidateTrees();

    core::vector<TreeInstance>& GetInstances() { return m_TreeInstances; }
    const core::vector<TreeInstance>& GetInstances() const { return m_TreeInstances; }
    core::vector<TreePrototype>& GetPrototypes() { return m_TreePrototypes; }
    const core::vector<TreePrototype>& GetPrototypes() const { return m_TreePrototypes; }
    TerrainData* GetOwner() const { return m_Owner; }

  private:
    TerrainData* m_Owner;
    core::vector<TreePrototype> m_TreePrototypes;
    core::vector<TreeInstance> m_TreeInstances;
};
