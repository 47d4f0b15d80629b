/*
 * Keeps box, sphere and capsule colliders in step with their kit shapes. Each type stores unscaled
 * local sizes and derives the kit's sizes from them and the transform's world scale, in the GetKit
 * functions used by creation, setters, loading, scale changes and the CCD skeletons. Setters store
 * the value first and touch the kit only when a shape exists; otherwise CreateShape picks the
 * value up later. Centres are not part of the kit sizes: they act through the pose, relative to a
 * body or in the world.
 */
#include "Runtime/Physics/PrimitiveColliders.h"

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Physics/PhysicsManager.h"

#include <algorithm>
#include <cmath>

ZORVA_DEFINE_OBJECT_TRANSFERS(BoxCollider)
ZORVA_DEFINE_OBJECT_TRANSFERS(SphereCollider)
ZORVA_DEFINE_OBJECT_TRANSFERS(CapsuleCollider)

bool GetContextBounds(const Collider& collider, AABB& out)
{
    GameObject* gameObject = collider.GetGameObjectPtr();
    // On false, out is not to be used; the ResetFromContext methods then put in a box with half
    // extents of 0.5.
    return gameObject != nullptr && CalculateLocalAABBOfGameObject(*gameObject, out);
}

Vector3f WorldScaleOf(const Transform* transform)
{
    // A collider without a transform counts as unscaled, so its stored sizes pass through
    // unchanged.
    return transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
}

// Expresses a world pose in the body's frame, using only position and rotation, not the body's
// scale. Example: a body at (1, 0, 0) turned 180 degrees about Y and a shape at (1, 0, 2) differ
// by (0, 0, 2), which the inverse rotation turns into (0, 0, -2).
bool RelativePoseWithOffset(const ShapePose& world, const Transform& body, ShapePose& out)
{
    Vector3f bodyPosition;
    Quaternionf bodyRotation;
    body.GetPositionAndRotation(bodyPosition, bodyRotation);
    // The conjugate equals the inverse only for a unit quaternion, so the body's rotation must be
    // normalized.
    const Quaternionf inverse = Conjugate(bodyRotation);
    out.rotation = inverse * world.rotation;
    out.position = RotateByQuaternion(inverse, world.position - bodyPosition);
    // The result is already written when this fails, so callers must look at the return value
    // before using the pose.
    return CheckPoseIsFinite(out);
}

namespace
{
// Floor for the sphere radius and for the capsule radius and height handed to the kit, so a zero
// scale or size does not produce a zero dimension.
constexpr float kMinimumDimension = 0.00001f;

physkit::SkeletonHandle MakeSkeleton(const physkit::Vec3* points, uint32_t pointCount, const uint32_t* triangles,
                                     uint32_t triangleCount)
{
    // The mesh only points at the caller's arrays. The point arrays of the callers are locals, so
    // they are valid just for the duration of this call.
    physkit::SimpleTriangleMesh mesh;
    mesh.points = points;
    mesh.pointCount = pointCount;
    mesh.triangles = triangles;
    mesh.triangleCount = triangleCount;
    return physkit::GetPhysicsKit().CreateCCDSkeleton(mesh);
}

} // namespace

// --- BoxCollider ----------------------------------------------------------------------------------------------
BoxCollider::BoxCollider(MemLabelIdentifier label, ObjectCreationMode mode) : Collider(label, mode) {}

void BoxCollider::Reset()
{
    Collider::Reset();
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    m_Size = Vector3f(1.0f, 1.0f, 1.0f);
}

void BoxCollider::ResetFromContext()
{
    AABB bounds;
    if (!GetContextBounds(*this, bounds))
        bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
    // Extents are half sizes: bounds with extent (1, 2, 3) give a size of (2, 4, 6), and the
    // fallback box gives the unit cube that Reset sets. Going through the setters also updates an
    // existing shape.
    SetSize(bounds.GetExtent() * 2.0f);
    SetCenter(bounds.GetCenter());
}

