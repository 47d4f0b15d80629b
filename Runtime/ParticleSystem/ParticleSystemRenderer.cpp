/*
 * Draws a particle system, along with child systems that have no renderer of their own, as quads
 * or meshes. A draw finishes pending updates, counts the particles, then sorts a lone system's
 * arrays in place or gathers several systems into a temporary world-space store, and passes the
 * result to the quad or mesh writer. Batched renderers can write into one shared vertex chunk that
 * is drawn once. Bounds, counting and gathering use the same hierarchy walk, so they agree on
 * which systems belong to the renderer. Particle meshes are cached as triangle lists after
 * loading, and a slot is emptied when its mesh is deleted.
 */
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Geometry/TriangleStrips.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

ZORVA_DEFINE_OBJECT_TRANSFERS(ParticleSystemRenderer)

namespace
{
// Up to this many particles are sorted in a stack buffer: 248 pairs of 8 bytes take 1984 bytes.
// Larger counts use temporary heap memory.
constexpr size_t kSortStackParticles = 248;

ParticleSystem* FindSystem(const GameObject* gameObject)
{
    if (gameObject == nullptr)
        return nullptr;
    return static_cast<ParticleSystem*>(gameObject->FindComponentDerivedFrom(ParticleSystem::kClassID));
}

bool HasOwnRenderer(const ParticleSystem& system)
{
    const GameObject* gameObject = system.GetGameObjectPtr();
    return gameObject != nullptr && gameObject->FindComponentDerivedFrom(ParticleSystemRenderer::kClassID) != nullptr;
}

// Calls visit(system) for the system and every descendant system the renderer draws, in child order.
template <class Visit> void VisitDrawnSystems(ParticleSystem& system, bool isRoot, Visit&& visit)
{
    // A descendant with its own renderer ends the walk for its whole branch, which is left to that
    // renderer. The root is exempt, since its renderer is the one doing the drawing.
    if (!isRoot && HasOwnRenderer(system))
        return;
    visit(system);
    const GameObject* gameObject = system.GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        const Transform* child = transform->GetChild(i);
        if (child == nullptr)
            continue;
        // The walk continues only through children that have a system, so a system below a plain
        // object is not reached.
        if (ParticleSystem* childSystem = FindSystem(child->GetGameObjectPtr()))
            VisitDrawnSystems(*childSystem, false, visit);
    }
}

// Without a transform the result is the default matrix, which the callers use as identity.
Matrix4x4f SystemMatrixNoScale(const ParticleSystem& system)
{
    const GameObject* gameObject = system.GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    return transform != nullptr ? transform->GetLocalToWorldMatrixNoScale() : Matrix4x4f();
}

// Float to int32 by truncation toward zero, saturating beyond the range (NaN gives 0).
int32_t SortKey(float value)
{
    // Only NaN differs from itself. All three checks come before the cast because converting a NaN
    // or out-of-range float to an integer is undefined in C++. The upper literal becomes
    // 2147483648 as a float, so the comparison catches the first value that does not fit.
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0f)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// While sorting, index is the particle's old place and key its sort value. Afterwards key is
// reused for the target place, so the reordering needs no second array.
struct SortPair
{
    uint32_t index;
    int32_t key;
};
} // namespace

