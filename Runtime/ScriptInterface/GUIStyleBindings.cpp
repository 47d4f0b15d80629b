/*
 * Implements the script calls of GUIStyle, GUIStyleState and RectOffset, plus the GUI controls and
 * materials that belong with them. Instance calls receive a wrapper object and follow its stored
 * pointer to the engine record; static calls receive a record's address as a number, which is
 * looked up among the known records before it is used. Init makes a record and enters it in a set
 * and Cleanup takes it out again, so the sets have to stay in step with the records' lifetimes.
 * Calls with a content first load the script GUIContent into one shared native content, then
 * measure or draw with that.
 */
#include "Runtime/ScriptInterface/GUIStyleBindings.h"

#include "Platform/ScriptHost/HostClass.h"
#include "Platform/ScriptHost/ManagedCast.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/IMGUI/Base/GUIStyle.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyleDraw.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUTF16String.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Mono/Serialization/ScriptFieldEngineValues.h"
#include "Runtime/ScriptInterface/GUIStyleAPI.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Rect.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"
#include "Runtime/Text/Font.h"

#include <cstdint>
#include <cstring>
#include <unordered_set>

namespace ZorvaEngine
{
namespace
{
using Ref = ScriptingObjectPtr;
using Str = ScriptingStringPtr;

// The records scripts may hand back by address. Main thread only, like every GUI call.
std::unordered_set<const ::GUIStyle*>& IssuedStyles()
{
    // The leading :: matters throughout: ::GUIStyle is the engine's record, while plain GUIStyle
    // inside this namespace is the script class of the same name. The same holds for RectOffset
    // and GUIStyleState. Being local to the function, the set is made on first use, whatever order
    // other statics are initialised in.
    static std::unordered_set<const ::GUIStyle*> styles;
    return styles;
}
// Holds the offsets that RectOffset's Init made. Those inside a style are not entered here;
// IsOffsetOfIssuedStyle finds them through their style.
std::unordered_set<const ::RectOffset*>& IssuedOffsets()
{
    static std::unordered_set<const ::RectOffset*> offsets;
    return offsets;
}
// Not used to check addresses: Cleanup consults it to tell a state that Init made from one that
// lives inside a style.
std::unordered_set<const ::GUIStyleState*>& IssuedStates()
{
    static std::unordered_set<const ::GUIStyleState*> states;
    return states;
}

// Compares the address with the offset records of the issued styles, so the cost grows with the
// number of living styles: 100 styles with 4 offsets each mean up to 400 comparisons. The address
// in question is compared but never followed, so it may be any value.
bool IsOffsetOfIssuedStyle(const ::RectOffset* offset)
{
    for (const ::GUIStyle* style : IssuedStyles())
        for (int i = 0; i < ::GUIStyle::kOffsetCount; ++i)
            if (const_cast<::GUIStyle*>(style)->GetRectOffset(i) == offset)
                return true;
    return false;
}

::GUIStyle* StyleFromPointer(intptr_t address)
{
    // The cast alone touches no memory; the address is looked up first and followed only by the
    // caller. Zero is refused too, because IsIssuedGUIStyle answers false for null. The code
    // relies on the raise not returning, as the next statement hands the pointer out.
    auto* style = reinterpret_cast<::GUIStyle*>(address);
    if (!IsIssuedGUIStyle(style))
        RaiseArgumentException("The address is not a style record of the GUI");
    return style;
}

const ::RectOffset* OffsetFromPointer(intptr_t address)
{
    auto* offset = reinterpret_cast<const ::RectOffset*>(address);
    // Null is refused first, then comes the quick lookup among Init's own records; the scan over
    // the styles runs only when that lookup misses.
    if (offset == nullptr || (IssuedOffsets().count(offset) == 0 && !IsOffsetOfIssuedStyle(offset)))
        RaiseArgumentException("The address is not a rectangle offset record of the GUI");
    return offset;
}

// Gives an instance call its engine record. A wrapper without a record gets the same error as an
// object that is no wrapper, which covers a call before Init or after Cleanup. The stored pointer
// does not say what it points to, so T has to be the record type that belongs to the calling
// class.
template <class T> T& RecordOf(Ref self)
{
    auto* wrapper = scripthost::ManagedCast<ScriptingNativeValueObject>(self);
    if (wrapper == nullptr || wrapper->m_NativeValue == nullptr)
        RaiseNullReferenceException("GetRef");
    return *static_cast<T*>(wrapper->m_NativeValue);
}

// For the Init calls, which must accept a wrapper that has no record yet; RecordOf would raise
// there.
ScriptingNativeValueObject* WrapperOf(Ref self)
{
    auto* wrapper = scripthost::ManagedCast<ScriptingNativeValueObject>(self);
    if (wrapper == nullptr)
        RaiseNullReferenceException("GetRef");
    return wrapper;
}

// A null rectangle is taken as a default one and raises no error.
Rectf ToEngine(const Rect* r)
{
    return r != nullptr ? Rectf(r->get_x(), r->get_y(), r->get_width(), r->get_height()) : Rectf();
}

// A null colour becomes transparent black (0, 0, 0, 0).
ColorRGBAf ToEngine(const Color* c)
{
    return c != nullptr ? ColorRGBAf(c->r, c->g, c->b, c->a) : ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
}

// Some callers use the result; the draw calls run it as a bare statement, just to have a state in
// place before the style draws.
GUIState& State()
{
    if (GetGUIStatePtr() == nullptr)
        GUIState::Create();
    return GetGUIState();
}

// Where the script GUIContent keeps its three fields, read from its class once: the content class lives above
// this layer, so its fields are reached by their registered offsets.
struct ScriptGUIContentLayout
{
    // The class the offsets were read from, null before the first lookup. LayoutOfContentClass
    // compares it to decide whether to read again.
    const scripthost::HostClass* klass = nullptr;
    // Byte offsets from the start of the object, to be used only while complete is true.
    size_t text = 0;
    size_t image = 0;
    size_t tooltip = 0;
    bool complete = false;
};

// Remembers the layout of one class per thread. Asking again for the same class costs a pointer
// comparison; another class object replaces what was kept.
const ScriptGUIContentLayout& LayoutOfContentClass(const scripthost::HostClass& klass)
{
    static thread_local ScriptGUIContentLayout s_Layout;
    if (s_Layout.klass != &klass)
    {
        // These strings have to equal the names under which the script class registers its fields.
        // Renaming a field there without changing it here makes the layout incomplete.
        const scripthost::HostField* text = klass.FindField("m_Text");
        const scripthost::HostField* image = klass.FindField("m_Image");
        const scripthost::HostField* tooltip = klass.FindField("m_Tooltip");
        // The class is noted even when a field is missing, so an unsuitable class is not searched
        // again on the next call; complete stays false for it.
        s_Layout.klass = &klass;
        s_Layout.complete = text != nullptr && image != nullptr && tooltip != nullptr;
        // For an incomplete class the offsets keep their earlier values, which is why the caller
        // has to test complete before reading with them.
        if (s_Layout.complete)
        {
            s_Layout.text = text->offset;
            s_Layout.image = image->offset;
            s_Layout.tooltip = tooltip->offset;
        }
    }
    return s_Layout;
}

// T has to be the type of the field at that offset, since its size decides how many bytes are
// read: for a string or object pointer, 8 on a 64-bit platform. Copying the bytes avoids reading
// the object through a pointer of an unrelated type.
template <class T> T ReadContentField(const scripthost::ManagedObject* content, size_t offset)
{
    T value;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(content) + offset, sizeof(T));
    return value;
}

// --- GUIStyle: records ---

void GUIStyle_CUSTOM_Init(Ref self)
{
    ScriptingNativeValueObject* wrapper = WrapperOf(self);
    // A second Init on the same object keeps the first record; making another would lose the only
    // pointer to the old one while its address stayed in the set.
    if (wrapper->m_NativeValue != nullptr)
        return;
    auto* style = new ::GUIStyle();
    // From here on the static calls accept this record's address, and the offsets inside it count
    // as known too.
    IssuedStyles().insert(style);
    wrapper->m_NativeValue = style;
}

// May run more than once on the same wrapper: the pointer is cleared at the end, so a later call
// returns early.
void GUIStyle_CUSTOM_Cleanup(Ref self)
{
    auto* wrapper = scripthost::ManagedCast<ScriptingNativeValueObject>(self);
    if (wrapper == nullptr || wrapper->m_NativeValue == nullptr)
        return;
    auto* style = static_cast<::GUIStyle*>(wrapper->m_NativeValue);
    // Removed before the record is freed. The set must not keep a freed style, because
    // IsOffsetOfIssuedStyle calls into each style it holds.
    IssuedStyles().erase(style);
    delete style;
    wrapper->m_NativeValue = nullptr;
}

// Static: takes any object, no native record needed.
void GUIStyle_CUSTOM_RegisterObjectForAssetGarbageCollection(Ref object)
{
    // The mark is set on the object's class, not on the object. A null object, or one without a
    // class, is ignored.
    if (object != nullptr && object->GetClass() != nullptr)
        object->GetClass()->MarkForAssetCollection();
}

Str GUIStyle_Get_Custom_PropName(Ref self)
{
    return CreateScriptingStringFromStdString(RecordOf<::GUIStyle>(self).m_Name);
}
void GUIStyle_Set_Custom_PropName(Ref self, Str value)
{
    RecordOf<::GUIStyle>(self).m_Name = ScriptingStringToStdString(value);
}

// The address points at one of the style's own states, not at a new allocation, so it is good only
// as long as the style lives. A wrapper built on it must keep the style alive and must not free
// the state.
intptr_t GUIStyle_CUSTOM_GetStyleStatePtr(Ref self, int index)
{
    ::GUIStyle& style = RecordOf<::GUIStyle>(self);
    // Index 7 passes, while 8 and -1 raise. The message spells the range out, so it has to follow
    // a change of kStateCount.
    if (index < 0 || index >= ::GUIStyle::kStateCount)
        RaiseArgumentException("The style state index %d is outside 0 to 7", index);
    return reinterpret_cast<intptr_t>(&style.m_States[index]);
}

// The range check is left to the record: GetRectOffset answers null for an index it does not have,
// and that becomes the error. As with the states, the result points into the style and shares its
// lifetime.
intptr_t GUIStyle_CUSTOM_GetRectOffsetPtr(Ref self, int index)
{
    ::GUIStyle& style = RecordOf<::GUIStyle>(self);
    ::RectOffset* offset = style.GetRectOffset(index);
    if (offset == nullptr)
        RaiseArgumentException("The rectangle offset index %d is outside 0 to 3", index);
    return reinterpret_cast<intptr_t>(offset);
}

// Copies the source's values into the style's own record instead of storing the address. The style
// therefore does not depend on the source afterwards, and wrappers already made for this offset
// see the new values.
void GUIStyle_CUSTOM_AssignRectOffset(Ref self, int index, intptr_t source)
{
    ::GUIStyle& style = RecordOf<::GUIStyle>(self);
    ::RectOffset* target = style.GetRectOffset(index);
    // The index is checked before the source address, so when both are wrong the index error is
    // the one raised.
    if (target == nullptr)
        RaiseArgumentException("The rectangle offset index %d is outside 0 to 3", index);
    *target = *OffsetFromPointer(source);
}

int GUIStyle_Get_Custom_PropImagePosition(Ref self)
{
    return RecordOf<::GUIStyle>(self).m_ImagePosition;
}
int GUIStyle_Get_Custom_PropAlignment(Ref self)
{
    return RecordOf<::GUIStyle>(self).m_Alignment;
}
void GUIStyle_Set_Custom_PropAlignment(Ref self, int value)
{
    RecordOf<::GUIStyle>(self).m_Alignment = value;
}
bool GUIStyle_Get_Custom_PropWordWrap(Ref self)
{
    return RecordOf<::GUIStyle>(self).m_WordWrap;
}
void GUIStyle_Set_Custom_PropWordWrap(Ref self, bool value)
{
    RecordOf<::GUIStyle>(self).m_WordWrap = value;
}
void GUIStyle_CUSTOM_INTERNAL_get_contentOffset(Ref self, Vector2* value)
{
    // The record is fetched before the target is tested, so a wrapper without a record raises even
    // when value is null.
    const Vector2f& v = RecordOf<::GUIStyle>(self).m_ContentOffset;
    if (value != nullptr)
        *value = Vector2(v.x, v.y);
}
void GUIStyle_CUSTOM_INTERNAL_set_contentOffset(Ref self, const Vector2* value)
{
    ::GUIStyle& style = RecordOf<::GUIStyle>(self);
    // A null value keeps the old offset, unlike a null colour in INTERNAL_set_textColor, which is
    // stored as transparent black.
    if (value != nullptr)
        style.m_ContentOffset = Vector2f(value->x, value->y);
}
void GUIStyle_CUSTOM_INTERNAL_set_Internal_clipOffset(Ref self, const Vector2* value)
{
    ::GUIStyle& style = RecordOf<::GUIStyle>(self);
    if (value != nullptr)
        style.m_ClipOffset = Vector2f(value->x, value->y);
}
float GUIStyle_Get_Custom_PropFixedWidth(Ref self)
{
    return RecordOf<::GUIStyle>(self).m_FixedWidth;
}
void GUIStyle_Set_Custom_PropFixedWidth(Ref self, float value)
{
    RecordOf<::GUIStyle>(self).m_FixedWidth = value;
}
float GUIStyle_Get_Custom_PropFixedHeight(Ref self)
{
    return RecordOf<::GUIStyle>(self).m_FixedHeight;
}
void GUIStyle_Set_Custom_PropFixedHeight(Ref self, float value)
{
    RecordOf<::GUIStyle>(self).m_FixedHeight = value;
}
bool GUIStyle_Get_Custom_PropStretchWidth(Ref self)
{
    return RecordOf<::GUIStyle>(self).m_StretchWidth;
}
void GUIStyle_Set_Custom_PropStretchWidth(Ref self, bool value)
{
    RecordOf<::GUIStyle>(self).m_StretchWidth = value;
}
bool GUIStyle_Get_Custom_PropStretchHeight(Ref self)
{
    return RecordOf<::GUIStyle>(self).m_StretchHeight;
}
void GUIStyle_Set_Custom_PropStretchHeight(Ref self, bool value)
{
    RecordOf<::GUIStyle>(self).m_StretchHeight = value;
}
void GUIStyle_Set_Custom_PropFontStyle(Ref self, int value)
{
    RecordOf<::GUIStyle>(self).m_FontStyle = value;
}

// --- GUIStyle: static calls on a style pointer ---

float GUIStyle_CUSTOM_Internal_GetLineHeight(intptr_t style)
{
    // The static calls in this section that are given a style address pass it through
    // StyleFromPointer before using it.
    return StyleFromPointer(style)->GetLineHeight();
}

// The arguments arrive packed in one record, with the flags as 32-bit integers; each is compared
// with 0 to get the bool that DrawRaw takes.
void GUIStyle_CUSTOM_Internal_Draw(Ref content, const InternalDrawArguments* arguments)
{
    if (arguments == nullptr)
        RaiseNullReferenceException("GetRef");
    // The style is checked before the content is loaded, so a refused address leaves the shared
    // content as it was.
    const ::GUIStyle* style = StyleFromPointer(arguments->style);
    const NativeGUIContent& native = GetSharedGUIContent(content);
    // The result is not needed: this makes the GUI state when there is none, before the style
    // draws.
    State();
    style->DrawRaw(ToEngine(&arguments->position), native, arguments->isHover != 0, arguments->isActive != 0,
                   arguments->on != 0, arguments->hasKeyboardFocus != 0);
}

// Takes a control ID where Internal_Draw takes ready-made flags: only the on flag is given, and
// the hover, active and focus looks are left to the record's Draw.
void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_Draw2(intptr_t style, const Rect* position, Ref content, int controlID,
                                                  bool on)
{
    const ::GUIStyle* record = StyleFromPointer(style);
    const NativeGUIContent& native = GetSharedGUIContent(content);
    State();
    record->Draw(ToEngine(position), native, controlID, on);
}

float GUIStyle_CUSTOM_Internal_GetCursorFlashOffset()
{
    // The offset is the manager's last input time, or 0 when there is no manager.
    const GUIManager* manager = GetGUIManagerPtr();
    return manager != nullptr ? manager->GetLastInputTime() : 0.0f;
}

void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_DrawCursor(intptr_t style, const Rect* position, Ref content, int pos,
                                                       const Color* cursorColor)
{
    const ::GUIStyle* record = StyleFromPointer(style);
    const NativeGUIContent& native = GetSharedGUIContent(content);
    State();
    // A null cursorColor reaches the record as transparent black, with an alpha of 0.
    record->DrawCursor(ToEngine(position), native, pos, ToEngine(cursorColor));
}

// Follows the steps of Internal_Draw with a larger argument record. The positions firstPos and
// lastPos are passed on as they come, without being ordered or clamped here.
void GUIStyle_CUSTOM_Internal_DrawWithTextSelection(Ref content, const InternalDrawWithTextSelectionArguments* a)
{
    if (a == nullptr)
        RaiseNullReferenceException("GetRef");
    const ::GUIStyle* style = StyleFromPointer(a->style);
    const NativeGUIContent& native = GetSharedGUIContent(content);
    State();
    style->DrawWithTextSelection(ToEngine(&a->position), native, a->isHover != 0, a->isActive != 0, a->on != 0,
                                 a->hasKeyboardFocus != 0, a->drawSelectionAsComposition != 0, a->firstPos, a->lastPos,
                                 ToEngine(&a->cursorColor), ToEngine(&a->selectionColor));
}

// Acts on the engine's style class as a whole, so there is no style address to take or check.
void GUIStyle_CUSTOM_SetDefaultFont(Ref font)
{
    ::GUIStyle::SetDefaultFont(ScriptingObjectToObject<::Font>(font));
}

void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_GetCursorPixelPosition(intptr_t style, const Rect* position, Ref content,
                                                                   int cursorStringIndex, Vector2* result)
{
    const ::GUIStyle* record = StyleFromPointer(style);
    // The measuring runs even when result is null. Only its outcome is dropped then; a refused
    // content still raises its error.
    const Vector2f p =
        record->GetCursorPixelPosition(ToEngine(position), GetSharedGUIContent(content), cursorStringIndex);
    if (result != nullptr)
        *result = Vector2(p.x, p.y);
}

int GUIStyle_CUSTOM_INTERNAL_CALL_Internal_GetCursorStringIndex(intptr_t style, const Rect* position, Ref content,
                                                                const Vector2* cursorPixelPosition)
{
    const ::GUIStyle* record = StyleFromPointer(style);
    // A missing point is taken as (0, 0), so the call still gives an index.
    const Vector2f point = cursorPixelPosition != nullptr ? Vector2f(cursorPixelPosition->x, cursorPixelPosition->y)
                                                          : Vector2f(0.0f, 0.0f);
    return record->GetCursorStringIndex(ToEngine(position), GetSharedGUIContent(content), point);
}

void GUIStyle_CUSTOM_Internal_CalcSize(intptr_t style, Ref content, Vector2* result)
{
    const ::GUIStyle* record = StyleFromPointer(style);
    const Vector2f size = record->CalcSize(GetSharedGUIContent(content));
    if (result != nullptr)
        *result = Vector2(size.x, size.y);
}

// The width matters for word-wrapped styles, whose height depends on where the lines break.
float GUIStyle_CUSTOM_Internal_CalcHeight(intptr_t style, Ref content, float width)
{
    const ::GUIStyle* record = StyleFromPointer(style);
    return record->CalcHeight(GetSharedGUIContent(content), width);
}

void GUIStyle_CUSTOM_Internal_CalcMinMaxWidth(intptr_t style, Ref content, float* minWidth, float* maxWidth)
{
    const ::GUIStyle* record = StyleFromPointer(style);
    // Both out pointers are handed on as they are; unlike the Vector2 results above, a float needs
    // no conversion between the two sides.
    record->CalcMinMaxWidth(GetSharedGUIContent(content), minWidth, maxWidth);
}

// --- GUIStyleState ---

void GUIStyleState_CUSTOM_Init(Ref self)
{
    ScriptingNativeValueObject* wrapper = WrapperOf(self);
    if (wrapper->m_NativeValue != nullptr)
        return;
    auto* state = new ::GUIStyleState();
    // The entry marks the record as this wrapper's own, and Cleanup deletes only a state it finds
    // here.
    IssuedStates().insert(state);
    wrapper->m_NativeValue = state;
}

// Frees only a record Init made; a state that wraps one inside a style leaves it to the style.
void GUIStyleState_CUSTOM_Cleanup(Ref self)
{
    auto* wrapper = scripthost::ManagedCast<ScriptingNativeValueObject>(self);
    if (wrapper == nullptr || wrapper->m_NativeValue == nullptr)
        return;
    auto* state = static_cast<::GUIStyleState*>(wrapper->m_NativeValue);
    // The call to erase does two jobs: it removes the entry and tells who owns the record. It
    // returns 1 for a record that Init made, which is then deleted, and 0 for a state inside a
    // style, which is left alone.
    if (IssuedStates().erase(state) != 0)
        delete state;
    // Cleared in both cases, so a wrapper of a style's state also loses its link and later calls
    // on it raise "GetRef".
    wrapper->m_NativeValue = nullptr;
}

void GUIStyleState_CUSTOM_INTERNAL_set_textColor(Ref self, const Color* value)
{
    // The colour is written into the record itself, so through a wrapper of a style's state it
    // changes that style at once.
    RecordOf<::GUIStyleState>(self).m_TextColor = ToEngine(value);
}

// --- RectOffset ---

void RectOffset_CUSTOM_Init(Ref self)
{
    ScriptingNativeValueObject* wrapper = WrapperOf(self);
    if (wrapper->m_NativeValue != nullptr)
        return;
    auto* offset = new ::RectOffset();
    // The entry has two uses: AssignRectOffset accepts the address as a source, and Cleanup knows
    // that the record is to be deleted.
    IssuedOffsets().insert(offset);
    wrapper->m_NativeValue = offset;
}

void RectOffset_CUSTOM_Cleanup(Ref self)
{
    auto* wrapper = scripthost::ManagedCast<ScriptingNativeValueObject>(self);
    if (wrapper == nullptr || wrapper->m_NativeValue == nullptr)
        return;
    auto* offset = static_cast<::RectOffset*>(wrapper->m_NativeValue);
    // The ownership rule of the states applies here too: an offset inside a style is not in the
    // set, so erase returns 0 and the style keeps its record.
    if (IssuedOffsets().erase(offset) != 0)
        delete offset;
    wrapper->m_NativeValue = nullptr;
}

// Makes the getter and setter of one side. Name becomes part of the function names, so Left gives
// RectOffset_Get_Custom_PropLeft, which the registration below refers to. Both work on the record
// in place, so setting a side through a wrapper of a style's offset changes that style directly.
#define ZORVA_OFFSET_FIELD(Name, field)                                                                                \
    int RectOffset_Get_Custom_Prop##Name(Ref self)                                                                     \
    {                                                                                                                  \
        return RecordOf<::RectOffset>(self).field;                                                                     \
    }                                                                                                                  \
    void RectOffset_Set_Custom_Prop##Name(Ref self, int value)                                                         \
    {                                                                                                                  \
        RecordOf<::RectOffset>(self).field = value;                                                                    \
    }
ZORVA_OFFSET_FIELD(Left, m_Left)
ZORVA_OFFSET_FIELD(Right, m_Right)
ZORVA_OFFSET_FIELD(Top, m_Top)
ZORVA_OFFSET_FIELD(Bottom, m_Bottom)
#undef ZORVA_OFFSET_FIELD

int RectOffset_Get_Custom_PropHorizontal(Ref self)
{
    return RecordOf<::RectOffset>(self).GetHorizontal();
}
int RectOffset_Get_Custom_PropVertical(Ref self)
{
    return RecordOf<::RectOffset>(self).GetVertical();
}

// The counterpart of ToEngine for results. The script rectangle is built from position and size,
// not from two corners.
Rect ToScript(const Rectf& r)
{
    return Rect(r.x, r.y, r.width, r.height);
}

Rect RectOffset_CUSTOM_INTERNAL_CALL_Add(Ref self, const Rect* rect)
{
    // The caller's rectangle is not changed; the grown one is the return value. A null rectangle
    // is grown from a default one.
    return ToScript(RecordOf<::RectOffset>(self).Add(ToEngine(rect)));
}
Rect RectOffset_CUSTOM_INTERNAL_CALL_Remove(Ref self, const Rect* rect)
{
    return ToScript(RecordOf<::RectOffset>(self).Remove(ToEngine(rect)));
}

// --- GUI: controls, materials, clip texture ---

void GUI_CUSTOM_INTERNAL_CALL_DoLabel(const Rect* position, Ref content, intptr_t style)
{
    // Checked before the state is made or the content is loaded, so a refused style has no other
    // effect. The button and the toggle below keep the same order.
    const ::GUIStyle* record = StyleFromPointer(style);
    GUI::DoLabel(State(), ToEngine(position), GetSharedGUIContent(content), *record);
}

bool GUI_CUSTOM_INTERNAL_CALL_DoButton(const Rect* position, Ref content, intptr_t style)
{
    const ::GUIStyle* record = StyleFromPointer(style);
    return GUI::DoButton(State(), ToEngine(position), GetSharedGUIContent(content), *record);
}

bool GUI_CUSTOM_INTERNAL_CALL_DoToggle(const Rect* position, int id, bool value, Ref content, intptr_t style)
{
    const ::GUIStyle* record = StyleFromPointer(style);
    // The caller supplies the control ID and the present value here, whereas the label and the
    // button take neither.
    return GUI::DoToggle(State(), ToEngine(position), id, value, GetSharedGUIContent(content), *record);
}

void GUI_CUSTOM_InitializeGUIClipTexture()
{
    // Called for its effect; the texture it returns is not used.
    GetGUIClipTexture();
}

Ref GUI_Get_Custom_PropBlendMaterial()
{
    // The names differ on the two sides: what scripts call the blend material is the engine's GUI
    // clip material.
    return GetOrCreateScriptingObject(GetGUIClipMaterial());
}

Ref GUI_Get_Custom_PropBlitMaterial()
{
    return GetOrCreateScriptingObject(GetGUIBlitMaterial());
}
} // namespace

