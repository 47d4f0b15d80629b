// Patch meshes, the shared index strips, level selection with the forced splits and stitching between
// neighbouring terrains, and the node renderers' lazy uploads.
#include "Runtime/Core/Geometry/TriangleStrips.h"
#include "Tests/Terrain/TerrainRenderingSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <utility>

using namespace TerrainTests;

namespace
{
// The layout has to add up to the 32-byte stride that FillPatch passes: 12 bytes of position, 12
// of normal and 8 of uv. A further member would make that stride wrong for every vertex after the
// first.
struct PatchVertex
{
    Vector3f position;
    Vector3f normal;
    float uv[2];
};

// Lets the heightmap write one patch of 17 x 17 = 289 vertices; x and z count patches, not
// samples. Three pointers into the first vertex and a common stride interleave the data in place.
// Vertex (i, j) lands at i * 17 + j, with i along x and j along z, and the tests below index by
// that rule.
std::vector<PatchVertex> FillPatch(const Heightmap& heightmap, int x, int z, int level,
                                   const TerrainNeighbourLinks* links = nullptr)
{
    std::vector<PatchVertex> vertices(289);
    heightmap.FillPatchVertices(&vertices[0].position, 32, &vertices[0].normal, 32, vertices[0].uv, 32, x, z, level,
                                links);
    return vertices;
}

// Turns the shared strip for an edge mask into a plain triangle list, so tests can look at three
// indices at a time. The triangles are counted first because the output must already have its full
// size when StripToTriangleList writes through the raw pointer.
std::vector<uint16_t> StripTriangles(int mask)
{
    int count = 0;
    const uint16_t* strip = GetPatchIndexStrip(mask, count);
    std::vector<uint16_t> triangles(static_cast<size_t>(3 * CountTrianglesInStrip(strip, count)));
    StripToTriangleList(strip, count, triangles.data());
    return triangles;
}

// Overrides the error that level selection weighs, so a test decides the refinement instead of the
// fixture's hills. Infinity asks for a split at any distance; 0 never asks for one, leaving only
// splits forced by a neighbour.
void SetAllErrors(TerrainData& terrain, float error)
{
    std::fill(terrain.GetHeightmap().GetPrecomputedError().begin(), terrain.GetHeightmap().GetPrecomputedError().end(),
              error);
}
} // namespace

// --- Patch vertices ------------------------------------------------------------------------------------------

class TerrainPatchMeshTest : public TerrainRenderingTest
{
};

// Width 65 means four level-0 patches of 16 cells a side, so patch (3, 3) starts at sample 48 and
// ends at 48 + 16 = 64. The x and z scales differ (2 and 3), so swapped axes would show up in the
// positions.
TEST_F(TerrainPatchMeshTest, AFarCornerPatchEndsAtTheLastSampleWithTextureCoordinateOne)
{
    TerrainFixtureOptions options = HeightsOnly(2);
    options.scale = Vector3f(2.0f, 20.0f, 3.0f);
    TerrainData* terrain = MakeTerrain(options);
    const Heightmap& heightmap = terrain->GetHeightmap();
    ASSERT_EQ(heightmap.GetWidth(), 65);
    const std::vector<PatchVertex> vertices = FillPatch(heightmap, 3, 3, 0);
    // Index 288 is 16 * 17 + 16, the corner vertex farthest along both axes.
    const PatchVertex& last = vertices[288];
    EXPECT_FLOAT_EQ(last.position.x, 64.0f * 2.0f);
    EXPECT_FLOAT_EQ(last.position.z, 64.0f * 3.0f);
    EXPECT_FLOAT_EQ(last.position.y, heightmap.SampleHeight(64, 64));
    EXPECT_FLOAT_EQ(last.uv[0], 1.0f);
    EXPECT_FLOAT_EQ(last.uv[1], 1.0f);
    // The first coordinate of a vertex runs along x: vertex 17 is one sample further along x.
    EXPECT_FLOAT_EQ(vertices[17].position.x - vertices[0].position.x, 2.0f);
    // Neighbouring indices differ by one sample along z, hence the z scale of 3 here against the x
    // scale of 2 above.
    EXPECT_FLOAT_EQ(vertices[1].position.z - vertices[0].position.z, 3.0f);
}

