/*
 * Builds the ledge in stages spread over frames. Awake creates five strips of fixed size, OnEnable
 * rewinds them and registers the piece with the terrain world, and Update calls BuildPass until
 * the piece is finished. BuildPass resumes from the stored column and cursor, turns each ground
 * sample into strip columns and line points, and pauses when no ground is available at the cursor.
 * After the last column Finish corrects texture coordinates, uploads the meshes, sets the collider
 * and then places objects. Strip vertices are relative to the builder, while the line points are
 * in world space.
 */
#include "Game/World/Terrain/OverhangBuilder.h"

#include "Game/World/Terrain/PlacementManager.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Game/World/Terrain/TerrainWorld.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/GizmosAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

using terraintext::IsLive;
using ZorvaEngine::Mathf;
using ZorvaEngine::Quaternion;
using ZorvaEngine::Vector2;
using ZorvaEngine::Vector3;

namespace
{
constexpr float kHalfPi = 1.5707963267948966f;
} // namespace

// ---- MeshStrip ----------------------------------------------------------------------------------------------

void MeshStrip::AddColumn3(Vector3 top, Vector3 bottom, float depthOffset)
{
    // A column that does not fit is dropped whole and writeIndex stays put. Callers that also
    // touch the column's texture coordinates must make the same test themselves.
    if (writeIndex + 3 > Length())
        return;
    // Only the middle row is moved in depth, so a non-zero offset bends the column into two flat
    // halves.
    Vector3 middle = (top + bottom) * 0.5f;
    middle.z += depthOffset;
    (*vertices)[writeIndex] = top;
    (*vertices)[writeIndex + 1] = middle;
    (*vertices)[writeIndex + 2] = bottom;
    writeIndex += 3;
}

void MeshStrip::AddColumn2(Vector3 top, Vector3 bottom)
{
    if (writeIndex + 2 > Length())
        return;
    (*vertices)[writeIndex] = top;
    (*vertices)[writeIndex + 1] = bottom;
    writeIndex += 2;
}

// Uploads the arrays and shows the strip. Vertex data written by the Add methods has no visible
// effect until this runs.
void MeshStrip::Commit()
{
    if (vertices == nullptr || !IsLive(mesh))
        return;
    // A build can end before the strip is full, but the triangle list covers the full length. The
    // remaining columns are collapsed onto the last two written vertices, so their triangles have
    // no area. Without this, they would stretch to zero or to positions left from an earlier
    // build.
    if (writeIndex >= 2)
    {
        const Vector3 a = (*vertices)[writeIndex - 2];
        const Vector3 b = (*vertices)[writeIndex - 1];
        const int32_t rows = threeRows ? 3 : 2;
        // Each Add call fits because of this test, so writeIndex moves on by a whole column and
        // the loop ends.
        while (writeIndex + rows <= Length())
        {
            if (threeRows)
                AddColumn3(a, b, 0.0f);
            else
                AddColumn2(a, b);
        }
    }
    mesh->set_vertices(vertices);
    mesh->set_uv(uv);
    mesh->RecalculateBounds();
    if (IsLive(renderer))
        renderer->set_enabled(true);
}

// Turns off only the renderer. The mesh and arrays stay allocated for the next build.
void MeshStrip::Hide()
{
    if (IsLive(renderer))
        renderer->set_enabled(false);
}

// ---- Strip creation ----------------------------------------------------------------------------------------

