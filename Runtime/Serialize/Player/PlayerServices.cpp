#include "Runtime/Serialize/Player/PlayerServices.h"

namespace
{
ModuleHookTable g_Hooks;
PlayerServices g_Services;
} // namespace

ModuleHookTable& GetModuleHookTable()
{
    return g_Hooks;
}

PlayerServices& GetPlayerServices()
{
    return g_Services;
}
