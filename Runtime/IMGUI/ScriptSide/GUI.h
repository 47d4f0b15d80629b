#pragma once
// ZorvaEngine.GUI: the static class through which OnGUI code draws immediate-mode controls. Every control call
// both draws (in the repaint pass) and handles input (in the pointer and key passes), identified by a control
// ID taken again in every pass in the same order. Here: the shared state (skin, tint colours, changed,
// enabled, depth, matrix, tooltips, the control-ID hints, the repeat-step clock) and the basic controls:
// labels, texture drawing, boxes, push buttons, hold (repeat) buttons and toggles. Labels, push buttons and
// toggles run in the native GUI; boxes and hold buttons run here.
//
// Each family takes its content as a text, an image or a GUIContent, with or without a style (the current
// skin's style for the control when none is given). The text and image forms write the shared temporaries
// of GUIContent, so a content taken from one earlier changes with the next call.

#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Matrix4x4.h"
#include "Runtime/ScriptInterface/Math/Rect.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

#include <cstdint>
#include <vector>

namespace ZorvaEngine
{
class GUIContent;
class GUISkin;
class GUIStyle;
class ScrollAreaState;
class Texture;
class WindowCallback;

// The control-ID hints of the kinds the script side numbers (the native button has its own).
enum GUIControlKind : int32_t
{
    kGUIKindBox = 0,
    kGUIKindRepeatButton,
    kGUIKindToggle,
    kGUIKindButtonGrid,
    kGUIKindSlider,
    kGUIKindGroup,
    kGUIKindScrollArea,
    kGUIKindCount
};

class GUI
{
  public:
    using Str = scripthost::ManagedString*;

    // Inside a GUI pass only (the argument error otherwise).
    static GUISkin* get_skin();
    // Null selects the default skin; the skin becomes current and active.
    static void set_skin(GUISkin* value);
    static Color get_color();
    static void set_color(Color value);
    static Color get_backgroundColor();
    static void set_backgroundColor(Color value);
    static Color get_contentColor();
    static void set_contentColor(Color value);
    static bool get_changed();
    static void set_changed(bool value);
    static bool get_enabled();
    static void set_enabled(bool value);
    static int32_t get_depth();
    static void set_depth(int32_t value);
    static Matrix4x4 get_matrix();
    static void set_matrix(Matrix4x4 value);
    // Never null: the empty text when there is none.
    static Str get_tooltip();
    static void set_tooltip(Str value);
    static Str get_mouseTooltip();
    static Rect get_spareRect() { return s_SpareRect; }
    static void set_spareRect(Rect value) { s_SpareRect = value; }
    // Milliseconds of the host's clock (the moment a held scroll control next steps).
    static int64_t get_repeatStepDue();
    static void set_repeatStepDue(int64_t value);
    static int32_t get_pagingSide() { return s_PagingSide; }
    static void set_pagingSide(int32_t value) { s_PagingSide = value; }
    static float get_scrollStepSize() { return s_ScrollStepSize; }
    static int32_t get_hotTextField() { return s_HotTextField; }
    static void set_hotTextField(int32_t value) { s_HotTextField = value; }
    // The fixed, distinct hint of a control kind.
    static int32_t GetControlHint(GUIControlKind kind);

    // Labels.
    static void DrawLabel(Rect position, Str text);
    static void DrawLabel(Rect position, Texture* image);
    static void DrawLabel(Rect position, GUIContent* content);
    static void DrawLabel(Rect position, Str text, GUIStyle* style);
    static void DrawLabel(Rect position, Texture* image, GUIStyle* style);
    static void DrawLabel(Rect position, GUIContent* content, GUIStyle* style);
    static void DoLabel(Rect position, GUIContent* content, GUIStyle* style);

    // Boxes.
    static void DrawBox(Rect position, Str text);
    static void DrawBox(Rect position, Texture* image);
    static void DrawBox(Rect position, GUIContent* content);
    static void DrawBox(Rect position, Str text, GUIStyle* style);
    static void DrawBox(Rect position, Texture* image, GUIStyle* style);
    static void DrawBox(Rect position, GUIContent* content, GUIStyle* style);

    // Push buttons: true in the pass in which the button is clicked.
    static bool PushButton(Rect position, Str text);
    static bool PushButton(Rect position, Texture* image);
    static bool PushButton(Rect position, GUIContent* content);
    static bool PushButton(Rect position, Str text, GUIStyle* style);
    static bool PushButton(Rect position, Texture* image, GUIStyle* style);
    static bool PushButton(Rect position, GUIContent* content, GUIStyle* style);
    static bool DoButton(Rect position, GUIContent* content, GUIStyle* style);

