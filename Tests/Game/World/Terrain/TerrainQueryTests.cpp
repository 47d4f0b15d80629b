// Ground and segment queries and the circle sweep over chunks, ground lines, line colliders and a small
// overhang piece.

#include "Tests/Game/World/Terrain/TerrainTestSupport.h"

namespace
{
// Calls a terrain world's point queries and circle sweep directly and compares the answers with
// values worked out by hand from flat ground, short lines and one small overhang. SetUp places the
// camera before a test builds its world, since a restart lays the first chunk at the camera's left
// edge. Many tests then measure x from the oldest chunk's firstIndex, while most sweeps stay near
// x = 0, in view. A sweep writes its result into a ContactInfo and leaves its bookkeeping in the
// world's lastSweep and contactBuffer, which several tests read right after the call.
class TerrainQueryTest : public TerrainPlayerTest
{
  protected:
    void SetUp() override
    {
        TerrainPlayerTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone; without this check
        // PlaceCamera could go through a null m_Camera.
        if (HasFatalFailure())
            return;
        PlaceCamera(0.0f, 0.0f);
    }
    // Returns a contact by value after Reset, so a result left by an earlier sweep cannot satisfy
    // a later check.
    static ContactInfo Fresh()
    {
        ContactInfo contact;
        contact.Reset();
        return contact;
    }
};
} // namespace

TEST_F(TerrainQueryTest, ChunkSamplesAtTheEdgesOfTheKeptGround)
{
    TerrainWorld* world = FlatWorld(1.5f);
    const int32_t first = world->activeChunks.front()->firstIndex;
    const int32_t end = world->activeChunks.back()->endIndex;
    struct Case
    {
        const char* what;
        float x;
        bool found;
        bool retained;
    };
    // Sampling and retention disagree at both ends. Five units before the first chunk the ground
    // still answers 1.5 although x is no longer retained; at endIndex and beyond x counts as
    // retained but has no ground yet.
    const Case cases[] = {
        {"inside", static_cast<float>(first) + 30.5f, true, true},
        {"in front of the oldest chunk", static_cast<float>(first) - 5.0f, true, false},
        {"the newest chunk's last point", static_cast<float>(end), false, true},
        {"beyond", static_cast<float>(end) + 3.0f, false, true},
    };
    for (const Case& c : cases)
    {
        // Starts at -1 so that a failed sample is seen to write 0 rather than leave the caller's
        // value alone.
        float y = -1.0f;
        EXPECT_EQ(c.found, world->SampleGround(c.x, y)) << c.what;
        EXPECT_EQ(c.found ? 1.5f : 0.0f, y) << c.what;
        EXPECT_EQ(c.retained, world->IsRetainedX(c.x)) << c.what;
        // The 9s play the same part for the normal: a miss has to clear normal.y to 0.
        Vector3 normal(9, 9, 9);
        EXPECT_EQ(c.found, world->SampleGroundContact(c.x, y, normal, false)) << c.what;
        EXPECT_EQ(c.found ? 1.0f : 0.0f, normal.y) << c.what;
    }
    float height = 7.0f;
    // The position is 4 high over ground at 1.5, which gives 2.5.
    EXPECT_TRUE(world->HeightAboveChord({static_cast<float>(first) + 3.0f, 4.0f, 0.0f}, height));
    EXPECT_FLOAT_EQ(2.5f, height);
    height = 7.0f;
    // True does not prove that height was written: in front of the chunks the call succeeds and
    // the 7 stays, so a caller must give height a sensible start value.
    EXPECT_TRUE(world->HeightAboveChord({static_cast<float>(first) - 3.0f, 4.0f, 0.0f}, height));
    EXPECT_EQ(7.0f, height) << "a gap in front of a chunk leaves the height";
    EXPECT_FALSE(world->HeightAboveChord({static_cast<float>(end) + 1.0f, 4.0f, 0.0f}, height));
    world->set_enabled(false);
    // Disabling returns the chunks to the pool, so an x that was retained above no longer is.
    EXPECT_FALSE(world->IsRetainedX(static_cast<float>(first) + 30.5f));
}

