// Line colliders: segments in world space at activation, registration with the world, the engine edge
// collider, breaks and contact handlers.

#include "Game/Player/CircleCollider.h"
#include "Tests/Game/World/Terrain/TerrainTestSupport.h"

namespace
{
// Places the camera at the origin for each test. The lines are then built by the tests themselves,
// since the terrain world has to exist before a line is activated if the line is to register with
// it.
class LineColliderTest : public TerrainPlayerTest
{
  protected:
    void SetUp() override
    {
        TerrainPlayerTest::SetUp();
        // A fatal failure in the base SetUp returns only from there, so without this check the
        // camera would be placed in a half-built scene.
        if (HasFatalFailure())
            return;
        PlaceCamera(0.0f, 0.0f);
    }
};
} // namespace

TEST_F(LineColliderTest, ThreePointsGiveTwoWorldSegmentsInOrder)
{
    // The flat ground lies at y = -20, far below the lines under test.
    TerrainWorld* world = FlatWorld(-20.0f);
    ZorvaEngine::GameObject* object = NewObject("Line");
    // Inactive while it is being filled: segments are made at activation, so the points and the
    // position must be set by then.
    object->SetActive(false);
    object->get_transform()->set_position({10.0f, 5.0f, 0.0f});
    auto* line = object->AddComponent<LineCollider>();
    line->points = scripthost::NewArrayOf<Vector3>(&scripthost::ClassOf<Vector3>(), 3);
    (*line->points)[0] = {0, 0, 0};
    (*line->points)[1] = {2, 1, 0};
    (*line->points)[2] = {4, 0, 3};
    EXPECT_EQ(nullptr, line->GetSegments());
    object->SetActive(true);
    std::vector<LineSegment*>* segments = line->GetSegments();
    ASSERT_NE(nullptr, segments);
    ASSERT_EQ(2u, segments->size());
    // Each end is the object's position plus the local point: (10, 5) + (2, 1) gives (12, 6). The
    // z of a point is kept, as the 3 further down shows.
    EXPECT_EQ(10.0f, (*segments)[0]->start.x);
    EXPECT_EQ(5.0f, (*segments)[0]->start.y);
    EXPECT_EQ(12.0f, (*segments)[0]->end.x);
    EXPECT_EQ(6.0f, (*segments)[0]->end.y);
    EXPECT_EQ(12.0f, (*segments)[1]->start.x);
    EXPECT_EQ(14.0f, (*segments)[1]->end.x);
    EXPECT_EQ(3.0f, (*segments)[1]->end.z);
    EXPECT_EQ(1u, world->lineColliders.size());
    // A line is listed with the line colliders alone, not among the ground colliders.
    EXPECT_TRUE(world->groundColliders.empty());
    EXPECT_TRUE(IsLive(object->GetComponent<ZorvaEngine::EdgeCollider2D>()));
    // Moving the object later does not move the segments; deactivation drops them and unregisters.
    object->get_transform()->set_position({0.0f, 0.0f, 0.0f});
    // The segments are fixed world positions taken at activation. To move a line's collision, the
    // object has to be deactivated and activated again after the move.
    EXPECT_EQ(10.0f, (*line->GetSegments())[0]->start.x);
    object->SetActive(false);
    EXPECT_EQ(nullptr, line->GetSegments());
    EXPECT_TRUE(world->lineColliders.empty());
}

TEST_F(LineColliderTest, WithoutAWorldNoSegmentsButTheEdgeCollider)
{
    struct Case
    {
        const char* what;
        // This test makes no world. Index 2 is in range but has nobody behind it, while 9 and -3
        // lie outside the layers; all of them must end without segments and without a failure.
        int32_t worldIndex;
        bool buildEdge;
    };
    const Case cases[] = {
        {"no world at index 2", 2, true},
        {"an index outside the four layers", 9, true},
        {"a negative index", -3, true},
        {"no edge collider wanted", 2, false},
    };
    for (const Case& c : cases)
    {
        LineCollider* line = NewLine({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}},
                                     [&](LineCollider& l)
                                     {
                                         l.worldIndex = c.worldIndex;
                                         l.buildEdgeCollider = c.buildEdge;
                                     });
        EXPECT_EQ(nullptr, line->GetSegments()) << c.what;
        // The edge collider depends on the line's own flag only, not on whether a world was found.
        EXPECT_EQ(c.buildEdge, IsLive(line->GetComponent<ZorvaEngine::EdgeCollider2D>())) << c.what;
        // A second activation must cope with the absent world just as the first did.
        line->get_gameObject()->SetActive(false);
        line->get_gameObject()->SetActive(true);
        EXPECT_EQ(nullptr, line->GetSegments()) << c.what;
    }
}