MeshStrip OverhangBuilder::CreateStrip(const char* name, int32_t columns, ZorvaEngine::Material* material, float repeat,
                                       bool threeRows)
{
    // The deck length passed in can be negative when the ramps are longer than the piece. Zero
    // columns still yields one column of vertices and no triangles.
    columns = Mathf::Max(0, columns);
    MeshStrip strip;
    strip.threeRows = threeRows;
    strip.gameObject = ZorvaEngine::GameObject::Create(terraintext::Str(name));
    ZorvaEngine::Transform* t = strip.gameObject->get_transform();
    // The child sits at the builder's position because BuildPass writes vertices relative to that
    // point.
    t->set_position(get_transform()->get_position());
    t->set_parent(get_transform());
    strip.mesh = ZorvaEngine::Mesh::Create();
    strip.filter =
        dynamic_cast<ZorvaEngine::MeshFilter*>(strip.gameObject->AddComponent(terraintext::Str("MeshFilter")));
    if (strip.filter != nullptr)
        strip.filter->set_sharedMesh(strip.mesh);
    strip.renderer =
        dynamic_cast<ZorvaEngine::Renderer*>(strip.gameObject->AddComponent(terraintext::Str("MeshRenderer")));
    if (strip.renderer != nullptr)
    {
        if (IsLive(material))
            strip.renderer->set_material(material);
        // Stays hidden until Commit, so a half-built strip is not drawn.
        strip.renderer->set_enabled(false);
    }
    const int32_t rows = threeRows ? 3 : 2;
    // A strip of N segments needs N + 1 vertex columns. With 10 segments and three rows that is 33
    // vertices.
    const int32_t vertexCount = (columns + 1) * rows;
    strip.vertices = terraintext::NewArray<Vector3>(vertexCount);
    strip.uv = terraintext::NewArray<Vector2>(vertexCount);
    auto* triangles = terraintext::NewArray<int32_t>((threeRows ? 12 : 6) * columns);
    for (int32_t j = 0; j < columns; ++j)
    {
        if (threeRows)
        {
            const int32_t v = 3 * j;
            // Two stacked quads, four triangles, between column j and the next. Rows run top,
            // middle, bottom, so v + 3 is the top of the next column. This order must match the
            // write order in AddColumn3.
            const int32_t order[12] = {v, v + 3, v + 1, v + 1, v + 3, v + 4, v + 1, v + 4, v + 2, v + 2, v + 4, v + 5};
            for (int32_t k = 0; k < 12; ++k)
                (*triangles)[12 * j + k] = order[k];
        }
        else
        {
            const int32_t v = 2 * j;
            // One quad between neighbouring columns, with the top vertex at an even index and the
            // bottom one after it. Finish relies on that layout when it reads the cap's top edge.
            const int32_t order[6] = {v, v + 2, v + 1, v + 1, v + 2, v + 3};
            for (int32_t k = 0; k < 6; ++k)
                (*triangles)[6 * j + k] = order[k];
        }
    }
    float u = 0.0f;
    // The texture runs back and forth along the strip instead of jumping from 1 to 0. With a
    // repeat of 4, u goes 0, 0.25, 0.5, 0.75, 1, 0.75 and so on. A repeat of zero gives a step of
    // zero, which keeps u at 0.
    float s = repeat != 0.0f ? 1.0f / repeat : 0.0f;
    for (int32_t j = 0; j <= columns; ++j)
    {
        if (threeRows)
        {
            (*strip.uv)[3 * j] = Vector2(u, 1.0f);
            (*strip.uv)[3 * j + 1] = Vector2(u, 0.5f);
            (*strip.uv)[3 * j + 2] = Vector2(u, 0.0f);
        }
        else
        {
            (*strip.uv)[2 * j] = Vector2(u, 1.0f);
            (*strip.uv)[2 * j + 1] = Vector2(u, 0.0f);
        }
        u += s;
        if (threeRows)
        {
            // Three-row strips turn only after passing 1 and mirror the excess: 1.25 becomes 0.75.
            // Two-row strips turn on reaching 1 and do not mirror, so a step that does not divide
            // 1 evenly overshoots a little.
            if (u > 1.0f)
            {
                u = 2.0f - u;
                s = -s;
            }
            else if (u <= 0.0f)
                s = -s;
        }
        else if (u >= 1.0f || u <= 0.0f)
            s = -s;
    }
    // Vertices go in before triangles, since the indices refer to them.
    strip.mesh->set_vertices(strip.vertices);
    strip.mesh->set_triangles(triangles);
    strip.mesh->set_uv(strip.uv);
    strip.mesh->MarkDynamic();
    return strip;
}

MeshStrip OverhangBuilder::CreateThreeRowStrip(const char* name, int32_t columns, ZorvaEngine::Material* material,
                                               float repeat)
{
    return CreateStrip(name, columns, material, repeat, true);
}

MeshStrip OverhangBuilder::CreateTwoRowStrip(const char* name, int32_t columns, ZorvaEngine::Material* material,
                                             float repeat)
{
    return CreateStrip(name, columns, material, repeat, false);
}

// ---- Lifecycle -----------------------------------------------------------------------------------------------

