// The slope core's two speed goals, in the player started from a Data folder the content builder writes:
//   BM_MotorStepTwoLines     CircleCollider::Step of a motor falling onto two line colliders (8 segments
//                            each) above a flat layer-0 world: two sweeps, each over the lines' segments and
//                            the chunk segments under the swept box, with the contact resolved
//   BM_PlainSweepTwoLines    the same two sweeps as plain loops over copies of the segment and point arrays
//                            (the same view test, segment test, candidate choice, ground probe of a sweep
//                            that finds nothing, and resolution)
//   BM_ChunkBuild            TerrainWorld::BuildNextChunk of a 20-column chunk (its meshes, normals and edge
//                            collider), the chunk handed back to the pool after each build
//   BM_PlainChunkWrite       plain code writing the same points, vertex, texture and edge arrays and setting
//                            them on the same meshes and edge collider
// Both chunk benchmarks run the 2D physics step between builds, untimed, as the game does.
// The goals: the motor at most 2 times its plain sweep, the chunk build at most 4 times its plain writing.

#include "Game/Player/CircleCollider.h"
#include "Game/World/Terrain/LineCollider.h"
#include "Game/World/Terrain/TerrainWorld.h"
#include "Game/World/Terrain/ViewCheck.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

#include <benchmark/benchmark.h>

#include <vector>

#include "Benchmarks/Game/UI/ToolkitBenchPlayer.h"

