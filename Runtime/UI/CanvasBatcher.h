#pragma once
// Canvas batching: a canvas's entry list (one CanvasEntry per entered UI renderer, one placeholder per nested
// canvas) sorted by overlap depth, material and texture, merged into batches of equal material and texture,
// and written into the canvas's "BatchedMesh" in canvas space, one submesh per batch. The cache keeps, per
// submesh, the material, an optional property block carrying "_MainTex", and whether it stands for a nested
// canvas.
//
// Indices are 16-bit. A canvas whose quads need more vertices than one 16-bit mesh can address is written
// into several meshes of at most kMaxVerticesPerMesh vertices each: a batch that crosses a mesh boundary
// continues as a further submesh of the next mesh with the same material, so every index stays below its
// mesh's vertex count. Under that size (every canvas one expects) there is one mesh and the submeshes are the
// batches one for one. Main thread only.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

class CustomPropertyBlock;
class Mesh;

namespace UI
{
// Awake mode of an object made from code, and the change-mask bit of a hierarchy change.
constexpr int kAwakeFromCode = 4;
constexpr int kHierarchyChanged = 0x20;
// Hide flags of what the canvas code makes at run time (batched meshes, mask materials).
constexpr uint32_t kRunTimeHideFlags = 13;

// A renderer vertex as the renderers hand them over: 24 bytes.
struct UIVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(UIVertex) == 24, "renderer vertices are 24 bytes");

enum CanvasEntrySelector : int32_t
{
    kEntryPlain = 0,
    kEntryMaskOpening = 1,
    kEntryMaskClosing = 2,
};

struct CanvasEntry
{
    int32_t material = 0; // instance ID; 0 for a placeholder
    int32_t texture = 0;  // instance ID; 0 for none and for a placeholder
    Matrix4x4f matrix;    // element to canvas space
    Vector3f boxMin{0.0f, 0.0f, 0.0f};
    Vector3f boxMax{0.0f, 0.0f, 0.0f};
    Rectf rect; // the box through the matrix, in canvas space
    ColorRGBA32 color;
    const UIVertex* vertices = nullptr; // the renderer's (not owned)
    int32_t vertexCount = 0;
    int32_t selector = kEntryPlain;
    bool placeholder = false;
};

// Refreshes the rectangle from the box and the matrix (all 8 corners of the box through the matrix).
void UpdateEntryRect(CanvasEntry& entry);
// The box of the vertices' positions (+infinity to -infinity when there are none).
void ComputeVertexBox(const UIVertex* vertices, int count, Vector3f& outMin, Vector3f& outMax);

struct CanvasBatch
{
    int32_t vertexTotal = 0;
    int32_t firstEntry = 0; // in sorted order
    int32_t entryCount = 0;
    bool drawable = false;
};

class CanvasMeshCache
{
  public:
    // Where one submesh of the cache is drawn from.
    struct Submesh
    {
        int32_t material = 0;
        CustomPropertyBlock* properties = nullptr; // owned; null without a texture
        bool placeholder = false;
        uint16_t mesh = 0;        // index into the meshes
        uint32_t meshSubmesh = 0; // submesh index inside that mesh
    };

    CanvasMeshCache() = default;
    ~CanvasMeshCache() { Release(); }
    CanvasMeshCache(const CanvasMeshCache&) = delete;
    CanvasMeshCache& operator=(const CanvasMeshCache&) = delete;

    // Destroys the meshes, empties the materials and frees the property blocks.
    void Release();

    int GetSubmeshCount() const { return static_cast<int>(m_Submeshes.size()); }
    const Submesh& GetSubmesh(int index) const { return m_Submeshes[static_cast<size_t>(index)]; }
    // The meshes are kept by instance ID: one destroyed from outside (an unload) reads as null.
    Mesh* GetMeshOf(int submesh) const { return GetMesh(m_Submeshes[static_cast<size_t>(submesh)].mesh); }
    int GetMeshCount() const { return static_cast<int>(m_Meshes.size()); }
    Mesh* GetMesh(int index) const;
    // False when a built cache lost a mesh to someone else's destruction (it is then built again).
    bool AreMeshesAlive() const;
    float GetAlpha() const { return m_Alpha; }
    bool HasBeenBuilt() const { return m_Built; }

  private:
    friend class CanvasBatcher;
    core::vector<Submesh, kMemBatchedGeometry> m_Submeshes;
    core::vector<int32_t, kMemBatchedGeometry> m_Meshes;
    float m_Alpha = 1.0f;
    bool m_Built = false;
};

class CanvasBatcher
{
  public:
    // The most vertices one batched mesh holds: whole quads that 16-bit indices address.
    static constexpr uint32_t kMaxVerticesPerMesh = 65532;

    // Depth of each entry (in list order) and the sorted order of the entries' indices.
    static void ComputeDepthAndSort(const CanvasEntry* entries, int count, core::vector<int32_t>& outOrder);
    // Batches over the entries in the given order.
    static void MakeBatches(const CanvasEntry* entries, const core::vector<int32_t>& order,
                            core::vector<CanvasBatch>& outBatches);
    static void BuildBatchedMesh(const CanvasEntry* entries, int count, float alpha, bool withNormals,
                                 bool withPositionUVs, CanvasMeshCache& cache);
    // The hot loops have a build for processors with AVX, taken where the processor has it; false keeps them
    // on the baseline build (both give the same results: tests compare them on one machine).
    static void AllowProcessorSpecificBuilds(bool allowed);
};
} // namespace UI
