// Skeleton operations on small hand-built skeletons: chain conversions, node lookup and maps, empty poses,
// the degrees of freedom of every axes type, twist extraction and two-bone limb IK; and the hand's phalange
// rotations.

#include "Runtime/Animation/Velarin/Hand.h"
#include "Runtime/Animation/Velarin/Skeleton.h"
#include "Runtime/Animation/Velarin/XformMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace velarin;
using math::Float4;
using math::float4;
using math::xform;

// A skeleton over arrays the test owns: parents as given, ids 100 + index, optional axes per node.
struct TestSkeleton
{
    // The vectors own the data and skeleton only refers to their storage. Any change that can move
    // that storage, such as push_back or assigning a new list, has to be followed by Bind, or
    // skeleton is left pointing at freed memory.
    std::vector<velarin::Node> nodes;
    std::vector<uint32_t> ids;
    std::vector<Axes> axes;
    Skeleton skeleton;

    // A parent of -1 marks a root. Each list used in these tests names a parent at a lower index
    // than its children.
    explicit TestSkeleton(const std::vector<int32_t>& parents)
    {
        for (size_t i = 0; i < parents.size(); ++i)
        {
            velarin::Node node;
            node.m_ParentId = parents[i];
            nodes.push_back(node);
            ids.push_back(100 + static_cast<uint32_t>(i));
        }
        Bind();
    }
    void GiveAxes(int node, const Axes& a)
    {
        // The index is taken before the push, so it is the slot the new axes land in: the first
        // call gives 0, the second 1. Each call appends, even for a node that already has axes.
        nodes[node].m_AxesId = static_cast<int32_t>(axes.size());
        axes.push_back(a);
        Bind();
    }
    void Bind()
    {
        // Refreshes the counts together with the pointers, so they cannot disagree after the
        // vectors grow. Empty vectors give null rather than whatever data() returns for them,
        // which is what the empty-skeleton test relies on.
        skeleton.m_Count = static_cast<uint32_t>(nodes.size());
        skeleton.m_Node = nodes.empty() ? nullptr : nodes.data();
        skeleton.m_ID = ids.empty() ? nullptr : ids.data();
        skeleton.m_AxesCount = static_cast<uint32_t>(axes.size());
        skeleton.m_AxesArray = axes.empty() ? nullptr : axes.data();
    }
};

struct PoseOwner
{
    // Declared before pose because members are initialised in declaration order: the constructor
    // allocates pose from this block, which must exist by then.
    memory::ChainedAllocator block{4096};
    SkeletonPose* pose;
    explicit PoseOwner(const Skeleton& skeleton) : pose(NewSkeletonPose(&skeleton, block)) {}
    xform& operator[](int i) { return pose->m_X[i]; }
};

float4 AxisAngle(float x, float y, float z, float angle)
{
    // The axis is normalised here, so callers can pass any non-zero direction, such as (1, 0.5,
    // -0.25).
    return math::QuatAxisAngle(math::Normalize3(Float4(x, y, z, 0.0f)), angle);
}

