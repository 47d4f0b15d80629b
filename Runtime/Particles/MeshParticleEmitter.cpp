/*
 * Gives newly added particle records their start state from a mesh surface. InitParticles gathers
 * the mesh data into a Source, picks one of the placement modes and walks the records from
 * firstIndex to the end. Each record gets its energy first, then a vertex or triangle point, and
 * both routes finish in EmitAtSurface. The mesh emitters draw from one shared generator, so the
 * order of draws, and of emitters, decides the results. Points are scaled first and rotated later,
 * while normals get both in one matrix.
 */
#include "Runtime/Particles/MeshParticleEmitter.h"

#include "Runtime/Core/Objects/EngineEventCallbacks.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/GfxDevice/VertexChannels.h"

#include <cmath>

ZORVA_DEFINE_OBJECT_TRANSFERS(MeshParticleEmitter)

namespace
{
constexpr uint32_t kMeshSeed = 4;

// The mesh emitters' generator. Main thread only.
ParticleRandom g_MeshRandom(kMeshSeed);

// A float channel of at least three components, read in place; null when absent or of another format.
StrideIterator<const Vector3f> Vector3Channel(const VertexData& data, int channel)
{
    if (!data.HasChannel(channel))
        return {};
    const ChannelInfo& info = data.GetChannel(channel);
    // The iterator reads raw Vector3f values in place, so a packed format or a two-component
    // channel would be misread. Extra components are passed over by the stride.
    if (info.format != kChannelFormatFloat || info.dimension < 3)
        return {};
    return data.GetChannelIterator<Vector3f>(channel);
}

// n normalised, or zero when its squared length is 0.
Vector3f NormalizeOrZero(const Vector3f& n)
{
    const float lengthSquared = SqrMagnitude(n);
    // A NaN length also fails this test and gives the zero normal, which later means no push along
    // the surface.
    if (!(lengthSquared > 0.0f))
        return Vector3f();
    return n / std::sqrt(lengthSquared);
}
} // namespace

// What one InitParticles call reads of the mesh and the transform, set up once per call.
struct MeshParticleEmitter::Source
{
    Matrix4x4f scale;  // the transform's world scale matrix
    Matrix3x3f normal; // the inverse transpose of rotation × scale
    uint32_t vertexCount = 0;
    StrideIterator<const Vector3f> positions;
    StrideIterator<const Vector3f> normals; // null without a normal channel
    const uint16_t* indices = nullptr;      // the first submesh's
    uint32_t indexCount = 0;
    int topology = kMeshTopologyTriangles;
};

void MeshParticleEmitter::ReseedRandom()
{
    g_MeshRandom.SetSeed(kMeshSeed);
}

void MeshParticleEmitter::InitializeClass()
{
    ReseedRandom();
    GetEngineEventCallbacks().Register(EngineEventCallbacks::kLevelLoaded, &MeshParticleEmitter::ReseedRandom);
}

void MeshParticleEmitter::CleanupClass()
{
    // Names the same event and function that InitializeClass registered.
    GetEngineEventCallbacks().Unregister(EngineEventCallbacks::kLevelLoaded, &MeshParticleEmitter::ReseedRandom);
}

// The systematic counter is not reset here; InitParticles brings it back into range when it no
// longer fits the mesh.
void MeshParticleEmitter::Reset()
{
    Super::Reset();
    m_InterpolateTriangles = false;
    m_Systematic = false;
    m_MinNormalVelocity = 0.0f;
    m_MaxNormalVelocity = 0.0f;
    m_Mesh = PPtr<Mesh>();
}

// Expects point scaled but not yet rotated, and normal already rotated and of unit or zero length.
// Starts the particle somewhere along this frame's motion so that a burst does not clump at one
// spot.
void MeshParticleEmitter::EmitAtSurface(Particle& p, const Vector3f& point, const Vector3f& normal,
                                        const Vector3f& velocity, const Matrix3x3f& rotation, float dt)
{
    ParticleRandom& random = g_MeshRandom;
    p.position = m_PreviousEmitterPosition;
    // The draws are separate statements because C++ does not fix the order of calls inside one
    // expression, and the order decides which number goes where.
    const float u1 = random.GetFloat();
    const float u2 = random.GetFloat();
    // Two independent shares: with dt = 0.02, velocity 10 along x and u1 = 0.25 the particle is
    // 0.15 ahead; an emitter that moved 1 along x adds 0.5 for u2 = 0.5.
    p.position = p.position + (velocity * (dt * (1.0f - u1)) + (m_EmitterPosition - m_PreviousEmitterPosition) * u2);
    const float u3 = random.GetFloat();
    // The weights run from the maximum to the minimum: limits 1 and 3 with u3 = 0.25 give 0.25 +
    // 2.25 = 2.5.
    const float speed = m_MinNormalVelocity * u3 + m_MaxNormalVelocity * (1.0f - u3);
    p.position = p.position + rotation.MultiplyVector3(point);
    p.velocity = velocity + normal * speed;
    ApplyRandomVelocityAndRotation(random, p, rotation);
    ApplyAngularVelocityColorAndSize(random, p);
}

