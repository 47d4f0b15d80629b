/*
 * Builds meshes that hold one quad per tree and keeps the quads of a culling leaf drawn back to
 * front. Vertices are written once per mesh in list order, while draw order lives only in the
 * index buffer, so a camera move costs an index rewrite and no vertex work. OrderLeafBillboards is
 * the per-camera path: it picks the camera's region around the leaf, has EnsureLeafBillboardMesh
 * build the mesh if needed, then sorts and writes triangles when the region differs from the
 * stored one. The leaf's visibilityState and sortOrder carry that cache between calls.
 */
#include "Runtime/Terrain/TreeBillboards.h"

#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/VertexData.h"
#include "Runtime/Terrain/TerrainMath.h"
#include "Runtime/Terrain/TerrainRecords.h"
#include "Runtime/Terrain/TreeBinaryTree.h"
#include "Runtime/Terrain/TreeDatabase.h"

#include <algorithm>
#include <utility>
#include <vector>

// Indexed by the result of TreeBillboardRegion. Each entry points from the leaf towards the
// camera, so an ascending dot product lists the farthest trees first. Entry 4 is zero because a
// camera within the leaf's x/z range has no single direction to sort along. The table and the
// region numbering must change together.
const Vector3f kTreeBillboardSortDirections[9] = {
    Vector3f(-1.0f, 0.0f, 1.0f),  Vector3f(0.0f, 0.0f, 1.0f),  Vector3f(1.0f, 0.0f, 1.0f),
    Vector3f(-1.0f, 0.0f, 0.0f),  Vector3f(0.0f, 0.0f, 0.0f),  Vector3f(1.0f, 0.0f, 0.0f),
    Vector3f(-1.0f, 0.0f, -1.0f), Vector3f(0.0f, 0.0f, -1.0f), Vector3f(1.0f, 0.0f, -1.0f),
};

namespace
{
uint8_t BillboardChannelByte(float c)
{
    // Adding 0.5 before the truncating cast rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
    return static_cast<uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f);
}

constexpr uint32_t kBillboardChannels = (1u << kVertexChannelVertex) | (1u << kVertexChannelColor) |
                                        (1u << kVertexChannelTexCoord0) | (1u << kVertexChannelTexCoord1);

// Replaces the mesh's triangles with two per quad, in the given order. Entries are quad numbers
// within this mesh, not tree instance indices.
void SetQuadTriangles(Mesh& mesh, const core::vector<uint32_t>& order)
{
    core::vector<uint16_t> indices(order.size() * 6);
    for (size_t i = 0; i < order.size(); ++i)
    {
        // The cast holds only while quad numbers stay below kMaxTreeBillboardsPerMesh: quad 16383
        // starts at 65532 and its last corner is 65535.
        const uint16_t base = static_cast<uint16_t>(order[i] * 4);
        uint16_t* out = &indices[i * 6];
        out[0] = base;
        // Corners run bottom left, bottom right, top left, top right, so 0-1-2 and 2-1-3 share the
        // diagonal and keep the same winding.
        out[1] = static_cast<uint16_t>(base + 1);
        out[2] = static_cast<uint16_t>(base + 2);
        out[3] = static_cast<uint16_t>(base + 2);
        out[4] = static_cast<uint16_t>(base + 1);
        out[5] = static_cast<uint16_t>(base + 3);
    }
    mesh.SetSubMeshCount(1);
    mesh.SetIndices(indices.data(), static_cast<uint32_t>(indices.size()), 0, kMeshTopologyTriangles,
                    kMeshIndices16Bit | kMeshIndicesWholeMeshBounds);
}
} // namespace

// White (255) in either input leaves the other unchanged; 128 times 128 gives about 64.25 and is
// stored as 64. Alpha is multiplied like the colour channels.
ColorRGBA32 TreeBillboardColor(const ColorRGBA32& color, const ColorRGBA32& lightmapColor)
{
    const uint8_t a[4] = {color.r, color.g, color.b, color.a};
    const uint8_t b[4] = {lightmapColor.r, lightmapColor.g, lightmapColor.b, lightmapColor.a};
    uint8_t out[4];
    for (int c = 0; c < 4; ++c)
        out[c] = BillboardChannelByte((static_cast<float>(a[c]) / 255.0f) * (static_cast<float>(b[c]) / 255.0f));
    return ColorRGBA32(out[0], out[1], out[2], out[3]);
}