void OverhangBuilder::Awake()
{
    // The length is drawn once per object, not per enable, because the arrays and triangle lists
    // below are sized from it.
    columnCount = ZorvaEngine::Random::Range(minColumns, maxColumns);
    // Deck segments between the two ramps. The deck includes both of its end columns, so it writes
    // n + 1 columns, which matches the extra column CreateStrip allocates.
    const int32_t n = columnCount - rampUpColumns - rampDownColumns;
    // Extensions lengthen the band, cap and lines only when the collider is raised, the same
    // condition BuildPass uses before adding their columns.
    const int32_t e = colliderRaise > 0.0f ? startExtension + endExtension : 0;
    backWall = CreateThreeRowStrip(kBackWallName, columnCount, backWallMaterial, static_cast<float>(columnCount));
    lip = CreateTwoRowStrip(kLipName, n, lipMaterial, static_cast<float>(lipUvRepeat));
    face = CreateThreeRowStrip(kFaceName, n, faceMaterial, static_cast<float>(faceUvRepeat));
    band = CreateTwoRowStrip(kBandName, n + e, bandMaterial, static_cast<float>(bandUvRepeat));
    cap = CreateTwoRowStrip(kCapName, n + e, capMaterial, static_cast<float>(capUvRepeat));
    cap.gameObject->AddComponent<ZorvaEngine::EdgeCollider2D>();
    const size_t points = static_cast<size_t>(Mathf::Max(0, n + e + 1));
    topPoints.assign(points, Vector3());
    undersidePoints.assign(points, Vector3());
    groundPoints.assign(points, Vector3());
    if (IsLive(backWallMaterial))
        backWallMaterial->SetTextureScale(terraintext::Str(kBackWallTextureProperty), backWallTextureScale);
}

// Restarts the build from the current position and reuses the arrays from Awake. Old line points
// are not erased; edgePointCount alone says how many are valid.
void OverhangBuilder::OnEnable()
{
    cursor = get_transform()->get_position();
    edgePointCount = 0;
    column = 0;
    // Steep ground may have moved the end and changed the thinning length in the previous build,
    // so both return to their configured values.
    lastColumn = columnCount;
    thicknessOut = thicknessOutColumns;
    finished = false;
    // Inverted bounds let the first point set both the minimum and the maximum.
    boundsMin = edgeBoundsMin = Vector2(FLT_MAX, FLT_MAX);
    boundsMax = edgeBoundsMax = Vector2(-FLT_MAX, -FLT_MAX);
    for (MeshStrip* strip : {&backWall, &lip, &face, &band, &cap})
        strip->Reset();
    if (TerrainWorld* world = TerrainWorld::Get(worldIndex))
        world->RegisterPiece(this);
}

void OverhangBuilder::OnDisable()
{
    for (MeshStrip* strip : {&backWall, &lip, &face, &band, &cap})
        strip->Hide();
    if (TerrainWorld* world = TerrainWorld::Get(worldIndex))
        world->UnregisterPiece(this);
}

void OverhangBuilder::Update()
{
    if (!finished)
        BuildPass();
}

// ---- Building -------------------------------------------------------------------------------------------------

void OverhangBuilder::AddLinePoints(Vector3 top, Vector3 underside, Vector3 ground)
{
    // Points past the capacity set in Awake are ignored, which keeps the three arrays parallel and
    // within range.
    if (static_cast<size_t>(edgePointCount) >= topPoints.size())
        return;
    const size_t at = static_cast<size_t>(edgePointCount);
    topPoints[at] = top;
    undersidePoints[at] = underside;
    groundPoints[at] = ground;
    // The ground point is left out of the edge bounds; they cover only the top and underside
    // lines.
    edgeBoundsMin = Vector2(Mathf::Min(edgeBoundsMin.x, Mathf::Min(top.x, underside.x)),
                            Mathf::Min(edgeBoundsMin.y, Mathf::Min(top.y, underside.y)));
    edgeBoundsMax = Vector2(Mathf::Max(edgeBoundsMax.x, Mathf::Max(top.x, underside.x)),
                            Mathf::Max(edgeBoundsMax.y, Mathf::Max(top.y, underside.y)));
    ++edgePointCount;
}

