#pragma once
// GroundPatternPlacer: a level component that, when it becomes active during a run, lays a group of objects
// from a spawn set along the slope from its own position: a plain row (optionally rising in an arc) that
// follows the ground object by object, or a bitmap pattern whose every dark pixel becomes one object, laid
// along the straight chord from the pattern's start to its end at most four objects per frame. Patterns come
// from its own list or from the current theme's. A pass whose ground sample fails is taken up again next frame.
//
// SceneryScatterer: keeps up to maxCount pooled scenery objects scattered, as a random walk, in a box ahead of
// the current player and returns them to the pool once the camera has left them far behind.

#include "Game/Flow/GameEnumerator.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <cstdint>
#include <vector>

class SpawnSet;

class GroundPatternPlacer : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(GroundPatternPlacer, ZorvaEngine::MonoBehaviour, "", "GroundPatternPlacer")
  public:
    // ---- Settings (serialized, in order) ----
    SpawnSet* set = nullptr;
    scripthost::ArrayOf<ZorvaEngine::Texture2D*>* patterns = nullptr;
    int32_t spawnFlags = 0;
    int32_t worldIndex = 0;
    int32_t rowCount = 0;
    // Above patternHeightLimit only this many leading own patterns may be drawn.
    int32_t easyPatternCount = 0;
    int32_t patternHeightLimit = 0;
    bool allowPatterns = true;
    bool arc = false;

    // ---- State ----
    ZorvaEngine::Texture2D* pattern = nullptr;
    ZorvaEngine::Vector3 cursor{0.0f, 0.0f, 0.0f};
    ZorvaEngine::Vector3 patternCursor{0.0f, 0.0f, 0.0f};
    int32_t placed = 0;
    float arcHeight = 0.0f;
    float arcRise = 0.0f;
    // 0 a plain row, 1 a pattern.
    int32_t mode = 0;
    int32_t rowsUntilPattern = -1;
    float lastGroundHeight = 999.0f;
    bool patternStarted = false;
    int32_t count = 8;
    bool done = false;

    void ChooseMode(float groundHeight);
    void Place();
    // Spawns the object of the pattern's pixel (x, y) above the chord whose normal is given.
    void SpawnPixel(int32_t x, int32_t y, ZorvaEngine::Vector3 chordNormal, ZorvaEngine::Quaternion rotation);

    void OnEnable();
    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<GroundPatternPlacer>& c);

  private:
    void ChoosePlainRow();
};

// The pattern routine: one pixel column after another, at most four spawns per frame.
class GroundPatternRoutine : public GameEnumerator
{
    ZORVA_SCRIPT_CLASS(GroundPatternRoutine, GameEnumerator, "", "GroundPatternPlacer/<LayPattern>c__Iterator0")
  public:
    GroundPatternPlacer* owner = nullptr;
    ZorvaEngine::Vector3 chordNormal{0.0f, 0.0f, 0.0f};
    ZorvaEngine::Vector3 stepAlong{0.0f, 0.0f, 0.0f};
    ZorvaEngine::Quaternion rotation = ZorvaEngine::Quaternion::get_identity();
    int32_t column = 0;
    int32_t row = 0;
    int32_t budget = 0;

    static void DeclareScriptMembers(scripthost::ClassBuilder<GroundPatternRoutine>& c);

  protected:
    int32_t Step(int32_t from) override;
};

class SceneryScatterer : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SceneryScatterer, ZorvaEngine::MonoBehaviour, "", "SceneryScatterer")
  public:
    // ---- Settings (serialized, in order) ----
    scripthost::ArrayOf<ZorvaEngine::GameObject*>* prefabs = nullptr;
    int32_t maxCount = 20;
    // An object is returned when the camera is more than x ahead of it, or more than y above or below it.
    ZorvaEngine::Vector2 cullDistance{100.0f, 100.0f};
    // The spawn box's corners, relative to the player.
    ZorvaEngine::Vector3 areaMin{20.0f, 0.0f, 50.0f};
    ZorvaEngine::Vector3 areaMax{50.0f, 0.0f, 100.0f};
    // The least and greatest random offset from the previous object.
    ZorvaEngine::Vector3 stepMin{-10.0f, -10.0f, 5.0f};
    ZorvaEngine::Vector3 stepMax{10.0f, 10.0f, 15.0f};

    // ---- State ----
    std::vector<ZorvaEngine::GameObject*> spawned;
    int32_t count = 0;
    ZorvaEngine::Vector3 lastPosition{0.0f, 0.0f, 0.0f};

    void Cull();
    void Fill(ZorvaEngine::Vector3 min, ZorvaEngine::Vector3 max);

    void Awake();
    void Update();
    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<SceneryScatterer>& c);
};

void DeclarePatternPlacementScriptClasses(scripthost::ModuleBuilder& m);
