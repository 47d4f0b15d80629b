// The human body model's tables and defaults and the human pose operations: blending with the identity
// share and hemisphere alignment, scale signs, layers under masks, masked copies, mirroring, differences and
// composition.

#include "Runtime/Animation/Velarin/Human.h"
#include "Runtime/Animation/Velarin/XformMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
using namespace velarin;
using math::Float4;
using math::float4;
using math::xform;

// The axis is normalized here, so callers can pass any direction except the zero vector.
float4 PoseTurn(float x, float y, float z, float angle)
{
    return math::QuatAxisAngle(math::Normalize3(Float4(x, y, z, 0.0f)), angle);
}

// A pose with every part set to something distinct.
HumanPose SamplePose(float seed)
{
    // The pose is initialized before it is filled. Tests compare separately built samples byte for
    // byte, so the same seed has to give the same bytes.
    HumanPose pose;
    InitHumanPose(pose);
    pose.m_RootX.t = Float4(seed, 2.0f * seed, -seed, 0.0f);
    pose.m_RootX.q = PoseTurn(1.0f, seed, 0.3f, 0.5f + seed);
    // The scale has to stay positive for the blend test's fractional power, so a seed must be
    // above -1. The lowest one used is -0.2, which gives 0.8.
    pose.m_RootX.s = Float4(1.0f + seed, 0.8f, 1.1f, 1.0f);
    for (int g = 0; g < kHumanGoalCount; ++g)
    {
        // Position, rotation and position weight all depend on g, so goals that are mixed up or
        // exchanged show. The position weights run 0, 0.25, 0.5, 0.75.
        pose.m_GoalArray[g].m_X.t = Float4(0.1f * g + seed, -0.2f * g, 0.3f, 0.0f);
        pose.m_GoalArray[g].m_X.q = PoseTurn(0.2f * g, 1.0f, -seed, 0.4f + 0.1f * g);
        pose.m_GoalArray[g].m_WeightT = 0.25f * g;
        pose.m_GoalArray[g].m_WeightR = 0.5f;
    }
    for (int m = 0; m < kHumanMuscleCount; ++m)
        pose.m_DoFArray[m] = seed + 0.01f * m;
    for (int i = 0; i < kHandDoFCount; ++i)
    {
        // The left hand falls from -seed while the right one rises from seed / 2, so swapped hands
        // cannot pass for each other.
        pose.m_LeftHandPose.m_DoFArray[i] = -seed - 0.02f * i;
        pose.m_RightHandPose.m_DoFArray[i] = seed * 0.5f + 0.03f * i;
    }
    pose.m_LookAtPosition = Float4(1.0f, 2.0f, 3.0f, 0.0f);
    pose.m_LookAtWeight = Float4(0.1f, 0.2f, 0.3f, 0.4f);
    return pose;
}

void ExpectSameTransform(const xform& a, const xform& b, float tolerance = 1e-5f)
{
    EXPECT_NEAR(a.t.x, b.t.x, tolerance);
    EXPECT_NEAR(a.t.y, b.t.y, tolerance);
    EXPECT_NEAR(a.t.z, b.t.z, tolerance);
    // The absolute dot product accepts q and -q as equal, since both are the same orientation.
    EXPECT_NEAR(std::fabs(math::Dot4(a.q, b.q)), 1.0f, tolerance);
    EXPECT_NEAR(a.s.x, b.s.x, tolerance);
    EXPECT_NEAR(a.s.y, b.s.y, tolerance);
    EXPECT_NEAR(a.s.z, b.s.z, tolerance);
}

void ExpectSameValues(const HumanPose& a, const HumanPose& b, float tolerance = 1e-5f)
{
    for (int m = 0; m < kHumanMuscleCount; ++m)
        EXPECT_NEAR(a.m_DoFArray[m], b.m_DoFArray[m], tolerance) << "muscle " << m;
    for (int i = 0; i < kHandDoFCount; ++i)
    {
        EXPECT_NEAR(a.m_LeftHandPose.m_DoFArray[i], b.m_LeftHandPose.m_DoFArray[i], tolerance);
        EXPECT_NEAR(a.m_RightHandPose.m_DoFArray[i], b.m_RightHandPose.m_DoFArray[i], tolerance);
    }
}

