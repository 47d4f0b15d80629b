#pragma once
// Heightmap: the 16-bit height samples of one terrain with their world scale, the stored level-of-detail data
// of its 16 x 16-cell patches, and the physics height field made from the samples.
//
// Geometry (terrain-local): sample (x, z) lies at (x * scale.x, h / 32766 * scale.y, z * scale.z); level 0
// patches step one sample, a patch of level L steps 2^L, level m_Levels is one patch over the whole grid, so a
// side has 16 * 2^m_Levels + 1 samples. Patches of all levels lie in one sequence, level 0 first; patch (x, z)
// of level L has index offset(L) + x + z * 2^(m_Levels - L), offset(L) = sum of 4^(m_Levels - i) for i < L.
//
// Stored sizes are checked when the asset is awoken (IsValid): a heightmap whose arrays do not match its sizes
// is reported and then reads as flat, with no patches and no physics height field.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"

#include <cstdint>

namespace physkit
{
struct HeightFieldDesc;
struct HeightFieldSample;
} // namespace physkit

class TerrainData;
class VBO;
struct TerrainPatchDrawRange;

// The links of a terrain's patch tree to the patch trees of up to four neighbouring terrains, each of which
// refers to its own terrain data. The patch tree implements it; sampling across neighbours walks it.
class TerrainNeighbourLinks
{
  public:
    enum Side
    {
        kPlusZ = 0,
        kPlusX = 1,
        kMinusZ = 2,
        kMinusX = 3,
    };
    virtual ~TerrainNeighbourLinks() = default;
    // The neighbour's links on that side, null for none.
    virtual const TerrainNeighbourLinks* GetNeighbour(Side side) const = 0;
    // The terrain data these links belong to, null when it no longer resolves.
    virtual TerrainData* GetLinkedTerrainData() const = 0;
};

// The stored value of the top of the terrain.
constexpr int kHeightmapMaxValue = 32766;
// Samples per patch side minus one.
constexpr int kHeightmapPatchCells = 16;
// Largest m_Levels a heightmap may have: 16 * 2^12 + 1 samples a side is past what the physics kit takes.
constexpr int kHeightmapMaxLevels = 11;

// A terrain collider standing on a heightmap: it owns its list node and links and unlinks it itself.
class HeightmapColliderUser
{
  public:
    virtual ~HeightmapColliderUser();
    // Makes the collider's shape again (the heightmap's awake step calls it after rebuilding its field); the
    // collider may unlink itself and link again at the front.
    virtual void CreateShapeOnHeightmap() = 0;

    // Links at the front of the heightmap's list (unlinking from any list first).
    void LinkToHeightmap(class Heightmap& heightmap);
    void UnlinkFromHeightmap();
    Heightmap* GetLinkedHeightmap() const { return m_Heightmap; }

  private:
    friend class Heightmap;
    Heightmap* m_Heightmap = nullptr;
    HeightmapColliderUser* m_Previous = nullptr;
    HeightmapColliderUser* m_Next = nullptr;
};

class Heightmap
{
  public:
    explicit Heightmap(TerrainData* owner);
    virtual ~Heightmap();
    Heightmap(const Heightmap&) = delete;
    Heightmap& operator=(const Heightmap&) = delete;

    // --- Queries (terrain-local) -----------------------------------------------------------------------
    // World height of a sample, indices clamped into the grid; 0 for an invalid heightmap.
    float SampleHeight(int x, int z) const;
    // u, v from 0 to 1 across the terrain along x and z; the cell splits along its (ix, iz)-(ix+1, iz+1)
    // diagonal.
    float SampleHeightInterpolated(float u, float v) const;
    // Sobel normal at a sample; (0, 1, 0) on flat ground.
    Vector3f SampleNormal(int x, int z) const;
    // As SampleHeight, but a sample past an edge comes from the neighbouring terrain on that side when the
    // links have one (edge samples are shared, so one step past an edge is the neighbour's second sample);
    // the z step uses the neighbour the x step reached, so a diagonal sample is found through it.
    float SampleHeightAcrossNeighbours(int x, int z, const TerrainNeighbourLinks* links) const;
    Vector3f SampleNormalAcrossNeighbours(int x, int z, const TerrainNeighbourLinks* links) const;
    Vector3f SampleNormalInterpolated(float u, float v) const;
    // Sample normals of one rectangle of samples, each computed on first use: the detail objects of a patch
    // interpolate between the same few hundred normals thousands of times. Samples outside the rectangle are
    // computed each time. The results are those of the plain query.
    class NormalGrid
    {
      public:
        // Samples x0..x1 by z0..z1 (inclusive; clamped into the grid by the queries themselves).
        void Cover(int x0, int z0, int x1, int z1);
        const Vector3f& At(const Heightmap& heightmap, int x, int z);

      private:
        int m_X0 = 0, m_Z0 = 0, m_Width = 0, m_Depth = 0;
        core::vector<Vector3f> m_Normals;
        core::vector<uint8_t> m_Done;
        Vector3f m_Outside;
    };
    Vector3f SampleNormalInterpolated(float u, float v, NormalGrid& grid) const;
    // ((width - 1) * scale.x, scale.y, (height - 1) * scale.z).
    Vector3f TerrainSize() const;

