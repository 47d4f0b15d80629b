#include "Runtime/Graphics/TextureStandIns.h"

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

void ReloadAllProceduralMaterials(bool, bool) {}