// At level 2 a vertex step is 4 samples, so the 16 cells of patch (0, 0) span all 64 cells of the
// terrain. Positions must skip samples while normals must not.
TEST_F(TerrainPatchMeshTest, ALevelTwoPatchStepsFourSamplesWithFullResolutionNormals)
{
    TerrainData* terrain = MakeTerrain(HeightsOnly(2));
    Heightmap& heightmap = terrain->GetHeightmap();
    // A one-sample ridge at x = 5 lies between the level-2 vertices at x = 4 and x = 8: only a normal from the
    // 3 x 3 samples around x = 4 sees it.
    core::vector<int16_t> heights(65 * 65, 1000);
    // Heights are stored x first, at x * 65 + z, so this run of 65 values is the whole line x = 5.
    for (int z = 0; z < 65; ++z)
        heights[static_cast<size_t>(5 * 65 + z)] = 9000;
    heightmap.SetHeights(65, 65, 2, heightmap.GetScale(), heights);
    ASSERT_TRUE(heightmap.Validate());

    const std::vector<PatchVertex> vertices = FillPatch(heightmap, 0, 0, 2);
    const Vector3f& scale = heightmap.GetScale();
    // The picked rows and columns include both ends: i = 16 is sample 64, where the normal has no
    // neighbour beyond the border. In between, i = 5 is sample 20 and j = 3 is sample 12.
    for (int i : {0, 1, 5, 16})
    {
        for (int j : {0, 3, 16})
        {
            const PatchVertex& v = vertices[static_cast<size_t>(i * 17 + j)];
            EXPECT_FLOAT_EQ(v.position.x, static_cast<float>(4 * i) * scale.x);
            EXPECT_FLOAT_EQ(v.position.z, static_cast<float>(4 * j) * scale.z);
            const Vector3f expected = heightmap.SampleNormal(4 * i, 4 * j);
            EXPECT_NEAR(v.normal.x, expected.x, 1e-6f);
            EXPECT_NEAR(v.normal.y, expected.y, 1e-6f);
            EXPECT_NEAR(v.normal.z, expected.z, 1e-6f);
        }
    }
    // From x = 3 to x = 5 the height climbs from 1000 to 9000, which tips the normal towards -x.
    // Taken from the level-2 samples at 0, 4 and 8, all 1000, the x component would be 0.
    EXPECT_LT(vertices[17].normal.x, -0.1f); // vertex (1, 0) at sample 4 leans away from the ridge at 5
}

// --- Index strips --------------------------------------------------------------------------------------------

