/*
 * Manages the lifetime of the Box2D joint behind a component. ReCreate removes the old joint and
 * calls the concrete kind's CreateJoint, which fills a definition and ends in FinalizeCreateJoint.
 * The joint's user data points back to the component, so m_Joint can be cleared from either side:
 * by DestroyJoint when the component lets go, or by OnJoint2DGoodbye when Box2D removes the joint
 * along with a body.
 */
#include "Runtime/Physics2D/Joint2D.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"

#include <cmath>
#include <string>

ZORVA_DEFINE_OBJECT_TRANSFERS(Joint2D)
ZORVA_DEFINE_OBJECT_TRANSFERS(AnchoredJoint2D)

namespace
{
Joint2D* Joint2DOfJoint(const b2Joint& joint)
{
    return reinterpret_cast<Joint2D*>(const_cast<b2Joint&>(joint).GetUserData().pointer);
}

b2Body* BodyOfRigidbody(Rigidbody2D* rigidbody)
{
    if (rigidbody == nullptr)
        return nullptr;
    // A joint may be built before its rigidbody has made a body, so the body is made here on
    // demand. If that yields none, the caller gets null.
    if (rigidbody->GetBody() == nullptr)
        rigidbody->CreateBody();
    return rigidbody->GetBody();
}
} // namespace

Rigidbody2D* Joint2D::GetConnectedRigidbody() const
{
    // A reference naming an object of another class (a damaged file) connects to nothing.
    return dynamic_cast<Rigidbody2D*>(ResolveInstanceID(m_ConnectedRigidBody.GetInstanceID()));
}

void OnJoint2DGoodbye(b2Joint& joint)
{
    if (Joint2D* owner = Joint2DOfJoint(joint))
        owner->ForgetJoint();
}

float ClampJoint2DValue(float value, float low, float high)
{
    // Written as a negation because comparisons with NaN are false, which sends NaN to low. For
    // the range 0 to 1000000, -5 and NaN give 0, and infinity gives 1000000.
    if (!(value >= low))
        return low;
    return value > high ? high : value;
}

float Joint2DReferenceAngle(const Joint2D& joint, bool hasSaved, float saved)
{
    if (hasSaved)
        return saved;
    const b2Body* a = joint.GetBodyA();
    const b2Body* b = joint.GetBodyB();
    // In radians: A at 0.5 and B at 2.0 give 1.5, the relative pose that then counts as angle
    // zero. A missing body counts as angle 0.
    return (b != nullptr ? b->GetAngle() : 0.0f) - (a != nullptr ? a->GetAngle() : 0.0f);
}

// --- Joint2D -------------------------------------------------------------------------------------------------

Joint2D::Joint2D(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}

void Joint2D::AwakeAfterLoad(int awakeMode)
{
    Behaviour::AwakeAfterLoad(awakeMode);
    if (awakeMode == 0)
        ReCreate();
}

void Joint2D::Reset()
{
    // The call is virtual, so a hinge also drops its saved reference angle.
    DestroyJoint(false);
    Behaviour::Reset();
    m_ConnectedRigidBody = PPtr<Rigidbody2D>();
    m_CollideConnected = false;
}

void Joint2D::Deactivate(int operation)
{
    DestroyJoint(false);
    Behaviour::Deactivate(operation);
}

void Joint2D::AddToManagers()
{
    ReCreate();
}

void Joint2D::RemoveFromManagers()
{
    DestroyJoint(false);
}

void Joint2D::ReCreate()
{
    // Runs before the active and enabled checks, so calling ReCreate on a disabled or inactive
    // component just takes its joint away.
    DestroyJoint(true);
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActiveInHierarchy() && GetEnabled())
        CreateJoint();
}

void Joint2D::DestroyJoint(bool)
{
    // Null is a normal case: the joint was never made, or Box2D already destroyed it with a body
    // and ForgetJoint ran. Destroying it again would use a dangling pointer.
    if (m_Joint == nullptr)
        return;
    if (physics2d::World* world = GetPhysics2DWorld())
        world->DestroyJoint(m_Joint);
    m_Joint = nullptr;
}

b2Body* Joint2D::GetBodyA() const
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    // The lookup matches the exact class, which is what makes the static_cast valid.
    return BodyOfRigidbody(static_cast<Rigidbody2D*>(gameObject->FindComponentOfExactClass(Rigidbody2D::kClassID)));
}

