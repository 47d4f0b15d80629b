#pragma once
// Small behaviours that generate their own mesh when they start: a disc mapped flat or radially, a ring band
// wrapping a texture rectangle, a strip hanging far below its origin, a top cap continued downwards, and a
// square grid whose texture coordinates shiver.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

class RingDiscMesh : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(RingDiscMesh, ZorvaEngine::MonoBehaviour, "", "RingDiscMesh")
  public:
    enum Layout : int32_t
    {
        Flat = 0,
        Radial = 1,
    };
    ZorvaEngine::MeshFilter* meshFilter = nullptr;
    ZorvaEngine::Renderer* meshRenderer = nullptr;
    ZorvaEngine::Mesh* mesh = nullptr;
    scripthost::ArrayOf<ZorvaEngine::Vector3>* vertices = nullptr;
    scripthost::ArrayOf<ZorvaEngine::Vector2>* uvs = nullptr;
    scripthost::ArrayOf<int32_t>* triangles = nullptr;
    float radius = 1.0f;
    ZorvaEngine::Rect uvRect;
    int32_t layout = Flat;
    float uDivisor = 1.0f;
    int32_t segments = 64;

    void Start() { Build(); }
    void Build();
    void Rebuild() { Build(); }
    void BuildFlat();
    void BuildRadial();
    void OnDrawGizmos();

    static void DeclareScriptMembers(scripthost::ClassBuilder<RingDiscMesh>& c);

  private:
    // W and H of the main texture with a zero uvRect width or height replaced (and stored); false without one.
    bool ReadTexture(float* width, float* height);
};

class HangingStripMesh : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(HangingStripMesh, ZorvaEngine::MonoBehaviour, "", "HangingStripMesh")
  public:
    int32_t width = 15;

    void Start() { Build(); }
    void Build();
    static void DeclareScriptMembers(scripthost::ClassBuilder<HangingStripMesh>& c);
};

class JitterGridMesh : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(JitterGridMesh, ZorvaEngine::MonoBehaviour, "", "JitterGridMesh")
  public:
    ZorvaEngine::MeshFilter* meshFilter = nullptr;
    scripthost::ArrayOf<ZorvaEngine::Vector2>* restUvs = nullptr;
    float size = 1.0f;
    int32_t resolution = 3;

    void Start() { Build(); }
    void Build();
    void Update() { Jitter(); }
    void Jitter();
    static void DeclareScriptMembers(scripthost::ClassBuilder<JitterGridMesh>& c);
};

class RingBandMesh : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(RingBandMesh, ZorvaEngine::MonoBehaviour, "", "RingBandMesh")
  public:
    ZorvaEngine::MeshFilter* meshFilter = nullptr;
    ZorvaEngine::Renderer* meshRenderer = nullptr;
    ZorvaEngine::Mesh* mesh = nullptr;
    scripthost::ArrayOf<ZorvaEngine::Vector3>* vertices = nullptr;
    scripthost::ArrayOf<ZorvaEngine::Vector2>* uvs = nullptr;
    scripthost::ArrayOf<int32_t>* indices = nullptr;
    float innerRadius = 0.5f;
    float outerRadius = 1.0f;
    float tiling = 1.0f;
    bool mirrorRepeats = false;
    ZorvaEngine::Rect uvRect;
    int32_t segments = 64;
    bool buildAtRuntime = true;

    void Start();
    void Build();
    void OnDrawGizmos();
    static void DeclareScriptMembers(scripthost::ClassBuilder<RingBandMesh>& c);
};

class TopCapStripMesh : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(TopCapStripMesh, ZorvaEngine::MonoBehaviour, "", "TopCapStripMesh")
  public:
    int32_t width = 15;

    void Start() { Build(); }
    void Build();
    static void DeclareScriptMembers(scripthost::ClassBuilder<TopCapStripMesh>& c);
};