void SortParticles(const Matrix4x4f& M, ParticleSystemParticles& ps, int sortMode, ParticleRenderData* renderData)
{
    if (sortMode < kParticleSortByDistance || sortMode > kParticleSortOldestFirst)
        return;
    const size_t count = ps.GetCount();
    if (count < 2)
        return;
    SortPair stackPairs[kSortStackParticles];
    core::vector<SortPair, kMemTempAlloc> heapPairs;
    SortPair* pairs = stackPairs;
    if (count > kSortStackParticles)
    {
        heapPairs.resize(count);
        pairs = heapPairs.data();
    }
    // Only the third row of M is needed, as it gives the depth along the view axis. Its
    // translation is left out because it adds the same amount to every particle and cannot change
    // their order.
    const float m20 = M.Get(2, 0), m21 = M.Get(2, 1), m22 = M.Get(2, 2);
    for (size_t i = 0; i < count; ++i)
    {
        float key = 0.0f;
        if (sortMode == kParticleSortByDistance)
        {
            const Vector3f& p = ps.position[i];
            // The factor keeps fractions apart once the key is cut to an integer: 0.25 and 0.5
            // become 10000 and 20000 instead of both becoming 0. Beyond about 53687 units the key
            // saturates, and such particles compare as equal.
            key = (m20 * p.x + m21 * p.y + m22 * p.z) * 40000.0f;
        }
        else
        {
            const float age = ps.startLifetime[i] - ps.lifetime[i];
            // Ages of 0.5 and 2 seconds give 20000 and 80000, so the younger particle comes first
            // in the ascending sort. The negative factor reverses this for oldest first.
            key = sortMode == kParticleSortYoungestFirst ? age * 40000.0f : age * -40000.0f;
        }
        pairs[i].index = static_cast<uint32_t>(i);
        pairs[i].key = SortKey(key);
    }
    std::sort(pairs, pairs + count, [](const SortPair& a, const SortPair& b) { return a.key < b.key; });
    // Each pair at j then holds the target place of particle j.
    for (size_t i = 0; i < count; ++i)
        pairs[pairs[i].index].key = static_cast<int32_t>(i);
    // Follows the cycles of the permutation, each swap putting at least one particle in its final
    // place. If the sorted order is particles 2, 0, 1, the targets by particle are 1, 2, 0. At i =
    // 0 a swap with 1 gives 2, 1, 0 and a swap with 2 gives 0, 1, 2, so the later passes find
    // nothing to do.
    for (size_t i = 0; i < count; ++i)
    {
        while (static_cast<size_t>(pairs[i].key) != i)
        {
            const size_t a = static_cast<size_t>(pairs[i].key);
            std::swap(pairs[i], pairs[a]);
            ps.SwapParticles(i, a);
            if (renderData != nullptr)
                renderData->Swap(i, a);
        }
    }
}

ParticleCameraInfo GetParticleCameraInfo(Camera& camera)
{
    ParticleCameraInfo info;
    info.worldVelocity = camera.GetVelocity();
    info.nearClip = camera.GetNear();
    info.orthographic = camera.GetOrthographic();
    const Rectf rect = camera.GetPixelRect(false);
    // Two corners of the pixel rectangle at the same height are taken to world space at the near
    // plane. Their distance is the view width there in world units, by the same steps for
    // perspective and orthographic cameras.
    const Vector3f left = camera.ScreenToWorldPoint(Vector3f(rect.x, rect.y, info.nearClip));
    const Vector3f right = camera.ScreenToWorldPoint(Vector3f(rect.x + rect.width, rect.y, info.nearClip));
    info.viewWidthAtNear = Magnitude(right - left);
    return info;
}

// --- Life cycle ------------------------------------------------------------------------------------------------

ParticleSystemRenderer::ParticleSystemRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Renderer(label, kRendererKind, mode)
{
    for (MeshUserNode& node : m_MeshNodes)
        node.owner = this;
}

ParticleSystemRenderer::~ParticleSystemRenderer()
{
    for (int j = 0; j < kMaxParticleMeshes; ++j)
    {
        // The nodes are members of this object, so they have to leave the meshes' user lists
        // before its memory goes.
        m_MeshNodes[j].Unlink();
        m_Meshes[j].mesh = nullptr;
        m_Meshes[j].triangles.clear();
        m_Meshes[j].triangles.shrink_to_fit();
    }
}

void ParticleSystemRenderer::InitializeClass()
{
    RegisterMessageHandler(kClassID, kDidDeleteMesh, &ParticleSystemRenderer::OnMeshDeleted);
}

void ParticleSystemRenderer::Reset()
{
    Super::Reset();
    m_Settings = ParticleRendererSettings();
    m_SortingFudge = 0.0f;
    m_SortMode = kParticleSortNone;
    for (PPtr<Mesh>& mesh : m_MeshRefs)
        mesh = PPtr<Mesh>();
    m_LocalAABB = AABB::zero;
}

void ParticleSystemRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    // Passing the stored values through their own setters gives loaded data the same limits as
    // values set at run time.
    SetMaxParticleSize(m_Settings.maxParticleSize);
    SetNormalDirection(m_Settings.normalDirection);
}

void ParticleSystemRenderer::SetMaxParticleSize(float size)
{
    // Written as a greater-than test so that NaN, which fails every comparison, also ends up as 0.
    m_Settings.maxParticleSize = size > 0.0f ? size : 0.0f;
}

