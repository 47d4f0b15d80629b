/*
 * Keeps one handle per kind of kit shape, where 0 means not made. On demand, a handle is filled at
 * the first request; on the loading path PrecookInLoader puts a cooked stream into it and
 * FinishLoad swaps that for a kit mesh, so between those two calls the value must not be used as a
 * shape.
 */
#include "Runtime/Mesh/MeshKitShapes.h"

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"

uint32_t MeshKitShapes::TriangleShape(Mesh& mesh)
{
    // A failed creation leaves 0 behind, so the next request tries again.
    if (m_Triangle == 0)
    {
        if (IPhysics* physics = GetIPhysics())
            m_Triangle = physics->CreateKitMeshFromMesh(mesh, kKitTriangleMesh, Matrix4x4f::identity, 0);
    }
    return m_Triangle;
}

uint32_t MeshKitShapes::ConvexShape(Mesh& mesh)
{
    if (m_Convex == 0)
    {
        if (IPhysics* physics = GetIPhysics())
            m_Convex = physics->CreateKitMeshFromMesh(mesh, kKitConvexMesh, Matrix4x4f::identity, 0);
    }
    return m_Convex;
}

void MeshKitShapes::FlagStale()
{
    if (HasShape())
        m_Dirty = true;
}

void MeshKitShapes::ReleaseShapes()
{
    // A handle is only ever set through a module, so one is there to take it back.
    IPhysics* physics = GetIPhysics();
    if (m_Triangle != 0 && physics != nullptr)
        physics->ReleaseKitTriangleMesh(m_Triangle);
    if (m_Convex != 0 && physics != nullptr)
        physics->ReleaseKitConvexMesh(m_Convex);
    m_Triangle = 0;
    m_Convex = 0;
}

void MeshKitShapes::PrecookInLoader(Mesh& mesh, int32_t meshUsageFlags)
{
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr)
        return;
    if ((meshUsageFlags & kMeshUsageTriangle) != 0)
        m_Triangle = physics->CookMeshToNewStream(mesh, kKitTriangleMesh);
    if ((meshUsageFlags & kMeshUsageConvex) != 0)
        m_Convex = physics->CookMeshToNewStream(mesh, kKitConvexMesh);
}

void MeshKitShapes::FinishLoad(int awakeMode)
{
    // Mode 0 only marks existing shapes stale, mode 2 also converts the streams, and mode 1 does
    // neither.
    if (HasShape() && (awakeMode & 0x1) == 0)
        m_Dirty = true;
    if ((awakeMode & 0x2) == 0)
        return;
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr)
        return;
    if (m_Triangle != 0)
    {
        // Saved first, since the handle is overwritten with the kit mesh while the stream still
        // has to be deleted.
        const uint32_t stream = m_Triangle;
        m_Triangle = physics->CreateKitMeshFromStream(kKitTriangleMesh, stream);
        physics->DeleteCookedStream(stream);
    }
    if (m_Convex != 0)
    {
        const uint32_t stream = m_Convex;
        m_Convex = physics->CreateKitMeshFromStream(kKitConvexMesh, stream);
        physics->DeleteCookedStream(stream);
    }
}
