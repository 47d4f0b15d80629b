/*
 * Fills a sample's level and shared asset files with engine objects made in code. The usual path
 * is to create an asset through the session, set it up and add it to the shared assets, then make
 * a game object, attach components that refer to those assets, and finish the object into the
 * level or the shared assets. Components attached to an object wait in the assembly until that
 * finish, so they must be configured and attached before it. Built-in shaders and fonts are looked
 * up in the default resources instead of being made. A part that cannot be made is reported as
 * null or false, which the caller has to check.
 */
#include "Tools/ContentBuilder/Samples/SampleContent.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/MeshFilter.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/SceneQueries.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/ScriptMapper.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMesh.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentSession.h"
#include "Tools/ContentBuilder/InterfaceContent.h"
#include "Tools/ContentBuilder/MaterialContent.h"
#include "Tools/Samples/SampleScriptModule.h"

#include <utility>

namespace
{
// TextMesh anchor 4: the middle row's centre; alignment 1: centred lines.
constexpr int16_t kMiddleCentre = 4;
constexpr int16_t kCentred = 1;
} // namespace

void SampleMeshData::Quad(const Vector3f corners[4], const Vector3f& normal)
{
    // Indices count from the vertices already present, so quads can be appended one after another:
    // a second quad starts at 4.
    const uint32_t first = static_cast<uint32_t>(positions.size());
    // The texture coordinates follow the corner order as passed in and are not affected by the
    // winding swap below.
    static const Vector2f kCornerUV[4] = {Vector2f(0.0f, 0.0f), Vector2f(0.0f, 1.0f), Vector2f(1.0f, 1.0f),
                                          Vector2f(1.0f, 0.0f)};
    for (int i = 0; i < 4; ++i)
    {
        positions.push_back(corners[i]);
        normals.push_back(normal);
        uv.push_back(kCornerUV[i]);
    }
    // Front faces are clockwise seen from outside: cross(b - a, c - a) points along the normal.
    uint32_t a = first, b = first + 1, c = first + 2, d = first + 3;
    // Corners wound the other way are accepted too. Swapping b and d reverses both triangles: for
    // a first quad the indices go from 0,1,2, 0,2,3 to 0,3,2, 0,2,1. The vertices themselves stay
    // where they are.
    if (Dot(Cross(corners[1] - corners[0], corners[2] - corners[0]), normal) < 0.0f)
        std::swap(b, d);
    indices.insert(indices.end(), {a, b, c, a, c, d});
}

// Replaces the mesh's contents. Quad appends a position, a normal and a texture coordinate
// together, which keeps the three arrays the same length; data filled by other means has to keep
// that rule, as one index selects from all three.
void SampleMeshData::WriteTo(Mesh& mesh) const
{
    mesh.Clear(false);
    mesh.SetVertices(positions.data(), positions.size());
    mesh.SetNormals(normals.data(), normals.size());
    mesh.SetUv(0, uv.data(), uv.size());
    mesh.SetIndices(indices.data(), static_cast<uint32_t>(indices.size()), 0, kMeshTopologyTriangles, 0);
    // The bounds depend on the geometry just set, so this comes last.
    mesh.RecalculateBounds();
}

