// A demo OnGUI of the kind the plugin demo screens and the debug menu draw (an area holding a row of buttons, a
// column with a label and a slider, and a scroll region of buttons; a draggable window laid out by itself)
// through the real player loop, with scripted pointer and wheel events. The rectangles the layout hands out,
// the slider's value, the scroll offset and the window's rectangle are recorded in every repaint pass and held
// against the values the layout rules give for this panel.

#include "Runtime/IMGUI/ScriptSide/Event.h"
#include "Runtime/IMGUI/ScriptSide/GUI.h"
#include "Runtime/IMGUI/ScriptSide/GUIClip.h"
#include "Runtime/IMGUI/ScriptSide/GUIContent.h"
#include "Runtime/IMGUI/ScriptSide/GUILayout.h"
#include "Runtime/IMGUI/ScriptSide/GUILayoutControls.h"
#include "Runtime/IMGUI/ScriptSide/GUIScrollArea.h"
#include "Runtime/IMGUI/ScriptSide/GUISkin.h"
#include "Runtime/IMGUI/ScriptSide/GUIWindowCallback.h"
#include "Runtime/ScriptInterface/GUIStyleAPI.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Tests/IMGUI/ScriptSide/PlayerLoop/GLRecorderPlayerTest.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace api = ZorvaEngine;
using api::GUILayoutControls;
using api::MakeLayoutHints;
using api::Rect;
using api::Vector2;

// What one repaint pass handed out.
struct RepaintRecord
{
    std::map<std::string, Rect> rects; // in the coordinates of the control's clip
    Vector2 itemOnScreen;              // the scroll region's fourth button's corner on the screen
    float slider = -1.0f;
    Vector2 scroll;
    Rect windowGiven;
    Rect windowReturned;
    Rect windowRoot;
    int32_t leftClicks = 0;
    api::Color windowTint; // the content colour inside the window's function
};

struct DemoRun
{
    std::vector<RepaintRecord> repaints;
    // Every declaration of the window that was handed another rectangle than it passed: (passed, handed).
    std::vector<std::pair<Rect, Rect>> changed;
    RepaintRecord current;
};

DemoRun& TheRun()
{
    static DemoRun run;
    return run;
}

bool IsRepaint()
{
    api::Event* e = api::Event::get_currentEvent();
    return e != nullptr && e->get_type() == 7;
}

// The rectangle the last content request of the current stack was handed.
Rect LastRect()
{
    api::GUILayoutStack* top = api::GUILayoutUtility::get_current()->topStack;
    return top->items[static_cast<size_t>(top->cursor - 1)]->rect;
}

void Note(const char* name)
{
    if (IsRepaint())
        TheRun().current.rects[name] = LastRect();
}

api::GUILayoutHints* Size(float width, float height)
{
    return MakeLayoutHints({GUILayoutControls::Width(width), GUILayoutControls::Height(height)});
}

api::ManagedString* T(const char* text)
{
    return scripthost::NewStringFromUtf8(text);
}

