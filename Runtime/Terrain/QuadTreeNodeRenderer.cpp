/*
 * Creates the renderers that draw terrain patches and brings a patch's mesh up to date at the
 * moment it is drawn. Both creation functions go through one helper that finds the camera's list
 * and takes a block from the shared pool, then fill in the renderer and add it to that list. Until
 * Setup has given it a tree and a patch, a renderer draws nothing. The pool must exist before the
 * first creation, and the pool pointer and the live count are plain globals without a lock.
 */
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"

#include "Runtime/Core/Memory/MemoryPool.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/CustomPropertyBlock.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainPatchTree.h"

#include <new>

namespace
{
MemoryPool* g_NodeRendererPool = nullptr;
int g_LiveNodeRenderers = 0;
constexpr int kNodeRendererBubbleSize = 64 * 1024;
} // namespace

namespace
{
// A renderer from the pool, constructed, for the camera's list; null without a pool, a list or a block.
QuadTreeNodeRenderer* NewNodeRenderer(Camera* camera, IntermediateRendererList*& outList)
{
    // The list is looked up before a block is taken, so a failure on either side leaves nothing to
    // give back.
    outList = FindIntermediateRendererList(camera);
    if (outList == nullptr || g_NodeRendererPool == nullptr)
        return nullptr;
    void* block = g_NodeRendererPool->Allocate(sizeof(QuadTreeNodeRenderer));
    if (block == nullptr)
        return nullptr;
    ++g_LiveNodeRenderers;
    // Placement new on a raw pool block: the object must never be deleted, only ended through
    // DestroyAndRelease.
    return new (block) QuadTreeNodeRenderer();
}
} // namespace

QuadTreeNodeRenderer* QuadTreeNodeRenderer::Create(const Matrix4x4f& matrix, const AABB& localBounds,
                                                   Material* material, int layer, bool castShadows, bool receiveShadows,
                                                   Camera* camera)
{
    IntermediateRendererList* list = nullptr;
    QuadTreeNodeRenderer* renderer = NewNodeRenderer(camera, list);
    if (renderer == nullptr)
        return nullptr;
    renderer->Initialize(matrix, nullptr, localBounds, material, layer, castShadows, receiveShadows, 0);
    list->Add(*renderer, renderer->GetLayer());
    return renderer;
}

QuadTreeNodeRenderer* QuadTreeNodeRenderer::CreateTranslated(const Vector3f& position, const AABB& localBounds,
                                                             Material* material, int layer, bool castShadows,
                                                             bool receiveShadows, Camera* camera)
{
    IntermediateRendererList* list = nullptr;
    QuadTreeNodeRenderer* renderer = NewNodeRenderer(camera, list);
    if (renderer == nullptr)
        return nullptr;
    renderer->m_Material = PPtr<Object>(material);
    // A layer outside 0 to 31 becomes 0, so 32 and -1 both land in layer 0. The list gets the
    // layer through GetLayer below, not from the argument.
    renderer->m_Layer = layer >= 32 || layer < 0 ? 0 : layer;
    renderer->m_CastShadows = castShadows ? 1 : 0;
    renderer->m_ReceiveShadows = receiveShadows ? 1 : 0;
    RendererTransformInfo& info = renderer->m_TransformInfo;
    info.worldMatrix.SetTranslate(position);
    info.transformType = 0;
    info.worldScaleFactor = 1.0f;
    info.localAABB = localBounds;
    // A translation moves only the centre: bounds centred at (8, 5, 8) and placed at (100, 0, 0)
    // are centred at (108, 5, 8) with the same extent.
    info.worldAABB = AABB(localBounds.GetCenter() + position, localBounds.GetExtent());
    renderer->BecameVisible();
    renderer->m_TransformDirty = 0;
    renderer->m_BoundsDirty = 0;
    list->Add(*renderer, renderer->GetLayer());
    return renderer;
}

void QuadTreeNodeRenderer::DrawSubset(int, const VertexChannelMap& channels)
{
    if (m_Tree == nullptr || m_Patch == nullptr)
        return;
    TerrainPatch& patch = *m_Patch;
    if (patch.buffer == nullptr)
        patch.buffer = m_Tree->TakeBuffer();
    // Without a buffer the stale flags stay set, so a later draw tries the whole refill again.
    if (patch.buffer == nullptr)
        return;
    // Vertices and indices have separate flags, so a changed edge mask can be served without
    // sampling the heightmap again.
    if ((patch.flags & TerrainPatch::kVerticesStale) != 0)
    {
        TerrainData* terrain = m_Tree->GetLinkedTerrainData();
        if (terrain != nullptr)
            terrain->GetHeightmap().UpdatePatchMesh(*patch.buffer, patch.draw, patch.localBounds, patch.x, patch.z,
                                                    patch.level, m_Tree);
        patch.flags &= static_cast<uint8_t>(~TerrainPatch::kVerticesStale);
    }
    if ((patch.flags & TerrainPatch::kIndicesStale) != 0)
    {
        Heightmap::UpdatePatchIndices(*patch.buffer, patch.draw, patch.edgeMask);
        patch.flags &= static_cast<uint8_t>(~TerrainPatch::kIndicesStale);
    }
    if (const CustomPropertyBlock* block = GetPropertyBlock())
        block->ApplyToDevice(GetGfxDevice());
    // The index start is passed in bytes, two per index, so firstIndex 300 becomes 600; the other
    // range values are passed as they are.
    patch.buffer->DrawVBO(channels, static_cast<uint32_t>(patch.draw.firstIndex) * 2u,
                          static_cast<uint32_t>(patch.draw.indexCount), patch.draw.topology,
                          static_cast<uint32_t>(patch.draw.firstVertex), static_cast<uint32_t>(patch.draw.vertexCount));
}

void QuadTreeNodeRenderer::DestroyAndRelease()
{
    // The destructor runs by hand because the pool handles memory only. After this call the
    // pointer must not be used.
    this->~QuadTreeNodeRenderer();
    --g_LiveNodeRenderers;
    if (g_NodeRendererPool != nullptr)
        g_NodeRendererPool->Deallocate(this);
}

void CreateQuadTreeNodeRendererPool()
{
    // A second call keeps the existing pool. Its block size is exactly this class's size, so a
    // larger derived class would not fit.
    if (g_NodeRendererPool == nullptr)
        g_NodeRendererPool =
            new MemoryPool(true, "QuadTreeNodeRenderer", static_cast<int>(sizeof(QuadTreeNodeRenderer)),
                           kNodeRendererBubbleSize, kMemRenderer);
}

void DestroyQuadTreeNodeRendererPool()
{
    delete g_NodeRendererPool;
    g_NodeRendererPool = nullptr;
    g_LiveNodeRenderers = 0;
}

int GetLiveQuadTreeNodeRendererCount()
{
    return g_LiveNodeRenderers;
}