TEST_F(TerrainQueryTest, GroundLinesAnswerBeforeChunks)
{
    TerrainWorld* world = FlatWorld(0.0f);
    const float x0 = static_cast<float>(world->activeChunks.front()->firstIndex) + 10.0f;
    NewLine({{x0, 5.0f, 0.0f}, {x0 + 2.0f, 7.0f, 0.0f}}, [](LineCollider& l) { l.isGround = true; });
    // Drawn backwards: start.x above end.x never answers.
    NewLine({{x0 + 12.0f, 5.0f, 0.0f}, {x0 + 10.0f, 7.0f, 0.0f}}, [](LineCollider& l) { l.isGround = true; });
    // Not a ground line: never sampled.
    NewLine({{x0 + 20.0f, 5.0f, 0.0f}, {x0 + 22.0f, 5.0f, 0.0f}});
    // Registration goes by the isGround flag alone: the backwards line is counted here although no
    // sample finds it.
    EXPECT_EQ(2u, world->groundColliders.size());
    EXPECT_EQ(3u, world->lineColliders.size());
    struct Case
    {
        float x, y;
    };
    // Both ends of a ground line are inclusive (5 at x0, 7 at x0 + 2) and the height between them
    // is interpolated: 5 + 2 x 1/2 = 6. The last two positions fall through to the chunk at 0.
    const Case cases[] = {{x0, 5.0f}, {x0 + 1.0f, 6.0f}, {x0 + 2.0f, 7.0f}, {x0 + 11.0f, 0.0f}, {x0 + 21.0f, 0.0f}};
    for (const Case& c : cases)
    {
        float y = -1.0f;
        EXPECT_TRUE(world->SampleGround(c.x, y)) << c.x - x0;
        EXPECT_FLOAT_EQ(c.y, y) << c.x - x0;
    }
    Vector3 normal;
    float y = 0.0f;
    // The position lies 6 under the line and still gets the line's normal, so ground lines are not
    // filtered by height here. The line runs along (2, 2); its left normal is (-2, 2) / sqrt(8),
    // about (-0.707, 0.707).
    ASSERT_TRUE(world->SampleGroundBelow({x0 + 1.0f, 0.0f, 0.0f}, y, normal));
    EXPECT_NEAR(-0.70710677f, normal.x, 1e-6f);
}

