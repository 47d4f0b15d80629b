#pragma once
// PhysXRaycast: the 3D physics module's ray-cast service behind IRaycast, answering other engine modules
// (cameras, particle systems) with instance IDs, and batching many short segments into one query.
//
// The kit's one-shape ray test may not run concurrently, so batches from several job workers take turns on
// a process-local mutex around each test (a named semaphore could fail to open and then guard nothing).

#include "Runtime/Core/Modules/ModuleInterfaces.h"

#include <mutex>

class PhysXRaycast : public IRaycast
{
  public:
    static constexpr int kMaxCandidates = 256;

    int BatchRaycast(const RaycastSegment* segments, int segmentCount, BatchRayHit* results, int resultCapacity,
                     uint32_t layerMask, bool staticOnly) override;
    bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, ColliderRayHit& hit) override;

  private:
    std::mutex m_ShapeTestLock;
};
