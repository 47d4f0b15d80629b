#pragma once
// MeshCollisionDataStandIn: the mesh's collision data (the physics kit's triangle and convex meshes made
// from it) until the kit shapes land. It keeps the dirty flag the mesh raises and does nothing else: no
// kit mesh is ever made, so there is nothing to cook, create or release.

class Mesh;

class MeshCollisionDataStandIn
{
  public:
    // True once a kit mesh exists (never, here).
    bool HasCollisionMesh() const { return false; }
    void SetDirty() { m_Dirty = true; }
    bool IsDirty() const { return m_Dirty; }
    // Cooking off the main thread, creation from the cooked streams after load, release of both meshes.
    void CookOffThread(Mesh&, int) {}
    void AwakeAfterLoad(Mesh&, int) {}
    void Release() {}
    void* GetTriangleMesh(Mesh&) { return nullptr; }
    void* GetConvexMesh(Mesh&) { return nullptr; }

  private:
    bool m_Dirty = false;
};
