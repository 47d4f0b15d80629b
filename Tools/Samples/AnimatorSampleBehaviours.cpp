/*
 * Drives two animation demonstrations from per-frame script callbacks. One writes a float straight
 * into a bound Animator's controller memory; the other builds a clip of rotation curves once, in
 * Start, and samples it onto its own object from then on. Both read the game time instead of
 * adding up frame steps, so the value written or sampled depends on the clock alone.
 */
#include "Tools/Samples/AnimatorSampleBehaviours.h"

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Velarin/ControllerMemory.h"
#include "Runtime/Animation/Velarin/ValueArray.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Utilities/CRC32.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ScriptInterface/AnimationAPI.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"

#include <cmath>

float SampleStrideDriver::SpeedAt(double time)
{
    // The remainder within the period picks the phase: time 7 leaves 2, below 3, so 1; time 9
    // leaves 4, so 0.
    return std::fmod(time, kPeriodSeconds) < kStrideSeconds ? 1.0f : 0.0f;
}

void SampleStrideDriver::Update()
{
    ::MonoBehaviour* native = ScriptingObjectToObject<::MonoBehaviour>(this);
    GameObject* gameObject = native != nullptr ? native->GetGameObjectPtr() : nullptr;
    auto* animator = gameObject != nullptr
                         ? static_cast<Animator*>(gameObject->FindComponentDerivedFrom(Animator::kClassID))
                         : nullptr;
    // The evaluation set's constant and run-time state are dereferenced below without a test of
    // their own, so an unbound Animator has to leave here.
    if (animator == nullptr || !animator->IsBound())
        return;
    const AnimatorEvaluationSet& set = animator->GetEvaluationSet();
    const velarin::ValueArrayConstant* parameters = set.controllerConstant->m_Values.Get();
    velarin::ControllerRuntimeState* memory = set.runtimeState->m_ControllerMemory.Get();
    velarin::ValueArray* values = memory != nullptr ? memory->m_Values.Get() : nullptr;
    const int32_t index = velarin::LookupValueIndex(parameters, ComputeCRC32("Speed", 5));
    if (values == nullptr || index < 0)
        return;
    // The index found is a position in the constant's table; the entry's m_Index is the position
    // in the float array, and the two can differ.
    const uint32_t slot = parameters->m_ValueArray[index].m_Index;
    if (slot < values->m_FloatCount)
        values->m_FloatValues[slot] = SpeedAt(GetTimeManager().GetCurTime());
}

void SampleStrideDriver::DeclareScriptMembers(scripthost::ClassBuilder<SampleStrideDriver>& c)
{
    c.Method<&SampleStrideDriver::Update>("Update");
}

void SampleClipPoser::Start()
{
    constexpr int kKeys = 9;
    constexpr float kPi = 3.14159265f;
    ZorvaEngine::AnimationCurve* rotation[4] = {
        ZorvaEngine::AnimationCurve::Create(), ZorvaEngine::AnimationCurve::Create(),
        ZorvaEngine::AnimationCurve::Create(), ZorvaEngine::AnimationCurve::Create()};
    for (int k = 0; k < kKeys; ++k)
    {
        // Nine keys make eight steps of 0.25 s, from 0 to 2 s inclusive, so the first and last
        // poses agree and the loop closes without a jump.
        const float t = kSwingSeconds * static_cast<float>(k) / static_cast<float>(kKeys - 1);
        // A quaternion holds half the angle. At k = 2, t is 0.5 and the sine 1, so half is about
        // 0.436 (25 degrees); z is then 0.423 and w 0.906, a turn of 50 degrees.
        const float half = 0.5f * kSwingDegrees * kPi / 180.0f * std::sin(2.0f * kPi * t / kSwingSeconds);
        rotation[0]->AddKey(t, 0.0f);
        rotation[1]->AddKey(t, 0.0f);
        rotation[2]->AddKey(t, std::sin(half));
        rotation[3]->AddKey(t, std::cos(half));
    }
    m_Clip = ZorvaEngine::AnimationClip::Create();
    m_Clip->set_wrapMode(2); // loop
    const char* const components[4] = {"m_LocalRotation.x", "m_LocalRotation.y", "m_LocalRotation.z",
                                       "m_LocalRotation.w"};
    for (int c = 0; c < 4; ++c)
        m_Clip->SetCurve(scripthost::NewStringFromUtf8("Arm"), ZorvaEngine::TypeOf<ZorvaEngine::Transform>(),
                         scripthost::NewStringFromUtf8(components[c]), rotation[c]);
}

void SampleClipPoser::Update()
{
    // The clip is null until Start has made it.
    if (m_Clip != nullptr)
        get_gameObject()->SampleAnimation(m_Clip, ZorvaEngine::Time::get_time());
}

void SampleClipPoser::DeclareScriptMembers(scripthost::ClassBuilder<SampleClipPoser>& c)
{
    c.Field<&SampleClipPoser::m_Clip>("m_Clip", scripthost::kFieldPrivate)
        .Method<&SampleClipPoser::Start>("Start")
        .Method<&SampleClipPoser::Update>("Update");
}

void DeclareAnimatorSampleClasses(scripthost::ModuleBuilder& m)
{
    m.Class<SampleStrideDriver>();
    m.Class<SampleClipPoser>();
}