// Does not check vertex; the callers keep it below vertexCount by wrapping the counter or taking a
// remainder.
void MeshParticleEmitter::EmitAtVertex(Particle& p, const Source& source, uint32_t vertex, const Vector3f& velocity,
                                       const Matrix3x3f& rotation, float dt)
{
    const Vector3f point = source.scale.MultiplyPoint3(source.positions[vertex]);
    const Vector3f normal =
        source.normals.IsNull() ? Vector3f() : NormalizeOrZero(source.normal.MultiplyVector3(source.normals[vertex]));
    EmitAtSurface(p, point, normal, velocity, rotation, dt);
}

bool MeshParticleEmitter::EmitInTriangle(Particle& p, const Source& source, uint32_t i0, uint32_t i1, uint32_t i2,
                                         const Vector3f& velocity, const Matrix3x3f& rotation, float dt)
{
    ParticleRandom& random = g_MeshRandom;
    float a = random.GetFloat();
    float b = random.GetFloat();
    // Folds the half of the unit square outside the triangle back into it, which keeps the spread
    // even. a = 0.8, b = 0.6 become 0.2 and 0.4, leaving c = 0.4; without the fold c would be
    // -0.4.
    if (a + b > 1.0f)
    {
        a = 1.0f - a;
        b = 1.0f - b;
    }
    const float c = 1.0f - a - b;
    // Must precede the channel reads below. On failure p is unchanged, though two random numbers
    // are already spent.
    if (i0 >= source.vertexCount || i1 >= source.vertexCount || i2 >= source.vertexCount)
        return false;
    const Vector3f point =
        source.scale.MultiplyPoint3(source.positions[i0] * a + source.positions[i1] * b + source.positions[i2] * c);
    Vector3f normal;
    // A blend of unit normals is generally shorter than 1, so it is normalised again; normals that
    // cancel out give zero.
    if (!source.normals.IsNull())
        normal = NormalizeOrZero(
            source.normal.MultiplyVector3(source.normals[i0] * a + source.normals[i1] * b + source.normals[i2] * c));
    EmitAtSurface(p, point, normal, velocity, rotation, dt);
    return true;
}

