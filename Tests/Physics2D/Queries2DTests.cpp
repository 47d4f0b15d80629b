// The 2D queries over one world: ray casts that start inside a collider, colliders of several fixtures,
// triggers, layer masks, the depth order of point overlaps and the 3D ray against each collider's plane.

#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Tests/Physics2D/Physics2DTestSupport.h"

#include <functional>
#include <limits>

namespace
{
// Checks ray casts, point overlaps and 3D ray intersections against one world that BuildWorld sets
// up once. The single test runs a table of cases in order over that shared world, so a case that
// changes a setting has to put it back before it ends. The Names helpers turn results into lists
// of collider names in the order the query gave them, so comparing two lists checks order and
// duplicates as well as membership.
class Queries2DTest : public Physics2DTest
{
  protected:
    // inside: 2x2 box at the origin (z 0); trigger: box at x 4 (z 0); twoSided: vertical edge at x 8 (two
    // fixtures); front: box at (0, 10, 3); back: box at (0, 10, -2), both holding (0, 10); near: box at
    // (5, -10, 5); aside: box at (-3, -10, 5); layered: box at (0, 20) on layer 3.
    void BuildWorld()
    {
        inside = &AddBox(MakeObject("inside"), Vector2f(2.0f, 2.0f));
        trigger = &AddBox(MakeObject("trigger", Vector3f(4.0f, 0.0f, 0.0f)));
        trigger->SetIsTrigger(true);
        twoSided = &AddEdge(MakeObject("twoSided", Vector3f(8.0f, 0.0f, 0.0f)), {{0.0f, -1.0f}, {0.0f, 1.0f}});
        front = &AddBox(MakeObject("front", Vector3f(0.0f, 10.0f, 3.0f)), Vector2f(2.0f, 2.0f));
        back = &AddBox(MakeObject("back", Vector3f(0.0f, 10.0f, -2.0f)), Vector2f(2.0f, 2.0f));
        near = &AddBox(MakeObject("near", Vector3f(5.0f, -10.0f, 5.0f)), Vector2f(2.0f, 2.0f));
        aside = &AddBox(MakeObject("aside", Vector3f(-3.0f, -10.0f, 5.0f)), Vector2f(2.0f, 2.0f));
        GameObject& layeredObject = MakeObject("layered", Vector3f(0.0f, 20.0f, 0.0f));
        // The layer is set before the box is added, so the collider is created on an object that
        // is already on layer 3.
        layeredObject.SetLayer(3);
        layered = &AddBox(layeredObject);
    }

    // Nothing is sorted or made unique here: a collider reported twice, or in the wrong place,
    // makes the comparison fail.
    static std::vector<std::string> Names(const core::vector<RaycastHit2D>& hits)
    {
        std::vector<std::string> names;
        for (const RaycastHit2D& hit : hits)
            names.push_back(hit.collider->GetName());
        return names;
    }
    static std::vector<std::string> Names(const core::vector<Collider2D*>& colliders)
    {
        std::vector<std::string> names;
        for (const Collider2D* collider : colliders)
            names.push_back(collider->GetName());
        return names;
    }
    // For the query that fills a plain array: count must be the number the query returned, since
    // entries past it hold no collider to name.
    static std::vector<std::string> Names(const RaycastHit2D* hits, int count)
    {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i)
            names.push_back(hits[i].collider->GetName());
        return names;
    }

    // These stay null until BuildWorld has run, which is the test's first step.
    Collider2D* inside = nullptr;
    Collider2D* trigger = nullptr;
    Collider2D* twoSided = nullptr;
    Collider2D* front = nullptr;
    Collider2D* back = nullptr;
    Collider2D* near = nullptr;
    Collider2D* aside = nullptr;
    Collider2D* layered = nullptr;
};

