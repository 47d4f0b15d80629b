// PluginLog's verbosity filter and DemoLayout's rows on the script-side GUI: the tree of rows and columns the
// layout built, the rectangles it handed out and what the native label and button were given; the layer's
// placeholder members.

#include "Game/Plugins/Json/DemoLayout.h"
#include "Game/Plugins/Json/PluginLog.h"
#include "Game/Plugins/Json/PluginPlaceholders.h"
#include "Runtime/IMGUI/ScriptSide/GUILayout.h"
#include "Runtime/IMGUI/ScriptSide/GUISkin.h"
#include "Runtime/ScriptInterface/GUIStyleAPI.h"
#include "Runtime/ScriptInterface/GUIUtilityAPI.h"
#include "Tests/Game/Tween/PluginKit/PluginKitTestSupport.h"
#include "Tests/Support/RaisedScriptException.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using pluginkit::GuiControlCall;
using pluginkit::GuiControlCalls;
using pluginkit::RunCodePass;
using ZorvaEngine::GUILayoutItem;
using ZorvaEngine::GUILayoutStack;

// The passes run by Look and the cache lookup in Root share this id. They have to agree, or Root
// would look under another id than the one the rows were laid out for.
constexpr int32_t kOwner = 424242;

class PluginHelperTest : public pluginkit::PluginKitPlayerTest
{
  protected:
    void SetUp() override
    {
        // Overriding SetUp replaces the base version, so it has to be called explicitly, here
        // before the recording of controls starts.
        pluginkit::PluginKitPlayerTest::SetUp();
        pluginkit::RecordGUIControls();
    }
    static ZorvaEngine::GUISkin* Skin() { return ZorvaEngine::GUIUtility::GetDefaultSkin(); }
    // The layout pass and a pointer-move pass of the code; the native calls of the second.
    static void Look(const std::function<void()>& code)
    {
        RunCodePass(8, code, kOwner);
        // Clearing between the passes leaves only the second pass's calls. WithText returns the
        // first match, so a call kept from the layout pass would be found ahead of the drawn one.
        GuiControlCalls().clear();
        RunCodePass(2, code, kOwner);
    }
    // The tree the layout pass built: "Row[...]", "Column[...]" and "Item", children in request order.
    static std::string Shape(GUILayoutItem* item)
    {
        // Recurses depth first, and the cast below is valid only because plain items have returned
        // here. A row holding an item and a column of two items gives "Row[Item Column[Item
        // Item]]"; an empty row gives "Row[]".
        if (!item->IsStack())
            return "Item";
        auto* stack = static_cast<GUILayoutStack*>(item);
        std::string text = stack->vertical ? "Column[" : "Row[";
        for (size_t i = 0; i < stack->items.size(); ++i)
            text += (i > 0 ? " " : "") + Shape(stack->items[i]);
        return text + "]";
    }
    static GUILayoutStack* Root() { return ZorvaEngine::GUILayoutUtility::SelectCache(kOwner, false)->topStack; }
    // Walks down by child index: {1, 1, 0} is the first child of the second child of the item's
    // second child. Each item stepped through must be a stack, as the cast is unchecked; an index
    // past the end throws from at(), and an empty path returns the item itself.
    static GUILayoutItem* At(GUILayoutItem* item, std::initializer_list<size_t> path)
    {
        for (size_t index : path)
            item = static_cast<GUILayoutStack*>(item)->items.at(index);
        return item;
    }
    // The result points into the recorded calls, so it must not be used after another Look, which
    // clears them. Null means that no call matched both control and text.
    static const GuiControlCall* WithText(const std::string& control, const std::string& text)
    {
        for (const GuiControlCall& call : GuiControlCalls())
            if (call.control == control && call.text == text)
                return &call;
        return nullptr;
    }
};

TEST_F(PluginHelperTest, EachVerbosityWritesOnlyItsLinesAndTwoRaisesTheError)
{
    struct Case
    {
        int32_t verbosity;
        size_t errors, warnings, logs;
    };
    // Errors are written at 1, 3, 4 and 5, warnings at 4 and 5, plain lines at 5 alone, and
    // nothing at 0 or outside 0 to 5. Verbosity 2 is absent because its error is raised instead of
    // written; it is checked further down.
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
    // Comparing the whole list checks the wording and also that exactly one error was written.
    EXPECT_EQ(ReportsOf(kLogTypeError), std::vector<std::string>{"[Tag] Error: broken"});
    ClearReports();
    std::string exceptionClass;
    EXPECT_EQ(RaisedMessage([] { PluginLog::Error(2, "Tag", "broken"); }, &exceptionClass), "[Tag] Error: broken");
    EXPECT_EQ(exceptionClass, "System.InvalidOperationException");
    EXPECT_TRUE(ReportsOf(kLogTypeError).empty());
    // The mapping is not the filter above: -1 and 9 give severity 3 like verbosity 5, although -1
    // writes no line at all.
    for (const auto& [verbosity, severity] :
         std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 3}, {-1, 3}, {9, 3}})
        EXPECT_EQ(PluginLog::SeverityFor(verbosity), severity) << verbosity;
}

