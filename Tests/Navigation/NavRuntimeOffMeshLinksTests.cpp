/*
 * Exercises connections added to a mesh whose tiles are already in place, from the add to the
 * removal, beside connections stored in tile data. A test adds one through the fixture, then reads
 * its record, the links walked by RuntimeLinks and the change counter. A connection belongs to the
 * slot of its start tile and is named by a polygon index past the tile's own polygons, so erasing
 * or reloading that tile ends it, while losing only the end tile does not. The last test follows
 * the same links as text through erase and reload.
 */
#include "Runtime/Navigation/NavTileStore.h"
#include "Tests/Navigation/NavigationTestSupport.h"
#include "Tools/NavMeshFixtures/NavMeshFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Copies the links in list order, so a test can keep them while it changes the mesh. It takes a
// polygon or a connection alike; the tile is found from the slot in ref alone, and nothing here
// checks that ref is still valid.
std::vector<dtPolyLink> RuntimeLinks(const dtNavMesh& mesh, dtPolyRef ref)
{
    std::vector<dtPolyLink> links;
    const dtMeshTile* tile = mesh.tileByIndex(static_cast<int>(mesh.decodeSlot(ref)));
    for (const dtPolyLink* link = mesh.firstRuntimeLink(tile, ref); link != nullptr;
         link = mesh.nextRuntimeLink(tile, link))
        links.push_back(*link);
    return links;
}

// The western tile covers x 0..4 and the eastern one x 4..8, each with four 2-unit cells counted
// along x first: polygon 0 is cell (0, 0), 1 is (1, 0), 2 is (0, 1) and 3 is (1, 1). The
// references from AddTile have zero polygon bits, so west | 3 names cell (1, 1) of the western
// tile.
struct RuntimeLinkTest : ::testing::Test
{
    void SetUp() override
    {
        mesh = MakeTestNavMesh();
        west = AddTile(*mesh, TestTile(0, 0));
        east = AddTile(*mesh, TestTile(1, 0));
    }
    // Both ends lie at height 0, and the answer is 0 when the mesh refuses the connection. User id
    // 77 is read back later; the default area 0 gives flags 1 << 0.
    dtPolyRef Add(float sx, float sz, float ex, float ez, bool bidirectional = true, int area = 0)
    {
        const float start[3] = {sx, 0.0f, sz}, end[3] = {ex, 0.0f, ez};
        return mesh->addRuntimeOffMeshLink(start, end, 77, bidirectional, area);
    }

    NavMeshPtr mesh;
    dtPolyRef west = 0, east = 0;
};

// The start lies in cell (0, 0) and the end in cell (1, 1) of one tile, so the side is internal
// and the western slot holds both ends.
TEST_F(RuntimeLinkTest, AConnectionInsideItsStartTile)
{
    const dtPolyRef ref = Add(0.5f, 0.5f, 3.5f, 3.5f);
    ASSERT_NE(ref, 0u);
    // After the tile's four polygons: the first entry of the slot's pool.
    EXPECT_EQ(ref, west | 4);
    const dtRuntimeOffMeshLink* connection = mesh->runtimeOffMeshLinkOf(ref);
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->side, kNavSideInternal);
    EXPECT_EQ(connection->bidirectional, 1);
    EXPECT_EQ(connection->radius, 0.5f);
    EXPECT_EQ(connection->costOverride, -1.0f);
    EXPECT_EQ(connection->flags, 1u);
    EXPECT_EQ(connection->userId, 77u);
    // The connection's own list gives the end polygon first, on edge 1, and the start polygon
    // second, on edge 0. Other tests rely on this order when they take own[0] as the end.
    const std::vector<dtPolyLink> own = RuntimeLinks(*mesh, ref);
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0].ref, west | 3);
    EXPECT_EQ(own[0].edge, 1);
    EXPECT_EQ(own[1].ref, west | 0);
    EXPECT_EQ(own[1].edge, 0);
    // The polygon at the end links back with the same edge number, 1, which tells from which end
    // the connection is entered.
    const std::vector<dtPolyLink> back = RuntimeLinks(*mesh, west | 3);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].ref, ref);
    EXPECT_EQ(back[0].edge, 1);
    EXPECT_EQ(back[0].side, kNavSideInternal);

    // Neither end touches the eastern tile, so erasing it must leave the record and its links
    // alone.
    ASSERT_EQ(mesh->eraseTile(east, nullptr, nullptr), kStatusSuccess);
    EXPECT_NE(mesh->runtimeOffMeshLinkOf(ref), nullptr);
    EXPECT_EQ(RuntimeLinks(*mesh, west | 3).size(), 1u);
    EXPECT_EQ(RuntimeLinks(*mesh, west | 0).size(), 1u);
    EXPECT_TRUE(mesh->isRuntimeLinkReachable(west | 0, ref));
    EXPECT_TRUE(mesh->isRuntimeLinkReachable(west | 3, ref));
    EXPECT_FALSE(mesh->isRuntimeLinkReachable(west | 1, ref));
    // A target that is no runtime connection is answered true, even though these two cells meet
    // only at a corner.
    EXPECT_TRUE(mesh->isRuntimeLinkReachable(west | 1, west | 2));
}

