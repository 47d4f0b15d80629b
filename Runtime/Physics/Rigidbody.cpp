/*
 * Ties a component to a dynamic actor in the physics kit: the fields hold the settings, and the
 * setters pass them on while an actor exists. The actor sits in the main scene while the object is
 * active and in a secondary scene otherwise, and CreateActor rebuilds it to change scene. Poses
 * flow both ways: TransformChanged pushes the transform to the actor, WriteBackPose copies the
 * actor to the transform, and m_TransformDrivesActor blocks the second path. For interpolation,
 * BeforeFixedStep records a pose, Interpolate shows a blended one and ResetInterpolatedPose
 * restores the actor's own.
 */
#include "Runtime/Physics/Rigidbody.h"

#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/KitConversions.h"
#include "Runtime/Physics/PhysicsManager.h"

#include <cmath>
#include <vector>

ZORVA_DEFINE_OBJECT_TRANSFERS(Rigidbody)

namespace
{
constexpr float kWakeCounter = 0.4f;
// Must stay equal to the class ID that RaycastCollider declares; UpdateMassFromShapes uses it to
// leave those shapes out.
constexpr int kRaycastColliderClassID = 140;

void OnRigidbodyTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<Rigidbody*>(receiver)->TransformChanged(static_cast<int>(data.value));
}

// The message value carries a pointer to the sender's data, so the didApply mark set by
// ApplyRootMotion is visible to the sender. A null pointer is ignored.
void OnRigidbodyAnimatorMove(Object* receiver, int, MessageData& data)
{
    if (auto* motion = reinterpret_cast<RootMotionData*>(data.value))
        static_cast<Rigidbody*>(receiver)->ApplyRootMotion(*motion);
}

constexpr uint32_t kVelocityChangeMessageBit = 0x20;

// The lowest bit wins: mask 3 gives group 2, mask 2 gives group 1 and mask 4 gives group 0.
uint16_t ActorGroupForMask(uint32_t mask)
{
    return (mask & 1u) != 0 ? 2 : ((mask & 2u) != 0 ? 1 : 0);
}

physkit::PhysicsKit& Kit()
{
    return physkit::GetPhysicsKit();
}
} // namespace

Rigidbody::Rigidbody(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}

Rigidbody::~Rigidbody()
{
    // False means that the colliders lose their shapes without building new ones. The call also
    // takes this body off the manager's interpolation and depth lists, which would otherwise keep
    // a pointer to a destroyed object.
    ReleaseActor(false);
}

void Rigidbody::InitializeClass()
{
    RegisterMessageHandler(kClassID, kTransformChanged, &OnRigidbodyTransformChanged);
    RegisterMessageHandler(kClassID, kAnimatorMoveBuiltin, &OnRigidbodyAnimatorMove);
}

Transform* Rigidbody::GetTransform() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
}

void Rigidbody::Reset()
{
    Component::Reset();
    m_Mass = 1.0f;
    m_Drag = 0.0f;
    m_AngularDrag = 0.05f;
    m_Constraints = 0;
    m_IsKinematic = false;
    m_UseGravity = true;
    m_CollisionDetection = 0;
    m_Interpolate = 0;
    // The fields alone do not reach an existing actor, so each default is also pushed to the kit.
    if (m_Actor != 0)
    {
        SetMass(m_Mass);
        Kit().SetAngularDamping(m_Actor, m_AngularDrag);
        Kit().SetLinearDamping(m_Actor, m_Drag);
        SetConstraints(0);
        Kit().SetBodyFlag(m_Actor, physkit::kBodyKinematic, false);
        Kit().SetBodyFlag(m_Actor, physkit::kBodyDisableGravity, false);
        // SetConstraints wakes the body only when it drops a constraint still held in
        // m_Constraints. That field is already 0 here, so the wake has to be explicit.
        Kit().WakeUp(m_Actor, kWakeCounter);
        // This compares with the mode last applied to the shapes, not with the field cleared
        // above, so the colliders are still rebuilt if they were made under another mode.
        SetCollisionDetectionMode(0);
    }
    m_TransformDrivesActor = false;
}

