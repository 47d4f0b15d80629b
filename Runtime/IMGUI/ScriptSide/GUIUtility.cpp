// The script GUI's members of ZorvaEngine.GUIUtility: the frame of a behaviour's GUI pass, control IDs, the
// per-control state objects, skins, the inside-a-pass check and the coordinate conversions.

#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/IMGUI/ScriptSide/Event.h"
#include "Runtime/IMGUI/ScriptSide/GUI.h"
#include "Runtime/IMGUI/ScriptSide/GUIClip.h"
#include "Runtime/IMGUI/ScriptSide/GUIContent.h"
#include "Runtime/IMGUI/ScriptSide/GUIExitSignal.h"
#include "Runtime/IMGUI/ScriptSide/GUILayout.h"
#include "Runtime/IMGUI/ScriptSide/GUISkin.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/ScriptInterface/GUIUtilityAPI.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"

#include <map>

namespace ZorvaEngine
{
namespace
{
using scripthost::InternalCallSite;
using Ref = ScriptingObjectPtr;

// The event type for which EndGUI runs the automatic layout.
constexpr int32_t kLayoutPassType = 8;
// Valid built-in skin indices are 0 to 2.
constexpr int32_t kBuiltinSkinCount = 3;

// Joins adjacent literals: "GetControlID" becomes "ZorvaEngine.GUIUtility::GetControlID", the name
// by which the native function is found. It is undefined again after the table so that it does not
// leak further.
#define ZORVA_UTILITY_CALL(name) "ZorvaEngine.GUIUtility::" name
const InternalCallSite<int32_t(int32_t, int32_t)> s_GetControlID(ZORVA_UTILITY_CALL("GetControlID"));
const InternalCallSite<int32_t(int32_t, int32_t, const Rect*)>
    s_GetNextControlID2(ZORVA_UTILITY_CALL("INTERNAL_CALL_Internal_GetNextControlID2"));
const InternalCallSite<int32_t()> s_GetPermanentControlID(ZORVA_UTILITY_CALL("GetPermanentControlID"));
const InternalCallSite<void(int32_t)> s_SetHotControl(ZORVA_UTILITY_CALL("Internal_SetHotControl"));
const InternalCallSite<void(int32_t)> s_SetKeyboardControl(ZORVA_UTILITY_CALL("set_keyboardControl"));
const InternalCallSite<Ref(int32_t)> s_GetDefaultSkin(ZORVA_UTILITY_CALL("Internal_GetDefaultSkin"));
const InternalCallSite<Ref(int32_t)> s_GetBuiltinSkin(ZORVA_UTILITY_CALL("Internal_GetBuiltinSkin"));
const InternalCallSite<int32_t()> s_GetGUIDepth(ZORVA_UTILITY_CALL("Internal_GetGUIDepth"));
const InternalCallSite<void()> s_ExitGUI(ZORVA_UTILITY_CALL("Internal_ExitGUI"));
#undef ZORVA_UTILITY_CALL

// Control ID -> state object; entries are never removed.
std::map<int32_t, scripthost::ManagedObject*>* g_StateObjects = nullptr;

// The map lives in ordinary C++ memory, which the script heap does not trace by itself. Without
// this root, a state object held by nothing but the map could be collected while its control still
// uses it.
void MarkStateObjects(scripthost::Tracer& tracer, void*)
{
    if (g_StateObjects != nullptr)
        for (const auto& entry : *g_StateObjects)
            tracer.Mark(entry.second);
}

// After a heap reset the stored pointers would dangle, so they are dropped. The map itself stays,
// which keeps StateObjects from registering its two handlers a second time.
void ForgetStateObjects(void*)
{
    if (g_StateObjects != nullptr)
        g_StateObjects->clear();
}

std::map<int32_t, scripthost::ManagedObject*>& StateObjects()
{
    // The first use creates the map and registers its tracing and reset handlers together, before
    // any object can be stored in it.
    if (g_StateObjects == nullptr)
    {
        g_StateObjects = new std::map<int32_t, scripthost::ManagedObject*>(); // outlives callers' statics
        scripthost::Heap::AddRootProvider(&MarkStateObjects, nullptr);
        scripthost::Heap::AddResetHandler(&ForgetStateObjects, nullptr);
    }
    return *g_StateObjects;
}

const scripthost::HostClass* ClassOfType(scripthost::ManagedObject* type)
{
    // A null argument fails the cast as well, so it raises here and the callers below always go on
    // with a real class.
    auto* runtimeType = dynamic_cast<scripthost::RuntimeType*>(type);
    if (runtimeType == nullptr || runtimeType->typeClass == nullptr)
        RaiseArgumentException("The state kind must be a type");
    return runtimeType->typeClass;
}

bool IsExitSignal(scripthost::ManagedObject* object)
{
    return object != nullptr && object->GetClass() != nullptr &&
           object->GetClass()->IsSubclassOf(&scripthost::ClassOf<GUIExitSignal>(), false);
}

// The matrix that moves the GUI by `first` about the pivot: TRS(p, r, s) * TRS(-p, none, 1) * the current one.
void TransformAboutPoint(Vector2 pivot, const Quaternion& rotation, const Vector3& scale)
{
    const Matrix4x4 m = GUIClip::GetMatrix();
    // The pivot is unclipped with the identity in place, so the current matrix is not mixed into
    // it; that matrix is multiplied back in at the end. The identity is only temporary and is
    // replaced by the final SetMatrix.
    GUIClip::SetMatrix(Matrix4x4::get_identity());
    const Vector2 p = GUIClip::Unclip(pivot);
    const Vector3 p3(p.x, p.y, 0.0f);
    const Matrix4x4 toPivot = Matrix4x4::TRS(p3, rotation, scale);
    const Matrix4x4 fromPivot =
        Matrix4x4::TRS(Vector3(-p.x, -p.y, 0.0f), Quaternion::get_identity(), Vector3::get_one());
    // Read from right to left: the current matrix, then the pivot moved to the origin, then the
    // rotation and scale with the move back. With pivot (100, 50) and scale 2, the point (110, 50)
    // goes to (10, 0), then (20, 0), then (120, 50), while the pivot itself stays put. Swapping
    // the factors would move the pivot.
    GUIClip::SetMatrix(toPivot * fromPivot * m);
}
} // namespace

// Set by BeginGUI and used to choose the default skin.
int32_t GUIUtility::s_SkinMode = 0;
// The owner of the running pass, kept so that EndGUI can select its layout cache again.
int32_t GUIUtility::s_OwnerId = 0;
// Added when converting to screen coordinates and subtracted when converting back.
Vector2 GUIUtility::s_ScreenPointOffset;

void GUIUtility::set_hotControl(int32_t value)
{
    s_SetHotControl(value);
}
void GUIUtility::set_keyboardControl(int32_t value)
{
    s_SetKeyboardControl(value);
}

int32_t GUIUtility::GetControlID(int32_t focus)
{
    return s_GetControlID(0, focus);
}
int32_t GUIUtility::GetControlID(GUIContent* contents, int32_t focus)
{
    // The text's hash serves as the hint; missing contents count as hint 0.
    return GetControlID(contents != nullptr ? contents->TextHash() : 0, focus);
}
// A literal 0 as the first argument selects this overload and not the GUIContent one, because int
// is an exact match and a null pointer needs a conversion.
int32_t GUIUtility::GetControlID(int32_t hint, int32_t focus)
{
    return s_GetControlID(hint, focus);
}
int32_t GUIUtility::GetControlID(int32_t focus, Rect position)
{
    // The rectangle is a by-value copy, so the pointer given to the native call is valid just for
    // that call.
    return s_GetNextControlID2(0, focus, &position);
}
int32_t GUIUtility::GetControlID(int32_t hint, int32_t focus, Rect position)
{
    return s_GetNextControlID2(hint, focus, &position);
}
int32_t GUIUtility::GetControlID(GUIContent* contents, int32_t focus, Rect position)
{
    return GetControlID(contents != nullptr ? contents->TextHash() : 0, focus, position);
}
int32_t GUIUtility::GetPermanentControlID()
{
    return s_GetPermanentControlID();
}

// Keeps one object per control ID, whatever its class. If ID 7 holds a TextEditor and another
// class is asked for, the editor is replaced and its state is lost. The class must match exactly;
// even a derived one is replaced.
scripthost::ManagedObject* GUIUtility::StateObjectFor(const scripthost::HostClass* kind, int32_t controlID)
{
    if (kind == nullptr)
        RaiseArgumentException("The state kind is missing");
    // A reference to a std::map entry stays valid when other entries are inserted, so it can be
    // assigned after the object has been made.
    scripthost::ManagedObject*& entry = StateObjects()[controlID];
    if (entry == nullptr || entry->GetClass() != kind)
    {
        // The new object has not been through its script constructor, so callers that need one
        // must run it, as the text fields do with Construct.
        scripthost::ManagedObject* made = scripthost::Heap::NewObject(kind);
        if (made == nullptr)
            RaiseArgumentException("The state kind %s cannot be made", kind->GetFullName().c_str());
        entry = made;
    }
    return entry;
}

// Looks up without creating: an unknown ID raises, and a known ID whose object is not of the kind,
// or a null kind, gives null. Unlike StateObjectFor it accepts derived classes.
scripthost::ManagedObject* GUIUtility::ExistingStateObject(const scripthost::HostClass* kind, int32_t controlID)
{
    std::map<int32_t, scripthost::ManagedObject*>& objects = StateObjects();
    const auto found = objects.find(controlID);
    if (found == objects.end())
        scripthost::RaiseCore("System.Collections.Generic", "KeyNotFoundException",
                              "The given key was not present in the dictionary.");
    scripthost::ManagedObject* object = found->second;
    if (kind != nullptr && object != nullptr && object->GetClass()->IsSubclassOf(kind, false))
        return object;
    return nullptr;
}

scripthost::ManagedObject* GUIUtility::ScriptStateObjectFor(scripthost::ManagedObject* type, int32_t controlID)
{
    // Scripts pass a type object, which is turned into its host class first; anything else raises.
    return StateObjectFor(ClassOfType(type), controlID);
}

scripthost::ManagedObject* GUIUtility::ScriptExistingStateObject(scripthost::ManagedObject* type, int32_t controlID)
{
    return ExistingStateObject(ClassOfType(type), controlID);
}

void GUIUtility::ExitGUI()
{
    // Does not return: the signal unwinds the script's GUI code until EndGUIFromException
    // recognises it.
    scripthost::Raise(GUIExitSignal::Create());
}

GUISkin* GUIUtility::GetDefaultSkin()
{
    // The cast gives null when the native side returns nothing or something that is not a skin.
    return dynamic_cast<GUISkin*>(s_GetDefaultSkin(s_SkinMode));
}

GUISkin* GUIUtility::GetBuiltinSkin(int32_t skin)
{
    if (skin < 0 || skin >= kBuiltinSkinCount)
        return nullptr;
    return dynamic_cast<GUISkin*>(s_GetBuiltinSkin(skin));
}

void GUIUtility::BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout)
{
    // The mode is stored before the skin is reset, so a default skin looked up from here on
    // matches this pass.
    s_SkinMode = skinMode;
    s_OwnerId = instanceID;
    GUI::set_skin(nullptr);
    if (useGUILayout != 0)
    {
        // The cache must be selected before the pass begins, because BeginPass works on the
        // selected one. Owners without automatic layout skip both steps.
        GUILayoutUtility::SelectCache(instanceID, false);
        GUILayoutUtility::BeginPass(instanceID);
    }
    // Cleared last, so that the flag reports only changes made by this pass.
    GUI::set_changed(false);
}

