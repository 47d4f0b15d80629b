#pragma once
// TreeDatabase: a terrain's tree prototypes and tree instances as loaded from its asset (the asset stores
// both arrays inside its detail database's record), plus one run-time record per prototype that turns the
// prototype's prefab into what the tree renderer draws: the mesh, a copy of each material for the mesh tree
// and one for its billboard image, their tint and cutoff, and the billboard sizes from the mesh bounds.
// Validation clamps tree positions into the terrain and removes trees whose prototype index names no
// prototype; refreshing rebuilds the records and tells the terrain's users that the data was reloaded.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Terrain/TerrainRecords.h"

class Material;
class Mesh;
class TerrainData;

class TreeDatabase
{
  public:
    // The run-time record of one prototype. The four per-material arrays have one entry per material slot of
    // the prefab's renderer; the record owns the material copies (destroyed with the database or at the next
    // refresh). A record whose setup stopped early keeps the defaults below.
    struct Prototype
    {
        int prefab = 0;
        PPtr<Mesh> mesh;
        core::vector<float> halfOverCutoff;
        core::vector<Material*> materials;
        core::vector<ColorRGBAf> materialColors;
        core::vector<Material*> billboardMaterials;
        float treeHeight = 1.0f;
        float treeVisibleHeight = 1.0f;
        float treeWidth = 1.0f;
        float treeAspectRatio = 1.0f;
        AABB bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
        float bendFactor = 0.0f;
        // Instance IDs of the copies, so that a copy something else destroyed is not destroyed twice.
        core::vector<int> materialIDs;
        core::vector<int> billboardMaterialIDs;
    };

    explicit TreeDatabase(TerrainData* owner) : m_Owner(owner) {}
    ~TreeDatabase();
    TreeDatabase(const TreeDatabase&) = delete;
    TreeDatabase& operator=(const TreeDatabase&) = delete;

    // The owner's awake step: rebuilds the run-time records (destroying the old copies first) and sends
    // DataReloaded to the terrain's users.
    void RefreshPrototypes();
    // Fills the slot k entries of a record from a material; false when the material's shader has no
    // "BillboardShader" dependency (the billboard copy then keeps its own shader).
    static bool SetupPrototypeMaterial(Prototype& record, int k, Material& material);
    // The owner's consistency check: positions clamped to 0..1, trees with a bad prototype index removed (one
    // error per distinct bad index, ascending).
    void ValidateTrees();

    core::vector<TreeInstance>& GetInstances() { return m_TreeInstances; }
    const core::vector<TreeInstance>& GetInstances() const { return m_TreeInstances; }
    core::vector<TreePrototype>& GetPrototypes() { return m_TreePrototypes; }
    const core::vector<TreePrototype>& GetPrototypes() const { return m_TreePrototypes; }
    core::vector<Prototype>& GetRuntimePrototypes() { return m_Prototypes; }
    const core::vector<Prototype>& GetRuntimePrototypes() const { return m_Prototypes; }
    TerrainData* GetOwner() const { return m_Owner; }

  private:
    void SetupPrototype(Prototype& record, const TreePrototype& source);
    void DestroyPrototypes();

    TerrainData* m_Owner;
    core::vector<TreePrototype> m_TreePrototypes;
    core::vector<TreeInstance> m_TreeInstances;
    core::vector<Prototype> m_Prototypes;
};
