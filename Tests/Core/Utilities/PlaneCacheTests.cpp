/*
 * Checks a cache that stores a plane and two values under a position cell and a travel direction.
 * A position is divided into cells, the three cell coordinates are hashed, and the code of the
 * direction's dominant axis is XORed into the hash. Store and Find build the key from the same
 * inputs, so nearby positions with the same main direction share one record. The later tests cover
 * keys that collide with the table's own markers and positions that have no ordinary integer cell.
 */
#include "Runtime/Core/Utilities/MurmurHash.h"
#include "Runtime/Core/Utilities/PlaneCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
TEST(PlaneCache, CellKeyHashesTheThreeCoordinates)
{
    EXPECT_EQ(PlaneCache::ComputeCellKey(1, -1, 2), 0xe87bff8bc222d301ull);
    EXPECT_EQ(PlaneCache::ComputeCellKey(0, 0, 0), 0x463564b6713e957bull);
    EXPECT_EQ(PlaneCache::ComputeCellKey(0x7fffffff, 0x7fffffff, 0x7fffffff), 0x3555cd51212c1f9cull);
}

TEST(PlaneCache, KeyQuantisesPositionWithATallerCellInY)
{
    // s = 2: x and z use floor(p / 2), y uses floor(p / 8).
    const Vector3f position(3.0f, -1.0f, 5.5f);
    // The cell is floor(1.5) = 1, floor(-0.125) = -1 and floor(2.75) = 2. Truncating instead of
    // flooring would put y into cell 0. Direction +x has code 0, so the XOR leaves the plain cell
    // key.
    const uint64_t key = PlaneCache::ComputeKey(position, Vector3f(1, 0, 0), 2.0f);
    EXPECT_EQ(key, PlaneCache::ComputeCellKey(1, -1, 2));
    // 2.1 / 2 gives 1, -7.9 / 8 = -0.9875 gives -1 and 4 / 2 gives 2, the same cell. With y at 0
    // in the next check the cell changes to 0.
    EXPECT_EQ(PlaneCache::ComputeKey(Vector3f(2.1f, -7.9f, 4.0f), Vector3f(1, 0, 0), 2.0f), key);
    EXPECT_NE(PlaneCache::ComputeKey(Vector3f(2.1f, 0.0f, 4.0f), Vector3f(1, 0, 0), 2.0f), key);
}

TEST(PlaneCache, DirectionCodeFollowsTheDominantAxis)
{
    struct Case
    {
        Vector3f direction;
        uint32_t code;
    };
    // The code is twice the axis number, plus one when that component is not positive. On equal
    // magnitudes x wins over y and y over z: (0, 2, -2) gives 2, not 5.
    const Case cases[] = {
        {{1, 0, 0}, 0},  {{-1, 0, 0}, 1}, {{0, 1, 0}, 2},           {{0, -1, 0}, 3},
        {{0, 0, 1}, 4},  {{0, 0, -1}, 5}, {{1, 1, 1}, 0},           {{-1, 1, 1}, 1},
        {{0, 2, -2}, 2}, {{0, -2, 2}, 3}, {{0.1f, 0.2f, -0.3f}, 5}, {{0, 0, 0}, 1}, // zero counts as not positive
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(PlaneCache::DominantAxisCode(c.direction), c.code)
            << c.direction.x << "," << c.direction.y << "," << c.direction.z;
        // At cell size 1 all three coordinates of this position fall into cell 0, so the direction
        // code is the only thing that changes the key.
        EXPECT_EQ(PlaneCache::ComputeKey(Vector3f(0.5f, 0.5f, 0.5f), c.direction, 1.0f),
                  PlaneCache::ComputeCellKey(0, 0, 0) ^ c.code);
    }
}

