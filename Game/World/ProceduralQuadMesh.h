#pragma once
// ProceduralQuadMesh: a one-quad mesh of the object's own, 1 x 1 local unit centred on the origin in the XY
// plane, showing one pixel rectangle of the material's main texture. Every instance shares one vertex and one
// index array; only the four texture coordinates are its own.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

class ProceduralQuadMesh : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ProceduralQuadMesh, ZorvaEngine::MonoBehaviour, "", "ProceduralQuadMesh")
  public:
    ZorvaEngine::Mesh* overrideMesh = nullptr;
    ZorvaEngine::MeshFilter* meshFilter = nullptr;
    ZorvaEngine::Renderer* meshRenderer = nullptr;
    ZorvaEngine::Mesh* mesh = nullptr;
    scripthost::ArrayOf<ZorvaEngine::Vector3>* vertices = nullptr;
    scripthost::ArrayOf<ZorvaEngine::Vector2>* uvs = nullptr;
    scripthost::ArrayOf<int32_t>* triangles = nullptr;
    ZorvaEngine::Rect uvRect;
    float textureWidth = 0.0f;
    float textureHeight = 0.0f;

    virtual void Awake();
    virtual void SetQuadUVs(scripthost::ArrayOf<ZorvaEngine::Vector2>*& target, float u0, float u1, float vBottom,
                            float vTop);
    virtual void SetUVRect(float x, float y, float width, float height);

    void Build();
    void Rebuild();
    ZorvaEngine::MeshFilter* GetMeshFilter();
    float GetTextureWidth() const { return textureWidth; }
    float GetTextureHeight() const { return textureHeight; }

    // The class-wide arrays (none before the first build of any instance).
    static scripthost::ArrayOf<ZorvaEngine::Vector3>* SharedVertices();
    static scripthost::ArrayOf<int32_t>* SharedTriangles();

    static void DeclareScriptMembers(scripthost::ClassBuilder<ProceduralQuadMesh>& c);
};
