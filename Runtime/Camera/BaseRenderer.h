#pragma once
// BaseRenderer: the rendering half of every renderer (the second base of the renderer component, and the base
// of the one-frame intermediate renderers). It keeps what the render loops read without touching the
// component: lightmap data, shadow switches, the visible flag the renderer scene drives, the transform
// snapshot copied into each visible node, the custom-properties block and its hash, and the sort key.
//
// It is the batch collection's BatchableRenderer (the device area's view of a renderer). The virtual operations
// in their order: the destructor, DrawSubset, UpdateTransformInfo, BecameVisible,
// BecameInvisible, GetLayer, GetSortingDistanceBias, GetMaterialCount, GetMaterial, GetSubsetIndex,
// GetStaticBatchKey, GetMeshKey.

#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/GfxDevice/BatchRenderer.h"

#include <cstdint>

// Copied whole into each visible node of a camera's visibility report.
struct RendererTransformInfo
{
    Matrix4x4f worldMatrix = Matrix4x4f::identity;
    AABB worldAABB;
    AABB localAABB;
    float worldScaleFactor = 1.0f; // 1 / uniform scale; 1 when unscaled
    uint32_t transformType = 0;    // the matrix kind bits of the transform
};

constexpr uint8_t kNoLightmap = 255;
constexpr uint8_t kReservedLightmap = 254;

class BaseRenderer : public BatchableRenderer
{
  public:
    explicit BaseRenderer(uint8_t rendererKind) : m_RendererKind(rendererKind) {}
    ~BaseRenderer() override = default;
    BaseRenderer(const BaseRenderer&) = delete;
    BaseRenderer& operator=(const BaseRenderer&) = delete;

    // Draws one subset with the pass's channel assignment; the object matrix is already set.
    void DrawSubset(int subsetIndex, const VertexChannelMap& channels) override = 0;
    // Recomputes the transform snapshot (world matrix, bounds, scale); the caller clears the dirty bytes.
    virtual void UpdateTransformInfo() = 0;
    virtual void BecameVisible() { m_Visible = 1; }
    virtual void BecameInvisible() { m_Visible = 0; }
    virtual int GetLayer() const = 0;
    virtual float GetSortingDistanceBias() const { return 0.0f; }
    virtual int GetMaterialCount() const = 0;
    // The material reference of a slot (a "PPtr<Material>"); callers check the index.
    virtual PPtr<Object> GetMaterial(int index) const = 0;
    virtual int GetSubsetIndex(int materialIndex) const { return materialIndex; }
    virtual int GetStaticBatchKey() const { return 0; }
    virtual uint32_t GetMeshKey() const { return 0; }

    // The world bounds, refreshing the snapshot first when either dirty byte is set (and clearing both).
    const AABB& GetWorldAABB();
    const RendererTransformInfo& GetTransformInfo() const { return m_TransformInfo; }

    // 255 (no lightmap) answers -1.
    int LightmapIndexOrMinusOne() const { return m_LightmapIndex == kNoLightmap ? -1 : m_LightmapIndex; }
    // -1 stores 255; above 255 stores 255 with an error report.
    void SetLightmapIndex(int index);
    uint8_t GetLightmapIndex() const { return m_LightmapIndex; }
    bool UsesLightmapAtlas() const { return m_LightmapIndex < kReservedLightmap; }
    bool HasAnyLightmapIndex() const { return m_LightmapIndex != kNoLightmap; }
    const Vector4f& GetLightmapTilingOffset() const { return m_LightmapTilingOffset; }
    bool ReceivesShadows() const { return m_ReceiveShadows != 0; }
    bool CastsShadows() const { return m_CastShadows != 0; }
    void SetShadowFlags(bool cast, bool receive)
    {
        m_CastShadows = cast ? 1 : 0;
        m_ReceiveShadows = receive ? 1 : 0;
    }

    // The custom-properties hash: MurmurHash2 of the block's floats with seed 0x9747b28c; 0 without a block.
    void SetCustomPropertyValues(const float* values, int count);
    uint32_t GetCustomPropertiesHash() const { return m_CustomPropertiesHash; }

    int GetRendererKind() const override { return m_RendererKind; }
    bool IsVisibleInScene() const { return m_Visible != 0; }
    void SetTransformDirty() { m_TransformDirty = m_BoundsDirty = 1; }
    void SetBoundsDirtyByte() { m_BoundsDirty = 1; }
    uint32_t GetSortKey() const { return m_SortKey; }
    void SetSortKey(uint32_t key) { m_SortKey = key; }

  protected:
    Vector4f m_LightmapTilingOffset{1.0f, 1.0f, 0.0f, 0.0f};
    uint8_t m_RendererKind = 0;
    uint8_t m_LightmapIndex = kNoLightmap;
    uint8_t m_CastShadows = 1;
    uint8_t m_ReceiveShadows = 1;
    uint8_t m_Visible = 0;
    uint8_t m_TransformDirty = 1;
    uint8_t m_BoundsDirty = 1;
    RendererTransformInfo m_TransformInfo;
    const float* m_CustomPropertyValues = nullptr; // the property block's float values, null without a block
    int m_CustomPropertyCount = 0;
    uint32_t m_CustomPropertiesHash = 0;
    uint32_t m_SortKey = 0; // low 16 bits the sorting-layer value, high 16 bits the sorting order
};
