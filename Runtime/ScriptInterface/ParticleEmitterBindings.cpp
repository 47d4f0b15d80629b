/*
 * Gives script code access to the older emitter and animator components through free functions
 * that take the script object as their first argument. Control enters through a function pointer
 * registered under a full class and member name, passes one of two unwrapping helpers and ends in
 * a single getter, setter or action on the engine component. No state is kept here, so each call
 * unwraps its object afresh. The registration function has to run before script code first uses
 * one of these names, because the callers look them up by string.
 */
#include "Runtime/ScriptInterface/ParticleEmitterBindings.h"

#include "Runtime/Particles/ParticleAnimator.h"
#include "Runtime/Particles/ParticleEmitter.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"

namespace ZorvaEngine
{
namespace
{
::ParticleEmitter& EmitterOf(ScriptingObjectPtr self)
{
    // The leading :: picks the engine component and not a class of the same name inside
    // ZorvaEngine. Dereferencing without a test relies on the helper raising instead of returning
    // null.
    return *ScriptingObjectToObjectOrRaise<::ParticleEmitter>(self);
}

::ParticleAnimator& AnimatorOf(ScriptingObjectPtr self)
{
    return *ScriptingObjectToObjectOrRaise<::ParticleAnimator>(self);
}
} // namespace

bool ParticleEmitter_Get_Custom_PropEmit(ScriptingObjectPtr self)
{
    return EmitterOf(self).GetEmit();
}

void ParticleEmitter_Set_Custom_PropEmit(ScriptingObjectPtr self, bool value)
{
    EmitterOf(self).SetEmit(value);
}

float ParticleEmitter_Get_Custom_PropMinEmission(ScriptingObjectPtr self)
{
    return EmitterOf(self).GetSettings().minEmission;
}

float ParticleEmitter_Get_Custom_PropMaxEmission(ScriptingObjectPtr self)
{
    return EmitterOf(self).GetSettings().maxEmission;
}

int32_t ParticleEmitter_Get_Custom_PropParticleCount(ScriptingObjectPtr self)
{
    // Script code reads the count as a signed 32-bit integer, hence the explicit conversion.
    return static_cast<int32_t>(EmitterOf(self).GetParticleCount());
}

void ParticleEmitter_CUSTOM_INTERNAL_CALL_ClearParticles(ScriptingObjectPtr self)
{
    EmitterOf(self).ClearParticles();
}

void ParticleEmitter_CUSTOM_Emit2(ScriptingObjectPtr self, int32_t count)
{
    EmitterOf(self).Emit(count);
}

bool ParticleAnimator_Get_Custom_PropAutodestruct(ScriptingObjectPtr self)
{
    return AnimatorOf(self).GetAutodestruct();
}

void ParticleAnimator_Set_Custom_PropAutodestruct(ScriptingObjectPtr self, bool value)
{
    AnimatorOf(self).SetAutodestruct(value);
}

void RegisterParticleEmitterInternalCalls()
{
    RegisterInternalCallFunction("ZorvaEngine.ParticleAnimator::get_autodestruct",
                                 &ParticleAnimator_Get_Custom_PropAutodestruct);
    RegisterInternalCallFunction("ZorvaEngine.ParticleAnimator::set_autodestruct",
                                 &ParticleAnimator_Set_Custom_PropAutodestruct);
    RegisterInternalCallFunction("ZorvaEngine.ParticleEmitter::get_emit", &ParticleEmitter_Get_Custom_PropEmit);
    RegisterInternalCallFunction("ZorvaEngine.ParticleEmitter::set_emit", &ParticleEmitter_Set_Custom_PropEmit);
    RegisterInternalCallFunction("ZorvaEngine.ParticleEmitter::get_minEmission",
                                 &ParticleEmitter_Get_Custom_PropMinEmission);
    RegisterInternalCallFunction("ZorvaEngine.ParticleEmitter::get_maxEmission",
                                 &ParticleEmitter_Get_Custom_PropMaxEmission);
    RegisterInternalCallFunction("ZorvaEngine.ParticleEmitter::get_particleCount",
                                 &ParticleEmitter_Get_Custom_PropParticleCount);
    RegisterInternalCallFunction("ZorvaEngine.ParticleEmitter::INTERNAL_CALL_ClearParticles",
                                 &ParticleEmitter_CUSTOM_INTERNAL_CALL_ClearParticles);
    RegisterInternalCallFunction("ZorvaEngine.ParticleEmitter::Emit2", &ParticleEmitter_CUSTOM_Emit2);
}
} // namespace ZorvaEngine
