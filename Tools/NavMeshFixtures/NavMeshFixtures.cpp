/*
 * Builds navigation mesh tiles in memory from a small grid description and prints the links of a
 * finished mesh as text. A tile is gathered in separate vectors and then written as one contiguous
 * block behind a header with the counts. Polygon numbers tie the parts together:
 * NavFixturePolyIndex must count cells in the order in which BuildNavFixtureTile adds them, and
 * off-mesh polygons come after the ground. The single-tile helper copies such a block into
 * navigation memory and hands it to a mesh.
 */
#include "Tools/NavMeshFixtures/NavMeshFixtures.h"

#include "Runtime/Navigation/NavMemory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Copies the raw bytes of the value, so T must be trivially copyable. No padding is added between
// values.
template <class T> void Append(std::vector<unsigned char>& out, const T& value)
{
    // Grown, then copied into: GCC 12 at -O3 misreads an insert at the end of an empty vector as a move into
    // nothing (-Wstringop-overflow).
    const size_t at = out.size();
    out.resize(at + sizeof(T));
    std::memcpy(out.data() + at, &value, sizeof(T));
}

// Maps cell corners to world positions and vertex numbers. A row has cellsX + 1 corners, so with
// cellsX = 2 the corner (1, 1) is vertex 1 * 3 + 1 = 4. The tile is held by reference and must
// outlive the grid.
struct Grid
{
    const NavFixtureTile& tile;
    float minX, minZ, cellWidth, cellDepth;

    float X(int i) const { return minX + cellWidth * static_cast<float>(i); }
    float Z(int k) const { return minZ + cellDepth * static_cast<float>(k); }
    float Height(float x, float z) const { return tile.heightAt ? tile.heightAt(x, z) : tile.height; }
    uint16_t Vertex(int i, int k) const { return static_cast<uint16_t>(k * (tile.cellsX + 1) + i); }
};

uint16_t Border(const NavFixtureTile& tile, int side)
{
    return tile.borderCodes ? static_cast<uint16_t>(kNavBorderEdge | side) : 0;
}

bool CellPresent(const NavFixtureTile& tile, int i, int k)
{
    return !tile.cellPresent || tile.cellPresent(i, k);
}

// The polygon index + 1 of the neighbour, the border code when it lies outside the grid, 0 (a wall) when its
// cell is left out.
uint16_t Neighbour(const NavFixtureTile& tile, int i, int k, int triangle, int borderSide)
{
    if (i < 0 || k < 0 || i >= tile.cellsX || k >= tile.cellsZ)
        return Border(tile, borderSide);
    // Codes are one-based so that 0 can mean a wall: polygon 4 is written as 5. For triangles the
    // caller names which of the neighbour's two triangles owns the shared edge.
    const int index = NavFixturePolyIndex(tile, i, k);
    if (index < 0)
        return 0;
    return static_cast<uint16_t>(index + (tile.triangles ? triangle : 0) + 1);
}

struct TreeItem
{
    int poly;
    int bmin[3];
    int bmax[3];
};