void Rigidbody::CheckConsistency()
{
    Component::CheckConsistency();
    // The negated test also catches NaN, which fails every comparison. A mass of 0, -5 or NaN
    // becomes 1e-7.
    if (!(m_Mass > 1e-7f))
        m_Mass = 1e-7f;
}

void Rigidbody::AwakeAfterLoad(int awakeMode)
{
    Component::AwakeAfterLoad(awakeMode);
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || GetPhysicsScene() == 0)
        return;
    const bool active = gameObject->IsActiveInHierarchy();
    CreateActor(active);
    if (m_Actor == 0)
        return;
    // CreateActor returns early when the actor is already in the right scene, and a rebuilt actor
    // takes its old body description, so neither case picks up newly loaded fields. These calls
    // push them.
    if ((awakeMode & 1) == 0)
    {
        SetIsKinematic(m_IsKinematic);
        SetMass(m_Mass);
        Kit().SetLinearDamping(m_Actor, m_Drag);
        Kit().SetAngularDamping(m_Actor, m_AngularDrag);
        SetUseGravity(m_UseGravity);
        SetCollisionDetectionMode(m_CollisionDetection);
        SetConstraints(m_Constraints);
    }
    UpdateInterpolationNode();
    // Has to follow SetIsKinematic, which clears m_TransformDrivesActor; for a kinematic body this
    // sync sets it again.
    if (active)
        SyncActorFromTransform();
    if (!m_IsKinematic)
        m_TransformDrivesActor = false;
    if ((awakeMode & 8) != 0)
        if (Transform* transform = GetTransform())
        {
            MessageData none;
            transform->BroadcastMessageDown(kForceRecreateCollider, none);
        }
    // Comes last because the list takes only a body with an actor in the main scene.
    AddToDepthList();
}

// Makes sure that the actor exists in the scene that fits the active state. An actor already there
// is kept. One in the other scene is replaced, and its body state and pose carry over. Without a
// target scene nothing changes, so an actor in the other scene stays where it is.
void Rigidbody::CreateActor(bool active)
{
    physkit::PhysicsKit& kit = Kit();
    const physkit::SceneHandle scene = active ? GetPhysicsScene() : GetSecondaryPhysicsScene();
    if (scene == 0)
        return;
    if (m_Actor != 0 && m_InMainScene == active)
        return;
    physkit::DynamicActorDesc desc;
    desc.userData = this;
    if (m_Actor != 0)
    {
        // The state must be read before ReleaseActor, because the handle is gone afterwards. It
        // comes from the kit rather than from the fields, so the live values of the body survive
        // the change of scene.
        kit.SaveBodyDesc(m_Actor, desc.body);
        desc.globalPose = kit.GetActorGlobalPose(m_Actor);
        ReleaseActor(true);
    }
    else
    {
        // A mass that is zero, negative, NaN or infinite is replaced by 1e-7 for the kit, while
        // m_Mass keeps its value.
        desc.body.mass = m_Mass > 0.0f && std::isfinite(m_Mass) ? m_Mass : 1e-7f;
        desc.body.linearDamping = m_Drag;
        desc.body.angularDamping = m_AngularDrag;
        desc.body.flags = physkit::kBodyVisualization | physkit::kBodyEnergySleepTest;
        if (!m_UseGravity)
            desc.body.flags |= physkit::kBodyDisableGravity;
        if (m_IsKinematic)
            desc.body.flags |= physkit::kBodyKinematic;
        desc.body.flags |= static_cast<uint32_t>(m_Constraints) & physkit::kBodyFrozen;
        const PhysicsManager* manager = GetPhysicsManagerPtr();
        // The solver count is at least 1, and 4 when there is no manager.
        desc.body.solverIterationCount = manager != nullptr ? std::max(1, manager->m_SolverIterationCount) : 4;
        if (const Transform* transform = GetTransform())
        {
            Vector3f position;
            Quaternionf rotation;
            transform->GetPositionAndRotation(position, rotation);
            const ShapePose pose{position, rotation};
            // A non-finite transform pose is dropped, and the description keeps its default pose.
            if (pose.IsFinite())
                desc.globalPose = pose.ToKitPose();
        }
    }
    m_Actor = kit.CreateDynamicActor(scene, desc);
    m_InMainScene = active;
    // A new actor does not carry the group of the old one, so it is worked out again from the
    // messages the game object handles.
    if (m_Actor != 0 && active && GetGameObjectPtr() != nullptr)
        SupportedMessagesDidChange(GetGameObject().GetSupportedMessages());
    // ReleaseActor has dropped the interpolation node of a replaced actor; this makes a new one if
    // the body still qualifies.
    UpdateInterpolationNode();
}

