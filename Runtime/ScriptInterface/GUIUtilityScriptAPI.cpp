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

// The template argument states the native's signature; the name carries no types, so the two have
// to be kept in step by hand.
const InternalCallSite<ManagedString*()> s_GetSystemCopyBuffer("ZorvaEngine.GUIUtility::get_systemCopyBuffer");
const InternalCallSite<void(ManagedString*)> s_SetSystemCopyBuffer("ZorvaEngine.GUIUtility::set_systemCopyBuffer");
// The native's name differs from the script property's here, while the keyboard control uses one
// name for both.
const InternalCallSite<int32_t()> s_GetHotControl("ZorvaEngine.GUIUtility::Internal_GetHotControl");
const InternalCallSite<int32_t()> s_GetKeyboardControl("ZorvaEngine.GUIUtility::get_keyboardControl");
} // namespace

ManagedString* GUIUtility::get_systemCopyBuffer()
{
    return s_GetSystemCopyBuffer();
}

void GUIUtility::set_systemCopyBuffer(ManagedString* value)
{
    s_SetSystemCopyBuffer(value);
}

int32_t GUIUtility::get_hotControl()
{
    return s_GetHotControl();
}

int32_t GUIUtility::get_keyboardControl()
{
    return s_GetKeyboardControl();
}

// Declares the four members that forward to internal calls; the script GUI's own members are
// declared through DeclareScriptSideMembers.
void GUIUtility::DeclareScriptMembers(scripthost::ClassBuilder<GUIUtility>& c)
{
    c.Method<&GUIUtility::get_systemCopyBuffer>("get_systemCopyBuffer")
        .Method<&GUIUtility::set_systemCopyBuffer>("set_systemCopyBuffer")
        .Method<&GUIUtility::get_hotControl>("get_hotControl")
        .Method<&GUIUtility::get_keyboardControl>("get_keyboardControl");
}

void DeclareGUIUtilityClass(scripthost::ModuleBuilder& m)
{
    // Abstract and sealed together is how the script runtime describes a static class: it can be
    // neither created nor derived from.
    auto c = m.Declaration<GUIUtility>("ZorvaEngine", "GUIUtility", &scripthost::ClassOf<scripthost::ManagedObject>(),
                                       scripthost::kClassAbstract | scripthost::kClassSealed);
    GUIUtility::DeclareScriptMembers(c);
}
} // namespace ZorvaEngine