// Writes the subtree of items [begin, end) depth first, parent before children. The range must not
// be empty, since the recursion ends only at a single item. For n items it adds 2n - 1 nodes.
void BuildTree(std::vector<TreeItem>& items, size_t begin, size_t end, std::vector<dtBVTreeNode>& nodes)
{
    const size_t first = nodes.size();
    // The slot is claimed before the children are built and filled by index afterwards, since
    // their emplace_back calls may move the vector's storage.
    nodes.emplace_back();
    dtBVTreeNode node{};
    int low[3] = {65535, 65535, 65535}, high[3] = {0, 0, 0};
    for (size_t i = begin; i < end; ++i)
        for (int axis = 0; axis < 3; ++axis)
        {
            low[axis] = std::min(low[axis], items[i].bmin[axis]);
            high[axis] = std::max(high[axis], items[i].bmax[axis]);
        }
    for (int axis = 0; axis < 3; ++axis)
    {
        node.bmin[axis] = static_cast<uint16_t>(low[axis]);
        node.bmax[axis] = static_cast<uint16_t>(high[axis]);
    }
    if (end - begin == 1)
    {
        node.index = items[begin].poly;
        nodes[first] = node;
        return;
    }
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (high[a] - low[a] > high[axis] - low[axis])
            axis = a;
    std::sort(items.begin() + static_cast<long>(begin), items.begin() + static_cast<long>(end),
              [axis](const TreeItem& a, const TreeItem& b)
              {
                  // The sum is twice the box's centre, which orders the same without halving.
                  // Equal centres fall back to the polygon number, because std::sort does not keep
                  // the order of equal items.
                  const int ca = a.bmin[axis] + a.bmax[axis], cb = b.bmin[axis] + b.bmax[axis];
                  return ca != cb ? ca < cb : a.poly < b.poly;
              });
    const size_t middle = begin + (end - begin) / 2;
    BuildTree(items, begin, middle, nodes);
    BuildTree(items, middle, end, nodes);
    // A leaf holds a polygon number, zero or more; an inner node holds minus the size of its
    // subtree, itself included, so a walk that misses the box can skip that many nodes. With three
    // items the root gets -5.
    node.index = -static_cast<int32_t>(nodes.size() - first);
    nodes[first] = node;
}

void AppendLinkText(std::string& out, const dtPolyLink& link)
{
    char text[64];
    std::snprintf(text, sizeof(text), " [%08x e%d s%d p%d-%d]", link.ref, link.edge, link.side, link.portalMin,
                  link.portalMax);
    out += text;
}
} // namespace

int NavFixturePolyIndex(const NavFixtureTile& tile, int i, int k)
{
    if (!CellPresent(tile, i, k))
        return -1;
    // Counts the present cells before this one, row by row. In a 2 by 2 grid without cell (1, 0),
    // cell (0, 1) has one present cell before it and gets polygon 1, or 2 with triangles, where
    // each cell takes two numbers and the first is returned.
    int square = 0;
    for (int c = 0; c < k * tile.cellsX + i; ++c)
        square += CellPresent(tile, c % tile.cellsX, c / tile.cellsX) ? 1 : 0;
    return tile.triangles ? square * 2 : square;
}

