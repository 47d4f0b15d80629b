/*
 * Keeps a terrain's height samples with their per-patch errors and height ranges, answers height,
 * normal and bounds queries from them, and mirrors them into a physics height field. New samples
 * leave the map invalid until Validate accepts the sizes; until then queries give height 0, an
 * upward normal or empty bounds. AwakeAfterLoad runs the steps in order: validate, rebuild the
 * physics field, then let the linked colliders recreate their shapes. Colliders sit on an
 * intrusive list headed here, and either side may be destroyed first.
 */
#include "Runtime/Terrain/Heightmap.h"

#include "Platform/Physics3D/PhysicsKit.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Terrain/TerrainData.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
const char* const kBadHeightmap =
    "Terrain heightmap sizes don't match its samples, patch errors or patch heights: please resave the terrain "
    "asset.";
} // namespace

// --- Collider list ---------------------------------------------------------------------------------------

HeightmapColliderUser::~HeightmapColliderUser()
{
    UnlinkFromHeightmap();
}

void HeightmapColliderUser::LinkToHeightmap(Heightmap& heightmap)
{
    // Unlinking first allows linking twice and leaves m_Previous null, which is how
    // UnlinkFromHeightmap recognises the head of the list.
    UnlinkFromHeightmap();
    m_Heightmap = &heightmap;
    m_Next = heightmap.m_FirstCollider;
    if (m_Next != nullptr)
        m_Next->m_Previous = this;
    heightmap.m_FirstCollider = this;
}

void HeightmapColliderUser::UnlinkFromHeightmap()
{
    if (m_Heightmap == nullptr)
        return;
    if (m_Previous != nullptr)
        m_Previous->m_Next = m_Next;
    else
        m_Heightmap->m_FirstCollider = m_Next;
    if (m_Next != nullptr)
        m_Next->m_Previous = m_Previous;
    m_Heightmap = nullptr;
    m_Previous = nullptr;
    m_Next = nullptr;
}

// --- Heightmap -------------------------------------------------------------------------------------------

Heightmap::Heightmap(TerrainData* owner) : m_Owner(owner) {}

Heightmap::~Heightmap()
{
    // Colliders still on the list forget it before the samples go.
    while (m_FirstCollider != nullptr)
    {
        HeightmapColliderUser* collider = m_FirstCollider;
        m_FirstCollider = collider->m_Next;
        collider->m_Heightmap = nullptr;
        collider->m_Previous = nullptr;
        collider->m_Next = nullptr;
    }
    if (m_HeightField != 0)
        if (IPhysics* physics = GetIPhysics())
            physics->ReleaseKitHeightField(m_HeightField);
    m_HeightField = 0;
}

// Replaces only the samples and their layout. The patch errors and patch heights must fit the new
// levels before Validate can succeed, and the physics field keeps the old samples until it is
// rebuilt.
void Heightmap::SetHeights(int width, int height, int levels, const Vector3f& scale,
                           const core::vector<int16_t>& heights)
{
    m_Width = width;
    m_Height = height;
    m_Levels = levels;
    m_Scale = scale;
    m_Heights = heights;
    m_Valid = false;
}

// Counts the patches of the whole pyramid, from the finest level to the single coarsest patch:
// levels 2 gives 16 + 4 + 1 = 21.
int64_t Heightmap::TotalPatchCount(int levels)
{
    int64_t total = 0;
    for (int level = 0; level <= levels; ++level)
        total += int64_t(1) << (2 * (levels - level));
    return total;
}

bool Heightmap::Validate()
{
    m_Valid = false;
    // The level range is checked first because the shifts below depend on it. For levels 2 the
    // side must be 4 patches of cells plus one closing sample, with 21 errors and 42 patch
    // heights, a minimum and a maximum per patch. The 64-bit products keep sizes from a damaged
    // file from overflowing.
    bool good = m_Levels >= 0 && m_Levels <= kHeightmapMaxLevels;
    if (good)
    {
        const int64_t side = int64_t(kHeightmapPatchCells) * (int64_t(1) << m_Levels) + 1;
        const int64_t patches = TotalPatchCount(m_Levels);
        good = m_Width == side && m_Height == side &&
               static_cast<int64_t>(m_Heights.size()) == int64_t(m_Width) * m_Height &&
               static_cast<int64_t>(m_PrecomputedError.size()) == patches &&
               static_cast<int64_t>(m_MinMaxPatchHeights.size()) == 2 * patches;
    }
    if (!good)
    {
        ReportMessage(kBadHeightmap, 0, "", 0, kModeError, m_Owner != nullptr ? m_Owner->GetInstanceID() : 0);
        return false;
    }
    m_Valid = true;
    return true;
}

