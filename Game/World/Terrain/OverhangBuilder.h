#pragma once
// OverhangBuilder: grows a raised, overhanging ledge along the slope while the terrain world generates the
// ground under it. Column by column it samples the ground, computes a ramp up, a deck with an undulating
// underside and a drop back down, and writes five strip meshes (back wall, lip, front face, band, top cap
// with an edge collider). Its top, underside and ground lines are collidable and samplable ground of the
// terrain world while it is registered there. When every column is built it shows the meshes, places spawn
// sets along and between the lines and blocks the placement manager at both ends. Main thread only.

#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <cstdint>
#include <vector>

class SpawnSet;

// One strip mesh of the overhang: a child object, its mesh, filter and renderer, the vertex and texture
// coordinate arrays, and the next vertex to write.
struct MeshStrip
{
    ZorvaEngine::GameObject* gameObject = nullptr;
    ZorvaEngine::Mesh* mesh = nullptr;
    ZorvaEngine::MeshFilter* filter = nullptr;
    ZorvaEngine::Renderer* renderer = nullptr;
    scripthost::ArrayOf<ZorvaEngine::Vector3>* vertices = nullptr;
    scripthost::ArrayOf<ZorvaEngine::Vector2>* uv = nullptr;
    bool threeRows = false;
    int32_t writeIndex = 0;

    int32_t Length() const { return vertices != nullptr ? vertices->GetLength() : 0; }
    void AddColumn3(ZorvaEngine::Vector3 top, ZorvaEngine::Vector3 bottom, float depthOffset);
    void AddColumn2(ZorvaEngine::Vector3 top, ZorvaEngine::Vector3 bottom);
    void Commit();
    void Hide();
    void Reset() { writeIndex = 0; }
};

// An inclusive range of line indices.
struct ColumnSpan
{
    int32_t first = 0;
    int32_t last = 0;
    bool Contains(int32_t i) const { return first <= i && i <= last; }
    bool Overlaps(int32_t a, int32_t b) const { return Contains(a) || Contains(b); }
};

