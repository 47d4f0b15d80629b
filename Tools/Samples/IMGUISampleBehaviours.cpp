/*
 * Draws three immediate-mode GUI panels whose controls are issued afresh on every GUI event. One
 * frame runs OnGUI several times: a layout pass measures, later passes place, draw and take input.
 * Each pass therefore has to request the same cells and open and close the same stacks in the same
 * order. What must outlast a pass is kept in the panels' members: a control is given the current
 * value and returns the new one. The third panel also runs a draggable window, drawn through a
 * callback.
 */
#include "Tools/Samples/IMGUISampleBehaviours.h"

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/IMGUI/ScriptSide/Event.h"
#include "Runtime/IMGUI/ScriptSide/GUI.h"
#include "Runtime/IMGUI/ScriptSide/GUIContent.h"
#include "Runtime/IMGUI/ScriptSide/GUILayout.h"
#include "Runtime/IMGUI/ScriptSide/GUILayoutControls.h"
#include "Runtime/IMGUI/ScriptSide/GUISkin.h"
#include "Runtime/IMGUI/ScriptSide/GUIWindowCallback.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/GUIStyleAPI.h"

#include <string>

namespace
{
using ZorvaEngine::GUI;
using ZorvaEngine::GUIContent;
using ZorvaEngine::GUILayoutStack;
using ZorvaEngine::GUILayoutUtility;
using ZorvaEngine::GUISkin;
using ZorvaEngine::Rect;

// Event types as PassType reports them. With no current event it returns -1, which matches
// neither.
constexpr int32_t kLayoutPass = 8;
constexpr int32_t kRepaintPass = 7;

// The placed controls' box and the laid-out area, in GUI pixels of the 800 x 450 window the test uses.
const Rect kControlsBox(20.0f, 20.0f, 360.0f, 410.0f);
const Rect kAreaRect(420.0f, 20.0f, 360.0f, 410.0f);
const Rect kMoreControlsButton(40.0f, 370.0f, 150.0f, 40.0f);

// The second level's controls.
const Rect kNameField(40.0f, 60.0f, 200.0f, 30.0f);
const Rect kPasswordField(40.0f, 110.0f, 200.0f, 30.0f);
const Rect kGrid(40.0f, 170.0f, 300.0f, 80.0f);
const Rect kSlider(40.0f, 290.0f, 300.0f, 20.0f);
const Rect kScrollBar(40.0f, 340.0f, 300.0f, 20.0f);
const Rect kVerticalSlider(440.0f, 60.0f, 20.0f, 300.0f);
const Rect kGroup(500.0f, 60.0f, 260.0f, 140.0f);
const Rect kLayoutControlsButton(600.0f, 380.0f, 160.0f, 40.0f);

// The third level's area.
const Rect kLayoutArea(20.0f, 20.0f, 380.0f, 410.0f);
// Identifies the window from one pass to the next, so it has to stay constant and differ from the
// id of another window on the same screen.
constexpr int32_t kLayoutWindowId = 1;

scripthost::ManagedString* S(const std::string& text)
{
    return scripthost::NewStringFromUtf8(text);
}

int32_t PassType()
{
    ZorvaEngine::Event* current = ZorvaEngine::Event::get_currentEvent();
    return current != nullptr ? current->get_type() : -1;
}

const scripthost::HostClass* StackKind()
{
    return &scripthost::ClassOf<GUILayoutStack>();
}

// A content-sized cell of the style in the current stack, and its rectangle in this pass.
Rect Cell(const char* text, ZorvaEngine::GUIStyle* style)
{
    // Reserves the next cell in call order. The layout pass records its size and later passes hand
    // back its place, so a control must call this exactly once in every pass.
    return GUILayoutUtility::RequestRect(GUIContent::TempText(S(text)), style, nullptr);
}
} // namespace

void SampleIMGUIPanel::OnGUI()
{
    PlacedControls();
    LaidOutControls();
}

