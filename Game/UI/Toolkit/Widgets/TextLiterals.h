#pragma once
// The fonts' and labels' role-named string literals.

namespace Toolkit
{
// Requested before an engine-font emit to find the line's baseline from the glyph of "j".
inline constexpr const char* GlyphProbeText = "j";
inline constexpr const char* InvalidFontMessage = "UIFontAsset: the font has neither glyphs nor an engine font; "
                                                  "nothing drawn";
inline constexpr const char* FontRedirectLoopWarning = "UIFontAsset: refused a redirect whose chain leads back to "
                                                       "this font; the old redirect stays";
} // namespace Toolkit
