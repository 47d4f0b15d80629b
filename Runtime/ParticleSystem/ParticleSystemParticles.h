#pragma once
// ParticleSystemParticles: the live particles of one modular particle system as parallel arrays, element i
// of every array belonging to particle i. Modules walk one attribute at a time over an index range. Every
// array is allocated under memory label 57 (DynamicArray).
//
// The store does not keep birth order: a particle dies by the last one being copied into its slot. The
// optional arrays (rotation axis, angular velocity, up to two emission accumulators, the collision events)
// exist only while their flag is set; the flags are never switched off again except the collision events'.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

// One collision of a particle, written by the collision module; the store relies only on the sort key.
struct ParticleCollisionEvent
{
    Vector3f intersection;
    Vector3f normal;
    Vector3f velocity;
    int32_t colliderInstanceID = 0;
    // The instance ID of the hit collider's body, or the collider's own when it has none.
    int32_t sortKey = 0;
};

template <class T> using ParticleArray = core::vector<T, kMemDynamicArray>;

class ParticleSystemParticles
{
  public:
    static constexpr int kMaxEmitAccumulators = 2;
    // Three Vector3f, seven 4-byte values, the rotation axis and two accumulators.
    static constexpr int kMaxBytesPerParticle = 84;

    ParticleArray<Vector3f> position;
    ParticleArray<Vector3f> velocity;
    ParticleArray<Vector3f> animatedVelocity;
    ParticleArray<Vector3f> rotationAxis; // only while usesRotationAxis
    ParticleArray<float> rotation;
    ParticleArray<float> angularVelocity; // only while usesAngularVelocity
    ParticleArray<float> size;
    ParticleArray<ColorRGBA32> color;
    ParticleArray<uint32_t> randomSeed;
    ParticleArray<float> lifetime; // seconds left; below 0 the particle dies
    ParticleArray<float> startLifetime;
    ParticleArray<float> emitAccumulator[kMaxEmitAccumulators];
    ParticleArray<ParticleCollisionEvent> collisionEvents[2];
    int currentCollisionEvents = 0;

    bool usesRotationAxis = false;
    bool usesAngularVelocity = false;
    bool usesCollisionEvents = false;
    int numEmitAccumulators = 0;

    size_t GetCount() const { return position.size(); }
    // Resizes every array in use to n; capacities never shrink here.
    void SetCount(size_t n);
    // Element src over element dst in every array in use.
    void CopyParticle(size_t dst, size_t src);
    void SwapParticles(size_t a, size_t b);
    // Kills particle i: the last particle is copied into its slot and the count drops by one.
    void KillParticle(size_t i);
    // Copies every particle of source to [fromIndex, fromIndex + source count); this store is already that big.
    void AppendAll(const ParticleSystemParticles& source, size_t fromIndex, bool copyRotationAxis,
                   bool copyAccumulators);
    // Appends all of source's particles, growing this store (the rotation axis only when this store keeps one,
    // the accumulators only when it has any).
    void AppendStore(const ParticleSystemParticles& source);
    void EnsureEmitAccumulators(int n);
    // Switching on sizes the array to the count: rotation axes filled with (0, 1, 0), angular velocities with 0.
    void SetUsesRotationAxis(bool uses);
    void SetUsesAngularVelocity(bool uses);
    // Switching off frees both event buffers; switching on allocates nothing.
    void SetUsesCollisionEvents(bool uses);

    static int GetMaxBytesPerParticle() { return kMaxBytesPerParticle; }

    void AddCollisionEvent(const ParticleCollisionEvent& event);
    // Ascending sort key; equal keys in no particular order.
    void SortCollisionEvents();
    // The other buffer becomes current and is emptied; the previous one stays readable until the next flip.
    void FlipCollisionEvents();
    const ParticleArray<ParticleCollisionEvent>& GetCurrentCollisionEvents() const
    {
        return collisionEvents[currentCollisionEvents];
    }
    const ParticleArray<ParticleCollisionEvent>& GetPreviousCollisionEvents() const
    {
        return collisionEvents[currentCollisionEvents ^ 1];
    }
};