// As a depth range, -kInf to kInf leaves out no z; as a ray length it sets no limit.
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST_F(Queries2DTest, QueriesOverOneWorld)
{
    BuildWorld();
    Physics2DManager& manager = *GetPhysics2DManager();
    using Names = std::vector<std::string>;
    // Each check is a lambda returning void, so a failed ASSERT inside it leaves that case alone
    // and the later cases still run.
    struct Case
    {
        const char* what;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"a ray from inside a box gives that box first, then what it crosses, each once",
         [&]
         {
             core::vector<RaycastHit2D> hits;
             // The ray runs along y 0 from x 0 to 20, so the boxes at y 10, -10 and 20 are out of
             // its way. The assert guards the indexing below.
             ASSERT_EQ(manager.Raycast(Vector2f(0.0f, 0.0f), Vector2f(20.0f, 0.0f), -1, -kInf, kInf, hits), 3);
             // The alias Names inside the test hides the fixture's functions of the same name, so
             // the calls need the class prefix.
             EXPECT_EQ(Queries2DTest::Names(hits), (Names{"inside", "trigger", "twoSided"}));
             // A start inside a collider counts as a hit at once: fraction and distance are 0, and
             // the normal points against the ray, here (-1, 0) for a ray towards +x.
             EXPECT_EQ(hits[0].fraction, 0.0f);
             EXPECT_EQ(hits[0].distance, 0.0f);
             EXPECT_EQ(hits[0].normal.x, -1.0f);
             EXPECT_EQ(hits[0].normal.y, 0.0f);
             // The trigger's centre is at x 4 and its half width is 0.5, so the ray enters at 3.5,
             // which is 3.5 / 20 = 0.175 of its length.
             EXPECT_FLOAT_EQ(hits[1].point.x, 3.5f);
             EXPECT_FLOAT_EQ(hits[1].distance, 3.5f);
             EXPECT_FLOAT_EQ(hits[1].fraction, 3.5f / 20.0f);
             EXPECT_FLOAT_EQ(hits[2].point.x, 8.0f);
         }},
        {"a ray of no length gives only the colliders holding its start",
         [&]
         {
             core::vector<RaycastHit2D> hits;
             ASSERT_EQ(manager.Raycast(Vector2f(0.5f, 0.0f), Vector2f(0.5f, 0.0f), -1, -kInf, kInf, hits), 1);
             // Without a length there is no direction to turn round, so the normal stays zero
             // instead of being -1 as in the case above.
             EXPECT_EQ(hits[0].normal.x, 0.0f);
         }},
        {"triggers are invisible to all three queries when ray casts do not hit them",
         [&]
         {
             // The world is shared with the cases below, so this has to be set back to true before
             // the lambda ends.
             settings->m_RaycastsHitTriggers = false;
             core::vector<RaycastHit2D> hits;
             manager.Raycast(Vector2f(0.0f, 0.0f), Vector2f(20.0f, 0.0f), -1, -kInf, kInf, hits);
             EXPECT_EQ(Queries2DTest::Names(hits), (Names{"inside", "twoSided"}));
             core::vector<Collider2D*> colliders;
             EXPECT_EQ(manager.OverlapPoint(Vector2f(4.0f, 0.0f), -1, -kInf, kInf, colliders), 0);
             RaycastHit2D results[4];
             EXPECT_EQ(manager.GetRayIntersection(Vector3f(4.0f, 0.0f, -10.0f), Vector3f(0.0f, 0.0f, 1.0f), kInf, -1,
                                                  results, 4),
                       0);
             settings->m_RaycastsHitTriggers = true;
             // The same point now finds the trigger, which shows that the 0 above came from the
             // setting and not from a misplaced point.
             EXPECT_EQ(manager.OverlapPoint(Vector2f(4.0f, 0.0f), -1, -kInf, kInf, colliders), 1);
         }},
        {"a layer mask of 0 gives nothing; a layer's own bit finds it",
         [&]
         {
             core::vector<RaycastHit2D> hits;
             EXPECT_EQ(manager.Raycast(Vector2f(0.0f, 0.0f), Vector2f(20.0f, 0.0f), 0, -kInf, kInf, hits), 0);
             core::vector<Collider2D*> colliders;
             EXPECT_EQ(manager.OverlapPoint(Vector2f(0.0f, 0.0f), 0, -kInf, kInf, colliders), 0);
             RaycastHit2D results[4];
             EXPECT_EQ(manager.GetRayIntersection(Vector3f(0.0f, 0.0f, -10.0f), Vector3f(0.0f, 0.0f, 1.0f), kInf, 0,
                                                  results, 4),
                       0);
             // Mask 1 is the bit of layer 0 and misses the box on layer 3; 1 << 3 = 8 is that
             // layer's bit.
             EXPECT_EQ(manager.OverlapPoint(Vector2f(0.0f, 20.0f), 1, -kInf, kInf, colliders), 0);
             EXPECT_EQ(manager.OverlapPoint(Vector2f(0.0f, 20.0f), 1 << 3, -kInf, kInf, colliders), 1);
         }},
        {"point overlaps are sorted by z and limited to the depth range, given either way round",
         [&]
         {
             core::vector<Collider2D*> colliders;
             // Lower z comes first: back at -2, then front at 3.
             manager.OverlapPoint(Vector2f(0.0f, 10.0f), -1, -kInf, kInf, colliders);
             EXPECT_EQ(Queries2DTest::Names(colliders), (Names{"back", "front"}));
             // The range 5 to 0 is read as 0 to 5, which holds front's z 3 but not back's -2. The
             // vector still has two entries from the call before, so the query must replace them
             // rather than append.
             manager.OverlapPoint(Vector2f(0.0f, 10.0f), -1, 5.0f, 0.0f, colliders);
             EXPECT_EQ(Queries2DTest::Names(colliders), (Names{"front"}));
         }},
        {"the 3D ray meets the nearest plane first, from either side",
         [&]
         {
             RaycastHit2D results[4];
             int count = manager.GetRayIntersection(Vector3f(0.0f, 10.0f, -10.0f), Vector3f(0.0f, 0.0f, 2.0f), kInf, -1,
                                                    results, 4);
             EXPECT_EQ(Queries2DTest::Names(results, count), (Names{"back", "front"}));
             // From z -10 to back's plane at -2 is 8. The direction has length 2, so the result is
             // in world units and not in multiples of the direction.
             EXPECT_FLOAT_EQ(results[0].distance, 8.0f);
             EXPECT_FLOAT_EQ(results[0].fraction, 8.0f);
             count = manager.GetRayIntersection(Vector3f(0.0f, 10.0f, 10.0f), Vector3f(0.0f, 0.0f, -1.0f), 20.0f, -1,
                                                results, 4);
             EXPECT_EQ(Queries2DTest::Names(results, count), (Names{"front", "back"}));
             // With a finite length both fields hold the share of the ray: from z 10 to front's
             // plane at 3 is 7, and 7 / 20 = 0.35.
             EXPECT_FLOAT_EQ(results[0].distance, 7.0f / 20.0f);
             EXPECT_FLOAT_EQ(results[0].fraction, 7.0f / 20.0f);
             // With room for one result the nearest is kept, so the sorting has to come before the
             // cut.
             EXPECT_EQ(manager.GetRayIntersection(Vector3f(0.0f, 10.0f, 10.0f), Vector3f(0.0f, 0.0f, -1.0f), 20.0f, -1,
                                                  results, 1),
                       1);
             EXPECT_EQ(results[0].collider, front);
         }},
        {"a collider whose shape the projected ray crosses but that misses the point at its z is not returned",
         [&]
         {
             // From (-5, -10, -5) towards (5, -10, 5): at z 5 the ray is at x 5, inside near, not aside.
             RaycastHit2D results[4];
             // Seen in the plane, the ray passes over aside between x -4 and -2, but there its z
             // is also between -4 and -2, far from aside's plane at 5.
             const int count = manager.GetRayIntersection(Vector3f(-5.0f, -10.0f, -5.0f), Vector3f(1.0f, 0.0f, 1.0f),
                                                          20.0f, -1, results, 4);
             EXPECT_EQ(Queries2DTest::Names(results, count), (Names{"near"}));
             EXPECT_FLOAT_EQ(results[0].point.x, 5.0f);
         }},
        {"a ray parallel to the 2D plane gives nothing",
         [&]
         {
             RaycastHit2D results[4];
             // The ray runs within z 0, the plane of inside, and straight across that box, yet
             // without a z part it has no single point where it meets the plane.
             EXPECT_EQ(manager.GetRayIntersection(Vector3f(-5.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f), kInf, -1,
                                                  results, 4),
                       0);
             // This ray does go through inside at the origin; the 0 comes from an array with no
             // room.
             EXPECT_EQ(manager.GetRayIntersection(Vector3f(0.0f, 0.0f, -1.0f), Vector3f(0.0f, 0.0f, 1.0f), kInf, -1,
                                                  results, 0),
                       0);
         }},
    };
    for (const Case& c : cases)
    {
        // Adds the case's text to a failure message, since all cases share one test name.
        SCOPED_TRACE(c.what);
        c.check();
    }
}
} // namespace
