#pragma once
// The sprite widgets' and atlases' role-named string literals.

namespace Toolkit
{
inline constexpr const char* DefaultSpriteName = "Sprite";
inline constexpr const char* DefaultLegacySpriteName = "Legacy Sprite";
inline constexpr const char* RedirectLoopWarning = "UISpriteAtlas: refused a redirect whose chain leads back to "
                                                   "this atlas; the old redirect stays";
} // namespace Toolkit
