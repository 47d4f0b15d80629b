/*
 * Wraps host methods in heap-allocated records and destroys them again. A search checks each name
 * match on a stack probe and allocates only for the method it returns, so the caller holds that
 * record until it goes back through ReleaseScriptMethod.
 */
#include "Runtime/Mono/ScriptingMethodFactory.h"

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <new>

bool ScriptingMethodPassesFilter(const ScriptingMethod& method, int filter)
{
    // The bits combine as exclusions: filter 6 (2 + 4) leaves static methods without parameters,
    // while 3 rejects every method.
    if ((filter & kMethodFilterStaticOnly) && method.isInstance)
        return false;
    if ((filter & kMethodFilterInstanceOnly) && !method.isInstance)
        return false;
    // A record without a host method has no signature to count and passes this test.
    if ((filter & kMethodFilterNoParameters) && method.method != nullptr && method.method->GetParameterCount() != 0)
        return false;
    return true;
}

ScriptingMethodPtr ScriptingMethodFactory_Mono::FindScriptMethod(ScriptingClassPtr klass, const char* name, int filter)
{
    if (klass == nullptr || name == nullptr)
        return nullptr;
    for (const scripthost::HostMethod* method : klass->methods)
    {
        if (method->name != name)
            continue;
        // Overloads share a name, so a rejected one must not end the search.
        ScriptingMethod probe;
        probe.method = method;
        probe.isInstance = method->isStatic ? 0 : 1;
        if (ScriptingMethodPassesFilter(probe, filter))
            return CreateScriptMethod(method);
    }
    return nullptr;
}

ScriptingMethodPtr ScriptingMethodFactory_Mono::CreateScriptMethod(ScriptingHostMethodPtr method)
{
    // The host keeps every registered signature, so a method record always has one; only a missing method
    // gives no record.
    if (method == nullptr)
        return nullptr;
    void* memory = ZORVA_MALLOC_ALIGNED(kMemScriptManager, sizeof(ScriptingMethod), alignof(ScriptingMethod));
    ScriptingMethod* record = new (memory) ScriptingMethod();
    record->method = method;
    record->isInstance = method->isStatic ? 0 : 1;
    if (record->isInstance && method->GetParameterCount() == 0)
        record->directEntry = scripthost::GetPrecompiledCode(method);
    return record;
}

void ScriptingMethodFactory_Mono::ReleaseScriptMethod(ScriptingMethodPtr method)
{
    if (method == nullptr)
        return;
    // Placement new built the record, so its destructor runs by hand before the memory is freed
    // under the same label.
    method->~ScriptingMethod();
    FreeWithLabel(method, kMemScriptManager);
}
