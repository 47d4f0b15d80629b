/*
 * Checks a queue that runs path searches a limited number of iterations at a time: request hands
 * out a handle, update spends a budget on the searches, status is polled and takeResult hands the
 * path over once. The tests can count updates exactly because the length of a straight corridor
 * fixes how many cells a search expands.
 */
#include "Runtime/Navigation/NavPathRequestQueue.h"
#include "Tests/Navigation/NavQueryTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// One tile of a row of cells 1 unit wide along x, so a search from the first to the last expands every cell.
struct LongCorridor
{
    NavMeshPtr mesh;
    dtPolyRef base = 0;
    int cells;

    explicit LongCorridor(int cellCount) : cells(cellCount)
    {
        NavFixtureTile tile = CorridorTile(0, cellCount);
        // A tile as wide as its cell count keeps the cells 1 unit wide, whatever the count.
        tile.tileWidth = static_cast<float>(cellCount);
        mesh.reset(CreateSingleTileNavMesh(tile, &base));
    }
    // base is polygon 0 with its index bits clear, so OR-ing in 249 names the last of 250 cells.
    dtPolyRef last() const { return base | static_cast<dtPolyRef>(cells - 1); }
};
} // namespace

TEST(NavPathRequestQueue, HandlesStartAtOneAndAFullQueueAnswersZero)
{
    LongCorridor corridor(8);
    dtPathRequestQueue queue;
    ASSERT_TRUE(queue.init(256, 64, corridor.mesh.get()));
    const float start[3] = {0.5f, 0, 2}, end[3] = {7.5f, 0, 2};
    dtQueryFilter filter;
    for (uint32_t i = 1; i <= 8; ++i)
        EXPECT_EQ(queue.request(corridor.base, corridor.last(), start, end, filter), i);
    // No update has run, so the eight requests still hold their places.
    EXPECT_EQ(queue.request(corridor.base, corridor.last(), start, end, filter), 0u);
    // A waiting request reads 0, which sets it apart from the failure given for handles that name
    // no request.
    EXPECT_EQ(queue.status(3), 0u);
    EXPECT_EQ(queue.status(0), kStatusFailure);
    EXPECT_EQ(queue.status(99), kStatusFailure);
}

TEST(NavPathRequestQueue, TheBudgetSpreadsASearchOverUpdates)
{
    LongCorridor corridor(250);
    dtPathRequestQueue queue;
    ASSERT_TRUE(queue.init(256, 512, corridor.mesh.get()));
    const float start[3] = {0.5f, 0, 2}, end[3] = {249.5f, 0, 2};
    const uint32_t handle = queue.request(corridor.base, corridor.last(), start, end, dtQueryFilter());
    // 250 cells against 100 iterations an update: two updates cover 200, and the third covers the
    // rest.
    queue.update(100);
    EXPECT_EQ(queue.status(handle), kStatusInProgress);
    queue.update(100);
    EXPECT_EQ(queue.status(handle), kStatusInProgress);
    queue.update(100);
    EXPECT_EQ(queue.status(handle), kStatusSuccess);

    dtPolyRef path[256];
    int count = 0;
    uint32_t version = 0;
    EXPECT_EQ(queue.takeResult(handle, path, &count, &version, 256), kStatusSuccess);
    EXPECT_EQ(count, 250);
    EXPECT_EQ(path[249], corridor.last());
    EXPECT_EQ(version, corridor.mesh->changeCounter());
    // The first take gave up the handle, so a second one fails like an unknown handle.
    EXPECT_EQ(queue.takeResult(handle, path, &count, &version, 256), kStatusFailure);
}

TEST(NavPathRequestQueue, AnUntakenResultIsDroppedAtTheThirdUpdateAfterItsSearch)
{
    LongCorridor corridor(8);
    dtPathRequestQueue queue;
    ASSERT_TRUE(queue.init(256, 64, corridor.mesh.get()));
    const float start[3] = {0.5f, 0, 2}, end[3] = {7.5f, 0, 2};
    const uint32_t handle = queue.request(corridor.base, corridor.last(), start, end, dtQueryFilter());
    queue.update(100);
    ASSERT_EQ(queue.status(handle), kStatusSuccess);
    queue.update(100);
    queue.update(100);
    EXPECT_EQ(queue.status(handle), kStatusSuccess);
    queue.update(100);
    EXPECT_EQ(queue.status(handle), kStatusFailure);

    // A failed search keeps its failure for the owner to read until it is dropped.
    const uint32_t failing = queue.request(0, corridor.last(), start, end, dtQueryFilter());
    queue.update(100);
    EXPECT_TRUE(dtStatusFailed(queue.status(failing)));
    // The kept status carries detail bits beside the failure bit; plain kStatusFailure would mean
    // that the handle is already gone.
    EXPECT_NE(queue.status(failing), kStatusFailure);
}

TEST(NavPathRequestQueue, AStaleMarkZeroesTheVersionOfASearchInProgress)
{
    LongCorridor corridor(250);
    dtPathRequestQueue queue;
    ASSERT_TRUE(queue.init(256, 512, corridor.mesh.get()));
    const float start[3] = {0.5f, 0, 2}, end[3] = {249.5f, 0, 2};
    const uint32_t handle = queue.request(corridor.base, corridor.last(), start, end, dtQueryFilter());
    queue.update(100);
    // The mark lands after 100 of the 250 expansions; the search still runs on, and the result can
    // be taken as usual.
    queue.markStale(handle);
    queue.update(100);
    queue.update(100);
    dtPolyRef path[256];
    int count = 0;
    // Starts at 7 so that the 0 checked below has to come from takeResult.
    uint32_t version = 7;
    queue.takeResult(handle, path, &count, &version, 256);
    EXPECT_EQ(version, 0u);
}