// Same rotation (q or -q) within tolerance.
void ExpectSameTurn(const float4& a, const float4& b, float tolerance = 1e-5f)
{
    // For unit quaternions the dot product is the cosine of half the angle between the two
    // rotations, and its absolute value makes q and -q equal. The cosine is flat near 1: a
    // tolerance of 1e-5 still lets through about 0.009 radians of difference. A tolerance of 0
    // demands a dot product of exactly 1.
    EXPECT_NEAR(std::fabs(math::Dot4(a, b)), 1.0f, tolerance)
        << a.x << " " << a.y << " " << a.z << " " << a.w << " vs " << b.x << " " << b.y << " " << b.z << " " << b.w;
}
void ExpectNearXYZ(const float4& a, const float4& b, float tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(VelarinSkeleton, ChainToGlobalAndBackRestoresTheLocals)
{
    // 0 - 1 - 2 - 3 with a side branch 4 on 1; convert the chain 1..3 with stop node 1.
    TestSkeleton s({-1, 0, 1, 2, 1});
    PoseOwner local(s.skeleton);
    PoseOwner global(s.skeleton);
    for (int i = 0; i < 5; ++i)
    {
        // Each node gets its own offset, turn and non-uniform scale, so using the wrong parent or
        // mixing up the order shows in the result. Node 3, for example, gets t (0.3, -0.1, 0.3)
        // and scale (1.3, 0.9, 1.2).
        local[i].t = Float4(0.1f * i, 0.5f - 0.2f * i, 0.3f, 0.0f);
        local[i].q = AxisAngle(1.0f, 0.5f * i, -0.25f, 0.3f + 0.4f * i);
        local[i].s = Float4(1.0f + 0.1f * i, 0.9f, 1.2f, 1.0f);
    }
    PoseLocalToGlobal(s.skeleton, *local.pose, *global.pose);
    const xform expected3 = global[3];
    const std::vector<xform> locals(local.pose->m_X.Get(), local.pose->m_X.Get() + 5);

    // Forget the chain's globals, rebuild them from node 3 down to the stop node, then convert back in place.
    global[1] = global[2] = global[3] = xform();
    // Node 0 keeps its global from the full conversion, since the stop node 1 is itself converted
    // and needs its parent's global.
    ChainLocalToGlobal(s.skeleton, *local.pose, *global.pose, 3, 1);
    ExpectNearXYZ(global[3].t, expected3.t, 1e-5f);
    ExpectSameTurn(global[3].q, expected3.q);
    // Source and destination are the same pose, so a parent's global has to be read before it is
    // overwritten with its local. Going from the root outwards without keeping the old values
    // would give wrong locals for nodes 2 and 3.
    ChainGlobalToLocal(s.skeleton, *global.pose, *global.pose, 3, 1);
    for (int i = 1; i <= 3; ++i)
    {
        ExpectNearXYZ(global[i].t, locals[i].t, 1e-5f);
        ExpectSameTurn(global[i].q, locals[i].q);
        ExpectNearXYZ(global[i].s, locals[i].s, 1e-5f);
    }
    // The node above the stop node was read, not converted.
    EXPECT_NEAR(global[0].t.x, locals[0].t.x, 0.0f);

    // The rotation-only forms agree with the full ones.
    PoseOwner rotations(s.skeleton);
    // A root's global rotation is its local one, so it can be copied across.
    rotations[0].q = local[0].q;
    ChainLocalToGlobalRotation(s.skeleton, *local.pose, *rotations.pose, 3, 0);
    ExpectSameTurn(rotations[3].q, expected3.q);
    ChainGlobalToLocalRotation(s.skeleton, *rotations.pose, *rotations.pose, 3, 0);
    ExpectSameTurn(rotations[2].q, locals[2].q);
}

TEST(VelarinSkeleton, UnknownIdsAreMinusOneInLookupsAndMaps)
{
    TestSkeleton source({-1, 0, 1});
    TestSkeleton target({-1, 0, 0, 2});
    // The ids are out of order on purpose, so that equal indices never match: source 0 (id 103)
    // belongs to target 3, source 1 (id 100) to target 0, and source 2 (id 999) to none.
    source.ids = {103, 100, 999};
    target.ids = {100, 101, 102, 103};
    source.Bind();
    target.Bind();
    EXPECT_EQ(FindNodeByID(target.skeleton, 102), 2);
    EXPECT_EQ(FindNodeByID(target.skeleton, 999), -1);

    // One entry per source node, holding the target's index.
    int32_t map[3];
    MapNodesByID(map, source.skeleton, target.skeleton);
    EXPECT_EQ(map[0], 3);
    EXPECT_EQ(map[1], 0);
    EXPECT_EQ(map[2], -1);
    // One entry per target node, holding the source's index. map[0] = 3 becomes inverse[3] = 0 and
    // map[1] = 0 becomes inverse[0] = 1; targets 1 and 2 are named by no entry and get -1.
    int32_t inverse[4];
    InvertNodeMap(inverse, map, source.skeleton, target.skeleton);
    EXPECT_EQ(inverse[0], 1);
    EXPECT_EQ(inverse[1], -1);
    EXPECT_EQ(inverse[2], -1);
    EXPECT_EQ(inverse[3], 0);

    // A scatter through the map skips the entry without a target.
    PoseOwner from(source.skeleton);
    PoseOwner to(target.skeleton);
    // 7 marks the source node without a target, so finding it anywhere in the target pose means
    // the -1 entry was used as an index or redirected.
    from[2].t = Float4(7, 7, 7, 0);
    from[0].t = Float4(3, 0, 0, 0);
    ScatterPoseTransforms(*from.pose, *to.pose, 3, map);
    EXPECT_EQ(to[3].t.x, 3.0f);
    for (int j = 0; j < 4; ++j)
        EXPECT_NE(to[j].t.x, 7.0f);
}

TEST(VelarinSkeleton, AnEmptySkeletonsPoseHasNoTransforms)
{
    TestSkeleton empty({});
    memory::ChainedAllocator block(4096);
    SkeletonPose* pose = NewSkeletonPose(&empty.skeleton, block);
    ASSERT_NE(pose, nullptr);
    EXPECT_EQ(pose->m_Count, 0u);
    EXPECT_TRUE(pose->m_X.IsNull());
    SkeletonPose* other = NewSkeletonPose(&empty.skeleton, block);
    // Copying and converting must accept a count of 0 with null arrays.
    CopyPoseTransforms(*pose, *other);
    PoseLocalToGlobal(empty.skeleton, *pose, *other);
    EXPECT_TRUE(other->m_X.IsNull());
    FreeSkeletonPose(pose, block);
    FreeSkeletonPose(nullptr, block);
}

Axes MakeAxes(uint32_t type, const float4& minimum, const float4& maximum, const float4& sign)
{
    Axes axes;
    axes.m_Type = type;
    // Both frame rotations are far from identity and about different axes, so leaving one out or
    // swapping them changes the result.
    axes.m_PreQ = AxisAngle(0.2f, 1.0f, 0.1f, 0.7f);
    axes.m_PostQ = AxisAngle(1.0f, -0.3f, 0.4f, -0.5f);
    axes.m_Sgn = sign;
    axes.m_Limit.m_Min = minimum;
    axes.m_Limit.m_Max = maximum;
    return axes;
}

TEST(VelarinSkeleton, DegreesOfFreedomRoundTripThroughEveryAxesType)
{
    const float4 asymmetricMin = Float4(-0.4f, -1.1f, -0.6f, 0.0f);
    const float4 asymmetricMax = Float4(0.8f, 0.3f, 1.2f, 0.0f);
    const float4 flipped = Float4(-1.0f, 1.0f, -1.0f, 1.0f);
    const float4 plain = Float4(1.0f, 1.0f, 1.0f, 1.0f);
    struct Case
    {
        uint32_t type;
        float4 sign;
        float4 dof;
    } cases[] = {
        {1, plain, Float4(0.5f, -0.7f, 0.9f, 0)},    {1, flipped, Float4(-1.0f, 1.0f, -0.3f, 0)},
        {1, flipped, Float4(1.6f, -1.8f, 1.3f, 0)},  {2, plain, Float4(-0.2f, 0.6f, -0.95f, 0)},
        {2, flipped, Float4(1.4f, 0.1f, 1.7f, 0)},   {0, plain, Float4(0.3f, -0.4f, 0.5f, 0)},
        {5, flipped, Float4(-1.5f, 1.2f, 0.25f, 0)}, {3, plain, Float4(0.4f, -0.6f, 1.1f, 0)},
    };
    // Several values lie beyond 1 in size, such as 1.6 and -1.8, and must come back unchanged, so
    // neither direction may clamp to the limits.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " dof " << c.dof.x << " " << c.dof.y << " " << c.dof.z);
        const Axes axes = MakeAxes(c.type, asymmetricMin, asymmetricMax, c.sign);
        const float4 rotation = AxesDoFToRotation(&axes, c.dof);
        // Compares the squared length, which is 1 for a unit quaternion.
        EXPECT_NEAR(math::Dot4(rotation, rotation), 1.0f, 1e-5f);
        const float4 back = AxesRotationToDoF(&axes, rotation);
        ExpectNearXYZ(back, c.dof, 2e-4f);
        EXPECT_EQ(back.w, 0.0f);
    }

    // Without axes the rotation is normalize(x, y, z, 1) and back.
    const float4 noAxes = AxesDoFToRotation(nullptr, Float4(0.2f, -0.1f, 0.3f, 0.0f));
    // Dividing x, y, z by w undoes the normalisation: (0.2, -0.1, 0.3, 1) has length 1.068 and
    // becomes about (0.187, -0.094, 0.281, 0.937), and 0.187 / 0.937 is 0.2 again.
    ExpectNearXYZ(AxesRotationToDoF(nullptr, noAxes), Float4(0.2f, -0.1f, 0.3f, 0.0f), 1e-5f);

    // Through a node of a skeleton: only the rotation changes.
    TestSkeleton s({-1, 0});
    s.GiveAxes(1, MakeAxes(1, asymmetricMin, asymmetricMax, flipped));
    PoseOwner pose(s.skeleton);
    pose[1].t = Float4(1, 2, 3, 0);
    NodeDoFToRotation(s.skeleton, *pose.pose, Float4(0.3f, 0.2f, -0.1f, 0.0f), 1);
    EXPECT_EQ(pose[1].t.y, 2.0f);
    ExpectNearXYZ(NodeRotationToDoF(s.skeleton, *pose.pose, 1), Float4(0.3f, 0.2f, -0.1f, 0.0f), 1e-4f);
}