    // Hold buttons: true in every repaint pass while held under the pointer, and in the pass that releases
    // them inside.
    static bool HoldButton(Rect position, Str text);
    static bool HoldButton(Rect position, Texture* image);
    static bool HoldButton(Rect position, GUIContent* content);
    static bool HoldButton(Rect position, Str text, GUIStyle* style);
    static bool HoldButton(Rect position, Texture* image, GUIStyle* style);
    static bool HoldButton(Rect position, GUIContent* content, GUIStyle* style);
    static bool RunHoldButton(Rect position, GUIContent* content, GUIStyle* style, int32_t focus);

    // Toggles: the new state.
    static bool ToggleControl(Rect position, bool value, Str text);
    static bool ToggleControl(Rect position, bool value, Texture* image);
    static bool ToggleControl(Rect position, bool value, GUIContent* content);
    static bool ToggleControl(Rect position, bool value, Str text, GUIStyle* style);
    static bool ToggleControl(Rect position, bool value, Texture* image, GUIStyle* style);
    static bool ToggleControl(Rect position, bool value, GUIContent* content, GUIStyle* style);
    static bool ToggleControl(Rect position, int32_t id, bool value, GUIContent* content, GUIStyle* style);
    static bool DoToggle(Rect position, int32_t id, bool value, GUIContent* content, GUIStyle* style);

    // Textures, in repaint passes only. Scale modes: 0 stretch to fill, 1 scale and crop, 2 scale to fit.
    static void DrawTextureScaled(Rect position, Texture* image);
    static void DrawTextureScaled(Rect position, Texture* image, int32_t scaleMode);
    static void DrawTextureScaled(Rect position, Texture* image, int32_t scaleMode, bool alphaBlend);
    static void DrawTextureScaled(Rect position, Texture* image, int32_t scaleMode, bool alphaBlend, float imageAspect);
    static void DrawTextureRegion(Rect position, Texture* image, Rect texCoords);
    static void DrawTextureRegion(Rect position, Texture* image, Rect texCoords, bool alphaBlend);
    // The screen and source rectangles of DrawTextureScaled for scale modes 0 to 2, empty rectangles and any
    // aspect included; false (outputs untouched) for other modes.
    static bool ComputeScaledTextureRects(Rect position, int32_t scaleMode, float imageAspect, Rect* outScreenRect,
                                          Rect* outSourceRect);

    // Text fields, password fields and text areas: the text after this pass. A missing maximum length is -1
    // (no limit); a missing style the skin's text-field (areas: text-area) style.
    static Str EditTextLine(Rect position, Str text);
    static Str EditTextLine(Rect position, Str text, int32_t maxLength);
    static Str EditTextLine(Rect position, Str text, GUIStyle* style);
    static Str EditTextLine(Rect position, Str text, int32_t maxLength, GUIStyle* style);
    static Str EditSecretLine(Rect position, Str password, char16_t mask);
    static Str EditSecretLine(Rect position, Str password, char16_t mask, int32_t maxLength);
    static Str EditSecretLine(Rect position, Str password, char16_t mask, GUIStyle* style);
    static Str EditSecretLine(Rect position, Str password, char16_t mask, int32_t maxLength, GUIStyle* style);
    static Str EditTextBlock(Rect position, Str text);
    static Str EditTextBlock(Rect position, Str text, int32_t maxLength);
    static Str EditTextBlock(Rect position, Str text, GUIStyle* style);
    static Str EditTextBlock(Rect position, Str text, int32_t maxLength, GUIStyle* style);
    static Str EditContentLine(Rect position, GUIContent* content, int32_t maxLength, GUIStyle* style);
    // The worker of every field; secureText is null except for password fields.
    static void RunTextField(Rect position, int32_t id, GUIContent* content, bool multiline, int32_t maxLength,
                             GUIStyle* style, Str secureText, char16_t mask);
    // In repaint and pointer-press passes the mask repeated once per character, else the text itself.
    static Str MaskedText(Str text, char16_t mask);

