#include "Runtime/Navigation/NavTileStore.h"
#include "Tests/Navigation/NavigationTestSupport.h"
#include "Tools/NavMeshFixtures/NavMeshFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<dtPolyLink> LinksOf(const dtMeshTile* tile, int poly)
{
    std::vector<dtPolyLink> links;
    for (uint32_t i = tile->polys[poly].firstLink; i != kNavNullLink; i = tile->links[i].next)
        links.push_back(tile->links[i]);
    return links;
}

// The links of a polygon that lead into another tile.
std::vector<dtPolyLink> BorderLinksOf(const dtNavMesh& mesh, const dtMeshTile* tile, int poly)
{
    std::vector<dtPolyLink> links;
    for (const dtPolyLink& link : LinksOf(tile, poly))
        if (mesh.decodeSlot(link.ref) != mesh.decodeSlot(mesh.refOfTile(tile)))
            links.push_back(link);
    return links;
}

TEST(NavMeshLinking, InnerLinksReadInEdgeOrder)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    NavFixtureTile fixture = TestTile(0, 0);
    fixture.triangles = true;
    const dtPolyRef base = AddTile(*mesh, fixture);
    const dtMeshTile* tile = mesh->tileOfRef(base);
    // Cell (1, 1) is polygons 6 and 7: 6 borders 5 (cell (0, 1)) and 7; 7 borders 6 and 2 (cell (1, 0)).
    const std::vector<dtPolyLink> six = LinksOf(tile, 6);
    ASSERT_EQ(six.size(), 2u);
    EXPECT_EQ(six[0].ref, base | 5);
    EXPECT_EQ(six[0].edge, 0);
    EXPECT_EQ(six[1].ref, base | 7);
    EXPECT_EQ(six[1].edge, 2);
    EXPECT_EQ(six[1].side, kNavSideInternal);
    const std::vector<dtPolyLink> seven = LinksOf(tile, 7);
    ASSERT_EQ(seven.size(), 2u);
    EXPECT_EQ(seven[0].ref, base | 6);
    EXPECT_EQ(seven[1].ref, base | 2);
    EXPECT_EQ(seven[1].edge, 2);
}

TEST(NavMeshLinking, BorderEdgesLinkBothWaysWithTheirSides)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    const dtPolyRef a = AddTile(*mesh, TestTile(0, 0));
    // B has one polygon along z, so each of A's two edges covers half of B's.
    NavFixtureTile wide = TestTile(1, 0);
    wide.cellsX = 1;
    wide.cellsZ = 1;
    const dtPolyRef b = AddTile(*mesh, wide);
    const dtMeshTile* tileA = mesh->tileOfRef(a);
    const dtMeshTile* tileB = mesh->tileOfRef(b);
    EXPECT_EQ(tileB->polys[0].neis[0], 0x8004);

    for (int poly : {1, 3})
    {
        const std::vector<dtPolyLink> links = BorderLinksOf(*mesh, tileA, poly);
        ASSERT_EQ(links.size(), 1u) << poly;
        EXPECT_EQ(links[0].ref, b);
        EXPECT_EQ(links[0].edge, 2);
        EXPECT_EQ(links[0].side, 0);
        EXPECT_EQ(links[0].portalMin, 0);
        EXPECT_EQ(links[0].portalMax, 255);
    }
    const std::vector<dtPolyLink> back = BorderLinksOf(*mesh, tileB, 0);
    ASSERT_EQ(back.size(), 2u);
    // Pushed at the front: the later polygon of A first. B's edge runs from z 0 to z 4.
    EXPECT_EQ(back[0].ref, a | 3);
    EXPECT_EQ(back[0].side, 4);
    EXPECT_EQ(back[0].edge, 0);
    EXPECT_EQ(back[0].portalMin, 127);
    EXPECT_EQ(back[0].portalMax, 255);
    EXPECT_EQ(back[1].ref, a | 1);
    EXPECT_EQ(back[1].portalMin, 0);
    EXPECT_EQ(back[1].portalMax, 127);
    // Nothing links towards the empty cells around.
    EXPECT_TRUE(BorderLinksOf(*mesh, tileA, 0).empty());
}

TEST(NavMeshLinking, BorderHeightsWithinTwiceTheClimb)
{
    struct Case
    {
        const char* name;
        float z0, z4; // heights of the neighbour's border at z = 0 and z = 4 (A lies at height 0)
        bool linked;
    };
    // The climb is 0.25: the edges' heights may differ by 0.5 at one end of their common range.
    const Case cases[] = {
        {"exactly twice the climb", 0.5f, 0.5f, true},
        {"slightly more at both ends", 0.5001f, 0.5001f, false},
        {"within at the lower end only", 0.25f, 4.0f, true},
        {"crossing", -3.0f, 3.0f, true},
        {"far below", -0.75f, -0.75f, false},
    };
    for (const Case& c : cases)
    {
        NavMeshPtr mesh = MakeTestNavMesh();
        NavFixtureTile a = TestTile(0, 0);
        a.cellsZ = 1;
        const dtPolyRef refA = AddTile(*mesh, a);
        NavFixtureTile b = TestTile(1, 0);
        b.cellsZ = 1;
        b.heightAt = [&c](float, float z) { return c.z0 + (c.z4 - c.z0) * (z / 4.0f); };
        AddTile(*mesh, b);
        EXPECT_EQ(BorderLinksOf(*mesh, mesh->tileOfRef(refA), 1).size(), c.linked ? 1u : 0u) << c.name;
    }
}