TEST(VelarinSkeleton, ALimitOfZeroMapsItsSideToZero)
{
    const Axes axes =
        MakeAxes(1, Float4(0.0f, -0.5f, -0.5f, 0.0f), Float4(0.5f, 0.0f, 0.5f, 0.0f), Float4(1.0f, 1.0f, 1.0f, 1.0f));
    // x below 0 with a lower bound 0, y above 0 with an upper bound 0: both give no rotation about their axis.
    const float4 rotation = AxesDoFToRotation(&axes, Float4(-0.8f, 0.6f, 0.0f, 0.0f));
    // With no angle left about any axis, only the two frame rotations remain.
    ExpectSameTurn(rotation, math::Normalize(math::QuatMul(axes.m_PreQ, math::QuatConj(axes.m_PostQ))));
    const float4 back = AxesRotationToDoF(&axes, rotation);
    // The original -0.8 cannot be recovered, since its side has no range. The answer must be 0,
    // and a NaN from dividing by the zero limit would fail here as well.
    EXPECT_NEAR(back.x, 0.0f, 1e-6f);
    EXPECT_NEAR(back.y, 0.0f, 1e-6f);
}

TEST(VelarinSkeleton, KeepNodeTwistKeepsOnlyTheTwistAboutTheAxesX)
{
    TestSkeleton s({-1, 0});
    s.GiveAxes(1, Axes());
    const float4 reference = AxisAngle(0, 1, 0, 0.4f);
    const float4 twist = AxisAngle(1, 0, 0, 0.6f);
    float4 rotation = math::QuatMul(math::QuatMul(reference, AxisAngle(0, 0, 1, 0.5f)), twist);
    // The swing about z is dropped; what remains is reference followed by a twist about x.
    KeepNodeTwist(s.skeleton, reference, rotation, 1);
    // Takes the reference off the front, leaving what KeepNodeTwist kept on top of it. A pure
    // twist about x has no y or z part.
    const float4 change = math::QuatMul(math::QuatConj(reference), rotation);
    EXPECT_NEAR(change.y, 0.0f, 1e-6f);
    EXPECT_NEAR(change.z, 0.0f, 1e-6f);
    // Guards against a result that drops the twist along with the swing. The full 0.6 twist would
    // give sin(0.3), about 0.296, so the bound only asks that a clear part survives.
    EXPECT_GT(std::fabs(change.x), 0.05f);

    // A node without axes keeps the rotation.
    TestSkeleton bare({-1, 0});
    float4 untouched = AxisAngle(0, 0, 1, 0.5f);
    KeepNodeTwist(bare.skeleton, reference, untouched, 1);
    ExpectSameTurn(untouched, AxisAngle(0, 0, 1, 0.5f), 0.0f);
}

