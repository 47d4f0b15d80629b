/*
 * Ties a collider component to its shape in the physics kit through one handle, m_Shape, where 0
 * means no shape. A subclass's CreateShape fills a descriptor and passes it to FinishShape, which
 * attaches the shape to a rigidbody's actor or to a new static actor; ReleaseShape undoes this.
 * Messages, awakening and setters either adjust the live shape or rebuild it. The actor's user
 * data tells the two cases apart: the rigidbody, or null for a static actor. Adding, changing or
 * removing a shape on a rigidbody also updates that body's mass.
 */
#include "Runtime/Physics/Collider.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"

ZORVA_DEFINE_OBJECT_TRANSFERS(Collider)

namespace
{
constexpr const char* kIllegalParameters =
    "This collider has some illegal parameters. Choose 'Reset' in the component popup menu to fix it.";
constexpr const char* kCouldNotCreateActor =
    "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?";

// The game object's layer serves as the shape's group, the same value FinishShape puts in the
// descriptor. Without a shape there is nothing to update, as the next creation reads the layer
// afresh.
void OnColliderLayersChanged(Object* receiver, int, MessageData&)
{
    Collider& collider = *static_cast<Collider*>(receiver);
    if (collider.GetShape() != 0 && collider.GetGameObjectPtr() != nullptr)
        physkit::GetPhysicsKit().SetShapeGroup(collider.GetShape(),
                                               static_cast<uint16_t>(collider.GetGameObject().GetLayer()));
}

// Calls CreateShape directly, not ReCreate, so an enabled collider on an active object that has no
// shape yet gets one too.
void OnColliderForceRecreate(Object* receiver, int, MessageData&)
{
    Collider& collider = *static_cast<Collider*>(receiver);
    GameObject* gameObject = collider.GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActiveInHierarchy() && collider.GetEnabled())
        collider.CreateShape(nullptr);
}

void OnColliderTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<Collider*>(receiver)->TransformChanged(static_cast<int>(data.value));
}

// Applies b first and then a, so b is read in a's space. If a sits at (10,0,0) turned 90 degrees
// about z, and b is at (1,0,0), the result is at (10,1,0).
ShapePose Compose(const ShapePose& a, const ShapePose& b)
{
    ShapePose out;
    out.rotation = a.rotation * b.rotation;
    out.position = a.position + RotateByQuaternion(a.rotation, b.position);
    return out;
}

// Composing this with p gives the identity pose. The conjugate equals the inverse only for a unit
// quaternion, so p's rotation must be normalised.
ShapePose InversePose(const ShapePose& p)
{
    ShapePose out;
    out.rotation = Conjugate(p.rotation);
    out.position = RotateByQuaternion(out.rotation, -p.position);
    return out;
}
} // namespace

bool CheckPoseIsFinite(const ShapePose& pose)
{
    if (pose.IsFinite())
        return true;
    ReportMessage("Invalid parameter because it was infinity or nan.", 0, "", 0, kModeError);
    return false;
}

Collider::Collider(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}

Collider::~Collider()
{
    // The qualified call spells out what a destructor would do anyway: by now the subclass part is
    // gone, so an override of ReleaseShape cannot run.
    Collider::ReleaseShape();
}

void Collider::InitializeClass()
{
    // The handlers cast the receiver to Collider without a check and rely on being registered
    // under this class.
    RegisterMessageHandler(kClassID, kLayerChanged, &OnColliderLayersChanged);
    RegisterMessageHandler(kClassID, kForceRecreateCollider, &OnColliderForceRecreate);
    RegisterMessageHandler(kClassID, kTransformChanged, &OnColliderTransformChanged);
}

Transform* Collider::GetTransform() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
}

void Collider::AwakeAfterLoad(int awakeMode)
{
    Component::AwakeAfterLoad(awakeMode);
    GameObject* gameObject = GetGameObjectPtr();
    // Covers loading into an inactive or disabled state, where a shape left from before has to go.
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy() || !m_Enabled)
    {
        ReleaseShape();
        return;
    }
    // A shape that outlived the load gets the loaded material and trigger values. The material
    // test avoids the error that SetMaterial reports for colliders without one.
    if (m_Shape != 0)
    {
        if (SupportsMaterial())
            SetMaterial(m_Material);
        SetIsTrigger(m_IsTrigger);
    }
    CreateIfNeeded();
}

void Collider::Deactivate(int operation)
{
    Component::Deactivate(operation);
    ReleaseShape();
}

