// The demonstration screens' base on the GUI stand-in in the started player: the layout from the screen
// size, double clicks on the test clock toggling the console, the toggle buttons' states and styles, the
// console window with its clear button and its capacity, and the log handler's life.

#include "Runtime/Input/InputManager.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Tests/Game/Tween/PluginKit/PluginKitTestSupport.h"

#include <string>
#include <vector>

namespace pluginkit
{
namespace
{
using ImmediateGuiStandIn::GuiCall;
using ZorvaEngine::Color;
using ZorvaEngine::GameObject;
using ZorvaEngine::Object;
using ZorvaEngine::Rect;

constexpr int kPrimaryButtonKey = 323;

class DemoGuiBaseTest : public PluginKitPlayerTest
{
  protected:
    void SetUp() override
    {
        PluginKitPlayerTest::SetUp();
        if (HasFatalFailure())
            return;
        SetScreenSize(1136, 640);
        m_Screen = GameObject::Create(Text("Demo"))->AddComponent<ProbeDemoScreen>();
        ASSERT_NE(nullptr, m_Screen);
    }

    // One GUI pass of the screen; the calls it made.
    std::vector<GuiCall> Pass()
    {
        ImmediateGuiStandIn::ClearCalls();
        m_Screen->OnGUI();
        EXPECT_EQ(0, ImmediateGuiStandIn::GetOpenGroupCount());
        EXPECT_EQ(0, ImmediateGuiStandIn::GetUnpairedCloseCount());
        return ImmediateGuiStandIn::GetCalls();
    }
    static std::vector<GuiCall> CallsOf(const std::vector<GuiCall>& calls, const std::string& control)
    {
        std::vector<GuiCall> found;
        for (const GuiCall& call : calls)
            if (call.control == control)
                found.push_back(call);
        return found;
    }
    static const GuiCall* ButtonWithText(const std::vector<GuiCall>& calls, const std::string& text)
    {
        for (const GuiCall& call : calls)
            if (call.control == "GUILayoutControls.Button" && call.text == text)
                return &call;
        return nullptr;
    }
    // A press of the primary button in the next frame of `seconds`, released after it.
    void ClickFrame(double seconds)
    {
        GetInputManager().SetKeyState(kPrimaryButtonKey, true);
        Frame(seconds);
        GetInputManager().SetKeyState(kPrimaryButtonKey, false);
    }
    static void ExpectRect(const Rect& expected, const Rect& actual, const char* what)
    {
        EXPECT_EQ(expected.get_x(), actual.get_x()) << what;
        EXPECT_EQ(expected.get_y(), actual.get_y()) << what;
        EXPECT_EQ(expected.get_width(), actual.get_width()) << what;
        EXPECT_EQ(expected.get_height(), actual.get_height()) << what;
    }
    static void ExpectColor(const Color& expected, const Color& actual, const std::string& what)
    {
        EXPECT_EQ(expected.r, actual.r) << what;
        EXPECT_EQ(expected.g, actual.g) << what;
        EXPECT_EQ(expected.b, actual.b) << what;
        EXPECT_EQ(expected.a, actual.a) << what;
    }
    // The console's text without the network time's lines, which level 0 may log at any frame.
    std::string ConsoleText() const
    {
        std::string kept;
        const std::string& text = m_Screen->GetLogText();
        for (size_t start = 0; start < text.size();)
        {
            const size_t end = text.find('\n', start);
            const size_t next = end == std::string::npos ? text.size() : end + 1;
            const std::string line = text.substr(start, next - start);
            if (!IsNetworkTimeReport(line))
                kept += line;
            start = next;
        }
        return kept;
    }

