#include "Runtime/Physics/PhysXRaycast.h"

#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/KitConversions.h"
#include "Runtime/Physics/PhysicsManager.h"

#include <cmath>

namespace
{
constexpr float kBoundsSlack = 1e-5f;

void FillInstanceIDs(const Collider& collider, ColliderRayHit& hit)
{
    hit.colliderInstanceID = collider.GetInstanceID();
    const Component* body = collider.GetAttachedRigidbody();
    hit.bodyInstanceID = body != nullptr ? body->GetInstanceID() : collider.GetInstanceID();
}

bool Overlaps(const AABB& a, const AABB& b)
{
    for (int axis = 0; axis < 3; ++axis)
        if (std::fabs(a.m_Center[axis] - b.m_Center[axis]) > a.m_Extent[axis] + b.m_Extent[axis])
            return false;
    return true;
}
} // namespace

int PhysXRaycast::BatchRaycast(const RaycastSegment* segments, int segmentCount, BatchRayHit* results,
                               int resultCapacity, uint32_t layerMask, bool staticOnly)
{
    const physkit::SceneHandle scene = GetPhysicsScene();
    if (scene == 0 || segments == nullptr || segmentCount <= 0 || results == nullptr || resultCapacity <= 0)
        return 0;
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();

    // Every candidate shape within the bounds of the whole batch.
    MinMaxAABB bounds = ComputeSegmentListBounds(segments, segmentCount);
    const Vector3f slack(kBoundsSlack, kBoundsSlack, kBoundsSlack);
    const AABB query((bounds.GetMin() + bounds.GetMax()) * 0.5f, (bounds.GetMax() - bounds.GetMin()) * 0.5f + slack);
    if (!std::isfinite(query.m_Center.x + query.m_Center.y + query.m_Center.z + query.m_Extent.x + query.m_Extent.y +
                       query.m_Extent.z))
        return 0;
    physkit::ShapeHandle shapes[kMaxCandidates];
    AABB boxes[kMaxCandidates];
    const int candidateCount = kit.OverlapBoxShapes(scene, ToKit(query.m_Center), ToKit(query.m_Extent),
                                                    staticOnly ? physkit::kStaticShapes : physkit::kAllShapes,
                                                    kMaxCandidates, shapes, layerMask);
    for (int c = 0; c < candidateCount; ++c)
    {
        const physkit::Bounds b = kit.GetShapeWorldBounds(shapes[c]);
        const Vector3f min = FromKit(b.min), max = FromKit(b.max);
        boxes[c] = AABB((min + max) * 0.5f, (max - min) * 0.5f + slack);
    }

    int written = 0;
    for (int i = 0; i < segmentCount && written < resultCapacity; ++i)
    {
        const RaycastSegment& segment = segments[i];
        if (!SegmentBoxOverlapsAny(segment, boxes, candidateCount))
            continue;
        const Vector3f delta = segment.end - segment.start;
        const float length = Magnitude(delta);
        if (!(length > 1e-6f))
            continue;
        const Vector3f direction = delta / length;
        const physkit::Ray ray{ToKit(segment.start), ToKit(direction)};
        const Vector3f halfReach = direction * (length * 0.5f);
        const AABB rayBox(segment.start + halfReach,
                          Vector3f(std::fabs(halfReach.x), std::fabs(halfReach.y), std::fabs(halfReach.z)) + slack);

        float bestSquared = INFINITY;
        ColliderRayHit best;
        bool found = false;
        for (int c = 0; c < candidateCount; ++c)
        {
            if (!Overlaps(rayBox, boxes[c]))
                continue;
            physkit::RaycastHit hit;
            bool hitShape;
            {
                std::lock_guard<std::mutex> lock(m_ShapeTestLock);
                hitShape =
                    kit.RaycastShape(shapes[c], ray, length, physkit::kHintImpact | physkit::kHintNormal, hit, false);
            }
            if (!hitShape)
                continue;
            const Vector3f point = FromKit(hit.impact);
            const float squared = SqrMagnitude(point - segment.start);
            const Collider* collider = static_cast<const Collider*>(kit.GetShapeUserData(shapes[c]));
            if (squared < bestSquared && collider != nullptr && !collider->GetIsTrigger())
            {
                bestSquared = squared;
                best.point = point;
                best.normal = FromKit(hit.normal);
                FillInstanceIDs(*collider, best);
                found = true;
            }
        }
        if (found)
        {
            results[written].segmentIndex = i;
            results[written].hit = best;
            ++written;
        }
    }
    return written;
}

bool PhysXRaycast::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, ColliderRayHit& hit)
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    RaycastHit found;
    if (manager == nullptr || !manager->Raycast(ray, maxDistance, found, layerMask) || found.collider == nullptr)
        return false;
    hit.point = found.point;
    hit.normal = found.normal;
    FillInstanceIDs(*found.collider, hit);
    return true;
}
