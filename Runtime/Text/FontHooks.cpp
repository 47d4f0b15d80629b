#include "Runtime/Text/FontHooks.h"

#include "Runtime/Core/Modules/SeamRegistry.h"

namespace
{
FontHooks g_FontHooks;
const char* const kFontHookNames[] = {"FontHooks.resetCachedTexture", "FontHooks.refreshAllTextMeshes"};
static_assert(sizeof(kFontHookNames) / sizeof(kFontHookNames[0]) == sizeof(FontHooks) / sizeof(void*),
              "one seam per hook");
const SeamTableDeclaration<2> kFontHookSeams("Text", kFontHookNames);
} // namespace

FontHooks& GetFontHooks()
{
    return g_FontHooks;
}

void RefreshAllTextMeshes()
{
    if (g_FontHooks.refreshAllTextMeshes != nullptr)
        g_FontHooks.refreshAllTextMeshes();
}
