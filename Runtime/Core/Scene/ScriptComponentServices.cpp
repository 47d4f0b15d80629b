#include "Runtime/Core/Scene/ScriptComponentServices.h"

namespace
{
const IScriptComponentServices s_Defaults;
const IScriptComponentServices* s_Services = nullptr;
} // namespace

void SetScriptComponentServices(const IScriptComponentServices* services)
{
    s_Services = services;
}

const IScriptComponentServices& GetScriptComponentServices()
{
    return s_Services != nullptr ? *s_Services : s_Defaults;
}