void Collider::SupportedMessagesDidChange(uint32_t mask)
{
    if (m_Shape == 0)
        return;
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    const physkit::ActorHandle actor = kit.GetShapeActor(m_Shape);
    if (actor == 0 || kit.GetActorUserData(actor) != nullptr)
        return; // a rigidbody's actor: its group is the rigidbody's
    // Bit 1 takes precedence over bit 2: masks 1 and 3 give group 2, mask 2 gives group 1, and a
    // mask with neither bit gives 0.
    const uint16_t group = (mask & 1u) != 0 ? 2 : ((mask & 2u) != 0 ? 1 : 0);
    kit.SetActorGroup(actor, group);
}

void Collider::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    // The flag is stored first because CreateIfNeeded reads it. When disabling, the release does
    // the work and the creation does nothing; when enabling, it is the other way round.
    m_Enabled = enabled;
    ReleaseShape();
    CreateIfNeeded();
}

void Collider::SetIsTrigger(bool trigger)
{
    // Stored even without a shape, since FinishShape reads it when one is created.
    m_IsTrigger = trigger;
    if (m_Shape != 0)
    {
        const PhysicsManager* manager = GetPhysicsManagerPtr();
        // Without a manager ray casts count as hitting triggers, which matches FinishShape.
        // Clearing the trigger state clears both flags, whatever the manager says.
        const bool raycastsHitTriggers = manager == nullptr || manager->GetRaycastsHitTriggers();
        physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
        kit.SetShapeFlag(m_Shape, physkit::kTriggerEnable, trigger);
        kit.SetShapeFlag(m_Shape, physkit::kShapeDisableRaycasting, trigger && !raycastsHitTriggers);
    }
    UpdateRigidbodyMass();
}

AABB Collider::GetWorldBounds() const
{
    if (m_Shape != 0)
    {
        // Turns the kit's corners into centre and half size: edges 1 and 5 on an axis become
        // centre 3, extent 2.
        const physkit::Bounds bounds = physkit::GetPhysicsKit().GetShapeWorldBounds(m_Shape);
        const Vector3f min = FromKit(bounds.min), max = FromKit(bounds.max);
        return AABB((min + max) * 0.5f, (max - min) * 0.5f);
    }
    const Transform* transform = GetTransform();
    return AABB(transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f),
                Vector3f(0.0f, 0.0f, 0.0f));
}

void Collider::ReleaseShape()
{
    if (m_Shape == 0)
        return;
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    // The skeleton and actor are looked up through the shape, so both must be read before it is
    // released.
    const physkit::SkeletonHandle skeleton = kit.GetShapeCCDSkeleton(m_Shape);
    const physkit::ActorHandle actor = kit.GetShapeActor(m_Shape);
    // A rigidbody's actor keeps its other shapes; a static actor goes with its one shape.
    Rigidbody* body = static_cast<Rigidbody*>(kit.GetActorUserData(actor));
    if (body != nullptr)
        kit.ReleaseShape(m_Shape);
    else if (actor != 0)
        kit.ReleaseActor(actor);
    // The skeleton goes after the shape that referred to it.
    if (skeleton != 0)
        kit.ReleaseCCDSkeleton(skeleton);
    // The handle is cleared before the body recomputes its mass, so a query of this collider from
    // there finds no shape. The mass is updated only if the body still owns the actor the shape
    // was in.
    m_Shape = 0;
    if (body != nullptr && body->GetActor() == actor)
        body->UpdateMassFromShapes();
}

// Does nothing without a shape, so a disabled or inactive collider does not gain one here.
void Collider::ReCreate()
{
    if (m_Shape == 0)
        return;
    ReleaseShape();
    CreateShape(nullptr);
}

bool Collider::GetRelativePose(const Transform& own, const Transform& body, ShapePose& out) const
{
    // A collider on the body's own object gets the default pose directly, with no rounding from
    // inverting and multiplying the same pose.
    if (&own == &body)
    {
        out = ShapePose();
        return true;
    }
    ShapePose world;
    own.GetPositionAndRotation(world.position, world.rotation);
    ShapePose bodyPose;
    body.GetPositionAndRotation(bodyPose.position, bodyPose.rotation);
    // Expresses the collider in the body's space. For an unrotated body at (10,0,0) and a collider
    // at (12,0,0) the result is (2,0,0). Scale plays no part here, and out is written even when
    // the check fails.
    out = Compose(InversePose(bodyPose), world);
    return CheckPoseIsFinite(out);
}

ShapePose Collider::GetStaticPose() const
{
    ShapePose pose;
    if (const Transform* transform = GetTransform())
        transform->GetPositionAndRotation(pose.position, pose.rotation);
    return pose;
}

