#pragma once
// CreatePrimitive: a ready-to-use game object with a built-in mesh, a matching collider and a renderer with the
// default material, the engine side of "ZorvaEngine.GameObject::CreatePrimitive". It sits here, above the mesh,
// renderer and physics areas whose classes it assembles.
//
//   kind  name        collider         built-in mesh       collider set-up
//   0     "Sphere"    SphereCollider   "New-Sphere.fbx"    none
//   1     "Capsule"   CapsuleCollider  "New-Capsule.fbx"   height 2
//   2     "Cylinder"  CapsuleCollider  "New-Cylinder.fbx"  height 2
//   3     "Cube"      BoxCollider      "Cube.fbx"          reset to fit the mesh
//   4     "Plane"     MeshCollider     "New-Plane.fbx"     reset to fit the mesh
//   5     "Quad"      MeshCollider     "Quad.fbx"          reset to fit the mesh
//
// Main thread only.

class GameObject;

enum PrimitiveKind : int
{
    kPrimitiveSphere = 0,
    kPrimitiveCapsule = 1,
    kPrimitiveCylinder = 2,
    kPrimitiveCube = 3,
    kPrimitivePlane = 4,
    kPrimitiveQuad = 5,
    kPrimitiveKindCount = 6,
};

// Null, and nothing created, for any other kind. Components whose classes this player lacks are left out.
GameObject* CreatePrimitive(int kind);
