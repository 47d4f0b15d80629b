#pragma once
// The natives of ZorvaEngine.Renderer, Shader and Material, and the conversion of a
// script property name into the shaders' property index.

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

namespace ZorvaEngine
{
struct Color;
struct Vector2;
// A null string gives -1. A name of fewer than 256 UTF-16 units whose UTF-8 form fits the 256-byte stack
// buffer is converted there; any other name takes the script runtime's own conversion. The text is then
// registered with (or found in) the property-name registry and its index returned.
int32_t PropertyNameFromScriptString(ScriptingStringPtr name);

// --- Renderer ---
void Renderer_Set_Custom_PropEnabled(ScriptingObjectPtr self, bool value);
ScriptingObjectPtr Renderer_Get_Custom_PropMaterial(ScriptingObjectPtr self);
void Renderer_Set_Custom_PropMaterial(ScriptingObjectPtr self, ScriptingObjectPtr value);
ScriptingObjectPtr Renderer_Get_Custom_PropSharedMaterial(ScriptingObjectPtr self);
// A null array raises NullReferenceException "material array is null".
void Renderer_Set_Custom_PropSharedMaterials(ScriptingObjectPtr self, ScriptingArrayPtr value);

// --- Light ---
void Light_CUSTOM_INTERNAL_get_color(ScriptingObjectPtr self, Color* output);
void Light_CUSTOM_INTERNAL_set_color(ScriptingObjectPtr self, const Color* value);

// --- TextMesh ---
float TextMesh_Get_Custom_PropCharacterSize(ScriptingObjectPtr self);

// --- Shader ---
ScriptingObjectPtr Shader_CUSTOM_Find(ScriptingStringPtr name);
void Shader_Set_Custom_PropGlobalMaximumLOD(int32_t value);
void Shader_CUSTOM_SetGlobalFloat(int32_t nameID, float value);
int32_t Shader_CUSTOM_PropertyToID(ScriptingStringPtr name);

// --- Material ---
ScriptingObjectPtr Material_Get_Custom_PropShader(ScriptingObjectPtr self);
void Material_Set_Custom_PropShader(ScriptingObjectPtr self, ScriptingObjectPtr value);
void Material_CUSTOM_INTERNAL_CALL_SetColor(ScriptingObjectPtr self, int32_t nameID, const Color* color);
Color Material_CUSTOM_GetColor(ScriptingObjectPtr self, int32_t nameID);
void Material_CUSTOM_SetTexture(ScriptingObjectPtr self, int32_t nameID, ScriptingObjectPtr texture);
ScriptingObjectPtr Material_CUSTOM_GetTexture(ScriptingObjectPtr self, int32_t nameID);
void Material_CUSTOM_Internal_GetTextureOffset(ScriptingObjectPtr self, ScriptingStringPtr name, Vector2* output);
void Material_CUSTOM_INTERNAL_CALL_SetTextureOffset(ScriptingObjectPtr self, ScriptingStringPtr name,
                                                    const Vector2* offset);
void Material_CUSTOM_INTERNAL_CALL_SetTextureScale(ScriptingObjectPtr self, ScriptingStringPtr name,
                                                   const Vector2* scale);
void Material_CUSTOM_SetFloat(ScriptingObjectPtr self, int32_t nameID, float value);
bool Material_CUSTOM_HasProperty(ScriptingObjectPtr self, int32_t nameID);
int32_t Material_Get_Custom_PropRenderQueue(ScriptingObjectPtr self);
void Material_Set_Custom_PropRenderQueue(ScriptingObjectPtr self, int32_t value);
void Material_CUSTOM_Internal_CreateWithShader(ScriptingObjectPtr self, ScriptingObjectPtr shader);
void Material_CUSTOM_Internal_CreateWithMaterial(ScriptingObjectPtr self, ScriptingObjectPtr source);
// A missing source logs "Trying to copy properties from null material." and leaves self unexamined.
void Material_CUSTOM_CopyPropertiesFromMaterial(ScriptingObjectPtr self, ScriptingObjectPtr source);

void RegisterRendererInternalCalls();
void RegisterLightInternalCalls();
void RegisterTextMeshInternalCalls();
void RegisterShaderInternalCalls();
} // namespace ZorvaEngine
