// The script side of the GUI style classes that the engine declares: construction and finalisation, the
// measuring members of GUIStyle that the text editor reads, and RectOffset's members, over the internal
// calls, bound by name on first use.

#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/GUIStyleAPI.h"
#include "Runtime/ScriptInterface/Math/TextFormat.h"

#include <cmath>

namespace ZorvaEngine
{
namespace
{
using scripthost::InternalCallSite;
using Ref = ScriptingObjectPtr;

// Pastes the class prefix onto a string literal at compile time, so ZORVA_STYLE_CALL("Init")
// becomes "ZorvaEngine.GUIStyle::Init". The argument therefore has to be a literal, not a
// variable.
#define ZORVA_STYLE_CALL(name) "ZorvaEngine.GUIStyle::" name
// The name string carries no types, so the signature in each template argument has to agree with
// the native function registered under that name. Change both sides together.
const InternalCallSite<void(Ref)> s_StyleInit(ZORVA_STYLE_CALL("Init"));
const InternalCallSite<void(Ref)> s_StyleCleanup(ZORVA_STYLE_CALL("Cleanup"));
const InternalCallSite<void(Ref)>
    s_StyleRegisterForAssetCollection(ZORVA_STYLE_CALL("RegisterObjectForAssetGarbageCollection"));
// The int32_t is a slot number within the style. Offsets and states are numbered separately, so
// slot 1 here has nothing to do with slot 1 of GetStyleStatePtr.
const InternalCallSite<intptr_t(Ref, int32_t)> s_StyleGetRectOffsetPtr(ZORVA_STYLE_CALL("GetRectOffsetPtr"));
const InternalCallSite<intptr_t(Ref, int32_t)> s_StyleGetStyleStatePtr(ZORVA_STYLE_CALL("GetStyleStatePtr"));
const InternalCallSite<void(Ref, int32_t, intptr_t)> s_StyleAssignRectOffset(ZORVA_STYLE_CALL("AssignRectOffset"));
const InternalCallSite<scripthost::ManagedString*(Ref)> s_StyleGetName(ZORVA_STYLE_CALL("get_name"));
const InternalCallSite<void(Ref, scripthost::ManagedString*)> s_StyleSetName(ZORVA_STYLE_CALL("set_name"));
const InternalCallSite<float(Ref)> s_StyleGetFixedWidth(ZORVA_STYLE_CALL("get_fixedWidth"));
const InternalCallSite<void(Ref, float)> s_StyleSetFixedWidth(ZORVA_STYLE_CALL("set_fixedWidth"));
const InternalCallSite<float(Ref)> s_StyleGetFixedHeight(ZORVA_STYLE_CALL("get_fixedHeight"));
const InternalCallSite<void(Ref, float)> s_StyleSetFixedHeight(ZORVA_STYLE_CALL("set_fixedHeight"));
const InternalCallSite<bool(Ref)> s_StyleGetStretchWidth(ZORVA_STYLE_CALL("get_stretchWidth"));
const InternalCallSite<void(Ref, bool)> s_StyleSetStretchWidth(ZORVA_STYLE_CALL("set_stretchWidth"));
const InternalCallSite<bool(Ref)> s_StyleGetStretchHeight(ZORVA_STYLE_CALL("get_stretchHeight"));
const InternalCallSite<void(Ref, bool)> s_StyleSetStretchHeight(ZORVA_STYLE_CALL("set_stretchHeight"));
const InternalCallSite<bool(Ref)> s_StyleGetWordWrap(ZORVA_STYLE_CALL("get_wordWrap"));
const InternalCallSite<void(Ref, bool)> s_StyleSetWordWrap(ZORVA_STYLE_CALL("set_wordWrap"));
const InternalCallSite<int32_t(Ref)> s_StyleGetAlignment(ZORVA_STYLE_CALL("get_alignment"));
const InternalCallSite<void(Ref, int32_t)> s_StyleSetAlignment(ZORVA_STYLE_CALL("set_alignment"));
const InternalCallSite<int32_t(Ref)> s_StyleGetImagePosition(ZORVA_STYLE_CALL("get_imagePosition"));
const InternalCallSite<void(Ref, int32_t)> s_StyleSetFontStyle(ZORVA_STYLE_CALL("set_fontStyle"));
// The object passed here is the content, not the style; the style travels as an address inside the
// argument record.
const InternalCallSite<void(Ref, const InternalDrawArguments*)> s_StyleDraw(ZORVA_STYLE_CALL("Internal_Draw"));
// Calls whose first parameter is intptr_t take the style's native address instead of the script
// object. Their callers get it from GetNativeStyleAddress, which rejects a style that has no
// record.
const InternalCallSite<void(intptr_t, const Rect*, Ref, int32_t, bool)>
    s_StyleDraw2(ZORVA_STYLE_CALL("INTERNAL_CALL_Internal_Draw2"));
const InternalCallSite<void(intptr_t, Ref, float*, float*)>
    s_StyleCalcMinMaxWidth(ZORVA_STYLE_CALL("Internal_CalcMinMaxWidth"));
// The object here is the font; no style is passed.
const InternalCallSite<void(Ref)> s_StyleSetDefaultFont(ZORVA_STYLE_CALL("SetDefaultFont"));
const InternalCallSite<float(intptr_t)> s_StyleGetLineHeight(ZORVA_STYLE_CALL("Internal_GetLineHeight"));
const InternalCallSite<void(intptr_t, const Rect*, Ref, int32_t, Vector2*)>
    s_StyleGetCursorPixelPosition(ZORVA_STYLE_CALL("INTERNAL_CALL_Internal_GetCursorPixelPosition"));
const InternalCallSite<int32_t(intptr_t, const Rect*, Ref, const Vector2*)>
    s_StyleGetCursorStringIndex(ZORVA_STYLE_CALL("INTERNAL_CALL_Internal_GetCursorStringIndex"));
const InternalCallSite<void(intptr_t, Ref, Vector2*)> s_StyleCalcSize(ZORVA_STYLE_CALL("Internal_CalcSize"));
const InternalCallSite<float(intptr_t, Ref, float)> s_StyleCalcHeight(ZORVA_STYLE_CALL("Internal_CalcHeight"));
const InternalCallSite<void(Ref, Vector2*)> s_StyleGetContentOffset(ZORVA_STYLE_CALL("INTERNAL_get_contentOffset"));
const InternalCallSite<void(Ref, const Vector2*)>
    s_StyleSetContentOffset(ZORVA_STYLE_CALL("INTERNAL_set_contentOffset"));
const InternalCallSite<void(Ref, const Vector2*)>
    s_StyleSetClipOffset(ZORVA_STYLE_CALL("INTERNAL_set_Internal_clipOffset"));
#undef ZORVA_STYLE_CALL

const InternalCallSite<void(Ref)> s_StateInit("ZorvaEngine.GUIStyleState::Init");
const InternalCallSite<void(Ref)> s_StateCleanup("ZorvaEngine.GUIStyleState::Cleanup");
const InternalCallSite<void(Ref, const Color*)>
    s_StateSetTextColor("ZorvaEngine.GUIStyleState::INTERNAL_set_textColor");

#define ZORVA_OFFSET_CALL(name) "ZorvaEngine.RectOffset::" name
const InternalCallSite<void(Ref)> s_OffsetInit(ZORVA_OFFSET_CALL("Init"));
const InternalCallSite<void(Ref)> s_OffsetCleanup(ZORVA_OFFSET_CALL("Cleanup"));
const InternalCallSite<int32_t(Ref)> s_OffsetGetLeft(ZORVA_OFFSET_CALL("get_left"));
const InternalCallSite<void(Ref, int32_t)> s_OffsetSetLeft(ZORVA_OFFSET_CALL("set_left"));
const InternalCallSite<int32_t(Ref)> s_OffsetGetRight(ZORVA_OFFSET_CALL("get_right"));
const InternalCallSite<void(Ref, int32_t)> s_OffsetSetRight(ZORVA_OFFSET_CALL("set_right"));
const InternalCallSite<int32_t(Ref)> s_OffsetGetTop(ZORVA_OFFSET_CALL("get_top"));
const InternalCallSite<void(Ref, int32_t)> s_OffsetSetTop(ZORVA_OFFSET_CALL("set_top"));
const InternalCallSite<int32_t(Ref)> s_OffsetGetBottom(ZORVA_OFFSET_CALL("get_bottom"));
const InternalCallSite<void(Ref, int32_t)> s_OffsetSetBottom(ZORVA_OFFSET_CALL("set_bottom"));
const InternalCallSite<int32_t(Ref)> s_OffsetGetHorizontal(ZORVA_OFFSET_CALL("get_horizontal"));
const InternalCallSite<int32_t(Ref)> s_OffsetGetVertical(ZORVA_OFFSET_CALL("get_vertical"));
// The rectangle goes in by address but the result comes back by value, unlike the Vector2 results
// above, which are written through an out pointer.
const InternalCallSite<Rect(Ref, const Rect*)> s_OffsetAdd(ZORVA_OFFSET_CALL("INTERNAL_CALL_Add"));
const InternalCallSite<Rect(Ref, const Rect*)> s_OffsetRemove(ZORVA_OFFSET_CALL("INTERNAL_CALL_Remove"));
#undef ZORVA_OFFSET_CALL

// Slot numbers passed to the native side. kNormalStateSlot indexes the state records, while
// kMarginSlot and kPaddingSlot index the offset records. The two counts bound the searches in the
// CreateForStyle methods, 0 to 7 for states and 0 to 3 for offsets, so a new slot has to be
// counted there or its address will be refused.
constexpr int32_t kNormalStateSlot = 0;
constexpr int32_t kMarginSlot = 1;
constexpr int32_t kPaddingSlot = 2;
constexpr int32_t kStateSlotCount = 8;
constexpr int32_t kImageOnly = 2;
constexpr int32_t kRectOffsetSlotCount = 4;

// Allocates the script object without running any Construct. The caller must then either construct
// it or fill in its native pointer and source style, as the CreateForStyle methods do.
template <class T> T* NewOf()
{
    return static_cast<T*>(scripthost::Heap::NewObject(&scripthost::ClassOf<T>()));
}
// Allocation plus the parameterless Construct, so the object that comes back has been through its
// Init call. Types that need constructor arguments call NewOf and then their own Construct.
template <class T> T* CreateOf()
{
    T* object = NewOf<T>();
    object->Construct();
    return object;
}
} // namespace

// --- GUIStyle ---

GUIStyle* GUIStyle::s_NoStyle = nullptr;
// Starts as true. Unlike s_NoStyle, it is not declared to the host in DeclareScriptMembers, so it
// is an ordinary C++ static shared by all styles.
bool GUIStyle::s_KeyboardFocusLook = true;

void GUIStyle::Construct()
{
    // Init makes the native record, so it runs before the object is handed over for asset
    // registration.
    s_StyleInit(this);
    s_StyleRegisterForAssetCollection(this);
}
void GUIStyle::Finalize()
{
    // Unconditional, because a style owns its record. The state and offset wrappers below must
    // first check whether theirs is borrowed.
    s_StyleCleanup(this);
}
GUIStyle* GUIStyle::Create()
{
    return CreateOf<GUIStyle>();
}

// The host clears static fields when it stops, so the style is made again on the next first use.
GUIStyle* GUIStyle::MakeNoStyle()
{
    // There is no null test here: each call makes a new style and replaces the stored one.
    s_NoStyle = Create();
    return s_NoStyle;
}

bool GUIStyle::get_keyboardFocusLook()
{
    return s_KeyboardFocusLook;
}
void GUIStyle::set_keyboardFocusLook(bool value)
{
    s_KeyboardFocusLook = value;
}

scripthost::ManagedString* GUIStyle::get_name()
{
    return s_StyleGetName(this);
}
void GUIStyle::set_name(scripthost::ManagedString* value)
{
    s_StyleSetName(this, value);
}

// The wrapper is made on first use and kept, so later calls return the same object. It points at
// the style's own state record instead of a copy, so a text colour set through it changes this
// style.
GUIStyleState* GUIStyle::get_normal()
{
    if (m_Normal == nullptr)
        m_Normal = GUIStyleState::CreateForStyle(this, s_StyleGetStyleStatePtr(this, kNormalStateSlot));
    return m_Normal;
}

// Built lazily and cached like get_normal, over the record in offset slot 1. Editing the returned
// offset edits the style's margin directly.
RectOffset* GUIStyle::get_margin()
{
    if (m_Margin == nullptr)
        m_Margin = RectOffset::CreateForStyle(this, s_StyleGetRectOffsetPtr(this, kMarginSlot));
    return m_Margin;
}
// Hands the offset's native address to the engine for slot 1. The cached m_Margin wrapper is left
// alone, so an object already returned by get_margin remains the one that get_margin returns.
void GUIStyle::set_margin(RectOffset* value)
{
    // Covers both a null argument and an offset object without a native record; either one raises
    // before the engine is called.
    if (value == nullptr || value->m_NativeValue == nullptr)
        RaiseNullReferenceException("GetRef");
    s_StyleAssignRectOffset(this, kMarginSlot, reinterpret_cast<intptr_t>(value->m_NativeValue));
}

float GUIStyle::get_fixedWidth()
{
    // Float results in this file are fetched through InvokeStaticFloatInternalCall, while integer,
    // bool and pointer results come from calling the site directly. A new float getter needs to
    // follow the same pattern.
    return scripthost::InvokeStaticFloatInternalCall(s_StyleGetFixedWidth, this);
}
void GUIStyle::set_fixedWidth(float value)
{
    s_StyleSetFixedWidth(this, value);
}
float GUIStyle::get_fixedHeight()
{
    return scripthost::InvokeStaticFloatInternalCall(s_StyleGetFixedHeight, this);
}
void GUIStyle::set_fixedHeight(float value)
{
    s_StyleSetFixedHeight(this, value);
}
bool GUIStyle::get_stretchWidth()
{
    return s_StyleGetStretchWidth(this);
}
void GUIStyle::set_stretchWidth(bool value)
{
    s_StyleSetStretchWidth(this, value);
}
bool GUIStyle::get_stretchHeight()
{
    return s_StyleGetStretchHeight(this);
}
void GUIStyle::set_stretchHeight(bool value)
{
    s_StyleSetStretchHeight(this, value);
}
bool GUIStyle::get_wordWrap()
{
    return s_StyleGetWordWrap(this);
}
void GUIStyle::set_wordWrap(bool value)
{
    s_StyleSetWordWrap(this, value);
}
int32_t GUIStyle::get_alignment()
{
    return s_StyleGetAlignment(this);
}
void GUIStyle::set_alignment(int32_t value)
{
    s_StyleSetAlignment(this, value);
}
int32_t GUIStyle::get_imagePosition()
{
    return s_StyleGetImagePosition(this);
}
void GUIStyle::set_fontStyle(int32_t value)
{
    s_StyleSetFontStyle(this, value);
}

// True only when no fixed height is set, word wrap is on and the style is not image-only. With
// fixedHeight 0, wrap on and image position 0 the answer is true; image position 2 makes it false.
// A fixedHeight of 20 gives false at once, without asking for the other two values.
bool GUIStyle::get_heightDependsOnWidth()
{
    return get_fixedHeight() == 0.0f && get_wordWrap() && get_imagePosition() != kImageOnly;
}

// Draws with looks the caller has already decided, packed into one record. The overloads taking a
// control ID pass that ID to the engine in place of the hover, active and focus flags.
void GUIStyle::Draw(Rect position, scripthost::ManagedObject* content, bool isHover, bool isActive, bool on,
                    bool hasKeyboardFocus)
{
    // The empty braces zero any field not assigned below. The record lives on this stack frame, so
    // its address is good only for the duration of the call.
    InternalDrawArguments arguments{};
    arguments.style = GetNativeStyleAddress();
    arguments.position = position;
    arguments.isHover = isHover ? 1 : 0;
    arguments.isActive = isActive ? 1 : 0;
    arguments.on = on ? 1 : 0;
    arguments.hasKeyboardFocus = hasKeyboardFocus ? 1 : 0;
    s_StyleDraw(content, &arguments);
}

// Same as the four-argument form with the control switched off, including its handling of null
// content.
void GUIStyle::Draw(Rect position, scripthost::ManagedObject* content, int32_t controlID)
{
    Draw(position, content, controlID, false);
}

void GUIStyle::Draw(Rect position, scripthost::ManagedObject* content, int32_t controlID, bool on)
{
    // Null content is logged, not raised, and the method returns before the style's address is
    // looked up. A style without a native record therefore causes no exception on this path.
    if (content == nullptr)
    {
        Debug::LogError("A style was asked to draw a null content");
        return;
    }
    s_StyleDraw2(GetNativeStyleAddress(), &position, content, controlID, on);
}

// Both results are written by the engine through the caller's pointers; nothing is returned or
// adjusted here.
void GUIStyle::CalcMinMaxWidth(scripthost::ManagedObject* content, float* minWidth, float* maxWidth)
{
    s_StyleCalcMinMaxWidth(GetNativeStyleAddress(), content, minWidth, maxWidth);
}

// Passes only the font, so the setting is not tied to any one style's record.
void GUIStyle::SetDefaultFont(scripthost::ManagedObject* font)
{
    s_StyleSetDefaultFont(font);
}

scripthost::ManagedString* GUIStyle::ToString()
{
    const scripthost::ManagedString* name = get_name();
    // A null name is treated as empty, giving GUIStyle '' where a style named box gives GUIStyle
    // 'box'. Without the test a null would reach the UTF-8 conversion.
    const std::string text = "GUIStyle '" + (name != nullptr ? scripthost::StringToUtf8(name) : std::string()) + "'";
    return scripthost::NewStringFromUtf8(text);
}

// Lazy and cached like get_margin, but over offset slot 2.
RectOffset* GUIStyle::get_padding()
{
    if (m_Padding == nullptr)
        m_Padding = RectOffset::CreateForStyle(this, s_StyleGetRectOffsetPtr(this, kPaddingSlot));
    return m_Padding;
}

// The gate for every internal call that takes a raw style address: a missing record raises a null
// reference here instead of sending zero to the engine. Members that pass the script object itself
// do not come through this check.
intptr_t GUIStyle::GetNativeStyleAddress()
{
    if (m_NativeValue == nullptr)
        RaiseNullReferenceException("GetRef");
    return reinterpret_cast<intptr_t>(m_NativeValue);
}

// Returns a whole number of units, so it can differ from the engine's own value: 15.2 gives 15,
// 16.5 gives 16 and 17.5 gives 18.
float GUIStyle::get_lineHeight()
{
    // nearbyint under the default rounding mode: halves go to the even neighbour.
    return std::nearbyint(scripthost::InvokeStaticFloatInternalCall(s_StyleGetLineHeight, GetNativeStyleAddress()));
}

// Maps a string index to a point, the reverse direction of GetCursorStringIndex. The engine fills
// the local result through its address.
Vector2 GUIStyle::GetCursorPixelPosition(Rect position, scripthost::ManagedObject* content, int32_t cursorStringIndex)
{
    Vector2 result;
    s_StyleGetCursorPixelPosition(GetNativeStyleAddress(), &position, content, cursorStringIndex, &result);
    return result;
}

// The rectangle and point are by-value parameters, so the addresses passed on refer to this call's
// own copies and must not be kept by the callee.
int32_t GUIStyle::GetCursorStringIndex(Rect position, scripthost::ManagedObject* content, Vector2 cursorPixelPosition)
{
    return s_StyleGetCursorStringIndex(GetNativeStyleAddress(), &position, content, &cursorPixelPosition);
}

Vector2 GUIStyle::CalcSize(scripthost::ManagedObject* content)
{
    Vector2 result;
    s_StyleCalcSize(GetNativeStyleAddress(), content, &result);
    return result;
}

// Takes the width as an input, whereas CalcSize measures from the content alone and returns both
// dimensions.
float GUIStyle::CalcHeight(scripthost::ManagedObject* content, float width)
{
    return scripthost::InvokeStaticFloatInternalCall(s_StyleCalcHeight, GetNativeStyleAddress(), content, width);
}

// Passes the script object, not the native address, so GetNativeStyleAddress's null check plays no
// part here or in the two setters below.
Vector2 GUIStyle::get_contentOffset()
{
    Vector2 result;
    s_StyleGetContentOffset(this, &result);
    return result;
}
void GUIStyle::set_contentOffset(Vector2 value)
{
    s_StyleSetContentOffset(this, &value);
}
void GUIStyle::set_Internal_clipOffset(Vector2 value)
{
    s_StyleSetClipOffset(this, &value);
}

// Publishes the members to the script host under the quoted names. The three aliases are needed
// because &C::Draw alone is ambiguous: each cast selects one overload, and all three are declared
// as "Draw", told apart by their parameters.
void GUIStyle::DeclareScriptMembers(scripthost::ClassBuilder<GUIStyle>& c)
{
    using C = GUIStyle;
    using DrawContentLooks = void (C::*)(Rect, scripthost::ManagedObject*, bool, bool, bool, bool);
    using DrawControl = void (C::*)(Rect, scripthost::ManagedObject*, int32_t);
    using DrawControlOn = void (C::*)(Rect, scripthost::ManagedObject*, int32_t, bool);
    // Declaring s_NoStyle as a field is what puts it among the statics the host clears when it
    // stops.
    c.Field<&C::m_Normal>("m_Normal", scripthost::kFieldPrivate)
        .Field<&C::m_Margin>("m_Margin", scripthost::kFieldPrivate)
        .Field<&C::m_Padding>("m_Padding", scripthost::kFieldPrivate)
        .Field<&C::s_NoStyle>("s_NoStyle", scripthost::kFieldPrivate)
        .Finalizer<&C::Finalize>()
        .Method<&C::Construct>(".ctor")
        .Method<&C::get_noStyle>("get_noStyle")
        .Method<&C::get_keyboardFocusLook>("get_keyboardFocusLook")
        .Method<&C::set_keyboardFocusLook>("set_keyboardFocusLook")
        .Method<&C::get_name>("get_name")
        .Method<&C::set_name>("set_name")
        .Method<&C::get_normal>("get_normal")
        .Method<&C::get_margin>("get_margin")
        .Method<&C::set_margin>("set_margin")
        .Method<&C::get_fixedWidth>("get_fixedWidth")
        .Method<&C::set_fixedWidth>("set_fixedWidth")
        .Method<&C::get_fixedHeight>("get_fixedHeight")
        .Method<&C::set_fixedHeight>("set_fixedHeight")
        .Method<&C::get_stretchWidth>("get_stretchWidth")
        .Method<&C::set_stretchWidth>("set_stretchWidth")
        .Method<&C::get_stretchHeight>("get_stretchHeight")
        .Method<&C::set_stretchHeight>("set_stretchHeight")
        .Method<&C::get_wordWrap>("get_wordWrap")
        .Method<&C::set_wordWrap>("set_wordWrap")
        .Method<&C::get_alignment>("get_alignment")
        .Method<&C::set_alignment>("set_alignment")
        .Method<&C::get_imagePosition>("get_imagePosition")
        .Method<&C::set_fontStyle>("set_fontStyle")
        .Method<&C::get_heightDependsOnWidth>("get_heightDependsOnWidth")
        .Method<static_cast<DrawContentLooks>(&C::Draw)>("Draw")
        .Method<static_cast<DrawControl>(&C::Draw)>("Draw")
        .Method<static_cast<DrawControlOn>(&C::Draw)>("Draw")
        .Method<&C::CalcMinMaxWidth>("CalcMinMaxWidth")
        .Method<&C::SetDefaultFont>("SetDefaultFont")
        .Method<&C::ToString>("ToString")
        .Method<&C::get_padding>("get_padding")
        .Method<&C::get_lineHeight>("get_lineHeight")
        .Method<&C::GetCursorPixelPosition>("GetCursorPixelPosition")
        .Method<&C::GetCursorStringIndex>("GetCursorStringIndex")
        .Method<&C::CalcSize>("CalcSize")
        .Method<&C::CalcHeight>("CalcHeight")
        .Method<&C::get_contentOffset>("get_contentOffset")
        .Method<&C::set_contentOffset>("set_contentOffset")
        .Method<&C::set_Internal_clipOffset>("set_Internal_clipOffset");
}

// --- GUIStyleState ---

void GUIStyleState::Construct()
{
    // Makes a record that belongs to this object. m_SourceStyle is not set here, and a null source
    // style is what later tells Finalize to free the record.
    s_StateInit(this);
}
// A style's record is the style's to free.
void GUIStyleState::Finalize()
{
    if (m_SourceStyle == nullptr)
        s_StateCleanup(this);
}
GUIStyleState* GUIStyleState::Create()
{
    return CreateOf<GUIStyleState>();
}

// Wraps a state record that belongs to a style. The address is accepted only if the style itself
// reports it for one of its eight state slots; otherwise an argument error is raised.
GUIStyleState* GUIStyleState::CreateForStyle(GUIStyle* style, intptr_t address)
{
    GUIStyleState* state = NewOf<GUIStyleState>();
    bool issued = false;
    // Stops at the first match: the normal state is found at slot 0 after one call, while a
    // foreign address is compared with all eight. A null style or zero address skips the search
    // and lands in the error path.
    if (style != nullptr && address != 0)
        for (int32_t slot = 0; slot < kStateSlotCount && !issued; ++slot)
            issued = s_StyleGetStyleStatePtr(style, slot) == address;
    if (!issued)
    {
        // The object already exists and has no source style, so its finalizer will run Cleanup.
        // Constructing it first gives that Cleanup a record of its own to free, and the rejected
        // address is never stored.
        state->Construct();
        RaiseArgumentException("The address is not one of the style's state records");
    }
    // Reached only with a verified address, which relies on the raise above not returning. The two
    // fields go together: setting the pointer without the source style would make Finalize free a
    // record the style still owns.
    state->m_NativeValue = reinterpret_cast<void*>(address);
    state->m_SourceStyle = style;
    return state;
}

void GUIStyleState::set_textColor(Color value)
{
    s_StateSetTextColor(this, &value);
}

// CreateForStyle is not declared, so through this table scripts get only the plain constructor,
// whose objects own their record.
void GUIStyleState::DeclareScriptMembers(scripthost::ClassBuilder<GUIStyleState>& c)
{
    using C = GUIStyleState;
    c.Field<&C::m_SourceStyle>("m_SourceStyle", scripthost::kFieldPrivate)
        .Finalizer<&C::Finalize>()
        .Method<&C::Construct>(".ctor")
        .Method<&C::set_textColor>("set_textColor");
}

// --- RectOffset ---

void RectOffset::Construct()
{
    s_OffsetInit(this);
}
void RectOffset::Construct(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    // Init has to precede the setters, since they write into the record it makes.
    s_OffsetInit(this);
    set_left(left);
    set_right(right);
    set_top(top);
    set_bottom(bottom);
}
// A style's record is the style's to free.
void RectOffset::Finalize()
{
    // Runs Cleanup only for offsets made by a constructor. One obtained from get_margin or
    // get_padding carries its style and is skipped, which avoids freeing the style's memory twice.
    if (m_SourceStyle == nullptr)
        s_OffsetCleanup(this);
}
RectOffset* RectOffset::Create()
{
    return CreateOf<RectOffset>();
}
RectOffset* RectOffset::Create(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    // CreateOf would run the parameterless Construct, and following it with this one would call
    // Init twice on the same object.
    RectOffset* offset = NewOf<RectOffset>();
    offset->Construct(left, right, top, bottom);
    return offset;
}

// The offset counterpart of GUIStyleState::CreateForStyle, checking the address against the
// style's four offset slots.
RectOffset* RectOffset::CreateForStyle(GUIStyle* style, intptr_t address)
{
    RectOffset* offset = NewOf<RectOffset>();
    bool issued = false;
    // A margin address matches at slot 1, after two calls; an address from another style fails all
    // four comparisons.
    if (style != nullptr && address != 0)
        for (int32_t slot = 0; slot < kRectOffsetSlotCount && !issued; ++slot)
            issued = s_StyleGetRectOffsetPtr(style, slot) == address;
    if (!issued)
    {
        // Gives the rejected object its own record before raising, because Finalize will clean it
        // up as an owned offset.
        offset->Construct();
        RaiseArgumentException("The address is not one of the style's rectangle offset records");
    }
    // Marks the record as borrowed: pointer and owning style are set together so that Finalize
    // leaves the memory to the style.
    offset->m_NativeValue = reinterpret_cast<void*>(address);
    offset->m_SourceStyle = style;
    return offset;
}

int32_t RectOffset::get_left()
{
    return s_OffsetGetLeft(this);
}
void RectOffset::set_left(int32_t value)
{
    s_OffsetSetLeft(this, value);
}
int32_t RectOffset::get_right()
{
    return s_OffsetGetRight(this);
}
void RectOffset::set_right(int32_t value)
{
    s_OffsetSetRight(this, value);
}
int32_t RectOffset::get_top()
{
    return s_OffsetGetTop(this);
}
void RectOffset::set_top(int32_t value)
{
    s_OffsetSetTop(this, value);
}
int32_t RectOffset::get_bottom()
{
    return s_OffsetGetBottom(this);
}
void RectOffset::set_bottom(int32_t value)
{
    s_OffsetSetBottom(this, value);
}
// Asks the engine for the combined value instead of working it out from get_left and get_right;
// get_vertical does the same for its pair.
int32_t RectOffset::get_horizontal()
{
    return s_OffsetGetHorizontal(this);
}
int32_t RectOffset::get_vertical()
{
    return s_OffsetGetVertical(this);
}
// Works on a by-value copy and returns the result, so the caller's rectangle keeps its old values.
// Remove behaves the same way.
Rect RectOffset::Add(Rect rect)
{
    return s_OffsetAdd(this, &rect);
}
Rect RectOffset::Remove(Rect rect)
{
    return s_OffsetRemove(this, &rect);
}
scripthost::ManagedString* RectOffset::ToString()
{
    // The arguments follow the constructor's order of left, right, top, bottom, so an offset built
    // from 1, 2, 3, 4 prints as RectOffset (l:1 r:2 t:3 b:4).
    const core::string text =
        TextFormat::Format("RectOffset (l:{0} r:{1} t:{2} b:{3})", {get_left(), get_right(), get_top(), get_bottom()});
    return scripthost::NewStringFromUtf8(text);
}

// Both Construct overloads are declared as ".ctor"; the casts choose which one each entry refers
// to, and the parameter lists keep them apart.
void RectOffset::DeclareScriptMembers(scripthost::ClassBuilder<RectOffset>& c)
{
    using C = RectOffset;
    c.Field<&C::m_SourceStyle>("m_SourceStyle", scripthost::kFieldPrivate)
        .Finalizer<&C::Finalize>()
        .Method<static_cast<void (C::*)()>(&C::Construct)>(".ctor")
        .Method<static_cast<void (C::*)(int32_t, int32_t, int32_t, int32_t)>(&C::Construct)>(".ctor")
        .Method<&C::get_left>("get_left")
        .Method<&C::set_left>("set_left")
        .Method<&C::get_right>("get_right")
        .Method<&C::set_right>("set_right")
        .Method<&C::get_top>("get_top")
        .Method<&C::set_top>("set_top")
        .Method<&C::get_bottom>("get_bottom")
        .Method<&C::set_bottom>("set_bottom")
        .Method<&C::get_horizontal>("get_horizontal")
        .Method<&C::get_vertical>("get_vertical")
        .Method<&C::Add>("Add")
        .Method<&C::Remove>("Remove")
        .Method<&C::ToString>("ToString");
}

// Declares the three classes to the host module together, since GUIStyle's fields hold the other
// two and they in turn refer back to their source style.
void DeclareGUIStyleClasses(scripthost::ModuleBuilder& m)
{
    m.Class<GUIStyle>();
    m.Class<GUIStyleState>();
    m.Class<RectOffset>();
}
} // namespace ZorvaEngine