std::vector<unsigned char> BuildNavFixtureTile(const NavFixtureTile& tile)
{
    const Grid grid{tile, tile.origin[0] + tile.tileWidth * static_cast<float>(tile.x),
                    tile.origin[2] + tile.tileDepth * static_cast<float>(tile.z),
                    tile.tileWidth / static_cast<float>(tile.cellsX), tile.tileDepth / static_cast<float>(tile.cellsZ)};

    std::vector<float> verts;
    // Corners of left-out cells are stored too, which keeps Grid::Vertex a plain formula. Polygons
    // hold 16-bit vertex numbers, so the grid's corners and the off-mesh ends must together stay
    // within that range.
    for (int k = 0; k <= tile.cellsZ; ++k)
        for (int i = 0; i <= tile.cellsX; ++i)
        {
            const float x = grid.X(i), z = grid.Z(k);
            verts.insert(verts.end(), {x, grid.Height(x, z), z});
        }

    // The area fills the low six bits of areaAndType, the type the bits above. Area 3 gets flag
    // value 8; areas 32 to 63 have no bit in the 32-bit flags and get 0.
    const uint8_t groundArea = static_cast<uint8_t>(tile.area & 0x3F);
    const uint32_t groundFlags = groundArea < 32 ? 1u << groundArea : 0u;
    std::vector<dtPolygon> polys;
    // neis[j] belongs to the edge from verts[j] to the next vertex, so both lists must run in the
    // same order. Unused entries stay 0.
    auto addPoly = [&](std::initializer_list<uint16_t> vertices, std::initializer_list<uint16_t> neighbours)
    {
        dtPolygon poly{};
        poly.firstLink = kNavNullLink;
        int j = 0;
        for (uint16_t v : vertices)
            poly.verts[j++] = v;
        poly.vertCount = static_cast<uint8_t>(j);
        j = 0;
        for (uint16_t n : neighbours)
            poly.neis[j++] = n;
        poly.flags = groundFlags;
        poly.areaAndType = groundArea;
        polys.push_back(poly);
    };
    for (int k = 0; k < tile.cellsZ; ++k)
        for (int i = 0; i < tile.cellsX; ++i)
        {
            if (!CellPresent(tile, i, k))
                continue;
            const uint16_t v00 = grid.Vertex(i, k), v01 = grid.Vertex(i, k + 1), v11 = grid.Vertex(i + 1, k + 1),
                           v10 = grid.Vertex(i + 1, k);
            if (!tile.triangles)
                addPoly({v00, v01, v11, v10}, {Neighbour(tile, i - 1, k, 0, 4), Neighbour(tile, i, k + 1, 0, 2),
                                               Neighbour(tile, i + 1, k, 0, 0), Neighbour(tile, i, k - 1, 0, 6)});
            else
            {
                // The diagonal from v00 to v11 splits the cell. The first triangle owns the -x and
                // +z edges, the second the +x and -z edges, so neighbours at -x and +z are met at
                // their triangle 1, the others at triangle 0. With self = 6 the two triangles
                // refer to each other as 8 and 7.
                const uint16_t self = static_cast<uint16_t>(NavFixturePolyIndex(tile, i, k));
                addPoly({v00, v01, v11}, {Neighbour(tile, i - 1, k, 1, 4), Neighbour(tile, i, k + 1, 1, 2),
                                          static_cast<uint16_t>(self + 2)});
                addPoly({v00, v11, v10}, {static_cast<uint16_t>(self + 1), Neighbour(tile, i + 1, k, 0, 0),
                                          Neighbour(tile, i, k - 1, 0, 6)});
            }
        }
    const int groundCount = static_cast<int>(polys.size());

    // Taken before the off-mesh ends are added, so those ends do not widen the tile's height
    // bounds.
    float minY = verts[1], maxY = verts[1];
    for (size_t v = 1; v < verts.size(); v += 3)
    {
        minY = std::min(minY, verts[v]);
        maxY = std::max(maxY, verts[v]);
    }

    std::vector<dtTileOffMeshLink> offMesh;
    for (const NavFixtureOffMeshLink& link : tile.offMeshLinks)
    {
        // The two ends become the next two vertices, so the number must be read before the insert.
        const uint16_t a = static_cast<uint16_t>(verts.size() / 3);
        verts.insert(verts.end(), {link.start[0], link.start[1], link.start[2], link.end[0], link.end[1], link.end[2]});
        dtPolygon poly{};
        poly.firstLink = kNavNullLink;
        poly.verts[0] = a;
        poly.verts[1] = static_cast<uint16_t>(a + 1);
        poly.vertCount = 2;
        const uint8_t area = static_cast<uint8_t>(link.area & 0x3F);
        poly.flags = area < 32 ? 1u << area : 0u;
        poly.areaAndType = static_cast<uint8_t>(area | (kNavPolyTypeOffMesh << 6));
        dtTileOffMeshLink stored{};
        std::memcpy(stored.start, link.start, sizeof(stored.start));
        std::memcpy(stored.end, link.end, sizeof(stored.end));
        stored.radius = link.radius;
        stored.costOverride = link.costOverride;
        stored.poly = static_cast<uint16_t>(polys.size());
        stored.flags = link.bidirectional ? kNavOffMeshBidirectional : 0;
        stored.side = link.side;
        stored.userId = link.userId;
        polys.push_back(poly);
        offMesh.push_back(stored);
    }

    std::vector<dtDetailSubMesh> detailMeshes;
    std::vector<float> detailVerts;
    std::vector<uint16_t> detailTris;
    if (tile.detailMeshes)
    {
        // One entry for each polygon, off-mesh ones included, so that entry p describes polygon p.
        // An off-mesh entry keeps a triangle count of 0.
        for (int p = 0; p < static_cast<int>(polys.size()); ++p)
        {
            dtDetailSubMesh mesh{};
            mesh.vertBase = static_cast<uint32_t>(detailVerts.size() / 3);
            mesh.triBase = static_cast<uint32_t>(detailTris.size() / kNavDetailTriStride);
            if (p < groundCount && polys[p].vertCount == 4)
            {
                // A centre vertex, so the detail triangles use both kinds of index.
                float centre[3] = {0, 0, 0};
                for (int j = 0; j < 4; ++j)
                    for (int axis = 0; axis < 3; ++axis)
                        centre[axis] += verts[polys[p].verts[j] * 3 + axis] * 0.25f;
                centre[1] = grid.Height(centre[0], centre[2]);
                detailVerts.insert(detailVerts.end(), {centre[0], centre[1], centre[2]});
                // Indices 0 to 3 name the polygon's own corners and 4 the first detail vertex, the
                // centre. The fan is (0, 1, 4), (1, 2, 4), (2, 3, 4), (3, 0, 4), each followed by
                // a fourth value of 0.
                for (uint16_t j = 0; j < 4; ++j)
                    detailTris.insert(detailTris.end(), {j, static_cast<uint16_t>((j + 1) % 4), 4, 0});
                mesh.triCount = 4;
            }
            else if (p < groundCount)
            {
                detailTris.insert(detailTris.end(), {0, 1, 2, 0});
                mesh.triCount = 1;
            }
            detailMeshes.push_back(mesh);
        }
    }

    const float boundsMin[3] = {grid.minX, minY, grid.minZ};
    const float boundsMax[3] = {grid.minX + tile.tileWidth, maxY, grid.minZ + tile.tileDepth};
    std::vector<dtBVTreeNode> nodes;
    if (tile.bvTree && groundCount > 0)
    {
        std::vector<TreeItem> items;
        for (int p = 0; p < groundCount; ++p)
        {
            TreeItem item{p, {65535, 65535, 65535}, {0, 0, 0}};
            for (int j = 0; j < polys[p].vertCount; ++j)
                for (int axis = 0; axis < 3; ++axis)
                {
                    // The minimum rounds down and the maximum up, so that rounding never cuts into
                    // the polygon. An offset of 1.25 with a factor of 10 gives 12.5, hence 12 and
                    // 13. The clamp keeps both within 16 bits.
                    const float q = (verts[polys[p].verts[j] * 3 + axis] - boundsMin[axis]) * tile.bvQuantFactor;
                    item.bmin[axis] = std::min(item.bmin[axis], std::clamp(static_cast<int>(std::floor(q)), 0, 65535));
                    item.bmax[axis] = std::max(item.bmax[axis], std::clamp(static_cast<int>(std::ceil(q)), 0, 65535));
                }
            items.push_back(item);
        }
        BuildTree(items, 0, items.size(), nodes);
    }

    int linkCapacity = tile.linkCapacity;
    // A negative capacity asks for a computed one: kMaxBorderNeighbours for each border edge, one
    // for each inner edge, none for a wall, and four for each off-mesh link.
    if (linkCapacity < 0)
    {
        linkCapacity = 0;
        for (int p = 0; p < groundCount; ++p)
            for (int j = 0; j < polys[p].vertCount; ++j)
            {
                const uint16_t code = polys[p].neis[j];
                linkCapacity += (code & kNavBorderEdge) != 0 ? dtNavMesh::kMaxBorderNeighbours : (code != 0 ? 1 : 0);
            }
        linkCapacity += static_cast<int>(offMesh.size()) * 4;
    }

    dtTileHeader header{};
    header.magic = kNavTileMagic;
    header.version = kNavTileVersion;
    header.x = tile.x;
    header.z = tile.z;
    header.layer = tile.layer;
    header.polyCount = static_cast<int32_t>(polys.size());
    header.vertCount = static_cast<int32_t>(verts.size() / 3);
    header.linkCapacity = linkCapacity;
    header.detailMeshCount = static_cast<int32_t>(detailMeshes.size());
    header.detailVertCount = static_cast<int32_t>(detailVerts.size() / 3);
    header.detailTriCount = static_cast<int32_t>(detailTris.size() / kNavDetailTriStride);
    header.bvNodeCount = static_cast<int32_t>(nodes.size());
    header.offMeshCount = static_cast<int32_t>(offMesh.size());
    header.offMeshBase = groundCount;
    header.flags = tile.detailMeshes ? 0u : kNavTileFlagNoDetailMeshes;
    header.agentHeight = tile.agentHeight;
    header.radius = tile.radius;
    header.climb = tile.climb;
    std::memcpy(header.boundsMin, boundsMin, sizeof(boundsMin));
    std::memcpy(header.boundsMax, boundsMax, sizeof(boundsMax));
    header.bvQuantFactor = tile.bvQuantFactor;

    // The sections follow in a fixed order, and the header gets counts, not offsets, so a reader
    // has to walk them in this same order.
    std::vector<unsigned char> block;
    Append(block, header);
    for (float v : verts)
        Append(block, v);
    for (const dtPolygon& poly : polys)
        Append(block, poly);
    const dtPolyLink emptyLink{0, kNavNullLink, 0, 0, 0, 0};
    for (int i = 0; i < linkCapacity; ++i)
        Append(block, emptyLink);
    for (const dtDetailSubMesh& mesh : detailMeshes)
        Append(block, mesh);
    for (float v : detailVerts)
        Append(block, v);
    for (uint16_t index : detailTris)
        Append(block, index);
    for (const dtBVTreeNode& node : nodes)
        Append(block, node);
    for (const dtTileOffMeshLink& link : offMesh)
        Append(block, link);
    return block;
}