// Every mask covers the 16 x 16 cells exactly once with one winding, and a stitched side uses only the 9 even
// vertices of its border.
TEST(TerrainPatchStripTest, EveryMaskCoversThePatchOnceAndStitchedSidesUseTheEvenBorderVertices)
{
    // The mask has one bit per side, so 16 values cover each combination of stitched and full
    // sides. A set bit keeps the full border, a clear bit stitches it.
    for (int mask = 0; mask < 16; ++mask)
    {
        SCOPED_TRACE(mask);
        const std::vector<uint16_t> triangles = StripTriangles(mask);
        // With no side stitched, each of the 256 cells gives two triangles, 512 in all.
        if (mask == 15)
        {
            EXPECT_EQ(triangles.size(), 3u * 512u);
        }
        // Each stitched side drops its 8 odd vertices and with each of them one triangle: 512 - 4
        // * 8 = 480.
        if (mask == 0)
        {
            EXPECT_EQ(triangles.size(), 3u * 480u);
        }
        double area = 0.0;
        // Edges are kept with their direction. Two triangles of the same winding that share an
        // edge run along it in opposite directions, so the same directed edge appearing twice
        // means an overlap.
        std::set<std::pair<int, int>> edges;
        bool oneWinding = true;
        bool noRepeatedEdge = true;
        for (size_t t = 0; t < triangles.size(); t += 3)
        {
            int r[3], c[3];
            for (int k = 0; k < 3; ++k)
            {
                r[k] = triangles[t + k] / 17;
                c[k] = triangles[t + k] % 17;
                noRepeatedEdge &= edges.insert({triangles[t + k], triangles[t + (k + 1) % 3]}).second;
            }
            // Twice the signed area in (row, column) space. The test below is strict, so a
            // degenerate triangle, with a cross of 0, fails just as a flipped one does.
            const int cross = (r[1] - r[0]) * (c[2] - c[0]) - (c[1] - c[0]) * (r[2] - r[0]);
            oneWinding &= cross < 0;
            area += std::abs(cross) / 2.0;
        }
        EXPECT_TRUE(oneWinding);
        EXPECT_TRUE(noRepeatedEdge);
        // Sums of halves are exact in a double, so an exact comparison is fair. For mask 15, 512
        // triangles of area 0.5 give 256, the 16 x 16 cells.
        EXPECT_DOUBLE_EQ(area, 256.0);
        // Inner edges are used once in each direction: no holes, no overlaps.
        for (const auto& [a, b] : edges)
        {
            const int ra = a / 17, ca = a % 17, rb = b / 17, cb = b % 17;
            // An edge counts as border only when both ends lie on the same outer line; it belongs
            // to a single triangle and has no reverse. An edge cutting across a corner, such as 1
            // to 17, is an inner edge.
            const bool onBorder = (ra == rb && (ra == 0 || ra == 16)) || (ca == cb && (ca == 0 || ca == 16));
            if (!onBorder)
            {
                EXPECT_TRUE(edges.count({b, a}) == 1) << a << "-" << b;
            }
        }
        // Border vertices used per side (0 row 0, 1 row 16, 2 column 16, 3 column 0).
        for (int side = 0; side < 4; ++side)
        {
            std::set<int> used;
            for (uint16_t index : triangles)
            {
                const int r = index / 17, c = index % 17;
                // Sides 0 and 1 are rows, so the position along them is the column; sides 2 and 3
                // are columns and use the row.
                const int along = side < 2 ? c : r;
                const bool onSide = side == 0 ? r == 0 : side == 1 ? r == 16 : side == 2 ? c == 16 : c == 0;
                if (onSide)
                    used.insert(along);
            }
            // The 9 vertices left are 0, 2, ... 16. Both corners are even, so a stitched side can
            // meet a full one without disagreeing about the corner they share.
            const bool stitched = (mask & (1 << side)) == 0;
            EXPECT_EQ(used.size(), stitched ? 9u : 17u) << "side " << side;
            for (int along : used)
            {
                if (stitched)
                {
                    EXPECT_EQ(along % 2, 0);
                }
            }
        }
    }
}

// --- Level selection -----------------------------------------------------------------------------------------

class TerrainLevelTest : public TerrainRenderingTest
{
};

// Levels count down from the root, here 2, to the finest, 0, and maximumLevel stops refinement at
// that level. The large error and tiny pixel error ask for splits everywhere, so only the limit
// can keep the root whole.
TEST_F(TerrainLevelTest, AMaximumLevelAtOrAboveTheLevelCountDrawsTheRootAlone)
{
    TerrainData* terrain = MakeTerrain(HeightsOnly(2));
    SetAllErrors(*terrain, 1000.0f);
    TerrainEntry& entry = AddEntry(terrain);
    entry.pixelError = 0.001f;
    Camera* camera = MakeCamera(Vector3f(60.0f, 5.0f, 60.0f));
    for (int maximum : {2, 3, 40})
    {
        SCOPED_TRACE(maximum);
        entry.maximumLevel = maximum;
        Cull(camera);
        TerrainPatchTree* tree = Tree(entry, camera);
        ASSERT_NE(tree, nullptr);
        const std::vector<TerrainPatch*> drawn = Drawn(*tree);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0], &tree->GetRoot());
        // The tree clamps the request to its own range: 3 and 40 both come out as 2, and -3 below
        // as 0.
        EXPECT_EQ(tree->GetMaximumLevel(), 2);
    }
    // A negative maximum refines to level 0 where the error demands it.
    entry.maximumLevel = -3;
    Cull(camera);
    TerrainPatchTree* tree = Tree(entry, camera);
    EXPECT_EQ(tree->GetMaximumLevel(), 0);
    const std::vector<TerrainPatch*> drawn = Drawn(*tree);
    // Fully refined, the 64 cells a side divide into 4 x 4 patches of 16 cells.
    EXPECT_EQ(drawn.size(), 16u);
    for (const TerrainPatch* patch : drawn)
        EXPECT_EQ(patch->level, 0);
}

