// The vertices and index strips of terrain patches: what a patch uploads into its vertex buffer when it is
// drawn with stale flags, and the sixteen shared triangle strips, one per edge mask.
#include "Runtime/Core/Geometry/TriangleStrips.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexBufferData.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/TerrainPatchTree.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
constexpr int kPatchSide = kHeightmapPatchCells + 1; // 17 vertices a side
constexpr int kPatchVertexCount = kPatchSide * kPatchSide;
constexpr int kPatchVertexStride = 32;

struct PatchVertex
{
    Vector3f position;
    Vector3f normal;
    float uv[2];
};
static_assert(sizeof(PatchVertex) == kPatchVertexStride, "patch vertices are 32 bytes");

// The stride is in bytes, not elements, so the same loop can fill one interleaved buffer or three
// separate arrays.
template <class T> T* AdvanceByStride(T* pointer, int stride)
{
    return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(pointer) + stride);
}
} // namespace

// Writes 289 vertices, x in the outer loop and z in the inner one, which is the order the index
// strips count on. Patches always have 17 vertices a side; a higher level only spreads them over
// more samples.
void Heightmap::FillPatchVertices(Vector3f* positions, int positionStride, Vector3f* normals, int normalStride,
                                  float* uvs, int uvStride, int x, int z, int level,
                                  const TerrainNeighbourLinks* links) const
{
    const int step = 1 << level;
    const float heightScale = m_Scale.y / static_cast<float>(kHeightmapMaxValue);
    const float inverseWidth = 1.0f / static_cast<float>(m_Width - 1);
    const float inverseHeight = 1.0f / static_cast<float>(m_Height - 1);
    for (int i = 0; i < kPatchSide; ++i)
    {
        // At level 2 the step is 4, so patch x = 1 runs from sample 64 (i = 0) to sample 128 (i =
        // 16). Sample 128 is also the first of patch 2, so neighbours of the same level share
        // their border positions.
        const int sx = (x * kHeightmapPatchCells + i) * step;
        // Samples are stored with z running fastest, so moving one step in x means moving m_Height
        // values.
        const int16_t* row = m_Heights.data() + static_cast<size_t>(sx) * static_cast<size_t>(m_Height);
        for (int j = 0; j < kPatchSide; ++j)
        {
            const int sz = (z * kHeightmapPatchCells + j) * step;
            *positions = Vector3f(static_cast<float>(sx) * m_Scale.x, static_cast<float>(row[sz]) * heightScale,
                                  static_cast<float>(sz) * m_Scale.z);
            // Away from the edges the 3 x 3 samples are this terrain's own: the Sobel normal of SampleNormal,
            // straight from the rows.
            if (sx > 0 && sz > 0 && sx < m_Width - 1 && sz < m_Height - 1)
            {
                // The normal uses the directly adjacent samples whatever the level, so a coarse
                // patch keeps the normals of the full-resolution terrain.
                const int16_t* before = row - m_Height;
                const int16_t* after = row + m_Height;
                auto H = [heightScale](const int16_t* r, int z) { return heightScale * static_cast<float>(r[z]); };
                // The weights 1, 2, 1 add up to 4 and each difference spans two cells, so gx is 8
                // times the slope. That is why the normal's y before scaling is 8, and 64 its
                // square. A slope of 1 along x gives gx = 8, a length of about 11.31 and the
                // normal (-0.707, 0.707, 0).
                const float gx = ((H(after, sz - 1) - H(before, sz - 1)) + 2.0f * (H(after, sz) - H(before, sz)) +
                                  (H(after, sz + 1) - H(before, sz + 1))) /
                                 m_Scale.x;
                const float gz = ((H(before, sz + 1) - H(before, sz - 1)) + 2.0f * (H(row, sz + 1) - H(row, sz - 1)) +
                                  (H(after, sz + 1) - H(after, sz - 1))) /
                                 m_Scale.z;
                const float length = std::sqrt(gx * gx + 64.0f + gz * gz);
                *normals = Vector3f(-gx / length, 8.0f / length, -gz / length);
            }
            else
            {
                *normals = SampleNormalAcrossNeighbours(sx, sz, links);
            }
            // Texture coordinates run from 0 to 1 over the whole terrain, not over the patch, so
            // they continue across patch borders.
            uvs[0] = static_cast<float>(sx) * inverseWidth;
            uvs[1] = static_cast<float>(sz) * inverseHeight;
            positions = AdvanceByStride(positions, positionStride);
            normals = AdvanceByStride(normals, normalStride);
            uvs = AdvanceByStride(uvs, uvStride);
        }
    }
}

