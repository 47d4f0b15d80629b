#pragma once
// ZorvaEngine.GUIUtility. The engine's own members here forward to the internal calls registered by name
// (GUIUtilityBindings.h, GUIStateBindings.h): the system copy buffer and the hot and keyboard controls. The
// rest is the script GUI's (Runtime/IMGUI/ScriptSide/GUIUtility.cpp, declared to the script module with the
// GUI's classes): the frame of every GUI pass that the behaviour runtime calls by name, control IDs, the
// per-control state objects, skins, the inside-a-pass check and the coordinate conversions.

#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/Math/Rect.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

#include <cstdint>

namespace ZorvaEngine
{
class GUIContent;
class GUISkin;

class GUIUtility
{
  public:
    // The process-wide copy buffer (UTF-8 in the engine, not shared with other applications): "" before
    // anything was set.
    static scripthost::ManagedString* get_systemCopyBuffer();
    static void set_systemCopyBuffer(scripthost::ManagedString* value);
    // The control that has the pointer captured (0 none) and the one with keyboard focus (0 none).
    static int32_t get_hotControl();
    static int32_t get_keyboardControl();
    static void DeclareScriptMembers(scripthost::ClassBuilder<GUIUtility>& c);

    // --- The script GUI's members ---
    static void set_hotControl(int32_t value);
    static void set_keyboardControl(int32_t value);
    // The next control ID of the pass for the hint (0, or the content's hash) and focus kind, with or without
    // the control's rectangle.
    static int32_t GetControlID(int32_t focus);
    static int32_t GetControlID(GUIContent* contents, int32_t focus);
    static int32_t GetControlID(int32_t hint, int32_t focus);
    static int32_t GetControlID(int32_t focus, Rect position);
    static int32_t GetControlID(int32_t hint, int32_t focus, Rect position);
    static int32_t GetControlID(GUIContent* contents, int32_t focus, Rect position);
    static int32_t GetPermanentControlID();
    // The state object of a control: made (default-constructed) when the ID has none or one of another class.
    static scripthost::ManagedObject* StateObjectFor(const scripthost::HostClass* kind, int32_t controlID);
    // The control's state object when it is of the class or one derived from it, else null; an ID that never
    // had one raises the key-not-found error.
    static scripthost::ManagedObject* ExistingStateObject(const scripthost::HostClass* kind, int32_t controlID);
    // The script forms take the kind as a System.Type object.
    static scripthost::ManagedObject* ScriptStateObjectFor(scripthost::ManagedObject* type, int32_t controlID);
    static scripthost::ManagedObject* ScriptExistingStateObject(scripthost::ManagedObject* type, int32_t controlID);
    // Unwinds the caller's GUI code to the behaviour runtime (it never returns).
    [[noreturn]] static void ExitGUI();
    static GUISkin* GetDefaultSkin();
    // Null for a number outside 0..2 and for a built-in object that is not a skin.
    static GUISkin* GetBuiltinSkin(int32_t skin);
    // The frame of one behaviour's GUI pass (called by name by the behaviour runtime).
    static void BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout);
    static void EndGUI(int32_t layoutType);
    static bool EndGUIFromException(scripthost::ManagedObject* exception);
    // Raises the argument error outside a GUI pass.
    static void RequireGUIPass();
    static Vector2 GUIPointToScreen(Vector2 guiPoint);
    static Rect GUIRectToScreen(Rect guiRect);
    static Vector2 ScreenPointToGUI(Vector2 screenPoint);
    static Rect ScreenRectToGUI(Rect screenRect);
    static void RotateAboutPoint(float angle, Vector2 pivotPoint);
    static void ScaleAboutPoint(Vector2 scale, Vector2 pivotPoint);
    static int32_t get_skinMode() { return s_SkinMode; }
    static int32_t get_ownerId() { return s_OwnerId; }

    static void DeclareScriptSideMembers(scripthost::ClassBuilder<GUIUtility>& c);

  private:
    static int32_t s_SkinMode;
    static int32_t s_OwnerId;
    static Vector2 s_ScreenPointOffset;
};

void DeclareGUIUtilityClass(scripthost::ModuleBuilder& m);
} // namespace ZorvaEngine