int Heightmap::RawSample(int x, int z) const
{
    // Clamping lets callers ask one sample past the border and get the edge sample again. Samples
    // along z are adjacent in memory: in a 33 x 33 map, x 2 and z 5 read index 71. Callers check
    // m_Valid first, since the index relies on matching sizes.
    x = std::clamp(x, 0, m_Width - 1);
    z = std::clamp(z, 0, m_Height - 1);
    return m_Heights[static_cast<size_t>(x) * static_cast<size_t>(m_Height) + static_cast<size_t>(z)];
}

float Heightmap::SampleHeightUnchecked(int x, int z) const
{
    return m_Scale.y / static_cast<float>(kHeightmapMaxValue) * static_cast<float>(RawSample(x, z));
}

float Heightmap::SampleHeight(int x, int z) const
{
    return m_Valid ? SampleHeightUnchecked(x, z) : 0.0f;
}

float Heightmap::SampleHeightInterpolated(float u, float v) const
{
    if (!m_Valid)
        return 0.0f;
    const float fx = u * static_cast<float>(m_Width - 1);
    const float fz = v * static_cast<float>(m_Height - 1);
    const int ix = static_cast<int>(fx);
    const int iz = static_cast<int>(fz);
    const float tx = fx - static_cast<float>(ix);
    const float tz = fz - static_cast<float>(iz);
    const float h00 = SampleHeightUnchecked(ix, iz);
    const float h11 = SampleHeightUnchecked(ix + 1, iz + 1);
    // Each cell is two flat triangles split along the diagonal from (0, 0) to (1, 1). On the x
    // side the third corner is h10: tx 0.75 and tz 0.25 weigh h00, h10 and h11 by 0.25, 0.5 and
    // 0.25. On the diagonal both formulas agree, so the surface has no step there.
    if (tx > tz)
    {
        const float h10 = SampleHeightUnchecked(ix + 1, iz);
        return h00 + tx * (h10 - h00) + tz * (h11 - h10);
    }
    const float h01 = SampleHeightUnchecked(ix, iz + 1);
    return h00 + tz * (h01 - h00) + tx * (h11 - h01);
}

namespace
{
// Where a sample is looked up: a heightmap and the links of its terrain.
struct SamplePlace
{
    const Heightmap* heightmap;
    const TerrainNeighbourLinks* links;
};

// Moves coordinate c past an edge of the place's grid (own samples along that axis) onto the neighbour on that
// side when its terrain data resolves; edge samples are shared, so one step past an edge is the neighbour's
// second sample. Without that neighbour the place and c stay as they are.
void StepAcrossEdge(int& c, int own, bool alongX, TerrainNeighbourLinks::Side minus, TerrainNeighbourLinks::Side plus,
                    SamplePlace& place)
{
    if ((c >= 0 && c < own) || place.links == nullptr)
        return;
    const TerrainNeighbourLinks* neighbour = place.links->GetNeighbour(c < 0 ? minus : plus);
    TerrainData* data = neighbour != nullptr ? neighbour->GetLinkedTerrainData() : nullptr;
    if (data == nullptr)
        return;
    const Heightmap& next = data->GetHeightmap();
    // Skips the shared edge sample. With 33 samples a side, -1 becomes 31 on the lower neighbour
    // and 33 becomes 1 on the upper one.
    c += c < 0 ? (alongX ? next.GetWidth() : next.GetHeight()) - 1 : 1 - own;
    place = SamplePlace{&next, neighbour};
}

// The normal of the Sobel slopes along x and z (already divided by the sample spacing).
Vector3f SobelNormal(float sx, float sz)
{
    // The weights 1, 2, 1 taken across two spacings add up to 8, hence y: ground rising one unit
    // per unit along x gives sx 8 and a normal tilted 45 degrees. The fixed y also keeps the
    // length from being zero.
    const Vector3f normal(-sx, 8.0f, -sz);
    const float length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
    return Vector3f(normal.x / length, normal.y / length, normal.z / length);
}
} // namespace

