// The script side of the rendering classes: name-taking overloads turn the name into its property ID on every
// call, constructors forward to their creating internal call, and every other member forwards to the internal
// call of its name.

#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

namespace ZorvaEngine
{
namespace
{
using scripthost::InternalCallSite;
using Ref = ScriptingObjectPtr;
using Str = ManagedString*;

// A call site ties a native to C++ by its name string and the signature in the template argument.
// The compiler cannot compare that signature with the function registered under the string, so a
// change to a native's parameters or return type has to be repeated here by hand.
const InternalCallSite<void(Ref, bool)> s_RendererSetEnabled("ZorvaEngine.Renderer::set_enabled");
const InternalCallSite<Ref(Ref)> s_RendererGetMaterial("ZorvaEngine.Renderer::get_material");
const InternalCallSite<void(Ref, Ref)> s_RendererSetMaterial("ZorvaEngine.Renderer::set_material");
const InternalCallSite<Ref(Ref)> s_RendererGetSharedMaterial("ZorvaEngine.Renderer::get_sharedMaterial");
const InternalCallSite<void(Ref, ManagedArray*)>
    s_RendererSetSharedMaterials("ZorvaEngine.Renderer::set_sharedMaterials");

// How a Color crosses depends on the call: here the getter's native writes through an output
// pointer, while Material's GetColor site further down returns a Color by value. Take the form
// from the native's own declaration, not from a neighbouring site.
const InternalCallSite<void(Ref, Color*)> s_LightGetColor("ZorvaEngine.Light::INTERNAL_get_color");
const InternalCallSite<void(Ref, const Color*)> s_LightSetColor("ZorvaEngine.Light::INTERNAL_set_color");
const InternalCallSite<void(Ref, float, float)> s_LineSetWidth("ZorvaEngine.LineRenderer::INTERNAL_CALL_SetWidth");
const InternalCallSite<void(Ref, const Color*, const Color*)>
    s_LineSetColors("ZorvaEngine.LineRenderer::INTERNAL_CALL_SetColors");
const InternalCallSite<void(Ref, int32_t)>
    s_LineSetVertexCount("ZorvaEngine.LineRenderer::INTERNAL_CALL_SetVertexCount");
const InternalCallSite<void(Ref, int32_t, const Vector3*)>
    s_LineSetPosition("ZorvaEngine.LineRenderer::INTERNAL_CALL_SetPosition");
const InternalCallSite<float(Ref)> s_TrailGetTime("ZorvaEngine.TrailRenderer::get_time");
const InternalCallSite<void(Ref, float)> s_TrailSetTime("ZorvaEngine.TrailRenderer::set_time");
const InternalCallSite<float(Ref)> s_TrailGetStartWidth("ZorvaEngine.TrailRenderer::get_startWidth");
const InternalCallSite<void(Ref, float)> s_TrailSetStartWidth("ZorvaEngine.TrailRenderer::set_startWidth");

const InternalCallSite<float(Ref)> s_TextMeshGetCharacterSize("ZorvaEngine.TextMesh::get_characterSize");

const InternalCallSite<Ref(Ref)> s_FilterGetMesh("ZorvaEngine.MeshFilter::get_mesh");
const InternalCallSite<void(Ref, Ref)> s_FilterSetMesh("ZorvaEngine.MeshFilter::set_mesh");
const InternalCallSite<Ref(Ref)> s_FilterGetSharedMesh("ZorvaEngine.MeshFilter::get_sharedMesh");
const InternalCallSite<void(Ref, Ref)> s_FilterSetSharedMesh("ZorvaEngine.MeshFilter::set_sharedMesh");

const InternalCallSite<Ref(Str)> s_ShaderFind("ZorvaEngine.Shader::Find");
const InternalCallSite<void(int32_t)> s_ShaderSetGlobalMaximumLOD("ZorvaEngine.Shader::set_globalMaximumLOD");
const InternalCallSite<void(int32_t, float)> s_ShaderSetGlobalFloat("ZorvaEngine.Shader::SetGlobalFloat");
const InternalCallSite<int32_t(Str)> s_ShaderPropertyToID("ZorvaEngine.Shader::PropertyToID");

// Adjacent string literals are joined by the compiler, so ZORVA_MATERIAL_CALL("get_shader")
// becomes "ZorvaEngine.Material::get_shader". This works for a literal argument only, never for a
// variable.
#define ZORVA_MATERIAL_CALL(name) "ZorvaEngine.Material::" name
const InternalCallSite<Ref(Ref)> s_MaterialGetShader(ZORVA_MATERIAL_CALL("get_shader"));
const InternalCallSite<void(Ref, Ref)> s_MaterialSetShader(ZORVA_MATERIAL_CALL("set_shader"));
const InternalCallSite<void(Ref, int32_t, const Color*)>
    s_MaterialSetColor(ZORVA_MATERIAL_CALL("INTERNAL_CALL_SetColor"));
const InternalCallSite<Color(Ref, int32_t)> s_MaterialGetColor(ZORVA_MATERIAL_CALL("GetColor"));
const InternalCallSite<void(Ref, int32_t, Ref)> s_MaterialSetTexture(ZORVA_MATERIAL_CALL("SetTexture"));
const InternalCallSite<Ref(Ref, int32_t)> s_MaterialGetTexture(ZORVA_MATERIAL_CALL("GetTexture"));
// The texture offset and scale natives take the property name itself, unlike the neighbouring
// sites for colours, textures and floats, which take an integer ID. An ID from PropertyToID is
// therefore no use for them.
const InternalCallSite<void(Ref, Str, Vector2*)>
    s_MaterialGetTextureOffset(ZORVA_MATERIAL_CALL("Internal_GetTextureOffset"));
const InternalCallSite<void(Ref, Str, const Vector2*)>
    s_MaterialSetTextureOffset(ZORVA_MATERIAL_CALL("INTERNAL_CALL_SetTextureOffset"));
const InternalCallSite<void(Ref, Str, const Vector2*)>
    s_MaterialSetTextureScale(ZORVA_MATERIAL_CALL("INTERNAL_CALL_SetTextureScale"));
const InternalCallSite<void(Ref, int32_t, float)> s_MaterialSetFloat(ZORVA_MATERIAL_CALL("SetFloat"));
const InternalCallSite<bool(Ref, int32_t)> s_MaterialHasProperty(ZORVA_MATERIAL_CALL("HasProperty"));
const InternalCallSite<int32_t(Ref)> s_MaterialGetRenderQueue(ZORVA_MATERIAL_CALL("get_renderQueue"));
const InternalCallSite<void(Ref, int32_t)> s_MaterialSetRenderQueue(ZORVA_MATERIAL_CALL("set_renderQueue"));
const InternalCallSite<void(Ref, Ref)> s_MaterialCreateWithShader(ZORVA_MATERIAL_CALL("Internal_CreateWithShader"));
const InternalCallSite<void(Ref, Ref)> s_MaterialCreateWithMaterial(ZORVA_MATERIAL_CALL("Internal_CreateWithMaterial"));
const InternalCallSite<void(Ref, Ref)> s_MaterialCopyProperties(ZORVA_MATERIAL_CALL("CopyPropertiesFromMaterial"));
#undef ZORVA_MATERIAL_CALL

const InternalCallSite<int32_t(Ref)> s_TextureGetWidth("ZorvaEngine.Texture::Internal_GetWidth");
const InternalCallSite<int32_t(Ref)> s_TextureGetHeight("ZorvaEngine.Texture::Internal_GetHeight");

#define ZORVA_TEXTURE2D_CALL(name) "ZorvaEngine.Texture2D::" name
// Both Texture2D constructors below pass false for the second bool and 0 for the trailing
// intptr_t; the first bool carries their mipmap choice.
const InternalCallSite<void(Ref, int32_t, int32_t, int32_t, bool, bool, intptr_t)>
    s_Texture2DCreate(ZORVA_TEXTURE2D_CALL("Internal_Create"));
const InternalCallSite<Color(Ref, int32_t, int32_t)> s_Texture2DGetPixel(ZORVA_TEXTURE2D_CALL("GetPixel"));
const InternalCallSite<bool(Ref, ManagedArray*)> s_Texture2DLoadImage(ZORVA_TEXTURE2D_CALL("LoadImage"));
const InternalCallSite<void(Ref, bool, bool)> s_Texture2DApply(ZORVA_TEXTURE2D_CALL("Apply"));
const InternalCallSite<void(Ref, const Rect*, int32_t, int32_t, bool)>
    s_Texture2DReadPixels(ZORVA_TEXTURE2D_CALL("INTERNAL_CALL_ReadPixels"));
const InternalCallSite<ManagedArray*(Ref)> s_Texture2DEncodeToPNG(ZORVA_TEXTURE2D_CALL("EncodeToPNG"));
#undef ZORVA_TEXTURE2D_CALL

#define ZORVA_RENDER_TEXTURE_CALL(name) "ZorvaEngine.RenderTexture::" name
const InternalCallSite<void(Ref)> s_RenderTextureCreate(ZORVA_RENDER_TEXTURE_CALL("Internal_CreateRenderTexture"));
const InternalCallSite<int32_t(Ref)> s_RenderTextureGetWidth(ZORVA_RENDER_TEXTURE_CALL("Internal_GetWidth"));
const InternalCallSite<int32_t(Ref)> s_RenderTextureGetHeight(ZORVA_RENDER_TEXTURE_CALL("Internal_GetHeight"));
const InternalCallSite<void(Ref, int32_t)> s_RenderTextureSetWidth(ZORVA_RENDER_TEXTURE_CALL("Internal_SetWidth"));
const InternalCallSite<void(Ref, int32_t)> s_RenderTextureSetHeight(ZORVA_RENDER_TEXTURE_CALL("Internal_SetHeight"));
const InternalCallSite<void(Ref, bool)> s_RenderTextureSetSRGB(ZORVA_RENDER_TEXTURE_CALL("Internal_SetSRGBReadWrite"));
const InternalCallSite<void(Ref, int32_t)> s_RenderTextureSetDepth(ZORVA_RENDER_TEXTURE_CALL("set_depth"));
const InternalCallSite<void(Ref, int32_t)> s_RenderTextureSetFormat(ZORVA_RENDER_TEXTURE_CALL("set_format"));
#undef ZORVA_RENDER_TEXTURE_CALL

const InternalCallSite<int32_t()> s_ScreenWidth("ZorvaEngine.Screen::get_width");
const InternalCallSite<int32_t()> s_ScreenHeight("ZorvaEngine.Screen::get_height");
const InternalCallSite<int32_t()> s_QualityLevel("ZorvaEngine.QualitySettings::GetQualityLevel");
const InternalCallSite<int32_t()> s_ActiveColorSpace("ZorvaEngine.QualitySettings::get_activeColorSpace");

// Yields null both for a null object and for an object of another class, so a result of an
// unexpected class reaches the caller as null, not as an exception.
template <class T> T* Cast(Ref object)
{
    return dynamic_cast<T*>(object);
}

// A new script object of the class, kept alive while its constructor runs.
template <class T, class... A> T* Construct(A... arguments)
{
    T* created = dynamic_cast<T*>(scripthost::Heap::NewObject(&scripthost::ClassOf<T>()));
    // The scope is given the address of the local, not its value, so the variable must outlive it;
    // being declared first, it is destroyed last. The reinterpret_cast reads a T* as a
    // ManagedObject*, which holds only while the ManagedObject part lies at the very start of T.
    scripthost::RootScope keep(reinterpret_cast<ManagedObject* const*>(&created));
    // The static types of the arguments choose the overload: a Shader* reaches
    // Material::Construct(Shader*), and two integers reach the short Texture2D constructor.
    created->Construct(arguments...);
    return created;
}

// Keeps no cache, so a name-taking call such as SetFloat crosses to the native side twice, once
// for the ID and once for the work. Code that runs often can fetch the ID once through
// Shader::PropertyToID and use the int32_t overloads.
int32_t IDOf(Str propertyName)
{
    return s_ShaderPropertyToID(propertyName);
}

// Makes a new script string on each call, which means that Material's main colour and main texture
// accessors allocate one every time they are used.
Str Name(const char* text)
{
    return scripthost::NewStringFromUtf8(text);
}
} // namespace

// --- Renderer and MeshFilter -----------------------------------------------------------------------------------

void Renderer::set_enabled(bool value)
{
    s_RendererSetEnabled(this, value);
}
Material* Renderer::get_material()
{
    return Cast<Material>(s_RendererGetMaterial(this));
}
void Renderer::set_material(Material* value)
{
    s_RendererSetMaterial(this, value);
}
// Goes to a native of its own and is no alias of get_material; whatever separates the two
// materials is decided behind those calls, so one getter must not be swapped for the other.
Material* Renderer::get_sharedMaterial()
{
    return Cast<Material>(s_RendererGetSharedMaterial(this));
}
// A null array is passed on unchecked; the NullReferenceException for it is raised by the native.
void Renderer::set_sharedMaterials(ManagedArray* value)
{
    s_RendererSetSharedMaterials(this, value);
}
void Renderer::DeclareScriptMembers(scripthost::ClassBuilder<Renderer>& c)
{
    using C = Renderer;
    // The strings are the names script code binds to, independent of the C++ identifiers. Renaming
    // a method here leaves scripts working as long as its string stays, while a misspelt string
    // still compiles.
    c.Method<&C::set_enabled>("set_enabled")
        .Method<&C::get_material>("get_material")
        .Method<&C::set_material>("set_material")
        .Method<&C::get_sharedMaterial>("get_sharedMaterial")
        .Method<&C::set_sharedMaterials>("set_sharedMaterials");
}

Color Light::get_color()
{
    Color color;
    // The native delivers the colour through the pointer, so the local has to be handed over first
    // and returned afterwards.
    s_LightGetColor(this, &color);
    return color;
}
void Light::set_color(Color value)
{
    // The address is that of this call's own by-value copy, so it is valid only until the function
    // returns.
    s_LightSetColor(this, &value);
}
void Light::DeclareScriptMembers(scripthost::ClassBuilder<Light>& c)
{
    c.Method<&Light::get_color>("get_color").Method<&Light::set_color>("set_color");
}

void LineRenderer::SetWidth(float start, float end)
{
    s_LineSetWidth(this, start, end);
}
void LineRenderer::SetColors(Color start, Color end)
{
    // Start comes before end, and both pointers have the same type: swapping them would compile
    // and reverse the gradient without any warning.
    s_LineSetColors(this, &start, &end);
}
void LineRenderer::SetVertexCount(int32_t count)
{
    s_LineSetVertexCount(this, count);
}
void LineRenderer::SetPosition(int32_t index, Vector3 position)
{
    // Neither this index nor the count given to SetVertexCount is range-checked on this side; both
    // reach the native as they are.
    s_LineSetPosition(this, index, &position);
}
void LineRenderer::DeclareScriptMembers(scripthost::ClassBuilder<LineRenderer>& c)
{
    using C = LineRenderer;
    c.Method<&C::SetWidth>("SetWidth")
        .Method<&C::SetColors>("SetColors")
        .Method<&C::SetVertexCount>("SetVertexCount")
        .Method<&C::SetPosition>("SetPosition");
}

float TrailRenderer::get_time()
{
    // The sites that return float are called through InvokeFloatInternalCall, unlike the setters
    // and the integer getters, which call their site directly. A new float getter should follow
    // the same route. The cast presents the object as Ref, the parameter type in the site's
    // signature, instead of TrailRenderer*.
    return scripthost::InvokeFloatInternalCall(s_TrailGetTime, static_cast<Ref>(this));
}
void TrailRenderer::set_time(float value)
{
    s_TrailSetTime(this, value);
}
float TrailRenderer::get_startWidth()
{
    return scripthost::InvokeFloatInternalCall(s_TrailGetStartWidth, static_cast<Ref>(this));
}
void TrailRenderer::set_startWidth(float value)
{
    s_TrailSetStartWidth(this, value);
}
void TrailRenderer::DeclareScriptMembers(scripthost::ClassBuilder<TrailRenderer>& c)
{
    using C = TrailRenderer;
    c.Method<&C::get_time>("get_time")
        .Method<&C::set_time>("set_time")
        .Method<&C::get_startWidth>("get_startWidth")
        .Method<&C::set_startWidth>("set_startWidth");
}

float TextMesh::get_characterSize()
{
    // Uses the same float-returning route as the TrailRenderer getters.
    return scripthost::InvokeFloatInternalCall(s_TextMeshGetCharacterSize, static_cast<Ref>(this));
}
void TextMesh::DeclareScriptMembers(scripthost::ClassBuilder<TextMesh>& c)
{
    c.Method<&TextMesh::get_characterSize>("get_characterSize");
}

Mesh* MeshFilter::get_mesh()
{
    // A null from the native stays null through the cast, so callers have to be ready for a filter
    // that yields no mesh.
    return Cast<Mesh>(s_FilterGetMesh(this));
}
void MeshFilter::set_mesh(Mesh* value)
{
    s_FilterSetMesh(this, value);
}
Mesh* MeshFilter::get_sharedMesh()
{
    return Cast<Mesh>(s_FilterGetSharedMesh(this));
}
void MeshFilter::set_sharedMesh(Mesh* value)
{
    s_FilterSetSharedMesh(this, value);
}
void MeshFilter::DeclareScriptMembers(scripthost::ClassBuilder<MeshFilter>& c)
{
    using C = MeshFilter;
    c.Method<&C::get_mesh>("get_mesh")
        .Method<&C::set_mesh>("set_mesh")
        .Method<&C::get_sharedMesh>("get_sharedMesh")
        .Method<&C::set_sharedMesh>("set_sharedMesh");
}

// --- Shader ----------------------------------------------------------------------------------------------------

Shader* Shader::Find(ManagedString* name)
{
    // Null means that the native gave back nothing or an object that is not a Shader; the two
    // cases look the same from here.
    return Cast<Shader>(s_ShaderFind(name));
}
void Shader::set_globalMaximumLOD(int32_t value)
{
    s_ShaderSetGlobalMaximumLOD(value);
}
void Shader::SetGlobalFloat(int32_t nameID, float value)
{
    s_ShaderSetGlobalFloat(nameID, value);
}
void Shader::SetGlobalFloat(ManagedString* propertyName, float value)
{
    s_ShaderSetGlobalFloat(IDOf(propertyName), value);
}
// The ID returned here is what the int32_t overloads of SetGlobalFloat and of Material's SetColor,
// GetColor, SetTexture, GetTexture, SetFloat and HasProperty expect.
int32_t Shader::PropertyToID(ManagedString* name)
{
    return s_ShaderPropertyToID(name);
}
void Shader::DeclareScriptMembers(scripthost::ClassBuilder<Shader>& c)
{
    using C = Shader;
    // SetGlobalFloat is overloaded, so its address is ambiguous without a cast naming one
    // signature. The casts use plain function pointers because these members are static;
    // Material's overloads below need the C::* form. Both versions share one script name and
    // differ by parameter types alone.
    c.Method<&C::Find>("Find")
        .Method<&C::set_globalMaximumLOD>("set_globalMaximumLOD")
        .Method<static_cast<void (*)(int32_t, float)>(&C::SetGlobalFloat)>("SetGlobalFloat")
        .Method<static_cast<void (*)(Str, float)>(&C::SetGlobalFloat)>("SetGlobalFloat")
        .Method<&C::PropertyToID>("PropertyToID");
}

// --- Material --------------------------------------------------------------------------------------------------

void Material::Construct(Shader* shader)
{
    s_MaterialCreateWithShader(this, shader);
}
void Material::Construct(Material* source)
{
    s_MaterialCreateWithMaterial(this, source);
}
Material* Material::Create(Shader* shader)
{
    // The full qualification is needed: inside this class the bare name Construct finds the member
    // functions and hides the namespace template that allocates the object.
    return ::ZorvaEngine::Construct<Material>(shader);
}
// The pointer type alone separates this from the Shader* version, so a bare nullptr fits both
// equally well and has to be cast to the type that is meant.
Material* Material::Create(Material* source)
{
    return ::ZorvaEngine::Construct<Material>(source);
}
Shader* Material::get_shader()
{
    return Cast<Shader>(s_MaterialGetShader(this));
}
void Material::set_shader(Shader* value)
{
    s_MaterialSetShader(this, value);
}
// Builds the property name as a script string and takes the name overload, which resolves the ID
// before reading. One read thus costs a string and two native calls; GetColor with a stored ID
// avoids the string and the lookup.
Color Material::get_color()
{
    return GetColor(Name(kMainColorPropertyName));
}
void Material::set_color(Color value)
{
    SetColor(Name(kMainColorPropertyName), value);
}
// Null comes back when the native returns nothing or when the object stored under the property is
// not a Texture.
Texture* Material::get_mainTexture()
{
    return GetTexture(Name(kMainTexturePropertyName));
}
void Material::set_mainTexture(Texture* value)
{
    SetTexture(Name(kMainTexturePropertyName), value);
}
// Unlike the colour and texture accessors, this one involves no ID: the new string travels
// unchanged to the native that looks the name up.
Vector2 Material::get_mainTextureOffset()
{
    return GetTextureOffset(Name(kMainTexturePropertyName));
}
void Material::set_mainTextureOffset(Vector2 value)
{
    SetTextureOffset(Name(kMainTexturePropertyName), value);
}
// The scale can be written but not read by scripts through this class, as no getter for it is
// among the members declared below.
void Material::set_mainTextureScale(Vector2 value)
{
    SetTextureScale(Name(kMainTexturePropertyName), value);
}
void Material::SetColor(ManagedString* propertyName, Color color)
{
    // Resolves the name and continues in the int32_t overload, so both forms, SetVector and
    // set_color all end in the same native call.
    SetColor(IDOf(propertyName), color);
}
void Material::SetColor(int32_t nameID, Color color)
{
    s_MaterialSetColor(this, nameID, &color);
}
Color Material::GetColor(ManagedString* propertyName)
{
    // Calls the native directly and not the int32_t overload, so a change made to that overload
    // alone does not reach reads by name.
    return s_MaterialGetColor(this, IDOf(propertyName));
}
Color Material::GetColor(int32_t nameID)
{
    return s_MaterialGetColor(this, nameID);
}
// There is no vector native: the four components travel as a Color. A vector (1, 2, 3, 4) becomes
// Color(1, 2, 3, 4) and takes the path of SetColor by name, with no scaling or clamping here.
// Anything the colour native does to its input therefore applies to vectors too.
void Material::SetVector(ManagedString* propertyName, Vector4 vector)
{
    SetColor(propertyName, Color(vector.x, vector.y, vector.z, vector.w));
}
void Material::SetTexture(ManagedString* propertyName, Texture* texture)
{
    s_MaterialSetTexture(this, IDOf(propertyName), texture);
}
void Material::SetTexture(int32_t nameID, Texture* texture)
{
    s_MaterialSetTexture(this, nameID, texture);
}
Texture* Material::GetTexture(ManagedString* propertyName)
{
    // The ID is worked out first as an argument, then the texture is fetched, and the cast turns a
    // result of another class into null.
    return Cast<Texture>(s_MaterialGetTexture(this, IDOf(propertyName)));
}
Texture* Material::GetTexture(int32_t nameID)
{
    return Cast<Texture>(s_MaterialGetTexture(this, nameID));
}
// Passes the name through without IDOf, since the native wants the string; that is also why offset
// and scale have no int32_t overload.
void Material::SetTextureOffset(ManagedString* propertyName, Vector2 offset)
{
    s_MaterialSetTextureOffset(this, propertyName, &offset);
}
void Material::SetTextureScale(ManagedString* propertyName, Vector2 scale)
{
    s_MaterialSetTextureScale(this, propertyName, &scale);
}
Vector2 Material::GetTextureOffset(ManagedString* propertyName)
{
    // Starts from zero so that the result is (0, 0) if the native returns without writing to the
    // output.
    Vector2 offset(0.0f, 0.0f);
    s_MaterialGetTextureOffset(this, propertyName, &offset);
    return offset;
}
void Material::SetFloat(ManagedString* propertyName, float value)
{
    s_MaterialSetFloat(this, IDOf(propertyName), value);
}
void Material::SetFloat(int32_t nameID, float value)
{
    s_MaterialSetFloat(this, nameID, value);
}
bool Material::HasProperty(ManagedString* propertyName)
{
    // The answer concerns this material alone. Resolving the name to an ID says nothing about
    // whether the material has the property, which is why the second call is needed.
    return s_MaterialHasProperty(this, IDOf(propertyName));
}
bool Material::HasProperty(int32_t nameID)
{
    return s_MaterialHasProperty(this, nameID);
}
int32_t Material::get_renderQueue()
{
    return s_MaterialGetRenderQueue(this);
}
void Material::set_renderQueue(int32_t value)
{
    // The value is forwarded as given, with no range check or clamping on this side.
    s_MaterialSetRenderQueue(this, value);
}
// A null source is not stopped here: the native logs a message and does not touch this material,
// so the caller sees no exception, unlike the null array case of Renderer::set_sharedMaterials.
void Material::CopyPropertiesFromMaterial(Material* source)
{
    s_MaterialCopyProperties(this, source);
}
void Material::DeclareScriptMembers(scripthost::ClassBuilder<Material>& c)
{
    using C = Material;
    // The two .ctor entries are told apart by their parameter, Shader* or Material*. Create is
    // left out of the table because it serves C++ callers; scripts enter through .ctor. A new
    // overload needs its own cast and its own entry, or scripts cannot reach it.
    c.Method<static_cast<void (C::*)(Shader*)>(&C::Construct)>(".ctor")
        .Method<static_cast<void (C::*)(Material*)>(&C::Construct)>(".ctor")
        .Method<&C::get_shader>("get_shader")
        .Method<&C::set_shader>("set_shader")
        .Method<&C::get_color>("get_color")
        .Method<&C::set_color>("set_color")
        .Method<&C::get_mainTexture>("get_mainTexture")
        .Method<&C::set_mainTexture>("set_mainTexture")
        .Method<&C::get_mainTextureOffset>("get_mainTextureOffset")
        .Method<&C::set_mainTextureOffset>("set_mainTextureOffset")
        .Method<&C::set_mainTextureScale>("set_mainTextureScale")
        .Method<static_cast<void (C::*)(Str, Color)>(&C::SetColor)>("SetColor")
        .Method<static_cast<void (C::*)(int32_t, Color)>(&C::SetColor)>("SetColor")
        .Method<static_cast<Color (C::*)(Str)>(&C::GetColor)>("GetColor")
        .Method<static_cast<Color (C::*)(int32_t)>(&C::GetColor)>("GetColor")
        .Method<&C::SetVector>("SetVector")
        .Method<static_cast<void (C::*)(Str, Texture*)>(&C::SetTexture)>("SetTexture")
        .Method<static_cast<void (C::*)(int32_t, Texture*)>(&C::SetTexture)>("SetTexture")
        .Method<static_cast<Texture* (C::*)(Str)>(&C::GetTexture)>("GetTexture")
        .Method<static_cast<Texture* (C::*)(int32_t)>(&C::GetTexture)>("GetTexture")
        .Method<&C::SetTextureOffset>("SetTextureOffset")
        .Method<&C::SetTextureScale>("SetTextureScale")
        .Method<&C::GetTextureOffset>("GetTextureOffset")
        .Method<static_cast<void (C::*)(Str, float)>(&C::SetFloat)>("SetFloat")
        .Method<static_cast<void (C::*)(int32_t, float)>(&C::SetFloat)>("SetFloat")
        .Method<static_cast<bool (C::*)(Str)>(&C::HasProperty)>("HasProperty")
        .Method<static_cast<bool (C::*)(int32_t)>(&C::HasProperty)>("HasProperty")
        .Method<&C::get_renderQueue>("get_renderQueue")
        .Method<&C::set_renderQueue>("set_renderQueue")
        .Method<&C::CopyPropertiesFromMaterial>("CopyPropertiesFromMaterial");
}

// --- Textures --------------------------------------------------------------------------------------------------

int32_t Texture::get_width()
{
    return s_TextureGetWidth(this);
}
// The size can be read but not set here: scripts still find the setter, and calling it raises
// System.Exception whatever the value. RenderTexture defines setters of its own that do reach the
// native side.
void Texture::set_width(int32_t)
{
    scripthost::RaiseCore("System", "Exception", "not implemented");
}
int32_t Texture::get_height()
{
    return s_TextureGetHeight(this);
}
void Texture::set_height(int32_t)
{
    scripthost::RaiseCore("System", "Exception", "not implemented");
}
void Texture::DeclareScriptMembers(scripthost::ClassBuilder<Texture>& c)
{
    using C = Texture;
    c.Method<&C::get_width>("get_width")
        .Method<&C::set_width>("set_width")
        .Method<&C::get_height>("get_height")
        .Method<&C::set_height>("set_height");
}

void Texture2D::Construct(int32_t width, int32_t height)
{
    // Fills in the defaults of the longer constructor: a call with (64, 64) sends the same
    // arguments as one with (64, 64, kTextureFormatARGB32, true).
    s_Texture2DCreate(this, width, height, kTextureFormatARGB32, true, false, 0);
}
void Texture2D::Construct(int32_t width, int32_t height, int32_t format, bool mipmap)
{
    s_Texture2DCreate(this, width, height, format, mipmap, false, 0);
}
Texture2D* Texture2D::Create(int32_t width, int32_t height)
{
    // Qualified for the same reason as in Material::Create; here the number of arguments, two or
    // four, selects the constructor.
    return ::ZorvaEngine::Construct<Texture2D>(width, height);
}
Texture2D* Texture2D::Create(int32_t width, int32_t height, int32_t format, bool mipmap)
{
    return ::ZorvaEngine::Construct<Texture2D>(width, height, format, mipmap);
}
Color Texture2D::GetPixel(int32_t x, int32_t y)
{
    // Coordinates outside the texture are not caught here; the native receives them unchanged.
    return s_Texture2DGetPixel(this, x, y);
}
bool Texture2D::LoadImage(ManagedArray* data)
{
    // The array is handed over without a null or length check, and the native's bool is returned
    // as the sole sign of success or failure.
    return s_Texture2DLoadImage(this, data);
}
// Equivalent to Apply(true, false): mipmaps are updated and the texture stays readable.
void Texture2D::Apply()
{
    s_Texture2DApply(this, true, false);
}
void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    s_Texture2DApply(this, updateMipmaps, makeNoLongerReadable);
}
// The short form asks for the mipmaps to be recalculated; callers that read several regions in a
// row can pass false to the longer form until the last one. The rectangle is passed by address and
// lives only for the duration of the call.
void Texture2D::ReadPixels(Rect source, int32_t destX, int32_t destY)
{
    s_Texture2DReadPixels(this, &source, destX, destY, true);
}
void Texture2D::ReadPixels(Rect source, int32_t destX, int32_t destY, bool recalculateMipMaps)
{
    s_Texture2DReadPixels(this, &source, destX, destY, recalculateMipMaps);
}
ManagedArray* Texture2D::EncodeToPNG()
{
    return s_Texture2DEncodeToPNG(this);
}
void Texture2D::DeclareScriptMembers(scripthost::ClassBuilder<Texture2D>& c)
{
    using C = Texture2D;
    c.Method<static_cast<void (C::*)(int32_t, int32_t)>(&C::Construct)>(".ctor")
        .Method<static_cast<void (C::*)(int32_t, int32_t, int32_t, bool)>(&C::Construct)>(".ctor")
        .Method<&C::GetPixel>("GetPixel")
        .Method<&C::LoadImage>("LoadImage")
        .Method<static_cast<void (C::*)()>(&C::Apply)>("Apply")
        .Method<static_cast<void (C::*)(bool, bool)>(&C::Apply)>("Apply")
        .Method<static_cast<void (C::*)(Rect, int32_t, int32_t)>(&C::ReadPixels)>("ReadPixels")
        .Method<static_cast<void (C::*)(Rect, int32_t, int32_t, bool)>(&C::ReadPixels)>("ReadPixels")
        .Method<&C::EncodeToPNG>("EncodeToPNG");
}