TEST(PlaneCache, StoresOverwritesAndFinds)
{
    PlaneCache cache;
    PlaneCacheRecord record;
    EXPECT_FALSE(cache.Find(Vector3f(10, 0, 0), Vector3f(0, -1, 0), 1.0f, record));

    cache.Store(Vector3f(10.2f, 0.5f, 3.7f), Vector3f(0, -1, 0), 1.0f, Plane(0, 1, 0, 0), 7, 8);
    // The cell is 10, floor(3.9 / 4) = 0 and 3, as it was for the stored position. The small x
    // part does not change the dominant axis, which stays -y.
    ASSERT_TRUE(cache.Find(Vector3f(10.9f, 3.9f, 3.1f), Vector3f(0.1f, -1, 0), 1.0f, record)); // same cell, same axis
    EXPECT_EQ(record.plane.normal.y, 1.0f);
    EXPECT_EQ(record.value1, 7);
    EXPECT_EQ(record.value2, 8);
    EXPECT_FALSE(cache.Find(Vector3f(10.2f, 0.5f, 3.7f), Vector3f(0, 1, 0), 1.0f, record));  // other direction
    EXPECT_FALSE(cache.Find(Vector3f(11.2f, 0.5f, 3.7f), Vector3f(0, -1, 0), 1.0f, record)); // other cell

    // The key equals that of the first Store, so the record is replaced and the count stays at 1.
    cache.Store(Vector3f(10.2f, 0.5f, 3.7f), Vector3f(0, -1, 0), 1.0f, Plane(1, 0, 0, 2), 9, 10);
    ASSERT_TRUE(cache.Find(Vector3f(10.2f, 0.5f, 3.7f), Vector3f(0, -1, 0), 1.0f, record));
    EXPECT_EQ(record.plane.distance, 2.0f);
    EXPECT_EQ(record.value1, 9);
    EXPECT_EQ(cache.GetCount(), 1u);
}

TEST(PlaneCache, CellsThatHashToTheTablesReservedKeysAreKept)
{
    // The all-zero cell travelling +x hashes exactly to the table's deleted key; the all-ones cell to its
    // empty key. Both must store and find like any other cell.
    PlaneCache cache;
    // The float literal rounds to 2^31. Times 4 it is still 2^31 after the division for the taller
    // y cell, beyond the int range on all axes, so the cell has to be clamped to 0x7fffffff.
    const float big = 2147483647.0f * 4.0f;
    cache.Store(Vector3f(0.5f, 0.5f, 0.5f), Vector3f(1, 0, 0), 1.0f, Plane(0, 0, 1, 1), 1, 2);
    cache.Store(Vector3f(big, big, big), Vector3f(1, 0, 0), 1.0f, Plane(0, 0, 1, 3), 3, 4);
    // Same cell as the first record with direction code 2. Its key differs from the reserved one
    // only by that XOR, and the two records must stay apart.
    cache.Store(Vector3f(0.5f, 0.5f, 0.5f), Vector3f(0, 1, 0), 1.0f, Plane(0, 0, 1, 5), 5, 6);
    PlaneCacheRecord record;
    ASSERT_TRUE(cache.Find(Vector3f(0.1f, 0.1f, 0.1f), Vector3f(1, 0, 0), 1.0f, record));
    EXPECT_EQ(record.value1, 1);
    ASSERT_TRUE(cache.Find(Vector3f(big, big, big), Vector3f(1, 0, 0), 1.0f, record));
    EXPECT_EQ(record.value1, 3);
    ASSERT_TRUE(cache.Find(Vector3f(0.1f, 0.1f, 0.1f), Vector3f(0, 1, 0), 1.0f, record));
    EXPECT_EQ(record.value1, 5);
    EXPECT_EQ(cache.GetCount(), 3u);
}

TEST(PlaneCache, NonFinitePositionsMapToDefinedCells)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Converting NaN or an infinity straight to an integer is undefined in C++, so the key needs a
    // fixed rule: NaN becomes cell 0 and the infinities become the int limits.
    EXPECT_EQ(PlaneCache::ComputeKey(Vector3f(nan, nan, nan), Vector3f(1, 0, 0), 1.0f),
              PlaneCache::ComputeCellKey(0, 0, 0));
    EXPECT_EQ(PlaneCache::ComputeKey(Vector3f(inf, -inf, inf), Vector3f(1, 0, 0), 1.0f),
              PlaneCache::ComputeCellKey(0x7fffffff, -0x7fffffff - 1, 0x7fffffff));
}
} // namespace
