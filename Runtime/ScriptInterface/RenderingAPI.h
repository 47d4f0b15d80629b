#pragma once
// The script classes of the rendering API: renderers and mesh filters, shaders and materials, textures and
// render textures, the screen and the quality settings. The Mesh class is declared with the other wrapper
// classes (ScriptObjectClasses.h). Their members forward to the internal calls registered by name
// (RenderingBindings.h, TextureBindings.h, MeshBindings.h, MeshFilterBindings.h).

#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Rect.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <cstdint>

namespace ZorvaEngine
{
class Material;
class Shader;
class Texture;

class Renderer : public Component
{
    ZORVA_SCRIPT_CLASS(Renderer, Component, "ZorvaEngine", "Renderer")
  public:
    void set_enabled(bool value);
    // The renderer's own instance of material slot 0 (made from the default material without slots).
    Material* get_material();
    void set_material(Material* value);
    Material* get_sharedMaterial();
    // A null array raises NullReferenceException "material array is null".
    void set_sharedMaterials(ManagedArray* value);
    static void DeclareScriptMembers(scripthost::ClassBuilder<Renderer>& c);
};

class Light : public Behaviour
{
    ZORVA_SCRIPT_CLASS(Light, Behaviour, "ZorvaEngine", "Light")
  public:
    Color get_color();
    void set_color(Color value);
    static void DeclareScriptMembers(scripthost::ClassBuilder<Light>& c);
};

// The older line renderer: colours above 1 store 255, below 0 store 0.
class LineRenderer : public Renderer
{
    ZORVA_SCRIPT_CLASS(LineRenderer, Renderer, "ZorvaEngine", "LineRenderer")
  public:
    void SetWidth(float start, float end);
    void SetColors(Color start, Color end);
    void SetVertexCount(int32_t count);
    void SetPosition(int32_t index, Vector3 position);
    static void DeclareScriptMembers(scripthost::ClassBuilder<LineRenderer>& c);
};

class TrailRenderer : public Renderer
{
    ZORVA_SCRIPT_CLASS(TrailRenderer, Renderer, "ZorvaEngine", "TrailRenderer")
  public:
    float get_time();
    void set_time(float value);
    float get_startWidth();
    void set_startWidth(float value);
    static void DeclareScriptMembers(scripthost::ClassBuilder<TrailRenderer>& c);
};

class TextMesh : public Component
{
    ZORVA_SCRIPT_CLASS(TextMesh, Component, "ZorvaEngine", "TextMesh")
  public:
    float get_characterSize();
    static void DeclareScriptMembers(scripthost::ClassBuilder<TextMesh>& c);
};

class MeshFilter : public Component
{
    ZORVA_SCRIPT_CLASS(MeshFilter, Component, "ZorvaEngine", "MeshFilter")
  public:
    Mesh* get_mesh();
    void set_mesh(Mesh* value);
    Mesh* get_sharedMesh();
    void set_sharedMesh(Mesh* value);
    static void DeclareScriptMembers(scripthost::ClassBuilder<MeshFilter>& c);
};

class Shader : public Object
{
    ZORVA_SCRIPT_CLASS(Shader, Object, "ZorvaEngine", "Shader")
  public:
    static Shader* Find(ManagedString* name);
    static void set_globalMaximumLOD(int32_t value);
    static void SetGlobalFloat(int32_t nameID, float value);
    static void SetGlobalFloat(ManagedString* propertyName, float value);
    static int32_t PropertyToID(ManagedString* name);
    static void DeclareScriptMembers(scripthost::ClassBuilder<Shader>& c);
};

// The property names behind Material.color and Material.mainTexture, as the game's shaders declare them.
inline constexpr const char* kMainColorPropertyName = "_Color";
inline constexpr const char* kMainTexturePropertyName = "_MainTex";

class Material : public Object
{
    ZORVA_SCRIPT_CLASS(Material, Object, "ZorvaEngine", "Material")
  public:
    void Construct(Shader* shader);
    void Construct(Material* source);
    // The C++ forms of "new Material(shader)" and "new Material(source)".
    static Material* Create(Shader* shader);
    static Material* Create(Material* source);

    Shader* get_shader();
    void set_shader(Shader* value);
    Color get_color();
    void set_color(Color value);
    Texture* get_mainTexture();
    void set_mainTexture(Texture* value);
    Vector2 get_mainTextureOffset();
    void set_mainTextureOffset(Vector2 value);
    void set_mainTextureScale(Vector2 value);

