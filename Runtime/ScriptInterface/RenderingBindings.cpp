/*
 * Implements the internal calls behind the script classes for renderers, lights, text meshes,
 * shaders and materials. A typical call unwraps the script object to its engine object, converts
 * the arguments, forwards to the engine and wraps an object result for the script. Property names
 * are turned into integer indices by one shared function, so calls that take a name and calls that
 * take an ID address properties alike. The registration functions at the end bind each call to the
 * name scripts use for it.
 */
#include "Runtime/ScriptInterface/RenderingBindings.h"

#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/ScriptMapper.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/PropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/Math/EngineMathConversions.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"
#include "Runtime/Text/TextMesh.h"

#include <string>

namespace ZorvaEngine
{
namespace
{
// In bytes, terminator included. The length test in PropertyNameFromScriptString counts UTF-16
// units, so it is only a first filter: 200 characters of three bytes each pass it, need 600 bytes
// and are then refused by the converter.
constexpr int kPropertyNameBufferSize = 256;

// UTF-16 to UTF-8 into a buffer of `capacity` bytes with its terminator; false when the text does not fit
// or holds an unpaired surrogate (the caller then takes the runtime's own conversion).
bool Utf16ToUtf8Bounded(const char16_t* text, int count, char* buffer, int capacity)
{
    int written = 0;
    auto put = [&](uint32_t byte)
    {
        // Keeps one byte back for the terminator: with a capacity of 256, 255 bytes of text are
        // accepted and the next one fails.
        if (written + 1 >= capacity)
            return false;
        buffer[written++] = static_cast<char>(byte);
        return true;
    };
    for (int i = 0; i < count; ++i)
    {
        uint32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF)
        {
            // A high surrogate is valid only with a low surrogate straight after it; the bounds
            // test comes first so that the last unit never reads past the text.
            if (i + 1 >= count || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return false;
            // Joins the two halves, ten bits from each: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. The extra increment then steps over the low half, which would otherwise be
            // refused as unpaired on the next pass.
            code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<uint32_t>(text[i + 1]) - 0xDC00);
            ++i;
        }
        else if (code >= 0xDC00 && code <= 0xDFFF)
            return false;
        bool fits = true;
        // One to four bytes by code size; 0xE9, for instance, takes the second branch and becomes
        // C3 A9. The && chain stops at the first byte that does not fit, which can leave part of a
        // character in the buffer, so the contents count only when the function returns true.
        if (code < 0x80)
            fits = put(code);
        else if (code < 0x800)
            fits = put(0xC0 | (code >> 6)) && put(0x80 | (code & 0x3F));
        else if (code < 0x10000)
            fits = put(0xE0 | (code >> 12)) && put(0x80 | ((code >> 6) & 0x3F)) && put(0x80 | (code & 0x3F));
        else
            fits = put(0xF0 | (code >> 18)) && put(0x80 | ((code >> 12) & 0x3F)) && put(0x80 | ((code >> 6) & 0x3F)) &&
                   put(0x80 | (code & 0x3F));
        if (!fits)
            return false;
    }
    // Reached for an empty text too, which gives an empty string. The byte held back by put
    // guarantees room here, provided the capacity is at least 1.
    buffer[written] = '\0';
    return true;
}

// Wraps the index without checking it, so the -1 that stands for a null name is passed on to the
// engine as it is.
Lumaquill::FastPropertyName PropertyName(int32_t nameID)
{
    return Lumaquill::FastPropertyName(nameID);
}

::Renderer& RendererOf(ScriptingObjectPtr self)
{
    // The result is dereferenced at once, so this relies on the conversion raising instead of
    // returning null. MaterialOf depends on the same rule.
    return *ScriptingObjectToObjectOrRaise<::Renderer>(self);
}

::Material& MaterialOf(ScriptingObjectPtr self)
{
    return *ScriptingObjectToObjectOrRaise<::Material>(self);
}

::Material* SlotMaterial(const ::Renderer& renderer, int index)
{
    // An index past the last slot gives null, as does a slot whose reference does not resolve to a
    // material. There is no lower bound check; the callers here pass 0.
    if (index >= renderer.GetMaterialCount())
        return nullptr;
    return dynamic_cast<::Material*>(renderer.GetMaterial(index).Resolve());
}
} // namespace

