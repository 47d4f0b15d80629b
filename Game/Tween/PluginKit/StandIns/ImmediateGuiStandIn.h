#pragma once
// ImmediateGuiStandIn: the immediate-mode GUI calls of the plugin kit's demonstration screens, under the
// GUI's own class and member names, until the script-side GUI lands. Nothing is drawn or laid out: every
// call is recorded with its rectangle (for automatic-layout controls only the width and height their
// layout hints fix, the rest of the rectangle being the layout engine's choice), the style it draws with,
// the content colour, the tint and its text; a button
// answers true when a scripted click for its text is waiting. Window functions run inside the window call.
// Main thread only, like the GUI.

#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Rect.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ImmediateGuiStandIn
{
using ZorvaEngine::Color;
using ZorvaEngine::Rect;
using ZorvaEngine::Vector2;

// Left, right, top, bottom in pixels.
struct RectOffset
{
    RectOffset() = default;
    RectOffset(int32_t left, int32_t right, int32_t top, int32_t bottom)
        : m_Left(left), m_Right(right), m_Top(top), m_Bottom(bottom)
    {
    }
    int32_t get_left() const { return m_Left; }
    int32_t get_right() const { return m_Right; }
    int32_t get_top() const { return m_Top; }
    int32_t get_bottom() const { return m_Bottom; }
    bool operator==(const RectOffset&) const = default;

    int32_t m_Left = 0;
    int32_t m_Right = 0;
    int32_t m_Top = 0;
    int32_t m_Bottom = 0;
};

// The style settings the kit changes. Font styles: 0 normal, 1 bold, 2 italic, 3 bold and italic;
// alignment 0 is upper left.
class GUIStyle
{
  public:
    RectOffset get_margin() const { return m_Margin; }
    void set_margin(const RectOffset& value) { m_Margin = value; }
    bool get_stretchWidth() const { return m_StretchWidth; }
    void set_stretchWidth(bool value) { m_StretchWidth = value; }
    float get_fixedHeight() const { return m_FixedHeight; }
    void set_fixedHeight(float value) { m_FixedHeight = value; }
    float get_fixedWidth() const { return m_FixedWidth; }
    void set_fixedWidth(float value) { m_FixedWidth = value; }
    bool get_wordWrap() const { return m_WordWrap; }
    void set_wordWrap(bool value) { m_WordWrap = value; }
    int32_t get_alignment() const { return m_Alignment; }
    void set_alignment(int32_t value) { m_Alignment = value; }
    int32_t get_fontStyle() const { return m_FontStyle; }
    void set_fontStyle(int32_t value) { m_FontStyle = value; }

  private:
    RectOffset m_Margin;
    bool m_StretchWidth = false;
    float m_FixedHeight = 0.0f;
    float m_FixedWidth = 0.0f;
    bool m_WordWrap = false;
    int32_t m_Alignment = 0;
    int32_t m_FontStyle = 0;
};

// The current skin: its styles are shared by every control of the process.
class GUISkin
{
  public:
    GUIStyle* get_box() { return &m_Box; }
    GUIStyle* get_button() { return &m_Button; }
    GUIStyle* get_label() { return &m_Label; }
    GUIStyle* get_toggle() { return &m_Toggle; }
    GUIStyle* get_textField() { return &m_TextField; }
    GUIStyle* get_horizontalSlider() { return &m_HorizontalSlider; }
    GUIStyle* get_horizontalSliderThumb() { return &m_HorizontalSliderThumb; }
    GUIStyle* get_verticalSlider() { return &m_VerticalSlider; }
    GUIStyle* get_verticalSliderThumb() { return &m_VerticalSliderThumb; }
    GUIStyle* get_horizontalScrollbar() { return &m_HorizontalScrollbar; }
    GUIStyle* get_verticalScrollbar() { return &m_VerticalScrollbar; }

  private:
    GUIStyle m_Box;
    GUIStyle m_Button;
    GUIStyle m_Label;
    GUIStyle m_Toggle;
    GUIStyle m_TextField;
    GUIStyle m_HorizontalSlider;
    GUIStyle m_HorizontalSliderThumb;
    GUIStyle m_VerticalSlider;
    GUIStyle m_VerticalSliderThumb;
    GUIStyle m_HorizontalScrollbar;
    GUIStyle m_VerticalScrollbar;
};

// A layout option of an automatic-layout control: a fixed width or height in pixels.
struct GUILayoutHint
{
    enum class Kind : int32_t
    {
        kWidth,
        kHeight,
    };
    Kind kind = Kind::kWidth;
    float value = 0.0f;
};

class GUI
{
  public:
    static GUISkin* get_skin();
    static Color get_contentColor();
    static void set_contentColor(Color value);
    // The tint of everything drawn after (white by default).
    static Color get_color();
    static void set_color(Color value);
    // A button at a fixed screen rectangle with the skin's button style; true when clicked.
    static bool PushButton(const Rect& position, const std::string& text);
};

class GUILayoutControls
{
  public:
    using WindowFunction = std::function<void(int32_t windowId)>;

    // Automatic-layout controls with the skin's button and label styles. A control's recorded rectangle is
    // (0, 0, width, height) from its hints (0 where a hint is missing): the layout engine places it.
    static bool Button(const std::string& text, const std::vector<GUILayoutHint>& hints = {});
    static void Label(const std::string& text, const std::vector<GUILayoutHint>& hints = {});
    // The new value: the given one, since nothing is dragged here.
    static float HorizontalSlider(float value, float leftValue, float rightValue,
                                  const std::vector<GUILayoutHint>& hints = {});
    static GUILayoutHint Width(float width) { return {GUILayoutHint::Kind::kWidth, width}; }
    static GUILayoutHint Height(float height) { return {GUILayoutHint::Kind::kHeight, height}; }
    // Layout groups, with the given style (null: none) and hints; each pairs with its End call.
    static void BeginHorizontal(const GUIStyle* style = nullptr, const std::vector<GUILayoutHint>& hints = {});
    static void EndHorizontal();
    static void BeginVertical(const GUIStyle* style = nullptr, const std::vector<GUILayoutHint>& hints = {});
    static void EndVertical();
    // Open and close calls must pair; a close without its open is recorded and counted as unpaired.
    static void OpenArea(const Rect& screenRect);
    static void CloseArea();
    static void OpenColumn();
    static void CloseColumn();
    // The new scroll position: the given one, since nothing scrolls here.
    static Vector2 OpenScrollRegion(Vector2 scrollPosition);
    static void CloseScrollRegion();
    // Runs the window function with the id inside the call; the window's rectangle is the one given.
    static Rect LayoutWindow(int32_t windowId, const Rect& screenRect, const WindowFunction& function,
                             const std::string& title);
};

// One recorded call: the control's "Class.Member" name, its rectangle, its text, the style it was drawn
// with and the content colour at the call.
struct GuiCall
{
    std::string control;
    Rect rect;
    std::string text;
    GUIStyle style;
    Color contentColor;
    int32_t windowId = 0;
    Color color = Color::get_white();
};

const std::vector<GuiCall>& GetCalls();
void ClearCalls();
// The next button drawn with this text answers true (once); clicks wait in the order given.
void QueueClick(const std::string& text);
size_t GetQueuedClickCount();
// Open calls without their close, and closes without their open, since the last Reset.
int32_t GetOpenGroupCount();
int32_t GetUnpairedCloseCount();
// The skin and content colour back to their defaults, no calls, no clicks (tests; a new player).
void Reset();
} // namespace ImmediateGuiStandIn
