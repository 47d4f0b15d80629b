// Polygon colliders: concave, self-crossing, holed and broken paths tessellated into convex fixtures (checked
// by coverage and by the usability test, never by exact pieces), the build results, the reset shapes, and the
// contact messages of one collider made of several fixtures.

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Tests/Physics2D/Physics2DTestSupport.h"
#include "Tests/Support/ObjectBytesTestSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// A renderer whose local bounds a test sets (in the place of the sprite renderer's class).
class PolygonBoundsRenderer : public Renderer
{
    ZORVA_DECLARE_OBJECT_CLASS(PolygonBoundsRenderer, Renderer, 212, false)
  public:
    explicit PolygonBoundsRenderer(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : Renderer(label, 1, mode)
    {
    }
    static void RegisterClass() { RegisterObjectClass<PolygonBoundsRenderer>(); }
    void DrawSubset(int, const VertexChannelMap&) override {}
    // The one place where the test's bounds reach the renderer; changing the field has no effect
    // on localAABB until this runs.
    void UpdateLocalAABB() override { m_TransformInfo.localAABB = bounds; }
    AABB bounds;
};

using Path = std::vector<Vector2f>;

class PolygonCollider2DTest : public Physics2DTest
{
  protected:
    // SetUp calls this before it runs the registrations. The class needs no initialiser or
    // cleanup, hence the null pointers.
    void AddTestClassRegistrations() override
    {
        AddClassRegistration(PolygonBoundsRenderer::kClassID, &PolygonBoundsRenderer::RegisterClass, nullptr, nullptr,
                             nullptr);
    }

    // Replaces whatever paths the added component starts with: the count is set first so that each
    // index exists, then each path, and the fixtures are rebuilt once at the end, since editing
    // m_Poly directly does not do it.
    PolygonCollider2D& AddPolygon(GameObject& gameObject, const std::vector<Path>& paths)
    {
        PolygonCollider2D& polygon = Add<PolygonCollider2D>(gameObject);
        polygon.m_Poly.SetPathCount(static_cast<int>(paths.size()));
        for (size_t i = 0; i < paths.size(); ++i)
            polygon.m_Poly.SetPath(static_cast<int>(i), paths[i].data(), paths[i].size());
        polygon.RecreateFixtures(false, nullptr);
        return polygon;
    }

    // Every fixture a Box2D polygon the usability test accepts.
    static void ExpectUsablePieces(const PolygonCollider2D& polygon)
    {
        for (const b2Fixture* fixture : polygon.GetFixtures())
        {
            // Stops this helper before the downcast below, which is valid for polygon shapes
            // alone.
            ASSERT_EQ(fixture->GetType(), b2Shape::e_polygon);
            const auto* shape = static_cast<const b2PolygonShape*>(fixture->GetShape());
            std::vector<Vector2f> points;
            for (int i = 0; i < shape->m_count; ++i)
                points.emplace_back(shape->m_vertices[i].x, shape->m_vertices[i].y);
            EXPECT_TRUE(IsValidPolygonShape(points.data(), shape->m_count));
        }
    }
};

// A point belongs to the shape when the paths wind around it an odd number of times. In the holed
// square both rings run the same way, so the centre has winding 2 and is empty; a hole needs no
// reversed ring. The lobes of the figure eight wind in opposite directions, once each, and both
// are filled.
TEST_F(PolygonCollider2DTest, PathsBuildConvexPiecesCoveringTheirOddWindingArea)
{
    struct Case
    {
        // Serves as trace text and as the game object's name.
        const char* what;
        std::vector<Path> paths;
        // A lower bound, because the tessellator is free to cut the same area into more pieces.
        size_t minPieces;
        std::vector<Vector2f> inside;
        std::vector<Vector2f> outside;
    };
    // Used twice: as the outer ring around the hole and as the valid path beside the one with NaN.
    const Path square = {{-2, -2}, {-2, 2}, {2, 2}, {2, -2}};
    const Case cases[] = {
        {"concave L of six points",
         {{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}},
         2,
         {{0.5f, 0.5f}, {1.7f, 0.5f}, {0.5f, 1.7f}, {0.2f, 1.9f}},
         {{1.5f, 1.5f}, {1.9f, 1.9f}, {2.5f, 0.5f}, {-0.5f, 0.5f}}},
        {"figure eight: both lobes",
         {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}},
         2,
         {{0.3f, 1.0f}, {1.7f, 1.0f}},
         {{1.0f, 0.3f}, {1.0f, 1.7f}}},
        {"square with a square hole",
         {square, {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}},
         2,
         {{-1.5f, 0.0f}, {1.5f, 1.5f}},
         {{0.0f, 0.0f}, {0.5f, -0.5f}}},
        {"two overlapping squares: the union minus the overlap",
         {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{1, 1}, {3, 1}, {3, 3}, {1, 3}}},
         2,
         {{0.5f, 0.5f}, {2.5f, 2.5f}},
         {{1.5f, 1.5f}}},
        {"a path with a NaN point adds nothing; the valid one builds",
         {{{0, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}, {1, 1}, {0, 1}}, square},
         1,
         {{0.0f, 0.0f}},
         {{2.5f, 0.0f}}},
    };
    // The objects of earlier cases stay at the same place in the world. That does no harm, as
    // OverlapPoint asks one collider and not the world.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PolygonCollider2D& polygon = AddPolygon(MakeObject(c.what), c.paths);
        EXPECT_GE(polygon.GetFixtures().size(), c.minPieces);
        EXPECT_EQ(polygon.GetShapeBuildResult(), 0);
        ExpectUsablePieces(polygon);
        for (const Vector2f& p : c.inside)
            EXPECT_TRUE(polygon.OverlapPoint(p)) << p.x << ", " << p.y;
        for (const Vector2f& p : c.outside)
            EXPECT_FALSE(polygon.OverlapPoint(p)) << p.x << ", " << p.y;
    }
}

