/*
 * Holds the lookup tables that number human bones, muscles and goals, and the arithmetic that
 * copies, combines, blends and mirrors human poses. Most pose operations split their work in two:
 * the root and goal transforms are walked as parts 0 to 4 through TransformPart, while body and
 * finger muscles go through ForMaskedValues with a small per-value function. Table rows, enum
 * values, muscle numbers and mask bits are tied together by index alone, so reordering one means
 * reordering the others. No state is kept between calls; results go into records the caller owns.
 */
#include "Runtime/Animation/Velarin/Human.h"

#include "Runtime/Animation/Velarin/XformMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace velarin
{
using namespace math;

// Rows follow the HumanBone order and each of the 52 muscles appears exactly once. Row 3, the left
// lower leg, is {21, -1, 22}: stretch on z, nothing on y, twist on x. The hips have no muscles
// because the root transform moves them.
const int8_t kHumanBoneMuscles[kHumanBoneCount][3] = {
    {-1, -1, -1}, {18, 19, 20}, {26, 27, 28}, {21, -1, 22}, {29, -1, 30}, {23, 24, -1}, {31, 32, -1}, {0, 1, 2},
    {3, 4, 5},    {6, 7, 8},    {9, 10, 11},  {34, 35, -1}, {43, 44, -1}, {36, 37, 38}, {45, 46, 47}, {39, -1, 40},
    {48, -1, 49}, {41, 42, -1}, {50, 51, -1}, {25, -1, -1}, {33, -1, -1}, {12, 13, -1}, {14, 15, -1}, {16, 17, -1}};

// Rows follow HumanGoalIndex, so a goal number indexes this table directly.
const int8_t kHumanGoalBones[kHumanGoalCount][4] = {{kLeftFoot, kLeftUpperLeg, kLeftLowerLeg, kLeftFoot},
                                                    {kRightFoot, kRightUpperLeg, kRightLowerLeg, kRightFoot},
                                                    {kLeftHand, kLeftUpperArm, kLeftLowerArm, kLeftHand},
                                                    {kRightHand, kRightUpperArm, kRightLowerArm, kRightHand}};

namespace
{
// Indexed by HumanBone, so the order must match that enum.
const char* const kBoneNames[kHumanBoneCount] = {
    "Hips",          "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot",
    "RightFoot",     "Spine",        "Chest",         "Neck",         "Head",          "LeftShoulder",
    "RightShoulder", "LeftUpperArm", "RightUpperArm", "LeftLowerArm", "RightLowerArm", "LeftHand",
    "RightHand",     "LeftToes",     "RightToes",     "LeftEye",      "RightEye",      "Jaw"};

// The order is the muscle number itself: 0 to 17 body and head, 18 to 25 left leg, 26 to 33 right
// leg, 34 to 42 left arm, 43 to 51 right arm. MirrorHumanPose relies on the left and right blocks
// listing their muscles in the same order.
const char* const kMuscleNames[kHumanMuscleCount] = {"Spine Front-Back",
                                                     "Spine Left-Right",
                                                     "Spine Twist Left-Right",
                                                     "Chest Front-Back",
                                                     "Chest Left-Right",
                                                     "Chest Twist Left-Right",
                                                     "Neck Nod Down-Up",
                                                     "Neck Tilt Left-Right",
                                                     "Neck Turn Left-Right",
                                                     "Head Nod Down-Up",
                                                     "Head Tilt Left-Right",
                                                     "Head Turn Left-Right",
                                                     "Left Eye Down-Up",
                                                     "Left Eye In-Out",
                                                     "Right Eye Down-Up",
                                                     "Right Eye In-Out",
                                                     "Jaw Close",
                                                     "Jaw Left-Right",
                                                     "Left Upper Leg Front-Back",
                                                     "Left Upper Leg In-Out",
                                                     "Left Upper Leg Twist In-Out",
                                                     "Left Lower Leg Stretch",
                                                     "Left Lower Leg Twist In-Out",
                                                     "Left Foot Up-Down",
                                                     "Left Foot Twist In-Out",
                                                     "Left Toes Up-Down",
                                                     "Right Upper Leg Front-Back",
                                                     "Right Upper Leg In-Out",
                                                     "Right Upper Leg Twist In-Out",
                                                     "Right Lower Leg Stretch",
                                                     "Right Lower Leg Twist In-Out",
                                                     "Right Foot Up-Down",
                                                     "Right Foot Twist In-Out",
                                                     "Right Toes Up-Down",
                                                     "Left Shoulder Down-Up",
                                                     "Left Shoulder Front-Back",
                                                     "Left Arm Down-Up",
                                                     "Left Arm Front-Back",
                                                     "Left Arm Twist In-Out",
                                                     "Left Forearm Stretch",
                                                     "Left Forearm Twist In-Out",
                                                     "Left Hand Down-Up",
                                                     "Left Hand In-Out",
                                                     "Right Shoulder Down-Up",
                                                     "Right Shoulder Front-Back",
                                                     "Right Arm Down-Up",
                                                     "Right Arm Front-Back",
                                                     "Right Arm Twist In-Out",
                                                     "Right Forearm Stretch",
                                                     "Right Forearm Twist In-Out",
                                                     "Right Hand Down-Up",
                                                     "Right Hand In-Out"};

// Signs of the body and head muscles under mirroring: left-right, tilt, turn, twist and eye in-out flip.
constexpr float kMirrorSigns[18] = {1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, 1, -1, 1, -1};

// 0.707107 as the float with bits 0x3F3504F7 (not the nearest float to sqrt(2) / 2).
float GoalOffsetComponent()
{
    // Copying the bytes yields exactly this bit pattern without breaking the aliasing rules, which
    // a pointer cast would do.
    const uint32_t bits = 0x3F3504F7u;
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// The transform parts of a pose: 0 the root, 1 to 4 the goals.
constexpr int kTransformPartCount = 1 + kHumanGoalCount;
// Returns a reference so that one loop can read or write the root and all goals alike. Part 1 is
// the left foot goal, index 0. The goal weights lie outside the transform and are not reached this
// way.
xform& TransformPart(HumanPose& pose, int part)
{
    return part == 0 ? pose.m_RootX : pose.m_GoalArray[part - 1].m_X;
}
const xform& TransformPart(const HumanPose& pose, int part)
{
    return part == 0 ? pose.m_RootX : pose.m_GoalArray[part - 1].m_X;
}
// The bits are not contiguous: part 0 is bit 0, but parts 1 to 4 are bits 53 to 56, after the 52
// muscle bits.
int TransformPartBit(int part)
{
    return part == 0 ? kMaskRootBit : kMaskFirstGoalBit + part - 1;
}

// Applies f(destination value, source value) to every body muscle whose bit is set and to the finger
// muscles of each hand whose bit is set.
template <class F> void ForMaskedValues(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask, F f)
{
    // f receives the old destination value too, so the same loop serves overwriting and
    // accumulating. Each value is read before its own slot is written, so destination and source
    // may be the same pose.
    for (int m = 0; m < kHumanMuscleCount; ++m)
        if (HumanPoseMaskBit(mask, kMaskFirstMuscleBit + m))
            destination.m_DoFArray[m] = f(destination.m_DoFArray[m], source.m_DoFArray[m]);
    // One bit stands for all finger muscles of a hand; single fingers cannot be masked.
    if (HumanPoseMaskBit(mask, kMaskLeftHandBit))
        for (int i = 0; i < kHandDoFCount; ++i)
            destination.m_LeftHandPose.m_DoFArray[i] =
                f(destination.m_LeftHandPose.m_DoFArray[i], source.m_LeftHandPose.m_DoFArray[i]);
    if (HumanPoseMaskBit(mask, kMaskRightHandBit))
        for (int i = 0; i < kHandDoFCount; ++i)
            destination.m_RightHandPose.m_DoFArray[i] =
                f(destination.m_RightHandPose.m_DoFArray[i], source.m_RightHandPose.m_DoFArray[i]);
}
template <class F> void ForAllValues(HumanPose& destination, const HumanPose& source, F f)
{
    HumanPoseMask full;
    FullHumanPoseMask(full);
    ForMaskedValues(destination, source, full, f);
}

// The sign of each component (+1 for 0).
float4 Signs(const float4& s)
{
    return Float4(s.x < 0.0f ? -1.0f : 1.0f, s.y < 0.0f ? -1.0f : 1.0f, s.z < 0.0f ? -1.0f : 1.0f,
                  s.w < 0.0f ? -1.0f : 1.0f);
}

} // namespace

// bone must lie in 0 to 23; it indexes the table directly.
const char* HumanBoneNameAt(int bone)
{
    return kBoneNames[bone];
}

const char* BodyMuscleNameAt(int muscle)
{
    return kMuscleNames[muscle];
}

// The table row runs z, y, x while the vector runs x, y, z, hence the reversed reads. For the left
// lower leg, row {21, -1, 22} gives (muscle 22, 0, muscle 21, 0).
float4 HumanBoneMuscleVector(const HumanPose& pose, int bone)
{
    const int8_t* row = kHumanBoneMuscles[bone];
    const auto value = [&pose](int8_t muscle) { return muscle < 0 ? 0.0f : pose.m_DoFArray[muscle]; };
    return Float4(value(row[2]), value(row[1]), value(row[0]), 0.0f);
}

void FullHumanPoseMask(HumanPoseMask& mask)
{
    mask.word0 = kFullMaskWord0;
    mask.word1 = kFullMaskWord1;
}

// Bits 0 to 31 live in word0 and the rest in word1: bit 53, the left foot goal, is bit 21 of
// word1. bit must lie in 0 to 63.
bool HumanPoseMaskBit(const HumanPoseMask& mask, int bit)
{
    const uint32_t word = bit < 32 ? mask.word0 : mask.word1;
    return (word >> (bit % 32) & 1u) != 0;
}

void SetHumanPoseMaskBit(HumanPoseMask& mask, int bit, bool set)
{
    uint32_t& word = bit < 32 ? mask.word0 : mask.word1;
    // The unsigned 1 keeps the shift by 31 well defined.
    const uint32_t flag = 1u << (bit % 32);
    word = set ? (word | flag) : (word & ~flag);
}

bool MaskHasBothLegs(const HumanPoseMask& mask)
{
    // Bit = muscle + 1, so these are muscles 18 to 33, the left leg followed by the right. The
    // range crosses from word0 into word1 at bit 32, so a single-word comparison would not do.
    for (int bit = 19; bit <= 34; ++bit)
        if (!HumanPoseMaskBit(mask, bit))
            return false;
    return true;
}

// Overwrites the pointers without releasing what they referred to, so ownership of earlier data
// has to be settled before the call.
void InitHuman(Human& human)
{
    human.m_RootX = xform();
    human.m_Skeleton = nullptr;
    human.m_SkeletonPose = nullptr;
    human.m_LeftHand = nullptr;
    human.m_RightHand = nullptr;
    human.m_HandlesCount = 0;
    human.m_Handles = nullptr;
    human.m_ColliderCount = 0;
    human.m_ColliderArray = nullptr;
    for (int b = 0; b < kHumanBoneCount; ++b)
    {
        // -1 rather than 0 marks an unset entry, since 0 is a valid array index.
        human.m_HumanBoneIndex[b] = -1;
        // Stored as a fraction of the default sum, not as an absolute mass.
        human.m_HumanBoneMass[b] = kHumanBoneDefaultMass[b] / kHumanBoneDefaultMassSum;
        human.m_ColliderIndex[b] = -1;
    }
    human.m_Scale = 1.0f;
    human.m_ArmTwist = 0.5f;
    human.m_ForeArmTwist = 0.5f;
    human.m_UpperLegTwist = 0.5f;
    human.m_LegTwist = 0.5f;
    human.m_ArmStretch = 0.05f;
    human.m_LegStretch = 0.05f;
    human.m_FeetSpacing = 0.0f;
    human.m_HasLeftHand = false;
    human.m_HasRightHand = false;
}

// Replaces the whole record, including the goal weights and look-at values that ResetHumanPose
// leaves as they are.
void InitHumanPose(HumanPose& pose)
{
    pose = HumanPose();
}

// The offsets are unit quaternions in x, y, z, w order: a third of a turn for both feet, a half
// turn for the left hand (w is 0), and a quarter turn about y for the right hand, which the
// default case serves.
float4 GoalOrientationOffset(int goal)
{
    const float c = GoalOffsetComponent();
    switch (goal)
    {
    case kLeftFootGoal:
    case kRightFootGoal:
        return Float4(0.5f, -0.5f, 0.5f, 0.5f);
    case kLeftHandGoal:
        return Float4(c, 0.0f, c, 0.0f);
    default:
        return Float4(0.0f, c, 0.0f, c);
    }
}

void ResetHumanPose(HumanPose& pose)
{
    for (int part = 0; part < kTransformPartCount; ++part)
        TransformPart(pose, part) = xform();
    std::fill(std::begin(pose.m_DoFArray), std::end(pose.m_DoFArray), 0.0f);
    std::fill(std::begin(pose.m_LeftHandPose.m_DoFArray), std::end(pose.m_LeftHandPose.m_DoFArray), 0.0f);
    std::fill(std::begin(pose.m_RightHandPose.m_DoFArray), std::end(pose.m_RightHandPose.m_DoFArray), 0.0f);
}

void CopyHumanPose(HumanPose& destination, const HumanPose& source, bool musclesOnly)
{
    if (!musclesOnly)
        for (int part = 0; part < kTransformPartCount; ++part)
            TransformPart(destination, part) = TransformPart(source, part);
    // The old value is ignored, which makes this a plain copy. Goal weights and look-at values
    // stay as the destination had them.
    ForAllValues(destination, source, [](float, float s) { return s; });
}

void CopyHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask)
{
    if (mask.word0 == kFullMaskWord0 && mask.word1 == kFullMaskWord1)
    {
        CopyHumanPose(destination, source, false);
        return;
    }
    for (int part = 0; part < kTransformPartCount; ++part)
        TransformPart(destination, part) =
            HumanPoseMaskBit(mask, TransformPartBit(part)) ? TransformPart(source, part) : xform();
    // The complement selects what has to be cleared. Masking word1 keeps the unused bits 59 to 63
    // at 0. With just muscle 0 set, word0 is 0x2 and its inverse 0xFFFFFFFD. Every muscle falls
    // into exactly one of the two passes below, so their order does not matter.
    HumanPoseMask inverse;
    inverse.word0 = ~mask.word0;
    inverse.word1 = ~mask.word1 & kFullMaskWord1;
    ForMaskedValues(destination, source, mask, [](float, float s) { return s; });
    ForMaskedValues(destination, source, inverse, [](float, float) { return 0.0f; });
}

// destination may be a itself, as clip evaluation uses it, but must not be b: a's muscles are
// copied in first and would replace b's before they are added.
void ComposeHumanPoses(HumanPose& destination, const HumanPose& a, const HumanPose& b)
{
    for (int part = 0; part < kTransformPartCount; ++part)
        TransformPart(destination, part) = Compose(TransformPart(a, part), TransformPart(b, part));
    if (&destination != &a)
        CopyHumanPose(destination, a, true);
    ForAllValues(destination, b, [](float d, float s) { return d + s; });
}

// The inverse of composing: b followed by the result gives a again as long as b's scale is 1. As
// in ComposeHumanPoses, destination may be a but not b.
void HumanPoseDifference(HumanPose& destination, const HumanPose& a, const HumanPose& b)
{
    for (int part = 0; part < kTransformPartCount; ++part)
    {
        const xform& x = TransformPart(a, part);
        const xform& y = TransformPart(b, part);
        // A local result keeps x and y intact until both have been read, as x may refer to the
        // destination. Its scale is left at the default.
        xform result;
        const float4 inverse = QuatConj(y.q);
        result.q = Normalize(QuatMul(inverse, x.q));
        // The offset is turned into b's frame, because composing rotates it back out by b's
        // rotation.
        result.t = QuatRotate(inverse, x.t - y.t);
        TransformPart(destination, part) = result;
    }
    if (&destination != &a)
        CopyHumanPose(destination, a, true);
    ForAllValues(destination, b, [](float d, float s) { return d - s; });
}

// Transforms move toward the identity and muscles toward 0: with w 0.25 a muscle of 0.8 becomes
// 0.2. destination may be source.
void ScaleHumanPose(HumanPose& destination, const HumanPose& source, float w)
{
    for (int part = 0; part < kTransformPartCount; ++part)
        TransformPart(destination, part) = ScaledTransform(TransformPart(source, part), w);
    ForAllValues(destination, source, [w](float, float s) { return w * s; });
}

void MirrorHumanPose(HumanPose& pose)
{
    // Body and head muscles have no partner on the other side, so mirroring changes their sign or
    // leaves them alone. Limb muscles are exchanged below without a sign change.
    for (int m = 0; m < 18; ++m)
        pose.m_DoFArray[m] *= kMirrorSigns[m];
    // Leg blocks are 8 apart: i = 3 exchanges 21 and 29, the two lower leg stretches.
    for (int i = 0; i < 8; ++i)
        std::swap(pose.m_DoFArray[18 + i], pose.m_DoFArray[26 + i]);
    // Arm blocks are 9 apart, shoulder to hand: 34 to 42 with 43 to 51.
    for (int i = 0; i < 9; ++i)
        std::swap(pose.m_DoFArray[34 + i], pose.m_DoFArray[43 + i]);
    for (int i = 0; i < kHandDoFCount; ++i)
        std::swap(pose.m_LeftHandPose.m_DoFArray[i], pose.m_RightHandPose.m_DoFArray[i]);

    // Goals change sides with their weights; a mirrored goal turns half a circle about its own y (feet) or z
    // (hands) axis so that its frame stays right-handed.
    std::swap(pose.m_GoalArray[kLeftFootGoal], pose.m_GoalArray[kRightFootGoal]);
    std::swap(pose.m_GoalArray[kLeftHandGoal], pose.m_GoalArray[kRightHandGoal]);
    for (int g = 0; g < kHumanGoalCount; ++g)
    {
        xform& x = pose.m_GoalArray[g].m_X;
        x = MirroredTransform(x);
        const float4 turn = g < kLeftHandGoal ? Float4(0.0f, 1.0f, 0.0f, 0.0f) : Float4(0.0f, 0.0f, 1.0f, 0.0f);
        // Multiplying on the right applies the half turn in the goal's own frame; on the left it
        // would turn about the parent's axis. EvaluateHumanClipMotion gives its previous feet and
        // target the same turn, so a change here has to be repeated there.
        x.q = QuatMul(x.q, turn);
    }
    pose.m_RootX = MirroredTransform(pose.m_RootX);
}

void BlendHumanPoses(HumanPose& destination, const HumanPose* const* poses, const float* weights, int count)
{
    float4 signs[kTransformPartCount];
    for (int part = 0; part < kTransformPartCount; ++part)
    {
        xform& x = TransformPart(destination, part);
        // Translation and rotation are summed and so start at 0, whereas scale is multiplied and
        // starts at 1. The zero quaternion is no rotation until the normalisation at the end.
        x.t = Float4(0.0f, 0.0f, 0.0f, 0.0f);
        x.q = Float4(0.0f, 0.0f, 0.0f, 0.0f);
        x.s = Float4(1.0f, 1.0f, 1.0f, 1.0f);
        signs[part] = Float4(1.0f, 1.0f, 1.0f, 1.0f);
    }
    // This clears the destination before any source is read, which is why it cannot also be a
    // source.
    ForAllValues(destination, destination, [](float, float) { return 0.0f; });

    float total = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const HumanPose& source = *poses[i];
        const float w = weights[i];
        total += w;
        ForAllValues(destination, source, [w](float d, float s) { return d + w * s; });
        for (int part = 0; part < kTransformPartCount; ++part)
        {
            xform& x = TransformPart(destination, part);
            const xform& s = TransformPart(source, part);
            x.t = x.t + s.t * w;
            // q and -q are the same rotation, but adding opposite signs would cancel. Each source
            // is flipped to the side of the sum so far; the first meets a zero sum, gives a dot
            // product of 0 and stays unflipped.
            const float4 q = Dot4(x.q, s.q) < 0.0f ? s.q * -1.0f : s.q;
            x.q = x.q + q * w;
            // A weighted geometric mean: scales 4 and 1 at weight 0.5 each give 2 * 1 = 2. The
            // power works on magnitudes, so signs are gathered separately and put back after the
            // loop.
            x.s = x.s * PowAbs(s.s, w);
            signs[part] = signs[part] * Signs(s.s);
        }
    }
    // Weights 0.4 and 0.2 leave 0.4 for the identity, added to w below. With count 0 the share is
    // 1 and the result is the rest pose. Muscles and translations are not divided by the total, so
    // missing weight pulls them toward 0.
    const float identityShare = std::clamp(1.0f - total, 0.0f, 1.0f);
    for (int part = 0; part < kTransformPartCount; ++part)
    {
        xform& x = TransformPart(destination, part);
        x.t.w = 0.0f;
        x.q.w += identityShare;
        x.q = Normalize(x.q);
        x.s = x.s * signs[part];
    }
}

