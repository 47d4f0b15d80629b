#pragma once
// PhysicsModule: the 3D physics behind IPhysics for code outside the physics components (audio, network,
// the mesh area, terrain, the script runtime's collision messages). Cooked streams handed out by
// CookMeshToNewStream are named by 32-bit handles (the interface's), kept here until DeleteCookedStream; a
// stream is checked (magic, version, counts against its size) before the kit makes a mesh from it.

#include "Runtime/Core/Modules/ModuleInterfaces.h"

#include <map>
#include <memory>
#include <mutex>

class MemoryStream;

class PhysicsModule : public IPhysics
{
  public:
    PhysicsModule();
    ~PhysicsModule() override;

    void SetRigidbodyState(Object& rigidbody, const RigidbodyState& state) override;
    void GetRigidbodyState(Object& rigidbody, RigidbodyState& state) override;
    // A non-rigidbody object answers zero.
    void GetRigidbodyVelocity(Object& rigidbody, float velocity[3]) override;
    Vector3f GetGravity() override;
    void SetCapsuleHeight(Object& capsuleCollider, float height) override;
    int32_t GetColliderMaterial(Object& collider) override;

    uint32_t CreateKitMeshFromStream(int kind, uint32_t stream) override;
    void ReleaseKitTriangleMesh(uint32_t handle) override;
    void ReleaseKitConvexMesh(uint32_t handle) override;
    scripthost::ManagedObject* CreateScriptCollision(ContactRecord& record) override;
    int32_t GetMeshColliderMesh(Object& meshCollider) override;
    bool CookMeshToStream(Mesh& mesh, int kind, const Matrix4x4f& transform, int flags, MemoryStream& stream) override;
    uint32_t CreateKitMeshFromMesh(Mesh& mesh, int kind, const Matrix4x4f& transform, int flags) override;
    uint32_t CookMeshToNewStream(Mesh& mesh, int kind) override;
    void DeleteCookedStream(uint32_t stream) override;
    void ReleaseKitHeightField(uint32_t handle) override;
    uint32_t CreateKitHeightField(const physkit::HeightFieldDesc& description) override;
    bool ReloadKitHeightField(uint32_t handle, const physkit::HeightFieldDesc& description) override;
    // Forwards to the skinned cloth's update; any other object is left alone.
    void UpdateClothFromSkin(Object& cloth, const void* positions, const void* normals, const void* tangents,
                             int stride) override;

    // A kit mesh of the kind (0 triangle, 1 convex) from a cooked stream, read from its start; 0 when the
    // stream's bytes are not a complete cooked mesh of that kind.
    static uint32_t CreateKitMeshFromMemoryStream(int kind, MemoryStream& stream);
    // The stream of a handle from CookMeshToNewStream, or null.
    MemoryStream* FindCookedStream(uint32_t stream);

  private:
    std::mutex m_StreamsLock; // streams are cooked while loading in the background
    std::map<uint32_t, std::unique_ptr<MemoryStream>> m_Streams;
    uint32_t m_NextStream = 1;
};
