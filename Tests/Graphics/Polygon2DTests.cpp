// Polygon2D: the unit square it resets to, path count and path replacement with their bounds rule, and its
// serialized form ("m_Paths", paths of "Vector2f") read back through the binary transfers.
#include "Runtime/Graphics/Polygon2D.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/MemoryCacheWriter.h"
#include "Tests/GfxDevice/GfxReportCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr const char* kOutOfBounds = "Failed setting path. Index is out of bounds.";

// Writes each path as one list of x, y, x, y, so that whole polygons can be compared at once and
// printed on failure. A path without points stays as an empty list, which keeps the path count
// visible.
std::vector<std::vector<float>> Flatten(const Polygon2D& polygon)
{
    std::vector<std::vector<float>> paths;
    for (const Polygon2DPath& path : polygon.GetPaths())
    {
        std::vector<float> flat;
        for (const Vector2f& point : path)
        {
            flat.push_back(point.x);
            flat.push_back(point.y);
        }
        paths.push_back(flat);
    }
    return paths;
}

const std::vector<std::vector<float>> kUnitSquare = {{-1, -1, -1, 1, 1, 1, 1, -1}};
} // namespace

TEST(Polygon2D, ResetsToTheUnitSquare)
{
    Polygon2D polygon;
    EXPECT_EQ(Flatten(polygon), kUnitSquare);
    // Changes the number of paths as well as their points, so Reset has to drop the added paths
    // too.
    polygon.SetPathCount(3);
    const Vector2f points[] = {{1, 2}, {3, 4}};
    polygon.SetPath(2, points, 2);
    polygon.Reset();
    EXPECT_EQ(Flatten(polygon), kUnitSquare);
}

TEST(Polygon2D, PathCountsAndPathsFollowTheBoundsRule)
{
    const Vector2f points[] = {{1, 2}, {3, 4}, {5, 6}};
    struct Case
    {
        const char* name;
        int startCount; // paths before the call (-1: the unit square)
        int index;
        bool reported;
        std::vector<std::vector<float>> after;
    };
    // An index must be at least 0 and below the path count, with one exception: 0 is accepted on
    // an empty list and creates the path. The unit square has one path, so 0 replaces it, while 1
    // and -1 are reported and change nothing.
    const Case cases[] = {
        {"index 0 on an empty list creates the path", 0, 0, false, {{1, 2, 3, 4, 5, 6}}},
        {"index 1 on an empty list", 0, 1, true, {}},
        {"negative index", -1, -1, true, kUnitSquare},
        {"replacing the square", -1, 0, false, {{1, 2, 3, 4, 5, 6}}},
        {"at the count", -1, 1, true, kUnitSquare},
        {"last of three (the square stays first)", 3, 2, false, {kUnitSquare[0], {}, {1, 2, 3, 4, 5, 6}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Polygon2D polygon;
        // Skipped for -1, since a negative count would empty the polygon instead of keeping the
        // square.
        if (c.startCount >= 0)
            polygon.SetPathCount(c.startCount);
        // A new capture for each case, so the count covers this SetPath call alone.
        GfxReportCapture reports;
        polygon.SetPath(c.index, points, 3);
        EXPECT_EQ(reports.CountOf(kOutOfBounds, kLogTypeError), c.reported ? 1u : 0u);
        EXPECT_EQ(Flatten(polygon), c.after);
    }

    Polygon2D polygon;
    polygon.SetPathCount(4);
    EXPECT_EQ(polygon.GetPathCount(), 4);
    // Growing keeps the existing path and adds empty ones behind it; shrinking drops them from the
    // end.
    EXPECT_EQ(Flatten(polygon), (std::vector<std::vector<float>>{kUnitSquare[0], {}, {}, {}}));
    polygon.SetPathCount(1);
    EXPECT_EQ(Flatten(polygon), kUnitSquare);
    // A negative count is taken as 0.
    polygon.SetPathCount(-2);
    EXPECT_EQ(polygon.GetPathCount(), 0);
}

TEST(Polygon2D, PathsRoundTripThroughTheBinaryTransfers)
{
    Polygon2D polygon;
    polygon.SetPathCount(3);
    const Vector2f first[] = {{0.5f, -2}, {7, 8}, {9, 10}};
    const Vector2f third[] = {{-1, -1}};
    polygon.SetPath(0, first, 3);
    // Path 1 is left empty, so that a path with zero points goes through the transfer too.
    polygon.SetPath(2, third, 1);

    SerializationBuffer bytes;
    {
        MemoryCacheWriter writer(bytes);
        BinaryWriteTransfer transfer(0);
        transfer.GetCachedWriter().Init(&writer);
        polygon.Transfer(transfer);
        // Completes the cached writing. The writer goes out of scope right after, before the size
        // is checked and the bytes are read.
        ASSERT_TRUE(transfer.GetCachedWriter().CompleteWriting());
    }
    // count 3; then 3 points, 0 points, 1 point: 4 + (4 + 24) + 4 + (4 + 8) bytes.
    EXPECT_EQ(bytes.size(), 48u);
    // Starts as the unit square, so reading must replace its path and not add to it.
    Polygon2D back;
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().Init(&reader, 0, bytes.size());
    back.Transfer(transfer);
    transfer.GetCachedReader().End();
    EXPECT_EQ(Flatten(back), Flatten(polygon));
}
