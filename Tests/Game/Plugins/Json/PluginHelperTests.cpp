// PluginLog's verbosity filter and DemoLayout's rows on the immediate-mode GUI stand-in.

#include "Game/Plugins/Json/DemoLayout.h"
#include "Game/Plugins/Json/PluginLog.h"
#include "Game/Tween/PluginKit/StandIns/ImmediateGuiStandIn.h"
#include "Tests/Game/Tween/PluginKit/PluginKitTestSupport.h"
#include "Tests/Support/RaisedScriptException.h"

#include <gtest/gtest.h>

namespace
{
namespace gui = ImmediateGuiStandIn;

class PluginHelperTest : public pluginkit::PluginKitPlayerTest
{
  protected:
    // "<control> <width>x<height> '<text>'" of every recorded call.
    static std::vector<std::string> Controls()
    {
        std::vector<std::string> lines;
        for (const gui::GuiCall& call : gui::GetCalls())
        {
            char size[64];
            std::snprintf(size, sizeof(size), " %gx%g", static_cast<double>(call.rect.get_width()),
                          static_cast<double>(call.rect.get_height()));
            lines.push_back(call.control.substr(call.control.find('.') + 1) + size + " '" + call.text + "'");
        }
        return lines;
    }
};

TEST_F(PluginHelperTest, EachVerbosityWritesOnlyItsLinesAndTwoRaisesTheError)
{
    struct Case
    {
        int32_t verbosity;
        size_t errors, warnings, logs;
    };
    for (const Case& c : {Case{0, 0, 0, 0}, Case{1, 1, 0, 0}, Case{3, 1, 0, 0}, Case{4, 1, 1, 0}, Case{5, 1, 1, 1},
                          Case{6, 0, 0, 0}, Case{-1, 0, 0, 0}})
    {
        SCOPED_TRACE(c.verbosity);
        ClearReports();
        PluginLog::Error(c.verbosity, "Tag", "broken");
        PluginLog::Warning(c.verbosity, "Tag", "odd");
        PluginLog::Info(c.verbosity, "Tag", "fine");
        EXPECT_EQ(ReportsOf(kLogTypeError).size(), c.errors);
        EXPECT_EQ(ReportsOf(kLogTypeWarning).size(), c.warnings);
        EXPECT_EQ(ReportsOf(kLogTypeLog).size(), c.logs);
    }
    ClearReports();
    PluginLog::Error(5, "Tag", "broken");
    EXPECT_EQ(ReportsOf(kLogTypeError), std::vector<std::string>{"[Tag] Error: broken"});
    ClearReports();
    std::string exceptionClass;
    EXPECT_EQ(RaisedMessage([] { PluginLog::Error(2, "Tag", "broken"); }, &exceptionClass), "[Tag] Error: broken");
    EXPECT_EQ(exceptionClass, "System.InvalidOperationException");
    EXPECT_TRUE(ReportsOf(kLogTypeError).empty());
    for (const auto& [verbosity, severity] :
         std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 3}, {-1, 3}, {9, 3}})
        EXPECT_EQ(PluginLog::SeverityFor(verbosity), severity) << verbosity;
}

TEST_F(PluginHelperTest, ThePageRowsGetTheirComputedSizesAndTheSkinIsLeftAsFound)
{
    SetScreenSize(1000, 600);
    gui::GUIStyle* label = gui::GUI::get_skin()->get_label();
    label->set_alignment(7);
    gui::GUI::get_skin()->get_button()->set_fixedHeight(30.0f);
    gui::ClearCalls();
    DemoLayout::BeginPage();
    DemoLayout::Header("Settings");
    const bool toggled = DemoLayout::ToggleRow(true, "Sound");
    const float value = DemoLayout::SliderRow(0.5f, 0.0f, 1.0f, "%.1f");
    DemoLayout::EndPage();
    EXPECT_TRUE(toggled);
    EXPECT_EQ(value, 0.5f);
    EXPECT_EQ(label->get_alignment(), 7);
    EXPECT_EQ(gui::GUI::get_skin()->get_button()->get_fixedHeight(), 30.0f);
    EXPECT_EQ(gui::GetOpenGroupCount(), 0);
    EXPECT_EQ(gui::GetUnpairedCloseCount(), 0);
    const float margin = 1000.0f * 0.075f;
    const std::string m = std::to_string(static_cast<int>(margin));
    EXPECT_EQ(Controls(),
              (std::vector<std::string>{"BeginHorizontal 1000x600 ''", "BeginVertical " + m + "x0 ''",
                                        "Label " + m + "x0 ''", "EndVertical 0x0 ''", "BeginVertical 0x0 ''",
                                        // Header
                                        "BeginHorizontal 0x0 ''", "Label 0x0 'Settings'", "EndHorizontal 0x0 ''",
                                        // ToggleRow
                                        "BeginHorizontal 0x0 ''", "Button 48x48 ''", "Label 0x0 'Sound'",
                                        "Label 48x0 ''", "EndHorizontal 0x0 ''",
                                        // SliderRow
                                        "BeginHorizontal 0x0 ''", "Label 75x0 '0.0'", "BeginVertical 0x0 ''",
                                        "HorizontalSlider 0x0 ''", "Label 0x0 '0.5'", "EndVertical 0x0 ''",
                                        "Label 75x0 '1.0'", "EndHorizontal 0x0 ''",
                                        // EndPage
                                        "EndVertical 0x0 ''", "BeginVertical " + m + "x0 ''", "Label " + m + "x0 ''",
                                        "EndVertical 0x0 ''", "EndHorizontal 0x0 ''"}));
    // Alignments as drawn, the square button's height and the toggle's tint while on.
    const std::vector<gui::GuiCall>& calls = gui::GetCalls();
    EXPECT_EQ(calls[6].style.get_alignment(), DemoLayout::kMiddleCenter);
    EXPECT_EQ(calls[9].style.get_fixedHeight(), 48.0f);
    EXPECT_EQ(calls[9].color.r, DemoLayout::highlightColour.r);
    EXPECT_EQ(calls[9].color.a, 1.0f);
    EXPECT_EQ(calls[10].color.r, 1.0f);
    EXPECT_EQ(calls[10].style.get_alignment(), DemoLayout::kUpperCenter);
}

TEST_F(PluginHelperTest, ASquareButtonPressFlipsTheToggleAndEnlargeSkinSetsTenStyles)
{
    gui::QueueClick("");
    EXPECT_FALSE(DemoLayout::ToggleRow(true, "Music"));
    gui::GUISkin* skin = gui::GUI::get_skin();
    DemoLayout::EnlargeSkin(skin);
    int heights = 0;
    int widths = 0;
    for (gui::GUIStyle* style :
         {skin->get_box(), skin->get_button(), skin->get_label(), skin->get_toggle(), skin->get_textField(),
          skin->get_horizontalSlider(), skin->get_horizontalSliderThumb(), skin->get_verticalSlider(),
          skin->get_verticalSliderThumb(), skin->get_horizontalScrollbar(), skin->get_verticalScrollbar()})
    {
        heights += style->get_fixedHeight() == 48.0f;
        widths += style->get_fixedWidth() == 48.0f;
    }
    EXPECT_EQ(heights, 7);
    EXPECT_EQ(widths, 3);
    EXPECT_EQ(DemoLayout::FormatValue("%s", 1.5f), "1.50") << "only a float conversion is used";
}
} // namespace