// x is stepped first, then z from whatever map that reached, so a diagonal sample comes from the x
// neighbour's own z neighbour. A coordinate left outside because no neighbour resolved is clamped
// to the edge by RawSample.
float Heightmap::SampleHeightAcrossNeighbours(int x, int z, const TerrainNeighbourLinks* links) const
{
    SamplePlace place{this, links};
    StepAcrossEdge(x, m_Width, true, TerrainNeighbourLinks::kMinusX, TerrainNeighbourLinks::kPlusX, place);
    StepAcrossEdge(z, place.heightmap->m_Height, false, TerrainNeighbourLinks::kMinusZ, TerrainNeighbourLinks::kPlusZ,
                   place);
    return place.heightmap->SampleHeight(x, z);
}

// Takes the same sums as SampleNormal but reads past the border, so terrains linked to each other,
// with equal spacing and edge heights, work from the same samples along their shared edge, between
// its corners.
Vector3f Heightmap::SampleNormalAcrossNeighbours(int x, int z, const TerrainNeighbourLinks* links) const
{
    if (!m_Valid)
        return Vector3f(0.0f, 1.0f, 0.0f);
    auto H = [&](int dx, int dz) { return SampleHeightAcrossNeighbours(x + dx, z + dz, links); };
    const float sx = ((H(1, -1) - H(-1, -1)) + 2.0f * (H(1, 0) - H(-1, 0)) + (H(1, 1) - H(-1, 1))) / m_Scale.x;
    const float sz = ((H(-1, 1) - H(-1, -1)) + 2.0f * (H(0, 1) - H(0, -1)) + (H(1, 1) - H(1, -1))) / m_Scale.z;
    return SobelNormal(sx, sz);
}

Vector3f Heightmap::SampleNormal(int x, int z) const
{
    if (!m_Valid)
        return Vector3f(0.0f, 1.0f, 0.0f);
    auto H = [&](int dx, int dz) { return SampleHeightUnchecked(x + dx, z + dz); };
    // The same sums taken as differences of opposite samples, so flat ground gives exactly 0.
    const float sx = ((H(1, -1) - H(-1, -1)) + 2.0f * (H(1, 0) - H(-1, 0)) + (H(1, 1) - H(-1, 1))) / m_Scale.x;
    const float sz = ((H(-1, 1) - H(-1, -1)) + 2.0f * (H(0, 1) - H(0, -1)) + (H(1, 1) - H(1, -1))) / m_Scale.z;
    return SobelNormal(sx, sz);
}

// Prepares an empty cache for the inclusive rectangle; a reversed one covers nothing. At fills it
// on demand, so this must be called again once the heights change. The resize may leave old
// normals in place, and clearing m_Done is what marks them stale.
void Heightmap::NormalGrid::Cover(int x0, int z0, int x1, int z1)
{
    m_X0 = x0;
    m_Z0 = z0;
    m_Width = std::max(x1 - x0 + 1, 0);
    m_Depth = std::max(z1 - z0 + 1, 0);
    const size_t count = static_cast<size_t>(m_Width) * static_cast<size_t>(m_Depth);
    m_Normals.resize(count);
    m_Done.assign(count, 0);
}

const Vector3f& Heightmap::NormalGrid::At(const Heightmap& heightmap, int x, int z)
{
    const int gx = x - m_X0, gz = z - m_Z0;
    if (gx < 0 || gz < 0 || gx >= m_Width || gz >= m_Depth)
    {
        // Nothing is cached outside the rectangle; the one m_Outside slot is reused, so the
        // returned reference holds its value only until the next outside lookup.
        m_Outside = heightmap.SampleNormal(x, z);
        return m_Outside;
    }
    const size_t index = static_cast<size_t>(gz) * static_cast<size_t>(m_Width) + static_cast<size_t>(gx);
    if (m_Done[index] == 0)
    {
        m_Normals[index] = heightmap.SampleNormal(x, z);
        m_Done[index] = 1;
    }
    return m_Normals[index];
}

