#pragma once
// The modules of a ParticleSystem, held and transferred in this fixed order: InitialModule, ShapeModule,
// EmissionModule, SizeModule, RotationModule, ColorModule, UVModule, VelocityModule, ForceModule,
// ExternalForcesModule, ClampVelocityModule, SizeBySpeedModule, RotationBySpeedModule, ColorBySpeedModule,
// CollisionModule, SubModule. Each stores its "enabled" flag first, followed by alignment to 4 bytes.
//
// The collision and sub-emitter modules still carry only their switch and their place in the stored form;
// their parameters and per-step work come with their own features.

#include "Runtime/ParticleSystem/EmissionModule.h"
#include "Runtime/ParticleSystem/ExternalForcesModule.h"
#include "Runtime/ParticleSystem/InitialModule.h"
#include "Runtime/ParticleSystem/OverLifetimeModules.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/ShapeModule.h"
#include "Runtime/ParticleSystem/UVModule.h"
#include "Runtime/ParticleSystem/VelocityModules.h"

// A module whose settings are still only its switch; Name is its class name, its stored type name.
template <const char* Name> class SwitchOnlyParticleModule : public ParticleSystemModule
{
  public:
    SwitchOnlyParticleModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return Name; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TransferEnabled(transfer); }
};

inline constexpr char kCollisionModuleName[] = "CollisionModule";
inline constexpr char kSubModuleName[] = "SubModule";

using CollisionModule = SwitchOnlyParticleModule<kCollisionModuleName>;
using SubModule = SwitchOnlyParticleModule<kSubModuleName>;
