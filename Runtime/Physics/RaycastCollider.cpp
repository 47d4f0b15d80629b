/*
 * Keeps a thin capsule shape in the physics kit in step with a stored centre, a length and the
 * transform. The setters write the field first and touch the kit only while a shape exists, so the
 * values also hold before CreateShape runs. Placement starts from GetStaticPose: without a
 * rigidbody that pose goes to the shape's actor, with one it is turned into a local pose against
 * the body.
 */
#include "Runtime/Physics/RaycastCollider.h"

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"

#include <algorithm>
#include <cmath>

ZORVA_DEFINE_OBJECT_TRANSFERS(RaycastCollider)

namespace
{
constexpr uint32_t kSweptCapsule = 1;
} // namespace

RaycastCollider::RaycastCollider(MemLabelIdentifier label, ObjectCreationMode mode) : Collider(label, mode) {}

void RaycastCollider::Reset()
{
    Collider::Reset();
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    m_Length = 1.0f;
}

void RaycastCollider::ResetFromContext()
{
    AABB bounds;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && CalculateLocalAABBOfGameObject(*gameObject, bounds))
    {
        SetLength(bounds.GetExtent().y);
        SetCenter(bounds.GetCenter());
        return;
    }
    SetLength(1.0f);
    SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
}

void RaycastCollider::AwakeAfterLoad(int awakeMode)
{
    if (m_Shape != 0)
    {
        // Re-applied to the live shape: the stored values may have been read over it.
        const float length = m_Length;
        const Vector3f center = m_Center;
        // The setters return early on an equal value, so the fields are first changed. With a
        // length of 2 the field becomes -1, and SetLength(2) then sees a difference and resizes
        // the shape. The length goes first because SetCenter places the shape using m_Length.
        m_Length = -1.0f;
        SetLength(length);
        m_Center = Vector3f(center.x + 1.0f, center.y, center.z);
        SetCenter(center);
    }
    Collider::AwakeAfterLoad(awakeMode);
}

float RaycastCollider::GetKitLength() const
{
    const Transform* transform = GetTransform();
    const float scaleY = transform != nullptr ? transform->GetWorldScaleLossy().y : 1.0f;
    return std::max(0.00001f, std::fabs(m_Length * scaleY));
}

void RaycastCollider::SetLength(float length)
{
    if (length == m_Length)
        return;
    m_Length = length;
    if (m_Shape != 0)
        physkit::GetPhysicsKit().SetCapsuleHeight(m_Shape, GetKitLength());
}

void RaycastCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    // The scale bit is left out, so the shape is moved but its height is not set again.
    if (m_Shape != 0)
        TransformChanged(kPositionChanged | kRotationChanged);
}

ShapePose RaycastCollider::GetStaticPose() const
{
    ShapePose pose;
    if (const Transform* transform = GetTransform())
    {
        // The kit places a capsule by its middle. With centre y 2 and length 1 the local point is
        // y 1.5, so the ray spans y 2 down to 1; TransformPoint then applies the scale.
        pose.position = transform->TransformPoint(Vector3f(m_Center.x, m_Center.y - 0.5f * m_Length, m_Center.z));
        pose.rotation = transform->GetRotation() * Quaternionf(1.0f, 0.0f, 0.0f, -4.371139e-8f);
    }
    return pose;
}

void RaycastCollider::CreateShape(Component* ignoreRigidbody)
{
    if (m_Shape != 0)
        ReleaseShape();
    physkit::ShapeDesc desc;
    desc.kind = physkit::kShapeCapsule;
    desc.radius = m_IsTrigger ? kTriggerRadius : kSolidRadius;
    desc.height = GetKitLength();
    desc.capsuleFlags = kSweptCapsule;
    FinishShape(desc, true, ignoreRigidbody);
}

void RaycastCollider::ScaleChanged()
{
    // Needs a live shape; TransformChanged tests for one before calling here.
    physkit::GetPhysicsKit().SetCapsuleHeight(m_Shape, GetKitLength());
}

// The collider's own transform is not read from the argument, since GetStaticPose already gives
// the world pose. The inverse body rotation then brings both parts into the body's frame.
bool RaycastCollider::GetRelativePose(const Transform&, const Transform& body, ShapePose& out) const
{
    const ShapePose world = GetStaticPose();
    Vector3f bodyPosition;
    Quaternionf bodyRotation;
    body.GetPositionAndRotation(bodyPosition, bodyRotation);
    const Quaternionf inverse = Conjugate(bodyRotation);
    out.rotation = inverse * world.rotation;
    out.position = RotateByQuaternion(inverse, world.position - bodyPosition);
    return CheckPoseIsFinite(out);
}

void RaycastCollider::SetShapePose()
{
    if (m_Shape == 0)
        return;
    const ShapePose pose = GetStaticPose();
    if (!CheckPoseIsFinite(pose))
        return;
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    const physkit::ActorHandle actor = kit.GetShapeActor(m_Shape);
    kit.SetActorGlobalPosition(actor, ToKit(pose.position));
    kit.SetActorGlobalOrientation(actor, ToKit(pose.rotation));
}

void RaycastCollider::TransformChanged(int mask)
{
    if (m_Shape == 0)
        return;
    // On a rigidbody the actor belongs to the body, so only the shape's local pose may change
    // here.
    Component* rigidbody = GetAttachedRigidbody();
    if (rigidbody != nullptr)
    {
        ShapePose local;
        const Transform* own = GetTransform();
        const Transform* body = rigidbody->GetGameObject().GetTransformPtr();
        if (own != nullptr && body != nullptr && GetRelativePose(*own, *body, local))
            physkit::GetPhysicsKit().SetShapeLocalPose(m_Shape, local.ToKitPose());
    }
    else
        SetShapePose();
    if ((mask & kScaleChanged) != 0)
        ScaleChanged();
}