void BoxCollider::AwakeAfterLoad(int awakeMode)
{
    if (m_Shape != 0)
    {
        // Re-applied through the setters (which skip equal values): the kit's box gets the stored size.
        physkit::GetPhysicsKit().SetBoxDimensions(m_Shape, ToKit(GetKitHalfExtents()));
        // The stored centre may differ after loading as well, and resizing the box does not move
        // it.
        TransformChanged(kCenterMoved | kPositionChanged | kRotationChanged);
    }
    Collider::AwakeAfterLoad(awakeMode);
}

Vector3f BoxCollider::GetKitHalfExtents() const
{
    const Vector3f s = WorldScaleOf(GetTransform());
    // Half the size times the scale, made positive so that mirrored objects work: size 2 with
    // scale -3 on an axis gives 3.
    return Vector3f(std::fabs(s.x * m_Size.x * 0.5f), std::fabs(s.y * m_Size.y * 0.5f),
                    std::fabs(s.z * m_Size.z * 0.5f));
}

void BoxCollider::SetSize(const Vector3f& size)
{
    // Exact comparison; setting the same size again costs no kit call, mass update or skeleton
    // rebuild.
    if (size == m_Size)
        return;
    m_Size = size;
    if (m_Shape != 0)
    {
        // m_Size must already hold the new value here, because GetKitHalfExtents reads it for the
        // kit box and for the skeleton.
        physkit::GetPhysicsKit().SetBoxDimensions(m_Shape, ToKit(GetKitHalfExtents()));
        UpdateRigidbodyMass();
        UpdateCCDSkeleton();
    }
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    // A new centre leaves the size alone, so only the pose is refreshed.
    if (m_Shape != 0)
        TransformChanged(kCenterMoved | kPositionChanged | kRotationChanged);
}

void BoxCollider::CreateShape(Component* ignoreRigidbody)
{
    // The old shape goes first, so that the collider does not end up owning two.
    if (m_Shape != 0)
        ReleaseShape();
    physkit::ShapeDesc desc;
    desc.kind = physkit::kShapeBox;
    desc.halfExtents = ToKit(GetKitHalfExtents());
    FinishShape(desc, true, ignoreRigidbody);
}

void BoxCollider::ScaleChanged()
{
    // Needs an existing shape: m_Shape is used without a test here and in the sphere and capsule
    // versions. The stored size is unchanged; only the scale folded into the half extents is new.
    physkit::GetPhysicsKit().SetBoxDimensions(m_Shape, ToKit(GetKitHalfExtents()));
    UpdateCCDSkeleton();
}

bool BoxCollider::GetRelativePose(const Transform&, const Transform& body, ShapePose& out) const
{
    return RelativePoseWithOffset(GetWorldPoseWithOffset(m_Center), body, out);
}

physkit::SkeletonHandle BoxCollider::CreateCCDSkeleton(float scale)
{
    const Vector3f e = GetKitHalfExtents() * scale;
    const float b = e.x, c = e.y, d = e.z;
    // The index encodes the corner: adding 4 selects negative x, 2 positive y and 1 positive z.
    // Point 5 is 4 + 1, so it is (-b, -c, d). The triangle table relies on this order and uses two
    // triangles for each of the six faces.
    const physkit::Vec3 points[8] = {{b, -c, -d},  {b, -c, d},  {b, c, -d},  {b, c, d},
                                     {-b, -c, -d}, {-b, -c, d}, {-b, c, -d}, {-b, c, d}};
    static const uint32_t kTriangles[12 * 3] = {0, 1, 3, 0, 3, 2, 3, 7, 6, 3, 6, 2, 1, 5, 7, 1, 7, 3,
                                                4, 6, 7, 4, 7, 5, 1, 0, 4, 5, 1, 4, 4, 0, 2, 4, 2, 6};
    return MakeSkeleton(points, 8, kTriangles, 12);
}

// --- SphereCollider -------------------------------------------------------------------------------------------
SphereCollider::SphereCollider(MemLabelIdentifier label, ObjectCreationMode mode) : Collider(label, mode) {}

