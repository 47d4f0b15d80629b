/*
 * Ties a component to one Box2D body and keeps the two in step. Awake creates the body from the
 * fields, setters store a value and pass it on when a body exists, OnTransformChanged pushes a
 * moved Transform into the body, and WritePose writes a pose the other way. The body's user data
 * points back to the component, so the body must go before the component does. Deactivate clears
 * colliders, contacts, joints and body in that order. Root motion parks the angular velocity and
 * switches off angular damping until RestorePendingAngularVelocity puts both back.
 */
#include "Runtime/Physics2D/Rigidbody2D.h"

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

#include <algorithm>
#include <cmath>

ZORVA_DEFINE_OBJECT_TRANSFERS(Rigidbody2D)

namespace
{
constexpr float kBodyRadiansToDegrees = 57.29578f;
constexpr float kBodyDegreesToRadians = 0.017453292f;

float ClampBodyValue(float value, float low, float high)
{
    return std::min(std::max(value, low), high);
}

// Loaded or script values that are not numbers take the field's default: Box2D asserts on them (a damping
// or a mass that is not a number).
float ClampOrDefault(float value, float low, float high, float fallback)
{
    return std::isnan(value) ? fallback : ClampBodyValue(value, low, high);
}

void OnRigidbody2DTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<Rigidbody2D*>(receiver)->OnTransformChanged(static_cast<int>(data.value));
}

// The message carries a pointer to the sender's RootMotionData, so the didApply mark set by
// ApplyRootMotion reaches the sender. A zero value is ignored.
void OnRigidbody2DAnimatorMove(Object* receiver, int, MessageData& data)
{
    if (auto* motion = reinterpret_cast<RootMotionData*>(data.value))
        static_cast<Rigidbody2D*>(receiver)->ApplyRootMotion(*motion);
}

Rigidbody2D* RigidbodyOfBody(const b2Body& body)
{
    return reinterpret_cast<Rigidbody2D*>(const_cast<b2Body&>(body).GetUserData().pointer);
}
} // namespace

// The result goes to Box2D as a body angle, so it is in radians. Any tilt about x or y has no
// place in a 2D body and is lost.
float ZAngleOfRotation(const Quaternionf& rotation)
{
    return QuaternionToEuler(rotation).z;
}

// A quarter turn, 1.5708, gives (0, 0, 0.7071, 0.7071).
Quaternionf RotationAboutZ(float radians)
{
    // What EulerToQuaternion gives for (0, 0, radians), without the two identity factors.
    const float half = radians * 0.5f;
    return Quaternionf(0.0f, 0.0f, std::sin(half), std::cos(half));
}