// The end at x 4.5 lies past the border at x 4, so the connection leaves by side 0, towards larger
// x. The link stored in the eastern tile carries the opposite side, 4.
TEST_F(RuntimeLinkTest, AConnectionIntoTheNeighbourOnSide0)
{
    const dtPolyRef ref = Add(3.5f, 0.5f, 4.5f, 0.5f);
    ASSERT_NE(ref, 0u);
    EXPECT_EQ(mesh->runtimeOffMeshLinkOf(ref)->side, 0);
    const std::vector<dtPolyLink> own = RuntimeLinks(*mesh, ref);
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0].ref, east | 0);
    const std::vector<dtPolyLink> back = RuntimeLinks(*mesh, east | 0);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].side, 4);

    // The points come in the order of travel: entered from the western polygon 1 they run from 3.5
    // to 4.5, from the eastern polygon 0 the other way round. A polygon without a link to the
    // connection gets a failure.
    float start[3], end[3];
    ASSERT_EQ(mesh->offMeshEndPoints(west | 1, ref, start, end), kStatusSuccess);
    EXPECT_EQ(start[0], 3.5f);
    EXPECT_EQ(end[0], 4.5f);
    ASSERT_EQ(mesh->offMeshEndPoints(east | 0, ref, start, end), kStatusSuccess);
    EXPECT_EQ(start[0], 4.5f);
    EXPECT_EQ(end[0], 3.5f);
    EXPECT_EQ(mesh->offMeshEndPoints(west | 0, ref, start, end), kStatusFailure);

    // Removing the start tile drops the link back in the end tile.
    ASSERT_EQ(mesh->eraseTile(west, nullptr, nullptr), kStatusSuccess);
    EXPECT_TRUE(RuntimeLinks(*mesh, east | 0).empty());
    EXPECT_EQ(mesh->runtimeOffMeshLinkOf(ref), nullptr);
}

// The connection lives in the start tile, so it outlasts its end tile. Its end link is not dropped
// either: the count stays 2 and own[0] names a polygon that is gone, so whoever follows these
// links has to test the reference first.
TEST_F(RuntimeLinkTest, RemovingOnlyTheEndTileLeavesAStaleEndLink)
{
    const dtPolyRef ref = Add(3.5f, 0.5f, 4.5f, 0.5f);
    ASSERT_EQ(mesh->eraseTile(east, nullptr, nullptr), kStatusSuccess);
    const std::vector<dtPolyLink> own = RuntimeLinks(*mesh, ref);
    ASSERT_EQ(own.size(), 2u);
    EXPECT_FALSE(mesh->isRefValid(own[0].ref));
    // Its removal walks the stale link without harm.
    mesh->removeRuntimeOffMeshLink(ref);
    EXPECT_EQ(mesh->runtimeOffMeshLinkOf(ref), nullptr);
}

// The start polygon still links to the connection; the end polygon gets no link back, so it cannot
// be entered from there.
TEST_F(RuntimeLinkTest, AOneWayConnectionHasNoLinkAtItsEnd)
{
    const dtPolyRef ref = Add(0.5f, 0.5f, 3.5f, 3.5f, false);
    ASSERT_NE(ref, 0u);
    EXPECT_TRUE(RuntimeLinks(*mesh, west | 3).empty());
    EXPECT_EQ(RuntimeLinks(*mesh, west | 0).size(), 1u);
    EXPECT_FALSE(mesh->isRuntimeLinkReachable(west | 3, ref));
}

