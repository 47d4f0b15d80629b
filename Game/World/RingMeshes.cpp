/*
 * Generates discs, ring bands, grids and hanging strips as meshes for the object's MeshFilter. The
 * disc, band and grid builders create a new mesh on each build and return early without a live
 * filter or with a division count below 1; the two strip builders clear and refill the filter's
 * shared mesh through common helpers. Texture coordinates of the disc and band come from a pixel
 * rectangle measured against the main texture. The gizmo drawing and the grid's jitter read arrays
 * left by a build, so they do nothing before one.
 */
#include "Game/World/RingMeshes.h"

#include "Game/Flow/FlowText.h"
#include "Game/World/WorldMeshSupport.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/GizmosAPI.h"

#include <algorithm>
#include <cmath>

using ZorvaEngine::Vector2;
using ZorvaEngine::Vector3;

namespace
{
constexpr float kTwoPi = 6.2831855f;
constexpr const char* kHangingStripMeshName = "HangingStrip";
constexpr const char* kTopCapStripMeshName = "TopCapStrip";

// The angle starts at +Z and turns towards +X in the plane y = 0: angle 0 gives (0, 0, r) and a
// quarter turn gives (r, 0, 0).
Vector3 RimPoint(float angle, float r)
{
    return Vector3(std::sin(angle) * r, 0.0f, std::cos(angle) * r);
}

// The filter's shared mesh (a new named one when it has none), cleared; none without a filter (logged).
ZorvaEngine::Mesh* ClearedSharedMesh(ZorvaEngine::Component* owner, const char* meshName, const char* className)
{
    auto* filter = owner->GetComponent<ZorvaEngine::MeshFilter>();
    if (!worldmesh::IsLive(filter))
    {
        ZorvaEngine::Debug::LogError(std::string(className) + ": no MeshFilter on " +
                                     flowtext::Utf8(owner->get_gameObject()->get_name()));
        return nullptr;
    }
    // The shared mesh is edited in place, so every filter that refers to the same mesh shows the
    // new strip.
    ZorvaEngine::Mesh* mesh = filter->get_sharedMesh();
    if (!worldmesh::IsLive(mesh))
    {
        mesh = ZorvaEngine::Mesh::Create();
        mesh->set_name(flowtext::Str(meshName));
        filter->set_sharedMesh(mesh);
    }
    // Emptied before the refill, so old indices cannot refer to vertices that the new, possibly
    // shorter array does not have.
    mesh->Clear();
    return mesh;
}

// Six vertices and two quads (0-1-2-3 and 1-4-3-5), then the random mirror of both strips.
void StoreStrip(ZorvaEngine::Component* owner, ZorvaEngine::Mesh* mesh, const Vector3 (&positions)[6],
                const Vector2 (&coords)[6], const int32_t (&order)[12])
{
    auto* v = worldmesh::NewArray<Vector3>(6);
    auto* uv = worldmesh::NewArray<Vector2>(6);
    auto* t = worldmesh::NewArray<int32_t>(12);
    for (int32_t i = 0; i < 6; ++i)
    {
        (*v)[i] = positions[i];
        (*uv)[i] = coords[i];
    }
    for (int32_t i = 0; i < 12; ++i)
        (*t)[i] = order[i];
    mesh->set_vertices(v);
    mesh->set_triangles(t);
    mesh->set_uv(uv);
    mesh->RecalculateBounds();
    // The draw mirrors the strip in x about half the time. A mirror replaces the whole local scale
    // with (-1, 1, 1); otherwise the scale is left as it was.
    if (ZorvaEngine::Random::Range(0, 100) >= 50)
        owner->get_transform()->set_localScale(Vector3(-1.0f, 1.0f, 1.0f));
}
} // namespace

bool RingDiscMesh::ReadTexture(float* width, float* height)
{
    ZorvaEngine::Texture* texture = worldmesh::MainTextureOf(meshRenderer);
    // A texture with a zero side counts as none, because the callers divide by both sizes. On
    // false the outputs and uvRect are untouched.
    if (texture == nullptr || texture->get_width() == 0 || texture->get_height() == 0)
        return false;
    *width = static_cast<float>(texture->get_width());
    *height = static_cast<float>(texture->get_height());
    // A zero size means the whole texture. The filled-in size is stored in uvRect itself, so later
    // builds start from that number and no longer from zero.
    if (uvRect.get_width() == 0.0f)
        uvRect.set_width(*width);
    if (uvRect.get_height() == 0.0f)
        uvRect.set_height(*height);
    return true;
}