// Root, upper joint A, middle joint B (with axes) and end C; an arm of two 1-unit bones along x, bent a little.
struct Limb
{
    TestSkeleton s{{-1, 0, 1, 2}};
    PoseOwner local{s.skeleton};
    PoseOwner global{s.skeleton};
    Limb()
    {
        s.GiveAxes(2, Axes());
        // These replace the poses built by the member initialisers, which were made before node 2
        // had axes.
        local.pose = NewSkeletonPose(&s.skeleton, local.block);
        global.pose = NewSkeletonPose(&s.skeleton, global.block);
        // Fields not set here keep the values of a new pose, and the layout relies on those being
        // the identity. Joint A then sits at (0.7, 1, 0), and the two bones reach 2 units from it.
        local[0].t = Float4(0.5f, 1.0f, 0.0f, 0.0f);
        local[1].t = Float4(0.2f, 0.0f, 0.0f, 0.0f);
        local[1].q = AxisAngle(0, 1, 0, 0.2f);
        local[2].t = Float4(1.0f, 0.0f, 0.0f, 0.0f);
        local[2].q = AxisAngle(0, 0, 1, 0.3f);
        local[3].t = Float4(1.0f, 0.0f, 0.0f, 0.0f);
        PoseLocalToGlobal(s.skeleton, *local.pose, *global.pose);
    }
    // Rebuilds every global from the locals, so a test judges the rotations the solver wrote to
    // the local pose and not what it left in the global one.
    float4 End()
    {
        PoseLocalToGlobal(s.skeleton, *local.pose, *global.pose);
        return global[3].t;
    }
};

