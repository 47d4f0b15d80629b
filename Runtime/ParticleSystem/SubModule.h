#pragma once
// SubModule: the sub-emitters of a system. The particles of this system (the parent) give birth to particles
// of up to two other systems each while they live (birth), when they collide (collision) and when they die
// (death). A sub-emitter never emits on its own; it simulates and draws what its parents give it.
//
// Parents run on worker threads, so their output is queued as events in the parent's state and turned into
// sub-emitter particles on the main thread after the jobs (ProcessSubEmitterEvents); a synchronous
// fast-forward emits at once into the sub-emitter's staging store, never into its live store.

#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/ParticleSystem/EmissionModule.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

#include <cstdint>

class ParticleSystem;

enum SubEmitterKind : int
{
    kSubEmitterBirth = 0,
    kSubEmitterCollision = 1,
    kSubEmitterDeath = 2,
};
constexpr int kSubEmitterKinds = 3;
constexpr int kSubEmittersPerKind = 2;
// Queued events of one parent and frame at most.
constexpr int kMaxSubEmitterEvents = 1024;

// What a parent's job needs of one sub-emitter, captured on the main thread before the job.
struct SubEmitterData
{
    ParticleEmissionSettings emission;
    float startDelay = 0.0f;
    float duration = 0.0f; // "lengthInSec", or the largest finite float for a looping sub-emitter
    int maxNumParticles = 0;
    ParticleSystem* system = nullptr;
};

// One queued emission of a parent particle into a sub-emitter; positions and velocities in world space.
struct SubEmitterEvent
{
    float spacing = 0.0f;
    float remainder = 0.0f;
    Vector3f position;
    Vector3f velocity;
    int kind = kSubEmitterBirth;
    int index = 0;
    int total = 0;
    int rateCount = 0;
    float dt = 0.0f;
    float t0 = 0.0f;
    float age = 0.0f; // what the parent simulated after queueing it
};

class SubModule : public ParticleSystemModule
{
  public:
    SubModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "SubModule"; }

    // The kind's resolved systems in field order (unresolved references skipped); answers their number.
    int ResolveKind(int kind, ParticleSystem* out[kSubEmittersPerKind]) const;
    int CountOfKind(int kind) const;
    // All six slots' systems in field order, nulls skipped.
    int ResolveAll(ParticleSystem* out[kSubEmitterKinds * kSubEmittersPerKind]) const;

    PPtr<ParticleSystem> subEmitters[kSubEmitterKinds][kSubEmittersPerKind];

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(subEmitters[kSubEmitterBirth][0], "subEmitterBirth");
        transfer.Transfer(subEmitters[kSubEmitterBirth][1], "subEmitterBirth1");
        transfer.Transfer(subEmitters[kSubEmitterCollision][0], "subEmitterCollision");
        transfer.Transfer(subEmitters[kSubEmitterCollision][1], "subEmitterCollision1");
        transfer.Transfer(subEmitters[kSubEmitterDeath][0], "subEmitterDeath");
        transfer.Transfer(subEmitters[kSubEmitterDeath][1], "subEmitterDeath1");
    }
};