ShapePose Collider::GetWorldPoseWithOffset(const Vector3f& localPoint) const
{
    ShapePose pose;
    if (const Transform* transform = GetTransform())
    {
        // The offset goes through the full transform, while the rotation is the transform's alone.
        // Without rotation, an offset of 1 on x at scale 2 from position 5 lands at 9 minus 2,
        // that is 7.
        pose.position = transform->TransformPoint(localPoint);
        pose.rotation = transform->GetRotation();
    }
    return pose;
}

void Collider::SetShapePose()
{
    if (m_Shape == 0)
        return;
    const ShapePose pose = GetStaticPose();
    // A pose that is not finite is reported and the shape stays where it was.
    if (CheckPoseIsFinite(pose))
        physkit::GetPhysicsKit().SetShapeGlobalPose(m_Shape, pose.ToKitPose());
}

// Moving the object under a different parent that leads to the same rigidbody keeps the shape;
// only a change of body is worth a rebuild.
void Collider::TransformChangedBase(int mask)
{
    if (m_Shape != 0 && (mask & kParentChanged) != 0 && FindNewAttachedRigidbody(nullptr) != GetAttachedRigidbody())
        ReCreate();
}

void Collider::PrimitiveTransformChanged(int mask)
{
    TransformChangedBase(mask);
    // Tested after the base step, because a rebuild there can fail and leave no shape. The
    // attached body is read afterwards for the same reason: it may be a new one.
    if (m_Shape == 0)
        return;
    Component* rigidbody = GetAttachedRigidbody();
    if (rigidbody != nullptr)
    {
        ShapePose local;
        const Transform* own = GetTransform();
        const Transform* body = rigidbody->GetGameObject().GetTransformPtr();
        if (own != nullptr && body != nullptr && GetRelativePose(*own, *body, local))
            physkit::GetPhysicsKit().SetShapeLocalPose(m_Shape, local.ToKitPose());
        // A collider on a child object can move relative to the body, which shifts the body's
        // mass. On the body's own object just a scale change or a moved centre matters.
        // kCenterMoved is the sign bit, so the masked value is negative and must be compared with
        // != 0.
        if (&rigidbody->GetGameObject() != GetGameObjectPtr() || (mask & kScaleChanged) != 0 ||
            (mask & kCenterMoved) != 0)
            UpdateRigidbodyMass();
    }
    else
        SetShapePose();
    if ((mask & kScaleChanged) != 0)
        ScaleChanged();
}

Component* Collider::GetAttachedRigidbody() const
{
    if (m_Shape == 0)
        return nullptr;
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    return static_cast<Component*>(kit.GetActorUserData(kit.GetShapeActor(m_Shape)));
}

// Searches from the collider's own object up to the root and returns the first active body that is
// not the ignored one. It reads the hierarchy, whereas GetAttachedRigidbody reads the actor the
// shape is in now; the two can differ after a parent change.
Component* Collider::FindNewAttachedRigidbody(Component* ignoreRigidbody) const
{
    if (!Object::IsClassRegistered(kRigidbodyClassID))
        return nullptr;
    for (const Transform* transform = GetTransform(); transform != nullptr; transform = transform->GetParent())
    {
        GameObject* gameObject = transform->GetGameObjectPtr();
        Component* body = gameObject != nullptr ? gameObject->FindComponentDerivedFrom(kRigidbodyClassID) : nullptr;
        if (body != nullptr && body != ignoreRigidbody && gameObject->IsActiveInHierarchy())
            return body;
    }
    return nullptr;
}

// Can still return 0, either because the collider is disabled or inactive or because CreateShape
// failed, so callers must test the handle.
physkit::ShapeHandle Collider::CreateIfNeeded()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (m_Shape == 0 && gameObject != nullptr && gameObject->IsActiveInHierarchy() && m_Enabled)
        CreateShape(nullptr);
    return m_Shape;
}

// Needs no existing shape, unlike ReCreate. With the given body left out, the shape joins the next
// active body further up or becomes static.
void Collider::ReCreateIgnoring(Component* rigidbody)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActiveInHierarchy() && m_Enabled)
        CreateShape(rigidbody);
}