void SampleIMGUIPanel::PlacedControls()
{
    GUI::DrawBox(kControlsBox, S("Placed controls"));
    GUI::DrawLabel(Rect(40.0f, 50.0f, 320.0f, 24.0f), S("A label in the skin's label style"));

    // True only in the pass that completes a click, so the count rises by one per click. The label
    // below is built afterwards and shows the new count at once.
    if (GUI::PushButton(Rect(40.0f, 90.0f, 150.0f, 40.0f), S("Push")))
    {
        ++m_Clicks;
        ZorvaEngine::Debug::Log("IMGUI sample: Push clicked (" + std::to_string(m_Clicks) + ")");
    }
    GUI::DrawLabel(Rect(200.0f, 98.0f, 170.0f, 24.0f), S("Clicks: " + std::to_string(m_Clicks)));

    // The button stays true in every pass while it is held, and counting repaints alone gives one
    // step per frame. The button must be the left operand: with the test first, it would be
    // skipped in the passes that bring its mouse events.
    if (GUI::HoldButton(Rect(40.0f, 150.0f, 150.0f, 40.0f), S("Hold")) && PassType() == kRepaintPass)
        ++m_HeldRepaints;
    GUI::DrawLabel(Rect(200.0f, 158.0f, 170.0f, 24.0f), S("Held for " + std::to_string(m_HeldRepaints) + " frames"));

    const bool toggled = GUI::ToggleControl(Rect(40.0f, 210.0f, 150.0f, 18.0f), m_Toggle, S("Toggle"));
    // The control returns the state after this event; comparing it with the stored one limits the
    // log to real changes.
    if (toggled != m_Toggle)
    {
        m_Toggle = toggled;
        ZorvaEngine::Debug::Log(std::string("IMGUI sample: toggle ") + (m_Toggle ? "on" : "off"));
    }
    GUI::DrawLabel(Rect(200.0f, 207.0f, 170.0f, 24.0f), S(m_Toggle ? "The toggle is on" : "The toggle is off"));

    if (GUI::PushButton(kMoreControlsButton, S("More controls")))
        ZorvaEngine::Application::LoadLevel(1);
}

void SampleIMGUIPanel::LaidOutControls()
{
    GUISkin* skin = GUI::get_skin();
    GUILayoutStack* area = GUILayoutUtility::BeginAreaStack(skin->get_boxStyle(), StackKind());
    if (PassType() == kLayoutPass)
    {
        // An area keeps its own rectangle: its measured size is clamped to it.
        area->rect = Rect(kAreaRect.get_x(), kAreaRect.get_y(), 0.0f, 0.0f);
        // Equal minimum and maximum leave the layout one choice, 360 by 410, whatever the cells
        // ask for.
        area->minWidth = area->maxWidth = kAreaRect.get_width();
        area->minHeight = area->maxHeight = kAreaRect.get_height();
    }
    else
    {
        // The rectangle is resolved once the layout pass is over. The box is drawn ahead of the
        // cells so that it lies behind them.
        GUI::DrawBox(area->rect, S("Rows and columns"));
    }
    // Room for the box's title.
    GUILayoutUtility::RequestRect(0.0f, 16.0f, GUILayoutUtility::get_spacerStyle(), nullptr);

    const Rect title = Cell("Laid out by the layout engine", skin->get_labelStyle());
    GUI::DrawLabel(title, S("Laid out by the layout engine"));

    static const char* const kRowNames[3] = {"One", "Two", "Three"};
    // Clearing vertical makes this stack a row; the column further down leaves the flag as
    // created.
    GUILayoutUtility::BeginStack(nullptr, nullptr, StackKind())->vertical = false;
    for (int i = 0; i < 3; ++i)
    {
        // The cell is measured with the same text and style the button is drawn with, so the
        // caption fits.
        const Rect cell = Cell(kRowNames[i], skin->get_buttonStyle());
        if (GUI::PushButton(cell, S(kRowNames[i])))
        {
            ++m_RowClicks[i];
            ZorvaEngine::Debug::Log(std::string("IMGUI sample: ") + kRowNames[i] + " clicked (" +
                                    std::to_string(m_RowClicks[i]) + ")");
        }
    }
    GUILayoutUtility::EndStack();

    GUILayoutUtility::BeginStack(nullptr, nullptr, StackKind())->vertical = false;
    const Rect label = Cell("A label beside a button", skin->get_labelStyle());
    GUI::DrawLabel(label, S("A label beside a button"));
    const Rect button = Cell("Beside", skin->get_buttonStyle());
    // The result is dropped: this button is there for its place in the row, and a click on it does
    // nothing.
    GUI::PushButton(button, S("Beside"));
    GUILayoutUtility::EndStack();

    GUILayoutUtility::BeginStack(nullptr, nullptr, StackKind());
    GUI::DrawLabel(Cell("A column: first line", skin->get_labelStyle()), S("A column: first line"));
    GUI::DrawLabel(Cell("and the second line", skin->get_labelStyle()), S("and the second line"));
    GUILayoutUtility::EndStack();

    // Closes the area itself. The two rows and the column have each had their own end, and a
    // missing one would put later cells into the wrong stack.
    GUILayoutUtility::EndStack();
}