// Gives 24 vertices and 36 indices. The six faces do not share vertices, since a corner needs a
// different normal on each of the three faces that meet there.
SampleMeshData MakeBoxMeshData(const Vector3f& size)
{
    SampleMeshData data;
    // Half extents: a size of (14, 0.2, 14) gives (7, 0.1, 7), so the faces lie at plus and minus
    // those distances from the origin.
    const Vector3f h = size * 0.5f;
    // Each face: its normal and two axes across it.
    const Vector3f axes[6][3] = {
        {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)},
        {Vector3f(-1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)},
        {Vector3f(0, 1, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1)},
        {Vector3f(0, -1, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1)},
        {Vector3f(0, 0, 1), Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
        {Vector3f(0, 0, -1), Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
    };
    for (const auto& face : axes)
    {
        const Vector3f n = face[0], u = face[1], v = face[2];
        // Multiplying by component picks the half extent along the face's own axis: for the +x
        // face of a box 1.6 wide, the centre is (0.8, 0, 0).
        const Vector3f centre(n.x * h.x, n.y * h.y, n.z * h.z);
        const Vector3f du(u.x * h.x, u.y * h.y, u.z * h.z), dv(v.x * h.x, v.y * h.y, v.z * h.z);
        // This order turns clockwise for only three of the faces (-x, +y and -z). The opposite
        // three share the same two axes and rely on the swap in Quad.
        const Vector3f corners[4] = {centre - du - dv, centre - du + dv, centre + du + dv, centre + du - dv};
        data.Quad(corners, n);
    }
    return data;
}

// Changes the settings object already in the level instead of making one. The ambient colour is
// set before the cookie is looked up, so a null result does not mean that the settings are
// untouched.
RenderSettings* UseSampleRenderSettings(SampleScene& scene, const ColorRGBAf& ambient)
{
    // The built-in "Soft.psd" texture in the default resources.
    constexpr int32_t kSoftCookiePathID = 10001;
    RenderSettings* settings = nullptr;
    for (const ContentFile::Entry& entry : scene.Context().level.GetObjects())
        if (auto* found = dynamic_cast<RenderSettings*>(entry.object))
            settings = found;
    if (settings == nullptr)
        return nullptr;
    settings->m_AmbientLight = ambient;
    for (const ContentFile::Entry& entry : scene.Context().defaultResources.GetObjects())
        if (entry.pathID == kSoftCookiePathID)
            settings->m_SpotCookie = PPtr<Object>(entry.object);
    // An instance ID of zero means that the reference points to nothing. A cookie the settings
    // already had also passes, even when the default resources do not contain the soft one.
    return settings->m_SpotCookie.GetInstanceID() != 0 ? settings : nullptr;
}

// The assembly is handed m_Scripts, so that member has to stay declared before m_Assembly: members
// are constructed in declaration order, whatever this list says.
SampleScene::SampleScene(SampleContext& context) : m_Context(context), m_Assembly(context.session, m_Scripts) {}

GameObject* SampleScene::NewObject(const char* name, const Vector3f& position, GameObject* parent)
{
    return parent != nullptr ? m_Assembly.NewChild(name, *parent, position) : m_Assembly.NewObject(name, position);
}

void SampleScene::AddComponent(GameObject& gameObject, Component& component)
{
    m_Assembly.AddComponent(gameObject, component);
}

void SampleScene::AddAppended(Component& component)
{
    m_Assembly.AddAppended(component);
}

void SampleScene::Finish(GameObject& gameObject)
{
    m_Assembly.Finish(gameObject, m_Context.level);
}

// Differs from Finish only in the target file. An object and its children should go through the
// same one of the two.
void SampleScene::FinishPrefab(GameObject& gameObject)
{
    m_Assembly.Finish(gameObject, m_Context.shared);
}

// The qualified call below selects TextAsset's own SetScriptText, even where Shader declares or
// overrides one.
Shader* SampleScene::AddShader(const char* name, const char* text)
{
    Shader* shader = Session().Create<Shader>();
    if (shader == nullptr)
        return nullptr;
    // The text is stored as it is; the player parses it when the shader loads.
    shader->TextAsset::SetScriptText(core::string(text), false);
    shader->SetName(name);
    m_Context.shared.Add(*shader);
    return shader;
}

// The first script mapper found takes the entry and ends the search. The mapper holds a reference
// to the shader, so the shader has to be in the build's files as well, as AddShader arranges.
bool SampleScene::MapShaderName(Shader& shader, const char* name)
{
    if (m_Context.mainData == nullptr)
        return false;
    for (const ContentFile::Entry& entry : m_Context.mainData->GetObjects())
        if (auto* mapper = dynamic_cast<ScriptMapper*>(entry.object))
        {
            mapper->GetShaders().Add(PPtr<Shader>(&shader), name);
            return true;
        }
    return false;
}

Shader* SampleScene::BuiltinShader(const char* name) const
{
    return FindBuildShader({&m_Context.defaultResources}, name);
}

Material* SampleScene::AddMaterial(const char* name, Shader& shader, const ColorRGBAf& colour, Texture2D* texture)
{
    Material* material = NewColourMaterial(Session(), name, shader, colour, texture);
    if (material == nullptr)
        return nullptr;
    m_Context.shared.Add(*material);
    return material;
}

// The callback runs once per pixel, row by row from y = 0, with x running fastest, so a callback
// that keeps state can rely on that order.
Texture2D* SampleScene::AddTexture(const char* name, int width, int height,
                                   const std::function<ColorRGBA32(int x, int y)>& pixel)
{
    auto* texture = Session().Create<Texture2D>();
    if (texture == nullptr || !texture->InitTexture(width, height, kTexFormatARGB32, 0, 1))
        return nullptr;
    texture->SetName(name);
    uint8_t* bytes = texture->GetRawImageData();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const ColorRGBA32 c = pixel(x, y);
            // Four bytes a pixel with no padding between rows: at width 4, pixel (1, 2) starts at
            // byte (2 * 4 + 1) * 4 = 36. The cast makes the multiplication run in size_t instead
            // of int.
            uint8_t* p = bytes + (static_cast<size_t>(y) * width + x) * 4;
            // ARGB32 stores alpha first, so the channels are written one by one instead of copying
            // the colour whole.
            p[0] = c.a;
            p[1] = c.r;
            p[2] = c.g;
            p[3] = c.b;
        }
    m_Context.shared.Add(*texture);
    return texture;
}