TEST_F(TerrainQueryTest, OverhangPieceTable)
{
    TerrainWorld* world = FlatWorld(0.0f);
    const float x0 = static_cast<float>(world->activeChunks.front()->firstIndex) + 10.0f;
    // Columns at x0 .. x0 + 4: the top rises from 4 to 6 over the first column, the underside falls 2 -> 1.
    OverhangBuilder* piece = NewPiece(x0, {4, 6, 6, 6, 6}, {2, 1, 1, 1, 1});
    // NewPiece sets the bounds to the lines' own range, x0 to x0 + 4. Widening them makes two
    // strips that belong to the piece but hold no line, which the ClassifyPieceAt checks below
    // need.
    piece->boundsMin.x = x0 - 2.0f;
    piece->boundsMax.x = x0 + 6.0f;
    world->RegisterPiece(piece);
    const float mid = x0 + 0.5f;
    struct Case
    {
        const char* what;
        Vector3 position;
        float groundBelow;
    };
    // At mid the top is interpolated to 5 and the underside to 1.5, so the middle is 3.25: 2.5
    // lies under it and 3.5 over it.
    const Case below[] = {
        {"below the middle of the overhang: the ground under it", {mid, 2.5f, 0}, 0.0f},
        {"above the middle: the overhang's top", {mid, 3.5f, 0}, 5.0f},
        {"outside the piece", {x0 + 8.0f, 3.5f, 0}, 0.0f},
    };
    for (const Case& c : below)
    {
        float y = -1.0f;
        Vector3 normal;
        EXPECT_TRUE(world->SampleGroundBelow(c.position, y, normal)) << c.what;
        EXPECT_FLOAT_EQ(c.groundBelow, y) << c.what;
    }
    float y = 0.0f;
    Vector3 normal;
    EXPECT_TRUE(world->SampleGround(mid, y));
    EXPECT_FLOAT_EQ(5.0f, y);
    EXPECT_TRUE(world->SampleGroundContact(mid, y, normal, true));
    EXPECT_FLOAT_EQ(0.0f, y) << "skipPieces ignores the overhang";
    EXPECT_TRUE(world->SampleGroundContact(mid, y, normal, false));
    EXPECT_FLOAT_EQ(5.0f, y);
    // The top climbs from 4 to 6 here, so its normal leans back towards negative x.
    EXPECT_LT(normal.x, 0.0f);
    // The two samples around x decide, not the interpolated height.
    EXPECT_TRUE(world->IsAboveSurface({mid, 4.5f, 0}));
    // Being above one of the two samples is enough: 4.5 passes because it exceeds the 4 at x0,
    // though it is below the 6 and the interpolated 5. 3.9 is below both.
    EXPECT_FALSE(world->IsAboveSurface({mid, 3.9f, 0}));
    EXPECT_FALSE(world->IsAboveSurface({x0 + 8.0f, 100.0f, 0})) << "no piece holds x";
    // The underside works the same way with its samples 2 and 1: 1.8 passes because it is under
    // the 2, though above the interpolated 1.5, while 2.5 is above both.
    EXPECT_TRUE(world->IsAtOrBelowSurface({mid, 1.8f, 0}));
    EXPECT_FALSE(world->IsAtOrBelowSurface({mid, 2.5f, 0}));
    EXPECT_TRUE(world->HasPieceAt(static_cast<int32_t>(x0) + 1));
    EXPECT_FALSE(world->HasPieceAt(static_cast<int32_t>(x0) + 4)) << "the maximum is exclusive";
    // 2 means x is within the lines, 3 within the widened bounds but beside the lines, 1 outside
    // the piece. The bounds' maximum is exclusive as well: x0 + 6 already gives 1.
    EXPECT_EQ(2, world->ClassifyPieceAt(x0 + 1.0f));
    EXPECT_EQ(3, world->ClassifyPieceAt(x0 - 1.0f));
    EXPECT_EQ(3, world->ClassifyPieceAt(x0 + 5.0f));
    EXPECT_EQ(1, world->ClassifyPieceAt(x0 + 6.0f));
    world->UnregisterPiece(piece);
    EXPECT_FALSE(world->HasPieceAt(static_cast<int32_t>(x0) + 1));
}

TEST_F(TerrainQueryTest, SegmentKindsAtAndAhead)
{
    // Away from global index 0, which always reads a chunk's first entry.
    PlaceCamera(100.0f, 0.0f);
    SlopeSegmentTemplate* a = FlatTemplate("A", 10);
    SlopeSegmentTemplate* b = FlatTemplate("B", 10);
    a->span = 0.0f;
    b->span = 0.0f;
    TerrainWorld* world = NewWorld(
        [&](TerrainWorld& w)
        {
            w.initialTemplate = a;
            w.templates = TemplateList({b});
        });
    // NewWorld only wakes the world with a full pool; without the restart there would be no front
    // chunk to read.
    world->Restart();
    // From here the ground is ten steps of A, which comes from initialTemplate alone, and then B
    // after B, the one template in the list.
    const int32_t f = world->activeChunks.front()->firstIndex;
    EXPECT_EQ("A", world->GetSegmentKindAt(f + 5));
    EXPECT_EQ("B", world->GetSegmentKindAt(f + 15));
    EXPECT_EQ("", world->GetSegmentKindAt(f - 5));
    EXPECT_EQ("", world->GetSegmentKindAt(world->activeChunks.back()->endIndex + 1));
    const std::optional<TerrainWorld::SegmentRef> at = world->GetSegmentAt(f + 5);
    ASSERT_TRUE(at.has_value());
    EXPECT_EQ(0, at->chunkIndex);
    EXPECT_EQ(0, at->entryIndex);
    EXPECT_FALSE(at->HasSegmentKind({"B"}, f + 5, 0)) << "distance 0 tests only the referenced entry";
    EXPECT_TRUE(at->HasSegmentKind({"A"}, f + 5, 0));
    // Three steps on from f + 5 is f + 8, still inside A; six steps reach f + 11, the second step
    // of B.
    EXPECT_FALSE(at->HasSegmentKind({"B"}, f + 5, 3));
    EXPECT_TRUE(at->HasSegmentKind({"B"}, f + 5, 6));
    EXPECT_TRUE(at->HasSegmentKind({"B"}, f + 5, 60)) << "into the next chunk";
    EXPECT_FALSE(world->GetSegmentAt(f - 1).has_value());
}