void RingDiscMesh::Build()
{
    meshFilter = GetComponent<ZorvaEngine::MeshFilter>();
    meshRenderer = GetComponent<ZorvaEngine::Renderer>();
    // Fewer than one segment would make the angle step a division by zero or give the arrays a
    // negative length.
    if (!worldmesh::IsLive(meshFilter) || segments < 1)
        return;
    mesh = ZorvaEngine::Mesh::Create();
    meshFilter->set_mesh(mesh);
    // With any other layout value the filter is left with the new, empty mesh.
    if (layout == Flat)
        BuildFlat();
    else if (layout == Radial)
        BuildRadial();
}

void RingDiscMesh::BuildFlat()
{
    const int32_t n = segments;
    // One centre vertex at index 0, then n rim vertices at 1 to n.
    vertices = worldmesh::NewArray<Vector3>(n + 1);
    uvs = worldmesh::NewArray<Vector2>(n + 1);
    triangles = worldmesh::NewArray<int32_t>(3 * n);
    float w = 0.0f;
    float h = 0.0f;
    const bool textured = ReadTexture(&w, &h);
    // The constant span is used when there is no usable texture, so nothing is divided by a
    // texture size of zero.
    const worldmesh::TextureSpan span =
        textured ? worldmesh::SpanOf(uvRect.get_x(), uvRect.get_y(), uvRect.get_width(), uvRect.get_height(), w, h)
                 : worldmesh::TextureSpan{0.0f, 1.0f, 1.0f, 0.0f};
    // The centre and half extents of the span. The rim coordinates trace the ellipse inscribed in
    // it: a u range of 0.25 to 0.75 gives centre 0.5 and half extent 0.25, so the rim stays within
    // that range.
    const float cu = (span.u1 + span.u0) * 0.5f;
    const float cv = (span.vTop + span.vBottom) * 0.5f;
    const float hu = (span.u1 - span.u0) * 0.5f;
    const float hv = (span.vTop - span.vBottom) * 0.5f;
    const float step = kTwoPi / static_cast<float>(n);
    (*vertices)[0] = Vector3(0.0f, 0.0f, 0.0f);
    (*uvs)[0] = Vector2(cu, cv);
    float angle = 0.0f;
    for (int32_t k = 1; k <= n; ++k)
    {
        (*vertices)[k] = RimPoint(angle, radius);
        (*uvs)[k] = Vector2(cu + std::sin(angle) * hu, cv + std::cos(angle) * hv);
        angle += step;
    }
    // A fan around the centre whose last triangle wraps back to rim vertex 1. With n = 4 the
    // triangles are (0, 1, 2), (0, 2, 3), (0, 3, 4) and (0, 4, 1).
    for (int32_t s = 0; s < n; ++s)
    {
        (*triangles)[3 * s] = 0;
        (*triangles)[3 * s + 1] = s + 1;
        (*triangles)[3 * s + 2] = s + 2 <= n ? s + 2 : 1;
    }
    mesh->set_vertices(vertices);
    mesh->set_triangles(triangles);
    mesh->set_uv(uvs);
}