TEST_F(LineColliderTest, BreakTable)
{
    TerrainWorld* world = FlatWorld(-20.0f);
    ZorvaEngine::GameObject* spark = NewObject("Spark");
    auto* motor = NewBehaviour<CircleCollider>("Motor");
    // The motor only serves as the second argument of Break, so it is disabled and takes no part
    // in the scene.
    motor->set_enabled(false);
    motor->radius = 0.5f;
    struct Case
    {
        const char* what;
        float length;
        float touchX;
        bool split;
        bool prefab;
        std::vector<std::pair<float, float>> pieces; // the struck segment's replacements (x of start and end)
        bool broke;
    };
    // With the radius at 0.5 the gap reaches 1 to each side of the touch. A touch at 5 cuts 4 to 6
    // out of 0 to 10. At exactly 1 the near piece would have no length and is left out; 0.2 is
    // moved to 1 and gives the same 2 to 10. A length of 1.5 is less than two gaps, so nothing
    // remains.
    const Case cases[] = {
        {"split around the middle", 10, 5, true, true, {{0, 4}, {6, 10}}, true},
        {"at exactly the gap from the start: only the far part", 10, 1, true, true, {{2, 10}}, true},
        {"near the start: clamped to the gap", 10, 0.2f, true, true, {{2, 10}}, true},
        {"shorter than two gaps: removed whole", 1.5f, 0.7f, true, true, {}, true},
        {"without split the segment goes", 10, 5, false, true, {}, true},
        {"no break prefab: nothing at all", 10, 5, true, false, {{0, 10}}, false},
    };
    for (const Case& c : cases)
    {
        // The extra segment from -3 to 0 is not struck and must outlive each break, so every row
        // begins with two segments and the struck one has index 1.
        LineCollider* line = NewLine({{-3, 0, 0}, {0, 0, 0}, {c.length, 0, 0}},
                                     [&](LineCollider& l)
                                     {
                                         l.splitOnBreak = c.split;
                                         l.breakPrefab = c.prefab ? spark : nullptr;
                                     });
        int breaks = 0;
        // The handler has to receive the motor and a contact that still names this line.
        line->onBreak.Add(
            [&](ContactInfo contact, CircleCollider* by)
            {
                ++breaks;
                EXPECT_EQ(motor, by);
                EXPECT_EQ(line, contact.collider);
            });
        LineSegment* struck = (*line->GetSegments())[1];
        ContactInfo contact;
        contact.Reset();
        contact.point = {c.touchX, 0.5f, 0.0f};
        contact.normal = {0.0f, 1.0f, 0.0f};
        contact.collider = line;
        contact.segment = struck;
        // Counts all game objects found, so that exactly one new object after the break stands for
        // the spawned prefab.
        const int32_t sparksBefore =
            ZorvaEngine::Object::FindObjectsOfType(ZorvaEngine::TypeOf<ZorvaEngine::GameObject>())->GetLength();
        line->Break(contact, motor);
        const int32_t sparksAfter =
            ZorvaEngine::Object::FindObjectsOfType(ZorvaEngine::TypeOf<ZorvaEngine::GameObject>())->GetLength();
        EXPECT_EQ(c.broke ? 1 : 0, breaks) << c.what;
        EXPECT_EQ(c.broke ? sparksBefore + 1 : sparksBefore, sparksAfter) << c.what;
        std::vector<LineSegment*>& segments = *line->GetSegments();
        // The untouched segment comes first and the pieces take the struck one's place in order.
        // This is an ASSERT because the loop below indexes by that count.
        ASSERT_EQ(1 + c.pieces.size(), segments.size()) << c.what;
        EXPECT_EQ(-3.0f, segments[0]->start.x) << "the rest of the line stays";
        for (size_t i = 0; i < c.pieces.size(); ++i)
        {
            EXPECT_NEAR(c.pieces[i].first, segments[1 + i]->start.x, 1e-5f) << c.what;
            EXPECT_NEAR(c.pieces[i].second, segments[1 + i]->end.x, 1e-5f) << c.what;
        }
        // A second break of a segment already gone changes nothing.
        line->Break(contact, motor);
        // The contact still names the struck segment, which the line no longer holds, so the call
        // finds nothing to replace. In the row without a prefab the segment is still there, and
        // again nothing happens.
        EXPECT_EQ(1 + c.pieces.size(), line->GetSegments()->size()) << c.what;
        // Reactivated, the line is whole again.
        line->get_gameObject()->SetActive(false);
        line->get_gameObject()->SetActive(true);
        // Activation makes the segments from the points again, so a break lasts only until the
        // next deactivation.
        EXPECT_EQ(2u, line->GetSegments()->size()) << c.what;
        // Takes this line out of the world before the next row adds its own.
        line->get_gameObject()->SetActive(false);
    }
    (void)world;
}
