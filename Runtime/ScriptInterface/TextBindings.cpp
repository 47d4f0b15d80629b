#include "Runtime/ScriptInterface/TextBindings.h"

#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Matrix4x4.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/GUIElement.h"
#include "Runtime/Text/GUILayer.h"
#include "Runtime/Text/GUIText.h"

namespace ZorvaEngine
{
namespace
{
using Ref = ScriptingObjectPtr;

::Font& FontOf(Ref self)
{
    return *ScriptingObjectToObjectOrRaise<::Font>(self);
}

void CopyRect(const Rectf& rect, float (&out)[4])
{
    out[0] = rect.x;
    out[1] = rect.y;
    out[2] = rect.width;
    out[3] = rect.height;
}

bool Font_CUSTOM_HasCharacter(Ref self, uint16_t code)
{
    return FontOf(self).HasCharacter(code, 0, 0);
}

bool Font_Get_Custom_PropDynamic(Ref self)
{
    return FontOf(self).IsDynamic();
}

void Font_CUSTOM_RequestCharactersInTexture(Ref self, ScriptingStringPtr text, int32_t size, int32_t style)
{
    ::Font& font = FontOf(self);
    if (!font.IsDynamic() || text == nullptr)
        return;
    static_assert(sizeof(char16_t) == sizeof(uint16_t));
    font.RequestCharacters(reinterpret_cast<const uint16_t*>(text->GetChars()), text->GetLength(), size, style, {});
}

// The record is written only when the glyph is in the font texture.
bool Font_CUSTOM_GetCharacterInfo(Ref self, uint16_t code, ScriptCharacterInfo* info, int32_t size, int32_t style)
{
    ::Font& font = FontOf(self);
    if (!font.HasCharacterInTexture(code, size, style))
        return false;
    Rectf vert;
    Rectf uv;
    bool flipped = false;
    font.GetCharacterRenderInfo(code, size, style, vert, uv, flipped);
    const float width = font.GetCharacterWidth(code, size, style);
    if (info == nullptr)
        return true;
    info->index = code;
    info->size = size;
    info->style = style;
    CopyRect(uv, info->uv);
    CopyRect(vert, info->vert);
    info->flipped = flipped ? 1 : 0;
    info->width = width;
    return true;
}

void GUIText_Set_Custom_PropText(Ref self, ScriptingStringPtr text)
{
    ScriptingObjectToObjectOrRaise<::GUIText>(self)->m_Text = ScriptingStringToStdString(text);
}

Ref GUILayer_CUSTOM_INTERNAL_CALL_HitTest(Ref self, const Vector3* position)
{
    ::GUILayer& layer = *ScriptingObjectToObjectOrRaise<::GUILayer>(self);
    const Vector2f point = position != nullptr ? Vector2f(position->x, position->y) : Vector2f(0.0f, 0.0f);
    return GetOrCreateScriptingObject(layer.HitTest(point));
}

// Gizmos draw only in the editor: in the player every call is a no-op and the colour reads white.
void Gizmos_CUSTOM_INTERNAL_CALL_DrawLine(const Vector3*, const Vector3*) {}
void Gizmos_CUSTOM_INTERNAL_CALL_DrawSphere(const Vector3*, float) {}
void Gizmos_CUSTOM_INTERNAL_CALL_DrawCube(const Vector3*, const Vector3*) {}
void Gizmos_CUSTOM_INTERNAL_get_color(Color* value)
{
    if (value != nullptr)
        *value = Color(1.0f, 1.0f, 1.0f, 1.0f);
}
void Gizmos_CUSTOM_INTERNAL_set_color(const Color*) {}
void Gizmos_CUSTOM_INTERNAL_set_matrix(const Matrix4x4*) {}
} // namespace

void RegisterFontInternalCalls()
{
    RegisterInternalCallFunction("ZorvaEngine.Font::HasCharacter", &Font_CUSTOM_HasCharacter);
    RegisterInternalCallFunction("ZorvaEngine.Font::get_dynamic", &Font_Get_Custom_PropDynamic);
    RegisterInternalCallFunction("ZorvaEngine.Font::RequestCharactersInTexture",
                                 &Font_CUSTOM_RequestCharactersInTexture);
    RegisterInternalCallFunction("ZorvaEngine.Font::GetCharacterInfo", &Font_CUSTOM_GetCharacterInfo);
}

void RegisterGizmosInternalCalls()
{
    RegisterInternalCallFunction("ZorvaEngine.Gizmos::INTERNAL_CALL_DrawLine", &Gizmos_CUSTOM_INTERNAL_CALL_DrawLine);
    RegisterInternalCallFunction("ZorvaEngine.Gizmos::INTERNAL_CALL_DrawWireSphere",
                                 &Gizmos_CUSTOM_INTERNAL_CALL_DrawSphere);
    RegisterInternalCallFunction("ZorvaEngine.Gizmos::INTERNAL_CALL_DrawSphere",
                                 &Gizmos_CUSTOM_INTERNAL_CALL_DrawSphere);
    RegisterInternalCallFunction("ZorvaEngine.Gizmos::INTERNAL_CALL_DrawWireCube",
                                 &Gizmos_CUSTOM_INTERNAL_CALL_DrawCube);
    RegisterInternalCallFunction("ZorvaEngine.Gizmos::INTERNAL_CALL_DrawCube", &Gizmos_CUSTOM_INTERNAL_CALL_DrawCube);
    RegisterInternalCallFunction("ZorvaEngine.Gizmos::INTERNAL_get_color", &Gizmos_CUSTOM_INTERNAL_get_color);
    RegisterInternalCallFunction("ZorvaEngine.Gizmos::INTERNAL_set_color", &Gizmos_CUSTOM_INTERNAL_set_color);
    RegisterInternalCallFunction("ZorvaEngine.Gizmos::INTERNAL_set_matrix", &Gizmos_CUSTOM_INTERNAL_set_matrix);
}

void RegisterGUILayerInternalCalls()
{
    RegisterInternalCallFunction("ZorvaEngine.GUILayer::INTERNAL_CALL_HitTest", &GUILayer_CUSTOM_INTERNAL_CALL_HitTest);
}

void RegisterGUITextInternalCalls()
{
    RegisterInternalCallFunction("ZorvaEngine.GUIText::set_text", &GUIText_Set_Custom_PropText);
}
} // namespace ZorvaEngine
