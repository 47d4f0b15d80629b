#pragma once
// ZorvaEngine.GUIUtility as far as the engine has it yet: the system copy buffer and the hot and keyboard
// controls. Its members forward to the internal calls registered by name (GUIUtilityBindings.h,
// GUIStateBindings.h).

#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

#include <cstdint>

namespace ZorvaEngine
{
class GUIUtility
{
  public:
    // The process-wide copy buffer (UTF-8 in the engine, not shared with other applications): "" before
    // anything was set.
    static scripthost::ManagedString* get_systemCopyBuffer();
    static void set_systemCopyBuffer(scripthost::ManagedString* value);
    // The control that has the pointer captured (0 none) and the one with keyboard focus (0 none).
    static int32_t get_hotControl();
    static int32_t get_keyboardControl();
    static void DeclareScriptMembers(scripthost::ClassBuilder<GUIUtility>& c);
};

void DeclareGUIUtilityClass(scripthost::ModuleBuilder& m);
} // namespace ZorvaEngine