// A refused add must leave no trace, which the unchanged counter shows after the five refusals.
TEST_F(RuntimeLinkTest, RefusedAddsAnswer0)
{
    const uint32_t counter = mesh->changeCounter();
    EXPECT_EQ(Add(-1.0f, 0.5f, 1.0f, 1.0f), 0u); // no start tile
    EXPECT_EQ(Add(0.5f, 0.5f, 0.5f, -0.5f), 0u); // no tile on side 6
    const float high[3] = {1, 10, 1}, ground[3] = {1, 0, 1};
    EXPECT_EQ(mesh->addRuntimeOffMeshLink(ground, high, 0, true, 0), 0u); // no polygon near the end
    EXPECT_EQ(mesh->addRuntimeOffMeshLink(high, ground, 0, true, 0), 0u);
    const float notANumber[3] = {0.0f / 0.0f, 0, 1};
    EXPECT_EQ(mesh->addRuntimeOffMeshLink(notANumber, ground, 0, true, 0), 0u);
    EXPECT_EQ(mesh->changeCounter(), counter);

    // An end whose nearest surface point lies further than the radius: a steep slope, the end above it.
    NavMeshPtr steep = MakeTestNavMesh();
    NavFixtureTile slope = TestTile(0, 0);
    slope.radius = 0.01f;
    slope.heightAt = [](float x, float) { return 4.0f * x; };
    AddTile(*steep, slope);
    // The slope rises 4 units per unit of x, so its height at x 1 is 4. A point 0.2 above it is
    // 0.2 / sqrt(17), about 0.049, from the plane, more than the radius of 0.01. The second add
    // differs only in the end's height and succeeds.
    const float onSlope[3] = {1.0f, 4.0f, 1.0f}, aboveSlope[3] = {1.0f, 4.2f, 3.0f}, alsoOn[3] = {1.0f, 4.0f, 3.0f};
    EXPECT_EQ(steep->addRuntimeOffMeshLink(onSlope, aboveSlope, 0, true, 0), 0u);
    EXPECT_NE(steep->addRuntimeOffMeshLink(onSlope, alsoOn, 0, true, 0), 0u);

    ASSERT_EQ(mesh->eraseTile(west, nullptr, nullptr), kStatusSuccess);
    ASSERT_EQ(mesh->eraseTile(east, nullptr, nullptr), kStatusSuccess);
    EXPECT_EQ(Add(0.5f, 0.5f, 3.5f, 3.5f), 0u); // no tiles
}

// Five connections overflow the first pool of 4 entries, which doubles to 8. They need 5 * 4 = 20
// links, and doubling from 4 passes 16 and stops at 32.
TEST_F(RuntimeLinkTest, PoolsGrowFromFourAndDouble)
{
    std::vector<dtPolyRef> refs;
    for (int i = 0; i < 5; ++i)
        refs.push_back(Add(0.5f, 0.5f, 3.5f, 3.5f));
    const dtTileRuntimeLinks* record = mesh->runtimeLinksOfSlot(static_cast<int>(mesh->decodeSlot(west)));
    EXPECT_EQ(record->connCapacity, 8);
    // Four links in the start slot per connection (both ends land there).
    EXPECT_EQ(record->linkCapacity, 32);
    // The fifth connection is entry 4, after the tile's 4 polygons: index 8. Growth must not
    // change the references already handed out.
    EXPECT_EQ(refs[4], west | 8);
    // Removing entry 1 takes only its own link off polygon 0 and leaves the other four. Since the
    // next add gets the same reference again, an old copy of refs[1] would then name the new
    // connection.
    mesh->removeRuntimeOffMeshLink(refs[1]);
    EXPECT_EQ(mesh->runtimeOffMeshLinkOf(refs[1]), nullptr);
    EXPECT_EQ(RuntimeLinks(*mesh, west | 0).size(), 4u);
    // The freed entry is the next one taken.
    EXPECT_EQ(Add(0.5f, 0.5f, 3.5f, 3.5f), refs[1]);
    // Past the pool: no connection.
    EXPECT_EQ(mesh->runtimeOffMeshLinkOf(west | 20), nullptr);
    // Index 11 is entry 7: within the capacity of 8, but not in use.
    EXPECT_EQ(mesh->runtimeOffMeshLinkOf(west | 11), nullptr);
}

