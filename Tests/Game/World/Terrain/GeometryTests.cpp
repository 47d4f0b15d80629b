// The contact record and the geometry helpers: a circle swept against segments and lone points, the
// segment normal, the segment-line intersection and the shuffle.

#include "Game/World/Terrain/GeometryUtils.h"
#include "Tests/Game/World/Terrain/TerrainTestSupport.h"

#include <cmath>
#include <limits>

namespace
{
// Adds nothing to the terrain fixture but a name for this group of tests. Most of them are plain
// calls on values; the point sweep also reads the console, and the shuffle uses the engine's
// shared random generator, which it seeds itself.
class GeometryTest : public TerrainPlayerTest
{
};

// The sweeps fill a contact handed in by the caller, so each check starts from a reset one.
// Otherwise a hit left by an earlier sweep would make HasContact true after a miss.
ContactInfo Fresh()
{
    ContactInfo contact;
    contact.Reset();
    return contact;
}
} // namespace

TEST_F(GeometryTest, ResetClearsTheContactButKeepsPointNormalAndSegment)
{
    ContactInfo contact;
    contact.point = {1, 2, 3};
    contact.normal = {0, 1, 0};
    contact.distance = 4.0f;
    contact.impactSpeed = -2.0f;
    contact.hitEndPoint = true;
    contact.offscreenProbe = true;
    contact.Reset();
    EXPECT_FALSE(contact.HasContact());
    // This is the largest finite float, so no finite hit distance can be greater than the one in a
    // reset contact.
    EXPECT_EQ(3.4028235e38f, contact.distance);
    EXPECT_FALSE(contact.hitEndPoint);
    EXPECT_FALSE(contact.offscreenProbe);
    EXPECT_EQ(nullptr, contact.collider);
    EXPECT_EQ(2.0f, contact.point.y);
    EXPECT_EQ(1.0f, contact.normal.y);
    // The impact speed survives the reset as well. A contact that is used again carries its old
    // speed until something writes a new one.
    EXPECT_EQ(-2.0f, contact.impactSpeed);
}

TEST_F(GeometryTest, SegmentSweepTable)
{
    // Segment (-5, 0) -> (5, 0): solid above (its left normal points up). Radius 0.5.
    const Vector3 a(-5, 0, 0);
    const Vector3 b(5, 0, 0);
    // One sweep per row. The last two fields are read only when a hit is expected, so they are
    // fillers in the rows that miss.
    struct Case
    {
        const char* what;
        Vector3 start, direction, segA, segB;
        float maxDistance;
        bool ends;
        bool hit;
        // How far the centre travels along the direction before the circle touches. It is negative
        // when the circle overlaps at the start: from y = 0.3 with radius 0.5 the centre must go
        // back 0.2.
        float distance;
        bool endPoint;
    };
    // Falling from y = 2, the centre stops at y = 0.5, hence 1.5. From y = -0.1 it would have to
    // back out 0.6, more than the radius, so there is no hit. For the end ahead, the centre runs
    // at y = 0.2 and touches (-5, 0) when dx * dx + 0.04 = 0.25. That gives dx = sqrt(0.84) / 2,
    // about 0.458, and a distance of about 4.542.
    const Case cases[] = {
        {"falling onto the face", {0, 2, 0}, {0, -1, 0}, a, b, 5, false, true, 1.5f, false},
        {"out of reach", {0, 10, 0}, {0, -1, 0}, a, b, 5, false, false, 0, false},
        {"from the side the normal does not face", {0, -2, 0}, {0, 1, 0}, a, b, 5, false, false, 0, false},
        {"already overlapping by less than the radius", {0, 0.3f, 0}, {0, -1, 0}, a, b, 5, false, true, -0.2f, false},
        {"overlapping by more than the radius", {0, -0.1f, 0}, {0, -1, 0}, a, b, 5, false, false, 0, false},
        {"zero-length segment", {0, 2, 0}, {0, -1, 0}, a, a, 5, true, false, 0, false},
        {"along the segment without end points", {-10, 0.2f, 0}, {1, 0, 0}, a, b, 10, false, false, 0, false},
        {"along the segment: the end ahead",
         {-10, 0.2f, 0},
         {1, 0, 0},
         a,
         b,
         10,
         true,
         true,
         5.0f - std::sqrt(0.84f) / 2.0f,
         true},
        {"past the segment's end without end points", {7, 2, 0}, {0, -1, 0}, a, b, 5, false, false, 0, false},
    };
    for (const Case& c : cases)
    {
        ContactInfo contact = Fresh();
        const bool hit = GeometryUtils::SweepCircleSegment(c.start, c.direction, c.maxDistance, 0.5f, c.segA, c.segB,
                                                           c.ends, contact);
        EXPECT_EQ(c.hit, hit) << c.what;
        if (!hit)
        {
            // A miss must leave the contact as the reset made it, so that a caller can test the
            // contact instead of the return value.
            EXPECT_FALSE(contact.HasContact()) << c.what;
            continue;
        }
        EXPECT_NEAR(c.distance, contact.distance, 1e-5f) << c.what;
        EXPECT_EQ(c.endPoint, contact.hitEndPoint) << c.what;
        // The contact point is the circle's centre at the moment of touch, not the spot on the
        // segment. For the first row it is (0, 0.5), while the face lies at y = 0.
        EXPECT_NEAR(c.start.x + c.direction.x * contact.distance, contact.point.x, 1e-5f) << c.what;
        EXPECT_NEAR(c.start.y + c.direction.y * contact.distance, contact.point.y, 1e-5f) << c.what;
        EXPECT_EQ(0.0f, contact.normal.z) << c.what;
    }
}