void SampleIMGUIControlsPanel::OnGUI()
{
    // Only the first pass finds null here; later ones keep what has been typed. The password needs
    // its empty string because its length is read below.
    if (m_Name == nullptr)
        m_Name = S("Skier");
    if (m_Password == nullptr)
        m_Password = S("");
    GUI::DrawBox(Rect(20.0f, 20.0f, 400.0f, 410.0f), S("Fields, grid, sliders"));

    // All controls share one changed flag. Its value on entry is saved, and the flag is cleared
    // before a field so that finding it set afterwards points to that field.
    bool was = GUI::get_changed();
    GUI::set_changed(false);
    m_Name = GUI::EditTextLine(kNameField, m_Name, 16);
    if (GUI::get_changed())
        ZorvaEngine::Debug::Log("IMGUI sample: name " + scripthost::StringToUtf8(m_Name));
    GUI::DrawLabel(Rect(250.0f, 64.0f, 160.0f, 24.0f), S("Name (16 at most)"));

    GUI::set_changed(false);
    m_Password = GUI::EditSecretLine(kPasswordField, m_Password, u'*', 12);
    if (GUI::get_changed())
        ZorvaEngine::Debug::Log("IMGUI sample: password of " + std::to_string(m_Password->GetLength()) + " characters");
    GUI::DrawLabel(Rect(250.0f, 114.0f, 160.0f, 24.0f), S("Password"));

    static const char* const kCells[6] = {"Green", "Blue", "Red", "Black", "Park", "Pipe"};
    auto* texts =
        scripthost::NewArrayOf<scripthost::ManagedString*>(&scripthost::ClassOf<scripthost::ManagedString>(), 6);
    for (int32_t i = 0; i < 6; ++i)
        (*texts)[i] = S(kCells[i]);
    // Three columns put the six texts in two rows, and the result is an index into the texts: 4 is
    // "Park", in the second row.
    const int32_t grid = GUI::ButtonGrid(kGrid, m_Grid, texts, 3);
    if (grid != m_Grid)
    {
        m_Grid = grid;
        ZorvaEngine::Debug::Log("IMGUI sample: grid " + std::to_string(m_Grid));
    }
    // An index outside 0 to 5 shows the first name, so the lookup stays inside the array.
    GUI::DrawLabel(Rect(40.0f, 255.0f, 300.0f, 24.0f),
                   S(std::string("Run: ") + kCells[m_Grid >= 0 && m_Grid < 6 ? m_Grid : 0]));

    GUI::set_changed(false);
    m_Slider = GUI::SlideHorizontal(kSlider, m_Slider, 0.0f, 100.0f);
    // Dragging changes the value in many passes; the latch logs only the first of them.
    if (GUI::get_changed() && !m_SliderLogged)
    {
        m_SliderLogged = true;
        ZorvaEngine::Debug::Log("IMGUI sample: slider changed");
    }
    GUI::DrawLabel(Rect(40.0f, 312.0f, 300.0f, 24.0f), S("Speed " + std::to_string(static_cast<int>(m_Slider))));

    m_Scroll = GUI::ScrollBarHorizontal(kScrollBar, m_Scroll, 20.0f, 0.0f, 100.0f);
    GUI::DrawLabel(Rect(40.0f, 362.0f, 300.0f, 24.0f), S("Scrolled to " + std::to_string(static_cast<int>(m_Scroll))));
    // Brings back a change reported before this panel ran, which the clearing above would
    // otherwise hide from later code.
    GUI::set_changed(was || GUI::get_changed());

    m_Vertical = GUI::SlideVertical(kVerticalSlider, m_Vertical, 0.0f, 1.0f);

    // Until the group closes, rectangles count from its corner: the label at 20, 40 appears at
    // 520, 100.
    GUI::OpenGroup(kGroup, S("A group"), GUI::get_skin()->get_boxStyle());
    GUI::DrawLabel(Rect(20.0f, 40.0f, 230.0f, 24.0f), S("Placed from the group's corner"));
    // Wider than the group: cut off at its right edge.
    GUI::DrawBox(Rect(20.0f, 80.0f, 400.0f, 40.0f), S("Clipped by the group  Clipped by the group"));
    GUI::CloseGroup();

    if (GUI::PushButton(kLayoutControlsButton, S("Layout controls")))
        ZorvaEngine::Application::LoadLevel(2);
}

