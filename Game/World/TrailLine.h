#pragma once
// Line-renderer trails that draw the recent path of their object: TrailLine (shown while enabled, its width
// and start colour driven by its owner) and FadingTrailLine (fades out over its lifetime after each enable,
// then deactivates its object). A trail keeps up to maxPoints positions; a new one is added once the object
// has moved minDistance from the last, the oldest drops out when full, and between additions the newest
// entry follows the object. Vertex 0 is the newest point, so the start width and colour sit at the object.

#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <cstdint>
#include <vector>

// The points of one trail and how they reach its line renderer (shared by both trail behaviours).
class TrailPath
{
  public:
    void Allocate(int32_t maxPoints) { points.assign(maxPoints > 0 ? static_cast<size_t>(maxPoints) : 0u, {}); }
    void Fill(ZorvaEngine::Vector3 p) { points.assign(points.size(), p); }
    // Appends p (shifting the oldest out when full) and rewrites the line's vertices, newest first.
    void AddPoint(ZorvaEngine::LineRenderer* line, ZorvaEngine::Vector3 p);
    // The per-frame step: a new point once p is minDistance from the last, else the newest entry moves to p
    // (the line shows it at the next added point).
    void Follow(ZorvaEngine::LineRenderer* line, ZorvaEngine::Vector3 p, float minDistanceSquared);

    std::vector<ZorvaEngine::Vector3> points;
    int32_t lastIndex = -1; // -1 while empty
    ZorvaEngine::Vector3 lastPoint{0.0f, 0.0f, 0.0f};
};

class TrailLine : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(TrailLine, ZorvaEngine::MonoBehaviour, "", "TrailLine")
  public:
    // Serialized settings, in order.
    ZorvaEngine::Material* material = nullptr;
    // Read by owners that instantiate the trail under themselves: 1 at the prefab's local offset, else at the
    // owner's origin.
    int32_t attachMode = 0;
    int32_t maxPoints = 50;
    float minDistance = 0.25f; // world units between added points
    float width = 1.0f;        // start width
    float endWidth = 0.0f;
    ZorvaEngine::Color startColor{1.0f, 1.0f, 1.0f, 1.0f};
    ZorvaEngine::Color endColor{0.0f, 0.0f, 0.0f, 1.0f};

    ZorvaEngine::LineRenderer* line = nullptr;
    float minDistanceSquared = 0.0f;
    TrailPath path;

    void SetWidth(float w);
    float GetWidth() { return width; }
    void SetStartColor(ZorvaEngine::Color c);
    ZorvaEngine::Color GetStartColor() { return startColor; }
    void AddPoint(ZorvaEngine::Vector3 p) { path.AddPoint(line, p); }

    void Awake();
    void Start();
    void OnEnable();
    void OnDisable();
    void Update();

    static void DeclareScriptMembers(scripthost::ClassBuilder<TrailLine>& c);
};

class FadingTrailLine : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(FadingTrailLine, ZorvaEngine::MonoBehaviour, "", "FadingTrailLine")
  public:
    // Serialized settings, in order.
    ZorvaEngine::Material* material = nullptr;
    int32_t maxPoints = 50;
    float minDistance = 0.25f;
    float width = 1.0f;
    float endWidth = 0.0f;
    ZorvaEngine::Color startColor{1.0f, 1.0f, 1.0f, 1.0f};
    ZorvaEngine::Color endColor{0.0f, 0.0f, 0.0f, 1.0f};
    float lifetime = 1.0f; // seconds after each enable; 0 or less never fades
    float age = 0.0f;

    ZorvaEngine::LineRenderer* line = nullptr;
    float minDistanceSquared = 0.0f;
    TrailPath path;

    void AddPoint(ZorvaEngine::Vector3 p) { path.AddPoint(line, p); }

    void Awake();
    void Start();
    void OnEnable();
    void Update();

    static void DeclareScriptMembers(scripthost::ClassBuilder<FadingTrailLine>& c);
};

void DeclareTrailLineScriptClasses(scripthost::ModuleBuilder& m);
