// The flexible body on a skiing form on the flat slope through the real frames: the cell table and its rate, the
// mesh arrays of the defaults, the seeded trail, the air shape and its bend, the ground clamp.

#include "Game/World/FlexibleBodyMesh.h"
#include "Tests/Game/Player/SkierTestSupport.h"

namespace
{
using ZorvaEngine::Rect;

// Fixture that puts the flexible body on a skiing form and spawns it through the pool. Some tests
// run whole frames; others call a single update directly, to check one step without the rest of
// the frame.
class FlexibleBodyTest : public SkierPlayerTest
{
  protected:
    // A skiing form carrying a body (its mesh filter first), configured before they wake; spawned at the place.
    FlexibleBodyMesh* SpawnBody(Vector3 at, const std::function<void(FlexibleBodyMesh&)>& configure = {},
                                int32_t worldIndex = 0)
    {
        // The defaults are one cell over the whole texture. The test's configure runs after them
        // and before the form wakes, so its values win and are the ones the arrays are built from.
        PlayerSkier* prefab = NewSkierForm("Body Form",
                                           [&](PlayerSkier& p, Skier&, CircleCollider& m)
                                           {
                                               m.worldIndex = worldIndex;
                                               ZorvaEngine::GameObject* object = p.get_gameObject();
                                               EXPECT_NE(nullptr, object->AddComponent(flowtext::Str("MeshFilter")));
                                               auto* body = object->AddComponent<FlexibleBodyMesh>();
                                               body->cellCount = 1;
                                               body->firstCell = Rect(0.0f, 0.0f, 1.0f, 1.0f);
                                               if (configure)
                                                   configure(*body);
                                           });
        Player* form = Spawn(prefab, at);
        // The body returned is the one on the spawned form, not the prefab's. It is null if
        // spawning failed, which each test asserts before using it.
        return form != nullptr ? form->get_gameObject()->GetComponent<FlexibleBodyMesh>() : nullptr;
    }
    // Rects are compared part by part, so a failure names the part that is off.
    static void ExpectRect(Rect expected, Rect actual)
    {
        EXPECT_FLOAT_EQ(expected.get_x(), actual.get_x());
        EXPECT_FLOAT_EQ(expected.get_y(), actual.get_y());
        EXPECT_FLOAT_EQ(expected.get_width(), actual.get_width());
        EXPECT_FLOAT_EQ(expected.get_height(), actual.get_height());
    }
    // The tolerance is absolute and applies to each axis on its own.
    static void ExpectVector(Vector3 expected, Vector3 actual, float tolerance = 1e-5f)
    {
        EXPECT_NEAR(expected.x, actual.x, tolerance);
        EXPECT_NEAR(expected.y, actual.y, tolerance);
        EXPECT_NEAR(expected.z, actual.z, tolerance);
    }
};
} // namespace

TEST_F(FlexibleBodyTest, TheCellTableStepsThroughBothRowsAndWrapsToTheSheetsCorner)
{
    FlexibleBodyMesh* body = SpawnBody(OnGround(0.0f),
                                       [](FlexibleBodyMesh& b)
                                       {
                                           // A cell of 0.25 by 0.5 gives four columns and two
                                           // rows, eight cells in all. The ninth is there to show
                                           // the wrap.
                                           b.firstCell = Rect(0.0f, 0.0f, 0.25f, 0.5f);
                                           b.cellCount = 9;
                                       });
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(9, body->cells->GetLength());
    // Cell 4 starts the second row at y = 0.5, and cell 8 is back at the corner (0, 0).
    const Rect expected[9] = {{0.0f, 0.0f, 0.25f, 0.5f},  {0.25f, 0.0f, 0.25f, 0.5f}, {0.5f, 0.0f, 0.25f, 0.5f},
                              {0.75f, 0.0f, 0.25f, 0.5f}, {0.0f, 0.5f, 0.25f, 0.5f},  {0.25f, 0.5f, 0.25f, 0.5f},
                              {0.5f, 0.5f, 0.25f, 0.5f},  {0.75f, 0.5f, 0.25f, 0.5f}, {0.0f, 0.0f, 0.25f, 0.5f}};
    for (int32_t i = 0; i < 9; ++i)
    {
        // Adds the cell number to failures that are reported from inside ExpectRect.
        SCOPED_TRACE(i);
        ExpectRect(expected[i], (*body->cells)[i]);
    }
}

