#pragma once
// Hooks that the font asset calls and later text code fills: the rebuild of a dynamic font's texture and the
// refresh of every text mesh after a font changed. Empty hooks do nothing (the texture reset answers false).

class Font;

struct FontHooks
{
    bool (*resetCachedTexture)(Font& font) = nullptr;
    void (*refreshAllTextMeshes)() = nullptr;
};

FontHooks& GetFontHooks();

// Calls the hook (nothing without one).
void RefreshAllTextMeshes();
