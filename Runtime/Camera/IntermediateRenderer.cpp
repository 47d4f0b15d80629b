/*
 * Makes renderers that live for one frame, places them in pool memory and lists them for culling.
 * AddMeshIntermediateRenderer chooses the list, takes a block, constructs and initialises the
 * renderer there and adds it to the list, which then owns it. Shrinking the list calls
 * DestroyAndRelease, which runs the destructor and returns the block. The pools must therefore be
 * created before the first renderer and outlive the last one.
 */
#include "Runtime/Camera/IntermediateRenderer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Memory/MemoryPool.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/CustomPropertyBlock.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Mesh/MeshDrawing.h"

#include <cmath>
#include <new>

namespace
{
// Null until CreateIntermediateRendererPools runs; while it is null, AddMeshIntermediateRenderer
// returns null.
MemoryPool* g_MeshIntermediatePool = nullptr;
MemoryPool* g_SpriteIntermediatePool = nullptr;
// Raised after a block is obtained and lowered in DestroyAndRelease, so a refused allocation is
// not counted.
int g_LiveMeshIntermediates = 0;

// Room for the sprite counterpart's record, which is not built in this player.
constexpr int kSpriteIntermediateBlockSize = 256;
constexpr int kIntermediateBubbleSize = 32 * 1024;

// The matrix's kind bits and uniform scale, as the transform reports them: the lengths of the three axes
// equal within the tolerance give a uniform scale (its bit unless it is 1), else the non-uniform bit; an odd
// number of mirrored axes adds its bit.
uint32_t ClassifyMatrix(const Matrix4x4f& m, float tolerance, float& outUniformScale)
{
    // The matrix is stored by columns: elements 0-2, 4-6 and 8-10 are the transformed axes. The
    // translation plays no part in the classification.
    const Vector3f x(m[0], m[1], m[2]);
    const Vector3f y(m[4], m[5], m[6]);
    const Vector3f z(m[8], m[9], m[10]);
    const float sx = Magnitude(x);
    const float sy = Magnitude(y);
    const float sz = Magnitude(z);
    uint32_t kind = 0;
    outUniformScale = 1.0f;
    // Axis lengths 2, 2, 2 give the uniform bit and scale 2; 1, 1, 1 give no bit and scale 1; 1,
    // 2, 1 give the non-uniform bit, and the reported scale stays 1.
    if (std::fabs(sx - sy) > tolerance || std::fabs(sx - sz) > tolerance)
    {
        kind |= Transform::kNonUniformScaleBit;
    }
    else if (std::fabs(sx - 1.0f) > tolerance)
    {
        kind |= Transform::kUniformScaleBit;
        outUniformScale = sx;
    }
    // Lengths cannot show mirroring, but the sign of the triple product can. One or three mirrored
    // axes make it negative, while two cancel out: scale (-1, 1, 1) sets only this bit.
    if (Dot(Cross(x, y), z) < 0.0f)
        kind |= Transform::kOddNegativeScaleBit;
    return kind;
}
} // namespace

// --- MeshIntermediateRenderer ------------------------------------------------------------------------------

void MeshIntermediateRenderer::Initialize(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds,
                                          Material* material, int layer, bool castShadows, bool receiveShadows,
                                          int subsetIndex)
{
    m_Mesh = mesh;
    if (mesh != nullptr)
    {
        // Registering with the mesh is what lets OnMeshReleased clear m_Mesh if the mesh goes
        // first.
        mesh->AddIntermediateUser(*this);
        if (subsetIndex < 0 || subsetIndex >= static_cast<int>(mesh->GetSubMeshCount()))
            subsetIndex = 0;
    }
    // Without a mesh the index is stored unchecked; DrawSubset returns before using it in that
    // case.
    m_SubsetIndex = subsetIndex;
    m_Material = PPtr<Object>(material);
    m_Layer = layer >= 32 || layer < 0 ? 0 : layer;
    m_CastShadows = castShadows ? 1 : 0;
    m_ReceiveShadows = receiveShadows ? 1 : 0;

    RendererTransformInfo& info = m_TransformInfo;
    info.worldMatrix = matrix;
    float uniformScale = 1.0f;
    info.transformType = ClassifyMatrix(matrix, 1e-5f, uniformScale);
    // The inverse of the uniform scale: a matrix that doubles sizes gives 0.5, and a non-uniform
    // one gives 1.
    info.worldScaleFactor = 1.0f / uniformScale;
    info.localAABB = localBounds;
    TransformAABBByMatrix(localBounds, matrix, info.worldAABB);

    BecameVisible();
    // UpdateTransformInfo does nothing for these renderers, so the matrix and bounds stored above
    // are final and nothing is left to refresh.
    m_TransformDirty = 0;
    m_BoundsDirty = 0;
}

void MeshIntermediateRenderer::DrawSubset(int, const VertexChannelMap& channels)
{
    if (m_Mesh == nullptr)
        return;
    // The block's values have to reach the device before the draw that uses them.
    if (m_PropertyBlock != nullptr)
        m_PropertyBlock->ApplyToDevice(GetGfxDevice());
    DrawSubMesh(channels, *m_Mesh, m_SubsetIndex);
}