namespace
{
// The bilinear blend of four sample normals, first along x, then between the rows; normalised unless zero.
Vector3f BlendNormals(const Vector3f& n00, const Vector3f& n10, const Vector3f& n01, const Vector3f& n11, float tx,
                      float tz)
{
    auto lerp = [](const Vector3f& a, const Vector3f& b, float t)
    { return Vector3f(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t); };
    const Vector3f n = lerp(lerp(n00, n10, tx), lerp(n01, n11, tx), tz);
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (length == 0.0f)
        return n;
    return Vector3f(n.x / length, n.y / length, n.z / length);
}
} // namespace

Vector3f Heightmap::SampleNormalInterpolated(float u, float v) const
{
    if (!m_Valid)
        return Vector3f(0.0f, 1.0f, 0.0f);
    const float fx = u * static_cast<float>(m_Width - 1);
    const float fz = v * static_cast<float>(m_Height - 1);
    const int ix = static_cast<int>(fx);
    const int iz = static_cast<int>(fz);
    // Normals blend bilinearly over the whole cell, unlike the heights with their two triangles.
    // Each of the four takes 12 height lookups, which the NormalGrid overload saves when nearby
    // points share corners.
    return BlendNormals(SampleNormal(ix, iz), SampleNormal(ix + 1, iz), SampleNormal(ix, iz + 1),
                        SampleNormal(ix + 1, iz + 1), fx - static_cast<float>(ix), fz - static_cast<float>(iz));
}

Vector3f Heightmap::SampleNormalInterpolated(float u, float v, NormalGrid& grid) const
{
    if (!m_Valid)
        return Vector3f(0.0f, 1.0f, 0.0f);
    const float fx = u * static_cast<float>(m_Width - 1);
    const float fz = v * static_cast<float>(m_Height - 1);
    const int ix = static_cast<int>(fx);
    const int iz = static_cast<int>(fz);
    // Copies, not references: two corners outside the grid would otherwise both refer to m_Outside
    // and take the last value.
    const Vector3f n00 = grid.At(*this, ix, iz);
    const Vector3f n10 = grid.At(*this, ix + 1, iz);
    const Vector3f n01 = grid.At(*this, ix, iz + 1);
    const Vector3f n11 = grid.At(*this, ix + 1, iz + 1);
    return BlendNormals(n00, n10, n01, n11, fx - static_cast<float>(ix), fz - static_cast<float>(iz));
}

Vector3f Heightmap::TerrainSize() const
{
    // In floats: a damaged file's width may be the lowest int, where one less overflows.
    return Vector3f((static_cast<float>(m_Width) - 1.0f) * m_Scale.x, m_Scale.y,
                    (static_cast<float>(m_Height) - 1.0f) * m_Scale.z);
}

// Levels are stored finest first, each row by row along x. With m_Levels 2, level 0 fills 0 to 15,
// level 1 fills 16 to 19 and level 2 is 20; patch (1, 1) of level 1 is 16 + 1 + 2 = 19. Arguments
// out of range answer 0, an index that exists in a valid map.
int Heightmap::PatchIndex(int x, int z, int level) const
{
    if (!m_Valid || level < 0 || level > m_Levels)
        return 0;
    const int side = 1 << (m_Levels - level);
    if (x < 0 || z < 0 || x >= side || z >= side)
        return 0;
    int offset = 0;
    for (int i = 0; i < level; ++i)
        offset += 1 << (2 * (m_Levels - i));
    return offset + x + z * side;
}

float Heightmap::PatchError(int x, int z, int level) const
{
    return m_Valid ? m_PrecomputedError[static_cast<size_t>(PatchIndex(x, z, level))] : 0.0f;
}