// The pointer is looked up but not followed, so any value may be asked about; null and unknown
// addresses give false.
bool IsIssuedGUIStyle(const ::GUIStyle* style)
{
    return style != nullptr && IssuedStyles().count(style) != 0;
}

// Loads a script content into the one shared native content and returns a reference to it. The
// next call overwrites that object, so a caller has to finish with one content before loading
// another, and two contents cannot be held side by side.
NativeGUIContent& GetSharedGUIContent(Ref content)
{
    NativeGUIContent& shared = GetSharedNativeGUIContent();
    if (content == nullptr)
    {
        ReportNullGUIContent();
        // The shared object still holds the previous caller's content, so without clearing it a
        // null content would show that text again.
        shared.Clear();
        return shared;
    }
    // Read by layout only from an object of a content class that holds the three fields.
    const scripthost::HostClass* klass = content->GetClass();
    // The class is matched by its exact name, so an object of a derived class with a name of its
    // own is refused.
    if (klass == nullptr || klass->name != "GUIContent")
        RaiseArgumentException("The object is not a GUIContent");
    const ScriptGUIContentLayout& layout = LayoutOfContentClass(*klass);
    // The name alone does not prove that the fields are there, and without all three the offsets
    // must not be used.
    if (!layout.complete)
        RaiseArgumentException("The object is not a GUIContent");
    BorrowScriptString(shared.text, ReadContentField<Str>(content, layout.text));
    BorrowScriptString(shared.tooltip, ReadContentField<Str>(content, layout.tooltip));
    // The image is kept as an instance ID, so the shared content holds no pointer to the script's
    // image object.
    shared.image = ScriptingObjectToInstanceID(ReadContentField<Ref>(content, layout.image));
    return shared;
}

