// Blending clip and layer motion frames: the weighted sum, the override and additive layers, and the groups
// of fields the generic and human selectors and the layer's body mask choose.

#include "Runtime/Animation/Velarin/Human.h"
#include "Runtime/Animation/Velarin/MotionFrame.h"
#include "Runtime/Animation/Velarin/XformMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
using namespace velarin;
using math::Float4;
using math::float4;
using math::xform;

// Runs the motion frame operations on frames filled with known values and compares all eight
// transforms and the gravity weight with results worked out by hand. Transforms views a frame as
// an array, SampleFrame fills it, and Selections says which entries each choice of generic, human
// and mask may change. One test applies copy, add, override and blend under every selection, and
// the later ones pin down the arithmetic. Exact comparison is used where a value must stay
// untouched or be copied, a tolerance where it is computed.
HumanPoseMask FullMask()
{
    HumanPoseMask mask;
    FullHumanPoseMask(mask);
    return mask;
}

// Treats the eight xform fields as an array starting at m_DX. This relies on them lying one after
// another in the order given at Selection::changes; moving a field or putting another between them
// breaks every test that indexes the result.
xform* Transforms(MotionFrame& frame)
{
    return &frame.m_DX;
}
constexpr int kFrameTransformCount = 8;

// Every transform of a frame different: translation (base + i, ...), a rotation about a tilted axis, a scale.
MotionFrame SampleFrame(float base, float angle, float gravity)
{
    // With base 1, transform 2 gets the translation (3, 2, -1). Its rotation axis leans further
    // with i, while the scale depends on base alone. Frames made with different bases and angles
    // therefore differ in every transform.
    MotionFrame frame;
    xform* x = Transforms(frame);
    for (int i = 0; i < kFrameTransformCount; ++i)
    {
        x[i].t = Float4(base + static_cast<float>(i), 2.0f * base, -base, 0.0f);
        x[i].q = math::QuatAxisAngle(math::Normalize3(Float4(0.3f, 1.0f, 0.2f * static_cast<float>(i), 0.0f)), angle);
        x[i].s = Float4(1.0f + base, 1.0f, 2.0f, 1.0f);
    }
    frame.m_GravityWeight = gravity;
    return frame;
}

// Compares the twelve floats of translation, rotation and scale exactly. Here q and -q count as
// different, so even a mere sign flip shows up as a change.
bool SameXform(const xform& a, const xform& b)
{
    const float* pa = &a.t.x;
    const float* pb = &b.t.x;
    for (int i = 0; i < 12; ++i)
        if (pa[i] != pb[i])
            return false;
    return true;
}

void ExpectNear4(const float4& a, const float4& b, float tolerance, const char* what)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
    EXPECT_NEAR(a.w, b.w, tolerance) << what;
}

// Which transforms (in field order) an operation may change for a selector combination.
struct Selection
{
    const char* name;
    bool generic, human;
    HumanPoseMask mask;
    // One entry per transform, true when the operation has to change it. False means it must stay
    // exactly as it was or, for the blend, end as the identity.
    bool changes[kFrameTransformCount]; // DX, MotionX, Start, Stop, PrevRoot, PrevLeft, PrevRight, Target
    // Whether the gravity weight is taken along; in the table below it goes with m_DX.
    bool gravity;
};

// Generic picks the first four transforms; human picks m_DX and the last four. Clearing the root
// bit takes m_DX, the target and the gravity weight out of the human group, while clearing bit 27
// takes out the three previous transforms and leaves those.
std::vector<Selection> Selections()
{
    HumanPoseMask noRoot = FullMask();
    SetHumanPoseMaskBit(noRoot, kMaskRootBit, false);
    HumanPoseMask oneLegBitClear = FullMask();
    SetHumanPoseMaskBit(oneLegBitClear, 27, false);
    return {
        {"nothing", false, false, FullMask(), {false, false, false, false, false, false, false, false}, false},
        {"generic", true, false, FullMask(), {true, true, true, true, false, false, false, false}, true},
        {"human", false, true, FullMask(), {true, false, false, false, true, true, true, true}, true},
        {"human without root bit", false, true, noRoot, {false, false, false, false, true, true, true, false}, false},
        {"human with a leg bit clear",
         false,
         true,
         oneLegBitClear,
         {true, false, false, false, false, false, false, true},
         true},
    };
}