// The four connections take indices 4..7, and a fifth would need index 8, which three bits cannot
// hold. The refusal must leave the counter, both capacities and the existing links as they were.
TEST(NavMeshRuntimeLinks, APoolThatCannotGrowRefusesTheAdd)
{
    // Three polygon bits: polygon indices 0..7, so a tile of 4 polygons names at most 4 connections.
    NavMeshPtr mesh = MakeTestNavMesh(16, 16, 8);
    const dtPolyRef tile = AddTile(*mesh, TestTile(0, 0));
    const float start[3] = {0.5f, 0, 0.5f}, end[3] = {3.5f, 0, 3.5f};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(mesh->addRuntimeOffMeshLink(start, end, 0, true, 0), tile | static_cast<dtPolyRef>(4 + i));
    const uint32_t counter = mesh->changeCounter();
    EXPECT_EQ(mesh->addRuntimeOffMeshLink(start, end, 0, true, 0), 0u);
    EXPECT_EQ(mesh->changeCounter(), counter);
    const dtTileRuntimeLinks* record = mesh->runtimeLinksOfSlot(0);
    EXPECT_EQ(record->connCapacity, 4);
    EXPECT_EQ(record->linkCapacity, 16);
    EXPECT_EQ(RuntimeLinks(*mesh, tile | 0).size(), 4u);
}

// The local counter is advanced by hand beside the mesh's own, so a missing or an extra bump shows
// at the next comparison. The northern tile stores two connections, polygons 4 and 5, with areas
// 40 and 3.
TEST_F(RuntimeLinkTest, ChangesBumpTheCounterButUserIdsDoNot)
{
    NavFixtureTile withLink = TestTile(0, 1);
    NavFixtureOffMeshLink stored;
    stored.start[0] = 0.5f, stored.start[2] = 4.5f;
    stored.end[0] = 3.5f, stored.end[2] = 7.5f;
    stored.area = 40;
    stored.userId = 5;
    withLink.offMeshLinks.push_back(stored);
    withLink.offMeshLinks.push_back(stored);
    withLink.offMeshLinks.back().area = 3;
    const dtPolyRef north = AddTile(*mesh, withLink);
    const dtPolyRef storedRef = north | 4;

    uint32_t counter = mesh->changeCounter();
    const dtPolyRef ref = Add(0.5f, 0.5f, 3.5f, 3.5f, true, 2);
    EXPECT_EQ(mesh->changeCounter(), ++counter);
    EXPECT_EQ(mesh->runtimeOffMeshLinkOf(ref)->flags, 4u);
    // A negative override is stored as -1, the value of a fresh connection, and still counts as a
    // change.
    EXPECT_EQ(mesh->setOffMeshCostOverride(ref, -5.0f), kStatusSuccess);
    EXPECT_EQ(mesh->changeCounter(), ++counter);
    EXPECT_EQ(mesh->runtimeOffMeshLinkOf(ref)->costOverride, -1.0f);
    EXPECT_EQ(mesh->setOffMeshCostOverride(ref, 2.5f), kStatusSuccess);
    EXPECT_EQ(mesh->runtimeOffMeshLinkOf(ref)->costOverride, 2.5f);
    ++counter;
    EXPECT_EQ(mesh->setOffMeshCostOverride(storedRef, 3.0f), kStatusSuccess);
    EXPECT_EQ(mesh->changeCounter(), ++counter);
    EXPECT_EQ(mesh->tileOffMeshLinkOf(storedRef)->costOverride, 3.0f);

    // Activation: flags 1 << area, none for an area of 32 or more.
    EXPECT_EQ(mesh->setOffMeshActive(storedRef, false), kStatusSuccess);
    EXPECT_EQ(mesh->changeCounter(), ++counter);
    const dtPolygon* poly = nullptr;
    // The pointer goes to the mesh's own polygon, so the later reads of poly->flags see what
    // setOffMeshActive wrote without another lookup.
    ASSERT_NE(mesh->tileOffMeshLinkOf(storedRef, &poly), nullptr);
    EXPECT_EQ(poly->flags, 0u);
    EXPECT_EQ(mesh->setOffMeshActive(storedRef, true), kStatusSuccess);
    EXPECT_EQ(poly->flags, 0u);
    EXPECT_EQ(mesh->setOffMeshActive(north | 5, true), kStatusSuccess);
    mesh->tileOffMeshLinkOf(north | 5, &poly);
    EXPECT_EQ(poly->flags, 8u);
    // Both activations count, although the first left the flags at 0 because area 40 has no bit.
    // Area 3 gives 1 << 3 = 8.
    counter += 2;
    EXPECT_EQ(mesh->changeCounter(), counter);

    uint32_t userId = 0;
    EXPECT_EQ(mesh->setOffMeshUserId(storedRef, 9), kStatusSuccess);
    EXPECT_EQ(mesh->offMeshUserId(storedRef, &userId), kStatusSuccess);
    EXPECT_EQ(userId, 9u);
    EXPECT_EQ(mesh->offMeshUserId(ref, &userId), kStatusSuccess);
    EXPECT_EQ(userId, 77u);
    EXPECT_EQ(mesh->changeCounter(), counter);

    // Not a connection.
    EXPECT_EQ(mesh->setOffMeshActive(north | 1, true), kStatusFailure);
    // Setting a user id works for stored connections only, while reading one, as above, works for
    // both kinds.
    EXPECT_EQ(mesh->setOffMeshUserId(ref, 1), kStatusFailure);
    EXPECT_EQ(mesh->setOffMeshCostOverride(north | 1, 1.0f), kStatusFailure);
    EXPECT_EQ(mesh->offMeshUserId(north | 1, &userId), kStatusFailure);
    EXPECT_EQ(mesh->offMeshLinkIndex(north | 1), -1);
    // The index counts from the tile's first connection: polygon 5 - 4 = 1.
    EXPECT_EQ(mesh->offMeshLinkIndex(north | 5), 1);
    EXPECT_EQ(mesh->changeCounter(), counter);

    mesh->removeRuntimeOffMeshLink(ref);
    EXPECT_EQ(mesh->changeCounter(), ++counter);
    // The second removal finds nothing to remove and must not bump the counter.
    mesh->removeRuntimeOffMeshLink(ref);
    EXPECT_EQ(mesh->changeCounter(), counter);

    const dtPolyRef runtimeArea40 = Add(0.5f, 0.5f, 3.5f, 3.5f, true, 40);
    EXPECT_EQ(mesh->runtimeOffMeshLinkOf(runtimeArea40)->flags, 0u);
    EXPECT_EQ(mesh->runtimeOffMeshLinkOf(runtimeArea40)->area, 40);
}

