// The optional modules' interface slots and the ray-cast batch geometry.

#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Core/Modules/RaycastBatchGeometry.h"
#include "Tests/Support/IdleAudioModule.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// An animation module that answers nothing.
class NoAnimation : public IAnimation
{
  public:
    // These answers are never read by the tests here; the object only lends its address to the
    // animation slot.
    const void* GetAnimatorAvatarBinding(Object&) override { return nullptr; }
    bool CalculateAnimatorBoneMatrices(Object&, const uint16_t*, Matrix4x4f*, int) override { return false; }
    AnimatorSkinningJobFunction GetSkinningJobFunction() override { return nullptr; }
    bool BindBonesToAvatarSkeleton(Object&, const uint32_t*, int, uint16_t*) override { return false; }
};

// The slots are shared by the whole process. The opening checks hold only if nothing run earlier
// left a module in one, which is also why this test empties each slot it fills. The physics slot
// is only checked for being empty.
TEST(ModuleInterfaceSlots, StartEmptyAndHoldWhatIsSetWithoutOwningIt)
{
    EXPECT_EQ(GetIAudio(), nullptr);
    EXPECT_EQ(GetIPhysics(), nullptr);
    EXPECT_EQ(GetIRaycast(), nullptr);
    EXPECT_EQ(GetITerrainManager(), nullptr); // no terrain module: cameras skip terrain culling
    EXPECT_EQ(GetIAnimation(), nullptr);

    // These locals end with the test, so a slot still pointing at one afterwards would dangle.
    IdleAudioModule audio;
    IRaycast raycast;
    ITerrainManager terrain;
    NoAnimation animation;
    SetIAudio(&audio);
    SetIRaycast(&raycast);
    SetITerrainManager(&terrain);
    SetIAnimation(&animation);
    EXPECT_EQ(GetIAudio(), &audio);
    EXPECT_EQ(GetIRaycast(), &raycast);
    EXPECT_EQ(GetITerrainManager(), &terrain);
    EXPECT_EQ(GetIAnimation(), &animation);

    // Emptying a slot leaves the object to its module (these live on the stack).
    SetIAudio(nullptr);
    SetIRaycast(nullptr);
    SetITerrainManager(nullptr);
    SetIAnimation(nullptr);
    EXPECT_EQ(GetIAudio(), nullptr);
    EXPECT_EQ(GetIRaycast(), nullptr);
    EXPECT_EQ(GetITerrainManager(), nullptr);
    EXPECT_EQ(GetIAnimation(), nullptr);
}

// The routine a skinning job ends with applies the root and the bind pose once, over the bone matrices in place.
TEST(AnimatorSkinningJob, FinishingAppliesRootAndBindPoseOnce)
{
    // Every matrix is a pure translation, so applying root, bone and bind pose simply adds their
    // offsets and the expected points can be worked out by hand.
    Matrix4x4f matrices[2];
    matrices[0].SetTranslate(Vector3f(1.0f, 0.0f, 0.0f));
    matrices[1].SetTranslate(Vector3f(0.0f, 2.0f, 0.0f));
    Matrix4x4f bindPoses[2];
    bindPoses[0].SetTranslate(Vector3f(0.0f, 0.0f, 3.0f));
    bindPoses[1].SetTranslate(Vector3f(0.0f, -2.0f, 0.0f));
    AnimatorSkinningJob job;
    job.rootMatrix.SetTranslate(Vector3f(-1.0f, 0.0f, 0.0f));
    job.bindPoses = bindPoses;
    job.boneCount = 2;
    job.skinMatrices = matrices;
    FinishAnimatorSkinningJob(job);
    // Bone 0 gives -1 + 1 = 0 in x and 3 from its bind pose in z. A root applied twice would leave
    // x at -1.
    EXPECT_EQ(matrices[0].MultiplyPoint3(Vector3f(0.0f, 0.0f, 0.0f)), Vector3f(0.0f, 0.0f, 3.0f));
    // Bone 1's offset of 2 in y is cancelled by its bind pose, which leaves only the root's -1 in
    // x.
    EXPECT_EQ(matrices[1].MultiplyPoint3(Vector3f(0.0f, 0.0f, 0.0f)), Vector3f(-1.0f, 0.0f, 0.0f));

    job.boneCount = 0; // nothing to do: the matrices stay
    FinishAnimatorSkinningJob(job);
    // One more pass over this matrix would have moved the point to (-2, -2, 0).
    EXPECT_EQ(matrices[1].MultiplyPoint3(Vector3f(0.0f, 0.0f, 0.0f)), Vector3f(-1.0f, 0.0f, 0.0f));
}

