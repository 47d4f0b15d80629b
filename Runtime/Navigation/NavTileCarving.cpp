/*
 * Cuts obstacle boxes out of one navigation tile and puts the result back into the mesh under the
 * same reference. CarveTile leads: BuildCarveHull turns each box into planes grown by the agent's
 * size, CarvePolyMesh cuts the polygons with them, and WriteCarvedTile lays the outcome out as a
 * new tile block. Hulls and carved vertices are relative to the tile's centre, which is added back
 * on writing. The old tile has to stay in the store until the block is written, because areas,
 * detail meshes and off-mesh connections are copied from it.
 */
#include "Runtime/Navigation/NavTileCarving.h"

#include "Runtime/Navigation/NavMemory.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// cos(10 degrees): a box axis this close to a world axis covers it, so its faces already bound the box there.
constexpr float kAxisCovered = 0.98480773f;
// Compared with a squared length, so an axis shorter than 0.0001 is refused.
constexpr float kDegenerateAxis = 1e-8f;
// Border edges lie on the tile's bounds up to the 0.01 grid the carved vertices are snapped to.
constexpr float kBorderTolerance = 0.01f;
// Six box faces and at most three pairs of world planes.
constexpr int kMaxHullPlanes = 12;

// Zero counts as positive. For a face without an x part the push along x has no effect, since n[0]
// = 0 removes it from the plane's distance.
float CarveSign(float v)
{
    return v < 0.0f ? -1.0f : 1.0f;
}

// Detail vertices of a polygon's detail mesh: the triangles name them from the polygon's vertex count on.
int DetailVertsOf(const dtMeshTile& tile, const dtDetailSubMesh& detail, int polyVerts)
{
    // The highest number used gives the count: with 4 corners, a highest number of 6 means 6 - 4 +
    // 1 = 3 detail vertices. Triangles that use corners only give 0.
    int count = 0;
    for (int t = 0; t < detail.triCount; ++t)
    {
        const uint16_t* tri = &tile.detailTris[(detail.triBase + static_cast<uint32_t>(t)) * kNavDetailTriStride];
        for (int k = 0; k < 3; ++k)
            count = std::max(count, static_cast<int>(tri[k]) - polyVerts + 1);
    }
    // Limits the count to what the tile holds from vertBase on, because WriteCarvedTile copies
    // that many vertices.
    const int available = tile.header->detailVertCount - static_cast<int>(detail.vertBase);
    return std::clamp(count, 0, std::max(available, 0));
}

// The source polygon's detail mesh, null when the old tile has none for it.
const dtDetailSubMesh* SourceDetail(const dtMeshTile& tile, int source)
{
    if (source < 0 || source >= tile.header->detailMeshCount)
        return nullptr;
    return &tile.detailMeshes[source];
}

// Advances the caller's cursor, so the order of the calls is the layout of the block. No padding
// is added, and a count of 0 returns the place where the next section begins.
template <class T> T* CarveSection(unsigned char*& cursor, size_t count)
{
    T* section = reinterpret_cast<T*>(cursor);
    cursor += sizeof(T) * count;
    return section;
}
} // namespace

