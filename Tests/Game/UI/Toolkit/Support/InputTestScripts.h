#pragma once
// Script classes of the toolkit's input tests: a behaviour with functions a callback record may or may not
// bind, and a recorder of notifications with the input camera's state at each.

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <string>
#include <vector>

// In a namespace, so the record's text form shows that it keeps only the class name.
class CallbackProbe : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(CallbackProbe, ZorvaEngine::MonoBehaviour, "Tests.Probes", "CallbackProbe")
  public:
    int32_t pings = 0;
    int32_t pongs = 0;
    void Ping() { ++pings; }
    void Pong() { ++pongs; }
    // Not bindable: an argument, a result, a class-wide function.
    void Echo(int32_t value) { pings += value; }
    int32_t Count() { return ++pings; }
    static void Shared() {}
    // Raises the host's invalid-operation failure.
    void Fail();

    static void DeclareScriptMembers(scripthost::ClassBuilder<CallbackProbe>& c);
};

// Logs every notification it receives with the input camera's statics at that moment.
class NoticeRecorder : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(NoticeRecorder, ZorvaEngine::MonoBehaviour, "", "NoticeRecorder")
  public:
    static std::vector<std::string> log;
    // A recorder whose OnPressChanged true destroys nothing but selects this object (none: no change).
    void Record(const std::string& notice, const std::string& argument);

    void OnPressChanged(bool pressed);
    void OnActivated();
    void OnDoubleActivated();
    void OnHoverChanged(bool on);
    void OnSelectionChanged(bool selected);
    void OnDragDelta(ZorvaEngine::Vector2 delta);
    void OnDropReceived(ZorvaEngine::GameObject* dragged);
    void OnTextEntered(scripthost::ManagedString* text);
    void OnWheelScrolled(float delta);
    void OnKeyCommand(int32_t key);
    void OnTooltipChanged(bool shown);

    static void DeclareScriptMembers(scripthost::ClassBuilder<NoticeRecorder>& c);
};

void DeclareInputTestScripts(scripthost::ModuleBuilder& m);