namespace
{
namespace api = ZorvaEngine;
using api::Vector2;
using api::Vector3;

// The 2D physics step the game runs between chunk builds: it settles the edge colliders' moved proxies (without
// it Box2D's move buffer grows with every rebuilt edge collider).
void PhysicsStepUntimed(benchmark::State& state)
{
    state.PauseTiming();
    GetIPhysics2D()->FixedStep2D();
    state.ResumeTiming();
}

bool EnsurePlayer()
{
    static const bool s_Started = toolkitbench::StartToolkitBenchPlayer();
    return s_Started;
}

api::ManagedString* Text(const char* text)
{
    return scripthost::NewStringFromUtf8(text);
}

// Level 0's own worlds leave; a flat layer-0 world at height 0 takes its place.
TerrainWorld* FlatWorld()
{
    static TerrainWorld* world = []
    {
        for (TerrainWorld*& entry : TerrainWorld::instances)
            if (entry != nullptr)
            {
                api::Object::DestroyImmediate(entry->get_gameObject());
                entry = nullptr;
            }
        api::Camera::get_main()->get_transform()->set_position({0.0f, 1.0f, -10.0f});
        api::GameObject* templateObject = api::GameObject::Create(Text("Flat"));
        scripthost::Heap::NewHandle(templateObject);
        auto* flat = templateObject->AddComponent<SlopeSegmentTemplate>();
        flat->sweepDegrees = 0.0f;
        flat->minSteps = flat->maxSteps = 20;
        api::GameObject* object = api::GameObject::Create(Text("Bench World"));
        scripthost::Heap::NewHandle(object);
        object->SetActive(false);
        auto* made = object->AddComponent<TerrainWorld>();
        made->initialTemplate = flat;
        object->SetActive(true);
        made->Restart();
        return made;
    }();
    return world;
}

// Two lines of 8 segments each, a gentle slope at 2.0 and a flatter one at 1.0, across the motor's path.
std::vector<LineCollider*>& Lines()
{
    static std::vector<LineCollider*> lines = []
    {
        std::vector<LineCollider*> made;
        for (float height : {2.0f, 1.0f})
        {
            api::GameObject* object = api::GameObject::Create(Text("Bench Line"));
            scripthost::Heap::NewHandle(object);
            object->SetActive(false);
            auto* line = object->AddComponent<LineCollider>();
            line->buildEdgeCollider = false;
            line->points = scripthost::NewArrayOf<Vector3>(&scripthost::ClassOf<Vector3>(), 9);
            for (int i = 0; i <= 8; ++i)
                (*line->points)[i] = Vector3(-4.0f + static_cast<float>(i), height - 0.05f * static_cast<float>(i), 0);
            object->SetActive(true);
            made.push_back(line);
        }
        return made;
    }();
    return lines;
}

const Vector3 kStart(0.2f, 2.35f, 0.0f);
const Vector3 kVelocity(3.0f, -40.0f, 0.0f);

void BM_MotorStepTwoLines(benchmark::State& state)
{
    if (!EnsurePlayer())
    {
        state.SkipWithError("the player did not start");
        return;
    }
    FlatWorld();
    Lines();
    api::GameObject* object = api::GameObject::Create(Text("Bench Motor"));
    scripthost::Heap::NewHandle(object);
    auto* motor = object->AddComponent<CircleCollider>();
    motor->set_enabled(false);
    motor->gravity = 0.0f;
    motor->restitution = 1.0f;
    int contacts = 0;
    for (auto _ : state)
    {
        motor->velocity = kVelocity;
        motor->physicsPosition = kStart;
        motor->Step();
        contacts += motor->IsGrounded() ? 1 : 0;
    }
    benchmark::DoNotOptimize(contacts);
    api::Object::DestroyImmediate(object);
}
BENCHMARK(BM_MotorStepTwoLines);

// The same work by plain loops over copies of the arrays.
struct PlainSegments
{
    std::vector<std::pair<Vector3, Vector3>> lines;
    std::vector<Vector3> chunkPoints;
    int32_t chunkFirst = 0;
};

void BM_PlainSweepTwoLines(benchmark::State& state)
{
    if (!EnsurePlayer())
    {
        state.SkipWithError("the player did not start");
        return;
    }
    TerrainWorld* world = FlatWorld();
    PlainSegments copy;
    for (LineCollider* line : Lines())
        for (LineSegment* s : *line->GetSegments())
            copy.lines.push_back({s->start, s->end});
    copy.chunkPoints = world->activeChunks[0]->points;
    copy.chunkFirst = world->activeChunks[0]->firstIndex;
    const float dt = api::Time::get_deltaTime();
    const float radius = 0.5f;
    int contacts = 0;
    for (auto _ : state)
    {
        Vector3 position = kStart;
        Vector3 velocity = kVelocity;
        const float speed0 = velocity.get_magnitude();
        float remaining = dt;
        for (int sweep = 0; sweep < 2; ++sweep)
        {
            const float speed = velocity.get_magnitude();
            if (!ViewCheck::IsWithinViewRange(position))
                break;
            const Vector3 dir = velocity / speed;
            const float reach = speed * remaining;
            const Vector3 end = position + dir * reach;
            const float minX = api::Mathf::Min(position.x, end.x) - radius;
            const float maxX = api::Mathf::Max(position.x, end.x) + radius;
            ContactInfo best;
            best.Reset();
            ContactInfo candidate;
            candidate.Reset();
            for (const auto& [a, b] : copy.lines)
                if (GeometryUtils::SweepCircleSegment(position, dir, reach, radius, a, b, false, candidate))
                {
                    if (!best.HasContact() || candidate.distance < best.distance)
                        best = candidate;
                    candidate.Reset();
                }
            const int32_t from = api::Mathf::FloorToInt(minX) - copy.chunkFirst;
            const int32_t to = api::Mathf::CeilToInt(maxX) - copy.chunkFirst;
            for (int32_t k = from; k <= to && k + 1 < static_cast<int32_t>(copy.chunkPoints.size()); ++k)
                if (k >= 0 && GeometryUtils::SweepCircleSegment(position, dir, reach, radius, copy.chunkPoints[k],
                                                                copy.chunkPoints[k + 1], false, candidate))
                {
                    if (!best.HasContact() || candidate.distance < best.distance)
                        best = candidate;
                    candidate.Reset();
                }
            if (!best.HasContact())
            {
                // The ground probe: the chunk surface under the centre.
                const float fx = position.x - static_cast<float>(copy.chunkFirst);
                const int32_t j = api::Mathf::FloorToInt(fx);
                if (j >= 0 && j + 1 < static_cast<int32_t>(copy.chunkPoints.size()))
                {
                    const Vector3 g = Vector3::Lerp(copy.chunkPoints[j], copy.chunkPoints[j + 1], fx - j);
                    contacts += position.y - radius < g.y ? 1 : 0;
                }
                break;
            }
            remaining -= best.distance / speed0;
            position = best.point;
            const float d = Vector3::Dot(velocity, best.normal);
            velocity = velocity - best.normal * (d * 2.0f);
            ++contacts;
        }
        position = position + velocity * remaining;
        benchmark::DoNotOptimize(position);
    }
    benchmark::DoNotOptimize(contacts);
}
BENCHMARK(BM_PlainSweepTwoLines);

void BM_ChunkBuild(benchmark::State& state)
{
    if (!EnsurePlayer())
    {
        state.SkipWithError("the player did not start");
        return;
    }
    TerrainWorld* world = FlatWorld();
    world->segment.sweep = 6.2831855f;
    world->segment.height = 2.0f;
    for (auto _ : state)
    {
        // The newest chunk goes back to the pool, so that every build finds a free one.
        world->freeChunks.push_back(world->activeChunks.back());
        world->activeChunks.pop_back();
        world->BuildNextChunk();
        PhysicsStepUntimed(state);
    }
}
BENCHMARK(BM_ChunkBuild);

void BM_PlainChunkWrite(benchmark::State& state)
{
    if (!EnsurePlayer())
    {
        state.SkipWithError("the player did not start");
        return;
    }
    TerrainWorld* world = FlatWorld();
    TerrainWorld::Chunk* chunk = world->activeChunks.back();
    const int32_t n = world->pointsPerChunk;
    TerrainWorld::SegmentShape shape = world->segment;
    shape.sweep = 6.2831855f;
    shape.height = 2.0f;
    shape.count = 40;
    std::vector<Vector3> points(static_cast<size_t>(n) + 1);
    std::vector<Vector3> normals(static_cast<size_t>(n) + 1);
    for (auto _ : state)
    {
        shape.index = 0;
        const Vector3 origin = shape.Evaluate();
        auto& face = *chunk->faceVertices;
        auto& rim = *chunk->rimVertices;
        for (int32_t i = 0; i <= n; ++i)
        {
            shape.index = i;
            const Vector3 p = shape.Evaluate();
            const Vector3 local = p - origin;
            face[3 * i] = local;
            face[3 * i + 1] = local - Vector3(0, 5, 5);
            face[3 * i + 2] = local - Vector3(0, 10, 10);
            rim[2 * i] = local + Vector3(0, 0.1f, 0);
            rim[2 * i + 1] = local;
            points[static_cast<size_t>(i)] = p;
        }
        auto& uv = *chunk->faceUV;
        float u = 0.0f;
        float du = 0.1f;
        for (int32_t j = 0; j <= n; ++j)
        {
            uv[3 * j] = Vector2(u, 1.0f);
            uv[3 * j + 1] = Vector2(u, 0.5f);
            uv[3 * j + 2] = Vector2(u, 0.0f);
            u += du;
            if (u > 1.0f || u < 0.0f)
                du = -du;
        }
        for (int32_t k = 0; k <= n; ++k)
            GeometryUtils::SegmentNormal(points[static_cast<size_t>(k == 0 ? 0 : k - 1)],
                                         points[static_cast<size_t>(k == n ? n : k + 1)],
                                         normals[static_cast<size_t>(k)]);
        chunk->gameObject->get_transform()->set_position(origin);
        chunk->faceMesh->set_uv(chunk->faceUV);
        chunk->faceMesh->set_vertices(chunk->faceVertices);
        chunk->faceMesh->RecalculateBounds();
        chunk->rimMesh->set_vertices(chunk->rimVertices);
        chunk->rimMesh->RecalculateBounds();
        auto& edge = *chunk->edgePoints;
        for (int32_t i = 0; i <= n; ++i)
            edge[i] = Vector2(rim[2 * i].x, rim[2 * i].y);
        chunk->edgeCollider->set_points(chunk->edgePoints);
        benchmark::DoNotOptimize(normals.data());
        PhysicsStepUntimed(state);
    }
}
BENCHMARK(BM_PlainChunkWrite);
} // namespace

BENCHMARK_MAIN();