void RingDiscMesh::BuildRadial()
{
    const int32_t n = segments;
    // There are n + 1 spokes, each with a centre and a rim vertex. The centre is repeated so that
    // each spoke can have its own u, and the last spoke repeats the first position so that the
    // seam can have two u values.
    vertices = worldmesh::NewArray<Vector3>(2 * n + 2);
    uvs = worldmesh::NewArray<Vector2>(2 * n + 2);
    triangles = worldmesh::NewArray<int32_t>(6 * n);
    const float step = kTwoPi / static_cast<float>(n);
    float angle = 0.0f;
    // The first and last rim points are written exactly instead of through the summed angle, whose
    // rounding error could leave a gap at the seam.
    for (int32_t k = 0; k <= n; ++k)
    {
        (*vertices)[2 * k] = Vector3(0.0f, 0.0f, 0.0f);
        (*vertices)[2 * k + 1] = k == 0 || k == n ? Vector3(0.0f, 0.0f, radius) : RimPoint(angle, radius);
        angle += step;
    }
    for (int32_t s = 0; s < n; ++s)
    {
        const int32_t j = 2 * s;
        // Vertices j and j + 2 both lie at the centre, so the first triangle has no area and the
        // second covers the whole segment. Segment 1 has j = 2 and gives 2, 3, 4, 4, 3, 5.
        const int32_t six[6] = {j, j + 1, j + 2, j + 2, j + 1, j + 3};
        for (int32_t i = 0; i < 6; ++i)
            (*triangles)[6 * s + i] = six[i];
    }
    mesh->set_vertices(vertices);
    mesh->set_triangles(triangles);
    float w = 0.0f;
    float h = 0.0f;
    // Without a usable texture the disc keeps its shape but gets no texture coordinates.
    if (!ReadTexture(&w, &h))
        return;
    // Around the full circle u grows by 2 pi / uDivisor, so a divisor of about 3.14 repeats the
    // texture about twice. The divisor must not be zero.
    const float uStep = (kTwoPi / uDivisor) / static_cast<float>(n);
    // Here v is not flipped, unlike in RingBandMesh. With h = 128, y = 32 and a height of 64, the
    // centre gets 0.25 and the rim 0.75.
    const float vCentre = uvRect.get_y() / h;
    const float vRim = (uvRect.get_y() + uvRect.get_height()) / h;
    float u = 0.0f;
    for (int32_t k = 0; k <= n; ++k)
    {
        (*uvs)[2 * k] = Vector2(u, vCentre);
        (*uvs)[2 * k + 1] = Vector2(u, vRim);
        u += uStep;
    }
    mesh->set_uv(uvs);
}

void RingDiscMesh::OnDrawGizmos()
{
    if (vertices == nullptr)
        return;
    ZorvaEngine::Transform* t = get_transform();
    ZorvaEngine::Gizmos::set_color(ZorvaEngine::Color(1.0f, 1.0f, 1.0f, 0.5f));
    // Lines join neighbours in array order. The radial layout therefore shows each spoke, while
    // the flat one shows a line from the centre and then the rim, without the closing edge.
    for (int32_t i = 0; i + 1 < vertices->GetLength(); ++i)
        ZorvaEngine::Gizmos::DrawLine(t->TransformPoint((*vertices)[i]), t->TransformPoint((*vertices)[i + 1]));
}

void RingDiscMesh::DeclareScriptMembers(scripthost::ClassBuilder<RingDiscMesh>& c)
{
    using R = RingDiscMesh;
    constexpr auto kPrivate = scripthost::kFieldPrivate;
    c.Field<&R::meshFilter>("meshFilter", kPrivate)
        .Field<&R::meshRenderer>("meshRenderer", kPrivate)
        .Field<&R::mesh>("mesh", kPrivate)
        .Field<&R::vertices>("vertices", kPrivate)
        .Field<&R::uvs>("uvs", kPrivate)
        .Field<&R::triangles>("triangles", kPrivate)
        .Field<&R::radius>("radius")
        .Field<&R::uvRect>("uvRect")
        .Field<&R::layout>("layout")
        .Field<&R::uDivisor>("uDivisor")
        .Field<&R::segments>("segments")
        .Method<&R::Start>("Start")
        .Method<&R::Build>("Build")
        .Method<&R::Rebuild>("Rebuild")
        .Method<&R::OnDrawGizmos>("OnDrawGizmos");
}

void HangingStripMesh::Build()
{
    ZorvaEngine::Mesh* mesh = ClearedSharedMesh(this, kHangingStripMeshName, "HangingStripMesh");
    if (mesh == nullptr)
        return;
    // A square of side w stands on y = -550, and a second quad reaches from its top up to y = 0.
    // With a width of 200 the square spans -550 to -350 and the other quad the remaining 350
    // units. The winding of that quad holds only while the width is below 550.
    const float w = static_cast<float>(width);
    const Vector3 positions[6] = {{-w / 2, -550.0f, 0.0f},   {-w / 2, w - 550.0f, 0.0f}, {w / 2, -550.0f, 0.0f},
                                  {w / 2, w - 550.0f, 0.0f}, {-w / 2, 0.0f, 0.0f},       {w / 2, 0.0f, 0.0f}};
    // The square shows the full texture. The upper quad uses only v from 1 down to 0.99, so the
    // texture's top edge is stretched along it.
    const Vector2 coords[6] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 0.99f}, {1, 0.99f}};
    // Both quads face the camera looking along +Z (clockwise seen from -Z).
    const int32_t order[12] = {0, 1, 2, 2, 1, 3, 1, 4, 3, 3, 4, 5};
    StoreStrip(this, mesh, positions, coords, order);
}