TEST(NavMeshLinking, ATileWithoutLinkCapacityHasNoLinks)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    const dtPolyRef a = AddTile(*mesh, TestTile(0, 0));
    NavFixtureTile none = TestTile(1, 0);
    none.linkCapacity = 0;
    dtStatusWord status = 0;
    const dtPolyRef b = AddTile(*mesh, none, 0, &status);
    ASSERT_EQ(status, kStatusSuccess);
    const dtMeshTile* tileB = mesh->tileOfRef(b);
    for (int p = 0; p < tileB->header->polyCount; ++p)
        EXPECT_EQ(tileB->polys[p].firstLink, kNavNullLink);
    // The neighbour with room still links into it.
    EXPECT_EQ(BorderLinksOf(*mesh, mesh->tileOfRef(a), 1).size(), 1u);
}

NavFixtureOffMeshLink Connection(float sx, float sz, float ex, float ez, bool bidirectional)
{
    NavFixtureOffMeshLink link;
    link.start[0] = sx;
    link.start[1] = 0.1f;
    link.start[2] = sz;
    link.end[0] = ex;
    link.end[1] = 0.1f;
    link.end[2] = ez;
    link.bidirectional = bidirectional;
    return link;
}

TEST(NavMeshLinking, AOneWayConnectionInItsOwnTile)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    NavFixtureTile fixture = TestTile(0, 0);
    fixture.offMeshLinks.push_back(Connection(0.5f, 0.5f, 3.5f, 3.5f, false));
    const dtPolyRef base = AddTile(*mesh, fixture);
    const dtMeshTile* tile = mesh->tileOfRef(base);
    ASSERT_EQ(tile->header->offMeshBase, 4);
    const std::vector<dtPolyLink> own = LinksOf(tile, 4);
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0].ref, base | 3); // the end, pushed last
    EXPECT_EQ(own[0].edge, 1);
    EXPECT_EQ(own[1].ref, base | 0);
    EXPECT_EQ(own[1].edge, 0);
    EXPECT_EQ(own[1].side, kNavSideInternal);
    // One link back, from the start's landing polygon only.
    const std::vector<dtPolyLink> start = LinksOf(tile, 0);
    EXPECT_EQ(start.front().ref, base | 4);
    EXPECT_EQ(start.front().edge, 0xFF);
    for (const dtPolyLink& link : LinksOf(tile, 3))
        EXPECT_NE(link.ref, base | 4);
    // The ends were moved onto the polygons' surface.
    const float* startVertex = &tile->verts[tile->polys[4].verts[0] * 3];
    EXPECT_EQ(startVertex[1], 0.0f);
    EXPECT_EQ(mesh->offMeshLinkRef(mesh->decodeSlot(base), 0), base | 4);
    EXPECT_EQ(mesh->offMeshLinkIndex(base | 4), 0);
}

TEST(NavMeshLinking, AnEndTooFarFromEveryPolygonStaysUnattached)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    NavFixtureTile fixture = TestTile(0, 0);
    // The end lies 1.5 beyond the tile's +z border, inside the tile's own cell as far as its side says.
    fixture.offMeshLinks.push_back(Connection(1.0f, 1.0f, 1.0f, 5.5f, true));
    const dtPolyRef base = AddTile(*mesh, fixture);
    const dtMeshTile* tile = mesh->tileOfRef(base);
    const std::vector<dtPolyLink> own = LinksOf(tile, 4);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].edge, 0);
    const float* endVertex = &tile->verts[tile->polys[4].verts[1] * 3];
    EXPECT_EQ(endVertex[1], 0.1f);
    EXPECT_EQ(endVertex[2], 5.5f);
}