TEST(VelarinSkeleton, LimbIKPutsTheEndOnAReachableTargetAtFullWeight)
{
    // Measured from A at (0.7, 1, 0), the targets are about 1.37, 1.02 and 1.43 away, all inside
    // the reach of 2.
    const float4 targets[] = {Float4(1.6f, 1.9f, 0.5f, 0.0f), Float4(0.9f, 0.2f, -0.6f, 0.0f),
                              Float4(2.1f, 1.0f, 0.3f, 0.0f)};
    for (const float4& target : targets)
    {
        // The solver changes both poses, so each target starts from a new limb.
        Limb limb;
        SolveLimbIK(limb.s.skeleton, 1, 2, 3, target, 1.0f, *limb.local.pose, *limb.global.pose);
        // End also refreshes limb.global, which the bone length check after it reads, so it has to
        // run first.
        ExpectNearXYZ(limb.End(), target, 1e-4f);
        // Bone lengths are untouched.
        EXPECT_NEAR(math::Length3(limb.global[3].t - limb.global[2].t), 1.0f, 1e-5f);
    }
}

TEST(VelarinSkeleton, LimbIKAtZeroWeightKeepsTheRememberedRotations)
{
    Limb limb;
    // Copies, because the solver works on this same pose. The target is within reach, so only the
    // zero weight can keep the rotations.
    const float4 a = limb.local[1].q;
    const float4 b = limb.local[2].q;
    SolveLimbIK(limb.s.skeleton, 1, 2, 3, Float4(1.0f, 2.0f, 0.5f, 0.0f), 0.0f, *limb.local.pose, *limb.global.pose);
    ExpectSameTurn(limb.local[1].q, a, 1e-6f);
    ExpectSameTurn(limb.local[2].q, b, 1e-6f);
}