// Keeps one rule: the node exists exactly while the body is registered with the manager for
// interpolation. The null tests therefore prevent a second registration, or a removal without one.
// Call it after any change to the mode, the actor or the scene.
void Rigidbody::UpdateInterpolationNode()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (m_Interpolate != 0 && m_InMainScene && m_Actor != 0 && manager != nullptr)
    {
        if (m_InterpolationNode == nullptr)
        {
            m_InterpolationNode = std::make_unique<InterpolationNode>();
            manager->AddInterpolatedRigidbody(this);
        }
        return;
    }
    if (m_InterpolationNode != nullptr)
    {
        if (manager != nullptr)
            manager->RemoveInterpolatedRigidbody(this);
        m_InterpolationNode.reset();
    }
}

void Rigidbody::SetInterpolation(uint8_t mode)
{
    m_Interpolate = mode;
    UpdateInterpolationNode();
}

// Stops Interpolate from blending across a jump. The mark lasts until the next BeforeFixedStep,
// which records a fresh starting pose.
void Rigidbody::MarkTeleported()
{
    if (m_InterpolationNode != nullptr)
        m_InterpolationNode->skip = true;
}

void Rigidbody::BeforeFixedStep()
{
    if (m_InterpolationNode == nullptr || m_Actor == 0)
        return;
    m_InterpolationNode->skip = false;
    // Mode 1 blends from the pose before the step, so it must be stored before the actor moves.
    // Mode 2 works from velocities and needs no earlier pose.
    if (m_Interpolate == 1)
    {
        const physkit::Pose pose = Kit().GetActorGlobalPose(m_Actor);
        m_InterpolationNode->previousPosition = FromKit(pose.position);
        m_InterpolationNode->previousRotation = FromKit(pose.rotation);
    }
}

// Changes only the transform, never the actor. Mode 2 runs the actor's pose ahead by t seconds
// using its velocities; other modes blend from the recorded pose to the current one by factor.
// Sleeping and just teleported bodies are left alone.
void Rigidbody::Interpolate(float t, float factor)
{
    Transform* transform = GetTransform();
    physkit::PhysicsKit& kit = Kit();
    if (m_InterpolationNode == nullptr || m_InterpolationNode->skip || m_Actor == 0 || transform == nullptr ||
        kit.IsSleeping(m_Actor))
        return;
    const physkit::Pose pose = kit.GetActorGlobalPose(m_Actor);
    const Vector3f position = FromKit(pose.position);
    const Quaternionf rotation = FromKit(pose.rotation);
    if (m_Interpolate == 2)
    {
        const Vector3f velocity = FromKit(kit.GetLinearVelocity(m_Actor));
        const Vector3f w = FromKit(kit.GetAngularVelocity(m_Actor));
        const float speed = std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z);
        Quaternionf turned = rotation;
        // Builds the turn made in t seconds. An angular velocity of (0, 2, 0) with t = 0.01 gives
        // a half angle of 0.01, so q is (0, sin 0.01, 0, cos 0.01), a turn of 0.02 radians about
        // Y. The threshold keeps the division by speed away from zero.
        if (speed > 1e-5f)
        {
            const float s = std::sin(speed * t * 0.5f) / speed;
            Quaternionf q(w.x * s, w.y * s, w.z * s, std::cos(speed * t * 0.5f));
            const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
            q = n < 1e-5f ? Quaternionf(0.0f, 0.0f, 0.0f, 1.0f) : Quaternionf(q.x / n, q.y / n, q.z / n, q.w / n);
            // The turn goes on the left because the angular velocity is taken in world axes.
            turned = q * rotation;
        }
        transform->SetPositionAndRotation(position + velocity * t, turned);
        return;
    }
    const InterpolationNode& node = *m_InterpolationNode;
    // With factor 0.25, a previous x of 8 and a current x of 10 give 8.5.
    transform->SetPositionAndRotation(position * factor + node.previousPosition * (1.0f - factor),
                                      QuaternionSlerp(node.previousRotation, rotation, factor));
}