    // Button bars and grids: the selected index, which changes when the pointer is released over a cell.
    using Texts = scripthost::ArrayOf<scripthost::ManagedString*>*;
    using Images = scripthost::ArrayOf<Texture*>*;
    using Contents = scripthost::ArrayOf<GUIContent*>*;
    static int32_t ButtonBar(Rect position, int32_t selected, Texts texts);
    static int32_t ButtonBar(Rect position, int32_t selected, Images images);
    static int32_t ButtonBar(Rect position, int32_t selected, Contents contents);
    static int32_t ButtonBar(Rect position, int32_t selected, Texts texts, GUIStyle* style);
    static int32_t ButtonBar(Rect position, int32_t selected, Images images, GUIStyle* style);
    static int32_t ButtonBar(Rect position, int32_t selected, Contents contents, GUIStyle* style);
    static int32_t ButtonGrid(Rect position, int32_t selected, Texts texts, int32_t columns);
    static int32_t ButtonGrid(Rect position, int32_t selected, Images images, int32_t columns);
    static int32_t ButtonGrid(Rect position, int32_t selected, Contents contents, int32_t columns);
    static int32_t ButtonGrid(Rect position, int32_t selected, Texts texts, int32_t columns, GUIStyle* style);
    static int32_t ButtonGrid(Rect position, int32_t selected, Images images, int32_t columns, GUIStyle* style);
    static int32_t ButtonGrid(Rect position, int32_t selected, Contents contents, int32_t columns, GUIStyle* style);
    static int32_t RunButtonGrid(Rect position, int32_t selected, Contents contents, int32_t columns, GUIStyle* base,
                                 GUIStyle* first, GUIStyle* middle, GUIStyle* last);
    static void FindSegmentStyles(GUIStyle** style, GUIStyle** first, GUIStyle** middle, GUIStyle** last,
                                  Str firstSuffix, Str middleSuffix, Str lastSuffix);
    static float TotalHorizontalGap(int32_t columns, GUIStyle* base, GUIStyle* first, GUIStyle* middle, GUIStyle* last);
    static std::vector<Rect> ButtonGridCellRects(Rect position, int32_t count, int32_t columns, float cellWidth,
                                                 float cellHeight, GUIStyle* base, GUIStyle* first, GUIStyle* middle,
                                                 GUIStyle* last, bool addMargins);
    static int32_t ButtonGridHit(const std::vector<Rect>& cells, Vector2 point, bool findNearest);

    // Sliders: the new value. The plain forms use the skin's slider styles.
    static float SlideHorizontal(Rect position, float value, float leftValue, float rightValue);
    static float SlideHorizontal(Rect position, float value, float leftValue, float rightValue, GUIStyle* slider,
                                 GUIStyle* thumb);
    static float SlideVertical(Rect position, float value, float topValue, float bottomValue);
    static float SlideVertical(Rect position, float value, float topValue, float bottomValue, GUIStyle* slider,
                               GUIStyle* thumb);
    static float RunSlider(Rect position, float value, float size, float start, float end, GUIStyle* slider,
                           GUIStyle* thumb, bool horiz, int32_t id);

    // Scroll bars: sliders with a step button at each end; the new value, clamped to the range less the size.
    // With a track style, the thumb and button styles are the skin's styles named after it.
    static float ScrollBarHorizontal(Rect position, float value, float size, float leftValue, float rightValue);
    static float ScrollBarHorizontal(Rect position, float value, float size, float leftValue, float rightValue,
                                     GUIStyle* style);
    static float ScrollBarVertical(Rect position, float value, float size, float topValue, float bottomValue);
    static float ScrollBarVertical(Rect position, float value, float size, float topValue, float bottomValue,
                                   GUIStyle* style);
    static float RunScrollBar(Rect position, float value, float size, float start, float end, GUIStyle* slider,
                              GUIStyle* thumb, GUIStyle* firstButton, GUIStyle* secondButton, bool horiz);
    // True when the scroll bar steps in this pass: at once on a press, then after 250 ms, then every 30 ms.
    static bool ScrollBarStepButton(int32_t scrollBarID, Rect position, GUIStyle* style);

    // Groups move the origin into the rectangle and clip to it; every open is closed in the same pass.
    static void OpenGroup(Rect position);
    static void OpenGroup(Rect position, Str text);
    static void OpenGroup(Rect position, Texture* image);
    static void OpenGroup(Rect position, GUIContent* content);
    static void OpenGroup(Rect position, GUIStyle* style);
    static void OpenGroup(Rect position, Str text, GUIStyle* style);
    static void OpenGroup(Rect position, Texture* image, GUIStyle* style);
    static void OpenGroup(Rect position, GUIContent* content, GUIStyle* style);
    static void CloseGroup();

