/*
 * Builds wavy ground ahead of the camera from a fixed pool of chunks and reuses those left behind.
 * Awake fills the pool and enters the world in a table by layer; Restart lays the first chunks,
 * and Update then adds and retires at most one per call. BuildNextChunk walks the points of the
 * current segment and has BeginSegment start another when it runs out, while AdvanceTemplate draws
 * the template for the one after from a shuffled bag. A world that follows another layer shapes
 * its ground on the leader's, so the leader must be built first. The pool owns the chunks; the
 * free and active lists only point to them.
 */
#include "Game/World/Terrain/TerrainWorld.h"

#include "Game/World/Terrain/OverhangBuilder.h"
#include "Game/World/Terrain/PlacementManager.h"
#include "Game/World/Terrain/SlopeGameLink.h"
#include "Game/World/Terrain/TerrainConstants.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Platform/ScriptHost/CoreLibrary.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/InputScriptClasses.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/SmallScriptTypes.h"

#include <algorithm>

using terraintext::IsLive;
using ZorvaEngine::Mathf;
using ZorvaEngine::Vector2;
using ZorvaEngine::Vector3;

// One slot per layer, null where no world is registered. Read it through Get, which also rejects
// an index out of range and a destroyed world.
std::array<TerrainWorld*, kWorldLayerCount> TerrainWorld::instances{};

namespace
{
constexpr float kDegreesToRadians = 0.017453292f;
// The device generation on which layer 2 is never generated.
constexpr int32_t kSkippedLayerGeneration = 9;

// The table is a plain C++ static, so the worlds in it are reported to the tracer here. Empty
// slots are passed on as null.
void MarkTerrainWorlds(scripthost::Tracer& tracer, void*)
{
    for (TerrainWorld* world : TerrainWorld::instances)
        tracer.Mark(world);
}

void EnsureTerrainWorldsRooted()
{
    // A local static is initialised once, so the provider is added a single time however many
    // worlds wake up.
    static const bool rooted = []
    {
        scripthost::Heap::AddRootProvider(&MarkTerrainWorlds, nullptr);
        return true;
    }();
    (void)rooted;
}

const char* LayerName(int32_t layer)
{
    static const char* const kNames[kWorldLayerCount] = {"WorldLayer0", "WorldLayer1", "WorldLayer2", "WorldLayer3"};
    return layer >= 0 && layer < kWorldLayerCount ? kNames[layer] : "";
}

// u of each of the N + 1 columns: 0 at the first, du = 1 / (N x repeat) after each column, du turning round
// once u leaves 0..1 (the new u itself is kept).
std::vector<float> ColumnU(int32_t n, float uvRepeat)
{
    std::vector<float> u(static_cast<size_t>(n) + 1);
    float value = 0.0f;
    float du = 1.0f / (static_cast<float>(n) * uvRepeat);
    for (int32_t j = 0; j <= n; ++j)
    {
        u[static_cast<size_t>(j)] = value;
        value += du;
        // With n = 4 and a repeat of 0.5, du is 0.5 and the columns get 0, 0.5, 1, 1.5, 1: the
        // step turns only after the range has been left.
        if (value > 1.0f || value < 0.0f)
            du = -du;
    }
    return u;
}
} // namespace

// Point number index of the segment, computed from its start each time, so no rounding error
// builds up along x. With a phase of 90 and a sweep of 180 degrees the sine goes from 1 to -1, and
// y climbs from start.y to start.y + height. count must not be zero.
Vector3 TerrainWorld::SegmentShape::Evaluate() const
{
    const float f = static_cast<float>(index) / static_cast<float>(count);
    return Vector3(start.x + step * static_cast<float>(index),
                   start.y + height * (0.5f - 0.5f * Mathf::Sin(phase + f * sweep)), start.z);
}

TerrainWorld* TerrainWorld::Get(int32_t layerIndex)
{
    if (layerIndex < 0 || layerIndex >= kWorldLayerCount)
        return nullptr;
    TerrainWorld* world = instances[static_cast<size_t>(layerIndex)];
    return IsLive(world) ? world : nullptr;
}

