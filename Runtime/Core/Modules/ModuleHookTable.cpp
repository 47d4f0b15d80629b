#include "Runtime/Core/Modules/ModuleHookTable.h"

#include "Runtime/Core/Modules/SeamRegistry.h"

#include <iterator>

namespace
{
ModuleHookTable g_ModuleHooks;

// Each entry is a seam of its own in the wiring report.
const char* const kModuleHookTableEntries[] = {
    "ModuleHookTable.animatorAfterFixedPhysics",
    "ModuleHookTable.animatorLateFrameUpdate",
    "ModuleHookTable.animatorFrameUpdate",
    "ModuleHookTable.animatorFixedUpdate",
    "ModuleHookTable.physicsFixedStep",
    "ModuleHookTable.physicsAfterFixedSteps",
    "ModuleHookTable.physicsWhileTimeStandsStill",
    "ModuleHookTable.physicsFrameUpdate",
    "ModuleHookTable.physicsBeforeFirstFixedStep",
    "ModuleHookTable.physics2DAfterFixedSteps",
    "ModuleHookTable.physics2DFixedStep",
    "ModuleHookTable.navigationUpdate",
    "ModuleHookTable.legacyAnimationFixedUpdate",
    "ModuleHookTable.legacyAnimationUpdate",
    "ModuleHookTable.canvasUpdate",
    "ModuleHookTable.canvasRender",
    "ModuleHookTable.canvasFrameStart",
};
static_assert(std::size(kModuleHookTableEntries) * sizeof(void*) == sizeof(ModuleHookTable), "one seam name per entry");
// The entries keep the player's layer in the wiring report: the player is what calls them.
const SeamTableDeclaration kModuleHookSeams("Player", kModuleHookTableEntries);
} // namespace

ModuleHookTable& GetModuleHookTable()
{
    return g_ModuleHooks;
}