// Spreads the component's mass over the solid fixtures by area. Shapes are summed at density 1,
// where mass equals area, and the total is then scaled to m_Mass. Overlapping shapes count twice
// where they overlap. Triggers add nothing, and a body that is not dynamic is left alone.
void ApplyRigidbody2DMass(b2Body& body)
{
    const Rigidbody2D* rigidbody = RigidbodyOfBody(body);
    if (rigidbody == nullptr || body.GetType() != b2_dynamicBody)
        return;
    float area = 0.0f;
    b2Vec2 centroid(0.0f, 0.0f);
    float inertiaAtOrigin = 0.0f;
    for (const b2Fixture* fixture = body.GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
    {
        // Every collider fixture has density 1 (Box2D's copy holds 0, see our layer's mass rule).
        if (fixture->IsSensor())
            continue;
        const Collider2D* collider = ColliderOfFixture(fixture);
        if (collider != nullptr && collider->GetIsTrigger())
            continue;
        b2MassData shapeMass;
        fixture->GetShape()->ComputeMass(&shapeMass, 1.0f);
        area += shapeMass.mass;
        // Weighted by area here and divided by the total below, which gives the common centre.
        centroid += shapeMass.mass * shapeMass.center;
        inertiaAtOrigin += shapeMass.I;
    }
    // With no solid area, as for triggers or edges alone, the centre is the body's origin and the
    // area of 1 avoids a division by zero.
    if (area > 0.0f)
        centroid *= 1.0f / area;
    else
    {
        centroid.SetZero();
        area = 1.0f;
    }
    // The component keeps its mass in range; one set behind its back must still not reach Box2D's assert.
    const float mass = std::isfinite(rigidbody->m_Mass) && rigidbody->m_Mass > 0.0f ? rigidbody->m_Mass : 1.0f;
    // Box2D gives shape inertia about the body's origin, so the parallel axis theorem moves it to
    // the centre. A 2 x 2 box centred at (1, 0) has area 4 and inertia 6.667; subtracting 4 x 1
    // leaves 2.667, and mass 3 scales that to 2. Zero inertia means the body cannot be turned,
    // which is how a fixed angle works.
    float inertiaAtCentre;
    if (rigidbody->m_FixedAngle)
        inertiaAtCentre = 0.0f;
    else if (inertiaAtOrigin > 0.0f)
        inertiaAtCentre = (inertiaAtOrigin - area * b2Dot(centroid, centroid)) * mass / area;
    else
        inertiaAtCentre = 1.0f;
    // Huge shapes can overflow the sums; the body then gets the same values as one without solid
    // area.
    if (!std::isfinite(inertiaAtCentre) || !std::isfinite(centroid.x) || !std::isfinite(centroid.y))
    {
        inertiaAtCentre = rigidbody->m_FixedAngle ? 0.0f : 1.0f;
        centroid.SetZero();
    }
    physics2d::SetBodyMassData(body, mass, centroid, inertiaAtCentre);
}

Rigidbody2D::Rigidbody2D(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode)
{
    m_InterpolationNode.owner = this;
    m_DepthNode.owner = this;
}

Rigidbody2D::~Rigidbody2D()
{
    // Normally deactivation took the body; a component freed without it must not leave the world a body whose
    // user data points here, nor colliders with fixtures on it.
    if (m_Body != nullptr && GetPhysics2DWorld() != nullptr)
    {
        // Collected first, since destroying fixtures changes the list being walked. A collider
        // with several fixtures is listed once.
        core::vector<Collider2D*> colliders;
        for (b2Fixture* fixture = m_Body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
            if (Collider2D* collider = ColliderOfFixture(fixture);
                collider != nullptr && std::find(colliders.begin(), colliders.end(), collider) == colliders.end())
                colliders.push_back(collider);
        for (Collider2D* collider : colliders)
            collider->DestroyFixtures(false);
        if (Physics2DManager* manager = GetPhysics2DManager())
            manager->ForgetRigidbody(this);
        DestroyBody();
    }
    // Also runs when there was no body, and after DestroyBody it is a repeat for the same
    // component, so RemoveRigidbody must accept that.
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->RemoveRigidbody(*this);
    m_InterpolationNode.Unlink();
    m_DepthNode.Unlink();
}

void Rigidbody2D::InitializeClass()
{
    RegisterMessageHandler(kClassID, kTransformChanged, &OnRigidbody2DTransformChanged);
    RegisterMessageHandler(kClassID, kAnimatorMoveBuiltin, &OnRigidbody2DAnimatorMove);
}

void Rigidbody2D::Reset()
{
    Component::Reset();
    m_Mass = 1.0f;
    m_LinearDrag = 0.0f;
    m_AngularDrag = 0.05f;
    m_GravityScale = 1.0f;
    m_FixedAngle = false;
    m_IsKinematic = false;
    m_Interpolate = kInterpolateNone;
    m_SleepingMode = kStartAwake;
    m_CollisionDetection = 0;
}

void Rigidbody2D::CheckConsistency()
{
    Component::CheckConsistency();
    // The mass has a lower limit above zero because a dynamic body divides by it: 0 becomes
    // 0.0001, while a value that is not a number becomes 1.
    m_Mass = ClampOrDefault(m_Mass, 0.0001f, 1e6f, 1.0f);
    m_LinearDrag = ClampOrDefault(m_LinearDrag, 0.0f, 1e6f, 0.0f);
    m_AngularDrag = ClampOrDefault(m_AngularDrag, 0.0f, 1e6f, 0.05f);
    m_GravityScale = ClampOrDefault(m_GravityScale, -1e6f, 1e6f, 1.0f);
    // The modes are plain bytes in loaded data, so a value past the last known mode falls back to
    // the default.
    if (m_Interpolate > kExtrapolate)
        m_Interpolate = kInterpolateNone;
    if (m_SleepingMode > kStartAsleep)
        m_SleepingMode = kStartAwake;
    if (m_CollisionDetection > 1)
        m_CollisionDetection = 0;
}

Transform* Rigidbody2D::GetTransformPtr() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
}

// Builds the body from the current fields, and does nothing when one exists or there is no world,
// so it can be called again.
void Rigidbody2D::CreateBody()
{
    physics2d::World* world = GetPhysics2DWorld();
    if (m_Body != nullptr || world == nullptr)
        return;
    b2BodyDef definition;
    definition.type = m_IsKinematic ? b2_kinematicBody : b2_dynamicBody;
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = GetTransformPtr();
    // Only an active object lends its pose; otherwise the body starts at the origin with angle 0.
    if (gameObject != nullptr && gameObject->IsActiveInHierarchy() && transform != nullptr)
    {
        const Vector3f position = transform->GetPosition();
        definition.position.Set(position.x, position.y);
        definition.angle = ZAngleOfRotation(transform->GetRotation());
    }
    definition.linearDamping = m_LinearDrag;
    definition.angularDamping = m_AngularDrag;
    definition.gravityScale = m_GravityScale;
    definition.fixedRotation = m_FixedAngle;
    definition.bullet = m_CollisionDetection == 1;
    definition.allowSleep = m_SleepingMode != kNeverSleep;
    definition.awake = m_SleepingMode != kStartAsleep;
    definition.enabled = true;
    // Set before the body exists so that the mass rule below can already find the component
    // through RigidbodyOfBody.
    definition.userData.pointer = reinterpret_cast<uintptr_t>(this);
    m_Body = world->CreateBody(definition);
    world->ApplyMassRule(m_Body);
    // A snapshot taken for an earlier body says nothing about this one.
    m_SnapshotValid = 0;
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->AddToDepthList(*this);
}

namespace
{
// The components of the 2D joints attached to a body, each once.
core::vector<Joint2D*> JointsOfBody(b2Body* body)
{
    // Returned as a copy because destroying or recreating a joint relinks the body's joint edges
    // during the caller's loop.
    core::vector<Joint2D*> joints;
    for (b2JointEdge* edge = body->GetJointList(); edge != nullptr; edge = edge->next)
        if (auto* joint = reinterpret_cast<Joint2D*>(edge->joint->GetUserData().pointer);
            joint != nullptr && std::find(joints.begin(), joints.end(), joint) == joints.end())
            joints.push_back(joint);
    return joints;
}
} // namespace

void Rigidbody2D::RecreateJoints()
{
    if (m_Body == nullptr)
        return;
    for (Joint2D* joint : JointsOfBody(m_Body))
        joint->ReCreate();
}

// Box2D destroys the joints still attached to a body together with it, which would leave their
// components holding dead pointers; hence the joints go through DestroyJoint beforehand. A second
// call finds m_Body null and returns.
void Rigidbody2D::DestroyBody()
{
    if (m_Body == nullptr)
        return;
    // The joints on the body go first, through their components.
    for (Joint2D* joint : JointsOfBody(m_Body))
        joint->DestroyJoint(false);
    if (physics2d::World* world = GetPhysics2DWorld())
        world->DestroyBody(m_Body);
    m_Body = nullptr;
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->RemoveRigidbody(*this);
}

void Rigidbody2D::AwakeAfterLoad(int awakeMode)
{
    Component::AwakeAfterLoad(awakeMode);
    GameObject* gameObject = GetGameObjectPtr();
    // CreateBody reads the fields itself, so a fresh body needs no further values.
    if (gameObject != nullptr && gameObject->IsActiveInHierarchy() && m_Body == nullptr)
        CreateBody();
    // On the remaining awakes the body may be older than the fields, so they are all pushed again.
    if ((awakeMode & (1 | kInstantiateOrCreateFromCodeAwakeFromLoad)) == 0)
        ApplySerializedValues();
    if ((awakeMode & kInstantiateOrCreateFromCodeAwakeFromLoad) != 0 && gameObject != nullptr)
    {
        // Colliders added before this rigidbody move onto its body.
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            auto* collider = dynamic_cast<Collider2D*>(gameObject->GetComponentPtrAtIndex(i));
            if (collider != nullptr && collider->GetEnabled())
                collider->RecreateFixtures(false, nullptr);
        }
    }
}