void TerrainWorld::ResetForTests()
{
    instances.fill(nullptr);
}

void TerrainWorld::Awake()
{
    // Comes before the world enters the table, so that the entry is traced from the start.
    EnsureTerrainWorldsRooted();
    const int32_t slot = static_cast<int32_t>(layer);
    if (slot < 0 || slot >= kWorldLayerCount)
    {
        // Data naming no layer: the world registers nowhere (there are four slots).
        ZorvaEngine::Debug::LogError(std::string(GameConstants::kTerrainLayerOutOfRangeError) + std::to_string(slot));
    }
    else
    {
        // A second live world on the same layer is reported but still takes the slot over; from
        // then on Get returns the newcomer.
        if (IsLive(instances[static_cast<size_t>(slot)]) && instances[static_cast<size_t>(slot)] != this)
            ZorvaEngine::Debug::LogError(std::string(GameConstants::kDuplicateTerrainWorldError) + LayerName(slot));
        instances[static_cast<size_t>(slot)] = this;
        m_Registered = true;
    }
    // (pointsAhead + pointsBehind) / pointsPerChunk chunks; none without a positive chunk size.
    const int32_t chunks = pointsPerChunk >= 1 ? (pointsAhead + pointsBehind) / pointsPerChunk : 0;
    // The division drops the remainder: 45 points ahead, 10 behind and 10 per chunk give 5 chunks.
    // No chunk is created after this, so the number also caps how much ground can lie at once.
    for (int32_t i = 0; i < chunks; ++i)
        freeChunks.push_back(CreateChunk());
    // The sweep always writes slot 0: at least one record.
    contactBuffer.assign(static_cast<size_t>(std::max(1, maxContacts)), ContactInfo());
    for (ContactInfo& record : contactBuffer)
        record.Reset();
}

// A world whose slot was taken over by a later one finds no entry of its own and leaves the
// newcomer registered.
void TerrainWorld::OnDestroy()
{
    // The table holds live worlds only: a destroyed one leaves its slot.
    for (TerrainWorld*& entry : instances)
        if (entry == this)
            entry = nullptr;
}

// Creates one pool entry: a face object under the world, a rim object under the face, their
// meshes, and the arrays that BuildNextChunk refills on each use. pointsPerChunk fixes all the
// sizes here, so it must not change afterwards.
TerrainWorld::Chunk* TerrainWorld::CreateChunk()
{
    const int32_t n = pointsPerChunk;
    auto chunk = std::make_unique<Chunk>();
    chunk->points.assign(static_cast<size_t>(n) + 1, Vector3());
    chunk->normals.assign(static_cast<size_t>(n) + 1, Vector3());

    // An unknown layer name gives a negative number, which is replaced by layer 0.
    int32_t renderLayer = ZorvaEngine::LayerMask::NameToLayer(terraintext::Str(GameConstants::kTerrainRenderLayerName));
    if (renderLayer < 0)
        renderLayer = 0;

    ZorvaEngine::GameObject* face =
        ZorvaEngine::GameObject::Create(terraintext::Str(GameConstants::kTerrainChunkObjectName));
    face->set_layer(renderLayer);
    face->get_transform()->set_parent(get_transform());
    auto* faceFilter = dynamic_cast<ZorvaEngine::MeshFilter*>(face->AddComponent(terraintext::Str("MeshFilter")));
    chunk->faceMesh = CreateFaceMesh();
    if (faceFilter != nullptr)
        faceFilter->set_sharedMesh(chunk->faceMesh);
    auto* faceRenderer = dynamic_cast<ZorvaEngine::Renderer*>(face->AddComponent(terraintext::Str("MeshRenderer")));
    if (faceRenderer != nullptr && IsLive(faceMaterial))
        faceRenderer->set_material(faceMaterial);

    ZorvaEngine::GameObject* rim =
        ZorvaEngine::GameObject::Create(terraintext::Str(GameConstants::kTerrainRimObjectName));
    rim->set_layer(renderLayer);
    rim->get_transform()->set_parent(face->get_transform());
    auto* rimFilter = dynamic_cast<ZorvaEngine::MeshFilter*>(rim->AddComponent(terraintext::Str("MeshFilter")));
    chunk->rimMesh = CreateRimMesh();
    if (rimFilter != nullptr)
        rimFilter->set_sharedMesh(chunk->rimMesh);
    auto* rimRenderer = dynamic_cast<ZorvaEngine::Renderer*>(rim->AddComponent(terraintext::Str("MeshRenderer")));
    if (rimRenderer != nullptr && IsLive(rimMaterial))
        rimRenderer->set_material(rimMaterial);
    chunk->edgeCollider = rim->AddComponent<ZorvaEngine::EdgeCollider2D>();

    // Hidden until BuildNextChunk has given it a shape. The rim is a child of the face, so this
    // one switch covers both.
    face->SetActive(false);
    chunk->gameObject = face;
    chunk->faceVertices = terraintext::NewArray<Vector3>(3 * (n + 1));
    chunk->rimVertices = terraintext::NewArray<Vector3>(2 * (n + 1));
    chunk->faceUV = terraintext::NewArray<Vector2>(3 * (n + 1));
    chunk->edgePoints = terraintext::NewArray<Vector2>(n + 1);
    // The pool holds the chunk through a unique_ptr, so the raw pointer returned stays valid when
    // the vector grows.
    m_Pool.push_back(std::move(chunk));
    return m_Pool.back().get();
}

