#pragma once
// CollisionModule: particles collide with up to six planes (Transforms: position on the plane, up axis the
// normal, the free side where it points) or with the colliders of the physics world through the batch raycast
// of IRaycast. A hit moves the particle back to the surface, reflects its velocity with bounce and dampening,
// takes away lifetime, fires the collision sub-emitters, kills particles left too slow or too old and, for
// world hits, records the events from which the system later sends "OnParticleCollision".
//
// World collision at quality 0 raycasts every particle's step exactly. Qualities 1 and 2 raycast only a budget
// of particles per frame (shared out by the system, quality 2 one frame in five) over a longer ray against
// static colliders, and the rest reuse the surfaces remembered per cell and dominant direction in a cache.
//
// PrepareFrame and ReleaseFrame run on the main thread around the update job; Update inside it, reading only
// what PrepareFrame captured and its own system's store. The batch raycast runs on the worker thread.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Geometry/Plane.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Core/Modules/RaycastBatchGeometry.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Utilities/PlaneCache.h"
#include "Runtime/Mono/Serialization/ScriptFieldEngineValues.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

#include <cstddef>
#include <cstdint>

class ParticleSystem;
class ParticleSystemParticles;
class Transform;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;

enum ParticleCollisionType : int
{
    kCollisionPlanes = 0,
    kCollisionWorld = 1,
};

class CollisionModule : public ParticleSystemModule
{
  public:
    static constexpr int kMaxPlanes = 6;

    CollisionModule();
    static const char* GetTypeString() { return "CollisionModule"; }

    // Main thread: the planes in simulation space into the state.
    void PrepareFrame(const ParticleSystemReadOnlyState& readOnlyState, ParticleSystemState& state) const;
    // Inside a simulation step over [fromIndex, count), after the step's integration and birth sub-emitters.
    void Update(ParticleSystem& system, const ParticleSystemReadOnlyState& readOnlyState, ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t fromIndex, float dt);
    static void ReleaseFrame(ParticleSystemState& state);
    void CheckConsistency();
    const PlaneCache& GetCache() const { return m_Cache; }

    int type = kCollisionPlanes;
    PPtr<Transform> planes[kMaxPlanes];
    float dampen = 0.0f;                // share of the speed lost per collision, 0..1
    float bounce = 1.0f;                // factor on the normal part after reflection, 0..2
    float energyLossOnCollision = 0.0f; // share of the start lifetime taken per collision, 0..1
    float minKillSpeed = 0.0f;          // slower after a collision dies (units per second)
    float particleRadius = 0.01f;       // distance kept from a plane
    BitField collidesWith;              // layer mask of world collision
    int quality = 0;                    // 0 high, 1 medium, 2 low
    float voxelSize = 0.5f;             // cache cell size
    bool collisionMessages = false;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static const char* const kPlaneNames[kMaxPlanes] = {"plane0", "plane1", "plane2", "plane3", "plane4", "plane5"};
        TransferEnabled(transfer);
        transfer.Transfer(type, "type");
        for (int i = 0; i < kMaxPlanes; ++i)
            transfer.Transfer(planes[i], kPlaneNames[i]);
        transfer.Transfer(dampen, "dampen");
        transfer.Transfer(bounce, "bounce");
        transfer.Transfer(energyLossOnCollision, "energyLossOnCollision");
        transfer.Transfer(minKillSpeed, "minKillSpeed");
        transfer.Transfer(particleRadius, "particleRadius");
        transfer.Align();
        transfer.Transfer(collidesWith, "collidesWith");
        transfer.Transfer(quality, "quality");
        transfer.Align();
        transfer.Transfer(voxelSize, "voxelSize");
        transfer.Transfer(collisionMessages, "collisionMessages");
    }

  private:
    // One particle's surface for this update: distance kNoHit means none.
    struct Record
    {
        Plane plane;
        bool exact = false;
        int32_t colliderInstanceID = -1;
        int32_t bodyInstanceID = -1;
    };

    bool FindPlaneHits(const ParticleSystemState& state, const ParticleSystemParticles& ps, size_t fromIndex);
    int FindWorldHits(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                      const ParticleSystemParticles& ps, size_t fromIndex, size_t raycastStart, int budget, float dt);
    void ApplyHits(ParticleSystem& system, const ParticleSystemReadOnlyState& readOnlyState,
                   const ParticleSystemState& state, ParticleSystemParticles& ps, size_t fromIndex, float dt);

    PlaneCache m_Cache;
    // Per-update scratch, kept to avoid allocating in every step (the module belongs to one system's job).
    core::vector<Record, kMemParticles> m_Records;
    core::vector<RaycastSegment, kMemParticles> m_Rays;
    core::vector<BatchRayHit, kMemParticles> m_Hits;
};
