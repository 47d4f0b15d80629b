#pragma once
// NineSliceMesh: a flat rectangle of 3 x 3 quads whose border band keeps a fixed width in local units while
// the middle stretches with the size; the border maps the halves of one pixel rectangle of the material's
// main texture and the middle samples its middle line.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

class NineSliceMesh : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(NineSliceMesh, ZorvaEngine::MonoBehaviour, "", "NineSliceMesh")
  public:
    ZorvaEngine::MeshFilter* meshFilter = nullptr;
    ZorvaEngine::Renderer* meshRenderer = nullptr;
    ZorvaEngine::Mesh* mesh = nullptr;
    scripthost::ArrayOf<ZorvaEngine::Vector3>* vertices = nullptr;
    scripthost::ArrayOf<ZorvaEngine::Vector2>* uvs = nullptr;
    scripthost::ArrayOf<int32_t>* triangles = nullptr;
    ZorvaEngine::Rect uvRect;
    ZorvaEngine::Vector2 size{1.0f, 1.0f};
    ZorvaEngine::Vector2 border{0.2f, 0.2f};

    void Start() { Build(); }
    void Build();
    void SetUVRect(float x, float y, float width, float height);
    ZorvaEngine::Mesh* GetMesh() { return mesh; }
    // The editor's gizmo outside play: an invisible box to pick the object by and every cell's triangle edges.
    void OnDrawGizmos();

    static void DeclareScriptMembers(scripthost::ClassBuilder<NineSliceMesh>& c);
};
