#pragma once
// The modules of a ParticleSystem, held and transferred in this fixed order: InitialModule, ShapeModule,
// EmissionModule, SizeModule, RotationModule, ColorModule, UVModule, VelocityModule, ForceModule,
// ExternalForcesModule, ClampVelocityModule, SizeBySpeedModule, RotationBySpeedModule, ColorBySpeedModule,
// CollisionModule, SubModule. Each stores its "enabled" flag first, followed by alignment to 4 bytes.

#include "Runtime/ParticleSystem/CollisionModule.h"
#include "Runtime/ParticleSystem/EmissionModule.h"
#include "Runtime/ParticleSystem/ExternalForcesModule.h"
#include "Runtime/ParticleSystem/InitialModule.h"
#include "Runtime/ParticleSystem/OverLifetimeModules.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/ShapeModule.h"
#include "Runtime/ParticleSystem/SubModule.h"
#include "Runtime/ParticleSystem/UVModule.h"
#include "Runtime/ParticleSystem/VelocityModules.h"
