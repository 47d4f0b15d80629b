#pragma once
// The interface's fonts: a bitmap font rendered from DejaVu Sans (Debian's fonts-dejavu-core) through FreeType
// into a glyph page, written as a UIFontAsset prefab with its glyph table (ASCII, Latin-1, the French
// typographic marks and the shaped Arabic letters, with the font's kerning pairs) on the page's material, and a second
// UIFontAsset prefab that wraps the built-in engine font
// ("Arial.ttf"). Both lie in level 0's shared assets and in the resource directory under kFontResourceFolder.

#include <cstdint>

class ContentFile;
class ContentScripts;
class ContentSession;

inline constexpr const char* kBitmapFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kBitmapFontName = "DejaVu Sans";
inline constexpr const char* kEngineFontAssetName = "Engine Font";
inline constexpr const char* kHeadingFontAssetName = "Heading Font";
// Resource paths (lower case, as the resource directory keeps them).
inline constexpr const char* kBitmapFontResourcePath = "fonts/dejavu sans";
inline constexpr const char* kEngineFontResourcePath = "fonts/engine font";
inline constexpr const char* kHeadingFontResourcePath = "fonts/heading font";
// The wrappers' sizes in interface units (the interface is 720 units high, so at 1136x640 a unit is 8/9 of a
// pixel): body text of 20 px, headings of 28 px.
inline constexpr int32_t kEngineFontPixelSize = 22;
inline constexpr int32_t kHeadingFontPixelSize = 32;
// The pixel size the glyphs are rendered at and the page's width; the page is as high as its rows need
// (a power of two).
// Objects the fonts add to level 0's shared assets: the font asset's script, the page and its material, and
// three prefabs of three objects each.
inline constexpr int kInterfaceFontObjectCount = 3 + 3 * 3;
inline constexpr int32_t kBitmapFontPixelSize = 16;
inline constexpr int32_t kBitmapFontPageWidth = 256;

// After the built-in resources and the toolkit's shaders: mainData holds the resource directory, shared0 is
// level 0's shared assets, defaultResources holds the built-in font and the toolkit's shaders.
bool AddFontContent(ContentSession& session, ContentScripts& scripts, ContentFile& mainData, ContentFile& shared0,
                    const ContentFile& defaultResources);