int32_t PropertyNameFromScriptString(ScriptingStringPtr name)
{
    // A null name maps to -1 without touching the property name table.
    if (name == nullptr)
        return -1;
    const int count = name->GetLength();
    if (count < kPropertyNameBufferSize)
    {
        char buffer[kPropertyNameBufferSize];
        // Short names are converted on the stack, with no std::string built. Make receives a
        // terminated string because the converter writes the terminator before it returns true.
        if (Utf16ToUtf8Bounded(name->GetChars(), count, buffer, kPropertyNameBufferSize))
            return Lumaquill::FastPropertyName::Make(buffer).index;
    }
    // Taken by names of 256 units or more, by shorter ones whose UTF-8 form overflows the buffer,
    // and by text with an unpaired surrogate.
    const std::string converted = scripthost::StringToUtf8(name);
    return Lumaquill::FastPropertyName::Make(converted.c_str()).index;
}

// --- Renderer --------------------------------------------------------------------------------------------------

void Renderer_Set_Custom_PropEnabled(ScriptingObjectPtr self, bool value)
{
    RendererOf(self).SetEnabled(value);
}

// Reading this property can change the renderer: when the engine returns an instance other than
// the material in slot 0, that instance is stored in the slot. Code that only wants to look at the
// material should use the shared getter, which stores nothing.
ScriptingObjectPtr Renderer_Get_Custom_PropMaterial(ScriptingObjectPtr self)
{
    ::Renderer& renderer = RendererOf(self);
    ::Material* held = SlotMaterial(renderer, 0);
    ::Material* instance = ::GetInstantiatedMaterial(held, renderer, false);
    // An instance equal to the held material is already in its slot, and a null one must not
    // overwrite what is there.
    if (instance != nullptr && instance != held)
    {
        // A renderer without slots has no index 0 to write, so one is made first.
        if (renderer.GetMaterialCount() < 1)
            renderer.SetMaterialCount(1);
        renderer.SetMaterialAt(0, PPtr<::Material>(instance));
    }
    return GetOrCreateScriptingObject(instance);
}

void Renderer_Set_Custom_PropMaterial(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    ::Renderer& renderer = RendererOf(self);
    const int count = renderer.GetMaterialCount();
    // Only slot 0 is replaced: a renderer with three slots keeps all three, while one with none
    // grows to a single slot so that the write below has a target.
    renderer.SetMaterialCount(count >= 2 ? count : 1);
    // The reference is built from the instance ID, without resolving the material here; the array
    // setter below resolves each element instead.
    renderer.SetMaterialAt(0, PPtr<::Material>(ScriptingObjectToInstanceID(value)));
}

// Returns the material in slot 0 as held, with no instance made; a renderer without slots passes
// null to the wrapper call.
ScriptingObjectPtr Renderer_Get_Custom_PropSharedMaterial(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingObject(SlotMaterial(RendererOf(self), 0));
}

void Renderer_Set_Custom_PropSharedMaterials(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    ::Renderer& renderer = RendererOf(self);
    // Must come before the length is read. The slots are still untouched at this point, so a null
    // array leaves the renderer's materials as they were.
    if (value == nullptr)
        RaiseNullReferenceException("material array is null");
    const int count = ScriptingArrayLength(value);
    // The slot count follows the array in both directions: three elements on a one-slot renderer
    // give three slots, and an empty array leaves none. It is set before the loop so that every
    // index written exists.
    renderer.SetMaterialCount(count);
    for (int i = 0; i < count; ++i)
    {
        ::Material* material = ScriptingObjectToObject<::Material>(GetScriptingArrayObjectElement(value, i));
        // An element that yields no material still takes its slot, which keeps array and renderer
        // indices equal.
        renderer.SetMaterialAt(i, PPtr<::Material>(material));
    }
}

