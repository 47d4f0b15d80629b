/*
 * Turns a camera view into a set of drawn heightmap patches in three passes that share each
 * patch's state field. SelectLevels walks down from the root and marks patches split, drawn or
 * hidden, ForceSplitForNeighbours refines that marking, and Render compares it with previousState
 * to decide which vertex buffers to release or mark stale. The edge tests read the states of
 * neighbouring trees, so linked trees have to finish the first two passes before one of them
 * renders. Buffers move between the patches and m_FreeBuffers, and are deleted from that list.
 */
#include "Runtime/Terrain/TerrainPatchTree.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"
#include "Runtime/Terrain/SplatMaterialSet.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRecords.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The extent is kept, so world bounds follow the terrain's position but no rotation or scale.
AABB MoveBounds(const AABB& box, const Vector3f& offset)
{
    return AABB(box.GetCenter() + offset, box.GetExtent());
}
} // namespace

TerrainPatchTree::TerrainPatchTree(TerrainData* terrainData, const Vector3f& terrainPosition, int lightmapIndex)
    : m_TerrainPosition(terrainPosition), m_TerrainData(terrainData), m_LightmapIndex(lightmapIndex)
{
    m_SplatMaterials = new SplatMaterialSet(terrainData);
    BuildPatches();
}

TerrainPatchTree::~TerrainPatchTree()
{
    delete m_SplatMaterials;
    // Buffers still held by patches must reach the free list first, because DeleteFreeBuffers
    // deletes only what it finds there.
    for (TerrainPatch& patch : m_Patches)
        ReleasePatchBuffer(patch);
    DeleteFreeBuffers();
}

TerrainData* TerrainPatchTree::GetLinkedTerrainData() const
{
    // The reference is resolved on each call, so the result can be null later even if the tree was
    // built with valid data.
    return ResolveAs(m_TerrainData);
}

// Skips the finer levels, 4^(levels - l) patches for each level l, then counts row by row. With 2
// levels, level 0 takes indices 0 to 15, level 1 takes 16 to 19 and the root is 20; patch (1, 1)
// of level 1 is 16 + 1 + 1 * 2 = 19.
int TerrainPatchTree::PatchIndex(int x, int z, int level, int levels)
{
    int offset = 0;
    for (int l = 0; l < level; ++l)
        offset += 1 << (2 * (levels - l));
    return offset + x + z * (1 << (levels - level));
}

// Bit 0 of index picks the half along x and bit 1 the half along z: child 2 of patch (1, 0) at
// level 1 is (2, 1) at level 0. A level 0 patch has no children and gives null, so recursive
// callers must stop there before dereferencing.
TerrainPatch* TerrainPatchTree::Child(const TerrainPatch& patch, int index)
{
    return GetPatch(patch.x * 2 + (index & 1), patch.z * 2 + (index >> 1), patch.level - 1);
}

void TerrainPatchTree::BuildPatches()
{
    // Clearing drops the patches' buffer pointers without pooling them, so a caller with existing
    // patches must release their buffers first, as ReloadHeights does.
    m_Patches.clear();
    TerrainData* terrain = GetLinkedTerrainData();
    if (terrain == nullptr || !terrain->GetHeightmap().IsValid())
    {
        // The tree stays empty here, which is why the passes test m_Patches before they call
        // GetRoot.
        m_Levels = 0;
        return;
    }
    const Heightmap& heightmap = terrain->GetHeightmap();
    m_Scale = heightmap.GetScale();
    m_Levels = heightmap.GetLevels();
    // With the offsets cached, GetPatch and FindNeighbour can index a level without the loop in
    // PatchIndex.
    for (int level = 0; level <= m_Levels; ++level)
        m_LevelOffsets[level] = PatchIndex(0, 0, level, m_Levels);
    m_Patches.resize(static_cast<size_t>(PatchIndex(0, 0, m_Levels, m_Levels) + 1));
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int side = 1 << (m_Levels - level);
        for (int z = 0; z < side; ++z)
        {
            for (int x = 0; x < side; ++x)
            {
                TerrainPatch& patch = m_Patches[static_cast<size_t>(PatchIndex(x, z, level, m_Levels))];
                patch.x = x;
                patch.z = z;
                patch.level = level;
                patch.error = heightmap.PatchError(x, z, level);
                patch.localBounds = heightmap.PatchBounds(x, z, level);
                patch.worldBounds = MoveBounds(patch.localBounds, m_TerrainPosition);
            }
        }
    }
}