void HangingStripMesh::DeclareScriptMembers(scripthost::ClassBuilder<HangingStripMesh>& c)
{
    c.Field<&HangingStripMesh::width>("width")
        .Method<&HangingStripMesh::Start>("Start")
        .Method<&HangingStripMesh::Build>("Build");
}

void JitterGridMesh::Build()
{
    meshFilter = GetComponent<ZorvaEngine::MeshFilter>();
    if (!worldmesh::IsLive(meshFilter) || resolution < 1)
        return;
    ZorvaEngine::Mesh* mesh = ZorvaEngine::Mesh::Create();
    const int32_t n = resolution;
    const int32_t c = n + 1;
    const float cell = size / static_cast<float>(n);
    auto* v = worldmesh::NewArray<Vector3>(c * c);
    auto* uv = worldmesh::NewArray<Vector2>(c * c);
    auto* t = worldmesh::NewArray<int32_t>(6 * n * n);
    // Vertices are stored column by column: index i * c + j is column i, row j. The grid is
    // centred in x but rises from y = 0 to y = size.
    for (int32_t i = 0; i <= n; ++i)
        for (int32_t j = 0; j <= n; ++j)
        {
            (*v)[i * c + j] = Vector3(-size / 2 + static_cast<float>(i) * cell, static_cast<float>(j) * cell, 0.0f);
            (*uv)[i * c + j] =
                Vector2(static_cast<float>(i) / static_cast<float>(n), static_cast<float>(j) / static_cast<float>(n));
        }
    int32_t next = 0;
    for (int32_t l = 0; l < c * c - c; ++l)
    {
        // The last vertex of a column has no cell above it. With n = 2 and c = 3, l runs from 0 to
        // 5 and skips 2 and 5, which leaves the 4 cells that the 24 indices have room for.
        if ((l + 1) % c == 0)
            continue;
        // The corners are l, the one above it, the one above and to the right, and the one to the
        // right, so both triangles run clockwise seen from -Z.
        for (int32_t index : {l, l + 1, l + c + 1, l, l + c + 1, l + c})
            (*t)[next++] = index;
    }
    mesh->set_vertices(v);
    mesh->set_uv(uv);
    mesh->set_triangles(t);
    // Tells the engine to expect frequent changes, as Jitter uploads new coordinates again and
    // again.
    mesh->MarkDynamic();
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    meshFilter->set_mesh(mesh);
    // Stored last, so Jitter, which returns while this is null, starts only once a grid is
    // complete.
    restUvs = uv;
}

void JitterGridMesh::Jitter()
{
    // Works only on frames whose number is a multiple of 5, so the pattern holds still in between.
    if (ZorvaEngine::Time::get_frameCount() % 5 != 0 || restUvs == nullptr || !worldmesh::IsLive(meshFilter))
        return;
    ZorvaEngine::Mesh* mesh = meshFilter->get_sharedMesh();
    if (!worldmesh::IsLive(mesh))
        return;
    ZorvaEngine::ManagedArray* current = mesh->get_uv();
    if (current == nullptr)
        return;
    // The filter's mesh may have been replaced since Build, so the shorter of the two lengths
    // bounds the loop.
    const int32_t count = std::min(current->GetLength(), restUvs->GetLength());
    for (int32_t i = 0; i < count; ++i)
    {
        // Each coordinate is the rest value plus at most 0.03 either way: 0.5 lands between 0.47
        // and 0.53. Starting from restUvs instead of the current array keeps the last offset out
        // of the next one.
        const Vector2 rest = (*restUvs)[i];
        const float du = ZorvaEngine::Random::Range(-1.0f, 1.0f) * 0.03f;
        const float dv = ZorvaEngine::Random::Range(-1.0f, 1.0f) * 0.03f;
        current->At<Vector2>(i) = Vector2(rest.x + du, rest.y + dv);
    }
    mesh->set_uv(current);
}

