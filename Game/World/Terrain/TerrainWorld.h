#pragma once
// TerrainWorld: the procedural slope of one world layer. Layer 0 is the slope the player rides; the others are
// scenery slopes at other depths that may follow a leader layer. A world generates its surface ahead of the
// camera as a chain of curved segments shaped by templates drawn from a weighted, shuffled bag, keeps it in a
// fixed pool of chunks of N + 1 points (consecutive chunks share their boundary point), shows each chunk with a
// banded face mesh and a rim strip, gives layer 0's chunks an engine edge collider and recycles the chunks
// that fall behind the view. It answers ground queries and circle sweeps over its chunks, the line colliders
// and overhang pieces registered with it. Main thread only.

#include "Game/World/Terrain/GeometryUtils.h"
#include "Game/World/Terrain/LineCollider.h"
#include "Game/World/Terrain/SlopeSegmentTemplate.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class OverhangBuilder;
class SpawnSet;

// The world layers; 0 is the slope the player rides.
enum WorldLayer : int32_t
{
    WorldLayer0 = 0,
    WorldLayer1 = 1,
    WorldLayer2 = 2,
    WorldLayer3 = 3,
};
inline constexpr int32_t kWorldLayerCount = 4;

class TerrainWorld : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(TerrainWorld, ZorvaEngine::MonoBehaviour, "", "TerrainWorld")
  public:
    // TerrainWorld/SegmentShape: the segment being generated.
    struct SegmentShape
    {
        ZorvaEngine::Vector3 start{0.0f, 0.0f, 0.0f};
        float height = 0.0f;
        float sweep = 0.0f;
        float phase = 0.0f;
        float step = 1.0f;
        int32_t count = 0;
        int32_t firstIndex = 0;
        int32_t index = 0;
        SlopeSegmentTemplate* segmentTemplate = nullptr;

        ZorvaEngine::Vector3 Evaluate() const;
    };
    // TerrainWorld/SegmentEntry: a segment's part in a chunk.
    struct SegmentEntry
    {
        SlopeSegmentTemplate* segmentTemplate = nullptr;
        int32_t localStart = 0;
        int32_t count = 0;
    };
    // TerrainWorld/Chunk: N + 1 surface points with their meshes and objects, made once at wake.
    struct Chunk
    {
        ZorvaEngine::GameObject* gameObject = nullptr;
        ZorvaEngine::Mesh* faceMesh = nullptr;
        ZorvaEngine::Mesh* rimMesh = nullptr;
        ZorvaEngine::EdgeCollider2D* edgeCollider = nullptr;
        std::vector<ZorvaEngine::Vector3> points;
        std::vector<ZorvaEngine::Vector3> normals;
        std::vector<SegmentEntry> segments;
        int32_t firstIndex = 0;
        int32_t endIndex = 0;
        // The meshes' vertex arrays, rewritten by every build (their triangles never change).
        scripthost::ArrayOf<ZorvaEngine::Vector3>* faceVertices = nullptr;
        scripthost::ArrayOf<ZorvaEngine::Vector3>* rimVertices = nullptr;
        scripthost::ArrayOf<ZorvaEngine::Vector2>* faceUV = nullptr;
        scripthost::ArrayOf<ZorvaEngine::Vector2>* edgePoints = nullptr;
    };
    // TerrainWorld/SegmentRef: a segment entry of an active chunk; use it at once (a retirement shifts it).
    struct SegmentRef
    {
        TerrainWorld* world = nullptr;
        int32_t chunkIndex = 0;
        int32_t entryIndex = 0;

        bool HasSegmentKind(const std::vector<std::string>& kinds, int32_t x, int32_t distance) const;
    };
    // TerrainWorld/SweepRecord: the record of one sweep.
    struct SweepRecord
    {
        ZorvaEngine::Vector3 position{0.0f, 0.0f, 0.0f};
        float radius = 0.0f;
        ZorvaEngine::Vector3 velocity{0.0f, 0.0f, 0.0f};
        float time = 0.0f;
        int32_t minIndex = 0;
        int32_t maxIndex = 0;
        int32_t chunkIndex = 0;
        int32_t retiredChunks = 0;
        ContactInfo* contacts = nullptr;
        int32_t contactCount = 0;
        bool complete = false;
    };
    static constexpr int32_t kNoChunk = 2147483647;

    // One world per layer; entries may be none.
    static std::array<TerrainWorld*, kWorldLayerCount> instances;
    // The world of the layer; none outside 0..3.
    static TerrainWorld* Get(int32_t layer);

    // Settings.
    ZorvaEngine::Material* rimMaterial = nullptr;
    ZorvaEngine::Material* faceMaterial = nullptr;
    SlopeSegmentTemplate* initialTemplate = nullptr;
    scripthost::ArrayOf<SlopeSegmentTemplate*>* templates = nullptr;
    WorldLayer layer = WorldLayer0;
    WorldLayer leaderLayer = WorldLayer0;
    float baseHeight = 0.0f;
    int32_t pointsAhead = 100;
    int32_t pointsBehind = 50;
    float step = 1.0f;
    float rimLift = 0.1f;
    ZorvaEngine::Vector2 bandDrop1{5.0f, 5.0f};
    ZorvaEngine::Vector2 bandDrop2{10.0f, 10.0f};
    int32_t pointsPerChunk = 20;
    int32_t maxContacts = 4;
    float middleRowV = 0.5f;
    float uvRepeat = 0.5f;
    bool worldSpaceUV = false;

    // Runtime state.
    SegmentShape segment;
    SlopeSegmentTemplate* currentTemplate = nullptr;
    std::vector<Chunk*> freeChunks;
    std::vector<Chunk*> activeChunks;
    std::vector<SlopeSegmentTemplate*> templateBag;
    std::vector<ContactInfo> contactBuffer;
    SweepRecord lastSweep;
    std::vector<LineCollider*> lineColliders;
    std::vector<LineCollider*> groundColliders;
    std::vector<OverhangBuilder*> pieces;
    std::vector<ZorvaEngine::Component*> layerObjects;
    int32_t originX = 0;
    int32_t templateStartDistance = 0;
    int32_t retiredChunks = 0;

    // --- Lifecycle and generation ---
    void Awake();
    void Update();
    void OnDisable();
    void OnDestroy();
    void Restart();
    // The enable switch of the run (the game-state manager enables before Restart, disables at tear-down).
    void SetEnabled(bool value) { set_enabled(value); }
    Chunk* CreateChunk();
    ZorvaEngine::Mesh* CreateFaceMesh();
    ZorvaEngine::Mesh* CreateRimMesh();
    void BeginSegment(ZorvaEngine::Vector3 position, int32_t firstIndex, SegmentShape& shape);
    void AdvanceTemplate();
    void RefillTemplateBag();
    bool BuildNextChunk(SegmentShape& shape);
    bool BuildNextChunk() { return BuildNextChunk(segment); }

    // --- Registries ---
    void RegisterLineCollider(LineCollider* collider);
    void UnregisterLineCollider(LineCollider* collider);
    void RegisterPiece(OverhangBuilder* piece);
    void UnregisterPiece(OverhangBuilder* piece);
    void RegisterLayerObject(ZorvaEngine::Component* object);
    void UnregisterLayerObject(ZorvaEngine::Component* object);
    WorldLayer LeaderLayer() const { return leaderLayer; }
    const std::vector<Chunk*>& ActiveChunks() const { return activeChunks; }
    bool HasTemplateKind(const std::string& kind) const;
    // The placement sets the world spawns from: the current template's set, a one-entry array (the entry may
    // be none).
    scripthost::ArrayOf<SpawnSet*>* ObjectSets();

    // --- Ground and segment queries ---
    bool SampleGround(float x, float& y);
    bool SampleGroundContact(float x, float& y, ZorvaEngine::Vector3& normal, bool skipPieces);
    bool SampleGroundBelow(ZorvaEngine::Vector3 position, float& y, ZorvaEngine::Vector3& normal);
    bool SampleSurface(float x, bool wantNormal, bool skipPieces, ZorvaEngine::Vector3& point,
                       ZorvaEngine::Vector3& normal);
    bool SampleSurfaceBelow(ZorvaEngine::Vector3 position, ZorvaEngine::Vector3& point, ZorvaEngine::Vector3& normal);
    bool HeightAboveChord(ZorvaEngine::Vector3 position, float& height);
    bool IsAboveSurface(ZorvaEngine::Vector3 position);
    bool IsAtOrBelowSurface(ZorvaEngine::Vector3 position);
    bool HasPieceAt(int32_t x);
    int32_t ClassifyPieceAt(float x);
    bool IsRetainedX(float x);
    std::optional<SegmentRef> GetSegmentAt(int32_t x);
    std::string GetSegmentKindAt(int32_t x);

    // --- Circle sweep ---
    bool SweepCircle(ZorvaEngine::Vector3 position, float radius, ZorvaEngine::Vector3 velocity, float time,
                     int32_t moverLayer, ContactInfo& contact);
    bool ProbeGround(ZorvaEngine::Vector3 position, float radius, ZorvaEngine::Vector3 velocity, ContactInfo& contact);
    bool ProbeGroundAbove(ZorvaEngine::Vector3 position, float radius, ZorvaEngine::Vector3 velocity,
                          ContactInfo& contact);
    int32_t FindChunkIndex(int32_t pointIndex) const;

    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<TerrainWorld>& c);
    static void ResetForTests();

  private:
    bool IsFollowing() const { return leaderLayer != layer; }
    bool SkipsThisDevice() const;
    // Applies the candidate rule to the hit in contactBuffer[count]; false once the buffer is full.
    bool KeepCandidate(ContactInfo& contact, int32_t& count);

    std::vector<std::unique_ptr<Chunk>> m_Pool;
    bool m_Registered = false;
};

void DeclareTerrainWorldScriptClasses(scripthost::ModuleBuilder& m);