// Overwrites m_Shape without releasing it, so an earlier shape must be gone before this runs. Each
// early return leaves m_Shape untouched.
void Collider::FinishShape(physkit::ShapeDesc& desc, bool setMaterial, Component* ignoreRigidbody)
{
    const physkit::SceneHandle scene = GetPhysicsScene();
    GameObject* gameObject = GetGameObjectPtr();
    if (scene == 0 || gameObject == nullptr)
        return; // no kit: no 3D physics
    if (m_IsTrigger)
    {
        desc.flags |= physkit::kTriggerEnable;
        const PhysicsManager* manager = GetPhysicsManagerPtr();
        if (manager != nullptr && !manager->GetRaycastsHitTriggers())
            desc.flags |= physkit::kShapeDisableRaycasting;
    }
    Component* rigidbody = FindNewAttachedRigidbody(ignoreRigidbody);
    // The shape's user data is the collider, while the actor's user data is the rigidbody; the two
    // must not be mixed up when casting back.
    desc.userData = this;
    if (setMaterial)
        desc.materialIndex = static_cast<physkit::MaterialIndex>(GetMaterialIndex());
    desc.group = static_cast<uint16_t>(gameObject->GetLayer());
    // Checked once the fields set here are in place, so the test sees the descriptor in the form
    // the kit will get.
    if (!physkit::IsValid(desc))
    {
        ReportMessage(kIllegalParameters, 0, "", 0, kModeError, GetInstanceID());
        return;
    }
    if (rigidbody != nullptr)
    {
        // The shape joins the body's actor at its pose relative to the body; a body not awake yet has no
        // actor, and its awakening re-creates its colliders.
        Rigidbody* body = static_cast<Rigidbody*>(rigidbody);
        const Transform* own = GetTransform();
        const Transform* bodyTransform = body->GetGameObject().GetTransformPtr();
        if (body->GetActor() == 0 || own == nullptr || bodyTransform == nullptr)
            return;
        ShapePose local;
        if (!GetRelativePose(*own, *bodyTransform, local))
            return;
        desc.localPose = local.ToKitPose();
        physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
        m_Shape = kit.CreateActorShape(body->GetActor(), desc);
        if (m_Shape == 0)
        {
            ReportMessage(kCouldNotCreateActor, 0, "", 0, kModeError, GetInstanceID());
            return;
        }
        body->UpdateMassFromShapes();
        return;
    }
    // The pose is checked before the kit sees it, so no NaN reaches the kit's broad phase.
    const ShapePose pose = GetStaticPose();
    if (!CheckPoseIsFinite(pose))
        return;
    physkit::StaticActorDesc actorDesc;
    actorDesc.globalPose = pose.ToKitPose();
    actorDesc.density = 0.0f;
    actorDesc.group = 0;
    // Null marks the actor as static for GetAttachedRigidbody, ReleaseShape and
    // SupportedMessagesDidChange.
    actorDesc.userData = nullptr;
    actorDesc.shape = desc;
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    const physkit::ActorHandle actor = kit.CreateStaticActor(scene, actorDesc);
    if (actor == 0)
    {
        ReportMessage(kCouldNotCreateActor, 0, "", 0, kModeError, GetInstanceID());
        return;
    }
    // The actor was created with a single shape, so index 0 is this collider's.
    m_Shape = kit.GetActorShape(actor, 0);
    // Both calls return early without a shape, so m_Shape must be set first. SetShapePose is
    // virtual and lets a subclass place its shape its own way; the second call replaces the group
    // 0 given above with the one for the object's messages.
    SetShapePose();
    SupportedMessagesDidChange(gameObject->GetSupportedMessages());
}

int Collider::GetMaterialIndex() const
{
    // The reference is checked to name a material: a damaged file can name any object.
    const PhysicMaterial* material = dynamic_cast<const PhysicMaterial*>(ResolveInstanceID(m_Material.GetInstanceID()));
    // A null reference, an object of another type and a material whose index is not above 0 all
    // yield 0.
    return material != nullptr && material->GetMaterialIndex() > 0 ? material->GetMaterialIndex() : 0;
}

void Collider::SetMaterial(PPtr<PhysicMaterial> material)
{
    if (!SupportsMaterial())
    {
        const core::string message =
            core::string("Setting the Material property is not supported for Colliders of type ") + GetClassName() +
            ".";
        ReportMessage(message.c_str(), 0, "", 0, kModeError, GetInstanceID());
        return;
    }
    // The member is set before GetMaterialIndex, which reads it. Without a shape the new material
    // waits for the next creation.
    m_Material = material;
    if (m_Shape != 0)
        physkit::GetPhysicsKit().SetShapeMaterial(m_Shape, static_cast<physkit::MaterialIndex>(GetMaterialIndex()));
}

void Collider::UpdateRigidbodyMass()
{
    // A rigidbody's mass follows its shapes; static actors have none.
    if (Rigidbody* body = static_cast<Rigidbody*>(GetAttachedRigidbody()))
        body->UpdateMassFromShapes();
}

void Collider::UpdateCCDSkeleton()
{
    // Continuous collision applies to rigidbodies' shapes only; static shapes keep none.
}
