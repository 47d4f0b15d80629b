/*
 * Keeps one process-wide pointer to the installed object and falls back to a do-nothing instance
 * when it is null.
 */
#include "Runtime/Graphics/MaterialReloadStandIn.h"

#include "Runtime/Core/Modules/SeamRegistry.h"

namespace
{
const SeamDeclaration kMaterialReloadStandInSeam("SetMaterialReloadStandIn", "Graphics");
MaterialReloadStandIn* g_MaterialReload = nullptr;
} // namespace

MaterialReloadStandIn& GetMaterialReloadStandIn()
{
    static MaterialReloadStandIn s_Default;
    return g_MaterialReload != nullptr ? *g_MaterialReload : s_Default;
}

void SetMaterialReloadStandIn(MaterialReloadStandIn* materials)
{
    // The pointer is not owned here, so the installed object must outlive its use.
    g_MaterialReload = materials;
}
