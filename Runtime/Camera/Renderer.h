#pragma once
// Renderer (class 25, abstract): the component base of everything that draws. It joins the component world
// (game object, enabled switch, serialized materials, lightmap and sorting settings) to BaseRenderer, which
// holds what the render loops read.
//
// Scene registration is deferred: a change that may affect the renderer's node links it into the global
// pending list (or marks its node dirty once), and ProcessPendingSceneUpdates refreshes every listed node in
// one pass before rendering (the render manager's pre-render step). Transform data is recomputed only when
// the dirty bytes say so. Main thread only.
//
// Index:
//   PendingSceneNode / ProcessPendingSceneUpdates   the pending list
//   Renderer                                        fields, life cycle, scene, bounds, materials, transfer
//   GetDefaultRenderTransform                       the hidden transform of statically batched renderers
//   CalculateWorldAABBOfGameObject / ...Local...    a game object's bounds from its renderer or mesh

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/TagManager.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/CustomPropertyBlock.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsDynamicArray.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"

#include <cstdint>
#include <type_traits>

class BinaryReadTransfer;
class LODGroup;
class Renderer;
class TypeTreeBuilder;

// Membership in the pending list: circular and doubly linked, with a sentinel head; unlinked when next is null.
struct PendingSceneNode
{
    PendingSceneNode* prev = nullptr;
    PendingSceneNode* next = nullptr;
    Renderer* owner = nullptr;

    bool IsLinked() const { return next != nullptr; }
};

// The renderers whose scene node must be refreshed before the next render, front to back.
PendingSceneNode& GetPendingSceneUpdates();
// Unlinks each renderer of the pending list, front to back, and refreshes its scene node.
void ProcessPendingSceneUpdates();

class Renderer : public Component, public BaseRenderer
{
    ZORVA_DECLARE_OBJECT_CLASS(Renderer, Component, 25, true)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    using MaterialArray = dynamic_array<PPtr<Material>>;
    using SubsetIndexArray = dynamic_array<uint32_t>;

    Renderer(MemLabelIdentifier label, uint8_t rendererType, ObjectCreationMode mode = kCreateObjectDefault);
    ~Renderer() override;

    // --- Virtual operations, after Component's ---------------------------------------------------------------
    void BecameVisible() override;
    void BecameInvisible() override;
    int GetLayer() const override;
    void UpdateTransformInfo() override;
    // Every drawing subclass computes its local bounds (m_TransformInfo.localAABB) here.
    virtual void UpdateLocalAABB() {}
    int GetMaterialCount() const override { return static_cast<int>(m_Materials.size()); }
    // The material slot; an index outside the array answers a null reference.
    PPtr<Object> GetMaterial(int index) const override;
    int GetSubsetIndex(int index) const override;
    virtual void SetSubsetIndex(int index, int value);
    virtual void UpdateSceneNode();

    // --- Object and Component overrides ----------------------------------------------------------------------
    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void ResetFromContext() override;
    void SupportedMessagesDidChange(uint32_t mask) override;
    void Deactivate(int operation) override;

    // --- Life cycle and registration -------------------------------------------------------------------------
    bool IsRenderable() const;
    bool GetEnabled() const { return m_Enabled != 0; }
    void SetEnabled(bool enabled);
    bool GetVisibleSwitch() const { return m_VisibleSwitch != 0; }
    void SetVisibleInScene(bool visible);
    void SetPendingSceneUpdate(bool pending);
    bool IsPendingSceneUpdate() const { return m_PendingNode.IsLinked(); }
    void RemoveFromScene();
    // The renderer scene assigned, moved or dropped (-1) the renderer's node.
    void SetSceneHandle(int handle) { m_SceneHandle = handle; }
    int GetSceneHandle() const { return m_SceneHandle; }
    bool IsInScene() const { return m_SceneHandle != -1; }
    LODGroup* GetLODGroup() const { return m_LODGroup; }
    void SetLODGroup(LODGroup* group) { m_LODGroup = group; }

    // --- Bounds and transform --------------------------------------------------------------------------------
    void SetBoundsDirty();
    void SetTransformDirty();
    // The game object's Transform; with subset indices (statically batched) the batch root's, else the hidden
    // default transform. Null for a renderer without a game object.
    Transform* GetTransformForRendering() const;
    Vector3f GetLightProbePosition(const Vector3f& defaultPosition) const;
    uint8_t GetTransformDirtyByte() const { return m_TransformDirty; }
    uint8_t GetBoundsDirtyByte() const { return m_BoundsDirty; }
    // Refreshes the transform data when either dirty byte is set, then clears both.
    void RefreshTransformInfoIfDirty();

