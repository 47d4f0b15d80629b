#pragma once
// BouncySurfaceMesh: a springy strip of n column intervals that impacts set oscillating (spreading to the
// neighbours through a curve) and that resting objects press down; the vertices are rewritten only while
// something moves.

#include "Runtime/ScriptInterface/AnimationAPI.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <vector>

class BouncySurfaceMesh : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(BouncySurfaceMesh, ZorvaEngine::MonoBehaviour, "", "BouncySurfaceMesh")
  public:
    // One decaying oscillation at a column.
    struct Impact
    {
        int32_t column = 0;
        float offset = 0.0f;
        float envelope = 1.0f;
        float rate = 0.0f;
        float amplitude = 0.0f;
        float phase = 0.0f;
        float decay = 0.99f;
        void Step(float deltaTime);
    };

    ZorvaEngine::AnimationCurve* impactCurve = nullptr;
    ZorvaEngine::AnimationCurve* pressCurve = nullptr;
    ZorvaEngine::Mesh* mesh = nullptr;
    scripthost::ArrayOf<ZorvaEngine::Vector3>* vertices = nullptr;
    scripthost::ArrayOf<int32_t>* triangles = nullptr;
    scripthost::ArrayOf<ZorvaEngine::Vector2>* uvs = nullptr;
    std::vector<Impact> impacts;
    scripthost::ArrayOf<float>* pressOffset = nullptr;
    scripthost::ArrayOf<float>* pressTarget = nullptr;
    float width = 0.0f;
    float height = 0.0f;
    int32_t columns = 0;
    float rateScale = 0.1f;
    float amplitudeScale = 10.0f;
    float restLift = 0.25f;
    float pressDepth = 0.25f;
    float pressRate = 30.0f;
    float releaseRate = 10.0f;
    bool settling = false;
    // Vertex stores since the build (what a surface at rest must not do).
    int32_t vertexUploads = 0;

    void Start() { Build(); }
    void Build();
    void Update();
    void AddImpact(float rate, ZorvaEngine::Vector3 point, float strength);
    void Press(ZorvaEngine::Vector3 point, float depth);
    void Clear();
    int32_t NearestColumn(ZorvaEngine::Vector3 point) const;
    void UpdateImpacts();
    void UpdateVertices();
    void Relax();
    void ResetColumns();

    static void DeclareScriptMembers(scripthost::ClassBuilder<BouncySurfaceMesh>& c);

  private:
    float ImpactOffset(int32_t column) const;
    float Spacing() const { return columns > 0 ? width / static_cast<float>(columns) : 0.0f; }
};