void JitterGridMesh::DeclareScriptMembers(scripthost::ClassBuilder<JitterGridMesh>& c)
{
    using J = JitterGridMesh;
    constexpr auto kPrivate = scripthost::kFieldPrivate;
    c.Field<&J::meshFilter>("meshFilter", kPrivate)
        .Field<&J::restUvs>("restUvs", kPrivate)
        .Field<&J::size>("size")
        .Field<&J::resolution>("resolution")
        .Method<&J::Start>("Start")
        .Method<&J::Build>("Build")
        .Method<&J::Update>("Update")
        .Method<&J::Jitter>("Jitter");
}

void RingBandMesh::Start()
{
    // Outside play mode the band is built regardless of the flag; in play mode only when
    // buildAtRuntime is set.
    if (buildAtRuntime || !ZorvaEngine::Application::get_isPlaying())
        Build();
}

void RingBandMesh::Build()
{
    meshFilter = GetComponent<ZorvaEngine::MeshFilter>();
    meshRenderer = GetComponent<ZorvaEngine::Renderer>();
    ZorvaEngine::Texture* texture = worldmesh::MainTextureOf(meshRenderer);
    // Unlike the disc, the band needs a texture to build at all, since its coordinates divide by
    // both sizes. On this return the filter keeps its present mesh.
    if (!worldmesh::IsLive(meshFilter) || texture == nullptr || texture->get_width() == 0 ||
        texture->get_height() == 0 || segments < 1)
        return;
    mesh = ZorvaEngine::Mesh::Create();
    meshFilter->set_mesh(mesh);
    const int32_t n = segments;
    // An inner and an outer vertex for each of n + 1 spokes; the inner ones have even indices.
    vertices = worldmesh::NewArray<Vector3>(2 * n + 2);
    uvs = worldmesh::NewArray<Vector2>(2 * n + 2);
    indices = worldmesh::NewArray<int32_t>(2 * (n + 1));
    const float step = kTwoPi / static_cast<float>(n);
    // Spoke 0 is written directly, so the loop starts one step in. The last spoke is copied from
    // the first, which closes the ring exactly and still allows it a u of its own.
    float angle = step;
    (*vertices)[0] = Vector3(0.0f, 0.0f, innerRadius);
    (*vertices)[1] = Vector3(0.0f, 0.0f, outerRadius);
    for (int32_t k = 1; k < n; ++k)
    {
        (*vertices)[2 * k] = RimPoint(angle, innerRadius);
        (*vertices)[2 * k + 1] = RimPoint(angle, outerRadius);
        angle += step;
    }
    (*vertices)[2 * n] = (*vertices)[0];
    (*vertices)[2 * n + 1] = (*vertices)[1];
    // The vertices already alternate between inner and outer edge, so a strip takes them in order:
    // n = 4 gives 10 indices and 8 triangles.
    for (int32_t k = 0; k < 2 * (n + 1); ++k)
        (*indices)[k] = k;
    mesh->set_vertices(vertices);
    mesh->SetTriangleStrip(indices, 0);

    const float w = static_cast<float>(texture->get_width());
    const float h = static_cast<float>(texture->get_height());
    // A local copy, so the sizes resolved below are not written back to uvRect and are worked out
    // anew on each build.
    ZorvaEngine::Rect r = uvRect;
    // Zero means the full width, a value up to 1 is a fraction of it, and a larger one is in
    // pixels. With a 256 pixel texture, 0.5 becomes 128 and 64 stays 64. The height follows the
    // same rule, but x and y are taken as pixels.
    if (r.get_width() == 0.0f)
        r.set_width(w);
    else if (r.get_width() > 0.0f && r.get_width() <= 1.0f)
        r.set_width(r.get_width() * w);
    if (r.get_height() == 0.0f)
        r.set_height(h);
    else if (r.get_height() > 0.0f && r.get_height() <= 1.0f)
        r.set_height(r.get_height() * h);
    const float u0 = r.get_x() / w;
    const float u1 = u0 + r.get_width() / w;
    // The rectangle's y counts down from the top while v counts up, hence the flip. With h = 128,
    // y = 32 and a height of 64, vTop is 0.75 and vBottom 0.25.
    const float vTop = 1.0f - r.get_y() / h;
    const float vBottom = vTop - r.get_height() / h;
    // By default u advances by one span per unit of length along the outer edge. A tiling above 1
    // divides that rate. A tiling above 0 and up to 1 ignores the radius and fits 1 / tiling spans
    // around the ring: 1 gives one, 0.25 gives four. Zero or less keeps the default.
    float du = kTwoPi * outerRadius * (u1 - u0) / static_cast<float>(n);
    if (tiling > 1.0f)
        du = du / tiling;
    else if (tiling > 0.0f)
        du = (u1 - u0) / (static_cast<float>(n) * tiling);
    float u = u0;
    for (int32_t k = 0; k <= n; ++k)
    {
        (*uvs)[2 * k] = Vector2(u, vBottom);
        (*uvs)[2 * k + 1] = Vector2(u, vTop);
        u += du;
        if (mirrorRepeats)
        {
            // Reflects u at the end of the span and reverses its direction: with u1 = 1, a u of
            // 1.1 becomes 0.9 and then falls. A single reflection keeps u inside the span only
            // while a step is no longer than the span.
            if (u > u1)
            {
                u = 2.0f * u1 - u;
                du = -du;
            }
            else if (u < u0)
            {
                u = 2.0f * u0 - u;
                du = -du;
            }
        }
    }
    mesh->set_uv(uvs);
    mesh->RecalculateBounds();
}

