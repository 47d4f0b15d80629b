// The internal-call table and its stand-ins: one function per table entry, made from the entry's index, so
// each stand-in knows the name it stands for and reports it when a script calls it.

#include "Classes/GameCenter/GameCenterBindings.h"
#include "Classes/ShellRegistration.h"
#include "Classes/Zorva/DisplayBindings.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/Serialize/Player/ApplicationBindings.h"

#include <array>
#include <atomic>
#include <utility>

namespace
{
constexpr const char* kInternalCallNames[] = {
#include "Classes/Registration/InternalCallTable.inc"
};
constexpr size_t kInternalCallCount = sizeof(kInternalCallNames) / sizeof(kInternalCallNames[0]);

std::atomic<bool> g_InternalCallReported[kInternalCallCount];

// One wiring-report record per table entry that the stand-in serves, made when the stand-in is bound: the
// report's list of internal calls is then exactly the ones no subsystem registered. Main thread.
SeamRecord g_StandInSeams[kInternalCallCount];
bool g_StandInSeamDeclared[kInternalCallCount];

void DeclareStandInSeam(size_t index)
{
    if (g_StandInSeamDeclared[index])
        return;
    g_StandInSeamDeclared[index] = true;
    g_StandInSeams[index] = SeamRecord{kInternalCallNames[index], "InternalCall", false, nullptr};
    AddSeamRecord(g_StandInSeams[index]);
}

// Answers 0 in the integer and the pointer return register. The host marks these registrations, so a float
// asked of one goes through the host's float wrapper, which calls the stand-in as it is and reads 0.0f.
template <size_t Index> intptr_t InternalCallStandIn()
{
    if (!g_InternalCallReported[Index].exchange(true))
    {
        core::string message = kInternalCallNames[Index];
        message += " is not built yet";
        ReportMessage(message.c_str(), 0, "", 0, kModeError);
    }
    return 0;
}

using StandInFunction = intptr_t (*)();

template <size_t... Indices> constexpr auto MakeStandIns(std::index_sequence<Indices...>)
{
    return std::array<StandInFunction, sizeof...(Indices)>{&InternalCallStandIn<Indices>...};
}
} // namespace

namespace
{
const std::array<StandInFunction, kInternalCallCount>& StandIns()
{
    static const auto standIns = MakeStandIns(std::make_index_sequence<kInternalCallCount>());
    return standIns;
}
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
    const auto& standIns = StandIns();
    for (size_t i = 0; i < kInternalCallCount; ++i)
    {
        // The script interface's natives win: only names still unbound get the stand-in.
        if (scripthost::LookupInternalCall(kInternalCallNames[i]) == nullptr)
        {
            scripthost::AddStandInInternalCall(kInternalCallNames[i],
                                               reinterpret_cast<scripthost::InternalCallFunction>(standIns[i]));
            DeclareStandInSeam(i);
        }
    }
}

bool IsInternalCallStandIn(const char* fullName)
{
    return scripthost::IsStandInInternalCall(fullName);
}