// Puts the actor's real pose back over the one Interpolate showed. Unlike Interpolate it does not
// test the skip mark, so a teleported body is also brought in line.
void Rigidbody::ResetInterpolatedPose()
{
    Transform* transform = GetTransform();
    if (m_InterpolationNode == nullptr || m_Actor == 0 || transform == nullptr || Kit().IsSleeping(m_Actor))
        return;
    const physkit::Pose pose = Kit().GetActorGlobalPose(m_Actor);
    transform->SetPositionAndRotation(FromKit(pose.position), FromKit(pose.rotation));
}

// Releases the colliders' shapes, then the actor, then the manager's registrations. With reattach
// the colliders build their shapes again, with this body passed as the one to ignore.
void Rigidbody::ReleaseActor(bool reattach)
{
    if (m_Actor != 0)
    {
        physkit::PhysicsKit& kit = Kit();
        // The colliders are gathered first because releasing a shape changes the list being
        // walked, and they are needed again after the actor is gone.
        std::vector<Collider*> colliders;
        for (int i = kit.GetActorShapeCount(m_Actor) - 1; i >= 0; --i)
            if (auto* collider = static_cast<Collider*>(kit.GetShapeUserData(kit.GetActorShape(m_Actor, i))))
                colliders.push_back(collider);
        const physkit::ActorHandle actor = m_Actor;
        m_Actor = 0; // the colliders release their shapes only, not the actor
        for (Collider* collider : colliders)
            collider->ReleaseShape();
        kit.ReleaseActor(actor);
        if (reattach)
            for (Collider* collider : colliders)
                collider->ReCreateIgnoring(this);
    }
    if (m_InterpolationNode != nullptr)
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->RemoveInterpolatedRigidbody(this);
        m_InterpolationNode.reset();
    }
    // With the old shapes released, the stored mode counts as applied, so setting that same mode
    // later does not rebuild the colliders.
    m_AppliedCollisionDetection = m_CollisionDetection;
    if (m_InDepthList)
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->RemoveRigidbodyFromDepthList(this);
    m_InDepthList = false;
}

void Rigidbody::AddToDepthList()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr)
        return;
    // The body is taken out and added again so that it is filed under its present depth in the
    // hierarchy, without a double entry.
    if (m_InDepthList)
        manager->RemoveRigidbodyFromDepthList(this);
    m_InDepthList = false;
    const Transform* transform = GetTransform();
    if (m_Actor != 0 && m_InMainScene && transform != nullptr)
    {
        manager->AddRigidbodyToDepthList(this, transform->GetDepth());
        m_InDepthList = true;
    }
}

void Rigidbody::SupportedMessagesDidChange(uint32_t mask)
{
    if (m_Actor != 0)
        Kit().SetActorGroup(m_Actor, ActorGroupForMask(mask));
}