TEST_F(FlexibleBodyTest, TheCellChangesAtMostOncePerFrameAtItsRateAndNeverWithoutOne)
{
    // Rate 0 means no animation, so the index has to stay at 0 however long the frames are.
    for (int32_t rate : {0, 10})
    {
        SCOPED_TRACE(rate);
        FlexibleBodyMesh* body = SpawnBody(OnGround(0.0f),
                                           [&](FlexibleBodyMesh& b)
                                           {
                                               b.firstCell = Rect(0.0f, 0.0f, 0.25f, 1.0f);
                                               b.cellCount = 4;
                                               b.cellsPerSecond = rate;
                                           });
        ASSERT_NE(body, nullptr);
        Frame(0.02);
        // The first frame may already have changed the cell, so the start is read and not assumed.
        const int32_t start = body->cellIndex;
        // A long frame moves on by one cell only.
        Frame(0.5);
        // Half a second at 10 cells a second is time for five cells, yet the index moves by one;
        // the modulo covers a step from cell 3 to 0.
        EXPECT_EQ(rate > 0 ? (start + 1) % 4 : 0, body->cellIndex);
        // Within a tenth of a second of the change, nothing.
        Frame(0.05);
        // 0.05 s is less than the 0.1 s a cell lasts at this rate, and the time left over from the
        // long frame is not made up.
        EXPECT_EQ(rate > 0 ? (start + 1) % 4 : 0, body->cellIndex);
        // The form goes back before the next pass, so only one is skiing at a time.
        ObjectPool::Despawn(body->get_gameObject());
    }
}

TEST_F(FlexibleBodyTest, TheDefaultsBuildNinePointsAndARibbonWhoseTextureRunsFromHeadToTail)
{
    FlexibleBodyMesh* body =
        SpawnBody(OnGround(0.0f), [](FlexibleBodyMesh& b) { b.firstCell = Rect(0.25f, 0.0f, 0.5f, 1.0f); });
    ASSERT_NE(body, nullptr);
    // Nine points carry two vertices each, 18, and the eight pieces between them take six indices
    // each, 48.
    EXPECT_EQ(9, body->points->GetLength());
    EXPECT_EQ(18, body->vertices->GetLength());
    EXPECT_EQ(18, body->uvs->GetLength());
    EXPECT_EQ(48, body->triangles->GetLength());
    // The texture coordinates are read only after a frame has run.
    Frame(0.02);
    // The cell covers x from 0.25 to 0.75, so the head has its right edge and the tail its left
    // one.
    EXPECT_FLOAT_EQ(0.75f, (*body->uvs)[0].x) << "x + w at the head";
    EXPECT_FLOAT_EQ(0.25f, (*body->uvs)[17].x) << "x at the tail";
    EXPECT_FLOAT_EQ(1.0f, (*body->uvs)[0].y) << "the + side at the top";
    EXPECT_FLOAT_EQ(0.0f, (*body->uvs)[1].y);
    // Each piece uses the pattern 0, 1, 2 and 2, 1, 3 moved on by two vertices, so the second is
    // 2, 3, 4 and 4, 3, 5. Neighbouring pieces share the two vertices between them.
    const int32_t first[12] = {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5};
    for (int32_t i = 0; i < 12; ++i)
        EXPECT_EQ(first[i], (*body->triangles)[i]) << i;
}

TEST_F(FlexibleBodyTest, AFreshTrailIsSeededHalfALengthAheadAtAndBehindThePosition)
{
    // Without a world there is no ground to lift the points, so the seeded positions can be
    // compared exactly.
    FlexibleBodyMesh* body = SpawnBody(OnGround(0.0f, 3.0f), {}, kNoWorld);
    ASSERT_NE(body, nullptr);
    const Vector3 p = body->get_transform()->get_position();
    // Emptied after spawning, because the trail may have been filled by then; the next update has
    // to seed it afresh.
    body->trail.clear();
    body->FrameUpdate();
    // Three seeds and the head make four. With the position at x = 0 they lie at 2, 0, -2 and 0,
    // half of the length of 4 to each side.
    ASSERT_EQ(4u, body->trail.size());
    ExpectVector(p + Vector3(2.0f, 0.0f, 0.0f), body->trail[0]);
    ExpectVector(p, body->trail[1]);
    ExpectVector(p - Vector3(2.0f, 0.0f, 0.0f), body->trail[2]);
    ExpectVector(p, body->trail[3]); // then the head
}

