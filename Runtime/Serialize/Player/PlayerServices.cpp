#include "Runtime/Serialize/Player/PlayerServices.h"

namespace
{
ModuleHookTable g_ModuleHooks;
PlayerServices g_PlayerServices;
} // namespace

ModuleHookTable& GetModuleHookTable()
{
    return g_ModuleHooks;
}

PlayerServices& GetPlayerServices()
{
    return g_PlayerServices;
}