void Rigidbody::Deactivate(int operation)
{
    Component::Deactivate(operation);
    // Moves the actor to the secondary scene, which keeps its velocities and other body state for
    // a later activation. Operation 3 leaves the actor where it is.
    if (operation != 3)
        CreateActor(false);
    // Still needed when the actor was not replaced above, as with operation 3; otherwise
    // ReleaseActor has already cleared the flag.
    if (m_InDepthList)
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->RemoveRigidbodyFromDepthList(this);
    m_InDepthList = false;
}

physkit::ActorHandle Rigidbody::PrepareActorForJoint()
{
    CreateActor(true);
    SyncActorFromTransform();
    // If no main scene was available, CreateActor may have left an actor in the secondary scene.
    // The joint then gets 0 rather than that handle.
    return m_InMainScene ? m_Actor : 0;
}

// Copies the transform's world pose to the actor. A missing transform or a non-finite pose leaves
// the actor as it was.
void Rigidbody::SyncActorFromTransform()
{
    const Transform* transform = GetTransform();
    if (m_Actor == 0 || transform == nullptr)
        return;
    ShapePose pose;
    transform->GetPositionAndRotation(pose.position, pose.rotation);
    if (!CheckPoseIsFinite(pose))
        return;
    const physkit::Pose kitPose = pose.ToKitPose();
    Kit().SetActorGlobalPosition(m_Actor, kitPose.position);
    Kit().SetActorGlobalOrientation(m_Actor, kitPose.rotation);
    if (m_IsKinematic)
    {
        // A kinematic body gets the same pose as its move target, so the target agrees with where
        // it was just placed.
        Kit().MoveGlobalPose(m_Actor, kitPose);
        m_TransformDrivesActor = true;
    }
}

// --- Body operations ------------------------------------------------------------------------------------------
void Rigidbody::SetMass(float mass)
{
    m_Mass = mass;
    if (m_Actor == 0)
        return;
    if (m_MassFromShapes)
        UpdateMassFromShapes();
    else
        Kit().SetMass(m_Actor, mass);
}

float Rigidbody::GetMass() const
{
    return m_Actor != 0 ? Kit().GetMass(m_Actor) : m_Mass;
}

void Rigidbody::SetDrag(float drag)
{
    m_Drag = drag;
    if (m_Actor != 0)
        Kit().SetLinearDamping(m_Actor, drag);
}

void Rigidbody::SetAngularDrag(float drag)
{
    m_AngularDrag = drag;
    if (m_Actor != 0)
        Kit().SetAngularDamping(m_Actor, drag);
}

// Lets the kit spread m_Mass over the shapes if at least one of them is solid, meaning neither a
// trigger nor a raycast collider. A shape without a collider counts as solid if it is no trigger.
void Rigidbody::UpdateMassFromShapes()
{
    if (m_Actor == 0 || !m_MassFromShapes)
        return;
    physkit::PhysicsKit& kit = Kit();
    bool solid = false;
    for (int i = 0; i < kit.GetActorShapeCount(m_Actor) && !solid; ++i)
    {
        const physkit::ShapeHandle shape = kit.GetActorShape(m_Actor, i);
        const auto* collider = static_cast<const Collider*>(kit.GetShapeUserData(shape));
        solid = (kit.GetShapeFlags(shape) & physkit::kTriggerEnable) == 0 &&
                (collider == nullptr || !collider->IsDerivedFrom(kRaycastColliderClassID));
    }
    const float mass = m_Mass > 0.0f && std::isfinite(m_Mass) ? m_Mass : 1e-7f;
    if (solid && kit.UpdateMassFromShapes(m_Actor, 0.0f, mass))
        return;
    // With no solid shape, or when the kit refuses, the body still needs usable values: the plain
    // mass, a mass centre at the actor's origin and a unit inertia tensor.
    kit.SetMass(m_Actor, mass);
    kit.SetCMassOffsetLocalPosition(m_Actor, physkit::Vec3{});
    kit.SetMassSpaceInertiaTensor(m_Actor, physkit::Vec3{1.0f, 1.0f, 1.0f});
}

