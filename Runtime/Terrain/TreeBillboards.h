#pragma once
// Tree billboard meshes: one quad per tree stored once as four vertices at the tree's position, carrying the
// corner offsets and the atlas strip's coordinates as texture coordinates (the billboard shader spreads the
// corners along the camera vectors), and the back-to-front order of a culling leaf's quads for the nine
// camera regions around the leaf. Indices are 16-bit, so one mesh holds at most kMaxTreeBillboardsPerMesh
// trees; callers with more split them over several meshes.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstddef>
#include <cstdint>

class Mesh;
class TreeBinaryTree;
class TreeDatabase;

constexpr size_t kMaxTreeBillboardsPerMesh = 16384; // 4 vertices each: the last index is 65535
constexpr uint32_t kTreeBillboardHideFlags = 4;

extern const Vector3f kTreeBillboardSortDirections[9];

// What a billboard is built from: the database, the terrain's position and size, and the atlas strip of each
// prototype (a prototype without one uses the whole atlas width).
struct TreeBillboardSource
{
    const TreeDatabase* database = nullptr;
    Vector3f terrainPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f terrainSize = Vector3f(0.0f, 0.0f, 0.0f);
    const core::vector<Rectf>* strips = nullptr;
};

// The tint of a billboard: colour times lightmap colour per channel, rounded to 8 bits.
ColorRGBA32 TreeBillboardColor(const ColorRGBA32& color, const ColorRGBA32& lightmapColor);
// The camera region (0 to 8) of a box: x part 0/1/2 plus z part 0/3/6.
int TreeBillboardRegion(const AABB& box, const Vector3f& camera);

// Writes the billboards of the listed trees (indices into the instances), in list order, into the mesh: the
// vertices and bounds, and with triangles the six indices per tree. Writes at most kMaxTreeBillboardsPerMesh
// trees and answers how many it wrote. A tree whose prototype index names no record is written with the
// default sizes.
size_t BuildTreeBillboardMesh(Mesh& mesh, const TreeBillboardSource& source, const uint32_t* trees, size_t count,
                              bool triangles);
// A run-time mesh for billboards: hide flags 4, named "tree billboard".
Mesh* CreateTreeBillboardMesh(int& instanceID);

// Makes sure the leaf has its cached billboard mesh (built without triangles, sort order -1) and marks it
// visible in this frame, appending it to the visible leaves.
void EnsureLeafBillboardMesh(TreeBinaryTree& leaf, const TreeBillboardSource& source,
                             core::vector<TreeBinaryTree*>& visibleLeaves);
// The leaf billboard ordering: the camera's region around the leaf, its mesh ensured, and the triangles
// rewritten back to front when the region changed. Answers whether the triangles were rewritten.
bool OrderLeafBillboards(TreeBinaryTree& leaf, const Vector3f& camera, const TreeBillboardSource& source,
                         core::vector<TreeBinaryTree*>& visibleLeaves);
