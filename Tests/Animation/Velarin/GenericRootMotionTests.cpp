// Root motion of a generic clip: the motion reduced to heading and position, the delta between two times
// and across a loop's wrap, the bake-into-pose and keep-start settings, the level and the heading offset.

#include "Runtime/Animation/Velarin/GenericRootMotion.h"
#include "Runtime/Animation/Velarin/XformMath.h"
#include "Tests/Animation/Velarin/MuscleClipBuilder.h"
#include "Tests/Animation/Velarin/RootMotionChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
using namespace velarin;
using namespace velarin_test;
using math::Float4;
using math::float4;
using math::xform;

// The heading angle of a rotation about Y.
float HeadingAngle(const float4& q)
{
    // The arctangent gives the half angle, so the result is doubled and q and -q come out a full
    // turn apart. With w at or above 0 it stays within half a circle either way.
    return 2.0f * std::atan2(q.y, q.w);
}

// The clip's motion at clip time τ (seconds, the clip runs 0 to 1): translation (0.7τ, 0.3τ², 1.1τ) and a
// heading of heading(τ), with a tilt about X that the projection drops.
xform MotionAt(float tau, const std::function<float(float)>& heading)
{
    // The tilt is multiplied on the right of the yaw, which scales y and w by the same cos(0.15).
    // Their ratio still holds the heading, so Flat recovers heading(tau) exactly although the
    // rotation leans.
    xform x;
    x.t = Float4(0.7f * tau, 0.3f * tau * tau, 1.1f * tau, 0.0f);
    x.q = math::Normalize(math::QuatMul(Yaw(heading(tau)), math::QuatAxisAngle(Float4(1, 0, 0, 0), 0.3f)));
    return x;
}

// Projected as with no settings: heading and position.
xform Flat(const xform& x)
{
    xform result;
    result.t = x.t;
    // Dropping x and z and normalizing leaves the turn about Y. This needs y and w not both zero,
    // so the half-turn test at the end writes its expected identity out by hand.
    result.q = math::Normalize(Float4(0.0f, x.q.y, 0.0f, x.q.w));
    return result;
}

// A generic clip of one second whose motion curves are dense at 20 frames a second, with the stored start
// and stop motion.
struct GenericClip
{
    std::function<float(float)> heading;
    BuiltMuscleClip clip;
    // Bound to the constant reached through clip, so it has to be declared after clip: members are
    // initialized in declaration order.
    ClipMuscleConstant& c;

    explicit GenericClip(std::function<float(float)> h = [](float tau) { return 0.5f * tau; })
        : heading(h), clip(MuscleClipBuilder(0.0f, 1.0f, 20.0f)
                               .DenseTransform(kClipMotionSlot, [h](float tau) { return MotionAt(tau, h); })),
          c(*clip.constant)
    {
        c.m_KeepOriginalPositionY = false; // the constant's default; these tests set each setting themselves
        // Start and stop are stored values beside the curves. Tests overwrite them to tell what
        // the evaluation takes from the constant and what it samples.
        c.m_MotionStartX = MotionAt(0.0f, h);
        c.m_MotionStopX = MotionAt(1.0f, h);
    }
    xform At(float tau) const { return MotionAt(tau, heading); }

    MotionFrame Run(float previous, float current)
    {
        // Input fields other than the two times keep their defaults, and the frame is new on each
        // run, so no result carries over from an earlier one.
        ClipMotionInput input;
        input.m_PreviousTime = previous;
        input.m_CurrentTime = current;
        MotionFrame frame;
        ComputeGenericRootMotion(c, input, frame, *clip.cache);
        return frame;
    }
};

TEST(GenericRootMotion, TheDeltaIsTheHeightDifferenceAndTheHorizontalMoveInThePreviousHeading)
{
    GenericClip g;
    // Time runs backwards here, by 0.4 and so without a wrap. The height changes by 0.3 * 0.16 -
    // 0.3 * 0.64 = -0.144, whatever the heading.
    const MotionFrame frame = g.Run(0.8f, 0.4f);
    EXPECT_NEAR(frame.m_DX.t.y, -0.144f, 1e-5f);
    EXPECT_TRUE(Near(frame.m_DX, SeenFrom(Flat(g.At(0.8f)), Flat(g.At(0.4f)))));
    EXPECT_TRUE(Near(frame.m_MotionX, Flat(g.At(0.4f))));
    EXPECT_TRUE(Near(frame.m_MotionStartX, Flat(g.At(0.0f))));
    EXPECT_TRUE(Near(frame.m_MotionStopX, Flat(g.At(1.0f))));
    EXPECT_EQ(frame.m_DX.s.x, 1.0f);
}