// Bits outside kBodyFrozen are dropped before storing.
void Rigidbody::SetConstraints(int constraints)
{
    const int masked = constraints & static_cast<int>(physkit::kBodyFrozen);
    if (m_Actor != 0)
    {
        physkit::PhysicsKit& kit = Kit();
        // True only if a constraint is being released, since a sleeping body would not react to
        // its new freedom. If bits 2 and 4 are both constraint bits, going from 6 to 4 leaves 2
        // and wakes the body, while going from 4 to 6 leaves 0. It must run before m_Constraints
        // is overwritten.
        if ((m_Constraints & ~masked & static_cast<int>(physkit::kBodyFrozen)) != 0)
            kit.WakeUp(m_Actor, kWakeCounter);
        // All constraint bits are cleared first, because setting the new ones would not remove old
        // ones.
        kit.SetBodyFlag(m_Actor, physkit::kBodyFrozen, false);
        if (masked != 0)
            kit.SetBodyFlag(m_Actor, static_cast<uint32_t>(masked), true);
    }
    m_Constraints = masked;
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    if (m_Actor != 0)
        Kit().SetBodyFlag(m_Actor, physkit::kBodyKinematic, kinematic);
    m_IsKinematic = kinematic;
    UpdateInterpolationNode();
    // From here the actor's pose goes to the transform again, until the next transform change on a
    // kinematic body.
    m_TransformDrivesActor = false;
}

void Rigidbody::SetUseGravity(bool useGravity)
{
    if (m_Actor != 0)
    {
        Kit().SetBodyFlag(m_Actor, physkit::kBodyDisableGravity, !useGravity);
        // A sleeping body would otherwise stay put instead of starting to fall.
        if (useGravity)
            Kit().WakeUp(m_Actor, kWakeCounter);
    }
    m_UseGravity = useGravity;
}

// Reads the actor, not the transform, so a body without an actor reports the origin.
Vector3f Rigidbody::GetPosition() const
{
    return m_Actor != 0 ? FromKit(Kit().GetActorGlobalPose(m_Actor).position) : Vector3f(0.0f, 0.0f, 0.0f);
}

Quaternionf Rigidbody::GetRotation() const
{
    return m_Actor != 0 ? FromKit(Kit().GetActorGlobalPose(m_Actor).rotation) : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}

// Places the actor at once; the transform follows at the next WriteBackPose. A dynamic body is
// marked as teleported, so the jump is not interpolated.
void Rigidbody::SetPosition(const Vector3f& position)
{
    if (m_Actor == 0)
        return;
    physkit::PhysicsKit& kit = Kit();
    if (!m_IsKinematic)
        MarkTeleported();
    kit.SetActorGlobalPosition(m_Actor, ToKit(position));
    if (m_IsKinematic)
    {
        // The pose is read back after the move, so the target has the new position and the current
        // rotation.
        kit.MoveGlobalPose(m_Actor, kit.GetActorGlobalPose(m_Actor));
        m_TransformDrivesActor = false;
    }
}

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    if (m_Actor == 0)
        return;
    physkit::PhysicsKit& kit = Kit();
    if (!m_IsKinematic)
        MarkTeleported();
    kit.SetActorGlobalOrientation(m_Actor, ToKit(Normalize(rotation)));
    if (m_IsKinematic)
    {
        kit.MoveGlobalPose(m_Actor, kit.GetActorGlobalPose(m_Actor));
        m_TransformDrivesActor = false;
    }
}

// A kinematic body only gets a new target, with its position kept, while a dynamic one turns at
// once. Unlike SetRotation it does not mark a teleport, so interpolation goes on.
void Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    if (m_Actor == 0)
        return;
    physkit::PhysicsKit& kit = Kit();
    if (m_IsKinematic)
    {
        physkit::Pose pose = kit.GetActorGlobalPose(m_Actor);
        pose.rotation = ToKit(Normalize(rotation));
        kit.MoveGlobalPose(m_Actor, pose);
        m_TransformDrivesActor = false;
    }
    else
        kit.SetActorGlobalOrientation(m_Actor, ToKit(Normalize(rotation)));
}

