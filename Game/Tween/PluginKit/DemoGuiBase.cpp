/*
 * Draws the immediate-mode GUI shared by demo screens: two columns of buttons, buttons along the
 * bottom edge, and a log console that covers the screen when switched on. A pass starts with
 * BeginColumn, which works out the column width and button height that the later calls reuse;
 * EndColumn closes a column, draws the console if it is visible and can open the right column.
 * Update registers the log callback once and turns quick primary clicks into console toggles. Log
 * lines arrive through that callback, gather in logText within a byte limit, and are shown by
 * DrawConsoleWindow.
 */
#include "Game/Tween/PluginKit/DemoGuiBase.h"

#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/IMGUI/ScriptSide/GUI.h"
#include "Runtime/IMGUI/ScriptSide/GUILayoutControls.h"
#include "Runtime/IMGUI/ScriptSide/GUISkin.h"
#include "Runtime/IMGUI/ScriptSide/GUIWindowCallback.h"
#include "Runtime/ScriptInterface/GUIStyleAPI.h"
#include "Runtime/ScriptInterface/InputScriptClasses.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Rect.h"
#include "Runtime/ScriptInterface/Math/TextFormat.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <algorithm>
#include <cctype>

namespace
{
using ZorvaEngine::GUI;
using ZorvaEngine::GUILayoutControls;
using ZorvaEngine::GUIStyle;
using ZorvaEngine::Rect;

constexpr int32_t kLargeScreenPixels = 960;
constexpr float kLargeButtonHeight = 70.0f;
constexpr float kSmallButtonHeight = 30.0f;
constexpr float kEdgeGap = 10.0f;
constexpr int32_t kColumnInset = 15;

float ScreenWidth()
{
    return static_cast<float>(ZorvaEngine::Screen::get_width());
}

float ScreenHeight()
{
    return static_cast<float>(ZorvaEngine::Screen::get_height());
}

// The callback carries its target as a plain managed object, so the cast checks the type first; a
// target of another class is ignored.
void OnLogCallback(scripthost::ManagedObject* target, scripthost::ManagedString* message,
                   scripthost::ManagedString* stackTrace, int32_t type)
{
    if (auto* screen = dynamic_cast<DemoGuiBase*>(target))
        screen->HandleLog(message, stackTrace, type);
}

scripthost::ManagedString* S(const std::string& text)
{
    return scripthost::NewStringFromUtf8(text);
}

GUIStyle* ButtonStyle()
{
    return GUI::get_skin()->get_buttonStyle();
}

void DrawConsoleCallback(scripthost::ManagedObject* target, int32_t windowId)
{
    if (auto* screen = dynamic_cast<DemoGuiBase*>(target))
        screen->DrawConsoleWindow(windowId);
}

// Top edge of a button standing kEdgeGap above the bottom: a 600-pixel screen and a 30-pixel
// button give 600 - 30 - 10 = 560.
float BottomButtonY(float buttonHeight)
{
    return ScreenHeight() - buttonHeight - kEdgeGap;
}
} // namespace

// A number without a name here comes back as its decimal text, so 7 gives "7". Update lower-cases
// the result before searching it.
std::string DemoGuiBase::PlatformName(int32_t platform)
{
    switch (platform)
    {
    case 3:
        return "OSXWebPlayer";
    case 5:
        return "WindowsWebPlayer";
    case 8:
        return "IPhonePlayer";
    case 11:
        return "Android";
    default:
        return std::to_string(platform);
    }
}

// One long side is enough: 640 by 960 counts as large, 800 by 600 only when largePlatform is set.
bool DemoGuiBase::IsLargeScreen()
{
    return largePlatform || ZorvaEngine::Screen::get_width() >= kLargeScreenPixels ||
           ZorvaEngine::Screen::get_height() >= kLargeScreenPixels;
}

