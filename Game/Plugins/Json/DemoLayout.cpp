#include "Game/Plugins/Json/DemoLayout.h"

#include "Game/Tween/PluginKit/StandIns/ImmediateGuiStandIn.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <cctype>
#include <cstdio>
#include <cstring>

using ImmediateGuiStandIn::GUI;
using ImmediateGuiStandIn::GUILayoutControls;
using ImmediateGuiStandIn::GUIStyle;

ZorvaEngine::Color DemoLayout::highlightColour(0.2f, 0.2f, 0.2f, 1.0f);

void DemoLayout::EnlargeSkin(ImmediateGuiStandIn::GUISkin* skin)
{
    if (skin == nullptr)
        return;
    for (GUIStyle* style :
         {skin->get_box(), skin->get_button(), skin->get_toggle(), skin->get_textField(), skin->get_horizontalSlider(),
          skin->get_horizontalSliderThumb(), skin->get_horizontalScrollbar()})
        style->set_fixedHeight(kLargeSize);
    for (GUIStyle* style : {skin->get_verticalSlider(), skin->get_verticalSliderThumb(), skin->get_verticalScrollbar()})
        style->set_fixedWidth(kLargeSize);
}

void DemoLayout::CenteredLabel(const std::string& text, const Hints& hints)
{
    AlignedLabel(text, kMiddleCenter, hints);
}

void DemoLayout::AlignedLabel(const std::string& text, int32_t alignment, const Hints& hints)
{
    GUIStyle* label = GUI::get_skin()->get_label();
    const int32_t previous = label->get_alignment();
    label->set_alignment(alignment);
    GUILayoutControls::Label(text, hints);
    label->set_alignment(previous);
}

bool DemoLayout::SquareButton()
{
    GUIStyle* button = GUI::get_skin()->get_button();
    const float previous = button->get_fixedHeight();
    button->set_fixedHeight(kLargeSize);
    const bool pressed = GUILayoutControls::Button(
        std::string(), {GUILayoutControls::Width(kLargeSize), GUILayoutControls::Height(kLargeSize)});
    button->set_fixedHeight(previous);
    return pressed;
}

bool DemoLayout::ToggleRow(bool on, const std::string& text)
{
    GUILayoutControls::BeginHorizontal();
    const ZorvaEngine::Color previous = GUI::get_color();
    if (on)
        GUI::set_color(highlightColour);
    if (SquareButton())
        on = !on;
    GUI::set_color(previous);
    AlignedLabel(text, kUpperCenter);
    GUILayoutControls::Label(std::string(), {GUILayoutControls::Width(kLargeSize)});
    GUILayoutControls::EndHorizontal();
    return on;
}

void DemoLayout::Header(const std::string& text)
{
    GUILayoutControls::BeginHorizontal(GUI::get_skin()->get_box());
    CenteredLabel(text);
    GUILayoutControls::EndHorizontal();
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
        if (j >= format.size() || std::strchr("fFeEgG", format[j]) == nullptr)
            return false;
        ++conversions;
        i = j;
    }
    return conversions == 1;
}
} // namespace

std::string DemoLayout::FormatValue(const std::string& format, float value)
{
    char text[64];
    std::snprintf(text, sizeof(text), IsOneFloatFormat(format) ? format.c_str() : "%.2f", static_cast<double>(value));
    return text;
}

float DemoLayout::SliderRow(float value, float min, float max, const std::string& format)
{
    GUILayoutControls::BeginHorizontal();
    AlignedLabel(FormatValue(format, min), kUpperCenter, {GUILayoutControls::Width(kSliderLabelWidth)});
    GUILayoutControls::BeginVertical();
    value = GUILayoutControls::HorizontalSlider(value, min, max);
    AlignedLabel(FormatValue(format, value), kUpperCenter);
    GUILayoutControls::EndVertical();
    AlignedLabel(FormatValue(format, max), kUpperCenter, {GUILayoutControls::Width(kSliderLabelWidth)});
    GUILayoutControls::EndHorizontal();
    return value;
}

void DemoLayout::BeginPage()
{
    const float width = static_cast<float>(ZorvaEngine::Screen::get_width());
    const float height = static_cast<float>(ZorvaEngine::Screen::get_height());
    const float margin = width * kPageMargin;
    GUILayoutControls::BeginHorizontal(nullptr, {GUILayoutControls::Width(width), GUILayoutControls::Height(height)});
    GUILayoutControls::BeginVertical(nullptr, {GUILayoutControls::Width(margin)});
    GUILayoutControls::Label(std::string(), {GUILayoutControls::Width(margin)});
    GUILayoutControls::EndVertical();
    GUILayoutControls::BeginVertical(GUI::get_skin()->get_box());
}

void DemoLayout::EndPage()
{
    const float margin = static_cast<float>(ZorvaEngine::Screen::get_width()) * kPageMargin;
    GUILayoutControls::EndVertical();
    GUILayoutControls::BeginVertical(nullptr, {GUILayoutControls::Width(margin)});
    GUILayoutControls::Label(std::string(), {GUILayoutControls::Width(margin)});
    GUILayoutControls::EndVertical();
    GUILayoutControls::EndHorizontal();
}
