/*
 * Turns calls made with plain Object references and numeric handles into calls on the concrete
 * physics components and on the kit. The object calls cast first, and do nothing or answer zero or
 * defaults when the type does not fit. Mesh creation runs from CookMesh through a MemoryStream
 * into CreateKitMeshFromMemoryStream, the one place where cooked bytes are checked and handed to
 * the kit. The state held here is the map of cooked streams and its handle counter, both guarded
 * by m_StreamsLock.
 */
#include "Runtime/Physics/PhysicsModule.h"

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Mesh/MeshKitShapes.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/CollisionScriptTypes.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/MeshCooking.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"

// The constructor and destructor are defaulted here because the header only forward-declares
// MemoryStream, and destroying the unique_ptr values of m_Streams needs the complete type.
PhysicsModule::PhysicsModule() = default;
PhysicsModule::~PhysicsModule() = default;

void PhysicsModule::SetRigidbodyState(Object& rigidbody, const RigidbodyState& state)
{
    Rigidbody* body = dynamic_cast<Rigidbody*>(&rigidbody);
    if (body == nullptr)
        return;
    body->SetPosition(Vector3f(state.position[0], state.position[1], state.position[2]));
    // Rotation is laid out as x, y, z, w, the order GetRigidbodyState writes, so a state read from
    // one body can be applied to another.
    body->SetRotation(Quaternionf(state.rotation[0], state.rotation[1], state.rotation[2], state.rotation[3]));
    body->SetVelocity(Vector3f(state.velocity[0], state.velocity[1], state.velocity[2]));
    body->SetAngularVelocity(Vector3f(state.angularVelocity[0], state.angularVelocity[1], state.angularVelocity[2]));
}

void PhysicsModule::GetRigidbodyState(Object& rigidbody, RigidbodyState& state)
{
    // Cleared before the cast, so an object that is not a rigidbody yields the default state and
    // not the caller's old values.
    state = RigidbodyState();
    const Rigidbody* body = dynamic_cast<const Rigidbody*>(&rigidbody);
    if (body == nullptr)
        return;
    const Vector3f position = body->GetPosition();
    const Quaternionf rotation = body->GetRotation();
    const Vector3f velocity = body->GetVelocity();
    const Vector3f angular = body->GetAngularVelocity();
    for (int i = 0; i < 3; ++i)
    {
        state.position[i] = position[i];
        state.velocity[i] = velocity[i];
        state.angularVelocity[i] = angular[i];
    }
    state.rotation[0] = rotation.x;
    state.rotation[1] = rotation.y;
    state.rotation[2] = rotation.z;
    state.rotation[3] = rotation.w;
}

void PhysicsModule::GetRigidbodyVelocity(Object& rigidbody, float velocity[3])
{
    const Rigidbody* body = dynamic_cast<const Rigidbody*>(&rigidbody);
    const Vector3f v = body != nullptr ? body->GetVelocity() : Vector3f(0.0f, 0.0f, 0.0f);
    velocity[0] = v.x;
    velocity[1] = v.y;
    velocity[2] = v.z;
}

Vector3f PhysicsModule::GetGravity()
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr ? manager->GetGravity() : Vector3f(0.0f, 0.0f, 0.0f);
}

void PhysicsModule::SetCapsuleHeight(Object& capsuleCollider, float height)
{
    if (CapsuleCollider* capsule = dynamic_cast<CapsuleCollider*>(&capsuleCollider))
        capsule->SetHeight(height);
}

int32_t PhysicsModule::GetColliderMaterial(Object& collider)
{
    const Collider* c = dynamic_cast<const Collider*>(&collider);
    return c != nullptr ? c->GetMaterial().GetInstanceID() : 0;
}

uint32_t PhysicsModule::CreateKitMeshFromMemoryStream(int kind, MemoryStream& stream)
{
    // A kind other than kKitConvexMesh counts as a triangle mesh, here and in the return below.
    // Both tests must agree, or bytes checked as one kind would be read as the other.
    const uint32_t cookedKind = kind == kKitConvexMesh ? physkit::kCookedConvexMesh : physkit::kCookedTriangleMesh;
    if (!physkit::CheckCookedMeshBytes(stream.GetData(), stream.GetSize(), cookedKind))
        return 0;
    // The check looks at the raw bytes, but the kit reads from the stream's current position,
    // which need not be the start after cooking or an earlier read.
    stream.Rewind();
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    return kind == kKitConvexMesh ? kit.CreateConvexMesh(stream) : kit.CreateTriangleMesh(stream);
}

