#include "Tools/Samples/AnimatorSampleBehaviours.h"

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Velarin/ControllerMemory.h"
#include "Runtime/Animation/Velarin/ValueArray.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Utilities/CRC32.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"

#include <cmath>

float SampleStrideDriver::SpeedAt(double time)
{
    return std::fmod(time, kPeriodSeconds) < kStrideSeconds ? 1.0f : 0.0f;
}

void SampleStrideDriver::Update()
{
    ::MonoBehaviour* native = ScriptingObjectToObject<::MonoBehaviour>(this);
    GameObject* gameObject = native != nullptr ? native->GetGameObjectPtr() : nullptr;
    auto* animator = gameObject != nullptr
                         ? static_cast<Animator*>(gameObject->FindComponentDerivedFrom(Animator::kClassID))
                         : nullptr;
    if (animator == nullptr || !animator->IsBound())
        return;
    const AnimatorEvaluationSet& set = animator->GetEvaluationSet();
    const velarin::ValueArrayConstant* parameters = set.controllerConstant->m_Values.Get();
    velarin::ControllerRuntimeState* memory = set.runtimeState->m_ControllerMemory.Get();
    velarin::ValueArray* values = memory != nullptr ? memory->m_Values.Get() : nullptr;
    const int32_t index = velarin::LookupValueIndex(parameters, ComputeCRC32("Speed", 5));
    if (values == nullptr || index < 0)
        return;
    const uint32_t slot = parameters->m_ValueArray[index].m_Index;
    if (slot < values->m_FloatCount)
        values->m_FloatValues[slot] = SpeedAt(GetTimeManager().GetCurTime());
}

void SampleStrideDriver::DeclareScriptMembers(scripthost::ClassBuilder<SampleStrideDriver>& c)
{
    c.Method<&SampleStrideDriver::Update>("Update");
}

void DeclareAnimatorSampleClasses(scripthost::ModuleBuilder& m)
{
    m.Class<SampleStrideDriver>();
}