AABB Heightmap::PatchBounds(int x, int z, int level) const
{
    if (!m_Valid)
        return AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    const size_t index = static_cast<size_t>(PatchIndex(x, z, level));
    // A patch doubles its side per level, so patch 1 of level 1 spans samples 2 to 4 times
    // kHeightmapPatchCells. The stored patch heights are fractions of m_Scale.y, unlike the raw
    // integer samples.
    const float step = static_cast<float>(kHeightmapPatchCells * (1 << std::clamp(level, 0, m_Levels)));
    const float x0 = m_Scale.x * static_cast<float>(x) * step;
    const float x1 = m_Scale.x * static_cast<float>(x + 1) * step;
    const float z0 = m_Scale.z * static_cast<float>(z) * step;
    const float z1 = m_Scale.z * static_cast<float>(z + 1) * step;
    const float y0 = m_Scale.y * m_MinMaxPatchHeights[2 * index];
    const float y1 = m_Scale.y * m_MinMaxPatchHeights[2 * index + 1];
    return AABB(Vector3f((x0 + x1) / 2.0f, (y0 + y1) / 2.0f, (z0 + z1) / 2.0f),
                Vector3f((x1 - x0) / 2.0f, (y1 - y0) / 2.0f, (z1 - z0) / 2.0f));
}

int Heightmap::PhysicsMaterialIndex() const
{
    const PhysicMaterial* material = ResolveAsMaterial();
    return material != nullptr ? material->GetMaterialIndex() : 0;
}

const PhysicMaterial* Heightmap::ResolveAsMaterial() const
{
    Object* object = ResolveInstanceID(m_DefaultPhysicMaterial.GetInstanceID());
    return object != nullptr && object->IsDerivedFrom(PhysicMaterial::kClassID) ? static_cast<PhysicMaterial*>(object)
                                                                                : nullptr;
}

// The buffer needs room for m_Heights.size() entries and must outlive the use of desc, which
// points into it.
void Heightmap::BuildHeightFieldDesc(physkit::HeightFieldDesc& desc, physkit::HeightFieldSample* samples) const
{
    // The kit keeps 7 bits of material per triangle.
    const uint8_t material = static_cast<uint8_t>(std::max(PhysicsMaterialIndex(), 0) & 0x7F);
    const size_t count = m_Heights.size();
    for (size_t k = 0; k < count; ++k)
    {
        samples[k].height = m_Heights[k];
        samples[k].materialIndex0 = material;
        samples[k].materialIndex1 = material;
        samples[k].tessellationFlag = 1;
    }
    // Rows run along x and columns along z, matching the layout RawSample reads, so samples copy
    // across in order. Heights stay raw; m_Scale isn't applied here.
    desc.rows = static_cast<uint32_t>(m_Width);
    desc.columns = static_cast<uint32_t>(m_Height);
    desc.samples = samples;
    desc.thickness = 0.0f;
    desc.convexEdgeThreshold = 4.0f;
    desc.flags = 0;
}

void Heightmap::RebuildPhysicsHeightField()
{
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr || !m_Valid)
        return;
    // The kit copies the samples; the buffer lives only for the call.
    std::unique_ptr<physkit::HeightFieldSample[]> samples(new physkit::HeightFieldSample[m_Heights.size()]);
    physkit::HeightFieldDesc desc;
    BuildHeightFieldDesc(desc, samples.get());
    if (m_HeightField != 0)
        physics->ReloadKitHeightField(m_HeightField, desc);
    else
        m_HeightField = physics->CreateKitHeightField(desc);
}

// Built on first request; still 0 without a physics module or a valid map, in which case the next
// call tries again.
uint32_t Heightmap::PhysicsHeightField()
{
    if (m_HeightField == 0)
        RebuildPhysicsHeightField();
    return m_HeightField;
}

void Heightmap::AwakeAfterLoad()
{
    if (!Validate())
    {
        // A heightmap that no longer matches keeps no field of its old samples.
        if (m_HeightField != 0)
            if (IPhysics* physics = GetIPhysics())
                physics->ReleaseKitHeightField(m_HeightField);
        m_HeightField = 0;
        return;
    }
    // Has to precede the loop, so that a collider asking for the field while creating its shape
    // finds the new samples.
    RebuildPhysicsHeightField();
    // Each collider unlinks itself and links again at the front, so the next one is taken first.
    HeightmapColliderUser* collider = m_FirstCollider;
    // Colliders that relink go to the front, behind the walk, so they aren't visited again and the
    // loop ends.
    while (collider != nullptr)
    {
        HeightmapColliderUser* next = collider->m_Next;
        collider->CreateShapeOnHeightmap();
        collider = next;
    }
}