TEST_F(GeometryTest, AFaceContactLeavesTheEndPointFlagAsItWas)
{
    ContactInfo contact = Fresh();
    // Set by hand before a sweep that hits the face with end points turned off. The flag is still
    // true afterwards, so a face hit does not clear it and a reused contact needs a Reset first.
    contact.hitEndPoint = true;
    ASSERT_TRUE(
        GeometryUtils::SweepCircleSegment({0, 2, 0}, {0, -1, 0}, 5, 0.5f, {-5, 0, 0}, {5, 0, 0}, false, contact));
    EXPECT_TRUE(contact.hitEndPoint);
    EXPECT_EQ(0.0f, contact.normal.x);
    EXPECT_EQ(1.0f, contact.normal.y);
}

TEST_F(GeometryTest, PointSweeps)
{
    ContactInfo contact = Fresh();
    // Head-on: stops a radius short, normal from the point to the centre.
    ASSERT_TRUE(GeometryUtils::SweepCirclePoint({0, 0, 0}, {1, 0, 0}, 10, 0.5f, {3, 0, 0}, contact));
    // The point lies 3 ahead and the radius is 0.5, so the centre stops at 2.5. The normal runs
    // from (3, 0) back to (2.5, 0), which is -x.
    EXPECT_NEAR(2.5f, contact.distance, 1e-5f);
    EXPECT_NEAR(-1.0f, contact.normal.x, 1e-6f);
    EXPECT_TRUE(contact.hitEndPoint);
    // Passing wide of it, behind the start, or beyond reach.
    for (Vector3 q : {Vector3(3, 0.6f, 0), Vector3(-3, 0, 0), Vector3(20, 0, 0)})
    {
        // With radius 0.5 the first point is missed by 0.1, the second lies behind the start, and
        // the third would need a travel of 19.5 where 10 is allowed.
        contact = Fresh();
        EXPECT_FALSE(GeometryUtils::SweepCirclePoint({0, 0, 0}, {1, 0, 0}, 10, 0.5f, q, contact));
    }
    // A point at the start: an error line and no contact.
    contact = Fresh();
    // With the centre exactly on the point, the direction from point to centre has no length and
    // cannot give a normal.
    EXPECT_FALSE(GeometryUtils::SweepCirclePoint({1, 1, 0}, {1, 0, 0}, 10, 0.5f, {1, 1, 0}, contact));
    EXPECT_TRUE(ConsoleHas("SweepCirclePoint")) << ConsoleText();
    EXPECT_FALSE(contact.HasContact());
}