MemoryStream* PhysicsModule::FindCookedStream(uint32_t stream)
{
    // The lock covers the lookup only. The map still owns the stream, so the returned pointer is
    // good until DeleteCookedStream is called for the handle; adding other streams does not move
    // it.
    std::lock_guard<std::mutex> lock(m_StreamsLock);
    const auto it = m_Streams.find(stream);
    return it != m_Streams.end() ? it->second.get() : nullptr;
}

uint32_t PhysicsModule::CreateKitMeshFromStream(int kind, uint32_t stream)
{
    MemoryStream* memory = FindCookedStream(stream);
    return memory != nullptr ? CreateKitMeshFromMemoryStream(kind, *memory) : 0;
}

void PhysicsModule::ReleaseKitTriangleMesh(uint32_t handle)
{
    physkit::GetPhysicsKit().ReleaseTriangleMesh(handle);
}

void PhysicsModule::ReleaseKitConvexMesh(uint32_t handle)
{
    physkit::GetPhysicsKit().ReleaseConvexMesh(handle);
}

scripthost::ManagedObject* PhysicsModule::CreateScriptCollision(ContactRecord& record)
{
    return CreateCollisionScriptObject(record);
}

int32_t PhysicsModule::GetMeshColliderMesh(Object& meshCollider)
{
    const MeshCollider* collider = dynamic_cast<const MeshCollider*>(&meshCollider);
    return collider != nullptr ? collider->GetSharedMesh().GetInstanceID() : 0;
}

bool PhysicsModule::CookMeshToStream(Mesh& mesh, int kind, const Matrix4x4f& transform, int flags, MemoryStream& stream)
{
    // Writes into the caller's stream, which gets no handle and does not enter m_Streams.
    return CookMesh(mesh, kind == kKitConvexMesh, transform, flags, stream);
}

uint32_t PhysicsModule::CreateKitMeshFromMesh(Mesh& mesh, int kind, const Matrix4x4f& transform, int flags)
{
    // The cooked bytes live only for this call; the local stream is gone once the kit mesh handle
    // is returned.
    MemoryStream stream(nullptr, 0);
    if (!CookMesh(mesh, kind == kKitConvexMesh, transform, flags, stream))
        return 0;
    return CreateKitMeshFromMemoryStream(kind, stream);
}

uint32_t PhysicsModule::CookMeshToNewStream(Mesh& mesh, int kind)
{
    // Cooking runs before the lock is taken, so a long cook on one thread does not hold up lookups
    // and deletions on others.
    auto stream = std::make_unique<MemoryStream>(nullptr, 0);
    // The stream is handed out even when cooking failed: a mesh made from it is then refused.
    CookMesh(mesh, kind == kKitConvexMesh, Matrix4x4f::identity, 0, *stream);
    std::lock_guard<std::mutex> lock(m_StreamsLock);
    uint32_t handle = m_NextStream++;
    // The unsigned counter wraps from 4294967295 to 0. Zero is skipped, and the stream then gets
    // handle 1.
    if (handle == 0)
        handle = m_NextStream++;
    m_Streams[handle] = std::move(stream);
    return handle;
}

void PhysicsModule::DeleteCookedStream(uint32_t stream)
{
    std::lock_guard<std::mutex> lock(m_StreamsLock);
    // Destroys the stream along with its entry; an unknown handle is ignored.
    m_Streams.erase(stream);
}

void PhysicsModule::ReleaseKitHeightField(uint32_t handle)
{
    physkit::GetPhysicsKit().ReleaseHeightField(handle);
}

uint32_t PhysicsModule::CreateKitHeightField(const physkit::HeightFieldDesc& description)
{
    return physkit::GetPhysicsKit().CreateHeightField(description);
}

bool PhysicsModule::ReloadKitHeightField(uint32_t handle, const physkit::HeightFieldDesc& description)
{
    return physkit::GetPhysicsKit().ReloadHeightField(handle, description);
}

void PhysicsModule::UpdateClothFromSkin(Object& cloth, const void* positions, const void* normals, const void* tangents,
                                        int stride)
{
    // The casts fix the layout the caller must supply: three floats for each position and normal,
    // four for each tangent, with one stride passed for all three arrays.
    if (auto* skinned = dynamic_cast<Zorva::SkinnedCloth*>(&cloth))
        skinned->UpdateClothFromSkin(static_cast<const Vector3f*>(positions), static_cast<const Vector3f*>(normals),
                                     static_cast<const Vector4f*>(tangents), stride);
}
