/*
 * Lets scripts drive native fonts, text generators, GUI text and GUI layers through free functions
 * that the Register functions at the bottom publish under script names. A call arrives with script
 * objects, strings and arrays; the function resolves the receiver to its engine object, converts
 * the arguments, calls the engine and converts the result back. A text generator differs: its
 * engine state is a TextGeneratorData record held in the script object's m_Ptr, so Init must come
 * before Populate and the getters, and Dispose ends their use. Counts and record copies read what
 * Populate left in that record.
 */
#include "Runtime/ScriptInterface/TextBindings.h"

#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Material.h"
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
#include "Runtime/Text/TextGenerator.h"

#include <algorithm>
#include <cstring>

namespace ZorvaEngine
{
namespace
{
using Ref = ScriptingObjectPtr;

::Font& FontOf(Ref self)
{
    // A failed lookup leaves through the raise, so callers use the reference without testing it.
    // Arguments such as the material in set_material go through the lenient
    // ScriptingObjectToObject instead, where null is an accepted answer.
    return *ScriptingObjectToObjectOrRaise<::Font>(self);
}

// Maps x, y, width and height one to one, with no flip or offset. ToEngineRect is its mirror, so
// glyph rectangles read by get_characterInfo can be handed back to set_characterInfo unchanged.
Rect ToScriptRect(const Rectf& rect)
{
    return Rect(rect.x, rect.y, rect.width, rect.height);
}

Rectf ToEngineRect(const Rect& rect)
{
    return Rectf(rect.get_x(), rect.get_y(), rect.get_width(), rect.get_height());
}

// A new engine font, reset and awake, named and bound to the script object that "new Font()" made.
void Font_CUSTOM_Internal_CreateFont(Ref self, ScriptingStringPtr name)
{
    auto* font = static_cast<::Font*>(Object::Produce(::Font::kClassID, 0, kMemFont, kCreateObjectDefault));
    // Without an engine font there is nothing to name or bind, so the script object is left
    // without one and no error is raised from here.
    if (font == nullptr)
        return;
    font->Reset();
    font->AwakeAfterLoad(0);
    // The parameterless script constructor passes a null name, so this conversion has to accept
    // null. The name is set after Reset and AwakeAfterLoad, so neither of them can overwrite it.
    font->SetName(ScriptingStringToStdString(name).c_str());
    if (self != nullptr)
        BindScriptingWrapper(self, font);
}

Ref Font_Get_Custom_PropMaterial(Ref self)
{
    // The font stores an instance ID rather than a pointer, and 0 stands for no material. The ID
    // is looked up again on each read, and the dynamic_cast turns an object of another type into
    // null.
    const int instanceID = FontOf(self).GetMaterialInstanceID();
    return instanceID != 0 ? GetOrCreateScriptingObject(dynamic_cast<::Material*>(ResolveInstanceID(instanceID)))
                           : nullptr;
}

// Null and destroyed materials store 0.
void Font_Set_Custom_PropMaterial(Ref self, Ref material)
{
    ::Font& font = FontOf(self);
    ::Material* resolved = ScriptingObjectToObject<::Material>(material);
    font.SetMaterialInstanceID(resolved != nullptr ? resolved->GetInstanceID() : 0);
}

ScriptingArrayPtr Font_Get_Custom_PropFontNames(Ref self)
{
    // Builds a new array per call, so a script that edits the result changes its own copy; the
    // font takes the names over when the array goes back through set_fontNames.
    const core::vector<core::string>& names = FontOf(self).GetFontNames();
    ScriptingArrayPtr array =
        CreateScriptingArray(&scripthost::ClassOf<scripthost::ManagedString>(), static_cast<int>(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        SetScriptingArrayElement(array, static_cast<int>(i), CreateScriptingStringFromStdString(names[i]));
    return array;
}

void Font_Set_Custom_PropFontNames(Ref self, ScriptingArrayPtr names)
{
    ::Font& font = FontOf(self);
    // The whole list is converted before the font is touched, so SetFontNames replaces the names
    // in one step. The static_cast on the elements checks nothing at run time and relies on the
    // array being one of strings, as the script signature declares.
    core::vector<core::string> converted;
    const int32_t count = ScriptingArrayLength(names);
    converted.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        converted.push_back(
            ScriptingStringToStdString(static_cast<ScriptingStringPtr>(GetScriptingArrayObjectElement(names, i))));
    font.SetFontNames(converted);
}

ScriptingArrayPtr Font_Get_Custom_PropCharacterInfo(Ref self)
{
    // Copies the engine's glyph table record by record, because the script record leaves out the
    // last used frame and stores flipped as a byte. A plain memory copy between the two types
    // would misplace fields.
    core::vector<::CharacterInfo>& glyphs = FontOf(self).GetCharacterRects();
    auto* array = scripthost::NewArrayOf<ScriptCharacterInfo>(&scripthost::ClassOf<ScriptCharacterInfo>(),
                                                              static_cast<int32_t>(glyphs.size()));
    for (size_t i = 0; i < glyphs.size(); ++i)
    {
        const ::CharacterInfo& glyph = glyphs[i];
        ScriptCharacterInfo& out = (*array)[static_cast<int32_t>(i)];
        out.index = static_cast<int32_t>(glyph.index);
        out.uv = ToScriptRect(glyph.uv);
        out.vert = ToScriptRect(glyph.vert);
        out.width = glyph.width;
        out.size = glyph.size;
        out.style = glyph.style;
        out.flipped = glyph.flipped ? 1 : 0;
    }
    return array;
}

// The engine table is replaced as a whole; the last used frame of each record keeps its default.
void Font_Set_Custom_PropCharacterInfo(Ref self, ScriptingArrayPtr value)
{
    ::Font& font = FontOf(self);
    const int32_t count = ScriptingArrayLength(value);
    core::vector<::CharacterInfo> glyphs(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        // The record size is the stride between elements: at 52 bytes, element 3 starts 156 bytes
        // after element 0. The array must therefore hold records laid out exactly like
        // ScriptCharacterInfo.
        const auto& in = *static_cast<const ScriptCharacterInfo*>(
            ScriptingArrayElementAddress(value, i, sizeof(ScriptCharacterInfo)));
        ::CharacterInfo& glyph = glyphs[static_cast<size_t>(i)];
        glyph.index = static_cast<uint32_t>(in.index);
        glyph.uv = ToEngineRect(in.uv);
        glyph.vert = ToEngineRect(in.vert);
        glyph.width = in.width;
        glyph.size = in.size;
        glyph.style = in.style;
        // Any nonzero byte counts as flipped, while the getter writes just 0 or 1.
        glyph.flipped = in.flipped != 0;
    }
    font.SetCharacterInfos(glyphs);
}

// The code is a single UTF-16 unit, so a character that needs a surrogate pair cannot be asked for
// in one call. Size and style are passed as 0.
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
    // Fonts that are not dynamic and null texts are ignored without an error; a null or destroyed
    // receiver has already raised in FontOf.
    if (!font.IsDynamic() || text == nullptr)
        return;
    // The cast below reads the script string's UTF-16 buffer in place, without a copy, which needs
    // both character types to have the same size.
    static_assert(sizeof(char16_t) == sizeof(uint16_t));
    font.RequestCharacters(reinterpret_cast<const uint16_t*>(text->GetChars()), text->GetLength(), size, style, {});
}

// The record is written only when the glyph is in the font texture.
bool Font_CUSTOM_GetCharacterInfo(Ref self, uint16_t code, ScriptCharacterInfo* info, int32_t size, int32_t style)
{
    ::Font& font = FontOf(self);
    // This test comes first, so a glyph missing from the texture returns false before any metrics
    // are read and leaves the caller's record as it was. Call RequestCharactersInTexture
    // beforehand for a dynamic font.
    if (!font.HasCharacterInTexture(code, size, style))
        return false;
    Rectf vert;
    Rectf uv;
    bool flipped = false;
    font.GetCharacterRenderInfo(code, size, style, vert, uv, flipped);
    const float width = font.GetCharacterWidth(code, size, style);
    // A null record is allowed: the caller then learns just that the glyph is present.
    if (info == nullptr)
        return true;
    info->index = code;
    info->size = size;
    info->style = style;
    info->uv = ToScriptRect(uv);
    info->vert = ToScriptRect(vert);
    info->flipped = flipped ? 1 : 0;
    info->width = width;
    return true;
}

// --- TextGenerator ---

TextGeneratorData& GeneratorOf(Ref self)
{
    // Used by the generator functions that need a live record. It raises when the record is gone,
    // for example after Dispose, so callers can use the reference directly.
    return *static_cast<TextGeneratorData*>(GetNativeRecordOrRaise(self));
}

void TextGenerator_CUSTOM_Init(Ref self)
{
    // The raise must not return, since the lines after it dereference the record object. Deleting
    // the old record first means a repeated Init frees the earlier state instead of leaking it; on
    // a fresh object m_Ptr is null and the delete does nothing.
    auto* record = dynamic_cast<ScriptingNativeRecordObject*>(self);
    if (record == nullptr)
        RaiseNullReferenceException("GetRef");
    delete static_cast<TextGeneratorData*>(record->m_Ptr);
    record->m_Ptr = new TextGeneratorData();
}

// Clears the pointer, so a second call does nothing and later calls raise GetRef.
void TextGenerator_CUSTOM_Dispose(Ref self)
{
    auto* record = dynamic_cast<ScriptingNativeRecordObject*>(self);
    // Returns quietly where Init raises, because the script class also registers Dispose as its
    // finalizer: it can run after an explicit Dispose, or on an object whose Init was never
    // reached.
    if (record == nullptr || record->m_Ptr == nullptr)
        return;
    delete static_cast<TextGeneratorData*>(record->m_Ptr);
    record->m_Ptr = nullptr;
}

// Clamping keeps the later conversion inside the range of a byte, and adding 0.5 rounds to
// nearest. For instance 0.25 gives 63.75 + 0.5 = 64.25, stored as 64; 1.0 gives 255.5, stored as
// 255; 1.7 is first clamped to 1.0.
uint8_t ColorChannelToByte(float value)
{
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    return static_cast<uint8_t>(clamped * 255.0f + 0.5f);
}

bool TextGenerator_CUSTOM_INTERNAL_CALL_Populate_Internal(Ref self, ScriptingStringPtr text, Ref font,
                                                          const Color* color, int32_t fontSize, int32_t fontStyle,
                                                          bool richText, int32_t fitMode, int32_t anchor,
                                                          const Vector2* extents, const Vector2* pivot)
{
    TextGeneratorData& data = GeneratorOf(self);
    // This local must live until Populate returns, since the engine receives its raw character
    // pointer.
    const core::string utf8 = ScriptingStringToStdString(text);
    ::Font* resolved = ScriptingObjectToObject<::Font>(font);
    // Null pointers get defaults: opaque white for the colour, and zero for both extents and
    // pivot. The font is resolved leniently, so a null font reaches Populate and is its concern.
    const Color tint = color != nullptr ? *color : Color(1.0f, 1.0f, 1.0f, 1.0f);
    const ColorRGBA32 color32(ColorChannelToByte(tint.r), ColorChannelToByte(tint.g), ColorChannelToByte(tint.b),
                              ColorChannelToByte(tint.a));
    const Vector2 box = extents != nullptr ? *extents : Vector2(0.0f, 0.0f);
    const Vector2 origin = pivot != nullptr ? *pivot : Vector2(0.0f, 0.0f);
    return ::TextGenerator::Populate(data, utf8.c_str(), resolved, color32, fontSize, fontStyle, richText, fitMode,
                                     anchor, box.x, box.y, origin.x, origin.y);
}

// The origin is fixed at zero and the stored extents become width and height. Unlike the counts
// below, this does not look at the populated flag.
Rect TextGenerator_Get_Custom_PropRectExtents(Ref self)
{
    const TextGeneratorData& data = GeneratorOf(self);
    return Rect(0.0f, 0.0f, data.extents.x, data.extents.y);
}

// The populated flag gates the count, so a record that has not been populated reports 0. GetVerts
// applies the same gate, which keeps the two in agreement.
int32_t TextGenerator_Get_Custom_PropVertexCount(Ref self)
{
    const TextGeneratorData& data = GeneratorOf(self);
    return data.populated ? data.vertexCount : 0;
}

int32_t TextGenerator_Get_Custom_PropCharacterCount(Ref self)
{
    const TextGeneratorData& data = GeneratorOf(self);
    return data.populated ? static_cast<int32_t>(data.characters.size()) : 0;
}

int32_t TextGenerator_Get_Custom_PropLineCount(Ref self)
{
    const TextGeneratorData& data = GeneratorOf(self);
    return data.populated ? static_cast<int32_t>(data.lines.size()) : 0;
}

// Copies min(array length, count) records from the start; the rest of the array keeps its contents.
template <class Record>
int32_t CopyRecordsOut(ScriptingArrayPtr array, const Record* records, int32_t count, size_t available)
{
    const int32_t length = ScriptingArrayLength(array);
    // The third bound is the number of records the vector really holds, which protects the read
    // when count is larger. With an array of 204, a count of 12 and 12 records available, 12 are
    // copied. Record must match the script element type byte for byte, as the copy is raw memory.
    const int32_t copied = std::min({length, count, static_cast<int32_t>(available)});
    if (copied > 0)
        std::memcpy(ScriptingArrayElementAddress(array, 0, sizeof(Record)), records,
                    static_cast<size_t>(copied) * sizeof(Record));
    return std::max(copied, 0);
}

int32_t TextGenerator_CUSTOM_GetVerts(Ref self, ScriptingArrayPtr vertices)
{
    const TextGeneratorData& data = GeneratorOf(self);
    // vertexCount is kept apart from the vector's size, so both are passed and the smaller one
    // wins.
    const int32_t count = data.populated ? data.vertexCount : 0;
    return CopyRecordsOut(vertices, data.vertices.data(), count, data.vertices.size());
}

int32_t TextGenerator_CUSTOM_GetCharacters(Ref self, ScriptingArrayPtr characters)
{
    const TextGeneratorData& data = GeneratorOf(self);
    const int32_t count = data.populated ? static_cast<int32_t>(data.characters.size()) : 0;
    return CopyRecordsOut(characters, data.characters.data(), count, data.characters.size());
}

int32_t TextGenerator_CUSTOM_GetLines(Ref self, ScriptingArrayPtr lines)
{
    const TextGeneratorData& data = GeneratorOf(self);
    const int32_t count = data.populated ? static_cast<int32_t>(data.lines.size()) : 0;
    return CopyRecordsOut(lines, data.lines.data(), count, data.lines.size());
}

// --- GUI elements ---

void GUIText_Set_Custom_PropText(Ref self, ScriptingStringPtr text)
{
    ScriptingObjectToObjectOrRaise<::GUIText>(self)->m_Text = ScriptingStringToStdString(text);
}

Ref GUILayer_CUSTOM_INTERNAL_CALL_HitTest(Ref self, const Vector3* position)
{
    ::GUILayer& layer = *ScriptingObjectToObjectOrRaise<::GUILayer>(self);
    // Only x and y take part in the test; z is dropped. A null position tests the point (0, 0).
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

// A name here must match the call site string in the script API letter for letter, and the
// function's parameters must match that call site's signature, because the two sides meet by name
// alone.
void RegisterFontInternalCalls()
{
    RegisterInternalCallFunction("ZorvaEngine.Font::Internal_CreateFont", &Font_CUSTOM_Internal_CreateFont);
    RegisterInternalCallFunction("ZorvaEngine.Font::get_material", &Font_Get_Custom_PropMaterial);
    RegisterInternalCallFunction("ZorvaEngine.Font::set_material", &Font_Set_Custom_PropMaterial);
    RegisterInternalCallFunction("ZorvaEngine.Font::HasCharacter", &Font_CUSTOM_HasCharacter);
    RegisterInternalCallFunction("ZorvaEngine.Font::get_fontNames", &Font_Get_Custom_PropFontNames);
    RegisterInternalCallFunction("ZorvaEngine.Font::set_fontNames", &Font_Set_Custom_PropFontNames);
    RegisterInternalCallFunction("ZorvaEngine.Font::get_characterInfo", &Font_Get_Custom_PropCharacterInfo);
    RegisterInternalCallFunction("ZorvaEngine.Font::set_characterInfo", &Font_Set_Custom_PropCharacterInfo);
    RegisterInternalCallFunction("ZorvaEngine.Font::get_dynamic", &Font_Get_Custom_PropDynamic);
    RegisterInternalCallFunction("ZorvaEngine.Font::RequestCharactersInTexture",
                                 &Font_CUSTOM_RequestCharactersInTexture);
    RegisterInternalCallFunction("ZorvaEngine.Font::GetCharacterInfo", &Font_CUSTOM_GetCharacterInfo);
}

void RegisterGizmosInternalCalls()
{
    RegisterInternalCallFunction("ZorvaEngine.Gizmos::INTERNAL_CALL_DrawLine", &Gizmos_CUSTOM_INTERNAL_CALL_DrawLine);
    // The wire and solid variants share one empty function, as their parameters are the same and
    // neither draws.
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

void RegisterTextGeneratorInternalCalls()
{
    RegisterInternalCallFunction("ZorvaEngine.TextGenerator::Init", &TextGenerator_CUSTOM_Init);
    RegisterInternalCallFunction("ZorvaEngine.TextGenerator::Dispose", &TextGenerator_CUSTOM_Dispose);
    RegisterInternalCallFunction("ZorvaEngine.TextGenerator::INTERNAL_CALL_Populate_Internal",
                                 &TextGenerator_CUSTOM_INTERNAL_CALL_Populate_Internal);
    RegisterInternalCallFunction("ZorvaEngine.TextGenerator::get_rectExtents",
                                 &TextGenerator_Get_Custom_PropRectExtents);
    RegisterInternalCallFunction("ZorvaEngine.TextGenerator::get_vertexCount",
                                 &TextGenerator_Get_Custom_PropVertexCount);
    RegisterInternalCallFunction("ZorvaEngine.TextGenerator::get_characterCount",
                                 &TextGenerator_Get_Custom_PropCharacterCount);
    RegisterInternalCallFunction("ZorvaEngine.TextGenerator::get_lineCount", &TextGenerator_Get_Custom_PropLineCount);
    RegisterInternalCallFunction("ZorvaEngine.TextGenerator::GetVerts", &TextGenerator_CUSTOM_GetVerts);
    RegisterInternalCallFunction("ZorvaEngine.TextGenerator::GetCharacters", &TextGenerator_CUSTOM_GetCharacters);
    RegisterInternalCallFunction("ZorvaEngine.TextGenerator::GetLines", &TextGenerator_CUSTOM_GetLines);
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
