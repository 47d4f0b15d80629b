#include "Runtime/Mono/MonoScriptCacheStandIn.h"

int GetScriptExecutionOrderStandIn(Object*)
{
    return 0;
}

void ReleaseScriptComponentInstanceStandIn(Object*) {}
