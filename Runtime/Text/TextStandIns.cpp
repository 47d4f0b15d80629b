#include "Runtime/Text/TextStandIns.h"

#include "Runtime/Core/Modules/SeamRegistry.h"

namespace
{
const SeamDeclaration kFillSystemFontTableSeam("FillSystemFontTableStandIn", "Text");
const SeamDeclaration kFontMaterialTextureSeam("FontMaterialTextureStandIn", "Text");
} // namespace

void FillSystemFontTableStandIn(SystemFontTable&) {}

Texture* FontMaterialTextureStandIn(int)
{
    return nullptr;
}