// --- Light -----------------------------------------------------------------------------------------------------

void Light_CUSTOM_INTERNAL_get_color(ScriptingObjectPtr self, Color* output)
{
    *output = FromEngine(ScriptingObjectToObjectOrRaise<::Light>(self)->GetColor());
}

// The colour arrives by pointer and is read without a null test, so the caller must pass a valid
// address; the same holds for the other pointer parameters in these calls.
void Light_CUSTOM_INTERNAL_set_color(ScriptingObjectPtr self, const Color* value)
{
    ScriptingObjectToObjectOrRaise<::Light>(self)->SetColor(ToEngine(*value));
}

// --- TextMesh --------------------------------------------------------------------------------------------------

float TextMesh_Get_Custom_PropCharacterSize(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectOrRaise<::TextMesh>(self)->m_CharacterSize;
}

// --- Shader ----------------------------------------------------------------------------------------------------

ScriptingObjectPtr Shader_CUSTOM_Find(ScriptingStringPtr name)
{
    // Without a script mapper every name gives null, the same answer a script gets for a shader
    // that is not found.
    ScriptMapper* mapper = GetScriptMapperPtr();
    if (mapper == nullptr)
        return nullptr;
    return GetOrCreateScriptingObject(mapper->FindShader(MakeStdStringFromScriptingString(name)));
}

void Shader_Set_Custom_PropGlobalMaximumLOD(int32_t value)
{
    ::Shader::SetGlobalMaximumLOD(value);
}

void Shader_CUSTOM_SetGlobalFloat(int32_t nameID, float value)
{
    // With no global property sheet the value is dropped without a message.
    if (Lumaquill::PropertySheet* sheet = Lumaquill::GetGlobalPropertySheet())
        sheet->SetFloat(PropertyName(nameID), value);
}

// Uses the same conversion as the texture offset and scale calls, so an ID obtained here and the
// name passed there lead to the same property. A null name gives -1.
int32_t Shader_CUSTOM_PropertyToID(ScriptingStringPtr name)
{
    return PropertyNameFromScriptString(name);
}

// --- Material --------------------------------------------------------------------------------------------------

ScriptingObjectPtr Material_Get_Custom_PropShader(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingObject(MaterialOf(self).GetShader());
}

void Material_Set_Custom_PropShader(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    ::Material& material = MaterialOf(self);
    // The two conversions differ on purpose of use: self goes through the raising one, the shader
    // through the plain one, so a null result is handed to SetShader instead of raising here.
    material.SetShader(ScriptingObjectToObject<::Shader>(value));
}

void Material_CUSTOM_INTERNAL_CALL_SetColor(ScriptingObjectPtr self, int32_t nameID, const Color* color)
{
    MaterialOf(self).SetColor(PropertyName(nameID), ToEngine(*color));
}

Color Material_CUSTOM_GetColor(ScriptingObjectPtr self, int32_t nameID)
{
    return FromEngine(MaterialOf(self).GetColor(PropertyName(nameID)));
}

void Material_CUSTOM_SetTexture(ScriptingObjectPtr self, int32_t nameID, ScriptingObjectPtr texture)
{
    ::Material& material = MaterialOf(self);
    // The texture may convert to null, which is passed on to the material; only a bad self raises.
    material.SetTexture(PropertyName(nameID), ScriptingObjectToObject<::Texture>(texture));
}

ScriptingObjectPtr Material_CUSTOM_GetTexture(ScriptingObjectPtr self, int32_t nameID)
{
    return GetOrCreateScriptingObject(MaterialOf(self).GetTexture(PropertyName(nameID)));
}

void Material_CUSTOM_Internal_GetTextureOffset(ScriptingObjectPtr self, ScriptingStringPtr name, Vector2* output)
{
    ::Material& material = MaterialOf(self);
    *output = FromEngine(material.GetTextureOffset(PropertyName(PropertyNameFromScriptString(name))));
}