// Goes through the setters where they exist, so values are clamped again and side effects follow:
// SetIsKinematic wakes the body in every case and stops it if kinematic.
void Rigidbody2D::ApplySerializedValues()
{
    SetMass(m_Mass);
    m_LinearDrag = ClampOrDefault(m_LinearDrag, 0.0f, 1e6f, 0.0f);
    m_AngularDrag = ClampOrDefault(m_AngularDrag, 0.0f, 1e6f, 0.05f);
    if (m_Body != nullptr)
    {
        m_Body->SetLinearDamping(m_LinearDrag);
        // While an angular velocity is parked the damping must stay at zero;
        // RestorePendingAngularVelocity later applies the new m_AngularDrag.
        if (!m_HasPendingAngularVelocity)
            m_Body->SetAngularDamping(m_AngularDrag);
    }
    SetGravityScale(m_GravityScale);
    SetIsKinematic(m_IsKinematic);
    SetFixedAngle(m_FixedAngle);
    m_SnapshotValid = 0;
    if (m_Body != nullptr)
        m_Body->SetBullet(m_CollisionDetection == 1);
    SetSleepingMode(m_SleepingMode);
}

// Runs both when the object goes inactive and when only this component goes. The body has to
// outlive the collider step, because the fixtures to be removed still sit on it.
void Rigidbody2D::Deactivate(int operation)
{
    Component::Deactivate(operation);
    if (m_Body == nullptr)
        return;
    // 1. The colliders on this body move to an ancestor's body or the ground, or lose their fixtures.
    core::vector<Collider2D*> colliders;
    for (b2Fixture* fixture = m_Body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
    {
        Collider2D* collider = ColliderOfFixture(fixture);
        if (collider != nullptr && std::find(colliders.begin(), colliders.end(), collider) == colliders.end())
            colliders.push_back(collider);
    }
    GameObject* gameObject = GetGameObjectPtr();
    // If the object stays active its colliders are still wanted, so they are rebuilt. Passing this
    // keeps them from choosing the body that is about to go.
    const bool stillActive = gameObject != nullptr && gameObject->IsActiveInHierarchy();
    for (Collider2D* collider : colliders)
    {
        if (stillActive)
            collider->RecreateFixtures(false, this);
        else
            collider->DestroyFixtures(false);
    }
    // 2. Its contacts are dropped.
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->ForgetRigidbody(this);
    // 3-4. The joints on the body and then the body go.
    DestroyBody();
}

// The field is stored first because ApplyRigidbody2DMass reads it. The whole rule runs again, as
// inertia scales with mass.
void Rigidbody2D::SetMass(float mass)
{
    m_Mass = ClampOrDefault(mass, 0.0001f, 1e6f, 1.0f);
    if (m_Body != nullptr)
        if (physics2d::World* world = GetPhysics2DWorld())
            world->ApplyMassRule(m_Body);
}

void Rigidbody2D::SetGravityScale(float scale)
{
    m_GravityScale = ClampOrDefault(scale, -1e6f, 1e6f, 1.0f);
    if (m_Body == nullptr)
        return;
    m_Body->SetGravityScale(m_GravityScale);
    // A sleeping body would not feel its new gravity. A scale of 0 leaves it as it is.
    if (m_GravityScale != 0.0f)
        m_Body->SetAwake(true);
}

void Rigidbody2D::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Body == nullptr)
        return;
    if (physics2d::World* world = GetPhysics2DWorld())
        world->SetBodyType(m_Body, kinematic ? b2_kinematicBody : b2_dynamicBody);
    m_Body->SetAwake(true);
    // A kinematic body ignores forces and damping, so leftover velocity would carry it on for
    // good. While root motion holds the angular velocity, only the parked value is cleared, so a
    // later restore gives 0 and not the old spin.
    if (kinematic)
    {
        if (m_HasPendingAngularVelocity)
            m_PendingAngularVelocity = 0.0f;
        else
        {
            m_Body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
            m_Body->SetAngularVelocity(0.0f);
        }
    }
}