    // --- Materials and subsets -------------------------------------------------------------------------------
    const MaterialArray& GetMaterials() const { return m_Materials; }
    const SubsetIndexArray& GetSubsetIndices() const { return m_SubsetIndices; }
    void SetMaterialCount(int count);
    void FixSubsetIndices();
    void ClearSubsetIndices();
    // Stores the reference at the index; an index outside the array changes nothing.
    void SetMaterialAt(int index, PPtr<Material> material);
    // The renderer's own instance of the material at the index (of the default material when the index is past
    // the count), stored in the slot when it differs; null when no material can be made.
    Material* GetInstantiatedMaterial(int index, bool flag);
    // The renderer's property block, created empty on first use (label 57); freed with the renderer.
    CustomPropertyBlock& GetOrCreateCustomProperties();
    CustomPropertyBlock* GetCustomProperties() const { return m_CustomProperties; }
    // Recomputes the BaseRenderer properties hash over the property block's values.
    void UpdateCustomPropertiesHash();
    void SetLightmapIndex(int index) { BaseRenderer::SetLightmapIndex(index); }

    // --- Sorting ---------------------------------------------------------------------------------------------
    uint32_t GetSortingLayerID() const { return m_SortingLayerID; }
    void SetSortingLayerID(uint32_t id);
    int16_t GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int16_t order) { m_SortingOrder = order; }
    int16_t GetSortingLayerValue() const { return m_SortingLayerValue; }
    // (sorting order as uint16) << 16 | (sorting layer value as uint16).
    uint32_t ComputeSortKey() const;

    // --- Class ----------------------------------------------------------------------------------------------
    static void RegisterClass() { RegisterObjectClass<Renderer>(); }
    static void InitializeClass();
    static void PostInitializeClass();
    static void CleanupClass();

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Serialized fields.
    MaterialArray m_Materials;
    SubsetIndexArray m_SubsetIndices;
    PPtr<Transform> m_StaticBatchRoot;
    uint8_t m_Enabled = 1;
    uint8_t m_UseLightProbes = 0;
    PPtr<Transform> m_LightProbeAnchor;
    uint32_t m_SortingLayerID = 0;
    int16_t m_SortingOrder = 0;

  private:
    template <class TransferFunction> void TransferMaterials(TransferFunction& transfer);
    // The external-block form of m_Materials: true when the reader offers a block (the array then comes from
    // it, or stays empty when the block does not hold it).
    bool ReadMaterialsFromExternalBlock(BinaryReadTransfer& transfer);
    void TransferLightmapTilingOffset(TypeTreeBuilder& transfer);
    void RefreshSortingLayerValue();

    int m_SceneHandle = -1;
    PendingSceneNode m_PendingNode;
    LODGroup* m_LODGroup = nullptr;
    CustomPropertyBlock* m_CustomProperties = nullptr;
    uint8_t m_VisibleSwitch = 1;
    int16_t m_SortingLayerValue = 0;
};

// The hidden Transform that statically batched renderers without a batch root are drawn with (identity
// placement); made by the class's post-initialisation, null before.
Transform* GetDefaultRenderTransform();

// The bounds of the game object's first renderer in the game object's own space (its renderer active in the
// hierarchy with the visible switch set), else its first mesh filter's mesh bounds; else a zero box and false.
bool CalculateWorldAABBOfGameObject(GameObject& gameObject, AABB& out);
// The same bounds under the name the physics components use: in the game object's local space.
bool CalculateLocalAABBOfGameObject(GameObject& gameObject, AABB& out);

// --- Transfer --------------------------------------------------------------------------------------------------

template <class TransferFunction> void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (transfer.IsRemapPPtrTransfer())
    {
        TransferMaterials(transfer);
        transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", 1);
        transfer.Transfer(m_LightProbeAnchor, "m_LightProbeAnchor");
        return;
    }
    // The bool fields are bytes in memory; the stream and type tree see "bool".
    bool enabled = m_Enabled != 0;
    bool castShadows = m_CastShadows != 0;
    bool receiveShadows = m_ReceiveShadows != 0;
    transfer.Transfer(enabled, "m_Enabled", 1);
    transfer.Transfer(castShadows, "m_CastShadows");
    transfer.Transfer(receiveShadows, "m_ReceiveShadows");
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", 0x800001);
    if constexpr (std::is_same_v<TransferFunction, TypeTreeBuilder>)
        TransferLightmapTilingOffset(transfer);
    else
        transfer.Transfer(m_LightmapTilingOffset, "m_LightmapTilingOffset", 0x800001);
    TransferMaterials(transfer);
    transfer.Transfer(m_SubsetIndices, "m_SubsetIndices", 1);
    transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", 1);
    bool useLightProbes = m_UseLightProbes != 0;
    transfer.Transfer(useLightProbes, "m_UseLightProbes");
    transfer.Align();
    transfer.Transfer(m_LightProbeAnchor, "m_LightProbeAnchor");
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", 1);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", 1);
    transfer.Align();
    if (transfer.IsReading())
    {
        m_Enabled = enabled ? 1 : 0;
        m_CastShadows = castShadows ? 1 : 0;
        m_ReceiveShadows = receiveShadows ? 1 : 0;
        m_UseLightProbes = useLightProbes ? 1 : 0;
        RefreshSortingLayerValue();
    }
}

template <class TransferFunction> void Renderer::TransferMaterials(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
    {
        if (ReadMaterialsFromExternalBlock(transfer))
            return;
    }
    transfer.Transfer(m_Materials, "m_Materials");
}