std::vector<unsigned char> BuildNavFixtureTileSet(const dtNavMeshSetup& setup,
                                                  const std::vector<NavFixtureTileSetEntry>& entries)
{
    std::vector<unsigned char> set;
    // Each entry follows as its reference, its size in bytes as an int32_t, then the data, with no
    // padding in between.
    dtTileSetHeader header{kNavTileSetMagic, kNavTileSetVersion, static_cast<int32_t>(entries.size()), setup};
    Append(set, header);
    for (const NavFixtureTileSetEntry& entry : entries)
    {
        Append(set, entry.ref);
        Append(set, static_cast<int32_t>(entry.data.size()));
        set.insert(set.end(), entry.data.begin(), entry.data.end());
    }
    return set;
}

unsigned char* CopyNavFixtureBlock(const std::vector<unsigned char>& block)
{
    auto* copy = static_cast<unsigned char*>(dtNavAlloc(block.size()));
    std::memcpy(copy, block.data(), block.size());
    return copy;
}

// Returns a mesh holding the tile, or null with outBase set to 0. The polygon limit counts
// left-out cells as well: 2 by 2 cells of triangles with one off-mesh link give 2 * (8 + 1) = 18.
dtNavMesh* CreateSingleTileNavMesh(const NavFixtureTile& tile, dtPolyRef* outBase)
{
    *outBase = 0;
    dtNavMesh* mesh = createNavMesh();
    if (mesh == nullptr)
        return nullptr;
    dtNavMeshSetup setup{};
    std::memcpy(setup.origin, tile.origin, sizeof(setup.origin));
    setup.tileWidth = tile.tileWidth;
    setup.tileDepth = tile.tileDepth;
    setup.maxTiles = 1;
    // Twice the stored polygons: run-time connections take the references after them.
    setup.maxPolys =
        2 * (tile.cellsX * tile.cellsZ * (tile.triangles ? 2 : 1) + static_cast<int>(tile.offMeshLinks.size()));
    const std::vector<unsigned char> block = BuildNavFixtureTile(tile);
    unsigned char* copy = CopyNavFixtureBlock(block);
    if (!dtStatusSucceeded(mesh->setup(setup, 1)) ||
        !dtStatusSucceeded(mesh->insertTile(copy, static_cast<int>(block.size()), kNavTileOwnsData, 0, outBase)))
    {
        // After a successful insert the mesh owns the copy through kNavTileOwnsData; after a
        // failure this function releases both.
        dtNavFree(copy);
        destroyNavMesh(mesh);
        *outBase = 0;
        return nullptr;
    }
    return mesh;
}