void ParticleSystemRenderer::SetNormalDirection(float direction)
{
    m_Settings.normalDirection = ClampStoredValue(direction, 0.0f, 1.0f);
}

void ParticleSystemRenderer::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    RebuildMeshCache();
}

void ParticleSystemRenderer::RebuildMeshCache()
{
    // Usable meshes are packed to the front: references of none, A, B fill slots 0 and 1 with A
    // and B. A slot number therefore need not match the reference's number. All slots are unlinked
    // first, because a mesh may move to a lower slot and its old node must not stay linked.
    int next = 0;
    for (int j = 0; j < kMaxParticleMeshes; ++j)
    {
        m_MeshNodes[j].Unlink();
        m_Meshes[j].mesh = nullptr;
    }
    for (int j = 0; j < kMaxParticleMeshes; ++j)
    {
        Mesh* mesh = m_MeshRefs[j].Resolve();
        if (mesh == nullptr)
            continue;
        if (mesh->GetSubMeshCount() != 1)
        {
            // At this point next is at most j, so clearing slot j cannot touch a slot already
            // filled in this pass.
            m_Meshes[j].triangles.clear();
            continue;
        }
        ParticleMeshSlot& slot = m_Meshes[next];
        slot.mesh = mesh;
        slot.triangles.clear();
        core::vector<uint32_t> indices;
        mesh->GetIndices(indices, 0);
        // Any topology other than the two below leaves the mesh in its slot with an empty triangle
        // list.
        const int topology = mesh->GetSubMeshFast(0).topology;
        if (topology == kMeshTopologyTriangles)
        {
            slot.triangles.reserve(indices.size());
            for (uint32_t index : indices)
                slot.triangles.push_back(static_cast<uint16_t>(index));
        }
        else if (topology == kMeshTopologyTriangleStrip)
        {
            core::vector<uint16_t> strip;
            strip.reserve(indices.size());
            for (uint32_t index : indices)
                strip.push_back(static_cast<uint16_t>(index));
            // StripToTriangleList writes through a raw pointer and cannot grow the list, so it is
            // sized beforehand at three indices per triangle.
            const int stripCount = static_cast<int>(strip.size());
            slot.triangles.resize(3 * static_cast<size_t>(CountTrianglesInStrip(strip.data(), stripCount)));
            StripToTriangleList(strip.data(), stripCount, slot.triangles.data());
        }
        if (!m_MeshNodes[next].IsLinked())
            mesh->AddUser(m_MeshNodes[next]);
        ++next;
    }
}

void ParticleSystemRenderer::OnMeshDeleted(Object* receiver, int, MessageData& data)
{
    auto* self = static_cast<ParticleSystemRenderer*>(receiver);
    const Mesh* mesh = reinterpret_cast<const Mesh*>(data.value);
    // The search goes on after a match, since the same mesh may fill several slots. Emptied slots
    // are not closed up, so a gap can remain until the next RebuildMeshCache.
    for (int j = 0; j < kMaxParticleMeshes; ++j)
    {
        if (self->m_Meshes[j].mesh != mesh)
            continue;
        self->m_Meshes[j].mesh = nullptr;
        self->m_MeshNodes[j].Unlink();
    }
}

ParticleSystem* ParticleSystemRenderer::GetSystem() const
{
    return FindSystem(GetGameObjectPtr());
}

void ParticleSystemRenderer::BecameVisible()
{
    Super::BecameVisible();
    if (ParticleSystem* system = GetSystem())
        system->BecameVisible();
}

void ParticleSystemRenderer::BecameInvisible()
{
    Super::BecameInvisible();
    if (ParticleSystem* system = GetSystem())
        system->BecameInvisible();
}

void ParticleSystemRenderer::UpdateSceneNode()
{
    // Particles move without their transform changing, so the bounds are marked dirty on each call
    // while a system exists. With no system, the pending update is withdrawn before the base class
    // runs.
    if (GetSystem() != nullptr)
        m_BoundsDirty = 1;
    else
        SetPendingSceneUpdate(false);
    Super::UpdateSceneNode();
}

// --- Bounds ----------------------------------------------------------------------------------------------------

void ParticleSystemRenderer::SetLocalAABB(const AABB& box)
{
    m_LocalAABB = box;
    SetBoundsDirty();
}

void ParticleSystemRenderer::UpdateLocalAABB()
{
    m_TransformInfo.localAABB = m_LocalAABB;
}