void SphereCollider::Reset()
{
    Collider::Reset();
    m_Radius = 0.5f;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

void SphereCollider::ResetFromContext()
{
    AABB bounds;
    if (!GetContextBounds(*this, bounds))
        bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
    const Vector3f& e = bounds.GetExtent();
    // The largest half size becomes the radius: extents (1, 2, 0.5) give 2. The sphere reaches the
    // farthest faces of the bounds but need not cover their corners.
    SetRadius(std::max(e.x, std::max(e.y, e.z)));
    SetCenter(bounds.GetCenter());
}

void SphereCollider::AwakeAfterLoad(int awakeMode)
{
    if (m_Shape != 0)
    {
        // Loading can change the stored radius without SetRadius, and calling the setter with the
        // stored value would return early, so the kit is updated directly.
        physkit::GetPhysicsKit().SetSphereRadius(m_Shape, GetKitRadius());
        TransformChanged(kCenterMoved | kPositionChanged | kRotationChanged);
    }
    Collider::AwakeAfterLoad(awakeMode);
}

float SphereCollider::GetKitRadius() const
{
    const Vector3f s = WorldScaleOf(GetTransform());
    // A sphere cannot be stretched, so the axis with the largest absolute scale decides: radius
    // 0.5 with scale (1, -4, 2) gives 2.
    const float largest = std::max(std::fabs(s.x), std::max(std::fabs(s.y), std::fabs(s.z)));
    return std::max(std::fabs(m_Radius * largest), kMinimumDimension);
}

void SphereCollider::SetRadius(float radius)
{
    if (radius == m_Radius)
        return;
    m_Radius = radius;
    if (m_Shape != 0)
    {
        physkit::GetPhysicsKit().SetSphereRadius(m_Shape, GetKitRadius());
        UpdateRigidbodyMass();
        UpdateCCDSkeleton();
    }
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    if (m_Shape != 0)
        TransformChanged(kCenterMoved | kPositionChanged | kRotationChanged);
}

AABB SphereCollider::GetWorldBounds() const
{
    const Transform* transform = GetTransform();
    if (m_Shape == 0 || transform == nullptr)
        return Collider::GetWorldBounds();
    // The radius is read back from the kit, so the scale and the minimum are already in it.
    // Rotation does not matter for a sphere, so the box fits exactly.
    const float r = physkit::GetPhysicsKit().GetRadius(m_Shape);
    return AABB(transform->TransformPoint(m_Center), Vector3f(r, r, r));
}

void SphereCollider::CreateShape(Component* ignoreRigidbody)
{
    if (m_Shape != 0)
        ReleaseShape();
    physkit::ShapeDesc desc;
    desc.kind = physkit::kShapeSphere;
    desc.radius = GetKitRadius();
    FinishShape(desc, true, ignoreRigidbody);
}

void SphereCollider::ScaleChanged()
{
    physkit::GetPhysicsKit().SetSphereRadius(m_Shape, GetKitRadius());
    UpdateCCDSkeleton();
}

bool SphereCollider::GetRelativePose(const Transform&, const Transform& body, ShapePose& out) const
{
    return RelativePoseWithOffset(GetWorldPoseWithOffset(m_Center), body, out);
}

physkit::SkeletonHandle SphereCollider::CreateCCDSkeleton(float scale)
{
    const float a = GetKitRadius() * scale;
    // An octahedron with its corners on the sphere: point 0 is the bottom, 1 to 4 form the ring at
    // the middle and 5 is the top. The first four triangles join the ring to the bottom, the last
    // four join it to the top.
    const physkit::Vec3 points[6] = {{0, -a, 0}, {-a, 0, 0}, {0, 0, -a}, {a, 0, 0}, {0, 0, a}, {0, a, 0}};
    static const uint32_t kTriangles[8 * 3] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 5, 2, 1, 5, 3, 2, 5, 4, 3, 5, 1, 4};
    return MakeSkeleton(points, 6, kTriangles, 8);
}

// --- CapsuleCollider ------------------------------------------------------------------------------------------
CapsuleCollider::CapsuleCollider(MemLabelIdentifier label, ObjectCreationMode mode) : Collider(label, mode) {}