    // Patch data; an invalid heightmap or a patch outside its level answers 0 and an empty box.
    int PatchIndex(int x, int z, int level) const;
    float PatchError(int x, int z, int level) const;
    AABB PatchBounds(int x, int z, int level) const;
    // Patches in all levels for a heightmap of that many levels: sum of 4^(levels - i) for i <= levels.
    static int64_t TotalPatchCount(int levels);

    // --- Patch meshes ----------------------------------------------------------------------------------
    // The 17 x 17 vertices of patch (x, z) at the level, vertex i * 17 + j from sample ((16x + i) * 2^level,
    // (16z + j) * 2^level): the terrain-local position, the full-resolution normal (across the neighbouring
    // terrains of links) and the texture coordinate over the whole terrain. Each output has its byte stride.
    void FillPatchVertices(Vector3f* positions, int positionStride, Vector3f* normals, int normalStride, float* uvs,
                           int uvStride, int x, int z, int level, const TerrainNeighbourLinks* links) const;
    // Fills the patch's vertices into the buffer (32-byte vertices: position, normal, one texture coordinate
    // read by both texture channels) and writes its bounds and vertex count into the draw range.
    void UpdatePatchMesh(VBO& buffer, TerrainPatchDrawRange& draw, AABB& localBounds, int x, int z, int level,
                         const TerrainNeighbourLinks* links) const;
    // Uploads the shared strip of the edge mask and writes its index count and topology into the draw range.
    static void UpdatePatchIndices(VBO& buffer, TerrainPatchDrawRange& draw, int edgeMask);

    // --- Validation ------------------------------------------------------------------------------------
    // Checks the stored sizes; false (after a report naming the owner) when m_Heights does not hold
    // width x height samples, a side is not 16 * 2^levels + 1, or the error and patch-height arrays do not
    // hold one and two entries per patch. The result is kept: see IsValid.
    bool Validate();
    bool IsValid() const { return m_Valid; }

    // --- Physics ---------------------------------------------------------------------------------------
    // The kit index of m_DefaultPhysicMaterial, 0 when it does not resolve.
    int PhysicsMaterialIndex() const;
    // The kit height field (created on first request); 0 without a physics module, when the kit refuses or
    // for an invalid heightmap.
    uint32_t PhysicsHeightField();
    uint32_t GetExistingPhysicsHeightField() const { return m_HeightField; }
    // Creates the field, or reloads the existing one in place from the current samples.
    void RebuildPhysicsHeightField();
    // The description handed to the kit: width rows, height columns, 16-bit heights with the material index
    // on both triangles and the tessellation flag, thickness 0, convex edge threshold 4. samples must hold
    // width x height entries.
    void BuildHeightFieldDesc(physkit::HeightFieldDesc& desc, physkit::HeightFieldSample* samples) const;

    // The load-time step: validates, rebuilds the physics height field and has every collider on it make its
    // shape again.
    void AwakeAfterLoad();

    // --- Data ------------------------------------------------------------------------------------------
    TerrainData* GetOwner() const { return m_Owner; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetLevels() const { return m_Levels; }
    const Vector3f& GetScale() const { return m_Scale; }
    const core::vector<int16_t>& GetHeights() const { return m_Heights; }
    HeightmapColliderUser* GetFirstCollider() const { return m_FirstCollider; }

    // Replaces the samples and sizes (fixture writers and tests); validation runs again at the next awake.
    void SetHeights(int width, int height, int levels, const Vector3f& scale, const core::vector<int16_t>& heights);
    core::vector<float>& GetPrecomputedError() { return m_PrecomputedError; }
    core::vector<float>& GetMinMaxPatchHeights() { return m_MinMaxPatchHeights; }
    PPtr<PhysicMaterial>& GetDefaultPhysicMaterial() { return m_DefaultPhysicMaterial; }

    static const char* GetTypeString() { return "Heightmap"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Heights, "m_Heights");
        transfer.Align();
        transfer.Transfer(m_PrecomputedError, "m_PrecomputedError");
        transfer.Transfer(m_MinMaxPatchHeights, "m_MinMaxPatchHeights");
        transfer.Transfer(m_DefaultPhysicMaterial, "m_DefaultPhysicMaterial");
        transfer.Transfer(m_Width, "m_Width");
        transfer.Transfer(m_Height, "m_Height");
        transfer.Transfer(m_Levels, "m_Levels");
        transfer.Transfer(m_Scale, "m_Scale");
    }

  private:
    friend class HeightmapColliderUser;
    int RawSample(int x, int z) const;
    float SampleHeightUnchecked(int x, int z) const;
    const PhysicMaterial* ResolveAsMaterial() const;

    TerrainData* m_Owner;
    core::vector<int16_t> m_Heights; // sample (x, z) at x * m_Height + z
    core::vector<float> m_PrecomputedError;
    core::vector<float> m_MinMaxPatchHeights; // minimum at 2 * index, maximum at 2 * index + 1
    HeightmapColliderUser* m_FirstCollider = nullptr;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Levels = 0;
    Vector3f m_Scale = Vector3f(1.0f, 1.0f, 1.0f);
    PPtr<PhysicMaterial> m_DefaultPhysicMaterial;
    uint32_t m_HeightField = 0;
    bool m_Valid = false;
};