void RegisterGUIStyleInternalCalls()
{
// The adjacent string literals are joined at compile time, so "Init" becomes
// "ZorvaEngine.GUIStyle::Init". This works only with a literal as the name, not with a variable.
#define ZORVA_STYLE(name, function) RegisterInternalCallFunction("ZorvaEngine.GUIStyle::" name, &function)
    ZORVA_STYLE("Init", GUIStyle_CUSTOM_Init);
    ZORVA_STYLE("Cleanup", GUIStyle_CUSTOM_Cleanup);
    ZORVA_STYLE("RegisterObjectForAssetGarbageCollection", GUIStyle_CUSTOM_RegisterObjectForAssetGarbageCollection);
    ZORVA_STYLE("get_name", GUIStyle_Get_Custom_PropName);
    ZORVA_STYLE("set_name", GUIStyle_Set_Custom_PropName);
    ZORVA_STYLE("GetStyleStatePtr", GUIStyle_CUSTOM_GetStyleStatePtr);
    ZORVA_STYLE("GetRectOffsetPtr", GUIStyle_CUSTOM_GetRectOffsetPtr);
    ZORVA_STYLE("AssignRectOffset", GUIStyle_CUSTOM_AssignRectOffset);
    ZORVA_STYLE("get_imagePosition", GUIStyle_Get_Custom_PropImagePosition);
    ZORVA_STYLE("get_alignment", GUIStyle_Get_Custom_PropAlignment);
    ZORVA_STYLE("set_alignment", GUIStyle_Set_Custom_PropAlignment);
    ZORVA_STYLE("get_wordWrap", GUIStyle_Get_Custom_PropWordWrap);
    ZORVA_STYLE("set_wordWrap", GUIStyle_Set_Custom_PropWordWrap);
    ZORVA_STYLE("INTERNAL_get_contentOffset", GUIStyle_CUSTOM_INTERNAL_get_contentOffset);
    ZORVA_STYLE("INTERNAL_set_contentOffset", GUIStyle_CUSTOM_INTERNAL_set_contentOffset);
    ZORVA_STYLE("INTERNAL_set_Internal_clipOffset", GUIStyle_CUSTOM_INTERNAL_set_Internal_clipOffset);
    ZORVA_STYLE("get_fixedWidth", GUIStyle_Get_Custom_PropFixedWidth);
    ZORVA_STYLE("set_fixedWidth", GUIStyle_Set_Custom_PropFixedWidth);
    ZORVA_STYLE("get_fixedHeight", GUIStyle_Get_Custom_PropFixedHeight);
    ZORVA_STYLE("set_fixedHeight", GUIStyle_Set_Custom_PropFixedHeight);
    ZORVA_STYLE("get_stretchWidth", GUIStyle_Get_Custom_PropStretchWidth);
    ZORVA_STYLE("set_stretchWidth", GUIStyle_Set_Custom_PropStretchWidth);
    ZORVA_STYLE("get_stretchHeight", GUIStyle_Get_Custom_PropStretchHeight);
    ZORVA_STYLE("set_stretchHeight", GUIStyle_Set_Custom_PropStretchHeight);
    ZORVA_STYLE("set_fontStyle", GUIStyle_Set_Custom_PropFontStyle);
    ZORVA_STYLE("Internal_GetLineHeight", GUIStyle_CUSTOM_Internal_GetLineHeight);
    ZORVA_STYLE("Internal_Draw", GUIStyle_CUSTOM_Internal_Draw);
    ZORVA_STYLE("INTERNAL_CALL_Internal_Draw2", GUIStyle_CUSTOM_INTERNAL_CALL_Internal_Draw2);
    ZORVA_STYLE("Internal_GetCursorFlashOffset", GUIStyle_CUSTOM_Internal_GetCursorFlashOffset);
    ZORVA_STYLE("INTERNAL_CALL_Internal_DrawCursor", GUIStyle_CUSTOM_INTERNAL_CALL_Internal_DrawCursor);
    ZORVA_STYLE("Internal_DrawWithTextSelection", GUIStyle_CUSTOM_Internal_DrawWithTextSelection);
    ZORVA_STYLE("SetDefaultFont", GUIStyle_CUSTOM_SetDefaultFont);
    ZORVA_STYLE("INTERNAL_CALL_Internal_GetCursorPixelPosition",
                GUIStyle_CUSTOM_INTERNAL_CALL_Internal_GetCursorPixelPosition);
    ZORVA_STYLE("INTERNAL_CALL_Internal_GetCursorStringIndex",
                GUIStyle_CUSTOM_INTERNAL_CALL_Internal_GetCursorStringIndex);
    ZORVA_STYLE("Internal_CalcSize", GUIStyle_CUSTOM_Internal_CalcSize);
    ZORVA_STYLE("Internal_CalcHeight", GUIStyle_CUSTOM_Internal_CalcHeight);
    ZORVA_STYLE("Internal_CalcMinMaxWidth", GUIStyle_CUSTOM_Internal_CalcMinMaxWidth);
#undef ZORVA_STYLE

    RegisterInternalCallFunction("ZorvaEngine.GUIStyleState::Init", &GUIStyleState_CUSTOM_Init);
    RegisterInternalCallFunction("ZorvaEngine.GUIStyleState::Cleanup", &GUIStyleState_CUSTOM_Cleanup);
    RegisterInternalCallFunction("ZorvaEngine.GUIStyleState::INTERNAL_set_textColor",
                                 &GUIStyleState_CUSTOM_INTERNAL_set_textColor);

// The same joining for RectOffset. The get and set functions of the four sides are those that
// ZORVA_OFFSET_FIELD made, so a text search for their full names finds just these lines.
#define ZORVA_OFFSET(name, function) RegisterInternalCallFunction("ZorvaEngine.RectOffset::" name, &function)
    ZORVA_OFFSET("Init", RectOffset_CUSTOM_Init);
    ZORVA_OFFSET("Cleanup", RectOffset_CUSTOM_Cleanup);
    ZORVA_OFFSET("get_left", RectOffset_Get_Custom_PropLeft);
    ZORVA_OFFSET("set_left", RectOffset_Set_Custom_PropLeft);
    ZORVA_OFFSET("get_right", RectOffset_Get_Custom_PropRight);
    ZORVA_OFFSET("set_right", RectOffset_Set_Custom_PropRight);
    ZORVA_OFFSET("get_top", RectOffset_Get_Custom_PropTop);
    ZORVA_OFFSET("set_top", RectOffset_Set_Custom_PropTop);
    ZORVA_OFFSET("get_bottom", RectOffset_Get_Custom_PropBottom);
    ZORVA_OFFSET("set_bottom", RectOffset_Set_Custom_PropBottom);
    ZORVA_OFFSET("get_horizontal", RectOffset_Get_Custom_PropHorizontal);
    ZORVA_OFFSET("get_vertical", RectOffset_Get_Custom_PropVertical);
    ZORVA_OFFSET("INTERNAL_CALL_Add", RectOffset_CUSTOM_INTERNAL_CALL_Add);
    ZORVA_OFFSET("INTERNAL_CALL_Remove", RectOffset_CUSTOM_INTERNAL_CALL_Remove);
#undef ZORVA_OFFSET

    // These belong to the script class GUI, whose other natives are bound in GUIStateBindings.cpp.
    // The three controls are bound here because they need the style check and the content loading
    // above.
    RegisterInternalCallFunction("ZorvaEngine.GUI::INTERNAL_CALL_DoLabel", &GUI_CUSTOM_INTERNAL_CALL_DoLabel);
    RegisterInternalCallFunction("ZorvaEngine.GUI::INTERNAL_CALL_DoButton", &GUI_CUSTOM_INTERNAL_CALL_DoButton);
    RegisterInternalCallFunction("ZorvaEngine.GUI::INTERNAL_CALL_DoToggle", &GUI_CUSTOM_INTERNAL_CALL_DoToggle);
    RegisterInternalCallFunction("ZorvaEngine.GUI::InitializeGUIClipTexture", &GUI_CUSTOM_InitializeGUIClipTexture);
    RegisterInternalCallFunction("ZorvaEngine.GUI::get_blendMaterial", &GUI_Get_Custom_PropBlendMaterial);
    RegisterInternalCallFunction("ZorvaEngine.GUI::get_blitMaterial", &GUI_Get_Custom_PropBlitMaterial);
}
} // namespace ZorvaEngine