TEST_F(TerrainQueryTest, SweepOverChunksAndTheEarlyAnswers)
{
    TerrainWorld* world = FlatWorld(0.0f);
    // In view of the camera at the origin (outside it the ground probe would answer).
    const float x = 0.3f;
    ContactInfo contact = Fresh();
    ASSERT_TRUE(world->SweepCircle({x, 2.0f, 0}, 0.5f, {0, -10, 0}, 1.0f, 0, contact));
    // The circle's underside starts 2 - 0.5 = 1.5 above the ground. contact.point is the centre at
    // the moment of touching, hence y = 0.5 and not 0.
    EXPECT_NEAR(1.5f, contact.distance, 1e-5f);
    EXPECT_NEAR(0.5f, contact.point.y, 1e-5f);
    EXPECT_FLOAT_EQ(1.0f, contact.normal.y);
    EXPECT_FALSE(contact.hitEndPoint);
    EXPECT_FALSE(contact.offscreenProbe);
    EXPECT_TRUE(world->lastSweep.complete);
    EXPECT_EQ(1, world->lastSweep.contactCount);
    // Zero velocity, moving away, an empty world.
    contact = Fresh();
    EXPECT_FALSE(world->SweepCircle({x, 2.0f, 0}, 0.5f, {0, 0, 0}, 1.0f, 0, contact));
    EXPECT_FALSE(world->SweepCircle({x, 2.0f, 0}, 0.5f, {0, 10, 0}, 1.0f, 0, contact));
    // The refused sweeps have left the fresh contact as it was.
    EXPECT_FALSE(contact.HasContact());
    world->set_enabled(false);
    EXPECT_FALSE(world->SweepCircle({x, 2.0f, 0}, 0.5f, {0, -10, 0}, 1.0f, 0, contact));
    world->set_enabled(true);
    // Disabling emptied the chunk list, so the ground has to be laid again before the next sweep.
    world->Restart();
    // Sinking into the ground without reaching a segment: the probe answers.
    contact = Fresh();
    // The circle already sits 0.2 deep (0.5 - 0.3) and moves down by only 0.1 x 0.01 = 0.001.
    ASSERT_TRUE(world->SweepCircle({x, 0.3f, 0}, 0.5f, {0.01f, -0.1f, 0}, 0.01f, 0, contact));
    EXPECT_TRUE(contact.HasContact());
}

TEST_F(TerrainQueryTest, FarOutsideTheViewTheGroundProbeAnswers)
{
    TerrainWorld* world = FlatWorld(-20.0f);
    // Seven chunks of 20 steps from the camera's left edge end far short of x = 1000, so this line
    // supplies the ground there.
    NewLine({{990.0f, 0.0f, 0.0f}, {1010.0f, 0.0f, 0.0f}}, [](LineCollider& l) { l.isGround = true; });
    struct Case
    {
        const char* what;
        Vector3 position, velocity;
        bool hit;
    };
    const Case cases[] = {
        {"sinking while moving down", {1000, 0.3f, 0}, {0, -1, 0}, true},
        {"moving up out of the ground", {1000, 0.3f, 0}, {0, 1, 0}, false},
        {"above the ground", {1000, 0.8f, 0}, {0, -1, 0}, false},
    };
    for (const Case& c : cases)
    {
        ContactInfo contact = Fresh();
        EXPECT_EQ(c.hit, world->SweepCircle(c.position, 0.5f, c.velocity, 0.02f, 0, contact)) << c.what;
        if (!c.hit)
            continue;
        EXPECT_TRUE(contact.offscreenProbe) << c.what;
        EXPECT_FLOAT_EQ(0.5f, contact.point.y) << "lifted to rest on the ground";
        // For a probe, distance is how deep the circle has sunk, 0.5 - 0.3, not the way still to
        // travel as in an ordinary sweep.
        EXPECT_NEAR(0.2f, contact.distance, 1e-6f) << "the depth";
        EXPECT_EQ(1.0f, contact.normal.y);
    }
    // The raised probe answers a gap with a negative distance.
    ContactInfo contact = Fresh();
    // SweepCircle refused this same position in the third case, but the direct call returns true
    // with 0.5 - 0.8 = -0.3, so its callers have to look at the sign.
    ASSERT_TRUE(world->ProbeGroundAbove({1000, 0.8f, 0}, 0.5f, {0, -1, 0}, contact));
    EXPECT_NEAR(-0.3f, contact.distance, 1e-6f);
}