// Here kStartAsleep only permits sleeping; it puts a body to sleep just at creation, through
// definition.awake in CreateBody.
void Rigidbody2D::SetSleepingMode(uint8_t mode)
{
    m_SleepingMode = mode;
    if (m_Body == nullptr)
        return;
    m_Body->SetSleepingAllowed(mode != kNeverSleep);
    if (mode == kNeverSleep)
        m_Body->SetAwake(true);
}

void Rigidbody2D::SetFixedAngle(bool fixed)
{
    // Stored before the world is told, since ApplyRigidbody2DMass takes zero inertia from this
    // field.
    m_FixedAngle = fixed;
    if (m_Body != nullptr)
        if (physics2d::World* world = GetPhysics2DWorld())
            world->SetFixedRotation(m_Body, fixed);
}

// An unknown mode turns interpolation off. The depth list is updated only when there is a body.
void Rigidbody2D::SetInterpolation(uint8_t mode)
{
    m_Interpolate = mode > kExtrapolate ? static_cast<uint8_t>(kInterpolateNone) : mode;
    if (Physics2DManager* manager = GetPhysics2DManager(); manager != nullptr && m_Body != nullptr)
        manager->AddToDepthList(*this);
}

Vector2f Rigidbody2D::GetVelocity() const
{
    if (m_Body == nullptr)
        return Vector2f(0.0f, 0.0f);
    const b2Vec2 velocity = m_Body->GetLinearVelocity();
    return Vector2f(velocity.x, velocity.y);
}