Vector3f Rigidbody::GetVelocity() const
{
    return m_Actor != 0 ? FromKit(Kit().GetLinearVelocity(m_Actor)) : Vector3f(0.0f, 0.0f, 0.0f);
}

void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    if (m_Actor != 0)
        Kit().SetLinearVelocity(m_Actor, ToKit(velocity));
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor != 0 ? FromKit(Kit().GetAngularVelocity(m_Actor)) : Vector3f(0.0f, 0.0f, 0.0f);
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Actor != 0)
        Kit().SetAngularVelocity(m_Actor, ToKit(velocity));
}

bool Rigidbody::IsSleeping() const
{
    return m_Actor != 0 && Kit().IsSleeping(m_Actor);
}

// The four force and torque methods do nothing on a kinematic body. The mode is cast unchanged, so
// callers must pass the numbers of physkit::ForceMode.
void Rigidbody::AddForce(const Vector3f& force, int mode)
{
    if (m_Actor != 0 && !m_IsKinematic)
        Kit().AddForce(m_Actor, ToKit(force), static_cast<physkit::ForceMode>(mode), true);
}

void Rigidbody::AddRelativeForce(const Vector3f& force, int mode)
{
    if (m_Actor != 0 && !m_IsKinematic)
        Kit().AddLocalForce(m_Actor, ToKit(force), static_cast<physkit::ForceMode>(mode), true);
}

void Rigidbody::AddTorque(const Vector3f& torque, int mode)
{
    if (m_Actor != 0 && !m_IsKinematic)
        Kit().AddTorque(m_Actor, ToKit(torque), static_cast<physkit::ForceMode>(mode), true);
}

void Rigidbody::AddRelativeTorque(const Vector3f& torque, int mode)
{
    if (m_Actor != 0 && !m_IsKinematic)
        Kit().AddLocalTorque(m_Actor, ToKit(torque), static_cast<physkit::ForceMode>(mode), true);
}

// --- The Transform and the step -------------------------------------------------------------------------------
void Rigidbody::TransformChanged(int mask)
{
    if (m_Actor == 0)
        return;
    physkit::PhysicsKit& kit = Kit();
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr && !manager->GetTransformNotifications() && !m_IsKinematic && !kit.IsSleeping(m_Actor))
        return; // the manager's own write-back
    const Transform* transform = GetTransform();
    if (transform == nullptr)
        return;
    const bool position = (mask & 1) != 0, rotation = (mask & 2) != 0, scale = (mask & 8) != 0;
    if (!position && !rotation && !scale)
        return;
    ShapePose world;
    transform->GetPositionAndRotation(world.position, world.rotation);
    if (!CheckPoseIsFinite(world))
        return;
    // Starts from the actor's pose so that parts that did not change stay as they are: mask 2
    // takes only the rotation from the transform. A scale change takes both.
    physkit::Pose pose = kit.GetActorGlobalPose(m_Actor);
    if (position || scale)
        pose.position = ToKit(world.position);
    if (rotation || scale)
        pose.rotation = ToKit(world.rotation);
    if (!m_IsKinematic)
    {
        kit.SetActorGlobalPosition(m_Actor, pose.position);
        kit.SetActorGlobalOrientation(m_Actor, pose.rotation);
        MarkTeleported();
        return;
    }
    // Movement animated in the fixed step sets only the target, leaving the move to the step.
    // Other changes place the body there first.
    if ((mask & kAnimatedInFixedStep) == 0)
    {
        kit.SetActorGlobalPosition(m_Actor, pose.position);
        kit.SetActorGlobalOrientation(m_Actor, pose.rotation);
    }
    kit.MoveGlobalPose(m_Actor, pose);
    m_TransformDrivesActor = true;
}

