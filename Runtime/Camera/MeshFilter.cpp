/*
 * Keeps a game object's MeshRenderer showing the mesh that the filter refers to, and gives scripts
 * a private mesh on request. The reference lives in the filter; it is pushed to the renderer when
 * a component is added, after loading and when the reference is set. The instancing path makes or
 * adopts a mesh owned by the filter and then goes through the same setter if the mesh is a new
 * one, so filter and renderer change together.
 */
#include "Runtime/Camera/MeshFilter.h"

#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Serialize/SerializationRenames.h"

#include <string>

ZORVA_DEFINE_OBJECT_TRANSFERS(MeshFilter)

namespace
{
void OnFilterComponentAdded(Object* receiver, int, MessageData&)
{
    // If the renderer joins the object after the filter has loaded, the push at load found no
    // renderer, so it is repeated here.
    static_cast<MeshFilter*>(receiver)->AssignMeshToRenderer();
}

MeshRenderer* RendererOf(const MeshFilter& filter)
{
    GameObject* owner = filter.GetGameObjectPtr();
    return owner != nullptr ? static_cast<MeshRenderer*>(owner->FindComponentOfExactClass(MeshRenderer::kClassID))
                            : nullptr;
}

Mesh* ProduceMesh()
{
    return static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}
} // namespace

void MeshFilter::InitializeClass()
{
    RegisterRenamedSerializedField("MeshFilter", "m_LodMesh", "m_Mesh");
    RegisterTypeNameConversion("PPtr<LodMesh>", "PPtr<Mesh>");
    RegisterMessageHandler(kClassID, kDidAddComponent, &OnFilterComponentAdded);
}

void MeshFilter::AwakeAfterLoad(int awakeMode)
{
    Component::AwakeAfterLoad(awakeMode);
    AssignMeshToRenderer();
}

void MeshFilter::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    if (MeshRenderer* renderer = RendererOf(*this))
        renderer->SetSharedMesh(m_Mesh);
}

void MeshFilter::AssignMeshToRenderer()
{
    if (GetGameObjectPtr() == nullptr)
        return;
    MeshRenderer* renderer = RendererOf(*this);
    // Skipping an equal reference spares the renderer a needless resolve and cache check.
    if (renderer != nullptr && renderer->GetSharedMesh() != m_Mesh)
        renderer->SetSharedMesh(m_Mesh);
}

Mesh* MeshFilter::GetInstantiatedMesh()
{
    Mesh* mesh = InstantiateMeshForOwner(m_Mesh.Resolve(), *this);
    // The ID differs when a copy or a new mesh was made; a mesh already owned or taken over in
    // place keeps its ID and needs no new reference.
    if (mesh != nullptr && mesh->GetInstanceID() != m_Mesh.GetInstanceID())
        SetSharedMesh(PPtr<Mesh>(mesh));
    return mesh;
}

Mesh* InstantiateMeshForOwner(Mesh* mesh, Object& owner)
{
    if (mesh != nullptr && mesh->GetOwnerInstanceID() == owner.GetInstanceID())
        return mesh;
    if (!IsPlayMode())
        ReportMessage("Instantiating mesh due to calling MeshFilter.mesh during edit mode. This will leak meshes. "
                      "Please use MeshFilter.sharedMesh instead.",
                      0, "", 0, kModeWarning, owner.GetInstanceID());
    if (mesh != nullptr && mesh->GetVertexData().GetDataPtr() != nullptr)
    {
        // Vertices, channels, submeshes with their indices, and bounds: the copy under the identity matrix.
        Mesh* copy = ProduceMesh();
        copy->Reset();
        Mesh::CopyTransformed(*copy, *mesh, Matrix4x4f::identity);
        copy->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        copy->SetName((std::string(mesh->GetName()) + " Instance").c_str());
        // The owner ID is what makes the next call return this copy at once instead of copying
        // again.
        copy->SetOwnerInstanceID(owner.GetInstanceID());
        return copy;
    }
    // A mesh without vertex data is taken over in place, not copied.
    if (mesh == nullptr)
        mesh = ProduceMesh();
    mesh->Reset();
    mesh->SetName(owner.GetName());
    mesh->SetOwnerInstanceID(owner.GetInstanceID());
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return mesh;
}