// The vertex data is only read during the call. The returned mesh can still be extended by the
// caller: the skinned column gets its bone weights and blend shape after this returns.
Mesh* SampleScene::AddMesh(const char* name, const SampleMeshData& data, uint8_t compression)
{
    auto* mesh = Session().Create<Mesh>();
    if (mesh == nullptr)
        return nullptr;
    data.WriteTo(*mesh);
    mesh->SetName(name);
    mesh->SetMeshCompression(compression);
    m_Context.shared.Add(*mesh);
    return mesh;
}

Mesh* SampleScene::AddMesh(const char* name, void (*build)(Mesh&), uint8_t compression)
{
    auto* mesh = Session().Create<Mesh>();
    if (mesh == nullptr)
        return nullptr;
    build(*mesh);
    mesh->SetName(name);
    mesh->SetMeshCompression(compression);
    m_Context.shared.Add(*mesh);
    return mesh;
}

MeshRenderer* SampleScene::AddMeshRenderer(GameObject& gameObject, Mesh& mesh, Material& material)
{
    auto* filter = Session().Create<MeshFilter>();
    auto* renderer = Session().Create<MeshRenderer>();
    // Both parts are checked before either is attached, so a failure leaves the game object
    // without a half-made pair.
    if (filter == nullptr || renderer == nullptr)
        return nullptr;
    filter->SetSharedMesh(PPtr<Mesh>(&mesh));
    renderer->SetMaterialCount(1);
    renderer->SetMaterialAt(0, PPtr<Material>(&material));
    AddComponent(gameObject, *filter);
    AddComponent(gameObject, *renderer);
    return renderer;
}

// The script asset is shared: two objects with "SampleBender" get two behaviours but one
// MonoScript, found again in the shared assets by its class name.
bool SampleScene::AddBehaviour(GameObject& gameObject, const char* className)
{
    MonoScript* script = nullptr;
    for (const ContentFile::Entry& entry : m_Context.shared.GetObjects())
        if (auto* existing = dynamic_cast<MonoScript*>(entry.object);
            existing != nullptr && existing->GetClassName() == core::string(className))
            script = existing;
    if (script == nullptr)
    {
        script = Session().Create<MonoScript>();
        if (script == nullptr)
            return false;
        script->SetName(className);
        script->InitMonoScript(core::string(), core::string(className), core::string(kSampleScriptNamespace),
                               core::string(kSampleScriptModuleName), false);
        m_Context.shared.Add(*script);
    }
    auto* behaviour = Session().Create<MonoBehaviour>();
    if (behaviour == nullptr)
        return false;
    // The script reference only: the behaviour binds to its class when the level loads.
    behaviour->m_Script = script->GetInstanceID();
    AddComponent(gameObject, *behaviour);
    return true;
}

