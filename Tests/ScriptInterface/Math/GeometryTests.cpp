/*
 * Checks the script-side boxes, rectangles, rays, bone weights and ray hits. The inputs are mostly
 * small numbers that floats hold exactly, so results are compared without a tolerance. Several
 * tests change one object step by step, and each expectation there depends on the steps before it.
 * NaN inputs pin down how each comparison is written, since box and rectangle treat them in
 * opposite ways.
 */
#include "Runtime/ScriptInterface/Math/BoneWeight.h"
#include "Runtime/ScriptInterface/Math/Bounds.h"
#include "Runtime/ScriptInterface/Math/BoundsBindings.h"
#include "Runtime/ScriptInterface/Math/Ray.h"
#include "Runtime/ScriptInterface/Math/RaycastHit.h"
#include "Runtime/ScriptInterface/Math/Rect.h"
#include "Runtime/ScriptInterface/Math/VectorBindings.h"
#include "Tests/ScriptInterface/Math/MathTestValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using ZorvaEngine::BoneWeight;
using ZorvaEngine::Bounds;
using ZorvaEngine::Ray;
using ZorvaEngine::Rect;
using ZorvaEngine::Vector2;
using ZorvaEngine::Vector3;

namespace
{

// Compares all four values, so an edge setter that disturbs one it should leave alone is caught as
// well.
void ExpectRect(const Rect& r, float x, float y, float width, float height)
{
    EXPECT_EQ(x, r.get_x());
    EXPECT_EQ(y, r.get_y());
    EXPECT_EQ(width, r.get_width());
    EXPECT_EQ(height, r.get_height());
}

TEST(ScriptBounds, ConstructionCornersAndSize)
{
    // The second argument is the full size, and the extents are half of it: (2, 4, 6) gives (1, 2,
    // 3), and the corners are centre minus and plus extents.
    const Bounds b(Vector3(), Vector3(2.0f, 4.0f, 6.0f));
    EXPECT_TRUE(b.get_extents().Equals(Vector3(1.0f, 2.0f, 3.0f)));
    EXPECT_TRUE(b.get_min().Equals(Vector3(-1.0f, -2.0f, -3.0f)));
    EXPECT_TRUE(b.get_max().Equals(Vector3(1.0f, 2.0f, 3.0f)));
    EXPECT_TRUE(b.get_size().Equals(Vector3(2.0f, 4.0f, 6.0f)));
    EXPECT_EQ("Center: (0.0, 0.0, 0.0), Extents: (1.0, 2.0, 3.0)", b.ToString());
}

TEST(ScriptBounds, ContainsIncludesFacesAndNaN)
{
    const Bounds b(Vector3(), Vector3(2.0f, 2.0f, 2.0f));
    struct Case
    {
        Vector3 point;
        bool inside;
    };
    // Points on a face count as inside. A coordinate is rejected only when a comparison finds it
    // outside, and comparisons with NaN are false, so a NaN x passes. (NaN, 2, 0.5) still fails
    // because y = 2 is above 1.
    const Case cases[] = {
        {Vector3(1.0f, 0.0f, 0.0f), true},     {Vector3(-1.0f, -1.0f, -1.0f), true},
        {Vector3(1.0001f, 0.0f, 0.0f), false}, {Vector3(0.0f, 0.0f, -1.0001f), false},
        {Vector3(kNaN, 0.5f, 0.5f), true},     {Vector3(kNaN, 2.0f, 0.5f), false},
        {Vector3(0.0f, 0.0f, 0.0f), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.point.ToString().c_str());
        EXPECT_EQ(c.inside, b.Contains(c.point));
    }

    // set_min above the current max gives negative extents: no finite point is inside.
    Bounds inverted = b;
    // The max stays at 1 while the min moves to 2, so each extent becomes (1 - 2) / 2 = -0.5. The
    // centre is then 1.5, and even that point is outside.
    inverted.set_min(Vector3(2.0f, 2.0f, 2.0f));
    EXPECT_LT(inverted.get_extents().x, 0.0f);
    EXPECT_FALSE(inverted.Contains(Vector3(1.5f, 1.5f, 1.5f)));
    EXPECT_FALSE(inverted.Contains(Vector3(0.0f, 0.0f, 0.0f)));
}

TEST(ScriptBounds, EncapsulateGrowsFromTheCorners)
{
    // A new Bounds is a box of no size at the origin. Taking in (2, 2, 2) stretches it over 0..2
    // on each axis, which gives centre 1 and extents 1.
    Bounds b;
    b.Encapsulate(Vector3(2.0f, 2.0f, 2.0f));
    EXPECT_TRUE(b.get_center().Equals(Vector3(1.0f, 1.0f, 1.0f)));
    EXPECT_TRUE(b.get_extents().Equals(Vector3(1.0f, 1.0f, 1.0f)));
    EXPECT_TRUE(b.Contains(Vector3()));

    // The added box runs from (-4, -1, -1) to (-2, 1, 1). Joined with 0..2, the result runs from
    // (-4, -1, -1) to (2, 2, 2).
    b.Encapsulate(Bounds(Vector3(-3.0f, 0.0f, 0.0f), Vector3(2.0f, 2.0f, 2.0f)));
    EXPECT_TRUE(b.get_min().Equals(Vector3(-4.0f, -1.0f, -1.0f)));
    EXPECT_TRUE(b.get_max().Equals(Vector3(2.0f, 2.0f, 2.0f)));

    // The box's corner is the first argument of Min and Max, so a NaN coordinate poisons that axis.
    Bounds poisoned(Vector3(), Vector3(2.0f, 2.0f, 2.0f));
    poisoned.Encapsulate(Vector3(kNaN, 0.0f, 0.0f));
    EXPECT_TRUE(std::isnan(poisoned.get_center().x));
    // The damage stays on the x axis: y = 0 was already inside -1..1, so that extent is still 1.
    EXPECT_EQ(1.0f, poisoned.get_extents().y);

    Bounds moved;
    // set_max keeps the min at 0, so the centre moves to 2.
    moved.set_max(Vector3(4.0f, 4.0f, 4.0f));
    EXPECT_TRUE(moved.get_center().Equals(Vector3(2.0f, 2.0f, 2.0f)));
}

TEST(ScriptBounds, EqualsAndHash)
{
    const Bounds a(Vector3(1.0f, 2.0f, 3.0f), Vector3(2.0f, 2.0f, 2.0f));
    EXPECT_TRUE(a.Equals(Bounds(Vector3(1.0f, 2.0f, 3.0f), Vector3(2.0f, 2.0f, 2.0f))));
    EXPECT_FALSE(a.Equals(Bounds(Vector3(1.0f, 2.0f, 3.0f), Vector3(2.0f, 2.0f, 4.0f))));
    EXPECT_FALSE(a.Equals(Vector3(1.0f, 2.0f, 3.0f)));
    // The shift is done on an unsigned value, so bits pushed past the top simply drop off.
    const int32_t expected =
        a.get_center().GetHashCode() ^ static_cast<int32_t>(static_cast<uint32_t>(a.get_extents().GetHashCode()) << 2);
    EXPECT_EQ(expected, a.GetHashCode());
    // These two checks pin the first entry of each table, so putting another call in front of it
    // fails here.
    EXPECT_STREQ("ZorvaEngine.Bounds::INTERNAL_CALL_Internal_Contains", ZorvaEngine::GetBoundsInternalCalls()[0].name);
    EXPECT_STREQ("ZorvaEngine.Vector3::INTERNAL_CALL_Slerp", ZorvaEngine::GetVector3InternalCalls()[0].name);
}

TEST(ScriptRect, ContainsIsHalfOpen)
{
    const Rect r(0.0f, 0.0f, 10.0f, 10.0f);
    struct Case
    {
        Vector2 point;
        bool inside;
    };
    // The low edges belong to the rectangle and the high edges do not: 0 is inside, 10 is outside.
    // A point must pass each comparison to be inside, so NaN is rejected, the reverse of Bounds.
    const Case cases[] = {
        {Vector2(0.0f, 0.0f), true},     {Vector2(10.0f, 5.0f), false},   {Vector2(5.0f, 10.0f), false},
        {Vector2(9.999f, 9.999f), true}, {Vector2(-0.001f, 5.0f), false}, {Vector2(kNaN, 5.0f), false},
        {Vector2(5.0f, kNaN), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.point.ToString().c_str());
        EXPECT_EQ(c.inside, r.Contains(c.point));
        // The Vector3 form ignores z.
        EXPECT_EQ(c.inside, r.Contains(Vector3(c.point.x, c.point.y, 1000.0f)));
    }
    // With a negative width no x can be both at least 0 and below -10, so nothing is inside.
    EXPECT_FALSE(Rect(0.0f, 0.0f, -10.0f, 10.0f).Contains(Vector2(-5.0f, 5.0f)));
}

TEST(ScriptRect, EdgeSettersKeepTheOppositeEdge)
{
    Rect r(0.0f, 0.0f, 10.0f, 10.0f);
    // Moving the left edge to 2 keeps the right edge at 10, so the width shrinks to 8. Later lines
    // go on from this state.
    r.set_xMin(2.0f);
    ExpectRect(r, 2.0f, 0.0f, 8.0f, 10.0f);
    r.set_xMax(4.0f);
    ExpectRect(r, 2.0f, 0.0f, 2.0f, 10.0f);
    r.set_yMin(3.0f);
    ExpectRect(r, 2.0f, 3.0f, 2.0f, 7.0f);
    r.set_yMax(4.0f);
    ExpectRect(r, 2.0f, 3.0f, 2.0f, 1.0f);
    // set_x moves the whole rectangle instead: the width stays 2 and the right edge goes to 5 + 2
    // = 7.
    r.set_x(5.0f);
    ExpectRect(r, 5.0f, 3.0f, 2.0f, 1.0f);
    EXPECT_EQ(7.0f, r.get_xMax());
    // The arguments are two corners, so the width is 4 - 1 = 3 and the height 8 - 2 = 6.
    ExpectRect(Rect::MinMaxRect(1.0f, 2.0f, 4.0f, 8.0f), 1.0f, 2.0f, 3.0f, 6.0f);
    r.Set(1.0f, 2.0f, 3.0f, 4.0f);
    ExpectRect(r, 1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ("(x:1.00, y:2.00, width:3.00, height:4.00)", r.ToString());
}

TEST(ScriptRect, InequalityAndEqualsDisagreeOnNaN)
{
    const Rect a(1.0f, kNaN, 3.0f, 4.0f);
    const Rect b(1.0f, kNaN, 3.0f, 4.0f);
    // != compares plain floats, where NaN differs from itself, while Equals accepts two NaNs as
    // the same.
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a.Equals(b));
    EXPECT_FALSE(a.Equals(Rect(1.0f, 2.0f, 3.0f, 4.0f)));
    EXPECT_FALSE(Rect(1.0f, 2.0f, 3.0f, 4.0f) != Rect(1.0f, 2.0f, 3.0f, 4.0f));
    EXPECT_FALSE(a.Equals(ZorvaEngine::Vector4(1.0f, kNaN, 3.0f, 4.0f)));
}

TEST(ScriptRay, DirectionIsNormalised)
{
    const Ray r(Vector3(1.0f, 2.0f, 3.0f), Vector3(0.0f, 0.0f, 5.0f));
    EXPECT_TRUE(r.get_direction().Equals(Vector3(0.0f, 0.0f, 1.0f)));
    // Distance is measured along the unit direction, so 2 moves z from 3 to 5, not by 2 times the
    // original length 5.
    EXPECT_TRUE(r.GetPoint(2.0f).Equals(Vector3(1.0f, 2.0f, 5.0f)));
    // A zero direction can't be given unit length and stays zero, so the ray never leaves its
    // origin.
    const Ray stuck(Vector3(1.0f, 2.0f, 3.0f), Vector3());
    EXPECT_TRUE(stuck.get_direction().Equals(Vector3()));
    EXPECT_TRUE(stuck.GetPoint(100.0f).Equals(Vector3(1.0f, 2.0f, 3.0f)));
    EXPECT_EQ("Origin: (1.0, 2.0, 3.0), Dir: (0.0, 0.0, 1.0)", r.ToString());
}

TEST(ScriptBoneWeight, IndexesFirstThenWeights)
{
    BoneWeight a;
    a.m_Weight0 = 0.75f;
    a.m_Weight1 = 0.25f;
    a.m_BoneIndex0 = 3;
    a.m_BoneIndex1 = 7;
    // The weights are the same and only the two bone indexes trade places, so the order of the
    // bones matters to Equals.
    BoneWeight swapped = a;
    swapped.m_BoneIndex0 = 7;
    swapped.m_BoneIndex1 = 3;
    EXPECT_FALSE(a.Equals(swapped));
    EXPECT_TRUE(a.Equals(BoneWeight(a)));

    BoneWeight nanA = a;
    BoneWeight nanB = a;
    nanA.m_Weight2 = kNaN;
    nanB.m_Weight2 = kNaN;
    EXPECT_TRUE(nanA.Equals(nanB));
    nanB.m_Weight2 = 0.0f;
    EXPECT_FALSE(nanA.Equals(nanB));
    EXPECT_FALSE(a.Equals(ZorvaEngine::Vector4(0.75f, 0.25f, 0.0f, 0.0f)));

    const int32_t w0 = 0x3F400000; // bits(0.75)
    const int32_t w1 = 0x3E800000; // bits(0.25)
    auto shl = [](int32_t v, int bits) { return static_cast<int32_t>(static_cast<uint32_t>(v) << bits); };
    // An index hashes to itself and a weight to its float bits, each shifted by its own amount
    // before the XOR. The fields left at zero add nothing. The shifts may overflow: 0x3F400000
    // moved left by 5 keeps 0xE8000000.
    const int32_t expected = 3 ^ (7 << 2) ^ shl(w0, 5) ^ shl(w1, 4);
    EXPECT_EQ(expected, a.GetHashCode());
    EXPECT_EQ(0.25f, a.get_weight1());
    EXPECT_EQ(7, a.get_boneIndex1());
}

TEST(ScriptRaycastHit, FieldsReadBack)
{
    ZorvaEngine::RaycastHit hit;
    hit.m_Point = Vector3(1.0f, 2.0f, 3.0f);
    hit.m_Normal = Vector3(0.0f, 1.0f, 0.0f);
    EXPECT_TRUE(hit.get_point().Equals(Vector3(1.0f, 2.0f, 3.0f)));
    EXPECT_TRUE(hit.get_normal().Equals(Vector3(0.0f, 1.0f, 0.0f)));
    // No collider was set, so the getter returns null instead of raising.
    EXPECT_EQ(nullptr, hit.get_collider());
    EXPECT_EQ(nullptr, ZorvaEngine::RaycastHit2D().get_collider());
}
} // namespace
