/*
 * Copies the native screen pointers into a script-side IntPtr array and passes it to the static
 * script method.
 */
#include "Classes/Zorva/DisplayScriptList.h"

#include "Platform/ScriptHost/CoreLibrary.h"
#include "Platform/ScriptHost/HostClass.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"

void RecreateDisplayListThroughScriptHost(void* const* screens, int count)
{
    if (GetMonoManagerPtr() == nullptr)
        return;
    using scripthost::ArrayOf;
    ArrayOf<scripthost::corlib::IntPtr>* array =
        scripthost::NewArrayOf<scripthost::corlib::IntPtr>(&scripthost::ClassOf<scripthost::corlib::IntPtr>(), count);
    if (array == nullptr)
        return;
    for (int i = 0; i < count; ++i)
        (*array)[i].value = screens[i];
    // One entry, since the method takes the whole array as its single parameter rather than one
    // argument per screen.
    void* arguments[] = {array};
    CallStaticMethodByClassName("Display", "RecreateDisplayList", arguments);
}