void Rigidbody2D::SetVelocity(const Vector2f& velocity)
{
    if (m_Body == nullptr || m_Body->GetType() == b2_staticBody)
        return;
    // Box2D's setter wakes the body exactly for a non-zero value.
    m_Body->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
}

float Rigidbody2D::GetAngularVelocity() const
{
    // While root motion turns the body, its real angular velocity is a short correction, so
    // callers see the parked value. SetAngularVelocity writes to the same place, which keeps reads
    // and writes consistent.
    if (m_HasPendingAngularVelocity)
        return m_PendingAngularVelocity * kBodyRadiansToDegrees;
    if (m_Body == nullptr)
        return 0.0f;
    return m_Body->GetAngularVelocity() * kBodyRadiansToDegrees;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond)
{
    const float radians = degreesPerSecond * kBodyDegreesToRadians;
    if (m_HasPendingAngularVelocity)
    {
        // Takes effect on the body when RestorePendingAngularVelocity runs.
        m_PendingAngularVelocity = radians;
        return;
    }
    if (m_Body == nullptr || m_Body->GetType() == b2_staticBody)
        return;
    m_Body->SetAngularVelocity(radians);
}

void Rigidbody2D::Sleep()
{
    if (m_Body == nullptr)
        return;
    // Box2D's SetAwake(false) clears the sleep timer, the velocities, the force and the torque.
    m_Body->SetAwake(false);
}

void Rigidbody2D::AddForce(const Vector2f& force, int mode)
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody)
        return;
    m_Body->SetAwake(true);
    const b2Vec2 f(force.x, force.y);
    if (mode == kImpulse)
        m_Body->ApplyLinearImpulseToCenter(f, true); // velocity += f x inverse mass
    else
        m_Body->ApplyForceToCenter(f, true);
}

// The position is in world space; away from the centre of mass the push also turns the body.
void Rigidbody2D::AddForceAtPosition(const Vector2f& force, const Vector2f& position, int mode)
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody)
        return;
    m_Body->SetAwake(true);
    const b2Vec2 f(force.x, force.y);
    const b2Vec2 p(position.x, position.y);
    if (mode == kImpulse)
        m_Body->ApplyLinearImpulse(f, p, true);
    else
        m_Body->ApplyForce(f, p, true);
}

// Positive values turn counterclockwise. With a fixed angle the inverse inertia is 0 and the call
// has no effect.
void Rigidbody2D::AddTorque(float torque, int mode)
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody)
        return;
    m_Body->SetAwake(true);
    if (mode == kImpulse)
        m_Body->ApplyAngularImpulse(torque, true);
    else
        m_Body->ApplyTorque(torque, true);
}

// Ends the hold that ApplyRootMotion placed on the body. Velocity and damping go back together;
// restoring one alone would leave the body spinning undamped or with the correction speed. True
// tells the caller that something was restored.
bool Rigidbody2D::RestorePendingAngularVelocity()
{
    if (!m_HasPendingAngularVelocity || m_Body == nullptr)
        return false;
    m_HasPendingAngularVelocity = 0;
    m_Body->SetAngularVelocity(m_PendingAngularVelocity); // wakes a non-static body for a non-zero value
    m_Body->SetAngularDamping(m_AngularDrag);
    return true;
}

