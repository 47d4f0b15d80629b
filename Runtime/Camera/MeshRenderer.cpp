/*
 * Draws meshes one renderer at a time or in batches, and keeps a scaled copy for renderers under a
 * non-uniform scale. Change messages only set flags, drop a pointer or mark the bounds dirty; the
 * costly work waits until GetMeshForRendering reads the flags. The batch entry point walks its
 * instances in order, grows a group from the current one while the limits allow, draws it and goes
 * on after it. Batches and single draws fetch their mesh through GetMeshForRendering, so groups
 * see the scaled copies too. CleanupClass takes back the draw function that InitializeClass
 * installed.
 */
#include "Runtime/Camera/MeshRenderer.h"

#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexBufferData.h"
#include "Runtime/Mesh/MeshDrawing.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace
{
constexpr uint32_t kScaledMeshHideFlags = 13;
constexpr float kScaleMatrixEpsilon = 0.00001f;
constexpr int kTopologyTriangleStrip = 1;
constexpr int kTopologyLineStrip = 4;
constexpr uint32_t kMaxDynamicBatchSubMeshVertices = 300;
constexpr uint32_t kMaxDynamicBatchVertexAttributes = 900;
constexpr uint32_t kMaxDynamicBatchVertices = 65536; // the total stays below
constexpr uint32_t kMaxDynamicBatchIndices = 32000;  // the total stays at or below
constexpr uint32_t kTangentChannelBit = 1u << 5;

const SeamDeclaration kDynamicBatchingQuerySeam("SetDynamicBatchingQuery", "Camera");
DynamicBatchingQuery g_DynamicBatchingQuery = nullptr;

bool IsDynamicBatchingEnabled()
{
    return g_DynamicBatchingQuery == nullptr || g_DynamicBatchingQuery();
}

MeshRenderer& RendererOf(const BatchInstance& instance)
{
    // The cast is unchecked: it holds because RenderMultiple is installed as the draw function of
    // kRendererKindMesh.
    return *static_cast<MeshRenderer*>(instance.renderer);
}

void OnMeshRendererTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<MeshRenderer*>(receiver)->OnTransformChanged(static_cast<int>(data.value));
}

void OnMeshRendererBoundsChanged(Object* receiver, int, MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->SetTransformDirty();
}

void OnMeshRendererMeshDeleted(Object* receiver, int, MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->OnMeshDeleted();
}

void OnMeshRendererMeshModified(Object* receiver, int, MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->OnMeshModified();
}

bool SameWithinEpsilon(const Matrix4x4f& a, const Matrix4x4f& b)
{
    // One element off by the epsilon or more is enough to differ: a scale of 2.00002 against 2
    // forces a rebuild, 2.000001 does not.
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a.m_Data[i] - b.m_Data[i]) >= kScaleMatrixEpsilon)
            return false;
    return true;
}

// A strip's indices grow by one for the first member of a group and by three for every further strip (the
// degenerate joins).
uint32_t CountedIndices(const SubMesh& sub, bool first)
{
    if (sub.topology != kTopologyTriangleStrip)
        return sub.indexCount;
    // A strip of 10 indices counts 11 as the first member and 13 later, so the totals checked
    // against the limits include the joins.
    return sub.indexCount + (first ? 1u : 3u);
}

void DrawSingle(GfxDevice& device, const BatchInstance& instance, const VertexChannelMap& channels,
                const CustomPropertyBlock* properties)
{
    MeshRenderer& renderer = RendererOf(instance);
    Mesh* mesh = renderer.GetMeshForRendering();
    if (mesh == nullptr)
        return;
    VBO* vbo = mesh->GetVertexBuffer(channels.sourceMask);
    if (vbo == nullptr)
        return;
    if (properties != nullptr)
        properties->ApplyToDevice(device);
    device.SetWorldMatrixWithFlags(instance.objectToWorld, instance.transformType);
    DrawSubMeshVBO(*vbo, *mesh, channels, instance.subsetIndex);
}
} // namespace

// --- Life cycle ----------------------------------------------------------------------------------------------

MeshRenderer::MeshRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Renderer(label, kRendererKindMesh, mode), m_MeshUser(this)
{
}

MeshRenderer::~MeshRenderer()
{
    // Both steps must come before the object ends: the copy belongs to this renderer alone, and a
    // node left in the mesh's user list would point into freed memory.
    FreeScaledMesh();
    m_MeshUser.Unlink();
}