TEST(MotionFrame, ResetMakesEveryTransformTheIdentity)
{
    MotionFrame frame = SampleFrame(1.0f, 0.5f, 0.7f);
    ResetMotionFrame(frame);
    const MotionFrame identity;
    // The cast only serves Transforms, which takes a mutable frame. The identity frame is not
    // written.
    for (int i = 0; i < kFrameTransformCount; ++i)
        EXPECT_TRUE(SameXform(Transforms(frame)[i], Transforms(const_cast<MotionFrame&>(identity))[i])) << i;
    EXPECT_EQ(frame.m_GravityWeight, 0.0f);
}

TEST(MotionFrame, EveryOperationTouchesOnlyTheSelectedGroups)
{
    // The source differs from the original in every transform and in gravity, so a selected field
    // that was left alone cannot pass by chance.
    const MotionFrame source = SampleFrame(3.0f, 1.1f, 0.9f);
    const MotionFrame* sources[] = {&source, &source};
    const float weights[] = {0.25f, 0.5f};
    for (const Selection& selection : Selections())
    {
        const MotionFrame original = SampleFrame(1.0f, 0.4f, 0.2f);
        const struct
        {
            const char* name;
            std::function<void(MotionFrame&)> apply;
        } operations[] = {
            {"copy",
             [&](MotionFrame& d) { CopyMotionFrame(d, source, selection.generic, selection.human, selection.mask); }},
            {"add", [&](MotionFrame& d)
             { AddMotionFrameLayer(d, source, 0.5f, selection.generic, selection.human, selection.mask); }},
            {"override", [&](MotionFrame& d)
             { OverrideMotionFrameLayer(d, source, 0.5f, selection.generic, selection.human, selection.mask); }},
        };
        for (const auto& operation : operations)
        {
            MotionFrame frame = original;
            operation.apply(frame);
            // Checks both directions at once: a selected transform has to differ from the
            // original, an unselected one has to equal it exactly.
            for (int i = 0; i < kFrameTransformCount; ++i)
                EXPECT_EQ(!SameXform(Transforms(frame)[i], Transforms(const_cast<MotionFrame&>(original))[i]),
                          selection.changes[i])
                    << selection.name << ", " << operation.name << ", transform " << i;
            EXPECT_EQ(frame.m_GravityWeight != original.m_GravityWeight, selection.gravity)
                << selection.name << ", " << operation.name;
        }

        // The blend rebuilds the whole frame: what it does not select ends as the identity.
        MotionFrame blended = original;
        BlendMotionFrames(blended, sources, weights, 2, selection.generic, selection.human, selection.mask);
        for (int i = 0; i < kFrameTransformCount; ++i)
        {
            const xform& x = Transforms(blended)[i];
            // Both sources are the same frame, so translations are scaled by the weight sum 0.25 +
            // 0.5: transform 2 gives 0.75 * (3 + 2) = 3.75.
            if (selection.changes[i])
                EXPECT_NEAR(x.t.x, 0.75f * (3.0f + static_cast<float>(i)), 1e-5f) << selection.name << " " << i;
            else
                EXPECT_TRUE(SameXform(x, xform())) << selection.name << ", blend, transform " << i;
        }
        // Gravity is divided by the weight sum, unlike the translation: (0.25 + 0.5) * 0.9 / 0.75
        // = 0.9.
        EXPECT_NEAR(blended.m_GravityWeight, selection.gravity ? 0.9f : 0.0f, 1e-6f) << selection.name;
    }
}

