#pragma once
// The natives of ZorvaEngine.ParticleEmitter and ZorvaEngine.ParticleAnimator (the older particle system):
// each unwraps the script object to its emitter or animator (a destroyed or missing one raises the
// null-reference error), then calls the component's operation. Boolean arguments arrive as a 16-bit value,
// any non-zero value meaning true.

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

namespace ZorvaEngine
{
bool ParticleEmitter_Get_Custom_PropEmit(ScriptingObjectPtr self);
void ParticleEmitter_Set_Custom_PropEmit(ScriptingObjectPtr self, bool value);
float ParticleEmitter_Get_Custom_PropMinEmission(ScriptingObjectPtr self);
float ParticleEmitter_Get_Custom_PropMaxEmission(ScriptingObjectPtr self);
int32_t ParticleEmitter_Get_Custom_PropParticleCount(ScriptingObjectPtr self);
void ParticleEmitter_CUSTOM_INTERNAL_CALL_ClearParticles(ScriptingObjectPtr self);
// Emit(count): no emitter velocity inherited; a count of 0 or less emits nothing.
void ParticleEmitter_CUSTOM_Emit2(ScriptingObjectPtr self, int32_t count);
bool ParticleAnimator_Get_Custom_PropAutodestruct(ScriptingObjectPtr self);
void ParticleAnimator_Set_Custom_PropAutodestruct(ScriptingObjectPtr self, bool value);

void RegisterParticleEmitterInternalCalls();
} // namespace ZorvaEngine