class LayoutDemoPanel : public api::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(LayoutDemoPanel, api::MonoBehaviour, "", "LayoutDemoPanel")
  public:
    api::GUISkin* m_Skin = nullptr;
    Rect m_Window = Rect(400, 40, 200, 150);
    Vector2 m_Scroll;
    float m_Slider = 0.0f;
    int32_t m_LeftClicks = 0;

    void OnGUI()
    {
        if (m_Skin == nullptr)
        {
            // A skin without margins or padding: only the hints size the controls.
            m_Skin = api::GUISkin::Create();
            m_Skin->OnEnable();
            m_Skin->get_verticalScrollbarStyle()->set_fixedWidth(15.0f);
            m_Skin->get_horizontalScrollbarStyle()->set_fixedHeight(15.0f);
            m_Skin->GetSlot(8)->set_fixedWidth(10.0f); // the slider's thumb
        }
        api::GUI::set_skin(m_Skin);
        TheRun().current = RepaintRecord();

        GUILayoutControls::OpenArea(Rect(20, 20, 300, 400));
        GUILayoutControls::OpenRow();
        if (GUILayoutControls::Button(T("Left"), Size(100, 30)))
            ++m_LeftClicks;
        Note("Left");
        GUILayoutControls::Button(T("Right"), Size(80, 30));
        Note("Right");
        GUILayoutControls::CloseRow();
        GUILayoutControls::OpenColumn();
        GUILayoutControls::Label(T("Top"), Size(200, 20));
        Note("Top");
        m_Slider = GUILayoutControls::HorizontalSliderControl(m_Slider, 0.0f, 10.0f, Size(200, 20));
        Note("Slider");
        GUILayoutControls::CloseColumn();
        m_Scroll = GUILayoutControls::OpenScrollRegion(m_Scroll, MakeLayoutHints({GUILayoutControls::Height(100)}));
        if (IsRepaint())
        {
            TheRun().current.rects["Region"] = api::GUI::TopScrollArea()->position;
            TheRun().current.rects["View"] = api::GUI::TopScrollArea()->viewRect;
        }
        for (int i = 0; i < 10; ++i)
        {
            GUILayoutControls::Button(T(("Item " + std::to_string(i)).c_str()), Size(250, 30));
            if (i == 3 && IsRepaint())
            {
                Note("Item 3");
                TheRun().current.itemOnScreen = api::GUIClip::Unclip(Vector2(LastRect().get_x(), LastRect().get_y()));
            }
        }
        GUILayoutControls::CloseScrollRegion();
        GUILayoutControls::CloseArea();

        const Rect given = m_Window;
        // The window is declared with a tint of its own.
        api::GUI::set_contentColor(api::Color(0.5f, 0.25f, 1.0f, 1.0f));
        m_Window =
            GUILayoutControls::LayoutWindow(3, m_Window, api::WindowCallback::Create(&RunWindow, this), T("Window"));
        api::GUI::set_contentColor(api::Color::get_white());
        if (given != m_Window)
            TheRun().changed.emplace_back(given, m_Window);
        if (IsRepaint())
        {
            RepaintRecord& r = TheRun().current;
            r.windowGiven = given;
            r.windowReturned = m_Window;
            r.slider = m_Slider;
            r.scroll = m_Scroll;
            r.leftClicks = m_LeftClicks;
        }
    }

    static void RunWindow(scripthost::ManagedObject* target, int32_t)
    {
        GUILayoutControls::Label(T("Inside"), Size(150, 20));
        Note("Inside");
        GUILayoutControls::Button(T("Close"), Size(150, 30));
        Note("Close");
        api::GUI::DragWindow();
        if (IsRepaint())
        {
            TheRun().current.windowTint = api::GUI::get_contentColor();
            TheRun().current.windowRoot = api::GUILayoutUtility::get_current()->topStack->rect;
            // The window runs after its owner: the owner's record of this repaint is complete now.
            TheRun().repaints.push_back(TheRun().current);
        }
    }

    static void DeclareScriptMembers(scripthost::ClassBuilder<LayoutDemoPanel>& c)
    {
        c.Field<&LayoutDemoPanel::m_Skin>("m_Skin", scripthost::kFieldPrivate).Method<&LayoutDemoPanel::OnGUI>("OnGUI");
    }
};

void DeclareDemoModule(scripthost::ModuleBuilder& m)
{
    m.Class<LayoutDemoPanel>();
}

class LayoutControlsPlayerLoopTest : public GLRecorderPlayerTest
{
  protected:
    void SetUp() override
    {
        scripthost::RegisterModule("LayoutDemoProbe.dll", &DeclareDemoModule);
        GLRecorderPlayerTest::SetUp();
        TheRun() = DemoRun();
    }

    static void Push(int32_t type, float x, float y, Vector2 delta = Vector2(0, 0))
    {
        Queue(type, x, y, Vector2f(delta.x, delta.y));
    }

    // The last repaint's record, after a frame with the events.
    const RepaintRecord& FrameWith(const std::function<void()>& events)
    {
        TheRun().repaints.clear();
        events();
        Frame();
        EXPECT_FALSE(TheRun().repaints.empty()) << "no repaint reached the window";
        static RepaintRecord none;
        return TheRun().repaints.empty() ? none : TheRun().repaints.back();
    }
};

void ExpectRect(const Rect& expected, const Rect& actual, const std::string& what)
{
    EXPECT_FLOAT_EQ(expected.get_x(), actual.get_x()) << what;
    EXPECT_FLOAT_EQ(expected.get_y(), actual.get_y()) << what;
    EXPECT_FLOAT_EQ(expected.get_width(), actual.get_width()) << what;
    EXPECT_FLOAT_EQ(expected.get_height(), actual.get_height()) << what;
}

