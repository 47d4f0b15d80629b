/*
 * Simulates a springy strip as a row of vertex pairs, one bottom and one top vertex per column
 * edge, so n columns need n + 1 pairs. Build makes the arrays that Update works on. AddImpact and
 * Press only record input; Update then advances the impacts, writes the vertices and finally eases
 * the pressed columns, in that order. Press targets last for one Update, so a resting object has
 * to press again each frame to hold the surface down.
 */
#include "Game/World/BouncySurfaceMesh.h"

#include "Game/Flow/FlowText.h"
#include "Game/World/WorldMeshSupport.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

#include <algorithm>
#include <cmath>

using ZorvaEngine::Vector2;
using ZorvaEngine::Vector3;

namespace
{
constexpr const char* kBouncySurfaceMeshName = "BouncySurface";
constexpr float kHalfPi = 1.5707964f;

float CurveAt(ZorvaEngine::AnimationCurve* curve, float distance)
{
    return curve != nullptr ? curve->Evaluate(distance) : 0.0f;
}

} // namespace

// Phase 1 is a quarter wave: at rate 2 the first peak comes after 0.5 s and a full cycle takes 2
// s. The envelope shrinks once per call; with the default decay of 0.99 it drops under 0.01, where
// UpdateImpacts removes the impact, after 459 calls.
void BouncySurfaceMesh::Impact::Step(float deltaTime)
{
    phase += deltaTime * rate;
    envelope *= decay;
    offset = amplitude * envelope * std::sin(phase * kHalfPi);
}

void BouncySurfaceMesh::Build()
{
    auto* filter = GetComponent<ZorvaEngine::MeshFilter>();
    if (!worldmesh::IsLive(filter) || columns < 1)
        return;
    const int32_t n = columns;
    mesh = filter->get_sharedMesh();
    if (!worldmesh::IsLive(mesh))
    {
        mesh = ZorvaEngine::Mesh::Create();
        mesh->set_name(flowtext::Str(kBouncySurfaceMeshName));
        filter->set_sharedMesh(mesh);
    }
    // A mesh already on the filter would leave the column arrays unmade: make them in every case.
    pressOffset = worldmesh::NewArray<float>(n + 1);
    pressTarget = worldmesh::NewArray<float>(n + 1);
    mesh->Clear();
    mesh->MarkDynamic();
    vertices = worldmesh::NewArray<Vector3>(2 * (n + 1));
    uvs = worldmesh::NewArray<Vector2>(2 * (n + 1));
    triangles = worldmesh::NewArray<int32_t>(6 * n);
    // Two triangles per interval, sharing the edge from j + 1 to j + 2. Interval 1 has j = 2 and
    // gives 2, 3, 4 and 4, 3, 5; even indices are bottom vertices, odd ones top.
    for (int32_t s = 0; s < n; ++s)
    {
        const int32_t j = 2 * s;
        const int32_t six[6] = {j, j + 1, j + 2, j + 2, j + 1, j + 3};
        for (int32_t i = 0; i < 6; ++i)
            (*triangles)[6 * s + i] = six[i];
    }
    const float dx = width / static_cast<float>(n);
    for (int32_t i = 0; i <= n; ++i)
    {
        const float u = static_cast<float>(i) / static_cast<float>(n);
        (*uvs)[2 * i] = Vector2(u, 0.0f);
        (*uvs)[2 * i + 1] = Vector2(u, 1.0f);
        (*vertices)[2 * i] = Vector3(static_cast<float>(i) * dx, restLift, 0.0f);
        (*vertices)[2 * i + 1] = Vector3(static_cast<float>(i) * dx, height + restLift, 0.0f);
    }
    mesh->set_vertices(vertices);
    mesh->set_triangles(triangles);
    mesh->set_uv(uvs);
    mesh->RecalculateBounds();
    // Old impacts hold column indices from the previous column count, so they must not outlive a
    // rebuild.
    impacts.clear();
    ResetColumns();
}

void BouncySurfaceMesh::Update()
{
    if (vertices == nullptr || pressOffset == nullptr)
        return;
    UpdateImpacts();
    UpdateVertices();
    Relax();
}

void BouncySurfaceMesh::AddImpact(float rate, Vector3 point, float strength)
{
    Impact impact;
    impact.rate = rate * rateScale;
    impact.column = NearestColumn(point);
    impact.amplitude = strength * amplitudeScale;
    impacts.push_back(impact);
}

void BouncySurfaceMesh::Press(Vector3 point, float)
{
    if (pressTarget == nullptr)
        return;
    const int32_t c = NearestColumn(point);
    // The depth comes from pressCurve and pressDepth alone; the second argument plays no part.
    // Where presses overlap the deeper one wins: 0.1 and 0.2 give 0.2, not 0.3.
    for (int32_t i = 0; i <= columns && i < pressTarget->GetLength(); ++i)
    {
        const float depth = CurveAt(pressCurve, static_cast<float>(std::abs(i - c)) * Spacing()) * pressDepth;
        (*pressTarget)[i] = std::max((*pressTarget)[i], depth);
    }
}

