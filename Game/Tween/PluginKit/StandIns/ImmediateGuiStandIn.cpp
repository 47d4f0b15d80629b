/*
 * Answers GUI calls from one process-wide GuiState. Control calls go through Record, which appends
 * a GuiCall; group calls reach it by way of Open and Close, which also keep a stack of awaited
 * closers. Buttons then consult the queue of scripted clicks. A caller therefore queues clicks
 * before the screen code runs, reads the calls and counters afterwards, and uses Reset to begin
 * again.
 */
#include "Game/Tween/PluginKit/StandIns/ImmediateGuiStandIn.h"

#include "Runtime/ScriptInterface/StandInDeclaration.h"

#include <deque>

namespace ImmediateGuiStandIn
{
namespace
{
// The stand-in in the wiring report, open until the script-side GUI replaces it.
const ZorvaEngine::StandInDeclaration kImmediateGuiStandInDeclaration("ImmediateGuiStandIn", "Game/Tween");

struct GuiState
{
    GUISkin skin;
    Color contentColor = Color::get_white();
    Color color = Color::get_white();
    std::vector<GuiCall> calls;
    std::deque<std::string> clicks;
    std::vector<std::string> openGroups; // the close call each open one waits for
    // Counts closes that found no open group, or another group on top.
    int32_t unpairedCloses = 0;
};

GuiState& State()
{
    static auto* state = new GuiState(); // outlives static destructors of callers
    return *state;
}

void Record(const char* control, const Rect& rect, const std::string& text, const GUIStyle& style, int32_t windowId = 0)
{
    // The style and both colours are copied into the record, so later changes to the shared skin
    // or the tint leave earlier records as they were.
    State().calls.push_back({control, rect, text, style, State().contentColor, windowId, State().color});
}

// A later hint of the same kind overrides an earlier one: width 80, height 20, width 100 gives 100
// by 20.
Rect HintedRect(const std::vector<GUILayoutHint>& hints)
{
    Rect rect;
    for (const GUILayoutHint& hint : hints)
    {
        if (hint.kind == GUILayoutHint::Kind::kWidth)
            rect.set_width(hint.value);
        else
            rect.set_height(hint.value);
    }
    return rect;
}

bool TakeClick(const std::string& text)
{
    std::deque<std::string>& clicks = State().clicks;
    // Only the front click is compared. With A and B queued, drawing B first answers false and
    // keeps both; B answers true once A has been taken.
    if (clicks.empty() || clicks.front() != text)
        return false;
    clicks.pop_front();
    return true;
}

void Open(const char* control, const char* closer, const Rect& rect = Rect(), const GUIStyle& style = GUIStyle())
{
    Record(control, rect, std::string(), style);
    State().openGroups.emplace_back(closer);
}

void Close(const char* control)
{
    Record(control, Rect(), std::string(), GUIStyle());
    std::vector<std::string>& open = State().openGroups;
    // The comparison is by text. A mismatched close leaves the stack alone: after BeginHorizontal,
    // a CloseArea is counted as unpaired and the later EndHorizontal still pairs.
    if (open.empty() || open.back() != control)
        ++State().unpairedCloses;
    else
        open.pop_back();
}
} // namespace

GUISkin* GUI::get_skin()
{
    return &State().skin;
}

Color GUI::get_contentColor()
{
    return State().contentColor;
}

void GUI::set_contentColor(Color value)
{
    State().contentColor = value;
}

bool GUI::PushButton(const Rect& position, const std::string& text)
{
    // Recorded before the click is looked up, so the button is in the calls whether or not it was
    // clicked.
    Record("GUI.PushButton", position, text, *State().skin.get_button());
    return TakeClick(text);
}

Color GUI::get_color()
{
    return State().color;
}

void GUI::set_color(Color value)
{
    State().color = value;
}

bool GUILayoutControls::Button(const std::string& text, const std::vector<GUILayoutHint>& hints)
{
    Record("GUILayoutControls.Button", HintedRect(hints), text, *State().skin.get_button());
    return TakeClick(text);
}

void GUILayoutControls::Label(const std::string& text, const std::vector<GUILayoutHint>& hints)
{
    Record("GUILayoutControls.Label", HintedRect(hints), text, *State().skin.get_label());
}

float GUILayoutControls::HorizontalSlider(float value, float, float, const std::vector<GUILayoutHint>& hints)
{
    // The range ends are ignored and nothing is clamped: a value of 7 on a slider from 0 to 5
    // comes back as 7.
    Record("GUILayoutControls.HorizontalSlider", HintedRect(hints), std::string(),
           *State().skin.get_horizontalSlider());
    return value;
}

void GUILayoutControls::BeginHorizontal(const GUIStyle* style, const std::vector<GUILayoutHint>& hints)
{
    Open("GUILayoutControls.BeginHorizontal", "GUILayoutControls.EndHorizontal", HintedRect(hints),
         style != nullptr ? *style : GUIStyle());
}

void GUILayoutControls::EndHorizontal()
{
    Close("GUILayoutControls.EndHorizontal");
}

void GUILayoutControls::BeginVertical(const GUIStyle* style, const std::vector<GUILayoutHint>& hints)
{
    Open("GUILayoutControls.BeginVertical", "GUILayoutControls.EndVertical", HintedRect(hints),
         style != nullptr ? *style : GUIStyle());
}

void GUILayoutControls::EndVertical()
{
    Close("GUILayoutControls.EndVertical");
}

void GUILayoutControls::OpenArea(const Rect& screenRect)
{
    Open("GUILayoutControls.OpenArea", "GUILayoutControls.CloseArea", screenRect);
}

void GUILayoutControls::CloseArea()
{
    Close("GUILayoutControls.CloseArea");
}

void GUILayoutControls::OpenColumn()
{
    Open("GUILayoutControls.OpenColumn", "GUILayoutControls.CloseColumn");
}

void GUILayoutControls::CloseColumn()
{
    Close("GUILayoutControls.CloseColumn");
}

Vector2 GUILayoutControls::OpenScrollRegion(Vector2 scrollPosition)
{
    Open("GUILayoutControls.OpenScrollRegion", "GUILayoutControls.CloseScrollRegion");
    return scrollPosition;
}

void GUILayoutControls::CloseScrollRegion()
{
    Close("GUILayoutControls.CloseScrollRegion");
}

Rect GUILayoutControls::LayoutWindow(int32_t windowId, const Rect& screenRect, const WindowFunction& function,
                                     const std::string& title)
{
    Record("GUILayoutControls.LayoutWindow", screenRect, title, GUIStyle(), windowId);
    // Calls made by the function follow the window's own record. An empty function is skipped,
    // since invoking an empty std::function throws.
    if (function)
        function(windowId);
    return screenRect;
}

const std::vector<GuiCall>& GetCalls()
{
    // This is the live list: later controls extend it and may invalidate references to its
    // elements.
    return State().calls;
}

void ClearCalls()
{
    // Queued clicks, open groups, the unpaired count, colours and skin all stay.
    State().calls.clear();
}

void QueueClick(const std::string& text)
{
    State().clicks.push_back(text);
}

size_t GetQueuedClickCount()
{
    return State().clicks.size();
}

int32_t GetOpenGroupCount()
{
    return static_cast<int32_t>(State().openGroups.size());
}

int32_t GetUnpairedCloseCount()
{
    return State().unpairedCloses;
}

void Reset()
{
    // Assigns into the existing object, so a skin pointer from get_skin stays valid and then shows
    // default styles.
    State() = GuiState();
}
} // namespace ImmediateGuiStandIn