void ExpectSamePose(const HumanPose& a, const HumanPose& b, float tolerance = 1e-5f)
{
    // Goal weights and the look-at fields are not compared here. Tests that care about those check
    // them separately.
    ExpectSameTransform(a.m_RootX, b.m_RootX, tolerance);
    for (int g = 0; g < kHumanGoalCount; ++g)
        ExpectSameTransform(a.m_GoalArray[g].m_X, b.m_GoalArray[g].m_X, tolerance);
    ExpectSameValues(a, b, tolerance);
}

bool BytesEqual(const HumanPose& a, const HumanPose& b)
{
    // A bitwise comparison covers the goal weights and look-at fields as well and allows no
    // rounding, so it suits operations that must leave a pose untouched.
    return std::memcmp(&a, &b, sizeof(HumanPose)) == 0;
}

TEST(VelarinHumanModel, TablesAndDefaults)
{
    // Names are checked by position because the tables are read by index, so an entry inserted or
    // lost before these would show.
    EXPECT_STREQ(HumanBoneNameAt(0), "Hips");
    EXPECT_STREQ(HumanBoneNameAt(23), "Jaw");
    EXPECT_STREQ(BodyMuscleNameAt(21), "Left Lower Leg Stretch");
    EXPECT_STREQ(BodyMuscleNameAt(51), "Right Hand In-Out");

    Human human;
    InitHuman(human);
    // The masses are shares of the whole body and must add up to 1. The chest has twice the share
    // of the hips, and the jaw has exactly none.
    float sum = 0.0f;
    for (float mass : human.m_HumanBoneMass)
        sum += mass;
    EXPECT_NEAR(sum, 1.0f, 1e-5f);
    EXPECT_NEAR(human.m_HumanBoneMass[kHips], 0.14545454f, 1e-7f);
    EXPECT_NEAR(human.m_HumanBoneMass[kChest], 0.29090909f, 1e-7f);
    EXPECT_EQ(human.m_HumanBoneMass[kJaw], 0.0f);
    EXPECT_EQ(human.m_HumanBoneIndex[kHead], -1);
    EXPECT_EQ(human.m_ArmStretch, 0.05f);
    EXPECT_FALSE(human.m_HasLeftHand);

    // The bone table: "LeftLowerLeg" is driven by muscle 22 (x, twist) and 21 (z); "Hips" by none.
    HumanPose pose = SamplePose(0.0f);
    // With seed 0 muscle m holds 0.01 * m, so x = 0.22 and z = 0.21 tell the two muscles apart.
    // The y axis has no muscle and must stay 0.
    const float4 lowerLeg = HumanBoneMuscleVector(pose, kLeftLowerLeg);
    EXPECT_EQ(lowerLeg.x, pose.m_DoFArray[22]);
    EXPECT_EQ(lowerLeg.y, 0.0f);
    EXPECT_EQ(lowerLeg.z, pose.m_DoFArray[21]);
    const float4 hips = HumanBoneMuscleVector(pose, kHips);
    EXPECT_EQ(hips.x + hips.y + hips.z, 0.0f);

    const float4 hand = GoalOrientationOffset(kLeftHandGoal);
    uint32_t bits;
    // The copy reads the float's bits without breaking the aliasing rules. Comparing bits pins the
    // exact constant, where a tolerance would accept a neighbouring value.
    std::memcpy(&bits, &hand.x, sizeof(bits));
    EXPECT_EQ(bits, 0x3F3504F7u);
    EXPECT_EQ(GoalOrientationOffset(kRightFootGoal).y, -0.5f);
}

