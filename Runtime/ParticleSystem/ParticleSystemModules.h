#pragma once
// The modules of a ParticleSystem, held and transferred in this fixed order: InitialModule, ShapeModule,
// EmissionModule, SizeModule, RotationModule, ColorModule, UVModule, VelocityModule, ForceModule,
// ExternalForcesModule, ClampVelocityModule, SizeBySpeedModule, RotationBySpeedModule, ColorBySpeedModule,
// CollisionModule, SubModule. Each stores its "enabled" flag first, followed by alignment to 4 bytes.
//
// The initial, emission and texture-sheet modules are complete (InitialModule.h, EmissionModule.h, UVModule.h). The
// others carry their switch and their place in the stored form; their parameters and per-step work come with their own
// features (the shape module already seeds its generator, which the emission shapes will draw from).

#include "Runtime/ParticleSystem/EmissionModule.h"
#include "Runtime/ParticleSystem/InitialModule.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/ParticleSystemRandom.h"
#include "Runtime/ParticleSystem/UVModule.h"

struct ParticleSystemReadOnlyState;

class ShapeModule : public ParticleSystemModule
{
  public:
    ShapeModule() : ParticleSystemModule(true) {}
    static const char* GetTypeString() { return "ShapeModule"; }
    // Seeds the generator like InitialModule::Seed: "randomSeed", or the next value of the shared counter.
    void AwakeFromLoad(const ParticleSystemReadOnlyState& readOnlyState);
    const ParticleRandom& GetRandom() const { return m_Random; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TransferEnabled(transfer); }

  private:
    ParticleRandom m_Random;
};

// A module whose settings are still only its switch; Name is its class name, its stored type name.
template <const char* Name> class SwitchOnlyParticleModule : public ParticleSystemModule
{
  public:
    SwitchOnlyParticleModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return Name; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TransferEnabled(transfer); }
};

inline constexpr char kSizeModuleName[] = "SizeModule";
inline constexpr char kRotationModuleName[] = "RotationModule";
inline constexpr char kColorModuleName[] = "ColorModule";
inline constexpr char kVelocityModuleName[] = "VelocityModule";
inline constexpr char kForceModuleName[] = "ForceModule";
inline constexpr char kExternalForcesModuleName[] = "ExternalForcesModule";
inline constexpr char kClampVelocityModuleName[] = "ClampVelocityModule";
inline constexpr char kSizeBySpeedModuleName[] = "SizeBySpeedModule";
inline constexpr char kRotationBySpeedModuleName[] = "RotationBySpeedModule";
inline constexpr char kColorBySpeedModuleName[] = "ColorBySpeedModule";
inline constexpr char kCollisionModuleName[] = "CollisionModule";
inline constexpr char kSubModuleName[] = "SubModule";

using SizeModule = SwitchOnlyParticleModule<kSizeModuleName>;
using RotationModule = SwitchOnlyParticleModule<kRotationModuleName>;
using ColorModule = SwitchOnlyParticleModule<kColorModuleName>;
using VelocityModule = SwitchOnlyParticleModule<kVelocityModuleName>;
using ForceModule = SwitchOnlyParticleModule<kForceModuleName>;
using ExternalForcesModule = SwitchOnlyParticleModule<kExternalForcesModuleName>;
using ClampVelocityModule = SwitchOnlyParticleModule<kClampVelocityModuleName>;
using SizeBySpeedModule = SwitchOnlyParticleModule<kSizeBySpeedModuleName>;
using RotationBySpeedModule = SwitchOnlyParticleModule<kRotationBySpeedModuleName>;
using ColorBySpeedModule = SwitchOnlyParticleModule<kColorBySpeedModuleName>;
using CollisionModule = SwitchOnlyParticleModule<kCollisionModuleName>;
using SubModule = SwitchOnlyParticleModule<kSubModuleName>;