TEST_F(LayoutControlsPlayerLoopTest, ADemoPanelsRectanglesValuesScrollOffsetAndWindowFollowTheLayoutAndTheEvents)
{
    ASSERT_NE(AddComponentOnNew<LayoutDemoPanel>("Demo panel"), nullptr);

    // At rest. In the area (from its corner): the row at the top, the column under it, the scroll region under
    // that across the area's width; in the window (from its corner): the label and the button. The window takes
    // the size its layout measures, at the position it was given.
    {
        FrameWith([] {});
        m_Recorder->ClearCalls();
        const RepaintRecord& r = FrameWith([] {});
        size_t draws = 0;
        for (const std::string& call : m_Recorder->GetCalls())
            draws += call.rfind("glDraw", 0) == 0 ? 1 : 0;
        EXPECT_GT(draws, 10u) << "the controls' texts are drawn through the native GUI";
        ExpectRect(Rect(0, 0, 100, 30), r.rects.at("Left"), "Left");
        ExpectRect(Rect(100, 0, 80, 30), r.rects.at("Right"), "Right");
        ExpectRect(Rect(0, 30, 200, 20), r.rects.at("Top"), "Top");
        ExpectRect(Rect(0, 50, 200, 20), r.rects.at("Slider"), "Slider");
        ExpectRect(Rect(0, 70, 300, 100), r.rects.at("Region"), "the scroll region");
        ExpectRect(Rect(0, 0, 285, 300), r.rects.at("View"), "its view: the width less the vertical bar");
        ExpectRect(Rect(0, 90, 250, 30), r.rects.at("Item 3"), "the fourth button, in view coordinates");
        EXPECT_FLOAT_EQ(r.itemOnScreen.x, 20.0f);
        EXPECT_FLOAT_EQ(r.itemOnScreen.y, 180.0f);
        ExpectRect(Rect(0, 0, 150, 20), r.rects.at("Inside"), "Inside");
        ExpectRect(Rect(0, 20, 150, 30), r.rects.at("Close"), "Close");
        ExpectRect(Rect(400, 40, 150, 50), r.windowReturned, "the window");
        ExpectRect(Rect(400, 40, 150, 50), r.windowRoot, "the window's root");
        EXPECT_FLOAT_EQ(r.slider, 0.0f);
        EXPECT_FLOAT_EQ(r.scroll.y, 0.0f);
        EXPECT_FLOAT_EQ(r.windowTint.r, 0.5f) << "the window's function draws with its declaration's colours";
        EXPECT_FLOAT_EQ(r.windowTint.g, 0.25f);
    }

    // A click on Left (screen (20, 20, 100, 30)) through the native button.
    {
        const RepaintRecord& r = FrameWith(
            []
            {
                Push(0, 50, 35);
                Push(1, 50, 35);
            });
        EXPECT_EQ(r.leftClicks, 1);
    }

    // A press on the slider's track (screen x 20 .. 220) 100 pixels in: (100 - 5) / 19 pixels per value.
    {
        const RepaintRecord& r = FrameWith(
            []
            {
                Push(0, 120, 80);
                Push(1, 120, 80);
            });
        EXPECT_FLOAT_EQ(r.slider, 5.0f);
        EXPECT_EQ(r.leftClicks, 1);
    }

    // A wheel step of 2 over the scroll region: 40 units down, the content moved up by as much.
    {
        const RepaintRecord& r = FrameWith([] { Push(6, 100, 120, Vector2(0, 2)); });
        EXPECT_FLOAT_EQ(r.scroll.x, 0.0f);
        EXPECT_FLOAT_EQ(r.scroll.y, 40.0f);
        ExpectRect(Rect(0, 90, 250, 30), r.rects.at("Item 3"), "the same place in the view");
        EXPECT_FLOAT_EQ(r.itemOnScreen.y, 140.0f);
    }

    // The label's part of the window (no title bar) drags it by (20, 20): the next declaration, which still
    // passes the old rectangle, gets the moved one, and the window's root is laid out there.
    {
        TheRun().changed.clear();
        const RepaintRecord& r = FrameWith(
            []
            {
                Push(0, 450, 50);
                Push(3, 470, 70);
                Push(1, 470, 70);
            });
        ExpectRect(Rect(420, 60, 150, 50), r.windowReturned, "the dragged window");
        ExpectRect(Rect(420, 60, 150, 50), r.windowRoot, "its root");
        ExpectRect(Rect(0, 0, 150, 20), r.rects.at("Inside"), "still from the window's corner");
        ASSERT_EQ(TheRun().changed.size(), 1u);
        ExpectRect(Rect(400, 40, 150, 50), TheRun().changed[0].first, "passed");
        ExpectRect(Rect(420, 60, 150, 50), TheRun().changed[0].second, "handed");
    }
    EXPECT_FALSE(ConsoleHas("Unable to find method CallWindowDelegate"));
}
} // namespace