void RingBandMesh::OnDrawGizmos()
{
    if (vertices == nullptr)
        return;
    ZorvaEngine::Transform* t = get_transform();
    ZorvaEngine::Gizmos::set_color(ZorvaEngine::Color(1.0f, 1.0f, 1.0f, 0.5f));
    // Since inner and outer vertices alternate, the lines zigzag across the band and show its
    // strip edges.
    for (int32_t i = 0; i + 1 < vertices->GetLength(); ++i)
        ZorvaEngine::Gizmos::DrawLine(t->TransformPoint((*vertices)[i]), t->TransformPoint((*vertices)[i + 1]));
}

void RingBandMesh::DeclareScriptMembers(scripthost::ClassBuilder<RingBandMesh>& c)
{
    using R = RingBandMesh;
    constexpr auto kPrivate = scripthost::kFieldPrivate;
    c.Field<&R::meshFilter>("meshFilter", kPrivate)
        .Field<&R::meshRenderer>("meshRenderer", kPrivate)
        .Field<&R::mesh>("mesh", kPrivate)
        .Field<&R::vertices>("vertices", kPrivate)
        .Field<&R::uvs>("uvs", kPrivate)
        .Field<&R::indices>("indices", kPrivate)
        .Field<&R::innerRadius>("innerRadius")
        .Field<&R::outerRadius>("outerRadius")
        .Field<&R::tiling>("tiling")
        .Field<&R::mirrorRepeats>("mirrorRepeats")
        .Field<&R::uvRect>("uvRect")
        .Field<&R::segments>("segments")
        .Field<&R::buildAtRuntime>("buildAtRuntime")
        .Method<&R::Start>("Start")
        .Method<&R::Build>("Build")
        .Method<&R::OnDrawGizmos>("OnDrawGizmos");
}

void TopCapStripMesh::Build()
{
    ZorvaEngine::Mesh* mesh = ClearedSharedMesh(this, kTopCapStripMeshName, "TopCapStripMesh");
    if (mesh == nullptr)
        return;
    // The counterpart of the hanging strip: a square of side w hangs down from y = 0 and a second
    // quad goes on to y = -100. With a width of 60 that quad covers -60 to -100. Its winding holds
    // only while the width is below 100.
    const float w = static_cast<float>(width);
    const Vector3 positions[6] = {{-w / 2, 0.0f, 0.0f}, {-w / 2, -w, 0.0f},      {w / 2, 0.0f, 0.0f},
                                  {w / 2, -w, 0.0f},    {-w / 2, -100.0f, 0.0f}, {w / 2, -100.0f, 0.0f}};
    // The lower quad runs from v = 0 at the square's bottom edge to 0.1 at its own, so it repeats
    // the lowest tenth of the texture upside down.
    const Vector2 coords[6] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}, {0, 0.1f}, {1, 0.1f}};
    // Both quads face the camera looking along +Z (clockwise seen from -Z).
    const int32_t order[12] = {0, 2, 1, 1, 2, 3, 1, 3, 4, 4, 3, 5};
    StoreStrip(this, mesh, positions, coords, order);
}

void TopCapStripMesh::DeclareScriptMembers(scripthost::ClassBuilder<TopCapStripMesh>& c)
{
    c.Field<&TopCapStripMesh::width>("width").Method<&TopCapStripMesh::Start>("Start").Method<&TopCapStripMesh::Build>(
        "Build");
}