TEST_F(TerrainQueryTest, LineColliderFiltersTable)
{
    TerrainWorld* world = FlatWorld(0.0f);
    const float x = 0.0f;
    struct Case
    {
        const char* what;
        float minSpeed;
        int32_t layerMask;
        int32_t moverLayer;
        bool lineHit;
    };
    // The circle falls at speed 10. A minimum of 10 lets it through, so the speed must exceed the
    // minimum, not just equal it. Mover layer 35 tests bit 35 - 32 = 3.
    const Case cases[] = {
        {"below its minimum speed", 10.0f, -1, 0, false},
        {"above its minimum speed", 9.9f, -1, 0, true},
        {"the mover's layer bit missing", 0.0f, ~(1 << 8), 8, false},
        {"the mover's layer bit set", 0.0f, 1 << 8, 8, true},
        {"layer numbers wrap at 32", 0.0f, 1 << 3, 35, true},
    };
    for (const Case& c : cases)
    {
        LineCollider* line = NewLine({{x - 5, 2, 0}, {x + 5, 2, 0}},
                                     [&](LineCollider& l)
                                     {
                                         l.minSpeed = c.minSpeed;
                                         l.layerMask = c.layerMask;
                                     });
        ContactInfo contact = Fresh();
        ASSERT_TRUE(world->SweepCircle({x, 4.0f, 0}, 0.5f, {0, -10, 0}, 1.0f, c.moverLayer, contact)) << c.what;
        // A sweep that passes the line lands on the chunk, whose contact carries no collider; it
        // rests at 0.5 instead of 2 + 0.5.
        EXPECT_EQ(c.lineHit ? line : nullptr, contact.collider) << c.what;
        EXPECT_FLOAT_EQ(c.lineHit ? 2.5f : 0.5f, contact.point.y) << c.what;
        if (c.lineHit)
        {
            ASSERT_NE(nullptr, contact.segment);
            EXPECT_EQ((*line->GetSegments())[0], contact.segment);
        }
        // The world is shared by all cases, so a line left active at the same height would take
        // the next case's hit.
        line->get_gameObject()->SetActive(false);
    }
}

TEST_F(TerrainQueryTest, FaceContactsWinOverNearerEndPoints)
{
    // Ground at -50 is out of reach: the sweep travels 10 from y = 5 and ends at -5.
    TerrainWorld* world = FlatWorld(-50.0f);
    const float x = 0.0f;
    // An end point at about 1.04 ahead and a face 2 ahead.
    NewLine({{x + 0.2f, 3.5f, 0}, {x + 5.0f, 3.5f, 0}}, [](LineCollider& l) { l.collideWithEndPoints = true; });
    LineCollider* face = NewLine({{x - 5.0f, 2.5f, 0}, {x + 5.0f, 2.5f, 0}});
    ContactInfo contact = Fresh();
    ASSERT_TRUE(world->SweepCircle({x, 5.0f, 0}, 0.5f, {0, -10, 0}, 1.0f, 0, contact));
    EXPECT_EQ(2, world->lastSweep.contactCount);
    EXPECT_TRUE(world->contactBuffer[0].hitEndPoint);
    // The end point is 0.2 to the side, so the circle touches it with its centre sqrt(0.25 - 0.04)
    // = 0.458 above it, after 5 - 3.5 - 0.458 = 1.04.
    EXPECT_LT(world->contactBuffer[0].distance, 1.1f);
    EXPECT_EQ(face, contact.collider);
    EXPECT_NEAR(2.0f, contact.distance, 1e-5f);
    EXPECT_FALSE(contact.hitEndPoint);
}