// The distance scale is the distance at which an error of 1 reaches the pixel error. Here it is
// 1.732 / (2 * 5 / 768), about 133: at 1000 units the root is good enough, while at about 50 units
// the error covers some 13 pixels and the root must split.
TEST_F(TerrainLevelTest, APatchIsDrawnWhenItsProjectedErrorFallsBelowThePixelError)
{
    TerrainData* terrain = MakeTerrain(HeightsOnly(2));
    SetAllErrors(*terrain, 1.0f);
    TerrainEntry& entry = AddEntry(terrain);
    entry.pixelError = 5.0f;
    Camera* camera = MakeCamera(Vector3f(-1000.0f, 0.0f, 0.0f));
    Cull(camera);
    TerrainPatchTree* tree = Tree(entry, camera);
    // Distance scale for a 60 degree camera 768 pixels high: (1 / tan 30) / (10 / 768).
    EXPECT_NEAR(tree->GetDistanceScale(), (1.0f / std::tan(3.14159265f / 6.0f)) / (10.0f / 768.0f), 0.01f);
    ASSERT_EQ(Drawn(*tree).size(), 1u); // 1000 away, an error of 1 projects to under 5 pixels
    // Only the camera moves. The second cull updates the same tree, so the pointer fetched above
    // is still the one to read.
    Place(camera, Vector3f(-50.0f, 0.0f, 0.0f));
    Cull(camera);
    EXPECT_GT(Drawn(*tree).size(), 1u);
}

// Terrain A (all patches refine to level 0) meets terrain B (flat error 0: its root alone) along x = 128.
class TerrainStitchTest : public TerrainLevelTest
{
  protected:
    // The two terrains share their border samples: B is A mirrored along x, so B's first column is A's last.
    void MakePair(TerrainData*& fine, TerrainData*& coarse)
    {
        // The results come back through the reference parameters. A failed ASSERT in here only
        // leaves this helper, not the calling test.
        fine = MakeTerrain(HeightsOnly(2));
        coarse = MakeTerrain(HeightsOnly(2));
        const Heightmap& source = fine->GetHeightmap();
        core::vector<int16_t> mirrored(source.GetHeights().size());
        for (int x = 0; x < 65; ++x)
            for (int z = 0; z < 65; ++z)
                mirrored[static_cast<size_t>(x * 65 + z)] = source.GetHeights()[static_cast<size_t>((64 - x) * 65 + z)];
        coarse->GetHeightmap().SetHeights(65, 65, 2, source.GetScale(), mirrored);
        // The patch data must be worked out again because the heights have just been replaced. The
        // errors are set after this step, so the values the tests need are the last ones written.
        ComputeTerrainPatchData(*coarse);
        ASSERT_TRUE(coarse->GetHeightmap().Validate());
        SetAllErrors(*fine, std::numeric_limits<float>::infinity());
        SetAllErrors(*coarse, 0.0f);
    }
    // World points (z, y) on the plane x = borderX used by the drawn triangles of the tree's patches.
    std::vector<std::pair<float, float>> BorderPoints(TerrainEntry& entry, TerrainPatchTree& tree, float borderX)
    {
        // Collects only vertices that a drawn triangle refers to. An odd vertex on a stitched side
        // is still in the patch's vertices, but no index reaches it, so it must not count as part
        // of the border.
        std::vector<std::pair<float, float>> points;
        TerrainData* terrain = ResolveAs(entry.terrainData);
        for (TerrainPatch* patch : Drawn(tree))
        {
            const std::vector<PatchVertex> vertices =
                FillPatch(terrain->GetHeightmap(), patch->x, patch->z, patch->level, &tree);
            for (uint16_t index : StripTriangles(patch->edgeMask))
            {
                const Vector3f p = vertices[index].position + entry.cachedPosition;
                if (std::fabs(p.x - borderX) < 1e-3f)
                    points.emplace_back(p.z, p.y);
            }
        }
        // Triangles and adjoining patches repeat the same points. Sorting brings equal pairs
        // together for unique to drop, and also gives the z order that ExpectOnPolyline searches
        // by.
        std::sort(points.begin(), points.end());
        points.erase(std::unique(points.begin(), points.end()), points.end());
        return points;
    }
    // Whether every point lies on the polyline through the other points (sorted by z).
    static void ExpectOnPolyline(const std::vector<std::pair<float, float>>& points,
                                 const std::vector<std::pair<float, float>>& line)
    {
        ASSERT_GE(line.size(), 2u);
        for (const auto& [z, y] : points)
        {
            // The very low height makes the search stop at the first line point whose z is not
            // below the given z, whatever its height.
            auto after = std::lower_bound(line.begin(), line.end(), std::make_pair(z, -1e30f));
            ASSERT_NE(after, line.end()) << z;
            if (after->first == z)
            {
                EXPECT_NEAR(after->second, y, 1e-3f) << "z " << z;
                continue;
            }
            // A point before the first line point has no segment to lie on, and stepping back from
            // begin would be invalid.
            ASSERT_NE(after, line.begin());
            const auto before = after - 1;
            // t is the share of the segment already covered: for z = 3 between line points at 2
            // and 6 it is 0.25, and the expected height is a quarter of the way between theirs.
            const float t = (z - before->first) / (after->first - before->first);
            EXPECT_NEAR(before->second + (after->second - before->second) * t, y, 1e-3f) << "crack at z " << z;
        }
    }
};