// Lays out the parts of the face that do not depend on the terrain's shape: three vertices per
// point (top, middle, bottom) and four triangles per column. For n = 2 that is 9 vertices and 24
// indices, the highest being 3 + 5 = 8. The vertices stay at zero until a chunk is built.
ZorvaEngine::Mesh* TerrainWorld::CreateFaceMesh()
{
    const int32_t n = pointsPerChunk;
    ZorvaEngine::Mesh* mesh = ZorvaEngine::Mesh::Create();
    auto* vertices = terraintext::NewArray<Vector3>(3 * (n + 1));
    auto* triangles = terraintext::NewArray<int32_t>(12 * n);
    for (int32_t c = 0; c < n; ++c)
    {
        const int32_t v = 3 * c;
        // v, v + 1 and v + 2 are the left side of the column from top to bottom, v + 3 to v + 5
        // the right side. The first six indices fill the upper band, the others the lower one.
        const int32_t order[12] = {v, v + 3, v + 1, v + 1, v + 3, v + 4, v + 1, v + 4, v + 2, v + 2, v + 4, v + 5};
        for (int32_t k = 0; k < 12; ++k)
            (*triangles)[12 * c + k] = order[k];
    }
    auto* uv = terraintext::NewArray<Vector2>(3 * (n + 1));
    const std::vector<float> u = ColumnU(n, uvRepeat);
    for (int32_t j = 0; j <= n; ++j)
    {
        (*uv)[3 * j] = Vector2(u[static_cast<size_t>(j)], 1.0f);
        (*uv)[3 * j + 1] = Vector2(u[static_cast<size_t>(j)], middleRowV);
        (*uv)[3 * j + 2] = Vector2(u[static_cast<size_t>(j)], 0.0f);
    }
    mesh->set_vertices(vertices);
    mesh->set_triangles(triangles);
    mesh->set_uv(uv);
    mesh->MarkDynamic();
    return mesh;
}