TEST_F(TerrainQueryTest, AFullBufferStopsTheSearch)
{
    struct Case
    {
        const char* what;
        int32_t maxContacts;
        float expectedY;
    };
    // Two lines (at -1 and -0.5) fill a buffer of two: the nearer overhang top (at 1) is never tested.
    const Case cases[] = {{"buffer of two", 2, 0.0f}, {"buffer of four", 4, 1.5f}};
    for (const Case& c : cases)
    {
        TerrainWorld::ResetForTests();
        // maxContacts has to be set before the world wakes, because the buffer gets its size then.
        TerrainWorld* world = FlatWorld(-50.0f, [&](TerrainWorld& w) { w.maxContacts = c.maxContacts; });
        LineCollider* lower = NewLine({{-5, -1.0f, 0}, {5, -1.0f, 0}});
        LineCollider* upper = NewLine({{-5, -0.5f, 0}, {5, -0.5f, 0}});
        OverhangBuilder* piece = NewPiece(-3.0f, {1, 1, 1, 1, 1, 1, 1}, {0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f});
        world->RegisterPiece(piece);
        ContactInfo contact = Fresh();
        ASSERT_TRUE(world->SweepCircle({0.3f, 3.0f, 0}, 0.5f, {0, -10, 0}, 1.0f, 0, contact)) << c.what;
        // With two places the circle rests on the upper line, -0.5 + 0.5 = 0; with four the
        // overhang top is reached and wins at 1 + 0.5.
        EXPECT_FLOAT_EQ(c.expectedY, contact.point.y) << c.what;
        EXPECT_EQ(c.maxContacts == 2 ? 2 : 3, world->lastSweep.contactCount) << c.what;
        // Objects outlive the loop pass, so they are switched off before the next case creates
        // lines at the same heights.
        world->get_gameObject()->SetActive(false);
        lower->get_gameObject()->SetActive(false);
        upper->get_gameObject()->SetActive(false);
    }
}

TEST_F(TerrainQueryTest, OnlyAnOverhangsFirstSegmentReportsEndPoints)
{
    TerrainWorld* world = FlatWorld(-50.0f);
    OverhangBuilder* piece = NewPiece(0.0f, {4, 4, 4, 4}, {3, 3, 3, 3});
    world->RegisterPiece(piece);
    // Along the top towards its first point.
    ContactInfo contact = Fresh();
    ASSERT_TRUE(world->SweepCircle({-2.0f, 4.2f, 0}, 0.5f, {10, 0, 0}, 0.5f, 0, contact));
    EXPECT_TRUE(contact.hitEndPoint);
    // Contacts with an overhang carry neither a collider nor a segment, so callers must expect
    // null for both even on a hit.
    EXPECT_EQ(nullptr, contact.collider);
    EXPECT_EQ(nullptr, contact.segment);
    // From below, into the underside (solid downwards).
    contact = Fresh();
    ASSERT_TRUE(world->SweepCircle({1.5f, 1.0f, 0}, 0.5f, {0, 10, 0}, 0.5f, 0, contact));
    // Moving up, the centre stops one radius short of the underside, 3 - 0.5, and the normal
    // points down.
    EXPECT_FLOAT_EQ(2.5f, contact.point.y);
    EXPECT_FLOAT_EQ(-1.0f, contact.normal.y);
}

TEST_F(TerrainQueryTest, ASweptBoxInFrontOfTheOldestChunkTestsNoChunk)
{
    TerrainWorld* world = FlatWorld(0.0f);
    const float front = static_cast<float>(world->activeChunks.front()->firstIndex) - 3.0f;
    NewLine({{front - 5, 2.0f, 0}, {front + 5, 2.0f, 0}});
    ContactInfo contact = Fresh();
    ASSERT_TRUE(world->SweepCircle({front, 4.0f, 0}, 0.5f, {0, -10, 0}, 1.0f, 0, contact));
    // SampleGround does answer in front of the oldest chunk, but a sweep there has no chunk to
    // test; the one contact is the line's.
    EXPECT_EQ(TerrainWorld::kNoChunk, world->lastSweep.chunkIndex);
    EXPECT_EQ(1, world->lastSweep.contactCount);
    // A chunk's endIndex is exclusive: the newest chunk's end belongs to no chunk, and the oldest
    // one's end belongs to its successor, index 1.
    EXPECT_EQ(TerrainWorld::kNoChunk, world->FindChunkIndex(world->activeChunks.back()->endIndex));
    EXPECT_EQ(1, world->FindChunkIndex(world->activeChunks.front()->endIndex));
}
