/*
 * Hands out the installed script services, or a base-class object with the "no script" answers
 * while none are installed.
 */
#include "Runtime/Core/Scene/ScriptComponentServices.h"

#include "Runtime/Core/Modules/SeamRegistry.h"

namespace
{
const SeamDeclaration kScriptComponentServicesSeam("SetScriptComponentServices", "Core");
} // namespace

namespace
{
const IScriptComponentServices s_Defaults;
const IScriptComponentServices* s_Services = nullptr;
} // namespace

void SetScriptComponentServices(const IScriptComponentServices* services)
{
    // Only the pointer is kept, so the caller's object must outlive its installation.
    s_Services = services;
}

const IScriptComponentServices& GetScriptComponentServices()
{
    return s_Services != nullptr ? *s_Services : s_Defaults;
}