b2Body* Joint2D::GetBodyB() const
{
    // A connected rigidbody that has no body gives null, not the ground body, so
    // FinalizeCreateJoint makes no joint instead of tying the object to the world.
    if (Rigidbody2D* connected = GetConnectedRigidbody())
        return BodyOfRigidbody(connected);
    return GetPhysics2DGroundBody();
}

bool Joint2D::CanCreate(bool requireConnectedBody) const
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return false;
    Rigidbody2D* connected = GetConnectedRigidbody();
    if (connected == nullptr)
        return !requireConnectedBody;
    GameObject* connectedObject = connected->GetGameObjectPtr();
    return connectedObject != nullptr && connectedObject->IsActiveInHierarchy();
}

void Joint2D::FinalizeCreateJoint(b2JointDef& definition)
{
    GameObject* gameObject = GetGameObjectPtr();
    physics2d::World* world = GetPhysics2DWorld();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy() || world == nullptr)
        return;
    b2Body* a = GetBodyA();
    b2Body* b = GetBodyB();
    // An object that lost its Rigidbody2D has no body to join: no joint, nothing reported.
    if (a == nullptr || b == nullptr)
        return;
    // Happens when the connected rigidbody is the object's own. Box2D asserts that a joint's two
    // bodies differ, so this is caught before the world sees the definition.
    if (a == b)
    {
        const std::string message =
            std::string("Cannot create 2D joint on '") + gameObject->GetName() + "' as it connects to itself.\n";
        WarningStringObject(message.c_str(), GetInstanceID());
        return;
    }
    // Must be set before CreateJoint, since Box2D copies it from the definition; OnJoint2DGoodbye
    // finds the component through it.
    definition.userData.pointer = reinterpret_cast<uintptr_t>(this);
    definition.bodyA = a;
    definition.bodyB = b;
    definition.collideConnected = m_CollideConnected;
    m_Joint = world->CreateJoint(definition);
}

// --- AnchoredJoint2D -----------------------------------------------------------------------------------------

void AnchoredJoint2D::CheckConsistency()
{
    Joint2D::CheckConsistency();
    // One bad coordinate resets the whole anchor: (3, NaN) becomes (0, 0), not (3, 0).
    if (!std::isfinite(m_Anchor.x) || !std::isfinite(m_Anchor.y))
        m_Anchor = Vector2f(0.0f, 0.0f);
    if (!std::isfinite(m_ConnectedAnchor.x) || !std::isfinite(m_ConnectedAnchor.y))
        m_ConnectedAnchor = Vector2f(0.0f, 0.0f);
}

void AnchoredJoint2D::Reset()
{
    Joint2D::Reset();
    m_Anchor = Vector2f(0.0f, 0.0f);
    m_ConnectedAnchor = Vector2f(0.0f, 0.0f);
}

void AnchoredJoint2D::SetAnchor(const Vector2f& anchor)
{
    m_Anchor = anchor;
    if (m_Joint != nullptr)
        ReCreate();
}

void AnchoredJoint2D::SetConnectedAnchor(const Vector2f& anchor)
{
    m_ConnectedAnchor = anchor;
    if (m_Joint != nullptr)
        ReCreate();
}

void AnchoredJoint2D::GetLocalAnchors(Vector2f& a, Vector2f& b) const
{
    Vector3f s(1.0f, 1.0f, 1.0f);
    if (const GameObject* gameObject = GetGameObjectPtr(); gameObject != nullptr && gameObject->GetTransformPtr())
        s = gameObject->GetTransformPtr()->GetWorldScaleLossy();
    // Box2D bodies have no scale, so it is multiplied into the anchor: (0.5, 1) under scale (2, 3)
    // gives (1, 3). The result is fixed in the joint when it is built, so a later change of scale
    // needs a ReCreate to show.
    a = Vector2f(m_Anchor.x * s.x, m_Anchor.y * s.y);
    Vector3f t(1.0f, 1.0f, 1.0f);
    if (const Rigidbody2D* connected = GetConnectedRigidbody())
        if (const Transform* transform = connected->GetTransformPtr())
            t = transform->GetWorldScaleLossy();
    b = Vector2f(m_ConnectedAnchor.x * t.x, m_ConnectedAnchor.y * t.y);
}