// Height is ignored. A camera beyond the high x side and level with the box in z gives 2 + 3 = 5,
// whose sort direction is +x. The z part runs the other way from x: high z is 0 and low z is 6. A
// camera exactly on the high face counts as inside, one exactly on the low face as outside.
int TreeBillboardRegion(const AABB& box, const Vector3f& camera)
{
    const Vector3f lo = box.GetCenter() - box.GetExtent();
    const Vector3f hi = box.GetCenter() + box.GetExtent();
    const int xPart = camera.x > hi.x ? 2 : (camera.x > lo.x ? 1 : 0);
    const int zPart = camera.z > hi.z ? 0 : (camera.z > lo.z ? 3 : 6);
    return xPart + zPart;
}

size_t BuildTreeBillboardMesh(Mesh& mesh, const TreeBillboardSource& source, const uint32_t* trees, size_t count,
                              bool triangles)
{
    // Clamped before any sizing, so the vertex count stays within what 16-bit indices can address.
    // The caller learns of leftover trees only from the returned count.
    count = std::min(count, kMaxTreeBillboardsPerMesh);
    const uint32_t vertexCount = static_cast<uint32_t>(count * 4);
    mesh.ResizeVertices(vertexCount, kBillboardChannels);
    VertexData& data = mesh.GetVertexDataForWriting();
    const StrideIterator<Vector3f> positions = data.GetChannelIterator<Vector3f>(kVertexChannelVertex);
    const StrideIterator<ColorRGBA32> colors = data.GetChannelIterator<ColorRGBA32>(kVertexChannelColor);
    const StrideIterator<Vector2f> uv0 = data.GetChannelIterator<Vector2f>(kVertexChannelTexCoord0);
    const StrideIterator<Vector2f> uv1 = data.GetChannelIterator<Vector2f>(kVertexChannelTexCoord1);
    const auto& instances = source.database->GetInstances();
    const auto& records = source.database->GetRuntimePrototypes();
    const TreeDatabase::Prototype defaults;
    AABB bounds(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    for (size_t j = 0; j < count; ++j)
    {
        const TreeInstance& tree = instances[trees[j]];
        // The index is checked against the run-time records; the strip list may be shorter than
        // those, so it has its own check below.
        const bool known = tree.index >= 0 && static_cast<size_t>(tree.index) < records.size();
        const TreeDatabase::Prototype& p = known ? records[static_cast<size_t>(tree.index)] : defaults;
        Rectf strip;
        strip.width = 1.0f;
        if (known && source.strips != nullptr && static_cast<size_t>(tree.index) < source.strips->size())
            strip = (*source.strips)[static_cast<size_t>(tree.index)];
        // The quad is sized by the larger of width and height, and a wider tree gets equal padding
        // above and below. With height 10, visible height 9 and width 14, m is 14 and an unscaled
        // quad runs from -3 to 11, which is 14 units high.
        const float m = p.treeWidth > p.treeHeight ? p.treeWidth : p.treeHeight;
        const float ws = tree.widthScale;
        const float hs = tree.heightScale;
        const Vector3f position = TreeBinaryTree::TreeWorldPosition(tree, source.terrainPosition, source.terrainSize);
        const float halfWidth = 0.5f * p.treeWidth * ws;
        const float bottom = -hs * ((p.treeHeight - p.treeVisibleHeight) + 0.5f * (m - p.treeHeight));
        const float top = hs * (p.treeVisibleHeight + 0.5f * (m - p.treeHeight));
        const float offset = 0.5f * ws * m;
        const ColorRGBA32 color = TreeBillboardColor(tree.color, tree.lightmapColor);
        // The y of the first set is a size, plus or minus half the scaled m, not an atlas
        // coordinate; only x addresses the strip.
        const Vector2f first[4] = {Vector2f(strip.x, -offset), Vector2f(strip.x + strip.width, -offset),
                                   Vector2f(strip.x, offset), Vector2f(strip.x + strip.width, offset)};
        const Vector2f second[4] = {Vector2f(-halfWidth, bottom), Vector2f(halfWidth, bottom),
                                    Vector2f(-halfWidth, top), Vector2f(halfWidth, top)};
        for (int corner = 0; corner < 4; ++corner)
        {
            const size_t v = j * 4 + static_cast<size_t>(corner);
            // All four corners share the tree's position and differ only in their texture
            // coordinates. The mesh bounds therefore can't be derived from the vertices and are
            // gathered by hand below.
            positions[v] = position;
            colors[v] = color;
            uv0[v] = first[corner];
            uv1[v] = second[corner];
        }
        // Visible height minus half the height is the centre above the tree's position: with 9 and
        // 10 it is 4, so the box spans -1 to 9. The half width serves both x and z, as the quad
        // may face any way around the vertical.
        const AABB box(Vector3f(position.x, position.y + hs * (p.treeVisibleHeight - p.treeHeight / 2.0f), position.z),
                       Vector3f(halfWidth, 0.5f * p.treeHeight * hs, halfWidth));
        // The first box replaces the initial one, which would otherwise pull the world origin into
        // the bounds. With no trees the zero box remains.
        if (j == 0)
            bounds = box;
        else
        {
            bounds.Encapsulate(box.GetCenter() - box.GetExtent());
            bounds.Encapsulate(box.GetCenter() + box.GetExtent());
        }
    }
    mesh.SetBounds(bounds);
    mesh.SetChannelsDirty(kBillboardChannels, false);
    if (triangles)
    {
        core::vector<uint32_t> order(count);
        for (size_t j = 0; j < count; ++j)
            order[j] = static_cast<uint32_t>(j);
        SetQuadTriangles(mesh, order);
    }
    return count;
}

// The caller receives the instance ID with the pointer and must keep both, since destroying the
// mesh later takes the pair.
Mesh* CreateTreeBillboardMesh(int& instanceID)
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->Reset();
    mesh->AwakeAfterLoad(kTerrainRuntimeAwakeMode);
    mesh->SetHideFlags(kTreeBillboardHideFlags);
    mesh->SetName("tree billboard");
    instanceID = mesh->GetInstanceID();
    return mesh;
}