// A stored connection obeys the same rule as a runtime one: the side it is entered from decides
// which point is the start. Its ends were given at height 0.2, and the start is read back on the
// floor.
TEST_F(RuntimeLinkTest, StoredEndPointsFollowTheSideEntered)
{
    NavFixtureTile withLink = TestTile(0, 1);
    NavFixtureOffMeshLink stored;
    stored.start[0] = 0.5f, stored.start[1] = 0.2f, stored.start[2] = 4.5f;
    stored.end[0] = 3.5f, stored.end[1] = 0.2f, stored.end[2] = 7.5f;
    withLink.offMeshLinks.push_back(stored);
    const dtPolyRef north = AddTile(*mesh, withLink);
    float start[3], end[3];
    ASSERT_EQ(mesh->offMeshEndPoints(north | 0, north | 4, start, end), kStatusSuccess);
    EXPECT_EQ(start[2], 4.5f);
    EXPECT_EQ(start[1], 0.0f); // snapped
    EXPECT_EQ(end[2], 7.5f);
    ASSERT_EQ(mesh->offMeshEndPoints(north | 3, north | 4, start, end), kStatusSuccess);
    EXPECT_EQ(start[2], 7.5f);
    EXPECT_EQ(end[2], 4.5f);
    EXPECT_EQ(mesh->offMeshEndPoints(north | 0, north | 2, start, end), kStatusFailure);
}