// Builds as many columns as there is ground for. When sampling fails, the loop ends with column
// and cursor.x untouched, so the next Update retries the same column.
void OverhangBuilder::BuildPass()
{
    occupiedSpans.clear();
    const Vector3 origin = get_transform()->get_position();
    TerrainWorld* world = TerrainWorld::Get(worldIndex);
    if (world == nullptr)
        return;
    float g = 0.0f;
    Vector3 N;
    while (world->SampleGroundContact(cursor.x, g, N, false))
    {
        const int32_t i = column;
        // Converts a distance measured along the ground normal into a vertical one, given a unit
        // normal. On a 60 degree slope N.y is 0.5 and k is 2, so a height of 10 becomes 20
        // vertically. A horizontal normal falls back to 1 to avoid dividing by zero.
        const float k = N.y != 0.0f ? 1.0f / N.y : 1.0f;
        float h = height * k;
        // undulationLength is a quarter wave. With the defaults on flat ground, h rises from 10 to
        // 13 ten columns into the deck, is back at 10 after twenty and drops to 7 after thirty.
        if (i > rampUpColumns)
            h += std::sin((static_cast<float>(i - rampUpColumns) / undulationLength) * kHalfPi) * undulationHeight * k;
        // The deck gives up what the underside gains, which keeps the top level on flat ground: h
        // of 13 leaves 7, for a total of 20. On the 60 degree slope h is already 20, so the result
        // is clamped to the minimum of 4.
        const float depth = Mathf::Max(minDeckThickness, deckThickness - (h - height));
        // Steep ground ends the deck early, but only once it has reached full thickness and has
        // not begun to thin. With the defaults, a steep column 100 moves lastColumn to 106, so
        // thinning starts at column 100 itself. The range test then fails for later columns, so
        // this happens at most once per build.
        if (rampUpColumns + thicknessInColumns < i && i < lastColumn - (rampDownColumns + thicknessOut) &&
            Vector3::Angle(Vector3::get_up(), N) > maxGroundAngle)
        {
            thicknessOut = steepOutColumns;
            lastColumn = i + rampDownColumns + thicknessOut;
        }
        // Columns inside the ramps where the cap, band and lines begin and end early. With zero
        // extension they coincide with the deck's own end columns.
        const int32_t startColumn = rampUpColumns - startExtension;
        const int32_t endColumn = lastColumn - rampDownColumns + endExtension;
        float raise = colliderRaise;
        if ((startExtension > 0 && i == startColumn) || (endExtension > 0 && i == endColumn))
            raise = 0.0f;

        // b is the height of the top surface above the ground and d is the part of it taken up by
        // the deck. Both ramps meet the deck at b = h and d = 0, so the profile has no step there.
        float b = 0.0f;
        float d = 0.0f;
        if (i <= rampUpColumns)
            b = h * std::pow(static_cast<float>(i) / static_cast<float>(Mathf::Max(1, rampUpColumns)), 1.25f);
        else if (i >= lastColumn - rampDownColumns)
        {
            // The drop is quadratic. With four columns, b runs through h, 0.5625h, 0.25h, 0.0625h
            // and 0. The Max guards against a ramp of zero columns.
            const float f = static_cast<float>(lastColumn - i) / static_cast<float>(Mathf::Max(1, rampDownColumns));
            b = h * f * f;
        }
        else
        {
            const int32_t outStart = lastColumn - (rampDownColumns + thicknessOut);
            if (i <= rampUpColumns + thicknessInColumns)
            {
                const float t =
                    static_cast<float>(i - rampUpColumns) / static_cast<float>(Mathf::Max(1, thicknessInColumns));
                // The slope factor fades from k to 1 as the deck thickens, so at t = 1 the
                // thickness equals the plain depth used by the middle columns.
                d = depth * std::sin(t * kHalfPi) * Mathf::Lerp(k, 1.0f, t);
            }
            else if (i >= outStart)
            {
                // t falls from 1 at outStart to 0 where the drop begins. With two columns the deck
                // passes from full depth through about 0.71 of it to nothing.
                const float t =
                    1.0f - static_cast<float>(i - outStart) / static_cast<float>(Mathf::Max(1, thicknessOut));
                d = depth * std::sin(t * kHalfPi);
            }
            else
                d = depth;
            b = h + d;
        }

        cursor.y = g + b;
        boundsMin = Vector2(Mathf::Min(boundsMin.x, cursor.x), Mathf::Min(boundsMin.y, cursor.y));
        boundsMax = Vector2(Mathf::Max(boundsMax.x, cursor.x), Mathf::Max(boundsMax.y, cursor.y));

        // P, T, G and W are relative to the builder for the meshes. The variable ground stays in
        // world space for the line points, so the two kinds must not be mixed.
        const Vector3 P = cursor - origin;
        const Vector3 T = P + Vector3(0.0f, colliderRaise, 0.0f);
        const Vector3 G(P.x, P.y - b, P.z);
        // The foot of the back wall is sunk below the ground and set back in depth, which avoids a
        // gap where the wall meets uneven terrain.
        const Vector3 W(G.x, G.y - groundSink, G.z + backWallDepth);
        const Vector3 ground(cursor.x, g, cursor.z);
        // Scales the wall's vertical texture coordinate with the ramp height, so a low ramp column
        // shows only the lower part of the texture instead of squeezing all of it in.
        const float ratio = h != 0.0f ? b / h : 0.0f;
        const int32_t wallTop = backWall.writeIndex;
        if (i < rampUpColumns || i > lastColumn - rampDownColumns)
        {
            Vector3 A = P;
            // Ramp columns stand at the back depth, except the first and last, whose top stays in
            // the front plane.
            if (0 < i && i < lastColumn)
                A.z += backWallDepth;
            backWall.AddColumn3(A, W, 0.0f);
            // AddColumn3 may have dropped the column, so the texture write needs its own range
            // test.
            if (wallTop + 3 <= backWall.Length())
            {
                (*backWall.uv)[wallTop].y = ratio;
                (*backWall.uv)[wallTop + 1].y = ratio * 0.5f;
            }
            // One extra column at the extension's end. No columns are added between it and the
            // deck, so a single segment spans the whole extension.
            if (colliderRaise > 0.0f && (i == startColumn || i == endColumn))
            {
                cap.AddColumn2(T + Vector3(0.0f, capThickness * k, 0.0f), T);
                // raise is zero here, so the band starts or ends as a point and grows to its full
                // height at the deck.
                band.AddColumn2(T, T - Vector3(0.0f, raise, 0.0f));
                const Vector3 top = cursor + Vector3(0.0f, colliderRaise, 0.0f);
                // Passing the same point for top and underside closes the two lines at this end.
                AddLinePoints(top, top, ground);
            }
        }
        else
        {
            // M is shared by the top of the back wall, the top of the lip and the bottom of the
            // face, so the three meet without a gap. It reaches into the deck by groundSink, but
            // no further than the deck is thick.
            const Vector3 M(G.x, G.y + h + Mathf::Min(groundSink, d), G.z);
            // M is at the front and W at the back, so their midpoint lies at half depth. The
            // offset adds the other half: the lower part of the wall stands at full depth and the
            // upper part leans out to the edge.
            backWall.AddColumn3(M, W, backWallDepth * 0.5f);
            if (wallTop + 3 <= backWall.Length())
            {
                (*backWall.uv)[wallTop].y = 1.0f;
                (*backWall.uv)[wallTop + 1].y = 0.5f;
            }
            lip.AddColumn2(M, M - Vector3(0.0f, lipThickness * k, 0.0f));
            // The bulge grows with the deck, so the face is flat where it starts and ends at zero
            // thickness.
            face.AddColumn3(P, M, depth != 0.0f ? faceBulge * d / depth : 0.0f);
            cap.AddColumn2(T + Vector3(0.0f, capThickness * k, 0.0f), T);
            band.AddColumn2(T, T - Vector3(0.0f, raise, 0.0f));
            AddLinePoints(cursor + Vector3(0.0f, raise, 0.0f), Vector3(cursor.x, g + h, cursor.z), ground);
        }

        // Stored before the exit test and the cursor step, so a pause at the next sample resumes
        // with the right column.
        column = i + 1;
        if (column > lastColumn)
        {
            Finish();
            // Leaves the cursor on the last column, which Finish uses as the end of the second
            // blocked span.
            return;
        }
        cursor.x += columnWidth;
    }
}