// Builds planes whose normals point outward, so a point is inside where n · x plus the fourth
// number is at most 0 for all of them. A box with a collapsed axis returns false and leaves out
// empty.
bool BuildCarveHull(const CarveObstacleShape& shape, const float* centre, float agentRadius, float agentHeight,
                    CarveHull& out)
{
    out.clear();
    const float* m = shape.matrix;
    float axes[3][3];
    float units[3][3];
    for (int a = 0; a < 3; ++a)
    {
        const float* column = &m[a * 4];
        const float squared = column[0] * column[0] + column[1] * column[1] + column[2] * column[2];
        // Written as a negated comparison so that a NaN in the matrix is refused too.
        if (!(squared >= kDegenerateAxis))
            return false;
        const float length = std::sqrt(squared);
        for (int k = 0; k < 3; ++k)
        {
            // The unscaled column carries the box's size along with halfExtents; the unit one
            // serves as the normal.
            axes[a][k] = column[k];
            units[a][k] = column[k] / length;
        }
    }
    out.reserve(kMaxHullPlanes);
    const float p[3] = {m[12] - centre[0], m[13] - centre[1], m[14] - centre[2]};
    for (int a = 0; a < 3; ++a)
        for (const float direction : {-1.0f, 1.0f})
        {
            const float n[3] = {direction * units[a][0], direction * units[a][1], direction * units[a][2]};
            const float e = shape.halfExtents[a];
            // Moves the face outward by the agent's size. Sideways it goes by the radius on x and
            // z: n = (0.6, 0, 0.8) with radius 0.5 shifts the plane by 0.7. A face looking down
            // drops by agentHeight, so ground with too little headroom under the box is cut as
            // well; a face looking up is not raised.
            const float offset[3] = {agentRadius * CarveSign(n[0]), n[1] < 0.0f ? -agentHeight : 0.0f,
                                     agentRadius * CarveSign(n[2])};
            float q[3];
            for (int k = 0; k < 3; ++k)
                q[k] = p[k] + direction * axes[a][k] * e + offset[k];
            out.push_back({n[0], n[1], n[2], -(n[0] * q[0] + n[1] * q[1] + n[2] * q[2])});
        }
    // A turned box's faces leave its corners' reach along a world axis unbounded by agent growth; its world
    // bounds, grown the same way, close the hull there.
    const float grow[3][2] = {{agentRadius, agentRadius}, {agentHeight, 0.0f}, {agentRadius, agentRadius}};
    for (int w = 0; w < 3; ++w)
    {
        // Any of the three box axes may cover the world axis, so a box turned by exactly 90
        // degrees gets no extra planes.
        bool covered = false;
        for (int a = 0; a < 3; ++a)
            covered = covered || std::fabs(units[a][w]) > kAxisCovered;
        if (covered)
            continue;
        // With a lower bound of -1 from the centre and radius 0.5 the fourth number is -1.5, and
        // -x - 1.5 <= 0 holds from x = -1.5 upward.
        CarvePlane low{0.0f, 0.0f, 0.0f, (shape.boundsMin[w] - centre[w]) - grow[w][0]};
        CarvePlane high{0.0f, 0.0f, 0.0f, -((shape.boundsMax[w] - centre[w]) + grow[w][1])};
        low[w] = -1.0f;
        high[w] = 1.0f;
        out.push_back(low);
        out.push_back(high);
    }
    return true;
}

