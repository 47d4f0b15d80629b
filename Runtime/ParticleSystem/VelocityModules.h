#pragma once
// The modules that move living particles by per-axis curves over their life:
//   VelocityModule       adds a velocity to the animated velocity, which every step rebuilds from zero, so it
//                        stops acting the step after it is switched off
//   ForceModule          adds acceleration x step to the particle's own velocity, which accumulates
//   ClampVelocityModule  limits the total speed (by magnitude or per axis), moving it towards the limit by the
//                        dampen fraction per step; it writes the particle's own velocity, so a cut stays
// Each module's values are in the system's local space or in world space ("inWorldSpace"), whatever space
// the system simulates in; only the rotation of the conversion is applied.
//
// Curve values are units per second (velocities, limits) and units per second squared (forces).

#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/ParticleSystemRandom.h"

#include <cstddef>
#include <cstdint>

class ParticleSystemParticles;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;

class VelocityModule : public ParticleSystemModule
{
  public:
    static constexpr uint32_t kSeedOffset = 0xE0FBD834u;
    VelocityModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "VelocityModule"; }

    void Update(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex) const;
    // Closed form at every particle's age: the displacement so far and this moment's animated velocity.
    void UpdateProcedural(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                          ParticleSystemParticles& particles) const;
    // The displacement the module can add over maxLifetime seconds, in the system's local space.
    void CalculateExtents(MinMaxAABB& extents, const Matrix4x4f& localToWorldTR, float maxLifetime) const;

    MinMaxCurve x, y, z;
    bool inWorldSpace = false;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Align();
    }
};

class ForceModule : public ParticleSystemModule
{
  public:
    static constexpr uint32_t kSeedOffset = 0x12460F3Bu;
    ForceModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "ForceModule"; }

    // With "randomizePerFrame" the picks are the next three draws of the module's own generator per particle
    // (which only this update advances, never reseeded), else the particle's seeded picks.
    void Update(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex, float dt);
    void UpdateProcedural(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                          ParticleSystemParticles& particles) const;
    void CalculateExtents(MinMaxAABB& extents, const Matrix4x4f& localToWorldTR, float maxLifetime) const;
    const ParticleRandom& GetRandom() const { return m_Random; }

    MinMaxCurve x, y, z;
    bool inWorldSpace = false;
    bool randomizePerFrame = false;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Transfer(randomizePerFrame, "randomizePerFrame");
        transfer.Align();
    }

  private:
    ParticleRandom m_Random; // seed 0
};

class ClampVelocityModule : public ParticleSystemModule
{
  public:
    static constexpr uint32_t kSeedOffset = 0x13371337u;
    ClampVelocityModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "ClampVelocityModule"; }

    void Update(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex) const;
    // After a transfer: dampen into [0, 1] (below 0 is 0), every limit's scalar not below 0.
    void Validate();

    MinMaxCurve x, y, z, magnitude;
    bool separateAxis = false;
    bool inWorldSpace = false;
    float dampen = 1.0f; // share of the excess speed removed per step

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(magnitude, "magnitude");
        transfer.Transfer(separateAxis, "separateAxis");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Align();
        transfer.Transfer(dampen, "dampen");
    }
};

// The module-to-simulation rotation of a module whose values are in world space (or not): the state's
// localToWorld when the system simulates in world space and the module is local, its inverse when the
// system simulates locally and the module is in world space; false (identity) when the spaces agree.
bool GetModuleToSimulationMatrix(bool moduleInWorldSpace, const ParticleSystemReadOnlyState& readOnlyState,
                                 const ParticleSystemState& state, Matrix4x4f& outMatrix);
