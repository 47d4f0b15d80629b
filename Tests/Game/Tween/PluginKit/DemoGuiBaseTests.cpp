// The demonstration screens' base on the script-side GUI in the started player: the layout from the screen
// size (the areas' and buttons' rectangles as the real GUI handed them out), double clicks on the test clock
// toggling the console, the toggle buttons' states and styles, the console window with its clear button and its
// capacity, and the log handler's life. GUI passes are run as the GUI manager runs them, and pointer presses and
// releases click the buttons where the GUI placed them.

#include "Runtime/IMGUI/Base/GUIEventQueue.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/IMGUI/ScriptSide/GUILayout.h"
#include "Runtime/IMGUI/ScriptSide/GUISkin.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/GUIStyleAPI.h"
#include "Runtime/ScriptInterface/GUIUtilityAPI.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"
#include "Tests/Game/Tween/PluginKit/PluginKitTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace pluginkit
{
namespace
{
using ZorvaEngine::Color;
using ZorvaEngine::GameObject;
using ZorvaEngine::Object;
using ZorvaEngine::Rect;
using ZorvaEngine::Vector2;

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
        RecordGUIControls();
        m_Screen = GameObject::Create(Text("Demo"))->AddComponent<ProbeDemoScreen>();
        ASSERT_NE(nullptr, m_Screen);
    }

    // One event's GUI passes of the screen (the layout pass, then a pointer move): the calls of the second.
    std::vector<GuiControlCall> Pass()
    {
        RunBehaviourPass(m_Screen, 8);
        GuiControlCalls().clear();
        RunBehaviourPass(m_Screen, 2);
        return GuiControlCalls();
    }
    // A press and a release at (x, y) on the screen, each an event of its own.
    void Click(float x, float y)
    {
        for (const int32_t type : {0, 1})
        {
            RunBehaviourPass(m_Screen, 8, x, y);
            RunBehaviourPass(m_Screen, type, x, y);
        }
    }
    // The same for code run as a GUI pass of its own.
    static void ClickCode(const std::function<void()>& code, float x, float y)
    {
        for (const int32_t type : {0, 1})
        {
            RunCodePass(8, code, 424242, x, y);
            RunCodePass(type, code, 424242, x, y);
        }
    }
    // The screen's free-positioned areas as the layout placed them.
    std::vector<Rect> Areas() const
    {
        std::vector<Rect> rects;
        const int32_t owner = ScriptingObjectToObject<::MonoBehaviour>(m_Screen)->GetInstanceID();
        for (ZorvaEngine::GUILayoutItem* area :
             ZorvaEngine::GUILayoutUtility::SelectCache(owner, false)->areaStacks->items)
            rects.push_back(area->rect);
        return rects;
    }
    static ZorvaEngine::GUIStyle* SharedButtonStyle()
    {
        return ZorvaEngine::GUIUtility::GetDefaultSkin()->get_buttonStyle();
    }
    static std::vector<GuiControlCall> CallsOf(const std::vector<GuiControlCall>& calls, const std::string& control)
    {
        std::vector<GuiControlCall> found;
        for (const GuiControlCall& call : calls)
            if (call.control == control)
                found.push_back(call);
        return found;
    }
    static const GuiControlCall* ButtonWithText(const std::vector<GuiControlCall>& calls, const std::string& text)
    {
        for (const GuiControlCall& call : calls)
            if (call.control == "Button" && call.text == text)
                return &call;
        return nullptr;
    }
    static ZorvaEngine::Vector2 Middle(const Rect& r)
    {
        return ZorvaEngine::Vector2(r.get_x() + r.get_width() / 2.0f, r.get_y() + r.get_height() / 2.0f);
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
    // A pointer event for the next frame's GUI passes.
    static void Queue(int32_t type, float x, float y)
    {
        NativeEvent event;
        event.type = type;
        event.mousePosition = Vector2f(x, y);
        event.pressure = 1.0f;
        event.clickCount = 1;
        GetGUIEventQueue().Push(event);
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
        const std::vector<GuiControlCall> calls = Pass();
        EXPECT_EQ(c.buttonHeight, m_Screen->GetButtonHeight()) << what;
        EXPECT_EQ(c.columnWidth, m_Screen->GetColumnWidth()) << what;
        const std::vector<Rect> areas = Areas();
        ASSERT_EQ(2u, areas.size()) << what;
        const float w = static_cast<float>(c.width);
        const float h = static_cast<float>(c.height);
        ExpectRect(Rect(10.0f, 10.0f, c.columnWidth, h), areas[0], "left column");
        ExpectRect(Rect(w - c.columnWidth - 10.0f, 10.0f, c.columnWidth, h), areas[1], "right column");
        EXPECT_TRUE(GetGUIState().windows == nullptr ||
                    GetGUIState().windows->Find(DemoGuiBase::kConsoleWindowId) == nullptr)
            << what;
        // In each column its buttons stretch across it, 10 below the one before (the first one's top margin is
        // the column's, which its area, like every stack without a style, passes on); the bottom button is placed.
        const std::vector<GuiControlCall> buttons = CallsOf(calls, "Button");
        ASSERT_EQ(4u, buttons.size()) << what;
        ExpectRect(Rect(0.0f, 0.0f, c.columnWidth, c.buttonHeight), buttons[0].rect, "the toggle");
        ExpectRect(Rect(0.0f, 10.0f + c.buttonHeight, c.columnWidth, c.buttonHeight), buttons[1].rect, "left action");
        ExpectRect(Rect(0.0f, 0.0f, c.columnWidth, c.buttonHeight), buttons[2].rect, "right action");
        ExpectRect(Rect(w - 350.0f, h - c.buttonHeight - 10.0f, 340.0f, c.buttonHeight), buttons[3].rect, "bottom");
        EXPECT_EQ(c.buttonHeight, buttons[3].fixedHeight) << what;
        ZorvaEngine::GUIStyle* style = SharedButtonStyle();
        EXPECT_EQ(0, style->get_margin()->get_left()) << what;
        EXPECT_EQ(0, style->get_margin()->get_right()) << what;
        EXPECT_EQ(10, style->get_margin()->get_top()) << what;
        EXPECT_EQ(0, style->get_margin()->get_bottom()) << what;
        EXPECT_TRUE(style->get_stretchWidth()) << what;
        EXPECT_EQ(c.buttonHeight, style->get_fixedHeight()) << what;
        EXPECT_FALSE(style->get_wordWrap()) << what;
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
    GuiControlCalls().clear();
    RunCodePass(2,
                [&]
                {
                    m_Screen->BottomLeftButton("left", 200.0f);
                    m_Screen->BottomCenterButton("centre", 201.0f);
                });
    ASSERT_EQ(2u, GuiControlCalls().size());
    ExpectRect(Rect(10.0f, 560.0f, 200.0f, 30.0f), GuiControlCalls()[0].rect, "bottom left");
    ExpectRect(Rect(400.0f - 100.5f, 560.0f, 201.0f, 30.0f), GuiControlCalls()[1].rect, "bottom centre");
}

TEST_F(DemoGuiBaseTest, BottomButtonsBeforeTheFirstColumnHaveNoHeightAndAfterItAnswerTheirClickOnce)
{
    RunCodePass(2, [&] { m_Screen->BottomRightButton("Next scene", 340.0f); });
    ASSERT_EQ(1u, GuiControlCalls().size());
    EXPECT_EQ(0.0f, GuiControlCalls()[0].rect.get_height());

    // 1136 x 640 is large: 70-pixel buttons, the bottom one at (786, 560, 340, 70).
    Pass();
    Click(900.0f, 590.0f);
    EXPECT_EQ(1, m_Screen->nextPresses);
    Click(900.0f, 540.0f);
    EXPECT_EQ(1, m_Screen->nextPresses) << "above it";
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
    std::vector<GuiControlCall> calls = Pass();
    const GuiControlCall* on = ButtonWithText(calls, ProbeDemoScreen::kToggleOn);
    ASSERT_NE(nullptr, on);
    EXPECT_EQ(1, on->fontStyle);
    ExpectColor(Color::get_red(), on->contentColor, "on");
    EXPECT_TRUE(m_Screen->toggle);
    // The style and the colour go back for the next control.
    const GuiControlCall* next = ButtonWithText(calls, "Left action");
    ASSERT_NE(nullptr, next);
    EXPECT_EQ(0, next->fontStyle);
    ExpectColor(Color::get_white(), next->contentColor, "after the toggle");

    // The toggle is the left column's first button; the column's area is at (10, 10).
    EXPECT_EQ(10.0f + on->rect.get_x(), on->screen.get_x());
    EXPECT_EQ(10.0f + on->rect.get_y(), on->screen.get_y());
    const ZorvaEngine::Vector2 toggle = Middle(on->screen);
    Click(toggle.x, toggle.y);
    EXPECT_FALSE(m_Screen->toggle);
    calls = Pass();
    const GuiControlCall* off = ButtonWithText(calls, ProbeDemoScreen::kToggleOff);
    ASSERT_NE(nullptr, off);
    EXPECT_EQ(3, off->fontStyle);
    ExpectColor(Color::get_yellow(), off->contentColor, "off");
    EXPECT_EQ(nullptr, ButtonWithText(calls, ProbeDemoScreen::kToggleOn));
    EXPECT_FALSE(m_Screen->ToggleState(ProbeDemoScreen::kToggleOn));
    Click(toggle.x, toggle.y);
    EXPECT_TRUE(m_Screen->toggle);

    // Two equal texts: the label is always the first text, so a click turns it off for good.
    bool same = false;
    const auto sameButton = [&] { same = m_Screen->ToggleButton("Same", "Same"); };
    RunCodePass(8, sameButton);
    GuiControlCalls().clear();
    RunCodePass(2, sameButton);
    EXPECT_TRUE(same);
    ASSERT_EQ(1u, GuiControlCalls().size());
    const ZorvaEngine::Vector2 sameAt = Middle(GuiControlCalls()[0].screen);
    for (int click = 0; click < 2; ++click)
    {
        ClickCode(sameButton, sameAt.x, sameAt.y);
        EXPECT_FALSE(same) << click;
        EXPECT_FALSE(m_Screen->ToggleState("Same")) << click;
    }

    // An unknown text starts on and is kept.
    EXPECT_TRUE(m_Screen->ToggleState("Never drawn"));
    EXPECT_TRUE(m_Screen->ToggleState("Never drawn"));
    bool drawn = false;
    GuiControlCalls().clear();
    RunCodePass(8, [&] { drawn = m_Screen->ToggleButton("Never drawn", "Drawn"); });
    EXPECT_TRUE(drawn);
    EXPECT_EQ("Never drawn", GuiControlCalls().at(0).text);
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
    std::vector<GuiControlCall> calls = Pass();
    // Both columns in empty areas, window 1 over the screen, the bottom button still.
    const std::vector<Rect> areas = Areas();
    ASSERT_EQ(2u, areas.size());
    for (const Rect& area : areas)
        ExpectRect(Rect(0.0f, 0.0f, 0.0f, 0.0f), area, "column area");
    ASSERT_NE(nullptr, GetGUIState().windows);
    const GUIWindow* window = GetGUIState().windows->Find(DemoGuiBase::kConsoleWindowId);
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(0.0f, window->rect.x);
    EXPECT_EQ(0.0f, window->rect.y);
    EXPECT_EQ(1136.0f, window->rect.width) << "as declared, before the window's own layout";
    EXPECT_EQ(640.0f, window->rect.height);
    EXPECT_NE(0u, window->title.text.length) << "titled";
    EXPECT_NE(nullptr, ButtonWithText(calls, "Next scene"));

    // The window's callback runs in the player's GUI pass: the clear button and the log, left aligned.
    GuiControlCalls().clear();
    Frame();
    const GuiControlCall* log = nullptr;
    const GuiControlCall* clear = nullptr;
    for (const GuiControlCall& call : GuiControlCalls())
        if (call.pass == 7 && call.control == "Label" && !call.text.empty())
            log = &call;
        else if (call.pass == 7 && call.control == "Button" && call.text == DemoGuiBase::kClearText)
            clear = &call;
    ASSERT_NE(nullptr, log);
    ASSERT_NE(nullptr, clear);
    EXPECT_EQ(m_Screen->GetLogText(), log->text);
    EXPECT_EQ(0, log->alignment);

    // A click on its clear button where the window's layout put it.
    const ZorvaEngine::Vector2 at = Middle(clear->screen);
    for (const int32_t type : {0, 1})
    {
        Queue(type, at.x, at.y);
        Frame();
    }
    EXPECT_EQ("", ConsoleText());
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
