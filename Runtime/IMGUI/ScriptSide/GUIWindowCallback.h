#pragma once
// ZorvaEngine.GUI/WindowCallback: a window's function, called with the window's ID in every GUI pass that runs
// the window (GUI.CallWindowDelegate, which the native window pass calls once per window).

#include "Platform/ScriptHost/CoreLibrary.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/ScriptCallbackList.h"

#include <cstdint>

namespace ZorvaEngine
{
class WindowCallback : public ScriptCallbackList
{
    ZORVA_SCRIPT_CLASS(WindowCallback, scripthost::corlib::MulticastDelegate, "ZorvaEngine", "GUI/WindowCallback")
  public:
    using Function = void (*)(scripthost::ManagedObject* target, int32_t windowId);
    static WindowCallback* Create(Function function, scripthost::ManagedObject* target = nullptr);
    // Every callback of the list in order.
    void Invoke(int32_t windowId);
    static void DeclareScriptMembers(scripthost::ClassBuilder<WindowCallback>& c);
};
} // namespace ZorvaEngine