// Runs once per build, and its order matters: texture coordinates before Commit uploads them,
// Commit before the collider reads the padded cap, and line placement before the fill that avoids
// the occupied spans.
void OverhangBuilder::Finish()
{
    const int32_t wallColumns = backWall.Length() / 3;
    // Uses whole repeats, at least one, so the texture ends on a tile boundary. A lastColumn of
    // 106 with a tile of 20 gives 5 repeats. This has to wait until now because steep ground can
    // change lastColumn during the build.
    const int32_t R =
        Mathf::Max(1, Mathf::FloorToInt(static_cast<float>(lastColumn) / static_cast<float>(backWallTile)));
    for (int32_t i = 0; i <= lastColumn && i < wallColumns; ++i)
    {
        const float u = lastColumn != 0 ? static_cast<float>(i * R) / static_cast<float>(lastColumn) : 0.0f;
        for (int32_t r = 0; r < 3; ++r)
            (*backWall.uv)[3 * i + r].x = u;
    }
    // Replaces both coordinates with the vertex offset in world units divided by the tile size.
    // Subtracting the object's position makes the result independent of where the piece stands.
    const auto planar = [](MeshStrip& strip, float tile)
    {
        if (tile == 0.0f || !IsLive(strip.gameObject))
            return;
        ZorvaEngine::Transform* t = strip.gameObject->get_transform();
        const Vector3 at = t->get_position();
        for (int32_t v = 0; v < strip.Length(); ++v)
        {
            const Vector3 world = t->TransformPoint((*strip.vertices)[v]) - at;
            (*strip.uv)[v] = Vector2(world.x / tile, world.y / tile);
        }
    };
    if (backWallPlanarUv)
        planar(backWall, static_cast<float>(backWallTile));
    if (facePlanarUv)
        planar(face, static_cast<float>(faceUvRepeat));
    // Gives the bottom vertex of the first band column the same vertical coordinate as its top
    // vertex.
    if (band.uv != nullptr && band.uv->GetLength() > 1)
        (*band.uv)[1].y = 1.0f;
    finished = true;
    for (MeshStrip* strip : {&backWall, &lip, &face, &band, &cap})
        strip->Commit();
    if (IsLive(cap.gameObject))
        if (auto* edge = cap.gameObject->GetComponent<ZorvaEngine::EdgeCollider2D>(); IsLive(edge))
        {
            // Takes the upper vertex of each cap column. Columns collapsed by Commit repeat the
            // last one, so the collider ends there too.
            const int32_t count = (cap.Length() + 1) / 2;
            auto* points = terraintext::NewArray<Vector2>(count);
            for (int32_t j = 0; j < count; ++j)
            {
                const Vector3 v = (*cap.vertices)[2 * j];
                (*points)[j] = Vector2(v.x, v.y);
            }
            edge->set_points(points);
        }
    PlaceAlongLine(undersideSet, undersidePoints);
    PlaceAlongLine(groundSet, groundPoints);
    if (IsLive(fillSet))
        FillBetweenLines(fillSet, groundPoints, undersidePoints);
    PlacementManager* manager = PlacementManager::Instance;
    if (IsLive(manager) && edgePointCount > 0)
    {
        // Blocking margins can exceed a short line, so indices are clamped to the valid points.
        // The clamp needs at least one point, hence the count test above.
        const auto clampIndex = [this](int32_t i) { return static_cast<size_t>(std::clamp(i, 0, edgePointCount - 1)); };
        manager->AddBlockedSpan(get_transform()->get_position(), groundPoints[clampIndex(blockMargin)]);
        // Line indices start at the deck, not at column 0, so rampUpColumns is subtracted as well.
        // With the defaults, no extensions and a lastColumn of 106, index 89 is column 99, three
        // columns before the deck ends.
        manager->AddBlockedSpan(groundPoints[clampIndex(lastColumn - (rampDownColumns + rampUpColumns + blockMargin))],
                                cursor);
    }
}

