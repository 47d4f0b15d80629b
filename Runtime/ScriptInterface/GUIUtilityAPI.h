#pragma once
// ZorvaEngine.GUIUtility as far as the engine has it yet: the system copy buffer. Its members forward to
// the internal calls registered by name (GUIUtilityBindings.h).

#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

namespace ZorvaEngine
{
class GUIUtility
{
  public:
    // The process-wide copy buffer (UTF-8 in the engine, not shared with other applications): "" before
    // anything was set.
    static scripthost::ManagedString* get_systemCopyBuffer();
    static void set_systemCopyBuffer(scripthost::ManagedString* value);
    static void DeclareScriptMembers(scripthost::ClassBuilder<GUIUtility>& c);
};

void DeclareGUIUtilityClass(scripthost::ModuleBuilder& m);
} // namespace ZorvaEngine
