#pragma once
// UIDrawBatch: one draw call of the toolkit. A behaviour on an object of its own that owns two engine
// meshes (double-buffered: each upload writes the mesh that was not drawn last), a mesh filter, a mesh
// renderer and a private copy of one material. Panels create batches, fill them with the panel-space
// geometry of consecutive widgets that share a panel and a material, copy the panel's clipping into them
// and destroy them; just before the engine renders a batch, the batch pushes its clip rectangle into its
// material. Every batch is kept in the class-wide list allBatches, whose order is the render order.

#include "Game/UI/Toolkit/Core/GrowableList.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <cstdint>

namespace Toolkit
{
class UIPanel;

class UIDrawBatch : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UIDrawBatch, ZorvaEngine::MonoBehaviour, "Toolkit", "UIDrawBatch")
  public:
    // UIDrawBatch/ClipMode. HardEdge and HardEdgeAlt behave the same everywhere.
    enum class ClipMode : int32_t
    {
        Off = 0,
        HardEdge = 1,
        HardEdgeAlt = 2,
        SoftEdge = 3,
    };
    // The text of a clip mode, as the platform writes an enumeration value.
    static const char* ClipModeName(ClipMode mode);

    // Vertex counts at or above this are refused (16-bit indices).
    static constexpr int32_t kMaxVertexCount = 65000;
    // The render queue without any material.
    static constexpr int32_t kDefaultRenderQueue = 3000;

    ZorvaEngine::Transform* ownTransform = nullptr;
    ZorvaEngine::Material* baseMaterial = nullptr;
    ZorvaEngine::Mesh* meshA = nullptr;
    ZorvaEngine::Mesh* meshB = nullptr;
    ZorvaEngine::MeshFilter* meshFilter = nullptr;
    ZorvaEngine::Renderer* meshRenderer = nullptr;
    ZorvaEngine::Material* batchMaterial = nullptr;
    scripthost::ArrayOf<int32_t>* indexBuffer = nullptr;
    UIPanel* ownerPanel = nullptr;
    ClipMode clipMode = ClipMode::Off;
    ZorvaEngine::Vector4 clipRect;    // centre x, centre y, half width, half height, in panel space
    ZorvaEngine::Vector2 clipFeather; // soft-edge width in panel units per axis
    bool needsRefill = false;
    bool materialStale = true;
    bool useMeshA = true;
    int32_t queueOffset = 0;

    // Every batch, in render order. Entries turn null when a batch object is destroyed from outside; the
    // panel's batch sync removes them.
    static GrowableList<UIDrawBatch*>* allBatches;
    static GrowableList<UIDrawBatch*>* GetAllBatches();

    // ---- Plain accessors ----
    UIPanel* GetOwnerPanel() const { return ownerPanel; }
    void SetOwnerPanel(UIPanel* panel) { ownerPanel = panel; }
    bool GetNeedsRefill() const { return needsRefill; }
    void SetNeedsRefill(bool value) { needsRefill = value; }
    int32_t GetQueueOffset() const { return queueOffset; }
    ZorvaEngine::Transform* GetCachedTransform();
    ZorvaEngine::Material* GetBaseMaterial() const { return baseMaterial; }
    void SetBaseMaterial(ZorvaEngine::Material* material) { baseMaterial = material; }
    ZorvaEngine::Material* GetBatchMaterial() const { return batchMaterial; }
    ClipMode GetClipMode() const { return clipMode; }
    bool IsClipped() const { return clipMode != ClipMode::Off; }
    ZorvaEngine::Vector4 GetClipRect() const { return clipRect; }
    void SetClipRect(ZorvaEngine::Vector4 value) { clipRect = value; }
    ZorvaEngine::Vector2 GetClipFeather() const { return clipFeather; }
    void SetClipFeather(ZorvaEngine::Vector2 value) { clipFeather = value; }
    // The batch material's main texture (null without a batch material; the write then does nothing).
    ZorvaEngine::Texture* GetMainTexture();
    void SetMainTexture(ZorvaEngine::Texture* texture);

    void SetQueueOffset(int32_t offset);
    int32_t GetRenderQueue();
    // The current mesh's vertex count halved (two triangles per quad); 0 without that mesh.
    int32_t GetTriangleCount();
    void SetClipMode(ClipMode mode);

    // The mesh to write into (the one not drawn last), made, kept or cleared (rebuildIndices is set then).
    ZorvaEngine::Mesh* TakeMesh(bool* rebuildIndices, int32_t vertexCount);
    void CreateBatchMaterial();
    void RefreshMaterial();
    // One frame's geometry: positions, normals (may be null), tangents (may be null), texture coordinates
    // and colours. Refused (mesh emptied, error logged) unless the count is a positive multiple of 4 with one
    // texture coordinate and one colour per position, and below kMaxVertexCount.
    void Upload(GrowableList<ZorvaEngine::Vector3>* positions, GrowableList<ZorvaEngine::Vector3>* normals,
                GrowableList<ZorvaEngine::Vector4>* tangents, GrowableList<ZorvaEngine::Vector2>* texCoords,
                GrowableList<ZorvaEngine::Color32>* colors);

    void OnWillRenderObject();
    void OnDestroy();

    static void DeclareScriptMembers(scripthost::ClassBuilder<UIDrawBatch>& c);
};
} // namespace Toolkit