TEST(GenericRootMotion, ALoopingClipWrapsOverItsEndsAndOtherwiseMovesBetweenTheTwoTimes)
{
    const struct
    {
        const char* name;
        bool loop;
        float previous, current;
        // Times more than half the clip apart count as a wrap: 0.9 to 0.1 passes the stop, 0.1 to
        // 0.9 passes the start backwards. 0.75 and 0.25 are exact in binary, so their difference
        // is exactly 0.5 and tests the boundary itself.
        int path; // 0 plain, 1 forward over the stop, 2 backward over the start
    } cases[] = {
        {"forward wrap", true, 0.9f, 0.1f, 1},
        {"backward wrap", true, 0.1f, 0.9f, 2},
        {"without loop a plain backward delta", false, 0.9f, 0.1f, 0},
        {"a difference of exactly 0.5 is no wrap", true, 0.75f, 0.25f, 0},
    };
    for (const auto& c : cases)
    {
        GenericClip g;
        g.c.m_LoopTime = c.loop;
        const MotionFrame frame = g.Run(c.previous, c.current);
        const xform P = Flat(g.At(c.previous)), C = Flat(g.At(c.current));
        const xform S = Flat(g.At(0.0f)), E = Flat(g.At(1.0f));
        // A wrap is two pieces joined at the clip's ends. From 0.9 to 0.1 that is 0.9 to the stop,
        // then the start to 0.1, together 0.2 seconds of motion and not 0.8 seconds backwards.
        const xform expected = c.path == 1   ? FollowedBy(SeenFrom(P, E), SeenFrom(S, C))
                               : c.path == 2 ? FollowedBy(SeenFrom(P, S), SeenFrom(E, C))
                                             : SeenFrom(P, C);
        EXPECT_TRUE(Near(frame.m_DX, expected)) << c.name;
    }
    GenericClip same;
    EXPECT_TRUE(Near(same.Run(0.3f, 0.3f).m_DX, xform(), 0.0f, true)) << "equal times";
}

TEST(GenericRootMotion, BakingTheOrientationKeepsTheStartHeadingEverywhere)
{
    // The heading starts at 0.4 so that keeping the start heading can be told from having no
    // heading at all.
    GenericClip g([](float tau) { return 0.4f + 1.5f * tau; });
    g.c.m_LoopBlendOrientation = true;
    const MotionFrame frame = g.Run(0.2f, 0.7f);
    const float4 start = Yaw(0.4f);
    for (const xform* x : {&frame.m_MotionX, &frame.m_MotionStartX, &frame.m_MotionStopX})
        EXPECT_NEAR(std::fabs(math::Dot4(x->q, start)), 1.0f, 1e-5f);
    // With the heading baked the delta has no turn, and its move is seen from the start heading
    // 0.4, not from the sampled heading at 0.2 seconds, which is 0.7.
    EXPECT_TRUE(Near(frame.m_DX, xform{math::QuatRotate(math::QuatConj(start), g.At(0.7f).t - g.At(0.2f).t),
                                       Float4(0, 0, 0, 1), Float4(1, 1, 1, 1)}));
}

TEST(GenericRootMotion, PositionSettingsAndTheLevel)
{
    {
        GenericClip g;
        // The curves start at the origin, so a stored start elsewhere shows which of the two a
        // setting subtracts.
        g.c.m_MotionStartX.t = Float4(0.5f, 2.0f, -1.0f, 0.0f);
        g.c.m_KeepOriginalPositionY = true;
        g.c.m_Level = 0.3f;
        const MotionFrame frame = g.Run(0.2f, 0.6f);
        EXPECT_NEAR(frame.m_MotionStartX.t.y, 0.3f, 1e-6f);
        // The sampled height 0.108 loses the stored start height 2.0 and gains the level 0.3,
        // giving -1.592. The start itself becomes 2.0 - 2.0 + 0.3, and x keeps its sampled 0.42
        // because only the height setting is on.
        EXPECT_NEAR(frame.m_MotionX.t.y, 0.3f * 0.36f - 2.0f + 0.3f, 1e-5f);
        EXPECT_NEAR(frame.m_MotionX.t.x, 0.42f, 1e-5f);
    }
    {
        GenericClip g;
        g.c.m_KeepOriginalPositionXZ = true;
        g.c.m_MotionStartX.t = Float4(0.5f, 2.0f, -1.0f, 0.0f);
        const MotionFrame frame = g.Run(0.2f, 0.6f);
        EXPECT_NEAR(frame.m_MotionStartX.t.x, 0.0f, 1e-6f);
        // Subtracting the stored start z of -1 adds 1 to the sampled 0.66. The height keeps its
        // sampled value.
        EXPECT_NEAR(frame.m_MotionX.t.z, 0.66f + 1.0f, 1e-5f);
        EXPECT_NEAR(frame.m_MotionX.t.y, 0.108f, 1e-5f);
    }
    {
        GenericClip g;
        g.c.m_LoopBlendPositionY = true;
        g.c.m_LoopBlendPositionXZ = true;
        const MotionFrame frame = g.Run(0.2f, 0.6f);
        // Baked axes must give a delta of exactly zero, hence no tolerance. The turn is not baked
        // and still comes through: 0.5 * (0.6 - 0.2) = 0.2.
        EXPECT_EQ(frame.m_DX.t.x, 0.0f);
        EXPECT_EQ(frame.m_DX.t.y, 0.0f);
        EXPECT_EQ(frame.m_DX.t.z, 0.0f);
        EXPECT_NEAR(frame.m_MotionX.t.y, 0.0f, 1e-6f);
        EXPECT_NEAR(HeadingAngle(frame.m_DX.q), 0.2f, 1e-4f);
    }
}

