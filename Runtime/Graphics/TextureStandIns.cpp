#include "Runtime/Graphics/TextureStandIns.h"

#include "Runtime/Core/Modules/SeamRegistry.h"
namespace
{
// The stand-in in the wiring report, open until its subsystem replaces it.
const SeamDeclaration kTextureStandInsDeclaration("TextureStandIns", "Graphics");
} // namespace

namespace
{
int g_ActiveColorSpace = 0;
}

int GetActiveColorSpace()
{
    return g_ActiveColorSpace;
}

void SetActiveColorSpace(int colorSpace)
{
    g_ActiveColorSpace = colorSpace;
}