TEST_F(GeometryTest, SegmentNormalIsTheLeftNormal)
{
    // The left normal of (dx, dy) is (-dy, dx) scaled to length one, so going up by 2 gives (-1,
    // 0). The z of 5 on both ends must not reach the result.
    const Vector3 n = GeometryUtils::SegmentNormal({0, 0, 5}, {0, 2, 5});
    EXPECT_EQ(-1.0f, n.x);
    EXPECT_EQ(0.0f, n.y);
    EXPECT_EQ(0.0f, n.z);
    // Two equal ends give the zero vector, not the NaN that dividing by a zero length would
    // produce.
    const Vector3 zero = GeometryUtils::SegmentNormal({1, 1, 0}, {1, 1, 0});
    EXPECT_EQ(0.0f, zero.x);
    EXPECT_EQ(0.0f, zero.y);
}

TEST_F(GeometryTest, LineIntersectionTable)
{
    struct Case
    {
        // The first pair is a segment with both ends included, the second an endless line. That is
        // why the last row hits at (1, 0), although b1 and b2 lie at y = 5 and y = 6.
        Vector3 a1, a2, b1, b2;
        bool hit;
        float x, y;
    };
    const Case cases[] = {
        {{0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 0}, true, 1, 1},
        {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 1, 0}, false, 0, 0},  // parallel
        {{0, 0, 0}, {2, 0, 0}, {0, -1, 0}, {0, 1, 0}, true, 0, 0},  // ua exactly 0
        {{0, 0, 0}, {2, 0, 0}, {2, -1, 0}, {2, 1, 0}, true, 2, 0},  // ua exactly 1
        {{0, 0, 0}, {2, 0, 0}, {3, -1, 0}, {3, 1, 0}, false, 0, 0}, // past the segment
        {{0, 0, 0}, {2, 0, 0}, {1, 5, 0}, {1, 6, 0}, true, 1, 0},   // the line's far part
    };
    for (const Case& c : cases)
    {
        // Filled with nines so that a hit has to write all three parts, z included. After a miss
        // the result is not looked at.
        Vector3 result(9, 9, 9);
        EXPECT_EQ(c.hit, GeometryUtils::LineIntersection(c.a1, c.a2, c.b1, c.b2, result));
        if (c.hit)
        {
            EXPECT_FLOAT_EQ(c.x, result.x);
            EXPECT_FLOAT_EQ(c.y, result.y);
            EXPECT_EQ(0.0f, result.z);
        }
    }
}

TEST_F(GeometryTest, ShuffleKeepsTheElementsAndDrawsNothingForShortLists)
{
    ZorvaEngine::SeedRandomGenerator(7);
    std::vector<int> empty;
    std::vector<int> one{5};
    CollectionUtils::Shuffle(empty);
    CollectionUtils::Shuffle(one);
    // Taken after both short shuffles and compared with a newly seeded state. A single draw for an
    // empty or one-element list would shift every later random result of a seeded run.
    const ZorvaEngine::RandomState before = ZorvaEngine::GetRandomState();
    ZorvaEngine::SeedRandomGenerator(7);
    const ZorvaEngine::RandomState fresh = ZorvaEngine::GetRandomState();
    EXPECT_EQ(fresh.w, before.w);
    EXPECT_EQ(fresh.x, before.x);
    EXPECT_EQ(std::vector<int>{5}, one);

    std::vector<int> list{1, 2, 3, 4, 5, 6, 7, 8};
    CollectionUtils::Shuffle(list);
    // The sorted copy shows that no element was lost or doubled, without relying on any particular
    // shuffled order.
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}), sorted);
    // Seeded alike, the same order.
    std::vector<int> again{1, 2, 3, 4, 5, 6, 7, 8};
    ZorvaEngine::SeedRandomGenerator(7);
    std::vector<int> first{1, 2, 3, 4, 5, 6, 7, 8};
    CollectionUtils::Shuffle(first);
    // The shuffle before this moved the generator on, so it is seeded again; both lists then start
    // from the same state.
    ZorvaEngine::SeedRandomGenerator(7);
    CollectionUtils::Shuffle(again);
    EXPECT_EQ(first, again);
}