// Same scheme as the face with two rows and one band: n = 2 gives 6 vertices and 12 indices. The
// rim's uv is set here once; BuildNextChunk renews only its vertices.
ZorvaEngine::Mesh* TerrainWorld::CreateRimMesh()
{
    const int32_t n = pointsPerChunk;
    ZorvaEngine::Mesh* mesh = ZorvaEngine::Mesh::Create();
    auto* vertices = terraintext::NewArray<Vector3>(2 * (n + 1));
    auto* triangles = terraintext::NewArray<int32_t>(6 * n);
    for (int32_t c = 0; c < n; ++c)
    {
        const int32_t v = 2 * c;
        const int32_t order[6] = {v, v + 2, v + 1, v + 1, v + 2, v + 3};
        for (int32_t k = 0; k < 6; ++k)
            (*triangles)[6 * c + k] = order[k];
    }
    auto* uv = terraintext::NewArray<Vector2>(2 * (n + 1));
    const std::vector<float> u = ColumnU(n, uvRepeat);
    for (int32_t j = 0; j <= n; ++j)
    {
        (*uv)[2 * j] = Vector2(u[static_cast<size_t>(j)], 1.0f);
        (*uv)[2 * j + 1] = Vector2(u[static_cast<size_t>(j)], 0.0f);
    }
    mesh->set_vertices(vertices);
    mesh->set_triangles(triangles);
    mesh->set_uv(uv);
    return mesh;
}

// Asked by both Restart and Update, so on that device the layer never gets a chunk.
bool TerrainWorld::SkipsThisDevice() const
{
    return layer == WorldLayer2 && ZorvaEngine::iPhone::get_generation() == kSkippedLayerGeneration;
}

// Lays ground only when no chunk is active, so a repeated call, or one from several followers,
// changes nothing.
void TerrainWorld::Restart()
{
    if (!activeChunks.empty())
        return;
    if (SkipsThisDevice())
        return;
    // OnDisable returns chunks to the free list without hiding them, so they are hidden here.
    for (Chunk* chunk : freeChunks)
        chunk->gameObject->SetActive(false);
    // The leader goes first because BeginSegment and BuildNextChunk sample its ground.
    if (IsFollowing())
        if (TerrainWorld* leader = Get(leaderLayer))
            leader->Restart();
    // Without an initial template there is no segment to begin (the data must name one).
    ZorvaEngine::Camera* camera = SlopeGameLink::GameCamera();
    if (!IsLive(initialTemplate) || camera == nullptr)
        return;
    const Vector3 own = get_transform()->get_position();
    const float depth = own.z - SlopeGameLink::FollowOffsetZ();
    const Vector3 p = camera->ViewportToWorldPoint(Vector3(0.0f, 0.5f, depth));
    // Snaps the start to a whole number of steps, so that point i lies at x = i * step;
    // SweepCircle divides by step to find points. With x 7.3 and a step of 0.5, f is 14 and the
    // ground starts at 7.
    const int32_t f = Mathf::FloorToInt(p.x / step);
    const Vector3 start(static_cast<float>(f) * step, baseHeight, own.z);
    // These values must be set before BeginSegment, which reads the current template and, through
    // AdvanceTemplate, measures the distance from originX.
    originX = Mathf::FloorToInt(start.x);
    templateStartDistance = 0;
    currentTemplate = initialTemplate;
    retiredChunks = 0;
    BeginSegment(start, f, segment);
    // Ends when the pool is used up or, for a follower, when the leader's ground does not reach
    // far enough.
    while (!freeChunks.empty())
        if (!BuildNextChunk(segment))
            break;
}

// Fills shape from the current template, with position as its first point. The callers here pass
// the member segment, and AdvanceTemplate depends on that, since it reads the start from there.
void TerrainWorld::BeginSegment(Vector3 position, int32_t firstIndex, SegmentShape& shape)
{
    SlopeSegmentTemplate* t = currentTemplate;
    shape.start = position;
    shape.sweep = kDegreesToRadians * t->sweepDegrees;
    shape.phase = kDegreesToRadians * t->phaseDegrees;
    shape.step = step;
    shape.count = ZorvaEngine::Random::Range(t->minSteps, t->maxSteps);
    shape.firstIndex = firstIndex;
    shape.index = 0;
    shape.segmentTemplate = t;
    float lift = 0.0f;
    // A follower aims at the leader's height at the far end of the segment: leader 12 there and
    // position.y 10 give a lift of 2, to which the random height is added. Without leader ground
    // at that point the lift stays 0.
    if (IsFollowing())
        if (TerrainWorld* leader = Get(leaderLayer))
        {
            float y = 0.0f;
            if (leader->SampleGround(position.x + step * static_cast<float>(shape.count), y))
                lift = y - position.y;
        }
    shape.height = lift + ZorvaEngine::Random::Range(t->minHeight, t->maxHeight);
    if (t->placementSet != nullptr && IsLive(PlacementManager::Instance))
        PlacementManager::Instance->SpawnFromSet(t->placementSet, position, ZorvaEngine::Quaternion::get_identity(),
                                                 t->spawnFlags);
    if (t->blocksPlacement && IsLive(PlacementManager::Instance))
        PlacementManager::Instance->AddBlockedSpan(
            position, position + Vector3(step * static_cast<float>(shape.count), 0.0f, 0.0f));
    // Comes last, so a change of template takes effect with the next segment and not with the one
    // just filled in.
    AdvanceTemplate();
}