TEST_F(PluginHelperTest, ThePageRowsGetTheirComputedSizesAndTheSkinIsLeftAsFound)
{
    SetScreenSize(1000, 600);
    ZorvaEngine::GUIStyle* label = Skin()->get_labelStyle();
    label->set_alignment(7);
    // The button is drawn 48 high, as checked below, so finding 30 again after the passes shows
    // that the style was put back and not merely left untouched.
    Skin()->get_buttonStyle()->set_fixedHeight(30.0f);
    bool toggled = false;
    // Both start values differ from the expected answers, and -1 lies outside the slider's 0 to 1,
    // so the checks after Look can pass only if the rows really returned something.
    float value = -1.0f;
    Look(
        [&]
        {
            DemoLayout::BeginPage();
            DemoLayout::Header("Settings");
            toggled = DemoLayout::ToggleRow(true, "Sound");
            value = DemoLayout::SliderRow(0.5f, 0.0f, 1.0f, "%.1f");
            DemoLayout::EndPage();
        });
    EXPECT_TRUE(toggled);
    EXPECT_EQ(value, 0.5f);
    EXPECT_EQ(label->get_alignment(), 7);
    EXPECT_EQ(Skin()->get_buttonStyle()->get_fixedHeight(), 30.0f);

    // The page: a margin column, the boxed column of the header, toggle and slider rows, a margin column.
    GUILayoutStack* root = Root();
    ASSERT_EQ(root->items.size(), 1u);
    EXPECT_EQ(Shape(root->items[0]), "Row[Column[Item] Column[Row[Item] Row[Item Item Item] "
                                     "Row[Item Column[Item Item] Item]] Column[Item]]");
    GUILayoutItem* page = root->items[0];
    EXPECT_EQ(page->rect.get_width(), 1000.0f);
    EXPECT_EQ(page->rect.get_height(), 600.0f);
    // EXPECT_EQ compares floats exactly, so the margin is worked out in float here: 1000 * 0.075
    // is 75 for each side column.
    const float margin = 1000.0f * 0.075f;
    EXPECT_EQ(At(page, {0})->rect.get_width(), margin);
    EXPECT_EQ(At(page, {0, 0})->rect.get_width(), margin);
    EXPECT_EQ(At(page, {2})->rect.get_width(), margin);
    EXPECT_EQ(At(page, {2})->rect.get_x(), 1000.0f - margin) << "the right margin column ends the page";
    // The boxed column takes the rest but for its box's margins (the margin columns have none).
    ZorvaEngine::RectOffset* boxMargin = Skin()->get_boxStyle()->get_margin();
    EXPECT_EQ(At(page, {1})->rect.get_x(), margin + static_cast<float>(boxMargin->get_left()));
    // With both margins of 75 taken off, 850 is left, less the box style's left and right margins
    // together.
    EXPECT_EQ(At(page, {1})->rect.get_width(),
              1000.0f - 2.0f * margin - static_cast<float>(boxMargin->get_horizontal()));
    // In these paths the leading 1 is the boxed column; the second number picks its row, 1 for the
    // toggle and 2 for the slider; the last picks the item. Only the outer items of each row have
    // fixed widths to check.
    GUILayoutItem* square = At(page, {1, 1, 0});
    EXPECT_EQ(square->rect.get_width(), 48.0f);
    EXPECT_EQ(square->rect.get_height(), 48.0f);
    EXPECT_EQ(At(page, {1, 1, 2})->rect.get_width(), 48.0f);
    EXPECT_EQ(At(page, {1, 2, 0})->rect.get_width(), 75.0f);
    EXPECT_EQ(At(page, {1, 2, 2})->rect.get_width(), 75.0f);

    // Alignments as drawn, the square button's height and the toggle's tint while on.
    const GuiControlCall* header = WithText("Label", "Settings");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->alignment, DemoLayout::kMiddleCenter);
    const GuiControlCall* button = WithText("Button", "");
    ASSERT_NE(button, nullptr);
    // This is the height at the moment of the call, which is why it differs from the 30 read back
    // from the style above.
    EXPECT_EQ(button->fixedHeight, 48.0f);
    EXPECT_EQ(button->color.r, DemoLayout::highlightColour.r);
    EXPECT_EQ(button->color.a, 1.0f);
    const GuiControlCall* sound = WithText("Label", "Sound");
    ASSERT_NE(sound, nullptr);
    // The tint must not leak from the button into the label of the same row.
    EXPECT_EQ(sound->color.r, 1.0f);
    EXPECT_EQ(sound->alignment, DemoLayout::kUpperCenter);
    // The slider row labels its minimum, current value and maximum, each put through "%.1f".
    for (const char* text : {"0.0", "0.5", "1.0"})
        EXPECT_NE(WithText("Label", text), nullptr) << text;
}