// Must run before BeginRightColumn and the bottom buttons, which read columnWidth and buttonHeight
// without computing them.
void DemoGuiBase::BeginColumn()
{
    // The halving is done in integers. At 1024 pixels the width is 512 - 15 = 497: the left column
    // spans 10 to 507 and the right one starts at 1024 - 497 - 10 = 517, leaving a gap of 10.
    columnWidth = static_cast<float>(ZorvaEngine::Screen::get_width() / 2 - kColumnInset);
    buttonHeight = IsLargeScreen() ? kLargeButtonHeight : kSmallButtonHeight;
    // The skin's button style is shared: these settings stay for every later button of the application.
    GUIStyle* button = ButtonStyle();
    button->set_margin(ZorvaEngine::RectOffset::Create(0, 0, 10, 0));
    button->set_stretchWidth(true);
    button->set_fixedHeight(buttonHeight);
    button->set_wordWrap(false);
    // While the console is visible the area gets an empty rectangle, but it is still opened, so
    // the two closing calls in EndColumn keep their partners.
    GUILayoutControls::OpenArea(consoleVisible ? Rect(0.0f, 0.0f, 0.0f, 0.0f)
                                               : Rect(kEdgeGap, kEdgeGap, columnWidth, ScreenHeight()));
    GUILayoutControls::OpenColumn();
}

void DemoGuiBase::BeginRightColumn()
{
    GUILayoutControls::OpenArea(
        consoleVisible ? Rect(0.0f, 0.0f, 0.0f, 0.0f)
                       : Rect(ScreenWidth() - columnWidth - kEdgeGap, kEdgeGap, columnWidth, ScreenHeight()));
    GUILayoutControls::OpenColumn();
}

// Closes in the reverse order of opening, the column before its area. The console window is laid
// out after that, outside the column's area.
void DemoGuiBase::EndColumn(bool startRightColumn)
{
    GUILayoutControls::CloseColumn();
    GUILayoutControls::CloseArea();
    // With the usual sequence this runs twice a pass, both times as window 1; the rectangle is not used.
    if (consoleVisible)
        GUILayoutControls::LayoutWindow(kConsoleWindowId, Rect(0.0f, 0.0f, ScreenWidth(), ScreenHeight()),
                                        ZorvaEngine::WindowCallback::Create(&DrawConsoleCallback, this),
                                        S(kConsoleTitle));
    if (startRightColumn)
        BeginRightColumn();
}

bool DemoGuiBase::BottomRightButton(const std::string& text, float width)
{
    return GUI::PushButton(Rect(ScreenWidth() - width - kEdgeGap, BottomButtonY(buttonHeight), width, buttonHeight),
                           S(text));
}

bool DemoGuiBase::BottomLeftButton(const std::string& text, float width)
{
    return GUI::PushButton(Rect(kEdgeGap, BottomButtonY(buttonHeight), width, buttonHeight), S(text));
}

bool DemoGuiBase::BottomCenterButton(const std::string& text, float width)
{
    const float x = static_cast<float>(ZorvaEngine::Screen::get_width() / 2) - width / 2.0f;
    return GUI::PushButton(Rect(x, BottomButtonY(buttonHeight), width, buttonHeight), S(text));
}

// Asking about an unknown text also stores it as true, the same starting state ToggleButton uses,
// so either may be called first.
bool DemoGuiBase::ToggleState(const std::string& firstText)
{
    return toggleStates.try_emplace(firstText, true).first->second;
}

bool DemoGuiBase::ToggleButton(const std::string& firstText, const std::string& secondText)
{
    // The entry is keyed by firstText alone, so two buttons with the same first text share one
    // state. The reference lets the press below change the stored value directly.
    bool& state = toggleStates.try_emplace(firstText, true).first->second;
    const std::string& label = state ? firstText : secondText;
    GUIStyle* button = ButtonStyle();
    button->set_fontStyle(state ? 1 : 3);
    GUI::set_contentColor(state ? ZorvaEngine::Color::get_red() : ZorvaEngine::Color::get_yellow());
    // A press flips the state: showing firstText (true) it becomes false, showing secondText it
    // becomes true. This relies on the two texts being different.
    if (GUILayoutControls::Button(S(label)))
        state = label != firstText;
    // The style and content colour are shared with later controls, so both are set back to fixed
    // values, not to what they were before.
    button->set_fontStyle(0);
    GUI::set_contentColor(ZorvaEngine::Color::get_white());
    return state;
}