// Offset and scale take the property name itself, so the conversion runs on each call, unlike the
// calls that take an ID worked out beforehand.
void Material_CUSTOM_INTERNAL_CALL_SetTextureOffset(ScriptingObjectPtr self, ScriptingStringPtr name,
                                                    const Vector2* offset)
{
    ::Material& material = MaterialOf(self);
    material.SetTextureOffset(PropertyName(PropertyNameFromScriptString(name)), ToEngine(*offset));
}

void Material_CUSTOM_INTERNAL_CALL_SetTextureScale(ScriptingObjectPtr self, ScriptingStringPtr name,
                                                   const Vector2* scale)
{
    ::Material& material = MaterialOf(self);
    material.SetTextureScale(PropertyName(PropertyNameFromScriptString(name)), ToEngine(*scale));
}

void Material_CUSTOM_SetFloat(ScriptingObjectPtr self, int32_t nameID, float value)
{
    MaterialOf(self).SetFloat(PropertyName(nameID), value);
}

bool Material_CUSTOM_HasProperty(ScriptingObjectPtr self, int32_t nameID)
{
    return MaterialOf(self).HasProperty(PropertyName(nameID));
}

int32_t Material_Get_Custom_PropRenderQueue(ScriptingObjectPtr self)
{
    return MaterialOf(self).GetRenderQueue();
}

void Material_Set_Custom_PropRenderQueue(ScriptingObjectPtr self, int32_t value)
{
    MaterialOf(self).SetCustomRenderQueue(value);
}

// Serves a script constructor: self already exists, so the new material is bound to it instead of
// getting a wrapper of its own. The shader is unwrapped first, so a bad one raises before any
// material is created and self stays unbound.
void Material_CUSTOM_Internal_CreateWithShader(ScriptingObjectPtr self, ScriptingObjectPtr shader)
{
    ::Shader* engineShader = ScriptingObjectToObjectOrRaise<::Shader>(shader);
    ::Material* material = ::Material::CreateWithShader(engineShader, 0);
    if (material != nullptr && self != nullptr)
        BindScriptingWrapper(self, material);
}

// Same binding as the shader form, with a copy of the source as the new material. The source is
// only read as the original to copy; self ends up bound to a separate object.
void Material_CUSTOM_Internal_CreateWithMaterial(ScriptingObjectPtr self, ScriptingObjectPtr source)
{
    ::Material* original = ScriptingObjectToObjectOrRaise<::Material>(source);
    ::Material* material = ::Material::CreateCopy(*original, 0);
    if (material != nullptr && self != nullptr)
        BindScriptingWrapper(self, material);
}

void Material_CUSTOM_CopyPropertiesFromMaterial(ScriptingObjectPtr self, ScriptingObjectPtr source)
{
    ::Material* original = ScriptingObjectToObject<::Material>(source);
    // The source is tested before self is unwrapped, so a missing source logs and returns even
    // when self is bad too; a bad self raises only once there is something to copy.
    if (original == nullptr)
    {
        ErrorString("Trying to copy properties from null material.");
        return;
    }
    MaterialOf(self).CopyPropertiesFromMaterial(*original);
}

// --- Registration ----------------------------------------------------------------------------------------------

void RegisterRendererInternalCalls()
{
    // The text is the lookup key for the script side, so a renamed script member needs the same
    // change here. The same goes for the registrations that follow.
    RegisterInternalCallFunction("ZorvaEngine.Renderer::set_enabled", &Renderer_Set_Custom_PropEnabled);
    RegisterInternalCallFunction("ZorvaEngine.Renderer::get_material", &Renderer_Get_Custom_PropMaterial);
    RegisterInternalCallFunction("ZorvaEngine.Renderer::set_material", &Renderer_Set_Custom_PropMaterial);
    RegisterInternalCallFunction("ZorvaEngine.Renderer::get_sharedMaterial", &Renderer_Get_Custom_PropSharedMaterial);
    RegisterInternalCallFunction("ZorvaEngine.Renderer::set_sharedMaterials", &Renderer_Set_Custom_PropSharedMaterials);
}

