// The internal-call table: every native that the script side of the engine declares, by full name. The shell
// registers the engine's natives for them when the script host starts.

#include "Classes/GameCenter/GameCenterBindings.h"
#include "Classes/ShellRegistration.h"
#include "Classes/Zorva/DisplayBindings.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/Serialize/Player/ApplicationBindings.h"

#include <cstddef>

namespace
{
constexpr const char* kInternalCallNames[] = {
#include "Classes/Registration/InternalCallTable.inc"
};
constexpr size_t kInternalCallCount = sizeof(kInternalCallNames) / sizeof(kInternalCallNames[0]);
} // namespace

const char* const* GetInternalCallTable(size_t* outCount)
{
    if (outCount != nullptr)
        *outCount = kInternalCallCount;
    return kInternalCallNames;
}

void ShellRegisterInternalCalls()
{
    RegisterAllScriptInterfaceInternalCalls();
    // The player's own natives sit above the script interface, so the shell registers them here.
    RegisterPlayerInternalCalls();
    // The game network's natives sit with the shell's glue.
    RegisterGameCenterInternalCalls();
    // The display natives reach the shell's display connections.
    RegisterDisplayInternalCalls();
}