void OverrideHumanPoseLayer(HumanPose& destination, const HumanPose& source, float w, const HumanPoseMask& mask)
{
    // Written as a negation so that a NaN weight also leaves the destination untouched.
    if (!(w > 0.0f))
        return;
    // Full weight copies exactly, avoiding rounding from the interpolation. Parts outside the mask
    // keep their values here, whereas CopyHumanPoseMasked clears them.
    if (w >= 1.0f)
    {
        for (int part = 0; part < kTransformPartCount; ++part)
            if (HumanPoseMaskBit(mask, TransformPartBit(part)))
                TransformPart(destination, part) = TransformPart(source, part);
        ForMaskedValues(destination, source, mask, [](float, float s) { return s; });
        return;
    }
    for (int part = 0; part < kTransformPartCount; ++part)
    {
        if (!HumanPoseMaskBit(mask, TransformPartBit(part)))
            continue;
        xform& x = TransformPart(destination, part);
        const xform& s = TransformPart(source, part);
        x.t = Translation3(Lerp(x.t, s.t, w));
        x.q = QuatNlerp(x.q, s.q, w);
        // Scale blends geometrically: 1 and 4 at w 0.5 give 2. The sign stays the destination's.
        x.s = CopySign(PowAbs(x.s, 1.0f - w) * PowAbs(s.s, w), x.s);
    }
    // For 0.2 under 0.6 at w 0.25 this is 0.15 + 0.15 = 0.3.
    ForMaskedValues(destination, source, mask, [w](float d, float s) { return (1.0f - w) * d + w * s; });
}

// source is taken as an offset, such as HumanPoseDifference produces, not as a full pose. w has no
// upper limit: 2 adds the muscle offsets twice.
void AddHumanPoseLayer(HumanPose& destination, const HumanPose& source, float w, const HumanPoseMask& mask)
{
    if (!(w > 0.0f))
        return;
    for (int part = 0; part < kTransformPartCount; ++part)
    {
        if (!HumanPoseMaskBit(mask, TransformPartBit(part)))
            continue;
        xform& x = TransformPart(destination, part);
        // The offset is weakened toward the identity first and then applied after x, so it acts in
        // the frame x has already reached.
        x = Compose(x, ScaledTransform(TransformPart(source, part), w));
    }
    ForMaskedValues(destination, source, mask, [w](float d, float s) { return d + w * s; });
}
} // namespace velarin