// Walks the line by random gaps and spawns where the slope suits the set. Each spawn records its
// columns in occupiedSpans for FillBetweenLines.
void OverhangBuilder::PlaceAlongLine(SpawnSet* set, const std::vector<Vector3>& line)
{
    PlacementManager* manager = PlacementManager::Instance;
    if (!IsLive(set) || !IsLive(manager) || columnWidth <= 0.0f)
        return;
    // Every point used needs a neighbour on each side, and the walk must move on.
    const int32_t margin = Mathf::Max(1, Mathf::CeilToInt(static_cast<float>(set->clearanceBefore) / columnWidth));
    int32_t i = margin + Mathf::RoundToInt(ZorvaEngine::Random::Range(0.0f, set->maxGap) / columnWidth);
    while (i < edgePointCount - margin)
    {
        const Vector3 a = line[static_cast<size_t>(i - 1)];
        const Vector3 c = line[static_cast<size_t>(i + 1)];
        // Perpendicular to the chord between the two neighbours, pointing up when x increases
        // along the line. The angle takes its sign from normal.x: a line dropping 2 over a run of
        // 2 gives +45 degrees, one rising by the same amount gives -45.
        const Vector3 normal(a.y - c.y, c.x - a.x, 0.0f);
        const float sign = normal.x > 0.0f ? 1.0f : (normal.x < 0.0f ? -1.0f : 0.0f);
        const float angle = Vector3::Angle(Vector3::get_up(), normal) * sign;
        if (angle < set->minSlopeAngle || angle > set->maxSlopeAngle)
        {
            // An unsuitable slope costs one column rather than a full gap, so the next suitable
            // point is found quickly.
            ++i;
            continue;
        }
        const Quaternion rotation =
            set->alignToGround ? Quaternion::LookRotation(Vector3::get_forward(), normal) : Quaternion::get_identity();
        manager->SpawnFromSet(set, line[static_cast<size_t>(i)], rotation, 0);
        occupiedSpans.push_back({i - 1, i + 1});
        i += Mathf::Max(1, Mathf::RoundToInt(ZorvaEngine::Random::Range(set->minGap, set->maxGap) / columnWidth));
    }
}