    // Scroll areas (GUIScrollArea.h): the new scroll position. Without bar styles the skin's scroll bars and
    // scroll-view background; with bar styles but no background, none is drawn.
    static Vector2 OpenScrollArea(Rect position, Vector2 scrollPosition, Rect viewRect);
    static Vector2 OpenScrollArea(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                                  bool alwaysShowVertical);
    static Vector2 OpenScrollArea(Rect position, Vector2 scrollPosition, Rect viewRect, GUIStyle* horizontalBar,
                                  GUIStyle* verticalBar);
    static Vector2 OpenScrollArea(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                                  bool alwaysShowVertical, GUIStyle* horizontalBar, GUIStyle* verticalBar);
    static Vector2 OpenScrollArea(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                                  bool alwaysShowVertical, GUIStyle* horizontalBar, GUIStyle* verticalBar,
                                  GUIStyle* background);
    // The worker; a null background draws none.
    static Vector2 RunScrollArea(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                                 bool alwaysShowVertical, GUIStyle* horizontalBar, GUIStyle* verticalBar,
                                 GUIStyle* background);
    // Closing with no area open raises the stack's invalid-operation error and changes nothing. A wheel step
    // over the area scrolls it by 20 units per step for the next open (when handleWheel is set).
    static void CloseScrollArea();
    static void CloseScrollArea(bool handleWheel);
    // The innermost open area's state, or null.
    static ScrollAreaState* TopScrollArea();
    static void RevealInScrollArea(Rect rect);
    static bool RevealInScrollAreaTowards(Rect rect, float maxStep);

    // Windows: the window's rectangle, which is the user's once the window was dragged. ShowWindow fixes the
    // window's layout to its rectangle's size; the modal and drag errors are reported, never raised.
    static Rect ShowWindow(int32_t id, Rect clientRect, WindowCallback* function, Str text);
    static Rect ShowWindow(int32_t id, Rect clientRect, WindowCallback* function, Texture* image);
    static Rect ShowWindow(int32_t id, Rect clientRect, WindowCallback* function, GUIContent* title);
    static Rect ShowWindow(int32_t id, Rect clientRect, WindowCallback* function, Str text, GUIStyle* style);
    static Rect ShowWindow(int32_t id, Rect clientRect, WindowCallback* function, Texture* image, GUIStyle* style);
    static Rect ShowWindow(int32_t id, Rect clientRect, WindowCallback* function, GUIContent* title, GUIStyle* style);
    static Rect ShowModalWindow(int32_t id, Rect clientRect, WindowCallback* function, Str text);
    static Rect ShowModalWindow(int32_t id, Rect clientRect, WindowCallback* function, Texture* image);
    static Rect ShowModalWindow(int32_t id, Rect clientRect, WindowCallback* function, GUIContent* title);
    static Rect ShowModalWindow(int32_t id, Rect clientRect, WindowCallback* function, Str text, GUIStyle* style);
    static Rect ShowModalWindow(int32_t id, Rect clientRect, WindowCallback* function, Texture* image, GUIStyle* style);
    static Rect ShowModalWindow(int32_t id, Rect clientRect, WindowCallback* function, GUIContent* title,
                                GUIStyle* style);
    static Rect DoWindow(int32_t id, Rect clientRect, WindowCallback* function, GUIContent* title, GUIStyle* style,
                         GUISkin* skin, bool forceRect);
    static Rect DoModalWindow(int32_t id, Rect clientRect, WindowCallback* function, GUIContent* title, GUIStyle* style,
                              GUISkin* skin);
    // Inside a window callback: that part of the window (window coordinates; none: all of it) drags it.
    static void DragWindow();
    static void DragWindow(Rect position);
    static void BringWindowToFront(int32_t id);
    static void BringWindowToBack(int32_t id);
    static void FocusWindow(int32_t id);
    static void UnfocusWindow();
    // Called by the native window pass for every window: the window's layout cache selected (its layout pass
    // begun in layout passes, fixed to width x height when forceRect is not 0), the window's skin current
    // while the callback runs, the window laid out after it in layout passes, and the caller's skin back.
    static void CallWindowDelegate(WindowCallback* function, int32_t id, GUISkin* skin, int32_t forceRect, float width,
                                   float height, GUIStyle* style);
    // Around the native window pass: the automatic-layout state (and, opening, the GUI matrix) as they were.
    static void OpenWindowPass();
    static void CloseWindowPass();

    static void DeclareScriptMembers(scripthost::ClassBuilder<GUI>& c);
    static void DeclareSliderMembers(scripthost::ClassBuilder<GUI>& c);
    static void DeclareGridMembers(scripthost::ClassBuilder<GUI>& c);
    static void DeclareTextFieldMembers(scripthost::ClassBuilder<GUI>& c);
    static void DeclareScrollAreaMembers(scripthost::ClassBuilder<GUI>& c);
    static void DeclareWindowMembers(scripthost::ClassBuilder<GUI>& c);

  private:
    static GUISkin* s_Skin;
    static Rect s_SpareRect;
    static float s_ScrollStepSize;
    static int32_t s_ScrollBarSlot;
    static int32_t s_HotTextField;
    static int32_t s_PagingSide;
};

void DeclareGUIClass(scripthost::ModuleBuilder& m);
} // namespace ZorvaEngine