// Errors alone would leave A at level 0 beside B's level-2 root. Linked neighbours may differ by
// one level at most, so B has to split although its own error is 0, and A's border then skips
// every second vertex to match.
TEST_F(TerrainStitchTest, TwoLevelsApartAtABorderAreSplitToOneAndTheFinerSideIsStitchedWithoutCracks)
{
    TerrainData* fine = nullptr;
    TerrainData* coarse = nullptr;
    MakePair(fine, coarse);
    TerrainEntry& a = AddEntry(fine, Vector3f(0.0f, 0.0f, 0.0f));
    TerrainEntry& b = AddEntry(coarse, Vector3f(128.0f, 0.0f, 0.0f));
    // The links are set in both directions before the cull: B needs to learn of A to split, and A
    // needs to learn of B to stitch.
    a.right = &b;
    b.left = &a;
    Camera* camera = MakeCamera(Vector3f(64.0f, 300.0f, -200.0f), 30.0f);
    Cull(camera);
    TerrainPatchTree* treeA = Tree(a, camera);
    TerrainPatchTree* treeB = Tree(b, camera);
    ASSERT_NE(treeA, nullptr);
    ASSERT_NE(treeB, nullptr);

    // B's root was split once: its four level-1 patches are drawn, one level coarser than A's level 0.
    EXPECT_EQ(treeB->GetRoot().state, TerrainPatch::kSplit);
    const std::vector<TerrainPatch*> drawnB = Drawn(*treeB);
    ASSERT_EQ(drawnB.size(), 4u);
    for (const TerrainPatch* patch : drawnB)
    {
        EXPECT_EQ(patch->level, 1);
        EXPECT_EQ(patch->edgeMask & (1 << kPatchMinusX), 1 << kPatchMinusX); // A is finer: not stitched
    }
    for (const TerrainPatch* patch : Drawn(*treeA))
    {
        EXPECT_EQ(patch->level, 0);
        // Column 3 is the last of A's four level-0 columns and the only one touching x = 128. The
        // other columns must keep a full +x side, since they meet patches of their own level
        // there.
        const bool atBorder = patch->x == 3;
        EXPECT_EQ((patch->edgeMask & (1 << kPatchPlusX)) == 0, atBorder) << patch->x << "," << patch->z;
    }

    const auto pointsA = BorderPoints(a, *treeA, 128.0f);
    const auto pointsB = BorderPoints(b, *treeB, 128.0f);
    // B reaches the same count from its side: two level-1 patches of 17 vertices share one, 2 * 17
    // - 1 = 33.
    EXPECT_EQ(pointsA.size(), 33u); // every second sample of 65
    EXPECT_EQ(pointsB.size(), 33u);
    // Checked both ways, because a point that only one side has can be seen only by testing that
    // side against the other.
    ExpectOnPolyline(pointsA, pointsB);
    ExpectOnPolyline(pointsB, pointsA);
}

