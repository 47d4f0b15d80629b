/*
 * Lays out a 4 x 4 vertex grid as nine quads and maps part of a texture onto it. Build creates the
 * mesh, fills in positions and indices, then hands over to SetUVRect, which can be called again
 * later to change the mapping alone. Both write into arrays that the component keeps, and
 * OnDrawGizmos reads the positions and indices back to outline the cells. SetUVRect does nothing
 * until Build has made a mesh.
 */
#include "Game/World/NineSliceMesh.h"

#include "Game/World/WorldMeshSupport.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/GizmosAPI.h"

using ZorvaEngine::Vector2;
using ZorvaEngine::Vector3;

void NineSliceMesh::Build()
{
    // Sixteen corners for the grid, and 54 indices for 9 cells of 2 triangles with 3 corners each.
    // The arrays outlive the call, so a second Build refills them instead of allocating.
    if (vertices == nullptr)
        vertices = worldmesh::NewArray<Vector3>(16);
    if (uvs == nullptr)
        uvs = worldmesh::NewArray<Vector2>(16);
    if (triangles == nullptr)
        triangles = worldmesh::NewArray<int32_t>(54);
    meshFilter = GetComponent<ZorvaEngine::MeshFilter>();
    meshRenderer = GetComponent<ZorvaEngine::Renderer>();
    ZorvaEngine::Texture* texture = worldmesh::MainTextureOf(meshRenderer);
    if (!worldmesh::IsLive(meshFilter) || texture == nullptr)
        return;
    mesh = ZorvaEngine::Mesh::Create();
    meshFilter->set_mesh(mesh);
    // A zero width or height stands for the whole texture. The resolved size is written back to
    // uvRect, so later calls keep it even with another texture.
    if (uvRect.get_width() == 0.0f)
        uvRect.set_width(static_cast<float>(texture->get_width()));
    if (uvRect.get_height() == 0.0f)
        uvRect.set_height(static_cast<float>(texture->get_height()));

    const float hx = size.x * 0.5f;
    const float hy = size.y * 0.5f;
    // Rows run from top to bottom. With size 1 and border 0.2 the columns are -0.5, -0.3, 0.3, 0.5
    // and the rows 0.5, 0.3, -0.3, -0.5.
    const float columns[4] = {-hx, -hx + border.x, hx - border.x, hx};
    const float rows[4] = {hy, hy - border.y, -hy + border.y, -hy};
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 4; ++column)
            (*vertices)[4 * row + column] = Vector3(columns[column], rows[row], 0.0f);
    int32_t next = 0;
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t column = 0; column < 3; ++column)
        {
            const int32_t v = 4 * row + column;
            // The two triangles share the diagonal from v + 1 to v + 4. The first cell gives 0, 1,
            // 4 and 4, 1, 5; the last has v = 10 and ends at vertex 15.
            for (int32_t index : {v, v + 1, v + 4, v + 4, v + 1, v + 5})
                (*triangles)[next++] = index;
        }
    mesh->set_vertices(vertices);
    mesh->set_triangles(triangles);
    SetUVRect(uvRect.get_x(), uvRect.get_y(), uvRect.get_width(), uvRect.get_height());
}

// The rectangle passed in is not stored in uvRect, so a later Build goes back to the field's own
// values.
void NineSliceMesh::SetUVRect(float x, float y, float width, float height)
{
    if (!worldmesh::IsLive(mesh))
        return;
    ZorvaEngine::Texture* texture = worldmesh::MainTextureOf(meshRenderer);
    if (texture == nullptr || texture->get_width() == 0 || texture->get_height() == 0)
        return;
    const worldmesh::TextureSpan span = worldmesh::SpanOf(x, y, width, height, static_cast<float>(texture->get_width()),
                                                          static_cast<float>(texture->get_height()));
    const float uMid = static_cast<float>(span.u0 + (static_cast<double>(span.u1) - span.u0) * 0.5);
    const float vMid = static_cast<float>(span.vBottom + (static_cast<double>(span.vTop) - span.vBottom) * 0.5);
    // The two inner columns share uMid, so the middle cells repeat one texture line however wide
    // they get. For u0 = 0 and u1 = 0.5 the row reads 0, 0.25, 0.25, 0.5.
    const float us[4] = {span.u0, uMid, uMid, span.u1};
    const float vs[4] = {span.vTop, vMid, vMid, span.vBottom};
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 4; ++column)
            (*uvs)[4 * row + column] = Vector2(us[column], vs[row]);
    mesh->set_uv(uvs);
}

void NineSliceMesh::OnDrawGizmos()
{
    if (ZorvaEngine::Application::get_isPlaying())
        return;
    ZorvaEngine::Gizmos::set_matrix(get_transform()->get_localToWorldMatrix());
    ZorvaEngine::Gizmos::set_color(ZorvaEngine::Color(1.0f, 1.0f, 1.0f, 0.0f));
    ZorvaEngine::Gizmos::DrawCube(ZorvaEngine::Vector3(0.0f, 0.0f, 0.0f), ZorvaEngine::Vector3(1.0f, 0.0f, 1.0f));
    if (vertices == nullptr || triangles == nullptr)
        return;
    ZorvaEngine::Gizmos::set_color(ZorvaEngine::Color(1.0f, 1.0f, 1.0f, 0.5f));
    const int32_t vertexCount = vertices->GetLength();
    // The bound leaves out an incomplete triple at the end of the array.
    for (int32_t i = 0; i + 2 < triangles->GetLength(); i += 3)
    {
        const int32_t corners[3] = {(*triangles)[i], (*triangles)[i + 1], (*triangles)[i + 2]};
        for (int32_t edge = 0; edge < 3; ++edge)
        {
            const int32_t a = corners[edge];
            const int32_t b = corners[(edge + 1) % 3];
            if (a >= 0 && a < vertexCount && b >= 0 && b < vertexCount)
                ZorvaEngine::Gizmos::DrawLine((*vertices)[a], (*vertices)[b]);
        }
    }
}

void NineSliceMesh::DeclareScriptMembers(scripthost::ClassBuilder<NineSliceMesh>& c)
{
    using N = NineSliceMesh;
    constexpr auto kPrivate = scripthost::kFieldPrivate;
    c.Field<&N::meshFilter>("meshFilter", kPrivate)
        .Field<&N::meshRenderer>("meshRenderer", kPrivate)
        .Field<&N::mesh>("mesh", kPrivate)
        .Field<&N::vertices>("vertices", kPrivate)
        .Field<&N::uvs>("uvs", kPrivate)
        .Field<&N::triangles>("triangles", kPrivate)
        .Field<&N::uvRect>("uvRect")
        .Field<&N::size>("size")
        .Field<&N::border>("border")
        .Method<&N::Start>("Start")
        .Method<&N::Build>("Build")
        .Method<&N::SetUVRect>("SetUVRect")
        .Method<&N::GetMesh>("GetMesh")
        .Method<&N::OnDrawGizmos>("OnDrawGizmos");
}
