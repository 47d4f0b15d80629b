/*
 * Builds a primitive game object from one row of a table: the object first, then its components,
 * then the built-in mesh, the collider set-up and the default material. The order matters because
 * some colliders take their size from the mesh. Components are looked up again after they are
 * added, so a step whose component is absent is skipped and the object is still returned.
 */
#include "Runtime/ScriptInterface/PrimitiveCreation.h"

#include "Runtime/Camera/MeshFilter.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Serialize/BuiltinResourceManager.h"

#include <algorithm>

namespace
{
struct PrimitiveParts
{
    const char* name;
    const char* collider;
    const char* mesh;
};
// Indexed directly by kind, so the rows must stay in PrimitiveKind order: kind 2 reads "Cylinder",
// "CapsuleCollider" and "New-Cylinder.fbx".
constexpr PrimitiveParts kPrimitives[kPrimitiveKindCount] = {
    {"Sphere", "SphereCollider", "New-Sphere.fbx"},      {"Capsule", "CapsuleCollider", "New-Capsule.fbx"},
    {"Cylinder", "CapsuleCollider", "New-Cylinder.fbx"}, {"Cube", "BoxCollider", "Cube.fbx"},
    {"Plane", "MeshCollider", "New-Plane.fbx"},          {"Quad", "MeshCollider", "Quad.fbx"},
};

constexpr int kMeshFilterClassID = 33;
constexpr int kMeshClassID = 43;
constexpr int kRendererClassID = 25;
// A base class ID: the one lookup finds the cube's BoxCollider as well as the MeshCollider of
// plane and quad.
constexpr int kColliderClassID = 56;
constexpr int kCapsuleColliderClassID = 136;

// An unregistered class is passed over silently, which is why CreatePrimitive tests each component
// it looks up.
void AddIfRegistered(GameObject& gameObject, const char* className)
{
    if (FindClassIDByName(className) != -1)
        AddComponentsByName(gameObject, className, nullptr);
}
} // namespace

GameObject* CreatePrimitive(int kind)
{
    if (kind < 0 || kind >= kPrimitiveKindCount)
        return nullptr;
    const PrimitiveParts& parts = kPrimitives[kind];
    GameObject* created = CreateGameObject(parts.name, "Transform", nullptr);
    if (created == nullptr)
        return nullptr;
    AddIfRegistered(*created, "MeshFilter");
    AddIfRegistered(*created, parts.collider);
    AddIfRegistered(*created, "MeshRenderer");

    if (MeshFilter* filter = dynamic_cast<MeshFilter*>(created->FindComponentDerivedFrom(kMeshFilterClassID)))
    {
        // A resource that is missing reports itself and leaves the filter without a mesh.
        Mesh* mesh = dynamic_cast<Mesh*>(GetBuiltinResourceManager().GetResource(kMeshClassID, parts.mesh));
        filter->SetSharedMesh(PPtr<Mesh>(mesh));
    }

    // The sphere matches neither branch and keeps its collider as added.
    if (kind == kPrimitiveCapsule || kind == kPrimitiveCylinder)
    {
        Component* capsule = created->FindComponentDerivedFrom(kCapsuleColliderClassID);
        if (capsule != nullptr)
            if (IPhysics* physics = GetIPhysics())
                physics->SetCapsuleHeight(*capsule, 2.0f);
    }
    else if (kind == kPrimitiveCube || kind == kPrimitivePlane || kind == kPrimitiveQuad)
    {
        // The collider sizes itself to the mesh just assigned.
        if (Component* collider = created->FindComponentDerivedFrom(kColliderClassID))
            ResetAndAwakeObject(*collider);
    }

    if (Renderer* renderer = dynamic_cast<Renderer*>(created->FindComponentDerivedFrom(kRendererClassID)))
    {
        // Slot 0 must exist before it is written; a count already above 1 is kept.
        renderer->SetMaterialCount(std::max(1, renderer->GetMaterialCount()));
        renderer->SetMaterialAt(0, PPtr<Material>(GetDefaultDiffuseMaterial()));
    }
    return created;
}