void TerrainPatchTree::ReloadHeights()
{
    for (TerrainPatch& patch : m_Patches)
    {
        ReleasePatchBuffer(patch);
        patch.state = TerrainPatch::kHidden;
        patch.previousState = TerrainPatch::kHidden;
    }
    m_SplatMaterials->Clear();
    // m_SplatMaterialList and m_BaseMapMaterial came from the old set; Render fetches both again
    // before SubmitPatch uses them.
    delete m_SplatMaterials;
    m_SplatMaterials = new SplatMaterialSet(GetLinkedTerrainData());
    BuildPatches();
}

// Bounds, states and buffers stay as they are; the new errors influence the choice of levels at
// the next SelectLevels.
void TerrainPatchTree::RefreshPatchErrors()
{
    TerrainData* terrain = GetLinkedTerrainData();
    if (terrain == nullptr)
        return;
    for (TerrainPatch& patch : m_Patches)
        patch.error = terrain->GetHeightmap().PatchError(patch.x, patch.z, patch.level);
}

// Links this tree only, so the trees on the other side need their own call for the reverse
// direction. The pointers are not owned and must be replaced before a neighbour is destroyed.
void TerrainPatchTree::SetNeighbours(TerrainPatchTree* plusZ, TerrainPatchTree* plusX, TerrainPatchTree* minusZ,
                                     TerrainPatchTree* minusX)
{
    m_Neighbours[kPlusZ] = plusZ;
    m_Neighbours[kPlusX] = plusX;
    m_Neighbours[kMinusZ] = minusZ;
    m_Neighbours[kMinusX] = minusX;
}

// --- Level selection -----------------------------------------------------------------------------------------

namespace
{
// Squared distance from the point to the box, 0 inside.
inline float DistanceSqrToBox(const Vector3f& p, const AABB& box)
{
    const Vector3f& c = box.GetCenter();
    const Vector3f& e = box.GetExtent();
    // Per axis, the part of the centre distance beyond the extent counts: with centre 10 and
    // extent 4, a point at 17 gives 3, and one at 12 gives -2, clamped to 0.
    const float dx = std::max(std::fabs(p.x - c.x) - e.x, 0.0f);
    const float dy = std::max(std::fabs(p.y - c.y) - e.y, 0.0f);
    const float dz = std::max(std::fabs(p.z - c.z) - e.z, 0.0f);
    return dx * dx + dy * dy + dz * dz;
}
} // namespace

bool TerrainPatchTree::IsNear(const TerrainPatch& patch) const
{
    return DistanceSqrToBox(m_CameraPosition, patch.worldBounds) < m_BaseMapDistanceSqr;
}

void TerrainPatchTree::SelectLevels(Camera& camera, int maximumLevel, float pixelError, float baseMapDistance)
{
    m_MaximumLevel = maximumLevel < 0 ? 0 : std::min(maximumLevel, m_Levels);
    const float nearPlane = camera.GetNear();
    // Half the field of view, converted from degrees to radians: 90 becomes pi / 4.
    const float halfAngle = camera.GetFieldOfView() * 0.5f / 360.0f * 2.0f * 3.14159265358979f;
    const float pixelHeight = camera.GetPixelRect(false).height;
    // The near plane cancels out, leaving pixelHeight / (2 * pixelError * tan(halfAngle)). At 90
    // degrees, 1000 pixels and a pixel error of 5 this is 100, so a patch with error 2 is refined
    // while the camera is within 200 units of its bounds.
    m_DistanceScale = (nearPlane / std::fabs(nearPlane * std::tan(halfAngle))) / (2.0f * pixelError / pixelHeight);
    m_BaseMapDistanceSqr = baseMapDistance * baseMapDistance;
    m_CameraPosition = camera.GetPosition();
    if (!m_Patches.empty())
        MarkPatch(GetRoot());
}

