// Box, circle and edge colliders: their geometry in the body's space, the repairs of loaded data, the setters,
// sizes from the object's visual bounds, the polygon usability test and the geometry that builds nothing.

#include "Runtime/Camera/Renderer.h"
#include "Tests/Physics2D/Physics2DTestSupport.h"

#include <cmath>
#include <limits>

namespace
{
using Colliders2DTest = Physics2DTest;

// Builds 2D colliders on fresh objects and inspects the Box2D fixtures that result: their number,
// vertices, radius, friction and sensor flag. Setters rebuild the fixtures themselves, while a
// test that writes a member directly has to call RecreateFixtures, or CheckConsistency for loaded
// data, before it looks. Geometry that cannot be used leaves the fixture list empty and the build
// result at 1. Pointers to fixtures and shapes hold only until the next rebuild, so they are
// fetched anew after a change. The cast in CircleOf is unchecked and suits circle colliders only,
// and its at(0) throws when nothing was built.
const b2CircleShape& CircleOf(const Collider2D& collider)
{
    return *static_cast<const b2CircleShape*>(collider.GetFixtures().at(0)->GetShape());
}

TEST_F(Colliders2DTest, CircleRadiusFollowsTheLargerLossyScale)
{
    GameObject& scaled = MakeObject("scaled");
    // The default radius 0.5 is multiplied by the larger absolute scale of x and y: 0.5 * max(2,
    // 3) = 1.5. The sign of the scale plays no part.
    scaled.GetTransformPtr()->SetLocalScale(Vector3f(2.0f, -3.0f, 1.0f));
    CircleCollider2D& circle = Add<CircleCollider2D>(scaled);
    EXPECT_FLOAT_EQ(CircleOf(circle).m_radius, 1.5f);

    GameObject& flat = MakeObject("flat");
    // A scale of zero would give a radius of zero; the built circle gets the lower limit 1e-4
    // instead.
    flat.GetTransformPtr()->SetLocalScale(Vector3f(0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(CircleOf(Add<CircleCollider2D>(flat)).m_radius, 1e-4f);
}

TEST_F(Colliders2DTest, SetRadiusClampsAndRebuildsOnlyOnAChange)
{
    CircleCollider2D& circle = Add<CircleCollider2D>(MakeObject("circle"));
    // Kept only for its identity: the same pointer after SetRadius(0.5), the value the circle
    // already has, means that the fixture was not replaced.
    const b2Fixture* before = circle.GetFixtures().at(0);
    circle.SetRadius(0.5f);
    EXPECT_EQ(circle.GetFixtures().at(0), before);
    circle.SetRadius(0.0f);
    EXPECT_EQ(circle.GetRadius(), 1e-4f);
    // Both ends of the range are clamped, not refused: 0 becomes 1e-4 and 2e6 becomes 1e6, and the
    // fixture is built from the clamped value.
    circle.SetRadius(2e6f);
    EXPECT_EQ(circle.GetRadius(), 1e6f);
    EXPECT_FLOAT_EQ(CircleOf(circle).m_radius, 1e6f);
}

TEST_F(Colliders2DTest, EdgeDropsPointsCloserThanTheWeldDistanceAndCollidesFromBothSides)
{
    // The second point is only 0.001 from the first and is dropped, so two of the three remain.
    // Each direction gets its own chain: the forward one ends at x = 1, where the backward one
    // starts.
    EdgeCollider2D& edge = AddEdge(MakeObject("edge"), {{0.0f, 0.0f}, {0.001f, 0.0f}, {1.0f, 0.0f}});
    ASSERT_EQ(edge.GetFixtures().size(), 2u);
    const auto* forward = static_cast<const b2ChainShape*>(edge.GetFixtures()[0]->GetShape());
    const auto* backward = static_cast<const b2ChainShape*>(edge.GetFixtures()[1]->GetShape());
    ASSERT_EQ(forward->m_count, 2);
    ASSERT_EQ(backward->m_count, 2);
    EXPECT_EQ(forward->m_vertices[1].x, 1.0f);
    EXPECT_EQ(backward->m_vertices[0].x, 1.0f);
    // Ghost vertices extend the end segments.
    EXPECT_FLOAT_EQ(forward->m_prevVertex.x, -1.0f);
    // The segment from 0 to 1 is continued by its own length at both ends, giving -1 before it and
    // 2 after it.
    EXPECT_FLOAT_EQ(forward->m_nextVertex.x, 2.0f);

    // Here the weld leaves a single point, too few for a chain.
    EdgeCollider2D& tooShort = AddEdge(MakeObject("short"), {{0.0f, 0.0f}, {0.001f, 0.0f}});
    EXPECT_TRUE(tooShort.GetFixtures().empty());
    EXPECT_EQ(tooShort.GetShapeBuildResult(), 1);
}

TEST_F(Colliders2DTest, SetPointsRefusesFewerThanTwoAndKeepsThePoints)
{
    EdgeCollider2D& edge = Add<EdgeCollider2D>(MakeObject("edge"));
    ASSERT_EQ(edge.GetPoints().size(), 2u);
    const Vector2f one(3.0f, 3.0f);
    // A refused call returns false and leaves the default points in place, the first of them at x
    // = -0.5.
    EXPECT_FALSE(edge.SetPoints(&one, 1));
    ASSERT_EQ(edge.GetPoints().size(), 2u);
    EXPECT_EQ(edge.GetPoints()[0].x, -0.5f);
    // Two equal points pass the count check and are stored, then weld into one at build time. A
    // result of true therefore means that the points were accepted, not that a fixture exists.
    const Vector2f same[2] = {{1.0f, 1.0f}, {1.0f, 1.0f}};
    EXPECT_TRUE(edge.SetPoints(same, 2));
    EXPECT_TRUE(edge.GetFixtures().empty());
    EXPECT_EQ(edge.GetShapeBuildResult(), 1);
}

TEST_F(Colliders2DTest, BoxBuildsAPolygonOnlyFromUsableCorners)
{
    struct Case
    {
        Vector2f size;
        bool builds;
    };
    // The smallest usable square lies between 0.04 and 0.05 a side; anything refused yields no
    // fixture and result 1, not a polygon with adjusted corners.
    const Case cases[] = {{{0.04f, 0.04f}, false}, {{0.05f, 0.05f}, true}, {{1.0f, 2.0f}, true}};
    for (const Case& entry : cases)
    {
        BoxCollider2D& box = AddBox(MakeObject("box"), entry.size);
        EXPECT_EQ(box.GetFixtures().size(), entry.builds ? 1u : 0u) << entry.size.x;
        EXPECT_EQ(box.GetShapeBuildResult(), entry.builds ? 0 : 1) << entry.size.x;
    }
}

TEST_F(Colliders2DTest, BoxUnderRotationAndNonUniformScaleIsAParallelogramInTheBodysFrame)
{
    GameObject& parent = MakeObject("parent", Vector3f(1.0f, 0.0f, 0.0f));
    Add<Rigidbody2D>(parent);
    parent.GetTransformPtr()->SetLocalScale(Vector3f(2.0f, 1.0f, 1.0f));
    // The child sits on the body's origin, so the extents checked below contain no offset. Its
    // turn applies before the parent's stretch, which is why the square becomes a parallelogram
    // and not a rotated rectangle.
    GameObject& child = MakeObject("child", Vector3f(1.0f, 0.0f, 0.0f), parent.GetTransformPtr());
    child.GetTransformPtr()->SetLocalEulerAngles(Vector3f(0.0f, 0.0f, 45.0f));
    BoxCollider2D& box = AddBox(child);
    ASSERT_EQ(box.GetFixtures().size(), 1u);
    EXPECT_EQ(box.GetAttachedRigidbody(), parent.FindComponentOfExactClass(Rigidbody2D::kClassID));
    const auto* polygon = static_cast<const b2PolygonShape*>(box.GetFixtures()[0]->GetShape());
    ASSERT_EQ(polygon->m_count, 4);
    // A unit square turned by 45 degrees and stretched twice in x: the diagonal corners lie at x = ±sqrt(2).
    float maxX = 0.0f;
    float maxY = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        maxX = std::max(maxX, polygon->m_vertices[i].x);
        maxY = std::max(maxY, polygon->m_vertices[i].y);
    }
    // A corner of the turned unit square is sqrt(0.5) from the centre. The parent's scale doubles
    // that in x, 2 * sqrt(0.5) = sqrt(2), and leaves y alone.
    EXPECT_NEAR(maxX, std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(maxY, std::sqrt(0.5f), 1e-4f);
}

TEST_F(Colliders2DTest, NonFiniteGeometryBuildsNoFixture)
{
    BoxCollider2D& box = Add<BoxCollider2D>(MakeObject("box"));
    box.m_Center = Vector2f(std::numeric_limits<float>::infinity(), 0.0f);
    // The member was written directly, past the setter, so the rebuild has to be asked for.
    box.RecreateFixtures(false, nullptr);
    EXPECT_TRUE(box.GetFixtures().empty());
    EXPECT_EQ(box.GetShapeBuildResult(), 1);

    CircleCollider2D& circle = Add<CircleCollider2D>(MakeObject("circle"));
    circle.m_Radius = std::numeric_limits<float>::quiet_NaN();
    circle.RecreateFixtures(false, nullptr);
    EXPECT_TRUE(circle.GetFixtures().empty());
    EXPECT_EQ(circle.GetShapeBuildResult(), 1);

    EdgeCollider2D& edge = Add<EdgeCollider2D>(MakeObject("edge"));
    const Vector2f points[2] = {{0.0f, 0.0f}, {std::numeric_limits<float>::infinity(), 1.0f}};
    // SetPoints does not look for infinite coordinates; the build is what turns them down.
    EXPECT_TRUE(edge.SetPoints(points, 2));
    EXPECT_TRUE(edge.GetFixtures().empty());
    EXPECT_EQ(edge.GetShapeBuildResult(), 1);
}

TEST_F(Colliders2DTest, LoadedGeometryIsRepaired)
{
    BoxCollider2D& box = Add<BoxCollider2D>(MakeObject("box"));
    box.m_Size = Vector2f(0.0f, 0.0f);
    box.CheckConsistency();
    EXPECT_EQ(box.m_Size.x, 1e-4f);
    // The repaired size of 1e-4 is a legal value but still far below what a polygon needs, so
    // repair does not guarantee a fixture.
    box.RecreateFixtures(false, nullptr);
    EXPECT_TRUE(box.GetFixtures().empty());
    // One bad component resets the whole size: y goes from a valid 2 back to 1 along with x.
    box.m_Size = Vector2f(std::numeric_limits<float>::quiet_NaN(), 2.0f);
    box.m_Center = Vector2f(0.0f, std::numeric_limits<float>::infinity());
    box.CheckConsistency();
    EXPECT_EQ(box.m_Size.x, 1.0f);
    EXPECT_EQ(box.m_Size.y, 1.0f);
    EXPECT_EQ(box.m_Center.y, 0.0f);

    CircleCollider2D& circle = Add<CircleCollider2D>(MakeObject("circle"));
    // A negative radius is raised to the lower limit, not mirrored to 3.
    circle.m_Radius = -3.0f;
    circle.CheckConsistency();
    EXPECT_EQ(circle.m_Radius, 1e-4f);
}

TEST_F(Colliders2DTest, PolygonUsabilityTest)
{
    struct Case
    {
        std::vector<Vector2f> points;
        bool valid;
    };
    // In order: a square, the same corners shuffled (the order of points does not matter), three
    // points on a line, three points almost on one spot, nine points, and two points. The nine
    // span the unit square and have only four outer corners, yet they exceed Box2D's limit of
    // eight, so the count is judged before any reduction to a hull.
    const Case cases[] = {
        {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
        {{{1, 1}, {0, 0}, {0, 1}, {1, 0}}, true},
        {{{0, 0}, {1, 0}, {2, 0}}, false},
        {{{0, 0}, {1e-4f, 0}, {0, 1e-4f}}, false},
        {{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0.5f, 0.5f}, {0.2f, 0.2f}, {0.8f, 0.2f}, {0.3f, 0.6f}, {0.6f, 0.3f}}, false},
        {{{0, 0}, {1, 0}}, false},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(IsValidPolygonShape(entry.points.data(), static_cast<int>(entry.points.size())), entry.valid)
            << entry.points.size();
}

TEST_F(Colliders2DTest, TriggerChangesRebuildOnlyWhenTheyChangeSomething)
{
    BoxCollider2D& box = AddBox(MakeObject("box"));
    const b2Fixture* before = box.GetFixtures().at(0);
    box.SetIsTrigger(false);
    EXPECT_EQ(box.GetFixtures().at(0), before);
    box.SetIsTrigger(true);
    ASSERT_EQ(box.GetFixtures().size(), 1u);
    EXPECT_TRUE(box.GetFixtures()[0]->IsSensor());
    box.SetEnabled(false);
    EXPECT_TRUE(box.GetFixtures().empty());
    // With the collider disabled there is no fixture to rebuild, and the change must not create
    // one. The flag is only stored, and the fixture built on enabling picks it up.
    box.SetIsTrigger(false);
    EXPECT_TRUE(box.GetFixtures().empty());
    box.SetEnabled(true);
    ASSERT_EQ(box.GetFixtures().size(), 1u);
    EXPECT_FALSE(box.GetFixtures()[0]->IsSensor());
}

TEST_F(Colliders2DTest, FixturesTakeTheMaterialThenTheDefaultMaterialThenTheBuiltInValues)
{
    BoxCollider2D& plain = AddBox(MakeObject("plain"));
    EXPECT_FLOAT_EQ(plain.GetFixtures().at(0)->GetFriction(), 0.4f);
    EXPECT_EQ(plain.GetFixtures().at(0)->GetRestitution(), 0.0f);

    auto* fallback = static_cast<PhysicsMaterial2D*>(
        Object::Produce(PhysicsMaterial2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    fallback->Reset();
    fallback->friction = 0.9f;
    // Colliders without a material of their own that are built from here on take friction 0.9 from
    // this default.
    settings->m_DefaultMaterial = PPtr<Object>(fallback->GetInstanceID());
    BoxCollider2D& defaulted = AddBox(MakeObject("defaulted", Vector3f(3.0f, 0.0f, 0.0f)));
    EXPECT_FLOAT_EQ(defaulted.GetFixtures().at(0)->GetFriction(), 0.9f);

    auto* own = static_cast<PhysicsMaterial2D*>(
        Object::Produce(PhysicsMaterial2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    own->Reset();
    own->bounciness = 0.5f;
    BoxCollider2D& bouncy = Add<BoxCollider2D>(MakeObject("bouncy", Vector3f(6.0f, 0.0f, 0.0f)));
    bouncy.m_Material = PPtr<Object>(own->GetInstanceID());
    // Assigning the member does not touch the existing fixture; the rebuild applies the material.
    bouncy.RecreateFixtures(false, nullptr);
    EXPECT_FLOAT_EQ(bouncy.GetFixtures().at(0)->GetRestitution(), 0.5f);
    // The collider's own material replaces the default one as a whole: friction is its own 0.4,
    // not the 0.9 of the default material that is still set.
    EXPECT_FLOAT_EQ(bouncy.GetFixtures().at(0)->GetFriction(), 0.4f);
    // Editing a material leaves existing fixtures as they are.
    own->bounciness = 0.1f;
    EXPECT_FLOAT_EQ(bouncy.GetFixtures().at(0)->GetRestitution(), 0.5f);
}

TEST_F(Colliders2DTest, ReparentingMovesTheFixturesToTheNewRigidbodysBody)
{
    GameObject& first = MakeObject("first");
    Rigidbody2D& firstBody = Add<Rigidbody2D>(first);
    GameObject& second = MakeObject("second", Vector3f(5.0f, 0.0f, 0.0f));
    Rigidbody2D& secondBody = Add<Rigidbody2D>(second);
    GameObject& child = MakeObject("child", Vector3f(1.0f, 0.0f, 0.0f), first.GetTransformPtr());
    BoxCollider2D& box = AddBox(child);
    EXPECT_EQ(box.GetAttachedRigidbody(), &firstBody);
    // The child keeps its world position, so the box still covers x from 0.5 to 1.5 although its
    // new body is at x = 5. Fixtures built with the old offset of 1 from the body would lie around
    // x = 6.
    child.GetTransformPtr()->SetParent(second.GetTransformPtr());
    EXPECT_EQ(box.GetAttachedRigidbody(), &secondBody);
    EXPECT_TRUE(box.OverlapPoint(Vector2f(1.0f, 0.0f)));
    EXPECT_FALSE(box.OverlapPoint(Vector2f(3.0f, 0.0f)));
}

// A renderer whose local bounds a test sets.
class BoundsRenderer : public Renderer
{
    ZORVA_DECLARE_OBJECT_CLASS(BoundsRenderer, Renderer, 212, false)
  public:
    explicit BoundsRenderer(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : Renderer(label, 1, mode)
    {
    }
    static void RegisterClass() { RegisterObjectClass<BoundsRenderer>(); }
    void DrawSubset(int, const VertexChannelMap&) override {}
    // Copies the box whenever the local bounds are refreshed, so a test can set it after the
    // renderer has been produced.
    void UpdateLocalAABB() override { m_TransformInfo.localAABB = bounds; }
    AABB bounds;
};

class ContextBoundsTest : public Physics2DTest
{
  protected:
    // Object::Produce creates objects by class ID, so the test renderer has to be registered
    // before a test asks for one.
    void AddTestClassRegistrations() override
    {
        AddClassRegistration(BoundsRenderer::kClassID, &BoundsRenderer::RegisterClass, nullptr, nullptr, nullptr);
    }
};

TEST_F(ContextBoundsTest, SizesComeFromTheVisualBoundsOrTheResetValues)
{
    GameObject& plain = MakeObject("plain");
    BoxCollider2D& plainBox = Add<BoxCollider2D>(plain);
    // With no renderer on the object there are no bounds to take, and the reset values remain:
    // size 1 and radius 0.5.
    plainBox.ResetFromContext();
    EXPECT_EQ(plainBox.m_Size.x, 1.0f);
    CircleCollider2D& plainCircle = Add<CircleCollider2D>(plain);
    plainCircle.ResetFromContext();
    EXPECT_EQ(plainCircle.m_Radius, 0.5f);

    GameObject& sprite = MakeObject("sprite", Vector3f(10.0f, 0.0f, 0.0f));
    auto* renderer = static_cast<BoundsRenderer*>(
        Object::Produce(BoundsRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The second vector holds half extents: (2, 1) gives a box of 4 by 2 centred at y = 0.5. The
    // object stands at x = 10 while the expected centre stays at x = 0, so the bounds are read in
    // local space.
    renderer->bounds = AABB(Vector3f(0.0f, 0.5f, 0.0f), Vector3f(2.0f, 1.0f, 0.0f));
    sprite.AddComponentInternal(renderer);
    BoxCollider2D& box = Add<BoxCollider2D>(sprite);
    box.ResetFromContext();
    EXPECT_EQ(box.m_Size.x, 4.0f);
    EXPECT_EQ(box.m_Size.y, 2.0f);
    EXPECT_EQ(box.m_Center.y, 0.5f);
    EXPECT_EQ(box.m_Center.x, 0.0f);
    CircleCollider2D& circle = Add<CircleCollider2D>(sprite);
    circle.ResetFromContext();
    // The radius is the larger half extent, max(2, 1) = 2, so the circle reaches the sides of the
    // bounds and passes their top and bottom.
    EXPECT_EQ(circle.m_Radius, 2.0f);
    EdgeCollider2D& edge = Add<EdgeCollider2D>(sprite);
    edge.ResetFromContext();
    ASSERT_EQ(edge.GetPoints().size(), 2u);
    // The edge is a level line through the centre of the bounds, from 0 - 2 to 0 + 2 at y = 0.5,
    // not along their lower side.
    EXPECT_EQ(edge.GetPoints()[0].x, -2.0f);
    EXPECT_EQ(edge.GetPoints()[0].y, 0.5f);
    EXPECT_EQ(edge.GetPoints()[1].x, 2.0f);
    EXPECT_EQ(edge.GetPoints()[1].y, 0.5f);
}
} // namespace