void GUIUtility::EndGUI(int32_t layoutType)
{
    try
    {
        // Layout runs only in a layout event, once the script has declared all its controls. Type
        // 1 runs the normal layout, type 2 the full-screen one, and other values run none. A
        // missing event counts as no layout.
        Event* current = Event::get_currentEvent();
        if (current != nullptr && current->get_type() == kLayoutPassType)
        {
            if (layoutType == 1)
                GUILayoutUtility::RunLayout();
            else if (layoutType == 2)
                GUILayoutUtility::RunLayoutFullScreen();
        }
        // Windows select caches of their own during the pass, so the owner's is put back before
        // leaving.
        GUILayoutUtility::SelectCache(s_OwnerId, false);
        GUIContent::ClearTemps();
    }
    catch (...)
    {
        // The native pass is closed exactly once on either path, and the exception then goes on to
        // the caller.
        s_ExitGUI();
        throw;
    }
    s_ExitGUI();
}

// True means the exception was the exit signal and the pass has been closed here; false leaves
// everything untouched for the caller to report. The signal is also recognised one level down, as
// the inner exception of another one, but no deeper.
bool GUIUtility::EndGUIFromException(scripthost::ManagedObject* exception)
{
    if (exception == nullptr)
        return false;
    auto* managed = dynamic_cast<scripthost::Exception*>(exception);
    if (!IsExitSignal(exception) && (managed == nullptr || !IsExitSignal(managed->m_InnerException)))
        return false;
    s_ExitGUI();
    return true;
}