// The body supplies x and y, the Transform supplies z, which Box2D does not know. Without a body
// this is simply the Transform's position.
Vector3f Rigidbody2D::GetBodyPosition3D() const
{
    Transform* transform = GetTransformPtr();
    Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    if (m_Body != nullptr)
    {
        position.x = m_Body->GetPosition().x;
        position.y = m_Body->GetPosition().y;
    }
    return position;
}

Quaternionf Rigidbody2D::GetBodyRotation() const
{
    return RotationAboutZ(m_Body != nullptr ? m_Body->GetAngle() : 0.0f);
}

// CreateBody, ApplySerializedValues and an outside move reported to OnTransformChanged make the
// snapshot invalid again.
void Rigidbody2D::TakeSnapshot()
{
    m_SnapshotPosition = GetBodyPosition3D();
    m_SnapshotRotation = GetBodyRotation();
    m_SnapshotValid = 1;
}

void Rigidbody2D::WritePose(const Vector3f& position, const Quaternionf& rotation)
{
    if (Transform* transform = GetTransformPtr())
        WritePose(*transform, position, rotation);
}

void Rigidbody2D::WritePose(Transform& transform, const Vector3f& position, const Quaternionf& rotation)
{
    // The flag lets OnTransformChanged recognise a change that comes from here, when transform
    // messages are disabled, and not feed it back into the body.
    m_Writing = 1;
    transform.SetPositionAndRotation(position, rotation);
    // Kept so that a later position message can be told from a real move, see OnTransformChanged.
    m_LastWrittenPosition = position;
    m_Writing = 0;
}

// Carries an outside change of the Transform into the body. Bit 1 of the mask means position and
// bit 2 rotation; bit 8 without either rebuilds the joints and leaves the body where it is.
void Rigidbody2D::OnTransformChanged(int mask)
{
    if (m_Body == nullptr)
        return;
    Physics2DManager* manager = GetPhysics2DManager();
    // A missing manager counts as messages enabled.
    const bool notificationsOn = manager == nullptr || manager->AreTransformMessagesEnabled();
    if (!notificationsOn)
    {
        if (m_Writing)
            return;
        // The simulation owns the pose of an awake dynamic body. Sleeping and kinematic bodies
        // still follow the Transform.
        if (m_Body->GetType() == b2_dynamicBody && m_Body->IsAwake())
            return;
    }
    if ((mask & 0x20) != 0 && manager != nullptr)
        manager->AddToDepthList(*this);
    Transform* transform = GetTransformPtr();
    if (transform == nullptr)
        return;
    const bool positionBit = (mask & 1) != 0;
    const bool rotationBit = (mask & 2) != 0;
    bool moved = positionBit;
    // An interpolated Transform trails the body. If a position-only message finds it where
    // WritePose left it, the body stays put: with the body at x = 1 and the Transform written at
    // 0.95, a message at 0.95 must not pull the body back.
    if (positionBit && m_SnapshotValid && m_Interpolate == kInterpolate)
    {
        const Vector3f now = transform->GetPosition();
        if (std::fabs(now.x - m_LastWrittenPosition.x) < 1e-4f && std::fabs(now.y - m_LastWrittenPosition.y) < 1e-4f)
            moved = false;
    }
    if (positionBit || rotationBit)
    {
        // Starts from the body's own pose, so the part the mask does not mention is kept.
        b2Vec2 position = m_Body->GetPosition();
        float angle = m_Body->GetAngle();
        if (positionBit)
        {
            const Vector3f world = transform->GetPosition();
            position.Set(world.x, world.y);
        }
        if (rotationBit)
            angle = ZAngleOfRotation(transform->GetRotation());
        if (rotationBit || moved)
        {
            if (physics2d::World* world = GetPhysics2DWorld())
                world->SetBodyTransform(m_Body, position, angle);
            m_Body->SetAwake(true);
        }
        if (notificationsOn)
        {
            // Interpolating from the old snapshot would sweep the object across the distance it
            // just jumped.
            if (moved)
                m_SnapshotValid = 0;
            // A rotation set from outside overrides the turn root motion was making, so its hold
            // ends.
            if (rotationBit)
                RestorePendingAngularVelocity();
        }
    }
    if (!positionBit && !rotationBit && (mask & 8) == 0)
        return;
    RecreateJoints();
}