void MeshRenderer::AwakeAfterLoad(int awakeMode)
{
    Renderer::AwakeAfterLoad(awakeMode);
    UpdateCachedMesh();
}

void MeshRenderer::Deactivate(int operation)
{
    Renderer::Deactivate(operation);
    // A renderer taken out of use gives back the memory of its copy.
    FreeScaledMesh();
}

void MeshRenderer::InitializeClass()
{
    RegisterMessageHandler(kClassID, kTransformChanged, &OnMeshRendererTransformChanged);
    RegisterMessageHandler(kClassID, kDidModifyBounds, &OnMeshRendererBoundsChanged);
    RegisterMessageHandler(kClassID, kDidDeleteMesh, &OnMeshRendererMeshDeleted);
    RegisterMessageHandler(kClassID, kDidModifyMesh, &OnMeshRendererMeshModified);
    SetBatchDrawFunction(kRendererKindMesh, &MeshRenderer::RenderMultiple);
}

void MeshRenderer::CleanupClass()
{
    SetBatchDrawFunction(kRendererKindMesh, nullptr);
}

// --- Messages ------------------------------------------------------------------------------------------------

void MeshRenderer::OnTransformChanged(int changeMask)
{
    // Moving or turning the object keeps the scaled copy, since only the scale is baked into its
    // vertices.
    if ((changeMask & Transform::kScaleChanged) != 0)
        m_ScaledMeshCheckPending = true;
    SetTransformDirty();
}

void MeshRenderer::OnMeshDeleted()
{
    // Only the raw pointer is dropped. The stored reference stays, so the next UpdateCachedMesh
    // resolves it afresh.
    m_CachedMesh = nullptr;
}

void MeshRenderer::OnMeshModified()
{
    // The flag forces a new copy even when the scale is unchanged, because the source vertices may
    // differ now.
    m_MeshModified = true;
    m_ScaledMeshCheckPending = true;
    SetTransformDirty();
}

// --- The mesh ------------------------------------------------------------------------------------------------

void MeshRenderer::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_SharedMesh = mesh;
    UpdateCachedMesh();
}

void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_SharedMesh.Resolve();
    // The same mesh leaves the subset indices, the flags and the user list as they are, so
    // repeated calls cost little.
    if (mesh == m_CachedMesh)
        return;
    // Subset indices name submeshes of the old mesh and would select wrong parts of the new one.
    // On the first assignment there is no old mesh, so indices loaded with the renderer survive.
    if (m_CachedMesh != nullptr)
        ClearSubsetIndices(); // also marks the bounds dirty
    m_ScaledMeshCheckPending = true;
    m_MeshModified = true;
    m_CachedMesh = mesh;
    SetTransformDirty();
    // The node is taken out of the old mesh's list before it enters the new one, since a single
    // node serves both.
    m_MeshUser.Unlink();
    if (mesh != nullptr)
        mesh->AddUser(m_MeshUser);
}

Mesh* MeshRenderer::ScaledOrCached() const
{
    Mesh* scaled = GetScaledMesh();
    return scaled != nullptr ? scaled : m_CachedMesh;
}

Mesh* MeshRenderer::GetMeshForRendering()
{
    if (m_CachedMesh == nullptr)
        return nullptr;
    // Without a pending check the last result still holds. Renderers with subset indices never get
    // past this point, so they do not build a scaled copy.
    if (!m_ScaledMeshCheckPending || !GetSubsetIndices().empty())
        return m_ScaledMeshData != nullptr ? ScaledOrCached() : m_CachedMesh;
    m_ScaledMeshCheckPending = false;
    Transform* transform = GetTransformForRendering();
    Matrix4x4f noScale;
    Matrix4x4f scale;
    float uniformScale = 1.0f;
    const int type = transform != nullptr ? transform->CalculateTransformMatrixSplit(noScale, scale, uniformScale) : 0;
    // Two cases draw the cached mesh itself: a scale that is uniform or absent, and a mesh without
    // vertex data in memory, which leaves nothing to copy.
    if ((type & Transform::kNonUniformScaleBit) == 0 || m_CachedMesh->GetVertexData().GetDataPtr() == nullptr)
    {
        FreeScaledMesh();
        m_MeshModified = false;
        return m_CachedMesh;
    }
    if (m_ScaledMeshData != nullptr && m_ScaledMeshData->mesh.Resolve() == nullptr)
        FreeScaledMesh(); // destroyed from outside: made again
    if (m_ScaledMeshData != nullptr && !m_MeshModified && SameWithinEpsilon(m_ScaledMeshData->scaleMatrix, scale))
        return m_ScaledMeshData->mesh.Resolve();
    if (m_ScaledMeshData == nullptr)
    {
        // Raw memory and placement new are paired with the explicit destructor call and ZORVA_FREE
        // in FreeScaledMesh; a plain delete would not match.
        m_ScaledMeshData = new (ZORVA_MALLOC(kMemRenderer, sizeof(ScaledMeshData))) ScaledMeshData;
        Mesh* copy = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        copy->Reset();
        copy->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        copy->SetHideFlags(kScaledMeshHideFlags);
        m_ScaledMeshData->mesh = PPtr<Mesh>(copy);
    }
    m_MeshModified = false;
    // The matrix is stored with the copy it produces, so the next pending check can compare
    // against it.
    m_ScaledMeshData->scaleMatrix = scale;
    Mesh* scaled = m_ScaledMeshData->mesh.Resolve();
    Mesh::CopyTransformed(*scaled, *m_CachedMesh, scale);
    return scaled;
}