    void SetColor(ManagedString* propertyName, Color color);
    void SetColor(int32_t nameID, Color color);
    Color GetColor(ManagedString* propertyName);
    Color GetColor(int32_t nameID);
    void SetVector(ManagedString* propertyName, Vector4 vector);
    void SetTexture(ManagedString* propertyName, Texture* texture);
    void SetTexture(int32_t nameID, Texture* texture);
    Texture* GetTexture(ManagedString* propertyName);
    Texture* GetTexture(int32_t nameID);
    void SetTextureOffset(ManagedString* propertyName, Vector2 offset);
    void SetTextureScale(ManagedString* propertyName, Vector2 scale);
    Vector2 GetTextureOffset(ManagedString* propertyName);
    void SetFloat(ManagedString* propertyName, float value);
    void SetFloat(int32_t nameID, float value);
    bool HasProperty(ManagedString* propertyName);
    bool HasProperty(int32_t nameID);
    int32_t get_renderQueue();
    void set_renderQueue(int32_t value);
    // Copies the source's saved properties and live values (no keywords); a missing source only logs.
    void CopyPropertiesFromMaterial(Material* source);
    static void DeclareScriptMembers(scripthost::ClassBuilder<Material>& c);
};

class Texture : public Object
{
    ZORVA_SCRIPT_CLASS(Texture, Object, "ZorvaEngine", "Texture")
  public:
    virtual int32_t get_width();
    // Raises System.Exception: only render textures change their size.
    virtual void set_width(int32_t value);
    virtual int32_t get_height();
    virtual void set_height(int32_t value);
    static void DeclareScriptMembers(scripthost::ClassBuilder<Texture>& c);
};

// ZorvaEngine.TextureFormat numbers met by scripts.
enum TextureFormat : int32_t
{
    kTextureFormatAlpha8 = 1,
    kTextureFormatRGB24 = 3,
    kTextureFormatRGBA32 = 4,
    kTextureFormatARGB32 = 5,
};

class Texture2D : public Texture
{
    ZORVA_SCRIPT_CLASS(Texture2D, Texture, "ZorvaEngine", "Texture2D")
  public:
    // ARGB32 with mip maps, readable.
    void Construct(int32_t width, int32_t height);
    void Construct(int32_t width, int32_t height, int32_t format, bool mipmap);
    // The C++ forms of the two constructors.
    static Texture2D* Create(int32_t width, int32_t height);
    static Texture2D* Create(int32_t width, int32_t height, int32_t format, bool mipmap);

    Color GetPixel(int32_t x, int32_t y);
    bool LoadImage(ManagedArray* data);
    void Apply();
    void Apply(bool updateMipmaps, bool makeNoLongerReadable = false);
    void ReadPixels(Rect source, int32_t destX, int32_t destY);
    void ReadPixels(Rect source, int32_t destX, int32_t destY, bool recalculateMipMaps);
    // The PNG file's bytes, or null when encoding fails.
    ManagedArray* EncodeToPNG();
    static void DeclareScriptMembers(scripthost::ClassBuilder<Texture2D>& c);
};

class RenderTexture : public Texture
{
    ZORVA_SCRIPT_CLASS(RenderTexture, Texture, "ZorvaEngine", "RenderTexture")
  public:
    // Width, height, depth bits and format; sRGB reads and writes exactly when the active colour space is
    // linear.
    void Construct(int32_t width, int32_t height, int32_t depth, int32_t format);
    static RenderTexture* Create(int32_t width, int32_t height, int32_t depth, int32_t format);

    int32_t get_width() override;
    void set_width(int32_t value) override;
    int32_t get_height() override;
    void set_height(int32_t value) override;
    void set_depth(int32_t bits);
    void set_format(int32_t format);
    static void DeclareScriptMembers(scripthost::ClassBuilder<RenderTexture>& c);
};

class Screen
{
  public:
    static int32_t get_width();
    static int32_t get_height();
    static void DeclareScriptMembers(scripthost::ClassBuilder<Screen>& c);
};

class QualitySettings
{
  public:
    static int32_t GetQualityLevel();
    // 1 (linear) only when the player settings ask for it and the device reads and writes sRGB, else 0.
    static int32_t get_activeColorSpace();
    static void DeclareScriptMembers(scripthost::ClassBuilder<QualitySettings>& c);
};

// Declares the rendering classes in the engine's script module.
void DeclareRenderingClasses(scripthost::ModuleBuilder& m);
} // namespace ZorvaEngine