// Counts everything first, then fills one zeroed block: the n carved polygons come first, the g
// off-mesh connections after them. The caller owns the returned memory and must release it with
// dtNavFree unless a mesh takes it over. Without memory the result is null and *outSize is 0.
unsigned char* WriteCarvedTile(const CarvePolyMesh& mesh, const dtMeshTile& oldTile, const float* centre, int* outSize)
{
    *outSize = 0;
    const dtTileHeader& old = *oldTile.header;
    const std::vector<CarvePolygon>& polys = mesh.Polygons();
    const std::vector<CarvePoint>& verts = mesh.Vertices();
    const std::vector<int32_t>& sources = mesh.Sources();
    const int n = static_cast<int>(polys.size());
    const int v = static_cast<int>(verts.size());
    const int g = std::max(old.offMeshCount, 0);
    const bool noDetail = (old.flags & kNavTileFlagNoDetailMeshes) != 0;
    // k sums the polygon corners, which is also the number of links reserved for them; e counts
    // detail vertices and f detail triangles.
    int k = 0;
    int e = 0;
    int f = 0;
    std::vector<int> copiedVerts(static_cast<size_t>(n), 0); // detail vertices copied per polygon
    for (int i = 0; i < n; ++i)
    {
        const CarvePolygon& poly = polys[static_cast<size_t>(i)];
        k += poly.vertCount;
        if (!noDetail && poly.carved != 0)
        {
            // A fan over a polygon with m corners has m - 2 triangles and needs no detail
            // vertices.
            f += poly.vertCount - 2;
            continue;
        }
        const int source = sources[static_cast<size_t>(i)];
        if (const dtDetailSubMesh* detail = SourceDetail(oldTile, source))
        {
            copiedVerts[static_cast<size_t>(i)] = DetailVertsOf(oldTile, *detail, oldTile.polys[source].vertCount);
            e += copiedVerts[static_cast<size_t>(i)];
            f += detail->triCount;
        }
    }
    // Has to match the CarveSection calls below, section for section. The element sizes are plain
    // numbers here, such as 36 bytes for a polygon, so a changed struct needs a change in this sum
    // as well.
    const size_t size = sizeof(dtTileHeader) + static_cast<size_t>(v + 2 * g) * 12 + static_cast<size_t>(n + g) * 36 +
                        static_cast<size_t>(k + 4 * g) * 12 + static_cast<size_t>(n) * 12 +
                        static_cast<size_t>(e) * 12 + static_cast<size_t>(f) * 8 + static_cast<size_t>(g) * 40;
    auto* data = static_cast<unsigned char*>(dtNavAlloc(size));
    if (data == nullptr)
        return nullptr;
    // Whatever is not written below stays zero, such as the link section and the triangle count of
    // a polygon without source detail.
    std::memset(data, 0, size);

    unsigned char* cursor = data;
    auto* header = CarveSection<dtTileHeader>(cursor, 1);
    *header = old;
    header->polyCount = n + g;
    header->vertCount = v + 2 * g;
    header->linkCapacity = k + 4 * g;
    header->detailMeshCount = n;
    header->detailVertCount = e;
    header->detailTriCount = f;
    // No bounding tree is written, so the copied header must not announce the old one.
    header->bvNodeCount = 0;
    header->offMeshCount = g;
    header->offMeshBase = n;
    float* outVerts = CarveSection<float>(cursor, static_cast<size_t>(v + 2 * g) * 3);
    auto* outPolys = CarveSection<dtPolygon>(cursor, static_cast<size_t>(n + g));
    // Only moves the cursor past the space for the links.
    CarveSection<dtPolyLink>(cursor, static_cast<size_t>(k + 4 * g));
    auto* outDetail = CarveSection<dtDetailSubMesh>(cursor, static_cast<size_t>(n));
    float* outDetailVerts = CarveSection<float>(cursor, static_cast<size_t>(e) * 3);
    uint16_t* outDetailTris = CarveSection<uint16_t>(cursor, static_cast<size_t>(f) * kNavDetailTriStride);
    auto* outOffMesh = CarveSection<dtTileOffMeshLink>(cursor, static_cast<size_t>(g));

    for (int i = 0; i < v; ++i)
        for (int c = 0; c < 3; ++c)
            outVerts[i * 3 + c] = verts[static_cast<size_t>(i)][static_cast<size_t>(c)] + centre[c];
    // The connections' end points are the old tile's last 2g vertices.
    const int oldEnds = std::max(old.vertCount - 2 * g, 0);
    std::memcpy(outVerts + v * 3, oldTile.verts + oldEnds * 3, sizeof(float) * 3 * static_cast<size_t>(2 * g));

    for (int i = 0; i < n; ++i)
    {
        const CarvePolygon& record = polys[static_cast<size_t>(i)];
        const dtPolygon& source = oldTile.polys[sources[static_cast<size_t>(i)]];
        dtPolygon& poly = outPolys[i];
        poly.firstLink = 0;
        poly.vertCount = static_cast<uint8_t>(record.vertCount);
        poly.areaAndType = source.area();
        // One bit per area: area 3 gives flags 8. From 32 on the shift would be undefined, so
        // those areas get none.
        poly.flags = source.area() < 32 ? 1u << source.area() : 0u;
        for (int j = 0; j < record.vertCount; ++j)
        {
            poly.verts[j] = record.verts[j];
            poly.neis[j] = record.neis[j];
            // Neighbours inside the tile are kept as the carving left them; only walls are
            // examined for a way out.
            if (poly.neis[j] != 0)
                continue;
            // A wall of the carved mesh that lies on the tile's bounds leads into the neighbouring tile.
            const float* a = &outVerts[record.verts[j] * 3];
            const float* b = &outVerts[record.verts[(j + 1) % record.vertCount] * 3];
            // Both ends must lie on the bound, as an edge that merely touches it with one corner
            // is still a wall.
            auto on = [a, b](int axis, float bound) {
                return std::fabs(a[axis] - bound) <= kBorderTolerance && std::fabs(b[axis] - bound) <= kBorderTolerance;
            };
            // The low bits name the side: 0 and 4 are the upper and lower x bound, 2 and 6 the
            // same for z, which is the numbering castRay goes by.
            if (on(0, old.boundsMax[0]))
                poly.neis[j] = kNavBorderEdge | 0;
            else if (on(2, old.boundsMax[2]))
                poly.neis[j] = kNavBorderEdge | 2;
            else if (on(0, old.boundsMin[0]))
                poly.neis[j] = kNavBorderEdge | 4;
            else if (on(2, old.boundsMin[2]))
                poly.neis[j] = kNavBorderEdge | 6;
        }
    }
    for (int i = 0; i < g; ++i)
    {
        dtPolygon& poly = outPolys[n + i];
        // Copied whole, then pointed at its two end vertices, which now follow the v carved ones:
        // connection 1 uses v + 2 and v + 3.
        poly = oldTile.polys[old.offMeshBase + i];
        poly.firstLink = 0;
        poly.verts[0] = static_cast<uint16_t>(v + 2 * i);
        poly.verts[1] = static_cast<uint16_t>(v + 2 * i + 1);
    }

    uint32_t vertBase = 0;
    uint32_t triBase = 0;
    for (int i = 0; i < n; ++i)
    {
        const CarvePolygon& record = polys[static_cast<size_t>(i)];
        dtDetailSubMesh& detail = outDetail[i];
        if (!noDetail && record.carved != 0)
        {
            // A fan over the polygon's own corners; the edge byte marks which triangle edges are polygon edges.
            const int tris = record.vertCount - 2;
            detail.vertBase = 0;
            detail.triBase = triBase;
            detail.unused = 0;
            detail.triCount = static_cast<uint16_t>(tris);
            for (int j = 0; j < tris; ++j)
            {
                uint16_t* tri = &outDetailTris[(triBase + static_cast<uint32_t>(j)) * kNavDetailTriStride];
                tri[0] = 0;
                tri[1] = static_cast<uint16_t>(j + 1);
                tri[2] = static_cast<uint16_t>(j + 2);
                // 4 marks the outer edge that each fan triangle has, 1 the first triangle's edge
                // from corner 0 and 16 the last one's edge back to it. A square gives 5 and 20, a
                // single triangle 21.
                tri[3] = static_cast<uint16_t>(4 + (j == 0 ? 1 : 0) + (j == tris - 1 ? 16 : 0));
            }
            triBase += static_cast<uint32_t>(tris);
            continue;
        }
        const int sourceIndex = sources[static_cast<size_t>(i)];
        const dtDetailSubMesh* source = SourceDetail(oldTile, sourceIndex);
        detail.vertBase = vertBase;
        detail.triBase = triBase;
        if (source == nullptr)
            continue;
        const int sourceVerts = oldTile.polys[sourceIndex].vertCount;
        const int dv = copiedVerts[static_cast<size_t>(i)];
        detail.unused = source->unused;
        detail.triCount = source->triCount;
        std::memcpy(outDetailVerts + vertBase * 3, oldTile.detailVerts + source->vertBase * 3,
                    sizeof(float) * 3 * static_cast<size_t>(dv));
        // Detail vertices are numbered after the corners, so another corner count shifts them:
        // with 4 corners, number 5 is detail vertex 1, and with 6 corners that vertex is number 7.
        const int shift = noDetail ? record.vertCount - sourceVerts : 0;
        for (int t = 0; t < source->triCount; ++t)
        {
            const uint16_t* from =
                &oldTile.detailTris[(source->triBase + static_cast<uint32_t>(t)) * kNavDetailTriStride];
            uint16_t* to = &outDetailTris[(triBase + static_cast<uint32_t>(t)) * kNavDetailTriStride];
            for (int c = 0; c < 3; ++c)
                to[c] = static_cast<uint16_t>(from[c] + shift);
            to[3] = noDetail ? 0 : from[3];
        }
        vertBase += static_cast<uint32_t>(dv);
        triBase += source->triCount;
    }

    for (int i = 0; i < g; ++i)
    {
        outOffMesh[i] = oldTile.offMeshLinks[i];
        // The connections' polygons have moved to start at n, so the old index no longer fits.
        outOffMesh[i].poly = static_cast<uint16_t>(n + i);
    }
    *outSize = static_cast<int>(size);
    return data;
}

