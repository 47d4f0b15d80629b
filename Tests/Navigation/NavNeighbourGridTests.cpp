/*
 * Drives a uniform grid that files item rectangles under the cells they touch and answers
 * rectangle queries with item ids. MakeGrid keeps the order the tests rely on, init for the pool
 * and then clear for the cell size. Query turns an answer into text, so one comparison checks the
 * ids, their order and their number. The id order is part of what is tested, so a change in how
 * cells or entries are walked shows up here.
 */
#include "Runtime/Navigation/NavNeighbourGrid.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
struct GridDeleter
{
    void operator()(dtNeighbourGrid* grid) const { destroyNeighbourGrid(grid); }
};
using GridPtr = std::unique_ptr<dtNeighbourGrid, GridDeleter>;

GridPtr MakeGrid(int items, float cell = 1.0f)
{
    GridPtr grid(createNeighbourGrid());
    // ASSERT_TRUE returns without a value and would not compile in a function that returns one, so
    // a failed init is reported and the helper goes on.
    EXPECT_TRUE(grid->init(items));
    grid->clear(cell, cell);
    return grid;
}

std::string Query(const dtNeighbourGrid& grid, float minX, float minZ, float maxX, float maxZ, int orderBits = 0,
                  int maxIds = 16)
{
    // maxIds must stay at 16 or below, the size of this buffer.
    uint16_t ids[16];
    const int count = grid.queryItems(minX, minZ, maxX, maxZ, ids, maxIds, orderBits);
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? " " : "") + std::to_string(ids[i]);
    return text;
}
} // namespace

TEST(NavNeighbourGrid, InitSizesThePoolAndBuckets)
{
    GridPtr grid(createNeighbourGrid());
    ASSERT_TRUE(grid->init(100));
    EXPECT_EQ(grid->capacity(), 100);
    // The bucket count is the next power of two: 100 gives 128, and 70000, capped at 65535
    // entries, gives 65536.
    EXPECT_EQ(grid->bucketCount(), 128);
    ASSERT_TRUE(grid->init(70000));
    EXPECT_EQ(grid->capacity(), 65535);
    EXPECT_EQ(grid->bucketCount(), 65536);
}

TEST(NavNeighbourGrid, AnEmptyGridAnswersNothing)
{
    GridPtr grid = MakeGrid(16);
    const int32_t* bounds = grid->bounds();
    // Both minima start above the maxima, so the first item's cell replaces all four values.
    EXPECT_EQ(bounds[0], 65535);
    EXPECT_EQ(bounds[1], 65535);
    EXPECT_EQ(bounds[2], -65535);
    EXPECT_EQ(bounds[3], -65535);
    EXPECT_EQ(Query(*grid, 0.2f, 0.2f, 0.4f, 0.4f), "");
    EXPECT_EQ(Query(*grid, -100.0f, -100.0f, 100.0f, 100.0f), "");
}

TEST(NavNeighbourGrid, OneCellAnswersLastAddedFirst)
{
    GridPtr grid = MakeGrid(16);
    grid->addItem(3, 0.1f, 0.1f, 0.2f, 0.2f);
    grid->addItem(5, 0.3f, 0.3f, 0.4f, 0.4f);
    grid->addItem(7, 0.5f, 0.5f, 0.9f, 0.9f);
    grid->addItem(9, 2.5f, 2.5f, 2.6f, 2.6f);
    EXPECT_EQ(Query(*grid, 0.2f, 0.2f, 0.8f, 0.8f), "7 5 3");
    EXPECT_EQ(Query(*grid, 0.2f, 0.2f, 0.8f, 0.8f, 0, 2), "7 5");
}

