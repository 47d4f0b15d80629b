/*
 * Answers the material texture question with null and declares it as a seam.
 */
#include "Runtime/Text/TextStandIns.h"

#include "Runtime/Core/Modules/SeamRegistry.h"

namespace
{
const SeamDeclaration kFontMaterialTextureSeam("FontMaterialTextureStandIn", "Text");
} // namespace

Texture* FontMaterialTextureStandIn(int)
{
    return nullptr;
}
