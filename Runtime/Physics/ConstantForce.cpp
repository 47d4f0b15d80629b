/*
 * Applies four stored vectors to the Rigidbody on the same game object at each fixed step.
 * AddToManagers links the component's node into the fixed-update list, which is how FixedUpdate
 * comes to be called, and RemoveFromManagers unlinks it.
 */
#include "Runtime/Physics/ConstantForce.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/BehaviourManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Physics/Rigidbody.h"

ZORVA_DEFINE_OBJECT_TRANSFERS(ConstantForce)

ConstantForce::ConstantForce(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}

void ConstantForce::Reset()
{
    Behaviour::Reset();
    m_Force = m_RelativeForce = m_Torque = m_RelativeTorque = Vector3f(0.0f, 0.0f, 0.0f);
}

void ConstantForce::AddToManagers()
{
    GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, -1);
}

void ConstantForce::RemoveFromManagers()
{
    BaseBehaviourManager::RemoveBehaviour(m_FixedUpdateNode);
}

void ConstantForce::FixedUpdate()
{
    GameObject* gameObject = GetGameObjectPtr();
    // The body is looked up at every step and not cached, so one added or removed later is
    // noticed; while it is missing, the error is reported at each step.
    auto* body = gameObject != nullptr
                     ? static_cast<Rigidbody*>(gameObject->FindComponentDerivedFrom(Rigidbody::kClassID))
                     : nullptr;
    if (body == nullptr)
    {
        ReportMessage("ConstantForce requires a Rigidbody component, but non is present.", 0, "", 0, kModeError,
                      GetInstanceID());
        return;
    }
    body->AddForce(m_Force, 0);
    body->AddRelativeForce(m_RelativeForce, 0);
    body->AddTorque(m_Torque, 0);
    body->AddRelativeTorque(m_RelativeTorque, 0);
}