// Changes the template once the current one has covered its span. If it took over at distance 100
// with a span of 50, a segment starting at 149 keeps it and one at 150 draws anew.
void TerrainWorld::AdvanceTemplate()
{
    const int32_t d = Mathf::FloorToInt(segment.start.x - static_cast<float>(originX));
    if (static_cast<float>(d - templateStartDistance) < currentTemplate->span)
        return;
    if (templateBag.empty())
        RefillTemplateBag();
    // The number is fixed before the loop because passed-over templates go to the back of the bag;
    // each entry is looked at once at most.
    const size_t entries = templateBag.size();
    for (size_t i = 0; i < entries; ++i)
    {
        SlopeSegmentTemplate* t = templateBag.front();
        if (static_cast<float>(d) >= t->minDistance)
        {
            // The drawn entry leaves the bag and does not come back before a refill, so the draws
            // follow the weights.
            templateBag.erase(templateBag.begin());
            currentTemplate = t;
            templateStartDistance = d;
            return;
        }
        templateBag.erase(templateBag.begin());
        templateBag.push_back(t);
    }
    // No template is allowed at this distance yet: the current one stays, and the next call finds
    // a freshly shuffled bag.
    RefillTemplateBag();
}

// Puts each live template in as often as its weight says: a weight of 3 gives three entries, 0 or
// less gives none. Without templates the bag stays empty and AdvanceTemplate keeps the current
// one.
void TerrainWorld::RefillTemplateBag()
{
    templateBag.clear();
    if (templates != nullptr)
        for (int32_t i = 0; i < templates->GetLength(); ++i)
        {
            SlopeSegmentTemplate* t = (*templates)[i];
            if (!IsLive(t))
                continue;
            for (int32_t k = 0; k < t->weight; ++k)
                templateBag.push_back(t);
        }
    CollectionUtils::Shuffle(templateBag);
}

