#include "Runtime/Navigation/NavMeshQuery.h"
#include "Runtime/Navigation/NavWallBoundary.h"
#include "Tests/Navigation/NavQueryTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Segment i starts at x = i (the tag) so the order shows which was kept.
void AddTagged(dtWallBoundary& boundary, float tag, float distanceSq)
{
    const float segment[6] = {tag, 0.0f, 0.0f, tag, 0.0f, 1.0f};
    boundary.addSegment(distanceSq, segment);
}

std::string Tags(const dtWallBoundary& boundary)
{
    std::string text;
    for (int i = 0; i < boundary.segmentCount(); ++i)
        text += (i ? " " : "") + std::to_string(static_cast<int>(boundary.segment(i).start[0]));
    return text;
}

std::string Segments(const dtWallBoundary& boundary)
{
    std::string text;
    for (int i = 0; i < boundary.segmentCount(); ++i)
        text += (i ? " " : "") + PointText(boundary.segment(i).start) + "-" + PointText(boundary.segment(i).end);
    return text;
}
} // namespace

TEST(NavWallBoundary, KeepsTheEightNearestInAscendingOrder)
{
    dtWallBoundary boundary;
    boundary.init();
    EXPECT_EQ(boundary.centre()[0], dtWallBoundary::kEmptyCentre);
    for (int i = 1; i <= 9; ++i)
        AddTagged(boundary, static_cast<float>(i), static_cast<float>(i));
    EXPECT_EQ(Tags(boundary), "1 2 3 4 5 6 7 8");
    // A nearer one pushes the eighth off; nearer than all goes first.
    AddTagged(boundary, 0.0f, 0.5f);
    EXPECT_EQ(Tags(boundary), "0 1 2 3 4 5 6 7");
    AddTagged(boundary, 9.0f, 100.0f);
    EXPECT_EQ(Tags(boundary), "0 1 2 3 4 5 6 7");
}

TEST(NavWallBoundary, EqualDistancesGoBeforeAHeldOneUnlessItIsTheLast)
{
    dtWallBoundary boundary;
    boundary.init();
    AddTagged(boundary, 1.0f, 1.0f);
    AddTagged(boundary, 2.0f, 2.0f);
    AddTagged(boundary, 3.0f, 3.0f);
    AddTagged(boundary, 4.0f, 2.0f); // equal to the middle one: before it
    EXPECT_EQ(Tags(boundary), "1 4 2 3");
    AddTagged(boundary, 5.0f, 3.0f); // equal to the last: after it
    EXPECT_EQ(Tags(boundary), "1 4 2 3 5");
    boundary.reset();
    EXPECT_EQ(boundary.segmentCount(), 0);
}

TEST(NavWallBoundary, CollectsMeshBordersAndEdgesTowardsRefusedAreas)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    // A 4-cell corridor of 1-unit cells along x (z 0..4); cell 2 becomes area 3.
    NavFixtureTile tile = CorridorTile(0, 4);
    std::vector<unsigned char> block = BuildNavFixtureTile(tile);
    PolysOf(block)[2].flags = 1u << 3;
    PolysOf(block)[2].areaAndType = 3;
    dtPolyRef base = 0;
    ASSERT_TRUE(dtStatusSucceeded(
        mesh->insertTile(CopyNavFixtureBlock(block), static_cast<int>(block.size()), kNavTileOwnsData, 0, &base)));
    NavQueryPtr query(createNavMeshQuery(mesh.get(), 64));
    dtWallBoundary boundary;
    const float point[3] = {1.5f, 0.0f, 2.0f};

    dtQueryFilter all;
    boundary.update(base | 1, point, 1.2f, *query, all);
    EXPECT_EQ(PointText(boundary.centre()), "(1.5, 0, 2)");
    EXPECT_EQ(Segments(boundary), "");

    dtQueryFilter groundOnly;
    groundOnly.includeMask = 1u;
    boundary.update(base | 1, point, 1.2f, *query, groundOnly);
    EXPECT_EQ(Segments(boundary), "(2, 0, 4)-(2, 0, 0)");
    // At range 2 the corridor's end at x = 0 and both long sides of the agent's cell come in reach too.
    boundary.update(base | 1, point, 2.0f, *query, groundOnly);
    EXPECT_EQ(Segments(boundary), "(2, 0, 4)-(2, 0, 0) (0, 0, 0)-(0, 0, 4) (2, 0, 0)-(1, 0, 0) (1, 0, 4)-(2, 0, 4)");

    boundary.update(0, point, 1.2f, *query, groundOnly);
    EXPECT_EQ(boundary.segmentCount(), 0);
    EXPECT_EQ(boundary.centre()[0], dtWallBoundary::kEmptyCentre);
}
