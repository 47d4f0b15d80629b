#pragma once
// MeshParticleEmitter (class 87): places new particles on the vertices (in order or at random) or at random
// points of random triangles of a mesh's first submesh, under the transform's scale, and can push them along
// the surface normal. Without a usable mesh the particles start at the emitter's own position.
//
// The mesh is outside input: triangles that name a vertex past the vertex count are never used, a submesh of
// fewer than 3 indices holds no triangle, and the search through a strip for a non-degenerate triangle makes
// one full pass at most; where no triangle can be had the particle takes a random vertex instead.

#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Particles/ParticleEmitter.h"

class MeshParticleEmitter : public ParticleEmitter
{
    ZORVA_DECLARE_OBJECT_CLASS(MeshParticleEmitter, ParticleEmitter, 87, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit MeshParticleEmitter(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : ParticleEmitter(label, mode)
    {
    }

    static void RegisterClass() { RegisterObjectClass<MeshParticleEmitter>(); }
    // Seeds the mesh emitters' generator (4) and reseeds it after every level load.
    static void InitializeClass();
    static void CleanupClass();
    static void ReseedRandom();

    void Reset() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        // The two booleans follow the base's last boolean directly.
        transfer.Transfer(m_InterpolateTriangles, "m_InterpolateTriangles");
        transfer.Transfer(m_Systematic, "m_Systematic");
        transfer.Align();
        transfer.Transfer(m_MinNormalVelocity, "m_MinNormalVelocity");
        transfer.Transfer(m_MaxNormalVelocity, "m_MaxNormalVelocity");
        transfer.Transfer(m_Mesh, "m_Mesh");
    }

    PPtr<Mesh> GetMesh() const { return m_Mesh; }
    void SetMesh(PPtr<Mesh> mesh) { m_Mesh = mesh; }
    int GetSystematicCounter() const { return m_SystematicCounter; }

    bool m_InterpolateTriangles = false; // random points of random triangles instead of vertices
    bool m_Systematic = false;           // the vertices in order instead of at random
    float m_MinNormalVelocity = 0.0f;    // limits of the start speed along the surface normal
    float m_MaxNormalVelocity = 0.0f;
    PPtr<Mesh> m_Mesh;

  protected:
    void InitParticles(ParticleRecordArray& particles, const Vector3f& velocity, const Matrix3x3f& rotation,
                       size_t firstIndex) override;

  private:
    struct Source;
    // Position and unit normal of a point on the source, in the scaled emitter axes; the particle's surface
    // step; the shapes.
    void EmitAtSurface(Particle& p, const Vector3f& point, const Vector3f& normal, const Vector3f& velocity,
                       const Matrix3x3f& rotation, float dt);
    void EmitAtVertex(Particle& p, const Source& source, uint32_t vertex, const Vector3f& velocity,
                      const Matrix3x3f& rotation, float dt);
    // False when the triangle names a vertex past the vertex count.
    bool EmitInTriangle(Particle& p, const Source& source, uint32_t i0, uint32_t i1, uint32_t i2,
                        const Vector3f& velocity, const Matrix3x3f& rotation, float dt);

    int m_SystematicCounter = 0; // kept across frames and emissions
};