// Shapes the oldest free chunk so that it continues the ground, and activates it. Returns false,
// with nothing changed, when no chunk is free or the leader is not far enough ahead; the caller
// can simply try again later.
bool TerrainWorld::BuildNextChunk(SegmentShape& shape)
{
    const int32_t n = pointsPerChunk;
    if (freeChunks.empty())
        return false;
    // This chunk will run past the current segment, and the new one samples the leader at its far
    // end. With n 10, 4 steps left and maxSteps 20, need is 6 + 20 = 26 steps, or 13 units at a
    // step of 0.5.
    if (IsFollowing() && (shape.count - shape.index) < n)
    {
        const int32_t need = n - (shape.count - shape.index) + currentTemplate->maxSteps;
        const float x = shape.Evaluate().x + static_cast<float>(Mathf::CeilToInt(static_cast<float>(need) * step));
        TerrainWorld* leader = Get(leaderLayer);
        float y = 0.0f;
        if (leader == nullptr || !leader->SampleGround(x, y))
            return false;
    }
    Chunk* chunk = freeChunks.front();
    freeChunks.erase(freeChunks.begin());
    auto& face = *chunk->faceVertices;
    auto& rim = *chunk->rimVertices;

    // The chunk's first point. Vertices are stored relative to it, and the object is moved there
    // below.
    const Vector3 origin = shape.Evaluate();
    const int32_t first = shape.firstIndex + shape.index;
    chunk->segments.clear();
    chunk->segments.push_back({shape.segmentTemplate, 0, shape.count});
    // x of a band drop is the height and y the depth along z; both are subtracted from the surface
    // point.
    const Vector3 drop1(0.0f, bandDrop1.x, bandDrop1.y);
    const Vector3 drop2(0.0f, bandDrop2.x, bandDrop2.y);
    const Vector3 lift(0.0f, rimLift, 0.0f);
    for (int32_t i = 0; i <= n; ++i)
    {
        const Vector3 p = shape.Evaluate();
        const Vector3 local = p - origin;
        face[3 * i] = local;
        face[3 * i + 1] = local - drop1;
        face[3 * i + 2] = local - drop2;
        rim[2 * i] = local + lift;
        rim[2 * i + 1] = local;
        chunk->points[static_cast<size_t>(i)] = p;
        // The last point does not advance the index, so the next chunk starts on the same point
        // and no gap opens.
        if (i < n)
        {
            shape.index += 1;
            if (shape.index > shape.count)
            {
                // p is the old segment's last point and serves as point 0 of the new one, hence
                // index 1. With firstIndex 0 and count 12, the next point is 12 + 1 = 13, so the
                // numbering runs on.
                BeginSegment(p, shape.firstIndex + shape.count, shape);
                shape.index = 1;
                chunk->segments.push_back({shape.segmentTemplate, i, shape.count});
            }
        }
    }

    ZorvaEngine::Transform* transform = chunk->gameObject->get_transform();
    // Must come before the world space uv below, which sends the vertices through this transform.
    transform->set_position(origin);
    auto& uv = *chunk->faceUV;
    if (!worldSpaceUV)
    {
        const std::vector<float> u = ColumnU(n, uvRepeat);
        for (int32_t j = 0; j <= n; ++j)
        {
            uv[3 * j] = Vector2(u[static_cast<size_t>(j)], 1.0f);
            uv[3 * j + 1] = Vector2(u[static_cast<size_t>(j)], middleRowV);
            uv[3 * j + 2] = Vector2(u[static_cast<size_t>(j)], 0.0f);
        }
    }
    else
    {
        // The chunk's last point, since the shape has already moved on; the uv is measured from
        // there and divided by the number of columns.
        const Vector3 o = shape.Evaluate();
        const float columns = static_cast<float>(n);
        for (int32_t v = 0; v < 3 * (n + 1); ++v)
        {
            const Vector3 w = transform->TransformPoint(face[v]) - o;
            uv[v] = Vector2(w.x / columns, w.y / columns);
        }
    }

    auto& points = chunk->points;
    auto& normals = chunk->normals;
    if (n >= 1)
    {
        // The two outer points have one neighbour within the chunk and take the normal of their
        // only segment; inner ones take it from the line between both neighbours.
        GeometryUtils::SegmentNormal(points[0], points[1], normals[0]);
        for (int32_t k = 1; k < n; ++k)
            GeometryUtils::SegmentNormal(points[static_cast<size_t>(k - 1)], points[static_cast<size_t>(k + 1)],
                                         normals[static_cast<size_t>(k)]);
        GeometryUtils::SegmentNormal(points[static_cast<size_t>(n - 1)], points[static_cast<size_t>(n)],
                                     normals[static_cast<size_t>(n)]);
    }

    chunk->faceMesh->set_uv(chunk->faceUV);
    chunk->faceMesh->set_vertices(chunk->faceVertices);
    // The vertices have been replaced, so the old bounds would no longer enclose the mesh.
    chunk->faceMesh->RecalculateBounds();
    chunk->rimMesh->set_vertices(chunk->rimVertices);
    chunk->rimMesh->RecalculateBounds();
    chunk->firstIndex = first;
    // Index of the last point, which is also the firstIndex of the chunk that follows.
    chunk->endIndex = first + n;
    // Only layer 0 gets an edge for the physics engine. It follows the rim's upper row and so lies
    // rimLift above the points that SweepCircle tests.
    if (layer == WorldLayer0 && IsLive(chunk->edgeCollider))
    {
        auto& edge = *chunk->edgePoints;
        for (int32_t i = 0; i <= n; ++i)
            edge[i] = Vector2(rim[2 * i].x, rim[2 * i].y);
        chunk->edgeCollider->set_points(chunk->edgePoints);
    }
    chunk->gameObject->SetActive(true);
    // Appending at the back keeps the list in rising order, as FindChunkIndex and the retiring in
    // Update need it.
    activeChunks.push_back(chunk);
    return true;
}

