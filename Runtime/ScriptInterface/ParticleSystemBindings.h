#pragma once
// The natives of ZorvaEngine.ParticleSystem: each unwraps the script object to its ParticleSystem (a
// destroyed or missing one raises the null-reference error), finishes the pending particle updates, then
// calls the system's operation. Boolean arguments arrive as a 16-bit value, any non-zero value meaning true.

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

namespace ZorvaEngine
{
bool ParticleSystem_Get_Custom_PropEnableEmission(ScriptingObjectPtr self);
void ParticleSystem_Set_Custom_PropEnableEmission(ScriptingObjectPtr self, bool value);
float ParticleSystem_Get_Custom_PropStartSpeed(ScriptingObjectPtr self);
float ParticleSystem_Get_Custom_PropStartLifetime(ScriptingObjectPtr self);
void ParticleSystem_Set_Custom_PropStartLifetime(ScriptingObjectPtr self, float value);
void ParticleSystem_CUSTOM_Internal_Play(ScriptingObjectPtr self);
void ParticleSystem_CUSTOM_Internal_Stop(ScriptingObjectPtr self);
void ParticleSystem_CUSTOM_Internal_Clear(ScriptingObjectPtr self);
bool ParticleSystem_CUSTOM_Internal_IsAlive(ScriptingObjectPtr self);
void ParticleSystem_CUSTOM_INTERNAL_CALL_Emit(ScriptingObjectPtr self, int32_t count);

void RegisterParticleSystemInternalCalls();
} // namespace ZorvaEngine