void MeshIntermediateRenderer::SetPropertyBlock(const CustomPropertyBlock* block)
{
    // Only the pointer is kept, and DrawSubset reads the block through it later. The custom
    // property values are set now, so a block changed afterwards needs another call here to renew
    // them.
    m_PropertyBlock = block;
    if (block == nullptr || block->IsEmpty())
        SetCustomPropertyValues(nullptr, 0);
    else
        SetCustomPropertyValues(block->GetValues().data(), static_cast<int>(block->GetValues().size()));
}

void MeshIntermediateRenderer::DestroyAndRelease()
{
    // The object was built by placement new in a pool block, so the destructor is called by hand
    // and the memory is returned separately. The caller must not touch the renderer afterwards.
    this->~MeshIntermediateRenderer();
    --g_LiveMeshIntermediates;
    if (g_MeshIntermediatePool != nullptr)
        g_MeshIntermediatePool->Deallocate(this);
}

// --- IntermediateRendererList ------------------------------------------------------------------------------

void IntermediateRendererList::Add(IntermediateRenderer& renderer, int layer)
{
    RendererSlot slot;
    slot.renderer = &renderer;
    slot.layer = static_cast<uint32_t>(layer);
    m_Slots.push_back(slot);
    // The bounds are copied at this moment, so the renderer must be initialised before it is
    // added. Slot and bounds share the same index.
    m_Bounds.push_back(renderer.GetWorldAABB());
}

void IntermediateRendererList::Resize(int count)
{
    const int current = GetCount();
    // The slots hold plain pointers, so the renderers have to be destroyed before their slots are
    // dropped. The cast holds because Add accepts nothing but intermediate renderers.
    for (int i = count; i < current; ++i)
        static_cast<IntermediateRenderer*>(m_Slots[i].renderer)->DestroyAndRelease();
    m_Slots.resize(static_cast<size_t>(count));
    m_Bounds.resize(static_cast<size_t>(count));
}

// --- Creation ----------------------------------------------------------------------------------------------

IntermediateRendererList* FindIntermediateRendererList(Camera* camera)
{
    if (camera != nullptr)
        return &camera->GetIntermediateRenderers();
    if (RendererScene* scene = GetRendererScenePtr())
        return &scene->GetIntermediateRenderers();
    return nullptr;
}

MeshIntermediateRenderer* AddMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, Material* material,
                                                      int layer, bool castShadows, bool receiveShadows, int subsetIndex,
                                                      Camera* camera)
{
    IntermediateRendererList* list = FindIntermediateRendererList(camera);
    // Both conditions are checked before a block is taken, so no block has to be given back on
    // this path.
    if (list == nullptr || g_MeshIntermediatePool == nullptr)
        return nullptr;
    const AABB localBounds = mesh != nullptr ? mesh->GetBounds() : AABB::zero;
    void* block = g_MeshIntermediatePool->Allocate(sizeof(MeshIntermediateRenderer));
    if (block == nullptr)
        return nullptr;
    MeshIntermediateRenderer* renderer = new (block) MeshIntermediateRenderer();
    ++g_LiveMeshIntermediates;
    renderer->Initialize(matrix, mesh, localBounds, material, layer, castShadows, receiveShadows, subsetIndex);
    // Initialize comes first because Add copies the world bounds. The layer is read back from the
    // renderer since Initialize may have corrected it: a request for layer 40 is listed under
    // layer 0.
    list->Add(*renderer, renderer->GetLayer());
    // The pointer is good only until the list drops the renderer; the caller does not own it.
    return renderer;
}

void CreateIntermediateRendererPools()
{
    // The null tests make a repeated call keep the existing pools.
    if (g_MeshIntermediatePool == nullptr)
        g_MeshIntermediatePool =
            new MemoryPool(true, "MeshIntermediateRenderer", static_cast<int>(sizeof(MeshIntermediateRenderer)),
                           kIntermediateBubbleSize, kMemRenderer);
    if (g_SpriteIntermediatePool == nullptr)
        g_SpriteIntermediatePool = new MemoryPool(true, "SpriteIntermediateRenderer", kSpriteIntermediateBlockSize,
                                                  kIntermediateBubbleSize, kMemRenderer);
}

void DestroyIntermediateRendererPools()
{
    delete g_MeshIntermediatePool;
    // With the pointer null, a later DestroyAndRelease skips Deallocate instead of using the
    // deleted pool.
    g_MeshIntermediatePool = nullptr;
    delete g_SpriteIntermediatePool;
    g_SpriteIntermediatePool = nullptr;
    g_LiveMeshIntermediates = 0;
}

MemoryPool* GetMeshIntermediateRendererPool()
{
    return g_MeshIntermediatePool;
}

int GetLiveMeshIntermediateRendererCount()
{
    return g_LiveMeshIntermediates;
}