void TerrainPatchTree::MarkPatch(TerrainPatch& patch)
{
    const float distanceSqr = DistanceSqrToBox(m_CameraPosition, patch.worldBounds);
    const float projected = patch.error * m_DistanceScale;
    // The comparison is strict, so a patch with infinite error keeps splitting until the maximum
    // level. That level lies between 0 and the root's, so the recursion meets it before it could
    // ask for children of level 0.
    if (distanceSqr > projected * projected || patch.level == m_MaximumLevel)
    {
        patch.state = TerrainPatch::kDrawn;
        patch.flags = static_cast<uint8_t>((patch.flags & ~TerrainPatch::kNear) |
                                           (distanceSqr < m_BaseMapDistanceSqr ? TerrainPatch::kNear : 0));
        HideDescendants(patch);
        return;
    }
    patch.state = TerrainPatch::kSplit;
    for (int i = 0; i < 4; ++i)
        MarkPatch(*Child(patch, i));
}

void TerrainPatchTree::HideDescendants(const TerrainPatch& patch)
{
    if (patch.level == 0)
        return;
    for (int i = 0; i < 4; ++i)
    {
        TerrainPatch& child = *Child(patch, i);
        // A hidden child ends the descent because everything below a hidden patch is already
        // hidden; code that hides a patch must keep this true.
        if (child.state != TerrainPatch::kHidden)
        {
            child.state = TerrainPatch::kHidden;
            HideDescendants(child);
        }
    }
}

// --- Neighbours and forced splits -----------------------------------------------------------------------------

TerrainPatch* TerrainPatchTree::FindNeighbour(const TerrainPatch& patch, int direction, TerrainPatchTree*& outTree)
{
    const int side = 1 << (m_Levels - patch.level);
    int x = patch.x, z = patch.z;
    // Inside this tree's grid: no neighbour tree is involved.
    static constexpr int kStepX[4] = {-1, 1, 0, 0};
    static constexpr int kStepZ[4] = {0, 0, 1, -1};
    const int nx = x + kStepX[direction], nz = z + kStepZ[direction];
    if (nx >= 0 && nz >= 0 && nx < side && nz < side)
    {
        outTree = this;
        return &m_Patches[static_cast<size_t>(m_LevelOffsets[patch.level] + nx + nz * side)];
    }
    TerrainPatchTree* tree = this;
    switch (direction)
    {
    case kPatchMinusX:
        if (--x < 0)
        {
            tree = m_Neighbours[kMinusX];
            // Crossing -x enters the neighbour at its last column of the same level, found from
            // that tree's own level count: with 3 levels, a level 1 patch lands at x = 3. The z
            // coordinate carries over unchanged.
            x = tree != nullptr ? (1 << (tree->m_Levels - patch.level)) - 1 : x;
        }
        break;
    case kPatchPlusX:
        if (++x >= side)
        {
            tree = m_Neighbours[kPlusX];
            x = 0;
        }
        break;
    case kPatchPlusZ:
        if (++z >= side)
        {
            tree = m_Neighbours[kPlusZ];
            z = 0;
        }
        break;
    default:
        if (--z < 0)
        {
            tree = m_Neighbours[kMinusZ];
            z = tree != nullptr ? (1 << (tree->m_Levels - patch.level)) - 1 : z;
        }
        break;
    }
    // outTree may be null here, so callers use it only after checking the returned patch.
    outTree = tree;
    if (tree == nullptr || patch.level > tree->m_Levels)
        return nullptr;
    return tree->GetPatch(x, z, patch.level);
}

int TerrainPatchTree::ComputeEdgeMask(const TerrainPatch& patch)
{
    int mask = 0;
    for (int direction = 0; direction < 4; ++direction)
    {
        TerrainPatchTree* tree = nullptr;
        const TerrainPatch* neighbour = FindNeighbour(patch, direction, tree);
        // Only a hidden neighbour clears its bit, since a coarser patch covers that area. A split
        // neighbour is finer and does the stitching from its own side. With just the -x neighbour
        // hidden the mask is 14.
        if (neighbour == nullptr || neighbour->state != TerrainPatch::kHidden)
            mask |= 1 << direction;
    }
    return mask;
}

void TerrainPatchTree::ForceSplitForNeighbours()
{
    if (!m_Patches.empty())
        ForceSplit(GetRoot());
}