namespace
{
using ZorvaEngine::GUILayoutControls;

ZorvaEngine::GUILayoutHints* Hints(std::initializer_list<ZorvaEngine::GUILayoutHint*> hints)
{
    return ZorvaEngine::MakeLayoutHints(hints);
}

void DrawLayoutWindow(scripthost::ManagedObject* target, int32_t windowId)
{
    // The target arrives as a base pointer; an object of another class makes the cast null, and
    // nothing is drawn.
    if (auto* panel = dynamic_cast<SampleIMGUILayoutPanel*>(target))
        panel->DrawWindow(windowId);
}

// Cuts the fraction off towards zero: 42.9 becomes "42".
std::string Whole(float value)
{
    return std::to_string(static_cast<int>(value));
}
} // namespace

void SampleIMGUILayoutPanel::OnGUI()
{
    GUISkin* skin = GUI::get_skin();
    GUILayoutControls::OpenArea(kLayoutArea, GUIContent::Create(S("Laid out by the layout controls")),
                                skin->get_boxStyle());
    GUILayoutControls::Gap(20.0f);
    GUILayoutControls::Label(S("Rows, columns, a gap and a scroll view"));
    static const char* const kRowNames[3] = {"Green", "Blue", "Red"};
    // Every button is issued in each pass, clicked or not, so the row has the same three cells
    // when it is measured and when it is drawn.
    GUILayoutControls::OpenRow();
    for (const char* name : kRowNames)
        if (GUILayoutControls::Button(S(name)))
            ZorvaEngine::Debug::Log(std::string("IMGUI sample: ") + name + " clicked");
    GUILayoutControls::CloseRow();
    GUILayoutControls::OpenRow();
    // The fixed width keeps the slider from shifting as the number grows from one digit to three.
    GUILayoutControls::Label(S("Volume " + Whole(m_Volume)), Hints({GUILayoutControls::Width(110.0f)}));
    m_Volume = GUILayoutControls::HorizontalSliderControl(m_Volume, 0.0f, 100.0f);
    GUILayoutControls::CloseRow();
    GUILayoutControls::OpenColumn(skin->get_boxStyle(), nullptr);
    m_Music = GUILayoutControls::ToggleControl(m_Music, S("Music"));
    GUILayoutControls::Label(S(m_Music ? "The music plays" : "The music is off"));
    GUILayoutControls::CloseColumn();
    GUILayoutControls::Gap(10.0f);
    // The region takes the old position and returns the new one, so the result has to be stored
    // for scrolling to last. All twelve buttons are issued even when out of view, which keeps the
    // cell count equal between passes.
    m_Scroll = GUILayoutControls::OpenScrollRegion(m_Scroll, Hints({GUILayoutControls::Height(150.0f)}));
    for (int i = 0; i < 12; ++i)
        if (GUILayoutControls::Button(S("Item " + std::to_string(i))))
            ZorvaEngine::Debug::Log("IMGUI sample: item " + std::to_string(i) + " clicked");
    GUILayoutControls::CloseScrollRegion();
    GUILayoutControls::CloseArea();
    // Several input passes may move the view between two repaints; testing only on repaint logs
    // the position they end at, once.
    if (PassType() == kRepaintPass && m_Scroll.y != m_LoggedScroll)
    {
        m_LoggedScroll = m_Scroll.y;
        ZorvaEngine::Debug::Log("IMGUI sample: scrolled to " + Whole(m_Scroll.y));
    }

    // Copied first because the call overwrites m_Window with the moved rectangle.
    const Rect before = m_Window;
    m_Window = GUILayoutControls::LayoutWindow(kLayoutWindowId, m_Window,
                                               ZorvaEngine::WindowCallback::Create(&DrawLayoutWindow, this),
                                               S("A window: drag it"));
    // Only the position is compared, so a change of size made by the layout is not logged.
    if (m_Window.get_x() != before.get_x() || m_Window.get_y() != before.get_y())
        ZorvaEngine::Debug::Log("IMGUI sample: window at " + Whole(m_Window.get_x()) + " " + Whole(m_Window.get_y()));
}