TEST(VelarinHumanModel, MaskHasBothLegsNeedsEverySixteenLegBits)
{
    HumanPoseMask full;
    FullHumanPoseMask(full);
    // The full mask has 32 bits in the first word and 27 in the second, 59 in all. Bits beyond
    // those stay clear.
    EXPECT_EQ(full.word0, 0xFFFFFFFFu);
    EXPECT_EQ(full.word1, 0x07FFFFFFu);
    EXPECT_TRUE(MaskHasBothLegs(full));
    // The sixteen leg bits straddle the two words: 19 to 31 are in the first and 32 to 34 in the
    // second, so a check of one word alone would miss some.
    for (int bit = 19; bit <= 34; ++bit)
    {
        // Each round starts from a fresh full mask, so exactly one leg bit is missing at a time.
        HumanPoseMask mask = full;
        SetHumanPoseMaskBit(mask, bit, false);
        EXPECT_FALSE(MaskHasBothLegs(mask)) << bit;
    }
    // Relies on a new mask having no bits set. The legs alone must be enough, whatever the other
    // bits are.
    HumanPoseMask legsOnly;
    for (int bit = 19; bit <= 34; ++bit)
        SetHumanPoseMaskBit(legsOnly, bit, true);
    EXPECT_TRUE(MaskHasBothLegs(legsOnly));
}

TEST(VelarinHumanPose, BlendOfOneSourceAddsTheMissingWeightToTheIdentityRotation)
{
    const HumanPose source = SamplePose(0.3f);
    const HumanPose* sources[] = {&source};
    const float weights[] = {0.6f};
    // The destination starts with unrelated values, so a blended field that kept its old content
    // would show, and so would a kept field that was overwritten.
    HumanPose blended = SamplePose(9.0f);
    BlendHumanPoses(blended, sources, weights, 1);
    for (int m = 0; m < kHumanMuscleCount; ++m)
        EXPECT_NEAR(blended.m_DoFArray[m], 0.6f * source.m_DoFArray[m], 1e-6f);
    EXPECT_NEAR(blended.m_LeftHandPose.m_DoFArray[3], 0.6f * source.m_LeftHandPose.m_DoFArray[3], 1e-6f);
    EXPECT_NEAR(blended.m_RootX.t.y, 0.6f * source.m_RootX.t.y, 1e-6f);
    const float4 q = source.m_RootX.q;
    // The missing 0.4 goes to the identity rotation (0, 0, 0, 1), so it is added to w alone before
    // normalizing. Without it, normalizing would cancel the factor 0.6 and give the source's full
    // rotation.
    const float4 expected = math::Normalize(Float4(0.6f * q.x, 0.6f * q.y, 0.6f * q.z, 0.6f * q.w + 0.4f));
    EXPECT_NEAR(math::Dot4(blended.m_RootX.q, expected), 1.0f, 1e-6f);
    // Scales blend by powers, not by a weighted sum: 1.3 to the power 0.6 is about 1.17.
    EXPECT_NEAR(blended.m_RootX.s.x, std::pow(source.m_RootX.s.x, 0.6f), 1e-5f);
    // Fields the blend does not name stay.
    EXPECT_EQ(blended.m_LookAtPosition.x, SamplePose(9.0f).m_LookAtPosition.x);

    // Weights adding up to 1 or more add no identity share.
    const HumanPose* twice[] = {&source, &source};
    // These add up to 1.3. Taking 1 minus the sum without a floor of 0 would add -0.3 to w and
    // bend the rotation.
    const float full[] = {0.7f, 0.6f};
    BlendHumanPoses(blended, twice, full, 2);
    EXPECT_NEAR(math::Dot4(blended.m_RootX.q, q), 1.0f, 1e-6f);

    // No source at all gives the rest pose.
    BlendHumanPoses(blended, nullptr, nullptr, 0);
    // The tolerance is 0: with a count of 0 the result is exactly the identity, and the null
    // arrays are accepted.
    ExpectSameTransform(blended.m_RootX, xform(), 0.0f);
    EXPECT_EQ(blended.m_DoFArray[5], 0.0f);
}

TEST(VelarinHumanPose, OppositeQuaternionsOfOneOrientationReinforce)
{
    HumanPose a = SamplePose(0.2f);
    HumanPose b = a;
    // The same orientation with the opposite sign. Summed as they are, the halves would cancel to
    // zero; each source has to be brought to one hemisphere first.
    b.m_RootX.q = a.m_RootX.q * -1.0f;
    const HumanPose* sources[] = {&a, &b};
    const float weights[] = {0.5f, 0.5f};
    HumanPose blended;
    BlendHumanPoses(blended, sources, weights, 2);
    EXPECT_NEAR(std::fabs(math::Dot4(blended.m_RootX.q, a.m_RootX.q)), 1.0f, 1e-6f);
}