void TerrainPatchTree::ForceSplit(TerrainPatch& patch)
{
    if (patch.state == TerrainPatch::kHidden)
        return;
    if (patch.state == TerrainPatch::kSplit)
    {
        for (int i = 0; i < 4; ++i)
            ForceSplit(*Child(patch, i));
        return;
    }
    CheckNeighbours(patch);
}

void TerrainPatchTree::CheckNeighbours(TerrainPatch& patch)
{
    for (int direction = 0; direction < 4; ++direction)
    {
        TerrainPatchTree* tree = nullptr;
        TerrainPatch* neighbour = FindNeighbour(patch, direction, tree);
        // A root has no parent to examine, and a drawn or split neighbour is not coarser than this
        // patch.
        if (neighbour == nullptr || neighbour->state != TerrainPatch::kHidden || neighbour->level == tree->m_Levels)
            continue;
        // Hidden with a hidden parent: the area beyond is drawn two or more levels coarser. Splitting the
        // grandparent (and whatever covers it) makes the parent drawn, one level coarser than this patch.
        TerrainPatch* parent = tree->GetPatch(neighbour->x / 2, neighbour->z / 2, neighbour->level + 1);
        if (parent == nullptr || parent->state != TerrainPatch::kHidden || parent->level == tree->m_Levels)
            continue;
        if (TerrainPatch* grandparent = tree->GetPatch(parent->x / 2, parent->z / 2, parent->level + 1))
            tree->SplitPatch(*grandparent);
    }
}

void TerrainPatchTree::SplitPatch(TerrainPatch& patch)
{
    // A hidden patch becomes drawn by splitting what covers it first.
    if (patch.state == TerrainPatch::kHidden && patch.level < m_Levels)
    {
        if (TerrainPatch* parent = GetPatch(patch.x / 2, patch.z / 2, patch.level + 1))
            SplitPatch(*parent);
    }
    // Stops at patches that are already split and at the finest level. Each pass beyond this point
    // turns a drawn patch into a split one, so the mutual recursion with CheckNeighbours ends.
    if (patch.state != TerrainPatch::kDrawn || patch.level == 0)
        return;
    patch.state = TerrainPatch::kSplit;
    for (int i = 0; i < 4; ++i)
    {
        TerrainPatch& child = *Child(patch, i);
        child.state = TerrainPatch::kDrawn;
        child.flags =
            static_cast<uint8_t>((child.flags & ~TerrainPatch::kNear) | (IsNear(child) ? TerrainPatch::kNear : 0));
        HideDescendants(child);
    }
    // The new children are one level finer, so patches that were close enough to the parent may
    // now be too coarse. All four children are marked drawn before this loop so that the checks
    // see finished siblings.
    for (int i = 0; i < 4; ++i)
        CheckNeighbours(*Child(patch, i));
}

// --- Rendering -----------------------------------------------------------------------------------------------

void TerrainPatchTree::Render(Camera& camera, int layer, bool castShadows, Material* templateMaterial)
{
    m_Layer = layer;
    m_Camera = &camera;
    m_CastShadows = castShadows;
    int count = 0;
    m_SplatMaterialList = m_SplatMaterials->GetPassMaterials(templateMaterial, count);
    m_SplatMaterialCount = count;
    m_BaseMapMaterial = m_SplatMaterials->GetBaseMapMaterial(templateMaterial);
    if (!m_Patches.empty())
        UpdatePatch(GetRoot());
}

