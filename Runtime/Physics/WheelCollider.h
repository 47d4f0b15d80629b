#pragma once
// WheelCollider (class 146): a vehicle wheel of a rigidbody: a kit wheel shape that casts along its suspension
// (the local -Y below the centre), pushes back with a spring and damper, and makes tire forces from two
// friction curves. It exists only as a shape of a rigidbody's actor, has no material of its own and is never a
// trigger; each change of its parameters wakes the body. Main thread only.

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/Joints.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"

struct WheelFrictionCurve
{
    static const char* GetTypeString() { return "WheelFrictionCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(extremumSlip, "extremumSlip", 2048);
        transfer.Transfer(extremumValue, "extremumValue", 2048);
        transfer.Transfer(asymptoteSlip, "asymptoteSlip", 2048);
        transfer.Transfer(asymptoteValue, "asymptoteValue", 2048);
        transfer.Transfer(stiffnessFactor, "stiffnessFactor", 2048);
    }
    bool operator==(const WheelFrictionCurve& other) const = default;

    float extremumSlip = 1.0f;
    float extremumValue = 20000.0f;
    float asymptoteSlip = 2.0f;
    float asymptoteValue = 10000.0f;
    float stiffnessFactor = 1.0f;
};

class WheelCollider : public Collider
{
    ZORVA_DECLARE_OBJECT_CLASS(WheelCollider, Collider, 146, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit WheelCollider(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);

    void Reset() override;
    // Fits centre, radius and travel to the object's local bounds, and both curves to their defaults.
    void ResetFromContext() override;
    // With a shape, every field again through its setter, then the collider's own step.
    void AwakeAfterLoad(int awakeMode) override;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Component::Transfer(transfer);
        transfer.Transfer(m_Center, "m_Center");
        transfer.Transfer(m_Radius, "m_Radius", 2048);
        transfer.Transfer(m_SuspensionDistance, "m_SuspensionDistance", 2048);
        transfer.Transfer(m_SuspensionSpring, "m_SuspensionSpring", 2048);
        transfer.Transfer(m_Mass, "m_Mass", 2048);
        transfer.Transfer(m_ForwardFriction, "m_ForwardFriction");
        transfer.Transfer(m_SidewaysFriction, "m_SidewaysFriction");
        transfer.Transfer(m_Enabled, "m_Enabled", 257);
        transfer.Align();
    }
    static void RegisterClass() { RegisterObjectClass<WheelCollider>(); }

    void SetCenter(const Vector3f& center);
    void SetRadius(float radius);
    void SetSuspensionDistance(float distance);
    void SetSuspensionSpring(const Zorva::JointSpring& spring);
    // A curve equal to the current one is not stored, but still re-applied to a live shape.
    void SetForwardFriction(const WheelFrictionCurve& curve);
    void SetSidewaysFriction(const WheelFrictionCurve& curve);
    // At least 0.00001.
    void SetMass(float mass);

    // The kit sizes under the world scale: max(0.00001, |value * scale.y|).
    float GetKitRadius() const;
    float GetKitSuspensionTravel() const;

    bool SupportsMaterial() const override { return false; }
    void CreateShape(Component* ignoreRigidbody) override;
    void ScaleChanged() override;
    bool GetRelativePose(const Transform& own, const Transform& body, ShapePose& out) const override;
    void TransformChanged(int mask) override;

    Vector3f m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    Zorva::JointSpring m_SuspensionSpring{1.0f, 0.0f, 0.0f};
    WheelFrictionCurve m_ForwardFriction;
    WheelFrictionCurve m_SidewaysFriction;
    float m_Radius = 1.0f;
    float m_SuspensionDistance = 0.1f;
    float m_Mass = 1.0f;

  protected:
    ShapePose GetStaticPose() const override { return GetWorldPoseWithOffset(m_Center); }

  private:
    void WakeBody() const;
};