void GUIUtility::RequireGUIPass()
{
    // A depth of 0 means no pass is running; nested passes count upwards, so any positive depth is
    // accepted.
    if (s_GetGUIDepth() <= 0)
        RaiseArgumentException("You can only call GUI functions from inside OnGUI.");
}

Vector2 GUIUtility::GUIPointToScreen(Vector2 guiPoint)
{
    const Vector2 p = GUIClip::Unclip(guiPoint);
    return Vector2(p.x + s_ScreenPointOffset.x, p.y + s_ScreenPointOffset.y);
}

Rect GUIUtility::GUIRectToScreen(Rect guiRect)
{
    // Only the corner is converted. Width and height are carried over unchanged, so a scale in the
    // GUI matrix does not alter the size.
    const Vector2 p = GUIPointToScreen(Vector2(guiRect.get_x(), guiRect.get_y()));
    return Rect(p.x, p.y, guiRect.get_width(), guiRect.get_height());
}

Vector2 GUIUtility::ScreenPointToGUI(Vector2 screenPoint)
{
    const Vector2 p = GUIClip::Clip(screenPoint);
    return Vector2(p.x - s_ScreenPointOffset.x, p.y - s_ScreenPointOffset.y);
}

Rect GUIUtility::ScreenRectToGUI(Rect screenRect)
{
    const Vector2 p = ScreenPointToGUI(Vector2(screenRect.get_x(), screenRect.get_y()));
    return Rect(p.x, p.y, screenRect.get_width(), screenRect.get_height());
}