void MeshRenderer::FreeScaledMesh()
{
    if (m_ScaledMeshData != nullptr)
    {
        // Resolving by ID yields null when the copy is already gone, and then only the record is
        // freed.
        if (Mesh* scaled = m_ScaledMeshData->mesh.Resolve())
            DestroySingleObject(scaled);
        m_ScaledMeshData->~ScaledMeshData();
        ZORVA_FREE(kMemRenderer, m_ScaledMeshData);
        m_ScaledMeshData = nullptr;
    }
    m_ScaledMeshCheckPending = false;
}

void MeshRenderer::SetSubsetIndex(int index, int value)
{
    Renderer::SetSubsetIndex(index, value);
    FreeScaledMesh();
}

int MeshRenderer::GetStaticBatchKey() const
{
    // A key of 0 means no static batching; equal keys elsewhere mean the same mesh, which lets
    // RenderMultiple share one index buffer.
    return m_CachedMesh != nullptr && !GetSubsetIndices().empty() ? m_CachedMesh->GetInstanceID() : 0;
}

uint32_t MeshRenderer::GetMeshKey() const
{
    return m_CachedMesh != nullptr ? static_cast<uint32_t>(m_CachedMesh->GetMeshID()) : 0u;
}

// --- Bounds --------------------------------------------------------------------------------------------------