class OverhangBuilder : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(OverhangBuilder, ZorvaEngine::MonoBehaviour, "", "OverhangBuilder")
  public:
    static constexpr const char* kBackWallName = "Back Wall";
    static constexpr const char* kLipName = "Lip";
    static constexpr const char* kFaceName = "Face";
    static constexpr const char* kBandName = "Band";
    static constexpr const char* kCapName = "Cap";
    static constexpr const char* kBackWallTextureProperty = "_MainTex";
    static constexpr const char* kFillChanceKey = "OverhangFillChance";

    // Settings, in order.
    ZorvaEngine::Material* backWallMaterial = nullptr;
    ZorvaEngine::Material* lipMaterial = nullptr;
    ZorvaEngine::Material* faceMaterial = nullptr;
    ZorvaEngine::Material* bandMaterial = nullptr;
    ZorvaEngine::Material* capMaterial = nullptr;
    SpawnSet* groundSet = nullptr;
    SpawnSet* undersideSet = nullptr;
    SpawnSet* fillSet = nullptr;
    int32_t worldIndex = 0;
    float columnWidth = 1.0f;
    float capThickness = 0.1f;
    float minDeckThickness = 4.0f;
    float deckThickness = 10.0f;
    int32_t minColumns = 100;
    int32_t maxColumns = 200;
    int32_t rampUpColumns = 10;
    int32_t thicknessInColumns = 50;
    int32_t startExtension = 0;
    int32_t rampDownColumns = 4;
    int32_t thicknessOutColumns = 20;
    int32_t endExtension = 0;
    int32_t steepOutColumns = 2;
    int32_t blockMargin = 3;
    float faceBulge = -5.0f;
    float height = 10.0f;
    float undulationHeight = 3.0f;
    float undulationLength = 10.0f;
    float backWallDepth = 1.0f;
    float groundSink = 0.5f;
    float lipThickness = 2.0f;
    float colliderRaise = 0.0f;
    float maxGroundAngle = 45.0f;
    ZorvaEngine::Vector2 backWallTextureScale{1.0f, 1.0f};
    int32_t backWallTile = 20;
    bool backWallPlanarUv = false;
    int32_t lipUvRepeat = 10;
    bool facePlanarUv = false;
    int32_t faceUvRepeat = 10;
    int32_t bandUvRepeat = 10;
    int32_t capUvRepeat = 10;
    float fillChanceStep = 0.5f;
    int32_t fillCountMin = 1;
    int32_t fillCountMax = 3;
    float fillColumnChance = 0.5f;

    // State.
    std::vector<ColumnSpan> occupiedSpans;
    MeshStrip backWall;
    MeshStrip lip;
    MeshStrip face;
    MeshStrip band;
    MeshStrip cap;
    std::vector<ZorvaEngine::Vector3> topPoints;
    std::vector<ZorvaEngine::Vector3> undersidePoints;
    std::vector<ZorvaEngine::Vector3> groundPoints;
    int32_t columnCount = 0;
    int32_t edgePointCount = 0;
    int32_t column = 0;
    int32_t lastColumn = 0;
    int32_t thicknessOut = 0;
    ZorvaEngine::Vector3 cursor{0.0f, 0.0f, 0.0f};
    bool finished = false;
    ZorvaEngine::Vector2 boundsMin{0.0f, 0.0f};
    ZorvaEngine::Vector2 boundsMax{0.0f, 0.0f};
    ZorvaEngine::Vector2 edgeBoundsMin{0.0f, 0.0f};
    ZorvaEngine::Vector2 edgeBoundsMax{0.0f, 0.0f};

    // Queries of the terrain world.
    void GetBounds(ZorvaEngine::Vector2& min, ZorvaEngine::Vector2& max) const
    {
        min = boundsMin;
        max = boundsMax;
    }
    void GetEdgeBounds(ZorvaEngine::Vector2& min, ZorvaEngine::Vector2& max) const
    {
        min = edgeBoundsMin;
        max = edgeBoundsMax;
    }
    int32_t GetEdgePointCount() const { return edgePointCount; }
    const std::vector<ZorvaEngine::Vector3>& GetTopPoints() const { return topPoints; }
    const std::vector<ZorvaEngine::Vector3>& GetUndersidePoints() const { return undersidePoints; }
    bool HasRaisedCollider() const { return colliderRaise > 0.0f; }
    // x lies in the lines' x-range (minimum inclusive, maximum exclusive).
    bool EdgeRangeHolds(float x) const { return edgePointCount > 0 && x >= edgeBoundsMin.x && x < edgeBoundsMax.x; }

    MeshStrip CreateThreeRowStrip(const char* name, int32_t columns, ZorvaEngine::Material* material, float repeat);
    MeshStrip CreateTwoRowStrip(const char* name, int32_t columns, ZorvaEngine::Material* material, float repeat);
    void BuildPass();
    void Finish();
    void PlaceAlongLine(SpawnSet* set, const std::vector<ZorvaEngine::Vector3>& line);
    void FillBetweenLines(SpawnSet* set, const std::vector<ZorvaEngine::Vector3>& ground,
                          const std::vector<ZorvaEngine::Vector3>& underside);

    void Awake();
    void OnEnable();
    void OnDisable();
    void Update();
    void OnDrawGizmos();
    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<OverhangBuilder>& c);

  private:
    MeshStrip CreateStrip(const char* name, int32_t columns, ZorvaEngine::Material* material, float repeat,
                          bool threeRows);
    void AddLinePoints(ZorvaEngine::Vector3 top, ZorvaEngine::Vector3 underside, ZorvaEngine::Vector3 ground);
};

void DeclareOverhangScriptClasses(scripthost::ModuleBuilder& m);