TEST(VelarinHumanPose, BlendedScaleSignsMultiply)
{
    HumanPose poses[3] = {SamplePose(0.1f), SamplePose(0.2f), SamplePose(0.3f)};
    // The magnitude follows the weights, but a negative sign counts in full. On x one negative
    // source gives -(2 to the power 0.5), about -1.41; on y the two negatives cancel although
    // their weights differ.
    poses[0].m_RootX.s = Float4(-2.0f, -1.0f, 1.0f, 1.0f);
    poses[1].m_RootX.s = Float4(1.0f, -1.0f, 1.0f, 1.0f);
    poses[2].m_RootX.s = Float4(1.0f, 1.0f, 1.0f, 1.0f);
    const HumanPose* sources[] = {&poses[0], &poses[1], &poses[2]};
    const float weights[] = {0.5f, 0.25f, 0.25f};
    HumanPose blended;
    BlendHumanPoses(blended, sources, weights, 3);
    EXPECT_NEAR(blended.m_RootX.s.x, -std::pow(2.0f, 0.5f), 1e-5f);
    EXPECT_GT(blended.m_RootX.s.y, 0.0f);
}

TEST(VelarinHumanPose, OverrideLayerChangesOnlyMaskedParts)
{
    const HumanPose source = SamplePose(0.7f);
    HumanPoseMask rootOnly;
    SetHumanPoseMaskBit(rootOnly, kMaskRootBit, true);
    HumanPose destination = SamplePose(0.1f);
    const HumanPose before = destination;
    OverrideHumanPoseLayer(destination, source, 0.5f, rootOnly);
    // At half weight the root lands midway: (0.1 + 0.7) / 2 = 0.4.
    EXPECT_NEAR(destination.m_RootX.t.x, 0.5f * (before.m_RootX.t.x + source.m_RootX.t.x), 1e-6f);
    EXPECT_FALSE(std::memcmp(&destination.m_RootX, &before.m_RootX, sizeof(xform)) == 0);
    // Parts outside the mask must not be touched at all, so they are compared by bytes. Blending a
    // value with itself could already change a last digit.
    for (int g = 0; g < kHumanGoalCount; ++g)
        EXPECT_EQ(std::memcmp(&destination.m_GoalArray[g], &before.m_GoalArray[g], sizeof(HumanGoal)), 0);
    EXPECT_EQ(std::memcmp(destination.m_DoFArray, before.m_DoFArray, sizeof(before.m_DoFArray)), 0);
    EXPECT_EQ(std::memcmp(&destination.m_LeftHandPose, &before.m_LeftHandPose, sizeof(HandPose)), 0);

    // Full weight copies the masked parts exactly; weight 0 changes nothing.
    HumanPoseMask full;
    FullHumanPoseMask(full);
    HumanPose copied = SamplePose(0.1f);
    OverrideHumanPoseLayer(copied, source, 1.0f, full);
    // Compared by bytes because full weight has to give the source itself, not an interpolation
    // that ends close to it.
    EXPECT_EQ(std::memcmp(&copied.m_RootX, &source.m_RootX, sizeof(xform)), 0);
    EXPECT_EQ(std::memcmp(copied.m_DoFArray, source.m_DoFArray, sizeof(source.m_DoFArray)), 0);
    HumanPose unchanged = SamplePose(0.1f);
    OverrideHumanPoseLayer(unchanged, source, 0.0f, full);
    EXPECT_TRUE(BytesEqual(unchanged, SamplePose(0.1f)));
}