void DemoGuiBase::Update()
{
    if (!logHandlerRegistered)
    {
        ZorvaEngine::Application::RegisterLogCallback(
            ZorvaEngine::ApplicationLogCallback::Create(&OnLogCallback, this));
        logHandlerRegistered = true;
        std::string platform = PlatformName(ZorvaEngine::Application::get_platform());
        std::transform(platform.begin(), platform.end(), platform.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // The text searched is already lower case, so a capital letter in the marker would never
        // match.
        largePlatform = platform.find(kPlatformMarker) != std::string::npos;
    }
    if (ZorvaEngine::Input::GetMouseButtonDown(0))
        OnPrimaryClick(ZorvaEngine::Time::get_time());
}

// The reference time moves only when a click falls outside the interval. With an interval of 0.5,
// a click at 10.0 sets it, one at 10.3 toggles the console, and one at 10.4 toggles it again,
// still measured from 10.0.
void DemoGuiBase::OnPrimaryClick(float now)
{
    const float sinceReference = now - lastClickTime;
    if (sinceReference < doubleClickInterval)
        consoleVisible = !consoleVisible;
    else
        lastClickTime = now;
}

void DemoGuiBase::OnDestroy()
{
    ZorvaEngine::Application::RegisterLogCallback(nullptr);
}

// A null message is logged as empty text; the stack trace and the type are not used.
void DemoGuiBase::HandleLog(scripthost::ManagedString* message, scripthost::ManagedString*, int32_t)
{
    const std::string text = message != nullptr ? scripthost::StringToUtf8(message) : std::string();
    AppendLog(ZorvaEngine::TextFormat::Format(kLogLineFormat, {text.c_str()}).c_str());
}

void DemoGuiBase::AppendLog(const std::string& line)
{
    logText += line;
    if (logText.size() <= kConsoleCapacityBytes)
        return;
    // Every log line of the process lands here: keep the newest lines that fit, whole. Only a newest line
    // longer than the whole capacity is cut, keeping its end (at a character boundary).
    const size_t earliest = logText.size() - kConsoleCapacityBytes;
    // With a capacity of 10, "aaa\nbbbbb\ncccc\n" (15 bytes) gives earliest 5, inside the second
    // line; the next newline is at 9, so start becomes 10 and "cccc\n" remains. A newline that
    // ends the whole text is not taken, since nothing would be left.
    size_t start = earliest;
    if (logText[earliest - 1] != '\n')
    {
        const size_t lineEnd = logText.find('\n', earliest);
        if (lineEnd != std::string::npos && lineEnd + 1 < logText.size())
            start = lineEnd + 1;
    }
    // Bytes of the form 10xxxxxx continue a UTF-8 character. Skipping forward over them drops a
    // split character and keeps the text within the capacity.
    while (start < logText.size() && (static_cast<unsigned char>(logText[start]) & 0xC0) == 0x80)
        ++start;
    logText.erase(0, start);
}

void DemoGuiBase::DrawConsoleWindow(int32_t)
{
    GUI::get_skin()->get_labelStyle()->set_alignment(0);
    // The returned position is stored and passed in on the next draw; without that the scrolling
    // would be lost.
    consoleScroll = GUILayoutControls::OpenScrollRegion(consoleScroll);
    // Cleared before the label is built, so the same call already draws the empty log.
    if (GUILayoutControls::Button(S(kClearText)))
        logText.clear();
    GUILayoutControls::Label(S(logText));
    GUILayoutControls::CloseScrollRegion();
}

void DemoGuiBase::DeclareScriptMembers(scripthost::ClassBuilder<DemoGuiBase>& c)
{
    using D = DemoGuiBase;
    c.Field<&D::columnWidth>("columnWidth", scripthost::kFieldPrivate)
        .Field<&D::buttonHeight>("buttonHeight", scripthost::kFieldPrivate)
        .Field<&D::logHandlerRegistered>("logHandlerRegistered", scripthost::kFieldPrivate)
        .Field<&D::consoleScroll>("consoleScroll", scripthost::kFieldPrivate)
        .Field<&D::consoleVisible>("consoleVisible", scripthost::kFieldPrivate)
        .Field<&D::doubleClickInterval>("doubleClickInterval", scripthost::kFieldPrivate)
        .Field<&D::lastClickTime>("lastClickTime", scripthost::kFieldPrivate)
        .Field<&D::largePlatform>("largePlatform", scripthost::kFieldPrivate)
        .Method<&D::Update>("Update")
        .Method<&D::OnDestroy>("OnDestroy")
        .Method<&D::HandleLog>("HandleLog")
        .Method<&D::DrawConsoleWindow>("DrawConsoleWindow");
}
