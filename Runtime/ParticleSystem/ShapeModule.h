#pragma once
// ShapeModule: where a new particle starts and which way it moves. After the initial module has put the new
// particles at the emitter with a unit start direction, Place moves each by an offset drawn from the shape
// (sphere, hemisphere, cone, box or mesh) and turns its direction into the shape's, keeping its length.
//
// The module draws from a generator of its own, one draw per step and 1 to 6 draws per particle in emission
// order, so the sequence depends on the seed and on the order of emission; reseeding (wake-up, restarting
// fast-forward) repeats it for a fixed seed.
//
// The mesh shape keeps two tables built on the main thread (at wake-up and when the mesh changes): one record
// per vertex and one per triangle sorted by descending area, so an area-weighted pick is a short walk.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/ParticleSystemRandom.h"

#include <cstddef>
#include <cstdint>

class ParticleSystemParticles;
struct MinMaxAABB;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;

enum ParticleShapeType : int
{
    kShapeSphereVolume = 0,
    kShapeSphereSurface = 1,
    kShapeHemisphereVolume = 2,
    kShapeHemisphereSurface = 3,
    kShapeConeBase = 4,
    kShapeBox = 5,
    kShapeMesh = 6,
    kShapeConeBaseRim = 7,
    kShapeConeVolume = 8,
    kShapeConeVolumeSurface = 9,
};

enum ParticleMeshPlacement : int
{
    kMeshPlacementOnVertices = 0,
    kMeshPlacementOnEdges = 1,
    kMeshPlacementOnTriangles = 2,
};

// One vertex of the mesh shape: position, normal (zero without normals), colour (white without colours).
struct ShapeMeshVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
};
static_assert(sizeof(ShapeMeshVertex) == 28, "mesh shape vertex record is 28 bytes");

struct ShapeMeshTriangle
{
    float area;
    uint16_t index[3];
};
static_assert(sizeof(ShapeMeshTriangle) == 12, "mesh shape triangle record is 12 bytes");

class ShapeModule : public ParticleSystemModule
{
  public:
    ShapeModule();
    ~ShapeModule() override;
    ShapeModule(const ShapeModule&) = delete;
    ShapeModule& operator=(const ShapeModule&) = delete;
    static const char* GetTypeString() { return "ShapeModule"; }

    // Records the owning system (the mesh's messages go to it), caches the mesh with its tables and seeds.
    void AwakeFromLoad(Object* system, const ParticleSystemReadOnlyState& readOnlyState);
    // "randomSeed", or the next value of the counter shared with the initial module when that is 0.
    void Seed(const ParticleSystemReadOnlyState& readOnlyState);
    // Shapes the particles [fromIndex, count): offsets and directions through the upper 3x3 of the emission
    // matrix, offsets scaled per axis by the state's world scale first.
    void Place(const ParticleSystemState& state, ParticleSystemParticles& particles, const Matrix4x4f& emissionMatrix,
               size_t fromIndex);
    // The box the shape can reach for start distances a and b along its directions (world scale S applied).
    void CalculateBounds(MinMaxAABB& box, const Vector3f& worldScale, float a, float b) const;
    // Rebuilds the tables from the cached mesh (dropping it when its first submesh has no triangles).
    void PrepareMesh();
    // Forgets the cached mesh; shape 6 emits nothing until the next wake-up.
    void ClearMesh();
    const Mesh* GetCachedMesh() const { return m_CachedMesh; }
    void CheckConsistency();

    const ParticleRandom& GetRandom() const { return m_Random; }
    const core::vector<ShapeMeshVertex, kMemParticles>& GetVertexTable() const { return m_Vertices; }
    const core::vector<ShapeMeshTriangle, kMemParticles>& GetTriangleTable() const { return m_Triangles; }
    float GetTotalArea() const { return m_TotalArea; }

    int type = kShapeConeBase;
    float radius = 1.0f;
    float angle = 25.0f; // cone half-angle, degrees
    float length = 5.0f; // cone volume length
    float boxX = 1.0f;
    float boxY = 1.0f;
    float boxZ = 1.0f;
    int placementMode = kMeshPlacementOnVertices;
    PPtr<Mesh> m_Mesh;
    bool randomDirection = false;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        TransferEnabled(transfer);
        transfer.Transfer(type, "type");
        transfer.Transfer(radius, "radius");
        transfer.Transfer(angle, "angle");
        transfer.Transfer(length, "length");
        transfer.Transfer(boxX, "boxX");
        transfer.Transfer(boxY, "boxY");
        transfer.Transfer(boxZ, "boxZ");
        transfer.Transfer(placementMode, "placementMode");
        transfer.Transfer(m_Mesh, "m_Mesh");
        transfer.Transfer(randomDirection, "randomDirection");
        transfer.Align();
    }

  private:
    // Position and direction of one particle in the shape's frame; false when the mesh shape has nothing.
    bool Sample(Vector3f& position, Vector3f& direction, ColorRGBA32& meshColor, bool& hasMeshColor);
    void SampleMesh(Vector3f& position, Vector3f& direction, ColorRGBA32& meshColor);

    ParticleRandom m_Random;
    Mesh* m_CachedMesh = nullptr;
    MeshUserNode m_MeshNode;
    core::vector<ShapeMeshVertex, kMemParticles> m_Vertices;
    core::vector<ShapeMeshTriangle, kMemParticles> m_Triangles;
    float m_TotalArea = 0.0f;
};