TEST(VelarinHumanPose, AdditiveLayerAtZeroOrNegativeWeightChangesNothing)
{
    const HumanPose source = SamplePose(0.4f);
    HumanPoseMask full;
    FullHumanPoseMask(full);
    // A weight of 0 or below must leave every byte, not just apply a tiny or reversed layer.
    for (float w : {0.0f, -0.5f})
    {
        HumanPose destination = SamplePose(0.2f);
        AddHumanPoseLayer(destination, source, w, full);
        EXPECT_TRUE(BytesEqual(destination, SamplePose(0.2f))) << w;
    }
    // An identity source at full weight leaves the destination as it was.
    HumanPose identity;
    InitHumanPose(identity);
    HumanPose destination = SamplePose(0.2f);
    AddHumanPoseLayer(destination, identity, 1.0f, full);
    // A tolerance is needed here: at full weight the identity really is applied, and the
    // arithmetic may round.
    ExpectSamePose(destination, SamplePose(0.2f));
    // Weight 1 adds the muscles.
    AddHumanPoseLayer(destination, source, 1.0f, full);
    // Continues from the pose above, which still holds the values of seed 0.2: 0.27 + 0.47 = 0.74.
    EXPECT_NEAR(destination.m_DoFArray[7], SamplePose(0.2f).m_DoFArray[7] + source.m_DoFArray[7], 1e-6f);
}

TEST(VelarinHumanPose, MaskedCopyWithTheFullMaskLeavesGoalWeightsAndLookAt)
{
    const HumanPose source = SamplePose(0.5f);
    HumanPose destination = SamplePose(0.1f);
    for (HumanGoal& goal : destination.m_GoalArray)
        goal.m_WeightT = goal.m_WeightR = 0.9f;
    destination.m_LookAtPosition = Float4(-4.0f, 0.0f, 0.0f, 0.0f);
    HumanPoseMask full;
    FullHumanPoseMask(full);
    CopyHumanPoseMasked(destination, source, full);
    ExpectSamePose(destination, source, 1e-6f);
    // Checked separately because ExpectSamePose does not look at goal weights.
    for (const HumanGoal& goal : destination.m_GoalArray)
        EXPECT_EQ(goal.m_WeightT, 0.9f);
    EXPECT_EQ(destination.m_LookAtPosition.x, -4.0f);

    // A partial mask copies set parts and clears the others.
    HumanPoseMask some;
    // Bits are a group's first bit plus the index within the group, so this selects muscle 3, goal
    // 2 and the right hand.
    SetHumanPoseMaskBit(some, kMaskFirstMuscleBit + 3, true);
    SetHumanPoseMaskBit(some, kMaskFirstGoalBit + 2, true);
    SetHumanPoseMaskBit(some, kMaskRightHandBit, true);
    HumanPose partial = SamplePose(0.1f);
    CopyHumanPoseMasked(partial, source, some);
    EXPECT_EQ(partial.m_DoFArray[3], source.m_DoFArray[3]);
    // The masked copy differs from a masked layer here: a muscle outside the mask is cleared from
    // its old 0.14 to 0, not kept.
    EXPECT_EQ(partial.m_DoFArray[4], 0.0f);
    EXPECT_EQ(partial.m_RightHandPose.m_DoFArray[5], source.m_RightHandPose.m_DoFArray[5]);
    EXPECT_EQ(partial.m_LeftHandPose.m_DoFArray[5], 0.0f);
    ExpectSameTransform(partial.m_GoalArray[2].m_X, source.m_GoalArray[2].m_X, 1e-6f);
    ExpectSameTransform(partial.m_RootX, xform(), 0.0f);
}