TEST(NavMeshLinking, RemovingANeighbourDropsItsBorderLinksButNotSide0xFFLinks)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    const dtPolyRef ground = AddTile(*mesh, TestTile(0, 0));
    // A tile on another layer of the same cell whose connection lands on the ground tile: the tiles of one
    // cell link with side -1, so the connection's side byte is 3 and the link back in the ground tile has
    // side 0xFF.
    NavFixtureTile upper = TestTile(0, 0, 1);
    upper.height = 3.0f;
    NavFixtureOffMeshLink down = Connection(1.0f, 1.0f, 1.0f, 3.0f, true);
    down.start[1] = 3.0f;
    down.side = 3;
    upper.offMeshLinks.push_back(down);
    const dtPolyRef upperRef = AddTile(*mesh, upper);
    const dtPolyRef east = AddTile(*mesh, TestTile(1, 0));
    const dtMeshTile* tile = mesh->tileOfRef(ground);

    const std::vector<dtPolyLink> landing = LinksOf(tile, 2);
    ASSERT_FALSE(landing.empty());
    EXPECT_EQ(landing.front().ref, upperRef | 4);
    EXPECT_EQ(landing.front().side, kNavSideInternal);
    const std::vector<dtPolyLink> crossing = LinksOf(mesh->tileOfRef(upperRef), 4);
    ASSERT_EQ(crossing.size(), 2u);
    EXPECT_EQ(crossing[0].ref, ground | 2);
    EXPECT_EQ(crossing[0].side, 3);
    ASSERT_EQ(BorderLinksOf(*mesh, tile, 3).size(), 1u);

    ASSERT_EQ(mesh->eraseTile(upperRef, nullptr, nullptr), kStatusSuccess);
    ASSERT_EQ(mesh->eraseTile(east, nullptr, nullptr), kStatusSuccess);
    const std::vector<dtPolyLink> left = BorderLinksOf(*mesh, tile, 2);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].side, kNavSideInternal);
    EXPECT_FALSE(mesh->isRefValid(left[0].ref));
    EXPECT_TRUE(BorderLinksOf(*mesh, tile, 1).empty());
    EXPECT_TRUE(BorderLinksOf(*mesh, tile, 3).empty());
}

class CollectedPolys final : public dtQueryCallback
{
  public:
    void process(const dtMeshTile*, const dtPolyRef* refs, dtPolygon**, int count) override
    {
        batches.push_back(count);
        refsSeen.insert(refsSeen.end(), refs, refs + count);
    }
    std::vector<int> batches;
    std::vector<dtPolyRef> refsSeen;
};

TEST(NavMeshLinking, ABoxOutsideATreeTileIsClampedOntoItsBorder)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    NavFixtureTile fixture = TestTile(0, 0);
    fixture.bvTree = true;
    const dtPolyRef withTree = AddTile(*mesh, fixture);
    const dtPolyRef withoutTree = AddTile(*mesh, TestTile(2, 0));
    ASSERT_GT(mesh->tileOfRef(withTree)->header->bvNodeCount, 0);
    auto collect = [&](dtPolyRef tile, float x, float z, float extentX, float extentZ)
    {
        const float centre[3] = {x, 0, z}, extents[3] = {extentX, 1, extentZ};
        CollectedPolys polys;
        mesh->collectTilePolys(mesh->tileOfRef(tile), centre, extents, polys);
        return polys.refsSeen;
    };
    // Beyond the +x border: the tree's query is clamped onto the border and finds the polygon along it.
    EXPECT_EQ(collect(withTree, 10, 0.5f, 1, 0.25f), std::vector<dtPolyRef>{withTree | 1});
    EXPECT_TRUE(collect(withoutTree, 18, 0.5f, 1, 0.25f).empty());
    // Inside, both kinds find the same polygons.
    EXPECT_EQ(collect(withTree, 1, 1, 0.5f, 0.5f), std::vector<dtPolyRef>{withTree | 0});
    EXPECT_EQ(collect(withoutTree, 9, 1, 0.5f, 0.5f), std::vector<dtPolyRef>{withoutTree | 0});
}

TEST(NavMeshLinking, PolygonsArriveInBatchesOf32)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    NavFixtureTile fixture = TestTile(0, 0);
    fixture.cellsX = 6;
    fixture.cellsZ = 6;
    const dtPolyRef base = AddTile(*mesh, fixture);
    const float centre[3] = {2, 0, 2}, extents[3] = {3, 1, 3};
    CollectedPolys all;
    mesh->collectTilePolys(mesh->tileOfRef(base), centre, extents, all);
    EXPECT_EQ(all.batches, (std::vector<int>{32, 4}));
}

TEST(NavMeshLinking, NearestPolygonFromDetailOrFanTriangles)
{
    for (bool detail : {true, false})
    {
        NavMeshPtr mesh = MakeTestNavMesh();
        NavFixtureTile fixture = TestTile(0, 0);
        fixture.detailMeshes = detail;
        fixture.heightAt = [](float x, float) { return x * 0.25f; };
        const dtPolyRef base = AddTile(*mesh, fixture);
        const dtMeshTile* tile = mesh->tileOfRef(base);
        EXPECT_EQ(tile->header->flags, detail ? 0u : kNavTileFlagNoDetailMeshes);
        const float point[3] = {3.0f, 2.0f, 1.0f}, extents[3] = {0.5f, 2.0f, 0.5f};
        float nearest[3] = {-1, -1, -1};
        EXPECT_EQ(mesh->findNearestPolyInTile(tile, point, extents, nearest), base | 1) << detail;
        // The plane y = x / 4 is nearest at x = 3 + 1.25 / 1.0625 / 4.
        EXPECT_FLOAT_EQ(nearest[0], 3.2941177f) << detail;
        EXPECT_FLOAT_EQ(nearest[1], 3.2941177f * 0.25f) << detail;
        const float far[3] = {30.0f, 0.0f, 1.0f};
        EXPECT_EQ(mesh->findNearestPolyInTile(tile, far, extents, nearest), 0u);
        EXPECT_EQ(nearest[0], 0.0f);
    }
}
} // namespace
