#pragma once
// InitialModule: a new particle's start values (lifetime, speed, colour, size, rotation), the particle cap
// and gravity in every simulation step. Always enabled.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/ParticleSystemRandom.h"

#include <cstddef>

class ParticleSystemParticles;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;
struct EmissionBatch;

// The next value of the counter shared by the initial and shape modules' seeding (main thread only); the
// first value handed out is 1.
uint32_t NextParticleSystemSeed();
// The last value handed out (0 before the first).
uint32_t GetParticleSystemSeedCounter();

class InitialModule : public ParticleSystemModule
{
  public:
    // The fresh generator of a particle's start speed is seeded with its seed plus this.
    static constexpr uint32_t kStartSpeedSeedOffset = 0x96AA4DE3u;

    InitialModule();
    static const char* GetTypeString() { return "InitialModule"; }

    void Seed(const ParticleSystemReadOnlyState& readOnlyState);
    // Start values of the particles [fromIndex, count) at cycle time t.
    void Start(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
               ParticleSystemParticles& particles, const Matrix4x4f& emissionMatrix, size_t fromIndex, float t);
    // Start speed and inherited velocity of particle i (after the shape module has set its direction).
    void ApplyStartSpeed(const ParticleSystemReadOnlyState& readOnlyState, ParticleSystemParticles& particles, size_t i,
                         float t, const Vector3f& emitterVelocity) const;
    // Appends the particles of a procedural emission batch that are still alive (lifetime = what remains),
    // writing each one's index within the batch to outIndices; the generator steps once for a dead one.
    void GenerateBatch(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                       ParticleSystemParticles& particles, const EmissionBatch& batch, core::vector<int>& outIndices);
    // Gravity into the velocities, animated and angular velocities zeroed, over [fromIndex, toIndex).
    void Update(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex, float dt) const;
    // The physics gravity captured in the state, times "gravityModifier", in simulation space.
    Vector3f GetGravity(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state) const;
    // Applies the stored limits and rebuilds the optimized curves concerned.
    void CheckConsistency();

    int GetMaxNumParticles() const { return maxNumParticles; }
    const ParticleRandom& GetRandom() const { return m_Random; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        m_Enabled = true;
        TransferEnabled(transfer);
        m_Enabled = true;
        transfer.Transfer(startLifetime, "startLifetime");
        transfer.Transfer(startSpeed, "startSpeed");
        transfer.Transfer(startColor, "startColor");
        transfer.Transfer(startSize, "startSize");
        transfer.Transfer(startRotation, "startRotation");
        transfer.Transfer(gravityModifier, "gravityModifier");
        transfer.Transfer(inheritVelocity, "inheritVelocity");
        transfer.Transfer(maxNumParticles, "maxNumParticles");
    }

    MinMaxCurve startLifetime; // seconds; "scalar" in [0.05, 100000]
    MinMaxCurve startSpeed;
    MinMaxGradient startColor;
    MinMaxCurve startSize; // "scalar" not below 0
    MinMaxCurve startRotation;
    float gravityModifier = 0.0f;   // multiple of the physics gravity
    float inheritVelocity = 0.0f;   // share of the emitter's velocity given to new particles
    int32_t maxNumParticles = 1000; // not below 0

  private:
    ParticleRandom m_Random; // seed 0 until seeded
};
