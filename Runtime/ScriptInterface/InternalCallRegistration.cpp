#include "Runtime/ScriptInterface/InternalCallRegistration.h"

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Core/Objects/ModuleRegistry.h"
#include "Runtime/ScriptInterface/Math/BoundsBindings.h"
#include "Runtime/ScriptInterface/Math/Matrix4x4Bindings.h"
#include "Runtime/ScriptInterface/Math/QuaternionBindings.h"
#include "Runtime/ScriptInterface/Math/VectorBindings.h"
#include "Runtime/ScriptInterface/TextAssetBindings.h"

void RegisterInternalCall(const char* fullName, ZorvaEngine::InternalCallFunction function)
{
    scripthost::AddInternalCall(fullName, reinterpret_cast<scripthost::InternalCallFunction>(function));
}

void RegisterInternalCallTable(ZorvaEngine::InternalCallTable table)
{
    for (const ZorvaEngine::InternalCallEntry& entry : table)
        RegisterInternalCall(entry.name, entry.function);
}

void RegisterAllScriptInterfaceInternalCalls()
{
    // Case-insensitive alphabetical order of the class names, as the generated list has it.
    RegisterInternalCallTable(ZorvaEngine::GetBoundsInternalCalls());
    RegisterInternalCallTable(ZorvaEngine::GetMatrix4x4InternalCalls());
    RegisterInternalCallTable(ZorvaEngine::GetQuaternionInternalCalls());
    RegisterInternalCallTable(ZorvaEngine::GetTextAssetInternalCalls());
    RegisterInternalCallTable(ZorvaEngine::GetVector3InternalCalls());
}

void InstallScriptInterfaceInternalCalls()
{
    SetScriptInterfaceInternalCallRegistration(&RegisterAllScriptInterfaceInternalCalls);
}
