/*
 * Turns the distance and the rope flag into a Box2D distance joint definition; FinalizeCreateJoint
 * then adds the bodies and has the world create the joint.
 */
#include "Runtime/Physics2D/DistanceJoint2D.h"

#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"

ZORVA_DEFINE_OBJECT_TRANSFERS(DistanceJoint2D)

void DistanceJoint2D::CheckConsistency()
{
    AnchoredJoint2D::CheckConsistency();
    // Zero, negative and NaN distances become 0.005; infinity becomes 1000000.
    m_Distance = ClampJoint2DValue(m_Distance, 0.005f, 1000000.0f);
}

void DistanceJoint2D::Reset()
{
    AnchoredJoint2D::Reset();
    m_Distance = 1.0f;
    m_MaxDistanceOnly = false;
}

void DistanceJoint2D::CreateJoint()
{
    // false: a missing connected rigidbody is accepted, and the joint then holds to the ground
    // body.
    if (!CanCreate(false))
        return;
    b2DistanceJointDef definition;
    definition.length = m_Distance;
    // A rope may shorten freely; a rod keeps its length. Neither is springy (stiffness 0).
    definition.minLength = m_MaxDistanceOnly ? 0.0f : m_Distance;
    definition.maxLength = m_Distance;
    definition.stiffness = 0.0f;
    definition.damping = 0.0f;
    Vector2f a, b;
    GetLocalAnchors(a, b);
    definition.localAnchorA.Set(a.x, a.y);
    definition.localAnchorB.Set(b.x, b.y);
    FinalizeCreateJoint(definition);
}