// The result is 0 when no piece was refused, 1 when paths were processed but nothing could be
// built, and 2 when some pieces were built and others refused.
TEST_F(PolygonCollider2DTest, BuildResultsForNothingAndForRefusedPieces)
{
    // A sliver: area below Box2D's epsilon.
    PolygonCollider2D& sliver = AddPolygon(MakeObject("sliver"), {{{0, 0}, {1, 0}, {0.5f, 1e-7f}}});
    // The area is half of 1 times 1e-7, or 5e-8, under the float epsilon of about 1.19e-7. No
    // piece remains, so the fixture list is empty.
    EXPECT_TRUE(sliver.GetFixtures().empty());
    EXPECT_EQ(sliver.GetShapeBuildResult(), 1);

    // A triangle too small for the usability test next to a square: the square builds alone.
    PolygonCollider2D& partial = AddPolygon(
        MakeObject("partial"), {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {{10.0f, 10.0f}, {10.0f, 10.03f}, {10.03f, 10.0f}}});
    // The refused triangle has legs of 0.03. It must cost neither the square's fixture nor its
    // overlap query, and the 2 reports the partial loss.
    EXPECT_EQ(partial.GetFixtures().size(), 1u);
    EXPECT_EQ(partial.GetShapeBuildResult(), 2);
    EXPECT_TRUE(partial.OverlapPoint(Vector2f(0.5f, 0.5f)));

    // A first path of two points builds nothing whatever follows, and leaves the result alone.
    Path ten;
    // Ten points on the unit circle, 0.6283 being about a tenth of a full turn. The path would
    // build on its own, so the empty collider below is due to the short first path.
    for (int i = 0; i < 10; ++i)
        ten.emplace_back(std::sin(i * 0.6283f), std::cos(i * 0.6283f));
    PolygonCollider2D& shortFirst = AddPolygon(MakeObject("shortFirst"), {{{0, 0}, {1, 0}}, ten});
    EXPECT_TRUE(shortFirst.GetFixtures().empty());
    // Still 0 although nothing was built: a result of 0 does not prove that fixtures exist, and
    // callers have to look at the list as well.
    EXPECT_EQ(shortFirst.GetShapeBuildResult(), 0);

    // A point farther than 1e6 from the body's origin empties its path.
    const Path far = {{0, 0}, {2e6f, 0}, {0, 1}};
    PolygonCollider2D& tooFar = AddPolygon(MakeObject("tooFar"), {far});
    EXPECT_TRUE(tooFar.GetFixtures().empty());
    // An emptied path counts as processed without a piece, which gives 1 as for the sliver and not
    // the untouched 0 of the short first path.
    EXPECT_EQ(tooFar.GetShapeBuildResult(), 1);
}