void ParticleSystemRenderer::GetWorldAABB(AABB& out) const
{
    const Transform* transform = GetTransformForRendering();
    if (transform == nullptr)
    {
        out = m_LocalAABB;
        return;
    }
    // Scale is not applied, in keeping with the unscaled matrix that places the particles when
    // they are drawn.
    TransformAABBByPositionRotation(m_LocalAABB, transform->GetPosition(), transform->GetRotation(), out);
}

void ParticleSystemRenderer::CombineBoundsRecursive(ParticleSystem& system, MinMaxAABB& box, bool isRoot) const
{
    const Transform* renderTransform = GetTransformForRendering();
    // For the root, the first box replaces whatever the caller's box held. Otherwise each visited
    // box is added to it.
    bool first = isRoot;
    VisitDrawnSystems(system, isRoot,
                      [&](ParticleSystem& visited)
                      {
                          const ParticleSystemState& state = visited.GetState();
                          // Turns the corners into centre and half size: from 1 to 5 along an axis
                          // gives centre 3 and extent 2.
                          AABB local((state.boundsMin + state.boundsMax) * 0.5f,
                                     (state.boundsMax - state.boundsMin) * 0.5f);
                          // World-space particles are brought into the frame of the rendering transform.
                          if (!visited.GetReadOnlyState().moveWithTransform && renderTransform != nullptr)
                              InverseTransformAABBByPositionRotation(local, renderTransform->GetPosition(),
                                                                     renderTransform->GetRotation(), local);
                          const MinMaxAABB part(local);
                          if (first)
                              box = part;
                          else
                              CombineMinMaxAABB(box, box, part);
                          first = false;
                      });
}

void ParticleSystemRenderer::EnableRotationAxisRecursive(ParticleSystem& system, bool isRoot)
{
    VisitDrawnSystems(system, isRoot, [](ParticleSystem& visited) { visited.SetUsesRotationAxis(true); });
}

void ParticleSystemRenderer::CountParticlesRecursive(size_t& count, ParticleSystem& system, bool isRoot)
{
    VisitDrawnSystems(system, isRoot, [&](ParticleSystem& visited) { count += visited.GetParticles().GetCount(); });
}

void ParticleSystemRenderer::GatherParticlesRecursive(size_t& offset, ParticleSystemParticles& into,
                                                      ParticleRenderData& renderData, ParticleSystem& system,
                                                      bool isRoot, bool withAxis)
{
    VisitDrawnSystems(system, isRoot,
                      [&](ParticleSystem& visited)
                      {
                          const ParticleSystemParticles& source = visited.GetParticles();
                          const size_t n = source.GetCount();
                          // The caller has already sized the store with CountParticlesRecursive.
                          // That count comes from the same walk, so offset ends exactly at the
                          // total.
                          into.AppendAll(source, offset, withAxis, false);
                          // Particles kept in their system's own space are taken to world space
                          // here, so that several systems can be sorted together and drawn with
                          // one matrix. Velocities and axes are directions and must not pick up
                          // the translation.
                          if (visited.GetReadOnlyState().moveWithTransform)
                          {
                              const Matrix4x4f m = SystemMatrixNoScale(visited);
                              for (size_t i = offset; i < offset + n; ++i)
                              {
                                  into.position[i] = m.MultiplyPoint3(into.position[i]);
                                  into.velocity[i] = m.MultiplyVector3(into.velocity[i]);
                                  into.animatedVelocity[i] = m.MultiplyVector3(into.animatedVelocity[i]);
                                  if (into.usesRotationAxis)
                                      into.rotationAxis[i] = m.MultiplyVector3(into.rotationAxis[i]);
                              }
                          }
                          // Written at the same offset as the particles, so entry i of both
                          // describes one particle and the later sort can swap them together.
                          visited.FillRenderData(renderData, offset);
                          offset += n;
                      });
}

// --- Drawing ---------------------------------------------------------------------------------------------------

void ParticleSystemRenderer::Render(int, const VertexChannelMap& channels)
{
    // This has to come before counting, as the count sizes every buffer used for the draw and must
    // not change afterwards.
    ParticleSystem::FinishPendingUpdates();
    ParticleSystem* system = GetSystem();
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetActiveCamera() : nullptr;
    if (system == nullptr || camera == nullptr)
        return;
    size_t count = 0;
    CountParticlesRecursive(count, *system, true);
    if (count == 0)
        return;
    RenderParticleSystem(*system, channels, nullptr, count, *camera);
}

