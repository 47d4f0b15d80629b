// The script side of ZorvaEngine.GUIUtility: bodies that forward to the internal calls, bound by name on
// first use.

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/ScriptInterface/GUIUtilityAPI.h"

namespace ZorvaEngine
{
namespace
{
using scripthost::InternalCallSite;
using scripthost::ManagedString;

const InternalCallSite<ManagedString*()> s_GetSystemCopyBuffer("ZorvaEngine.GUIUtility::get_systemCopyBuffer");
const InternalCallSite<void(ManagedString*)> s_SetSystemCopyBuffer("ZorvaEngine.GUIUtility::set_systemCopyBuffer");
} // namespace

ManagedString* GUIUtility::get_systemCopyBuffer()
{
    return s_GetSystemCopyBuffer();
}

void GUIUtility::set_systemCopyBuffer(ManagedString* value)
{
    s_SetSystemCopyBuffer(value);
}

void GUIUtility::DeclareScriptMembers(scripthost::ClassBuilder<GUIUtility>& c)
{
    c.Method<&GUIUtility::get_systemCopyBuffer>("get_systemCopyBuffer")
        .Method<&GUIUtility::set_systemCopyBuffer>("set_systemCopyBuffer");
}

void DeclareGUIUtilityClass(scripthost::ModuleBuilder& m)
{
    auto c = m.Declaration<GUIUtility>("ZorvaEngine", "GUIUtility", &scripthost::ClassOf<scripthost::ManagedObject>(),
                                       scripthost::kClassAbstract | scripthost::kClassSealed);
    GUIUtility::DeclareScriptMembers(c);
}
} // namespace ZorvaEngine