// Applies an animation's movement once per message; didApply keeps another call from adding it
// again. A kinematic body is moved directly, a dynamic one gets velocities so that collisions
// still act on it.
void Rigidbody2D::ApplyRootMotion(RootMotionData& motion)
{
    if (m_Body == nullptr || motion.didApply)
        return;
    physics2d::World* world = GetPhysics2DWorld();
    if (m_Body->GetType() == b2_kinematicBody)
    {
        // The body's current angle is kept (either serves every caller of this system).
        const b2Vec2 target = m_Body->GetPosition() + b2Vec2(motion.deltaPosition.x, motion.deltaPosition.y);
        if (world != nullptr)
            world->SetBodyTransform(m_Body, target, m_Body->GetAngle());
    }
    else if (m_Body->GetType() == b2_dynamicBody)
    {
        Transform* transform = GetTransformPtr();
        const Quaternionf worldRotation = transform != nullptr ? transform->GetRotation() : Quaternionf::identity;
        const Matrix3x3f rotation = QuaternionToMatrix3x3(worldRotation);
        TimeManager* time = GetTimeManagerIfExists();
        // Turns a movement per frame into a velocity: 0.1 at 60 frames per second becomes 6.
        // Without a TimeManager the factor is 1.
        const float inverseDelta = time != nullptr ? time->GetInvDeltaTime() : 1.0f;
        const float fixedDelta = time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
        const float w = motion.gravityWeight;
        const Vector3f targetVelocity(motion.deltaPosition.x * inverseDelta, motion.deltaPosition.y * inverseDelta,
                                      motion.deltaPosition.z * inverseDelta);
        const b2Vec2 current = m_Body->GetLinearVelocity();
        // The transpose of a rotation is its inverse, so both velocities are now in the object's
        // own axes.
        const Vector3f localTarget = rotation.MultiplyVector3Transpose(targetVelocity);
        const Vector3f localCurrent = rotation.MultiplyVector3Transpose(Vector3f(current.x, current.y, 0.0f));
        // Only local y is blended, by gravity weight: at w = 0.25, a current 4 and a target 8 give
        // 0.25 x 4 + 0.75 x 8 = 7. At w = 1 the body keeps its own falling speed.
        const Vector3f localVelocity(localTarget.x, w * localCurrent.y + (1.0f - w) * localTarget.y, localTarget.z);
        if (m_GravityScale > 0.0f && world != nullptr)
        {
            const b2Vec2 gravity = world->GetB2World().GetGravity();
            // Cancels the share of gravity that the animation replaces. At w = 0, mass 2, scale 1
            // and gravity -9.81 the force is +19.62, exactly the weight; at w = 1 it is zero.
            const float scale = -(1.0f - w) * m_GravityScale * m_Mass;
            AddForce(Vector2f(gravity.x * scale, gravity.y * scale), kForce);
        }
        const Vector3f velocity = rotation.MultiplyVector3(localVelocity);
        SetVelocity(Vector2f(velocity.x, velocity.y));

        const float targetAngle = ZAngleOfRotation(motion.targetRotation);
        const float difference = targetAngle - m_Body->GetAngle();
        // Wraps the difference into -pi to pi, so the body takes the short way: from -170 to 170
        // degrees is 340, which becomes -20.
        const float wrapped = std::atan2(std::sin(difference), std::cos(difference));
        // Parked only the first time. A second root motion before the restore would otherwise save
        // the correction speed as the body's own.
        if (!m_HasPendingAngularVelocity)
        {
            m_PendingAngularVelocity = m_Body->GetAngularVelocity();
            m_HasPendingAngularVelocity = 1;
        }
        // Chosen to finish the turn in one fixed step: 0.1 radians over 0.02 s is 5 per second.
        // Damping is switched off next because it would cut the turn short.
        m_Body->SetAngularVelocity(fixedDelta > 0.0f ? wrapped / fixedDelta : 0.0f);
        m_Body->SetAngularDamping(0.0f);
    }
    // Needed even for zero velocities, which do not wake a body in Box2D.
    m_Body->SetAwake(true);
    motion.didApply = 1;
}
