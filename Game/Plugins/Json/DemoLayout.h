#pragma once
// DemoLayout: recurring rows of the immediate-mode automatic-layout GUI for plugin test screens: a page
// with side margins, headers, aligned labels, toggle rows with a square button and slider rows. Every call
// must run inside a GUI pass.
//
// Alignments are the engine's text-anchor numbers (1 upper centre, 4 middle centre).

#include "Runtime/IMGUI/ScriptSide/GUILayout.h"
#include "Runtime/ScriptInterface/Math/Color.h"

#include <string>
#include <vector>

namespace ZorvaEngine
{
class GUISkin;
}

class DemoLayout
{
  public:
    using Hints = std::vector<ZorvaEngine::GUILayoutHint*>;

    // The side of the square button and the size EnlargeSkin gives (pixels).
    static constexpr float kLargeSize = 48.0f;
    // A slider row's end labels (pixels).
    static constexpr float kSliderLabelWidth = 75.0f;
    // Each side margin of a page, as a fraction of the screen width.
    static constexpr float kPageMargin = 0.075f;
    static constexpr int32_t kUpperCenter = 1;
    static constexpr int32_t kMiddleCenter = 4;

    // The toggle rows' tint while on.
    static ZorvaEngine::Color highlightColour;

    // A fixed height of 48 on seven styles (box, button, toggle, text field, horizontal slider and thumb,
    // horizontal scroll bar) and a fixed width of 48 on three (vertical slider and thumb, vertical scroll bar).
    static void EnlargeSkin(ZorvaEngine::GUISkin* skin);
    static void CenteredLabel(const std::string& text, const Hints& hints = {});
    // Draws the label with the alignment and puts the skin's label alignment back as it found it.
    static void AlignedLabel(const std::string& text, int32_t alignment, const Hints& hints = {});
    // A 48 by 48 button with empty content; the skin's button height is put back after it.
    static bool SquareButton();
    static bool ToggleRow(bool on, const std::string& text);
    static void Header(const std::string& text);
    // The minimum, the slider over the formatted value, the maximum; format is a printf format with one
    // floating-point conversion (any other is written as "%.2f").
    static float SliderRow(float value, float min, float max, const std::string& format);
    static void BeginPage();
    static void EndPage();

    static std::string FormatValue(const std::string& format, float value);
};
