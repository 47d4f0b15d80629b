/*
 * Holds one global integer, stored unchecked by both setters. Only the player's path also marks
 * the seam as filled, so a plain set leaves the wiring report unchanged.
 */
#include "Runtime/Graphics/ColorSpaceSetting.h"

#include "Runtime/Core/Modules/SeamRegistry.h"

namespace
{
const SeamDeclaration kActiveColorSpaceSeam("SetActiveColorSpace", "Graphics");

int g_ActiveColorSpace = 0;
} // namespace

int GetActiveColorSpace()
{
    return g_ActiveColorSpace;
}

void SetActiveColorSpace(int colorSpace)
{
    g_ActiveColorSpace = colorSpace;
}

void PublishActiveColorSpaceFromPlayer(int colorSpace)
{
    SetActiveColorSpace(colorSpace);
    MarkSeamFilledByProduction("SetActiveColorSpace");
}
