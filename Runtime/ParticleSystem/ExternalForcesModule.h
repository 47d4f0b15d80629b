#pragma once
// ExternalForcesModule: lets the scene's registered force sources push a system's particles. A directional
// source accelerates every particle along its forward axis; a spherical one pulls the particles within its
// radius towards its centre, fading as 1 - (distance / radius)^2. The sources are copied on the main thread
// before the update job (ParticleSystemState::CollectForceSources, which also samples their pulse once per
// frame) and freed after it; the job only reads the copies.

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

#include <cstddef>

class ParticleSystemParticles;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;

enum ForceSourceMode : int
{
    kForceSourceDirectional = 0,
    kForceSourceSpherical = 1, // other values are ignored by the particle module
};

// One source as the update reads it, in world space.
struct ForceSourceRecord
{
    Vector3f position;
    Vector3f direction; // the source Transform's local z axis in world space, as it is (not normalised)
    int mode;
    float radius;
    float strength; // main strength with this frame's pulse
};

// The pulsed strength at T seconds since the level was loaded: the constant is 0.333, not one third.
float ForceSourcePulsedStrength(float main, float pulseMagnitude, float pulseFrequency, float T);

class ExternalForcesModule : public ParticleSystemModule
{
  public:
    ExternalForcesModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "ExternalForcesModule"; }

    // The collected sources applied to the velocities of [fromIndex, toIndex) over dt seconds.
    void Update(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex, float dt) const;

    float multiplier = 1.0f; // scales every source's strength

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(multiplier, "multiplier");
    }
};