TEST_F(TerrainStitchTest, AWithoutNeighbourLinksTheSameBorderWouldCrack)
{
    // The same two terrains unlinked: A draws its full border against B's level-2 root, and the hills'
    // samples between B's vertices leave gaps. This shows the crack check sees cracks.
    TerrainData* fine = nullptr;
    TerrainData* coarse = nullptr;
    MakePair(fine, coarse);
    TerrainEntry& a = AddEntry(fine, Vector3f(0.0f, 0.0f, 0.0f));
    TerrainEntry& b = AddEntry(coarse, Vector3f(128.0f, 0.0f, 0.0f));
    Camera* camera = MakeCamera(Vector3f(64.0f, 300.0f, -200.0f), 30.0f);
    Cull(camera);
    const auto pointsA = BorderPoints(a, *Tree(a, camera), 128.0f);
    const auto pointsB = BorderPoints(b, *Tree(b, camera), 128.0f);
    // A uses all 65 samples; B's root steps 4 samples and has 64 / 4 + 1 = 17 points.
    EXPECT_EQ(pointsA.size(), 65u);
    EXPECT_EQ(pointsB.size(), 17u);
    int off = 0;
    for (size_t i = 0; i < pointsA.size(); ++i)
    {
        const auto& [z, y] = pointsA[i];
        auto after = std::lower_bound(pointsB.begin(), pointsB.end(), std::make_pair(z, -1e30f));
        // Points that coincide with one of B's vertices say nothing about cracks; the samples
        // between them are compared with B's straight segments.
        if (after == pointsB.end() || after == pointsB.begin() || after->first == z)
            continue;
        const auto before = after - 1;
        const float t = (z - before->first) / (after->first - before->first);
        off += std::fabs(before->second + (after->second - before->second) * t - y) > 1e-3f ? 1 : 0;
    }
    // One sample off the line is enough, as the number depends on the shape of the hills.
    EXPECT_GT(off, 0);
}

// --- Node renderers and buffers ------------------------------------------------------------------------------

class TerrainNodeRendererTest : public TerrainRenderingTest
{
};

// The stale flags decide what a draw uploads. The first draw fills both buffers and clears the
// flags; the second finds them clear and only draws.
TEST_F(TerrainNodeRendererTest, APatchDrawnAgainWithAnUnchangedMaskUploadsNothingAndKeepsItsBuffers)
{
    TerrainData* terrain = MakeTerrain(HeightsOnly(2));
    TerrainEntry& entry = AddEntry(terrain);
    Camera* camera = MakeCamera(Vector3f(64.0f, 200.0f, -100.0f), 40.0f);
    Cull(camera);
    Draw(camera);
    TerrainPatchTree* tree = Tree(entry, camera);
    ASSERT_NE(tree, nullptr);
    const std::vector<TerrainPatch*> drawn = Drawn(*tree);
    ASSERT_FALSE(drawn.empty());
    // Keyed by patch address, which works because the tree's patches stay where they are between
    // the two culls.
    std::map<TerrainPatch*, VBO*> buffers;
    for (TerrainPatch* patch : drawn)
    {
        auto* buffer = dynamic_cast<RecordingVBO*>(patch->buffer);
        ASSERT_NE(buffer, nullptr);
        buffers[patch] = buffer;
        EXPECT_EQ(buffer->vertexUploads, 1);
        EXPECT_EQ(buffer->indexUploads, 1);
        EXPECT_EQ(patch->flags & (TerrainPatch::kVerticesStale | TerrainPatch::kIndicesStale), 0);
        // The layout: 289 vertices of 32 bytes, position, normal and both texture channels on one stream.
        EXPECT_EQ(buffer->uploadedLayout.vertexCount, 289u);
        EXPECT_EQ(buffer->uploadedLayout.streams[0].channelMask, 0x1Bu);
        EXPECT_EQ(buffer->uploadedLayout.streams[0].stride, 32);
        // Position and normal take 12 bytes each, so the uv pair starts at byte 24 and fills the
        // vertex up to 32.
        EXPECT_EQ(buffer->uploadedLayout.channels[kVertexChannelTexCoord1].offset, 24);
        EXPECT_EQ(buffer->uploadedLayout.channels[kVertexChannelColor].dimension, 0);
        EXPECT_EQ(buffer->uploadedTopologyMask, 2u);
        EXPECT_EQ(buffer->drawnTopology, 1);
        EXPECT_EQ(buffer->drawnVertexCount, 289u);
        int count = 0;
        // Only the length is wanted here; the strip drawn must be the one belonging to the patch's
        // current edge mask.
        GetPatchIndexStrip(patch->edgeMask, count);
        EXPECT_EQ(buffer->drawnIndexCount, static_cast<uint32_t>(count));
    }
    NextFrame();
    Cull(camera);
    Draw(camera);
    for (TerrainPatch* patch : Drawn(*tree))
    {
        ASSERT_TRUE(buffers.count(patch) == 1);
        EXPECT_EQ(patch->buffer, buffers[patch]);
        auto* buffer = static_cast<RecordingVBO*>(patch->buffer);
        EXPECT_EQ(buffer->vertexUploads, 1);
        EXPECT_EQ(buffer->indexUploads, 1);
        // The second draw shows that the unchanged upload counts come from reuse and not from a
        // patch that was skipped.
        EXPECT_EQ(buffer->vboDrawCount, 2);
    }
}