void RenderTexture::Construct(int32_t width, int32_t height, int32_t depth, int32_t format)
{
    // The creating call has to come first, because the setters that follow all address the object
    // it sets up. Size, depth and format are then sent one at a time through the same setters that
    // scripts can use later.
    s_RenderTextureCreate(this);
    set_width(width);
    set_height(height);
    set_depth(depth);
    set_format(format);
    // The flag is true for the value 1 and false for any other. It is decided once, from the
    // colour space active at construction, and no setter of this class changes it, so a later
    // switch of colour space does not alter an existing texture through this class.
    s_RenderTextureSetSRGB(this, QualitySettings::get_activeColorSpace() == 1);
}
RenderTexture* RenderTexture::Create(int32_t width, int32_t height, int32_t depth, int32_t format)
{
    return ::ZorvaEngine::Construct<RenderTexture>(width, height, depth, format);
}
int32_t RenderTexture::get_width()
{
    return s_RenderTextureGetWidth(this);
}
void RenderTexture::set_width(int32_t value)
{
    s_RenderTextureSetWidth(this, value);
}
int32_t RenderTexture::get_height()
{
    return s_RenderTextureGetHeight(this);
}
void RenderTexture::set_height(int32_t value)
{
    s_RenderTextureSetHeight(this, value);
}
void RenderTexture::set_depth(int32_t bits)
{
    // The depth is a number of bits and is not checked against a list of permitted values here.
    s_RenderTextureSetDepth(this, bits);
}
void RenderTexture::set_format(int32_t format)
{
    s_RenderTextureSetFormat(this, format);
}
void RenderTexture::DeclareScriptMembers(scripthost::ClassBuilder<RenderTexture>& c)
{
    using C = RenderTexture;
    // RenderTexture has a single Construct, so its address is unambiguous and needs no cast,
    // unlike the constructors of Material and Texture2D.
    c.Method<&C::Construct>(".ctor")
        .Method<&C::get_width>("get_width")
        .Method<&C::set_width>("set_width")
        .Method<&C::get_height>("get_height")
        .Method<&C::set_height>("set_height")
        .Method<&C::set_depth>("set_depth")
        .Method<&C::set_format>("set_format");
}

