#pragma once
// The older particle components of the script API module: ZorvaEngine.ParticleEmitter and
// ZorvaEngine.ParticleAnimator (ZorvaEngine.ParticleSystem's members are declared with the class in
// ScriptObjectClasses.h). Their members reach the engine through the internal calls bound by name; float
// results go through the host's float wrapper.

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <cstdint>

namespace scripthost
{
class ModuleBuilder;
}

namespace ZorvaEngine
{
class ParticleEmitter : public Component
{
    ZORVA_SCRIPT_CLASS(ParticleEmitter, Component, "ZorvaEngine", "ParticleEmitter")
  public:
    bool get_emit();
    void set_emit(bool value);
    float get_minEmission();
    float get_maxEmission();
    int32_t get_particleCount();
    void ClearParticles();
    // A count drawn between minEmission and maxEmission, saturated to the 32-bit range and truncated toward
    // zero, emitted at once from the emitter's present position.
    void Emit();
    static void DeclareScriptMembers(scripthost::ClassBuilder<ParticleEmitter>& c);
};

// The drawn emission count as an integer: NaN gives 0, values beyond the 32-bit range its limits.
int32_t SaturatedEmissionCount(float count);

class ParticleAnimator : public Component
{
    ZORVA_SCRIPT_CLASS(ParticleAnimator, Component, "ZorvaEngine", "ParticleAnimator")
  public:
    bool get_autodestruct();
    void set_autodestruct(bool value);
    static void DeclareScriptMembers(scripthost::ClassBuilder<ParticleAnimator>& c);
};

void DeclareParticleClasses(scripthost::ModuleBuilder& m);
} // namespace ZorvaEngine
