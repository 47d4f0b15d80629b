/*
 * Gives a collider a kit shape built from a Mesh, as a convex hull or a triangle mesh. Setters,
 * loading and transform changes lead to CreateShape, which drops the old shape, picks the kit mesh
 * and passes it to CreateShapeFromKitMesh. The kit mesh is either shared, held by the Mesh, or
 * private to this collider, and m_SharesKitMesh tells ReleaseShape whether to free it. The
 * collider also links itself to the Mesh as a user and gives up its shape when that mesh is
 * deleted.
 */
#include "Runtime/Physics/MeshCollider.h"

#include "Runtime/Camera/MeshFilter.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Physics/MeshCooking.h"
#include "Runtime/Physics/Rigidbody.h"

ZORVA_DEFINE_OBJECT_TRANSFERS(MeshCollider)

namespace
{
constexpr int kMeshFilterClassID = 33;

void OnMeshColliderMeshDeleted(Object* receiver, int, MessageData&)
{
    static_cast<MeshCollider*>(receiver)->ReleaseShape();
}

// Null when the ID resolves to nothing or to an object that is not a Mesh.
Mesh* ResolveMesh(PPtr<Mesh> mesh)
{
    return dynamic_cast<Mesh*>(ResolveInstanceID(mesh.GetInstanceID()));
}
} // namespace

MeshCollider::MeshCollider(MemLabelIdentifier label, ObjectCreationMode mode) : Collider(label, mode), m_MeshUser(this)
{
}

MeshCollider::~MeshCollider()
{
    MeshCollider::ReleaseShape();
    UnlinkFromMesh();
}

void MeshCollider::InitializeClass()
{
    RegisterMessageHandler(kClassID, kDidDeleteMesh, &OnMeshColliderMeshDeleted);
}

void MeshCollider::Reset()
{
    Collider::Reset();
    GameObject* gameObject = GetGameObjectPtr();
    // A mesh that is already assigned is kept; only an empty reference is filled from the
    // MeshFilter.
    if (gameObject != nullptr && m_Mesh.GetInstanceID() == 0)
        if (const MeshFilter* filter =
                dynamic_cast<const MeshFilter*>(gameObject->FindComponentDerivedFrom(kMeshFilterClassID)))
        {
            const PPtr<Mesh> mesh = filter->GetSharedMesh();
            if (mesh.GetInstanceID() != m_Mesh.GetInstanceID())
            {
                m_Mesh = mesh;
                if (gameObject->IsActiveInHierarchy())
                    CreateShape(nullptr);
            }
        }
    m_SmoothSphereCollisions = false;
    m_Convex = false;
}

void MeshCollider::AwakeAfterLoad(int awakeMode)
{
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    // Loading writes the members without going through the setters, so the live shape is compared
    // with them here. A rebuild applies both flags, which is why the second test then finds
    // nothing left to do.
    if (m_Shape != 0 && (kit.GetShapeKind(m_Shape) == physkit::kShapeConvex) != m_Convex)
        CreateShape(nullptr);
    if (m_Shape != 0 &&
        ((kit.GetShapeMeshFlags(m_Shape) & physkit::kMeshSmoothSphereCollisions) != 0) != m_SmoothSphereCollisions)
        CreateShape(nullptr);
    SetSharedMesh(m_Mesh);
    Collider::AwakeAfterLoad(awakeMode);
}

void MeshCollider::SetSharedMesh(PPtr<Mesh> mesh)
{
    // Compared with the mesh last used for a shape, not with m_Mesh: AwakeAfterLoad passes m_Mesh
    // itself, and a comparison with that would never see a change.
    if (mesh.GetInstanceID() == m_MeshInUse)
        return;
    m_Mesh = mesh;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActiveInHierarchy())
        CreateShape(nullptr);
}

void MeshCollider::SetConvex(bool convex)
{
    if (convex == m_Convex)
        return;
    m_Convex = convex;
    // Without a shape the flag is just stored, and the next CreateShape picks it up.
    if (m_Shape != 0)
        CreateShape(nullptr);
}

void MeshCollider::SetSmoothSphereCollisions(bool smooth)
{
    if (smooth == m_SmoothSphereCollisions)
        return;
    m_SmoothSphereCollisions = smooth;
    if (m_Shape != 0)
        CreateShape(nullptr);
}