void RegisterLightInternalCalls()
{
    // The INTERNAL_ names mark the forms where the colour crosses by pointer, matching the
    // parameter lists of the two functions.
    RegisterInternalCallFunction("ZorvaEngine.Light::INTERNAL_get_color", &Light_CUSTOM_INTERNAL_get_color);
    RegisterInternalCallFunction("ZorvaEngine.Light::INTERNAL_set_color", &Light_CUSTOM_INTERNAL_set_color);
}

void RegisterTextMeshInternalCalls()
{
    RegisterInternalCallFunction("ZorvaEngine.TextMesh::get_characterSize", &TextMesh_Get_Custom_PropCharacterSize);
}

// Covers Material as well as Shader, so material calls are available only after this has run.
void RegisterShaderInternalCalls()
{
    RegisterInternalCallFunction("ZorvaEngine.Shader::Find", &Shader_CUSTOM_Find);
    RegisterInternalCallFunction("ZorvaEngine.Shader::set_globalMaximumLOD", &Shader_Set_Custom_PropGlobalMaximumLOD);
    // Only the form taking an ID is bound to this name; a property name has to go through
    // PropertyToID or the same conversion first.
    RegisterInternalCallFunction("ZorvaEngine.Shader::SetGlobalFloat", &Shader_CUSTOM_SetGlobalFloat);
    RegisterInternalCallFunction("ZorvaEngine.Shader::PropertyToID", &Shader_CUSTOM_PropertyToID);
    RegisterInternalCallFunction("ZorvaEngine.Material::get_shader", &Material_Get_Custom_PropShader);
    RegisterInternalCallFunction("ZorvaEngine.Material::set_shader", &Material_Set_Custom_PropShader);
    RegisterInternalCallFunction("ZorvaEngine.Material::INTERNAL_CALL_SetColor",
                                 &Material_CUSTOM_INTERNAL_CALL_SetColor);
    // Returns its colour by value, whereas the matching setter above takes a pointer; the script
    // declarations have to follow each signature exactly.
    RegisterInternalCallFunction("ZorvaEngine.Material::GetColor", &Material_CUSTOM_GetColor);
    RegisterInternalCallFunction("ZorvaEngine.Material::SetTexture", &Material_CUSTOM_SetTexture);
    RegisterInternalCallFunction("ZorvaEngine.Material::GetTexture", &Material_CUSTOM_GetTexture);
    RegisterInternalCallFunction("ZorvaEngine.Material::Internal_GetTextureOffset",
                                 &Material_CUSTOM_Internal_GetTextureOffset);
    RegisterInternalCallFunction("ZorvaEngine.Material::INTERNAL_CALL_SetTextureOffset",
                                 &Material_CUSTOM_INTERNAL_CALL_SetTextureOffset);
    RegisterInternalCallFunction("ZorvaEngine.Material::INTERNAL_CALL_SetTextureScale",
                                 &Material_CUSTOM_INTERNAL_CALL_SetTextureScale);
    RegisterInternalCallFunction("ZorvaEngine.Material::SetFloat", &Material_CUSTOM_SetFloat);
    RegisterInternalCallFunction("ZorvaEngine.Material::HasProperty", &Material_CUSTOM_HasProperty);
    RegisterInternalCallFunction("ZorvaEngine.Material::get_renderQueue", &Material_Get_Custom_PropRenderQueue);
    RegisterInternalCallFunction("ZorvaEngine.Material::set_renderQueue", &Material_Set_Custom_PropRenderQueue);
    RegisterInternalCallFunction("ZorvaEngine.Material::Internal_CreateWithShader",
                                 &Material_CUSTOM_Internal_CreateWithShader);
    RegisterInternalCallFunction("ZorvaEngine.Material::Internal_CreateWithMaterial",
                                 &Material_CUSTOM_Internal_CreateWithMaterial);
    RegisterInternalCallFunction("ZorvaEngine.Material::CopyPropertiesFromMaterial",
                                 &Material_CUSTOM_CopyPropertiesFromMaterial);
}

} // namespace ZorvaEngine