// Copies the simulated pose to the transform. Sleeping bodies are skipped, as are those led by
// their transform, whose pose would otherwise be overwritten.
void Rigidbody::WriteBackPose()
{
    if (m_Actor == 0 || m_TransformDrivesActor || Kit().IsSleeping(m_Actor))
        return;
    Transform* transform = GetTransform();
    if (transform == nullptr)
        return;
    const physkit::Pose pose = Kit().GetActorGlobalPose(m_Actor);
    transform->SetPositionAndRotation(FromKit(pose.position), FromKit(pose.rotation));
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && (gameObject->GetSupportedMessages() & kVelocityChangeMessageBit) != 0)
    {
        Vector3f velocity = FromKit(Kit().GetLinearVelocity(m_Actor));
        // The message points at a local variable, so receivers must not keep the pointer after the
        // call. Changes made to it do not reach the actor.
        MessageData data(kMessageParameterVelocity, reinterpret_cast<intptr_t>(&velocity));
        SendMessage(kDidVelocityChange, data);
    }
}

void Rigidbody::SetCollisionDetectionMode(int mode)
{
    // Compares with the mode the shapes were built with, so AwakeAfterLoad can pass the freshly
    // loaded field and still trigger a rebuild.
    if (mode == m_AppliedCollisionDetection)
        return;
    m_CollisionDetection = mode;
    m_AppliedCollisionDetection = mode;
    if (m_Actor == 0)
        return;
    physkit::PhysicsKit& kit = Kit();
    // Collected first, since ReCreate changes the actor's shape list during the walk.
    std::vector<Collider*> colliders;
    for (int i = 0; i < kit.GetActorShapeCount(m_Actor); ++i)
        if (auto* collider = static_cast<Collider*>(kit.GetShapeUserData(kit.GetActorShape(m_Actor, i))))
            colliders.push_back(collider);
    for (Collider* collider : colliders)
        collider->ReCreate();
}

// Applies one frame of animation movement unless a receiver has already done so. Kinematic bodies
// are moved directly; dynamic ones get a velocity that covers the distance, so collisions can
// still act on them.
void Rigidbody::ApplyRootMotion(RootMotionData& motion)
{
    if (m_Actor == 0 || motion.didApply != 0)
        return;
    physkit::PhysicsKit& kit = Kit();
    if (m_IsKinematic)
    {
        SetPosition(GetPosition() + motion.deltaPosition);
        SetRotation(motion.targetRotation);
    }
    else
    {
        const TimeManager* time = GetTimeManagerIfExists();
        const float inverseDelta = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
        // A step of 0.04 at an inverse delta of 50 asks for a speed of 2. Without a time manager
        // the wanted velocity is zero.
        const Vector3f desired = motion.deltaPosition * inverseDelta;
        const Quaternionf orientation = GetRotation();
        const Quaternionf inverse = Conjugate(orientation);
        const Vector3f localDesired = RotateByQuaternion(inverse, desired);
        const Vector3f localCurrent = RotateByQuaternion(inverse, GetVelocity());
        const float g = motion.gravityWeight;
        // Only the body's own Y axis is blended. With weight 0.75, a current speed of -4 and a
        // wanted one of 2 give -2.5; weight 1 keeps the current vertical speed and 0 takes it all
        // from the animation.
        const Vector3f local(localDesired.x, g * localCurrent.y + (1.0f - g) * localDesired.y, localDesired.z);
        const Vector3f velocity = RotateByQuaternion(orientation, local);
        if ((kit.GetBodyFlags(m_Actor) & physkit::kBodyDisableGravity) == 0)
        {
            const PhysicsManager* manager = GetPhysicsManagerPtr();
            const Vector3f gravity = manager != nullptr ? manager->GetGravity() : Vector3f(0.0f, 0.0f, 0.0f);
            kit.AddForce(m_Actor, ToKit(gravity * -(1.0f - g)), physkit::kForceModeForce, true);
        }
        kit.SetLinearVelocity(m_Actor, ToKit(velocity));
        MoveRotation(motion.targetRotation);
    }
    motion.didApply = 1;
}