TEST(VelarinHumanPose, MirroringTwiceRestoresThePose)
{
    const HumanPose original = SamplePose(0.35f);
    HumanPose pose = original;
    MirrorHumanPose(pose);
    // Sides exchanged, with their weights; the look-at target stays.
    EXPECT_EQ(pose.m_DoFArray[18], original.m_DoFArray[26]);
    // Paired limb muscles trade places without a sign change. Of the unpaired ones, muscle 1
    // changes sign and muscle 14 stays as it is.
    EXPECT_EQ(pose.m_DoFArray[43], original.m_DoFArray[34]);
    EXPECT_EQ(pose.m_DoFArray[1], -original.m_DoFArray[1]);
    EXPECT_EQ(pose.m_DoFArray[14], original.m_DoFArray[14]);
    EXPECT_EQ(pose.m_GoalArray[0].m_WeightT, original.m_GoalArray[1].m_WeightT);
    // Goals are exchanged and reflected together, so goal 0 takes the x of goal 1 with the sign
    // reversed.
    EXPECT_EQ(pose.m_GoalArray[0].m_X.t.x, -original.m_GoalArray[1].m_X.t.x);
    EXPECT_EQ(pose.m_LeftHandPose.m_DoFArray[0], original.m_RightHandPose.m_DoFArray[0]);
    EXPECT_EQ(pose.m_RootX.t.x, -original.m_RootX.t.x);
    MirrorHumanPose(pose);
    ExpectSamePose(pose, original, 1e-6f);
    // The weights travel with the exchanged goals, and the pose comparison leaves them out, so
    // their way back is checked here.
    for (int g = 0; g < kHumanGoalCount; ++g)
        EXPECT_EQ(pose.m_GoalArray[g].m_WeightT, original.m_GoalArray[g].m_WeightT);
    EXPECT_EQ(std::memcmp(&pose.m_LookAtPosition, &original.m_LookAtPosition, sizeof(float4)), 0);
    EXPECT_EQ(std::memcmp(&pose.m_LookAtWeight, &original.m_LookAtWeight, sizeof(float4)), 0);
}

TEST(VelarinHumanPose, DifferenceWithItselfIsTheRestPoseAndComposingWithIdentityKeepsThePose)
{
    const HumanPose a = SamplePose(0.45f);
    HumanPose difference;
    HumanPoseDifference(difference, a, a);
    ExpectSameTransform(difference.m_RootX, xform(), 1e-6f);
    for (int g = 0; g < kHumanGoalCount; ++g)
        ExpectSameTransform(difference.m_GoalArray[g].m_X, xform(), 1e-6f);
    HumanPose rest;
    InitHumanPose(rest);
    // Muscle differences are plain subtractions, and a value minus itself is exactly 0, so no
    // tolerance is needed.
    ExpectSameValues(difference, rest, 0.0f);

    HumanPose composed;
    ComposeHumanPoses(composed, a, rest);
    ExpectSamePose(composed, a, 1e-6f);

    // a relative to b, composed back onto b's transforms, gives a again; in place as well.
    const HumanPose b = SamplePose(-0.2f);
    HumanPose relative = a;
    // Destination and first source are the same object, so each part has to be read before it is
    // overwritten.
    HumanPoseDifference(relative, relative, b);
    // The relative position is held in the frame of b's goal. Rotating it by b's rotation and
    // adding b's position must lead back to a's goal.
    for (int g = 0; g < kHumanGoalCount; ++g)
        EXPECT_NEAR(math::Length3(math::QuatRotate(b.m_GoalArray[g].m_X.q, relative.m_GoalArray[g].m_X.t) +
                                  b.m_GoalArray[g].m_X.t - a.m_GoalArray[g].m_X.t),
                    0.0f, 1e-5f);
    // Muscles subtract and add directly: 0.54 - (-0.11) = 0.65, and adding -0.11 gives 0.54 again.
    EXPECT_NEAR(relative.m_DoFArray[9] + b.m_DoFArray[9], a.m_DoFArray[9], 1e-6f);
}

TEST(VelarinHumanPose, ScaleAndResetReachTheRestPose)
{
    const HumanPose source = SamplePose(0.3f);
    HumanPose scaled;
    ScaleHumanPose(scaled, source, 0.0f);
    // At weight 0 the scale must come out as 1 and not 0, since the rest pose is the identity
    // transform.
    ExpectSameTransform(scaled.m_RootX, xform(), 1e-6f);
    EXPECT_EQ(scaled.m_DoFArray[10], 0.0f);
    ScaleHumanPose(scaled, source, 1.0f);
    ExpectSamePose(scaled, source, 1e-6f);

    HumanPose reset = source;
    ResetHumanPose(reset);
    ExpectSameTransform(reset.m_GoalArray[3].m_X, xform(), 0.0f);
    EXPECT_EQ(reset.m_RightHandPose.m_DoFArray[19], 0.0f);
    // A reset clears transforms and muscles but leaves goal weights, so goal 3 still has its 0.75.
    EXPECT_EQ(reset.m_GoalArray[3].m_WeightT, source.m_GoalArray[3].m_WeightT);
}
} // namespace