// --- Screen and QualitySettings --------------------------------------------------------------------------------

int32_t Screen::get_width()
{
    // Asked afresh on each call and not cached, so a change in the native's answer is seen at
    // once.
    return s_ScreenWidth();
}
int32_t Screen::get_height()
{
    return s_ScreenHeight();
}
void Screen::DeclareScriptMembers(scripthost::ClassBuilder<Screen>& c)
{
    c.Method<&Screen::get_width>("get_width").Method<&Screen::get_height>("get_height");
}

int32_t QualitySettings::GetQualityLevel()
{
    return s_QualityLevel();
}
// Besides serving scripts, this value decides the sRGB flag in RenderTexture::Construct.
int32_t QualitySettings::get_activeColorSpace()
{
    return s_ActiveColorSpace();
}
void QualitySettings::DeclareScriptMembers(scripthost::ClassBuilder<QualitySettings>& c)
{
    c.Method<&QualitySettings::GetQualityLevel>("GetQualityLevel")
        .Method<&QualitySettings::get_activeColorSpace>("get_activeColorSpace");
}

void DeclareRenderingClasses(scripthost::ModuleBuilder& m)
{
    // A class with a DeclareScriptMembers above still has to be listed in this function to become
    // part of the module.
    m.Class<Renderer>();
    m.Class<Light>();
    m.Class<LineRenderer>();
    m.Class<TrailRenderer>();
    m.Class<TextMesh>();
    m.Class<MeshFilter>();
    m.Class<Shader>();
    m.Class<Material>();
    m.Class<Texture>();
    m.Class<Texture2D>();
    m.Class<RenderTexture>();
    const scripthost::HostClass* object = &scripthost::ClassOf<scripthost::ManagedObject>();
    // Abstract and sealed together are how .NET metadata marks a static class: it can be neither
    // instantiated nor derived from. This suits Screen and QualitySettings, whose natives take no
    // object.
    constexpr uint32_t kStaticClass = scripthost::kClassAbstract | scripthost::kClassSealed;
    auto screen = m.Declaration<Screen>("ZorvaEngine", "Screen", object, kStaticClass);
    // Declaration hands back a builder, and the members are added by this separate call; without
    // it nothing here would give the class its methods.
    Screen::DeclareScriptMembers(screen);
    auto quality = m.Declaration<QualitySettings>("ZorvaEngine", "QualitySettings", object, kStaticClass);
    QualitySettings::DeclareScriptMembers(quality);
}
} // namespace ZorvaEngine
