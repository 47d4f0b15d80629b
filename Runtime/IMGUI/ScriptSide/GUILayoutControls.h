#pragma once
// ZorvaEngine.GUILayoutControls: the controls of automatic layout. Each content control asks the layout engine
// for its rectangle (GUILayoutUtility::RequestRect) instead of taking one and then runs the rectangle-based
// control of ZorvaEngine.GUI with it; rows and columns open and close the layout's stacks, areas are stacks at
// a rectangle of their own (clipped to it), scroll regions are scroll stacks shown in a scroll area, and
// LayoutWindow lays a window's controls out in the window's own tree. Width and Height make the two hints
// given most often. No state of its own: the text forms write the shared temporary text content, so a
// content obtained from it earlier changes with the next call.
//
// Calls outside a GUI pass raise the argument error of GUIUtility.RequireGUIPass; requests that do not match
// the layout pass raise the layout's mismatch errors; closing a row, column, area or scroll region with none
// open raises the stack's invalid-operation error before anything changes.

#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/IMGUI/ScriptSide/GUILayout.h"
#include "Runtime/ScriptInterface/Math/Rect.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

#include <cstdint>

namespace ZorvaEngine
{
class GUIContent;
class GUIStyle;
class WindowCallback;

// One LayoutWindow call's window: its Run is the window function the window pass calls.
class GUILayoutWindowCallback : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(GUILayoutWindowCallback, scripthost::ManagedObject, "ZorvaEngine",
                       "GUILayoutControls/GUILayoutWindowCallback")
  public:
    WindowCallback* function = nullptr;
    GUILayoutHints* hints = nullptr; // may be missing
    GUIStyle* style = nullptr;
    Rect screenRect;

    static GUILayoutWindowCallback* Create(WindowCallback* function, Rect screenRect, GUILayoutHints* hints,
                                           GUIStyle* style);
    // Sets up the window's root stack (layout pass) or rewinds it (other passes), then calls the function.
    void Run(int32_t windowId);
    static void DeclareScriptMembers(scripthost::ClassBuilder<GUILayoutWindowCallback>& c);
};

class GUILayoutControls
{
  public:
    using Str = scripthost::ManagedString*;
    using Hints = GUILayoutHints*;

    // Labels with the skin's label style unless a style is given.
    static void Label(Str text, Hints hints = nullptr);
    static void Label(GUIContent* content, Hints hints = nullptr);
    static void Label(GUIContent* content, GUIStyle* style, Hints hints);
    // Push buttons with the skin's button style unless one is given: true in the pass in which it is clicked.
    static bool Button(Str text, Hints hints = nullptr);
    static bool Button(GUIContent* content, Hints hints = nullptr);
    static bool Button(GUIContent* content, GUIStyle* style, Hints hints);
    // Toggles: the new value.
    static bool ToggleControl(bool value, Str text, Hints hints = nullptr);
    static bool ToggleControl(bool value, GUIContent* content, GUIStyle* style, Hints hints);
    // Horizontal sliders sized as a four-character sample text in the slider style: the new value.
    static float HorizontalSliderControl(float value, float leftValue, float rightValue, Hints hints = nullptr);
    static float HorizontalSliderControl(float value, float leftValue, float rightValue, GUIStyle* slider,
                                         GUIStyle* thumb, Hints hints);

    // A space of the pixels along the current stack (0 across it) that does not stretch.
    static void Gap(float pixels);

    // Rows (left to right) and columns (top to bottom). A row draws a box of its rectangle when it has a style
    // or a content; a column only when it has a style. Null style: the empty style; null content: none.
    static void OpenRow(Hints hints = nullptr);
    static void OpenRow(GUIStyle* style, Hints hints);
    static void OpenRow(GUIContent* content, GUIStyle* style, Hints hints);
    static void CloseRow();
    static void OpenColumn(Hints hints = nullptr);
    static void OpenColumn(GUIStyle* style, Hints hints);
    static void OpenColumn(GUIContent* content, GUIStyle* style, Hints hints);
    static void CloseColumn();

    // A free-positioned area at the rectangle, its children placed from its corner and clipped to it. In a used
    // pass CloseArea changes nothing.
    static void OpenArea(Rect screenRect);
    static void OpenArea(Rect screenRect, GUIContent* content, GUIStyle* style);
    static void CloseArea();

    // Scroll regions: a scroll stack shown through a scroll area; the new scroll position. With a style, the bar
    // styles are the skin's styles named after it ("<name>horizontalscrollbar", "<name>verticalscrollbar"), else
    // the skin's scroll bars.
    static Vector2 OpenScrollRegion(Vector2 scrollPosition, Hints hints = nullptr);
    static Vector2 OpenScrollRegion(Vector2 scrollPosition, GUIStyle* style);
    static Vector2 OpenScrollRegion(Vector2 scrollPosition, GUIStyle* style, Hints hints);
    static Vector2 OpenScrollRegion(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                    GUIStyle* horizontalBar, GUIStyle* verticalBar, GUIStyle* background, Hints hints);
    static void CloseScrollRegion();
    static void CloseScrollRegion(bool handleScrollWheel);

    // A window whose controls are laid out in its own tree; the window's rectangle (the user's once dragged).
    // The screen rectangle only seeds the window's root in the layout pass: the root is placed at the native
    // window's rectangle.
    static Rect LayoutWindow(int32_t id, Rect screenRect, WindowCallback* function, Str text, Hints hints = nullptr);
    static Rect LayoutWindow(int32_t id, Rect screenRect, WindowCallback* function, GUIContent* content,
                             GUIStyle* style, Hints hints);

    // Hints of kind FixedWidth (0) and FixedHeight (1).
    static GUILayoutHint* Width(float width);
    static GUILayoutHint* Height(float height);

    static void DeclareScriptMembers(scripthost::ClassBuilder<GUILayoutControls>& c);
};

void DeclareGUILayoutControlsClasses(scripthost::ModuleBuilder& m);
} // namespace ZorvaEngine
