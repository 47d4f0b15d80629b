#pragma once
// SampleScene: what the sample scenes' builders share. Objects, meshes, materials, shaders and textures go into
// the sample's files (game objects into the level, the rest into the level's shared assets); behaviours are the
// samples' script module's ("ZorvaSamples.dll"), bound to their classes when the level loads. Labels are
// text meshes in the built-in "Arial.ttf" font.

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Tools/ContentBuilder/ContentAssembly.h"
#include "Tools/ContentBuilder/ContentScripts.h"
#include "Tools/ContentBuilder/Samples/SampleBundle.h"

#include <cstdint>
#include <functional>
#include <vector>

class Component;
class Font;
class GameObject;
class Material;
class Mesh;
class MeshRenderer;
class MonoBehaviour;
class Shader;
class Texture2D;

// Triangle lists for a mesh: positions, normals and texture coordinates per vertex, three indices a triangle
// (front faces clockwise seen from outside, as the built-in meshes).
struct SampleMeshData
{
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uv;
    std::vector<uint32_t> indices;

    // A quad of four corners given in clockwise order seen from the side the normal points to.
    void Quad(const Vector3f corners[4], const Vector3f& normal);
    void WriteTo(Mesh& mesh) const;
};

// A box of the size centred on the origin.
SampleMeshData MakeBoxMeshData(const Vector3f& size);

// The skinned mesh sample's column (SkinnedMeshSample.cpp): 0.6 m square and 2.4 m tall, standing on the
// origin; its skin has two bones, a base bone at its foot and a tip bone 1.2 m up (the bone name hashes
// given), and the "Bulge" blend shape.
SampleMeshData SkinnedColumnMeshData();
void MakeSkinnedColumn(Mesh& mesh, const SampleMeshData& data, const uint32_t boneHashes[2]);

class SampleScene;
// The level's render settings with the ambient colour, spot lights without a cookie of their own lighting
// through the scene's default one (the built-in soft disc, as a new scene has it); null when the level has none.
class RenderSettings;
RenderSettings* UseSampleRenderSettings(SampleScene& scene, const ColorRGBAf& ambient);

class SampleScene
{
  public:
    explicit SampleScene(SampleContext& context);

    SampleContext& Context() { return m_Context; }
    ContentSession& Session() { return m_Context.session; }

    // A new game object (under the parent when given), at the local position; Finish writes it.
    GameObject* NewObject(const char* name, const Vector3f& position, GameObject* parent = nullptr);
    // Attaches a made component; it is written with its object.
    void AddComponent(GameObject& gameObject, Component& component);
    void AddAppended(Component& component);
    // Writes the object and the components added since the last Finish into the level. Parents first.
    void Finish(GameObject& gameObject);
    // The same into the level's shared assets: a prefab (its children finished after it the same way).
    void FinishPrefab(GameObject& gameObject);

    // A shader of the sample from its text (the name must be the one at the head of the text).
    Shader* AddShader(const char* name, const char* text);
    // Lists a sample shader in the build's script mapper under its name, so that engine code finding shaders by
    // name (the terrain's detail and tree renderers) finds it; false when the build has no script mapper.
    bool MapShaderName(Shader& shader, const char* name);
    // A built-in shader by its name ("Diffuse", ...); null when there is none.
    Shader* BuiltinShader(const char* name) const;
    Material* AddMaterial(const char* name, Shader& shader, const ColorRGBAf& colour, Texture2D* texture = nullptr);
    // An ARGB32 texture filled by pixel(x, y) (y from the bottom) as (r, g, b, a) bytes.
    Texture2D* AddTexture(const char* name, int width, int height,
                          const std::function<ColorRGBA32(int x, int y)>& pixel);
    Mesh* AddMesh(const char* name, const SampleMeshData& data, uint8_t compression = 0);
    // A mesh made by one of the built-in shape builders (MeshContent.h).
    Mesh* AddMesh(const char* name, void (*build)(Mesh&), uint8_t compression = 0);

    // A mesh filter and a renderer showing the mesh with the material.
    MeshRenderer* AddMeshRenderer(GameObject& gameObject, Mesh& mesh, Material& material);
    // A behaviour of the samples' module's class.
    bool AddBehaviour(GameObject& gameObject, const char* className);
    // A behaviour of a class of the game's module, bound through the build's script side so that its fields
    // can be set before it is written (its script asset goes into the shared assets once); null when the class
    // is unknown.
    MonoBehaviour* AddGameBehaviour(GameObject& gameObject, const char* className, const char* nameSpace);
    // A text mesh label, centred on its position; characterSize scales the font's pixels to metres.
    GameObject* AddLabel(const char* text, const Vector3f& position, float characterSize, const ColorRGBA32& colour,
                         GameObject* parent = nullptr);

    // The main camera (tagged so, clearing to a solid colour) and a directional light, as most samples make
    // them: the object at the position turned by the Euler angles; false when a part cannot be made.
    bool AddMainCamera(const Vector3f& position, const Vector3f& euler, const ColorRGBAf& backdrop, float fieldOfView,
                       float farClipPlane);
    bool AddDirectionalLight(const Vector3f& position, const Vector3f& euler, const ColorRGBAf& colour,
                             float intensity);

    Font* BuiltinFont() const;
    Material* FontMaterial() const;

  private:
    SampleContext& m_Context;
    ContentScripts m_Scripts; // never started: the samples' behaviours bind when the level loads
    ContentAssembly m_Assembly;
};