void BouncySurfaceMesh::Clear()
{
    impacts.clear();
    ResetColumns();
}

void BouncySurfaceMesh::ResetColumns()
{
    for (scripthost::ArrayOf<float>* column : {pressOffset, pressTarget})
        for (int32_t i = 0; column != nullptr && i < column->GetLength(); ++i)
            (*column)[i] = 0.0f;
    settling = false;
}

// point.x is compared directly with the column positions, so it must be measured from column 0 in
// the strip's own units. The strict comparison gives ties to the lower column: with spacing 1, x =
// 1.5 yields 1.
int32_t BouncySurfaceMesh::NearestColumn(Vector3 point) const
{
    int32_t best = 0;
    float bestDistance = 999.0f;
    for (int32_t i = 0; i <= columns; ++i)
    {
        const float distance = std::fabs(point.x - static_cast<float>(i) * Spacing());
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

void BouncySurfaceMesh::UpdateImpacts()
{
    const float dt = ZorvaEngine::Time::get_deltaTime();
    // Runs backwards so that erasing an entry does not shift one that still has to be stepped.
    for (size_t i = impacts.size(); i-- > 0;)
    {
        impacts[i].Step(dt);
        if (std::fabs(impacts[i].envelope) < 0.01f)
            impacts.erase(impacts.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

float BouncySurfaceMesh::ImpactOffset(int32_t column) const
{
    float sum = 0.0f;
    for (const Impact& impact : impacts)
        sum += CurveAt(impactCurve, static_cast<float>(std::abs(column - impact.column)) * Spacing()) * impact.offset;
    return sum;
}

void BouncySurfaceMesh::UpdateVertices()
{
    if (impacts.empty() && !settling)
        return;
    const float dx = Spacing();
    for (int32_t i = 0; i <= columns; ++i)
    {
        // At rest the offsets are zero, d is -restLift and the bottom row sits at +restLift, where
        // Build put it. A press of 0.25 with the default restLift brings that row down to 0.
        const float d = (*pressOffset)[i] - restLift + ImpactOffset(i);
        (*vertices)[2 * i] = Vector3(static_cast<float>(i) * dx, -d, 0.0f);
        (*vertices)[2 * i + 1] = Vector3(static_cast<float>(i) * dx, height - d, 0.0f);
    }
    if (worldmesh::IsLive(mesh))
        mesh->set_vertices(vertices);
    ++vertexUploads;
}

void BouncySurfaceMesh::Relax()
{
    // Worked out afresh each time: the next Update keeps writing vertices for presses only if some
    // column is still off zero.
    settling = false;
    const float dt = ZorvaEngine::Time::get_deltaTime();
    for (int32_t i = 0; i <= columns; ++i)
    {
        float& offset = (*pressOffset)[i];
        float& target = (*pressTarget)[i];
        const float rate = offset < target ? pressRate : releaseRate;
        // The clamp keeps a long frame from overshooting the target. With pressRate 30 and a 0.02
        // s frame t is 0.6, so a column at 0 with target 0.25 moves to 0.15.
        const float t = std::clamp(rate * dt, 0.0f, 1.0f);
        offset = offset + (target - offset) * t;
        if (!ZorvaEngine::Mathf::Approximately(offset, 0.0f))
            settling = true;
        target = 0.0f;
    }
}

void BouncySurfaceMesh::DeclareScriptMembers(scripthost::ClassBuilder<BouncySurfaceMesh>& c)
{
    using B = BouncySurfaceMesh;
    constexpr auto kPrivate = scripthost::kFieldPrivate;
    c.Field<&B::impactCurve>("impactCurve")
        .Field<&B::pressCurve>("pressCurve")
        .Field<&B::mesh>("mesh", kPrivate)
        .Field<&B::vertices>("vertices", kPrivate)
        .Field<&B::triangles>("triangles", kPrivate)
        .Field<&B::uvs>("uvs", kPrivate)
        .Field<&B::pressOffset>("pressOffset", kPrivate)
        .Field<&B::pressTarget>("pressTarget", kPrivate)
        .Field<&B::width>("width")
        .Field<&B::height>("height")
        .Field<&B::columns>("columns")
        .Field<&B::rateScale>("rateScale")
        .Field<&B::amplitudeScale>("amplitudeScale")
        .Field<&B::restLift>("restLift")
        .Field<&B::pressDepth>("pressDepth")
        .Field<&B::pressRate>("pressRate")
        .Field<&B::releaseRate>("releaseRate")
        .Field<&B::settling>("settling", kPrivate)
        .Method<&B::Start>("Start")
        .Method<&B::Build>("Build")
        .Method<&B::Update>("Update")
        .Method<&B::AddImpact>("AddImpact")
        .Method<&B::Press>("Press")
        .Method<&B::Clear>("Clear")
        .Method<&B::NearestColumn>("NearestColumn");
}
