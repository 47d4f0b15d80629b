/*
 * Carries script calls on a particle system through to the engine object. Each native hands its
 * script object to SystemOf, then reads or changes a module, or runs one operation, on the system
 * that comes back. The pending updates have to be finished first because the natives touch modules
 * and state directly afterwards. RegisterParticleSystemInternalCalls ties the natives to the names
 * that scripts call them by, so a new native needs an entry there as well.
 */
#include "Runtime/ScriptInterface/ParticleSystemBindings.h"

#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"

namespace ZorvaEngine
{
namespace
{
// The system of the script object, with every pending particle update finished.
::ParticleSystem& SystemOf(ScriptingObjectPtr self)
{
    ::ParticleSystem& system = *ScriptingObjectToObjectOrRaise<::ParticleSystem>(self);
    ::ParticleSystem::FinishPendingUpdates();
    // The unwrap comes first, so a receiver that raises does so before any pending update is
    // finished.
    return system;
}
} // namespace

bool ParticleSystem_Get_Custom_PropEnableEmission(ScriptingObjectPtr self)
{
    return SystemOf(self).GetEmissionModule().GetEnabled();
}

void ParticleSystem_Set_Custom_PropEnableEmission(ScriptingObjectPtr self, bool value)
{
    ::ParticleSystem& system = SystemOf(self);
    system.GetEmissionModule().SetEnabled(value);
    // Both property setters raise this flag together with their change to the module, and the
    // getters leave it alone; a new setter of this kind should keep to the pattern.
    system.GetState().proceduralInvalid = true;
}

float ParticleSystem_Get_Custom_PropStartSpeed(ScriptingObjectPtr self)
{
    // Only the scalar of the start speed is read, so nothing else startSpeed may hold shows in the
    // result.
    return SystemOf(self).GetInitialModule().startSpeed.scalar;
}

float ParticleSystem_Get_Custom_PropStartLifetime(ScriptingObjectPtr self)
{
    return SystemOf(self).GetInitialModule().startLifetime.scalar;
}

void ParticleSystem_Set_Custom_PropStartLifetime(ScriptingObjectPtr self, float value)
{
    ::ParticleSystem& system = SystemOf(self);
    system.GetState().proceduralInvalid = true;
    // The getter reads the scalar field directly, but writing goes through SetScalar; assigning
    // the field here would bypass that call.
    system.GetInitialModule().startLifetime.SetScalar(value);
}

void ParticleSystem_CUSTOM_Internal_Play(ScriptingObjectPtr self)
{
    // The argument is fixed at true, as it is for Clear, so the script has no say in it.
    SystemOf(self).Play(true);
}

void ParticleSystem_CUSTOM_Internal_Stop(ScriptingObjectPtr self)
{
    SystemOf(self).Stop();
}

void ParticleSystem_CUSTOM_Internal_Clear(ScriptingObjectPtr self)
{
    SystemOf(self).Clear(true);
}

bool ParticleSystem_CUSTOM_Internal_IsAlive(ScriptingObjectPtr self)
{
    return SystemOf(self).IsAlive();
}

void ParticleSystem_CUSTOM_INTERNAL_CALL_Emit(ScriptingObjectPtr self, int32_t count)
{
    // The count is handed on as the script gave it, zero and negative values included.
    SystemOf(self).Emit(count);
}

void RegisterParticleSystemInternalCalls()
{
    RegisterInternalCallFunction("ZorvaEngine.ParticleSystem::get_enableEmission",
                                 &ParticleSystem_Get_Custom_PropEnableEmission);
    RegisterInternalCallFunction("ZorvaEngine.ParticleSystem::set_enableEmission",
                                 &ParticleSystem_Set_Custom_PropEnableEmission);
    RegisterInternalCallFunction("ZorvaEngine.ParticleSystem::get_startSpeed",
                                 &ParticleSystem_Get_Custom_PropStartSpeed);
    RegisterInternalCallFunction("ZorvaEngine.ParticleSystem::get_startLifetime",
                                 &ParticleSystem_Get_Custom_PropStartLifetime);
    RegisterInternalCallFunction("ZorvaEngine.ParticleSystem::set_startLifetime",
                                 &ParticleSystem_Set_Custom_PropStartLifetime);
    RegisterInternalCallFunction("ZorvaEngine.ParticleSystem::Internal_Play", &ParticleSystem_CUSTOM_Internal_Play);
    RegisterInternalCallFunction("ZorvaEngine.ParticleSystem::Internal_Stop", &ParticleSystem_CUSTOM_Internal_Stop);
    RegisterInternalCallFunction("ZorvaEngine.ParticleSystem::Internal_Clear", &ParticleSystem_CUSTOM_Internal_Clear);
    RegisterInternalCallFunction("ZorvaEngine.ParticleSystem::Internal_IsAlive",
                                 &ParticleSystem_CUSTOM_Internal_IsAlive);
    RegisterInternalCallFunction("ZorvaEngine.ParticleSystem::INTERNAL_CALL_Emit",
                                 &ParticleSystem_CUSTOM_INTERNAL_CALL_Emit);
}
} // namespace ZorvaEngine