TEST_F(PolygonCollider2DTest, ResetShapesArePentagons)
{
    GameObject& plain = MakeObject("plain");
    PolygonCollider2D& polygon = Add<PolygonCollider2D>(plain);
    polygon.Reset();
    ASSERT_EQ(polygon.m_Poly.GetPathCount(), 1);
    const Polygon2DPath& path = polygon.m_Poly.GetPath(0);
    // Point i lies at sine and cosine of i times 72 degrees, starting at the top and going
    // clockwise: the second is (sin 72, cos 72) = (0.9511, 0.3090).
    const float expected[5][2] = {
        {0, 1}, {0.9511f, 0.3090f}, {0.5878f, -0.8090f}, {-0.5878f, -0.8090f}, {-0.9511f, 0.3090f}};
    ASSERT_EQ(path.size(), 5u);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_NEAR(path[static_cast<size_t>(i)].x, expected[i][0], 1e-4f);
        EXPECT_NEAR(path[static_cast<size_t>(i)].y, expected[i][1], 1e-4f);
    }

    // Bounds of extents (0, 0) (no readable sprite to trace): the radius-1 pentagon at the bounds' centre.
    GameObject& sprite = MakeObject("sprite");
    auto* renderer = static_cast<PolygonBoundsRenderer*>(
        Object::Produce(PolygonBoundsRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // Set before the renderer is added to the object, so the bounds are in place when the collider
    // first asks for them.
    renderer->bounds = AABB(Vector3f(3.0f, 4.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    sprite.AddComponentInternal(renderer);
    PolygonCollider2D& fitted = Add<PolygonCollider2D>(sprite);
    fitted.ResetFromContext();
    ASSERT_EQ(fitted.m_Poly.GetPathCount(), 1);
    // The first point is the centre plus the radius upwards: (3, 4 + 1). The third lies 0.8090
    // below the centre, which shows that the whole pentagon is moved and not just its top.
    EXPECT_NEAR(fitted.m_Poly.GetPath(0)[0].x, 3.0f, 1e-5f);
    EXPECT_NEAR(fitted.m_Poly.GetPath(0)[0].y, 5.0f, 1e-5f);
    EXPECT_NEAR(fitted.m_Poly.GetPath(0)[2].y, 4.0f - 0.8090f, 1e-4f);

    // Bounds of extents (2, 1): radius 2.
    renderer->bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(2.0f, 1.0f, 0.0f));
    // The renderer has already taken over the old bounds, so the new ones have to be copied by
    // hand before the collider is fitted again.
    renderer->UpdateLocalAABB();
    fitted.ResetFromContext();
    // The radius is 2 and not the half diagonal of about 2.236, so the top point is at y = 2
    // around the centre (0, 0).
    EXPECT_NEAR(fitted.m_Poly.GetPath(0)[0].y, 2.0f, 1e-5f);
}

// Three separate squares of one collider rest on one box. Messages are counted per pair of
// colliders, not per pair of fixtures; otherwise each phase would be reported up to three times.
TEST_F(PolygonCollider2DTest, SeveralFixturesTouchAsOneCollider)
{
    GameObject& ground = MakeObject("ground");
    AddBox(ground, Vector2f(6.0f, 1.0f));
    // The ground's top is at 0.5 and the squares' bottoms start at 0.52, close enough to touch in
    // the first step.
    GameObject& body = MakeObject("body", Vector3f(0.0f, 0.52f, 0.0f));
    Rigidbody2D& rigidbody = Add<Rigidbody2D>(body);
    PolygonCollider2D& polygon = AddPolygon(body, {{{-2.5f, 0}, {-2.5f, 1}, {-1.5f, 1}, {-1.5f, 0}},
                                                   {{-0.5f, 0}, {-0.5f, 1}, {0.5f, 1}, {0.5f, 0}},
                                                   {{1.5f, 0}, {1.5f, 1}, {2.5f, 1}, {2.5f, 0}}});
    ASSERT_EQ(polygon.GetFixtures().size(), 3u);
    Add<ContactRecorder2D>(body);
    Step(30);
    // Of the 30 steps the first gives the enter and each of the other 29 one stay, which also
    // shows that the contact never breaks while resting.
    EXPECT_EQ(CountMessages("OnCollisionEnter2D", "body"), 1);
    EXPECT_EQ(CountMessages("OnCollisionStay2D", "body"), 29);

    // Slide off the ground's right end: the exit comes once, when the last piece has left.
    rigidbody.SetGravityScale(0.0f);
    const int staysBefore = CountMessages("OnCollisionStay2D", "body");
    int steps = 0;
    float exitX = 0.0f;
    // The step limit ends the loop with a failed count below if the exit never comes.
    while (CountMessages("OnCollisionExit2D", "body") == 0 && steps < 300)
    {
        // Set again before each step so that friction on the ground cannot slow the body to a
        // halt.
        rigidbody.SetVelocity(Vector2f(3.0f, 0.0f));
        Step();
        ++steps;
        exitX = body.GetTransformPtr()->GetPosition().x;
    }
    EXPECT_EQ(CountMessages("OnCollisionExit2D", "body"), 1);
    // The ground ends at x = 3. The right square leaves it at a body position of about 1.5, the
    // middle one at 3.5 and the left one at 5.5, so an exit beyond 4 cannot stem from the first
    // two.
    EXPECT_GT(exitX, 4.0f);
    // Each step of the slide sends one stay except the last, which sends the exit instead.
    EXPECT_EQ(CountMessages("OnCollisionStay2D", "body") - staysBefore, steps - 1);
    // Further steps in the air must not repeat the exit or start a new contact.
    Step(10);
    EXPECT_EQ(CountMessages("OnCollisionEnter2D", "body"), 1);
    EXPECT_EQ(CountMessages("OnCollisionExit2D", "body"), 1);
}
// Fixes the stored form: a path count, then for each path its point count and its points as pairs
// of floats, with nothing after them.
TEST_F(PolygonCollider2DTest, PathsAreStoredAsCountsAndPointsAfterTheColliderFields)
{
    PolygonCollider2D& polygon =
        AddPolygon(MakeObject("stored"), {{{0, 0}, {1, 0}, {1, 1}}, {{5, 5}, {6, 5}, {6, 6}, {5, 6}}});
    const SerializationBuffer bytes = WriteObjectBytes(polygon);
    // The tail: 2 paths, 3 points, 6 floats, 4 points, 8 floats.
    const size_t tail = bytes.size() - 4 * (1 + 1 + 6 + 1 + 8);
    EXPECT_EQ(IntAt(bytes, tail), 2);
    EXPECT_EQ(IntAt(bytes, tail + 4), 3);
    // Past the two counts and the first point of 8 bytes lies the x of the second point, (1, 0).
    // The next count follows the 24 bytes of three points, at offset 32.
    EXPECT_EQ(FloatAt(bytes, tail + 4 + 4 + 8), 1.0f);
    EXPECT_EQ(IntAt(bytes, tail + 4 + 4 + 24), 4);

    PolygonCollider2D& copy = Add<PolygonCollider2D>(MakeObject("copy"));
    EXPECT_EQ(ReadObjectFromVector(copy, bytes, 0), bytes.size());
    ASSERT_EQ(copy.m_Poly.GetPathCount(), 2);
    // Asserted before indexing: a path read short would make the point access below run past its
    // end.
    ASSERT_EQ(copy.m_Poly.GetPath(1).size(), 4u);
    EXPECT_EQ(copy.m_Poly.GetPath(1)[2].x, 6.0f);
    EXPECT_EQ(copy.m_Poly.GetPath(1)[2].y, 6.0f);
}
// The collider has no rigidbody, and the test neither steps the world nor calls RecreateFixtures
// after the move. The query must still answer for the new place: world (10.5, 0.5) is the square's
// local (0.5, 0.5), while the old place is empty.
TEST_F(PolygonCollider2DTest, AMovedPolygonRebuildsWhereItIs)
{
    // The manager's list of collider classes has to contain the polygon's class ID as well.
    const core::vector<int>& classes = GetPhysics2DManager()->GetColliderClassIDs();
    EXPECT_NE(std::find(classes.begin(), classes.end(), PolygonCollider2D::kClassID), classes.end());
    GameObject& moved = MakeObject("moved");
    PolygonCollider2D& polygon = AddPolygon(moved, {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}});
    moved.GetTransformPtr()->SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    EXPECT_TRUE(polygon.OverlapPoint(Vector2f(10.5f, 0.5f)));
    EXPECT_FALSE(polygon.OverlapPoint(Vector2f(0.5f, 0.5f)));
}
} // namespace