// Does nothing until Restart has laid the first chunks. Layers other than 0 also stand still while
// the summary screen shows.
void TerrainWorld::Update()
{
    if (activeChunks.empty())
        return;
    if (layer != WorldLayer0 && SlopeGameLink::IsSummaryScreenShowing())
        return;
    if (SkipsThisDevice())
        return;
    ZorvaEngine::Camera* camera = ZorvaEngine::Camera::get_main();
    if (!IsLive(camera))
        return;
    const float depth = get_transform()->get_position().z - camera->get_transform()->get_position().z;
    const int32_t r = Mathf::FloorToInt(camera->ViewportToWorldPoint(Vector3(1.0f, 0.0f, depth)).x / step);
    // With the newest chunk starting at point 100 and pointsAhead 30, a right edge at point 71
    // asks for another. A failed build is tried again on the next call.
    if (r > activeChunks.back()->firstIndex - pointsAhead)
        BuildNextChunk(segment);
    // Viewport x -1 lies one screen width left of the visible edge, so a chunk is well out of view
    // when it goes. With endIndex 20 and pointsBehind 10 it retires from point 31 on.
    const int32_t l = Mathf::FloorToInt(camera->ViewportToWorldPoint(Vector3(-1.0f, 0.0f, depth)).x / step);
    if (!activeChunks.empty() && l > activeChunks.front()->endIndex + pointsBehind)
    {
        Chunk* oldest = activeChunks.front();
        oldest->gameObject->SetActive(false);
        freeChunks.push_back(oldest);
        activeChunks.erase(activeChunks.begin());
        // Each retirement moves the remaining chunks down one position in activeChunks;
        // SweepCircle stores this count beside the position it found.
        retiredChunks += 1;
    }
}

// Returns the active chunks to the free list. With none active, Update stays idle until Restart
// runs again.
void TerrainWorld::OnDisable()
{
    for (Chunk* chunk : activeChunks)
        freeChunks.push_back(chunk);
    activeChunks.clear();
    templateBag.clear();
    lineColliders.clear();
}

// collider must not be null. isGround is read only now, so a later change of the flag does not
// move the collider between the lists.
void TerrainWorld::RegisterLineCollider(LineCollider* collider)
{
    lineColliders.push_back(collider);
    if (collider->isGround)
        groundColliders.push_back(collider);
}

// Clears both lists whatever the flag says now, including double entries; an unknown collider has
// no effect.
void TerrainWorld::UnregisterLineCollider(LineCollider* collider)
{
    lineColliders.erase(std::remove(lineColliders.begin(), lineColliders.end(), collider), lineColliders.end());
    groundColliders.erase(std::remove(groundColliders.begin(), groundColliders.end(), collider), groundColliders.end());
}

// SweepCircle tests the pieces in the order they were registered, which counts when the contact
// buffer fills up.
void TerrainWorld::RegisterPiece(OverhangBuilder* piece)
{
    pieces.push_back(piece);
}

void TerrainWorld::UnregisterPiece(OverhangBuilder* piece)
{
    pieces.erase(std::remove(pieces.begin(), pieces.end(), piece), pieces.end());
}

void TerrainWorld::RegisterLayerObject(ZorvaEngine::Component* object)
{
    layerObjects.push_back(object);
}

void TerrainWorld::UnregisterLayerObject(ZorvaEngine::Component* object)
{
    layerObjects.erase(std::remove(layerObjects.begin(), layerObjects.end(), object), layerObjects.end());
}

