/*
 * Moves a skinned renderer's first bone as a function of the game time. Each Update computes one
 * offset and derives both the bone's position and its tilt from it, so the two stay in phase.
 */
#include "Tools/Samples/ClothSampleBehaviours.h"

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/Camera/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"

#include <cmath>

float SampleFlagWaver::SwingAt(double time)
{
    return kSwing * std::sin(kSwingRate * static_cast<float>(time));
}

void SampleFlagWaver::Update()
{
    ::MonoBehaviour* native = ScriptingObjectToObject<::MonoBehaviour>(this);
    GameObject* gameObject = native != nullptr ? native->GetGameObjectPtr() : nullptr;
    auto* renderer =
        gameObject != nullptr
            ? static_cast<SkinnedMeshRenderer*>(gameObject->FindComponentDerivedFrom(SkinnedMeshRenderer::kClassID))
            : nullptr;
    if (renderer == nullptr || renderer->GetBones().empty())
        return;
    Transform* pole = renderer->GetBones()[0].Resolve();
    if (pole == nullptr)
        return;
    const double now = GetTimeManager().GetCurTime();
    const float swing = SwingAt(now);
    const Vector3f at = pole->GetLocalPosition();
    // Replaces x and keeps y and z, so repeated frames do not drift.
    pole->SetLocalPosition(Vector3f(swing, at.y, at.z));
    // Dividing by 360 instead of 180 gives the half angle a quaternion needs: at a swing of 0.6
    // the tilt is -8 degrees and half is about -0.07 radians.
    const float half = -kTiltDegrees * (swing / kSwing) * 3.14159265f / 360.0f;
    pole->SetLocalRotation(Quaternionf(0.0f, 0.0f, std::sin(half), std::cos(half)));
}

void SampleFlagWaver::DeclareScriptMembers(scripthost::ClassBuilder<SampleFlagWaver>& c)
{
    c.Method<&SampleFlagWaver::Update>("Update");
}

void DeclareClothSampleClasses(scripthost::ModuleBuilder& m)
{
    m.Class<SampleFlagWaver>();
}