// count is the total found by CountParticlesRecursive for this system. With shared null the
// function gets its own vertex chunks and draws them. Otherwise shared has room for 4 * count
// vertices, and the caller does the drawing.
void ParticleSystemRenderer::RenderParticleSystem(ParticleSystem& system, const VertexChannelMap& channels,
                                                  ParticleVertex* shared, size_t count, Camera& camera)
{
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f V = device.GetViewMatrix();
    ParticleSystemParticles& own = system.GetParticles();
    const size_t n = own.GetCount();
    // Fewer particles in the root than in total means that some child contributes. With 100 of 100
    // the system's own arrays are drawn, with 100 of 130 a merged copy is. Children without
    // particles cause no merge.
    const bool merged = n < count;
    const bool meshMode = m_Settings.renderMode == kParticleRenderMesh;
    // Mesh particles need a rotation axis. It is switched on before sorting or gathering, so that
    // the array exists and moves with its particles.
    if (meshMode)
        EnableRotationAxisRecursive(system, true);

    Matrix4x4f L;
    // L takes particles to world space. Merged particles were converted while being gathered, so L
    // stays identity for them, or their transform would be applied twice.
    if (!merged && system.GetReadOnlyState().moveWithTransform)
        L = SystemMatrixNoScale(system);

    ParticleRenderData renderData;
    renderData.Resize(count, !merged && system.IsUVModuleEnabled());

    ParticleSystemParticles temporary;
    ParticleSystemParticles* drawn = &own;
    if (merged)
    {
        temporary.SetUsesRotationAxis(meshMode);
        temporary.SetCount(count);
        size_t offset = 0;
        GatherParticlesRecursive(offset, temporary, renderData, system, true, meshMode);
        SortParticles(V, temporary, m_SortMode, &renderData);
        drawn = &temporary;
    }
    else
    {
        // Sorting a single system reorders its live particles.
        SortParticles(V * L, own, m_SortMode, nullptr);
        // Filled after the sort, so it follows the new order from the start. The merged path fills
        // it while gathering and therefore hands it to the sort.
        system.FillRenderData(renderData, 0);
    }

    // A takes the drawn particles straight to view space, and B leads from view space back to the
    // world.
    const Matrix4x4f A = V * L;
    Matrix4x4f B;
    InvertAffineMatrix4x4(V, B);
    int tilesX = 1, tilesY = 1;
    system.GetNumTiles(tilesX, tilesY);
    const ParticleQuadSetup setup = BuildParticleQuadSetup(V, B, m_Settings, GetParticleCameraInfo(camera), tilesX,
                                                           tilesY, renderData.hasSheetFrames);

    if (meshMode)
    {
        DrawMeshParticles(device, channels, m_Meshes, *drawn, renderData, V, L);
        return;
    }
    if (m_Settings.renderMode < kParticleRenderBillboard || m_Settings.renderMode > kParticleRenderVerticalQuad)
        return;
    if (shared != nullptr)
    {
        // The chunk and the view matrix belong to the caller here, so nothing is released or
        // drawn.
        WriteQuadsForMode(shared, setup, m_Settings, *drawn, renderData, 0, count, A, B);
        return;
    }
    DynamicVBO& vbo = device.GetDynamicVBO();
    for (size_t first = 0; first < count;)
    {
        // A large system is drawn in slices of four vertices per particle. Were the limit 1000,
        // then 2500 particles would go out as 1000, 1000 and 500.
        const size_t m = std::min(count - first, static_cast<size_t>(kMaxParticlesPerChunk));
        void* vertices = nullptr;
        void* indices = nullptr;
        // Without a chunk the remaining particles are not drawn. The device still holds V at this
        // point, because each pass restores it.
        if (!vbo.GetChunk(kParticleVertexChannels, static_cast<uint32_t>(4 * m), 0, kPrimitiveQuads, &vertices,
                          &indices))
            return;
        WriteQuadsForMode(static_cast<ParticleVertex*>(vertices), setup, m_Settings, *drawn, renderData, first,
                          first + m, A, B);
        vbo.ReleaseChunk(static_cast<uint32_t>(4 * m), 0);
        // The vertices are in view space already.
        device.SetViewMatrix(Matrix4x4f());
        vbo.DrawChunk(channels);
        device.SetViewMatrix(V);
        first += m;
    }
}

