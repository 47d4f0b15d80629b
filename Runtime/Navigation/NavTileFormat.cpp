/*
 * Decides whether a raw tile block can be read in place, before any index stored in it is
 * followed. Length and alignment are tested first, then the section offsets are derived from the
 * header's counts, and the content checks run only once all sections are known to fit. Those
 * checks compare stored indices with the header's counts and stop at the first failure. Nothing is
 * written or repaired; the caller gets a single yes or no.
 */
#include "Runtime/Navigation/NavTileFormat.h"

#include <cstdint>
#include <cstring>

namespace
{
// Byte offsets of a block's sections, from its header's counts; false when a count is negative.
struct TileSections
{
    int64_t verts, polys, links, detailMeshes, detailVerts, detailTris, bvTree, offMeshLinks, end;
};

// Lays the sections end to end in 64-bit arithmetic, so that even counts near the 32-bit limit
// cannot wrap to a small end offset and slip past the size test. With 4 vertices and 1 polygon the
// polygons start at 104 + 48 = 152 and the links at 152 + 36 = 188.
bool ComputeSections(const dtTileHeader& header, TileSections& out)
{
    const int32_t counts[] = {header.vertCount,       header.polyCount,       header.linkCapacity,
                              header.detailMeshCount, header.detailVertCount, header.detailTriCount,
                              header.bvNodeCount,     header.offMeshCount};
    for (int32_t count : counts)
        if (count < 0)
            return false;
    int64_t offset = sizeof(dtTileHeader);
    out.verts = offset;
    offset += int64_t{header.vertCount} * 12;
    out.polys = offset;
    offset += int64_t{header.polyCount} * sizeof(dtPolygon);
    out.links = offset;
    offset += int64_t{header.linkCapacity} * sizeof(dtPolyLink);
    out.detailMeshes = offset;
    offset += int64_t{header.detailMeshCount} * sizeof(dtDetailSubMesh);
    out.detailVerts = offset;
    offset += int64_t{header.detailVertCount} * 12;
    out.detailTris = offset;
    offset += int64_t{header.detailTriCount} * 2 * kNavDetailTriStride;
    out.bvTree = offset;
    offset += int64_t{header.bvNodeCount} * sizeof(dtBVTreeNode);
    out.offMeshLinks = offset;
    offset += int64_t{header.offMeshCount} * sizeof(dtTileOffMeshLink);
    out.end = offset;
    return true;
}

bool PolygonsAreSound(const dtTileHeader& header, const dtPolygon* polys)
{
    for (int i = 0; i < header.polyCount; ++i)
    {
        const dtPolygon& poly = polys[i];
        // Must precede the loops below, which index the six-entry arrays by this count.
        if (poly.vertCount > kNavMaxPolyVerts)
            return false;
        // An off-mesh polygon's first two vertices are its ends, whatever its vertex count says.
        const int usedVerts = poly.type() == kNavPolyTypeOffMesh && poly.vertCount < 2 ? 2 : poly.vertCount;
        for (int j = 0; j < usedVerts; ++j)
            if (poly.verts[j] >= header.vertCount)
                return false;
        for (int j = 0; j < poly.vertCount; ++j)
        {
            const uint16_t code = poly.neis[j];
            // Codes are index + 1, so a code equal to the polygon count is valid: with 5 polygons,
            // code 5 names polygon 4. Border codes hold a side instead of an index and are exempt.
            if (code != 0 && (code & kNavBorderEdge) == 0 && code > header.polyCount)
                return false;
        }
    }
    return true;
}

bool OffMeshLinksAreSound(const dtTileHeader& header, const dtPolygon* polys, const dtTileOffMeshLink* links)
{
    if (header.offMeshCount == 0)
        return true;
    // Summed in 64 bits because base and count may both be large. With 10 polygons and 2
    // connections the base can be at most 8.
    if (header.offMeshBase < 0 || int64_t{header.offMeshBase} + header.offMeshCount > header.polyCount)
        return false;
    for (int i = 0; i < header.offMeshCount; ++i)
        if (links[i].poly >= header.polyCount || polys[links[i].poly].type() != kNavPolyTypeOffMesh)
            return false;
    return true;
}

bool DetailMeshesAreSound(const dtTileHeader& header, const dtPolygon* polys, const dtDetailSubMesh* meshes,
                          const uint16_t* tris)
{
    // Record k belongs to polygon k; records past the polygons are never read.
    const int used = header.detailMeshCount < header.polyCount ? header.detailMeshCount : header.polyCount;
    for (int k = 0; k < used; ++k)
    {
        const dtDetailSubMesh& mesh = meshes[k];
        if (int64_t{mesh.triBase} + mesh.triCount > header.detailTriCount)
            return false;
        const int vertCount = polys[k].vertCount;
        for (int t = 0; t < mesh.triCount; ++t)
        {
            const uint16_t* tri = &tris[(int64_t{mesh.triBase} + t) * kNavDetailTriStride];
            for (int v = 0; v < 3; ++v)
            {
                if (tri[v] < vertCount)
                    continue;
                // For a polygon of 4 vertices with vertBase 10, index 6 means detail vertex 10 + 6
                // - 4 = 12, which must be below the detail vertex count.
                if (int64_t{mesh.vertBase} + tri[v] - vertCount >= header.detailVertCount)
                    return false;
            }
        }
    }
    return true;
}

// A skip may land exactly on the node count, which ends the walk: with 7 nodes, node 3 may hold -4
// but not -5. The 64-bit difference also rejects the lowest 32-bit value, whose negation would
// overflow when collectTilePolys skips by it.
bool TreeIsSound(const dtTileHeader& header, const dtBVTreeNode* nodes)
{
    for (int i = 0; i < header.bvNodeCount; ++i)
    {
        const int32_t index = nodes[i].index;
        if (index >= 0)
        {
            if (index >= header.polyCount)
                return false;
        }
        else if (int64_t{i} - index > header.bvNodeCount)
            return false;
    }
    return true;
}
} // namespace

bool dtTileDataIsSound(const unsigned char* data, int dataSize)
{
    // The store points its section records into the block, so it must be aligned for them.
    if (data == nullptr || dataSize < static_cast<int>(sizeof(dtTileHeader)) ||
        reinterpret_cast<uintptr_t>(data) % alignof(dtTileHeader) != 0)
        return false;
    const dtTileHeader& header = *reinterpret_cast<const dtTileHeader*>(data);
    TileSections sections;
    // Bytes after the last section are accepted; only a block that is too short fails.
    if (!ComputeSections(header, sections) || sections.end > dataSize)
        return false;
    const auto* polys = reinterpret_cast<const dtPolygon*>(data + sections.polys);
    const auto* meshes = reinterpret_cast<const dtDetailSubMesh*>(data + sections.detailMeshes);
    const auto* tris = reinterpret_cast<const uint16_t*>(data + sections.detailTris);
    const auto* nodes = reinterpret_cast<const dtBVTreeNode*>(data + sections.bvTree);
    const auto* links = reinterpret_cast<const dtTileOffMeshLink*>(data + sections.offMeshLinks);
    return PolygonsAreSound(header, polys) && OffMeshLinksAreSound(header, polys, links) &&
           DetailMeshesAreSound(header, polys, meshes, tris) && TreeIsSound(header, nodes);
}
