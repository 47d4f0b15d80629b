#pragma once
// Hooks that the font code calls and that text code above it (or built later) fills: the refresh of every text
// mesh after a font changed, the clearing of the text mesh cache after a font texture was rebuilt, and the
// script side's rebuild callback (the font's script object lives with the script runtime, above this area).
// Empty hooks do nothing.

class Font;

struct FontHooks
{
    void (*refreshAllTextMeshes)() = nullptr;
    void (*clearTextMeshCache)() = nullptr;
    // Calls the font's script method "InvokeFontTextureRebuildCallback_Internal" (when it has a script object).
    void (*invokeTextureRebuildCallback)(Font& font) = nullptr;
};

FontHooks& GetFontHooks();

// Calls the hook (nothing without one).
void RefreshAllTextMeshes();