void ParticleSystemRenderer::RenderMultiple(GfxDevice& device, const BatchInstance* instances, int count,
                                            const VertexChannelMap& channels)
{
    ParticleSystem::FinishPendingUpdates();
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetActiveCamera() : nullptr;
    auto rendererOf = [&](int i)
    { return static_cast<ParticleSystemRenderer*>(static_cast<BaseRenderer*>(instances[i].renderer)); };
    // Has to precede the property block lookup, which reads the first record.
    if (count <= 0)
        return;
    // The run draws with the first record's property block.
    if (const CustomPropertyBlock* properties = rendererOf(0)->GetCustomProperties())
        properties->ApplyToDevice(device);
    // Particles per record; mesh particles take no place in a shared chunk and draw themselves.
    core::vector<size_t, kMemTempAlloc> counts(static_cast<size_t>(count), 0);
    for (int i = 0; i < count; ++i)
    {
        ParticleSystemRenderer* renderer = rendererOf(i);
        ParticleSystem* system = renderer->GetSystem();
        if (system != nullptr)
            CountParticlesRecursive(counts[static_cast<size_t>(i)], *system, true);
    }
    const size_t kLimit = static_cast<size_t>(kMaxParticlesPerChunk);
    for (int i = 0; i < count;)
    {
        ParticleSystemRenderer* renderer = rendererOf(i);
        // Such a record draws itself through Render and ends the current run, which keeps the
        // records in their given order.
        if (counts[static_cast<size_t>(i)] > kLimit || renderer->m_Settings.renderMode == kParticleRenderMesh)
        {
            renderer->Render(instances[i].subsetIndex, channels);
            ++i;
            continue;
        }
        const int runFirst = i;
        size_t total = 0;
        // Takes records for as long as their sum fits one chunk. Were the limit 1000, counts of
        // 400, 500 and 300 would give a run of 900 and leave 300 for the next. The first record
        // has passed the check above and fits an empty run, so i moves on by at least one.
        while (i < count && counts[static_cast<size_t>(i)] <= kLimit &&
               rendererOf(i)->m_Settings.renderMode != kParticleRenderMesh &&
               total + counts[static_cast<size_t>(i)] <= kLimit)
        {
            total += counts[static_cast<size_t>(i)];
            ++i;
        }
        const int runCount = i - runFirst;
        // i already stands behind the run, so continuing here or after a failed chunk request
        // skips the run without looping on it.
        if (total == 0 || camera == nullptr)
            continue;
        // The camera's matrix must stay on the device while the members write, since
        // RenderParticleSystem reads it to bring vertices into view space. Identity is set only
        // for the shared draw, and the saved matrix goes back afterwards.
        const Matrix4x4f saved = device.GetViewMatrix();
        DynamicVBO& vbo = device.GetDynamicVBO();
        void* vertices = nullptr;
        void* indices = nullptr;
        if (!vbo.GetChunk(kParticleVertexChannels, static_cast<uint32_t>(4 * total), 0, kPrimitiveQuads, &vertices,
                          &indices))
            continue;
        auto* out = static_cast<ParticleVertex*>(vertices);
        size_t place = 0;
        for (int r = runFirst; r < i; ++r)
        {
            const size_t particles = counts[static_cast<size_t>(r)];
            // A renderer without a system also has a count of 0, so this check keeps the
            // GetSystem() result below from being null.
            if (particles == 0)
                continue;
            ParticleSystemRenderer* member = rendererOf(r);
            // The offset is four vertices per particle already placed: after members of 10 and 20
            // particles, the third starts at vertex 120.
            member->RenderParticleSystem(*member->GetSystem(), channels, out + 4 * place, particles, *camera);
            place += particles;
        }
        vbo.ReleaseChunk(static_cast<uint32_t>(4 * total), 0);
        device.SetViewMatrix(Matrix4x4f());
        vbo.DrawChunk(channels);
        // Each quad counts as two triangles and four vertices, so 300 particles add 600 and 1200.
        // A run of one record saves no draw and is not reported.
        if (runCount > 1)
            device.AddBatchingStats(static_cast<int>(2 * total), static_cast<int>(4 * total), runCount);
        device.SetViewMatrix(saved);
    }
}