void GUIUtility::RotateAboutPoint(float angle, Vector2 pivotPoint)
{
    // Turns about the z axis, which keeps the GUI in its plane. The result builds on the current
    // matrix, so repeated calls add up until the matrix is set back.
    TransformAboutPoint(pivotPoint, Quaternion::Euler(0.0f, 0.0f, angle), Vector3::get_one());
}

void GUIUtility::ScaleAboutPoint(Vector2 scale, Vector2 pivotPoint)
{
    // The z scale stays 1, since the GUI is flat.
    TransformAboutPoint(pivotPoint, Quaternion::get_identity(), Vector3(scale.x, scale.y, 1.0f));
}

void GUIUtility::DeclareScriptSideMembers(scripthost::ClassBuilder<GUIUtility>& c)
{
    using C = GUIUtility;
    using ByFocus = int32_t (*)(int32_t);
    using ByContent = int32_t (*)(GUIContent*, int32_t);
    using ByHint = int32_t (*)(int32_t, int32_t);
    using ByFocusRect = int32_t (*)(int32_t, Rect);
    using ByHintRect = int32_t (*)(int32_t, int32_t, Rect);
    using ByContentRect = int32_t (*)(GUIContent*, int32_t, Rect);
    // Scripts see ScriptStateObjectFor and ScriptExistingStateObject under the plain names,
    // because they pass a type object where C++ callers pass a host class. The casts pick one
    // GetControlID overload each.
    c.Method<&C::set_hotControl>("set_hotControl")
        .Method<&C::set_keyboardControl>("set_keyboardControl")
        .Method<static_cast<ByFocus>(&C::GetControlID)>("GetControlID")
        .Method<static_cast<ByContent>(&C::GetControlID)>("GetControlID")
        .Method<static_cast<ByHint>(&C::GetControlID)>("GetControlID")
        .Method<static_cast<ByFocusRect>(&C::GetControlID)>("GetControlID")
        .Method<static_cast<ByHintRect>(&C::GetControlID)>("GetControlID")
        .Method<static_cast<ByContentRect>(&C::GetControlID)>("GetControlID")
        .Method<&C::GetPermanentControlID>("GetPermanentControlID")
        .Method<&C::ScriptStateObjectFor>("StateObjectFor")
        .Method<&C::ScriptExistingStateObject>("ExistingStateObject")
        .Method<&C::ExitGUI>("ExitGUI")
        .Method<&C::GetDefaultSkin>("GetDefaultSkin")
        .Method<&C::GetBuiltinSkin>("GetBuiltinSkin")
        .Method<&C::BeginGUI>("BeginGUI")
        .Method<&C::EndGUI>("EndGUI")
        .Method<&C::EndGUIFromException>("EndGUIFromException")
        .Method<&C::RequireGUIPass>("RequireGUIPass")
        .Method<&C::GUIPointToScreen>("GUIPointToScreen")
        .Method<&C::GUIRectToScreen>("GUIRectToScreen")
        .Method<&C::ScreenPointToGUI>("ScreenPointToGUI")
        .Method<&C::ScreenRectToGUI>("ScreenRectToGUI")
        .Method<&C::RotateAboutPoint>("RotateAboutPoint")
        .Method<&C::ScaleAboutPoint>("ScaleAboutPoint");
}
} // namespace ZorvaEngine