void CapsuleCollider::Reset()
{
    Collider::Reset();
    m_Radius = 0.5f;
    m_Height = 1.0f;
    m_Direction = 1;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

// The direction stays as it is; radius and height come from the X/Z and Y extents.
void CapsuleCollider::ResetFromContext()
{
    AABB bounds;
    if (!GetContextBounds(*this, bounds))
        bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
    const Vector3f& e = bounds.GetExtent();
    SetRadius(std::max(e.x, e.z));
    // The height includes both round ends. Extents (0.5, 1, 0.3) give radius 0.5 and height 2,
    // which at scale 1 leaves a kit height of 1.
    SetHeight(e.y * 2.0f);
    SetCenter(bounds.GetCenter());
}

void CapsuleCollider::AwakeAfterLoad(int awakeMode)
{
    if (m_Shape != 0)
    {
        physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
        // Radius and height are both pushed, because the kit height is derived from either stored
        // value.
        kit.SetCapsuleRadius(m_Shape, GetKitRadius());
        kit.SetCapsuleHeight(m_Shape, GetKitHeight());
        // A new direction takes effect through the pose.
        TransformChanged(kCenterMoved);
    }
    Collider::AwakeAfterLoad(awakeMode);
}

float CapsuleCollider::GetKitRadius() const
{
    const Vector3f s = WorldScaleOf(GetTransform());
    // The larger of the X and Z scales is used whatever m_Direction says; the Y scale affects only
    // the height.
    return std::max(kMinimumDimension, m_Radius * std::max(std::fabs(s.x), std::fabs(s.z)));
}

float CapsuleCollider::GetKitHeight() const
{
    const Vector3f s = WorldScaleOf(GetTransform());
    const float q = m_Radius * std::max(std::fabs(s.x), std::fabs(s.z));
    // The kit height is the straight part between the round ends, so two scaled radii come off the
    // full height. Radius 0.5, height 2 and scale (1, 3, 2) give 6 - 2 * 1 = 4. When the radii use
    // up the whole height, as with radius 0.5 and height 1 at scale 1, the outer maximum leaves
    // 0.00001 and the capsule is nearly a sphere.
    return std::max(kMinimumDimension, std::max(kMinimumDimension, std::fabs(m_Height * s.y)) - 2.0f * q);
}

// The kit's capsule runs along its own Y axis, and this rotation lays that axis along the chosen
// one. Direction 0 turns 90 degrees about Z, bringing Y onto the X axis; direction 2 turns 90
// degrees about X, bringing Y onto Z.
Quaternionf CapsuleCollider::GetDirectionTurn() const
{
    constexpr float kHalfSqrt2 = 0.70710677f;
    if (m_Direction == 0)
        return Quaternionf(0.0f, 0.0f, kHalfSqrt2, kHalfSqrt2);
    if (m_Direction == 2)
        return Quaternionf(kHalfSqrt2, 0.0f, 0.0f, kHalfSqrt2);
    // Other directions, 1 among them, stay on Y. This is a half turn about X, with w practically
    // zero, and it only swaps the two equal ends.
    return Quaternionf(1.0f, 0.0f, 0.0f, -4.371139e-8f);
}

void CapsuleCollider::SetRadius(float radius)
{
    if (radius == m_Radius)
        return;
    m_Radius = radius;
    if (m_Shape != 0)
    {
        // The kit height depends on the radius too.
        physkit::GetPhysicsKit().SetCapsuleRadius(m_Shape, GetKitRadius());
        physkit::GetPhysicsKit().SetCapsuleHeight(m_Shape, GetKitHeight());
        UpdateRigidbodyMass();
        UpdateCCDSkeleton();
    }
}

void CapsuleCollider::SetHeight(float height)
{
    if (height == m_Height)
        return;
    m_Height = height;
    if (m_Shape != 0)
    {
        // The kit radius does not depend on the height, so it needs no update here, unlike the
        // height in SetRadius.
        physkit::GetPhysicsKit().SetCapsuleHeight(m_Shape, GetKitHeight());
        UpdateRigidbodyMass();
        UpdateCCDSkeleton();
    }
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    if (m_Shape != 0)
        TransformChanged(kCenterMoved | kPositionChanged | kRotationChanged);
}

ShapePose CapsuleCollider::GetStaticPose() const
{
    ShapePose pose;
    if (const Transform* transform = GetTransform())
    {
        pose.position = transform->TransformPoint(m_Center);
        // The direction turn is applied first, in the capsule's own space, and the object's
        // rotation after it; the other order would lay the capsule along a world axis. Without a
        // transform the default pose is returned.
        pose.rotation = transform->GetRotation() * GetDirectionTurn();
    }
    return pose;
}

void CapsuleCollider::SetShapePose()
{
    if (m_Shape == 0)
        return;
    const ShapePose pose = GetStaticPose();
    // A pose that is not finite is dropped and the actor stays where it was.
    if (!CheckPoseIsFinite(pose))
        return;
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    // The pose is set on the actor that holds the shape, so the actor's position includes the
    // centre offset and its rotation the direction turn.
    const physkit::ActorHandle actor = kit.GetShapeActor(m_Shape);
    kit.SetActorGlobalPosition(actor, ToKit(pose.position));
    kit.SetActorGlobalOrientation(actor, ToKit(pose.rotation));
}

AABB CapsuleCollider::GetWorldBounds() const
{
    if (m_Shape == 0)
        return Collider::GetWorldBounds();
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    const float r = kit.GetRadius(m_Shape), h = kit.GetCapsuleHeight(m_Shape);
    const ShapePose pose = GetStaticPose();
    // Finds the centres of the two round ends, boxes them and widens the box by the radius. An
    // upright capsule at the origin with r 0.5 and h 1 has ends at y 0.5 and -0.5, so the half
    // extents are (0.5, 1, 0.5).
    const Vector3f top = pose.position + RotateByQuaternion(pose.rotation, Vector3f(0.0f, h * 0.5f, 0.0f));
    const Vector3f bottom = pose.position + RotateByQuaternion(pose.rotation, Vector3f(0.0f, -h * 0.5f, 0.0f));
    const Vector3f min(std::min(top.x, bottom.x), std::min(top.y, bottom.y), std::min(top.z, bottom.z));
    const Vector3f max(std::max(top.x, bottom.x), std::max(top.y, bottom.y), std::max(top.z, bottom.z));
    return AABB((min + max) * 0.5f, (max - min) * 0.5f + Vector3f(r, r, r));
}

void CapsuleCollider::CreateShape(Component* ignoreRigidbody)
{
    if (m_Shape != 0)
        ReleaseShape();
    physkit::ShapeDesc desc;
    desc.kind = physkit::kShapeCapsule;
    desc.radius = GetKitRadius();
    desc.height = GetKitHeight();
    desc.capsuleFlags = 0;
    FinishShape(desc, true, ignoreRigidbody);
}

void CapsuleCollider::ScaleChanged()
{
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    kit.SetCapsuleRadius(m_Shape, GetKitRadius());
    kit.SetCapsuleHeight(m_Shape, GetKitHeight());
    UpdateCCDSkeleton();
}

bool CapsuleCollider::GetRelativePose(const Transform&, const Transform& body, ShapePose& out) const
{
    // Takes GetStaticPose where box and sphere take GetWorldPoseWithOffset, because the relative
    // rotation has to contain the direction turn.
    return RelativePoseWithOffset(GetStaticPose(), body, out);
}

physkit::SkeletonHandle CapsuleCollider::CreateCCDSkeleton(float scale)
{
    const float a = GetKitRadius() * scale, x = GetKitHeight() * scale;
    const physkit::Vec3 points[10] = {{0, -a - x, 0}, {-a, -x, 0}, {0, -x, -a}, {a, -x, 0}, {0, -x, a},
                                      {-a, x, 0},     {0, x, -a},  {a, x, 0},   {0, x, a},  {0, x + a, 0}};
    // Point 0 is the bottom tip, 1 to 4 the lower ring, 5 to 8 the upper ring and 9 the top tip.
    // Four triangles close the bottom, eight join the rings and four close the top, so the order
    // of the points must not change without this table.
    static const uint32_t kTriangles[16 * 3] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3,
                                                3, 7, 8, 3, 8, 4, 4, 8, 5, 4, 5, 1, 9, 6, 5, 9, 7, 6, 9, 8, 7, 9, 5, 8};
    return MakeSkeleton(points, 10, kTriangles, 16);
}
