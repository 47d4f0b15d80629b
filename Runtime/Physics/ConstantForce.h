#pragma once
// ConstantForce (class 75): pushes its game object's Rigidbody with four constant vectors every fixed step
// (world force, force in the body's frame, world torque, torque in the body's frame), at execution order -1
// of the fixed-update behaviours.

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"

class ConstantForce : public Behaviour
{
    ZORVA_DECLARE_OBJECT_CLASS(ConstantForce, Behaviour, 75, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit ConstantForce(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);

    void Reset() override;
    // Applies the four vectors in force mode 0; without a Rigidbody reports "ConstantForce requires a
    // Rigidbody component, but non is present." and applies nothing.
    void FixedUpdate() override;
    void AddToManagers() override;
    void RemoveFromManagers() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Force, "m_Force");
        transfer.Transfer(m_RelativeForce, "m_RelativeForce");
        transfer.Transfer(m_Torque, "m_Torque");
        transfer.Transfer(m_RelativeTorque, "m_RelativeTorque");
    }
    static void RegisterClass() { RegisterObjectClass<ConstantForce>(); }

    Vector3f m_Force = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_RelativeForce = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_Torque = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_RelativeTorque = Vector3f(0.0f, 0.0f, 0.0f);

  private:
    BehaviourListNode m_FixedUpdateNode{this};
};
