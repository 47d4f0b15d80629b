/*
 * Builds a quad mesh and maps a pixel rectangle of the main texture onto it. Awake runs Build
 * once; Build caches the components, creates the mesh, takes the texture size and fills in the
 * arrays. The positions and indices sit in two globals shared by the instances and registered as
 * heap roots, while each quad allocates its own coordinates. SetUVRect can then move the rectangle
 * at any time after Build without touching the geometry.
 */
#include "Game/World/ProceduralQuadMesh.h"

#include "Game/Flow/FlowText.h"
#include "Game/World/WorldMeshSupport.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"

using ZorvaEngine::Vector2;
using ZorvaEngine::Vector3;

namespace
{
constexpr const char* kQuadMeshName = "ProceduralQuad";

scripthost::ArrayOf<Vector3>* g_QuadVertices = nullptr;
scripthost::ArrayOf<int32_t>* g_QuadTriangles = nullptr;

void MarkSharedQuadArrays(scripthost::Tracer& tracer, void*)
{
    tracer.Mark(g_QuadVertices);
    tracer.Mark(g_QuadTriangles);
}

// A reset of the host's heap frees the arrays: the next quad makes them anew.
void ForgetSharedQuadArrays(void*)
{
    g_QuadVertices = nullptr;
    g_QuadTriangles = nullptr;
}

// The shared arrays are reachable from no managed object but every quad's fields; keep them alive anyway.
void EnsureSharedArraysRooted()
{
    // The initialiser of a function-local static runs once, so the provider and the reset handler
    // are registered a single time however many quads are built.
    static const bool rooted = []
    {
        scripthost::Heap::AddRootProvider(&MarkSharedQuadArrays, nullptr);
        scripthost::Heap::AddResetHandler(&ForgetSharedQuadArrays, nullptr);
        return true;
    }();
    (void)rooted;
}
} // namespace

scripthost::ArrayOf<Vector3>* ProceduralQuadMesh::SharedVertices()
{
    return g_QuadVertices;
}

scripthost::ArrayOf<int32_t>* ProceduralQuadMesh::SharedTriangles()
{
    return g_QuadTriangles;
}

void ProceduralQuadMesh::ResetSharedArraysForTests()
{
    g_QuadVertices = nullptr;
    g_QuadTriangles = nullptr;
}

void ProceduralQuadMesh::Awake()
{
    // A mesh made by an earlier Build call is kept; only a quad without a live one is built here.
    if (!worldmesh::IsLive(mesh))
        Build();
}

void ProceduralQuadMesh::Build()
{
    meshFilter = GetComponent<ZorvaEngine::MeshFilter>();
    meshRenderer = GetComponent<ZorvaEngine::Renderer>();
    // The components are already cached at this point, but with an override no mesh is created and
    // the filter keeps what it has.
    if (worldmesh::IsLive(overrideMesh))
        return;
    if (!worldmesh::IsLive(meshFilter))
        return;
    mesh = ZorvaEngine::Mesh::Create();
    mesh->set_name(flowtext::Str(kQuadMeshName));
    meshFilter->set_mesh(mesh);
    // Without a texture both sizes keep their old values, zero on a new object, and SetUVRect then
    // leaves the coordinates alone.
    if (ZorvaEngine::Texture* texture = worldmesh::MainTextureOf(meshRenderer))
    {
        textureWidth = static_cast<float>(texture->get_width());
        textureHeight = static_cast<float>(texture->get_height());
    }
    // Registered before the first allocation, so that a collection during a later one would find
    // the arrays already rooted.
    EnsureSharedArraysRooted();
    if (g_QuadVertices == nullptr)
    {
        // The order is top left, bottom left, top right, bottom right. SetQuadUVs writes its
        // coordinates in the same order, so the two must change together.
        g_QuadVertices = worldmesh::NewArray<Vector3>(4);
        (*g_QuadVertices)[0] = Vector3(-0.5f, 0.5f, 0.0f);
        (*g_QuadVertices)[1] = Vector3(-0.5f, -0.5f, 0.0f);
        (*g_QuadVertices)[2] = Vector3(0.5f, 0.5f, 0.0f);
        (*g_QuadVertices)[3] = Vector3(0.5f, -0.5f, 0.0f);
    }
    if (g_QuadTriangles == nullptr)
    {
        g_QuadTriangles = worldmesh::NewArray<int32_t>(6);
        // Both triangles run clockwise seen from -Z: top left, top right, bottom left, then bottom
        // left, top right, bottom right.
        const int32_t order[6] = {0, 2, 1, 1, 2, 3};
        for (int32_t i = 0; i < 6; ++i)
            (*g_QuadTriangles)[i] = order[i];
    }
    vertices = g_QuadVertices;
    triangles = g_QuadTriangles;
    uvs = worldmesh::NewArray<Vector2>(4);
    mesh->set_vertices(vertices);
    mesh->set_triangles(triangles);
    SetUVRect(uvRect.get_x(), uvRect.get_y(), uvRect.get_width(), uvRect.get_height());
    // SetUVRect returns before its own upload when the texture size is unknown, so this call gives
    // the mesh its coordinate array in that case too.
    mesh->set_uv(uvs);
    mesh->RecalculateBounds();
}