    ProbeDemoScreen* m_Screen = nullptr;
};

TEST_F(DemoGuiBaseTest, TheScreenSizeSetsTheColumnsTheButtonHeightAndTheSharedButtonStyle)
{
    struct Case
    {
        int width;
        int height;
        float buttonHeight;
        float columnWidth;
    };
    const Case cases[] = {
        {960, 640, 70.0f, 465.0f},  {959, 640, 30.0f, 464.0f},  {640, 960, 70.0f, 305.0f},
        {1024, 768, 70.0f, 497.0f}, {1023, 600, 70.0f, 496.0f}, {800, 600, 30.0f, 385.0f},
    };
    Frame(); // its first update: the device's platform has no marker
    EXPECT_FALSE(m_Screen->IsLargePlatform());
    for (const Case& c : cases)
    {
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
        SetScreenSize(c.width, c.height);
        const std::vector<GuiCall> calls = Pass();
        EXPECT_EQ(c.buttonHeight, m_Screen->GetButtonHeight()) << what;
        EXPECT_EQ(c.columnWidth, m_Screen->GetColumnWidth()) << what;
        const std::vector<GuiCall> areas = CallsOf(calls, "GUILayoutControls.OpenArea");
        ASSERT_EQ(2u, areas.size()) << what;
        const float w = static_cast<float>(c.width);
        const float h = static_cast<float>(c.height);
        ExpectRect(Rect(10.0f, 10.0f, c.columnWidth, h), areas[0].rect, "left column");
        ExpectRect(Rect(w - c.columnWidth - 10.0f, 10.0f, c.columnWidth, h), areas[1].rect, "right column");
        EXPECT_TRUE(CallsOf(calls, "GUILayoutControls.LayoutWindow").empty()) << what;
        const std::vector<GuiCall> bottom = CallsOf(calls, "GUI.PushButton");
        ASSERT_EQ(1u, bottom.size()) << what;
        ExpectRect(Rect(w - 350.0f, h - c.buttonHeight - 10.0f, 340.0f, c.buttonHeight), bottom[0].rect, "bottom");
        const ImmediateGuiStandIn::GUIStyle& style = bottom[0].style;
        EXPECT_EQ(ImmediateGuiStandIn::RectOffset(0, 0, 10, 0), style.get_margin()) << what;
        EXPECT_TRUE(style.get_stretchWidth()) << what;
        EXPECT_EQ(c.buttonHeight, style.get_fixedHeight()) << what;
        EXPECT_FALSE(style.get_wordWrap()) << what;
    }
    // The large platform's marker forces the large layout.
    SetPlatform(11);
    auto* large = GameObject::Create(Text("Large"))->AddComponent<ProbeDemoScreen>();
    Frame();
    EXPECT_TRUE(large->IsLargePlatform());
    EXPECT_TRUE(large->IsLargeScreen());
    EXPECT_FALSE(m_Screen->IsLargePlatform()); // decided once, at its first update
    Object::DestroyImmediate(large->get_gameObject());

    // The other bottom buttons, at the last size (800 x 600, 30-pixel buttons).
    ImmediateGuiStandIn::ClearCalls();
    m_Screen->BottomLeftButton("left", 200.0f);
    m_Screen->BottomCenterButton("centre", 201.0f);
    ASSERT_EQ(2u, ImmediateGuiStandIn::GetCalls().size());
    ExpectRect(Rect(10.0f, 560.0f, 200.0f, 30.0f), ImmediateGuiStandIn::GetCalls()[0].rect, "bottom left");
    ExpectRect(Rect(400.0f - 100.5f, 560.0f, 201.0f, 30.0f), ImmediateGuiStandIn::GetCalls()[1].rect, "bottom centre");
}

TEST_F(DemoGuiBaseTest, BottomButtonsBeforeTheFirstColumnHaveNoHeightAndAnswerTheirClick)
{
    ImmediateGuiStandIn::QueueClick("Next scene");
    EXPECT_TRUE(m_Screen->BottomRightButton("Next scene", 340.0f));
    EXPECT_EQ(0.0f, ImmediateGuiStandIn::GetCalls().at(0).rect.get_height());
    EXPECT_FALSE(m_Screen->BottomRightButton("Next scene", 340.0f));
}

TEST_F(DemoGuiBaseTest, TwoClicksAFifthApartShowTheConsoleAndAThirdBecomesTheReference)
{
    // Game time well past the double-click interval first: the reference click starts at time 0.
    Frames(3);
    ClickFrame(0.1);
    EXPECT_FALSE(m_Screen->IsConsoleVisible());
    const float reference = ZorvaEngine::Time::get_time();
    EXPECT_EQ(reference, m_Screen->GetLastClickTime());
    ClickFrame(0.1);
    EXPECT_TRUE(m_Screen->IsConsoleVisible());
    EXPECT_EQ(reference, m_Screen->GetLastClickTime());
    ClickFrame(0.1);
    EXPECT_TRUE(m_Screen->IsConsoleVisible());
    EXPECT_EQ(ZorvaEngine::Time::get_time(), m_Screen->GetLastClickTime());
    // A frame without a press changes nothing; two more quick clicks hide it again.
    Frame(0.1);
    ClickFrame(0.1);
    ClickFrame(0.1);
    EXPECT_FALSE(m_Screen->IsConsoleVisible());
}

TEST_F(DemoGuiBaseTest, TheDoubleClickDifferenceIsTakenInSinglePrecision)
{
    struct Case
    {
        float reference;
        float click;
        bool doubleClick;
    };
    // 1.15f - 1.0f is just below 0.15f, 2.15f - 2.0f just above it.
    const Case cases[] = {
        {1.0f, 1.15f, true}, {2.0f, 2.15f, false}, {5.0f, 5.1f, true}, {5.0f, 5.2f, false}, {8.0f, 8.0f, true},
    };
    for (const Case& c : cases)
    {
        auto* screen = GameObject::Create(Text("Clicks"))->AddComponent<ProbeDemoScreen>();
        screen->OnPrimaryClick(c.reference);
        ASSERT_FALSE(screen->IsConsoleVisible());
        screen->OnPrimaryClick(c.click);
        EXPECT_EQ(c.doubleClick, screen->IsConsoleVisible()) << c.reference << " then " << c.click;
        EXPECT_EQ(c.doubleClick ? c.reference : c.click, screen->GetLastClickTime());
    }
}

TEST_F(DemoGuiBaseTest, ToggleButtonsShowTheirStateAndFlipWhenClicked)
{
    std::vector<GuiCall> calls = Pass();
    const GuiCall* on = ButtonWithText(calls, ProbeDemoScreen::kToggleOn);
    ASSERT_NE(nullptr, on);
    EXPECT_EQ(1, on->style.get_fontStyle());
    ExpectColor(Color::get_red(), on->contentColor, "on");
    EXPECT_TRUE(m_Screen->toggle);
    // The style and the colour go back for the next control.
    const GuiCall* next = ButtonWithText(calls, "Left action");
    ASSERT_NE(nullptr, next);
    EXPECT_EQ(0, next->style.get_fontStyle());
    ExpectColor(Color::get_white(), next->contentColor, "after the toggle");

    ImmediateGuiStandIn::QueueClick(ProbeDemoScreen::kToggleOn);
    Pass();
    EXPECT_FALSE(m_Screen->toggle);
    calls = Pass();
    const GuiCall* off = ButtonWithText(calls, ProbeDemoScreen::kToggleOff);
    ASSERT_NE(nullptr, off);
    EXPECT_EQ(3, off->style.get_fontStyle());
    ExpectColor(Color::get_yellow(), off->contentColor, "off");
    EXPECT_EQ(nullptr, ButtonWithText(calls, ProbeDemoScreen::kToggleOn));
    EXPECT_FALSE(m_Screen->ToggleState(ProbeDemoScreen::kToggleOn));
    ImmediateGuiStandIn::QueueClick(ProbeDemoScreen::kToggleOff);
    Pass();
    EXPECT_TRUE(m_Screen->toggle);

    // Two equal texts: the label is always the first text, so a click turns it off for good.
    EXPECT_TRUE(m_Screen->ToggleButton("Same", "Same"));
    for (int click = 0; click < 2; ++click)
    {
        ImmediateGuiStandIn::QueueClick("Same");
        EXPECT_FALSE(m_Screen->ToggleButton("Same", "Same")) << click;
    }

    // An unknown text starts on and is kept.
    EXPECT_TRUE(m_Screen->ToggleState("Never drawn"));
    EXPECT_TRUE(m_Screen->ToggleState("Never drawn"));
    ImmediateGuiStandIn::ClearCalls();
    EXPECT_TRUE(m_Screen->ToggleButton("Never drawn", "Drawn"));
    EXPECT_EQ("Never drawn", ImmediateGuiStandIn::GetCalls().at(0).text);
}

TEST_F(DemoGuiBaseTest, TheConsoleWindowShowsTheLogAndItsClearButtonEmptiesIt)
{
    Frame(); // installs the log handler
    ZorvaEngine::Debug::Log("first message");
    ZorvaEngine::Debug::LogWarning("second message");
    EXPECT_NE(std::string::npos, ConsoleText().find("first message\nsecond message\n")) << ConsoleText();

    m_Screen->OnPrimaryClick(50.0f);
    m_Screen->OnPrimaryClick(50.05f);
    ASSERT_TRUE(m_Screen->IsConsoleVisible());
    std::vector<GuiCall> calls = Pass();
    // Both columns in empty areas, the window twice as window 1 over the screen, the bottom button still.
    for (const GuiCall& area : CallsOf(calls, "GUILayoutControls.OpenArea"))
        ExpectRect(Rect(0.0f, 0.0f, 0.0f, 0.0f), area.rect, "column area");
    const std::vector<GuiCall> windows = CallsOf(calls, "GUILayoutControls.LayoutWindow");
    ASSERT_EQ(2u, windows.size());
    for (const GuiCall& window : windows)
    {
        EXPECT_EQ(1, window.windowId);
        EXPECT_EQ(DemoGuiBase::kConsoleTitle, window.text);
        ExpectRect(Rect(0.0f, 0.0f, 1136.0f, 640.0f), window.rect, "window");
    }
    EXPECT_EQ(1u, CallsOf(calls, "GUI.PushButton").size());
    const std::vector<GuiCall> labels = CallsOf(calls, "GUILayoutControls.Label");
    ASSERT_EQ(2u, labels.size());
    EXPECT_EQ(m_Screen->GetLogText(), labels[0].text);
    EXPECT_EQ(0, labels[0].style.get_alignment());
    EXPECT_EQ(2u, CallsOf(calls, "GUILayoutControls.OpenScrollRegion").size());

    ImmediateGuiStandIn::QueueClick(DemoGuiBase::kClearText);
    calls = Pass();
    EXPECT_EQ("", CallsOf(calls, "GUILayoutControls.Label").at(0).text);
    EXPECT_EQ("", m_Screen->GetLogText());
    ZorvaEngine::Debug::Log("after the clear");
    EXPECT_EQ("after the clear\n", ConsoleText());
}

TEST_F(DemoGuiBaseTest, TheConsoleKeepsTheNewestWholeLinesOfItsCapacity)
{
    const std::string body(999, 'x');
    for (int i = 0; i < 100; ++i)
        m_Screen->HandleLog(Text(std::to_string(i % 10) + body), nullptr, 3);
    // 1001 bytes a line: the newest 65 lines fit in 64 KB.
    const std::string& text = m_Screen->GetLogText();
    EXPECT_EQ(65u * 1001u, text.size());
    EXPECT_EQ('5', text.front()); // line 35
    EXPECT_EQ("9" + body + "\n", text.substr(text.size() - 1001));

    // A newest line longer than the whole capacity keeps its end.
    const std::string huge = "\xC3\xA9" + std::string(DemoGuiBase::kConsoleCapacityBytes, 'y');
    m_Screen->HandleLog(Text(huge), nullptr, 3);
    EXPECT_EQ(DemoGuiBase::kConsoleCapacityBytes, m_Screen->GetLogText().size());
    EXPECT_EQ(std::string(DemoGuiBase::kConsoleCapacityBytes - 1, 'y') + "\n", m_Screen->GetLogText());
}

TEST_F(DemoGuiBaseTest, TheLogHandlerIsInstalledByTheFirstUpdateAndRemovedAtTeardown)
{
    EXPECT_EQ(nullptr, ZorvaEngine::Application::s_LogCallbackHandler);
    Frame();
    ASSERT_NE(nullptr, ZorvaEngine::Application::s_LogCallbackHandler);
    ZorvaEngine::Debug::Log("seen");
    EXPECT_NE(std::string::npos, m_Screen->GetLogText().find("seen\n"));
    Object::DestroyImmediate(m_Screen->get_gameObject());
    EXPECT_EQ(nullptr, ZorvaEngine::Application::s_LogCallbackHandler);
    Frame();
}
} // namespace
} // namespace pluginkit
