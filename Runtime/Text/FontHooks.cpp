/*
 * Keeps one shared table of callbacks and forwards the text refresh and cache clear through it,
 * doing nothing while a pointer is null.
 */
#include "Runtime/Text/FontHooks.h"

#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Text/TextMeshCache.h"

namespace
{
FontHooks g_FontHooks;
const char* const kFontHookNames[] = {"FontHooks.refreshAllTextMeshes", "FontHooks.clearTextMeshCache",
                                      "FontHooks.invokeTextureRebuildCallback"};
// Counts hooks by size, so three pointers match three names; a fourth hook added without its name
// stops the build.
static_assert(sizeof(kFontHookNames) / sizeof(kFontHookNames[0]) == sizeof(FontHooks) / sizeof(void*),
              "one seam per hook");
const SeamTableDeclaration<3> kFontHookSeams("Text", kFontHookNames);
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

void TextMeshCache::Clear()
{
    if (g_FontHooks.clearTextMeshCache != nullptr)
        g_FontHooks.clearTextMeshCache();
}