TEST_F(TerrainNodeRendererTest, ARendererWithoutAPatchDrawsNothingAndPatchesLeavingTheViewReturnTheirBuffers)
{
    TerrainData* terrain = MakeTerrain(HeightsOnly(2));
    SetAllErrors(*terrain, std::numeric_limits<float>::infinity());
    TerrainEntry& entry = AddEntry(terrain);
    Camera* camera = MakeCamera(Vector3f(64.0f, 200.0f, -100.0f), 40.0f);
    Cull(camera);
    TerrainPatchTree* tree = Tree(entry, camera);
    // Drops the renderers the cull queued, so the live count below sees only the one made by hand.
    camera->GetIntermediateRenderers().Resize(0);
    Matrix4x4f identity;
    identity.SetIdentity();
    QuadTreeNodeRenderer* lone = QuadTreeNodeRenderer::Create(identity, AABB::zero, nullptr, 0, false, true, camera);
    ASSERT_NE(lone, nullptr);
    // Each half of the pair is left out in turn. In the second case the root is given without its
    // tree, and it must still end up without a buffer.
    lone->Setup(tree, nullptr);
    lone->DrawSubset(0, VertexChannelMap());
    lone->Setup(nullptr, &tree->GetRoot());
    lone->DrawSubset(0, VertexChannelMap());
    EXPECT_EQ(tree->GetRoot().buffer, nullptr);
    EXPECT_EQ(GetLiveQuadTreeNodeRendererCount(), 1);
    // Create placed the renderer in the camera's list, so emptying the list is what destroys it.
    camera->GetIntermediateRenderers().Resize(0);
    EXPECT_EQ(GetLiveQuadTreeNodeRendererCount(), 0);

    // Drawn once, then refined to the root alone: the finer patches give their buffers to the pool, which
    // the root takes from.
    Cull(camera);
    Draw(camera);
    const size_t drawnBefore = Drawn(*tree).size();
    ASSERT_GT(drawnBefore, 1u);
    entry.maximumLevel = 2;
    NextFrame();
    Cull(camera);
    // The cull itself hands the buffers back, one for each patch drawn before; the root takes one
    // of them only when drawn. With 16 patches the pool would go from 16 to 15.
    EXPECT_EQ(tree->GetFreeBufferCount(), drawnBefore);
    Draw(camera);
    EXPECT_EQ(tree->GetFreeBufferCount(), drawnBefore - 1);
    EXPECT_NE(tree->GetRoot().buffer, nullptr);
    // A lost device: every buffer goes back to it and is rebuilt on the next draw.
    manager->ReleaseTerrainRenderData();
    EXPECT_EQ(tree->GetFreeBufferCount(), 0u);
    EXPECT_EQ(tree->GetRoot().buffer, nullptr);
    // The release leaves no buffer on the root, so a new cull and draw must create and fill one.
    Cull(camera);
    Draw(camera);
    ASSERT_NE(tree->GetRoot().buffer, nullptr);
    EXPECT_EQ(static_cast<RecordingVBO*>(tree->GetRoot().buffer)->vertexUploads, 1);
}
