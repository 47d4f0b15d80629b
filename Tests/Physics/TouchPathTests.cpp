// The touch path on both kits: static box colliders sized, moved, enabled and made triggers answer the
// manager's closest ray cast with the nearest box and the all-hits ray cast with every box crossed; the
// ray-cast service's batch from job workers, while the main thread casts, gives the same hits as the same
// segments cast one by one.

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Tests/Physics/PhysicsTestSupport.h"

#include <atomic>
#include <cmath>
#include <limits>

namespace
{
template <class Kit> class TouchPathTest : public PhysicsTestBase<Kit>
{
  protected:
    // A ray along +z from z = -10 through (x, y).
    static Ray Touch(float x, float y) { return Ray(Vector3f(x, y, -10.0f), Vector3f(0.0f, 0.0f, 1.0f)); }
    // The colliders crossed, sorted by distance.
    std::vector<Collider*> AllCrossed(const Ray& ray)
    {
        std::vector<RaycastHit> hits(this->manager->RaycastAll(ray, 100.0f).begin(),
                                     this->manager->RaycastAll(ray, 100.0f).end());
        std::sort(hits.begin(), hits.end(),
                  [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
        std::vector<Collider*> colliders;
        for (const RaycastHit& hit : hits)
            colliders.push_back(hit.collider);
        return colliders;
    }
};
TYPED_TEST_SUITE(TouchPathTest, PhysicsKits);

TYPED_TEST(TouchPathTest, BoxesAnswerTheClosestAndTheAllHitsRayCast)
{
    BoxCollider* front = this->MakeBox("front", Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    BoxCollider* middle = this->MakeBox("middle", Vector3f(0, 0, 5), Vector3f(4, 4, 1));
    BoxCollider* back = this->MakeBox("back", Vector3f(0, 0, 10), Vector3f(6, 6, 1));
    ASSERT_NE(front->GetShape(), 0u);

    RaycastHit hit;
    ASSERT_TRUE(this->manager->Raycast(this->Touch(0.5f, 0.25f), 100.0f, hit));
    EXPECT_EQ(hit.collider, front);
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    EXPECT_NEAR(hit.point.x, 0.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, -1.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-2f);
    EXPECT_EQ(this->AllCrossed(this->Touch(0.5f, 0.25f)), (std::vector<Collider*>{front, middle, back}));
    // Outside the front box only the wider ones are crossed; an infinite distance is allowed.
    EXPECT_EQ(this->AllCrossed(this->Touch(1.5f, 0.0f)), (std::vector<Collider*>{middle, back}));
    ASSERT_TRUE(this->manager->Raycast(this->Touch(1.5f, 0.0f), std::numeric_limits<float>::infinity(), hit));
    EXPECT_EQ(hit.collider, middle);

    // Sized down and moved by its centre: the front box no longer covers the touch.
    front->SetSize(Vector3f(0.5f, 0.5f, 0.5f));
    ASSERT_TRUE(this->manager->Raycast(this->Touch(0.5f, 0.25f), 100.0f, hit));
    EXPECT_EQ(hit.collider, middle);
    front->SetCenter(Vector3f(0.5f, 0.25f, 0.0f));
    ASSERT_TRUE(this->manager->Raycast(this->Touch(0.5f, 0.25f), 100.0f, hit));
    EXPECT_EQ(hit.collider, front);
    EXPECT_NEAR(hit.distance, 9.75f, 1e-3f);

    // Disabled, it is gone; enabled, it is back.
    front->SetEnabled(false);
    EXPECT_EQ(this->AllCrossed(this->Touch(0.5f, 0.25f)), (std::vector<Collider*>{middle, back}));
    front->SetEnabled(true);
    EXPECT_EQ(this->AllCrossed(this->Touch(0.5f, 0.25f)), (std::vector<Collider*>{front, middle, back}));

    // A trigger is hit while ray casts hit triggers, and passed through when they do not.
    middle->SetIsTrigger(true);
    EXPECT_EQ(this->AllCrossed(this->Touch(1.5f, 0.0f)), (std::vector<Collider*>{middle, back}));
    this->manager->m_RaycastsHitTriggers = false;
    middle->SetIsTrigger(true);
    EXPECT_EQ(this->AllCrossed(this->Touch(1.5f, 0.0f)), (std::vector<Collider*>{back}));
    ASSERT_TRUE(this->manager->Raycast(this->Touch(1.5f, 0.0f), 100.0f, hit));
    EXPECT_EQ(hit.collider, back);
}

TYPED_TEST(TouchPathTest, ABoxMovedLaterIsHitAtItsNewPlace)
{
    BoxCollider* box = this->MakeBox("button", Vector3f(0, 0, 0));
    Transform& transform = *box->GetGameObject().GetTransformPtr();
    transform.SetPosition(Vector3f(3.0f, 0.0f, 2.0f));
    RaycastHit hit;
    EXPECT_FALSE(this->manager->Raycast(this->Touch(0.0f, 0.0f), 100.0f, hit));
    ASSERT_TRUE(this->manager->Raycast(this->Touch(3.0f, 0.0f), 100.0f, hit));
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.distance, 11.5f, 1e-3f);
    // Scaled: the kit's box follows the world scale.
    transform.SetLocalScale(Vector3f(4.0f, 1.0f, 1.0f));
    ASSERT_TRUE(this->manager->Raycast(this->Touch(4.5f, 0.0f), 100.0f, hit));
    EXPECT_EQ(hit.collider, box);
    // A layer outside the mask is not hit.
    box->GetGameObject().SetLayer(5);
    EXPECT_FALSE(this->manager->Raycast(this->Touch(3.0f, 0.0f), 100.0f, hit, ~(1u << 5)));
    EXPECT_TRUE(this->manager->Raycast(this->Touch(3.0f, 0.0f), 100.0f, hit, 1u << 5));
}

TYPED_TEST(TouchPathTest, TheServiceAnswersWithInstanceIDs)
{
    BoxCollider* box = this->MakeBox("button", Vector3f(0, 0, 0));
    IRaycast* raycast = GetIRaycast();
    ASSERT_NE(raycast, nullptr);
    ColliderRayHit hit;
    ASSERT_TRUE(raycast->Raycast(this->Touch(0, 0), 100.0f, 0xFFFFFFFFu, hit));
    EXPECT_EQ(hit.colliderInstanceID, box->GetInstanceID());
    EXPECT_EQ(hit.bodyInstanceID, box->GetInstanceID()) << "a collider without a body answers its own ID twice";
    EXPECT_NEAR(hit.point.z, -0.5f, 1e-3f);
}

// One job's share of a batch.
struct BatchJob
{
    const RaycastSegment* segments = nullptr;
    int count = 0;
    std::vector<BatchRayHit> results;
    int written = 0;
};

int RunBatchJob(void* data)
{
    BatchJob& job = *static_cast<BatchJob*>(data);
    job.results.resize(static_cast<size_t>(job.count));
    // Many small batches, as particle systems send them.
    for (int start = 0; start < job.count; start += 8)
    {
        const int n = std::min(8, job.count - start);
        const int written = GetIRaycast()->BatchRaycast(job.segments + start, n, job.results.data() + job.written, n,
                                                        0xFFFFFFFFu, true);
        for (int i = 0; i < written; ++i)
            job.results[static_cast<size_t>(job.written + i)].segmentIndex += start;
        job.written += written;
    }
    return 0;
}

TYPED_TEST(TouchPathTest, BatchesFromJobWorkersGiveTheHitsOfTheSegmentsCastOneByOne)
{
    for (int i = 0; i < 40; ++i)
        this->MakeBox("grid", Vector3f(static_cast<float>(i % 8) * 2.0f, static_cast<float>(i / 8) * 2.0f, 0.0f),
                      Vector3f(1.2f, 1.2f, 1.2f));
    BoxCollider* trigger = this->MakeBox("trigger", Vector3f(0, 0, -3), Vector3f(30, 30, 1));
    trigger->SetIsTrigger(true);

    std::vector<RaycastSegment> segments;
    for (int i = 0; i < 320; ++i)
    {
        const float x = static_cast<float>(i % 40) * 0.4f - 0.5f, y = static_cast<float>(i / 40) * 1.1f - 0.3f;
        // Every fifth segment stops short of the boxes; one in 16 has no length.
        const float endZ = i % 5 == 0 ? -1.0f : 4.0f;
        RaycastSegment segment{-1, Vector3f(x, y, -6.0f), Vector3f(x + 0.1f, y, endZ)};
        if (i % 16 == 0)
            segment.end = segment.start;
        segments.push_back(segment);
    }
    // One by one on the main thread first.
    std::vector<std::pair<int, ColliderRayHit>> expected;
    for (int i = 0; i < static_cast<int>(segments.size()); ++i)
    {
        BatchRayHit hit;
        if (GetIRaycast()->BatchRaycast(&segments[static_cast<size_t>(i)], 1, &hit, 1, 0xFFFFFFFFu, true) == 1)
            expected.emplace_back(i, hit.hit);
    }
    ASSERT_GT(expected.size(), 40u);
    ASSERT_LT(expected.size(), segments.size());

    JobScheduler scheduler(3);
    constexpr int kJobs = 4;
    BatchJob jobs[kJobs];
    const int share = static_cast<int>(segments.size()) / kJobs;
    const int group = scheduler.BeginJobGroup(kJobs);
    for (int j = 0; j < kJobs; ++j)
    {
        jobs[j].segments = segments.data() + j * share;
        jobs[j].count = share;
        scheduler.SubmitJob(group, &RunBatchJob, &jobs[j], nullptr);
    }
    // The main thread casts meanwhile, as the UI does.
    int mainHits = 0;
    RaycastHit hit;
    for (int i = 0; i < 200; ++i)
        mainHits += this->manager->Raycast(Ray(Vector3f(0.1f, 0.1f, -10.0f), Vector3f(0, 0, 1)), 100.0f, hit) ? 1 : 0;
    scheduler.WaitForJobGroup(group);
    EXPECT_EQ(mainHits, 200);

    std::vector<std::pair<int, ColliderRayHit>> batched;
    for (int j = 0; j < kJobs; ++j)
        for (int i = 0; i < jobs[j].written; ++i)
            batched.emplace_back(jobs[j].results[static_cast<size_t>(i)].segmentIndex + j * share,
                                 jobs[j].results[static_cast<size_t>(i)].hit);
    ASSERT_EQ(batched.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(batched[i].first, expected[i].first);
        EXPECT_EQ(batched[i].second.colliderInstanceID, expected[i].second.colliderInstanceID);
        EXPECT_NE(batched[i].second.colliderInstanceID, trigger->GetInstanceID()) << "triggers are never hit";
        EXPECT_EQ(batched[i].second.point, expected[i].second.point);
    }
}

TYPED_TEST(TouchPathTest, ABatchNeverWritesPastTheResultsItIsGiven)
{
    this->MakeBox("wall", Vector3f(0, 0, 0), Vector3f(20, 20, 1));
    std::vector<RaycastSegment> segments;
    for (int i = 0; i < 10; ++i)
        segments.push_back({0, Vector3f(static_cast<float>(i), 0, -5), Vector3f(static_cast<float>(i), 0, 5)});
    BatchRayHit results[5];
    results[4].segmentIndex = -77;
    EXPECT_EQ(GetIRaycast()->BatchRaycast(segments.data(), 10, results, 4, 0xFFFFFFFFu, false), 4);
    EXPECT_EQ(results[3].segmentIndex, 3);
    EXPECT_EQ(results[4].segmentIndex, -77);
    EXPECT_EQ(GetIRaycast()->BatchRaycast(segments.data(), 10, results, 0, 0xFFFFFFFFu, false), 0);
}
} // namespace
