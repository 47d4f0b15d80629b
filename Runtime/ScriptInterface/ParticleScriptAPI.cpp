// The script side of the particle classes: the operations over a system's tree of child systems, the
// emitter's drawn emission, and thin forwarders to the internal calls, bound by name on first use.

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/ParticleAPI.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace ZorvaEngine
{
namespace
{
using scripthost::InternalCallSite;
using Ref = ScriptingObjectPtr;

// Adjacent string literals are joined by the compiler, so the argument must itself be a literal:
// "Internal_Play" becomes "ZorvaEngine.ParticleSystem::Internal_Play".
#define ZORVA_SYSTEM_CALL(name) "ZorvaEngine.ParticleSystem::" name
const InternalCallSite<bool(Ref)> s_GetEnableEmission(ZORVA_SYSTEM_CALL("get_enableEmission"));
const InternalCallSite<void(Ref, bool)> s_SetEnableEmission(ZORVA_SYSTEM_CALL("set_enableEmission"));
const InternalCallSite<float(Ref)> s_GetStartSpeed(ZORVA_SYSTEM_CALL("get_startSpeed"));
const InternalCallSite<float(Ref)> s_GetStartLifetime(ZORVA_SYSTEM_CALL("get_startLifetime"));
const InternalCallSite<void(Ref, float)> s_SetStartLifetime(ZORVA_SYSTEM_CALL("set_startLifetime"));
const InternalCallSite<void(Ref)> s_Play(ZORVA_SYSTEM_CALL("Internal_Play"));
const InternalCallSite<void(Ref)> s_Stop(ZORVA_SYSTEM_CALL("Internal_Stop"));
const InternalCallSite<void(Ref)> s_Clear(ZORVA_SYSTEM_CALL("Internal_Clear"));
const InternalCallSite<bool(Ref)> s_IsAlive(ZORVA_SYSTEM_CALL("Internal_IsAlive"));
const InternalCallSite<void(Ref, int32_t)> s_Emit(ZORVA_SYSTEM_CALL("INTERNAL_CALL_Emit"));
#undef ZORVA_SYSTEM_CALL

#define ZORVA_EMITTER_CALL(name) "ZorvaEngine.ParticleEmitter::" name
// The template argument states the signature of the native behind the name. It has to agree with
// the function registered in ParticleEmitterBindings.cpp, since only the string connects the two.
const InternalCallSite<bool(Ref)> s_GetEmit(ZORVA_EMITTER_CALL("get_emit"));
const InternalCallSite<void(Ref, bool)> s_SetEmit(ZORVA_EMITTER_CALL("set_emit"));
const InternalCallSite<float(Ref)> s_GetMinEmission(ZORVA_EMITTER_CALL("get_minEmission"));
const InternalCallSite<float(Ref)> s_GetMaxEmission(ZORVA_EMITTER_CALL("get_maxEmission"));
const InternalCallSite<int32_t(Ref)> s_GetParticleCount(ZORVA_EMITTER_CALL("get_particleCount"));
const InternalCallSite<void(Ref)> s_ClearParticles(ZORVA_EMITTER_CALL("INTERNAL_CALL_ClearParticles"));
const InternalCallSite<void(Ref, int32_t)> s_Emit2(ZORVA_EMITTER_CALL("Emit2"));
#undef ZORVA_EMITTER_CALL

const InternalCallSite<bool(Ref)> s_GetAutodestruct("ZorvaEngine.ParticleAnimator::get_autodestruct");
const InternalCallSite<void(Ref, bool)> s_SetAutodestruct("ZorvaEngine.ParticleAnimator::set_autodestruct");

// The collected systems; a null list (a null or destroyed system) raises the null-reference error.
scripthost::ArrayOf<ParticleSystem*>& Walk(ParticleSystem* system)
{
    scripthost::ArrayOf<ParticleSystem*>* systems = ParticleSystem::CollectSystems(system);
    if (systems == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    return *systems;
}

// Shared by Play, Stop and Clear. With children, the list is complete before the first call is
// made, so the calls run over a fixed set of systems, self first and each parent ahead of its
// descendants. Without children, no list is built.
template <class Call> void OnSystems(ParticleSystem* self, bool withChildren, const Call& call)
{
    if (!withChildren)
    {
        call(self);
        return;
    }
    scripthost::ArrayOf<ParticleSystem*>& systems = Walk(self);
    for (int32_t i = 0; i < systems.GetLength(); ++i)
        call(systems[i]);
}
} // namespace

// --- ParticleSystem --------------------------------------------------------------------------------------------

bool ParticleSystem::get_enableEmission()
{
    return s_GetEnableEmission(this);
}
void ParticleSystem::set_enableEmission(bool value)
{
    s_SetEnableEmission(this, value);
}
float ParticleSystem::get_startSpeed()
{
    // The cast passes the object as the exact parameter type named in the call site's signature.
    return scripthost::InvokeFloatInternalCall(s_GetStartSpeed, static_cast<Ref>(this));
}
float ParticleSystem::get_startLifetime()
{
    return scripthost::InvokeFloatInternalCall(s_GetStartLifetime, static_cast<Ref>(this));
}
void ParticleSystem::set_startLifetime(float value)
{
    s_SetStartLifetime(this, value);
}
void ParticleSystem::Play(bool withChildren)
{
    OnSystems(this, withChildren, [](ParticleSystem* system) { s_Play(system); });
}
void ParticleSystem::Stop(bool withChildren)
{
    OnSystems(this, withChildren, [](ParticleSystem* system) { s_Stop(system); });
}
void ParticleSystem::Clear(bool withChildren)
{
    OnSystems(this, withChildren, [](ParticleSystem* system) { s_Clear(system); });
}
// With children, the answer is true as soon as one system in the tree is alive, and false only
// when none is. For a dead parent with a living first child, two calls are made and later systems
// are not asked.
bool ParticleSystem::IsAlive(bool withChildren)
{
    if (!withChildren)
        return s_IsAlive(this);
    scripthost::ArrayOf<ParticleSystem*>& systems = Walk(this);
    for (int32_t i = 0; i < systems.GetLength(); ++i)
        if (s_IsAlive(systems[i]))
            return true;
    return false;
}
void ParticleSystem::Emit(int32_t count)
{
    s_Emit(this, count);
}

// Returns the system followed by its descendants in depth-first order, or null when the system
// fails the object test. If A has the children B and D, and B has the child C, all with systems,
// the result is A, B, C, D. Callers that need a list in every case go through Walk, which turns
// the null into an exception.
scripthost::ArrayOf<ParticleSystem*>* ParticleSystem::CollectSystems(ParticleSystem* system)
{
    if (!Object::op_Implicit(system))
        return nullptr;
    // The number of systems is known only after the walk, while the script array needs its length
    // on creation, so they are gathered in a vector first and then copied.
    std::vector<ParticleSystem*> systems{system};
    CollectChildSystems(system->get_transform(), systems);
    auto* array = scripthost::NewArrayOf<ParticleSystem*>(&scripthost::ClassOf<ParticleSystem>(),
                                                          static_cast<int32_t>(systems.size()));
    for (size_t i = 0; i < systems.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = systems[i];
    return array;
}

// Appends the systems found below the transform, but not one on the transform itself, which is why
// CollectSystems puts the root in the list beforehand.
void ParticleSystem::CollectChildSystems(Transform* transform, std::vector<ParticleSystem*>& systems)
{
    const int32_t count = transform->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        Transform* child = transform->GetChild(i);
        // The cast yields null both for a missing component and for one of another type, so the
        // single test below covers both.
        auto* system = dynamic_cast<ParticleSystem*>(child->get_gameObject()->GetComponent(TypeOf<ParticleSystem>()));
        // A child without a system ends the descent on that branch: a system on a grandchild
        // beneath a plain object is not collected, and so is not reached by Play, Stop, Clear or
        // IsAlive.
        if (!Object::op_Implicit(system))
            continue;
        // Adding the system before descending is what places a parent ahead of its children in the
        // result.
        systems.push_back(system);
        CollectChildSystems(child, systems);
    }
}

// Ties the names script code uses to the C++ members. CollectChildSystems is not among them and
// can be called from C++ only.
void ParticleSystem::DeclareScriptMembers(scripthost::ClassBuilder<ParticleSystem>& c)
{
    using C = ParticleSystem;
    c.Method<&C::get_enableEmission>("get_enableEmission")
        .Method<&C::set_enableEmission>("set_enableEmission")
        .Method<&C::get_startSpeed>("get_startSpeed")
        .Method<&C::get_startLifetime>("get_startLifetime")
        .Method<&C::set_startLifetime>("set_startLifetime")
        .Method<&C::Play>("Play")
        .Method<&C::Stop>("Stop")
        .Method<&C::Clear>("Clear")
        .Method<&C::IsAlive>("IsAlive")
        .Method<&C::Emit>("Emit")
        .Method<&C::CollectSystems>("CollectSystems");
}

// --- ParticleEmitter and ParticleAnimator ----------------------------------------------------------------------

int32_t SaturatedEmissionCount(float count)
{
    // This test has to come first: every ordered comparison with NaN is false, so NaN would pass
    // both range checks and reach the cast, where the conversion is undefined.
    if (std::isnan(count))
        return 0;
    // The bound is 2 to the power 31, which a float holds exactly, whereas 2147483647 would be
    // rounded up to it. The largest float below it is 2147483520, which still fits the integer.
    if (count >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (count <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    // The fraction is dropped towards zero, so 3.9 gives 3 and -0.5 gives 0.
    return static_cast<int32_t>(count);
}

// This and the forwarders below do not test the object themselves; the native unwraps it and
// raises the error for a destroyed one.
bool ParticleEmitter::get_emit()
{
    return s_GetEmit(this);
}
void ParticleEmitter::set_emit(bool value)
{
    s_SetEmit(this, value);
}
float ParticleEmitter::get_minEmission()
{
    return scripthost::InvokeFloatInternalCall(s_GetMinEmission, static_cast<Ref>(this));
}
float ParticleEmitter::get_maxEmission()
{
    return scripthost::InvokeFloatInternalCall(s_GetMaxEmission, static_cast<Ref>(this));
}
int32_t ParticleEmitter::get_particleCount()
{
    return s_GetParticleCount(this);
}
void ParticleEmitter::ClearParticles()
{
    s_ClearParticles(this);
}
// Draws a number between the two emission settings and emits its whole part. With settings of 2
// and 4, a draw of 3.7 emits 3 particles. A draw below 1 emits nothing, as the count becomes 0 or
// negative.
void ParticleEmitter::Emit()
{
    const float drawn = Random::Range(get_minEmission(), get_maxEmission());
    s_Emit2(this, SaturatedEmissionCount(drawn));
}

// Script code calls Emit, while the native it ends in is registered as Emit2, so the two names
// must not be swapped here.
void ParticleEmitter::DeclareScriptMembers(scripthost::ClassBuilder<ParticleEmitter>& c)
{
    using C = ParticleEmitter;
    c.Method<&C::get_emit>("get_emit")
        .Method<&C::set_emit>("set_emit")
        .Method<&C::get_minEmission>("get_minEmission")
        .Method<&C::get_maxEmission>("get_maxEmission")
        .Method<&C::get_particleCount>("get_particleCount")
        .Method<&C::ClearParticles>("ClearParticles")
        .Method<&C::Emit>("Emit");
}

bool ParticleAnimator::get_autodestruct()
{
    return s_GetAutodestruct(this);
}
void ParticleAnimator::set_autodestruct(bool value)
{
    s_SetAutodestruct(this, value);
}

void ParticleAnimator::DeclareScriptMembers(scripthost::ClassBuilder<ParticleAnimator>& c)
{
    c.Method<&ParticleAnimator::get_autodestruct>("get_autodestruct")
        .Method<&ParticleAnimator::set_autodestruct>("set_autodestruct");
}
} // namespace ZorvaEngine