// Lays out the window's contents, called back through DrawLayoutWindow. The id is ignored, as this
// panel has one window.
void SampleIMGUILayoutPanel::DrawWindow(int32_t)
{
    GUILayoutControls::Gap(16.0f);
    GUILayoutControls::Label(S("Laid out by itself, dragged by any part"));
    GUILayoutControls::Label(S("At " + Whole(m_Window.get_x()) + ", " + Whole(m_Window.get_y())));
    // The caption is built before the click is counted, so the new number first shows in the next
    // pass.
    if (GUILayoutControls::Button(S("Window button (" + std::to_string(m_WindowClicks) + ")")))
    {
        ++m_WindowClicks;
        ZorvaEngine::Debug::Log("IMGUI sample: window button");
    }
    // Has to come last: without a rectangle it takes a press anywhere in the window, and the
    // button must see the event before that.
    GUI::DragWindow();
}

void SampleIMGUILayoutPanel::DeclareScriptMembers(scripthost::ClassBuilder<SampleIMGUILayoutPanel>& c)
{
    using C = SampleIMGUILayoutPanel;
    c.Method<&C::OnGUI>("OnGUI").Method<&C::DrawWindow>("DrawWindow");
}

void SampleIMGUIControlsPanel::DeclareScriptMembers(scripthost::ClassBuilder<SampleIMGUIControlsPanel>& c)
{
    using C = SampleIMGUIControlsPanel;
    // Only the two managed strings are declared as fields; the numbers and flags the panel keeps
    // are not.
    c.Field<&C::m_Name>("m_Name", scripthost::kFieldPrivate)
        .Field<&C::m_Password>("m_Password", scripthost::kFieldPrivate)
        .Method<&C::OnGUI>("OnGUI");
}

void SampleIMGUIPanel::DeclareScriptMembers(scripthost::ClassBuilder<SampleIMGUIPanel>& c)
{
    c.Method<&SampleIMGUIPanel::OnGUI>("OnGUI");
}

void DeclareIMGUISampleClasses(scripthost::ModuleBuilder& m)
{
    m.Class<SampleIMGUIPanel>();
    m.Class<SampleIMGUIControlsPanel>();
    m.Class<SampleIMGUILayoutPanel>();
}