TEST(MotionFrame, ABlendBelowFullWeightLeansTowardsTheIdentityAndKeepsTranslationsAtStrength)
{
    MotionFrame a = SampleFrame(1.0f, 0.8f, 1.0f);
    MotionFrame b = SampleFrame(2.0f, -0.4f, 0.0f);
    const MotionFrame* sources[] = {&a, &b};
    const float weights[] = {0.2f, 0.3f};
    MotionFrame out;
    BlendMotionFrames(out, sources, weights, 2, true, true, FullMask());
    for (int i = 0; i < kFrameTransformCount; ++i)
    {
        const xform& x = Transforms(out)[i];
        const xform& xa = Transforms(a)[i];
        const xform& xb = Transforms(b)[i];
        ExpectNear4(x.t, xa.t * 0.2f + xb.t * 0.3f, 1e-5f, "translation");
        // The second rotation is negated when it points away from the sum so far, so both add up
        // in one hemisphere.
        float4 sum = xa.q * 0.2f + (math::Dot4(xa.q * 0.2f, xb.q) < 0.0f ? xb.q * -0.3f : xb.q * 0.3f);
        // The weight missing from 1, here 1 - 0.2 - 0.3, goes to the identity rotation, whose only
        // nonzero part is w.
        sum.w += 0.5f;
        ExpectNear4(x.q, math::Normalize(sum), 1e-5f, "rotation");
        // The sources have an x scale of 2 and 3, yet the result is exactly 1: the blend does not
        // carry scales over.
        ExpectNear4(x.s, Float4(1.0f, 1.0f, 1.0f, 1.0f), 0.0f, "scale");
    }
    // A weighted average: (0.2 * 1 + 0.3 * 0) / 0.5 = 0.4.
    EXPECT_NEAR(out.m_GravityWeight, 0.4f, 1e-6f);
}

TEST(MotionFrame, ABlendOfNoWeightIsTheIdentityAndOppositeRotationsKeepTheirDirection)
{
    MotionFrame a = SampleFrame(1.0f, 0.8f, 1.0f);
    const MotionFrame* one[] = {&a};
    const float none[] = {0.0f};
    // Starts with other values, so the identity found afterwards must come from the blend.
    // Averaging gravity over a weight sum of 0 has to give 0, not a NaN.
    MotionFrame out = SampleFrame(5.0f, 0.1f, 0.3f);
    BlendMotionFrames(out, one, none, 1, true, true, FullMask());
    EXPECT_EQ(out.m_GravityWeight, 0.0f);
    for (int i = 0; i < kFrameTransformCount; ++i)
        ExpectNear4(Transforms(out)[i].q, Float4(0.0f, 0.0f, 0.0f, 1.0f), 0.0f, "no weight");

    // q and -q: the second is taken in the first one's hemisphere.
    MotionFrame negated = a;
    // The same rotation with its sign turned. Added as they are, the two halves would cancel to a
    // zero quaternion with no direction to normalize.
    for (int i = 0; i < kFrameTransformCount; ++i)
        Transforms(negated)[i].q = Transforms(a)[i].q * -1.0f;
    const MotionFrame* opposite[] = {&a, &negated};
    const float halves[] = {0.5f, 0.5f};
    BlendMotionFrames(out, opposite, halves, 2, true, true, FullMask());
    for (int i = 0; i < kFrameTransformCount; ++i)
        ExpectNear4(Transforms(out)[i].q, Transforms(a)[i].q, 1e-6f, "q and -q");

    // The destination may be one of the sources.
    MotionFrame self = a;
    const MotionFrame* itself[] = {&self, &self};
    // A blend that cleared its destination before reading the sources would lose the translation
    // here; the two halves have to give it back whole.
    BlendMotionFrames(self, itself, halves, 2, true, false, FullMask());
    ExpectNear4(self.m_MotionX.t, a.m_MotionX.t, 1e-6f, "in place");
}