// One call empties the pools of both slots and counts as a single change. The link that the
// crossing connection left in the eastern tile has to go too.
TEST_F(RuntimeLinkTest, ClearingEmptiesEverySlot)
{
    const dtPolyRef inside = Add(0.5f, 0.5f, 3.5f, 3.5f);
    const dtPolyRef across = Add(3.5f, 0.5f, 4.5f, 0.5f);
    const uint32_t counter = mesh->changeCounter();
    mesh->clearRuntimeLinks();
    EXPECT_EQ(mesh->changeCounter(), counter + 1);
    EXPECT_EQ(mesh->runtimeOffMeshLinkOf(inside), nullptr);
    EXPECT_EQ(mesh->runtimeOffMeshLinkOf(across), nullptr);
    EXPECT_TRUE(RuntimeLinks(*mesh, east | 0).empty());
    EXPECT_TRUE(RuntimeLinks(*mesh, west | 0).empty());
    // The cleared pool hands out its first entry again, so the reference equals the old one.
    EXPECT_EQ(Add(0.5f, 0.5f, 3.5f, 3.5f), inside);
}

// Pins the links and their order as text through the life of two one-cell tiles, where a
// connection and the border portal join the same polygons.
TEST(NavMeshRuntimeLinks, LinksThroughInsertEraseAndReload)
{
    // The polygon takes the low 6 bits, the slot the next 4, and the salt starts at bit 10. Salt 1
    // thus gives 0x400 for slot 0 and 0x440 for slot 1, and the connection, after one polygon, is
    // 0x401.
    const dtPolyRef refWest = 1u << 10, refEast = (1u << 10) | (1u << 6);
    NavFixtureTile west = TestTile(0, 0), east = TestTile(1, 0);
    west.cellsX = east.cellsX = 1;
    west.cellsZ = east.cellsZ = 1;
    const std::vector<unsigned char> set = BuildNavFixtureTileSet(
        TestNavSetup(), {{refWest, BuildNavFixtureTile(west)}, {refEast, BuildNavFixtureTile(east)}});
    NavMeshPtr mesh(createNavMesh());
    ASSERT_EQ(mesh->loadTileSet(set.data(), static_cast<int>(set.size())), kStatusSuccess);
    const float start[3] = {3.5f, 0, 2}, end[3] = {4.5f, 0, 2};
    const dtPolyRef ref = mesh->addRuntimeOffMeshLink(start, end, 12, true, 0);
    EXPECT_EQ(DescribeNavMesh(*mesh), "tile 0 (0,0,0) ref 00000400\n"
                                      "  poly 0: [00000440 e2 s0 p0-255] | [00000401 e0 s255 p0-0]\n"
                                      "  connection 00000401 side 0 bidirectional 1 user 12: [00000440 e1 s255 p0-0] "
                                      "[00000400 e0 s255 p0-0]\n"
                                      "tile 1 (1,0,0) ref 00000440\n"
                                      "  poly 0: [00000400 e0 s4 p0-255] | [00000401 e1 s4 p0-0]\n");
    // The erase drops the western polygon's portal link to 0x440, but the connection keeps its own
    // link to that reference.
    ASSERT_EQ(mesh->eraseTile(refEast, nullptr, nullptr), kStatusSuccess);
    EXPECT_EQ(DescribeNavMesh(*mesh), "tile 0 (0,0,0) ref 00000400\n"
                                      "  poly 0: | [00000401 e0 s255 p0-0]\n"
                                      "  connection 00000401 side 0 bidirectional 1 user 12: [00000440 e1 s255 p0-0] "
                                      "[00000400 e0 s255 p0-0]\n");
    // Reloading slot 1 first leaves the start tile standing; reloading slot 0 then empties it, and
    // the connection goes with it. The set still names both tiles with salt 1, yet they come back
    // under their slots' present salt: 2 << 10 = 0x800, and 0x840.
    ASSERT_EQ(mesh->reloadTileFromSet(set.data(), static_cast<int>(set.size()), 1), kStatusSuccess);
    ASSERT_EQ(mesh->reloadTileFromSet(set.data(), static_cast<int>(set.size()), 0), kStatusSuccess);
    EXPECT_EQ(mesh->runtimeOffMeshLinkOf(ref), nullptr);
    // Slot 1 was emptied once by the erase, slot 0 by its reload: both carry salt 2 now.
    EXPECT_EQ(DescribeNavMesh(*mesh), "tile 0 (0,0,0) ref 00000800\n"
                                      "  poly 0: [00000840 e2 s0 p0-255]\n"
                                      "tile 1 (1,0,0) ref 00000840\n"
                                      "  poly 0: [00000800 e0 s4 p0-255]\n");
}
} // namespace
