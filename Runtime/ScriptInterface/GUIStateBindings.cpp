/*
 * Backs the script classes GUI, GUIUtility, GUIClip and GUISettings with small native functions,
 * most of which read or write one field of the shared GUI state. Script code reaches them by the
 * names bound at the bottom, so a native and its registration have to change together. Nearly all
 * go through State(), which makes the state when there is none; a few talk to the GUI or input
 * manager instead and do nothing, or answer false, when it is absent. Colours, rectangles and
 * vectors come in by pointer and are converted to engine types, with a null pointer tolerated
 * rather than raised as an error.
 */
#include "Runtime/ScriptInterface/GUIStateBindings.h"

#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/ScriptingUTF16String.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Matrix4x4.h"
#include "Runtime/ScriptInterface/Math/Rect.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

namespace ZorvaEngine
{
namespace
{
// The GUI manager makes the state at engine start; a call before it (or after shutdown) gets a fresh one.
GUIState& State()
{
    // The pointer is tested before the reference is taken, so the natives below need no null check
    // of their own.
    if (GetGUIStatePtr() == nullptr)
        GUIState::Create();
    return GetGUIState();
}

// Copies channel by channel, so the result does not depend on the two colour types sharing a
// memory layout.
Color ToScript(const ColorRGBAf& c)
{
    Color result;
    result.r = c.r;
    result.g = c.g;
    result.b = c.b;
    result.a = c.a;
    return result;
}

// A null colour becomes transparent black (0, 0, 0, 0), so a setter given null overwrites the
// stored colour instead of keeping the old one.
ColorRGBAf FromScript(const Color* c)
{
    return c != nullptr ? ColorRGBAf(c->r, c->g, c->b, c->a) : ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
}

// --- GUI ---

void GUI_CUSTOM_INTERNAL_get_color(Color* value)
{
    // With a null target State() is not called, so asking this way does not create a state either.
    if (value != nullptr)
        *value = ToScript(State().color);
}
void GUI_CUSTOM_INTERNAL_set_color(const Color* value)
{
    State().color = FromScript(value);
}
void GUI_CUSTOM_INTERNAL_get_backgroundColor(Color* value)
{
    if (value != nullptr)
        *value = ToScript(State().backgroundColor);
}
void GUI_CUSTOM_INTERNAL_set_backgroundColor(const Color* value)
{
    State().backgroundColor = FromScript(value);
}
void GUI_CUSTOM_INTERNAL_get_contentColor(Color* value)
{
    if (value != nullptr)
        *value = ToScript(State().contentColor);
}
void GUI_CUSTOM_INTERNAL_set_contentColor(const Color* value)
{
    State().contentColor = FromScript(value);
}
// The state keeps this flag as a number: anything but 0 reads as true, and the setter stores
// exactly 1 or 0. The enabled and mouseUsed flags follow the same scheme.
bool GUI_Get_Custom_PropChanged()
{
    return State().changed != 0;
}
void GUI_Set_Custom_PropChanged(bool value)
{
    State().changed = value ? 1 : 0;
}
bool GUI_Get_Custom_PropEnabled()
{
    return State().enabled != 0;
}
void GUI_Set_Custom_PropEnabled(bool value)
{
    State().enabled = value ? 1 : 0;
}
int32_t GUI_Get_Custom_PropDepth()
{
    return State().depth;
}
void GUI_Set_Custom_PropDepth(int32_t value)
{
    State().depth = value;
}

// A recorded mouse tooltip wins even when empty; an empty chosen tooltip reads as null.
ScriptingStringPtr GUI_CUSTOM_Internal_GetTooltip()
{
    const GUIState& state = State();
    // The choice tests the pointers, not the texts: with a mouse tooltip of "" and a keyboard
    // tooltip of "Save", the empty one is chosen and "Save" is not returned.
    const UTF16String* tooltip = state.mouseTooltip != nullptr ? state.mouseTooltip.get() : state.keyboardTooltip.get();
    return tooltip != nullptr ? ToScriptString(*tooltip) : nullptr;
}
// Unlike Internal_GetTooltip, this has no fallback: when only a keyboard tooltip is recorded, the
// result is null.
ScriptingStringPtr GUI_CUSTOM_Internal_GetMouseTooltip()
{
    const GUIState& state = State();
    return state.mouseTooltip != nullptr ? ToScriptString(*state.mouseTooltip) : nullptr;
}
void GUI_CUSTOM_Internal_SetTooltip(ScriptingStringPtr text)
{
    // One conversion of the script text serves both tooltips.
    UTF16String borrowed;
    BorrowScriptString(borrowed, text);
    GUIState& state = State();
    // Each tooltip gets a string object of its own, because the state holds the two through
    // separate smart pointers; the assignment frees the previous one. Afterwards the mouse tooltip
    // is set, so Internal_GetTooltip picks that one.
    state.mouseTooltip = std::make_unique<UTF16String>(borrowed);
    state.keyboardTooltip = std::make_unique<UTF16String>(borrowed);
}
void GUI_CUSTOM_SetNextControlName(ScriptingStringPtr name)
{
    State().SetNextControlName(ScriptingStringToStdString(name));
}
ScriptingStringPtr GUI_CUSTOM_GetNameOfFocusedControl()
{
    return CreateScriptingStringFromStdString(State().GetNameOfFocusedControl());
}
void GUI_CUSTOM_FocusControl(ScriptingStringPtr name)
{
    State().FocusControl(ScriptingStringToStdString(name));
}
// A constant answer that does not depend on the GUI state, so asking does not create one.
bool GUI_Get_Custom_PropUsePageScrollbars()
{
    return true;
}
// Does nothing, but is registered so that a script call of this name finds a native to run.
void GUI_CUSTOM_InternalRepaintEditorWindow() {}

// --- GUIUtility ---

int32_t GUIUtility_CUSTOM_GetControlID(int32_t hint, int32_t focusType)
{
    // No rectangle is known here, so an empty one fills the parameter and the last argument is
    // false; the variant below passes its rectangle with true.
    return State().GetControlID(hint, focusType, Rectf(), false);
}
int32_t GUIUtility_CUSTOM_INTERNAL_CALL_Internal_GetNextControlID2(int32_t hint, int32_t focusType, const Rect* rect)
{
    // A null rectangle is replaced by a default one, yet the last argument stays true.
    const Rectf r =
        rect != nullptr ? Rectf(rect->get_x(), rect->get_y(), rect->get_width(), rect->get_height()) : Rectf();
    return State().GetControlID(hint, focusType, r, true);
}
int32_t GUIUtility_CUSTOM_GetPermanentControlID()
{
    return State().GetPermanentControlID();
}
int32_t GUIUtility_CUSTOM_Internal_GetHotControl()
{
    // The hot control lives in the state's permanent part, while the keyboard control is a field
    // of the state itself. The permanent part has to exist whenever a state does, as it is
    // dereferenced directly.
    return State().permanent->hotControl;
}
void GUIUtility_CUSTOM_Internal_SetHotControl(int32_t value)
{
    State().permanent->hotControl = value;
}
int32_t GUIUtility_Get_Custom_PropKeyboardControl()
{
    return State().keyboardControl;
}
void GUIUtility_Set_Custom_PropKeyboardControl(int32_t value)
{
    State().keyboardControl = value;
}
// Shared by two script calls that have no work to do here: UpdateUndoName and Internal_ExitGUI are
// both bound to it.
void GUIUtility_CUSTOM_Nothing() {}
void GUIUtility_CUSTOM_SetDidGUIWindowsEatLastEvent(bool value)
{
    // The flag belongs to the GUI manager and not to the state, so without a manager the value is
    // dropped.
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->SetDidGUIWindowsEatLastEvent(value);
}
int32_t GUIUtility_CUSTOM_Internal_GetGUIDepth()
{
    // This is onGUIDepth, a different field from the depth that GUI's get_depth returns.
    return State().onGUIDepth;
}
bool GUIUtility_Get_Custom_PropMouseUsed()
{
    return State().mouseUsed != 0;
}
void GUIUtility_Set_Custom_PropMouseUsed(bool value)
{
    State().mouseUsed = value ? 1 : 0;
}
bool GUIUtility_Get_Custom_PropHasModalWindow()
{
    const GUIState& state = State();
    const GUIWindowHooks& windows = GetGUIWindowHooks();
    // The window code is reached through a table of function pointers. The order of the tests
    // matters: the window data is dereferenced for the call and the hook is called through its
    // pointer, so both must be known to be set first. If either is missing, the answer is false.
    return state.windows != nullptr && windows.hasModalWindow != nullptr && windows.hasModalWindow(*state.windows);
}
bool GUIUtility_Get_Custom_PropTextFieldInput()
{
    // Without an input manager the flag reads as false and the setter below drops its value, so in
    // that case a get straight after setting true still gives false.
    const InputManager* input = GetInputManagerIfExists();
    return input != nullptr && input->GetTextFieldInput();
}
void GUIUtility_Set_Custom_PropTextFieldInput(bool value)
{
    if (InputManager* input = GetInputManagerIfExists())
        input->SetTextFieldInput(value);
}

// --- GUIClip ---

void GUIClip_CUSTOM_INTERNAL_CALL_Push(const Rect* rect, const Vector2* scrollOffset, const Vector2* renderOffset,
                                       bool resetOffset)
{
    GUIState& state = State();
    // Missing arguments do not stop the push: a null rectangle becomes a default one and a null
    // offset becomes (0, 0). An entry is pushed either way, so the script's matching Pop still has
    // its partner.
    const Rectf r =
        rect != nullptr ? Rectf(rect->get_x(), rect->get_y(), rect->get_width(), rect->get_height()) : Rectf();
    const Vector2f scroll = scrollOffset != nullptr ? Vector2f(scrollOffset->x, scrollOffset->y) : Vector2f(0, 0);
    const Vector2f render = renderOffset != nullptr ? Vector2f(renderOffset->x, renderOffset->y) : Vector2f(0, 0);
    // The clip stack takes the current event by dereference, so currentEvent must be set before a
    // script pushes, pops or sets the matrix.
    state.clipStack.Push(*state.currentEvent, r, scroll, render, resetOffset);
}
void GUIClip_CUSTOM_Pop()
{
    GUIState& state = State();
    // Pairing with Push is up to the caller; nothing at this level counts the entries.
    state.clipStack.Pop(*state.currentEvent);
}
void GUIClip_CUSTOM_INTERNAL_CALL_Unclip_Vector2(Vector2* point)
{
    // The point is both input and output: it is read, mapped by the clip stack and written back
    // over itself. A null point leaves nothing to map, so the call ends before the state is
    // touched.
    if (point == nullptr)
        return;
    const Vector2f result = State().clipStack.Unclip(Vector2f(point->x, point->y));
    *point = Vector2(result.x, result.y);
}
void GUIClip_CUSTOM_INTERNAL_CALL_Clip_Vector2(Vector2* point)
{
    // The same in-place scheme as Unclip, with the mapping in the other direction.
    if (point == nullptr)
        return;
    const Vector2f result = State().clipStack.Clip(Vector2f(point->x, point->y));
    *point = Vector2(result.x, result.y);
}
Matrix4x4 GUIClip_CUSTOM_GetMatrix()
{
    Matrix4x4 result;
    // Guards the memcpy below, which reads as many bytes as the script matrix has: 16 floats of 4
    // bytes make 64. A field added to the script matrix stops the build here instead of making the
    // copy run past the engine matrix.
    static_assert(sizeof(Matrix4x4) == sizeof(float) * 16, "both matrices are 16 floats, column-major");
    // The script matrix is trivially copyable: its bytes are the value (the void* says so to the compiler).
    static_assert(std::is_trivially_copyable_v<Matrix4x4>);
    // Both sides are column-major, so the bytes go across in order with no transposing.
    std::memcpy(static_cast<void*>(&result), State().clipStack.GetMatrix().GetPtr(), sizeof(result));
    return result;
}
void GUIClip_CUSTOM_INTERNAL_CALL_SetMatrix(const Matrix4x4* matrix)
{
    // A null matrix keeps the current one, unlike a null colour, which is stored as transparent
    // black.
    if (matrix == nullptr)
        return;
    GUIState& state = State();
    Matrix4x4f m;
    // The reverse of the copy in GetMatrix, relying on the size check made there.
    std::memcpy(m.GetPtr(), matrix, sizeof(float) * 16);
    // The matrix is set through the clip stack together with the current event, not written to a
    // field of the state.
    state.clipStack.SetMatrix(*state.currentEvent, m);
}

// --- GUISettings ---

float GUISettings_CUSTOM_Internal_GetCursorFlashSpeed()
{
    // A fixed value with no setting or state behind it.
    return 2.0f;
}
} // namespace

// Binds each native to its full script name, "ZorvaEngine.Class::Method". The names are plain
// text, so the compiler notices neither a misspelled name nor a getter bound in place of another
// of the same type. A native's parameters have to match the way the script side calls that name;
// the INTERNAL_ forms here take their structs by pointer.
void RegisterGUIStateInternalCalls()
{
    RegisterInternalCallFunction("ZorvaEngine.GUI::INTERNAL_get_color", &GUI_CUSTOM_INTERNAL_get_color);
    RegisterInternalCallFunction("ZorvaEngine.GUI::INTERNAL_set_color", &GUI_CUSTOM_INTERNAL_set_color);
    RegisterInternalCallFunction("ZorvaEngine.GUI::INTERNAL_get_backgroundColor",
                                 &GUI_CUSTOM_INTERNAL_get_backgroundColor);
    RegisterInternalCallFunction("ZorvaEngine.GUI::INTERNAL_set_backgroundColor",
                                 &GUI_CUSTOM_INTERNAL_set_backgroundColor);
    RegisterInternalCallFunction("ZorvaEngine.GUI::INTERNAL_get_contentColor", &GUI_CUSTOM_INTERNAL_get_contentColor);
    RegisterInternalCallFunction("ZorvaEngine.GUI::INTERNAL_set_contentColor", &GUI_CUSTOM_INTERNAL_set_contentColor);
    RegisterInternalCallFunction("ZorvaEngine.GUI::get_changed", &GUI_Get_Custom_PropChanged);
    RegisterInternalCallFunction("ZorvaEngine.GUI::set_changed", &GUI_Set_Custom_PropChanged);
    RegisterInternalCallFunction("ZorvaEngine.GUI::get_enabled", &GUI_Get_Custom_PropEnabled);
    RegisterInternalCallFunction("ZorvaEngine.GUI::set_enabled", &GUI_Set_Custom_PropEnabled);
    RegisterInternalCallFunction("ZorvaEngine.GUI::get_depth", &GUI_Get_Custom_PropDepth);
    RegisterInternalCallFunction("ZorvaEngine.GUI::set_depth", &GUI_Set_Custom_PropDepth);
    RegisterInternalCallFunction("ZorvaEngine.GUI::Internal_GetTooltip", &GUI_CUSTOM_Internal_GetTooltip);
    RegisterInternalCallFunction("ZorvaEngine.GUI::Internal_GetMouseTooltip", &GUI_CUSTOM_Internal_GetMouseTooltip);
    RegisterInternalCallFunction("ZorvaEngine.GUI::Internal_SetTooltip", &GUI_CUSTOM_Internal_SetTooltip);
    RegisterInternalCallFunction("ZorvaEngine.GUI::SetNextControlName", &GUI_CUSTOM_SetNextControlName);
    RegisterInternalCallFunction("ZorvaEngine.GUI::GetNameOfFocusedControl", &GUI_CUSTOM_GetNameOfFocusedControl);
    RegisterInternalCallFunction("ZorvaEngine.GUI::FocusControl", &GUI_CUSTOM_FocusControl);
    RegisterInternalCallFunction("ZorvaEngine.GUI::get_usePageScrollbars", &GUI_Get_Custom_PropUsePageScrollbars);
    RegisterInternalCallFunction("ZorvaEngine.GUI::InternalRepaintEditorWindow",
                                 &GUI_CUSTOM_InternalRepaintEditorWindow);

    RegisterInternalCallFunction("ZorvaEngine.GUIUtility::GetControlID", &GUIUtility_CUSTOM_GetControlID);
    RegisterInternalCallFunction("ZorvaEngine.GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2",
                                 &GUIUtility_CUSTOM_INTERNAL_CALL_Internal_GetNextControlID2);
    RegisterInternalCallFunction("ZorvaEngine.GUIUtility::GetPermanentControlID",
                                 &GUIUtility_CUSTOM_GetPermanentControlID);
    RegisterInternalCallFunction("ZorvaEngine.GUIUtility::Internal_GetHotControl",
                                 &GUIUtility_CUSTOM_Internal_GetHotControl);
    RegisterInternalCallFunction("ZorvaEngine.GUIUtility::Internal_SetHotControl",
                                 &GUIUtility_CUSTOM_Internal_SetHotControl);
    RegisterInternalCallFunction("ZorvaEngine.GUIUtility::get_keyboardControl",
                                 &GUIUtility_Get_Custom_PropKeyboardControl);
    RegisterInternalCallFunction("ZorvaEngine.GUIUtility::set_keyboardControl",
                                 &GUIUtility_Set_Custom_PropKeyboardControl);
    RegisterInternalCallFunction("ZorvaEngine.GUIUtility::UpdateUndoName", &GUIUtility_CUSTOM_Nothing);
    RegisterInternalCallFunction("ZorvaEngine.GUIUtility::Internal_ExitGUI", &GUIUtility_CUSTOM_Nothing);
    RegisterInternalCallFunction("ZorvaEngine.GUIUtility::SetDidGUIWindowsEatLastEvent",
                                 &GUIUtility_CUSTOM_SetDidGUIWindowsEatLastEvent);
    RegisterInternalCallFunction("ZorvaEngine.GUIUtility::Internal_GetGUIDepth",
                                 &GUIUtility_CUSTOM_Internal_GetGUIDepth);
    RegisterInternalCallFunction("ZorvaEngine.GUIUtility::get_mouseUsed", &GUIUtility_Get_Custom_PropMouseUsed);
    RegisterInternalCallFunction("ZorvaEngine.GUIUtility::set_mouseUsed", &GUIUtility_Set_Custom_PropMouseUsed);
    RegisterInternalCallFunction("ZorvaEngine.GUIUtility::get_hasModalWindow",
                                 &GUIUtility_Get_Custom_PropHasModalWindow);
    RegisterInternalCallFunction("ZorvaEngine.GUIUtility::get_textFieldInput",
                                 &GUIUtility_Get_Custom_PropTextFieldInput);
    RegisterInternalCallFunction("ZorvaEngine.GUIUtility::set_textFieldInput",
                                 &GUIUtility_Set_Custom_PropTextFieldInput);

    RegisterInternalCallFunction("ZorvaEngine.GUIClip::INTERNAL_CALL_Push", &GUIClip_CUSTOM_INTERNAL_CALL_Push);
    RegisterInternalCallFunction("ZorvaEngine.GUIClip::Pop", &GUIClip_CUSTOM_Pop);
    RegisterInternalCallFunction("ZorvaEngine.GUIClip::INTERNAL_CALL_Unclip_Vector2",
                                 &GUIClip_CUSTOM_INTERNAL_CALL_Unclip_Vector2);
    RegisterInternalCallFunction("ZorvaEngine.GUIClip::INTERNAL_CALL_Clip_Vector2",
                                 &GUIClip_CUSTOM_INTERNAL_CALL_Clip_Vector2);
    RegisterInternalCallFunction("ZorvaEngine.GUIClip::GetMatrix", &GUIClip_CUSTOM_GetMatrix);
    RegisterInternalCallFunction("ZorvaEngine.GUIClip::INTERNAL_CALL_SetMatrix",
                                 &GUIClip_CUSTOM_INTERNAL_CALL_SetMatrix);

    RegisterInternalCallFunction("ZorvaEngine.GUISettings::Internal_GetCursorFlashSpeed",
                                 &GUISettings_CUSTOM_Internal_GetCursorFlashSpeed);
}
} // namespace ZorvaEngine
