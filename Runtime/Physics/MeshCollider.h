#pragma once
// MeshCollider (class 64): collides with the surface of a Mesh, as its triangles or as its convex hull, through
// a kit mesh cooked from the mesh. On an unscaled transform over a mesh whose collision data is current, every
// mesh collider of that mesh shares the kit mesh the mesh keeps; otherwise the collider cooks a private one
// with the scale baked in and releases it with its shape. The collider sits in its mesh's user list while it
// has a shape and lets its shape go when the mesh goes away ("OnDidModifyMeshDelete").

#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Physics/Collider.h"

class MeshCollider : public Collider
{
    ZORVA_DECLARE_OBJECT_CLASS(MeshCollider, Collider, 64, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit MeshCollider(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~MeshCollider() override;

    // The mesh filter's mesh when none is set; smooth sphere collisions and convex off.
    void Reset() override;
    // A live shape whose kind or smooth-sphere flag differs from the loaded fields is rebuilt; so is one
    // over another mesh than m_Mesh.
    void AwakeAfterLoad(int awakeMode) override;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(m_SmoothSphereCollisions, "m_SmoothSphereCollisions");
        transfer.Transfer(m_Convex, "m_Convex");
        transfer.Align();
        transfer.Transfer(m_Mesh, "m_Mesh");
    }
    static void RegisterClass() { RegisterObjectClass<MeshCollider>(); }
    // Registers the handler of "OnDidModifyMeshDelete".
    static void InitializeClass();

    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    // Nothing when the mesh is the one in use; otherwise stored and, on an active object, the shape rebuilt.
    void SetSharedMesh(PPtr<Mesh> mesh);
    bool GetConvex() const { return m_Convex; }
    void SetConvex(bool convex);
    bool GetSmoothSphereCollisions() const { return m_SmoothSphereCollisions; }
    void SetSmoothSphereCollisions(bool smooth);
    // Whether the live shape uses the mesh's own kit mesh (which the collider never releases).
    bool SharesKitMesh() const { return m_SharesKitMesh; }
    int GetMeshInUse() const { return m_MeshInUse; }

    void CreateShape(Component* ignoreRigidbody) override;
    // The scale is baked into the collision data: the shape is rebuilt and cooked again.
    void ScaleChanged() override { CreateShape(nullptr); }
    // Releases the shape and, when it was private, its kit mesh.
    void ReleaseShape() override;
    // A new shape over the same kit mesh (nothing cooked again).
    void ReCreate() override;
    // A collider without a shape (its mesh missing or empty) tries again on every change.
    void TransformChanged(int mask) override;

    bool m_SmoothSphereCollisions = false;
    bool m_Convex = false;
    PPtr<Mesh> m_Mesh;

  private:
    void CreateShapeFromKitMesh(physkit::MeshHandle kitMesh, Component* ignoreRigidbody);
    void UnlinkFromMesh() { m_MeshUser.Unlink(); }

    bool m_SharesKitMesh = false;
    int m_MeshInUse = 0;
    MeshUserNode m_MeshUser;
};
