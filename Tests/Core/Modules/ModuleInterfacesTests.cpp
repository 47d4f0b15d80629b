// The optional modules' interface slots and the ray-cast batch geometry.

#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Core/Modules/RaycastBatchGeometry.h"
#include "Tests/Support/IdleAudioModule.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
TEST(ModuleInterfaceSlots, StartEmptyAndHoldWhatIsSetWithoutOwningIt)
{
    EXPECT_EQ(GetIAudio(), nullptr);
    EXPECT_EQ(GetIPhysics(), nullptr);
    EXPECT_EQ(GetIRaycast(), nullptr);
    EXPECT_EQ(GetITerrainManager(), nullptr); // no terrain module: cameras skip terrain culling
    EXPECT_EQ(GetIAnimation(), nullptr);

    IdleAudioModule audio;
    IRaycast raycast;
    ITerrainManager terrain;
    IAnimation animation;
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

TEST(RaycastBatchGeometry, ListBoundsCoverEveryEndPoint)
{
    const RaycastSegment segments[] = {{0, Vector3f(1, 2, 3), Vector3f(-1, 5, 0)},
                                       {7, Vector3f(4, -2, 1), Vector3f(0, 0, 9)}};
    const MinMaxAABB bounds = ComputeSegmentListBounds(segments, 2);
    EXPECT_EQ(bounds.m_Min, Vector3f(-1, -2, 0));
    EXPECT_EQ(bounds.m_Max, Vector3f(4, 5, 9));

    const float inf = std::numeric_limits<float>::infinity();
    const MinMaxAABB empty = ComputeSegmentListBounds(nullptr, 0);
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
    const AABB unit(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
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

    const AABB boxes[] = {AABB(Vector3f(10, 0, 0), Vector3f(1, 1, 1)), unit};
    EXPECT_TRUE(SegmentBoxOverlapsAny(cases[0].segment, boxes, 2));
    EXPECT_FALSE(SegmentBoxOverlapsAny(cases[0].segment, boxes, 1));
    EXPECT_FALSE(SegmentBoxOverlapsAny(cases[0].segment, boxes, 0));
}
} // namespace
