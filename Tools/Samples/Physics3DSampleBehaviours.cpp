/*
 * Two independent behaviours that advance by the frame's delta time and report physics events on
 * the console. The walker hands its controller one displacement per Update; contacts come back
 * through OnControllerColliderHit, and the collision flags decide the next vertical speed. The
 * weight counts time, raises its mass once, and reports the break when OnJointBreak is called.
 */
#include "Tools/Samples/Physics3DSampleBehaviours.h"

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"
#include "Tools/Samples/SampleBehaviourSupport.h"

#include <algorithm>

namespace
{
// A bit mask, tested with &, because several collision flags can be set together.
constexpr uint32_t kCollidedBelow = 4;
} // namespace

void SampleWalker::Update()
{
    CharacterController* controller = SiblingComponentOf<CharacterController>(this);
    if (controller == nullptr || !controller->GetEnabled())
        return;
    // The flags read below date from before this frame's Move. On the ground the speed is -1, not
    // 0, so that the move keeps pressing down and contact is found again. In the air, with dt =
    // 0.02, it grows by about 0.196 each frame until capped at -20.
    const float dt = GetTimeManager().GetDeltaTime();
    // Standing on something holds the capsule down lightly; in the air it falls.
    if ((controller->GetCollisionFlags() & kCollidedBelow) != 0)
        m_VerticalSpeed = -1.0f;
    else
        m_VerticalSpeed = std::max(m_VerticalSpeed - kGravity * dt, -20.0f);
    // Move receives a distance, so each speed is multiplied by dt: at dt = 0.02 the walk is 0.024
    // along x.
    controller->Move(Vector3f(kWalkSpeed * dt, m_VerticalSpeed * dt, kLeanSpeed * dt));
}

void SampleWalker::OnControllerColliderHit(ZorvaEngine::ControllerColliderHit* hit)
{
    ::Collider* collider = hit != nullptr ? ScriptingObjectToObject<::Collider>(hit->m_Collider) : nullptr;
    GameObject* touched = collider != nullptr ? collider->GetGameObjectPtr() : nullptr;
    if (touched == nullptr)
        return;
    const std::string name = touched->GetName();
    // Shapes are told apart by name alone, so two objects sharing a name give a single line.
    if (std::find(m_Touched.begin(), m_Touched.end(), name) != m_Touched.end())
        return;
    m_Touched.push_back(name);
    PrintConsoleLine("Walker touched %s\n", name.c_str());
}

void SampleWalker::DeclareScriptMembers(scripthost::ClassBuilder<SampleWalker>& c)
{
    c.Method<&SampleWalker::Update>("Update").Method<&SampleWalker::OnControllerColliderHit>("OnControllerColliderHit");
}

void SampleChainWeight::Update()
{
    if (m_Grown)
        return;
    m_Elapsed += GetTimeManager().GetDeltaTime();
    if (m_Elapsed < kGrowAfter)
        return;
    // Set before the body is looked up, so the change is tried once even if there is no Rigidbody.
    m_Grown = true;
    if (Rigidbody* body = SiblingComponentOf<Rigidbody>(this))
        body->SetMass(kHeavyMass);
}

void SampleChainWeight::OnJointBreak(float impulse)
{
    PrintConsoleLine("Chain Weight's joint broke (impulse %.2f)\n", impulse);
}

void SampleChainWeight::DeclareScriptMembers(scripthost::ClassBuilder<SampleChainWeight>& c)
{
    c.Method<&SampleChainWeight::Update>("Update").Method<&SampleChainWeight::OnJointBreak>("OnJointBreak");
}

void DeclarePhysics3DSampleClasses(scripthost::ModuleBuilder& m)
{
    m.Class<SampleWalker>();
    m.Class<SampleChainWeight>();
}