TEST(VelarinSkeleton, LimbStretchLengthensOnlyTowardsFarTargets)
{
    Limb limb;
    const float4 b = limb.local[2].t;
    // About 0.36 from A, far inside the reach, so the bone must stay exactly as it was.
    StretchLimb(1, 2, 3, Float4(0.9f, 1.3f, 0.0f, 0.0f), 0.05f, *limb.local.pose, *limb.global.pose);
    EXPECT_EQ(limb.local[2].t.x, b.x);
    // Far beyond reach the stretch is complete: 1 + k.
    StretchLimb(1, 2, 3, Float4(10.0f, 1.0f, 0.0f, 0.0f), 0.05f, *limb.local.pose, *limb.global.pose);
    EXPECT_NEAR(limb.local[2].t.x, 1.05f, 1e-6f);
    EXPECT_NEAR(limb.local[3].t.x, 1.05f, 1e-6f);
}

TEST(VelarinHand, PhalangesTakeTheirStretchAndOnlyTheProximalOneTheSpread)
{
    // A root with one node per phalange of one hand; every phalange has axes with plain limits.
    std::vector<int32_t> parents(1 + kHandBoneCount, 0);
    parents[0] = -1;
    TestSkeleton s(parents);
    Axes axes;
    axes.m_Type = 1;
    axes.m_Limit.m_Min = Float4(-1.0f, -1.0f, -1.0f, 0.0f);
    axes.m_Limit.m_Max = Float4(1.0f, 1.0f, 1.0f, 0.0f);
    for (int i = 1; i <= kHandBoneCount; ++i)
        s.GiveAxes(i, axes);
    Hand hand;
    InitHand(hand);
    // Bone i sits on node 1 + i because node 0 is the root. Finger f, phalange p is bone f * 3 +
    // p: finger 2, phalange 1 is bone 7 on node 8.
    for (int i = 0; i < kHandBoneCount; ++i)
        hand.m_HandBoneIndex[i] = 1 + i;
    hand.m_HandBoneIndex[2] = -1; // the thumb has no distal bone

    HandPose handPose;
    InitHandPose(handPose);
    for (int f = 0; f < kFingerCount; ++f)
    {
        // The proximal stretch differs per finger (0.1, 0.2, 0.3 and so on), so a mix-up between
        // fingers fails the comparison.
        handPose.m_DoFArray[f * 4 + kFingerProximalStretch] = 0.1f + 0.1f * f;
        handPose.m_DoFArray[f * 4 + kFingerSpread] = 0.7f;
        handPose.m_DoFArray[f * 4 + kFingerIntermediateStretch] = -0.3f;
        handPose.m_DoFArray[f * 4 + kFingerDistalStretch] = 0.45f;
    }
    PoseOwner pose(s.skeleton);
    const float4 marker = AxisAngle(1, 1, 0, 1.0f);
    pose[3].q = marker; // the thumb's distal node
    HandPoseToSkeletonPose(hand, s.skeleton, handPose, *pose.pose);

    // A missing bone must leave its node alone, so the marker has to survive exactly.
    ExpectSameTurn(pose[3].q, marker, 0.0f);
    for (int f = 0; f < kFingerCount; ++f)
    {
        const float* m = handPose.m_DoFArray + f * 4;
        // Each finger has four values. Stretch turns about z for all three phalanges; spread turns
        // about y and enters only the proximal one, so the 0.7 must not show up in the other two.
        const float4 expected[3] = {AxesDoFToRotation(&axes, Float4(0.0f, m[1], m[0], 0.0f)),
                                    AxesDoFToRotation(&axes, Float4(0.0f, 0.0f, m[2], 0.0f)),
                                    AxesDoFToRotation(&axes, Float4(0.0f, 0.0f, m[3], 0.0f))};
        for (int p = 0; p < 3; ++p)
            if (hand.m_HandBoneIndex[f * 3 + p] != -1)
                ExpectSameTurn(pose[1 + f * 3 + p].q, expected[p], 1e-6f);
    }
    EXPECT_STREQ(FingerName(4), "Little");
    EXPECT_STREQ(PhalangeName(1), "Intermediate");
    EXPECT_STREQ(FingerDoFName(3), "3 Stretched");
}
} // namespace