TEST_F(FlexibleBodyTest, InTheAirTheBodyLiesStraightBehindAndBendsTowardsTheTargetOfTheJumpInput)
{
    FlexibleBodyMesh* body = SpawnBody(
        OnGround(0.0f, 20.0f),
        [](FlexibleBodyMesh& b)
        {
            // The two targets have opposite signs, so a bend towards the wrong one is plain to
            // see.
            b.airBendIdle = -10.0f;
            b.airBendCharging = 40.0f;
            // With smoothing 0 the bend does not move towards its target, which leaves the body
            // straight for the first checks.
            b.airBendSmoothing = 0.0f;
        },
        kNoWorld);
    ASSERT_NE(body, nullptr);
    Frame(0.02);
    // With no bend: the head at the object, the inner points on its negative x axis, the tail a length behind.
    body->AirborneUpdate();
    EXPECT_FALSE(body->followingTrail);
    // The control points are relative to the object: the head is its origin and the tail lies the
    // full length of 4 behind.
    ExpectVector(Vector3(0.0f, 0.0f, 0.0f), body->controlPoints[0]);
    ExpectVector(Vector3(-1.0f, 0.0f, 0.0f), body->controlPoints[1]);
    ExpectVector(Vector3(-1.0f, 0.0f, 0.0f), body->controlPoints[2]);
    ExpectVector(Vector3(-4.0f, 0.0f, 0.0f), body->controlPoints[3]);

    // A jump input of exactly 0 aims at the idle bend, any positive one at the charging bend: 20, 30, 35.
    body->airBendSmoothing = 0.5f;
    auto* skier = body->get_gameObject()->GetComponent<Skier>();
    skier->SetJumpInput(0.0f);
    body->AirborneUpdate();
    // Smoothing 0.5 covers half of the remaining way in each call: from 0 towards -10 that is -5.
    EXPECT_FLOAT_EQ(-5.0f, body->airBend);
    // Back to 0, so the series towards 40 starts clean: 20, then half of the remaining 20, then
    // half of 10.
    body->airBend = 0.0f;
    // Tiny but above 0, which shows that the choice of target compares with 0 and does not scale
    // with the input.
    skier->SetJumpInput(1e-6f);
    for (float expected : {20.0f, 30.0f, 35.0f})
    {
        body->AirborneUpdate();
        EXPECT_FLOAT_EQ(expected, body->airBend);
    }
    EXPECT_GT(body->controlPoints[0].y, 0.0f) << "a positive bend lifts the ends";
    EXPECT_GT(body->controlPoints[3].y, 0.0f);
    // Back on the ground the trail starts as the air shape, tail end oldest.
    body->GroundedUpdate();
    EXPECT_TRUE(body->followingTrail);
    ASSERT_EQ(4u, body->trail.size());
    // The trail holds world positions, so the object's position is added to the control point. The
    // tail is entry 0 because it is the oldest.
    ExpectVector(body->get_transform()->get_position() + body->controlPoints[3], body->trail[0]);
}

TEST_F(FlexibleBodyTest, APointUnderTheGroundRisesAboveItByTheMarginAndKeepsItsDistanceToItsAnchor)
{
    FlexibleBodyMesh* body = SpawnBody(OnGround(0.0f, 3.0f));
    ASSERT_NE(body, nullptr);
    Frame(0.02);
    // Without a rotation, offsets from the object have the same axes as the world, so the numbers
    // below can be worked out by hand.
    body->get_transform()->set_rotation(ZorvaEngine::Quaternion::get_identity());
    // Read after the frame, which may have moved the form; the point below is placed relative to
    // this height.
    const Vector3 p = body->get_transform()->get_position();
    // 0.2 under the ground (at 0), with the motor's radius 0.5: up by 0.65.
    const Vector3 under(1.0f, -0.2f - p.y, 0.0f);
    const Vector3 lifted = body->ClampAboveGround(under, nullptr);
    // From 0.2 under the ground a lift of 0.65 ends 0.45 above it, a little less than the radius.
    EXPECT_NEAR(under.y + 0.65f, lifted.y, 1e-4f);
    // Without an anchor the point goes straight up and keeps its x.
    EXPECT_NEAR(1.0f, lifted.x, 1e-5f);
    const Vector3 anchor(0.0f, 0.0f, 0.0f);
    const Vector3 held = body->ClampAboveGround(under, &anchor);
    // With the anchor at the origin the distance to keep is the point's own length. Raising it
    // alone would change that length, so the point also has to shift sideways.
    EXPECT_NEAR(under.get_magnitude(), held.get_magnitude(), 1e-4f);
    EXPECT_GT(held.y, under.y);
    // Above the ground nothing moves.
    const Vector3 above(1.0f, 1.0f, 0.0f);
    ExpectVector(above, body->ClampAboveGround(above, nullptr));
}