// Descends through split patches only and stops at drawn ones, so buffers below a newly drawn
// patch are recovered by ReleaseDescendants instead of this walk.
void TerrainPatchTree::UpdatePatch(TerrainPatch& patch)
{
    if (patch.state == TerrainPatch::kDrawn)
    {
        const int mask = ComputeEdgeMask(patch);
        if (patch.previousState != TerrainPatch::kDrawn)
        {
            // Releasing clears the stale flags, so it has to come before they are set below.
            ReleasePatchBuffer(patch);
            if (TerrainData* terrain = GetLinkedTerrainData())
                patch.localBounds = terrain->GetHeightmap().PatchBounds(patch.x, patch.z, patch.level);
            patch.flags |= TerrainPatch::kVerticesStale | TerrainPatch::kIndicesStale;
            patch.edgeMask = mask;
        }
        else if (patch.error == std::numeric_limits<float>::infinity())
        {
            // Vertices of a patch with infinite error are refilled at every Render, even when it
            // was already drawn.
            patch.flags |= TerrainPatch::kVerticesStale;
            if (mask != patch.edgeMask)
            {
                patch.flags |= TerrainPatch::kIndicesStale;
                patch.edgeMask = mask;
            }
        }
        else if (mask != patch.edgeMask)
        {
            patch.flags |= TerrainPatch::kIndicesStale;
            patch.edgeMask = mask;
        }
        SubmitPatch(patch);
        if (patch.previousState == TerrainPatch::kSplit)
            ReleaseDescendants(patch);
    }
    else if (patch.state == TerrainPatch::kSplit)
    {
        if (patch.previousState == TerrainPatch::kDrawn)
            ReleasePatchBuffer(patch);
        for (int i = 0; i < 4; ++i)
            UpdatePatch(*Child(patch, i));
    }
    else
    {
        if (patch.previousState == TerrainPatch::kDrawn)
            ReleasePatchBuffer(patch);
        else if (patch.previousState == TerrainPatch::kSplit)
            ReleaseDescendants(patch);
    }
    patch.previousState = patch.state;
}

void TerrainPatchTree::ReleaseDescendants(const TerrainPatch& patch)
{
    if (patch.level == 0)
        return;
    for (int i = 0; i < 4; ++i)
    {
        TerrainPatch& child = *Child(patch, i);
        // Follows previousState because SelectLevels has already overwritten state, while the
        // buffers still match what the last Render drew.
        if (child.previousState == TerrainPatch::kDrawn)
            ReleasePatchBuffer(child);
        else if (child.previousState == TerrainPatch::kSplit)
            ReleaseDescendants(child);
        child.previousState = TerrainPatch::kHidden;
    }
}

void TerrainPatchTree::SubmitPatch(TerrainPatch& patch)
{
    auto submit = [&](Material* material)
    {
        QuadTreeNodeRenderer* renderer = QuadTreeNodeRenderer::CreateTranslated(
            m_TerrainPosition, patch.localBounds, material, m_Layer, m_CastShadows, true, m_Camera);
        if (renderer == nullptr)
            return;
        // The patch pointer leads into m_Patches, so the vector must not be rebuilt while a
        // renderer still uses it.
        renderer->Setup(this, &patch);
        renderer->SetLightmapIndex(m_LightmapIndex);
    };
    if ((patch.flags & TerrainPatch::kNear) != 0)
    {
        // Each splat material gets its own renderer over the same patch; with a count of zero a
        // near patch submits nothing.
        for (int i = 0; i < m_SplatMaterialCount; ++i)
            submit(m_SplatMaterialList[i]);
    }
    else
    {
        submit(m_BaseMapMaterial);
    }
}

// --- Buffer pool ---------------------------------------------------------------------------------------------

VBO* TerrainPatchTree::TakeBuffer()
{
    if (!m_FreeBuffers.empty())
    {
        VBO* buffer = m_FreeBuffers.back();
        m_FreeBuffers.pop_back();
        return buffer;
    }
    // The result is null when the pool is empty and no device exists.
    return IsGfxDeviceCreated() ? GetGfxDevice().CreateVBO() : nullptr;
}

void TerrainPatchTree::ReleasePatchBuffer(TerrainPatch& patch)
{
    if (patch.buffer != nullptr)
        m_FreeBuffers.push_back(patch.buffer);
    patch.buffer = nullptr;
    patch.flags &= static_cast<uint8_t>(~(TerrainPatch::kVerticesStale | TerrainPatch::kIndicesStale));
}

void TerrainPatchTree::ReleaseBuffers()
{
    for (TerrainPatch& patch : m_Patches)
    {
        ReleasePatchBuffer(patch);
        // Set again after the release cleared them: previousState is untouched here, so
        // UpdatePatch would not mark a patch that stays drawn as stale.
        patch.flags |= TerrainPatch::kVerticesStale | TerrainPatch::kIndicesStale;
    }
    DeleteFreeBuffers();
}

void TerrainPatchTree::DeleteFreeBuffers()
{
    for (VBO* buffer : m_FreeBuffers)
    {
        // Without a device the pointers are just dropped from the list.
        if (IsGfxDeviceCreated())
            GetGfxDevice().DeleteVBO(buffer);
    }
    m_FreeBuffers.clear();
}