TEST(RaycastBatchGeometry, ListBoundsCoverEveryEndPoint)
{
    const RaycastSegment segments[] = {{0, Vector3f(1, 2, 3), Vector3f(-1, 5, 0)},
                                       {7, Vector3f(4, -2, 1), Vector3f(0, 0, 9)}};
    const MinMaxAABB bounds = ComputeSegmentListBounds(segments, 2);
    // Each corner mixes points: the minimum takes x and z from the first segment's end and y from
    // the second segment's start.
    EXPECT_EQ(bounds.m_Min, Vector3f(-1, -2, 0));
    EXPECT_EQ(bounds.m_Max, Vector3f(4, 5, 9));

    const float inf = std::numeric_limits<float>::infinity();
    const MinMaxAABB empty = ComputeSegmentListBounds(nullptr, 0);
    // With no segments the box stays inverted, minimum above maximum, so the first point added to
    // it would set both corners.
    EXPECT_EQ(empty.m_Min, Vector3f(inf, inf, inf));
    EXPECT_EQ(empty.m_Max, Vector3f(-inf, -inf, -inf));
}

TEST(RaycastBatchGeometry, SegmentBoxOverlap)
{
    struct Case
    {
        const char* what;
        RaycastSegment segment;
        AABB box;
        bool overlaps;
    };
    // An AABB is built from centre and extent, so this box runs from -1 to 1 on each axis.
    const AABB unit(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    // Faces count as part of the box: a segment starting at x = 1 overlaps, one starting at 1.001
    // does not. In the diagonal case x + y is 3.5 along the segment while the box reaches at most
    // 2, yet both x and y ranges share 0.5 to 1 with it.
    const Case cases[] = {
        {"crossing", {0, Vector3f(-3, 0, 0), Vector3f(3, 0, 0)}, unit, true},
        {"beside", {0, Vector3f(-3, 2.5f, 0), Vector3f(3, 2.5f, 0)}, unit, false},
        {"touching a face", {0, Vector3f(1, -3, 0), Vector3f(3, 3, 0)}, unit, true},
        {"just past a face", {0, Vector3f(1.001f, -3, 0), Vector3f(3, 3, 0)}, unit, false},
        {"point inside", {0, Vector3f(0.5f, 0.5f, 0.5f), Vector3f(0.5f, 0.5f, 0.5f)}, unit, true},
        {"point outside", {0, Vector3f(2, 0, 0), Vector3f(2, 0, 0)}, unit, false},
        // Boxes, not segments: a diagonal that misses the box but whose box overlaps it counts.
        {"diagonal box", {0, Vector3f(0.5f, 3, 0), Vector3f(3, 0.5f, 0)}, unit, true},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(SegmentBoxOverlapsAny(entry.segment, &entry.box, 1), entry.overlaps) << entry.what;

    // The far box covers x from 9 to 11, out of reach of a segment ending at 3. The answer thus
    // depends on whether the count lets the search get to the second box.
    const AABB boxes[] = {AABB(Vector3f(10, 0, 0), Vector3f(1, 1, 1)), unit};
    EXPECT_TRUE(SegmentBoxOverlapsAny(cases[0].segment, boxes, 2));
    EXPECT_FALSE(SegmentBoxOverlapsAny(cases[0].segment, boxes, 1));
    EXPECT_FALSE(SegmentBoxOverlapsAny(cases[0].segment, boxes, 0));
}
} // namespace
