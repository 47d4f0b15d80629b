#pragma once
// Registration of the engine's natives with the script host under their full internal-call names
// ("ZorvaEngine.Transform::INTERNAL_get_position"). One registration function per internal call hands its
// single (name, native) pair to the host; RegisterAllScriptInterfaceInternalCalls calls every binding
// unit's functions once, class by class in case-insensitive alphabetical order of the class names. The
// host keys its table by name, so the order has no effect on binding.

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/ScriptInterface/Math/InternalCallEntry.h"

// Hands one pair to the host. Names are constant texts that live as long as the process. The native's function
// type, when given, lets the host check the call sites that bind the name.
void RegisterInternalCall(const char* fullName, ZorvaEngine::InternalCallFunction function,
                          scripthost::InternalCallSignature signature = {});
template <class Function> void RegisterInternalCallFunction(const char* fullName, Function* function)
{
    RegisterInternalCall(fullName, ZorvaEngine::ToInternalCallFunction(function),
                         scripthost::InternalCallSignatureOf<Function>::Get());
}
// Each entry of a unit's table.
void RegisterInternalCallTable(ZorvaEngine::InternalCallTable table);

// The generated list of every binding unit's registrations.
void RegisterAllScriptInterfaceInternalCalls();
// Installs the list as the script interface's own registration, which RegisterAllInternalCalls runs first.
void InstallScriptInterfaceInternalCalls();
