#pragma once
// The stored settings (ParticleSystemReadOnlyState) and the run-time state (ParticleSystemState) of one
// ParticleSystem.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Geometry/Plane.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/ParticleSystem/SubModule.h"

#include <cstdint>

struct ForceSourceRecord;

struct ParticleSystemReadOnlyState
{
    float lengthInSec = 5.0f; // one cycle, seconds; [0.1, 100000]
    float startDelay = 0.0f;  // seconds before the first cycle; not below 0
    float speed = 1.0f;       // scales simulated time; not below 0
    uint32_t randomSeed = 0;  // 0 takes a fresh seed from the shared counter
    bool looping = true;
    bool prewarm = false;
    bool playOnAwake = true;
    // Particles live in the system's local space and move with its Transform; false is world space.
    bool moveWithTransform = true;

    // Applies the limits above (NaN reads as the lower limit).
    void CheckConsistency();

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(lengthInSec, "lengthInSec");
        transfer.Transfer(startDelay, "startDelay");
        transfer.Transfer(speed, "speed");
        transfer.Transfer(randomSeed, "randomSeed");
        transfer.Transfer(looping, "looping");
        transfer.Transfer(prewarm, "prewarm");
        transfer.Transfer(playOnAwake, "playOnAwake");
        transfer.Transfer(moveWithTransform, "moveWithTransform");
        CheckConsistency();
    }
};

// The emission of one step of a procedural fast-forward, recorded instead of emitted.
struct EmissionBatch
{
    float time = 0.0f;    // cycle time at the end of its step
    float age = 0.0f;     // simulated since
    float offset = 0.0f;  // fractional offset of the first rate-emitted particle (the remainder)
    float spacing = 0.0f; // seconds between rate-emitted particles
    int count = 0;
    int rateCount = 0; // the first rateCount are spread, the rest are bursts
};

struct ParticleSystemState
{
    ParticleSystemState() = default;
    ~ParticleSystemState() { FreeForceSources(); }
    ParticleSystemState(const ParticleSystemState&) = delete;
    ParticleSystemState& operator=(const ParticleSystemState&) = delete;

    float accumulatedTime = 0.0f; // scaled time received but not yet simulated
    float delayTime = 0.0f;       // start delay still to wait
    bool playing = false;
    bool restartOnPlay = true;
    bool stopEmitting = false;
    int rayBudget = 0;
    bool isSubEmitter = false;
    bool deferSubEmitters = false;
    bool supportsProcedural = true;
    bool proceduralInvalid = false;
    bool culled = false;
    double cullTime = 0.0;
    int loopCount = 0;
    Matrix4x4f localToWorld; // identity at construction
    Matrix4x4f worldToLocal;
    Vector3f emitterVelocity{0.0f, 0.0f, 0.0f};
    Vector3f worldScale{1.0f, 1.0f, 1.0f};
    Vector3f boundsMin{0.0f, 0.0f, 0.0f};
    Vector3f boundsMax{0.0f, 0.0f, 0.0f};
    float time = 0.0f;                       // within the current cycle
    float emitAccumulator[2] = {0.0f, 0.0f}; // emission spacing and fractional remainder
    // The physics gravity, captured on the main thread before the update job.
    Vector3f physicsGravity{0.0f, 0.0f, 0.0f};
    // The frame's resolved sub-emitters per kind (birth, collision, death), from the pre-update to the
    // post-update, and the output queued by a threaded update (at most subEmitterEventCapacity events).
    SubEmitterData subEmitterData[kSubEmitterKinds][kSubEmittersPerKind];
    int subEmitterCount[kSubEmitterKinds] = {0, 0, 0};
    core::vector<SubEmitterEvent, kMemParticles> subEmitterEvents;
    int subEmitterEventCapacity = 0;
    // Procedural fast-forward records, from the step loop to the regeneration of the particles.
    core::vector<EmissionBatch, kMemParticles> emissionBatches;
    // The collision planes in simulation space, from the collision module's frame preparation to its release;
    // the particle index where the next budgeted world raycasts begin.
    core::vector<Plane, kMemParticles> collisionPlanes;
    int raycastStart = 0;
    // The registered force sources copied before the update job, with this frame's pulse (alignment 16).
    ForceSourceRecord* forceSources = nullptr;
    int numForceSources = 0;

    // Main thread, around the update job (ExternalForcesModule.cpp).
    void CollectForceSources(const ParticleSystemReadOnlyState& readOnlyState);
    void FreeForceSources();
};

// Clamps value into [lo, hi]; NaN becomes lo.
inline float ClampStoredValue(float value, float lo, float hi)
{
    if (!(value >= lo))
        return lo;
    return value > hi ? hi : value;
}