TEST(NavNeighbourGrid, ItemsOverSeveralCellsAreReportedOnceInCellOrder)
{
    GridPtr grid = MakeGrid(32);
    grid->addItem(1, 0.5f, 0.5f, 1.5f, 0.5f); // cells (0, 0) and (1, 0)
    grid->addItem(2, 0.2f, 0.2f, 1.2f, 0.2f); // the same two cells
    grid->addItem(4, 1.5f, 1.5f, 1.6f, 1.6f); // cell (1, 1)
    // Entries count cells, not items: 2 + 2 + 1 = 5.
    EXPECT_EQ(grid->entryCount(), 5);
    EXPECT_EQ(Query(*grid, 0.0f, 0.0f, 1.9f, 1.9f), "2 1 4");
    // x from the maximum down, then z as well.
    EXPECT_EQ(Query(*grid, 0.0f, 0.0f, 1.9f, 1.9f, 1), "2 1 4");
    // Row z = 1 now comes first, so 4 leads; 2 and 1 share row 0 and stay newest first.
    EXPECT_EQ(Query(*grid, 0.0f, 0.0f, 1.9f, 1.9f, 2), "4 2 1");
}

TEST(NavNeighbourGrid, NegativeCoordinatesFloorToNegativeCells)
{
    GridPtr grid = MakeGrid(16, 2.0f);
    // -0.5 / 2 = -0.25 floors to -1 and -3.5 / 2 = -1.75 to -2; cutting off the fraction would
    // give 0 and -1.
    grid->addItem(6, -0.5f, -3.5f, -0.2f, -3.2f); // cell (-1, -2)
    grid->addItem(8, 0.2f, 0.2f, 0.4f, 0.4f);     // cell (0, 0)
    EXPECT_EQ(grid->bounds()[0], -1);
    EXPECT_EQ(grid->bounds()[1], -2);
    EXPECT_EQ(grid->bounds()[2], 0);
    EXPECT_EQ(grid->bounds()[3], 0);
    EXPECT_EQ(Query(*grid, -0.4f, -3.4f, -0.3f, -3.3f), "6");
    EXPECT_EQ(Query(*grid, -1.0f, -1.0f, -0.1f, -0.1f), "");
    // Negative cells wrap to unsigned before they are multiplied, and the mask 15 is the 16
    // buckets less one.
    EXPECT_EQ(grid->bucketOf(-1, -2), static_cast<int>((0xFFFFFFFFu * 73856093u) ^ (0xFFFFFFFEu * 19349663u)) & 15);
}

TEST(NavNeighbourGrid, AFullPoolStopsAdding)
{
    GridPtr grid = MakeGrid(3);
    grid->addItem(1, 0.5f, 0.5f, 1.5f, 0.5f);
    grid->addItem(2, 0.5f, 0.5f, 1.5f, 0.5f); // only its first cell fits
    grid->addItem(3, 0.5f, 0.5f, 0.6f, 0.6f);
    // Item 1 takes two entries and item 2 the third, so item 3 gets none.
    EXPECT_EQ(grid->entryCount(), 3);
    EXPECT_EQ(Query(*grid, 1.2f, 0.2f, 1.3f, 0.3f), "1");
    EXPECT_EQ(Query(*grid, 0.2f, 0.2f, 0.3f, 0.3f), "2 1");
}

TEST(NavNeighbourGrid, CoordinatesBeyondTheCellRangeLandInTheEdgeCells)
{
    // An agent thrown to infinity, one at a coordinate that is not a number and one far past the 16-bit cells.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    GridPtr grid = MakeGrid(16);
    grid->addItem(1, inf, inf, inf, inf);
    grid->addItem(2, nan, nan, nan, nan);
    grid->addItem(3, -1.0e12f, 0.5f, -1.0e12f, 0.5f);
    grid->addItem(4, 0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(grid->bounds()[0], -32768);
    EXPECT_EQ(grid->bounds()[2], 32767);
    EXPECT_EQ(grid->entryCount(), 4);
    EXPECT_EQ(Query(*grid, 0.2f, 0.2f, 0.8f, 0.8f), "4");
    EXPECT_EQ(Query(*grid, inf, inf, inf, inf), "1");
    // A query over the whole range walks the entries rather than four billion cells.
    EXPECT_EQ(Query(*grid, -inf, -inf, inf, inf), "1 2 3 4");
    // The entry walk answers in the order of adding, so the limit keeps the two oldest ids, where
    // a single cell would give the newest.
    EXPECT_EQ(Query(*grid, -inf, -inf, inf, inf, 0, 2), "1 2");
}