TEST(GenericRootMotion, TheHeadingOffsetTurnsEveryHeadingButNotTheDelta)
{
    GenericClip reference;
    const MotionFrame without = reference.Run(0.2f, 0.6f);
    const struct
    {
        float degrees;
        // 30 degrees is the plain conversion. 360 degrees is expected to turn by half a circle,
        // not a full one, because large offsets are held there.
        float turn; // radians
    } cases[] = {{30.0f, 0.52359878f}, {360.0f, 3.1415927f}};
    for (const auto& c : cases)
    {
        GenericClip g;
        g.c.m_OrientationOffsetY = c.degrees;
        const MotionFrame frame = g.Run(0.2f, 0.6f);
        EXPECT_TRUE(Near(frame.m_MotionX,
                         xform{without.m_MotionX.t, math::Normalize(math::QuatMul(without.m_MotionX.q, Yaw(c.turn))),
                               Float4(1, 1, 1, 1)},
                         2e-4f))
            << c.degrees;
        // The delta turns the same; its move is seen from the turned heading.
        const xform turnedMove{math::QuatRotate(math::QuatConj(Yaw(c.turn)), without.m_DX.t), without.m_DX.q,
                               Float4(1, 1, 1, 1)};
        EXPECT_TRUE(Near(frame.m_DX, turnedMove, 2e-4f)) << c.degrees;
    }
}

TEST(GenericRootMotion, WithoutTheFirstMotionSlotThereIsNoMotion)
{
    GenericClip g;
    // An index of -1 marks the slot as having no curve.
    g.c.m_IndexArray[kClipMotionSlot] = -1;
    g.c.m_MotionStartX.t.x = 7.0f;
    MotionFrame frame;
    // Leftover values show what gets written: the delta and the motion are reset to the identity,
    // while the start keeps the frame's 5 and does not take the constant's 7. Run would hide this,
    // since it makes its own frame.
    frame.m_DX.t.x = 3.0f;
    frame.m_MotionX.t.x = 3.0f;
    frame.m_MotionStartX.t.x = 5.0f;
    ClipMotionInput input;
    input.m_PreviousTime = 0.1f;
    input.m_CurrentTime = 0.6f;
    ComputeGenericRootMotion(g.c, input, frame, *g.clip.cache);
    EXPECT_TRUE(Near(frame.m_DX, xform(), 0.0f, true));
    EXPECT_TRUE(Near(frame.m_MotionX, xform(), 0.0f, true));
    EXPECT_EQ(frame.m_MotionStartX.t.x, 5.0f);
}

TEST(GenericRootMotion, ATurnOfMoreThanHalfACircleComesOutAsTheShorterTurn)
{
    // The heading goes from 0.6 to 4.8, a turn of 4.2 that exceeds pi, so the delta must be 4.2 -
    // 2 pi, about -2.08.
    GenericClip g([](float tau) { return 0.6f + 4.2f * tau; });
    const MotionFrame frame = g.Run(0.0f, 1.0f);
    // Checked before the angle is read, because HeadingAngle gives the shorter turn only when w is
    // not negative.
    EXPECT_GE(frame.m_DX.q.w, 0.0f);
    EXPECT_NEAR(HeadingAngle(frame.m_DX.q), 4.2f - 6.2831853f, 1e-4f);
    // The motion's own rotation is not flipped to a positive w: half of 4.8 is 2.4, whose cosine
    // is negative.
    EXPECT_LT(frame.m_MotionX.q.w, 0.0f);
}

TEST(GenericRootMotion, ARotationWithoutHeadingGivesTheIdentityHeading)
{
    // Half turns about horizontal axes: y = w = 0.
    GenericClip g;
    // Stop and start are both without a heading, and the looping run from 0.9 to 0.1 passes both
    // ends. Normalizing the zero left after the projection would otherwise divide by zero and
    // spread NaN into the delta.
    g.c.m_MotionStopX.q = Float4(1.0f, 0.0f, 0.0f, 0.0f);
    g.c.m_MotionStartX.q = Float4(0.0f, 0.0f, 1.0f, 0.0f);
    g.c.m_LoopTime = true;
    g.c.m_KeepOriginalOrientation = true;
    const MotionFrame frame = g.Run(0.9f, 0.1f);
    for (const xform* x : {&frame.m_DX, &frame.m_MotionX, &frame.m_MotionStartX, &frame.m_MotionStopX})
        EXPECT_TRUE(Finite(*x));
    EXPECT_TRUE(Near(frame.m_MotionStopX, xform{g.At(1.0f).t, Float4(0, 0, 0, 1), Float4(1, 1, 1, 1)}));
    EXPECT_TRUE(Near(frame.m_MotionStartX, xform{g.At(0.0f).t, Float4(0, 0, 0, 1), Float4(1, 1, 1, 1)}));
}
} // namespace