TEST(MotionFrame, OverrideMovesTowardsTheSourceAndTakesTheScaleSignFromTheHeavierSide)
{
    MotionFrame destination;
    destination.m_MotionX.t = Float4(1.0f, 0.0f, 0.0f, 0.0f);
    // The x and y scales mirror the source's, 4 against -1 and -1 against 4, so one run shows the
    // sign rule from both sides.
    destination.m_MotionX.s = Float4(4.0f, -1.0f, 1.0f, 1.0f);
    destination.m_GravityWeight = 1.0f;
    MotionFrame source;
    source.m_MotionX.t = Float4(3.0f, 0.0f, 0.0f, 0.0f);
    source.m_MotionX.q = math::QuatAxisAngle(Float4(0.0f, 1.0f, 0.0f, 0.0f), 1.0f) * -1.0f; // far hemisphere
    source.m_MotionX.s = Float4(-1.0f, 4.0f, 1.0f, 1.0f);

    const struct
    {
        // Magnitudes blend as powers: at 0.5, x is 4^0.5 * 1^0.5 = 2. At the tie the sign is the
        // destination's, giving 2 and -2; from 0.51 on it is the source's, and both signs turn.
        float weight;
        float scaleX, scaleY;
    } cases[] = {{0.5f, 2.0f, -2.0f}, {0.51f, -std::pow(4.0f, 0.49f), std::pow(4.0f, 0.51f)}};
    for (const auto& c : cases)
    {
        MotionFrame out = destination;
        OverrideMotionFrameLayer(out, source, c.weight, true, false, FullMask());
        EXPECT_NEAR(out.m_MotionX.t.x, 1.0f + 2.0f * c.weight, 1e-6f) << c.weight;
        EXPECT_NEAR(out.m_MotionX.s.x, c.scaleX, 1e-5f) << c.weight;
        EXPECT_NEAR(out.m_MotionX.s.y, c.scaleY, 1e-5f) << c.weight;
        EXPECT_NEAR(out.m_GravityWeight, 1.0f - c.weight, 1e-6f) << c.weight;
        // Halfway (in the destination's hemisphere) between the identity and a turn of 1 radian.
        EXPECT_NEAR(2.0f * std::atan2(out.m_MotionX.q.y, out.m_MotionX.q.w),
                    2.0f * std::atan2(c.weight * std::sin(0.5f), 1.0f - c.weight + c.weight * std::cos(0.5f)), 1e-5f)
            << c.weight;
    }
    // From weight 1 on the source is copied exactly, with its quaternion sign kept. Weight 2 must
    // not overshoot to a translation of 5, and a NaN weight must not spread into the frame.
    for (float copyWeight : {1.0f, 2.0f, std::nanf("")})
    {
        MotionFrame out = destination;
        OverrideMotionFrameLayer(out, source, copyWeight, true, false, FullMask());
        EXPECT_TRUE(SameXform(out.m_MotionX, source.m_MotionX)) << copyWeight;
        EXPECT_EQ(out.m_GravityWeight, 0.0f) << copyWeight;
    }
}

TEST(MotionFrame, AnAdditiveLayerComposesTheSourceWeightedTowardsTheIdentity)
{
    MotionFrame destination;
    destination.m_DX.t = Float4(1.0f, 0.0f, 0.0f, 0.0f);
    destination.m_DX.q = math::QuatAxisAngle(Float4(0.0f, 1.0f, 0.0f, 0.0f), 1.5707964f);
    destination.m_DX.s = Float4(3.0f, 1.0f, 1.0f, 1.0f);
    destination.m_GravityWeight = 0.25f;
    MotionFrame source;
    source.m_DX.t = Float4(2.0f, 0.0f, 0.0f, 0.0f);
    source.m_DX.q = math::QuatAxisAngle(Float4(0.0f, 1.0f, 0.0f, 0.0f), 1.0f);
    source.m_DX.s = Float4(-2.0f, 1.0f, 1.0f, 1.0f);
    source.m_GravityWeight = 0.5f;

    MotionFrame out = destination;
    AddMotionFrameLayer(out, source, 0.5f, true, false, FullMask());
    // The source's scale magnitude is raised to the weight and keeps its sign: 2^0.5 = 1.4142, so
    // x becomes 3 * -1.4142.
    EXPECT_NEAR(out.m_DX.s.x, 3.0f * -1.4142135f, 1e-5f);
    // The weighted source translation (1, 0, 0) scaled by the destination (3) and turned a quarter about Y.
    ExpectNear4(out.m_DX.t, Float4(1.0f, 0.0f, -3.0f, 0.0f), 1e-5f, "translation");
    // The weight scales only the vector part; w stays and the result is normalized. Half of a 1
    // radian turn therefore comes out at about 0.533 radians, not 0.5. The destination's rotation
    // stands on the left of the product.
    const float4 weighted = math::Normalize(Float4(0.0f, 0.5f * std::sin(0.5f), 0.0f, std::cos(0.5f)));
    ExpectNear4(out.m_DX.q, math::Normalize(math::QuatMul(destination.m_DX.q, weighted)), 1e-6f, "rotation");
    // Gravity is added with the weight: 0.25 + 0.5 * 0.5 = 0.5.
    EXPECT_NEAR(out.m_GravityWeight, 0.5f, 1e-6f);
}
} // namespace
