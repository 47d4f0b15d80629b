#pragma once
// MeshKitShapes: the physics kit's triangle-mesh and convex-mesh objects made from a mesh, for mesh
// colliders. Every mesh owns one. Shapes are made on demand through the physics module (IPhysics), or
// cooked while the mesh loads in the background and turned into kit meshes when it is integrated on the
// main thread; they are released when the mesh frees its main-thread resources. Without a physics module
// nothing is ever asked of the kit (and no handle is ever set).
//
// Mesh kinds of the physics interface: 0 triangle mesh, 1 convex mesh. The mesh's m_MeshUsageFlags say
// which kinds are cooked while loading: 4 the triangle mesh, 2 the convex mesh.

#include <cstdint>

class Mesh;

constexpr int kKitTriangleMesh = 0;
constexpr int kKitConvexMesh = 1;
constexpr int32_t kMeshUsageConvex = 2;
constexpr int32_t kMeshUsageTriangle = 4;

class MeshKitShapes
{
  public:
    MeshKitShapes() = default;
    // Releases both kit meshes, nothing else.
    ~MeshKitShapes() { ReleaseShapes(); }
    MeshKitShapes(const MeshKitShapes&) = delete;
    MeshKitShapes& operator=(const MeshKitShapes&) = delete;

    // The existing kit mesh, else one made now from the mesh (identity transform) and kept; 0 when the kit
    // fails or there is no physics module.
    uint32_t TriangleShape(Mesh& mesh);
    uint32_t ConvexShape(Mesh& mesh);
    // The mesh's vertices or indices changed: colliders using it rebuild their shapes (only when one exists).
    void FlagStale();
    // Both kit meshes released, handles 0.
    void ReleaseShapes();
    // Background loading: cooks the kinds the usage flags ask for into streams held in the handles.
    void PrecookInLoader(Mesh& mesh, int32_t meshUsageFlags);
    // Integration on the main thread: a shape kept from before a load (awake bit 0 clear) is stale; after
    // a threaded load (awake bit 1, kDidLoadThreaded) each cooked stream becomes a kit mesh and is deleted,
    // triangle first.
    void FinishLoad(int awakeMode);

    bool HasShape() const { return m_Convex != 0 || m_Triangle != 0; }
    bool IsStale() const { return m_Dirty; }
    void ClearStale() { m_Dirty = false; }
    uint32_t GetTriangleHandle() const { return m_Triangle; }
    uint32_t GetConvexHandle() const { return m_Convex; }

  private:
    uint32_t m_Convex = 0;   // convex kit mesh, or its cooked stream between loading and integration
    uint32_t m_Triangle = 0; // triangle kit mesh, or its cooked stream between loading and integration
    bool m_Dirty = false;
};
