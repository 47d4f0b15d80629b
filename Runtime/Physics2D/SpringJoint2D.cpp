/*
 * Makes a Box2D distance joint that is a spring when the frequency is above 0 and both bodies
 * exist, and a rigid rod otherwise. CreateJoint derives the stiffness from the masses at that
 * moment, so a later mass change has no effect on it until CreateJoint runs again.
 */
#include "Runtime/Physics2D/SpringJoint2D.h"

#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"

#include <cfloat>

ZORVA_DEFINE_OBJECT_TRANSFERS(SpringJoint2D)

void SpringJoint2D::CheckConsistency()
{
    AnchoredJoint2D::CheckConsistency();
    m_Distance = ClampJoint2DValue(m_Distance, 0.005f, 1000000.0f);
    m_DampingRatio = ClampJoint2DValue(m_DampingRatio, 0.0f, 1.0f);
    m_Frequency = ClampJoint2DValue(m_Frequency, 0.0f, 1000000.0f);
}

void SpringJoint2D::Reset()
{
    AnchoredJoint2D::Reset();
    m_Distance = 1.0f;
    m_DampingRatio = 0.0f;
    m_Frequency = 1.0f;
}

void SpringJoint2D::CreateJoint()
{
    if (!CanCreate(false))
        return;
    b2DistanceJointDef definition;
    definition.length = m_Distance;
    const b2Body* a = GetBodyA();
    const b2Body* b = GetBodyB();
    if (m_Frequency > 0.0f && a != nullptr && b != nullptr)
    {
        // A spring: no length limits, stiffness and damping from the masses the bodies have now.
        definition.minLength = 0.0f;
        definition.maxLength = FLT_MAX;
        // Reads both bodies, hence the null checks above. Masses of 1 and 1 at 1 Hz give a reduced
        // mass of 0.5 and a stiffness of 0.5 * (2 * pi)^2, about 19.7.
        b2LinearStiffness(definition.stiffness, definition.damping, m_Frequency, m_DampingRatio, a, b);
    }
    else
    {
        definition.minLength = definition.maxLength = m_Distance;
        definition.stiffness = 0.0f;
        definition.damping = 0.0f;
    }
    Vector2f anchorA, anchorB;
    GetLocalAnchors(anchorA, anchorB);
    definition.localAnchorA.Set(anchorA.x, anchorA.y);
    definition.localAnchorB.Set(anchorB.x, anchorB.y);
    FinalizeCreateJoint(definition);
}
