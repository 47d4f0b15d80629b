// Script classes of the toolkit's input tests.

#include "Tests/Game/UI/Toolkit/Support/InputTestScripts.h"

#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Input/UICamera.h"
#include "Game/UI/Toolkit/Input/UINotificationNames.h"
#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostValues.h"

#include <cstdio>

namespace
{
// Gives "-" for an object that IsPresent rejects, so a log line keeps its shape when there is no
// camera or no object under the pointer.
std::string NameOf(ZorvaEngine::Object* object)
{
    return Toolkit::UIToolkitTools::IsPresent(object) ? scripthost::StringToUtf8(object->get_name()) : "-";
}
} // namespace

void CallbackProbe::Fail()
{
    scripthost::RaiseCore("System", "InvalidOperationException", "probe failure");
}

void CallbackProbe::DeclareScriptMembers(scripthost::ClassBuilder<CallbackProbe>& c)
{
    using P = CallbackProbe;
    // Echo, Count and Shared are registered in the same way as Ping and Pong, so a lookup by name
    // can meet functions whose argument, result or static form sets them apart.
    c.Field<&P::pings>("pings")
        .Field<&P::pongs>("pongs")
        .Method<&P::Ping>("Ping")
        .Method<&P::Pong>("Pong")
        .Method<&P::Echo>("Echo")
        .Method<&P::Count>("Count")
        .Method<&P::Shared>("Shared")
        .Method<&P::Fail>("Fail");
}

// One log serves all recorders, so notices to different objects stand in the order they arrived.
// It outlives any single recorder, and InputSceneFixture empties it around each test and in
// TakeLog.
std::vector<std::string> NoticeRecorder::log;

// Builds one line from the notice and UICamera's statics. These are read during the call, so the
// line shows their values while the notice is being handled. For object A pressed through UICam
// with pointer 0, the notice name is followed by "(true) id=0 cam=UICam hit=A".
void NoticeRecorder::Record(const std::string& notice, const std::string& argument)
{
    using Toolkit::UICamera;
    std::string line = NameOf(get_gameObject()) + " " + notice;
    // An empty argument drops the parentheses too, so entered text that is empty logs like a
    // notice without an argument.
    if (!argument.empty())
        line += "(" + argument + ")";
    line += " id=" + std::to_string(UICamera::activePointerId) + " cam=" + NameOf(UICamera::eventCamera) +
            " hit=" + NameOf(UICamera::pointedObject);
    if (UICamera::inDragNotice)
        line += " inDrag";
    log.push_back(line);
}

namespace
{
std::string Flag(bool value)
{
    return value ? "true" : "false";
}
// The %g form drops trailing zeros and keeps six significant digits: 1.0f gives "1" and 0.5f gives
// "0.5". Expected log lines must be written that way.
std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}
} // namespace

void NoticeRecorder::OnPressChanged(bool pressed)
{
    Record(Toolkit::Notice::PressChanged, Flag(pressed));
}
void NoticeRecorder::OnActivated()
{
    Record(Toolkit::Notice::Activated, "");
}
void NoticeRecorder::OnDoubleActivated()
{
    Record(Toolkit::Notice::DoubleActivated, "");
}
void NoticeRecorder::OnHoverChanged(bool on)
{
    Record(Toolkit::Notice::HoverChanged, Flag(on));
}
void NoticeRecorder::OnSelectionChanged(bool selected)
{
    Record(Toolkit::Notice::SelectionChanged, Flag(selected));
}
void NoticeRecorder::OnDragDelta(ZorvaEngine::Vector2 delta)
{
    // The two parts are joined without a space, so a delta of (5, -2.5) logs as "(5,-2.5)".
    Record(Toolkit::Notice::DragDelta, Number(delta.x) + "," + Number(delta.y));
}
void NoticeRecorder::OnDropReceived(ZorvaEngine::GameObject* dragged)
{
    Record(Toolkit::Notice::DropReceived, NameOf(dragged));
}
void NoticeRecorder::OnTextEntered(scripthost::ManagedString* text)
{
    Record(Toolkit::Notice::TextEntered, scripthost::StringToUtf8(text));
}
void NoticeRecorder::OnWheelScrolled(float delta)
{
    Record(Toolkit::Notice::WheelScrolled, Number(delta));
}
void NoticeRecorder::OnKeyCommand(int32_t key)
{
    Record(Toolkit::Notice::KeyCommand, std::to_string(key));
}
void NoticeRecorder::OnTooltipChanged(bool shown)
{
    Record(Toolkit::Notice::TooltipChanged, Flag(shown));
}

void NoticeRecorder::DeclareScriptMembers(scripthost::ClassBuilder<NoticeRecorder>& c)
{
    using R = NoticeRecorder;
    namespace N = Toolkit::Notice;
    // The handlers pass these same Notice constants to Record, so the name in the log is the name
    // the method is registered under. A new handler needs the constant in both places.
    c.Method<&R::OnPressChanged>(N::PressChanged)
        .Method<&R::OnActivated>(N::Activated)
        .Method<&R::OnDoubleActivated>(N::DoubleActivated)
        .Method<&R::OnHoverChanged>(N::HoverChanged)
        .Method<&R::OnSelectionChanged>(N::SelectionChanged)
        .Method<&R::OnDragDelta>(N::DragDelta)
        .Method<&R::OnDropReceived>(N::DropReceived)
        .Method<&R::OnTextEntered>(N::TextEntered)
        .Method<&R::OnWheelScrolled>(N::WheelScrolled)
        .Method<&R::OnKeyCommand>(N::KeyCommand)
        .Method<&R::OnTooltipChanged>(N::TooltipChanged);
}

void DeclareInputTestScripts(scripthost::ModuleBuilder& m)
{
    m.Class<CallbackProbe>();
    m.Class<NoticeRecorder>();
}