void MeshParticleEmitter::InitParticles(ParticleRecordArray& particles, const Vector3f& velocity,
                                        const Matrix3x3f& rotation, size_t firstIndex)
{
    ParticleRandom& random = g_MeshRandom;
    const float dt = FrameDeltaTime();

    Source source;
    const GameObject* gameObject = GetGameObjectPtr();
    if (Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr)
        transform->GetScaleMatrix(source.scale);
    // The inverse transpose keeps normals perpendicular under uneven scale: without rotation,
    // scale (2, 1, 1) turns (1, 1, 0) into (0.5, 1, 0) before normalising.
    source.normal = rotation * Matrix3x3f(source.scale);
    source.normal.InvertTranspose();

    const Mesh* mesh = m_Mesh.Resolve();
    bool empty = mesh == nullptr || mesh->GetSubMeshCount() == 0;
    if (!empty)
    {
        const SubMesh& sub = mesh->GetSubMeshFast(0);
        source.indices = mesh->GetSubMeshIndexStart(0);
        // A null index pointer counts as no indices, which makes the mesh unusable even for the
        // modes that read vertices only.
        source.indexCount = source.indices != nullptr ? sub.indexCount : 0;
        source.topology = sub.topology;
        // The count covers the whole mesh, so the vertex modes are not limited to vertices the
        // first submesh uses.
        source.vertexCount = mesh->GetVertexCount();
        source.positions = Vector3Channel(mesh->GetVertexData(), kVertexChannelVertex);
        source.normals = Vector3Channel(mesh->GetVertexData(), kVertexChannelNormal);
        // Positions are required, normals are optional. Past this test c is above 0, which the
        // remainders below rely on.
        empty = source.indexCount == 0 || source.vertexCount == 0 || source.positions.IsNull();
    }

    const size_t end = particles.size();
    if (empty)
    {
        // No usable mesh: the emitter's own position, with no normal.
        for (size_t i = firstIndex; i < end; ++i)
        {
            InitParticleEnergy(random, particles[i], dt);
            EmitAtSurface(particles[i], Vector3f(), Vector3f(), velocity, rotation, dt);
        }
        return;
    }

    const uint32_t c = source.vertexCount;
    if (m_Systematic)
    {
        // The counter survives between calls while the mesh may have been swapped for a smaller
        // one.
        if (m_SystematicCounter < 0 || static_cast<uint32_t>(m_SystematicCounter) >= c)
            m_SystematicCounter = 0;
        for (size_t i = firstIndex; i < end; ++i)
        {
            InitParticleEnergy(random, particles[i], dt);
            EmitAtVertex(particles[i], source, static_cast<uint32_t>(m_SystematicCounter), velocity, rotation, dt);
            // With 3 vertices the sequence is 0, 1, 2, 0, and the next call carries on from where
            // this one stopped.
            if (static_cast<uint32_t>(++m_SystematicCounter) >= c)
                m_SystematicCounter = 0;
        }
        return;
    }

    // Serves the random vertex mode and is also the fallback when no triangle can be had.
    const auto randomVertex = [&](Particle& p) { EmitAtVertex(p, source, random.Get() % c, velocity, rotation, dt); };
    if (!m_InterpolateTriangles)
    {
        for (size_t i = firstIndex; i < end; ++i)
        {
            InitParticleEnergy(random, particles[i], dt);
            randomVertex(particles[i]);
        }
        return;
    }

    const uint16_t* indices = source.indices;
    const uint32_t k = source.indexCount;
    if (source.topology == kMeshTopologyTriangles)
    {
        // Left-over indices are dropped: 8 indices make 2 triangles, and 3 * t + 2 stays below k.
        const uint32_t triangleCount = k / 3;
        for (size_t i = firstIndex; i < end; ++i)
        {
            Particle& p = particles[i];
            InitParticleEnergy(random, p, dt);
            // Fewer than 3 indices hold no triangle.
            if (triangleCount == 0)
            {
                randomVertex(p);
                continue;
            }
            const uint32_t t = random.Get() % triangleCount;
            if (!EmitInTriangle(p, source, indices[3 * t], indices[3 * t + 1], indices[3 * t + 2], velocity, rotation,
                                dt))
                p = Particle(); // a triangle past the vertices is skipped: the record stays empty and dies
        }
        return;
    }
    if (source.topology != kMeshTopologyTriangleStrip)
        return; // nothing initialised: the zero-filled records die at the next animator update

    // A usable strip triangle: three different indices, all inside the vertices.
    const auto usable = [&](uint32_t j)
    {
        // j names the last index of a window of three, so it must be at least 2. Strips often
        // repeat an index to join pieces, which gives triangles without area.
        const uint32_t a = indices[j - 2], b = indices[j - 1], d = indices[j];
        return a != b && b != d && a != d && a < c && b < c && d < c;
    };
    for (size_t i = firstIndex; i < end; ++i)
    {
        Particle& p = particles[i];
        InitParticleEnergy(random, p, dt);
        if (k < 3)
        {
            randomVertex(p);
            continue;
        }
        // k is at least 3 here, so the remainder has a nonzero divisor. With k = 5 there are 3
        // windows and j runs from 2 to 4.
        const uint32_t windows = k - 2;
        uint32_t j = 2 + random.Get() % windows;
        bool found = usable(j);
        if (!found)
        {
            // A new start, then forward one index at a time: one full pass over the strip at most.
            j = 2 + random.Get() % windows;
            for (uint32_t step = 0; step < windows && !found; ++step)
            {
                found = usable(j);
                // j moves only after a miss, so a hit keeps its window. With k = 5 and a start at
                // 4 the order is 4, 2, 3.
                if (!found && ++j >= k)
                    j = 2;
            }
        }
        if (!found)
        {
            randomVertex(p);
            continue;
        }
        // The result can be ignored because usable has already checked the three indices against
        // the vertex count.
        EmitInTriangle(p, source, indices[j - 2], indices[j - 1], indices[j], velocity, rotation, dt);
    }
}