void MeshRenderer::UpdateLocalAABB()
{
    AABB& local = m_TransformInfo.localAABB;
    if (m_CachedMesh == nullptr)
    {
        local = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
        return;
    }
    if (GetSubsetIndices().empty())
    {
        local = m_CachedMesh->GetBounds();
        return;
    }
    const uint32_t subMeshCount = m_CachedMesh->GetSubMeshCount();
    const int materialCount = GetMaterialCount();
    if (materialCount == 1)
    {
        // The cast turns a negative index into a huge number, so one comparison rejects it along
        // with indices past the end.
        const uint32_t index = static_cast<uint32_t>(GetSubsetIndex(0));
        local = index < subMeshCount ? m_CachedMesh->GetSubMeshFast(index).localAABB
                                     : AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
        return;
    }
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // Starting from infinities lets the first valid box set both corners without a special case;
    // any stays false if no slot names a submesh.
    Vector3f minimum(kInf, kInf, kInf);
    Vector3f maximum(-kInf, -kInf, -kInf);
    bool any = false;
    for (int slot = 0; slot < materialCount; ++slot)
    {
        // A subset index outside the mesh's submeshes names nothing and is skipped.
        const uint32_t index = static_cast<uint32_t>(GetSubsetIndex(slot));
        if (index >= subMeshCount)
            continue;
        const AABB& box = m_CachedMesh->GetSubMeshFast(index).localAABB;
        const Vector3f low = box.GetCenter() - box.GetExtent();
        const Vector3f high = box.GetCenter() + box.GetExtent();
        minimum = Vector3f(std::min(minimum.x, low.x), std::min(minimum.y, low.y), std::min(minimum.z, low.z));
        maximum = Vector3f(std::max(maximum.x, high.x), std::max(maximum.y, high.y), std::max(maximum.z, high.z));
        any = true;
    }
    if (!any)
    {
        local = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
        return;
    }
    // Corners 0 and 4 on an axis become centre 2 and extent 2, the half size.
    local = AABB((minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f);
}

// --- Drawing -------------------------------------------------------------------------------------------------

void MeshRenderer::DrawSubset(int subsetIndex, const VertexChannelMap& channels)
{
    Mesh* mesh = GetMeshForRendering();
    if (mesh == nullptr)
        return;
    if (const CustomPropertyBlock* properties = GetCustomProperties())
        properties->ApplyToDevice(GetGfxDevice());
    DrawSubMesh(channels, *mesh, subsetIndex);
}

const SubMesh* GetSubMeshClamped(const Mesh& mesh, int index)
{
    const int count = static_cast<int>(mesh.GetSubMeshCount());
    if (count == 0)
        return nullptr;
    // With 3 submeshes, index 5 gives the last one, 2, and index -1 gives 0.
    return &mesh.GetSubMeshFast(static_cast<uint32_t>(std::clamp(index, 0, count - 1)));
}

bool CanDynamicBatchMesh(const Mesh& mesh, uint32_t requiredChannels, uint32_t vertexCount)
{
    if (mesh.GetStreamCompression() != 0 || mesh.GetIndexBuffer().empty() ||
        vertexCount > kMaxDynamicBatchSubMeshVertices)
        return false;
    // The attribute budget tightens the vertex limit as channels grow: 3 channels allow 300
    // vertices, 4 allow 225.
    return vertexCount * static_cast<uint32_t>(std::popcount(requiredChannels)) <= kMaxDynamicBatchVertexAttributes;
}

void MeshRenderer::RenderMultiple(GfxDevice& device, const BatchInstance* instances, int count,
                                  const VertexChannelMap& channels)
{
    if (count <= 0)
        return;
    const uint32_t required = channels.sourceMask;
    // The first instance's properties stand for the whole call, so the caller must pass instances
    // whose properties agree.
    const CustomPropertyBlock* properties = RendererOf(instances[0]).GetCustomProperties();
    if (properties != nullptr)
        properties->ApplyToDevice(device);
    const bool dynamicBatching = IsDynamicBatchingEnabled();

    int g = 0;
    while (g < count)
    {
        MeshRenderer& first = RendererOf(instances[g]);
        Mesh* mesh = first.GetMeshForRendering();
        VBO* vbo = mesh != nullptr ? mesh->GetVertexBuffer(required) : nullptr;
        const SubMesh* sub = mesh != nullptr ? GetSubMeshClamped(*mesh, instances[g].subsetIndex) : nullptr;
        if (vbo == nullptr || sub == nullptr)
        {
            ++g; // draws nothing
            continue;
        }
        // Members must offer the same part of the required channels, because one vertex layout
        // serves a batch.
        const uint32_t channelSet = mesh->GetAvailableChannels() & required;
        const int staticKey = first.GetStaticBatchKey();
        const int transformType = instances[g].transformType;
        const int topology = sub->topology;

        Mesh* lastMesh = mesh;
        VBO* lastVBO = vbo;
        // A following member: the same transform type, a mesh to draw with a clamped submesh of the topology.
        auto memberMesh = [&](int i, const SubMesh*& outSub, VBO*& outVBO) -> Mesh*
        {
            if (instances[i].transformType != transformType)
                return nullptr;
            Mesh* m = RendererOf(instances[i]).GetMeshForRendering();
            if (m == nullptr)
                return nullptr;
            outSub = GetSubMeshClamped(*m, instances[i].subsetIndex);
            if (outSub == nullptr || outSub->topology != topology)
                return nullptr;
            // Runs usually share their mesh: its buffer was brought up to date for these channels just now.
            if (m != lastMesh)
            {
                lastMesh = m;
                lastVBO = m->GetVertexBuffer(required);
            }
            outVBO = lastVBO;
            if (outVBO == nullptr || (m->GetAvailableChannels() & required) != channelSet)
                return nullptr;
            return m;
        };

        int end = g + 1;
        if (staticKey != 0)
        {
            uint32_t indexTotal = CountedIndices(*sub, true);
            while (end < count)
            {
                const SubMesh* s = nullptr;
                VBO* v = nullptr;
                // The order matters: memberMesh fills s and v, which the later tests read. A
                // different buffer or a total above the index limit ends the run and starts a new
                // group at this instance.
                if (RendererOf(instances[end]).GetStaticBatchKey() != staticKey || memberMesh(end, s, v) == nullptr ||
                    v != vbo || indexTotal + CountedIndices(*s, false) > static_cast<uint32_t>(kMaxStaticBatchIndices))
                    break;
                indexTotal += CountedIndices(*s, false);
                ++end;
            }
            IndexBufferData indexData;
            mesh->GetIndexBufferData(indexData);
            // A single instance gains nothing from a batch, and without indices in memory the
            // batch cannot be built; both cases fall back to single draws.
            if (end - g >= 2 && indexData.indices != nullptr)
            {
                device.BeginStaticBatching(channels, topology);
                for (int i = g; i < end; ++i)
                {
                    const SubMesh& s = *GetSubMeshClamped(*mesh, instances[i].subsetIndex);
                    device.StaticBatchMesh(s.firstVertex, s.vertexCount, s.firstByte, indexData.indices, s.indexCount);
                }
                // One matrix, the first member's, places the whole batch, so members have to share
                // one space.
                device.EndStaticBatching(*vbo, instances[g].objectToWorld, transformType);
                mesh->SetPendingFence(0);
            }
            else
            {
                for (int i = g; i < end; ++i)
                    DrawSingle(device, instances[i], channels, properties);
            }
            g = end;
            continue;
        }

        const uint32_t firstIndices = CountedIndices(*sub, true);
        // An instance that cannot join a dynamic batch is drawn alone at once, and grouping
        // resumes at the next one.
        if (!dynamicBatching || topology == kTopologyLineStrip || firstIndices >= kMaxDynamicBatchIndices ||
            !CanDynamicBatchMesh(*mesh, required, sub->vertexCount))
        {
            DrawSingle(device, instances[g], channels, properties);
            ++g;
            continue;
        }
        uint32_t vertexTotal = sub->vertexCount;
        uint32_t indexTotal = firstIndices;
        while (end < count)
        {
            const SubMesh* s = nullptr;
            VBO* v = nullptr;
            // A renderer with subset indices belongs to the static path above and ends this run.
            if (!RendererOf(instances[end]).GetSubsetIndices().empty())
                break;
            Mesh* m = memberMesh(end, s, v);
            if (m == nullptr || !CanDynamicBatchMesh(*m, required, s->vertexCount) ||
                vertexTotal + s->vertexCount >= kMaxDynamicBatchVertices ||
                indexTotal + CountedIndices(*s, false) > kMaxDynamicBatchIndices)
                break;
            vertexTotal += s->vertexCount;
            indexTotal += CountedIndices(*s, false);
            ++end;
        }
        // Some devices are marked as unfit for batching passes that read tangents; the group is
        // still formed, then drawn one by one.
        const bool tangentsExcluded =
            GetGraphicsCaps().excludeTangentPassesFromDynamicBatching && (required & kTangentChannelBit) != 0;
        if (vertexTotal == 0 || indexTotal == 0)
        {
            g = end; // nothing to draw
            continue;
        }
        if (end - g < 2 || tangentsExcluded)
        {
            for (int i = g; i < end; ++i)
                DrawSingle(device, instances[i], channels, properties);
            g = end;
            continue;
        }
        // The totals gathered above size the batch, so the loop below must submit exactly the
        // members that were counted.
        device.BeginDynamicBatching(channels, channelSet, vertexTotal, indexTotal, topology);
        Mesh* described = nullptr; // the mesh whose buffer descriptions are at hand
        VertexBufferData vertexData;
        IndexBufferData indexData;
        for (int i = g; i < end; ++i)
        {
            Mesh* m = RendererOf(instances[i]).GetMeshForRendering();
            if (m == nullptr)
                continue;
            const SubMesh& s = *GetSubMeshClamped(*m, instances[i].subsetIndex);
            // Neighbours often share a mesh; its buffer descriptions are then fetched once rather
            // than per instance.
            if (m != described)
            {
                m->GetVertexBufferData(vertexData, channelSet);
                m->GetIndexBufferData(indexData);
                described = m;
            }
            m->SetPendingFence(0);
            device.DynamicBatchMesh(instances[i].objectToWorld, vertexData, s.firstVertex, s.vertexCount,
                                    indexData.indices, s.firstByte, s.indexCount);
        }
        int lastType = instances[end - 1].transformType;
        // The last member's type speaks for the batch. If it has the uniform scale bit, the two
        // low bits are cleared and the non-uniform bit is set instead, while higher bits stay.
        if ((lastType & Transform::kUniformScaleBit) != 0)
            lastType = (lastType & ~3) | Transform::kNonUniformScaleBit;
        device.EndDynamicBatching(lastType);
        g = end;
    }
}

void SetDynamicBatchingQuery(DynamicBatchingQuery query)
{
    g_DynamicBatchingQuery = query;
}