void ProceduralQuadMesh::Rebuild()
{
    // Build stops at a live override, so it has to be cleared first for a new mesh to be made.
    if (overrideMesh != nullptr)
        overrideMesh = nullptr;
    Build();
}

void ProceduralQuadMesh::SetUVRect(float x, float y, float width, float height)
{
    // The array exists only after a Build that got past the override and filter checks; an earlier
    // call does nothing.
    if (uvs == nullptr)
        return;
    // Zero stands for the full texture size on that axis: with a 128 x 64 texture, a size of 32 x
    // 0 becomes 32 x 64.
    if (width == 0.0f)
        width = textureWidth;
    if (height == 0.0f)
        height = textureHeight;
    // Without a texture size the division would write NaN coordinates: keep the previous ones.
    if (textureWidth == 0.0f || textureHeight == 0.0f)
        return;
    const worldmesh::TextureSpan span = worldmesh::SpanOf(x, y, width, height, textureWidth, textureHeight);
    SetQuadUVs(uvs, span.u0, span.u1, span.vBottom, span.vTop);
    // Only a built quad has coordinates; the upload itself refuses a destroyed mesh (a sprite steps every
    // frame, so no existence test by instance ID here).
    if (mesh != nullptr)
        mesh->set_uv(uvs);
}

void ProceduralQuadMesh::SetQuadUVs(scripthost::ArrayOf<Vector2>*& target, float u0, float u1, float vBottom,
                                    float vTop)
{
    (*target)[0] = Vector2(u0, vTop);
    (*target)[1] = Vector2(u0, vBottom);
    (*target)[2] = Vector2(u1, vTop);
    (*target)[3] = Vector2(u1, vBottom);
}

ZorvaEngine::MeshFilter* ProceduralQuadMesh::GetMeshFilter()
{
    // Looks the component up again when the cached one is null or destroyed, so this also works
    // before Build.
    if (!worldmesh::IsLive(meshFilter))
        meshFilter = GetComponent<ZorvaEngine::MeshFilter>();
    return meshFilter;
}

void ProceduralQuadMesh::DeclareScriptMembers(scripthost::ClassBuilder<ProceduralQuadMesh>& c)
{
    using P = ProceduralQuadMesh;
    constexpr auto kPrivate = scripthost::kFieldPrivate;
    c.Field<&P::overrideMesh>("overrideMesh")
        .Field<&P::meshFilter>("meshFilter", kPrivate)
        .Field<&P::meshRenderer>("meshRenderer", kPrivate)
        .Field<&P::mesh>("mesh", kPrivate)
        .Field<&P::vertices>("vertices", kPrivate)
        .Field<&P::uvs>("uvs", kPrivate)
        .Field<&P::triangles>("triangles", kPrivate)
        .Field<&P::uvRect>("uvRect")
        .Field<&P::textureWidth>("textureWidth", kPrivate)
        .Field<&P::textureHeight>("textureHeight", kPrivate)
        .Method<&P::Awake>("Awake")
        .Method<&P::Build>("Build")
        .Method<&P::Rebuild>("Rebuild")
        .Method<&P::SetUVRect>("SetUVRect")
        .Method<&P::GetMeshFilter>("GetMeshFilter")
        .Method<&P::GetTextureWidth>("GetTextureWidth")
        .Method<&P::GetTextureHeight>("GetTextureHeight");
}