// The lookup compares the namespace as well as the class name, so equal class names in two
// namespaces keep separate scripts. The behaviour is attached but not finished, which leaves the
// caller time to set its fields before calling Finish.
MonoBehaviour* SampleScene::AddGameBehaviour(GameObject& gameObject, const char* className, const char* nameSpace)
{
    MonoScript* script = nullptr;
    for (const ContentFile::Entry& entry : m_Context.shared.GetObjects())
        if (auto* existing = dynamic_cast<MonoScript*>(entry.object);
            existing != nullptr && existing->GetClassName() == core::string(className) &&
            existing->GetNameSpace() == core::string(nameSpace))
            script = existing;
    if (script == nullptr)
    {
        script = m_Context.scripts.CreateScript(Session(), className, nameSpace);
        if (script == nullptr)
            return nullptr;
        m_Context.shared.Add(*script);
    }
    MonoBehaviour* behaviour = m_Context.scripts.CreateBehaviour(Session(), *script);
    if (behaviour != nullptr)
        AddComponent(gameObject, *behaviour);
    return behaviour;
}

// The text also becomes the object's name. The label is finished here, so a parent has to be
// finished before this call, and further components cannot join the label afterwards.
GameObject* SampleScene::AddLabel(const char* text, const Vector3f& position, float characterSize,
                                  const ColorRGBA32& colour, GameObject* parent)
{
    Font* font = BuiltinFont();
    Material* material = FontMaterial();
    GameObject* label = NewObject(text, position, parent);
    auto* renderer = Session().Create<MeshRenderer>();
    auto* textMesh = Session().Create<TextMesh>();
    if (font == nullptr || material == nullptr || label == nullptr || renderer == nullptr || textMesh == nullptr)
        return nullptr;
    renderer->SetMaterialCount(1);
    renderer->SetMaterialAt(0, PPtr<Material>(material));
    textMesh->m_Text = text;
    textMesh->m_Font = PPtr<Font>(font);
    textMesh->m_Anchor = kMiddleCentre;
    textMesh->m_Alignment = kCentred;
    textMesh->m_CharacterSize = characterSize;
    textMesh->m_Color.color = colour;
    AddComponent(*label, *renderer);
    AddComponent(*label, *textMesh);
    Finish(*label);
    return label;
}

Font* SampleScene::BuiltinFont() const
{
    return FindBuiltinFont(m_Context.defaultResources);
}

Material* SampleScene::FontMaterial() const
{
    return FindBuiltinFontMaterial(m_Context.defaultResources);
}

bool SampleScene::AddMainCamera(const Vector3f& position, const Vector3f& euler, const ColorRGBAf& backdrop,
                                float fieldOfView, float farClipPlane)
{
    GameObject* object = NewObject("Main Camera", position);
    auto* camera = Session().Create<Camera>();
    if (object == nullptr || camera == nullptr)
        return false;
    // The tag and the rotation belong to the object, so they too are set before Finish.
    object->SetTag(kMainCameraTag);
    object->GetTransformPtr()->SetLocalEulerAngles(euler);
    camera->StoreClearMode(kClearSolidColor);
    camera->StoreBackdropColour(backdrop);
    camera->SetFieldOfView(fieldOfView);
    camera->SetFarClipPlane(farClipPlane);
    AddComponent(*object, *camera);
    Finish(*object);
    return true;
}

// A directional light shines the same way everywhere, so only the angles affect the lighting; the
// position just places the object.
bool SampleScene::AddDirectionalLight(const Vector3f& position, const Vector3f& euler, const ColorRGBAf& colour,
                                      float intensity)
{
    GameObject* object = NewObject("Directional Light", position);
    auto* light = Session().Create<Light>();
    if (object == nullptr || light == nullptr)
        return false;
    object->GetTransformPtr()->SetLocalEulerAngles(euler);
    light->SetType(LightKind::Directional);
    light->SetColor(colour);
    light->SetIntensity(intensity);
    AddComponent(*object, *light);
    Finish(*object);
    return true;
}