// Unchanged leaves the old tile in the store, Replaced means the carved one has its place, and
// Removed means the old tile is gone but the new one could not be inserted.
CarveTileResult CarveTile(const dtMeshTile* tile, dtNavMesh& store, int count, const CarveObstacleShape* obstacles)
{
    if (count <= 0 || obstacles == nullptr || tile == nullptr || tile->header == nullptr)
        return CarveTileResult::Unchanged;
    const dtTileHeader& header = *tile->header;
    const float centre[3] = {(header.boundsMin[0] + header.boundsMax[0]) / 2.0f,
                             (header.boundsMin[1] + header.boundsMax[1]) / 2.0f,
                             (header.boundsMin[2] + header.boundsMax[2]) / 2.0f};
    std::vector<CarveHull> hulls;
    hulls.reserve(static_cast<size_t>(count));
    CarveHull hull;
    // A box that yields no hull is left out; the others still carve.
    for (int i = 0; i < count; ++i)
        if (BuildCarveHull(obstacles[i], centre, header.radius, header.agentHeight, hull))
            hulls.push_back(hull);

    CarvePolyMesh mesh;
    // The store is first touched by eraseTile below, so the returns before it leave the tile as it
    // was.
    if (!mesh.LoadTile(tile, centre) || !mesh.CarveHulls(hulls))
        return CarveTileResult::Unchanged;
    mesh.Finish();
    int size = 0;
    unsigned char* data = WriteCarvedTile(mesh, *tile, centre, &size);
    if (data == nullptr)
        return CarveTileResult::Unchanged;
    // Taken while the tile is still in the store, then handed to insertTile so that the new tile
    // gets the same reference. Neither tile nor header is read after eraseTile.
    const dtPolyRef ref = store.refOfTile(tile);
    store.eraseTile(ref, nullptr, nullptr);
    if (dtStatusFailed(store.insertTile(data, size, kNavTileOwnsData, ref, nullptr)))
    {
        // The mesh takes the block over only when the insertion succeeds, so after a failure it is
        // released here.
        dtNavFree(data);
        return CarveTileResult::Removed;
    }
    return CarveTileResult::Replaced;
}