std::string DescribeNavMesh(const dtNavMesh& mesh)
{
    std::string out;
    char text[128];
    for (int slot = 0; slot < mesh.slotCount(); ++slot)
    {
        const dtMeshTile* tile = mesh.tileByIndex(slot);
        if (tile->header == nullptr)
            continue;
        const dtTileHeader& header = *tile->header;
        std::snprintf(text, sizeof(text), "tile %d (%d,%d,%d) ref %08x\n", slot, header.x, header.z, header.layer,
                      mesh.refOfTile(tile));
        out += text;
        const dtPolyRef base = mesh.refOfTile(tile);
        for (int p = 0; p < header.polyCount; ++p)
        {
            std::snprintf(text, sizeof(text), "  poly %d:", p);
            out += text;
            for (uint32_t i = tile->polys[p].firstLink; i != kNavNullLink; i = tile->links[i].next)
                AppendLinkText(out, tile->links[i]);
            if (const dtPolyLink* link = mesh.firstRuntimeLink(tile, base | static_cast<dtPolyRef>(p)))
            {
                out += " |";
                for (; link != nullptr; link = mesh.nextRuntimeLink(tile, link))
                    AppendLinkText(out, *link);
            }
            out += "\n";
        }
        const dtTileRuntimeLinks* record = mesh.runtimeLinksOfSlot(slot);
        for (int32_t c = record->usedHead; c >= 0; c = record->conns[c].next)
        {
            const dtRuntimeOffMeshLink& connection = record->conns[c];
            // The tile's reference has zero polygon bits, so or-ing in a number gives a polygon's
            // reference. Connections are numbered after the stored polygons: with a polyCount of
            // 9, connection 2 is number 11.
            const dtPolyRef ref = base | static_cast<dtPolyRef>(record->polyCount + c);
            std::snprintf(text, sizeof(text), "  connection %08x side %d bidirectional %d user %u:", ref,
                          connection.side, connection.bidirectional, connection.userId);
            out += text;
            for (const dtPolyLink* link = mesh.firstRuntimeLink(tile, ref); link != nullptr;
                 link = mesh.nextRuntimeLink(tile, link))
                AppendLinkText(out, *link);
            out += "\n";
        }
    }
    return out;
}

uint32_t NavFixtureTileRef(const dtNavMeshSetup& setup, int slot, uint32_t salt)
{
    // Finds the fewest bits that can number v items: 1 needs 0, 5 needs 3, and 8 needs 3.
    const auto bitsFor = [](int v)
    {
        int bits = 0;
        while (bits < 31 && (int64_t{1} << bits) < v)
            ++bits;
        return bits;
    };
    const int polyBits = bitsFor(setup.maxPolys);
    const int tileBits = bitsFor(setup.maxTiles);
    // The salt lies above the slot and the slot above the polygon number, which stays 0. With
    // maxPolys 10 and maxTiles 3 the lower fields take 4 and 2 bits, so slot 1 with salt 1 gives
    // 64 + 16 = 80.
    return (salt << (polyBits + tileBits)) | (static_cast<uint32_t>(slot) << polyBits);
}