void EnsureLeafBillboardMesh(TreeBinaryTree& leaf, const TreeBillboardSource& source,
                             core::vector<TreeBinaryTree*>& visibleLeaves)
{
    // State 0 asks for a rebuild, so code that changes the leaf's trees must set it back to 0. The
    // old mesh is destroyed before its pointer is overwritten.
    if (leaf.visibilityState == 0)
    {
        leaf.DestroyBillboardMesh();
        leaf.billboardMesh = CreateTreeBillboardMesh(leaf.billboardMeshID);
        BuildTreeBillboardMesh(*leaf.billboardMesh, source, leaf.trees.data(), leaf.trees.size(), false);
        // The new mesh has no triangles yet, and -1 equals no region, which forces the next
        // ordering to write them.
        leaf.sortOrder = -1;
    }
    leaf.visibilityState = 1;
    visibleLeaves.push_back(&leaf);
}

bool OrderLeafBillboards(TreeBinaryTree& leaf, const Vector3f& camera, const TreeBillboardSource& source,
                         core::vector<TreeBinaryTree*>& visibleLeaves)
{
    const int region = TreeBillboardRegion(leaf.bounds, camera);
    leaf.wantedSortOrder = region;
    // Must precede the comparison: a rebuild resets sortOrder to -1, and comparing earlier could
    // leave a fresh mesh without triangles.
    EnsureLeafBillboardMesh(leaf, source, visibleLeaves);
    if (region == leaf.sortOrder)
        return false;
    leaf.sortOrder = region;
    const size_t count = std::min(leaf.trees.size(), kMaxTreeBillboardsPerMesh);
    std::vector<std::pair<float, uint32_t>> keys(count);
    const auto& instances = source.database->GetInstances();
    const Vector3f& direction = kTreeBillboardSortDirections[region];
    for (size_t j = 0; j < count; ++j)
    {
        const Vector3f& p = instances[leaf.trees[j]].position;
        // The key pairs the tree's place along the view direction with its quad number j, valid
        // because the vertices were written in leaf.trees order. In region 5, trees at x 0.7, 0.2
        // and 0.5 are drawn in the order 1, 2, 0.
        keys[j] = {region == 4 ? 0.0f : direction.x * p.x + direction.y * p.y + direction.z * p.z,
                   static_cast<uint32_t>(j)};
    }
    // Stable, so trees with equal keys keep their list order from one rewrite to the next.
    if (region != 4)
        std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    core::vector<uint32_t> order(count);
    for (size_t j = 0; j < count; ++j)
        order[j] = keys[j].second;
    SetQuadTriangles(*leaf.billboardMesh, order);
    return true;
}
