/*
 * Swings the second bone of a skinned column and pulses its blend shape from the game time. Update
 * picks a phase from the side the column stands on, passes it to the two static curves, and writes
 * their results to the bone and the renderer; nothing is stored between frames.
 */
#include "Tools/Samples/SkinnedMeshSampleBehaviours.h"

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/Camera/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"

#include <cmath>

namespace
{
constexpr float kBenderPi = 3.14159265f;
}

float SampleBender::BendAt(double time, float phase)
{
    // Ranges from -35 to 35 degrees, with a period of 2 pi / 1.6, about 3.9 seconds.
    return kBendDegrees * std::sin(kBendRate * static_cast<float>(time) + phase);
}

float SampleBender::BulgeAt(double time, float phase)
{
    // The offset of 50 lifts the sine into the weight's range of 0 to 100; at time 0 and phase 0
    // the weight is 50.
    return 50.0f + 50.0f * std::sin(kBulgeRate * static_cast<float>(time) + phase);
}

void SampleBender::Update()
{
    ::MonoBehaviour* native = ScriptingObjectToObject<::MonoBehaviour>(this);
    GameObject* gameObject = native != nullptr ? native->GetGameObjectPtr() : nullptr;
    auto* renderer =
        gameObject != nullptr
            ? static_cast<SkinnedMeshRenderer*>(gameObject->FindComponentDerivedFrom(SkinnedMeshRenderer::kClassID))
            : nullptr;
    // The bone at index 1 is used below, so a renderer with fewer than two bones is left alone.
    if (renderer == nullptr || renderer->GetBones().size() < 2)
        return;
    Transform* tip = renderer->GetBones()[1].Resolve();
    if (tip == nullptr)
        return;
    // The right column bends only: bones without active blend shapes may skin on the GPU.
    const bool right = gameObject->GetTransformPtr()->GetPosition().x > 0.0f;
    // A phase of pi negates the sine, so the right column leans the opposite way at the same
    // moment. A column exactly at x = 0 counts as left.
    const float phase = right ? kBenderPi : 0.0f;
    const double now = GetTimeManager().GetCurTime();
    // Half the angle in radians, as the quaternion needs: 35 degrees gives about 0.305.
    const float half = BendAt(now, phase) * kBenderPi / 360.0f;
    tip->SetLocalRotation(Quaternionf(0.0f, 0.0f, std::sin(half), std::cos(half)));
    renderer->SetBlendShapeWeight(0, right ? 0.0f : BulgeAt(now, phase));
}

void SampleBender::DeclareScriptMembers(scripthost::ClassBuilder<SampleBender>& c)
{
    c.Method<&SampleBender::Update>("Update");
}

void DeclareSkinnedMeshSampleClasses(scripthost::ModuleBuilder& m)
{
    m.Class<SampleBender>();
}
