/*
 * Gives scripts the engine's copy buffer: two natives convert between script strings and the
 * engine's text, and the registration function binds them to the names under which the script side
 * looks them up.
 */
#include "Runtime/ScriptInterface/GUIUtilityBindings.h"

#include "Runtime/Core/Runtime/CopyBuffer.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"

namespace ZorvaEngine
{
namespace
{
ScriptingStringPtr GUIUtility_Get_Custom_PropSystemCopyBuffer()
{
    return CreateScriptingStringFromStdString(GetCopyBufferText());
}

// A null string empties the buffer, as the conversion turns it into "".
void GUIUtility_Set_Custom_PropSystemCopyBuffer(ScriptingStringPtr value)
{
    SetCopyBufferText(MakeStdStringFromScriptingString(value));
}
} // namespace

void RegisterGUIUtilityInternalCalls()
{
    // These strings must match the names in the script side's call sites letter for letter.
    RegisterInternalCallFunction("ZorvaEngine.GUIUtility::get_systemCopyBuffer",
                                 &GUIUtility_Get_Custom_PropSystemCopyBuffer);
    RegisterInternalCallFunction("ZorvaEngine.GUIUtility::set_systemCopyBuffer",
                                 &GUIUtility_Set_Custom_PropSystemCopyBuffer);
}
} // namespace ZorvaEngine
