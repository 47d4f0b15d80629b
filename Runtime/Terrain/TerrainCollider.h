#pragma once
// TerrainCollider (class 154): makes a terrain solid for the 3D physics. Its shape is a height field built
// from the heightmap of its TerrainData, placed at the terrain object's world position with no rotation; on
// request each tree whose prototype carries a capsule collider gets a static capsule actor. The collider base
// gives it enabling, triggers, rigidbody attachment and ray casts. It stands in its heightmap's collider list
// while it has a shape, so a reloaded heightmap makes its shape again.
//
// Stored after the collider fields (m_GameObject, m_Material, m_IsTrigger, m_Enabled): m_TerrainData and
// m_CreateTreeColliders. Main thread only.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/TerrainData.h"

class TerrainCollider : public Collider, public HeightmapColliderUser
{
    ZORVA_DECLARE_OBJECT_CLASS(TerrainCollider, Collider, 154, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    // The "OnTerrainChanged" value of a destroyed terrain data; only exactly this value releases the shape.
    static constexpr int kTerrainDataDestroyed = 256;

    explicit TerrainCollider(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~TerrainCollider() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The material is stored although the collider never applies a change of it to a live shape.
        Component::Transfer(transfer);
        transfer.Transfer(m_Material, "m_Material", 2048);
        transfer.Transfer(m_IsTrigger, "m_IsTrigger", 2048);
        transfer.Transfer(m_Enabled, "m_Enabled", 257);
        transfer.Align();
        transfer.Transfer(m_TerrainData, "m_TerrainData");
        transfer.Transfer(m_CreateTreeColliders, "m_CreateTreeColliders");
    }
    static void RegisterClass() { RegisterObjectClass<TerrainCollider>(); }
    // Registers the handler of "OnTerrainChanged".
    static void InitializeClass();

    bool SupportsMaterial() const override { return false; }
    void CreateShape(Component* ignoreRigidbody) override;
    void ScaleChanged() override {}
    void ReleaseShape() override;
    void TransformChanged(int mask) override;
    void SetShapePose() override;
    void CreateShapeOnHeightmap() override { CreateShape(nullptr); }
    void OnTerrainChanged(int flags);

    PPtr<TerrainData> GetTerrainData() const { return m_TerrainData; }
    void SetTerrainData(PPtr<TerrainData> terrainData) { m_TerrainData = terrainData; }
    bool GetCreateTreeColliders() const { return m_CreateTreeColliders; }
    void SetCreateTreeColliders(bool create) { m_CreateTreeColliders = create; }
    const core::vector<physkit::ShapeHandle>& GetTreeShapes() const { return m_TreeShapes; }

  protected:
    ShapePose GetStaticPose() const override;

  private:
    void CreateTreeColliders();
    void ReleaseTreeActors();

    PPtr<TerrainData> m_TerrainData;
    bool m_CreateTreeColliders = true;
    core::vector<physkit::ShapeHandle> m_TreeShapes;
};
