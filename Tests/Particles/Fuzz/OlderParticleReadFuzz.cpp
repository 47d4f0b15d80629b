// Reads arbitrary bytes as a stored ellipsoid emitter, mesh emitter, particle animator, older particle
// renderer, line renderer or trail renderer (the first byte chooses), checks that the record writes and reads
// back to the same bytes, then runs what the stored values drive on a detached component: timed and script
// emission under whatever rates, lives and sizes the bytes say, an animator pass over particles of those
// lives, the particle renderer's tile table (capped whatever the tile counts) and the renderers' bounds.
// Another choice builds a mesh as a damaged file may hold it (vertices, a first submesh of any topology, then
// raw indices of any count and value) and emits from it in every shape mode. Nothing may be read outside the
// mesh's vertices and indices, nor more than 16250 particles or 65536 tiles made.

#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/LineRenderer.h"
#include "Runtime/Particles/MeshParticleEmitter.h"
#include "Runtime/Particles/ParticleAnimator.h"
#include "Runtime/Particles/ParticleRenderer.h"
#include "Runtime/Particles/TrailRenderer.h"
#include "Runtime/Serialize/Player/ShellRegisterClasses.h"
#include "Tests/Support/FuzzSupport.h"

#include <cstdlib>
#include <vector>

namespace
{
uint8_t g_Selector = 0;

void SetUp()
{
    StartRuntime();
    ShellRegisterClasses();
    RunClassRegistrations();
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void InspectEmitter(Object& object)
{
    auto& emitter = static_cast<ParticleEmitter&>(object);
    emitter.SetGameObjectInternal(nullptr);
    emitter.TimedEmit(0.02f);
    emitter.TimedEmit(0.5f);
    emitter.Emit(7);
    emitter.Emit(-3);
    Check(emitter.GetParticleCount() <= kMaxParticlesPerEmitter);
}

void InspectAnimator(Object& object)
{
    auto& animator = static_cast<ParticleAnimator&>(object);
    animator.SetGameObjectInternal(nullptr);
    ParticleRecordArray particles(kMemParticles);
    for (float energy : {0.0f, 0.01f, 1.0f, 100.0f})
    {
        Particle p;
        p.energy = energy;
        p.startEnergy = energy * 0.5f;
        particles.push_back(p);
    }
    ParticleEmitterInfo info;
    animator.UpdateAnimator(particles, info, 0.02f);
    animator.UpdateAnimator(particles, info, 2.0f);
    Check(particles.size() <= 4);
}

void InspectRenderer(Object& object)
{
    auto& renderer = static_cast<Renderer&>(object);
    renderer.SetGameObjectInternal(nullptr);
    if (auto* particles = dynamic_cast<ParticleRenderer*>(&renderer))
    {
        particles->CheckConsistency();
        particles->BuildTileTable();
        Check(particles->GetTileTable().size() <= static_cast<size_t>(ParticleRenderer::kMaxTiles));
    }
    renderer.SetTransformDirty();
    renderer.RefreshTransformInfoIfDirty();
}

// A mesh from the bytes: vertex count, topology, submesh index count, raw index count, raw indices, then
// vertex positions; the raw indices replace the checked ones unchecked.
void EmitFromMeshBytes(const uint8_t* data, size_t size)
{
    size_t at = 0;
    const auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
    const uint32_t vertexCount = 1 + next() % 32;
    const int topology = next() % 3;
    uint32_t indexCount = next() % 24;
    if (topology == kMeshTopologyTriangles)
        indexCount -= indexCount % 3;
    const uint32_t rawCount = next() % 32;
    std::vector<uint16_t> raw(rawCount);
    for (uint16_t& index : raw)
        index = static_cast<uint16_t>(next() | (next() << 8));
    std::vector<Vector3f> vertices(vertexCount);
    for (Vector3f& v : vertices)
        v = Vector3f(static_cast<float>(next()), static_cast<float>(next()), static_cast<float>(next()));

    auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->AwakeAfterLoad(4);
    mesh->SetVertices(vertices.data(), vertices.size());
    if ((g_Selector & 0x40) != 0)
        mesh->SetNormals(vertices.data(), vertices.size());
    mesh->SetSubMeshCount(1);
    const std::vector<uint32_t> checked(indexCount, 0);
    mesh->SetIndices(checked.data(), indexCount, 0, topology == 2 ? kMeshTopologyQuads : topology, 0);
    mesh->SetRawIndexBuffer(raw.data(), raw.size());

    auto* emitter = static_cast<MeshParticleEmitter*>(
        Object::Produce(MeshParticleEmitter::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    emitter->Reset();
    emitter->SetMesh(PPtr<Mesh>(mesh));
    emitter->m_MinNormalVelocity = 1.0f;
    emitter->m_MaxNormalVelocity = 2.0f;
    for (int mode = 0; mode < 3; ++mode)
    {
        emitter->m_InterpolateTriangles = mode == 1;
        emitter->m_Systematic = mode == 2;
        emitter->Emit(64);
    }
    Check(emitter->GetParticleCount() == 192);
    DestroySingleObject(emitter);
    DestroySingleObject(mesh);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BeginFuzzInput(&SetUp);
    if (size == 0)
        return 0;
    g_Selector = data[0];
    switch (g_Selector % 7)
    {
    case 0:
        CheckTransferRoundTrip(EllipsoidParticleEmitter::kClassID, data + 1, size - 1, &InspectEmitter);
        break;
    case 1:
        CheckTransferRoundTrip(MeshParticleEmitter::kClassID, data + 1, size - 1, &InspectEmitter);
        break;
    case 2:
        CheckTransferRoundTrip(ParticleAnimator::kClassID, data + 1, size - 1, &InspectAnimator);
        break;
    case 3:
        CheckTransferRoundTrip(ParticleRenderer::kClassID, data + 1, size - 1, &InspectRenderer);
        break;
    case 4:
        CheckTransferRoundTrip(LineRenderer::kClassID, data + 1, size - 1, &InspectRenderer);
        break;
    case 5:
        CheckTransferRoundTrip(TrailRenderer::kClassID, data + 1, size - 1, &InspectRenderer);
        break;
    default:
        EmitFromMeshBytes(data + 1, size - 1);
        break;
    }
    return 0;
}
