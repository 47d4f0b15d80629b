/*
 * Holds two fixed tables of function pairs: one slot per built-in module, and the ordered table
 * whose registration functions are run. The slots are copied into the ordered table only while
 * that is empty, so they have to be set before the first RegisterModuleInternalCalls. A slot
 * changed afterwards takes effect only once ClearRegisteredModules has emptied the table.
 */
#include "Runtime/Core/Objects/ModuleRegistry.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/SeamRegistry.h"

namespace
{
const SeamDeclaration kScriptInterfaceInternalCallRegistrationSeam("SetScriptInterfaceInternalCallRegistration",
                                                                   "Core");
} // namespace

namespace
{
ModuleEntry s_Modules[kMaxModuleEntries];
int s_ModuleCount = 0;
ModuleEntry s_BuiltinModules[kBuiltinModuleCount];
ModuleFunction s_RegisterOwnCalls = nullptr;
} // namespace

bool RegisterModule(ModuleFunction first, ModuleFunction registerInternalCalls)
{
    if (s_ModuleCount >= kMaxModuleEntries)
    {
        ReportMessage("Module registry is full: at most 10 modules can register internal calls", 0, "", 0, kModeError);
        return false;
    }
    s_Modules[s_ModuleCount].first = first;
    s_Modules[s_ModuleCount].registerInternalCalls = registerInternalCalls;
    ++s_ModuleCount;
    return true;
}

int GetRegisteredModuleCount()
{
    return s_ModuleCount;
}

const ModuleEntry* GetRegisteredModule(int index)
{
    // The bound is the number of filled entries, not the capacity, so an unused entry gives null.
    if (index < 0 || index >= s_ModuleCount)
        return nullptr;
    return &s_Modules[index];
}

void ClearRegisteredModules()
{
    // The built-in slots and s_RegisterOwnCalls are left alone, so the next registration run can
    // refill the table.
    for (ModuleEntry& entry : s_Modules)
        entry = ModuleEntry{};
    s_ModuleCount = 0;
}

void SetBuiltinModule(BuiltinModule module, ModuleFunction first, ModuleFunction registerInternalCalls)
{
    if (module < 0 || module >= kBuiltinModuleCount)
        return;
    s_BuiltinModules[module].first = first;
    s_BuiltinModules[module].registerInternalCalls = registerInternalCalls;
}

void SetScriptInterfaceInternalCallRegistration(ModuleFunction registerOwnCalls)
{
    s_RegisterOwnCalls = registerOwnCalls;
}

void RegisterAllInternalCalls()
{
    if (s_RegisterOwnCalls != nullptr)
        s_RegisterOwnCalls();
    RegisterModuleInternalCalls();
}

void RegisterModuleInternalCalls()
{
    // A single earlier RegisterModule call makes the count 1 and keeps all built-in modules out. A
    // second run finds the table filled, adds no duplicates and calls the same functions again.
    if (s_ModuleCount == 0)
    {
        for (const ModuleEntry& builtin : s_BuiltinModules)
        {
            if (builtin.first != nullptr || builtin.registerInternalCalls != nullptr)
                RegisterModule(builtin.first, builtin.registerInternalCalls);
        }
    }
    // The count is read again on each pass, so an entry appended by a registration function is
    // still called in this loop.
    for (int i = 0; i < s_ModuleCount; ++i)
    {
        // An entry with only a first function takes up a place but has nothing to call.
        if (s_Modules[i].registerInternalCalls != nullptr)
            s_Modules[i].registerInternalCalls();
    }
}