void MeshCollider::CreateShape(Component* ignoreRigidbody)
{
    // Must come before m_SharesKitMesh is set below, since ReleaseShape reads it to decide about
    // the old shape's kit mesh.
    if (m_Shape != 0)
        ReleaseShape();
    Mesh* mesh = ResolveMesh(m_Mesh);
    if (mesh == nullptr)
    {
        m_MeshInUse = 0;
        return;
    }
    // Recorded before the checks that can still end without a shape, so setting the same empty
    // mesh again does not retry.
    m_MeshInUse = mesh->GetInstanceID();
    if (mesh->GetVertexCount() == 0 || mesh->GetPrimitiveCount() == 0)
        return;
    Transform* transform = GetTransform();
    Matrix4x4f scale;
    scale.SetIdentity();
    const int bits = transform != nullptr ? transform->GetScaleMatrix(scale) : 0;
    const bool scaled = (bits & (Transform::kUniformScaleBit | Transform::kNonUniformScaleBit)) != 0;
    physkit::MeshHandle kitMesh = 0;
    const int kind = m_Convex ? kKitConvexMesh : kKitTriangleMesh;
    // The shared kit mesh is unscaled, so a scaled collider needs its own with the scale cooked
    // in. Stale shared shapes are bypassed the same way.
    if (scaled || mesh->GetKitShapes().IsStale())
    {
        m_SharesKitMesh = false;
        IPhysics* physics = GetIPhysics();
        const int flags = 1 | ((bits & Transform::kOddNegativeScaleBit) != 0 ? kCookMirrored : 0);
        kitMesh = physics != nullptr ? physics->CreateKitMeshFromMesh(*mesh, kind, scale, flags) : 0;
    }
    else
    {
        m_SharesKitMesh = true;
        kitMesh = m_Convex ? mesh->GetSharedConvexShape() : mesh->GetSharedTriangleShape();
    }
    if (kitMesh == 0)
        return;
    // An earlier attempt may have linked the user and then produced no shape, in which case
    // ReleaseShape was not called above.
    UnlinkFromMesh();
    mesh->AddUser(m_MeshUser);
    CreateShapeFromKitMesh(kitMesh, ignoreRigidbody);
    // A private kit mesh no shape took is released at once.
    if (m_Shape == 0 && !m_SharesKitMesh)
    {
        if (m_Convex)
            physkit::GetPhysicsKit().ReleaseConvexMesh(kitMesh);
        else
            physkit::GetPhysicsKit().ReleaseTriangleMesh(kitMesh);
    }
}

void MeshCollider::CreateShapeFromKitMesh(physkit::MeshHandle kitMesh, Component* ignoreRigidbody)
{
    physkit::ShapeDesc desc;
    desc.kind = m_Convex ? physkit::kShapeConvex : physkit::kShapeTriangleMesh;
    desc.mesh = kitMesh;
    desc.meshFlags = m_SmoothSphereCollisions ? physkit::kMeshSmoothSphereCollisions : 0u;
    desc.meshPaging = false;
    FinishShape(desc, true, ignoreRigidbody);
}

void MeshCollider::ReleaseShape()
{
    // Done even without a shape, because CreateShape links to the mesh before it knows whether the
    // shape succeeds.
    UnlinkFromMesh();
    if (m_Shape == 0)
        return;
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    // Kind and mesh are read while the shape still exists. The kind comes from the shape and not
    // from m_Convex, because SetConvex has already flipped the member when the old shape is
    // released.
    const bool convex = kit.GetShapeKind(m_Shape) == physkit::kShapeConvex;
    const physkit::MeshHandle kitMesh = kit.GetShapeMesh(m_Shape);
    Collider::ReleaseShape();
    if (!m_SharesKitMesh && kitMesh != 0)
    {
        if (convex)
            kit.ReleaseConvexMesh(kitMesh);
        else
            kit.ReleaseTriangleMesh(kitMesh);
    }
}

// Swaps the shape but keeps its kit mesh: the base ReleaseShape is called directly, as this
// class's own would free a private mesh that the new shape needs. Nothing is cooked again, and the
// link to the Mesh stays.
void MeshCollider::ReCreate()
{
    if (m_Shape == 0)
        return;
    const physkit::MeshHandle kitMesh = physkit::GetPhysicsKit().GetShapeMesh(m_Shape);
    Collider::ReleaseShape();
    CreateShapeFromKitMesh(kitMesh, nullptr);
}

void MeshCollider::TransformChanged(int mask)
{
    TransformChangedBase(mask);
    if (m_Shape == 0)
    {
        GameObject* gameObject = GetGameObjectPtr();
        // A collider that has no shape yet gets another attempt on a transform change, provided it
        // is active and enabled.
        if (gameObject != nullptr && gameObject->IsActiveInHierarchy() && m_Enabled)
            CreateShape(nullptr);
        return;
    }
    // With a body the shape is posed relative to the body's Transform; without one it is posed by
    // SetShapePose.
    if (Component* rigidbody = GetAttachedRigidbody())
    {
        ShapePose local;
        const Transform* own = GetTransform();
        const Transform* body = rigidbody->GetGameObject().GetTransformPtr();
        if (own != nullptr && body != nullptr && Collider::GetRelativePose(*own, *body, local))
            physkit::GetPhysicsKit().SetShapeLocalPose(m_Shape, local.ToKitPose());
        // Moving a collider on the body's own object leaves its place in the body unchanged, so
        // the mass is updated there only for a scale change. On another object each change counts.
        if (&rigidbody->GetGameObject() != GetGameObjectPtr() || (mask & kScaleChanged) != 0)
            UpdateRigidbodyMass();
    }
    else
        SetShapePose();
    if ((mask & kScaleChanged) != 0)
        ScaleChanged();
}