// Decides at random whether this piece is filled, then scatters objects between the two lines in
// columns that no line spawn occupies.
void OverhangBuilder::FillBetweenLines(SpawnSet* set, const std::vector<Vector3>& ground,
                                       const std::vector<Vector3>& underside)
{
    PlacementManager* manager = PlacementManager::Instance;
    if (!IsLive(set))
        return;
    scripthost::ManagedString* key = terraintext::Str(kFillChanceKey);
    // The chance grows with each miss and is kept in the player preferences, so it carries over
    // between pieces. With a step of 0.5 and a stored 0, the first try has a chance of 0.5; after
    // a miss the next has 1 and succeeds. A success resets it.
    const float p = ZorvaEngine::PlayerPrefs::GetFloat(key) + fillChanceStep;
    if (ZorvaEngine::Random::get_value() > p)
    {
        ZorvaEngine::PlayerPrefs::SetFloat(key, p);
        return;
    }
    ZorvaEngine::PlayerPrefs::SetFloat(key, 0.0f);
    if (!IsLive(manager))
        return;
    const int32_t last = static_cast<int32_t>(ground.size()) - 1;
    for (int32_t i = 0; i < edgePointCount; ++i)
    {
        if (!(ZorvaEngine::Random::get_value() < fillColumnChance))
            continue;
        if (std::any_of(occupiedSpans.begin(), occupiedSpans.end(), [i](const ColumnSpan& s) { return s.Contains(i); }))
            continue;
        const int32_t count = ZorvaEngine::Random::Range(fillCountMin, fillCountMax);
        for (int32_t j = 0; j < count; ++j)
        {
            // The first point has no left neighbour, so it stands in for its own and the normal
            // comes from a one-sided difference.
            const size_t a = static_cast<size_t>(Mathf::Max(0, i - 1));
            const size_t b = static_cast<size_t>(Mathf::Min(last, i + 1));
            const Vector3 normal = Vector3(ground[a].y - ground[b].y, ground[b].x - ground[a].x, 0.0f).get_normalized();
            const Quaternion rotation = Quaternion::LookRotation(Vector3::get_forward(), normal);
            const size_t at = static_cast<size_t>(i);
            // Each object draws its position from its own slice of the gap, which spreads them
            // out. With two objects, the first falls in 0 to 0.5 and the second in 0.5 to 1.
            const float t = ZorvaEngine::Random::Range(static_cast<float>(j) / static_cast<float>(count),
                                                       static_cast<float>(j + 1) / static_cast<float>(count));
            // Both ends are pulled inward by heightOffset along the ground normal, keeping objects
            // clear of the two surfaces.
            const Vector3 position =
                Vector3::Lerp(ground[at] + normal * set->heightOffset, underside[at] - normal * set->heightOffset, t);
            manager->SpawnFromSet(set, position, rotation, -1);
        }
    }
}

// ---- Gizmos and bookkeeping ----------------------------------------------------------------------------------

void OverhangBuilder::OnDrawGizmos()
{
    ZorvaEngine::Gizmos::set_color(ZorvaEngine::Color(0.0f, 1.0f, 0.0f, 1.0f));
    // Bounded by edgePointCount, so the lines can be drawn during a build without touching entries
    // that are not yet valid.
    for (int32_t i = 1; i < edgePointCount; ++i)
    {
        ZorvaEngine::Gizmos::DrawLine(topPoints[static_cast<size_t>(i - 1)], topPoints[static_cast<size_t>(i)]);
        ZorvaEngine::Gizmos::DrawLine(undersidePoints[static_cast<size_t>(i - 1)],
                                      undersidePoints[static_cast<size_t>(i)]);
    }
}