void Heightmap::UpdatePatchMesh(VBO& buffer, TerrainPatchDrawRange& draw, AABB& localBounds, int x, int z, int level,
                                const TerrainNeighbourLinks* links) const
{
    // aligned_alloc wants a size that is a multiple of the alignment: 289 vertices of 32 bytes
    // make 9248, which is 289 times 32.
    void* memory = std::aligned_alloc(32, sizeof(PatchVertex) * kPatchVertexCount);
    PatchVertex* vertices = static_cast<PatchVertex*>(memory);
    FillPatchVertices(&vertices[0].position, kPatchVertexStride, &vertices[0].normal, kPatchVertexStride,
                      vertices[0].uv, kPatchVertexStride, x, z, level, links);

    VertexBufferData data;
    data.channels[kVertexChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    data.channels[kVertexChannelNormal] = ChannelInfo{0, 12, kChannelFormatFloat, 3};
    data.channels[kVertexChannelTexCoord0] = ChannelInfo{0, 24, kChannelFormatFloat, 2};
    // The second texture coordinate reads the same bytes as the first, so the vertex needs no
    // extra room for it.
    data.channels[kVertexChannelTexCoord1] = ChannelInfo{0, 24, kChannelFormatFloat, 2};
    data.streams[0].channelMask = 0x1B;
    data.streams[0].offset = 0;
    data.streams[0].stride = kPatchVertexStride;
    // This points into memory that is freed at the end of the function, so data must not be used
    // beyond it.
    data.buffer = static_cast<const uint8_t*>(memory);
    data.bufferSize = sizeof(PatchVertex) * kPatchVertexCount;
    data.vertexCount = kPatchVertexCount;
    buffer.UpdateVertexData(data);

    localBounds = PatchBounds(x, z, level);
    draw.vertexCount = kPatchVertexCount;
    std::free(memory);
}

// The strip depends only on the edge mask, not on the patch's position or level, so patches with
// equal masks use the same indices.
void Heightmap::UpdatePatchIndices(VBO& buffer, TerrainPatchDrawRange& draw, int edgeMask)
{
    int count = 0;
    const uint16_t* strip = GetPatchIndexStrip(edgeMask, count);
    IndexBufferData data;
    data.indices = strip;
    data.count = static_cast<uint32_t>(count);
    data.topologyMask = 2; // triangle strips
    buffer.UpdateIndexData(data);
    draw.indexCount = count;
    draw.topology = 1;
}

// --- Index strips --------------------------------------------------------------------------------------------

namespace
{
struct GridPoint
{
    int r, c; // r along x (row), c along z (column)
};

// Triangles of the list, each turned to the winding of the inner grid's (d, d + 1, d + 18).
class PatchTriangles
{
  public:
    void Add(GridPoint a, GridPoint b, GridPoint c)
    {
        // Twice the signed area in (r, c). The reference triangle (0,0), (0,1), (1,1) gives -1 and
        // is kept; listed as (0,0), (1,1), (0,1) it gives 1 and has two corners swapped. Callers
        // may therefore pass corners in either order.
        const int area = (b.r - a.r) * (c.c - a.c) - (b.c - a.c) * (c.r - a.r);
        if (area > 0)
            std::swap(b, c);
        m_Indices.push_back(Index(a));
        m_Indices.push_back(Index(b));
        m_Indices.push_back(Index(c));
    }
    // A fan around the centre over the boundary points in order.
    void Fan(GridPoint centre, const GridPoint* boundary, int count)
    {
        // Makes count - 1 triangles; the fan is not closed from the last point back to the first.
        for (int i = 0; i + 1 < count; ++i)
            Add(centre, boundary[i], boundary[i + 1]);
    }
    const std::vector<uint32_t>& Indices() const { return m_Indices; }

  private:
    // Must match the vertex order of FillPatchVertices, where the row is the x step. The largest
    // index is 16 * 17 + 16 = 288.
    static uint32_t Index(GridPoint p) { return static_cast<uint32_t>(p.r * kPatchSide + p.c); }
    std::vector<uint32_t> m_Indices;
};

// A point of a side given by its place along the side and its depth from the border (0 on the border).
GridPoint SidePoint(int side, int along, int depth)
{
    // Lets the stitching below be written once for all four sides. Some sides come out mirrored,
    // which the winding test in Add corrects.
    switch (side)
    {
    case kPatchMinusX:
        return {depth, along};
    case kPatchPlusX:
        return {kPatchSide - 1 - depth, along};
    case kPatchPlusZ:
        return {along, kPatchSide - 1 - depth};
    default:
        return {along, depth};
    }
}

// Covers the 16 x 16 cells exactly once for any mask. Mask 15 stitches nothing and gives 512
// triangles. Mask 0 stitches all sides: 72 triangles along the sides, 16 in the corners and 392 in
// the inner 14 x 14 cells, 480 in all.
std::vector<uint32_t> BuildPatchTriangleList(int mask)
{
    PatchTriangles triangles;
    // A clear bit means stitched; a set bit keeps every vertex of that border.
    auto stitched = [mask](int side) { return (mask & (1 << side)) == 0; };
    // 1. The stitched sides: pairs of border quads from position 2 to 14 meet the border at its even vertices.
    for (int side = 0; side < 4; ++side)
    {
        if (!stitched(side))
            continue;
        // Three triangles replace the four of two border cells. For p = 2 the border edge runs
        // straight from 2 to 4 and vertex 3 is left out, so it fits a neighbour with half as many
        // vertices there and opens no crack.
        for (int p = 2; p <= 12; p += 2)
        {
            triangles.Add(SidePoint(side, p, 1), SidePoint(side, p + 1, 1), SidePoint(side, p, 0));
            triangles.Add(SidePoint(side, p, 0), SidePoint(side, p + 1, 1), SidePoint(side, p + 2, 0));
            triangles.Add(SidePoint(side, p + 2, 0), SidePoint(side, p + 1, 1), SidePoint(side, p + 2, 1));
        }
    }
    // 2. The corners with a stitched side: a fan around the inner corner vertex. Corner k lies between a row
    // side (0 or 1) and a column side (2 or 3); i counts rows from its row side, j columns from its column side.
    struct Corner
    {
        int rowSide, columnSide;
    };
    const Corner corners[4] = {{0, 2}, {1, 2}, {0, 3}, {1, 3}};
    for (const Corner& corner : corners)
    {
        const bool rowStitched = stitched(corner.rowSide);
        const bool columnStitched = stitched(corner.columnSide);
        if (!rowStitched && !columnStitched)
            continue;
        const int br = corner.rowSide == kPatchMinusX ? 0 : kPatchSide - 1;
        const int bc = corner.columnSide == kPatchMinusZ ? 0 : kPatchSide - 1;
        const int dr = br == 0 ? 1 : -1;
        const int dc = bc == 0 ? 1 : -1;
        // Measures inward from the corner, so one set of boundary points serves all four corners.
        auto local = [&](int i, int j) { return GridPoint{br + dr * i, bc + dc * j}; };
        if (rowStitched && columnStitched)
        {
            // Both borders skip their vertex at distance 1. The four triangles fill three cells;
            // the fourth cell of the 2 x 2 block belongs to the inner grid.
            const GridPoint boundary[5] = {local(1, 2), local(0, 2), local(0, 0), local(2, 0), local(2, 1)};
            triangles.Fan(local(1, 1), boundary, 5);
        }
        else if (rowStitched)
        {
            // Only the row side skips a vertex, local(0, 1). The fan fills the two cells along
            // that side, and the inner grid reaches the other border by itself.
            const GridPoint boundary[4] = {local(1, 2), local(0, 2), local(0, 0), local(1, 0)};
            triangles.Fan(local(1, 1), boundary, 4);
        }
        else
        {
            const GridPoint boundary[4] = {local(2, 1), local(2, 0), local(0, 0), local(0, 1)};
            triangles.Fan(local(1, 1), boundary, 4);
        }
    }
    // 3. The inner grid, column by column.
    const int rowBegin = stitched(kPatchMinusX) ? 1 : 0;
    // The end is exclusive and counts cells: a stitched side stops after cell 14, leaving cell 15
    // to the side and corner triangles, while an open side includes it.
    const int rowEnd = stitched(kPatchPlusX) ? kPatchSide - 2 : kPatchSide - 1;
    const int columnBegin = stitched(kPatchMinusZ) ? 1 : 0;
    const int columnEnd = stitched(kPatchPlusZ) ? kPatchSide - 2 : kPatchSide - 1;
    for (int c = columnBegin; c < columnEnd; ++c)
    {
        for (int r = rowBegin; r < rowEnd; ++r)
        {
            triangles.Add({r, c}, {r, c + 1}, {r + 1, c + 1});
            triangles.Add({r, c}, {r + 1, c + 1}, {r + 1, c});
        }
    }
    return triangles.Indices();
}

// Each slot is filled on the first request for its mask and not changed again, so pointers handed
// out stay valid while the program runs.
struct IndexStripSlot
{
    bool built = false;
    std::vector<uint16_t> indices;
};
std::array<IndexStripSlot, 16> g_IndexStrips;
} // namespace

const uint16_t* GetPatchIndexStrip(int edgeMask, int& outCount)
{
    // Only the low four bits count, which keeps the index within the sixteen slots for any mask.
    IndexStripSlot& slot = g_IndexStrips[static_cast<size_t>(edgeMask & 15)];
    if (!slot.built)
    {
        const std::vector<uint32_t> list = BuildPatchTriangleList(edgeMask & 15);
        std::vector<uint32_t> strip;
        TriangleListToStrip(list.data(), static_cast<int>(list.size()), strip);
        // Narrowing to 16 bits loses nothing, as vertex indices end at 288.
        slot.indices.assign(strip.begin(), strip.end());
        slot.built = true;
    }
    outCount = static_cast<int>(slot.indices.size());
    return slot.indices.data();
}
