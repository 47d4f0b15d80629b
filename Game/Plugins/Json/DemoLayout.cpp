/*
 * Draws standard rows on an immediate-mode layout GUI with the styles of the current skin. Most
 * helpers close the layout groups they open, but BeginPage leaves a row and a column open for
 * EndPage to close, so a page's content belongs between the two. Styles and the GUI colour are
 * shared state: a helper that changes them for one control puts the old value back, while
 * EnlargeSkin leaves its changes in the skin. Toggle and slider rows keep no state, so the caller
 * passes the value in and stores the one returned.
 */
#include "Game/Plugins/Json/DemoLayout.h"

#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/IMGUI/ScriptSide/GUI.h"
#include "Runtime/IMGUI/ScriptSide/GUILayoutControls.h"
#include "Runtime/IMGUI/ScriptSide/GUISkin.h"
#include "Runtime/ScriptInterface/GUIStyleAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <cctype>
#include <cstdio>
#include <cstring>

using ZorvaEngine::GUI;
using ZorvaEngine::GUILayoutControls;
using ZorvaEngine::GUIStyle;

namespace
{
scripthost::ManagedString* S(const std::string& text)
{
    return scripthost::NewStringFromUtf8(text);
}

// The hints as the layout takes them: an array, none for an empty list.
ZorvaEngine::GUILayoutHints* ToArray(const DemoLayout::Hints& hints)
{
    if (hints.empty())
        return nullptr;
    auto* array = scripthost::NewArrayOf<ZorvaEngine::GUILayoutHint*>(
        &scripthost::ClassOf<ZorvaEngine::GUILayoutHint>(), static_cast<int32_t>(hints.size()));
    for (size_t i = 0; i < hints.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = hints[i];
    return array;
}
} // namespace

// Public and writable: a new colour applies to the toggle rows drawn after the change.
ZorvaEngine::Color DemoLayout::highlightColour(0.2f, 0.2f, 0.2f, 1.0f);

void DemoLayout::EnlargeSkin(ZorvaEngine::GUISkin* skin)
{
    if (skin == nullptr)
        return;
    // Slots 7 and 8 hold the horizontal slider and its thumb. These styles get a fixed height, and
    // the vertical ones below get a fixed width instead.
    for (GUIStyle* style :
         {skin->get_boxStyle(), skin->get_buttonStyle(), skin->get_toggleStyle(), skin->get_textFieldStyle(),
          skin->GetSlot(7), skin->GetSlot(8), skin->get_horizontalScrollbarStyle()})
        style->set_fixedHeight(kLargeSize);
    // The vertical slider, its thumb and the vertical scroll bar.
    for (GUIStyle* style : {skin->GetSlot(9), skin->GetSlot(10), skin->get_verticalScrollbarStyle()})
        style->set_fixedWidth(kLargeSize);
}

void DemoLayout::CenteredLabel(const std::string& text, const Hints& hints)
{
    AlignedLabel(text, kMiddleCenter, hints);
}

void DemoLayout::AlignedLabel(const std::string& text, int32_t alignment, const Hints& hints)
{
    GUIStyle* label = GUI::get_skin()->get_labelStyle();
    // Labels share this style, so the old alignment has to be read before the change and put back
    // after the drawing, or later labels would take it over.
    const int32_t previous = label->get_alignment();
    label->set_alignment(alignment);
    GUILayoutControls::Label(S(text), ToArray(hints));
    label->set_alignment(previous);
}

bool DemoLayout::SquareButton()
{
    GUIStyle* button = GUI::get_skin()->get_buttonStyle();
    const float previous = button->get_fixedHeight();
    // Set besides the layout hints, so that the style's own fixed height agrees with them for this
    // one button, whatever the skin gave it.
    button->set_fixedHeight(kLargeSize);
    const bool pressed = GUILayoutControls::Button(
        S(std::string()), ToArray({GUILayoutControls::Width(kLargeSize), GUILayoutControls::Height(kLargeSize)}));
    button->set_fixedHeight(previous);
    return pressed;
}

// The tint follows the state passed in, so a press shows in the colour from the next call on. The
// result is the state after the press, and a caller that does not store it loses the press.
bool DemoLayout::ToggleRow(bool on, const std::string& text)
{
    GUILayoutControls::OpenRow();
    const ZorvaEngine::Color previous = GUI::get_color();
    if (on)
        GUI::set_color(highlightColour);
    if (SquareButton())
        on = !on;
    // Put back before the label is drawn, so that the tint stays on the button.
    GUI::set_color(previous);
    AlignedLabel(text, kUpperCenter);
    // An empty label as wide as the button balances it at the other end, which keeps the text
    // centred in the row.
    GUILayoutControls::Label(S(std::string()), ToArray({GUILayoutControls::Width(kLargeSize)}));
    GUILayoutControls::CloseRow();
    return on;
}

void DemoLayout::Header(const std::string& text)
{
    GUILayoutControls::OpenRow(GUI::get_skin()->get_boxStyle(), nullptr);
    CenteredLabel(text);
    GUILayoutControls::CloseRow();
}

namespace
{
// Whether the format holds exactly one floating-point conversion ("%.1f", "%5.2g", ...) and no other, so
// it can be handed to snprintf with one double.
bool IsOneFloatFormat(const std::string& format)
{
    int conversions = 0;
    for (size_t i = 0; i < format.size(); ++i)
    {
        if (format[i] != '%')
            continue;
        // A doubled percent sign prints one and takes no argument, so it is stepped over: "%.0f%%"
        // counts as one conversion.
        if (i + 1 < format.size() && format[i + 1] == '%')
        {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < format.size() && std::strchr("-+ #0", format[j]) != nullptr)
            ++j;
        while (j < format.size() && (std::isdigit(static_cast<unsigned char>(format[j])) || format[j] == '.'))
            ++j;
        // A star, a length modifier or a conversion such as %d ends up here and refuses the
        // format, as snprintf would then expect an argument other than the one double.
        if (j >= format.size() || std::strchr("fFeEgG", format[j]) == nullptr)
            return false;
        ++conversions;
        i = j;
    }
    return conversions == 1;
}
} // namespace

// With "%.1f" the value 2.5 gives 2.5, and with "%d" the fallback gives 2.50. A longer result is
// cut at 63 characters.
std::string DemoLayout::FormatValue(const std::string& format, float value)
{
    char text[64];
    std::snprintf(text, sizeof(text), IsOneFloatFormat(format) ? format.c_str() : "%.2f", static_cast<double>(value));
    return text;
}

float DemoLayout::SliderRow(float value, float min, float max, const std::string& format)
{
    GUILayoutControls::OpenRow();
    AlignedLabel(FormatValue(format, min), kUpperCenter, {GUILayoutControls::Width(kSliderLabelWidth)});
    GUILayoutControls::OpenColumn();
    // Assigned before the label is drawn, so the number under the slider already shows what this
    // call returns.
    value = GUILayoutControls::HorizontalSliderControl(value, min, max);
    AlignedLabel(FormatValue(format, value), kUpperCenter);
    GUILayoutControls::CloseColumn();
    AlignedLabel(FormatValue(format, max), kUpperCenter, {GUILayoutControls::Width(kSliderLabelWidth)});
    GUILayoutControls::CloseRow();
    return value;
}

// At a screen width of 1000 each margin is 75, which leaves 850 for the boxed column that stays
// open for the content.
void DemoLayout::BeginPage()
{
    const float width = static_cast<float>(ZorvaEngine::Screen::get_width());
    const float height = static_cast<float>(ZorvaEngine::Screen::get_height());
    const float margin = width * kPageMargin;
    GUILayoutControls::OpenRow(ToArray({GUILayoutControls::Width(width), GUILayoutControls::Height(height)}));
    GUILayoutControls::OpenColumn(ToArray({GUILayoutControls::Width(margin)}));
    GUILayoutControls::Label(S(std::string()), ToArray({GUILayoutControls::Width(margin)}));
    GUILayoutControls::CloseColumn();
    GUILayoutControls::OpenColumn(GUI::get_skin()->get_boxStyle(), nullptr);
}

void DemoLayout::EndPage()
{
    const float margin = static_cast<float>(ZorvaEngine::Screen::get_width()) * kPageMargin;
    // Mirrors BeginPage: the content column is closed first, then the right margin is drawn in the
    // row still open, and that row is closed last.
    GUILayoutControls::CloseColumn();
    GUILayoutControls::OpenColumn(ToArray({GUILayoutControls::Width(margin)}));
    GUILayoutControls::Label(S(std::string()), ToArray({GUILayoutControls::Width(margin)}));
    GUILayoutControls::CloseColumn();
    GUILayoutControls::CloseRow();
}
