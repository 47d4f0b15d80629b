#pragma once
// The engine's record of one script method, created by the method factory (ScriptingMethodFactory.h) and
// owned by the method lookup (ScriptMethodLookup.h), which frees every record when it is cleared.

#include "Runtime/Mono/ScriptingTypes.h"

struct ScriptingMethod
{
    ScriptingHostMethodPtr method = nullptr;
    // The host's directly callable code of an instance method without parameters, when the host offers
    // it; called with the target, the exception out-slot and the argument block.
    scripthost::DirectCallEntry directEntry = nullptr;
    // 1 when the method takes a target (an instance method), else 0.
    uint8_t isInstance = 0;
};

// Method filter bits of the lookups.
enum ScriptingMethodFilter : int
{
    kMethodFilterInstanceOnly = 1,
    kMethodFilterStaticOnly = 2,
    kMethodFilterNoParameters = 4,
    kMethodFilterOwnClassOnly = 8,
};

// Whether a method passes the filter (bit 8 is about where to look, not about the method).
bool ScriptingMethodPassesFilter(const ScriptingMethod& method, int filter);