// The strips are not among the fields declared to the script host below, so their references are
// reported here. A new object reference added to MeshStrip needs its own Mark.
void OverhangBuilder::TraceExtraReferences(scripthost::Tracer& tracer)
{
    for (MeshStrip* strip : {&backWall, &lip, &face, &band, &cap})
    {
        tracer.Mark(strip->gameObject);
        tracer.Mark(strip->mesh);
        tracer.Mark(strip->filter);
        tracer.Mark(strip->renderer);
        tracer.Mark(strip->vertices);
        tracer.Mark(strip->uv);
    }
}

// The string names are separate from the C++ identifiers, so renaming a member does not rename its
// script field. Build progress is declared private, unlike the settings.
void OverhangBuilder::DeclareScriptMembers(scripthost::ClassBuilder<OverhangBuilder>& c)
{
    using T = OverhangBuilder;
    c.Field<&T::backWallMaterial>("backWallMaterial")
        .Field<&T::lipMaterial>("lipMaterial")
        .Field<&T::faceMaterial>("faceMaterial")
        .Field<&T::bandMaterial>("bandMaterial")
        .Field<&T::capMaterial>("capMaterial")
        .Field<&T::groundSet>("groundSet")
        .Field<&T::undersideSet>("undersideSet")
        .Field<&T::fillSet>("fillSet")
        .Field<&T::worldIndex>("worldIndex")
        .Field<&T::columnWidth>("columnWidth")
        .Field<&T::capThickness>("capThickness")
        .Field<&T::minDeckThickness>("minDeckThickness")
        .Field<&T::deckThickness>("deckThickness")
        .Field<&T::minColumns>("minColumns")
        .Field<&T::maxColumns>("maxColumns")
        .Field<&T::rampUpColumns>("rampUpColumns")
        .Field<&T::thicknessInColumns>("thicknessInColumns")
        .Field<&T::startExtension>("startExtension")
        .Field<&T::rampDownColumns>("rampDownColumns")
        .Field<&T::thicknessOutColumns>("thicknessOutColumns")
        .Field<&T::endExtension>("endExtension")
        .Field<&T::steepOutColumns>("steepOutColumns")
        .Field<&T::blockMargin>("blockMargin")
        .Field<&T::faceBulge>("faceBulge")
        .Field<&T::height>("height")
        .Field<&T::undulationHeight>("undulationHeight")
        .Field<&T::undulationLength>("undulationLength")
        .Field<&T::backWallDepth>("backWallDepth")
        .Field<&T::groundSink>("groundSink")
        .Field<&T::lipThickness>("lipThickness")
        .Field<&T::colliderRaise>("colliderRaise")
        .Field<&T::maxGroundAngle>("maxGroundAngle")
        .Field<&T::backWallTextureScale>("backWallTextureScale")
        .Field<&T::backWallTile>("backWallTile")
        .Field<&T::backWallPlanarUv>("backWallPlanarUv")
        .Field<&T::lipUvRepeat>("lipUvRepeat")
        .Field<&T::facePlanarUv>("facePlanarUv")
        .Field<&T::faceUvRepeat>("faceUvRepeat")
        .Field<&T::bandUvRepeat>("bandUvRepeat")
        .Field<&T::capUvRepeat>("capUvRepeat")
        .Field<&T::fillChanceStep>("fillChanceStep")
        .Field<&T::fillCountMin>("fillCountMin")
        .Field<&T::fillCountMax>("fillCountMax")
        .Field<&T::fillColumnChance>("fillColumnChance")
        .Field<&T::columnCount>("columnCount", scripthost::kFieldPrivate)
        .Field<&T::edgePointCount>("edgePointCount", scripthost::kFieldPrivate)
        .Field<&T::column>("column", scripthost::kFieldPrivate)
        .Field<&T::lastColumn>("lastColumn", scripthost::kFieldPrivate)
        .Field<&T::thicknessOut>("thicknessOut", scripthost::kFieldPrivate)
        .Field<&T::cursor>("cursor", scripthost::kFieldPrivate)
        .Field<&T::finished>("finished", scripthost::kFieldPrivate)
        .Method<&T::Awake>("Awake")
        .Method<&T::OnEnable>("OnEnable")
        .Method<&T::OnDisable>("OnDisable")
        .Method<&T::Update>("Update")
        .Method<&T::OnDrawGizmos>("OnDrawGizmos");
}

void DeclareOverhangScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<OverhangBuilder>();
}