TEST_F(PluginHelperTest, ASquareButtonPressFlipsTheToggleAndEnlargeSkinSetsTenStyles)
{
    bool on = true;
    // The row is passed true on every pass, so a false in on means that this very pass flipped it,
    // not that an earlier state was carried over.
    const auto row = [&] { on = DemoLayout::ToggleRow(true, "Music"); };
    Look(row);
    const GuiControlCall* square = WithText("Button", "");
    ASSERT_NE(square, nullptr);
    // The centre of the recorded screen rectangle puts the pointer inside the button for both the
    // press and the release.
    const float x = square->screen.get_x() + square->screen.get_width() / 2.0f;
    const float y = square->screen.get_y() + square->screen.get_height() / 2.0f;
    std::vector<bool> answers;
    for (const int32_t type : {0, 1})
    {
        // A layout pass goes before each event pass. It overwrites on as well, so the answer is
        // stored only after the event pass: the press leaves true, the release gives false.
        RunCodePass(8, row, kOwner, x, y);
        RunCodePass(type, row, kOwner, x, y);
        answers.push_back(on);
    }
    EXPECT_EQ(answers, (std::vector<bool>{true, false})) << "the release inside flips it";

    ZorvaEngine::GUISkin* skin = Skin();
    DemoLayout::EnlargeSkin(skin);
    int heights = 0;
    int widths = 0;
    for (ZorvaEngine::GUIStyle* style :
         {skin->get_boxStyle(), skin->get_buttonStyle(), skin->get_labelStyle(), skin->get_toggleStyle(),
          skin->get_textFieldStyle(), skin->GetSlot(7), skin->GetSlot(8), skin->GetSlot(9), skin->GetSlot(10),
          skin->get_horizontalScrollbarStyle(), skin->get_verticalScrollbarStyle()})
    {
        // Each comparison adds 0 or 1. Eleven styles are counted, so the totals of 7 and 3 tell
        // how many were set in each direction, but not which ones.
        heights += style->get_fixedHeight() == 48.0f;
        widths += style->get_fixedWidth() == 48.0f;
    }
    EXPECT_EQ(heights, 7);
    EXPECT_EQ(widths, 3);
    // A format without a float conversion falls back to two decimals, so 1.5 becomes "1.50".
    EXPECT_EQ(DemoLayout::FormatValue("%s", 1.5f), "1.50") << "only a float conversion is used";
}

TEST(PluginPlaceholders, TheFifteenMembersDoNothingAndAnswerZeroFalseOrNull)
{
    // Called twice in any order, they change nothing that a later answer could show.
    for (int round = 0; round < 2; ++round)
    {
        PluginPlaceholders::OnApplicationPause(true);
        PluginPlaceholders::Initialise();
        PluginPlaceholders::SetLogVerbosity(5);
        PluginPlaceholders::OnLowMemory();
        PluginPlaceholders::OnApplicationResume();
        PluginPlaceholders::FlushLog();
        PluginPlaceholders::Shutdown();
    }
    // The seven calls above return nothing that is checked; these eight make up the fifteen. Each
    // is called once while the array is being filled, after both rounds, and the loop below only
    // reports the stored results by name.
    const struct
    {
        const char* member;
        bool answersNothing;
    } answers[] = {
        {"PendingRequestCount", PluginPlaceholders::PendingRequestCount() == 0},
        {"LastErrorCode", PluginPlaceholders::LastErrorCode() == 0},
        {"Progress", PluginPlaceholders::Progress() == 0.0f},
        {"IsSupported", !PluginPlaceholders::IsSupported()},
        {"IsBusy", !PluginPlaceholders::IsBusy()},
        {"HandleOpenUrl", !PluginPlaceholders::HandleOpenUrl("tumblecrest://run")},
        {"LastErrorText", PluginPlaceholders::LastErrorText() == nullptr},
        {"NativeHandle", PluginPlaceholders::NativeHandle() == nullptr},
    };
    for (const auto& c : answers)
        EXPECT_TRUE(c.answersNothing) << c.member;
}
} // namespace
