#pragma once
// MeshFilter (class 33): tells its game object which mesh it shows and hands that mesh to the object's
// MeshRenderer. Its script property for the mesh gives the filter a private copy of a shared mesh on first
// access (the copy's owner is the filter), so a script may edit one object's geometry without touching the
// asset. Main thread only.

#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mesh/Mesh.h"

class MeshFilter : public Component
{
    ZORVA_DECLARE_OBJECT_CLASS(MeshFilter, Component, 33, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit MeshFilter(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : Component(label, mode)
    {
    }

    static void RegisterClass() { RegisterObjectClass<MeshFilter>(); }
    // The old field and type names of the mesh reference, and the "OnDidAddComponent" handler.
    static void InitializeClass();

    void AwakeAfterLoad(int awakeMode) override;

    // The stored reference, unresolved.
    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    // Stores the reference and gives it to the game object's MeshRenderer.
    void SetSharedMesh(PPtr<Mesh> mesh);
    // The filter's private mesh: a copy of the shared mesh made on first use (or an empty mesh named after the
    // game object when there is none), which the filter and its renderer then use.
    Mesh* GetInstantiatedMesh();
    // Gives the mesh to the game object's MeshRenderer when the renderer holds another one.
    void AssignMeshToRenderer();

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Mesh, "m_Mesh", 0x800);
    }

    PPtr<Mesh> m_Mesh;
};

// The mesh when the owner already owns it; else a copy owned by the owner named "<name> Instance" (when the
// mesh has vertex data), else the mesh itself (or a new empty one) reset, named after the owner and owned by
// it.
Mesh* InstantiateMeshForOwner(Mesh* mesh, Object& owner);