bool TerrainWorld::HasTemplateKind(const std::string& kind) const
{
    if (templates == nullptr)
        return false;
    for (int32_t i = 0; i < templates->GetLength(); ++i)
        if (IsLive((*templates)[i]) && (*templates)[i]->GetKind() == kind)
            return true;
    return false;
}

// The array has exactly one element, which is null when there is no live current template.
scripthost::ArrayOf<SpawnSet*>* TerrainWorld::ObjectSets()
{
    auto* sets = terraintext::NewArray<SpawnSet*>(1);
    (*sets)[0] = IsLive(currentTemplate) ? currentTemplate->placementSet : nullptr;
    return sets;
}

// Reports the script objects held in plain C++ members and containers. A new member of that kind
// needs a line here, or the collector may free its object while it is still in use. The pool
// covers free and active chunks alike.
void TerrainWorld::TraceExtraReferences(scripthost::Tracer& tracer)
{
    for (const auto& chunk : m_Pool)
    {
        tracer.Mark(chunk->gameObject);
        tracer.Mark(chunk->faceMesh);
        tracer.Mark(chunk->rimMesh);
        tracer.Mark(chunk->edgeCollider);
        tracer.Mark(chunk->faceVertices);
        tracer.Mark(chunk->rimVertices);
        tracer.Mark(chunk->faceUV);
        tracer.Mark(chunk->edgePoints);
        for (const SegmentEntry& entry : chunk->segments)
            tracer.Mark(entry.segmentTemplate);
    }
    tracer.Mark(segment.segmentTemplate);
    tracer.Mark(currentTemplate);
    for (SlopeSegmentTemplate* t : templateBag)
        tracer.Mark(t);
    for (const ContactInfo& record : contactBuffer)
        record.Trace(tracer);
    for (LineCollider* collider : lineColliders)
        tracer.Mark(collider);
    for (LineCollider* collider : groundColliders)
        tracer.Mark(collider);
    for (OverhangBuilder* piece : pieces)
        tracer.Mark(piece);
    for (ZorvaEngine::Component* object : layerObjects)
        tracer.Mark(object);
}

// The settings are declared without a flag; the values that change while the world runs are marked
// private.
void TerrainWorld::DeclareScriptMembers(scripthost::ClassBuilder<TerrainWorld>& c)
{
    using T = TerrainWorld;
    c.Field<&T::rimMaterial>("rimMaterial")
        .Field<&T::faceMaterial>("faceMaterial")
        .Field<&T::initialTemplate>("initialTemplate")
        .Field<&T::templates>("templates")
        .Field<&T::layer>("layer")
        .Field<&T::leaderLayer>("leaderLayer")
        .Field<&T::baseHeight>("baseHeight")
        .Field<&T::pointsAhead>("pointsAhead")
        .Field<&T::pointsBehind>("pointsBehind")
        .Field<&T::step>("step")
        .Field<&T::rimLift>("rimLift")
        .Field<&T::bandDrop1>("bandDrop1")
        .Field<&T::bandDrop2>("bandDrop2")
        .Field<&T::pointsPerChunk>("pointsPerChunk")
        .Field<&T::maxContacts>("maxContacts")
        .Field<&T::middleRowV>("middleRowV")
        .Field<&T::uvRepeat>("uvRepeat")
        .Field<&T::worldSpaceUV>("worldSpaceUV")
        .Field<&T::currentTemplate>("currentTemplate", scripthost::kFieldPrivate)
        .Field<&T::originX>("originX", scripthost::kFieldPrivate)
        .Field<&T::templateStartDistance>("templateStartDistance", scripthost::kFieldPrivate)
        .Field<&T::retiredChunks>("retiredChunks", scripthost::kFieldPrivate)
        .Method<&T::Awake>("Awake")
        .Method<&T::Update>("Update")
        .Method<&T::OnDisable>("OnDisable")
        .Method<&T::OnDestroy>("OnDestroy")
        .Method<&T::Restart>("Restart");
}

void DeclareTerrainWorldScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Enum<WorldLayer>("", "WorldLayer", scripthost::GetEnumClass());
    m.Class<SlopeSegmentTemplate>();
    m.Class<TerrainWorld>();
}
